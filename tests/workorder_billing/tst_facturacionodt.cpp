// Several work orders on one invoice ("Uni Factura", UnifacturaODT), one invoice each ("Multi Factura",
// MultiFacturaODT), the documents read back from PDF, and the list's entry from the main window.
#include "decimal.h"
#include "facturacionodt.h"
#include "flexgrid.h"
#include "listodt.h"
#include "ordenesfixture.h"
#include "testmain.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <sqlite3.h>

class TestFacturacionOdt : public QObject {
    Q_OBJECT
    OrdenesFixture f;
    // Database ids that init() gets back from the inserts: Ana and Luis, each with one vehicle.
    // Tests use them to attach orders to a client and vehicle; nothing here stores them anywhere
    // else.
    int ana = 0, luis = 0, cocheAna = 0, cocheLuis = 0;
    // Cleared in init() and passed to terminarAlCentimo() in cleanup(), so the four-decimal
    // amounts of these invoices do not fail the test while every other stored document is still
    // checked to the cent.
    QStringList antiguas;  // invoices a test puts in the file as an older file holds them

    // Opens the list the way a person does, through the main window's toolbar button, and returns
    // that window. The main window then stays disabled until the list is left (see
    // mainWindowEnabledAfterEveryWayOut).
    ListOdt *abrir()
    {
        f.menu->toolbarButton(QStringLiteral("List. ODT"))->click();
        return form<ListOdt>();
    }
    // Makes order `nodt` the list's current order. The search starts at row 2 because, in the
    // grids checked below, row 1 is kept at height 1 and the orders begin at row 2. Column 1 holds
    // the order number. After setRow the list's own cell-entry handler runs, as it would when the
    // row is entered, so the following buttons act on that order. QFAIL marks the test failed and
    // returns from this helper only.
    static void elegirOdt(ListOdt *l, const QString &nodt)
    {
        for (int r = 2; r < l->MshOdts->Rows(); ++r) {
            if (l->MshOdts->TextMatrix(r, 1) == nodt) {
                l->MshOdts->setRow(r);
                l->MshOdts_EnterCell();
                return;
            }
        }
        QFAIL("order not listed");
    }
    // The texts of List1 in the order they were added: the orders chosen so far in a choosing
    // window.
    static QStringList elegidos(const ChooseDocuments *w)
    {
        QStringList out;
        for (int i = 0; i < w->List1->count(); ++i)
            out << w->List1->item(i)->text();
        return out;
    }
    // The stored row of invoice `n` as date, net, VAT, total and amount paid. value(0) gives an
    // empty list when no such invoice exists, so a comparison against the expected row fails
    // instead of reading past the end.
    QVariantList factura(const QString &n)
    {
        return f.db()->rows(QStringLiteral("select Fecha, Nominal, Iva, Importe, Pagado from FacturasODT where NFactura=?"),
                            {n}).value(0);
    }
    // Matches a report preview whose template path ends with `plantilla` and whose selection
    // formula is exactly `formula`. For example, "/VORNAFACODT.rpt" with "{ODTS.NODT}
    // ='ODT/00001'" is the preview of one order's own invoice.
    static ScriptedModal::Matcher informe(const QString &plantilla, const QString &formula)
    {
        return [=](const modal::Prompt &p) {
            return p.kind == modal::Prompt::Report && p.text.endsWith(plantilla) && p.detail == formula;
        };
    }
    // Held in a static so the reference returned stays valid for every matcher and answer built
    // from it.
    static const QString &preguntaUni()
    {
        static const QString t = QStringLiteral(
            "¿Desea facturar todas las facturas pendientes para este cliente o seleccionarlas manualmente?");
        return t;
    }
    // The chooser of the list's work orders: "Uni Factura" answered with choosing them one by one, or "Multi Factura".
    static ChooseDocuments *abrirEleccion(ListOdt *l, ScriptedModal &script, bool una)
    {
        // The scripted No is queued before the click because the question is shown from inside the
        // click. No means "choose them one by one", so the UnifacturaODT window opens.
        if (una) {
            script.answer(modal::No, preguntaUni());
            l->CmdFacturasPendientes->click();
            return form<UnifacturaODT>();
        }
        // "Multi Factura" asks nothing before its window opens.
        l->CmdMultiFactura->click();
        return form<MultiFacturaODT>();
    }

private slots:
    // Runs before each test and each data row. antiguas is cleared first, so an older invoice
    // allowed by an earlier test does not excuse this one. Every test starts with two clients,
    // each with one vehicle, and no orders.
    void init()
    {
        antiguas.clear();
        f.iniciar();
        ana = f.cliente(QStringLiteral("0001"), QStringLiteral("ANA LOPEZ"), QStringLiteral("12345678Z"));
        luis = f.cliente(QStringLiteral("0002"), QStringLiteral("LUIS PEREZ"), QStringLiteral("B11111111"));
        cocheAna = f.vehiculo(ana, QStringLiteral("SEAT"), QStringLiteral("IBIZA"), QStringLiteral("1234ABC"));
        cocheLuis = f.vehiculo(luis, QStringLiteral("RENAULT"), QStringLiteral("CLIO"), QStringLiteral("9999ZZZ"));
    }
    // Fails the test if any document stored during it holds a fraction of a cent, leaving out the
    // invoices named in antiguas.
    void cleanup() { f.terminarAlCentimo(antiguas); }

    // Ana has one pending order and one already invoiced. Since one pending order is not enough to
    // group, the program shows a message, the list stays open and no invoice is written.
    void uniFacturaNeedsTwoPending()
    {
        f.orden(QStringLiteral("ODT/00001"), QStringLiteral("2008-04-01"), ana, cocheAna, 100);
        DatosOrden facturada;
        facturada.factura = QStringLiteral("FR08/03/00001");
        f.orden(QStringLiteral("ODT/00002"), QStringLiteral("2008-04-02"), ana, cocheAna, 100, facturada);
        ScriptedModal script;
        ListOdt *l = abrir();
        script.answer(modal::Ok, QStringLiteral("Este cliente no tiene mas de una factura pendiente de facturar"));
        l->CmdFacturasPendientes->click();
        QVERIFY(l->isVisible());
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from FacturasODT")), 0);
        script.verifyDone();
    }

    void uniFacturaTodas_data()
    {
        QTest::addColumn<bool>("pagada");
        QTest::newRow("paid") << true;
        QTest::newRow("not paid") << false;
    }

