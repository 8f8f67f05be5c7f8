// Bank receipts for a client reached through the client search, and the list that prints and deletes them.
#include "ayuda.h"
#include "format.h"
#include "importes.h"
#include "amountinwords.h"
#include "listadorecibos.h"
#include "numbering.h"
#include "opcentrada.h"
#include "recibos.h"
#include "settings.h"
#include "testmain.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace prueba;

// Drives the bank receipt window and the receipt list on a program with a fixed date, two clients
// and a set of unpaid invoices.
class TestRecibos : public QObject, public ProgramaDeCobros {
    Q_OBJECT

    Recibos *abrirRecibos()
    {
        // Returns nullptr unless the client search is showing and the menu has been disabled, so
        // callers fail on QVERIFY(w) instead of accepting a client in a search that never opened.
        menu->Toolbar1_ButtonClick(QStringLiteral("Recibos Bancarios"));
        if (!form<BusquedaClientes>()->isVisible() || menu->isEnabled())
            return nullptr;
        aceptarCliente(1);
        return form<Recibos>();
    }

    // Scans data rows from 1, row 0 being the header, matching the invoice number in column 1;
    // gives -1 when absent. The tests look invoices up by number because they do not rely on row
    // order.
    static int filaDe(FlexGrid *g, const QString &numero)
    {
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, 1) == numero)
                return r;
        return -1;
    }

    // setCurrentIndex alone does not emit QComboBox::activated, which Qt emits only on user
    // choice, so it is emitted by hand to run the window's handler as a user's pick would.
    static void elegirPlazo(Recibos *w, const QString &plazo)
    {
        const int i = w->ComboFormaPago->findText(plazo);
        w->ComboFormaPago->setCurrentIndex(i);
        emit w->ComboFormaPago->activated(i);
    }

    // Reads only the first recibosEnPlan boxes of a control array, so a "30-60 DÍAS" plan gives
    // two texts even though three boxes exist.
    static QStringList plan(Recibos *w, ControlArray<QLineEdit> &cajas)
    {
        QStringList out;
        for (int i = 0; i < w->recibosEnPlan(); ++i)
            out << cajas[i]->text();
        return out;
    }

