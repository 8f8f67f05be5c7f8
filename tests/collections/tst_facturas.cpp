// Free invoices and commission invoices, reached through the client search, and their lists.
#include "ayuda.h"
#include "factcomisiones.h"
#include "factlibres.h"
#include "listcomisiones.h"
#include "listfaclibres.h"
#include "numbering.h"
#include "opcentrada.h"
#include "settings.h"
#include "testmain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

using namespace prueba;

// Each test runs on a file whose set-up holds two clients, ANA GARCIA (id 1) and BEATRIZ RUIZ (id
// 2), and a company row, with today fixed at 20/04/2008. Because abrirMenuDeCobros() notes each
// table's greatest rowid only after those rows exist, the cent check at cleanup covers what the
// windows store and what a test body inserts itself, but not the set-up rows.
class TestFacturas : public QObject, public ProgramaDeCobros {
    Q_OBJECT

    template <class T>
    T *abrirPorCliente(const QString &boton)
    {
        // Returns null unless the click leaves the client search shown with the menu disabled;
        // otherwise client 1 is accepted and the window of type T is returned. Callers check for
        // null before touching the window.
        menu->Toolbar1_ButtonClick(boton);
        if (!form<BusquedaClientes>()->isVisible() || menu->isEnabled())
            return nullptr;
        aceptarCliente(1);
        return form<T>();
    }

    // The four boxes are filled before the add button is clicked, so the window reads all of them
    // at once; an empty or non-numeric box makes the add refuse the line.
    static void linea(QLineEdit *concepto, QLineEdit *unidades, QLineEdit *precio, QLineEdit *dto, QPushButton *anadir,
                      const QString &c, const QString &u, const QString &p, const QString &d)
    {
        concepto->setText(c);
        unidades->setText(u);
        precio->setText(p);
        dto->setText(d);
        anadir->click();
    }

    // Meant for "select count(*)" queries; a query that yields no row gives 0.
    int contar(const QString &sql) { return db->scalar(sql).toInt(); }

private slots:
    void init()
    {
        // Set-up stops here when the program could not be prepared, so no rows are written to a
        // missing file.
        if (!prepararPrograma())
            return;
        // The fixed date sets the stored Fecha (2008-04-20) and the year and month in commission
        // numbers ("FC08/04/...").
        fijarHoy(QDate(2008, 4, 20));
        // With this pattern the first free number proposed on an empty table is FL/00001, as the
        // tests below expect.
        NumFacLibres = QStringLiteral("FL/&");
        db = Database::open(programa->databasePath());
        db->execute(QStringLiteral("insert into Clientes (Codigo, Nombre, NIF) values ('0001', 'ANA GARCIA', '1A')"));
        db->execute(QStringLiteral("insert into Clientes (Codigo, Nombre, NIF) values ('0002', 'BEATRIZ RUIZ', '2B')"));
        db->execute(QStringLiteral("insert into DatosEmpresa (Nombre) values ('TALLER')"));
        // Must come after the inserts above: it registers the entries, shows the menu and marks
        // the rows already in the file.
        abrirMenuDeCobros();
    }

    void cleanup()
    {
        // Drops this test's database handle before the program ends and its documents are checked
        // to the cent.
        terminarCobros();
    }

