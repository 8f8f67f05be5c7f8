// The work-order list on a real database: its three tabs, the next invoice number, invoicing and removing an
// invoice, delivery notes, deletions, searches, conversions, the vehicle history and the editor.
#include "facturacionodt.h"
#include "workorderinvoices.h"
#include "flexgrid.h"
#include "historialveh.h"
#include "listodt.h"
#include "odts.h"
#include "opcentrada.h"
#include "ordenesfixture.h"
#include "testmain.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <atomic>
#include <chrono>
#include <sqlite3.h>
#include <thread>

// Qt Test case that opens the work-order list from the main menu's toolbar, drives it through its
// widgets, then checks the result on the grids and with direct queries on the database held by the
// fixture f. Each test creates its orders with f.orden before opening the list. It queues on a
// ScriptedModal the answer to each expected message box before the click that raises it, and
// verifyDone at the end checks that every queued answer was used.
class TestListOdt : public QObject {
    Q_OBJECT
    OrdenesFixture f;
    // Row ids of the two customers and their vehicles, set again by init before every test row;
    // cocheAna belongs to ana and cocheLuis to luis, so the vehicle history for cocheAna shows
    // only ana's orders.
    int ana = 0, luis = 0, cocheAna = 0, cocheLuis = 0;

    // Opens the list the way a user does, through the toolbar button captioned "List. ODT", and
    // returns the form instance that click showed.
    ListOdt *abrir()
    {
        f.menu->toolbarButton(QStringLiteral("List. ODT"))->click();
        return form<ListOdt>();
    }
    // Collects column col of every record row. Row 0 is the header and row 1 is a zero-height row
    // that names no record, so records start at row 2 and a grid with Rows() <= 2 holds none; for
    // example three listed orders give Rows() 5 and a list of three.
    static QStringList listados(FlexGrid *g, int col)
    {
        QStringList out;
        for (int r = 2; r < g->Rows(); ++r)
            out << g->TextMatrix(r, col);
        return out;
    }
    // Makes the first row whose column col equals nodt current and then calls entrar, the grid's
    // cell-enter handler, because setRow alone does not load the record into the list's hidden
    // fields; when no row matches, the test fails with the number in the message.
    static void elegir(FlexGrid *g, int col, const QString &nodt, const std::function<void()> &entrar)
    {
        for (int r = 2; r < g->Rows(); ++r) {
            if (g->TextMatrix(r, col) == nodt) {
                g->setRow(r);
                entrar();
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("not listed: ") + nodt));
    }
    // On the work-order grid the order number is in column 1, as column 0 is hidden.
    static void elegirOdt(ListOdt *l, const QString &nodt)
    {
        elegir(l->MshOdts, 1, nodt, [l] { l->MshOdts_EnterCell(); });
    }
    // First row of the stored invoice n, as date, net, VAT, total and paid; an empty list when no
    // such invoice exists, since value(0) on an empty result yields a default-constructed list.
    QVariantList factura(const QString &n)
    {
        return f.db()->rows(QStringLiteral("select Fecha, Nominal, Iva, Importe, Pagado from FacturasODT where NFactura=?"),
                            {n}).value(0);
    }

private slots:
    // Qt Test calls init before each test function and each data row, so every row re-runs iniciar
    // and creates the same two customers; luis's name holds an apostrophe so that searching and
    // SQL built from names meet a quote.
    void init()
    {
        f.iniciar();
        ana = f.cliente(QStringLiteral("0001"), QStringLiteral("ANA LOPEZ"), QStringLiteral("12345678Z"));
        luis = f.cliente(QStringLiteral("0002"), QStringLiteral("O'BRIEN LUIS"), QStringLiteral("B11111111"));
        cocheAna = f.vehiculo(ana, QStringLiteral("SEAT"), QStringLiteral("IBIZA"), QStringLiteral("1234ABC"));
        cocheLuis = f.vehiculo(luis, QStringLiteral("RENAULT"), QStringLiteral("CLIO"), QStringLiteral("9999ZZZ"));
    }
    // Runs after each test function and each data row, as the counterpart of init.
    void cleanup() { f.terminarAlCentimo(); }

    // Five orders: two plain work orders, an estimate, an internal order and one whose vehicle id
    // 999 matches no vehicle. Each grid lists newest first, with day-first dates and the vehicle
    // as make and model.
    void tabsListNewestFirstWithHiddenColumns()
    {
        OrdenesFixture::Orden estimacion;
        estimacion.presupuesto = true;
        OrdenesFixture::Orden interna;
        interna.interna = QStringLiteral("Si");
        f.orden(QStringLiteral("ODT/00001"), QStringLiteral("2008-04-01"), ana, cocheAna, 100);
        f.orden(QStringLiteral("ODT/00002"), QStringLiteral("2008-04-09"), luis, cocheLuis, 50);
        f.orden(QStringLiteral("TEMP0003"), QStringLiteral("2008-04-05"), ana, cocheAna, 10, estimacion);
        f.orden(QStringLiteral("ODT/00004"), QStringLiteral("2008-04-03"), ana, cocheAna, 10, interna);
        f.orden(QStringLiteral("ODT/00005"), QStringLiteral("2008-04-12"), ana, 999, 10);  // no vehicle
        ScriptedModal script;
        QVERIFY(f.menu->toolbarButton(QStringLiteral("List. ODT"))->isEnabled());
        ListOdt *l = abrir();
        QCOMPARE(l->windowTitle(), QStringLiteral("Ordenes de Trabajo - Presupuestos - Ordenes internas"));
        // While the list is open the main menu is disabled; closing the list below enables it
        // again.
        QVERIFY(!f.menu->isEnabled());
        QCOMPARE(l->SSTab1->tabText(0), QStringLiteral("ODTS"));
        QCOMPARE(l->SSTab1->tabText(1), QStringLiteral("Presupuestos"));
        QCOMPARE(l->SSTab1->tabText(2), QStringLiteral("ODTS Internas"));
        // The estimate with Interna "No" is on two tabs; the order without its vehicle on none.
        QCOMPARE(listados(l->MshOdts, 1), (QStringList{QStringLiteral("ODT/00002"), QStringLiteral("TEMP0003"),
                                                        QStringLiteral("ODT/00001")}));
        // On the estimates tab the number sits in column 0 and the date in column 1, one column
        // left of the other two tabs.
        QCOMPARE(listados(l->MSHPresupuestos, 0), QStringList{QStringLiteral("TEMP0003")});
        QCOMPARE(listados(l->MSHODTSInt, 1), QStringList{QStringLiteral("ODT/00004")});
        QCOMPARE(l->MshOdts->TextMatrix(2, 2), QStringLiteral("09/04/2008"));
        QCOMPARE(l->MshOdts->TextMatrix(2, 3), QStringLiteral("O'BRIEN LUIS"));
        QCOMPARE(l->MshOdts->TextMatrix(2, 4), QStringLiteral("RENAULT CLIO"));
        QCOMPARE(l->MSHPresupuestos->TextMatrix(2, 1), QStringLiteral("05/04/2008"));
        QCOMPARE(l->MSHODTSInt->TextMatrix(2, 2), QStringLiteral("03/04/2008"));
        // Row 1 is the record-less row, kept at height 0 on all three grids.
        for (FlexGrid *g : {l->MshOdts, l->MSHODTSInt, l->MSHPresupuestos})
            QCOMPARE(g->RowHeight(1), 0);
        // Hidden columns have width 0; column 1, the order number, must be at least 1200 wide to
        // be readable.
        QCOMPARE(l->MshOdts->ColWidth(0), 0);
        QVERIFY(l->MshOdts->ColWidth(1) >= 1200);
        QCOMPARE(l->MshOdts->ColWidth(8), 0);
        QCOMPARE(l->MshOdts->ColWidth(9), 0);
        QCOMPARE(l->MSHODTSInt->ColWidth(8), 0);
        QCOMPARE(l->MSHPresupuestos->ColWidth(7), 0);
        QVERIFY(l->MSHPresupuestos->ColWidth(0) >= 1200);
        // The first record is the current one, and the hidden boxes hold its fields.
        QCOMPARE(l->TxtNODT->text(), QStringLiteral("ODT/00002"));
        QCOMPARE(l->TxtFact->text(), QStringLiteral("No"));
        QCOMPARE(l->TxtNODTInt->text(), QStringLiteral("ODT/00004"));
        elegirOdt(l, QStringLiteral("ODT/00001"));
        QCOMPARE(l->TxtNODT->text(), QStringLiteral("ODT/00001"));
        // Row 1 names no record: the current record stays.
        l->MshOdts->setRow(1);
        l->MshOdts_EnterCell();
        QCOMPARE(l->TxtNODT->text(), QStringLiteral("ODT/00001"));
        // Proposed next invoice number: FR, two-digit year, month, then a five-digit sequence;
        // with no April 2008 invoice anywhere the sequence starts at 00001, and the proposed date
        // is 15/04/2008 in these tests.
        QCOMPARE(l->txtProxFact->text(), QStringLiteral("FR08/04/00001"));
        QCOMPARE(l->OpcProxFecha->Text(), QStringLiteral("15/04/2008"));
        // CmdSalir[1] closes the list just as CmdSalir[0] does in other tests.
        l->CmdSalir[1]->click();
        QVERIFY(!l->isVisible());
        QVERIFY(f.menu->isEnabled());
        script.verifyDone();
    }

