// What a user types into the number and date boxes of the collection windows, as an office types it (a grouping
// dot, a slip of the finger, a cleared date, a blank pasted along): read one way, shown back as it will be stored
// when the box is left, refused there and again when the window stores; amounts out of range refused; documents
// stored to the cent.
#include "ayuda.h"
#include "entregas.h"
#include "factcomisiones.h"
#include "factlibres.h"
#include "gestorcobros.h"
#include "numbering.h"
#include "opcentrada.h"
#include "recibos.h"
#include "settings.h"
#include "testmain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace prueba;

namespace {

// The five refusal texts are handed to script.answer as the message each expected dialog must
// carry, so they have to match the layer's wording word for word.
const QString NoNumero = QStringLiteral("El valor introducido no es un número válido");
const QString NoPorcentaje = QStringLiteral("El porcentaje debe estar entre 0 y 100");
const QString NoEntero = QStringLiteral("El valor introducido debe ser un número entero, sin decimales");
const QString NoDescuento = QStringLiteral("El descuento debe ser un número entero entre 0 y 100");
const QString NoFecha = QStringLiteral("La fecha no es válida");

// A box of a window by its name; a validated input control stands for its inner box.
QLineEdit *caja(QWidget *ventana, const QString &nombre)
{
    // A validated control is looked for first, so where a name belongs to an OpcEntrada its inner
    // box is returned; if neither kind exists the result is null, which
    // leavingABoxShowsBackOrRefuses checks while the other callers use it directly.
    if (auto *opc = ventana->findChild<OpcEntrada *>(nombre))
        return opc->MaskEd();
    return ventana->findChild<QLineEdit *>(nombre);
}

// The discount defaults to "0" so callers give only units and price; the concept is always
// "LINEA".
void anadirLinea(QWidget *w, const QString &u, const QString &p, const QString &d = QStringLiteral("0"))
{
    caja(w, QStringLiteral("TxtConcepto"))->setText(QStringLiteral("LINEA"));
    caja(w, QStringLiteral("TxtUnidades"))->setText(u);
    caja(w, QStringLiteral("TxtPrecUnidad"))->setText(p);
    caja(w, QStringLiteral("TxtDescArt"))->setText(d);
    // The click comes after all four boxes are filled, because the add button is where a line out
    // of range is refused and where the totals are recomputed.
    w->findChild<QPushButton *>(QStringLiteral("KewlButtons5"))->click();
}

}  // namespace

// QtTest calls init before and cleanup after every test function and every data row, so each row
// starts from the fixed date and rows set up in init.
class TestValoresCobros : public QObject, public ProgramaDeCobros {
    Q_OBJECT

    // Opens a window of the collections for client 1: "libre", "comision", "recibos" (its first invoice marked) or
    // "entregas" (the payments of the manager's first work-order invoice).
    Form *abrir(const QString &ventana)
    {
        // The payments window is not reached through a client search but through CmdCobrar of the
        // collections manager.
        if (ventana == QLatin1String("entregas")) {
            menu->Toolbar1_ButtonClick(QStringLiteral("G. Cobros"));
            form<GestorCobros>()->CmdCobrar->click();
            return form<Entregas>();
        }
        // Any name other than "libre" or "comision" falls to the bank receipts button, so
        // "recibos" and any unknown name open receipts.
        const QString boton = ventana == QLatin1String("libre")      ? QStringLiteral("Facturas Libres")
                              : ventana == QLatin1String("comision") ? QStringLiteral("Facturas Comisiones")
                                                                     : QStringLiteral("Recibos Bancarios");
        menu->Toolbar1_ButtonClick(boton);
        // When the client search did not come up, null is returned; every caller checks the form
        // with QVERIFY before using it.
        if (!form<BusquedaClientes>()->isVisible())
            return nullptr;
        // Client 1 is the one inserted in init, the same id the work order and the stored-row
        // queries use.
        aceptarCliente(1);
        if (ventana == QLatin1String("libre"))
            return form<FactLibres>();
        if (ventana == QLatin1String("comision"))
            return form<FactComisiones>();
        Recibos *r = form<Recibos>();
        // The cell is clicked before returning so the receipt boxes and CmdCrearRecibos belong to
        // FR/1, the only work-order invoice init creates.
        clicCelda(r->MSHReparaciones, 1, 1);
        return r;
    }