    // The free invoice window stays modal over the menu, takes its client from the search,
    // proposes the next number, and stores, previews and closes on Facturar.
    void aFreeInvoiceIsStoredWhenInvoiced()
    {
        ScriptedModal script;
        FactLibres *f = abrirPorCliente<FactLibres>(QStringLiteral("Facturas Libres"));
        QVERIFY(f && f->isVisible() && f->isEnabled());
        QVERIFY(!menu->isEnabled());
        QCOMPARE(f->Label7->text(), QStringLiteral(
            "NOTA: Este tipo de facturas son totalmente independientes del resto del progrmama. Sólo deben ser "
            "utilizadas para Excepciones y Situaciones Extraordinarias. Únicamente es una Utilidad de Impresión."));
        QCOMPARE(f->TxtNFactura->text(), QStringLiteral("FL/00001"));
        QCOMPARE(f->Text4->text(), QStringLiteral("ANA GARCIA"));
        QCOMPARE(f->Text3->text(), QStringLiteral("1"));
        // Typed text in the concept box is turned to upper case.
        QTest::keyClicks(f->TxtConcepto, QStringLiteral("revision"));
        QCOMPARE(f->TxtConcepto->text(), QStringLiteral("REVISION"));
        // A point stays as typed; the box reads it when it is left.
        QTest::keyClicks(f->TxtPrecUnidad, QStringLiteral("12.5"));
        QCOMPARE(f->TxtPrecUnidad->text(), QStringLiteral("12.5"));
        // Decimals are entered with a comma. Adding a line clears the concept and puts units back
        // to 1, as checked below.
        linea(f->TxtConcepto, f->TxtUnidades, f->TxtPrecUnidad, f->TxtDescArt, f->KewlButtons5, "REVISION", "3", "10,10", "0");
        // Setting the invoice discount rate recalculates the foot at once, without invoicing.
        f->TxtDto->setText(QStringLiteral("10"));
        QCOMPARE(f->MSHSalidas->TextMatrix(f->lineas().first(), 5), QStringLiteral("30,30"));
        QCOMPARE(f->TxtSuma->text(), QStringLiteral("30,30"));
        // VAT at the default 16 % of 30,30 is 4,848, shown as 4,85. The nominal 26,78 is 30,30
        // minus the 3,52 discount.
        QCOMPARE(f->TxtIVA->text(), QStringLiteral("4,85"));
        // Each figure to the cent: the discount is taken on the sum plus VAT (35,15), the total is their sum.
        QCOMPARE(f->TxtDescuento->text(), QStringLiteral("3,52"));
        QCOMPARE(f->TxtNominal->text(), QStringLiteral("26,78"));
        QCOMPARE(f->TxtTotal->text(), QStringLiteral("31,63"));
        QCOMPARE(f->TxtUnidades->text(), QStringLiteral("1"));
        QCOMPARE(f->TxtConcepto->text(), QString());

        QString formula, plantilla, texto;
        // Captures the preview prompt: its detail is the selection formula and its text the report
        // template path. The PDF is rendered inside the handler, so the report reads the rows as
        // they are in the file when the preview is asked for.
        script.answerWith([&](const modal::Prompt &p) {
            formula = p.detail;
            plantilla = p.text;
            texto = textoPdf(p);
            return modal::Answer{modal::Ok, QString()};
        });
        // Storing closes the window and gives the menu back, as the two checks after the formula
        // show.
        f->CmdFacturar->click();
        QCOMPARE(formula, QStringLiteral("{FacturasLibres.NFactura}='FL/00001'"));
        QVERIFY(plantilla.endsWith(QLatin1String("/vornafli.rpt")));
        QVERIFY(!f->isLoaded());
        QVERIFY(menu->isEnabled());
        const auto lineas = db->rows(QStringLiteral("select NFactura, Concepto, Unidades, Precio, Dto, Importe from SalidasLibres"));
        QCOMPARE(lineas.size(), 1);
        // The line keeps its own figures as numbers: price 10,10 and amount 30,30, with line
        // discount 0.
        QCOMPARE(lineas.first(), (QVariantList{"FL/00001", "REVISION", 3, 10.1, 0, 30.3}));
        const auto cabecera = db->rows(QStringLiteral("select Fecha, NFactura, Id_Cli, Suma, Iva, Total, Dto, TipoDto, TipoIVA from FacturasLibres"));
        QCOMPARE(cabecera.size(), 1);
        // The header keeps the discount amount in Dto (3,52) and its rate in TipoDto (10). TipoIVA
        // is 16, a rate the test never set.
        QCOMPARE(cabecera.first(), (QVariantList{"2008-04-20", "FL/00001", 1, 30.3, 4.85, 31.63, 3.52, 10.0, 16.0}));
        // The printed invoice carries its totals.
        for (const char *t : {"30,30", "4,85", "31,63", "FL/00001", "REVISION"})
            QVERIFY2(texto.contains(QString::fromUtf8(t)), qPrintable(QString::fromUtf8(t) + QLatin1Char('\n') + texto));

        // The next one follows the highest stored number.
        f = abrirPorCliente<FactLibres>(QStringLiteral("Facturas Libres"));
        QVERIFY(f);
        QCOMPARE(f->TxtNFactura->text(), QStringLiteral("FL/00002"));
        // Leaving with Command6 stores nothing, so FacturasLibres still holds only FL/00001.
        f->Command6->click();
        QVERIFY(menu->isEnabled());
        QCOMPARE(contar(QStringLiteral("select count(*) from FacturasLibres")), 1);
        // Fails if any scripted answer was left unused.
        script.verifyDone();
    }

    // A free invoice's line shows its amount as money, to the cent, and is stored with its amount whole.
    void aFreeInvoiceLineShowsItsAmountAsMoney()
    {
        // A free invoice's line amount is shown rounded to the cent with a thousands point, while
        // the stored line keeps its unrounded value.
        ScriptedModal script;
        FactLibres *f = abrirPorCliente<FactLibres>(QStringLiteral("Facturas Libres"));
        QVERIFY(f);
        linea(f->TxtConcepto, f->TxtUnidades, f->TxtPrecUnidad, f->TxtDescArt, f->KewlButtons5, "PIEZA", "1", "0,125", "0");
        linea(f->TxtConcepto, f->TxtUnidades, f->TxtPrecUnidad, f->TxtDescArt, f->KewlButtons5, "MOTOR", "1", "1234,5", "0");
        const QList<int> filas = f->lineas();
        QCOMPARE(filas.size(), 2);
        // 0,125 is shown half up as 0,13; 1234,5 as 1.234,50.
        QCOMPARE(f->MSHSalidas->TextMatrix(filas.at(0), 5), QStringLiteral("0,13"));
        QCOMPARE(f->MSHSalidas->TextMatrix(filas.at(1), 5), QStringLiteral("1.234,50"));
        // The sum is 0,13 + 1.234,50 = 1.234,63, the same as 1234,625 rounded.
        QCOMPARE(f->TxtSuma->text(), QStringLiteral("1.234,63"));
        script.answerWith([](const modal::Prompt &) { return modal::Answer{modal::Ok, QString()}; });
        f->CmdFacturar->click();
        QVERIFY(!f->isLoaded());
        // Line amounts stay whole (0.125). Only header amounts are held to the cent by the cleanup
        // check, so this row passes it.
        QCOMPARE(db->rows(QStringLiteral("select Importe from SalidasLibres order by Id")),
                 (QList<QVariantList>{{0.125}, {1234.5}}));
        QCOMPARE(db->scalar(QStringLiteral("select Suma from FacturasLibres")).toDouble(), 1234.63);
        script.verifyDone();
    }

    // The printed free invoice adds up: each figure rounded once, the total their sum, and the discount line says
    // what it is taken on. The paper is the stored row, and the list shows the paper's total.
    void thePrintedFreeInvoiceAddsUp_data()
    {
        // Each entry is split on "|" into the units, price and line discount boxes, in that order.
        QTest::addColumn<QStringList>("lineas");  // units|price|discount of each line
        QTest::addColumn<QString>("dto");
        QTest::addColumn<QString>("tiva");
        QTest::addColumn<QStringList>("papel");  // Suma, IVA, Suma + IVA, the discount, TOTAL FACTURA as printed
        QTest::newRow("3 x 10,10, Dto 10, VAT 16")
            << QStringList{"3|10,10|0"} << "10" << "16" << QStringList{"30,30", "4,85", "35,15", "-3,52", "31,63"};
        // Lines are rounded before they are summed: 3 × 0,13 = 0,39, not 0,375 rounded to 0,38.
        // VAT 16 % of 0,39 is 0,0624, giving 0,06. A zero discount prints as 0,00 without a sign.
        QTest::newRow("half cents in the lines")
            << QStringList{"1|0,125|0", "1|0,125|0", "1|0,125|0"} << "0" << "16"
            << QStringList{"0,39", "0,06", "0,45", "0,00", "0,45"};
        // 2 × 19,99 = 39,98, less 15 %, is 33,98; adding 7,50 gives 41,48. VAT 21 % is 8,7108,
        // giving 8,71, so Suma + IVA is 50,19. The 7 % discount of 3,5133 prints as -3,51, leaving
        // 46,68.
        QTest::newRow("line and invoice discounts")
            << QStringList{"2|19,99|15", "1|7,5|0"} << "7" << "21" << QStringList{"41,48", "8,71", "50,19", "-3,51", "46,68"};
    }