private slots:
    void init()
    {
        if (!prepararPrograma())
            return;
        // With this fixed date and numbering pattern the first receipt of the month is expected as
        // 08/04/00001, and stored receipts carry the date 2008-04-20.
        fijarHoy(QDate(2008, 4, 20));
        NumRecibos = QStringLiteral("Año&/&Mes&/&");
        db = Database::open(programa->databasePath());
        // Client 1 has bank data and payment day 5, which set the due dates below; client 2 has
        // neither and no invoices.
        db->execute(QStringLiteral("insert into Clientes (Codigo, Nombre, NumeroCuenta, Banco, Sucursal, DiaDePago) "
                                   "values ('0001', 'ANA GARCIA', '0049 1500 05 1234567890', 'BANCO', 'CENTRO', 5)"));
        db->execute(QStringLiteral("insert into Clientes (Codigo, Nombre) values ('0002', 'BEATRIZ RUIZ')"));
        // Unpaid work-order invoices: one of two orders, one of one; a partly paid one is not offered.
        db->execute(QStringLiteral("insert into FacturasODT (NFactura, Fecha, Importe, Pagado) values ('FR/1', '2008-03-05', 1234.5, 0)"));
        db->execute(QStringLiteral("insert into FacturasODT (NFactura, Fecha, Importe, Pagado) values ('FR/2', '2008-03-06', 100, 0)"));
        db->execute(QStringLiteral("insert into FacturasODT (NFactura, Fecha, Importe, Pagado) values ('FR/3', '2008-03-07', 50, 10)"));
        db->execute(QStringLiteral("insert into ODTS (NODT, Id_Cli, NFactura) values ('OR/1', 1, 'FR/1')"));
        db->execute(QStringLiteral("insert into ODTS (NODT, Id_Cli, NFactura) values ('OR/2', 1, 'FR/1')"));
        db->execute(QStringLiteral("insert into ODTS (NODT, Id_Cli, NFactura) values ('OR/3', 1, 'FR/2')"));
        db->execute(QStringLiteral("insert into ODTS (NODT, Id_Cli, NFactura) values ('OR/4', 1, 'FR/3')"));
        // A counter-sale invoice of three sale lines.
        db->execute(QStringLiteral("insert into Facturas (Id_Fac, Id_Cli, Fecha, Total, Pagado) values ('FV/1', 1, '2008-04-01', 200, 0)"));
        db->execute(QStringLiteral("insert into Albaranes (Id_Alb, Id_Cli, NFactura, Total) values ('AV/1', 1, 'FV/1', '200')"));
        for (int i = 0; i < 3; ++i)
            db->execute(QStringLiteral("insert into Salidas (Id_Alb, Descripcion, Cantidad, Precio) values ('AV/1', 'PIEZA', 1, 10)"));
        // The collection menu is opened last, after all the data is stored.
        abrirMenuDeCobros();
    }

    void cleanup()
    {
        // Runs after every test row, so each starts from a fresh program and database.
        terminarCobros();
    }

    void theToolbarOpensTheSearchThenTheReceiptsOfTheClient()
    {
        ScriptedModal script;
        Recibos *w = abrirRecibos();
        QVERIFY(w && w->isVisible());
        QVERIFY(w->isEnabled());
        QVERIFY(menu->isEnabled());
        QVERIFY(!form<BusquedaClientes>()->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("Recibos Bancarios"));
        QCOMPARE(w->TxtNombre->text(), QStringLiteral("ANA GARCIA"));
        QCOMPARE(w->txtBanco->text(), QStringLiteral("BANCO"));
        QCOMPARE(w->txtDiaPago->text(), QStringLiteral("5"));
        // Each unpaid invoice once, with its whole amount.
        QStringList rep = columna(w->MSHReparaciones, 1);
        rep.sort();
        QCOMPARE(rep, (QStringList{"FR/1", "FR/2"}));
        QCOMPARE(w->MSHReparaciones->TextMatrix(filaDe(w->MSHReparaciones, "FR/1"), 3), QStringLiteral("1.234,50"));
        QCOMPARE(w->MSHReparaciones->TextMatrix(filaDe(w->MSHReparaciones, "FR/1"), 2), QStringLiteral("05/03/2008"));
        QCOMPARE(fila(w->MSHRecambios, 1, 1, 3), (QStringList{"FV/1", "01/04/2008", "200,00"}));
        QCOMPARE(w->MSHRecambios->Rows(), 2);
        QCOMPARE(w->LblTotal->text(), QStringLiteral("0,00"));
        // With no receipt stored yet the plan proposes number 00001; the due date is day 5 of the
        // current month, written with no leading zero on the day.
        QCOMPARE(w->TxtRecibo[0]->text(), QStringLiteral("08/04/00001"));
        QCOMPARE(w->TxtVencimiento[0]->text(), QStringLiteral("5/04/2008"));
        script.verifyDone();
    }

    void markedRowsAddUpOnMouseRelease()
    {
        ScriptedModal script;
        Recibos *w = abrirRecibos();
        QVERIFY(w);
        clicCelda(w->MSHReparaciones, filaDe(w->MSHReparaciones, "FR/1"), 1);
        clicCelda(w->MSHReparaciones, filaDe(w->MSHReparaciones, "FR/2"), 2);
        // Marking FR/1 in column 1 and FR/2 in column 2 adds 1.234,50 and 100,00 into 1.334,50.
        QCOMPARE(w->LblTotal->text(), QStringLiteral("1.334,50"));
        QCOMPARE(w->TxtImporte[0]->text(), QStringLiteral("1.334,50"));
        elegirPlazo(w, QStringLiteral("30-60 DÍAS"));
        // The 30-60 term splits 1.334,50 into two receipts of 667,25.
        QCOMPARE(plan(w, w->TxtImporte), (QStringList{"667,25", "667,25"}));
        // Every amount the window shows reads "#,##0.00".
        const QList<ImporteMostrado> importes = importesMostrados(w);
        QCOMPARE(importes.size(), 3);
        for (const ImporteMostrado &i : importes)
            QVERIFY2(formaDeDinero(i.texto), qPrintable(i.titulo + QLatin1Char(' ') + i.texto));
        // Entering another cell of a marked row unmarks it.
        clicCelda(w->MSHReparaciones, filaDe(w->MSHReparaciones, "FR/2"), 1);
        QCOMPARE(w->LblTotal->text(), QStringLiteral("1.234,50"));
        script.verifyDone();
    }

    // Marking rows by the keys does what clicking them does: the total follows every mark at once, and the
    // receipt stored collects it.
    void markingByKeysAddsUpAsClicking_data()
    {
        QTest::addColumn<bool>("teclas");
        QTest::newRow("mouse") << false;
        QTest::newRow("keys") << true;
    }

    void markingByKeysAddsUpAsClicking()
    {
        QFETCH(bool, teclas);
        ScriptedModal script;
        Recibos *w = abrirRecibos();
        QVERIFY(w);
        FlexGrid *g = w->MSHReparaciones;
        // Three rows: the header plus FR/1 and FR/2; their amounts are read from column 3 rather
        // than assumed, since the row order is not fixed.
        QCOMPARE(g->Rows(), 3);
        const Decimal primera = *Decimal::parse(g->TextMatrix(1, 3));
        const Decimal segunda = *Decimal::parse(g->TextMatrix(2, 3));
        // For the key path the grid gets focus with its cursor at row 1, column 1, so Down reaches
        // row 2, Up goes back to row 1, and Right moves to row 1, column 2.
        if (teclas) {
            g->setFocus();
            g->setRow(1);
            g->setCol(1);
        }
        // Row 2 marked, then row 1, then row 1 left for its next cell, which unmarks it.
        const QList<std::pair<int, int>> celdas = {{2, 1}, {1, 1}, {1, 2}};
        const QList<Qt::Key> movimientos = {Qt::Key_Down, Qt::Key_Up, Qt::Key_Right};
        const QList<Decimal> totales = {segunda, primera + segunda, segunda};
        for (int i = 0; i < celdas.size(); ++i) {
            if (teclas)
                QTest::keyClick(g, movimientos.at(i));
            else
                clicCelda(g, celdas.at(i).first, celdas.at(i).second);
            QCOMPARE(g->Row(), celdas.at(i).first);
            QCOMPARE(w->LblTotal->text(), totales.at(i).fixed(2));
            QCOMPARE(w->TxtImporte[0]->text(), totales.at(i).fixed(2));
        }
        QVERIFY(w->CmdCrearRecibos->isEnabled());
        w->CmdCrearRecibos->click();
        // Only row 2's amount is left marked when the receipt is stored, so the table holds that
        // single amount.
        QCOMPARE(db->scalar(QStringLiteral("select group_concat(Importe) from Recibos")).toDouble(), segunda.toDouble());
        script.verifyDone();
    }

    // A receipt collects something: a plan with a receipt of 0,00 is refused with a message and stores nothing;
    // one cent for each receipt is stored.
    void aReceiptOfZeroIsRefused_data()
    {
        QTest::addColumn<QString>("factura");
        QTest::addColumn<QString>("plazo");
        QTest::addColumn<QStringList>("importes");
        QTest::addColumn<bool>("rehusado");
        QTest::newRow("an invoice of 0,00") << "FR/10" << "A LA VISTA" << QStringList{"0,00"} << true;
        // 0,02 split into three gives 0,01, 0,01 and 0,00, so the last receipt would be zero; 0,03
        // gives one cent to each and is stored.
        QTest::newRow("two cents in three") << "FR/11" << "30-60-90 DÍAS" << QStringList{"0,01", "0,01", "0,00"} << true;
        QTest::newRow("three cents in three") << "FR/12" << "30-60-90 DÍAS" << QStringList{"0,01", "0,01", "0,01"} << false;
    }

    void aReceiptOfZeroIsRefused()
    {
        QFETCH(QString, factura);
        QFETCH(QString, plazo);
        QFETCH(QStringList, importes);
        QFETCH(bool, rehusado);
        db->execute(QStringLiteral("insert into Clientes (Codigo, Nombre) values ('0003', 'CARLOS PEREZ')"));
        // The three invoices are linked through orders to the third client, so each row marks only
        // its own invoice.
        const QList<std::pair<QString, double>> facturas = {{"FR/10", 0}, {"FR/11", 0.02}, {"FR/12", 0.03}};
        for (const auto &[numero, importe] : facturas) {
            db->execute(QStringLiteral("insert into FacturasODT (NFactura, Fecha, Importe, Pagado) values (?, '2008-04-01', ?, 0)"),
                        {numero, importe});
            db->execute(QStringLiteral("insert into ODTS (NODT, Id_Cli, NFactura) values (?, 3, ?)"), {numero, numero});
        }
        ScriptedModal script;
        menu->Toolbar1_ButtonClick(QStringLiteral("Recibos Bancarios"));
        aceptarCliente(3);
        Recibos *w = form<Recibos>();
        QVERIFY(w->isVisible());
        clicCelda(w->MSHReparaciones, filaDe(w->MSHReparaciones, factura), 1);
        elegirPlazo(w, plazo);
        QCOMPARE(plan(w, w->TxtImporte), importes);
        // A refusal must raise exactly this message; the table stays empty and the window stays
        // enabled either way.
        if (rehusado)
            script.answer(modal::Ok, QStringLiteral("No se puede crear un recibo de importe 0,00"));
        w->CmdCrearRecibos->click();
        script.verifyDone();
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from Recibos")).toInt(), rehusado ? 0 : 3);
        QVERIFY(w->isEnabled());
    }

    void theSearchButtonSwitchesToAnotherClient()
    {
        ScriptedModal script;
        Recibos *w = abrirRecibos();
        QVERIFY(w);
        clicCelda(w->MSHReparaciones, filaDe(w->MSHReparaciones, "FR/2"), 1);
        // Searching again disables the receipt window and opens the search with Destino set to
        // "Recibos", so accepting the client returns to this window.
        w->CmdBuscar->click();
        QVERIFY(!w->isEnabled());
        QVERIFY(form<BusquedaClientes>()->isVisible());
        QCOMPARE(form<BusquedaClientes>()->Destino, QStringLiteral("Recibos"));
        aceptarCliente(2);
        QVERIFY(w->isEnabled());
        QVERIFY(menu->isEnabled());
        QCOMPARE(w->TxtNombre->text(), QStringLiteral("BEATRIZ RUIZ"));
        // Client 2 has no invoices, so both grids keep only their header row.
        QCOMPARE(w->MSHReparaciones->Rows(), 1);
        QCOMPARE(w->MSHRecambios->Rows(), 1);
        // The selected total stays until something recomputes it.
        QCOMPARE(w->LblTotal->text(), QStringLiteral("100,00"));
        script.verifyDone();
    }

    void theEightTerms_data()
    {
        QTest::addColumn<QString>("plazo");
        QTest::addColumn<int>("altura");
        QTest::addColumn<QStringList>("vencimientos");
        QTest::addColumn<QStringList>("importes");
        // Due dates count from payment day 5 in April 2008: 30 days gives 5/05, 45 and 60 both
        // give 5/06, 90 gives 5/07; altura grows with the number of receipts, 1200, 1650 and 2190
        // for one, two and three.
        QTest::newRow("a la vista") << "A LA VISTA" << 1200 << QStringList{"5/04/2008"} << QStringList{"100,00"};
        QTest::newRow("30") << "30 DÍAS" << 1200 << QStringList{"5/05/2008"} << QStringList{"100,00"};
        QTest::newRow("45") << "45 DÍAS" << 1200 << QStringList{"5/06/2008"} << QStringList{"100,00"};
        QTest::newRow("60") << "60 DÍAS" << 1200 << QStringList{"5/06/2008"} << QStringList{"100,00"};
        QTest::newRow("90") << "90 DÍAS" << 1200 << QStringList{"5/07/2008"} << QStringList{"100,00"};
        QTest::newRow("30-60") << "30-60 DÍAS" << 1650 << QStringList{"5/05/2008", "5/06/2008"}
                               << QStringList{"50,00", "50,00"};
        QTest::newRow("60-90") << "60-90 DÍAS" << 1650 << QStringList{"5/06/2008", "5/07/2008"}
                               << QStringList{"50,00", "50,00"};
        QTest::newRow("30-60-90") << "30-60-90 DÍAS" << 2190 << QStringList{"5/05/2008", "5/06/2008", "5/07/2008"}
                                  << QStringList{"33,33", "33,33", "33,34"};
    }

    void theEightTerms()
    {
        QFETCH(QString, plazo);
        QFETCH(int, altura);
        QFETCH(QStringList, vencimientos);
        QFETCH(QStringList, importes);
        // Two April receipts already exist, so the plan proposes numbers from 00011 on; they take
        // ids 1 and 2, which is why the new rows are read with id > 2.
        db->execute(QStringLiteral("insert into Recibos (NRecibo, Fecha, Vto, Importe, Id_cli) values ('08/04/00009', '2008-04-01', '2008-04-01', 1, 1)"));
        db->execute(QStringLiteral("insert into Recibos (NRecibo, Fecha, Vto, Importe, Id_cli) values ('08/04/00010', '2008-04-01', '2008-04-01', 1, 1)"));
        ScriptedModal script;
        Recibos *w = abrirRecibos();
        QVERIFY(w);
        clicCelda(w->MSHReparaciones, filaDe(w->MSHReparaciones, "FR/2"), 1);
        QCOMPARE(w->LblTotal->text(), QStringLiteral("100,00"));
        elegirPlazo(w, plazo);
        QCOMPARE(w->recibosEnPlan(), int(vencimientos.size()));
        QCOMPARE(w->alturaRecibos(), altura);
        QCOMPARE(plan(w, w->TxtVencimiento), vencimientos);
        QCOMPARE(plan(w, w->TxtImporte), importes);
        const QStringList numeros = {"08/04/00011", "08/04/00012", "08/04/00013"};
        QCOMPARE(plan(w, w->TxtRecibo), numeros.mid(0, vencimientos.size()));
        // Second and third boxes are visible only when the plan has that many receipts.
        QCOMPARE(w->TxtRecibo[2]->isVisibleTo(w), vencimientos.size() == 3);
        QCOMPARE(w->TxtRecibo[1]->isVisibleTo(w), vencimientos.size() >= 2);

        w->CmdCrearRecibos->click();
        const auto filas = db->rows(QStringLiteral("select NRecibo, Fecha, Vto, Importe, Id_cli, Banco, Sucursal, NCuenta, "
                                                   "ImporteLetras from Recibos where id > 2 order by NRecibo"));
        QCOMPARE(filas.size(), vencimientos.size());
        double suma = 0;
        for (int i = 0; i < filas.size(); ++i) {
            const QVariantList &f = filas.at(i);
            QCOMPARE(f.at(0).toString(), numeros.at(i));
            QCOMPARE(f.at(1).toString(), QStringLiteral("2008-04-20"));
            // Vto is stored in ISO form, so the shown date is parsed and reformatted to compare,
            // e.g. "5/06/2008" as 2008-06-05.
            QCOMPARE(f.at(2).toString(), fmt::isoDate(*fmt::parseSpanishDate(vencimientos.at(i))));
            const double importe = fmt::parseNumber(importes.at(i)).value();
            QCOMPARE(f.at(3).toDouble(), importe);
            QCOMPARE(f.at(4).toInt(), 1);
            QCOMPARE(f.at(5).toString(), QStringLiteral("BANCO"));
            QCOMPARE(f.at(6).toString(), QStringLiteral("CENTRO"));
            QCOMPARE(f.at(7).toString(), QStringLiteral("0049 1500 05 1234567890"));
            // The stored words must match NumeroEnLetras for the same amount in euros.
            QCOMPARE(f.at(8).toString(), NumeroEnLetras(importe, QStringLiteral("Euros")).value());
            suma += importe;
        }
        // The sum is compared in cents through qRound, which absorbs floating-point error: 33.33 +
        // 33.33 + 33.34 rounds to 10000.
        QCOMPARE(qRound(suma * 100), 10000);
        // A plan is stored once: the button waits for the next plan.
        QVERIFY(!w->CmdCrearRecibos->isEnabled());
        elegirPlazo(w, plazo);
        // Choosing the term again proposes the next free numbers: after three receipts the first
        // box shows "08/04/" followed by 11 + 3 = 14 padded to five digits, 08/04/00014.
        QCOMPARE(w->TxtRecibo[0]->text(), numeros.at(vencimientos.size() - 1).left(6) + QStringLiteral("%1").arg(11 + vencimientos.size(), 5, 10, QLatin1Char('0')));
        QVERIFY(w->CmdCrearRecibos->isEnabled());
        // Only one invoice has a nonzero Pagado, as only FR/3 had before the plan was stored.
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from FacturasODT where Pagado<>0")).toInt(), 1);
        script.verifyDone();
    }

    // Another workstation stores a receipt while the plan is on screen: the plan's numbers were proposals, and its
    // receipts are stored under the next free numbers, which the boxes then show.
    void aPlanNumberTakenMeanwhileMovesOn()
    {
        ScriptedModal script;
        Recibos *w = abrirRecibos();
        QVERIFY(w);
        clicCelda(w->MSHReparaciones, filaDe(w->MSHReparaciones, "FR/2"), 1);
        elegirPlazo(w, QStringLiteral("30-60-90 DÍAS"));
        QCOMPARE(plan(w, w->TxtRecibo), (QStringList{"08/04/00001", "08/04/00002", "08/04/00003"}));
        // A second SQLite connection to the same file stands for the other workstation; its insert
        // must succeed before the plan is stored.
        OtraConexion otra(programa->databasePath());
        QCOMPARE(otra.exec(QStringLiteral("insert into Recibos (NRecibo, Fecha, Vto, Importe, Id_cli) values "
                                          "('08/04/00001', '2008-04-20', '2008-04-20', 7, 2)")),
                 SQLITE_OK);
        w->CmdCrearRecibos->click();
        // The plan moves past the number taken meanwhile and keeps its amounts, 33.33, 33.33 and
        // 33.34.
        QCOMPARE(plan(w, w->TxtRecibo), (QStringList{"08/04/00002", "08/04/00003", "08/04/00004"}));
        QCOMPARE(otra.columna(QStringLiteral("select NRecibo || ' ' || Importe || ' ' || Id_cli from Recibos order by NRecibo")),
                 (QStringList{"08/04/00001 7.0 2", "08/04/00002 33.33 1", "08/04/00003 33.33 1", "08/04/00004 33.34 1"}));
        script.verifyDone();
    }

    // "Crear Recibo/s" makes receipts for the invoices marked: with none marked it says so and stores nothing.
    void creatingWithNothingMarkedStoresNothing_data()
    {
        QTest::addColumn<int>("cliente");
        QTest::addColumn<QStringList>("clics");  // the invoices clicked, in order
        QTest::newRow("nothing marked") << 1 << QStringList{};
        // Clicks alternate between columns 1 and 2 by 1 + i % 2, so the second click on FR/2
        // enters another cell and unmarks it.
        QTest::newRow("marked, then unmarked") << 1 << QStringList{"FR/2", "FR/2"};
        // Client 2 has no unpaid invoices, so there is nothing to mark.
        QTest::newRow("a client without unpaid invoices") << 2 << QStringList{};
    }

    void creatingWithNothingMarkedStoresNothing()
    {
        QFETCH(int, cliente);
        QFETCH(QStringList, clics);
        ScriptedModal script;
        menu->Toolbar1_ButtonClick(QStringLiteral("Recibos Bancarios"));
        aceptarCliente(cliente);
        Recibos *w = form<Recibos>();
        QVERIFY(w->isVisible());
        for (int i = 0; i < clics.size(); ++i)
            clicCelda(w->MSHReparaciones, filaDe(w->MSHReparaciones, clics.at(i)), 1 + i % 2);
        QCOMPARE(w->LblTotal->text(), QStringLiteral("0,00"));
        // The button stays enabled with nothing marked; it is the click that refuses, with this
        // message.
        QVERIFY(w->CmdCrearRecibos->isEnabled());
        script.answer(modal::Ok, QStringLiteral("No hay ninguna factura seleccionada"));
        w->CmdCrearRecibos->click();
        script.verifyDone();
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from Recibos")).toInt(), 0);
        // Once an invoice is marked, the same plan is stored.
        if (cliente == 1) {
            clicCelda(w->MSHReparaciones, filaDe(w->MSHReparaciones, "FR/1"), 1);
            w->CmdCrearRecibos->click();
            QCOMPARE(db->scalar(QStringLiteral("select group_concat(NRecibo || ' ' || Importe) from Recibos")).toString(),
                     QStringLiteral("08/04/00001 1234.5"));
        }
        script.verifyDone();
    }

    void thePaymentDay_data()
    {
        QTest::addColumn<QString>("dia");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("vencimiento");
        // Days 32 and 40000 are refused with a message and the due date keeps 5/04/2008; 31 in
        // April falls back to 30/04/2008 and 29 in February 2009 to 28/02/2009; a cleared day
        // leaves the date itself.
        QTest::newRow("32") << "32" << "20/04/2008" << "El nº de dia que ha introducido no es posible" << "5/04/2008";
        QTest::newRow("40000") << "40000" << "20/04/2008" << "El nº de dia que ha introducido no es posible" << "5/04/2008";
        QTest::newRow("31 in April") << "31" << "20/04/2008" << "" << "30/04/2008";
        QTest::newRow("29 in February") << "29" << "10/02/2009" << "" << "28/02/2009";
        QTest::newRow("cleared") << "" << "20/04/2008" << "" << "20/04/2008";
        // 31/02/2008 is not a date: the day change reports it and the receipt button is disabled.
        QTest::newRow("not a date") << "6" << "31/02/2008" << "La fecha no es válida" << "5/04/2008";
    }

    void thePaymentDay()
    {
        QFETCH(QString, dia);
        QFETCH(QString, fecha);
        QFETCH(QString, mensaje);
        QFETCH(QString, vencimiento);
        ScriptedModal script;
        Recibos *w = abrirRecibos();
        QVERIFY(w);
        // The date is set before the day, so it is the day's text change that recomputes the due
        // date under test.
        w->OpcFecha->setText(fecha);
        if (!mensaje.isEmpty())
            script.answer(modal::Ok, mensaje);
        w->txtDiaPago->setText(dia);
        QCOMPARE(w->TxtVencimiento[0]->text(), vencimiento);
        QCOMPARE(w->CmdCrearRecibos->isEnabled(), mensaje != QStringLiteral("La fecha no es válida"));
        script.verifyDone();
    }

    void theListPrintsAndDeletesChosenReceipts()
    {
        // The receipt for client 99 has no client row and must not be listed; only the first
        // receipt carries its amount in words.
        db->execute(QStringLiteral("insert into Recibos (NRecibo, Fecha, Vto, Importe, Id_cli, ImporteLetras) values ('08/04/00001', '2008-04-01', '2008-05-05', 1234.5, 1, 'Un  mil')"));
        db->execute(QStringLiteral("insert into Recibos (NRecibo, Fecha, Vto, Importe, Id_cli) values ('08/04/00002', '2008-04-03', '2008-05-05', 20, 2)"));
        db->execute(QStringLiteral("insert into Recibos (NRecibo, Fecha, Vto, Importe, Id_cli) values ('08/04/00003', '2008-04-02', '2008-05-05', 30, 1)"));
        db->execute(QStringLiteral("insert into Recibos (NRecibo, Fecha, Vto, Importe, Id_cli) values ('08/04/00004', '2008-04-09', '2008-05-05', 40, 99)"));
        ScriptedModal script;
        menu->Toolbar1_ButtonClick(QStringLiteral("Lista de Recibos"));
        ListadoRecibos *l = form<ListadoRecibos>();
        QVERIFY(l->isVisible());
        QVERIFY(!menu->isEnabled());
        QCOMPARE(l->windowTitle(), QStringLiteral("Listado de Recibos"));
        // Newest first, the first in row 1; a receipt without its client is not listed.
        QCOMPARE(columna(l->MSHRecibos, 1), (QStringList{"2", "3", "1"}));
        QCOMPARE(fila(l->MSHRecibos, 3, 2, 6),
                 (QStringList{"08/04/00001", "01/04/2008", "05/05/2008", "1.234,50", "ANA GARCIA"}));
        QVERIFY(l->CmdImprimir->isEnabled() && l->CmdEliminar->isEnabled());

        // Choosing all receipts disables the grid; the three prints are answered in turn, each
        // recording its selection formula, plus the report path whenever it is not
        // vornarecibo.rpt, so a wrong report fails the compare.
        l->OptionTodos->click();
        QVERIFY(!l->MSHRecibos->isEnabled());
        QStringList formulas;
        for (int i = 0; i < 3; ++i)
            script.answerWith([&](const modal::Prompt &p) {
                formulas << p.detail;
                if (!p.text.endsWith(QLatin1String("/vornarecibo.rpt")))
                    formulas << p.text;
                return modal::Answer{modal::Ok, QString()};
            });
        l->CmdImprimir->click();
        QCOMPARE(formulas, (QStringList{"{Recibos.id}=2", "{Recibos.id}=3", "{Recibos.id}=1"}));
        // With all receipts chosen, deleting is refused, since it removes one receipt at a time.
        script.answer(modal::Ok, QStringLiteral("No se pueden eliminar varios recibos a la vez"));
        l->CmdEliminar->click();

        // KewlButtons1 returns to manual choice and re-enables the grid; with nothing marked,
        // deleting is refused.
        l->KewlButtons1->click();
        QVERIFY(l->OptionManual->isChecked() && l->MSHRecibos->isEnabled());
        script.answer(modal::Ok, QStringLiteral("No hay ningún recibo seleccionado"));
        l->CmdEliminar->click();

        clicCelda(l->MSHRecibos, 1, 2);
        clicCelda(l->MSHRecibos, 2, 2);
        script.answer(modal::Ok, QStringLiteral("No se pueden eliminar varios recibos a la vez"));
        l->CmdEliminar->click();
        // That leaves only row 2 marked, id 3, which is deleted and no longer listed.
        clicCelda(l->MSHRecibos, 1, 3);  // the first row again, another column: unmarked
        l->CmdEliminar->click();
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from Recibos where id=3")).toInt(), 0);
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from Recibos")).toInt(), 3);
        QCOMPARE(columna(l->MSHRecibos, 1), (QStringList{"2", "1"}));

        // The printed receipt carries its amount in words.
        l->KewlButtons1->click();
        // After the delete the list is ids 2 and 1, so row 2 is the 1.234,50 receipt of client 1
        // with its amount in words.
        clicCelda(l->MSHRecibos, 2, 2);
        QString texto;
        script.answerWith([&](const modal::Prompt &p) {
            texto = textoPdf(p);
            return modal::Answer{modal::Ok, QString()};
        });
        l->CmdImprimir->click();
        // Either one or two spaces in the words are accepted in the printed text.
        QVERIFY2(texto.contains(QStringLiteral("Un  mil")) || texto.contains(QStringLiteral("Un mil")), qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("1.234,50")), qPrintable(texto));

        l->CmdSalir->click();
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    void anEmptyListCannotPrintOrDelete()
    {
        ScriptedModal script;
        menu->Toolbar1_ButtonClick(QStringLiteral("Lista de Recibos"));
        ListadoRecibos *l = form<ListadoRecibos>();
        // With no receipts, printing and deleting are disabled from the start.
        QVERIFY(!l->CmdImprimir->isEnabled());
        QVERIFY(!l->CmdEliminar->isEnabled());
        script.verifyDone();
    }

    void aStoredReceiptPrintsItsAmountInWords()
    {
        ScriptedModal script;
        Recibos *w = abrirRecibos();
        QVERIFY(w);
        clicCelda(w->MSHReparaciones, filaDe(w->MSHReparaciones, "FR/1"), 1);
        w->CmdCrearRecibos->click();
        // Storing the receipt of 1234.5 must write its amount in words as NumeroEnLetras gives it.
        const QString letras = db->scalar(QStringLiteral("select ImporteLetras from Recibos")).toString();
        QCOMPARE(letras, NumeroEnLetras(1234.5, QStringLiteral("Euros")).value());
        const QString id = db->scalar(QStringLiteral("select id from Recibos")).toString();
        modal::Prompt p;
        // The prompt is built as the list passes it, the report path and a selection formula on
        // the stored id, and is rendered without going through the list.
        p.text = settings::programFolder() + QStringLiteral("/vornarecibo.rpt");
        p.detail = QStringLiteral("{Recibos.id}=") + id;
        const QString texto = textoPdf(p).simplified();
        // Both sides are simplified so spacing in the rendered text does not affect the match.
        QVERIFY2(texto.contains(letras.simplified()), qPrintable(texto));
        script.verifyDone();
    }
};

TALLER_TEST_MAIN(TestRecibos)
#include "tst_recibos.moc"