    // The table name is pasted into the SQL, so only the fixed names written in this class are
    // passed; an empty table gives 0.
    int contar(const QString &tabla) { return db->scalar(QStringLiteral("select count(*) from ") + tabla).toInt(); }

private slots:
    void init()
    {
        // If preparing fails, init stops here and nothing below is set up, db included.
        if (!prepararPrograma())
            return;
        // With today at 20/04/2008 the month numbers come out as 08/04, as in the proposals
        // FC08/04/0001 and 08/04/00001, and the payment date typed in the tests is today.
        fijarHoy(QDate(2008, 4, 20));
        // These patterns lead to the proposals FL/00001 for free invoices and 08/04/00001 for
        // receipts that aNumberWithBlanksIsStoredWithout expects.
        NumFacLibres = QStringLiteral("FL/&");
        NumRecibos = QStringLiteral("Año&/&Mes&/&");
        // The test keeps its own connection to the program's database so it can read what the
        // windows stored.
        db = Database::open(programa->databasePath());
        // Client '0001' must come out with id 1, since aceptarCliente(1), ODTS.Id_Cli and the
        // Id_Cli = 1 queries all rely on it.
        db->execute(QStringLiteral("insert into Clientes (Codigo, Nombre) values ('0001', 'ANA GARCIA')"));
        db->execute(QStringLiteral("insert into DatosEmpresa (Nombre) values ('TALLER')"));
        // An unpaid work-order invoice of the client, for receipts and payments.
        db->execute(QStringLiteral("insert into FacturasODT (NFactura, Fecha, Importe, Pagado) values ('FR/1', '2008-04-01', 100, 0)"));
        // The work order ties FR/1 to client 1; Pagado starts at 0, so the payment tests can read
        // the paid amount straight off as the stored amount.
        db->execute(QStringLiteral("insert into ODTS (NODT, Id_Cli, NFactura) values ('OR/1', 1, 'FR/1')"));
        // The menu is opened only after the rows exist, so the windows find the client and the
        // invoice.
        abrirMenuDeCobros();
    }

    void cleanup()
    {
        // Closing the collections program after each row keeps one row's windows and dialogs from
        // reaching the next.
        terminarCobros();
    }