    void thePrintedFreeInvoiceAddsUp()
    {
        QFETCH(QStringList, lineas);
        QFETCH(QString, dto);
        QFETCH(QString, tiva);
        QFETCH(QStringList, papel);
        ScriptedModal script;
        FactLibres *f = abrirPorCliente<FactLibres>(QStringLiteral("Facturas Libres"));
        QVERIFY(f);
        for (const QString &l : lineas) {
            const QStringList p = l.split(QLatin1Char('|'));
            linea(f->TxtConcepto, f->TxtUnidades, f->TxtPrecUnidad, f->TxtDescArt, f->KewlButtons5, "LINEA", p.at(0), p.at(1), p.at(2));
        }
        // The VAT rate is set before the discount rate. Both boxes recalculate the foot, so the
        // total read next reflects both.
        f->TxtTiva->setText(tiva);
        f->TxtDto->setText(dto);
        // The window shows the total the paper will show.
        QCOMPARE(Decimal::parse(f->TxtTotal->text()), Decimal::parse(papel.at(4)));
        QString texto;
        script.answerWith([&](const modal::Prompt &p) {
            texto = textoPdf(p);
            return modal::Answer{modal::Ok, QString()};
        });
        f->CmdFacturar->click();
        // An empty text means the preview never came or pdftotext failed.
        QVERIFY(!texto.isEmpty());

        // The figures of the foot, each on its line after its label.
        const QStringList etiquetas = {QStringLiteral("Suma"), QStringLiteral("IVA ") + tiva + QStringLiteral(" %"),
                                       QStringLiteral("Suma \\+ IVA"),
                                       QStringLiteral("Descuento ") + dto + QStringLiteral(" % sobre Suma \\+ IVA"),
                                       QStringLiteral("TOTAL FACTURA")};
        QStringList impreso;
        for (const QString &e : etiquetas) {
            // Anchored to whole lines by MultilineOption. The figure may carry a minus sign and
            // thousands points and must have two decimals. A label not found yields an empty
            // capture, so the comparison fails and prints the text.
            const QRegularExpression re(QStringLiteral("^\\s*") + e + QStringLiteral("\\s+(-?[0-9.]+,[0-9]{2})\\s*$"),
                                        QRegularExpression::MultilineOption);
            impreso << re.match(texto).captured(1);
        }
        QVERIFY2(impreso == papel, qPrintable(impreso.join(QLatin1Char('/')) + QLatin1Char('\n') + texto));
        const auto cifra = [](const QString &t) { return Decimal::parse(t).value(); };
        // These two sums check the printed arithmetic itself: Suma + IVA, then that figure plus
        // the negative discount, equals TOTAL FACTURA.
        QCOMPARE(cifra(impreso.at(0)) + cifra(impreso.at(1)), cifra(impreso.at(2)));
        QCOMPARE(cifra(impreso.at(2)) + cifra(impreso.at(3)), cifra(impreso.at(4)));
        // The printed lines add up to the sum.
        Decimal lineasImpresas;
        // Every line of the data has the concept LINEA, so each printed row starting with it ends
        // in that line's amount.
        const QRegularExpression lineaImpresa(QStringLiteral("^\\s*LINEA\\s.*\\s(-?[0-9.]+,[0-9]{2})\\s*$"),
                                              QRegularExpression::MultilineOption);
        for (auto it = lineaImpresa.globalMatch(texto); it.hasNext();)
            lineasImpresas += cifra(it.next().captured(1));
        QCOMPARE(lineasImpresas, cifra(impreso.at(0)));
        // The paper is the stored row.
        const QVariantList fila = db->rows(QStringLiteral("select Suma, Iva, Suma + Iva, 0 - Dto, Total from FacturasLibres")).value(0);
        QCOMPARE(fila.size(), 5);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(Decimal::fromVariant(fila.at(i)).fixed(2), impreso.at(i));

        // The list shows the total the paper shows.
        menu->Toolbar1_ButtonClick(QStringLiteral("L. Fac. Libres"));
        ListFacLibres *l = form<ListFacLibres>();
        QVERIFY(l->isVisible());
        // The only invoice is in row 1, and column 4 holds its total.
        QCOMPARE(l->MSHFacturas->TextMatrix(1, 4), papel.at(4));
        l->CmdSalir->click();
        script.verifyDone();
    }

