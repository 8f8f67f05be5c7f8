// The list of counter sales on a real database: what it shows, its searches, the next invoice number, and its
// actions (reopen, invoice, delete, remove an invoice, print).
#include "facturacionventas.h"
#include "flexgrid.h"
#include "lvrecambios.h"
#include "opcentrada.h"
#include "testmain.h"
#include "ventarecambios.h"
#include "countersales.h"
#include "ventasfixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

// Drives the counter-sales list window against a database that the VentasFixture rebuilds for each
// test, seeding sales, invoices, payments and articles through it and then reading the tables back
// to check what the window wrote. Each test opens the window from the fixture's menu, picks a row
// with elegir, presses a button and lists every dialog it expects, in order, on a ScriptedModal
// before the click, closing with that script's verifyDone. The listed sales sit in grid rows from
// 2 with the sale number in column 1. The proposed invoice number, its date box and the search
// options are read straight from the window's widgets.
class TestLVRecambios : public QObject {
    Q_OBJECT
    VentasFixture f;
    // Client ids returned by the fixture in init, used as Id_Cli when seeding sales and invoices.
    int ana = 0, luis = 0;

    // Opens the window the way the menu does, so the menu's enabled state can be checked against
    // it, and returns the single instance that form<> hands back.
    LVRecambios *abrir()
    {
        f.menu->openWindow(form<LVRecambios>());
        return form<LVRecambios>();
    }
    // Sale numbers in the order listed (grid rows from 2).
    static QStringList listados(const LVRecambios *l)
    {
        QStringList out;
        // Row 1 is skipped because it is kept hidden, as the first test checks with its zero
        // height.
        for (int r = 2; r < l->MSHSalidas->Rows(); ++r)
            out << l->MSHSalidas->TextMatrix(r, 1);
        return out;
    }
    // Makes the sale with this number the chosen one, as a click on its row does.
    static void elegir(LVRecambios *l, const QString &albaran)
    {
        for (int r = 2; r < l->MSHSalidas->Rows(); ++r) {
            if (l->MSHSalidas->TextMatrix(r, 1) == albaran) {
                l->MSHSalidas->setRow(r);
                // Selecting the row is not enough: the cell-entry handler is called by hand so the
                // window takes this sale as the chosen one.
                l->MSHSalidas_EnterCell();
                return;
            }
        }
        // A number that is not listed fails the test rather than leaving an earlier row chosen.
        QFAIL("sale not listed");
    }

private slots:
    void init()
    {
        // Every test starts from a fresh database with two clients. Luis's name carries an
        // apostrophe so searches and inserts that quote text are exercised.
        f.iniciar();
        ana = f.cliente(QStringLiteral("0001"), QStringLiteral("ANA LOPEZ"), QStringLiteral("12345678Z"));
        luis = f.cliente(QStringLiteral("0002"), QStringLiteral("O'BRIEN LUIS"), QStringLiteral("B11111111"));
    }
    // Ends the fixture so the next test's iniciar starts clean.
    void cleanup() { f.terminar(); }

    void listShowsEachSaleWithALineOnceNewestFirst()
    {
        // Three lines and no invoice. The next sale takes the defaults and is the newest, dated 9
        // April.
        f.venta(QStringLiteral("AR08/04/00001"), ana, QStringLiteral("2008-04-01"), QStringLiteral("125.5"), QStringLiteral("No"), 3);
        f.venta(QStringLiteral("AR08/04/00002"), luis, QStringLiteral("2008-04-09"), QStringLiteral("1234.5"));
        // A sale with zero lines and one for client 999, which init never creates: neither is
        // expected in the list.
        f.venta(QStringLiteral("AR08/04/00003"), ana, QStringLiteral("2008-04-05"), QStringLiteral("10"), QStringLiteral("No"), 0);
        f.venta(QStringLiteral("AR08/04/00004"), 999, QStringLiteral("2008-04-06"), QStringLiteral("10"));
        ScriptedModal script;
        LVRecambios *l = abrir();
        QCOMPARE(l->windowTitle(), QStringLiteral("Albaranes y Facturas de recambios"));
        QVERIFY(!f.menu->isEnabled());
        // Newest first by date, so the 9 April sale comes before the 1 April one.
        QCOMPARE(listados(l), (QStringList{QStringLiteral("AR08/04/00002"), QStringLiteral("AR08/04/00001")}));
        QCOMPARE(l->MSHSalidas->RowHeight(1), 0);
        // Amounts use the Spanish format, with a comma for decimals and a dot for thousands: 125.5
        // shows as 125,50.
        QCOMPARE(l->MSHSalidas->TextMatrix(3, 3), QStringLiteral("125,50"));
        QCOMPARE(l->MSHSalidas->TextMatrix(2, 3), QStringLiteral("1.234,50"));
        // Column 4 is the amount times 1.16: 1234.5 × 1.16 = 1432.02, shown as 1.432,02.
        QCOMPARE(l->MSHSalidas->TextMatrix(2, 4), QStringLiteral("1.432,02"));
        QCOMPARE(l->MSHSalidas->TextMatrix(2, 2), QStringLiteral("09/04/2008"));
        QCOMPARE(l->MSHSalidas->TextMatrix(2, 6), QStringLiteral("O'BRIEN LUIS"));
        // No invoice exists yet, so the proposal is sequence 00001 for year 08 and month 04.
        QCOMPARE(l->txtProxFact->text(), QStringLiteral("FV08/04/00001"));
        // The proposed date is the fixture's today, not the date of any sale.
        QCOMPARE(l->OpcProxFecha->Text(), QStringLiteral("15/04/2008"));
        // The window disables the menu while open, and leaving through Salir gives it back.
        l->CmdSalir->click();
        QVERIFY(f.menu->isEnabled());
        script.verifyDone();
    }

