// Invoicing several counter sales: one invoice for a client's sales ("Uni Factura", "Todas" and the choosing
// window UnifacturaV) and a batch of one invoice per sale (MultiFacturaV), on a real database.
#include "facturacionventas.h"
#include "flexgrid.h"
#include "lvrecambios.h"
#include "opcentrada.h"
#include "testmain.h"
#include "countersales.h"
#include "ventasfixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>

// Each test starts from the fixture with two clients, puts sales in with f.venta and drives
// LVRecambios and the choosing windows by clicking. ScriptedModal answers each prompt in the order
// scripted, and the results are checked in the Facturas, Albaranes and Cobros tables.
class TestFacturacionVentas : public QObject {
    Q_OBJECT
    VentasFixture f;
    // Client ids returned by f.cliente in init, reused as Id_Cli in the expected rows.
    int ana = 0, luis = 0;

    // Opens the list through the menu and returns the instance form<LVRecambios>() gives, the one
    // the buttons are clicked on.
    LVRecambios *abrirLista()
    {
        f.menu->openWindow(form<LVRecambios>());
        return form<LVRecambios>();
    }
    // Makes the sale with this number the current row, as a click does. In
    // uniFacturaNeedsTwoPendingSales, "Facturas pendientes" then works on that row's client.
    static void elegir(LVRecambios *l, const QString &albaran)
    {
        // Sale rows start at row 2, and column 1 holds the sale number; the same layout is scanned
        // in anadir.
        for (int r = 2; r < l->MSHSalidas->Rows(); ++r) {
            if (l->MSHSalidas->TextMatrix(r, 1) == albaran) {
                l->MSHSalidas->setRow(r);
                l->MSHSalidas_EnterCell();
                return;
            }
        }
        QFAIL("sale not listed");
    }
    // Matches the question that follows "Facturas pendientes" by its opening words and by the
    // captions at button indexes 5 and 6. In these tests, answering Yes takes "Todas" and No opens
    // UnifacturaV.
    static bool esPregunta(const modal::Prompt &p)
    {
        return p.text.startsWith(QStringLiteral("¿Desea facturar todas las facturas pendientes"))
               && p.buttonTexts.value(5) == QStringLiteral("Todas") && p.buttonTexts.value(6) == QStringLiteral("Seleccionar");
    }
    // Chooses the sale of a grid row of a choosing window, as a click on it and the add button do.
    static void anadir(ChooseDocuments *w, const QString &albaran)
    {
        for (int r = 2; r < w->MshOdts->Rows(); ++r) {
            if (w->MshOdts->TextMatrix(r, 1) == albaran) {
                w->MshOdts->setRow(r);
                w->MshOdts_EnterCell();
                // Cmd adds the row made current by EnterCell, so the order of calls matters.
                w->Cmd->click();
                return;
            }
        }
        QFAIL("sale not offered");
    }

private slots:
    void init()
    {
        f.iniciar();
        ana = f.cliente(QStringLiteral("0001"), QStringLiteral("ANA LOPEZ"));
        luis = f.cliente(QStringLiteral("0002"), QStringLiteral("LUIS PEREZ"));
    }
    void cleanup() { f.terminar(); }

    void uniFacturaNeedsTwoPendingSales()
    {
        // One sale is still pending and the other is already invoiced, so the client has one
        // pending sale, and the button refuses with the message scripted below.
        f.venta(QStringLiteral("AR08/04/00001"), ana, QStringLiteral("2008-04-10"), QStringLiteral("100"));
        f.venta(QStringLiteral("AR08/04/00002"), ana, QStringLiteral("2008-04-10"), QStringLiteral("100"), QStringLiteral("FV08/04/00001"));
        ScriptedModal script;
        LVRecambios *l = abrirLista();
        elegir(l, QStringLiteral("AR08/04/00002"));
        script.answer(modal::Ok, QStringLiteral("Este cliente no tiene mas de una factura pendiente de facturar"));
        l->CmdFacturasPendientes->click();
        // The refusal leaves the list open with no invoice written.
        QVERIFY(l->isVisible());
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Facturas")), 0);
        script.verifyDone();
    }