    void freeInvoiceLinesComeAndGo()
    {
        // Numbers stored out of order: the proposal below follows the highest, FL/00007, not the
        // count of rows or the last row inserted.
        db->execute(QStringLiteral("insert into FacturasLibres (NFactura, Id_Cli) values ('FL/00007', 1)"));
        db->execute(QStringLiteral("insert into FacturasLibres (NFactura, Id_Cli) values ('FL/00003', 1)"));
        ScriptedModal script;
        FactLibres *f = abrirPorCliente<FactLibres>(QStringLiteral("Facturas Libres"));
        QVERIFY(f);
        QCOMPARE(f->TxtNFactura->text(), QStringLiteral("FL/00008"));
        // Invoicing with no lines is refused with this message and stores nothing.
        script.answer(modal::Ok, QStringLiteral("No hay detalles de compra"));
        f->CmdFacturar->click();
        script.answer(modal::Ok, QStringLiteral("Debe completar todos los campos"));
        // An empty price is refused, so this line is not added; the next one is.
        linea(f->TxtConcepto, f->TxtUnidades, f->TxtPrecUnidad, f->TxtDescArt, f->KewlButtons5, "A", "1", "", "0");
        linea(f->TxtConcepto, f->TxtUnidades, f->TxtPrecUnidad, f->TxtDescArt, f->KewlButtons5, "A", "1", "10", "0");
        // 2 × 5 with a 50 % line discount is 5,00; with A's 10,00 the sum is 15,00.
        linea(f->TxtConcepto, f->TxtUnidades, f->TxtPrecUnidad, f->TxtDescArt, f->KewlButtons5, "B", "2", "5", "50");
        QCOMPARE(f->TxtSuma->text(), QStringLiteral("15,00"));
        // Delete hides the current line and the sum follows at once.
        const int primera = f->lineas().first();
        // Clicking a cell makes its row the current line that Delete acts on.
        clicCelda(f->MSHSalidas, primera, 1);
        QTest::keyClick(f->MSHSalidas, Qt::Key_Delete);
        QCOMPARE(f->lineas().size(), 1);
        QCOMPARE(f->TxtSuma->text(), QStringLiteral("5,00"));
        // A double click takes the line out; the totals wait until it is added again.
        dobleClicCelda(f->MSHSalidas, f->lineas().first(), 1);
        QCOMPARE(f->lineas().size(), 0);
        QCOMPARE(f->TxtConcepto->text(), QStringLiteral("B"));
        QCOMPARE(f->TxtSuma->text(), QStringLiteral("5,00"));
        f->KewlButtons5->click();
        QCOMPARE(f->TxtSuma->text(), QStringLiteral("5,00"));
        // Rates: an emptied box becomes 0; one that is no number is refused when invoicing.
        f->TxtTiva->clear();
        // The emptied box is set to "0" at once, so the total equals the sum.
        QCOMPARE(f->TxtTiva->text(), QStringLiteral("0"));
        QCOMPARE(f->TxtTotal->text(), QStringLiteral("5,00"));
        f->TxtTiva->setText(QStringLiteral("7,5"));
        // 7,5 % of 5,00 is 0,375, shown as 0,38.
        QCOMPARE(f->TxtIVA->text(), QStringLiteral("0,38"));
        f->TxtDto->setText(QStringLiteral("x"));
        script.answer(modal::Ok, QStringLiteral("El valor introducido no es un número válido"));
        f->CmdFacturar->click();
        f->TxtDto->setText(QStringLiteral("0"));
        // 31 February does not exist, so the date is refused when invoicing.
        f->OpcFecha->setText(QStringLiteral("31/02/2008"));
        script.answer(modal::Ok, QStringLiteral("La fecha no es válida"));
        f->CmdFacturar->click();
        // Closing unsaved leaves no lines and only the two headers inserted at the start.
        f->Command6->click();
        QCOMPARE(contar(QStringLiteral("select count(*) from SalidasLibres")), 0);
        QCOMPARE(contar(QStringLiteral("select count(*) from FacturasLibres")), 2);
        script.verifyDone();
    }