    void emptyDatabaseDisablesEveryButtonButSalir()
    {
        ScriptedModal script;
        LVRecambios *l = abrir();
        // Two rows means only the header and the hidden row, with no sale.
        QCOMPARE(l->MSHSalidas->Rows(), 2);
        for (QPushButton *b : {l->CmdEditar, l->CmdFacturar, l->CmdFacturasPendientes, l->CmdMultiFactura,
                               l->CmdEliminar, l->CmdEliminarFact, l->CmdImprimir, l->CmdImprimirAlb,
                               l->KewlButtons9, l->KewlButtons2})
            QVERIFY2(!b->isEnabled(), qPrintable(b->text()));
        QVERIFY(l->CmdSalir->isEnabled());
        script.verifyDone();
    }

    void search_data()
    {
        // Row order in the data below: Option2 index 0 lists all, 1 only invoiced and 2 only
        // uninvoiced; Option1 picks the column searched, 0 sale, 1 invoice, 2 client, 3 NIF.
        QTest::addColumn<int>("filtro");
        QTest::addColumn<int>("columna");
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QStringList>("esperados");
        // In the test's seed only sale 00002 is invoiced and belongs to Luis; 00001 and 00003
        // belong to Ana.
        const QString a1 = QStringLiteral("AR08/04/00001"), a2 = QStringLiteral("AR08/04/00002"),
                      a3 = QStringLiteral("AR08/04/00003");
        QTest::newRow("Factura + fv") << 0 << 1 << "fv" << QStringList{a2};
        QTest::newRow("Cliente ana") << 0 << 2 << "ana" << QStringList{a3, a1};
        // The apostrophe is matched as a plain character, finding O'BRIEN LUIS.
        QTest::newRow("Cliente apostrophe") << 0 << 2 << "o'b" << QStringList{a2};
        // No name contains a percent sign, so an empty list shows it is not used as a wildcard.
        QTest::newRow("percent matches itself") << 0 << 2 << "%" << QStringList{};
        QTest::newRow("NIF") << 0 << 3 << "b1" << QStringList{a2};
        QTest::newRow("Albaran") << 0 << 0 << "ar08/04/00003" << QStringList{a3};
        // An empty search under a filter lists every sale that the filter lets through.
        QTest::newRow("Facturadas") << 1 << 2 << "" << QStringList{a2};
        QTest::newRow("Sin Facturar") << 2 << 2 << "" << QStringList{a3, a1};
        QTest::newRow("Sin Facturar ana") << 2 << 2 << "a" << QStringList{a3, a1};
        // The filter fixes the invoice column: a search of it is answered for the whole list.
        QTest::newRow("Sin Facturar, Factura fv") << 2 << 1 << "fv" << QStringList{};
        // Uninvoiced sales hold the text No in the invoice column, so N and NO match both of them
        // while NOP matches none.
        QTest::newRow("Sin Facturar, Factura n") << 2 << 1 << "n" << QStringList{a3, a1};
        QTest::newRow("Sin Facturar, Factura no") << 2 << 1 << "no" << QStringList{a3, a1};
        QTest::newRow("Sin Facturar, Factura nop") << 2 << 1 << "nop" << QStringList{};
        QTest::newRow("Facturadas, Factura fv") << 1 << 1 << "fv" << QStringList{a2};
    }

    void search()
    {
        QFETCH(int, filtro);
        QFETCH(int, columna);
        QFETCH(QString, teclas);
        QFETCH(QStringList, esperados);
        // Three sales on three days; only the middle one, Luis's, carries an invoice number.
        f.venta(QStringLiteral("AR08/04/00001"), ana, QStringLiteral("2008-04-01"), QStringLiteral("10"));
        f.venta(QStringLiteral("AR08/04/00002"), luis, QStringLiteral("2008-04-02"), QStringLiteral("10"), QStringLiteral("FV08/04/00001"));
        f.venta(QStringLiteral("AR08/04/00003"), ana, QStringLiteral("2008-04-03"), QStringLiteral("10"));
        ScriptedModal script;
        LVRecambios *l = abrir();
        // Column first, then filter, then the typed text, as a user would set them.
        l->Option1[columna]->click();
        l->Option2[filtro]->click();
        l->txtBusqueda->setFocus();
        QTest::keyClicks(l->txtBusqueda, teclas);
        // The box shows the typed keys in upper case, which is why "fv" can match FV numbers.
        QCOMPARE(l->txtBusqueda->text(), teclas.toUpper());
        QCOMPARE(listados(l), esperados);
        // With nothing listed there is no chosen sale, so Editar shows a notice and the window
        // stays open.
        if (esperados.isEmpty()) {
            // No chosen sale: an action says so and does nothing.
            script.answer(modal::Ok, QStringLiteral("Ningún registro activo"));
            l->CmdEditar->click();
            QVERIFY(l->isVisible());
        }
        script.verifyDone();
    }