    // Only an internal order exists, so the work-order tab is empty: its six column radios, three
    // filter radios, search box and action buttons are disabled, while the internal tab stays
    // usable.
    void emptyDatabaseDisablesTheWorkOrderTab()
    {
        OrdenesFixture::Orden interna;
        interna.interna = QStringLiteral("Si");
        f.orden(QStringLiteral("ODT/00004"), QStringLiteral("2008-04-03"), ana, cocheAna, 10, interna);
        ScriptedModal script;
        ListOdt *l = abrir();
        QVERIFY(l->MshOdts->Rows() <= 2);
        for (int i = 0; i < 6; ++i)
            QVERIFY(!l->Option1[i]->isEnabled());
        for (int i = 0; i < 3; ++i)
            QVERIFY(!l->Option2[i]->isEnabled());
        QVERIFY(!l->txtBusqueda->isEnabled());
        const QList<QPushButton *> botones = {l->CmdEditar, l->CmdConvertir, l->CmdEliminar, l->CmdFacturar,
                                              l->CmdImprimir, l->CmdEliminarFact, l->CmdCrearAlb, l->CmdImprimirAlb,
                                              l->CmdEliminarAlb, l->CmdMultiFactura, l->CmdHistorial,
                                              l->KewlButtons9, l->KewlButtons10, l->CmdFacturasPendientes};
        // Pins the number of buttons checked, so a button dropped from this list makes the test
        // fail.
        QCOMPARE(botones.size(), 14);
        for (QPushButton *b : botones)
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        // The internal-order tab is not affected; the estimates tab is empty too.
        QVERIFY(l->KewlButtons7->isEnabled());
        QVERIFY(l->TxtBusquedaInt->isEnabled());
        // The estimates tab is empty too, so its button and search box are disabled.
        QVERIFY(!l->KewlButtons2->isEnabled());
        QVERIFY(!l->Text1->isEnabled());
        // Converting the only internal order leaves the work-order tab disabled until the list is opened again.
        l->KewlButtons6->click();
        QVERIFY(!l->CmdFacturar->isEnabled());
        QVERIFY(l->MshOdts->Rows() <= 2);
        QVERIFY(!l->KewlButtons7->isEnabled());
        QVERIFY(l->CmdSalir[0]->isEnabled());
        l->CmdSalir[0]->click();
        QVERIFY(f.menu->isEnabled());
        // A fresh open reads the database again, finds ODT/00004 as a work order and enables the
        // tab.
        ListOdt *otra = abrir();
        QVERIFY(otra->CmdFacturar->isEnabled());
        QCOMPARE(listados(otra->MshOdts, 1), QStringList{QStringLiteral("ODT/00004")});
        script.verifyDone();
    }

    // Run twice so a second return from the history is checked too. HistorialVeh disables the list
    // while it is open; its recordset holds only cocheAna's orders, one row with ODT/00001 in
    // field 1. After Unload the list is enabled again and its dates still read day-first.
    void historyKeepsTheDatesDayFirst()
    {
        f.orden(QStringLiteral("ODT/00001"), QStringLiteral("2008-04-01"), ana, cocheAna, 100);
        f.orden(QStringLiteral("ODT/00002"), QStringLiteral("2008-04-09"), luis, cocheLuis, 50);
        ScriptedModal script;
        ListOdt *l = abrir();
        for (int vez = 0; vez < 2; ++vez) {
            elegirOdt(l, QStringLiteral("ODT/00001"));
            l->CmdHistorial->click();
            HistorialVeh *h = form<HistorialVeh>();
            QVERIFY(h->isVisible());
            QVERIFY(!l->isEnabled());
            QCOMPARE(h->AdodcODT->recordset()->RecordCount(), 1);
            QCOMPARE(h->AdodcODT->recordset()->Fields(1).toString(), QStringLiteral("ODT/00001"));
            h->Unload();
            QVERIFY(l->isEnabled());
            QCOMPARE(l->MshOdts->TextMatrix(2, 2), QStringLiteral("09/04/2008"));
            QCOMPARE(l->MshOdts->TextMatrix(3, 2), QStringLiteral("01/04/2008"));
        }
        script.verifyDone();
    }

    // Columns: the number typed into the next-invoice box, whether it is refused as already used,
    // and the number stored on the order when accepted. FR08/04/00003 is taken by an order and
    // FR08/04/00009 only by an invoice row; an empty box falls back to the proposal, and other
    // text is kept upper-cased, "x-77" becoming "X-77".
    void proposedNumber_data()
    {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<bool>("rechazado");
        QTest::addColumn<QString>("usado");
        QTest::newRow("in a work order") << "FR08/04/00003" << true << "";
        QTest::newRow("only in FacturasODT") << "FR08/04/00009" << true << "";
        QTest::newRow("empty gets the proposal") << "" << false << "FR08/04/00010";
        QTest::newRow("another form is used") << "x-77" << false << "X-77";
    }