    void todasInvoicesEveryPendingSaleOfTheClient()
    {
        // The first client has two pending sales, 200 and 120, and the second client's sale of 70
        // must stay out. The sale with final argument 0 is still taken by "Todas".
        f.venta(QStringLiteral("AR08/04/00001"), ana, QStringLiteral("2008-04-10"), QStringLiteral("200"));
        f.venta(QStringLiteral("AR08/04/00002"), ana, QStringLiteral("2008-04-11"), QStringLiteral("120"), QStringLiteral("No"), 0);
        f.venta(QStringLiteral("AR08/04/00003"), luis, QStringLiteral("2008-04-11"), QStringLiteral("70"));
        ScriptedModal script;
        LVRecambios *l = abrirLista();
        elegir(l, QStringLiteral("AR08/04/00001"));
        l->OpcProxFecha->setText(QStringLiteral("12/04/2008"));
        // Yes takes "Todas"; the next Yes marks the invoice paid, and the report filter names both
        // sales of the client.
        script.expect(esPregunta, modal::Yes, QStringLiteral("Todas / Seleccionar"));
        script.answer(modal::Yes, QStringLiteral("¿Marcar como PAGADA?"));
        QString texto;
        script.expect([](const modal::Prompt &p) {
            return p.kind == modal::Prompt::Report && p.text.endsWith(QStringLiteral("/vornafacventa2.rpt"))
                   && p.detail == QStringLiteral("{Albaranes.Id_Alb} like [\"AR08/04/00001\",\"AR08/04/00002\"]");
        }, modal::Ok, QStringLiteral("grouped invoice preview"));
        l->CmdFacturasPendientes->click();
        QVERIFY(!l->isLoaded());
        QVERIFY(f.menu->isEnabled());
        // Worked total: (200 + 120) × 1.16 = 371.2, the same for Total and Pagado because it was
        // marked paid. The invoice carries the date typed in OpcProxFecha, in the stored
        // year-first form, and one payment of that amount is recorded.
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Albaranes where NFactura='FV08/04/00001'")), 2);
        QCOMPARE(f.db()->rows(QStringLiteral("select Id_Fac, Id_Cli, Fecha, Pagado, Total from Facturas")).value(0),
                 (QVariantList{QStringLiteral("FV08/04/00001"), ana, QStringLiteral("2008-04-12"), 371.2, 371.2}));
        QCOMPARE(f.db()->rows(QStringLiteral("select Fecha, Cantidad from Cobros")).value(0),
                 (QVariantList{QStringLiteral("2008-04-12"), 371.2}));
        script.verifyDone();
    }

    void groupedInvoiceReadsBackFromPdf()
    {
        f.venta(QStringLiteral("AR08/04/00001"), ana, QStringLiteral("2008-04-10"), QStringLiteral("200"));
        f.venta(QStringLiteral("AR08/04/00002"), ana, QStringLiteral("2008-04-11"), QStringLiteral("120"));
        ScriptedModal script;
        LVRecambios *l = abrirLista();
        script.expect(esPregunta, modal::Yes);
        script.answer(modal::No, QStringLiteral("¿Marcar como PAGADA?"));
        QString texto;
        // aPdf fills texto with the text of the printed report, so the checks below read what the
        // paper shows.
        script.answerWith(f.aPdf(texto, QStringLiteral("agrupada")));
        l->CmdFacturasPendientes->click();
        // The printed total uses a decimal comma: 371.2 appears as 371,20.
        for (const QString &t : {QStringLiteral("FV08/04/00001"), QStringLiteral("15/04/2008"), QStringLiteral("ANA LOPEZ"),
                                 QStringLiteral("AR08/04/00001"), QStringLiteral("AR08/04/00002"), QStringLiteral("371,20")})
            QVERIFY2(texto.contains(t), qPrintable(t + QStringLiteral(" not in:\n") + texto));
        script.verifyDone();
    }