    void editReopensTheSaleAndClosesTheList()
    {
        // Two lines and an invoice number, so the reopened sale must show both.
        f.venta(QStringLiteral("AR08/04/00001"), ana, QStringLiteral("2008-04-01"), QStringLiteral("10"), QStringLiteral("FV08/04/00007"), 2);
        // Every sale's notes are written straight to the table, to check that editing loads them.
        f.db()->execute(QStringLiteral("update Albaranes set Notas='URGENTE'"));
        ScriptedModal script;
        LVRecambios *l = abrir();
        elegir(l, QStringLiteral("AR08/04/00001"));
        l->CmdEditar->click();
        // Editar closes the list and opens the sale form in its place; the menu comes back because
        // the list closed.
        QVERIFY(!l->isLoaded());
        VentaRecambios *v = form<VentaRecambios>();
        QVERIFY(v->isVisible());
        QVERIFY(f.menu->isEnabled());
        QCOMPARE(v->Registros, 2);
        QCOMPARE(v->TxtNAlbaran->text(), QStringLiteral("AR08/04/00001"));
        QCOMPARE(v->TxtNFactura->text(), QStringLiteral("FV08/04/00007"));
        QCOMPARE(v->Text1->text(), QStringLiteral("URGENTE"));
        QCOMPARE(v->OpcFecha->Text(), QStringLiteral("01/04/2008"));
        QCOMPARE(v->Text4->text(), QStringLiteral("ANA LOPEZ"));
        // Three rows: the header plus one row for each of the two lines that Registros counts.
        QCOMPARE(v->MSHSalidas->Rows(), 3);
        // Saved again untouched, the notes stay.
        v->CmdGuardar->click();
        QCOMPARE(f.valor(QStringLiteral("select Notas from Albaranes")).toString(), QStringLiteral("URGENTE"));
        script.verifyDone();
    }

    void invoiceFromTheList()
    {
        f.venta(QStringLiteral("AR08/04/00001"), ana, QStringLiteral("2008-04-10"), QStringLiteral("100"));
        f.venta(QStringLiteral("AR08/04/00002"), luis, QStringLiteral("2008-04-11"), QStringLiteral("50"));
        ScriptedModal script;
        LVRecambios *l = abrir();
        // Searching Ana's sales by client narrows the list before one of them is chosen.
        l->Option1[2]->click();
        QTest::keyClicks(l->txtBusqueda, QStringLiteral("ANA"));
        elegir(l, QStringLiteral("AR08/04/00001"));
        // A date other than today, so the stored dates show which date the invoice uses.
        l->OpcProxFecha->setText(QStringLiteral("14/04/2008"));
        script.answer(modal::Yes, QStringLiteral("¿Marcar como PAGADA?"));
        script.answer(modal::Yes, QStringLiteral("¿Desea imprimir la factura ahora?"));
        // After the two questions the invoice report is shown, filtered on the chosen sale's
        // number and using the sale-invoice template.
        script.expect([](const modal::Prompt &p) {
            return p.kind == modal::Prompt::Report && p.detail == QStringLiteral("{Albaranes.Id_Alb}='AR08/04/00001'")
                   && p.text.endsWith(QStringLiteral("/vornafacventa.rpt"));
        }, modal::Ok, QStringLiteral("invoice preview"));
        l->CmdFacturar->click();
        // The sale takes the invoice number and its date changes from 10 April to the invoice
        // date, 14 April.
        QCOMPARE(f.db()->rows(QStringLiteral("select NFactura, Fecha from Albaranes where Id_Alb='AR08/04/00001'")).value(0),
                 (QVariantList{QStringLiteral("FV08/04/00001"), QStringLiteral("2008-04-14")}));
        // Total is 100 × 1.16 = 116. Pagado equals the total because the sale was marked paid.
        QCOMPARE(f.db()->rows(QStringLiteral("select Id_Fac, Id_Cli, Fecha, Pagado, Total from Facturas")).value(0),
                 (QVariantList{QStringLiteral("FV08/04/00001"), ana, QStringLiteral("2008-04-14"), 116.0, 116.0}));
        // Marking it paid also records one payment for the full 116 on the invoice date.
        QCOMPARE(f.db()->rows(QStringLiteral("select NFactura, Fecha, Cantidad from Cobros")).value(0),
                 (QVariantList{QStringLiteral("FV08/04/00001"), QStringLiteral("2008-04-14"), 116.0}));
        // All sales again, the next number, today's date; the search box keeps its text.
        QCOMPARE(listados(l).size(), 2);
        QCOMPARE(l->txtBusqueda->text(), QStringLiteral("ANA"));
        QCOMPARE(l->txtProxFact->text(), QStringLiteral("FV08/04/00002"));
        QCOMPARE(l->OpcProxFecha->Text(), QStringLiteral("15/04/2008"));
        QVERIFY(l->isVisible());
        // An invoiced sale is refused.
        elegir(l, QStringLiteral("AR08/04/00001"));
        // The refusal comes before any question, so only this notice is scripted.
        script.answer(modal::Ok, QStringLiteral("Esta venta ya se ha facturado."));
        l->CmdFacturar->click();
        script.verifyDone();
    }