    void proposedNumber()
    {
        QFETCH(QString, tecleado);
        QFETCH(bool, rechazado);
        QFETCH(QString, usado);
        OrdenesFixture::Orden facturada;
        facturada.factura = QStringLiteral("FR08/04/00003");
        // The proposal FR08/04/00010 follows the highest April number, 00009 in FacturasODT; 00003
        // on the order is lower, and FR08/03/00050 belongs to March and is not counted.
        f.orden(QStringLiteral("ODT/00001"), QStringLiteral("2008-04-01"), ana, cocheAna, 100, facturada);
        f.orden(QStringLiteral("ODT/00002"), QStringLiteral("2008-04-02"), ana, cocheAna, 200);
        f.db()->execute(QStringLiteral("insert into FacturasODT (NFactura, Fecha, Nominal) values ('FR08/04/00009', '2008-04-01', 1)"));
        f.db()->execute(QStringLiteral("insert into FacturasODT (NFactura, Fecha, Nominal) values ('FR08/03/00050', '2008-03-01', 1)"));
        ScriptedModal script;
        ListOdt *l = abrir();
        QCOMPARE(l->txtProxFact->text(), QStringLiteral("FR08/04/00010"));
        l->txtProxFact->clear();
        // keyClicks types the text through the box's own key handling, which upper-cases it,
        // unlike setText.
        QTest::keyClicks(l->txtProxFact, tecleado);
        // The date is moved away from the proposal so that a refusal can be seen to restore it.
        l->OpcProxFecha->setText(QStringLiteral("01/04/2008"));
        // Checked when the box is left, and again when the invoice is made.
        if (rechazado) {
            const QString aviso = QStringLiteral("El número de factura ") + tecleado + QStringLiteral(" ya está en uso.");
            script.answer(modal::Ok, aviso);
            // Leaving the box with a used number warns once and puts back both the proposed number
            // and the date 15/04/2008.
            l->txtProxFact_LostFocus();
            QCOMPARE(l->txtProxFact->text(), QStringLiteral("FR08/04/00010"));
            QCOMPARE(l->OpcProxFecha->Text(), QStringLiteral("15/04/2008"));
            // The same number is set again without leaving the box: Facturar checks it as well,
            // warns, stores nothing on the order, and FacturasODT keeps its two setup rows.
            l->txtProxFact->setText(tecleado);
            elegirOdt(l, QStringLiteral("ODT/00002"));
            script.answer(modal::Ok, aviso);
            l->CmdFacturar->click();
            QCOMPARE(f.valor(QStringLiteral("select NFactura from ODTS where NODT='ODT/00002'")).toString(), QStringLiteral("No"));
            QCOMPARE(f.cuenta(QStringLiteral("select count(*) from FacturasODT")), 2);
            QCOMPARE(l->txtProxFact->text(), QStringLiteral("FR08/04/00010"));
        } else {
            // An accepted number stays in the box after leaving it, upper-cased or replaced by the
            // proposal when empty.
            l->txtProxFact_LostFocus();
            QCOMPARE(l->txtProxFact->text(), usado);
            elegirOdt(l, QStringLiteral("ODT/00002"));
            script.answer(modal::No, QStringLiteral("¿Marcar como pagada?"));
            script.answer(modal::No, QStringLiteral("¿Desea imprimir la factura ahora?"));
            l->CmdFacturar->click();
            QCOMPARE(f.valor(QStringLiteral("select NFactura from ODTS where NODT='ODT/00002'")).toString(), usado);
            QCOMPARE(f.cuenta(QStringLiteral("select count(*) from FacturasODT where NFactura=?"), {usado}), 1);
            // Next proposal: once FR08/04/00010 is used it moves to 00011; an invoice numbered
            // X-77 is outside the FR series and leaves the proposal at 00010.
            QCOMPARE(l->txtProxFact->text(), QStringLiteral("FR08/04/00010").replace(QStringLiteral("10"), usado.endsWith(QLatin1String("10")) ? QStringLiteral("11") : QStringLiteral("10")));
        }
        script.verifyDone();
    }

    // A used number is left in the box when the exit button is clicked with the mouse: focus
    // leaves the box, yet no warning appears (count 0) and the list closes.
    void leavingTheNumberToCloseShowsNothing()
    {
        OrdenesFixture::Orden facturada;
        facturada.factura = QStringLiteral("FR08/04/00003");
        f.orden(QStringLiteral("ODT/00001"), QStringLiteral("2008-04-01"), ana, cocheAna, 100, facturada);
        ScriptedModal script;
        ListOdt *l = abrir();
        // activateWindow and setFocus give the box real focus, so the mouse click takes it away as
        // a user's click would.
        l->activateWindow();
        l->txtProxFact->setFocus();
        l->txtProxFact->setText(QStringLiteral("FR08/04/00003"));
        QTest::mouseClick(l->CmdSalir[0], Qt::LeftButton);
        QVERIFY(!l->isVisible());
        QVERIFY(f.menu->isEnabled());
        QCOMPARE(script.count(), 0);
        script.verifyDone();
    }

    // Order number O'1 exercises quoting in the report selection formulas shown in the report
    // prompt's detail: the single quote is doubled inside the quoted literal, and the invoice
    // formula has a space before "=" while the delivery-note one has none.
    void printFormulasKeepAQuoteInside()
    {
        OrdenesFixture::Orden o;
        o.factura = QStringLiteral("FR08/04/00001");
        o.albaran = QStringLiteral("AL08/04/00001");
        f.orden(QStringLiteral("O'1"), QStringLiteral("2008-04-01"), ana, cocheAna, 100, o);
        ScriptedModal script;
        ListOdt *l = abrir();
        script.expect([](const modal::Prompt &p) { return p.detail == QStringLiteral("{ODTS.NODT} ='O''1'"); },
                      modal::Ok, QStringLiteral("invoice formula"));
        l->CmdImprimir->click();
        script.expect([](const modal::Prompt &p) { return p.detail == QStringLiteral("{ODTS.NODT}='O''1'"); },
                      modal::Ok, QStringLiteral("delivery-note formula"));
        l->CmdImprimirAlb->click();
        // For several orders the formula is a like over a bracketed list of double-quoted numbers,
        // and a double quote inside a number is doubled: A"B becomes "A""B".
        QCOMPARE(workorderinvoices::workOrdersFormula({QStringLiteral("A\"B"), QStringLiteral("C")}),
                 QStringLiteral("{ODTS.NODT} like [\"A\"\"B\",\"C\"]"));
        script.verifyDone();
    }

    // The March invoice number is held only by an order, yet the April proposal starts at 00001;
    // two invoices in a row take 00001 and 00002, leaving 00003 proposed.
    void firstNumbersOfAMonth()
    {
        f.orden(QStringLiteral("ODT/00001"), QStringLiteral("2008-04-01"), ana, cocheAna, 100);
        f.orden(QStringLiteral("ODT/00002"), QStringLiteral("2008-04-02"), ana, cocheAna, 100);
        OrdenesFixture::Orden antigua;
        antigua.factura = QStringLiteral("FR08/03/00077");
        f.orden(QStringLiteral("ODT/00003"), QStringLiteral("2008-03-02"), ana, cocheAna, 100, antigua);
        ScriptedModal script;
        ListOdt *l = abrir();
        QCOMPARE(l->txtProxFact->text(), QStringLiteral("FR08/04/00001"));
        // Each invoice asks first whether it is paid and then whether to print; both are answered
        // No.
        for (const QString &n : {QStringLiteral("ODT/00001"), QStringLiteral("ODT/00002")}) {
            elegirOdt(l, n);
            script.answer(modal::No, QStringLiteral("¿Marcar como pagada?"));
            script.answer(modal::No, QStringLiteral("¿Desea imprimir la factura ahora?"));
            l->CmdFacturar->click();
        }
        QCOMPARE(f.valor(QStringLiteral("select NFactura from ODTS where NODT='ODT/00001'")).toString(), QStringLiteral("FR08/04/00001"));
        QCOMPARE(f.valor(QStringLiteral("select NFactura from ODTS where NODT='ODT/00002'")).toString(), QStringLiteral("FR08/04/00002"));
        QCOMPARE(l->txtProxFact->text(), QStringLiteral("FR08/04/00003"));
        script.verifyDone();
    }

    void invoiceOneOrder_data()
    {
        // Run once marking the invoice paid and once not.
        QTest::addColumn<bool>("pagada");
        QTest::newRow("paid") << true;
        QTest::newRow("not paid") << false;
    }