    // Leaving a number or date box shows back the value as it will be stored, or refuses the text with the
    // layer's message and puts the focus back in the box.
    void leavingABoxShowsBackOrRefuses_data()
    {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("tecleado");  // as pasted into the box
        // On a refused row the expected text equals the typed one, since the box keeps what was
        // typed.
        QTest::addColumn<QString>("mostrado");
        // An empty message means the text is taken; otherwise exactly one dialog with that text is
        // expected and answered with OK.
        QTest::addColumn<QString>("mensaje");
        // The dot is read as grouping and the comma as decimals, and prices come back with two
        // decimals: 1.234,5 becomes 1.234,50.
        QTest::newRow("free: price, grouping dot") << "libre" << "TxtPrecUnidad" << "1.234,5" << "1.234,50" << "";
        QTest::newRow("free: price, a slip") << "libre" << "TxtPrecUnidad" << "3--" << "3--" << NoNumero;
        QTest::newRow("free: units, a blank after") << "libre" << "TxtUnidades" << "3 " << "3" << "";
        QTest::newRow("free: units, a fraction") << "libre" << "TxtUnidades" << "2,5" << "2,5" << NoEntero;
        QTest::newRow("free: line discount 150") << "libre" << "TxtDescArt" << "150" << "150" << NoDescuento;
        QTest::newRow("free: line discount with decimals") << "libre" << "TxtDescArt" << "2,5" << "2,5" << NoDescuento;
        // "1.500" is fifteen hundred, not one and a half, because a dot followed by three digits
        // is taken as grouping.
        QTest::newRow("free: price, a grouping point") << "libre" << "TxtPrecUnidad" << "1.500" << "1.500,00" << "";
        QTest::newRow("free: VAT rate -5") << "libre" << "TxtTiva" << "-5" << "-5" << NoPorcentaje;
        QTest::newRow("free: VAT rate 1234,5") << "libre" << "TxtTiva" << "1234,5" << "1234,5" << NoPorcentaje;
        QTest::newRow("free: VAT rate 7,5") << "libre" << "TxtTiva" << " 7,5" << "7,5" << "";
        QTest::newRow("free: discount rate 101") << "libre" << "TxtDto" << "101" << "101" << NoPorcentaje;
        QTest::newRow("free: date as digits") << "libre" << "OpcFecha" << "15042008" << "15/04/2008" << "";
        QTest::newRow("free: impossible date") << "libre" << "OpcFecha" << "31022026" << "31022026" << NoFecha;
        // Commission units keep the decimals typed, so "1.250,5" is shown unchanged, while "2.5",
        // a lone point with one digit after it, is read as a decimal comma.
        QTest::newRow("commission: units, grouping") << "comision" << "TxtUnidades" << "1.250,5" << "1.250,5" << "";
        QTest::newRow("commission: units, a lone point") << "comision" << "TxtUnidades" << "2.5" << "2,5" << "";
        QTest::newRow("commission: units 1-2") << "comision" << "TxtUnidades" << "1-2" << "1-2" << NoNumero;
        QTest::newRow("commission: price, misplaced dot") << "comision" << "TxtPrecUnidad" << "12.34,5" << "12.34,5" << NoNumero;
        // Twenty digits are refused as not a number here, before any range check.
        QTest::newRow("commission: price, 20 digits") << "comision" << "TxtPrecUnidad" << "99999999999999999999"
                                                       << "99999999999999999999" << NoNumero;
        QTest::newRow("commission: withholding 150") << "comision" << "TxtIRPF" << "150" << "150" << NoPorcentaje;
        // Day and month are padded to two digits.
        QTest::newRow("commission: date, single digits") << "comision" << "OpcFecha" << "9/4/2008" << "09/04/2008" << "";
        QTest::newRow("commission: date, letters") << "comision" << "OpcFecha" << "ayer" << "ayer" << NoFecha;
        QTest::newRow("payment: grouping dot") << "entregas" << "TxtCantidad" << "1.234,5" << "1.234,50" << "";
        // The amount is rounded to the cent when shown: 12,345 becomes 12,35.
        QTest::newRow("payment: to the cent") << "entregas" << "TxtCantidad" << "12,345" << "12,35" << "";
        QTest::newRow("payment: several commas") << "entregas" << "TxtCantidad" << "1,2,3" << "1,2,3" << NoNumero;
        // The payment day is shown without its leading zero.
        QTest::newRow("receipts: payment day") << "recibos" << "txtDiaPago" << "05" << "5" << "";
    }