    void seleccionarOpensTheChoosingWindow()
    {
        f.venta(QStringLiteral("AR08/04/00001"), ana, QStringLiteral("2008-04-10"), QStringLiteral("200"));
        // The 125.5 sale checks money formatting below, and the fourth sale, with final argument
        // 0, is not offered: recordCount is 3 of four sales.
        f.venta(QStringLiteral("AR08/04/00002"), ana, QStringLiteral("2008-04-11"), QStringLiteral("125.5"));
        f.venta(QStringLiteral("AR08/04/00003"), ana, QStringLiteral("2008-04-12"), QStringLiteral("10"));
        f.venta(QStringLiteral("AR08/04/00004"), ana, QStringLiteral("2008-04-12"), QStringLiteral("10"), QStringLiteral("No"), 0);
        ScriptedModal script;
        LVRecambios *l = abrirLista();
        l->OpcProxFecha->setText(QStringLiteral("12/04/2008"));
        // No takes "Seleccionar", which closes the list and opens UnifacturaV with the first free
        // number, the list's date and the client.
        script.expect(esPregunta, modal::No);
        l->CmdFacturasPendientes->click();
        QVERIFY(!l->isLoaded());
        UnifacturaV *u = form<UnifacturaV>();
        QVERIFY(u->isVisible());
        QCOMPARE(u->windowTitle(), QStringLiteral("UniFactura"));
        QCOMPARE(u->NumFact, QStringLiteral("FV08/04/00001"));
        QCOMPARE(u->Fecha, QStringLiteral("12/04/2008"));
        QCOMPARE(u->Id_Cli, ana);
        QCOMPARE(u->recordCount(), 3);
        QVERIFY(!u->CmdFacturar->isEnabled());
        QVERIFY(u->MshOdts->RowHeight(1) <= 15);
        // Amounts as money, dates day first.
        bool visto = false;
        for (int r = 2; r < u->MshOdts->Rows(); ++r)
            if (u->MshOdts->TextMatrix(r, 1) == QStringLiteral("AR08/04/00002")) {
                // 125.5 is shown with two decimals and a decimal comma, and the stored date is
                // shown day first.
                QCOMPARE(u->MshOdts->TextMatrix(r, 3), QStringLiteral("125,50"));
                QCOMPARE(u->MshOdts->TextMatrix(r, 2), QStringLiteral("11/04/2008"));
                visto = true;
            }
        QVERIFY(visto);
        // Add hides the row and moves on; twice on one sale keeps it once; remove shows it again.
        anadir(u, QStringLiteral("AR08/04/00001"));
        QVERIFY(u->CmdFacturar->isEnabled());
        // Adding the same sale a second time leaves the chosen list unchanged.
        anadir(u, QStringLiteral("AR08/04/00001"));
        QCOMPARE(u->chosen(), QStringList{QStringLiteral("AR08/04/00001")});
        anadir(u, QStringLiteral("AR08/04/00003"));
        // The last added sale is the list's current item, so KewlButtons1 removes it, leaving only
        // the first.
        QCOMPARE(u->List1->currentItem()->text(), QStringLiteral("AR08/04/00003"));
        u->KewlButtons1->click();
        QCOMPARE(u->chosen(), QStringList{QStringLiteral("AR08/04/00001")});
        anadir(u, QStringLiteral("AR08/04/00002"));
        // Meanwhile the second chosen sale is invoiced elsewhere: it is skipped.
        f.db()->execute(QStringLiteral("update Albaranes set NFactura='FV08/04/00005' where Id_Alb='AR08/04/00002'"));
        script.answer(modal::Yes, QStringLiteral("¿Marcar como pagada?"));
        script.expect([](const modal::Prompt &p) {
            return p.kind == modal::Prompt::Report && p.text.endsWith(QStringLiteral("/VORNAFACVENTA2.rpt"))
                   && p.detail == QStringLiteral("{Albaranes.Id_Alb} like [\"AR08/04/00001\"]");
        }, modal::Ok, QStringLiteral("grouped invoice preview"));
        // Only the sale still pending reaches the report filter, in the file name case this window
        // uses.
        u->CmdFacturar->click();
        QVERIFY(!u->isLoaded());
        QVERIFY(f.menu->isEnabled());
        // Only the sale still pending is on the invoice.
        QCOMPARE(f.db()->rows(QStringLiteral("select Id_Fac, Id_Cli, Fecha, Pagado, Total from Facturas")).value(0),
                 (QVariantList{QStringLiteral("FV08/04/00001"), ana, QStringLiteral("2008-04-12"), 232.0, 232.0}));
        // The payment carries a date of its own, the same one multiFacturaInvoicesEachSale checks,
        // not the invoice date.
        QCOMPARE(f.db()->rows(QStringLiteral("select Fecha, Cantidad from Cobros")).value(0),
                 (QVariantList{QStringLiteral("2008-04-15"), 232.0}));
        // The sale invoiced elsewhere keeps the number it got there; no second invoice is made for
        // it.
        QCOMPARE(f.valor(QStringLiteral("select NFactura from Albaranes where Id_Alb='AR08/04/00002'")).toString(),
                 QStringLiteral("FV08/04/00005"));
        script.verifyDone();
    }

    void multiFacturaInvoicesEachSale()
    {
        // Sales of two clients; the third, with final argument 0, is not offered, so recordCount
        // below is 2.
        f.venta(QStringLiteral("AR08/04/00001"), ana, QStringLiteral("2008-04-01"), QStringLiteral("100"), QStringLiteral("No"), 2);
        f.venta(QStringLiteral("AR08/04/00002"), luis, QStringLiteral("2008-04-02"), QStringLiteral("50"));
        f.venta(QStringLiteral("AR08/04/00003"), luis, QStringLiteral("2008-04-03"), QStringLiteral("50"), QStringLiteral("No"), 0);
        ScriptedModal script;
        LVRecambios *l = abrirLista();
        l->OpcProxFecha->setText(QStringLiteral("14/04/2008"));
        l->CmdMultiFactura->click();
        QVERIFY(!l->isLoaded());
        MultiFacturaV *m = form<MultiFacturaV>();
        QVERIFY(m->isVisible());
        QCOMPARE(m->windowTitle(), QStringLiteral("MultiFactura"));
        QCOMPARE(m->Id_Cli, 1);
        QCOMPARE(m->recordCount(), 2);
        anadir(m, QStringLiteral("AR08/04/00001"));
        anadir(m, QStringLiteral("AR08/04/00002"));
        script.answer(modal::Yes, QStringLiteral("¿Marcar como pagada?"));
        QStringList previas;
        for (int i = 0; i < 2; ++i)
            script.answerWith([&previas](const modal::Prompt &p) {
                previas << p.detail;
                return modal::Answer{modal::Ok, QString()};
            });
        m->CmdFacturar->click();
        QVERIFY(!m->isLoaded());
        QCOMPARE(previas, (QStringList{QStringLiteral("{Albaranes.Id_Alb}='AR08/04/00001'"),
                                       QStringLiteral("{Albaranes.Id_Alb}='AR08/04/00002'")}));
        const QList<QVariantList> facturas =
            f.db()->rows(QStringLiteral("select Id_Fac, Id_Cli, Fecha, Pagado, Total from Facturas order by Id_Fac"));
        QCOMPARE(facturas.size(), 2);
        // Each sale becomes its own invoice numbered in order of choice: 100 × 1.16 = 116 for the
        // first client and 50 × 1.16 = 58 for the second. Both carry the date typed in the list.
        QCOMPARE(facturas.at(0), (QVariantList{QStringLiteral("FV08/04/00001"), ana, QStringLiteral("2008-04-14"), 116.0, 116.0}));
        QCOMPARE(facturas.at(1), (QVariantList{QStringLiteral("FV08/04/00002"), luis, QStringLiteral("2008-04-14"), 58.0, 58.0}));
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Cobros where Fecha='2008-04-15'")), 2);
        QCOMPARE(f.valor(QStringLiteral("select NFactura from Albaranes where Id_Alb='AR08/04/00002'")).toString(), QStringLiteral("FV08/04/00002"));
        // Invoicing does not change the sale's own date.
        QCOMPARE(f.valor(QStringLiteral("select Fecha from Albaranes where Id_Alb='AR08/04/00001'")).toString(), QStringLiteral("2008-04-01"));
        script.verifyDone();
    }

