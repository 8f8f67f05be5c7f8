// The counter-sale editor on a real database: a new sale from the toolbar, lines and the stock they take,
// totals, saving, discarding, and the four documents that end a sale.
#include "busquedaclientes.h"
#include "flexgrid.h"
#include "testmain.h"
#include "ventarecambios.h"
#include "countersales.h"
#include "ventasfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

// Each test slot is framed by init and cleanup, which call the fixture's iniciar and terminar, and
// drives the editor only through its widgets, its public slots and the fixture's database.
class TestVentaRecambios : public QObject {
    Q_OBJECT
    VentasFixture f;
    // Id of the client ANA LOPEZ that init creates; it stays zero until then, and every sale these
    // tests make is for this client.
    int ana = 0;

    VentaRecambios *nueva(int idCli)
    {
        // The toolbar path leaves the main window disabled while the editor is open, as
        // toolbarStartsANewSaleForTheChosenClient checks, so the helper does the same; a test that
        // closes the editor can then see the main window enabled again.
        f.menu->setEnabled(false);
        VentaRecambios::NuevaVenta(f.menu, idCli);
        // The editor that NuevaVenta opened is fetched by its type.
        return form<VentaRecambios>();
    }

    // Types a code (the lookup runs at each change), then the units (and, for a code no article has, the
    // description and price), and accepts the line.
    void linea(VentaRecambios *v, const QString &codigo, const QString &unidades, const QString &descripcion = {},
               const QString &precio = {})
    {
        // The code goes first, so its lookup fills description, price and units, as
        // lookupReachableByLateBinding shows. Units, and any description and price given, are
        // written after it so the lookup cannot overwrite them. An empty code leaves the line
        // without an article.
        v->TxtCodArt->setText(codigo);
        if (!descripcion.isEmpty())
            v->TxtArticulo->setText(descripcion);
        if (!precio.isEmpty())
            v->TxtPrecUnidad->setText(precio);
        v->TxtUnidades->setText(unidades);
        // The accept button; a refused value shows a message and adds no row, as
        // unitsOrPriceThatAreNotNumbersAreRefused checks.
        v->KewlButtons5->click();
    }

    QString albaranDe(const VentaRecambios *v) const { return v->TxtNAlbaran->text(); }

private slots:
    void init()
    {
        // The fixture is started before the client is created, so ana holds an id from the
        // database of this test.
        f.iniciar();
        ana = f.cliente(QStringLiteral("0001"), QStringLiteral("ANA LOPEZ"), QStringLiteral("12345678Z"));
    }
    void cleanup() { f.terminar(); }

    void toolbarStartsANewSaleForTheChosenClient()
    {
        ScriptedModal script;
        // Both sale entries of the toolbar are enabled while no editor is open.
        QVERIFY(f.menu->toolbarItem(QStringLiteral("V. Recambios"))->isEnabled());
        QVERIFY(f.menu->toolbarItem(QStringLiteral("L.V. Recambios"))->isEnabled());
        // The click opens the client search, not the editor. The search's Destino names the sale
        // window the chosen client is for, and the main window is already disabled.
        QTest::mouseClick(f.menu->toolbarButton(QStringLiteral("V. Recambios")), Qt::LeftButton);
        BusquedaClientes *b = form<BusquedaClientes>();
        QVERIFY(b->isVisible());
        QCOMPARE(b->Destino, QStringLiteral("Venta Recambios"));
        QVERIFY(!f.menu->isEnabled());
        // Accepting the search opens the editor for ANA LOPEZ and unloads the search.
        b->CmdAcciones_Click(1);
        VentaRecambios *v = form<VentaRecambios>();
        QVERIFY(v->isVisible());
        QVERIFY(!b->isLoaded());
        // A new sale takes the first delivery-note number of its date's month, 15/04/2008 here,
        // and shows "No" as its invoice.
        QCOMPARE(v->TxtNAlbaran->text(), QStringLiteral("AR08/04/00001"));
        QCOMPARE(v->OpcFecha->Text(), QStringLiteral("15/04/2008"));
        QCOMPARE(v->Text4->text(), QStringLiteral("ANA LOPEZ"));
        QCOMPARE(v->TxtNFactura->text(), QStringLiteral("No"));
        QVERIFY(!f.menu->isEnabled());
        // Closing the new sale without lines: the question, No, and the main window comes back.
        script.answer(modal::No, QStringLiteral("¿Desea guardar los cambios realizados?"));
        // Command6 closes the editor. Even with no lines it asks whether to save; No unloads it
        // and enables the main window again.
        v->Command6->click();
        QVERIFY(!v->isLoaded());
        QVERIFY(f.menu->isEnabled());
        script.verifyDone();
    }

    void deliveryNoteNumberCountsStoredHeadersAndLines()
    {
        f.venta(QStringLiteral("AR08/04/00041"), ana, QStringLiteral("2008-04-01"), QStringLiteral("10"));
        f.venta(QStringLiteral("AR08/03/00077"), ana, QStringLiteral("2008-03-01"), QStringLiteral("10"));
        // Only numbers of the current month count: April's 00041 gives 00042, and March's 00077 is
        // left out even though it is higher.
        QCOMPARE(countersales::nextDeliveryNote(), QStringLiteral("AR08/04/00042"));
        // Lines of a sale not saved yet hold their number: a new sale does not join them.
        f.db()->execute(QStringLiteral("insert into Salidas (Id_Alb, Descripcion, Cantidad, Precio) values ('AR08/04/00042', 'X', 1, 1)"));
        // A Salidas row carrying 00042 with no header counts as well, so the next number is 00043.
        QCOMPARE(countersales::nextDeliveryNote(), QStringLiteral("AR08/04/00043"));
    }

    void savedSaleTakesItsUnitsFromStock_data()
    {
        // Stock before the sale, one units string per line, and the stock expected once the sale
        // is saved.
        QTest::addColumn<double>("antes");
        QTest::addColumn<QStringList>("unidades");
        QTest::addColumn<double>("despues");
        QTest::newRow("2 of 5") << 5.0 << QStringList{"2"} << 3.0;
        // Zero stock does not stop the sale: the line is taken after a warning, and the stock goes
        // negative, 0 − 2 = −2.
        QTest::newRow("stock 0 still sells") << 0.0 << QStringList{"2"} << -2.0;
        // A negative quantity gives units back: 3 − (−1) = 4.
        QTest::newRow("-1 of 3 gives back") << 3.0 << QStringList{"-1"} << 4.0;
        QTest::newRow("0,25 of 1") << 1.0 << QStringList{"0,25"} << 0.75;
        // Two fractional lines of one article: 5 − 0,1 − 0,2 = 4,7.
        QTest::newRow("5 - 0,1 - 0,2 exact") << 5.0 << QStringList{"0,1", "0,2"} << 4.7;
    }