    void leavingABoxShowsBackOrRefuses()
    {
        QFETCH(QString, ventana);
        QFETCH(QString, nombre);
        QFETCH(QString, tecleado);
        QFETCH(QString, mostrado);
        QFETCH(QString, mensaje);
        ScriptedModal script;
        Form *w = abrir(ventana);
        QVERIFY(w && w->isVisible());
        // The window must be active, or the focus moves below would not take place and the box
        // would never be left.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QLineEdit *c = caja(w, nombre);
        QVERIFY(c);
        // Where the focus goes when the box is left.
        QWidget *otra = ventana == QLatin1String("entregas")  ? static_cast<QWidget *>(form<Entregas>()->CmdEliminar)
                        : ventana == QLatin1String("recibos") ? static_cast<QWidget *>(form<Recibos>()->ComboFormaPago)
                                                              : caja(w, QStringLiteral("TxtConcepto"));
        c->setFocus();
        // Focus changes go through the event loop, hence the waiting check rather than a plain
        // one.
        QTRY_VERIFY(c->hasFocus());
        c->setText(tecleado);
        if (!mensaje.isEmpty())
            script.answer(modal::Ok, mensaje);
        // The target of the focus differs by window: CmdEliminar for payments, ComboFormaPago for
        // receipts, TxtConcepto for invoices.
        otra->setFocus();
        QTRY_COMPARE(c->text(), mostrado);
        if (!mensaje.isEmpty())
            QTRY_VERIFY(c->hasFocus());
        script.verifyDone();
        // Leaving a box must never store anything, whether it was refused or taken.
        QCOMPARE(contar(QStringLiteral("FacturasLibres")) + contar(QStringLiteral("Comisiones")) + contar(QStringLiteral("Recibos"))
                     + contar(QStringLiteral("Cobros")),
                 0);
    }

    // A text that is not a value, left in a box without leaving it, is refused again when the window stores:
    // with the layer's message, and nothing is stored.
    void aRefusedValueIsRefusedAgainWhenStored_data()
    {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("free: VAT rate -5") << "libre" << "TxtTiva" << "-5" << NoPorcentaje;
        QTest::newRow("free: VAT rate 1234,5") << "libre" << "TxtTiva" << "1234,5" << NoPorcentaje;
        QTest::newRow("free: discount rate -5") << "libre" << "TxtDto" << "-5" << NoPorcentaje;
        QTest::newRow("free: discount rate 150") << "libre" << "TxtDto" << "150" << NoPorcentaje;
        QTest::newRow("free: impossible date") << "libre" << "OpcFecha" << "31/02/2026" << NoFecha;
        QTest::newRow("free: cleared date") << "libre" << "OpcFecha" << "" << NoFecha;
        QTest::newRow("commission: withholding 150") << "comision" << "TxtIRPF" << "150" << NoPorcentaje;
        QTest::newRow("commission: withholding, a slip") << "comision" << "TxtIRPF" << "3--" << NoNumero;
        QTest::newRow("commission: impossible date") << "comision" << "OpcFecha" << "31/02/2008" << NoFecha;
        QTest::newRow("commission: cleared date") << "comision" << "OpcFecha" << "" << NoFecha;
        QTest::newRow("payment: a slip") << "entregas" << "TxtCantidad" << "3--" << NoNumero;
        QTest::newRow("payment: misplaced dot") << "entregas" << "TxtCantidad" << "12.34,5" << NoNumero;
        QTest::newRow("receipts: impossible date") << "recibos" << "OpcFecha" << "31/02/2008" << NoFecha;
    }