    // "Multi Factura" of several sales on a file whose earlier invoice numbers mix forms: each invoice takes the
    // next number of the prefix and digits over the whole file, one in use is passed over, and every sale is
    // invoiced.
    void multiFacturaOnAFileWhoseNumbersMixForms_data()
    {
        QTest::addColumn<QString>("patron");
        QTest::addColumn<QStringList>("facturas");
        QTest::addColumn<QStringList>("esperadas");
        QStringList conLetras;
        for (int i = 1; i <= 25; ++i)
            conLetras << QStringLiteral("FV08/03/%1").arg(i, 5, 10, QLatin1Char('0'));
        QStringList otrasFormas{QStringLiteral("FV08/04/00004")};
        for (int i = 1; i <= 25; ++i)
            otrasFormas << QStringLiteral("FV08/04/A%1").arg(i, 4, 10, QLatin1Char('0'));
        // With empty settings, numbers are bare digits: lettered invoices do not count, so
        // numbering starts at 00001.
        QTest::newRow("settings empty, earlier invoices with letters")
            << QString() << conLetras << QStringList{"00001", "00002", "00003"};
        // A bare 00041 among them is the highest bare number, so the three new invoices are 00042
        // to 00044.
        QTest::newRow("settings empty, a bare invoice among them")
            << QString() << (conLetras + QStringList{QStringLiteral("00041")}) << QStringList{"00042", "00043", "00044"};
        // Only the prefix followed by five digits counts: FV08/04/00004 gives 00005 onward, and
        // the A-numbered forms are ignored.
        QTest::newRow("other forms of the prefix above its numbers")
            << QStringLiteral("FV&Año&/&Mes&/&") << otrasFormas
            << QStringList{"FV08/04/00005", "FV08/04/00006", "FV08/04/00007"};
    }

    void multiFacturaOnAFileWhoseNumbersMixForms()
    {
        QFETCH(QString, patron);
        QFETCH(QStringList, facturas);
        QFETCH(QStringList, esperadas);
        // Earlier sales are numbered from AR08/03/00101 up so they never clash with the new
        // AR08/04 sales.
        int guardada = 100;
        for (const QString &n : facturas) {
            f.venta(QStringLiteral("AR08/03/%1").arg(++guardada, 5, 10, QLatin1Char('0')), ana, QStringLiteral("2008-03-01"),
                    QStringLiteral("10"), n);
            // Each earlier number is both on a sale and in Facturas, so either table could hold
            // the highest number.
            f.db()->execute(QStringLiteral("insert into Facturas (Id_Fac, Id_Cli, Fecha, Pagado, Total) values (?, ?, '2008-03-01', 0, 11.6)"),
                            {n, ana});
        }
        const QStringList albaranes{"AR08/04/00001", "AR08/04/00002", "AR08/04/00003"};
        for (const QString &a : albaranes)
            f.venta(a, luis, QStringLiteral("2008-04-01"), QStringLiteral("50"));
        NumFacVentas = patron;
        ScriptedModal script;
        LVRecambios *l = abrirLista();
        QCOMPARE(l->txtProxFact->text(), esperadas.first());
        l->CmdMultiFactura->click();
        MultiFacturaV *m = form<MultiFacturaV>();
        QVERIFY(m->isVisible());
        for (const QString &a : albaranes)
            anadir(m, a);
        script.answer(modal::No, QStringLiteral("¿Marcar como pagada?"));
        for (int i = 0; i < 3; ++i)
            script.answerWith([](const modal::Prompt &) { return modal::Answer{modal::Ok, QString()}; });
        m->CmdFacturar->click();
        QVERIFY(!m->isLoaded());
        QStringList dadas;
        for (const QString &a : albaranes)
            dadas << f.valor(QStringLiteral("select NFactura from Albaranes where Id_Alb=?"), {a}).toString();
        // The numbers are given in the order the sales were chosen.
        QCOMPARE(dadas, esperadas);
        for (const QString &n : esperadas)
            QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Facturas where Id_Fac=?"), {n}), 1);
        script.verifyDone();
    }