    void invoiceOneOrder()
    {
        QFETCH(bool, pagada);
        // Net 200 gives whole-cent VAT; 10.01 gives a VAT that must be rounded.
        f.orden(QStringLiteral("ODT/00001"), QStringLiteral("2008-04-01"), ana, cocheAna, 200);
        f.orden(QStringLiteral("ODT/00002"), QStringLiteral("2008-04-02"), luis, cocheLuis, 10.01);
        ScriptedModal script;
        ListOdt *l = abrir();
        elegirOdt(l, QStringLiteral("ODT/00001"));
        // The invoice date is taken from this box and stored in ISO form as 2008-04-14.
        l->OpcProxFecha->setText(QStringLiteral("14/04/2008"));
        script.answer(pagada ? modal::Yes : modal::No, QStringLiteral("¿Marcar como pagada?"));
        script.answer(modal::Yes, QStringLiteral("¿Desea imprimir la factura ahora?"));
        script.expect([](const modal::Prompt &p) {
            return p.kind == modal::Prompt::Report && p.detail == QStringLiteral("{ODTS.NODT} ='ODT/00001'")
                   && p.text.endsWith(QStringLiteral("/VORNAFACODT.rpt"));
        }, modal::Ok, QStringLiteral("invoice preview"));
        l->CmdFacturar->click();
        // VAT at 16%: 200 gives 32 and a total of 232; Pagado holds 232 when marked paid, else 0.
        QCOMPARE(factura(QStringLiteral("FR08/04/00001")),
                 (QVariantList{QStringLiteral("2008-04-14"), 200.0, 32.0, 232.0, pagada ? 232.0 : 0.0}));
        QCOMPARE(f.valor(QStringLiteral("select NFactura from ODTS where NODT='ODT/00001'")).toString(), QStringLiteral("FR08/04/00001"));
        // When paid, one Cobros row for the whole total, dated 2008-04-15 rather than the
        // invoice's 14/04.
        if (pagada)
            QCOMPARE(f.db()->rows(QStringLiteral("select NFactura, Fecha, Cantidad from Cobros")),
                     (QList<QVariantList>{{QStringLiteral("FR08/04/00001"), QStringLiteral("2008-04-15"), 232.0}}));
        else
            QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Cobros")), 0);
        // ODT/00001 is the second record, row 3, because ODT/00002 is newer; column 7 now shows
        // its invoice number instead of "No".
        QCOMPARE(l->MshOdts->TextMatrix(3, 7), QStringLiteral("FR08/04/00001"));
        // The proposal advances to 00002, the date returns to 15/04/2008 and the list stays open.
        QCOMPARE(l->txtProxFact->text(), QStringLiteral("FR08/04/00002"));
        QCOMPARE(l->OpcProxFecha->Text(), QStringLiteral("15/04/2008"));
        QVERIFY(l->isVisible());
        // The invoice's amounts to the cent: 10,01 gives 1,60 and 11,61, as the invoice prints them.
        elegirOdt(l, QStringLiteral("ODT/00002"));
        script.answer(modal::No, QStringLiteral("¿Marcar como pagada?"));
        script.answer(modal::No, QStringLiteral("¿Desea imprimir la factura ahora?"));
        l->CmdFacturar->click();
        // 10.01 × 0.16 = 1.6016, stored as 1.6 with a total of 11.61; the date box was reset, so
        // the date is 2008-04-15.
        QCOMPARE(factura(QStringLiteral("FR08/04/00002")),
                 (QVariantList{QStringLiteral("2008-04-15"), 10.01, 1.6, 11.61, 0.0}));
        // Refusals: an invoiced order, also one invoiced meanwhile from another window while the list shows "No".
        elegirOdt(l, QStringLiteral("ODT/00001"));
        script.answer(modal::Ok, QStringLiteral("Ya se ha facturado esta ODT, no puede volver a facturarla"));
        l->CmdFacturar->click();
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from FacturasODT")), 2);
        f.orden(QStringLiteral("ODT/00003"), QStringLiteral("2008-04-03"), luis, cocheLuis, 1);
        // reloadWindow makes the newly created ODT/00003 appear in the grid as unbilled.
        l->reloadWindow();
        elegirOdt(l, QStringLiteral("ODT/00003"));
        // ODT/00003 is invoiced behind the list's back, so its grid row still shows "No"; the
        // refusal has to come from the stored row, which keeps FR08/04/00050.
        f.db()->execute(QStringLiteral("update ODTS set NFactura='FR08/04/00050' where NODT='ODT/00003'"));
        script.answer(modal::Ok, QStringLiteral("Ya se ha facturado esta ODT, no puede volver a facturarla"));
        l->CmdFacturar->click();
        QCOMPARE(f.valor(QStringLiteral("select NFactura from ODTS where NODT='ODT/00003'")).toString(), QStringLiteral("FR08/04/00050"));
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from FacturasODT")), 2);
        script.verifyDone();
    }