    // The list of free invoices: a search filtered by client name or by number, a preview of the
    // selected invoice, and a deletion of the whole invoice.
    void theFreeInvoiceListSearchesPrintsAndDeletes()
    {
        db->execute(QStringLiteral("insert into FacturasLibres (Fecha, NFactura, Id_Cli, Total) values ('2008-03-05', 'FL/00001', 1, 1234.5)"));
        db->execute(QStringLiteral("insert into FacturasLibres (Fecha, NFactura, Id_Cli, Total) values ('2008-04-05', 'FL/00002', 2, 10)"));
        db->execute(QStringLiteral("insert into SalidasLibres (NFactura, Concepto, Unidades, Precio, Importe) values ('FL/00001', 'A', 1, 1234.5, 1234.5)"));
        db->execute(QStringLiteral("insert into SalidasLibres (NFactura, Concepto, Unidades, Precio, Importe) values ('FL/00002', 'B', 1, 10, 10)"));
        ScriptedModal script;
        menu->Toolbar1_ButtonClick(QStringLiteral("L. Fac. Libres"));
        ListFacLibres *l = form<ListFacLibres>();
        QVERIFY(l->isVisible() && !menu->isEnabled());
        // FL/00002 comes before FL/00001 here.
        QCOMPARE(columna(l->MSHFacturas, 1), (QStringList{"FL/00002", "FL/00001"}));
        // Dates are shown as dd/MM/yyyy and totals with a thousands point.
        QCOMPARE(fila(l->MSHFacturas, 2, 2, 4), (QStringList{"05/03/2008", "ANA GARCIA", "1.234,50"}));
        // The search box upper-cases typed text and, by default, filters on the client name, so
        // BEATRIZ RUIZ drops out.
        QTest::keyClicks(l->txtBusqueda, QStringLiteral("an"));
        QCOMPARE(l->txtBusqueda->text(), QStringLiteral("AN"));
        QCOMPARE(columna(l->MSHFacturas, 1), (QStringList{"FL/00001"}));
        // The second option filters on the invoice number instead; "FL/0" matches both, giving the
        // fixed row plus two.
        l->Option1[1]->click();
        l->txtBusqueda->setText(QStringLiteral("FL/0"));
        QCOMPARE(l->MSHFacturas->Rows(), 3);
        // A quote in the search text still runs and leaves the grid with no rows at all, not even
        // the fixed one, so the delete that follows has nothing to act on.
        l->txtBusqueda->setText(QStringLiteral("FL/'"));
        QCOMPARE(l->MSHFacturas->Rows(), 0);
        l->CmdEliminarFact->click();  // nothing shown: nothing deleted
        QCOMPARE(contar(QStringLiteral("select count(*) from FacturasLibres")), 2);
        l->txtBusqueda->clear();
        QCOMPARE(l->MSHFacturas->Rows(), 3);

        // Row 2 is FL/00001, which the preview formula names.
        clicCelda(l->MSHFacturas, 2, 1);
        script.expect([](const modal::Prompt &p) {
            return p.kind == modal::Prompt::Report && p.detail == QLatin1String("{FacturasLibres.NFactura}='FL/00001'")
                   && p.text.endsWith(QLatin1String("/vornafli.rpt"));
        }, modal::Ok, QStringLiteral("preview FL/00001"));
        l->CmdImprimir->click();
        // Printing leaves the list as it was.
        QCOMPARE(l->MSHFacturas->TextMatrix(2, 4), QStringLiteral("1.234,50"));

        // Deleting removes the header and its lines, and only those of FL/00001; the other
        // invoice's line stays.
        l->CmdEliminarFact->click();
        QCOMPARE(contar(QStringLiteral("select count(*) from FacturasLibres where NFactura='FL/00001'")), 0);
        QCOMPARE(contar(QStringLiteral("select count(*) from SalidasLibres where NFactura='FL/00001'")), 0);
        QCOMPARE(contar(QStringLiteral("select count(*) from SalidasLibres")), 1);
        QCOMPARE(columna(l->MSHFacturas, 1), (QStringList{"FL/00002"}));
        QVERIFY(l->CmdEliminarFact->isEnabled());
        clicCelda(l->MSHFacturas, 1, 1);
        // The Delete key in the grid deletes the current invoice just as the button does. Once the
        // list is empty, both buttons are disabled.
        QTest::keyClick(l->MSHFacturas, Qt::Key_Delete);
        QCOMPARE(contar(QStringLiteral("select count(*) from FacturasLibres")), 0);
        QVERIFY(!l->CmdEliminarFact->isEnabled());
        QVERIFY(!l->CmdImprimir->isEnabled());
        QTest::keyClick(l->MSHFacturas, Qt::Key_Delete);  // an empty list: nothing happens
        l->CmdSalir->click();
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    void commissionNumbers_data()
    {
        // The number is "FC", two digits of year and month from today, then the greatest Id + 1
        // padded to four digits, growing to five when needed: Id 41 gives 0042 and Id 12344 gives
        // 12345.
        QTest::addColumn<int>("ultimoId");
        QTest::addColumn<QString>("numero");
        QTest::newRow("empty table") << 0 << "FC08/04/0001";
        QTest::newRow("after 41") << 41 << "FC08/04/0042";
        QTest::newRow("five digits") << 12344 << "FC08/04/12345";
    }

    void commissionNumbers()
    {
        QFETCH(int, ultimoId);
        QFETCH(QString, numero);
        // The stored number FC07/01/0001 does not count; only the row's Id does, as the data
        // expects.
        if (ultimoId > 0)
            db->execute(QStringLiteral("insert into Comisiones (Id, NFactura, Id_Cli) values (?, 'FC07/01/0001', 1)"), {ultimoId});
        ScriptedModal script;
        FactComisiones *f = abrirPorCliente<FactComisiones>(QStringLiteral("Facturas Comisiones"));
        QVERIFY(f && f->isVisible());
        QCOMPARE(f->TxtNFactura->text(), numero);
        // Unlike the free invoice window, the commission window leaves the menu enabled.
        QVERIFY(menu->isEnabled());
        QCOMPARE(f->TxtCodigo->text(), QStringLiteral("0001"));
        QCOMPARE(f->txtNombre->text(), QStringLiteral("ANA GARCIA"));
        QCOMPARE(f->Text3->text(), QStringLiteral("1"));
        script.verifyDone();
    }

    void aCommissionInvoiceWithWithholding()
    {
        // Lines of this number left without a header by a window that never closed.
        db->execute(QStringLiteral("insert into SalidasComisiones (NFactura, Concepto, Total) values ('FC08/04/0001', 'HUERFANA', 5)"));
        ScriptedModal script;
        FactComisiones *f = abrirPorCliente<FactComisiones>(QStringLiteral("Facturas Comisiones"));
        QVERIFY(f);
        // Opening the window for FC08/04/0001 removes the lines that carried that number without a
        // header.
        QCOMPARE(contar(QStringLiteral("select count(*) from SalidasComisiones")), 0);
        // The withholding rate starts at 18.
        QCOMPARE(f->TxtIRPF->text(), QStringLiteral("18"));
        for (int i = 0; i < 2; ++i)
            linea(f->TxtConcepto, f->TxtUnidades, f->TxtPrecUnidad, f->TxtDescArt, f->KewlButtons5, "COMISION", "1", "33,333", "0");
        // The lines stay in the window until the invoice is stored.
        QCOMPARE(contar(QStringLiteral("select count(*) from SalidasComisiones where NFactura='FC08/04/0001'")), 0);
        QCOMPARE(columna(f->MSHSalidas, 2), (QStringList{"COMISION", "COMISION"}));
        QCOMPARE(columna(f->MSHSalidas, 6), (QStringList{"33,33", "33,33"}));
        QCOMPARE(f->TxtSuma->text(), QStringLiteral("66,66"));
        QCOMPARE(f->TxtIVA->text(), QStringLiteral("10,67"));
        QCOMPARE(f->TxtIRPF2->text(), QStringLiteral("12,00"));
        QCOMPARE(f->TxtTotal->text(), QStringLiteral("65,33"));
        // An emptied withholding box leaves the figures as they were; the rate is put back before
        // storing.
        f->TxtIRPF->clear();
        QCOMPARE(f->TxtIRPF2->text(), QStringLiteral("12,00"));
        QCOMPARE(f->TxtTotal->text(), QStringLiteral("65,33"));
        f->TxtIRPF->setText(QStringLiteral("18"));

        QString formula, texto;
        // More than one prompt may come; only the invoice template is rendered, and formula keeps
        // the detail of the last prompt.
        script.answerWith([&](const modal::Prompt &p) {
            formula = p.detail;
            if (p.text.endsWith(QLatin1String("/vornafaccomi.rpt")))
                texto = textoPdf(p);
            return modal::Answer{modal::Ok, QString()};
        });
        f->CmdFacturar->click();
        QCOMPARE(formula, QStringLiteral("{Comisiones.NFactura}='FC08/04/0001'"));
        QVERIFY(!f->isLoaded());
        const auto cabecera = db->rows(QStringLiteral("select NFactura, Id_Cli, Fecha, Suma, Iva, Retencion, Resto from Comisiones"));
        QCOMPARE(cabecera.size(), 1);
        // The header stores the figures rounded as shown: Retencion 12 and Resto, the total,
        // 65,33.
        QCOMPARE(cabecera.first(), (QVariantList{"FC08/04/0001", 1, "2008-04-20", 66.66, 10.67, 12.0, 65.33}));
        QCOMPARE(contar(QStringLiteral("select count(*) from SalidasComisiones")), 2);
        const auto lineas = db->rows(QStringLiteral("select NFactura, Concepto, Unidades, Precio, Dto, Total from SalidasComisiones"));
        for (const QVariantList &l : lineas)
            QCOMPARE(l, (QVariantList{"FC08/04/0001", "COMISION", 1.0, 33.333, 0, 33.333}));
        for (const char *t : {"66,66", "10,67", "12,00", "65,33", "FC08/04/0001"})
            QVERIFY2(texto.contains(QString::fromUtf8(t)), qPrintable(QString::fromUtf8(t) + QLatin1Char('\n') + texto));
        script.verifyDone();
    }

    void closingUnsavedRemovesTheLines()
    {
        ScriptedModal script;
        FactComisiones *f = abrirPorCliente<FactComisiones>(QStringLiteral("Facturas Comisiones"));
        QVERIFY(f);
        script.answer(modal::Ok, QStringLiteral("No hay detalles de compra"));
        // Saving with no lines is refused, and the window stays open.
        f->CmdGuardar->click();
        QVERIFY(f->isLoaded());
        script.answer(modal::Ok, QStringLiteral("El valor introducido no es un número válido"));
        // "uno" as units is refused with a message, so this line is not added.
        linea(f->TxtConcepto, f->TxtUnidades, f->TxtPrecUnidad, f->TxtDescArt, f->KewlButtons5, "X", "uno", "3", "0");
        // A 100 % line discount leaves the amount at 0,00.
        linea(f->TxtConcepto, f->TxtUnidades, f->TxtPrecUnidad, f->TxtDescArt, f->KewlButtons5, "X", "2", "3", "100");
        linea(f->TxtConcepto, f->TxtUnidades, f->TxtPrecUnidad, f->TxtDescArt, f->KewlButtons5, "Y", "2", "3", "0");
        QCOMPARE(columna(f->MSHSalidas, 6), (QStringList{"0,00", "6,00"}));
        // Delete removes the current line from the window at once; nothing is in the table before the invoice is saved.
        clicCelda(f->MSHSalidas, 2, 2);
        QTest::keyClick(f->MSHSalidas, Qt::Key_Delete);
        QCOMPARE(columna(f->MSHSalidas, 2), (QStringList{"X"}));
        QCOMPARE(contar(QStringLiteral("select count(*) from SalidasComisiones")), 0);
        QCOMPARE(f->TxtSuma->text(), QStringLiteral("0,00"));
        // Closing unsaved stores neither header nor lines.
        f->Command6->click();
        QCOMPARE(contar(QStringLiteral("select count(*) from SalidasComisiones")), 0);
        QCOMPARE(contar(QStringLiteral("select count(*) from Comisiones")), 0);
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    // Another workstation stores the number this window proposed while it is open: the invoice is stored under the next
    // free number without a question, the box and the preview show that number, and each invoice keeps its own
    // lines. The preview comes once the invoice is in the file.
    void aNumberTakenMeanwhileMovesOnWithItsOwnLines_data()
    {
        // 0 is a free invoice stored with Facturar; 1 and 2 are a commission invoice stored with
        // Facturar (which previews) or with Guardar (which, here, brings no prompt).
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("propuesto");
        QTest::addColumn<QString>("guardado");
        QTest::newRow("free invoice") << 0 << "FL/00001" << "FL/00002";
        QTest::newRow("commission invoice, Facturar") << 1 << "FC08/04/0001" << "FC08/04/0002";
        QTest::newRow("commission invoice, Guardar") << 2 << "FC08/04/0001" << "FC08/04/0002";
    }

    void aNumberTakenMeanwhileMovesOnWithItsOwnLines()
    {
        QFETCH(int, tipo);
        QFETCH(QString, propuesto);
        QFETCH(QString, guardado);
        const bool libre = tipo == 0;
        const QString cabeceras = libre ? QStringLiteral("FacturasLibres") : QStringLiteral("Comisiones");
        const QString lineas = libre ? QStringLiteral("SalidasLibres") : QStringLiteral("SalidasComisiones");
        ScriptedModal script;
        QLineEdit *caja = nullptr;
        QPushButton *guardar = nullptr;
        if (libre) {
            FactLibres *f = abrirPorCliente<FactLibres>(QStringLiteral("Facturas Libres"));
            QVERIFY(f);
            linea(f->TxtConcepto, f->TxtUnidades, f->TxtPrecUnidad, f->TxtDescArt, f->KewlButtons5, "PROPIA", "1", "10", "0");
            caja = f->TxtNFactura;
            guardar = f->CmdFacturar;
        } else {
            FactComisiones *f = abrirPorCliente<FactComisiones>(QStringLiteral("Facturas Comisiones"));
            QVERIFY(f);
            linea(f->TxtConcepto, f->TxtUnidades, f->TxtPrecUnidad, f->TxtDescArt, f->KewlButtons5, "PROPIA", "1", "10", "0");
            caja = f->TxtNFactura;
            guardar = tipo == 1 ? f->CmdFacturar : f->CmdGuardar;
        }
        QCOMPARE(caja->text(), propuesto);

        // A second connection to the file acts as another workstation: it stores the proposed
        // number with a line of its own, "OTRA".
        OtraConexion otra(programa->databasePath());
        QCOMPARE(otra.exec(libre ? QStringLiteral("insert into FacturasLibres (Fecha, NFactura, Id_Cli, Total) values ('2008-04-20', '%1', 2, 1)").arg(propuesto)
                                 : QStringLiteral("insert into Comisiones (NFactura, Id_Cli, Fecha, Resto) values ('%1', 2, '2008-04-20', 1)").arg(propuesto)),
                 SQLITE_OK);
        QCOMPARE(otra.exec(QStringLiteral("insert into %1 (NFactura, Concepto) values ('%2', 'OTRA')").arg(lineas, propuesto)), SQLITE_OK);

        QString formula, enCaja, enFichero;
        // Only Facturar previews. At that moment the handler reads the box and, through a fresh
        // connection, the lines already stored under the new number.
        if (tipo != 2)
            script.answerWith([&](const modal::Prompt &p) {
                formula = p.detail;
                enCaja = caja->text();
                OtraConexion lectura(programa->databasePath());
                enFichero = lectura.columna(QStringLiteral("select Concepto from %1 where NFactura = '%2'").arg(lineas, guardado)).join(QLatin1Char(','));
                return modal::Answer{modal::Ok, QString()};
            });
        guardar->click();
        if (tipo != 2) {
            QCOMPARE(formula, QStringLiteral("{%1.NFactura}='%2'").arg(cabeceras, guardado));
            QCOMPARE(enCaja, guardado);
            QCOMPARE(enFichero, QStringLiteral("PROPIA"));
        }
        // Ordered by number, the other workstation's invoice comes first, then this window's.
        QCOMPARE(otra.columna(QStringLiteral("select NFactura from %1 order by NFactura").arg(cabeceras)), (QStringList{propuesto, guardado}));
        QCOMPARE(otra.columna(QStringLiteral("select Concepto from %1 where NFactura = '%2'").arg(lineas, propuesto)), QStringList{"OTRA"});
        QCOMPARE(otra.columna(QStringLiteral("select Concepto from %1 where NFactura = '%2'").arg(lineas, guardado)), QStringList{"PROPIA"});
        QCOMPARE(otra.texto(QStringLiteral("select Id_Cli from %1 where NFactura = '%2'").arg(cabeceras, guardado)), QStringLiteral("1"));
        script.verifyDone();
    }

    // A save undone after its number was settled (the disk failed) leaves the invoice in the window with that number
    // as its proposal: saved again once another workstation has taken it too, it moves on once more instead of being
    // refused.
    void aSaveUndoneAndRetriedMovesOnAgain_data()
    {
        QTest::addColumn<bool>("libre");
        QTest::newRow("free invoice") << true;
        QTest::newRow("commission invoice") << false;
    }

    void aSaveUndoneAndRetriedMovesOnAgain()
    {
        QFETCH(bool, libre);
        const QString cabeceras = libre ? QStringLiteral("FacturasLibres") : QStringLiteral("Comisiones");
        // Builds the n-th number of each kind: five digits after "FL/", or four after "FC08/04/".
        const auto numero = [libre](int n) {
            return libre ? QStringLiteral("FL/%1").arg(n, 5, 10, QLatin1Char('0')) : QStringLiteral("FC08/04/%1").arg(n, 4, 10, QLatin1Char('0'));
        };
        ScriptedModal script;
        QLineEdit *caja = nullptr;
        QPushButton *guardar = nullptr;
        if (libre) {
            FactLibres *f = abrirPorCliente<FactLibres>(QStringLiteral("Facturas Libres"));
            QVERIFY(f);
            linea(f->TxtConcepto, f->TxtUnidades, f->TxtPrecUnidad, f->TxtDescArt, f->KewlButtons5, "PROPIA", "1", "10", "0");
            caja = f->TxtNFactura;
            guardar = f->CmdFacturar;
        } else {
            FactComisiones *f = abrirPorCliente<FactComisiones>(QStringLiteral("Facturas Comisiones"));
            QVERIFY(f);
            linea(f->TxtConcepto, f->TxtUnidades, f->TxtPrecUnidad, f->TxtDescArt, f->KewlButtons5, "PROPIA", "1", "10", "0");
            caja = f->TxtNFactura;
            guardar = f->CmdGuardar;
        }
        OtraConexion otra(programa->databasePath());
        const auto otroPuestoGuarda = [&](int n) {
            QCOMPARE(otra.exec(QStringLiteral("insert into %1 (NFactura, Id_Cli) values ('%2', 2)").arg(cabeceras, numero(n))), SQLITE_OK);
        };
        // The other workstation takes 1 first, so this window's save has to settle on 2.
        otroPuestoGuarda(1);
        // The trigger aborts only client 1's insert, making this window's save fail after its
        // number is chosen while the other connection can still insert.
        QCOMPARE(otra.exec(QStringLiteral("create trigger falla before insert on %1 when new.Id_Cli = 1 begin "
                                          "select raise(abort, 'disk I/O error'); end").arg(cabeceras)),
                 SQLITE_OK);
        script.expect([](const modal::Prompt &p) {
            return p.icon == modal::Critical && p.text.contains(QStringLiteral("No se ha guardado ningún cambio de esta operación."));
        }, modal::Ok, QStringLiteral("the save undone"));
        guardar->click();
        // The undone save leaves the number it settled on, 2, in the box as the proposal.
        QCOMPARE(caja->text(), numero(2));
        QCOMPARE(otra.exec(QStringLiteral("drop trigger falla")), SQLITE_OK);
        // The other workstation now takes 2, so the retry must move on to 3 rather than be
        // refused.
        otroPuestoGuarda(2);
        // Only the free invoice is stored with Facturar and previews; Guardar stores the
        // commission invoice without a prompt.
        if (libre)
            script.answer(modal::Ok);  // the preview
        guardar->click();
        script.verifyDone();
        QCOMPARE(otra.columna(QStringLiteral("select NFactura from %1 where Id_Cli = 1").arg(cabeceras)), QStringList{numero(3)});
    }

    // Lines that an earlier version of the program left without their header carry a number that looks free:
    // a new invoice never takes them in.
    void linesWithoutAHeaderAreNeverTakenIn()
    {
        // With this line in the file, the new invoice below is numbered FL/00002, skipping the
        // number the line carries. It also keeps only its own line, PROPIA.
        db->execute(QStringLiteral("insert into SalidasLibres (NFactura, Concepto) values ('FL/00001', 'HUERFANA')"));
        ScriptedModal script;
        FactLibres *f = abrirPorCliente<FactLibres>(QStringLiteral("Facturas Libres"));
        QVERIFY(f);
        linea(f->TxtConcepto, f->TxtUnidades, f->TxtPrecUnidad, f->TxtDescArt, f->KewlButtons5, "PROPIA", "1", "10", "0");
        script.answer(modal::Ok);
        f->CmdFacturar->click();
        QCOMPARE(db->scalar(QStringLiteral("select NFactura from FacturasLibres")).toString(), QStringLiteral("FL/00002"));
        QCOMPARE(db->scalar(QStringLiteral("select group_concat(Concepto) from SalidasLibres where NFactura='FL/00002'")).toString(),
                 QStringLiteral("PROPIA"));
        script.verifyDone();
    }

    void theCommissionListShowsLinesAndDeletesWholeInvoices()
    {
        // Two headers, four lines with a header and one without: the list shows one row per line
        // and leaves out the line with no header.
        db->execute(QStringLiteral("insert into Comisiones (NFactura, Id_Cli, Fecha, Suma, Iva, Retencion, Resto) values ('FC08/04/0001', 1, '2008-04-05', 30, 4.8, 5.4, 29.4)"));
        db->execute(QStringLiteral("insert into Comisiones (NFactura, Id_Cli, Fecha, Suma, Iva, Retencion, Resto) values ('FC08/05/0002', 2, '2008-05-05', 1234.5, 0, 0, 1234.5)"));
        for (int i = 0; i < 3; ++i)
            db->execute(QStringLiteral("insert into SalidasComisiones (NFactura, Concepto, Total) values ('FC08/04/0001', 'C', 10)"));
        db->execute(QStringLiteral("insert into SalidasComisiones (NFactura, Concepto, Total) values ('FC08/05/0002', 'D', 1234.5)"));
        db->execute(QStringLiteral("insert into SalidasComisiones (NFactura, Concepto, Total) values ('FC08/05/0099', 'SIN CABECERA', 1)"));
        ScriptedModal script;
        menu->Toolbar1_ButtonClick(QStringLiteral("L. F. Comisiones"));
        ListComisiones *l = form<ListComisiones>();
        QVERIFY(l->isVisible() && !menu->isEnabled());
        QCOMPARE(l->windowTitle(), QStringLiteral("Lista de Facturas de Comisiones"));
        // One fixed row, three lines of FC08/04/0001 and one of FC08/05/0002.
        QCOMPARE(l->MSHFacturas->Rows(), 5);
        QCOMPARE(fila(l->MSHFacturas, 4, 1, 6),
                 (QStringList{"FC08/05/0002", "05/05/2008", "BEATRIZ RUIZ", "1.234,50", "0,00", "1.234,50"}));
        l->Option1[1]->click();
        // The number filter on "FC08/04/" keeps the three lines of that invoice.
        l->txtBusqueda->setText(QStringLiteral("FC08/04/"));
        QCOMPARE(l->MSHFacturas->Rows(), 4);
        l->Option1[0]->click();
        // With no match, delete is disabled; a match enables it again.
        l->txtBusqueda->setText(QStringLiteral("ZZ"));
        QVERIFY(!l->CmdEliminarFact->isEnabled());
        l->txtBusqueda->setText(QStringLiteral("ANA"));
        QVERIFY(l->CmdEliminarFact->isEnabled());
        // Row 2 is one of FC08/04/0001's lines, so print and delete act on that invoice.
        clicCelda(l->MSHFacturas, 2, 1);
        script.expect([](const modal::Prompt &p) {
            return p.detail == QLatin1String("{Comisiones.NFactura}='FC08/04/0001'")
                   && p.text.endsWith(QLatin1String("/vornafaccomi.rpt"));
        }, modal::Ok, QStringLiteral("preview FC08/04/0001"));
        l->CmdImprimir->click();
        QCOMPARE(l->MSHFacturas->TextMatrix(2, 2), QStringLiteral("05/04/2008"));
        // Deleting takes out the header and all three of its lines, leaving the fixed row and
        // FC08/05/0002's line.
        l->CmdEliminarFact->click();
        QCOMPARE(contar(QStringLiteral("select count(*) from SalidasComisiones where NFactura='FC08/04/0001'")), 0);
        QCOMPARE(contar(QStringLiteral("select count(*) from Comisiones where NFactura='FC08/04/0001'")), 0);
        QCOMPARE(l->MSHFacturas->Rows(), 2);
        clicCelda(l->MSHFacturas, 1, 1);
        // The Delete key removes the last invoice; with the list empty, print and delete are
        // disabled.
        QTest::keyClick(l->MSHFacturas, Qt::Key_Delete);
        QCOMPARE(contar(QStringLiteral("select count(*) from Comisiones")), 0);
        QVERIFY(!l->CmdImprimir->isEnabled());
        QVERIFY(!l->CmdEliminarFact->isEnabled());
        l->CmdSalir->click();
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }
};

TALLER_TEST_MAIN(TestFacturas)
#include "tst_facturas.moc"
