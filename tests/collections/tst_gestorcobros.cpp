// The collections manager and the payments on account of an invoice, opened from the main window's toolbar.
#include "ayuda.h"
#include "entregas.h"
#include "gestorcobros.h"
#include "opcentrada.h"
#include "testmain.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace prueba;

// Each test starts from the invoices seeded by init and drives the collections manager and its
// payments form through their widgets, checking both what they show and the Pagado values stored.
class TestGestorCobros : public QObject, public ProgramaDeCobros {
    Q_OBJECT

    GestorCobros *abrirGestor()
    {
        // The manager is opened through its toolbar caption, the same way as from the main window;
        // form<GestorCobros>() then returns the form that click opened.
        menu->Toolbar1_ButtonClick(QStringLiteral("G. Cobros"));
        GestorCobros *g = form<GestorCobros>();
        return g;
    }

    QVariant pagado(const QString &tabla, const QString &columna, const QString &numero)
    {
        // Table and key column are spliced into the text because they differ between the two kinds
        // of invoice; only the invoice number is bound as a parameter.
        return db->scalar(QStringLiteral("select Pagado from %1 where %2=?").arg(tabla, columna), {numero});
    }

private slots:
    void init()
    {
        // When the program cannot be prepared, the rest of the setup is skipped.
        if (!prepararPrograma())
            return;
        db = Database::open(programa->databasePath());
        // The tests take these two clients as Id_Cli 1 and 2 in insert order, as the names
        // expected later show.
        db->execute(QStringLiteral("insert into Clientes (Codigo, Nombre) values ('0001', 'ANA GARCIA')"));
        db->execute(QStringLiteral("insert into Clientes (Codigo, Nombre) values ('0002', 'BEATRIZ RUIZ')"));
        // A work-order invoice covering three orders, 80,00 of 200,00 paid; another, newer, unpaid.
        db->execute(QStringLiteral("insert into FacturasODT (NFactura, Fecha, Importe, Pagado) values ('FR/00001', '2008-03-05', 200, 80)"));
        // FR/00002 is dated after FR/00001, so newest-first lists put it in the first row, which
        // later tests rely on when they click "Cobrar" without choosing a row.
        db->execute(QStringLiteral("insert into FacturasODT (NFactura, Fecha, Importe, Pagado) values ('FR/00002', '2008-03-10', 100, 0)"));
        // Three orders on one invoice let the search tests see one row per order rather than one
        // per invoice.
        for (const char *odt : {"OR/1", "OR/2", "OR/3"})
            db->execute(QStringLiteral("insert into ODTS (NODT, Id_Cli, NFactura) values (?, 1, 'FR/00001')"), {QString::fromLatin1(odt)});
        db->execute(QStringLiteral("insert into ODTS (NODT, Id_Cli, NFactura) values ('OR/4', 2, 'FR/00002')"));
        // The two payments add up to the 80 stored as Pagado, so the seeded payments and the
        // stored total agree.
        db->execute(QStringLiteral("insert into Cobros (NFactura, Fecha, Cantidad) values ('FR/00001', '2008-03-06', 50)"));
        db->execute(QStringLiteral("insert into Cobros (NFactura, Fecha, Cantidad) values ('FR/00001', '2008-03-07', 30)"));
        // A counter-sale invoice of two delivery notes, 100,00 and 50,00, total 150,00, 30,00 paid.
        db->execute(QStringLiteral("insert into Facturas (Id_Fac, Id_Cli, Fecha, Total, Pagado) values ('FV/00001', 1, '2008-04-01', 150, 30)"));
        db->execute(QStringLiteral("insert into Albaranes (Id_Alb, Id_Cli, NFactura, Total) values ('AV/1', 1, 'FV/00001', '100')"));
        db->execute(QStringLiteral("insert into Albaranes (Id_Alb, Id_Cli, NFactura, Total) values ('AV/2', 1, 'FV/00001', '50')"));
        abrirMenuDeCobros();
    }

    void cleanup()
    {
        terminarCobros();
    }