    // Ana's pending orders are 00001 and 00002, for a net of 100 + 50 = 150. VAT is 24 (16 %) and
    // the total is 174. Luis's pending 00009 is left out. The number FR08/04/00005 follows
    // FR08/04/00004, which 00003 already carries.
    void uniFacturaTodas()
    {
        QFETCH(bool, pagada);
        DatosOrden facturada;
        facturada.factura = QStringLiteral("FR08/04/00004");
        f.orden(QStringLiteral("ODT/00001"), QStringLiteral("2008-04-01"), ana, cocheAna, 100);
        f.orden(QStringLiteral("ODT/00002"), QStringLiteral("2008-04-02"), ana, cocheAna, 50);
        f.orden(QStringLiteral("ODT/00003"), QStringLiteral("2008-04-03"), ana, cocheAna, 70, facturada);
        f.orden(QStringLiteral("ODT/00009"), QStringLiteral("2008-04-03"), luis, cocheLuis, 70);
        ScriptedModal script;
        ListOdt *l = abrir();
        // The current order is invoiced already: it only names the client.
        elegirOdt(l, QStringLiteral("ODT/00003"));
        l->OpcProxFecha->setText(QStringLiteral("14/04/2008"));
        // The question must offer "Todas" and "Seleccionar" as its buttons; answering Yes chooses
        // "Todas". value() returns an empty string for a missing index, so a question without
        // those buttons simply does not match.
        script.expect([](const modal::Prompt &p) {
            return p.text == preguntaUni() && p.buttonTexts.value(5) == QStringLiteral("Todas")
                   && p.buttonTexts.value(6) == QStringLiteral("Seleccionar");
        }, modal::Yes, QStringLiteral("Todas"));
        script.answer(pagada ? modal::Yes : modal::No, QStringLiteral("¿Marcar como pagada?"));
        script.expect(informe(QStringLiteral("/VORNAFACODT2.rpt"), QStringLiteral("{ODTS.NODT} like [\"ODT/00001\",\"ODT/00002\"]")),
                      modal::Ok, QStringLiteral("grouped invoice preview"));
        l->CmdFacturasPendientes->click();
        QCOMPARE(factura(QStringLiteral("FR08/04/00005")),
                 (QVariantList{QStringLiteral("2008-04-14"), 150.0, 24.0, 174.0, pagada ? 174.0 : 0.0}));
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from ODTS where NFactura='FR08/04/00005'")), 2);
        // A payment is dated with the fixed today (15 April), not with the invoice's typed date of
        // 14 April. It is recorded only when the invoice is marked paid.
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Cobros where NFactura='FR08/04/00005' and Fecha='2008-04-15' and Cantidad=174")),
                 pagada ? 1 : 0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Cobros")), pagada ? 1 : 0);
        // After invoicing, the list is closed and the main window is enabled again.
        QVERIFY(!l->isVisible());
        QVERIFY(f.menu->isEnabled());
        script.verifyDone();
    }