    void aRefusedValueIsRefusedAgainWhenStored()
    {
        QFETCH(QString, ventana);
        QFETCH(QString, nombre);
        QFETCH(QString, texto);
        QFETCH(QString, mensaje);
        ScriptedModal script;
        Form *w = abrir(ventana);
        QVERIFY(w && w->isVisible());
        QPushButton *guardar = nullptr;
        if (ventana == QLatin1String("libre") || ventana == QLatin1String("comision")) {
            // A valid line of 1 x 10 gives the invoice something to store, so the refusal can only
            // come from the box under test.
            anadirLinea(w, QStringLiteral("1"), QStringLiteral("10"));
            guardar = w->findChild<QPushButton *>(ventana == QLatin1String("libre") ? QStringLiteral("CmdFacturar")
                                                                                     : QStringLiteral("CmdGuardar"));
        } else if (ventana == QLatin1String("entregas")) {
            // Date and amount are valid here, so in the payment rows only the box under test is
            // wrong.
            form<Entregas>()->OpcFecha->setText(QStringLiteral("20/04/2008"));
            form<Entregas>()->TxtCantidad->setText(QStringLiteral("10"));
            guardar = form<Entregas>()->CmdHacer;
        } else {
            guardar = form<Recibos>()->CmdCrearRecibos;
        }
        QVERIFY(guardar->isEnabled());
        // Dates are set on the OpcEntrada itself rather than on its inner box, so a cleared date
        // reaches the control the window reads when storing.
        if (auto *opc = w->findChild<OpcEntrada *>(nombre))
            opc->setText(texto);
        else
            caja(w, nombre)->setText(texto);
        // Scripted before the click because the refusal dialog opens while the click is being
        // handled.
        script.answer(modal::Ok, mensaje);
        guardar->click();
        script.verifyDone();
        // After the refusal the window stays loaded with the user's data, unlike after a
        // successful store.
        QVERIFY(w->isLoaded());
        // None of the six tables may gain a row, whichever window was used.
        for (const char *tabla : {"FacturasLibres", "SalidasLibres", "Comisiones", "SalidasComisiones", "Recibos", "Cobros"})
            QCOMPARE(contar(QString::fromLatin1(tabla)), 0);
        // The work-order invoice's paid amount must not move when a payment is refused.
        QCOMPARE(db->scalar(QStringLiteral("select Pagado from FacturasODT")).toDouble(), 0.0);
    }

    // Amounts beyond what the amount type holds are refused when the line is added, with the layer's message: the
    // line is not taken, the totals stay, and the invoice has nothing to store.
    void anAmountOutOfRangeIsRefusedAndNothingStored_data()
    {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<QString>("unidades");
        QTest::addColumn<QString>("precio");
        for (const char *v : {"libre", "comision"}) {
            // 99999999 x 99999999 is about 1e16 as a line amount.
            QTest::addRow("%s: 99999999 x 99999999", v) << v << "99999999" << "99999999";
            // 99999999 x 999999 is 99999899000001, about 1e14, and the VAT added to it is the
            // amount the row is about.
            QTest::addRow("%s: the VAT of the line beyond range", v) << v << "99999999" << "999999";
            // A twenty-digit price with one unit tests the price alone.
            QTest::addRow("%s: a price of twenty digits", v) << v << "1" << "99999999999999999999";
        }
    }

    void anAmountOutOfRangeIsRefusedAndNothingStored()
    {
        QFETCH(QString, ventana);
        QFETCH(QString, unidades);
        QFETCH(QString, precio);
        ScriptedModal script;
        Form *w = abrir(ventana);
        QVERIFY(w);
        // A line of 2 x 5 = 10 that fits is added first, so there are a sum, a total and a row
        // count to compare after the refusal.
        anadirLinea(w, QStringLiteral("2"), QStringLiteral("5"));
        QLineEdit *suma = caja(w, QStringLiteral("TxtSuma"));
        QLineEdit *total = caja(w, QStringLiteral("TxtTotal"));
        const QString sumaAntes = suma->text();
        const QString totalAntes = total->text();
        FlexGrid *grid = w->findChild<FlexGrid *>(QStringLiteral("MSHSalidas"));
        const int filas = grid->Rows();
        // The message expected for an amount out of range is the not-a-number one.
        script.answer(modal::Ok, NoNumero);
        anadirLinea(w, unidades, precio);
        script.verifyDone();
        // The grid row count and both totals must be as before the refused line.
        QCOMPARE(grid->Rows(), filas);
        QCOMPARE(suma->text(), sumaAntes);
        QCOMPARE(total->text(), totalAntes);
        // The line that fits is stored alone.
        script.answerWith([](const modal::Prompt &) { return modal::Answer{modal::Ok, QString()}; });
        // CmdFacturar is clicked for both windows, free and commission alike.
        w->findChild<QPushButton *>(QStringLiteral("CmdFacturar"))->click();
        const bool libre = ventana == QLatin1String("libre");
        // Only the line of 10 is stored, and the header sum is that same 10.
        QCOMPARE(db->scalar(libre ? QStringLiteral("select group_concat(printf('%g', Importe)) from SalidasLibres")
                                  : QStringLiteral("select group_concat(printf('%g', Total)) from SalidasComisiones")).toString(),
                 QStringLiteral("10"));
        QCOMPARE(db->scalar(libre ? QStringLiteral("select Suma from FacturasLibres") : QStringLiteral("select Suma from Comisiones")).toDouble(),
                 10.0);
    }