    // A trigger makes every insert into FacturasODT abort. The paid question comes before that
    // write; the failure then raises one critical message and no print question. Nothing is left
    // behind: no invoice, no payment, the order still "No", and the proposal still FR08/04/00001.
    // No row is chosen, as the first record is current after opening.
    void failedInvoiceLeavesNothing()
    {
        f.orden(QStringLiteral("ODT/00001"), QStringLiteral("2008-04-01"), ana, cocheAna, 200);
        f.db()->executeNative(QStringLiteral(
            "CREATE TRIGGER falla BEFORE INSERT ON FacturasODT BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
        ScriptedModal script;
        ListOdt *l = abrir();
        script.answer(modal::Yes, QStringLiteral("¿Marcar como pagada?"));
        script.expect([](const modal::Prompt &p) { return p.icon == modal::Critical; }, modal::Ok, QStringLiteral("error"));
        l->CmdFacturar->click();
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from FacturasODT")), 0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Cobros")), 0);
        QCOMPARE(f.valor(QStringLiteral("select NFactura from ODTS")).toString(), QStringLiteral("No"));
        QCOMPARE(l->txtProxFact->text(), QStringLiteral("FR08/04/00001"));
        script.verifyDone();
    }

    // Three orders share FR08/04/00005, whose invoice has two payments, while ODT/00004 has no
    // invoice; the proposal is therefore 00006.
    void removeInvoiceReleasesEveryOrderAndPayment()
    {
        OrdenesFixture::Orden o;
        o.factura = QStringLiteral("FR08/04/00005");
        f.orden(QStringLiteral("ODT/00001"), QStringLiteral("2008-04-01"), ana, cocheAna, 100, o);
        f.orden(QStringLiteral("ODT/00002"), QStringLiteral("2008-04-02"), ana, cocheAna, 100, o);
        f.orden(QStringLiteral("ODT/00003"), QStringLiteral("2008-04-03"), ana, cocheAna, 100, o);
        f.orden(QStringLiteral("ODT/00004"), QStringLiteral("2008-04-04"), ana, cocheAna, 100);
        f.db()->execute(QStringLiteral("insert into FacturasODT (NFactura, Fecha, Nominal) values ('FR08/04/00005', '2008-04-04', 300)"));
        f.db()->execute(QStringLiteral("insert into Cobros (NFactura, Fecha, Cantidad) values ('FR08/04/00005', '2008-04-04', 100)"));
        f.db()->execute(QStringLiteral("insert into Cobros (NFactura, Fecha, Cantidad) values ('FR08/04/00005', '2008-04-05', 248)"));
        ScriptedModal script;
        ListOdt *l = abrir();
        QCOMPARE(l->txtProxFact->text(), QStringLiteral("FR08/04/00006"));
        elegirOdt(l, QStringLiteral("ODT/00004"));
        // Removing the invoice of an order that has none is refused with a message.
        script.answer(modal::Ok, QStringLiteral("La ODT seleccionada no tiene factura"));
        l->CmdEliminarFact->click();
        // The three print buttons each refuse an order that has no invoice, with the same message.
        for (QPushButton *b : {l->CmdImprimir, l->KewlButtons9, l->KewlButtons10}) {
            script.answer(modal::Ok, QStringLiteral("Para poder imprimir debe facturar primero"));
            b->click();
        }
        elegirOdt(l, QStringLiteral("ODT/00002"));
        // No confirmation is asked: removing from ODT/00002 releases all three orders and deletes
        // the invoice and both payments, so all four grid rows show "No".
        l->CmdEliminarFact->click();
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from ODTS where NFactura<>'No'")), 0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from FacturasODT")), 0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Cobros")), 0);
        QCOMPARE(listados(l->MshOdts, 7), QStringList(4, QStringLiteral("No")));
        script.verifyDone();
    }

    // Delivery notes use the AL series; the March note AL08/03/00044 does not count, so April's
    // notes start at AL08/04/00001 and the second takes 00002. Creating one asks nothing.
    void deliveryNotes()
    {
        f.orden(QStringLiteral("ODT/00001"), QStringLiteral("2008-04-01"), ana, cocheAna, 100);
        f.orden(QStringLiteral("ODT/00002"), QStringLiteral("2008-04-02"), ana, cocheAna, 100);
        OrdenesFixture::Orden o;
        o.factura = QStringLiteral("FR08/04/00001");
        o.albaran = QStringLiteral("AL08/03/00044");
        f.orden(QStringLiteral("ODT/00003"), QStringLiteral("2008-04-03"), ana, cocheAna, 100, o);
        ScriptedModal script;
        ListOdt *l = abrir();
        elegirOdt(l, QStringLiteral("ODT/00001"));
        // Printing or removing a delivery note on an order that has none is refused.
        script.answer(modal::Ok, QStringLiteral("Para poder imprimir debe crear el Albarán primero"));
        l->CmdImprimirAlb->click();
        script.answer(modal::Ok, QStringLiteral("La ODT seleccionada no tiene albaran"));
        l->CmdEliminarAlb->click();
        l->CmdCrearAlb->click();
        elegirOdt(l, QStringLiteral("ODT/00002"));
        l->CmdCrearAlb->click();
        QCOMPARE(f.valor(QStringLiteral("select NAlbaran from ODTS where NODT='ODT/00001'")).toString(), QStringLiteral("AL08/04/00001"));
        QCOMPARE(f.valor(QStringLiteral("select NAlbaran from ODTS where NODT='ODT/00002'")).toString(), QStringLiteral("AL08/04/00002"));
        // Once invoiced, no delivery note can be made; removing one keeps the invoice.
        elegirOdt(l, QStringLiteral("ODT/00003"));
        // An invoiced order gets no new delivery note, although its existing one can still be
        // printed.
        script.answer(modal::Ok, QStringLiteral("No se puede crear el albarán después de haber facturado"));
        l->CmdCrearAlb->click();
        script.expect([](const modal::Prompt &p) {
            return p.kind == modal::Prompt::Report && p.detail == QStringLiteral("{ODTS.NODT}='ODT/00003'")
                   && p.text.endsWith(QStringLiteral("/vornaalbodt.rpt"));
        }, modal::Ok, QStringLiteral("delivery-note preview"));
        l->CmdImprimirAlb->click();
        // ODT/00003 is made current again after the preview, before its note is removed.
        elegirOdt(l, QStringLiteral("ODT/00003"));
        l->CmdEliminarAlb->click();
        QCOMPARE(f.db()->rows(QStringLiteral("select NAlbaran, NFactura from ODTS where NODT='ODT/00003'")).value(0),
                 (QVariantList{QStringLiteral("No"), QStringLiteral("FR08/04/00001")}));
        script.verifyDone();
    }

    // Two work orders share invoice FR08/04/00007 with one payment; ODT/00001 and INT/00001 each
    // have a line in TrabajosRealizadosODT.
    void deleteOrdersOnBothTabs()
    {
        OrdenesFixture::Orden o;
        o.factura = QStringLiteral("FR08/04/00007");
        f.orden(QStringLiteral("ODT/00001"), QStringLiteral("2008-04-01"), ana, cocheAna, 100, o);
        f.orden(QStringLiteral("ODT/00002"), QStringLiteral("2008-04-02"), ana, cocheAna, 100, o);
        f.linea(QStringLiteral("ODT/00001"), QStringLiteral("CAMBIO ACEITE"));
        f.db()->execute(QStringLiteral("insert into FacturasODT (NFactura, Fecha, Nominal) values ('FR08/04/00007', '2008-04-04', 200)"));
        f.db()->execute(QStringLiteral("insert into Cobros (NFactura, Fecha, Cantidad) values ('FR08/04/00007', '2008-04-04', 232)"));
        OrdenesFixture::Orden i;
        i.interna = QStringLiteral("Si");
        f.orden(QStringLiteral("INT/00001"), QStringLiteral("2008-04-03"), ana, cocheAna, 100, i);
        f.orden(QStringLiteral("INT/00002"), QStringLiteral("2008-04-04"), ana, cocheAna, 100, i);
        f.linea(QStringLiteral("INT/00001"), QStringLiteral("LIMPIEZA"));
        ScriptedModal script;
        ListOdt *l = abrir();
        elegirOdt(l, QStringLiteral("ODT/00001"));
        // Answering No leaves all four orders in place.
        script.answer(modal::No, QStringLiteral("Seguro que quiere eliminar esta ODT"));
        l->CmdEliminar->click();
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from ODTS")), 4);
        script.answer(modal::Yes, QStringLiteral("Seguro que quiere eliminar esta ODT"));
        l->CmdEliminar->click();
        // The invoice goes whole: the other order is released, the invoice and its payment are deleted.
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from ODTS where NODT='ODT/00001'")), 0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from TrabajosRealizadosODT where NODT='ODT/00001'")), 0);
        QCOMPARE(f.valor(QStringLiteral("select NFactura from ODTS where NODT='ODT/00002'")).toString(), QStringLiteral("No"));
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from FacturasODT")), 0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Cobros")), 0);
        QCOMPARE(listados(l->MshOdts, 1), QStringList{QStringLiteral("ODT/00002")});
        // The last order leaves an empty grid; an action then finds no record.
        script.answer(modal::Yes, QStringLiteral("Seguro que quiere eliminar esta ODT"));
        // Deleting the last work order empties the grid; another Eliminar click then finds no
        // record and says so.
        l->CmdEliminar->click();
        QVERIFY(l->MshOdts->Rows() <= 2);
        script.answer(modal::Ok, QStringLiteral("Ningún registro activo"));
        l->CmdEliminar->click();
        // Internal orders: their lines go too.
        elegir(l->MSHODTSInt, 1, QStringLiteral("INT/00001"), [l] { l->MSHODTSInt_EnterCell(); });
        script.answer(modal::Yes, QStringLiteral("Seguro que quiere eliminar esta ODT"));
        l->CmdEliminarInt->click();
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from TrabajosRealizadosODT")), 0);
        QCOMPARE(listados(l->MSHODTSInt, 1), QStringList{QStringLiteral("INT/00002")});
        script.answer(modal::Yes, QStringLiteral("Seguro que quiere eliminar esta ODT"));
        // Once both internal orders are gone, ODTS is empty.
        l->CmdEliminarInt->click();
        QVERIFY(l->MSHODTSInt->Rows() <= 2);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from ODTS")), 0);
        script.verifyDone();
    }

    // Deleting a work order (or an internal order) gives the units of its material lines back to their articles
    // in the same action, as deleting one material line does; a line whose code is no article gives nothing back,
    // and the lines of other orders stay.
    void deletingAnOrderGivesItsMaterialsBack_data()
    {
        // Rows for a plain work order, an invoiced one and an internal one; both orders of a row
        // get the same kind.
        QTest::addColumn<bool>("interna");
        QTest::addColumn<bool>("facturada");
        QTest::newRow("work order") << false << false;
        QTest::newRow("invoiced work order") << false << true;
        QTest::newRow("internal order") << true << false;
    }

    void deletingAnOrderGivesItsMaterialsBack()
    {
        QFETCH(bool, interna);
        QFETCH(bool, facturada);
        // Articles FIL01 with 8 units and PAS01 with 7.5, stored in StockInicial.
        auto articulo = [this](const QString &codigo, double stock) {
            f.db()->execute(QStringLiteral("insert into Articulos (Codigo, Nombre, StockInicial) values (?, ?, ?)"),
                            {codigo, codigo, stock});
        };
        articulo(QStringLiteral("FIL01"), 8);
        articulo(QStringLiteral("PAS01"), 7.5);
        OrdenesFixture::Orden o;
        o.interna = interna ? QStringLiteral("Si") : QStringLiteral("No");
        if (facturada)
            o.factura = QStringLiteral("FR08/04/00001");
        f.orden(QStringLiteral("ODT/00001"), QStringLiteral("2008-04-01"), ana, cocheAna, 100, o);
        f.orden(QStringLiteral("ODT/00002"), QStringLiteral("2008-04-02"), ana, cocheAna, 100, o);
        if (facturada)
            f.db()->execute(QStringLiteral("insert into FacturasODT (NFactura, Fecha, Nominal) values ('FR08/04/00001', '2008-04-04', 200)"));
        auto material = [this](const QString &nodt, const QString &codigo, double unidades) {
            f.db()->execute(QStringLiteral("insert into MaterialesODT (NODT, NArticulo, Unidades, Precio) values (?, ?, ?, 1)"),
                            {nodt, codigo, unidades});
        };
        // ODT/00001 uses 2 FIL01, 1.5 PAS01, 0.1 under the lower-case code fil01 and 4 of LIBRE,
        // which is no article; ODT/00002 uses 1 FIL01.
        material(QStringLiteral("ODT/00001"), QStringLiteral("FIL01"), 2);
        material(QStringLiteral("ODT/00001"), QStringLiteral("PAS01"), 1.5);
        material(QStringLiteral("ODT/00001"), QStringLiteral("fil01"), 0.1);
        material(QStringLiteral("ODT/00001"), QStringLiteral("LIBRE"), 4);
        material(QStringLiteral("ODT/00002"), QStringLiteral("FIL01"), 1);
        ScriptedModal script;
        ListOdt *l = abrir();
        if (interna)
            elegir(l->MSHODTSInt, 1, QStringLiteral("ODT/00001"), [l] { l->MSHODTSInt_EnterCell(); });
        else
            elegirOdt(l, QStringLiteral("ODT/00001"));
        // No: nothing changes.
        script.answer(modal::No, QStringLiteral("Seguro que quiere eliminar esta ODT"));
        (interna ? l->CmdEliminarInt : l->CmdEliminar)->click();
        // After No, FIL01 still holds 8.
        QCOMPARE(f.valor(QStringLiteral("select StockInicial from Articulos where Codigo='FIL01'")).toDouble(), 8.0);
        script.answer(modal::Yes, QStringLiteral("Seguro que quiere eliminar esta ODT"));
        (interna ? l->CmdEliminarInt : l->CmdEliminar)->click();
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from ODTS where NODT='ODT/00001'")), 0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from MaterialesODT where NODT='ODT/00001'")), 0);
        // FIL01 gets 8 + 2 + 0.1 = 10.1, so the lower-case code matches it; PAS01 gets 7.5 + 1.5 =
        // 9; LIBRE creates no article, and ODT/00002's unit stays taken.
        QCOMPARE(f.valor(QStringLiteral("select StockInicial from Articulos where Codigo='FIL01'")).toDouble(), 10.1);
        QCOMPARE(f.valor(QStringLiteral("select StockInicial from Articulos where Codigo='PAS01'")).toDouble(), 9.0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Articulos")), 2);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from MaterialesODT where NODT='ODT/00002'")), 1);
        script.verifyDone();
    }

    // Another program holds the file for a moment (1,5 s, well within the wait): the action waits for it and
    // stores, instead of being refused at once.
    void actionsWaitForTheFile_data()
    {
        // Each row names the action run while the file is held.
        QTest::addColumn<QString>("accion");
        QTest::newRow("Facturar") << "Facturar";
        QTest::newRow("Crear Albaran") << "Crear Albaran";
        QTest::newRow("Multi Factura") << "Multi Factura";
        QTest::newRow("Eliminar ODT") << "Eliminar ODT";
    }

    void actionsWaitForTheFile()
    {
        QFETCH(QString, accion);
        f.orden(QStringLiteral("ODT/00001"), QStringLiteral("2008-04-01"), ana, cocheAna, 200);
        f.orden(QStringLiteral("ODT/00002"), QStringLiteral("2008-04-02"), luis, cocheLuis, 100);
        ScriptedModal script;
        ListOdt *l = abrir();
        elegirOdt(l, QStringLiteral("ODT/00001"));
        MultiFacturaODT *m = nullptr;
        // The multi-invoice window is opened and given two orders before the lock is taken, so
        // only the invoicing itself meets the lock.
        if (accion == QLatin1String("Multi Factura")) {
            l->CmdMultiFactura->click();
            m = form<MultiFacturaODT>();
            m->Cmd->click();
            m->Cmd->click();
        }
        // The other writer opens the same database file through SQLite directly, as another
        // program would.
        const QString ruta = f.programa->databasePath();
        std::atomic<bool> tomado{false};
        std::thread otroPrograma([&] {
            sqlite3 *h = nullptr;
            sqlite3_open_v2(QFile::encodeName(ruta).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
            // Its own busy timeout lets this connection wait if the file happens to be busy when
            // it starts.
            sqlite3_busy_timeout(h, 5000);
            // BEGIN IMMEDIATE takes the write lock at once; after the insert, tomado tells the
            // main thread the lock is held, and the sleep keeps it for 1500 ms before COMMIT.
            sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            sqlite3_exec(h, "INSERT INTO Clientes (Codigo, Nombre) VALUES ('0099', 'OTRO PUESTO')", nullptr, nullptr, nullptr);
            tomado = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close_v2(h);
        });
        // The action must not start before the lock is held, or the test would pass without any
        // waiting.
        while (!tomado)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (accion == QLatin1String("Facturar")) {
            script.answer(modal::No, QStringLiteral("¿Marcar como pagada?"));
            script.answer(modal::No, QStringLiteral("¿Desea imprimir la factura ahora?"));
            l->CmdFacturar->click();
        } else if (accion == QLatin1String("Crear Albaran")) {
            l->CmdCrearAlb->click();
        } else if (accion == QLatin1String("Eliminar ODT")) {
            script.answer(modal::Yes, QStringLiteral("Seguro que quiere eliminar esta ODT"));
            l->CmdEliminar->click();
        } else {
            // The multi-invoice asks once whether it is paid and shows a preview for each of its
            // two invoices.
            script.answer(modal::No, QStringLiteral("¿Marcar como pagada?"));
            for (int i = 0; i < 2; ++i)
                script.expect(OrdenesFixture::esInforme, modal::Ok, QStringLiteral("invoice preview"));
            m->CmdFacturar->click();
        }
        // Joined before the checks, so the other connection has committed, and ruta and tomado,
        // captured by reference, stay alive while the thread runs.
        otroPrograma.join();
        script.verifyDone();
        if (accion == QLatin1String("Facturar"))
            QCOMPARE(f.valor(QStringLiteral("select NFactura from ODTS where NODT='ODT/00001'")).toString(), QStringLiteral("FR08/04/00001"));
        else if (accion == QLatin1String("Crear Albaran"))
            QCOMPARE(f.valor(QStringLiteral("select NAlbaran from ODTS where NODT='ODT/00001'")).toString(), QStringLiteral("AL08/04/00001"));
        else if (accion == QLatin1String("Eliminar ODT"))
            QCOMPARE(f.cuenta(QStringLiteral("select count(*) from ODTS where NODT='ODT/00001'")), 0);
        else
            QCOMPARE(f.cuenta(QStringLiteral("select count(*) from FacturasODT")), 2);
        // Both writers' data are stored: the customer inserted by the other connection is present
        // as well.
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Clientes where Codigo='0099'")), 1);
    }

    // Columns: tab (0 work orders, 1 estimates, 2 internal), index of the column radio, index of
    // the filter radio (0 clicks none), keys typed, and the numbers expected in grid order, newest
    // first. Typed text is upper-cased, so "odt/00002" and "sea" match upper-case data; "99"
    // matches plate 9999ZZZ; the date "0" matches every day-first date and "02/04" only
    // 02/04/2008; % and _ are taken literally and find nothing.
    void search_data()
    {
        QTest::addColumn<int>("pestana");
        QTest::addColumn<int>("columna");
        QTest::addColumn<int>("filtro");
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QStringList>("esperados");
        const QString o1 = QStringLiteral("ODT/00001"), o2 = QStringLiteral("ODT/00002"), o3 = QStringLiteral("ODT/00003");
        QTest::newRow("NODT") << 0 << 0 << 0 << "odt/00002" << QStringList{o2};
        QTest::newRow("Matricula") << 0 << 1 << 0 << "99" << QStringList{o2};
        QTest::newRow("Fecha") << 0 << 2 << 0 << "0" << QStringList{o3, o2, o1};
        QTest::newRow("Fecha day/month") << 0 << 2 << 0 << "02/04" << QStringList{o2};
        QTest::newRow("Cliente apostrophe") << 0 << 3 << 0 << "o'b" << QStringList{o2};
        QTest::newRow("Cliente percent") << 0 << 3 << 0 << "%" << QStringList{};
        QTest::newRow("Cliente underscore") << 0 << 3 << 0 << "_" << QStringList{};
        QTest::newRow("Marca lower case") << 0 << 4 << 0 << "sea" << QStringList{o3, o1};
        QTest::newRow("Modelo") << 0 << 5 << 0 << "cl" << QStringList{o2};
        // Facturadas with an empty box lists only the invoiced ODT/00003 and Sin Facturar the
        // other two; the date 03 among unbilled orders finds none, because 03/04 is the invoiced
        // one.
        QTest::newRow("Facturadas") << 0 << 3 << 1 << "" << QStringList{o3};
        QTest::newRow("Sin Facturar") << 0 << 3 << 2 << "" << QStringList{o2, o1};
        QTest::newRow("Fecha Sin Facturar") << 0 << 2 << 2 << "03" << QStringList{};
        QTest::newRow("Int NODT") << 2 << 0 << 0 << "int" << QStringList{QStringLiteral("INT/00001")};
        QTest::newRow("Int Facturadas") << 2 << 3 << 1 << "" << QStringList{};
        // On the internal and estimates tabs the date column does not filter by the text, so "zz"
        // still lists every order of the tab newest first, 06, 05 and 04 April.
        QTest::newRow("Int provisional Fecha") << 2 << 2 << 0 << "zz"
                                               << QStringList{QStringLiteral("TEMP0001"), QStringLiteral("EST/00001"),
                                                              QStringLiteral("INT/00001")};
        // A customer search on the estimates tab finds only TEMP-numbered estimates, so EST/00001,
        // also ana's, is left out.
        QTest::newRow("Presup Cliente TEMP only") << 1 << 3 << 0 << "ana" << QStringList{QStringLiteral("TEMP0001")};
        QTest::newRow("Presup provisional Fecha") << 1 << 2 << 0 << "zz"
                                                  << QStringList{QStringLiteral("TEMP0001"), QStringLiteral("EST/00001")};
    }

    void search()
    {
        QFETCH(int, pestana);
        QFETCH(int, columna);
        QFETCH(int, filtro);
        QFETCH(QString, teclas);
        QFETCH(QStringList, esperados);
        OrdenesFixture::Orden facturada;
        facturada.factura = QStringLiteral("FR08/04/00001");
        OrdenesFixture::Orden interna;
        interna.interna = QStringLiteral("Si");
        OrdenesFixture::Orden estimacion;
        estimacion.presupuesto = true;
        estimacion.interna = QStringLiteral("Si");
        f.orden(QStringLiteral("ODT/00001"), QStringLiteral("2008-04-01"), ana, cocheAna, 10);
        f.orden(QStringLiteral("ODT/00002"), QStringLiteral("2008-04-02"), luis, cocheLuis, 10);
        f.orden(QStringLiteral("ODT/00003"), QStringLiteral("2008-04-03"), ana, cocheAna, 10, facturada);
        f.orden(QStringLiteral("INT/00001"), QStringLiteral("2008-04-04"), ana, cocheAna, 10, interna);
        f.orden(QStringLiteral("TEMP0001"), QStringLiteral("2008-04-06"), ana, cocheAna, 10, estimacion);
        f.orden(QStringLiteral("EST/00001"), QStringLiteral("2008-04-05"), ana, cocheAna, 10, estimacion);
        ScriptedModal script;
        ListOdt *l = abrir();
        // Picks the search box, grid and column radio array belonging to the tab under test.
        QLineEdit *caja = pestana == 0 ? l->txtBusqueda : pestana == 1 ? l->Text1 : l->TxtBusquedaInt;
        FlexGrid *g = pestana == 0 ? l->MshOdts : pestana == 1 ? l->MSHPresupuestos : l->MSHODTSInt;
        ControlArray<QRadioButton> &columnas = pestana == 0 ? l->Option1 : pestana == 1 ? l->Option5 : l->Option3;
        columnas[columna]->click();
        if (filtro > 0)
            (pestana == 0 ? l->Option2 : l->Option4)[filtro]->click();
        if (pestana == 2 && filtro > 0) {
            // The internal-order filter alone lists by invoice state, whatever the box holds.
            QCOMPARE(listados(g, 1).size(), filtro == 2 ? 2 : 0);
        }
        // A search that finds nothing, then the one under test.
        QTest::keyClicks(caja, QStringLiteral("ZZZ"));
        // Date searches off the work-order tab do not empty the grid, so the empty check is
        // skipped there.
        if (columna != 2 || pestana == 0)
            QVERIFY(g->Rows() <= 2);
        caja->clear();
        QTest::keyClicks(caja, teclas);
        // The box shows the typed keys upper-cased.
        QCOMPARE(caja->text(), teclas.toUpper());
        QCOMPARE(listados(g, pestana == 1 ? 0 : 1), esperados);
        if (!esperados.isEmpty())
            QCOMPARE(g->TextMatrix(2, pestana == 1 ? 1 : 2).mid(2, 1), QStringLiteral("/"));
        script.verifyDone();
    }

    void conversions()
    {
        OrdenesFixture::Orden facturada;
        facturada.factura = QStringLiteral("FR08/04/00001");
        f.orden(QStringLiteral("ODT/00001"), QStringLiteral("2008-04-01"), ana, cocheAna, 10, facturada);
        f.orden(QStringLiteral("ODT/00002"), QStringLiteral("2008-04-02"), luis, cocheLuis, 10);
        OrdenesFixture::Orden interna;
        interna.interna = QStringLiteral("Si");
        f.orden(QStringLiteral("INT/00001"), QStringLiteral("2008-04-04"), ana, cocheAna, 10, interna);
        OrdenesFixture::Orden estimacion;
        estimacion.presupuesto = true;
        estimacion.interna = QStringLiteral("Si");
        f.orden(QStringLiteral("TEMP1234"), QStringLiteral("2008-04-06"), ana, cocheAna, 10, estimacion);
        ScriptedModal script;
        ListOdt *l = abrir();
        // An invoiced work order keeps its invoice; the work-order tab keeps its search.
        QTest::keyClicks(l->txtBusqueda, QStringLiteral("ANA"));
        QCOMPARE(listados(l->MshOdts, 1), QStringList{QStringLiteral("ODT/00001")});
        // CmdConvertir turns ODT/00001 into an internal order and it keeps its invoice; the
        // work-order grid is refreshed with the kept search "ANA" and lists nothing.
        l->CmdConvertir->click();
        QCOMPARE(f.db()->rows(QStringLiteral("select Interna, NFactura from ODTS where NODT='ODT/00001'")).value(0),
                 (QVariantList{QStringLiteral("Si"), QStringLiteral("FR08/04/00001")}));
        QVERIFY(l->MshOdts->Rows() <= 2);
        QCOMPARE(l->txtBusqueda->text(), QStringLiteral("ANA"));
        // The internal tab now holds INT/00001, TEMP1234 and ODT/00001; the filter Option4[1]
        // keeps only the invoiced one.
        QCOMPARE(listados(l->MSHODTSInt, 1).size(), 3);
        l->Option4[1]->click();
        QCOMPARE(listados(l->MSHODTSInt, 1), QStringList{QStringLiteral("ODT/00001")});
        // Back to a work order: the whole window is loaded again, a typed number replaced.
        l->txtProxFact->setText(QStringLiteral("X1"));
        // KewlButtons6 converts the current internal record back and reloads the whole window: the
        // search is cleared, both work orders are listed, and the typed X1 gives way to
        // FR08/04/00002, since 00001 is taken.
        l->KewlButtons6->click();
        QCOMPARE(f.valor(QStringLiteral("select Interna from ODTS where NODT='ODT/00001'")).toString(), QStringLiteral("No"));
        QCOMPARE(listados(l->MshOdts, 1), (QStringList{QStringLiteral("ODT/00002"), QStringLiteral("ODT/00001")}));
        QCOMPARE(l->txtProxFact->text(), QStringLiteral("FR08/04/00002"));
        // The estimate's number as a work order: shown, nothing stored.
        script.answer(modal::Ok, QStringLiteral("ODT1234"));
        // TEMP1234's number as a work order is shown as ODT1234, the TEMP prefix replaced by ODT,
        // and the stored number stays TEMP1234.
        l->KewlButtons1->click();
        QCOMPARE(f.valor(QStringLiteral("select NODT from ODTS where Presupuesto=1")).toString(), QStringLiteral("TEMP1234"));
        // The buttons that do nothing.
        for (QPushButton *b : {l->KewlButtons3, l->KewlButtons4, l->KewlButtons5, l->KewlButtons8})
            b->click();
        script.verifyDone();
    }

    // An invoiced order cannot be edited: a message, the list stays and the editor stays hidden.
    // An unbilled one opens in the ODTS editor with its number; the list hides, the menu is
    // enabled, and the editor's LlamadoDesde points at the main menu rather than the list.
    void editing()
    {
        OrdenesFixture::Orden facturada;
        facturada.factura = QStringLiteral("FR08/04/00001");
        f.orden(QStringLiteral("ODT/00001"), QStringLiteral("2008-04-01"), ana, cocheAna, 10, facturada);
        f.orden(QStringLiteral("ODT/00002"), QStringLiteral("2008-04-02"), luis, cocheLuis, 10);
        ScriptedModal script;
        ListOdt *l = abrir();
        elegirOdt(l, QStringLiteral("ODT/00001"));
        script.answer(modal::Ok, QStringLiteral("No se puede editar una Orden de Trabajo ya facturada"));
        l->CmdEditar->click();
        QVERIFY(l->isVisible());
        QVERIFY(!form<ODTS>()->isVisible());
        elegirOdt(l, QStringLiteral("ODT/00002"));
        l->CmdEditar->click();
        QVERIFY(!l->isVisible());
        QVERIFY(form<ODTS>()->isVisible());
        QCOMPARE(form<ODTS>()->TxtNODT->text(), QStringLiteral("ODT/00002"));
        QVERIFY(f.menu->isEnabled());
        QCOMPARE(form<ODTS>()->LlamadoDesde.data(), static_cast<QWidget *>(f.menu));
        script.verifyDone();
    }

    void doubleClickOpensTheEditor_data()
    {
        QTest::addColumn<int>("pestana");
        QTest::addColumn<QString>("numero");
        QTest::newRow("work order") << 0 << "ODT/00002";
        QTest::newRow("estimate") << 1 << "TEMP0001";
        QTest::newRow("internal order") << 2 << "INT/00001";
    }

    // A double click on the current row of any tab opens the editor on that record and hides the
    // list.
    void doubleClickOpensTheEditor()
    {
        QFETCH(int, pestana);
        QFETCH(QString, numero);
        f.orden(QStringLiteral("ODT/00002"), QStringLiteral("2008-04-02"), luis, cocheLuis, 10);
        DatosOrden estimacion;
        estimacion.presupuesto = true;
        estimacion.interna = QStringLiteral("Si");
        f.orden(QStringLiteral("TEMP0001"), QStringLiteral("2008-04-01"), ana, cocheAna, 10, estimacion);
        DatosOrden interna;
        interna.interna = QStringLiteral("Si");
        f.orden(QStringLiteral("INT/00001"), QStringLiteral("2008-04-04"), ana, cocheAna, 10, interna);
        ScriptedModal script;
        ListOdt *l = abrir();
        FlexGrid *g = pestana == 0 ? l->MshOdts : pestana == 1 ? l->MSHPresupuestos : l->MSHODTSInt;
        // The tab is shown first, then the row is made current through that grid's own cell-enter
        // handler, as a click would.
        l->SSTab1->setCurrentIndex(pestana);
        elegir(g, pestana == 1 ? 0 : 1, numero, [l, g] {
            if (g == l->MshOdts) l->MshOdts_EnterCell();
            else if (g == l->MSHODTSInt) l->MSHODTSInt_EnterCell();
            else l->MSHPresupuestos_EnterCell();
        });
        emit g->DblClick();
        QVERIFY(!l->isVisible());
        QVERIFY(form<ODTS>()->isVisible());
        QCOMPARE(form<ODTS>()->TxtNODT->text(), numero);
        QVERIFY(f.menu->isEnabled());
        script.verifyDone();
    }

    // The multi-invoice window hides the list, and Cmd adds the current order to its List1. Asking
    // for it again from a reopened list raises the window already open: the list stays visible and
    // List1 keeps its one entry. Closing both stores no invoice.
    void raiseAChoosingWindowAlreadyOpen()
    {
        f.orden(QStringLiteral("ODT/00001"), QStringLiteral("2008-04-01"), ana, cocheAna, 10);
        ScriptedModal script;
        ListOdt *l = abrir();
        l->CmdMultiFactura->click();
        MultiFacturaODT *m = form<MultiFacturaODT>();
        QVERIFY(m->isVisible());
        QVERIFY(!l->isVisible());
        m->Cmd->click();
        QCOMPARE(m->List1->count(), 1);
        l = abrir();
        l->CmdMultiFactura->click();
        QVERIFY(l->isVisible());
        QCOMPARE(m->List1->count(), 1);
        l->CmdSalir[0]->click();
        m->CmdSalir->click();
        QVERIFY(f.menu->isEnabled());
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from FacturasODT")), 0);
        script.verifyDone();
    }
};

// Expands to the test program's entry point for this class; the moc include after it is needed
// because the class declares Q_OBJECT inside a .cpp file.
TALLER_TEST_MAIN(TestListOdt)
#include "tst_listodt.moc"