    // Sales chosen in the batch and invoiced or deleted elsewhere before "Facturar" are passed over (no second
    // invoice), and the window names them at the end with the reason.
    void multiFacturaNamesTheSalesItPassedOver()
    {
        f.venta(QStringLiteral("AR08/04/00001"), ana, QStringLiteral("2008-04-01"), QStringLiteral("100"));
        f.venta(QStringLiteral("AR08/04/00002"), luis, QStringLiteral("2008-04-02"), QStringLiteral("50"));
        f.venta(QStringLiteral("AR08/04/00003"), luis, QStringLiteral("2008-04-03"), QStringLiteral("60"));
        ScriptedModal script;
        LVRecambios *l = abrirLista();
        l->CmdMultiFactura->click();
        MultiFacturaV *m = form<MultiFacturaV>();
        anadir(m, QStringLiteral("AR08/04/00001"));
        anadir(m, QStringLiteral("AR08/04/00002"));
        anadir(m, QStringLiteral("AR08/04/00003"));
        // Meanwhile, on another window: one is invoiced, another deleted.
        f.db()->execute(QStringLiteral("update Albaranes set NFactura='FV08/04/00009' where Id_Alb='AR08/04/00002'"));
        f.db()->execute(QStringLiteral("delete from Salidas where Id_Alb='AR08/04/00003'"));
        f.db()->execute(QStringLiteral("delete from Albaranes where Id_Alb='AR08/04/00003'"));
        script.answer(modal::No, QStringLiteral("¿Marcar como pagada?"));
        script.expect([](const modal::Prompt &p) {
            return p.kind == modal::Prompt::Report && p.detail == QStringLiteral("{Albaranes.Id_Alb}='AR08/04/00001'");
        }, modal::Ok, QStringLiteral("the one invoice"));
        // The closing message lists each skipped sale with its reason, and gives the invoice
        // number when the sale was invoiced elsewhere.
        script.answer(modal::Ok, QStringLiteral("No se han facturado estos albaranes:\n"
                                                "AR08/04/00002: ya está facturado (FV08/04/00009).\n"
                                                "AR08/04/00003: ya no existe."));
        m->CmdFacturar->click();
        QVERIFY(!m->isLoaded());
        // Only the sale still pending is invoiced.
        QCOMPARE(f.db()->rows(QStringLiteral("select Id_Fac from Facturas")), (QList<QVariantList>{{QStringLiteral("FV08/04/00001")}}));
        QCOMPARE(f.valor(QStringLiteral("select NFactura from Albaranes where Id_Alb='AR08/04/00002'")).toString(),
                 QStringLiteral("FV08/04/00009"));
        script.verifyDone();
    }

    // A number typed in the list's box that another workstation has used by the time the choosing window invoices is
    // refused with nothing written, and the next free number is taken on the next try; a proposal left as it was
    // would have moved on by itself.
    void aTypedNumberTakenMeanwhileIsRefused_data()
    {
        QTest::addColumn<bool>("multi");
        QTest::newRow("UniFactura") << false;
        QTest::newRow("MultiFactura") << true;
    }

    void aTypedNumberTakenMeanwhileIsRefused()
    {
        QFETCH(bool, multi);
        f.venta(QStringLiteral("AR08/04/00001"), ana, QStringLiteral("2008-04-10"), QStringLiteral("100"));
        f.venta(QStringLiteral("AR08/04/00002"), ana, QStringLiteral("2008-04-11"), QStringLiteral("50"));
        ScriptedModal script;
        LVRecambios *l = abrirLista();
        l->txtProxFact->setText(QStringLiteral("FV08/04/00050"));
        ChooseDocuments *w = nullptr;
        if (multi) {
            l->CmdMultiFactura->click();
            w = form<MultiFacturaV>();
        } else {
            script.expect(esPregunta, modal::No);
            l->CmdFacturasPendientes->click();
            w = form<UnifacturaV>();
        }
        anadir(w, QStringLiteral("AR08/04/00001"));
        f.db()->execute(QStringLiteral("insert into Facturas (Id_Fac, Id_Cli, Fecha, Total) values ('FV08/04/00050', ?, '2008-04-12', 1)"),
                        {luis});
        script.answer(modal::Ok, QStringLiteral("El número de factura FV08/04/00050 ya está en uso."));
        w->CmdFacturar->click();
        // Refused: the window stays open, no sale is marked, and NumFact moves to 00051, the next
        // after the taken one.
        QVERIFY(w->isVisible());
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Albaranes where NFactura<>'No'")), 0);
        QCOMPARE(w->NumFact, QStringLiteral("FV08/04/00051"));
        script.answer(modal::No, QStringLiteral("¿Marcar como pagada?"));
        script.expect(VentasFixture::esInforme, modal::Ok);
        // The second try invoices under 00051 with no further question about the number.
        w->CmdFacturar->click();
        QVERIFY(!w->isLoaded());
        QCOMPARE(f.valor(QStringLiteral("select NFactura from Albaranes where Id_Alb='AR08/04/00001'")).toString(),
                 QStringLiteral("FV08/04/00051"));
        script.verifyDone();
    }