    // The header amounts of a sundry invoice are stored to the cent (the VAT on the rounded sum, the total their sum);
    // its lines keep four decimals.
    void sundryInvoicesAreStoredToTheCent_data()
    {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<QStringList>("lineas");  // units|price
        QTest::addColumn<QString>("cabecera");    // the header's amounts as stored
        QTest::addColumn<QString>("importes");    // the lines' amounts as stored
        QTest::newRow("free invoice, three lines of 0,125")
            << "libre" << QStringList{"1|0,125", "1|0,125", "1|0,125"} << "0.39 0.06 0.05 0.4" << "0.125 0.125 0.125";
        // 31.63 is 30.3 + 4.85 - 3.52, each amount already to the cent.
        QTest::newRow("free invoice, 3 x 10,10") << "libre" << QStringList{"3|10,10"} << "30.3 4.85 3.52 31.63" << "30.3";
        QTest::newRow("commission invoice, two lines of 33,333")
            << "comision" << QStringList{"1|33,333", "1|33,333"} << "66.66 10.67 12 65.33" << "33.333 33.333";
        // 7 x 0,0125 stores the line as 0.0875 while the header holds 0.09 + 0.01 - 0.02 = 0.08.
        QTest::newRow("commission invoice, 7 x 0,0125") << "comision" << QStringList{"7|0,0125"} << "0.09 0.01 0.02 0.08" << "0.0875";
    }

    void sundryInvoicesAreStoredToTheCent()
    {
        QFETCH(QString, ventana);
        QFETCH(QStringList, lineas);
        QFETCH(QString, cabecera);
        QFETCH(QString, importes);
        ScriptedModal script;
        Form *w = abrir(ventana);
        QVERIFY(w);
        for (const QString &l : lineas)
            anadirLinea(w, l.section(QLatin1Char('|'), 0, 0), l.section(QLatin1Char('|'), 1, 1));
        if (ventana == QLatin1String("libre"))
            caja(w, QStringLiteral("TxtDto"))->setText(QStringLiteral("10"));
        script.answerWith([](const modal::Prompt &) { return modal::Answer{modal::Ok, QString()}; });
        w->findChild<QPushButton *>(QStringLiteral("CmdFacturar"))->click();
        // A successful store unloads the window, the opposite of what a refusal leaves.
        QVERIFY(!w->isLoaded());
        const bool libre = ventana == QLatin1String("libre");
        // printf's %g drops trailing zeros, which is why the expected texts read 0.4 and 12 rather
        // than 0.40 and 12.00.
        QCOMPARE(db->scalar(libre ? QStringLiteral("select printf('%g %g %g %g', Suma, Iva, Dto, Total) from FacturasLibres")
                                  : QStringLiteral("select printf('%g %g %g %g', Suma, Iva, Retencion, Resto) from Comisiones"))
                     .toString(),
                 cabecera);
        QCOMPARE(db->scalar(libre ? QStringLiteral("select group_concat(printf('%g', Importe), ' ') from SalidasLibres")
                                  : QStringLiteral("select group_concat(printf('%g', Total), ' ') from SalidasComisiones"))
                     .toString(),
                 importes);
    }