    void openingListsEveryInvoiceOnceNewestFirst()
    {
        ScriptedModal script;
        GestorCobros *g = abrirGestor();
        QVERIFY(g->isVisible());
        // While the manager is open the main window is disabled; closing the manager with Command2
        // enables it again.
        QVERIFY(!menu->isEnabled());
        QCOMPARE(g->windowTitle(), QStringLiteral("Gestor de Cobros"));
        QCOMPARE(g->CmdCobrar->text(), QStringLiteral("Cobrar    Ver pagos"));
        // FR/00002 (10/03) comes before FR/00001 (05/03) though it was inserted later. FR/00001
        // appears once, even though it has three orders.
        QCOMPARE(columna(g->MSHFactRep, 1), (QStringList{"FR/00002", "FR/00001"}));
        QCOMPARE(g->MSHFactRep->TextMatrix(0, 1), QStringLiteral("Factura"));
        QCOMPARE(g->MSHFactRep->TextMatrix(0, 3), QStringLiteral("Cliente"));
        // Columns 2 to 6 of the second row; pending is Importe less Pagado, 200 − 80 = 120,
        // written with a decimal comma.
        QCOMPARE(fila(g->MSHFactRep, 2, 2, 6),
                 (QStringList{"05/03/2008", "ANA GARCIA", "200,00", "80,00", "120,00"}));
        // Rows counts the header row, so 2 means one counter-sale invoice.
        QCOMPARE(g->MSHFactRec->Rows(), 2);
        QCOMPARE(fila(g->MSHFactRec, 1, 1, 6),
                 (QStringList{"FV/00001", "01/04/2008", "ANA GARCIA", "150,00", "30,00", "120,00"}));
        QVERIFY(g->CmdCobrar->isEnabled());
        g->Command2->click();
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    void searchListsEachOrderAndDeliveryNoteOfTheCurrentTab()
    {
        ScriptedModal script;
        GestorCobros *g = abrirGestor();
        g->SSTab1->setCurrentIndex(1);
        // Typed lowercase text is shown uppercased; the text is matched against the client's name.
        QTest::keyClicks(g->Text1, QStringLiteral("an"));
        QCOMPARE(g->Text1->text(), QStringLiteral("AN"));
        // The header plus the two delivery notes of FV/00001. Each row sets its note's total
        // against the invoice's Pagado, so pending is 100 − 30 = 70 and 50 − 30 = 20.
        QCOMPARE(g->MSHFactRec->Rows(), 3);
        // The order of the two notes is not fixed, so both rows are joined and sorted before
        // comparing.
        QStringList filas = {fila(g->MSHFactRec, 1, 4, 6).join('/'), fila(g->MSHFactRec, 2, 4, 6).join('/')};
        filas.sort();
        QCOMPARE(filas, (QStringList{"100,00/30,00/70,00", "50,00/30,00/20,00"}));
        // The other tab's list keeps what it showed.
        QCOMPARE(columna(g->MSHFactRep, 1), (QStringList{"FR/00002", "FR/00001"}));
        g->SSTab1->setCurrentIndex(0);
        // The box text carries over between tabs. Erasing one letter leaves "A" and redoes the
        // search on tab 0. Only ANA GARCIA's three orders match, not BEATRIZ RUIZ, so the name
        // must start with the text.
        QTest::keyClick(g->Text1, Qt::Key_Backspace);
        QCOMPARE(columna(g->MSHFactRep, 1), (QStringList{"FR/00001", "FR/00001", "FR/00001"}));
        QCOMPARE(fila(g->MSHFactRep, 3, 4, 6), (QStringList{"200,00", "80,00", "120,00"}));
        // A quote is a character like any other.
        QTest::keyClicks(g->Text1, QStringLiteral("'"));
        // Here no header row is counted either, and with nothing listed "Cobrar" is disabled.
        QCOMPARE(g->MSHFactRep->Rows(), 0);
        QVERIFY(!g->CmdCobrar->isEnabled());
        script.verifyDone();
    }

    void headerSortAlternatesPerGrid()
    {
        ScriptedModal script;
        GestorCobros *g = abrirGestor();
        // The first click on any column sorts ascending.
        clicCabecera(g->MSHFactRep, 2);
        QCOMPARE(columna(g->MSHFactRep, 2), (QStringList{"05/03/2008", "10/03/2008"}));
        // The direction flips per grid, not per column: this second click, on a different column,
        // sorts descending, and the third sorts ascending again.
        clicCabecera(g->MSHFactRep, 3);
        QCOMPARE(columna(g->MSHFactRep, 3), (QStringList{"BEATRIZ RUIZ", "ANA GARCIA"}));
        clicCabecera(g->MSHFactRep, 3);
        QCOMPARE(columna(g->MSHFactRep, 3), (QStringList{"ANA GARCIA", "BEATRIZ RUIZ"}));
        script.verifyDone();
    }

    void paymentsOfTheChosenInvoice()
    {
        ScriptedModal script;
        GestorCobros *g = abrirGestor();
        // Row 2 is FR/00001. The click selects it and the double-click opens its payments, leaving
        // the manager disabled until they close.
        clicCelda(g->MSHFactRep, 2, 1);
        dobleClicCelda(g->MSHFactRep, 2, 1);
        Entregas *e = form<Entregas>();
        QVERIFY(e->isVisible());
        QVERIFY(!g->isEnabled());
        QCOMPARE(e->windowTitle(), QStringLiteral("Entregas para la factura FR/00001"));
        // The total comes from Importe and pending from Importe less Pagado.
        QCOMPARE(e->TxtTotal->text(), QStringLiteral("200,00"));
        QCOMPARE(e->TxtPendiente->text(), QStringLiteral("120,00"));
        QCOMPARE(columna(e->MSHCobros, 2), (QStringList{"50,00", "30,00"}));
        QVERIFY(e->CmdHacer->isEnabled());

        // 50 more: a Cobros row, Pagado 130, pending 70, the manager's list refreshed.
        e->OpcFecha->setText(QStringLiteral("12/03/2008"));
        e->TxtCantidad->setText(QStringLiteral("50"));
        e->CmdHacer->click();
        QCOMPARE(pagado("FacturasODT", "NFactura", "FR/00001").toDouble(), 130.0);
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from Cobros where NFactura='FR/00001' and Fecha='2008-03-12' and Cantidad=50")).toInt(), 1);
        QCOMPARE(e->TxtPendiente->text(), QStringLiteral("70,00"));
        // The header plus three payments.
        QCOMPARE(e->MSHCobros->Rows(), 4);
        // The manager's row for the invoice is refreshed while the payments form is still open.
        QCOMPARE(g->MSHFactRep->TextMatrix(2, 6), QStringLiteral("70,00"));

        // Deleting the payment of 30 puts 30 back.
        clicCelda(e->MSHCobros, 2, 1);
        e->CmdEliminar->click();
        QCOMPARE(pagado("FacturasODT", "NFactura", "FR/00001").toDouble(), 100.0);
        QCOMPARE(e->TxtPendiente->text(), QStringLiteral("100,00"));
        QCOMPARE(columna(e->MSHCobros, 2), (QStringList{"50,00", "50,00"}));

        // 100 on 100 pending: recorded in full; then 30 more than pending.
        e->TxtCantidad->setText(QStringLiteral("130"));
        e->CmdHacer->click();
        QCOMPARE(e->TxtPendiente->text(), QStringLiteral("-30,00"));
        QVERIFY(!e->CmdHacer->isEnabled());
        QVERIFY(!e->TxtCantidad->isEnabled());
        QVERIFY(!e->OpcFecha->isEnabled());
        QCOMPARE(pagado("FacturasODT", "NFactura", "FR/00001").toDouble(), 230.0);

        e->CmdSalir->click();
        QVERIFY(g->isEnabled());
        // After closing, FR/00001 is still in row 2 and shows the negative pending.
        QCOMPARE(g->MSHFactRep->TextMatrix(2, 2), QStringLiteral("05/03/2008"));
        QCOMPARE(g->MSHFactRep->TextMatrix(2, 6), QStringLiteral("-30,00"));
        script.verifyDone();
    }

    void counterSaleTotalIsTheLargestDeliveryNote()
    {
        ScriptedModal script;
        GestorCobros *g = abrirGestor();
        g->SSTab1->setCurrentIndex(1);
        g->CmdCobrar->click();
        Entregas *e = form<Entregas>();
        QCOMPARE(e->windowTitle(), QStringLiteral("Entregas para la factura FV/00001"));
        // The total shown is the larger delivery note, 100, not the invoice's 150, while pending
        // is worked from the invoice: 150 − 30 = 120.
        QCOMPARE(e->TxtTotal->text(), QStringLiteral("100,00"));
        QCOMPARE(e->TxtPendiente->text(), QStringLiteral("120,00"));
        // A cent paid and deleted leaves Pagado exactly as it was.
        e->OpcFecha->setText(QStringLiteral("02/04/2008"));
        e->TxtCantidad->setText(QStringLiteral("0,10"));
        e->CmdHacer->click();
        // The amount accepts a decimal comma: 0,10 makes Pagado 30.1, and the manager shows 150 −
        // 30.1 = 119,90.
        QCOMPARE(pagado("Facturas", "Id_Fac", "FV/00001").toDouble(), 30.1);
        QCOMPARE(g->MSHFactRec->TextMatrix(1, 6), QStringLiteral("119,90"));
        // FV/00001 had no Cobros rows, so row 1 is the cent just paid.
        clicCelda(e->MSHCobros, 1, 1);
        e->CmdEliminar->click();
        QCOMPARE(pagado("Facturas", "Id_Fac", "FV/00001"), QVariant(30.0));
        QCOMPARE(e->TxtPendiente->text(), QStringLiteral("120,00"));
        // Nothing left to delete: nothing happens.
        e->CmdEliminar->click();
        QCOMPARE(pagado("Facturas", "Id_Fac", "FV/00001"), QVariant(30.0));
        // A payment of 0 is stored but not listed; nothing else changes.
        e->TxtCantidad->setText(QStringLiteral("0"));
        e->CmdHacer->click();
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from Cobros where NFactura='FV/00001' and Cantidad=0")).toInt(), 1);
        // The header only: the zero payment is in Cobros but not in the list.
        QCOMPARE(e->MSHCobros->Rows(), 1);
        QCOMPARE(e->TxtPendiente->text(), QStringLiteral("120,00"));
        QCOMPARE(pagado("Facturas", "Id_Fac", "FV/00001"), QVariant(30.0));
        e->CmdSalir->click();
        script.verifyDone();
    }

    // A payment and its deletion change the paid amount of the invoice chosen, though an older invoice has paid the
    // same (every unpaid invoice has paid 0).
    void aPaymentIsBookedOnItsOwnInvoice_data()
    {
        QTest::addColumn<int>("pestana");
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QString>("columna");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("otra");
        QTest::newRow("work-order invoice") << 0 << "FacturasODT" << "NFactura" << "FR/00002" << "FR/00001";
        QTest::newRow("counter-sale invoice") << 1 << "Facturas" << "Id_Fac" << "FV/00002" << "FV/00001";
    }

    void aPaymentIsBookedOnItsOwnInvoice()
    {
        QFETCH(int, pestana);
        QFETCH(QString, tabla);
        QFETCH(QString, columna);
        QFETCH(QString, numero);
        QFETCH(QString, otra);
        // Clearing Cobros and zeroing FacturasODT.Pagado gives FR/00001 and FR/00002 the same
        // Pagado, 0.
        db->execute(QStringLiteral("delete from Cobros"));
        db->execute(QStringLiteral("update FacturasODT set Pagado=0"));
        // FV/00002 gets Pagado 30 to match FV/00001 and is dated after it, so it is the first row
        // on the counter-sale tab.
        db->execute(QStringLiteral("insert into Facturas (Id_Fac, Id_Cli, Fecha, Total, Pagado) values ('FV/00002', 2, '2008-04-02', 60, 30)"));
        db->execute(QStringLiteral("insert into Albaranes (Id_Alb, Id_Cli, NFactura, Total) values ('AV/3', 2, 'FV/00002', '60')"));
        const double antes = pagado(tabla, columna, numero).toDouble(), otraAntes = pagado(tabla, columna, otra).toDouble();
        // This guards the setup: with unequal values, the checks below could not show which
        // invoice a payment changed.
        QCOMPARE(antes, otraAntes);
        ScriptedModal script;
        GestorCobros *g = abrirGestor();
        g->SSTab1->setCurrentIndex(pestana);
        g->CmdCobrar->click();  // the first row: the newest invoice
        Entregas *e = form<Entregas>();
        QCOMPARE(e->windowTitle(), QStringLiteral("Entregas para la factura ") + numero);
        e->OpcFecha->setText(QStringLiteral("12/04/2008"));
        e->TxtCantidad->setText(QStringLiteral("5"));
        e->CmdHacer->click();
        QCOMPARE(pagado(tabla, columna, numero).toDouble(), antes + 5);
        QCOMPARE(pagado(tabla, columna, otra).toDouble(), otraAntes);
        // After Cobros was cleared, this invoice's only payment sits in row 1.
        clicCelda(e->MSHCobros, 1, 1);
        e->CmdEliminar->click();
        QCOMPARE(pagado(tabla, columna, numero).toDouble(), antes);
        QCOMPARE(pagado(tabla, columna, otra).toDouble(), otraAntes);
        e->CmdSalir->click();
        script.verifyDone();
    }

    void aPaymentNeedsADateAndANumber_data()
    {
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("no amount") << "12/03/2008" << "" << "Debe introducir una fecha y una cantidad para la entrega";
        QTest::newRow("no date") << "" << "10" << "Debe introducir una fecha y una cantidad para la entrega";
        QTest::newRow("not a date") << "31/02/2008" << "10" << "La fecha no es válida";
        QTest::newRow("not a number") << "12/03/2008" << "1,2,3" << "El valor introducido no es un número válido";
    }

    void aPaymentNeedsADateAndANumber()
    {
        QFETCH(QString, fecha);
        QFETCH(QString, cantidad);
        QFETCH(QString, mensaje);
        ScriptedModal script;
        GestorCobros *g = abrirGestor();
        g->CmdCobrar->click();  // the first row: FR/00002
        Entregas *e = form<Entregas>();
        e->OpcFecha->setText(fecha);
        e->TxtCantidad->setText(cantidad);
        // The answer is queued before the click that raises the message.
        script.answer(modal::Ok, mensaje);
        e->CmdHacer->click();
        // Only the two seeded payments of FR/00001 remain, so nothing was stored for FR/00002.
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from Cobros")).toInt(), 2);
        QCOMPARE(pagado("FacturasODT", "NFactura", "FR/00002").toDouble(), 0.0);
        script.verifyDone();
    }

    // A payment is never below zero, on either tab: a typed "-5" loses its sign as it is typed (a payment of 5), a
    // pasted one is refused when the box is left and again by "Hacer entrega", and no negative payment is stored.
    void aNegativePaymentIsNeverStored_data()
    {
        QTest::addColumn<int>("pestana");
        QTest::addColumn<QString>("como");  // "typed", "pasted" (then "Hacer entrega"), "pasted, left" (Tab first)
        QTest::addColumn<QString>("enLaCaja");  // the box's text once the amount is entered
        QTest::addColumn<int>("rechazos");      // times the refusal is shown
        QTest::addColumn<double>("cambio");     // what the invoice's Pagado changes by
        const struct { int pestana; const char *nombre; } pestanas[] = {{0, "work-order invoice"}, {1, "counter-sale invoice"}};
        for (const auto &p : pestanas) {
            QTest::addRow("%s, typed", p.nombre) << p.pestana << "typed" << "5" << 0 << 5.0;
            QTest::addRow("%s, pasted", p.nombre) << p.pestana << "pasted" << "-5" << 1 << 0.0;
            QTest::addRow("%s, pasted, the box left", p.nombre) << p.pestana << "pasted, left" << "-5" << 2 << 0.0;
        }
    }

    void aNegativePaymentIsNeverStored()
    {
        QFETCH(int, pestana);
        QFETCH(QString, como);
        QFETCH(QString, enLaCaja);
        QFETCH(int, rechazos);
        QFETCH(double, cambio);
        // Pestana 0 is the work-order tab and 1 the counter-sale tab; each picks the invoice
        // listed in that tab's first row.
        const QString tabla = pestana == 0 ? QStringLiteral("FacturasODT") : QStringLiteral("Facturas");
        const QString columna = pestana == 0 ? QStringLiteral("NFactura") : QStringLiteral("Id_Fac");
        const QString numero = pestana == 0 ? QStringLiteral("FR/00002") : QStringLiteral("FV/00001");
        const double antes = pagado(tabla, columna, numero).toDouble();
        // The rows are counted before opening, so the check below can allow exactly one new row
        // when the payment is accepted.
        const int cobros = db->scalar(QStringLiteral("select count(*) from Cobros")).toInt();
        ScriptedModal script;
        GestorCobros *g = abrirGestor();
        g->SSTab1->setCurrentIndex(pestana);
        g->CmdCobrar->click();  // the first row
        Entregas *e = form<Entregas>();
        QCOMPARE(e->windowTitle(), QStringLiteral("Entregas para la factura ") + numero);
        // Focus and key events need the payments window to be active first.
        QVERIFY(QTest::qWaitForWindowActive(e));
        e->OpcFecha->setText(QStringLiteral("12/04/2008"));
        e->TxtCantidad->setFocus();
        QTRY_VERIFY(e->TxtCantidad->hasFocus());
        if (como == QLatin1String("typed")) {
            QTest::keyClicks(e->TxtCantidad, QStringLiteral("-5"));
        } else {
            QApplication::clipboard()->setText(QStringLiteral("-5"));
            // Ctrl+V pastes the clipboard into the line edit as one edit, unlike keyClicks, which
            // sends each key on its own.
            QTest::keyClick(e->TxtCantidad, Qt::Key_V, Qt::ControlModifier);
        }
        // When typed, the minus sign is dropped and the box reads 5; when pasted, "-5" stays.
        QCOMPARE(e->TxtCantidad->text(), enLaCaja);
        const QString negativo = QStringLiteral("El valor introducido no puede ser negativo");
        // One refusal is queued for each rejection the row expects: leaving the box and clicking
        // "Hacer entrega".
        for (int i = 0; i < rechazos; ++i)
            script.answer(modal::Ok, negativo);
        if (como == QLatin1String("pasted, left")) {
            QTest::keyClick(e->TxtCantidad, Qt::Key_Tab);
            QTRY_VERIFY(e->TxtCantidad->hasFocus());  // refused: back to the box
        }
        e->CmdHacer->click();
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from Cobros where Cantidad<0")).toInt(), 0);
        // A row is added only when the payment was accepted, which happens only in the typed case.
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from Cobros")).toInt(), cobros + (cambio > 0 ? 1 : 0));
        QCOMPARE(pagado(tabla, columna, numero).toDouble(), antes + cambio);
        e->CmdSalir->click();
        script.verifyDone();
    }

    void aPaidInvoiceOpensWithPaymentsOff()
    {
        // FR/00002's Importe is 100, so Pagado 100 leaves nothing pending.
        db->execute(QStringLiteral("update FacturasODT set Pagado=100 where NFactura='FR/00002'"));
        ScriptedModal script;
        GestorCobros *g = abrirGestor();
        g->CmdCobrar->click();
        Entregas *e = form<Entregas>();
        QCOMPARE(e->TxtPendiente->text(), QStringLiteral("0,00"));
        QVERIFY(!e->CmdHacer->isEnabled());
        QVERIFY(!e->TxtCantidad->isEnabled());
        script.verifyDone();
    }

    // Lists longer than their first reading: the manager lays them out and offers the payments from the first rows,
    // and a search lists every match in date order, newest first.
    void aLongListShowsFromItsFirstRows()
    {
        // The recursive CTE yields i from 1 to 600 and is shared by the four inserts below.
        const QString n = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) ");
        // This is day i after 2009-01-01, so i = 600 gives 2010-08-24, the newest date.
        const QString fecha = QStringLiteral("date('2009-01-01', '+' || i || ' days')");
        db->executeNative(n + QStringLiteral("INSERT INTO FacturasODT (NFactura, Fecha, Importe, Pagado) "
                                             "SELECT 'FR/1' || printf('%04d', i), ") + fecha + QStringLiteral(", 10 + i, 0 FROM n"));
        db->executeNative(n + QStringLiteral("INSERT INTO ODTS (NODT, Id_Cli, NFactura) "
                                             "SELECT 'OR/1' || printf('%04d', i), 1 + i % 2, 'FR/1' || printf('%04d', i) FROM n"));
        db->executeNative(n + QStringLiteral("INSERT INTO Facturas (Id_Fac, Id_Cli, Fecha, Total, Pagado) "
                                             "SELECT 'FV/1' || printf('%04d', i), 1 + i % 2, ") + fecha + QStringLiteral(", 20 + i, 0 FROM n"));
        // Each generated counter-sale invoice gets one delivery note for its own total.
        db->executeNative(n + QStringLiteral("INSERT INTO Albaranes (Id_Alb, Id_Cli, NFactura, Total) "
                                             "SELECT 'AV/1' || printf('%04d', i), 1 + i % 2, 'FV/1' || printf('%04d', i), 20 + i FROM n"));
        ScriptedModal script;
        GestorCobros *g = abrirGestor();
        QVERIFY(g->CmdCobrar->isEnabled());
        QCOMPARE(g->MSHFactRep->TextMatrix(0, 1), QStringLiteral("Factura"));
        QCOMPARE(g->MSHFactRec->TextMatrix(0, 3), QStringLiteral("Cliente"));
        // The current row starts on the first data row.
        QCOMPARE(g->MSHFactRep->Row(), 1);
        QCOMPARE(fila(g->MSHFactRep, 1, 1, 3), (QStringList{"FR/10600", "24/08/2010", "ANA GARCIA"}));
        // The 600 generated invoices plus FR/00001, FR/00002 and the header make 603; the
        // counter-sale grid holds 600, FV/00001 and the header, 602.
        QCOMPARE(g->MSHFactRep->Rows(), 603);
        QCOMPARE(g->MSHFactRec->Rows(), 602);

        // These reference queries pick the invoices of clients whose names start with B, newest
        // first, which is how the search should list them.
        const QString reparaciones = QStringLiteral(
            "SELECT FacturasODT.NFactura FROM (ODTS INNER JOIN Clientes ON ODTS.Id_Cli = Clientes.Id_Cli) INNER JOIN "
            "FacturasODT ON ODTS.NFactura = FacturasODT.NFactura WHERE Clientes.Nombre LIKE 'B%' "
            "ORDER BY FacturasODT.Fecha DESC");
        const QString recambios = QStringLiteral(
            "SELECT Albaranes.NFactura FROM (Albaranes INNER JOIN Facturas ON Albaranes.NFactura = Facturas.Id_Fac) "
            "INNER JOIN Clientes ON Facturas.Id_Cli = Clientes.Id_Cli WHERE Clientes.Nombre LIKE 'B%' "
            "ORDER BY Facturas.Fecha DESC");
        const auto numeros = [this](const QString &sql) {
            QStringList out;
            for (const QVariantList &f : db->rows(sql))
                out << f.value(0).toString();
            return out;
        };
        QTest::keyClicks(g->Text1, QStringLiteral("b"));
        QVERIFY(g->CmdCobrar->isEnabled());
        const QStringList deB = numeros(reparaciones);
        // 300 odd values of i, plus FR/00002, whose order OR/4 belongs to BEATRIZ RUIZ.
        QCOMPARE(deB.size(), 301);
        QCOMPARE(columna(g->MSHFactRep, 1), deB);
        g->SSTab1->setCurrentIndex(1);
        // The box still holds "B"; typing "e" and erasing it redoes the "B" search on the
        // counter-sale tab.
        QTest::keyClicks(g->Text1, QStringLiteral("e"));
        QTest::keyClick(g->Text1, Qt::Key_Backspace);
        // Only the 300 generated invoices of client 2 match; FV/00001 belongs to ANA GARCIA.
        QCOMPARE(numeros(recambios).size(), 300);
        QCOMPARE(columna(g->MSHFactRec, 1), numeros(recambios));
        QVERIFY(g->CmdCobrar->isEnabled());
        script.verifyDone();
    }

    void noInvoicesLeavesCollectDisabled()
    {
        db->execute(QStringLiteral("delete from FacturasODT"));
        ScriptedModal script;
        GestorCobros *g = abrirGestor();
        // With no invoices, no header row is counted.
        QCOMPARE(g->MSHFactRep->Rows(), 0);
        QVERIFY(!g->CmdCobrar->isEnabled());
        g->SSTab1->setCurrentIndex(1);
        // "Cobrar" follows the tab shown: the counter-sale tab still lists FV/00001.
        QVERIFY(g->CmdCobrar->isEnabled());
        script.verifyDone();
    }
};

TALLER_TEST_MAIN(TestGestorCobros)
#include "tst_gestorcobros.moc"