    // The invoices of several sales are stored to the cent, as printed: the VAT on the base rounded to the cent,
    // the total their sum, and the paid amount and the payment that total. On paper, base and VAT add up to the
    // total the row holds, and a paid invoice leaves nothing pending.
    void invoicesOfSeveralSalesAreStoredAsPrinted_data()
    {
        QTest::addColumn<QString>("camino");
        QTest::addColumn<QStringList>("totales");  // each invoice's total, as printed
        // Worked totals, VAT rounded per invoice: 1762.87 + 282.06 = 2044.93, 10.01 + 1.60 =
        // 11.61, and 0.05 + 0.01 = 0.06.
        QTest::newRow("Multi Factura") << "multi" << QStringList{"2.044,93", "11,61", "0,06"};
        // Grouped: base 1772.93, VAT 283.6688 rounded to 283.67, total 2056.60.
        QTest::newRow("Uni Factura, Todas") << "todas" << QStringList{"2.056,60"};
        QTest::newRow("Uni Factura, Seleccionar") << "seleccionar" << QStringList{"2.056,60"};
    }

    void invoicesOfSeveralSalesAreStoredAsPrinted()
    {
        QFETCH(QString, camino);
        QFETCH(QStringList, totales);
        // Nets whose 16 % falls between cents: 282,0592, 1,6016 and 0,008.
        f.venta(QStringLiteral("AR08/04/00001"), ana, QStringLiteral("2008-04-10"), QStringLiteral("1762.87"), QStringLiteral("No"), 3);
        f.venta(QStringLiteral("AR08/04/00002"), ana, QStringLiteral("2008-04-11"), QStringLiteral("10.01"));
        f.venta(QStringLiteral("AR08/04/00003"), ana, QStringLiteral("2008-04-12"), QStringLiteral("0.05"));
        ScriptedModal script;
        LVRecambios *l = abrirLista();
        // One text per expected invoice, filled by the aPdf answers in print order, which the
        // checks match to invoices sorted by number.
        QList<QString> papeles(totales.size());
        if (camino == QLatin1String("multi")) {
            l->CmdMultiFactura->click();
            MultiFacturaV *m = form<MultiFacturaV>();
            for (const QString &a : {QStringLiteral("AR08/04/00001"), QStringLiteral("AR08/04/00002"), QStringLiteral("AR08/04/00003")})
                anadir(m, a);
            script.answer(modal::Yes, QStringLiteral("¿Marcar como pagada?"));
            for (int i = 0; i < papeles.size(); ++i)
                script.answerWith(f.aPdf(papeles[i], QStringLiteral("multi%1").arg(i)));
            m->CmdFacturar->click();
            QVERIFY(!m->isLoaded());
        } else if (camino == QLatin1String("todas")) {
            script.expect(esPregunta, modal::Yes);
            script.answer(modal::Yes, QStringLiteral("¿Marcar como PAGADA?"));
            script.answerWith(f.aPdf(papeles[0], QStringLiteral("todas")));
            l->CmdFacturasPendientes->click();
        } else {
            script.expect(esPregunta, modal::No);
            l->CmdFacturasPendientes->click();
            UnifacturaV *u = form<UnifacturaV>();
            for (const QString &a : {QStringLiteral("AR08/04/00001"), QStringLiteral("AR08/04/00002"), QStringLiteral("AR08/04/00003")})
                anadir(u, a);
            script.answer(modal::Yes, QStringLiteral("¿Marcar como pagada?"));
            script.answerWith(f.aPdf(papeles[0], QStringLiteral("seleccionar")));
            u->CmdFacturar->click();
            QVERIFY(!u->isLoaded());
        }
        script.verifyDone();
        const QList<QVariantList> facturas =
            f.db()->rows(QStringLiteral("select Id_Fac, Total, Pagado from Facturas order by Id_Fac"));
        QCOMPARE(facturas.size(), totales.size());
        // Takes base, VAT and total from the printed text; [\s\S]* lets a match span lines.
        static const QRegularExpression cifras(
            QStringLiteral("Base imponible\\s+([0-9.,]+)[\\s\\S]*IVA 16 %\\s+([0-9.,]+)[\\s\\S]*TOTAL FACTURA\\s+([0-9.,]+)"));
        for (int i = 0; i < facturas.size(); ++i) {
            const QString numero = facturas.at(i).at(0).toString();
            const Decimal total = Decimal::fromVariant(facturas.at(i).at(1));
            QVERIFY2(papeles.at(i).contains(numero), qPrintable(numero + QStringLiteral(" not in:\n") + papeles.at(i)));
            const QRegularExpressionMatch m = cifras.match(papeles.at(i));
            QVERIFY2(m.hasMatch(), qPrintable(papeles.at(i)));
            const Decimal base = *Decimal::parse(m.captured(1));
            const Decimal iva = *Decimal::parse(m.captured(2));
            QCOMPARE(m.captured(3), totales.at(i));
            // What is stored is what is printed, and the paper adds up.
            QCOMPARE(total, *Decimal::parse(m.captured(3)));
            QCOMPARE(base + iva, total);
            // The printed VAT is the base at 16 % rounded to the cent, not the sum of unrounded
            // VAT amounts.
            QCOMPARE(iva, (base * Decimal(16) / Decimal(100)).rounded(2));
            QCOMPARE(Decimal::fromVariant(facturas.at(i).at(2)), total);
            QCOMPARE(Decimal::fromVariant(f.valor(QStringLiteral("select sum(Cantidad) from Cobros where NFactura=?"), {numero})),
                     total);
            // A paid invoice leaves no difference between Total and Pagado.
            QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Facturas where Id_Fac=? and Total - Pagado <> 0"), {numero}), 0);
        }
    }