    // What the list shows may be old: a sale invoiced by another workstation meanwhile is refused when "Facturar"
    // writes, and a number typed in the box that is in use is refused before the question. Nothing is written.
    void invoiceFromTheListIsRefusedWithoutWriting_data()
    {
        QTest::addColumn<QString>("cambio");
        QTest::addColumn<QString>("enCaja");
        QTest::addColumn<QStringList>("avisos");
        QTest::newRow("sale invoiced meanwhile")
            << "update Albaranes set NFactura='FV08/04/00007' where Id_Alb='AR08/04/00001'" << ""
            << QStringList{"¿Marcar como PAGADA?", "Esta venta ya se ha facturado."};
        QTest::newRow("sale deleted meanwhile") << "delete from Albaranes where Id_Alb='AR08/04/00001'" << ""
                                                << QStringList{"¿Marcar como PAGADA?", "La venta AR08/04/00001 ya no existe."};
        // FV08/04/00002 is held by the second seeded sale, so typing it is refused before anything
        // is asked.
        QTest::newRow("typed number in use") << "" << "FV08/04/00002"
                                             << QStringList{"El número de factura FV08/04/00002 ya está en uso."};
    }

    void invoiceFromTheListIsRefusedWithoutWriting()
    {
        QFETCH(QString, cambio);
        QFETCH(QString, enCaja);
        QFETCH(QStringList, avisos);
        // Sale 00002 is already invoiced as FV08/04/00002, which the last data row types into the
        // box.
        f.venta(QStringLiteral("AR08/04/00001"), ana, QStringLiteral("2008-04-10"), QStringLiteral("100"));
        f.venta(QStringLiteral("AR08/04/00002"), ana, QStringLiteral("2008-04-09"), QStringLiteral("10"), QStringLiteral("FV08/04/00002"));
        ScriptedModal script;
        LVRecambios *l = abrir();
        elegir(l, QStringLiteral("AR08/04/00001"));
        if (!enCaja.isEmpty())
            l->txtProxFact->setText(enCaja);
        // The change is made after the list was filled, so the window still shows the old state.
        if (!cambio.isEmpty())
            f.db()->execute(cambio);
        // The snapshot is taken after the change, so the check below finds no write by Facturar
        // itself.
        const QList<QVariantList> antes = f.db()->rows(QStringLiteral("select * from Albaranes order by Id"));
        for (const QString &a : avisos)
            script.answer(a.startsWith(QStringLiteral("¿")) ? modal::Yes : modal::Ok, a);
        l->CmdFacturar->click();
        QCOMPARE(f.db()->rows(QStringLiteral("select * from Albaranes order by Id")), antes);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Facturas")), 0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Cobros")), 0);
        QVERIFY(l->isVisible());
        script.verifyDone();
    }

    void proposedNumberIsCheckedAgainstSalesAndInvoices()
    {
        // One number sits in a sale and a higher one only in Facturas; a larger sequence in March
        // must not count.
        f.venta(QStringLiteral("AR08/04/00001"), ana, QStringLiteral("2008-04-10"), QStringLiteral("100"), QStringLiteral("FV08/04/00003"));
        f.db()->execute(QStringLiteral("insert into Facturas (Id_Fac, Id_Cli, Fecha, Total) values ('FV08/04/00009', 1, '2008-04-01', 1)"));
        f.db()->execute(QStringLiteral("insert into Facturas (Id_Fac, Id_Cli, Fecha, Total) values ('FV08/03/00050', 1, '2008-03-01', 1)"));
        ScriptedModal script;
        LVRecambios *l = abrir();
        // The highest sequence this month across both tables is 9, from Facturas, so the proposal
        // is 00010; March's 00050 is ignored.
        QCOMPARE(l->txtProxFact->text(), QStringLiteral("FV08/04/00010"));
        for (const QString &usado : {QStringLiteral("FV08/04/00003"), QStringLiteral("FV08/04/00009")}) {
            l->txtProxFact->setText(usado);
            // The date is changed too, to show that a refused number also puts the date back to
            // today.
            l->OpcProxFecha->setText(QStringLiteral("01/04/2008"));
            script.answer(modal::Ok, QStringLiteral("El número de factura ") + usado + QStringLiteral(" ya está en uso."));
            // Leaving the box checks the number: one already used by a sale or by an invoice is
            // refused and the proposal comes back.
            l->txtProxFact_LostFocus();
            QCOMPARE(l->txtProxFact->text(), QStringLiteral("FV08/04/00010"));
            QCOMPARE(l->OpcProxFecha->Text(), QStringLiteral("15/04/2008"));
        }
        // An emptied box is refilled with the proposal without any notice.
        l->txtProxFact->clear();
        l->txtProxFact_LostFocus();
        QCOMPARE(l->txtProxFact->text(), QStringLiteral("FV08/04/00010"));
        // An unused number, even far past the proposal, is accepted and kept.
        l->txtProxFact->setText(QStringLiteral("FV08/04/00099"));
        l->txtProxFact_LostFocus();
        QCOMPARE(l->txtProxFact->text(), QStringLiteral("FV08/04/00099"));
        script.verifyDone();
    }

    // The next invoice's date box emptied, or holding no date: every way the list invoices refuses it before it
    // asks anything, and writes nothing.
    void aNextInvoiceDateThatIsNoDateIsRefused_data()
    {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("fecha");
        // Each of the three invoicing buttons is paired with an empty box, an impossible 31
        // February and only the separators.
        for (const char *boton : {"CmdFacturar", "CmdMultiFactura", "CmdFacturasPendientes"}) {
            QTest::addRow("%s, emptied", boton) << boton << "";
            QTest::addRow("%s, 31022026", boton) << boton << "31022026";
            QTest::addRow("%s, //", boton) << boton << "//";
        }
    }

    void aNextInvoiceDateThatIsNoDateIsRefused()
    {
        QFETCH(QString, boton);
        QFETCH(QString, fecha);
        f.venta(QStringLiteral("AR08/04/00001"), ana, QStringLiteral("2008-04-10"), QStringLiteral("100"));
        f.venta(QStringLiteral("AR08/04/00002"), ana, QStringLiteral("2008-04-11"), QStringLiteral("50"));
        // Taken before the window opens, since nothing in this test changes the tables by any
        // other means.
        const QList<QVariantList> antes = f.db()->rows(QStringLiteral("select * from Albaranes order by Id"));
        ScriptedModal script;
        LVRecambios *l = abrir();
        elegir(l, QStringLiteral("AR08/04/00001"));
        l->OpcProxFecha->setText(fecha);
        // Only the start of the message is matched, because the rest of it is not fixed here.
        script.expect([](const modal::Prompt &p) { return p.text.startsWith(QStringLiteral("La fecha no es válida")); },
                      modal::Ok, QStringLiteral("La fecha no es válida"));
        // The button is found by its object name, which the data rows give as the member name.
        l->findChild<QPushButton *>(boton)->click();
        QVERIFY(l->isVisible());
        // Neither the batch window nor the single-invoice window may have been opened.
        QVERIFY(!form<MultiFacturaV>()->isLoaded());
        QVERIFY(!form<UnifacturaV>()->isLoaded());
        QCOMPARE(f.db()->rows(QStringLiteral("select * from Albaranes order by Id")), antes);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Facturas")), 0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Cobros")), 0);
        script.verifyDone();
    }

    // A number typed with blanks around it is the number without them: checked as such when the box is left, shown
    // so, and stored so.
    void aTypedInvoiceNumberIsTrimmed()
    {
        f.venta(QStringLiteral("AR08/04/00001"), ana, QStringLiteral("2008-04-10"), QStringLiteral("100"), QStringLiteral("FV08/04/00001"));
        f.venta(QStringLiteral("AR08/04/00002"), ana, QStringLiteral("2008-04-11"), QStringLiteral("50"));
        ScriptedModal script;
        LVRecambios *l = abrir();
        // FV08/04/00001 is in use by the first sale, so 00002 is proposed.
        QCOMPARE(l->txtProxFact->text(), QStringLiteral("FV08/04/00002"));
        // A trailing blank still finds the used number, so the notice names it without the blank.
        l->txtProxFact->setText(QStringLiteral("FV08/04/00001 "));
        script.answer(modal::Ok, QStringLiteral("El número de factura FV08/04/00001 ya está en uso."));
        l->txtProxFact_LostFocus();
        QCOMPARE(l->txtProxFact->text(), QStringLiteral("FV08/04/00002"));
        l->txtProxFact->setText(QStringLiteral("  FV08/04/00099 "));
        l->txtProxFact_LostFocus();
        QCOMPARE(l->txtProxFact->text(), QStringLiteral("FV08/04/00099"));
        elegir(l, QStringLiteral("AR08/04/00002"));
        // Both questions are answered No, so no payment is recorded and no report is shown.
        script.answer(modal::No, QStringLiteral("¿Marcar como PAGADA?"));
        script.answer(modal::No, QStringLiteral("¿Desea imprimir la factura ahora?"));
        l->CmdFacturar->click();
        QCOMPARE(f.valor(QStringLiteral("select NFactura from Albaranes where Id_Alb='AR08/04/00002'")).toString(),
                 QStringLiteral("FV08/04/00099"));
        // The invoice row and the sale both carry the number with the blanks removed.
        QCOMPARE(f.valor(QStringLiteral("select Id_Fac from Facturas")).toString(), QStringLiteral("FV08/04/00099"));
        // The batch window is given the number without the blanks.
        l->txtProxFact->setText(QStringLiteral("FV08/04/00200 "));
        // MultiFactura hands the box's number, trimmed, to the batch window's NumFact.
        l->CmdMultiFactura->click();
        QCOMPARE(form<MultiFacturaV>()->NumFact, QStringLiteral("FV08/04/00200"));
        script.verifyDone();
    }

    void failedInvoiceKeepsTheProposal()
    {
        f.venta(QStringLiteral("AR08/04/00001"), ana, QStringLiteral("2008-04-10"), QStringLiteral("100"));
        // Native SQLite trigger that aborts any update of a sale's invoice number, forcing the
        // invoicing write to fail.
        f.db()->executeNative(QStringLiteral(
            "CREATE TRIGGER falla BEFORE UPDATE OF NFactura ON Albaranes BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
        ScriptedModal script;
        // No row is picked, so the row chosen when the list opens, the only sale, is invoiced.
        LVRecambios *l = abrir();
        script.answer(modal::Yes, QStringLiteral("¿Marcar como PAGADA?"));
        // The failure surfaces as a critical message, matched by icon since its wording comes from
        // the database.
        script.expect([](const modal::Prompt &p) { return p.icon == modal::Critical; }, modal::Ok, QStringLiteral("error"));
        l->CmdFacturar->click();
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Facturas")), 0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Cobros")), 0);
        // The sale keeps No as its invoice number, and no invoice or payment row is left behind.
        QCOMPARE(f.valor(QStringLiteral("select NFactura from Albaranes")).toString(), QStringLiteral("No"));
        // The proposal is not advanced, since no number was used.
        QCOMPARE(l->txtProxFact->text(), QStringLiteral("FV08/04/00001"));
        script.verifyDone();
    }

    void deleteSaleRemovesItsWholeInvoice()
    {
        // Two sales share invoice FV08/04/00001, and a third has none.
        f.venta(QStringLiteral("AR08/04/00001"), ana, QStringLiteral("2008-04-10"), QStringLiteral("100"), QStringLiteral("FV08/04/00001"), 3);
        f.venta(QStringLiteral("AR08/04/00002"), ana, QStringLiteral("2008-04-11"), QStringLiteral("50"), QStringLiteral("FV08/04/00001"));
        f.venta(QStringLiteral("AR08/04/00003"), ana, QStringLiteral("2008-04-12"), QStringLiteral("50"));
        // Invoice total 174 = (100 + 50) × 1.16, fully paid by the two payments seeded next, 100 +
        // 74.
        f.db()->execute(QStringLiteral("insert into Facturas (Id_Fac, Id_Cli, Fecha, Pagado, Total) values ('FV08/04/00001', ?, '2008-04-12', 174, 174)"), {ana});
        f.db()->execute(QStringLiteral("insert into Cobros (NFactura, Fecha, Cantidad) values ('FV08/04/00001', '2008-04-12', 100)"));
        f.db()->execute(QStringLiteral("insert into Cobros (NFactura, Fecha, Cantidad) values ('FV08/04/00001', '2008-04-13', 74)"));
        // The article's stock is 5 before the deletion and must still be 5 afterwards.
        f.articulo(QStringLiteral("FILTRO"), QStringLiteral("FILTRO"), 1, 5);
        ScriptedModal script;
        LVRecambios *l = abrir();
        elegir(l, QStringLiteral("AR08/04/00001"));
        // Answering No first must leave all three sales in place.
        script.answer(modal::No, QStringLiteral("Se va a eliminar la venta seleccionada y su factura. ¿Esta seguro?"));
        l->CmdEliminar->click();
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Albaranes")), 3);
        script.answer(modal::Yes, QStringLiteral("Se va a eliminar la venta seleccionada y su factura. ¿Esta seguro?"));
        l->CmdEliminar->click();
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Albaranes where Id_Alb='AR08/04/00001'")), 0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Salidas where Id_Alb='AR08/04/00001'")), 0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Facturas")), 0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Cobros")), 0);
        // The other sale on the deleted invoice is released back to No instead of being deleted.
        QCOMPARE(f.valor(QStringLiteral("select NFactura from Albaranes where Id_Alb='AR08/04/00002'")).toString(), QStringLiteral("No"));
        QCOMPARE(f.stock(QStringLiteral("FILTRO")), 5.0);
        // The list is refilled and shows the two sales that remain.
        QCOMPARE(listados(l).size(), 2);
        script.verifyDone();
    }

    void removeInvoiceReleasesEverySaleAndPayment()
    {
        f.venta(QStringLiteral("AR08/04/00001"), ana, QStringLiteral("2008-04-10"), QStringLiteral("100"), QStringLiteral("FV08/04/00001"));
        f.venta(QStringLiteral("AR08/04/00002"), ana, QStringLiteral("2008-04-11"), QStringLiteral("50"), QStringLiteral("FV08/04/00001"));
        f.venta(QStringLiteral("AR08/04/00003"), ana, QStringLiteral("2008-04-12"), QStringLiteral("50"));
        f.db()->execute(QStringLiteral("insert into Facturas (Id_Fac, Id_Cli, Fecha, Pagado, Total) values ('FV08/04/00001', ?, '2008-04-12', 0, 174)"), {ana});
        f.db()->execute(QStringLiteral("insert into Cobros (NFactura, Fecha, Cantidad) values ('FV08/04/00001', '2008-04-12', 100)"));
        f.db()->execute(QStringLiteral("insert into Cobros (NFactura, Fecha, Cantidad) values ('FV08/04/00001', '2008-04-13', 74)"));
        ScriptedModal script;
        LVRecambios *l = abrir();
        elegir(l, QStringLiteral("AR08/04/00003"));
        // Sale 00003 has no invoice, so removing one is refused with a notice.
        script.answer(modal::Ok, QStringLiteral("La venta seleccionada no tiene factura"));
        l->CmdEliminarFact->click();
        elegir(l, QStringLiteral("AR08/04/00002"));
        // Choosing either sale of the shared invoice removes the whole invoice, with no prompt
        // scripted for it.
        l->CmdEliminarFact->click();
        // All three sales now read No: the two that shared the invoice are released as well.
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Albaranes where NFactura='No'")), 3);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Facturas")), 0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Cobros")), 0);
        // Releasing a sale does not change its date back or forward; 00001 keeps its own 10 April.
        QCOMPARE(f.valor(QStringLiteral("select Fecha from Albaranes where Id_Alb='AR08/04/00001'")).toString(), QStringLiteral("2008-04-10"));
        // The proposal is still FV08/04/00002, the one shown when the list opened, although
        // nothing uses 00001 any more.
        QCOMPARE(l->txtProxFact->text(), QStringLiteral("FV08/04/00002"));
        script.verifyDone();
    }

    // A sale reopened after its invoice was made keeps its lines, amounts and date: the invoice and the sale it
    // covers stay in agreement. Only its notes can still be written.
    void anInvoicedSaleIsOpenedWithItsLinesLocked()
    {
        const int fil = f.articulo(QStringLiteral("FIL01"), QStringLiteral("FILTRO"), 53.35, 10);
        f.venta(QStringLiteral("AR08/04/00007"), ana, QStringLiteral("2008-04-10"), QStringLiteral("12.5"),
                QStringLiteral("FV08/04/00006"));
        // The invoice total is 12.5 × 1.16 = 14.5, matching the sale's own amount.
        f.db()->execute(QStringLiteral("insert into Facturas (Id_Fac, Id_Cli, Fecha, Pagado, Total) "
                                       "values ('FV08/04/00006', ?, '2008-04-10', 0, 14.5)"), {ana});
        // The header columns that must not change; Notas is left out because it is the one field
        // that may.
        const QString cabecera = QStringLiteral("select Id_Alb, Fecha, Id_Cli, NFactura, Suma, Nominal, Iva, Total from Albaranes");
        const QList<QVariantList> cabAntes = f.db()->rows(cabecera);
        const QList<QVariantList> lineasAntes = f.db()->rows(QStringLiteral("select * from Salidas"));
        ScriptedModal script;
        LVRecambios *l = abrir();
        elegir(l, QStringLiteral("AR08/04/00007"));
        l->CmdEditar->click();
        VentaRecambios *v = form<VentaRecambios>();
        QVERIFY(v->isVisible());
        QCOMPARE(v->MSHSalidas->Rows(), 2);
        // A line typed and accepted, the stored one deleted and opened, another date: none of it takes.
        for (QWidget *w : std::initializer_list<QWidget *>{v->TxtCodArt, v->TxtUnidades, v->KewlButtons5, v->OpcFecha})
            QVERIFY(!w->isEnabled());
        v->TxtCodArt->setText(QStringLiteral("FIL01"));
        v->TxtUnidades->setText(QStringLiteral("1"));
        v->KewlButtons5->click();
        // The handlers are called directly as well, since a click on a disabled button does
        // nothing.
        v->KewlButtons5_Click();
        v->MSHSalidas->setRow(1);
        // A key event on the stored line, then a double click on it, which the comment above calls
        // deleting and opening it.
        v->MSHSalidas_KeyUp(46, 0);
        v->MSHSalidas_DblClick();
        QCOMPARE(v->MSHSalidas->Rows(), 2);
        // The line is still there and visible, and the amount still shows the invoiced 14,50.
        QCOMPARE(v->MSHSalidas->RowHeight(1) > 0, true);
        QCOMPARE(v->TxtImporte->text(), QStringLiteral("14,50"));
        v->OpcFecha->setText(QStringLiteral("01/01/2008"));
        v->Text1->setText(QStringLiteral("LLAMAR AL CLIENTE"));
        v->CmdGuardar->click();
        // Saving closes the form. The header, lines and stock match their snapshots, and only the
        // notes changed.
        QVERIFY(!v->isLoaded());
        QCOMPARE(f.db()->rows(cabecera), cabAntes);
        QCOMPARE(f.db()->rows(QStringLiteral("select * from Salidas")), lineasAntes);
        QCOMPARE(f.valor(QStringLiteral("select Notas from Albaranes")).toString(), QStringLiteral("LLAMAR AL CLIENTE"));
        QCOMPARE(f.valor(QStringLiteral("select StockInicial from Articulos where Id_Art=?"), {fil}).toDouble(), 10.0);
        script.verifyDone();
    }

    // The printed invoice shows the total its row holds, even where an older version let its sale change after.
    void anInvoicePrintsWhatItsRowHolds_data()
    {
        QTest::addColumn<QString>("boton");
        QTest::newRow("Imprimir Factura") << "CmdImprimir";
        QTest::newRow("Factura interna") << "KewlButtons9";
    }

    void anInvoicePrintsWhatItsRowHolds()
    {
        QFETCH(QString, boton);
        // The sale's amount differs from its invoice's 14.5, standing for an invoice whose sale
        // changed after it was made.
        f.venta(QStringLiteral("AR08/04/00007"), ana, QStringLiteral("2008-04-10"), QStringLiteral("58.49"),
                QStringLiteral("FV08/04/00006"));
        f.db()->execute(QStringLiteral("insert into Facturas (Id_Fac, Id_Cli, Fecha, Pagado, Total) "
                                       "values ('FV08/04/00006', ?, '2008-04-10', 0, 14.5)"), {ana});
        ScriptedModal script;
        LVRecambios *l = abrir();
        elegir(l, QStringLiteral("AR08/04/00007"));
        QString texto;
        // aPdf answers the report prompt and puts the printed text into texto.
        script.answerWith(f.aPdf(texto, boton));
        l->findChild<QPushButton *>(boton)->click();
        static const QRegularExpression total(QStringLiteral("TOTAL FACTURA\\s+([0-9.,]+)"));
        QCOMPARE(total.match(texto).captured(1), QStringLiteral("14,50"));
        // 58.49 × 1.16 = 67.8484, which shows as 67,85; finding it would mean the total came from
        // the sale, not the invoice row.
        QVERIFY2(!texto.contains(QStringLiteral("67,85")), qPrintable(texto));
        script.verifyDone();
    }

    // Deleting a sale gives the units its lines took back to their articles, in the same action; a line without
    // stock control gives nothing, whatever its code.
    void deletingASaleGivesItsUnitsBack()
    {
        const int fil = f.articulo(QStringLiteral("FIL01"), QStringLiteral("FILTRO"), 10, 8);
        const int pas = f.articulo(QStringLiteral("PAS01"), QStringLiteral("PASTILLAS"), 20, 4);
        // Zero lines from the fixture, so only the three lines inserted below belong to the sale.
        f.venta(QStringLiteral("AR08/04/00001"), ana, QStringLiteral("2008-04-10"), QStringLiteral("40"), QStringLiteral("No"), 0);
        const QString linea = QStringLiteral("insert into Salidas (Id_Alb, Id_Art, Codigo, Descripcion, Cantidad, Precio, Dto) "
                                             "values ('AR08/04/00001', ?, ?, 'X', ?, 10, 0)");
        f.db()->execute(linea, {fil, QStringLiteral("FIL01"), 2});
        f.db()->execute(linea, {pas, QStringLiteral("PAS01"), 1});
        // This line has Id_Art 0 but the code FIL01, so it is tied to no article and gives no
        // units back.
        f.db()->execute(linea, {0, QStringLiteral("FIL01"), 5});
        ScriptedModal script;
        LVRecambios *l = abrir();
        elegir(l, QStringLiteral("AR08/04/00001"));
        script.answer(modal::Yes, QStringLiteral("Se va a eliminar la venta seleccionada y su factura. ¿Esta seguro?"));
        l->CmdEliminar->click();
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Salidas")), 0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Albaranes")), 0);
        // FIL01 goes from 8 to 10 from its 2-unit line; had the Id_Art 0 line counted, it would be
        // 15.
        QCOMPARE(f.stock(QStringLiteral("FIL01")), 10.0);
        // PAS01 goes from 4 to 5 from its single unit.
        QCOMPARE(f.stock(QStringLiteral("PAS01")), 5.0);
        script.verifyDone();
    }

    // A deletion that fails is undone whole: lines, header and stock stay.
    void aFailedDeletionLeavesTheSaleAndTheStock()
    {
        const int fil = f.articulo(QStringLiteral("FIL01"), QStringLiteral("FILTRO"), 10, 8);
        f.venta(QStringLiteral("AR08/04/00001"), ana, QStringLiteral("2008-04-10"), QStringLiteral("20"), QStringLiteral("No"), 0);
        f.db()->execute(QStringLiteral("insert into Salidas (Id_Alb, Id_Art, Codigo, Descripcion, Cantidad, Precio, Dto) "
                                       "values ('AR08/04/00001', ?, 'FIL01', 'X', 2, 10, 0)"), {fil});
        // Makes the header deletion fail after the lines and stock may already have been touched.
        f.db()->executeNative(QStringLiteral(
            "CREATE TRIGGER falla BEFORE DELETE ON Albaranes BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
        ScriptedModal script;
        LVRecambios *l = abrir();
        script.answer(modal::Yes, QStringLiteral("Se va a eliminar la venta seleccionada y su factura. ¿Esta seguro?"));
        script.expect([](const modal::Prompt &p) { return p.icon == modal::Critical; }, modal::Ok, QStringLiteral("error"));
        l->CmdEliminar->click();
        // The line and the header are still there, and the stock is still 8 rather than 10, so the
        // returned units were undone too.
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Salidas")), 1);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Albaranes")), 1);
        QCOMPARE(f.stock(QStringLiteral("FIL01")), 8.0);
        script.verifyDone();
    }

    void prints_data()
    {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<bool>("facturada");
        QTest::addColumn<QString>("plantilla");
        QTest::addColumn<int>("tipo");
        // Each row gives the button, whether the sale is invoiced, the template the prompt must
        // end with and the prompt kind; the ticket is the only Print kind.
        QTest::newRow("Imprimir Factura") << "CmdImprimir" << true << "/vornafacventa.rpt" << int(modal::Prompt::Report);
        QTest::newRow("Factura interna") << "KewlButtons9" << true << "/vornafacventai.rpt" << int(modal::Prompt::Report);
        QTest::newRow("Ticket") << "KewlButtons2" << true << "/TICKETVENTA.rpt" << int(modal::Prompt::Print);
        QTest::newRow("Imprimir Albaran") << "CmdImprimirAlb" << false << "/vornaalbventa.rpt" << int(modal::Prompt::Report);
        // An empty template means the button must refuse with a notice because the sale has no
        // invoice.
        QTest::newRow("Factura of an uninvoiced sale") << "CmdImprimir" << false << "" << 0;
        QTest::newRow("Ticket of an uninvoiced sale") << "KewlButtons2" << false << "" << 0;
    }

    void prints()
    {
        QFETCH(QString, boton);
        QFETCH(bool, facturada);
        QFETCH(QString, plantilla);
        QFETCH(int, tipo);
        // The only sale is invoiced or not by row, and it is the row chosen when the list opens.
        f.venta(QStringLiteral("AR08/04/00001"), ana, QStringLiteral("2008-04-10"), QStringLiteral("100"),
                facturada ? QStringLiteral("FV08/04/00001") : QStringLiteral("No"));
        ScriptedModal script;
        LVRecambios *l = abrir();
        if (plantilla.isEmpty()) {
            script.answer(modal::Ok, QStringLiteral("Para poder imprimir la factura debe facturar primero"));
        } else {
            script.expect([=](const modal::Prompt &p) {
                return p.kind == tipo && p.text.endsWith(plantilla) && p.detail == QStringLiteral("{Albaranes.Id_Alb}='AR08/04/00001'");
            }, modal::Ok, plantilla);
        }
        l->findChild<QPushButton *>(boton)->click();
        // A print closes the list and gives the menu back; a refusal leaves the list open and the
        // menu disabled.
        QCOMPARE(l->isLoaded(), plantilla.isEmpty());
        QCOMPARE(f.menu->isEnabled(), !plantilla.isEmpty());
        script.verifyDone();
    }
};

// Qt Test entry point for this class, built by the project's macro.
TALLER_TEST_MAIN(TestLVRecambios)
#include "tst_lvrecambios.moc"