    void uniFacturaTodasFailingLeavesNothing()
    {
        f.orden(QStringLiteral("ODT/00001"), QStringLiteral("2008-04-01"), ana, cocheAna, 100);
        f.orden(QStringLiteral("ODT/00002"), QStringLiteral("2008-04-02"), ana, cocheAna, 50);
        // The trigger refuses every insert into FacturasODT, so storing the grouped invoice fails
        // after both questions have been answered.
        f.db()->executeNative(QStringLiteral(
            "CREATE TRIGGER falla BEFORE INSERT ON FacturasODT BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
        ScriptedModal script;
        ListOdt *l = abrir();
        script.answer(modal::Yes, preguntaUni());
        script.answer(modal::No, QStringLiteral("¿Marcar como pagada?"));
        script.expect([](const modal::Prompt &p) { return p.icon == modal::Critical; }, modal::Ok, QStringLiteral("error"));
        l->CmdFacturasPendientes->click();
        // The failure leaves no order marked as invoiced and no invoice row. The list stays open
        // and still proposes the number it proposed before the attempt.
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from ODTS where NFactura<>'No'")), 0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from FacturasODT")), 0);
        QVERIFY(l->isVisible());
        QCOMPARE(l->txtProxFact->text(), QStringLiteral("FR08/04/00001"));
        script.verifyDone();
    }

    void uniFacturaSeleccionar()
    {
        f.orden(QStringLiteral("ODT/00001"), QStringLiteral("2008-04-01"), ana, cocheAna, 100);
        f.orden(QStringLiteral("ODT/00002"), QStringLiteral("2008-04-02"), ana, cocheAna, 50);
        f.orden(QStringLiteral("ODT/00003"), QStringLiteral("2008-04-03"), ana, cocheAna, 25);
        DatosOrden interna;
        interna.interna = QStringLiteral("Si");
        f.orden(QStringLiteral("INT/00001"), QStringLiteral("2008-04-04"), ana, cocheAna, 1000, interna);
        ScriptedModal script;
        ListOdt *l = abrir();
        // The number and date typed in the list are handed to the choosing window; NumFact and
        // Fecha are checked below.
        l->txtProxFact->setText(QStringLiteral("FR08/04/00020"));
        l->OpcProxFecha->setText(QStringLiteral("10/04/2008"));
        script.answer(modal::No, preguntaUni());
        l->CmdFacturasPendientes->click();
        UnifacturaODT *u = form<UnifacturaODT>();
        QVERIFY(u->isVisible());
        QVERIFY(!l->isVisible());
        QCOMPARE(u->windowTitle(), QStringLiteral("UniFactura"));
        // Only Ana has orders, so the current order, and with it the window's client, is hers.
        QCOMPARE(u->Id_Cli, ana);
        QCOMPARE(u->NumFact, QStringLiteral("FR08/04/00020"));
        QCOMPARE(u->Fecha, QStringLiteral("10/04/2008"));
        QVERIFY(f.menu->isEnabled());
        // Only the client's work orders, newest first; the internal order is not offered.
        QCOMPARE(u->MshOdts->Rows(), 5);
        QCOMPARE(u->MshOdts->TextMatrix(2, 1), QStringLiteral("ODT/00003"));
        QCOMPARE(u->MshOdts->RowHeight(1), 1);
        QVERIFY(u->MshOdts->ColWidth(1) >= 1200);
        // Column 8 is kept at width 0, so it is hidden.
        QCOMPARE(u->MshOdts->ColWidth(8), 0);
        QVERIFY(!u->CmdFacturar->isEnabled());
        // Add twice from the first row, remove the last one, add again.
        u->Cmd->click();
        // Cmd adds the current order and hides its row (height 0). The next row then becomes the
        // current one, so the two clicks add 00003 and then 00002.
        u->Cmd->click();
        QCOMPARE(elegidos(u), (QStringList{QStringLiteral("ODT/00003"), QStringLiteral("ODT/00002")}));
        QCOMPARE(u->MshOdts->RowHeight(2), 0);
        QCOMPARE(u->MshOdts->RowHeight(3), 0);
        QVERIFY(u->CmdFacturar->isEnabled());
        // KewlButtons1 removes the last order chosen, 00002, and shows its row again at height
        // 250.
        u->KewlButtons1->click();
        QCOMPARE(elegidos(u), QStringList{QStringLiteral("ODT/00003")});
        QCOMPARE(u->MshOdts->RowHeight(3), 250);
        u->MshOdts->setRow(3);
        u->MshOdts_EnterCell();
        u->Cmd->click();
        u->Cmd->click();
        u->Cmd->click();  // on the last row: nothing more to add
        // After row 3 is entered, the three clicks add 00002 and 00001, and the third finds
        // nothing left. That gives 00003, 00002 and 00001.
        QCOMPARE(elegidos(u).size(), 3);
        // One of them is invoiced meanwhile from another list: it is skipped.
        f.db()->execute(QStringLiteral("update ODTS set NFactura='FR08/04/00019' where NODT='ODT/00001'"));
        script.answer(modal::Yes, QStringLiteral("¿Marcar como pagada?"));
        script.expect(informe(QStringLiteral("/VORNAFACODT2.rpt"), QStringLiteral("{ODTS.NODT} like [\"ODT/00003\",\"ODT/00002\"]")),
                      modal::Ok, QStringLiteral("grouped invoice preview"));
        // ODT/00001 was invoiced elsewhere after being chosen, so only 00003 and 00002 go on the
        // invoice: net 25 + 50 = 75, VAT 12, total 87. The invoice is dated 10 April, as handed
        // from the list, and is paid in full.
        u->CmdFacturar->click();
        QCOMPARE(factura(QStringLiteral("FR08/04/00020")),
                 (QVariantList{QStringLiteral("2008-04-10"), 75.0, 12.0, 87.0, 87.0}));
        // The order keeps the number written from elsewhere; the invoicing did not overwrite it.
        QCOMPARE(f.valor(QStringLiteral("select NFactura from ODTS where NODT='ODT/00001'")).toString(), QStringLiteral("FR08/04/00019"));
        QCOMPARE(f.db()->rows(QStringLiteral("select Fecha, Cantidad from Cobros")),
                 (QList<QVariantList>{{QStringLiteral("2008-04-15"), 87.0}}));
        QVERIFY(!u->isVisible());
        QVERIFY(f.menu->isEnabled());
        script.verifyDone();
    }

    // Leaving the choosing window after choosing an order marks no order as invoiced and enables
    // the main window again.
    void uniFacturaSalirWritesNothing()
    {
        f.orden(QStringLiteral("ODT/00001"), QStringLiteral("2008-04-01"), ana, cocheAna, 100);
        f.orden(QStringLiteral("ODT/00002"), QStringLiteral("2008-04-02"), ana, cocheAna, 50);
        ScriptedModal script;
        ListOdt *l = abrir();
        script.answer(modal::No, preguntaUni());
        l->CmdFacturasPendientes->click();
        UnifacturaODT *u = form<UnifacturaODT>();
        u->Cmd->click();
        u->CmdSalir->click();
        QVERIFY(f.menu->isEnabled());
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from ODTS where NFactura<>'No'")), 0);
        script.verifyDone();
    }

    // While the only order is already invoiced, the program shows a message and opens no window.
    void multiFacturaNothingPending()
    {
        DatosOrden facturada;
        facturada.factura = QStringLiteral("FR08/04/00001");
        f.orden(QStringLiteral("ODT/00001"), QStringLiteral("2008-04-01"), ana, cocheAna, 100, facturada);
        ScriptedModal script;
        ListOdt *l = abrir();
        script.answer(modal::Ok, QStringLiteral("No existen trabajos pendientes de facturar"));
        l->CmdMultiFactura->click();
        QVERIFY(l->isVisible());
        QVERIFY(!form<MultiFacturaODT>()->isVisible());
        // An uninvoiced internal order opens the window, with nothing listed.
        DatosOrden interna;
        interna.interna = QStringLiteral("Si");
        // An uninvoiced internal order is enough for the window to open, yet the window lists no
        // order and its Facturar button stays disabled.
        f.orden(QStringLiteral("INT/00001"), QStringLiteral("2008-04-01"), ana, cocheAna, 100, interna);
        l->CmdMultiFactura->click();
        MultiFacturaODT *m = form<MultiFacturaODT>();
        QVERIFY(m->isVisible());
        QCOMPARE(m->recordCount(), 0);
        QVERIFY(!m->CmdFacturar->isEnabled());
        m->CmdSalir->click();
        QVERIFY(f.menu->isEnabled());
        script.verifyDone();
    }

    void multiFacturaThreeOrders_data()
    {
        QTest::addColumn<bool>("pagada");
        QTest::newRow("paid") << true;
        QTest::newRow("not paid") << false;
    }

    // Each chosen order gets an invoice of its own with consecutive numbers from FR08/04/00007,
    // which follows the 00006 already held by 00004. ODT/00005 names client 999, which has no row,
    // so only three orders are listed. Each invoice is dated with the 12 April typed in the list.
    // Any payments are dated 15 April.
    void multiFacturaThreeOrders()
    {
        QFETCH(bool, pagada);
        DatosOrden facturada;
        facturada.factura = QStringLiteral("FR08/04/00006");
        f.orden(QStringLiteral("ODT/00001"), QStringLiteral("2008-04-01"), ana, cocheAna, 100);
        f.orden(QStringLiteral("ODT/00002"), QStringLiteral("2008-04-02"), luis, cocheLuis, 1234.5);
        f.orden(QStringLiteral("ODT/00003"), QStringLiteral("2008-04-03"), ana, cocheAna, 10.01);
        f.orden(QStringLiteral("ODT/00004"), QStringLiteral("2008-04-03"), ana, cocheAna, 7, facturada);
        f.orden(QStringLiteral("ODT/00005"), QStringLiteral("2008-04-03"), 999, cocheAna, 7);  // no client
        ScriptedModal script;
        ListOdt *l = abrir();
        l->OpcProxFecha->setText(QStringLiteral("12/04/2008"));
        l->CmdMultiFactura->click();
        MultiFacturaODT *m = form<MultiFacturaODT>();
        QVERIFY(m->isVisible());
        QVERIFY(!l->isVisible());
        QCOMPARE(m->windowTitle(), QStringLiteral("MultiFactura"));
        // NumFact is already the next free number when the window opens, before anything is
        // chosen.
        QCOMPARE(m->NumFact, QStringLiteral("FR08/04/00007"));
        QCOMPARE(m->recordCount(), 3);
        QCOMPARE(m->MshOdts->RowHeight(1), 1);
        QCOMPARE(m->MshOdts->ColWidth(0), 0);
        // The rows run newest first: 00003 in row 2, 00002 in row 3 and 00001 in row 4. Columns 3
        // and 4 show net and VAT with a decimal comma and a thousands point.
        QCOMPARE(m->MshOdts->TextMatrix(3, 1), QStringLiteral("ODT/00002"));
        QCOMPARE(m->MshOdts->TextMatrix(3, 2), QStringLiteral("02/04/2008"));
        QCOMPARE(m->MshOdts->TextMatrix(3, 3), QStringLiteral("1.234,50"));
        QCOMPARE(m->MshOdts->TextMatrix(3, 4), QStringLiteral("197,52"));  // 16 % of the base
        // There are four clicks for three listed orders; the last one adds nothing.
        for (int i = 0; i < 4; ++i)
            m->Cmd->click();
        QCOMPARE(elegidos(m).size(), 3);
        script.answer(pagada ? modal::Yes : modal::No, QStringLiteral("¿Marcar como pagada?"));
        for (const QString &n : {QStringLiteral("ODT/00001"), QStringLiteral("ODT/00002"), QStringLiteral("ODT/00003")})
            script.expect(informe(QStringLiteral("/VORNAFACODT.rpt"), QStringLiteral("{ODTS.NODT} ='") + n + QLatin1Char('\'')),
                          modal::Ok, QStringLiteral("preview of ") + n);
        m->CmdFacturar->click();
        // Numbers are given in order-number order: 00001 gets 00007, 00002 gets 00008 and 00003
        // gets 00009. The previews are expected in that same order.
        QCOMPARE(f.valor(QStringLiteral("select NFactura from ODTS where NODT='ODT/00001'")).toString(), QStringLiteral("FR08/04/00007"));
        QCOMPARE(f.valor(QStringLiteral("select NFactura from ODTS where NODT='ODT/00002'")).toString(), QStringLiteral("FR08/04/00008"));
        QCOMPARE(f.valor(QStringLiteral("select NFactura from ODTS where NODT='ODT/00003'")).toString(), QStringLiteral("FR08/04/00009"));
        QCOMPARE(factura(QStringLiteral("FR08/04/00008")),
                 (QVariantList{QStringLiteral("2008-04-12"), 1234.5, 197.52, 1432.02, pagada ? 1432.02 : 0.0}));
        // For 10,01 the VAT is 16 % = 1,6016, stored rounded as 1,60. The total is 11,61.
        QCOMPARE(factura(QStringLiteral("FR08/04/00009")),
                 (QVariantList{QStringLiteral("2008-04-12"), 10.01, 1.6, 11.61, pagada ? 11.61 : 0.0}));
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Cobros where Fecha='2008-04-15'")), pagada ? 3 : 0);
        QVERIFY(!m->isVisible());
        QVERIFY(f.menu->isEnabled());
        script.verifyDone();
    }

    // "Multi Factura" of several orders on a file whose earlier invoice numbers mix forms: each invoice takes the
    // next number of exactly the prefix and digits over the whole file (invoice rows and orders), and one in use
    // (in other capitals) is passed over; the whole batch is invoiced.
    void multiFacturaOnAFileWhoseNumbersMixForms_data()
    {
        QTest::addColumn<QString>("patron");
        // Every entry also becomes an order dated March.
        QTest::addColumn<QStringList>("facturas");  // stored invoices; "=" for an order invoiced with that number
        QTest::addColumn<QStringList>("esperadas");
        QStringList conLetras;
        // Five-digit numbers of the March prefix FR08/03/. With an empty pattern they share
        // neither prefix nor form with the bare numbers, so bare numbering still starts at 00001.
        for (int i = 1; i <= 25; ++i)
            conLetras << QStringLiteral("FR08/03/%1").arg(i, 5, 10, QLatin1Char('0'));
        QStringList otrasFormas{QStringLiteral("FR08/04/00004")};
        for (int i = 1; i <= 25; ++i)
            otrasFormas << QStringLiteral("FR08/04/A%1").arg(i, 4, 10, QLatin1Char('0'));
        QTest::newRow("settings empty, earlier invoices with letters")
            << QString() << conLetras << QStringList{"00001", "00002", "00003"};
        // Bare 00041 is held by an order alone, with no invoice row, and the next bare numbers
        // start after it. So orders count as well as invoice rows.
        QTest::newRow("settings empty, a bare invoice among them")
            << QString() << (conLetras + QStringList{QStringLiteral("=00041")}) << QStringList{"00042", "00043", "00044"};
        // The FR08/04/A0001... numbers have a letter where digits are expected, so they are
        // ignored and only FR08/04/00004 sets the next number.
        QTest::newRow("other forms of the prefix above its numbers")
            << QStringLiteral("FR&Año&/&Mes&/&") << otrasFormas
            << QStringList{"FR08/04/00005", "FR08/04/00006", "FR08/04/00007"};
        // The next after 00004 is 00005. After that, 00006 is taken in lower case, so the third
        // order gets 00008.
        QTest::newRow("the next in other capitals is in use")
            << QStringLiteral("FR&Año&/&Mes&/&") << QStringList{"FR08/04/00004", "fr08/04/00006"}
            << QStringList{"FR08/04/00005", "FR08/04/00007", "FR08/04/00008"};
    }

    void multiFacturaOnAFileWhoseNumbersMixForms()
    {
        QFETCH(QString, patron);
        QFETCH(QStringList, facturas);
        QFETCH(QStringList, esperadas);
        // Filler orders are numbered from ODT/00101, so they never meet the ODT/00001 to 00003
        // invoiced by the test.
        int guardada = 100;
        for (const QString &n : facturas) {
            DatosOrden facturada;
            // A leading "=" is stripped: the order carries the bare number, and no invoice row is
            // inserted for it.
            facturada.factura = n.startsWith(QLatin1Char('=')) ? n.mid(1) : n;
            f.orden(QStringLiteral("ODT/%1").arg(++guardada, 5, 10, QLatin1Char('0')), QStringLiteral("2008-03-01"), ana,
                    cocheAna, 10, facturada);
            if (!n.startsWith(QLatin1Char('=')))
                f.db()->execute(QStringLiteral("insert into FacturasODT (NFactura, Fecha, Nominal, Iva, Importe, Pagado) "
                                               "values (?, '2008-03-01', 10, 1.6, 11.6, 0)"),
                                {n});
        }
        f.orden(QStringLiteral("ODT/00001"), QStringLiteral("2008-04-01"), ana, cocheAna, 100);
        f.orden(QStringLiteral("ODT/00002"), QStringLiteral("2008-04-02"), luis, cocheLuis, 50);
        f.orden(QStringLiteral("ODT/00003"), QStringLiteral("2008-04-03"), ana, cocheAna, 10);
        // This replaces the pattern set by the fixture. It is set before the list opens because
        // the list's proposal is compared with the first expected number right away.
        NumFacturasODT = patron;
        ScriptedModal script;
        ListOdt *l = abrir();
        QCOMPARE(l->txtProxFact->text(), esperadas.first());
        l->CmdMultiFactura->click();
        MultiFacturaODT *m = form<MultiFacturaODT>();
        QVERIFY(m->isVisible());
        for (int i = 0; i < 3; ++i)
            m->Cmd->click();
        QCOMPARE(elegidos(m), (QStringList{"ODT/00001", "ODT/00002", "ODT/00003"}));
        script.answer(modal::No, QStringLiteral("¿Marcar como pagada?"));
        for (const QString &n : {QStringLiteral("ODT/00001"), QStringLiteral("ODT/00002"), QStringLiteral("ODT/00003")})
            script.expect(informe(QStringLiteral("/VORNAFACODT.rpt"), QStringLiteral("{ODTS.NODT} ='") + n + QLatin1Char('\'')),
                          modal::Ok, QStringLiteral("preview of ") + n);
        m->CmdFacturar->click();
        QStringList dadas;
        for (const char *n : {"ODT/00001", "ODT/00002", "ODT/00003"})
            dadas << f.valor(QStringLiteral("select NFactura from ODTS where NODT=?"), {QString::fromLatin1(n)}).toString();
        QCOMPARE(dadas, esperadas);
        for (const QString &n : esperadas)
            QCOMPARE(f.cuenta(QStringLiteral("select count(*) from FacturasODT where NFactura=?"), {n}), 1);
        QVERIFY(!m->isVisible());
        script.verifyDone();
    }

    // The trigger fails only FR08/04/00002, the second order's invoice. The first invoice is
    // written before that failure, yet the checks after the click find nothing stored: the batch
    // is written whole or not at all.
    void multiFacturaFailingBatchLeavesNothing()
    {
        f.orden(QStringLiteral("ODT/00001"), QStringLiteral("2008-04-01"), ana, cocheAna, 100);
        f.orden(QStringLiteral("ODT/00002"), QStringLiteral("2008-04-02"), luis, cocheLuis, 50);
        // The second invoice fails.
        f.db()->executeNative(QStringLiteral(
            "CREATE TRIGGER falla BEFORE INSERT ON FacturasODT WHEN NEW.NFactura='FR08/04/00002' "
            "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
        ScriptedModal script;
        ListOdt *l = abrir();
        l->CmdMultiFactura->click();
        MultiFacturaODT *m = form<MultiFacturaODT>();
        m->Cmd->click();
        m->Cmd->click();
        script.answer(modal::No, QStringLiteral("¿Marcar como pagada?"));
        script.expect([](const modal::Prompt &p) { return p.icon == modal::Critical; }, modal::Ok, QStringLiteral("error"));
        m->CmdFacturar->click();
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from ODTS where NFactura<>'No'")), 0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from FacturasODT")), 0);
        // After the failure the window stays open and keeps FR08/04/00001 as its number.
        QCOMPARE(m->NumFact, QStringLiteral("FR08/04/00001"));
        QVERIFY(m->isVisible());
        // The proposal taken meanwhile moves on to the next free number without a question: the batch then meets
        // the failing FR08/04/00002 (the engine's message, not "ya está en uso"), and still nothing is written.
        f.db()->execute(QStringLiteral("insert into FacturasODT (NFactura) values ('FR08/04/00001')"));
        // For the second click, the only invoice row is the one inserted from outside as
        // FR08/04/00001. The batch's first invoice moves to 00002 and fails there, so that row
        // stays alone, no order is marked, and the window still shows 00001.
        script.answer(modal::No, QStringLiteral("¿Marcar como pagada?"));
        script.expect([](const modal::Prompt &p) { return p.icon == modal::Critical && p.text.contains(QStringLiteral("disco lleno")); },
                      modal::Ok, QStringLiteral("error of FR08/04/00002"));
        m->CmdFacturar->click();
        QCOMPARE(m->NumFact, QStringLiteral("FR08/04/00001"));
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from ODTS where NFactura<>'No'")), 0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from FacturasODT")), 1);
        script.verifyDone();
    }

    // The invoice number is settled when the invoice is stored. Another workstation stores the number first, before the
    // click or while "¿Marcar como pagada?" is open: a proposal left as it was moves on to the next free number
    // without a question; a number typed in the list is refused with nothing written, and the next free number is
    // proposed in its place.
    void numberTakenMeanwhile_data()
    {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<bool>("tecleado");
        QTest::addColumn<bool>("durante");
        for (const char *v : {"Facturar", "Todas", "Seleccionar", "Multi Factura"})
            for (bool tecleado : {false, true})
                for (bool durante : {false, true})
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3").arg(QLatin1String(v),
                                                                          tecleado ? QStringLiteral("typed") : QStringLiteral("proposal"),
                                                                          durante ? QStringLiteral("while asking") : QStringLiteral("before the click"))))
                        << QString::fromLatin1(v) << tecleado << durante;
    }

    // Two pending orders of Ana. The number the other workstation takes is either the proposal,
    // FR08/04/00001, or a typed free number, FR08/04/00030.
    void numberTakenMeanwhile()
    {
        QFETCH(QString, ventana);
        QFETCH(bool, tecleado);
        QFETCH(bool, durante);
        f.orden(QStringLiteral("ODT/00001"), QStringLiteral("2008-04-01"), ana, cocheAna, 100);
        f.orden(QStringLiteral("ODT/00002"), QStringLiteral("2008-04-02"), ana, cocheAna, 50);
        const QString numero = tecleado ? QStringLiteral("FR08/04/00030") : QStringLiteral("FR08/04/00001");
        // The other workstation: its own connection stores an order of another client with its invoice.
        const QString ruta = f.programa->databasePath();
        // A member cannot be named in a lambda's capture list, so Luis's id is copied to a local
        // first and the lambda can capture it by value.
        const int otroCliente = luis;
        // Plays the other workstation on a connection of its own. BEGIN IMMEDIATE takes the write
        // lock at once. The busy timeout of 5000 ms lets it wait that long for a lock held by this
        // program. The order has no vehicle (Id_Coche 0), and its invoice row is stored with it.
        // QCOMPARE here ends only the lambda, but it still marks the test failed.
        auto tomar = [ruta, numero, otroCliente] {
            sqlite3 *h = nullptr;
            sqlite3_open_v2(QFile::encodeName(ruta).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_busy_timeout(h, 5000);
            const QString sql = QStringLiteral("BEGIN IMMEDIATE; INSERT INTO ODTS (NODT, Fecha, Id_Cli, Id_Coche, Nominal, NFactura, "
                                               "Interna, NAlbaran) VALUES ('ODT/00009', '2008-04-15', %1, 0, 10, '%2', 'No', 'No'); "
                                               "INSERT INTO FacturasODT (NFactura, Fecha, Nominal) VALUES ('%2', '2008-04-15', 10); COMMIT")
                                    .arg(otroCliente).arg(numero);
            const int rc = sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
            sqlite3_close_v2(h);
            QCOMPARE(rc, SQLITE_OK);
        };
        ScriptedModal script;
        ListOdt *l = abrir();
        // The typed number is still free when the box is left, so it stays as typed.
        if (tecleado) {
            l->txtProxFact->setText(numero);
            l->txtProxFact_LostFocus();
            QCOMPARE(l->txtProxFact->text(), numero);
        }
        ChooseDocuments *w = nullptr;
        QPushButton *boton = l->CmdFacturar;
        // "Facturar" invoices the one current order from the list. "Todas" groups both of Ana's
        // pending orders. The choosing windows get both orders by two clicks and start with the
        // list's number.
        if (ventana == QLatin1String("Facturar")) {
            elegirOdt(l, QStringLiteral("ODT/00001"));
        } else if (ventana == QLatin1String("Todas")) {
            boton = l->CmdFacturasPendientes;
            script.answer(modal::Yes, preguntaUni());
        } else {
            w = abrirEleccion(l, script, ventana == QLatin1String("Seleccionar"));
            QVERIFY(w->isVisible());
            w->Cmd->click();
            w->Cmd->click();
            QCOMPARE(w->chosen().size(), 2);
            QCOMPARE(w->NumFact, numero);
            boton = w->CmdFacturar;
        }
        if (!durante) {
            tomar();
            // Leaving the box that still holds the proposal tells nothing: the proposal moves on when stored.
            if (!tecleado && !w)
                l->txtProxFact_LostFocus();
        }
        // A typed number that the other workstation stored first is refused in both timings; a
        // proposal never is.
        const bool rehusado = tecleado;
        // When a typed number is taken before the click, the refusal comes before any other
        // question, so no handler for the paid question is queued. In every other case the handler
        // answers the paid question No. With `durante`, it also stores the other workstation's
        // invoice while that question is open.
        if (!(tecleado && !durante))
            script.answerWith([&](const modal::Prompt &p) {
                // The other workstation stores while the question is open: the file is free meanwhile.
                if (durante)
                    tomar();
                // Any other prompt reaching this handler is answered Cancel.
                if (p.text != QStringLiteral("¿Marcar como pagada?"))
                    return modal::Answer{modal::Cancel, QString()};
                return modal::Answer{modal::No, QString()};
            });
        const QString vorna2 = QStringLiteral("/VORNAFACODT2.rpt");
        // What follows the paid question in each case: the refusal naming the typed number, the
        // print question of "Facturar" answered No, one preview per order for "Multi Factura", or
        // a single grouped preview whose formula names both orders.
        if (rehusado) {
            script.answer(modal::Ok, QStringLiteral("El número de factura FR08/04/00030 ya está en uso."));
        } else if (ventana == QLatin1String("Facturar")) {
            script.answer(modal::No, QStringLiteral("¿Desea imprimir la factura ahora?"));
        } else if (ventana == QLatin1String("Multi Factura")) {
            for (const QString &n : {QStringLiteral("ODT/00001"), QStringLiteral("ODT/00002")})
                script.expect(informe(QStringLiteral("/VORNAFACODT.rpt"), QStringLiteral("{ODTS.NODT} ='") + n + QLatin1Char('\'')),
                              modal::Ok, QStringLiteral("preview of ") + n);
        } else {
            script.expect([vorna2](const modal::Prompt &p) {
                return p.kind == modal::Prompt::Report && p.text.endsWith(vorna2) && p.detail.contains(QStringLiteral("\"ODT/00001\""))
                       && p.detail.contains(QStringLiteral("\"ODT/00002\""));
            }, modal::Ok, QStringLiteral("grouped invoice preview"));
        }
        boton->click();
        script.verifyDone();
        // The paid question is asked exactly once, except when a typed number was taken before the
        // click; then nothing is asked before the refusal.
        QCOMPARE(script.texts().count(QStringLiteral("¿Marcar como pagada?")), (tecleado && !durante) ? 0 : 1);
        const QString n1 = f.valor(QStringLiteral("select NFactura from ODTS where NODT='ODT/00001'")).toString();
        const QString n2 = f.valor(QStringLiteral("select NFactura from ODTS where NODT='ODT/00002'")).toString();
        // On refusal neither order is invoiced, and the only invoice row is the other
        // workstation's. The window where the number was typed now proposes FR08/04/00031, the
        // next free one.
        if (rehusado) {
            QCOMPARE(n1, QStringLiteral("No"));
            QCOMPARE(n2, QStringLiteral("No"));
            QCOMPARE(f.cuenta(QStringLiteral("select count(*) from FacturasODT")), 1);
            const QString siguiente = QStringLiteral("FR08/04/00031");
            if (w) {
                QVERIFY(w->isVisible());
                QCOMPARE(w->NumFact, siguiente);
            } else {
                QVERIFY(l->isVisible());
                QCOMPARE(l->txtProxFact->text(), siguiente);
            }
            return;
        }
        // The other workstation holds 00001, so ODT/00001 gets 00002. "Facturar" invoices one
        // order and leaves 00003 proposed. "Multi Factura" gives the second order 00003. The
        // grouped invoices put both orders on 00002: net 150, VAT 24, total 174, unpaid, dated the
        // fixed today.
        const QString dos = QStringLiteral("FR08/04/00002");
        QCOMPARE(n1, dos);
        if (ventana == QLatin1String("Facturar")) {
            QCOMPARE(n2, QStringLiteral("No"));
            QCOMPARE(l->txtProxFact->text(), QStringLiteral("FR08/04/00003"));
        } else if (ventana == QLatin1String("Multi Factura")) {
            QCOMPARE(n2, QStringLiteral("FR08/04/00003"));
        } else {
            QCOMPARE(n2, dos);
            QCOMPARE(factura(dos), (QVariantList{QStringLiteral("2008-04-15"), 150.0, 24.0, 174.0, 0.0}));
            if (w)  // the window names the number stored
                QCOMPARE(w->NumFact, dos);
        }
        // The other workstation's number is stored once, and this workstation did not store it
        // again.
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from FacturasODT where NFactura=?"), {numero}), 1);
    }

    void documentsReadBackFromPdf_data()
    {
        QTest::addColumn<QString>("documento");
        QTest::newRow("invoice") << "factura";
        QTest::newRow("internal invoice") << "interna";
        QTest::newRow("ticket") << "ticket";
        QTest::newRow("delivery note") << "albaran";
        QTest::newRow("grouped invoice") << "agrupada";
    }

    // Each order has one free line, so its name appears on the paper. f.aPdf answers the
    // document's prompt and puts what the printed PDF reads back into `texto`. The grouped invoice
    // adds up both orders: 200 + 50 = 250, VAT 40, total 290.
    void documentsReadBackFromPdf()
    {
        QFETCH(QString, documento);
        f.orden(QStringLiteral("ODT/00001"), QStringLiteral("2008-04-01"), ana, cocheAna, 200);
        f.orden(QStringLiteral("ODT/00002"), QStringLiteral("2008-04-02"), ana, cocheAna, 50);
        f.db()->execute(QStringLiteral("insert into LineasLibresODT (nODT, Referencia, TextoLibre, Unidades, Precio) "
                                       "values ('ODT/00001', 'R1', 'GRUA MUNICIPAL', 1, 200)"));
        f.db()->execute(QStringLiteral("insert into LineasLibresODT (nODT, Referencia, TextoLibre, Unidades, Precio) "
                                       "values ('ODT/00002', 'R2', 'LAVADO COMPLETO', 1, 50)"));
        ScriptedModal script;
        ListOdt *l = abrir();
        elegirOdt(l, QStringLiteral("ODT/00001"));
        QString texto;
        QStringList esperados = {QStringLiteral("ANA LOPEZ"), QStringLiteral("GRUA MUNICIPAL")};
        if (documento == QLatin1String("agrupada")) {
            l->OpcProxFecha->setText(QStringLiteral("14/04/2008"));
            script.answer(modal::Yes, preguntaUni());
            script.answer(modal::No, QStringLiteral("¿Marcar como pagada?"));
            script.answerWith(f.aPdf(texto, documento));
            l->CmdFacturasPendientes->click();
            esperados << QStringLiteral("FR08/04/00001") << QStringLiteral("14/04/2008") << QStringLiteral("LAVADO COMPLETO")
                      << QStringLiteral("250,00") << QStringLiteral("40,00") << QStringLiteral("290,00");
        } else if (documento == QLatin1String("albaran")) {
            // Creates the delivery note for the current order; its number comes from the AL08/04/
            // pattern the fixture sets. The order is chosen again before the note is printed.
            l->CmdCrearAlb->click();
            elegirOdt(l, QStringLiteral("ODT/00001"));
            script.answerWith(f.aPdf(texto, documento));
            l->CmdImprimirAlb->click();
            esperados << QStringLiteral("AL08/04/00001") << QStringLiteral("ODT/00001");
        } else {
            l->OpcProxFecha->setText(QStringLiteral("14/04/2008"));
            script.answer(modal::No, QStringLiteral("¿Marcar como pagada?"));
            script.answer(modal::No, QStringLiteral("¿Desea imprimir la factura ahora?"));
            // ODT/00001 is invoiced alone first (200, VAT 32, total 232) without printing. It is
            // then chosen again and printed through the document's own button.
            l->CmdFacturar->click();
            elegirOdt(l, QStringLiteral("ODT/00001"));
            script.answerWith(f.aPdf(texto, documento));
            (documento == QLatin1String("factura") ? l->CmdImprimir
             : documento == QLatin1String("interna") ? l->KewlButtons9 : l->KewlButtons10)->click();
            // A ticket goes out as a print job; the invoice and the internal invoice go out as
            // report previews.
            QCOMPARE(script.shown().last().kind,
                     documento == QLatin1String("ticket") ? modal::Prompt::Print : modal::Prompt::Report);
            esperados << QStringLiteral("FR08/04/00001") << QStringLiteral("200,00") << QStringLiteral("32,00")
                      << QStringLiteral("232,00");
            esperados << QStringLiteral("14/04/2008");
            if (documento == QLatin1String("ticket"))  // a ticket names the vehicle, not the client
                esperados.replace(0, QStringLiteral("1234ABC"));
        }
        // `texto` stays empty when no document was read back, so the contains() checks below would
        // be meaningless without this check.
        QVERIFY2(!texto.isEmpty(), "nothing read back from the PDF");
        for (const QString &t : std::as_const(esperados))
            QVERIFY2(texto.contains(t), qPrintable(t + QStringLiteral(" not in:\n") + texto));
        script.verifyDone();
    }

    // Every invoice of work orders is stored to the cent: the base and the VAT rounded, the VAT taken on the rounded
    // base, the total their sum, the amount paid and the payment that total; the paper prints the row. An invoice
    // that an older file holds with four decimals stays as it is.
    void invoicesAreStoredToTheCent_data()
    {
        QTest::addColumn<QString>("ventana");
        for (const char *v : {"Facturar", "Todas", "Seleccionar", "Multi Factura"})
            QTest::newRow(v) << QString::fromLatin1(v);
    }

    // A net of 10,005 is stored as 10,01. VAT is 16 % of 10,01 = 1,6016, stored as 1,60. The total
    // is 10,01 + 1,60 = 11,61, paid in full, with one payment of 11,61. For "Multi Factura" the
    // single order gets an invoice of its own, so the four cases store the same row.
    void invoicesAreStoredToTheCent()
    {
        QFETCH(QString, ventana);
        // A net amount of 10,005: one order, or two of 5,0025 on one invoice.
        const bool varias = ventana == QLatin1String("Todas") || ventana == QLatin1String("Seleccionar");
        f.orden(QStringLiteral("ODT/00001"), QStringLiteral("2008-04-01"), ana, cocheAna, varias ? 5.0025 : 10.005);
        if (varias)
            f.orden(QStringLiteral("ODT/00002"), QStringLiteral("2008-04-02"), ana, cocheAna, 5.0025);
        // An invoice with four decimals, as an older file holds it. Listing it here keeps cleanup
        // from failing the test, and the test checks that invoicing leaves it untouched.
        antiguas = QStringList{QStringLiteral("FR08/03/00001")};
        f.db()->execute(QStringLiteral("insert into FacturasODT (NFactura, Fecha, Nominal, Iva, Importe, Pagado) "
                                       "values ('FR08/03/00001', '2008-03-01', 10.01, 1.6016, 11.6116, 0)"));
        ScriptedModal script;
        ListOdt *l = abrir();
        QString texto;
        QPushButton *boton = l->CmdFacturasPendientes;
        if (ventana == QLatin1String("Facturar")) {
            elegirOdt(l, QStringLiteral("ODT/00001"));
            boton = l->CmdFacturar;
            script.answer(modal::Yes, QStringLiteral("¿Marcar como pagada?"));
            script.answer(modal::Yes, QStringLiteral("¿Desea imprimir la factura ahora?"));
        } else if (ventana == QLatin1String("Todas")) {
            script.answer(modal::Yes, preguntaUni());
            script.answer(modal::Yes, QStringLiteral("¿Marcar como pagada?"));
        } else {
            // "Seleccionar" opens the one-invoice chooser and "Multi Factura" the one-invoice-each
            // chooser. The loop adds every listed order.
            ChooseDocuments *w = abrirEleccion(l, script, varias);
            for (int i = 0; i < w->recordCount(); ++i)
                w->Cmd->click();
            boton = w->CmdFacturar;
            script.answer(modal::Yes, QStringLiteral("¿Marcar como pagada?"));
        }
        script.answerWith(f.aPdf(texto, QStringLiteral("factura")));
        boton->click();
        script.verifyDone();
        const QVariantList fila = factura(QStringLiteral("FR08/04/00001"));
        QCOMPARE(fila, (QVariantList{QStringLiteral("2008-04-15"), 10.01, 1.6, 11.61, 11.61}));
        QCOMPARE(f.db()->rows(QStringLiteral("select NFactura, Cantidad from Cobros")),
                 (QList<QVariantList>{{QStringLiteral("FR08/04/00001"), 11.61}}));
        QCOMPARE(factura(QStringLiteral("FR08/03/00001")), (QVariantList{QStringLiteral("2008-03-01"), 10.01, 1.6016, 11.6116, 0.0}));
        QVERIFY2(!texto.isEmpty(), "nothing read back from the PDF");
        // Net, VAT and total are printed with two decimals: each stored value, formatted that way,
        // must appear in the text read back.
        for (const QVariant &v : fila.mid(1, 3)) {
            const QString impreso = Decimal::fromVariant(v).fixed(2);
            QVERIFY2(texto.contains(impreso), qPrintable(impreso + QStringLiteral(" not in:\n") + texto));
        }
    }

    // An invoice is dated with the date typed in the list ("Fecha próxima fact:"), handed on to the choosing windows:
    // emptied or impossible, every way of invoicing refuses it before anything is asked or stored.
    void invoiceDateMustBeADate_data()
    {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<QString>("fecha");
        // "Facturar", "Uni Factura" and "Multi Factura" change the date in the list before
        // clicking. "UniFactura" and "MultiFactura" change it inside the already open choosing
        // window. 31/02/2008 is a day that does not exist.
        for (const char *v : {"Facturar", "Uni Factura", "Multi Factura", "UniFactura", "MultiFactura"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, emptied").arg(QLatin1String(v)))) << QString::fromLatin1(v) << "";
            QTest::newRow(qPrintable(QStringLiteral("%1, impossible").arg(QLatin1String(v)))) << QString::fromLatin1(v)
                                                                                              << "31/02/2008";
        }
    }

    void invoiceDateMustBeADate()
    {
        QFETCH(QString, ventana);
        QFETCH(QString, fecha);
        f.orden(QStringLiteral("ODT/00001"), QStringLiteral("2008-04-01"), ana, cocheAna, 100);
        f.orden(QStringLiteral("ODT/00002"), QStringLiteral("2008-04-02"), ana, cocheAna, 50);
        ScriptedModal script;
        ListOdt *l = abrir();
        if (ventana == QLatin1String("UniFactura") || ventana == QLatin1String("MultiFactura")) {
            // The window opens with the list's valid date. Its Fecha is then replaced, so the
            // refusal comes from the window's own Facturar button, and the window stays open.
            ChooseDocuments *w = abrirEleccion(l, script, ventana == QLatin1String("UniFactura"));
            w->Fecha = fecha;
            w->Cmd->click();
            w->Cmd->click();
            script.answer(modal::Ok, QStringLiteral("La fecha no es válida"));
            w->CmdFacturar->click();
            QVERIFY(w->isVisible());
        } else {
            l->OpcProxFecha->setText(fecha);
            script.answer(modal::Ok, QStringLiteral("La fecha no es válida"));
            (ventana == QLatin1String("Facturar") ? l->CmdFacturar
             : ventana == QLatin1String("Uni Factura") ? l->CmdFacturasPendientes : l->CmdMultiFactura)->click();
            QVERIFY(l->isVisible());
            // Refused in the list, before either choosing window opens.
            QVERIFY(!form<UnifacturaODT>()->isVisible());
            QVERIFY(!form<MultiFacturaODT>()->isVisible());
        }
        script.verifyDone();
        // No order is marked, and no invoice or payment is written.
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from ODTS where NFactura<>'No'")), 0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from FacturasODT")), 0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Cobros")), 0);
    }

    // A number typed into "Proximo nº factura:" with a blank after it is that number: in use, every way of invoicing
    // refuses it with nothing stored; free, the invoice and its orders carry it without the blank.
    void typedNumberIsTakenWithoutBlanks_data()
    {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<bool>("enUso");
        for (const char *v : {"Facturar", "Todas", "Seleccionar", "Multi Factura"})
            for (bool enUso : {true, false})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(v), enUso ? QStringLiteral("in use")
                                                                                               : QStringLiteral("free"))))
                    << QString::fromLatin1(v) << enUso;
    }

    // Luis's order carries FR08/04/00003 with no invoice row, so "in use" can only be learned from
    // the orders. The number is typed with a trailing blank.
    void typedNumberIsTakenWithoutBlanks()
    {
        QFETCH(QString, ventana);
        QFETCH(bool, enUso);
        DatosOrden facturada;
        facturada.factura = QStringLiteral("FR08/04/00003");
        f.orden(QStringLiteral("ODT/00009"), QStringLiteral("2008-04-01"), luis, cocheLuis, 10, facturada);
        f.orden(QStringLiteral("ODT/00001"), QStringLiteral("2008-04-01"), ana, cocheAna, 100);
        f.orden(QStringLiteral("ODT/00002"), QStringLiteral("2008-04-02"), ana, cocheAna, 50);
        const QString numero = enUso ? QStringLiteral("FR08/04/00003") : QStringLiteral("FR08/04/00030");
        ScriptedModal script;
        ListOdt *l = abrir();
        l->txtProxFact->setText(numero + QLatin1Char(' '));
        QPushButton *boton = l->CmdFacturasPendientes;
        if (ventana == QLatin1String("Facturar")) {
            elegirOdt(l, QStringLiteral("ODT/00001"));
            boton = l->CmdFacturar;
        } else if (ventana == QLatin1String("Todas")) {
            script.answer(modal::Yes, preguntaUni());
        } else {
            ChooseDocuments *w = abrirEleccion(l, script, ventana == QLatin1String("Seleccionar"));
            w->Cmd->click();
            w->Cmd->click();
            boton = w->CmdFacturar;
        }
        if (enUso) {
            // The refusal names the number without the blank.
            script.answer(modal::Ok, QStringLiteral("El número de factura FR08/04/00003 ya está en uso."));
        } else {
            script.answer(modal::No, QStringLiteral("¿Marcar como pagada?"));
            if (ventana == QLatin1String("Facturar"))
                script.answer(modal::No, QStringLiteral("¿Desea imprimir la factura ahora?"));
            // The previews: none for "Facturar" (not asked for), one grouped invoice, or one per order of the batch.
            const int informes = ventana == QLatin1String("Facturar") ? 0 : ventana == QLatin1String("Multi Factura") ? 2 : 1;
            for (int i = 0; i < informes; ++i)
                script.expect(ProgramaConMenu::esInforme, modal::Ok, QStringLiteral("the invoice"));
        }
        boton->click();
        script.verifyDone();
        if (enUso) {
            // Only Luis's order carries a number, and no invoice row was written.
            QCOMPARE(f.cuenta(QStringLiteral("select count(*) from ODTS where NFactura<>'No'")), 1);
            QCOMPARE(f.cuenta(QStringLiteral("select count(*) from FacturasODT")), 0);
        } else {
            // Both the order and the invoice row carry the number without the blank.
            QCOMPARE(f.valor(QStringLiteral("select NFactura from ODTS where NODT='ODT/00001'")).toString(), numero);
            QCOMPARE(f.cuenta(QStringLiteral("select count(*) from FacturasODT where NFactura=?"), {numero}), 1);
        }
    }

    // The list disables the main window while it is open. Every way out must enable it again: the
    // three CmdSalir buttons, closing the window, and "Editar", which hands over to the order's
    // editing window.
    void mainWindowEnabledAfterEveryWayOut()
    {
        f.orden(QStringLiteral("ODT/00001"), QStringLiteral("2008-04-01"), ana, cocheAna, 100);
        f.orden(QStringLiteral("ODT/00002"), QStringLiteral("2008-04-02"), ana, cocheAna, 100);
        ScriptedModal script;
        QToolButton *boton = f.menu->toolbarButton(QStringLiteral("List. ODT"));
        QVERIFY(boton->isEnabled());
        for (int salida = 0; salida < 5; ++salida) {
            ListOdt *l = abrir();
            QVERIFY(l->isVisible());
            QVERIFY(!f.menu->isEnabled());
            switch (salida) {
            case 0:
            case 1:
            case 2:
                l->CmdSalir[salida]->click();
                break;
            case 3:
                l->close();
                break;
            case 4:
                // Opening the order for editing already enables the main window. The list's exit
                // is checked after the editing window is unloaded and its save question is
                // answered No.
                l->CmdEditar->click();
                QVERIFY(f.menu->isEnabled());
                script.answer(modal::No, QStringLiteral("¿Desea guardar esta ODT?"));
                FormRegistry::byName(QStringLiteral("ODTS"))->Unload();
                break;
            }
            QVERIFY(!l->isVisible());
            // The message names the failing way out by its index in the loop.
            QVERIFY2(f.menu->isEnabled(), qPrintable(QString::number(salida)));
        }
        script.verifyDone();
    }
};

TALLER_TEST_MAIN(TestFacturacionOdt)
#include "tst_facturacionodt.moc"