    // The date the choosing windows were given is read again when they invoice: one that is no date refuses the
    // invoice before the question, with nothing written.
    void aChoosingWindowsDateThatIsNoDateIsRefused_data()
    {
        QTest::addColumn<bool>("multi");
        QTest::addColumn<QString>("fecha");
        // Each window's emptied date box and a day its month lacks: both must be refused.
        QTest::newRow("MultiFactura, emptied") << true << "__/__/____";
        QTest::newRow("MultiFactura, impossible") << true << "31/02/2026";
        QTest::newRow("UniFactura, emptied") << false << "";
        QTest::newRow("UniFactura, impossible") << false << "31/02/2026";
    }

    void aChoosingWindowsDateThatIsNoDateIsRefused()
    {
        QFETCH(bool, multi);
        QFETCH(QString, fecha);
        f.venta(QStringLiteral("AR08/04/00001"), ana, QStringLiteral("2008-04-10"), QStringLiteral("100"));
        f.venta(QStringLiteral("AR08/04/00002"), ana, QStringLiteral("2008-04-11"), QStringLiteral("50"));
        ScriptedModal script;
        LVRecambios *l = abrirLista();
        ChooseDocuments *w = nullptr;
        if (multi) {
            l->CmdMultiFactura->click();
            w = form<MultiFacturaV>();
        } else {
            script.expect(esPregunta, modal::No);
            l->CmdFacturasPendientes->click();
            w = form<UnifacturaV>();
        }
        anadir(w, QStringLiteral("AR08/04/00001"));
        // The date is replaced after a sale is chosen, so Facturar is enabled and the check
        // happens when it is clicked.
        w->Fecha = fecha;
        script.expect([](const modal::Prompt &p) { return p.text.startsWith(QStringLiteral("La fecha no es válida")); },
                      modal::Ok, QStringLiteral("La fecha no es válida"));
        w->CmdFacturar->click();
        // The refusal comes before the question about paying, so no sale, invoice or payment is
        // written, and the window stays open.
        QVERIFY(w->isVisible());
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Albaranes where NFactura<>'No'")), 0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Facturas")), 0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Cobros")), 0);
        script.verifyDone();
    }

    // The check every test of these windows ends with: a document's amounts beyond the cent are found, the sales the
    // test put in as an older file's are not.
    void theCheckOfDocumentsFindsAmountsBeyondTheCent()
    {
        f.venta(QStringLiteral("AR08/04/00001"), ana, QStringLiteral("2008-04-10"), QStringLiteral("10.105"));
        // A sale row planted directly with a total beyond the cent, as an older file might hold.
        f.db()->execute(QStringLiteral("insert into Albaranes (Id_Alb, Id_Cli, Suma, Nominal, Iva, Total) "
                                       "values ('AR08/04/00002', ?, '10.01', '10.01', '1.60', '11.6116')"), {ana});
        f.db()->execute(QStringLiteral("insert into Facturas (Id_Fac, Id_Cli, Fecha, Pagado, Total) "
                                       "values ('FV08/04/00001', ?, '2008-04-12', 0, 2044.9292)"), {ana});
        // A payment of exactly two decimals is not reported.
        f.db()->execute(QStringLiteral("insert into Cobros (NFactura, Fecha, Cantidad) values ('FV08/04/00002', '2008-04-12', 11.72)"));
        // Only the two planted rows are named. The sale made with f.venta at 10.105 is not
        // reported, since the fixture lists it in f.anteriores.
        QCOMPARE(VentasFixture::importesConMasDeDosDecimales(*f.db(), f.anteriores),
                 (QStringList{QStringLiteral("Albaranes.Total AR08/04/00002: 11.6116"),
                              QStringLiteral("Facturas.Total FV08/04/00001: 2044.9292")}));
        // The planted rows are removed before the test ends, so their amounts do not stay in the
        // file.
        f.db()->execute(QStringLiteral("delete from Albaranes where Id_Alb='AR08/04/00002'"));
        f.db()->execute(QStringLiteral("delete from Facturas"));
    }

    void multiFacturaWithNothingPendingOpensEmpty()
    {
        // The only sale is already invoiced, so the batch window opens with no rows and Facturar
        // disabled.
        f.venta(QStringLiteral("AR08/04/00001"), ana, QStringLiteral("2008-04-01"), QStringLiteral("100"), QStringLiteral("FV08/04/00001"));
        ScriptedModal script;
        LVRecambios *l = abrirLista();
        l->CmdMultiFactura->click();
        MultiFacturaV *m = form<MultiFacturaV>();
        QVERIFY(m->isVisible());
        QCOMPARE(m->recordCount(), 0);
        QVERIFY(!m->CmdFacturar->isEnabled());
        // Leaving the window gives the menu back.
        m->CmdSalir->click();
        QVERIFY(f.menu->isEnabled());
        script.verifyDone();
    }

    void aFailedBatchLeavesNothingAndTheSameNumber()
    {
        f.venta(QStringLiteral("AR08/04/00001"), ana, QStringLiteral("2008-04-01"), QStringLiteral("100"));
        f.venta(QStringLiteral("AR08/04/00002"), luis, QStringLiteral("2008-04-02"), QStringLiteral("50"));
        // The second invoice fails.
        f.db()->executeNative(QStringLiteral("CREATE TRIGGER falla BEFORE INSERT ON Facturas WHEN NEW.Id_Fac='FV08/04/00002' "
                                             "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
        ScriptedModal script;
        LVRecambios *l = abrirLista();
        l->CmdMultiFactura->click();
        MultiFacturaV *m = form<MultiFacturaV>();
        anadir(m, QStringLiteral("AR08/04/00001"));
        anadir(m, QStringLiteral("AR08/04/00002"));
        script.answer(modal::No, QStringLiteral("¿Marcar como pagada?"));
        script.expect([](const modal::Prompt &p) { return p.icon == modal::Critical; }, modal::Ok, QStringLiteral("error"));
        m->CmdFacturar->click();
        QVERIFY(m->isVisible());
        // Nothing is kept, not even the first invoice, and NumFact keeps its number for the next
        // try.
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Facturas")), 0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Albaranes where NFactura<>'No'")), 0);
        QCOMPARE(m->NumFact, QStringLiteral("FV08/04/00001"));
        script.verifyDone();
    }

    void aFailedChoiceInvoiceLeavesNothingAndTheSameNumber()
    {
        f.venta(QStringLiteral("AR08/04/00001"), ana, QStringLiteral("2008-04-10"), QStringLiteral("200"));
        f.venta(QStringLiteral("AR08/04/00002"), ana, QStringLiteral("2008-04-11"), QStringLiteral("120"));
        f.db()->executeNative(QStringLiteral("CREATE TRIGGER falla BEFORE INSERT ON Cobros BEGIN SELECT RAISE(ABORT, 'x'); END"));
        ScriptedModal script;
        LVRecambios *l = abrirLista();
        script.expect(esPregunta, modal::No);
        l->CmdFacturasPendientes->click();
        UnifacturaV *u = form<UnifacturaV>();
        anadir(u, QStringLiteral("AR08/04/00001"));
        anadir(u, QStringLiteral("AR08/04/00002"));
        script.answer(modal::Yes, QStringLiteral("¿Marcar como pagada?"));
        script.expect([](const modal::Prompt &p) { return p.icon == modal::Critical; }, modal::Ok, QStringLiteral("error"));
        u->CmdFacturar->click();
        QVERIFY(u->isVisible());
        // The failed payment leaves no invoice and no sale marked.
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Albaranes where NFactura<>'No'")), 0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Facturas")), 0);
        QCOMPARE(u->NumFact, QStringLiteral("FV08/04/00001"));
        script.verifyDone();
    }

    void aFailedGroupedInvoiceLeavesNothing()
    {
        f.venta(QStringLiteral("AR08/04/00001"), ana, QStringLiteral("2008-04-10"), QStringLiteral("200"));
        f.venta(QStringLiteral("AR08/04/00002"), ana, QStringLiteral("2008-04-11"), QStringLiteral("120"));
        // The trigger makes the grouped invoice from "Todas" fail.
        f.db()->executeNative(QStringLiteral("CREATE TRIGGER falla BEFORE INSERT ON Facturas BEGIN SELECT RAISE(ABORT, 'x'); END"));
        ScriptedModal script;
        LVRecambios *l = abrirLista();
        script.expect(esPregunta, modal::Yes);
        script.answer(modal::No, QStringLiteral("¿Marcar como PAGADA?"));
        script.expect([](const modal::Prompt &p) { return p.icon == modal::Critical; }, modal::Ok, QStringLiteral("error"));
        l->CmdFacturasPendientes->click();
        // The list stays open with no sale marked.
        QVERIFY(l->isVisible());
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Albaranes where NFactura<>'No'")), 0);
        // The list's proposed number is unchanged after the failure.
        QCOMPARE(l->txtProxFact->text(), QStringLiteral("FV08/04/00001"));
        script.verifyDone();
    }
};

TALLER_TEST_MAIN(TestFacturacionVentas)
#include "tst_facturacionventas.moc"