    // Receipts are stored to the cent, also for an invoice an older program stored with four decimals; the shares
    // add up to the amount printed on the invoice, and the invoice row is left as it was.
    void receiptsAreStoredToTheCent_data()
    {
        QTest::addColumn<QString>("plazo");
        QTest::addColumn<QString>("importes");
        QTest::newRow("one receipt") << "A LA VISTA" << "11.61";
        // Each row's shares add up to 11.61: 5.81 + 5.8, or 3 x 3.87.
        QTest::newRow("two receipts") << "30-60 DÍAS" << "5.81 5.8";
        QTest::newRow("three receipts") << "30-60-90 DÍAS" << "3.87 3.87 3.87";
    }

    void receiptsAreStoredToTheCent()
    {
        QFETCH(QString, plazo);
        QFETCH(QString, importes);
        // An invoice amount with four decimals; 11.6116 prints as 11.61, the amount the shares
        // must reach.
        db->execute(QStringLiteral("update FacturasODT set Importe = 11.6116"));
        ScriptedModal script;
        Recibos *w = static_cast<Recibos *>(abrir(QStringLiteral("recibos")));
        QVERIFY(w);
        const int i = w->ComboFormaPago->findText(plazo);
        w->ComboFormaPago->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, so the signal is sent here to make the window
        // rebuild the plan as a user's choice would.
        emit w->ComboFormaPago->activated(i);
        QStringList mostrados;
        for (int r = 0; r < w->recibosEnPlan(); ++r)
            mostrados << w->TxtImporte[r]->text();
        w->CmdCrearRecibos->click();
        QCOMPARE(db->scalar(QStringLiteral("select group_concat(printf('%g', Importe), ' ') from (select Importe from Recibos order by NRecibo)")).toString(),
                 importes);
        // What the plan showed is what was stored.
        QStringList guardados;
        for (const QString &t : importes.split(QLatin1Char(' ')))
            guardados << Decimal::parse(t).value().fixed(2);
        QCOMPARE(mostrados, guardados);
        // The invoice keeps its 11.6116; only the receipts are rounded.
        QCOMPARE(db->scalar(QStringLiteral("select Importe from FacturasODT")).toDouble(), 11.6116);
        script.verifyDone();
    }

    // A payment is stored to the cent, as its box shows it; the invoice's paid amount goes up by that.
    void aPaymentIsStoredToTheCent_data()
    {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<double>("guardado");
        QTest::addColumn<QString>("mostrado");
        // Half a cent rounds up: 0,125 is stored as 0.13 and shown as 0,13.
        QTest::newRow("half a cent") << "0,125" << 0.13 << "0,13";
        QTest::newRow("thousandths") << "12,344" << 12.34 << "12,34";
        QTest::newRow("grouping dot") << "1.234,5" << 1234.5 << "1.234,50";
    }

    void aPaymentIsStoredToTheCent()
    {
        QFETCH(QString, tecleado);
        QFETCH(double, guardado);
        QFETCH(QString, mostrado);
        ScriptedModal script;
        Entregas *e = static_cast<Entregas *>(abrir(QStringLiteral("entregas")));
        QVERIFY(e && e->isVisible());
        e->OpcFecha->setText(QStringLiteral("20/04/2008"));
        e->TxtCantidad->setText(tecleado);
        // CmdHacer stores the payment and applies it to FR/1.
        e->CmdHacer->click();
        QCOMPARE(db->scalar(QStringLiteral("select Cantidad from Cobros")).toDouble(), guardado);
        // Pagado started at 0 in init, so after the payment it equals the stored amount.
        QCOMPARE(db->scalar(QStringLiteral("select Pagado from FacturasODT")).toDouble(), guardado);
        // The box shows back the rounded amount, not what was typed.
        QCOMPARE(e->TxtCantidad->text(), mostrado);
        script.verifyDone();
    }