    void savedSaleTakesItsUnitsFromStock()
    {
        QFETCH(double, antes);
        QFETCH(QStringList, unidades);
        QFETCH(double, despues);
        // Article code, description, price and stock, in the order lookupReachableByLateBinding
        // reads them back.
        f.articulo(QStringLiteral("FILTRO"), QStringLiteral("FILTRO ACEITE"), 10, antes);
        ScriptedModal script;
        VentaRecambios *v = nueva(ana);
        for (const QString &u : unidades) {
            // The warning comes only when the stock is zero or less before the sale. It is
            // scripted once for each line, before linea accepts it.
            if (antes <= 0)
                script.answer(modal::Ok, QStringLiteral("No hay ninguna unidad del artículo en stock"));
            linea(v, QStringLiteral("FILTRO"), u);
        }
        // The lines are the window's until the sale is saved: nothing in the file, no stock taken.
        QCOMPARE(f.stock(QStringLiteral("FILTRO")), antes);
        // Neither header nor lines reach the file before the save.
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Albaranes")), 0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Salidas")), 0);
        // The article the code found puts the line under stock control.
        QVERIFY(v->desdeAlmacen());
        // Rows counts the header row too, so one line gives 2.
        QCOMPARE(v->MSHSalidas->Rows(), int(unidades.size()) + 1);
        // The save stores header, lines and the stock they take together.
        const QString numero = albaranDe(v);
        // The number is read before this click because the save unloads the editor.
        v->CmdGuardar->click();
        QCOMPARE(f.stock(QStringLiteral("FILTRO")), despues);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Albaranes where Id_Alb=?"), {numero}), 1);
        // Id_Art<>0 counts only lines linked to an article; lines without one are stored with
        // Id_Art 0, as the next tests check.
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Salidas where Id_Alb=? and Id_Art<>0"), {numero}),
                 int(unidades.size()));
        script.verifyDone();
    }

    void unknownCodeAnsweredNoHasNoStockControl()
    {
        f.articulo(QStringLiteral("FILTRO"), QStringLiteral("FILTRO ACEITE"), 10, 5);
        ScriptedModal script;
        VentaRecambios *v = nueva(ana);
        // No article has this code, and the quote in it has to reach the stored line unchanged;
        // the check below passes it as a parameter.
        v->TxtCodArt->setText(QStringLiteral("ZZZ'1"));
        script.expect([](const modal::Prompt &p) { return p.title == QStringLiteral("Articulo no registrado"); }, modal::No);
        // The question about an unregistered code comes when the code box is left, not from
        // setText, which runs only the lookup. Answering No leaves the line without stock control
        // and presets units to 1.
        v->TxtCodArt_LostFocus();
        QVERIFY(!v->desdeAlmacen());
        QCOMPARE(v->TxtUnidades->text(), QStringLiteral("1"));
        v->TxtArticulo->setText(QStringLiteral("TORNILLO"));
        v->TxtPrecUnidad->setText(QStringLiteral("2"));
        // The line is accepted and the sale saved: the line is stored with Id_Art 0, and the other
        // article's stock stays at 5.
        v->KewlButtons5->click();
        v->CmdGuardar->click();
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Salidas where Codigo=? and Id_Art=0"), {QStringLiteral("ZZZ'1")}), 1);
        QCOMPARE(f.stock(QStringLiteral("FILTRO")), 5.0);
        script.verifyDone();
    }

    // The mode comes from the line's own code, not from whatever was looked up before.
    void lineWithoutCodeAfterAStockLineTakesNothing()
    {
        f.articulo(QStringLiteral("FILTRO"), QStringLiteral("FILTRO ACEITE"), 10, 5);
        ScriptedModal script;
        VentaRecambios *v = nueva(ana);
        // The first line takes one unit of FILTRO.
        linea(v, QStringLiteral("FILTRO"), QStringLiteral("1"));
        // The second line has an empty code while FILTRO is still the last article found. It must
        // be stored with Id_Art 0 and take nothing, so the stock goes from 5 to 4 and no lower.
        linea(v, QString(), QStringLiteral("3"), QStringLiteral("MANO DE OBRA"), QStringLiteral("20"));
        v->CmdGuardar->click();
        QCOMPARE(f.stock(QStringLiteral("FILTRO")), 4.0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Salidas where Id_Art=0")), 1);
        script.verifyDone();
    }

    // The article search and the quick creation reach the editor by name: its code box and its lookup.
    void lookupReachableByLateBinding()
    {
        f.articulo(QStringLiteral("BUJIA"), QStringLiteral("BUJIA NGK"), 7.5, 4);
        ScriptedModal script;
        nueva(ana);
        // The editor is found by its registered name and must be loaded and visible.
        Form *w = FormRegistry::byName(QStringLiteral("VentaRecambios"));
        QVERIFY(w && w->isLoaded() && w->isVisible());
        auto *codigo = w->findChild<QLineEdit *>(QStringLiteral("TxtCodArt"));
        QVERIFY(codigo);
        {
            // Blocked signals keep setText from running the lookup itself, so only the call by
            // name below can fill the boxes.
            const QSignalBlocker callado(codigo);
            codigo->setText(QStringLiteral("BUJIA"));
        }
        // invokeMethod returns false unless TxtCodArt_Change is known to the meta-object, so this
        // also checks that it can be called by name.
        QVERIFY(QMetaObject::invokeMethod(w, "TxtCodArt_Change"));
        auto *v = static_cast<VentaRecambios *>(w);
        QCOMPARE(v->TxtArticulo->text(), QStringLiteral("BUJIA NGK"));
        // The price is shown with a decimal comma, 7.5 as "7,5". Units start at 1, discount at 0,
        // and the stock box shows the article's stock.
        QCOMPARE(v->TxtPrecUnidad->text(), QStringLiteral("7,5"));
        QCOMPARE(v->TxtUnidades->text(), QStringLiteral("1"));
        QCOMPARE(v->TxtDescArt->text(), QStringLiteral("0"));
        QCOMPARE(v->TxtStock->text(), QStringLiteral("4"));
        QVERIFY(v->desdeAlmacen());
        script.verifyDone();
    }

    // The stock box is labelled and shows the article looked up last as this sale leaves it, after every line
    // accepted or deleted; a reopened sale's stored lines are not taken twice.
    void theStockBoxFollowsTheLines_data()
    {
        // A plain code is only typed, which runs its lookup, and ":units" adds a line with no
        // code. "reabrir" saves the sale and opens it again. Steps run in order.
        QTest::addColumn<QStringList>("pasos");  // "CODE" looked up, "CODE:units" a line, "del:row", "reabrir"
        QTest::addColumn<QString>("stock");
        // Nothing was looked up, so the box stays empty.
        QTest::newRow("nothing looked up") << QStringList{} << "";
        QTest::newRow("looked up") << QStringList{"FILTRO"} << "5";
        QTest::newRow("a line of 2") << QStringList{"FILTRO:2"} << "3";
        QTest::newRow("two lines") << QStringList{"FILTRO:2", "FILTRO:1,5"} << "1,5";
        // 5 − 2 − 1 = 2; deleting row 1 gives its 2 back: 4.
        QTest::newRow("a line deleted") << QStringList{"FILTRO:2", "FILTRO:1", "del:1"} << "4";
        // The box now shows BUJIA, 4 − 1 = 3, which happens to match FILTRO's figure.
        QTest::newRow("another article") << QStringList{"FILTRO:2", "BUJIA:1"} << "3";
        // Looking FILTRO up again shows 5 − 2 = 3.
        QTest::newRow("back to the first") << QStringList{"FILTRO:2", "BUJIA:1", "FILTRO"} << "3";
        // A line without code leaves the box on FILTRO at 3.
        QTest::newRow("a line without code") << QStringList{"FILTRO:2", ":1"} << "3";
        // An unknown code empties the box.
        QTest::newRow("an unknown code") << QStringList{"FILTRO:2", "NOEXISTE"} << "";
        // After the save FILTRO holds 3 in the file. Looked up in the reopened sale it still shows
        // 3, not 1, because the stored line is not taken again.
        QTest::newRow("reopened") << QStringList{"FILTRO:2", "reabrir", "FILTRO"} << "3";
        // Deleting the stored FILTRO line gives its 2 back in the box before anything is saved: 3
        // + 2 = 5.
        QTest::newRow("reopened, stored line deleted") << QStringList{"FILTRO:2", "BUJIA:1", "reabrir", "FILTRO", "del:1"} << "5";
    }

    void theStockBoxFollowsTheLines()
    {
        QFETCH(QStringList, pasos);
        QFETCH(QString, stock);
        f.articulo(QStringLiteral("FILTRO"), QStringLiteral("FILTRO ACEITE"), 10, 5);
        f.articulo(QStringLiteral("BUJIA"), QStringLiteral("BUJIA NGK"), 7.5, 4);
        ScriptedModal script;
        VentaRecambios *v = nueva(ana);
        QLabel *titulo = nullptr;
        // The caption of the stock box is the label whose buddy it is; it must read "Stock:" and
        // be shown.
        for (QLabel *l : v->findChildren<QLabel *>())
            if (l->buddy() == v->TxtStock)
                titulo = l;
        QVERIFY(titulo);
        QCOMPARE(titulo->text(), QStringLiteral("Stock:"));
        QVERIFY(titulo->isVisibleTo(v));
        QCOMPARE(v->TxtStock->text(), QString());
        for (const QString &paso : std::as_const(pasos)) {
            const QStringList partes = paso.split(QLatin1Char(':'));
            if (partes.at(0) == QLatin1String("del")) {
                // Grid row 0 is the header, so line rows count from 1.
                v->MSHSalidas->setRow(partes.at(1).toInt());
                // This key-up call deletes the selected row, the "del" step.
                v->MSHSalidas_KeyUp(46, 0);
            } else if (paso == QLatin1String("reabrir")) {
                const QString numero = v->TxtNAlbaran->text();
                // The save unloads the editor, so v is fetched again after AbrirVenta.
                v->CmdGuardar->click();
                QVERIFY(!v->isLoaded());
                VentaRecambios::AbrirVenta(f.menu, numero);
                v = form<VentaRecambios>();
                QVERIFY(v->isVisible());
            } else if (partes.size() == 1) {
                // A code alone is only typed: the lookup runs and no line is added.
                v->TxtCodArt->setText(paso);
            } else if (partes.at(0).isEmpty()) {
                // An empty code needs a description and a price of its own.
                linea(v, QString(), partes.at(1), QStringLiteral("MANO DE OBRA"), QStringLiteral("20"));
            } else {
                linea(v, partes.at(0), partes.at(1));
            }
        }
        QCOMPARE(v->TxtStock->text(), stock);
        script.verifyDone();
    }

    // A line stored without stock control gives nothing back when deleted, even if its code is an article's now.
    void deletedLineWithoutStockControlGivesNothingBack()
    {
        ScriptedModal script;
        VentaRecambios *v = nueva(ana);
        // No article has NUEVO yet, so this line is stored without stock control.
        linea(v, QStringLiteral("NUEVO"), QStringLiteral("2"), QStringLiteral("PIEZA"), QStringLiteral("5"));
        // The article appears only after the line was accepted.
        f.articulo(QStringLiteral("NUEVO"), QStringLiteral("PIEZA NUEVA"), 5, 10);
        // A second line keeps the sale from being empty once the first is deleted.
        linea(v, QString(), QStringLiteral("1"), QStringLiteral("OTRA"), QStringLiteral("1"));
        v->MSHSalidas->setRow(1);
        // Deleting the first line must not give its 2 units to NUEVO, since the line never took
        // them. Its stock stays at 10, and only the second line is stored.
        v->MSHSalidas_KeyUp(46, 0);
        v->CmdGuardar->click();
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Salidas")), 1);
        QCOMPARE(f.stock(QStringLiteral("NUEVO")), 10.0);
        script.verifyDone();
    }

    void keyFilters_data()
    {
        QTest::addColumn<QString>("caja");
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("queda");
        // A point stays a point and a comma a comma, as pasted text does (the box reads them when it is left);
        // letters are dropped.
        QTest::newRow("price, a point stays") << "TxtPrecUnidad" << "1.234,5x" << "1.234,5";
        // The units box accepts a minus sign.
        QTest::newRow("units take a minus") << "TxtUnidades" << "-1.5a" << "-1.5";
        // The letter between digits goes and the comma stays: "10,5".
        QTest::newRow("discount, a comma stays") << "TxtDescArt" << "1a0,5" << "10,5";
        // Letters are turned to upper case as they are typed.
        QTest::newRow("description upper case") << "TxtArticulo" << "filtro" << "FILTRO";
        QTest::newRow("notes upper case") << "Text1" << "urgente" << "URGENTE";
    }

    void keyFilters()
    {
        QFETCH(QString, caja);
        QFETCH(QString, teclas);
        QFETCH(QString, queda);
        ScriptedModal script;
        VentaRecambios *v = nueva(ana);
        auto *box = v->findChild<QLineEdit *>(caja);
        // The box gets the focus and is emptied of whatever the new sale put there, so only the
        // typed keys remain.
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, teclas);
        QCOMPARE(box->text(), queda);
        script.verifyDone();
    }

    void openingAnOpenEditorJustRaisesIt()
    {
        ScriptedModal script;
        VentaRecambios *v = nueva(ana);
        const QString numero = albaranDe(v);
        linea(v, QString(), QStringLiteral("1"), QStringLiteral("PIEZA"), QStringLiteral("10"));
        // Neither a second NuevaVenta nor an AbrirVenta touches the open editor: it keeps its
        // number and its one line, which Rows 2 shows.
        VentaRecambios::NuevaVenta(f.menu, ana);
        VentaRecambios::AbrirVenta(f.menu, QStringLiteral("AR08/04/00077"));
        QCOMPARE(albaranDe(v), numero);
        QCOMPARE(v->MSHSalidas->Rows(), 2);
        script.verifyDone();
    }

    // A line's units, price and discount are read one way: an empty box gets the window's own message, a text that is
    // not a value (or a discount beyond 0 to 100, or a line beyond what an amount holds) the message of what is
    // wrong with it. Nothing joins the sale, and the stock stays.
    void unitsOrPriceThatAreNotNumbersAreRefused_data()
    {
        QTest::addColumn<QString>("unidades");
        QTest::addColumn<QString>("precio");
        QTest::addColumn<QString>("dto");
        QTest::addColumn<QString>("mensaje");
        // The three messages a refused line can bring; expect matches them by their first words.
        const QString completar = QStringLiteral("Debe completar todos los campos");
        const QString numero = QStringLiteral("El valor introducido no es un número válido");
        const QString descuento = QStringLiteral("El descuento debe ser un número entero entre 0 y 100");
        // A sign or a comma with no digits is no number.
        QTest::newRow("lone minus") << "-" << "10" << "0" << numero;
        QTest::newRow("lone comma") << "," << "10" << "0" << numero;
        // A minus is taken only in front.
        QTest::newRow("minus inside") << "1-2" << "10" << "0" << numero;
        QTest::newRow("minus pressed twice") << "3--" << "10" << "0" << numero;
        QTest::newRow("empty price") << "1" << "" << "0" << completar;
        // Two commas make no number.
        QTest::newRow("price with several commas") << "1" << "1,234,5" << "0" << numero;
        // Twenty digits are refused as a number too.
        QTest::newRow("price of twenty digits") << "1" << "99999999999999999999" << "0" << numero;
        QTest::newRow("discount over 100") << "1" << "10" << "150" << descuento;
        // The discount must be whole, so 7,5 is refused.
        QTest::newRow("discount with a fraction") << "1" << "10" << "7,5" << descuento;
        // Each value is taken alone, but units times price, close to 10^15, is refused.
        QTest::newRow("line beyond an amount") << "99999999" << "9999999" << "0" << numero;
    }

    void unitsOrPriceThatAreNotNumbersAreRefused()
    {
        QFETCH(QString, unidades);
        QFETCH(QString, precio);
        QFETCH(QString, dto);
        QFETCH(QString, mensaje);
        f.articulo(QStringLiteral("FILTRO"), QStringLiteral("FILTRO ACEITE"), 10, 5);
        ScriptedModal script;
        VentaRecambios *v = nueva(ana);
        v->TxtCodArt->setText(QStringLiteral("FILTRO"));
        v->TxtUnidades->setText(unidades);
        v->TxtPrecUnidad->setText(precio);
        v->TxtDescArt->setText(dto);
        // startsWith lets the message carry more text after the expected words.
        script.expect([mensaje](const modal::Prompt &p) { return p.text.startsWith(mensaje); }, modal::Ok, mensaje);
        v->KewlButtons5->click();
        // The refused line adds no row and leaves the total at 0,00.
        QCOMPARE(v->MSHSalidas->Rows(), 1);
        QCOMPARE(v->TxtTotal->text(), QStringLiteral("0,00"));
        // The sale holds no line: saving it is refused as such.
        script.answer(modal::Ok, QStringLiteral("No hay detalles de venta"));
        v->CmdGuardar->click();
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Salidas")), 0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Albaranes")), 0);
        QCOMPARE(f.stock(QStringLiteral("FILTRO")), 5.0);
        script.verifyDone();
    }

    // What is typed or pasted in one of the Spanish forms is taken as that value, blanks around it dropped.
    void lineValuesInSpanishFormAreTaken_data()
    {
        QTest::addColumn<QString>("unidades");
        QTest::addColumn<QString>("precio");
        QTest::addColumn<QString>("dto");
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<double>("importe");
        // Dots that group thousands are dropped: 1.234,5 is 1234,5.
        QTest::newRow("grouping dots in a pasted price") << "1" << "1.234,5" << "0" << 1.0 << 1234.5;
        // The blank after the units is dropped.
        QTest::newRow("a blank after pasted units") << "2 " << "10" << "0" << 2.0 << 20.0;
        // A lone point is a decimal point: 2,5 × 4 = 10, less 10% gives 9.
        QTest::newRow("a lone point") << "2.5" << "4" << "10" << 2.5 << 9.0;
        // A 100% discount leaves an amount of 0.
        QTest::newRow("a hundred per cent") << "2" << "10" << "100" << 2.0 << 0.0;
    }

    void lineValuesInSpanishFormAreTaken()
    {
        QFETCH(QString, unidades);
        QFETCH(QString, precio);
        QFETCH(QString, dto);
        QFETCH(double, cantidad);
        QFETCH(double, importe);
        ScriptedModal script;
        VentaRecambios *v = nueva(ana);
        // No code: the line has a description only, so no article and no question.
        v->TxtArticulo->setText(QStringLiteral("PIEZA"));
        v->TxtUnidades->setText(unidades);
        v->TxtPrecUnidad->setText(precio);
        v->TxtDescArt->setText(dto);
        v->KewlButtons5->click();
        QCOMPARE(v->MSHSalidas->Rows(), 2);
        v->CmdGuardar->click();
        QCOMPARE(f.valor(QStringLiteral("select Cantidad from Salidas")).toDouble(), cantidad);
        // Nominal, the header amount before tax as saveStoresTheHeaderAmountTexts shows, is
        // compared as Decimal.
        QCOMPARE(Decimal::fromVariant(f.valor(QStringLiteral("select Nominal from Albaranes"))), Decimal::fromDouble(importe));
        script.verifyDone();
    }

    // Leaving a box of the line shows back the value the line will take, or refuses what is not one and keeps the
    // focus there.
    void leavingALineBoxShowsTheValueOrRefusesIt_data()
    {
        QTest::addColumn<QString>("caja");
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<QString>("mensaje");
        // Leaving the price box shows it with a thousands point and two decimals.
        QTest::newRow("price") << "TxtPrecUnidad" << "1234,5" << "1.234,50" << "";
        // A lone point is read as the decimal point, so 12.5 shows as 12,50.
        QTest::newRow("price, a point typed") << "TxtPrecUnidad" << "12.5" << "12,50" << "";
        // The refused text stays as typed, and the focus goes back to the box.
        QTest::newRow("price, several commas") << "TxtPrecUnidad" << "1,234,5" << "1,234,5"
                                               << "El valor introducido no es un número válido";
        // A whole number of thousands shows without a grouping point: "1.500" would read back as 1,5.
        QTest::newRow("units") << "TxtUnidades" << "1500" << "1500" << "";
        QTest::newRow("units, a sign inside") << "TxtUnidades" << "1-2" << "1-2"
                                              << "El valor introducido no es un número válido";
        // A whole discount shows as typed; one over 100 is refused.
        QTest::newRow("discount") << "TxtDescArt" << "15" << "15" << "";
        QTest::newRow("discount over 100") << "TxtDescArt" << "150" << "150" << "El descuento debe ser un número entero entre 0 y 100";
    }

    void leavingALineBoxShowsTheValueOrRefusesIt()
    {
        QFETCH(QString, caja);
        QFETCH(QString, teclas);
        QFETCH(QString, mostrado);
        QFETCH(QString, mensaje);
        ScriptedModal script;
        // Only the refused rows raise a message, and its answer is set before any focus moves.
        if (!mensaje.isEmpty())
            script.answer(modal::Ok, mensaje);
        VentaRecambios *v = nueva(ana);
        // Focus changes reach the widgets only in the active window, so without this the move to
        // TxtArticulo would not leave the box.
        QVERIFY(QTest::qWaitForWindowActive(v));
        auto *box = v->findChild<QLineEdit *>(caja);
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, teclas);
        v->TxtArticulo->setFocus();
        // QTRY_ waits, since the shown value or the refusal may come after the focus change
        // returns.
        QTRY_COMPARE(box->text(), mostrado);
        if (!mensaje.isEmpty())
            QTRY_VERIFY(box->hasFocus());
        script.verifyDone();
    }

    void lineAcceptedAgainMovesStockByTheDifference_data()
    {
        QTest::addColumn<QString>("nuevas");
        QTest::addColumn<double>("stock");
        // The first save takes 3 of 10, so the rows give 7 unchanged, 6 with one unit more and 8
        // with one less.
        QTest::newRow("unchanged") << "3" << 7.0;
        QTest::newRow("one more") << "4" << 6.0;
        QTest::newRow("one less") << "2" << 8.0;
    }

    void lineAcceptedAgainMovesStockByTheDifference()
    {
        QFETCH(QString, nuevas);
        QFETCH(double, stock);
        f.articulo(QStringLiteral("FILTRO"), QStringLiteral("FILTRO ACEITE"), 10, 10);
        ScriptedModal script;
        VentaRecambios *v = nueva(ana);
        const QString numero = albaranDe(v);
        linea(v, QStringLiteral("FILTRO"), QStringLiteral("3"));
        v->CmdGuardar->click();
        // The first save takes 3 units: 10 → 7.
        QCOMPARE(f.stock(QStringLiteral("FILTRO")), 7.0);
        // The sale reopened, its line changed: the stock moves by the difference when it is saved again.
        VentaRecambios::AbrirVenta(f.menu, numero);
        v = form<VentaRecambios>();
        v->MSHSalidas->setRow(1);
        // Double-clicking the row loads its values back into the line boxes.
        v->MSHSalidas_DblClick();
        QCOMPARE(v->TxtUnidades->text(), QStringLiteral("3"));
        v->TxtUnidades->setText(nuevas);
        v->KewlButtons5->click();
        // Accepting the changed line moves no stock before the save.
        QCOMPARE(f.stock(QStringLiteral("FILTRO")), 7.0);
        v->CmdGuardar->click();
        // The save moves the stock by the difference: for "4", one unit more, 7 → 6.
        QCOMPARE(f.stock(QStringLiteral("FILTRO")), stock);
        // The line is changed in place and not stored a second time.
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Salidas")), 1);
        // Cantidad reads back as the typed text.
        QCOMPARE(f.valor(QStringLiteral("select Cantidad from Salidas")).toString(), nuevas);
        script.verifyDone();
    }

    void totals_data()
    {
        QTest::addColumn<QStringList>("precios");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("iva");
        QTest::addColumn<QString>("importe");
        // In every row the tax is 16% of the total: 1000 → 160.
        QTest::newRow("1000") << QStringList{"1000"} << "1.000,00" << "160,00" << "1.160,00";
        QTest::newRow("10000") << QStringList{"10000"} << "10.000,00" << "1.600,00" << "11.600,00";
        // 0,30 × 16% = 0,048, shown rounded as 0,05; 0,30 + 0,05 = 0,35.
        QTest::newRow("0,1 + 0,2") << QStringList{"0,1", "0,2"} << "0,30" << "0,05" << "0,35";
        // 1234,50 × 16% = 197,52; 1234,50 + 197,52 = 1432,02.
        QTest::newRow("1234,5") << QStringList{"1234,5"} << "1.234,50" << "197,52" << "1.432,02";
    }

    void totals()
    {
        QFETCH(QStringList, precios);
        QFETCH(QString, total);
        QFETCH(QString, iva);
        QFETCH(QString, importe);
        ScriptedModal script;
        VentaRecambios *v = nueva(ana);
        for (const QString &p : precios)
            linea(v, QString(), QStringLiteral("1"), QStringLiteral("PIEZA"), p);
        QCOMPARE(v->TxtTotal->text(), total);
        QCOMPARE(v->TxtIVA->text(), iva);
        QCOMPARE(v->TxtImporte->text(), importe);
        // The grid shows price and amount as money, converted from the stored values however often it is read.
        const QString dinero = Decimal::parse(precios.first())->fixed(2);
        // Column 4 holds the price and column 6 the amount, and with one unit and no discount they
        // are equal.
        QCOMPARE(v->MSHSalidas->TextMatrix(1, 4), dinero);
        QCOMPARE(v->MSHSalidas->TextMatrix(1, 6), dinero);
        // Totales recomputes from the grid, and the amount cell must keep its value after being
        // read again.
        v->Totales();
        QCOMPARE(v->MSHSalidas->TextMatrix(1, 6), dinero);
        script.verifyDone();
    }

    void saveStoresTheHeaderAmountTexts()
    {
        ScriptedModal script;
        VentaRecambios *v = nueva(ana);
        const QString numero = albaranDe(v);
        v->Text1->setText(QStringLiteral("NOTA"));
        linea(v, QString(), QStringLiteral("1"), QStringLiteral("PIEZA"), QStringLiteral("1500"));
        v->CmdGuardar->click();
        QVERIFY(!v->isLoaded());
        // The save unloads the editor and enables the main window again.
        QVERIFY(f.menu->isEnabled());
        const QList<QVariantList> filas = f.db()->rows(
            QStringLiteral("select Id_Alb, Fecha, Id_Cli, NFactura, Notas, Suma, Nominal, Iva, Total from Albaranes"));
        QCOMPARE(filas.size(), 1);
        const QVariantList cab = filas.first();
        QCOMPARE(cab.at(0).toString(), numero);
        // The date is stored as year-month-day.
        QCOMPARE(cab.at(1).toString(), QStringLiteral("2008-04-15"));
        QCOMPARE(cab.at(2).toInt(), ana);
        QCOMPARE(cab.at(3).toString(), QStringLiteral("No"));
        QCOMPARE(cab.at(4).toString(), QStringLiteral("NOTA"));
        QCOMPARE(cab.at(5).toString(), QStringLiteral("1500"));
        QCOMPARE(cab.at(6).toString(), QStringLiteral("1500"));
        // Tax is 16% of 1500, 240, stored with two decimals; Total is 1500 + 240 = 1740.
        QCOMPARE(cab.at(7).toString(), QStringLiteral("240.00"));
        QCOMPARE(cab.at(8).toString(), QStringLiteral("1740"));
        script.verifyDone();
    }

    void saveWithoutLinesIsRefusedAndTheWindowStays()
    {
        ScriptedModal script;
        VentaRecambios *v = nueva(ana);
        script.answer(modal::Ok, QStringLiteral("No hay detalles de venta"));
        // The save is refused with no lines: no header is stored and the window stays.
        v->CmdGuardar->click();
        QVERIFY(v->isVisible());
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Albaranes")), 0);
        // Yes to the close question while the save refuses keeps the window open.
        script.answer(modal::Yes, QStringLiteral("¿Desea guardar los cambios realizados?"));
        script.answer(modal::Ok, QStringLiteral("No hay detalles de venta"));
        // Unload returns false when the close is stopped, here by Yes followed by the refused
        // save.
        QVERIFY(!v->Unload());
        QVERIFY(v->isVisible());
        script.answer(modal::No, QStringLiteral("¿Desea guardar los cambios realizados?"));
        // With No the close goes ahead, and Unload returns true.
        QVERIFY(v->Unload());
        script.verifyDone();
    }

    void deletedLineGivesItsUnitsBackWhenSaved()
    {
        f.articulo(QStringLiteral("FILTRO"), QStringLiteral("FILTRO ACEITE"), 10, 5);
        ScriptedModal script;
        VentaRecambios *v = nueva(ana);
        const QString numero = albaranDe(v);
        linea(v, QStringLiteral("FILTRO"), QStringLiteral("2"));
        linea(v, QString(), QStringLiteral("1"), QStringLiteral("MANO DE OBRA"), QStringLiteral("30"));
        v->CmdGuardar->click();
        // The first save takes 2 of 5.
        QCOMPARE(f.stock(QStringLiteral("FILTRO")), 3.0);
        VentaRecambios::AbrirVenta(f.menu, numero);
        v = form<VentaRecambios>();
        // The reopened sale shows both stored lines: 2 × 10 + 30 = 50.
        QCOMPARE(v->TxtTotal->text(), QStringLiteral("50,00"));
        v->MSHSalidas->setRow(1);
        v->MSHSalidas_KeyUp(46, 0);
        // The deleted row is hidden at height 0, not removed, and its line is listed in
        // ListBorradas for the save.
        QCOMPARE(v->MSHSalidas->RowHeight(1), 0);
        QCOMPARE(v->ListBorradas->count(), 1);
        // The total drops to the labour line's 30.
        QCOMPARE(v->TxtTotal->text(), QStringLiteral("30,00"));
        // Until the save the line and the stock stay.
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Salidas")), 2);
        v->CmdGuardar->click();
        // The save removes the stored line and gives its 2 back: 3 → 5.
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Salidas")), 1);
        QCOMPARE(f.stock(QStringLiteral("FILTRO")), 5.0);
        // The header total is rewritten: 30 × 1,16 = 34,8.
        QCOMPARE(f.valor(QStringLiteral("select Total from Albaranes")).toString(), QStringLiteral("34.8"));
        script.verifyDone();
    }

    // A reopened sale saved again stores what changed: a new line takes its units, a changed price is written, the
    // lines left alone stay as they were, and the header's amounts follow.
    void aReopenedSaleStoresWhatChanged()
    {
        f.articulo(QStringLiteral("FILTRO"), QStringLiteral("FILTRO ACEITE"), 10, 10);
        f.articulo(QStringLiteral("BUJIA"), QStringLiteral("BUJIA NGK"), 4, 10);
        ScriptedModal script;
        VentaRecambios *v = nueva(ana);
        const QString numero = albaranDe(v);
        linea(v, QStringLiteral("FILTRO"), QStringLiteral("3"));
        linea(v, QString(), QStringLiteral("1"), QStringLiteral("MANO DE OBRA"), QStringLiteral("20"));
        v->CmdGuardar->click();
        // The stored FILTRO row is kept whole to check that the second save leaves it alone.
        const QVariantList filtro = f.db()->rows(QStringLiteral("select * from Salidas where Codigo='FILTRO'")).value(0);
        VentaRecambios::AbrirVenta(f.menu, numero);
        v = form<VentaRecambios>();
        // The new BUJIA line takes 2 at the save: 10 → 8.
        linea(v, QStringLiteral("BUJIA"), QStringLiteral("2"));
        // Row 2 is the labour line; the new BUJIA line sits in row 3.
        v->MSHSalidas->setRow(2);
        v->MSHSalidas_DblClick();
        QCOMPARE(v->TxtArticulo->text(), QStringLiteral("MANO DE OBRA"));
        v->TxtPrecUnidad->setText(QStringLiteral("25"));
        v->KewlButtons5->click();
        // 3 × 10 + 2 × 4 + 25 = 63.
        QCOMPARE(v->TxtTotal->text(), QStringLiteral("63,00"));
        v->CmdGuardar->click();
        QCOMPARE(f.stock(QStringLiteral("FILTRO")), 7.0);
        QCOMPARE(f.stock(QStringLiteral("BUJIA")), 8.0);
        QCOMPARE(f.db()->rows(QStringLiteral("select * from Salidas where Codigo='FILTRO'")).value(0), filtro);
        QCOMPARE(f.valor(QStringLiteral("select Precio from Salidas where Descripcion='MANO DE OBRA'")).toDouble(), 25.0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Salidas where Id_Alb=?"), {numero}), 3);
        // Nominal 63 and total 63 × 1,16 = 73,08.
        QCOMPARE(f.db()->rows(QStringLiteral("select Nominal, Total from Albaranes")).value(0),
                 (QVariantList{QStringLiteral("63"), QStringLiteral("73.08")}));
        script.verifyDone();
    }

    // Another workstation invoices or deletes the sale while it is being changed here: the save is refused with nothing
    // written, and the window stays open with its lines.
    void savingASaleChangedElsewhereIsRefused_data()
    {
        QTest::addColumn<QString>("cambio");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("invoiced meanwhile") << "update Albaranes set NFactura='FV08/04/00003'"
                                            << "Esta venta ya se ha facturado.";
        QTest::newRow("deleted meanwhile") << "delete from Albaranes"
                                           << "La venta AR08/04/00001 ya no existe: se ha eliminado desde otro puesto.";
    }

    void savingASaleChangedElsewhereIsRefused()
    {
        QFETCH(QString, cambio);
        QFETCH(QString, mensaje);
        f.articulo(QStringLiteral("FILTRO"), QStringLiteral("FILTRO ACEITE"), 10, 10);
        // An open sale stored with three lines and not invoiced ("No").
        f.venta(QStringLiteral("AR08/04/00001"), ana, QStringLiteral("2008-04-10"), QStringLiteral("30"), QStringLiteral("No"), 3);
        ScriptedModal script;
        VentaRecambios::AbrirVenta(f.menu, QStringLiteral("AR08/04/00001"));
        VentaRecambios *v = form<VentaRecambios>();
        // The window gets a new FILTRO line and loses a stored line before the file is changed.
        linea(v, QStringLiteral("FILTRO"), QStringLiteral("2"));
        v->MSHSalidas->setRow(1);
        v->MSHSalidas_KeyUp(46, 0);
        // The change is written straight to the file after the edits made in the window.
        f.db()->execute(cambio);
        const QList<QVariantList> antes = f.db()->rows(QStringLiteral("select * from Salidas order by Id"));
        const QList<QVariantList> cabecera = f.db()->rows(QStringLiteral("select * from Albaranes"));
        script.answer(modal::Ok, mensaje);
        v->CmdGuardar->click();
        QVERIFY(v->isVisible());
        // Three stored lines, the new one and the header make 5; the deleted row still counts.
        QCOMPARE(v->MSHSalidas->Rows(), 5);
        QCOMPARE(f.db()->rows(QStringLiteral("select * from Salidas order by Id")), antes);
        QCOMPARE(f.db()->rows(QStringLiteral("select * from Albaranes")), cabecera);
        // The new line's 2 units were not taken.
        QCOMPARE(f.stock(QStringLiteral("FILTRO")), 10.0);
        script.verifyDone();
    }

    void discardOfANewSaleLeavesNothing()
    {
        f.articulo(QStringLiteral("FILTRO"), QStringLiteral("FILTRO ACEITE"), 10, 5);
        ScriptedModal script;
        VentaRecambios *v = nueva(ana);
        linea(v, QStringLiteral("FILTRO"), QStringLiteral("2"));
        linea(v, QStringLiteral("FILTRO"), QStringLiteral("1"));
        // 3 units × 10 = 30, while stock and Salidas stay untouched.
        QCOMPARE(v->TxtTotal->text(), QStringLiteral("30,00"));
        QCOMPARE(f.stock(QStringLiteral("FILTRO")), 5.0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Salidas")), 0);
        script.answer(modal::No, QStringLiteral("¿Desea guardar los cambios realizados?"));
        v->Command6->click();
        QVERIFY(!v->isLoaded());
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Salidas")), 0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Albaranes")), 0);
        QCOMPARE(f.stock(QStringLiteral("FILTRO")), 5.0);
        QVERIFY(f.menu->isEnabled());
        script.verifyDone();
    }

    void discardOfAReopenedSaleKeepsItsLines()
    {
        f.venta(QStringLiteral("AR08/04/00001"), ana, QStringLiteral("2008-04-10"), QStringLiteral("30"), QStringLiteral("No"), 3);
        ScriptedModal script;
        VentaRecambios::AbrirVenta(f.menu, QStringLiteral("AR08/04/00001"));
        VentaRecambios *v = form<VentaRecambios>();
        // Registros counts the stored lines loaded, 3, and the grid adds its header row: 4.
        QCOMPARE(v->Registros, 3);
        QCOMPARE(v->MSHSalidas->Rows(), 4);
        // A reopened sale's number cannot be edited.
        QVERIFY(v->TxtNAlbaran->isReadOnly());
        const QList<QVariantList> antes = f.db()->rows(QStringLiteral("select * from Salidas order by Id"));
        linea(v, QString(), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("1"));
        linea(v, QString(), QStringLiteral("1"), QStringLiteral("B"), QStringLiteral("1"));
        // A stored line changed and another deleted in the window: the file keeps them as they were.
        v->MSHSalidas->setRow(1);
        v->MSHSalidas_DblClick();
        v->TxtUnidades->setText(QStringLiteral("7"));
        v->KewlButtons5->click();
        v->MSHSalidas->setRow(2);
        v->MSHSalidas_KeyUp(46, 0);
        // 3 stored, 2 new and the header make 6; the deleted row is only hidden.
        QCOMPARE(v->MSHSalidas->Rows(), 6);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Salidas")), 3);
        script.answer(modal::No, QStringLiteral("¿Desea guardar los cambios realizados?"));
        v->Command6->click();
        // With No, every stored row is as it was, and the header stays.
        QCOMPARE(f.db()->rows(QStringLiteral("select * from Salidas order by Id")), antes);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Albaranes")), 1);
        script.verifyDone();
    }

    void invoiceButtonsNumberFromOneSeries()
    {
        ScriptedModal script;
        // A sale dated two days ago, marked paid: invoice and payment carry the sale's date.
        VentaRecambios *v = nueva(ana);
        // The date box is changed before the line, and the invoice and payment take 13/04, not
        // 15/04.
        v->OpcFecha->setText(QStringLiteral("13/04/2008"));
        linea(v, QString(), QStringLiteral("1"), QStringLiteral("PIEZA"), QStringLiteral("100"));
        // Yes marks the invoice paid, which also stores a payment.
        script.answer(modal::Yes, QStringLiteral("¿Marcar como PAGADA?"));
        script.expect([](const modal::Prompt &p) {
            // The invoice is previewed as a report filtered on this sale's number.
            return p.kind == modal::Prompt::Report && p.text.endsWith(QStringLiteral("/vornafacventa.rpt"))
                   && p.detail == QStringLiteral("{Albaranes.Id_Alb}='AR08/04/00001'");
        }, modal::Ok, QStringLiteral("invoice preview"));
        v->CmdFacturar->click();
        // Invoicing stores the sale and unloads the editor.
        QVERIFY(!v->isLoaded());
        QCOMPARE(f.valor(QStringLiteral("select NFactura from Albaranes")).toString(), QStringLiteral("FV08/04/00001"));
        QCOMPARE(f.db()->rows(QStringLiteral("select Id_Fac, Id_Cli, Fecha, Pagado, Total from Facturas")).value(0),
                 (QVariantList{QStringLiteral("FV08/04/00001"), ana, QStringLiteral("2008-04-13"), 116.0, 116.0}));
        QCOMPARE(f.db()->rows(QStringLiteral("select NFactura, Fecha, Cantidad from Cobros")).value(0),
                 (QVariantList{QStringLiteral("FV08/04/00001"), QStringLiteral("2008-04-13"), 116.0}));

        // "Factura interna" takes the next number of the same series; not paid, no payment.
        f.menu->setEnabled(false);
        VentaRecambios::NuevaVenta(f.menu, ana);
        v = form<VentaRecambios>();
        // The first sale is stored, so the second takes 00002.
        QCOMPARE(v->TxtNAlbaran->text(), QStringLiteral("AR08/04/00002"));
        linea(v, QString(), QStringLiteral("1"), QStringLiteral("PIEZA"), QStringLiteral("10"));
        script.answer(modal::No, QStringLiteral("¿Marcar como PAGADA?"));
        script.expect([](const modal::Prompt &p) {
            return p.kind == modal::Prompt::Report && p.text.endsWith(QStringLiteral("/vornafacventai.rpt"));
        }, modal::Ok, QStringLiteral("internal invoice preview"));
        v->KewlButtons1->click();
        // Not paid: Pagado is 0 and no second Cobros row appears.
        QCOMPARE(f.valor(QStringLiteral("select Pagado from Facturas where Id_Fac='FV08/04/00002'")).toDouble(), 0.0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Cobros")), 1);

        // "Ticket" goes to the printer.
        f.menu->setEnabled(false);
        VentaRecambios::NuevaVenta(f.menu, ana);
        v = form<VentaRecambios>();
        linea(v, QString(), QStringLiteral("1"), QStringLiteral("PIEZA"), QStringLiteral("10"));
        script.answer(modal::No, QStringLiteral("¿Marcar como PAGADA?"));
        script.expect([](const modal::Prompt &p) {
            return p.kind == modal::Prompt::Print && p.text.endsWith(QStringLiteral("/TICKETVENTA.rpt"));
        }, modal::Ok, QStringLiteral("ticket to the printer"));
        v->KewlButtons2->click();
        // The third sale, AR08/04/00003, gets FV08/04/00003, so the three buttons share one
        // invoice series.
        QCOMPARE(f.valor(QStringLiteral("select NFactura from Albaranes where Id_Alb='AR08/04/00003'")).toString(),
                 QStringLiteral("FV08/04/00003"));

        // An invoiced sale reopened: the three invoice buttons refuse it; its delivery note prints.
        VentaRecambios::AbrirVenta(f.menu, QStringLiteral("AR08/04/00001"));
        v = form<VentaRecambios>();
        // Each of the three answers with the refusal, and no fourth invoice is stored.
        for (QPushButton *b : {v->CmdFacturar, v->KewlButtons1, v->KewlButtons2}) {
            script.answer(modal::Ok, QStringLiteral("Esta venta ya se ha facturado."));
            b->click();
        }
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Facturas")), 3);
        script.expect([](const modal::Prompt &p) {
            return p.kind == modal::Prompt::Report && p.text.endsWith(QStringLiteral("/vornaalbventa.rpt"));
        }, modal::Ok, QStringLiteral("delivery note preview"));
        // The delivery note still prints, and unloads the editor.
        v->CmdAlbaran->click();
        QVERIFY(!v->isLoaded());
        script.verifyDone();
    }

    // A sale needs its date: emptied or not a date, every button that stores the sale refuses it before asking
    // anything, and nothing is stored; the window stays open with its lines.
    void aSaleDateThatIsNoDateIsRefused_data()
    {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("fecha");
        for (const char *boton : {"CmdGuardar", "CmdFacturar", "KewlButtons2", "CmdAlbaran"}) {
            // Each button listed gets three dates: emptied, digits only and separators only.
            QTest::addRow("%s, emptied", boton) << boton << "";
            // Digits only are accepted below ("12042008"), yet this string is refused.
            QTest::addRow("%s, 31022026", boton) << boton << "31022026";
            QTest::addRow("%s, //", boton) << boton << "//";
        }
    }

    void aSaleDateThatIsNoDateIsRefused()
    {
        QFETCH(QString, boton);
        QFETCH(QString, fecha);
        f.articulo(QStringLiteral("FILTRO"), QStringLiteral("FILTRO ACEITE"), 10, 5);
        ScriptedModal script;
        VentaRecambios *v = nueva(ana);
        linea(v, QStringLiteral("FILTRO"), QStringLiteral("2"));
        v->OpcFecha->setText(fecha);
        // The date check comes before any other question, so this is the only prompt.
        script.expect([](const modal::Prompt &p) { return p.text.startsWith(QStringLiteral("La fecha no es válida")); },
                      modal::Ok, QStringLiteral("La fecha no es válida"));
        v->findChild<QPushButton *>(boton)->click();
        QVERIFY(v->isVisible());
        QCOMPARE(v->MSHSalidas->Rows(), 2);
        QCOMPARE(v->TxtNFactura->text(), QStringLiteral("No"));
        // None of the four tables gets a row, and the stock stays at 5.
        for (const char *tabla : {"Albaranes", "Salidas", "Facturas", "Cobros"})
            QCOMPARE(f.cuenta(QStringLiteral("select count(*) from %1").arg(QLatin1String(tabla))), 0);
        QCOMPARE(f.stock(QStringLiteral("FILTRO")), 5.0);
        // Given a date, the same sale is stored with the date the box shows, and so is its invoice.
        v->OpcFecha->setText(QStringLiteral("12042008"));
        // Only the invoice and the ticket ask about payment.
        if (boton == QLatin1String("CmdFacturar") || boton == QLatin1String("KewlButtons2"))
            script.answer(modal::Yes, QStringLiteral("¿Marcar como PAGADA?"));
        // Every button but the save shows a report.
        if (boton != QLatin1String("CmdGuardar"))
            script.expect(VentasFixture::esInforme, modal::Ok);
        v->findChild<QPushButton *>(boton)->click();
        QVERIFY(!v->isLoaded());
        QCOMPARE(f.valor(QStringLiteral("select Fecha from Albaranes")).toString(), QStringLiteral("2008-04-12"));
        if (boton == QLatin1String("CmdFacturar") || boton == QLatin1String("KewlButtons2")) {
            QCOMPARE(f.valor(QStringLiteral("select Fecha from Facturas")).toString(), QStringLiteral("2008-04-12"));
            QCOMPARE(f.valor(QStringLiteral("select Fecha from Cobros")).toString(), QStringLiteral("2008-04-12"));
        }
        script.verifyDone();
    }

    void aFailedInvoiceLeavesNothingAndTheSameNumber()
    {
        // The trigger makes every insert into Cobros fail, so invoicing a paid sale fails partway.
        f.db()->executeNative(QStringLiteral(
            "CREATE TRIGGER falla BEFORE INSERT ON Cobros BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
        ScriptedModal script;
        VentaRecambios *v = nueva(ana);
        linea(v, QString(), QStringLiteral("1"), QStringLiteral("PIEZA"), QStringLiteral("100"));
        script.answer(modal::Yes, QStringLiteral("¿Marcar como PAGADA?"));
        // The database error arrives as a critical message.
        script.expect([](const modal::Prompt &p) { return p.icon == modal::Critical; }, modal::Ok,
                      QStringLiteral("the database error"));
        v->CmdFacturar->click();
        QVERIFY(v->isVisible());
        // The window keeps the sale as not invoiced.
        QCOMPARE(v->TxtNFactura->text(), QStringLiteral("No"));
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Facturas")), 0);
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Albaranes")), 0);
        // The lines are stored with their sale or not at all.
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Salidas")), 0);
        // With the trigger gone the same click succeeds with FV08/04/00001, so the failed try used
        // no number.
        f.db()->executeNative(QStringLiteral("DROP TRIGGER falla"));
        script.answer(modal::Yes, QStringLiteral("¿Marcar como PAGADA?"));
        script.expect(VentasFixture::esInforme, modal::Ok);
        v->CmdFacturar->click();
        QCOMPARE(f.valor(QStringLiteral("select Id_Fac from Facturas")).toString(), QStringLiteral("FV08/04/00001"));
        script.verifyDone();
    }

    void quittingWithAnUnsavedSaleAsks()
    {
        ScriptedModal script;
        VentaRecambios *v = nueva(ana);
        linea(v, QString(), QStringLiteral("1"), QStringLiteral("PIEZA"), QStringLiteral("10"));
        script.answer(modal::No, QStringLiteral("¿Desea guardar los cambios realizados?"));
        // Ending the program asks about the unsaved sale, and No discards it.
        endProgram();
        QVERIFY(programEnded());
        QVERIFY(!v->isLoaded());
        QCOMPARE(f.cuenta(QStringLiteral("select count(*) from Salidas")), 0);
        script.verifyDone();
    }

    void documentsReadBackFromPdf_data()
    {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QStringList>("textos");
        // 2 × 50 = 100, with tax 116,00. The delivery note carries no invoice number.
        QTest::newRow("delivery note") << "CmdAlbaran" << QStringList{"AR08/04/00001", "15/04/2008", "ANA LOPEZ", "FILTRO ACEITE", "116,00"};
        QTest::newRow("invoice") << "CmdFacturar" << QStringList{"FV08/04/00001", "15/04/2008", "ANA LOPEZ", "FILTRO ACEITE", "116,00"};
        QTest::newRow("internal invoice") << "KewlButtons1" << QStringList{"FV08/04/00001", "15/04/2008", "ANA LOPEZ", "FILTRO ACEITE", "116,00"};
        // Only the number, the article and the total are looked for on the ticket.
        QTest::newRow("ticket") << "KewlButtons2" << QStringList{"FV08/04/00001", "FILTRO ACEITE", "116,00"};
    }

    void documentsReadBackFromPdf()
    {
        QFETCH(QString, boton);
        QFETCH(QStringList, textos);
        f.articulo(QStringLiteral("FILTRO"), QStringLiteral("FILTRO ACEITE"), 50, 10);
        ScriptedModal script;
        VentaRecambios *v = nueva(ana);
        linea(v, QStringLiteral("FILTRO"), QStringLiteral("2"));
        // Only the invoice buttons ask about payment.
        if (boton != QLatin1String("CmdAlbaran"))
            script.answer(modal::No, QStringLiteral("¿Marcar como PAGADA?"));
        QString texto;
        // The fixture's answer for the document prompt fills texto with the document's text, which
        // is read after the click.
        script.answerWith(f.aPdf(texto, boton));
        v->findChild<QPushButton *>(boton)->click();
        for (const QString &t : textos)
            QVERIFY2(texto.contains(t), qPrintable(t + QStringLiteral(" not in:\n") + texto));
        script.verifyDone();
    }
};

TALLER_TEST_MAIN(TestVentaRecambios)
#include "tst_ventarecambios.moc"