    // The number boxes of these windows are filled by the window, not typed; a number that reaches one with blanks
    // around it (a proposal pasted back) is checked and stored without them.
    void aNumberWithBlanksIsStoredWithout_data()
    {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<QString>("enCaja");
        QTest::addColumn<QString>("otroPuesto");  // a number another workstation stores meanwhile, or ""
        QTest::addColumn<QString>("guardado");
        QTest::newRow("free invoice") << "libre" << " FL/00001 " << "" << "FL/00001";
        // Another workstation stores FL/00001 first, so the window must store the next number,
        // FL/00002.
        QTest::newRow("free invoice, taken meanwhile") << "libre" << "FL/00001 " << "FL/00001" << "FL/00002";
        QTest::newRow("commission invoice") << "comision" << " FC08/04/0001" << "" << "FC08/04/0001";
        QTest::newRow("commission invoice, taken meanwhile") << "comision" << "FC08/04/0001 " << "FC08/04/0001" << "FC08/04/0002";
        QTest::newRow("receipt") << "recibos" << "08/04/00001 " << "" << "08/04/00001";
        QTest::newRow("receipt, taken meanwhile") << "recibos" << " 08/04/00001" << "08/04/00001" << "08/04/00002";
    }

    void aNumberWithBlanksIsStoredWithout()
    {
        QFETCH(QString, ventana);
        QFETCH(QString, enCaja);
        QFETCH(QString, otroPuesto);
        QFETCH(QString, guardado);
        ScriptedModal script;
        Form *w = abrir(ventana);
        QVERIFY(w);
        const bool recibo = ventana == QLatin1String("recibos");
        const QString tabla = ventana == QLatin1String("libre") ? QStringLiteral("FacturasLibres")
                              : recibo                          ? QStringLiteral("Recibos")
                                                                : QStringLiteral("Comisiones");
        const QString columna = recibo ? QStringLiteral("NRecibo") : QStringLiteral("NFactura");
        if (!recibo)
            anadirLinea(w, QStringLiteral("1"), QStringLiteral("10"));
        QLineEdit *numero = recibo ? form<Recibos>()->TxtRecibo[0] : caja(w, QStringLiteral("TxtNFactura"));
        // The window's own proposal has no blanks; the blanks are added only by the next line.
        QCOMPARE(numero->text(), enCaja.trimmed());
        numero->setText(enCaja);
        if (!otroPuesto.isEmpty()) {
            // A second connection stands for the other workstation; its row uses client 2, so the
            // Id_Cli = 1 query below sees only this window's rows.
            OtraConexion otra(programa->databasePath());
            QCOMPARE(otra.exec(QStringLiteral("insert into %1 (%2, Id_Cli) values ('%3', 2)").arg(tabla, columna, otroPuesto)),
                     SQLITE_OK);
        }
        if (!recibo)
            script.answer(modal::Ok);  // the preview
        (recibo ? form<Recibos>()->CmdCrearRecibos : w->findChild<QPushButton *>(QStringLiteral("CmdFacturar")))->click();
        script.verifyDone();
        // Rows are joined with '|', so a second stored row of client 1 would show up as "a|b" and
        // fail the comparison.
        QCOMPARE(db->scalar(QStringLiteral("select group_concat(%1, '|') from %2 where Id_Cli = 1").arg(columna, tabla)).toString(),
                 guardado);
        if (!recibo) {
            const QString lineas = ventana == QLatin1String("libre") ? QStringLiteral("SalidasLibres") : QStringLiteral("SalidasComisiones");
            // Every line carries the same trimmed number as its header, the renumbered one
            // included.
            QCOMPARE(db->scalar(QStringLiteral("select group_concat(NFactura, '|') from ") + lineas).toString(), guardado);
        }
    }
};

TALLER_TEST_MAIN(TestValoresCobros)
#include "tst_valorescobros.moc"
