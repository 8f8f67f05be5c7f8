// The purchase entry and the purchase list on a real database: lines, the save of a whole purchase, closing.
#include "application.h"
#include "busquedaproveedores.h"
#include "compras.h"
#include "database.h"
#include "fixture.h"
#include "listcompras.h"
#include "menu.h"
#include "numbering.h"
#include "opcentrada.h"
#include "programa.h"
#include "purchases/registration.h"
#include "scriptedmodal.h"
#include "settings.h"
#include "testmain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>
#include <QTest>

// The purchase tests run the whole program through the ProgramaEnPrueba fixture: each test opens
// windows as a user would, answers the prompts it expects through ScriptedModal, and then reads
// the tables back with valor.
class TestCompras : public QObject, public ProgramaEnPrueba {
    Q_OBJECT
    qlonglong idProveedor = 0;

    // Inserts an article whose discount is always 3 and returns its new id, for entries that must
    // point at it.
    qlonglong articulo(const QString &codigo, const QString &nombre, double stock, double precio)
    {
        db()->execute(QStringLiteral("insert into Articulos (Codigo, Nombre, StockInicial, PrecioVenta, Descuento) values (?, ?, ?, ?, 3)"),
                      {codigo, nombre, stock, precio});
        return db()->lastInsertId();
    }

    // The purchase entry for the supplier, opened as the toolbar button and the search open it.
    Compras *abrir()
    {
        // The toolbar button opens the supplier search first. Only the supplier from init is
        // stored, so CmdAcciones[1] hands that one on and the purchase window opens.
        QTest::mouseClick(menu->toolbarButton(QStringLiteral("Compras")), Qt::LeftButton);
        BusquedaProveedores *b = form<BusquedaProveedores>();
        b->CmdAcciones[1]->click();
        return form<Compras>();
    }

    // Searches the purchase list by one of its columns, as typed from an empty box: the lines found.
    static int buscar(ListCompras *l, int opcion, const QString &texto)
    {
        // The click chooses the column to search by. Clearing the box before typing key by key
        // makes each search start from an empty box, so the previous search's text never carries
        // over.
        l->Option1[opcion]->click();
        l->txtBusqueda->clear();
        QTest::keyClicks(l->txtBusqueda, texto);
        // Row 0 is the header, so Rows() - 1 counts the lines found. A search with no hits leaves
        // no rows at all, and the guard returns 0 there instead of -1.
        return l->MSHCompras->Rows() > 0 ? l->MSHCompras->Rows() - 1 : 0;
    }

    // A null price or discount leaves the box as it was, for example with the price that typing
    // the code filled in. An empty string would clear the box.
    static void linea(Compras *c, const QString &codigo, const QString &unidades, const QString &precio = QString(),
                      const QString &dto = QString())
    {
        c->TxtCodArt->setText(codigo);
        c->TxtUnidades->setText(unidades);
        if (!precio.isNull())
            c->TxtPrecUnidad->setText(precio);
        if (!dto.isNull())
            c->TxtDescArt->setText(dto);
        // KewlButtons5 is the button that adds the line from the boxes.
        c->KewlButtons5->click();
    }

private slots:
    void init()
    {
        // When the program cannot be prepared, init sets nothing else up.
        if (!prepararPrograma())
            return;
        // Fixing today at 15 April 2008 makes proposed entry numbers carry 08/04 and the window's
        // date read 15/04/2008.
        fijarHoy(QDate(2008, 4, 15));
        QVERIFY(settings::loadConf());  // the default numbering patterns
        registerPurchases();
        db()->execute(QStringLiteral("insert into Proveedores (Codigo_Pro, Nombre, NIF) values ('0001', 'RECAMBIOS SUR', 'B1')"));
        idProveedor = db()->lastInsertId();
        // Once the menu is shown, the tests can check that it is disabled while a purchase or list
        // window is open and enabled again after.
        mostrarMenu();
    }

    void cleanup() { terminar(); }

    void entryNumberFollowsTheLastStoredOne_data()
    {
        QTest::addColumn<QString>("ultimo");
        QTest::addColumn<QString>("propuesto");
        // With no entries the proposal is number 1 of April 2008. The same month's last number,
        // 00041, gives 00042. A March number does not count, so April starts again at 00001.
        QTest::newRow("empty table") << QString() << "EN08/04/00001";
        QTest::newRow("same month") << "EN08/04/00041" << "EN08/04/00042";
        QTest::newRow("another month starts again") << "EN08/03/00007" << "EN08/04/00001";
    }

    void entryNumberFollowsTheLastStoredOne()
    {
        QFETCH(QString, ultimo);
        QFETCH(QString, propuesto);
        ScriptedModal script;
        // Only the entry number is stored; the numbering reads nothing else.
        if (!ultimo.isEmpty())
            db()->execute(QStringLiteral("insert into Entradas (NEntrada) values (?)"), {ultimo});
        Compras *c = abrir();
        QCOMPARE(c->TxtEntrada->text(), propuesto);
        QCOMPARE(c->OpcFecha->Text(), QStringLiteral("15/04/2008"));
        QCOMPARE(c->TxtNAlbaran->text(), QStringLiteral("No"));
        // Command6 closes the window, and No answers the question about saving, so nothing is
        // stored.
        script.answer(modal::No);
        c->Command6->click();
        script.verifyDone();
    }

    void linesAreAmountedExactlyAndCanBeRemovedOrEdited()
    {
        ScriptedModal script;
        articulo(QStringLiteral("F1"), QStringLiteral("FILTRO"), 4, 10);
        articulo(QStringLiteral("B2"), QStringLiteral("BUJIA"), 1, 2.5);
        Compras *c = abrir();
        c->TxtCodArt->setText(QStringLiteral("F1"));
        QCOMPARE(c->TxtArticulo->text(), QStringLiteral("FILTRO"));
        QCOMPARE(c->TxtPrecUnidad->text(), QStringLiteral("10"));
        QVERIFY(c->TxtArticulo->isReadOnly());
        // 3 units at 10,00 with a 10 % discount: 3 × 10 = 30, less 3, gives 27,00 in amount column
        // 6 and in the total.
        linea(c, QStringLiteral("F1"), QStringLiteral("3"), QStringLiteral("10,00"), QStringLiteral("10"));
        FlexGrid *g = c->MSHEntradas;
        // The grid holds four rows before any line, so the first line is row 4 and Rows() becomes
        // 5.
        QCOMPARE(g->Rows(), 5);
        QCOMPARE(g->TextMatrix(4, 6), QStringLiteral("27,00"));
        QCOMPARE(c->TxtTotal->text(), QStringLiteral("27,00"));
        // After a line is added, the code box empties and units and discount go back to 1 and 0,
        // ready for the next line.
        QVERIFY(c->TxtCodArt->text().isEmpty());
        QCOMPARE(c->TxtUnidades->text(), QStringLiteral("1"));
        QCOMPARE(c->TxtDescArt->text(), QStringLiteral("0"));

        // 0,1 units at 0,2 with no discount is exactly 0,02, so the total reads 27,02 with no
        // rounding drift.
        linea(c, QStringLiteral("B2"), QStringLiteral("0,1"), QStringLiteral("0,2"));
        QCOMPARE(c->TxtTotal->text(), QStringLiteral("27,02"));
        // Delete removes the current line; the total follows.
        g->setRow(5);
        QTest::keyClick(g, Qt::Key_Delete);
        // A deleted line stays in the grid as a row of height 0. Its amount leaves the total:
        // 27,02 − 0,02 = 27,00.
        QCOMPARE(g->RowHeight(5), 0);
        QCOMPARE(c->TxtTotal->text(), QStringLiteral("27,00"));
        // A double click takes the line back into the boxes.
        g->setRow(4);
        c->run([c] { c->MSHEntradas_DblClick(); });
        QCOMPARE(c->TxtCodArt->text(), QStringLiteral("F1"));
        QCOMPARE(c->TxtUnidades->text(), QStringLiteral("3"));
        QCOMPARE(c->TxtPrecUnidad->text(), QStringLiteral("10"));
        QCOMPARE(c->TxtDescArt->text(), QStringLiteral("10"));
        QCOMPARE(g->RowHeight(4), 0);
        // Delete on the header or a hidden row does nothing.
        g->setRow(1);
        // Delete on the header row removes nothing. The total is 0,00 only because both lines are
        // already hidden: one was deleted and one was taken back.
        QTest::keyClick(g, Qt::Key_Delete);
        QCOMPARE(c->TxtTotal->text(), QStringLiteral("0,00"));
        script.answer(modal::No);
        c->Command6->click();
        script.verifyDone();
    }

    void badLineValuesAreRefused_data()
    {
        QTest::addColumn<QString>("unidades");
        QTest::addColumn<QString>("precio");
        QTest::addColumn<QString>("dto");
        QTest::addColumn<QString>("foco");
        QTest::addColumn<QString>("mensaje");
        const QString n = QStringLiteral("El valor introducido no es un número válido");
        // Each case names the box expected to keep the focus and the message answered. "1,2,3" and
        // a lone minus are no number, a lone comma is no price, and 150 is above the discount
        // range.
        QTest::newRow("units with two commas") << "1,2,3" << "5" << "0" << "TxtUnidades" << n;
        QTest::newRow("a lone minus") << "-" << "5" << "0" << "TxtUnidades" << n;
        QTest::newRow("a lone comma price") << "1" << "," << "0" << "TxtPrecUnidad" << n;
        QTest::newRow("discount above 100") << "1" << "5" << "150" << "TxtDescArt"
                                            << "El descuento debe ser un número entero entre 0 y 100";
    }

    void badLineValuesAreRefused()
    {
        QFETCH(QString, unidades);
        QFETCH(QString, precio);
        QFETCH(QString, dto);
        QFETCH(QString, foco);
        QFETCH(QString, mensaje);
        ScriptedModal script;
        articulo(QStringLiteral("F1"), QStringLiteral("FILTRO"), 4, 10);
        Compras *c = abrir();
        // The window must be active so that focusWidget reports this window's box after the
        // refusal.
        c->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(c));
        // The answer is queued before the add because the warning appears during the click.
        script.answer(modal::Ok, mensaje);
        linea(c, QStringLiteral("F1"), unidades, precio, dto);
        // Still four rows, so no line was added.
        QCOMPARE(c->MSHEntradas->Rows(), 4);
        // The refused value's box keeps the focus. An empty name stands for no focus at all.
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), foco);
        script.answer(modal::No);
        c->Command6->click();
        script.verifyDone();
    }

    void unknownCodeOrWorkOrderAddsNoLine()
    {
        ScriptedModal script;
        articulo(QStringLiteral("F1"), QStringLiteral("FILTRO"), 4, 10);
        Compras *c = abrir();
        // An unknown code leaves the article name editable so that a new article can be described.
        c->TxtCodArt->setText(QStringLiteral("NOEXISTE"));
        QVERIFY(!c->TxtArticulo->isReadOnly());
        c->TxtArticulo->setText(QStringLiteral("ALGO"));
        c->TxtPrecUnidad->setText(QStringLiteral("1"));
        // Answering No to creating the article adds no line.
        script.answer(modal::No, QStringLiteral("Articulo inexistente. ¿Desea crearlo?"));
        c->KewlButtons5->click();
        QCOMPARE(c->MSHEntradas->Rows(), 4);

        // A work order that is not in ODTS refuses the line even for a known article.
        c->TxtOdt->setText(QStringLiteral("ODT/0099"));
        script.answer(modal::Ok, QStringLiteral("La orden de trabajo especificada no existe. No se pueden enviar articulos."));
        linea(c, QStringLiteral("F1"), QStringLiteral("1"));
        QCOMPARE(c->MSHEntradas->Rows(), 4);
        script.answer(modal::No);
        c->Command6->click();
        script.verifyDone();
    }

    void savingStoresTheWholePurchase()
    {
        ScriptedModal script;
        // F1 starts with 7,5 in stock and gets 2,5 + 1 = 11. Its sale price becomes the last
        // line's 11,456 stored as 11,46, its discount that line's 0, and its supplier this
        // purchase's.
        const qlonglong f1 = articulo(QStringLiteral("F1"), QStringLiteral("FILTRO"), 7.5, 10);
        articulo(QStringLiteral("B2"), QStringLiteral("BUJIA"), 0, 2);
        db()->execute(QStringLiteral("insert into ODTS (NODT, NFactura) values ('ODT/00001', 'No')"));
        Compras *c = abrir();
        // The menu is disabled while the purchase window is open.
        QVERIFY(!menu->isEnabled());
        c->TxtNAlbaran->setText(QStringLiteral("ALB-7"));
        linea(c, QStringLiteral("F1"), QStringLiteral("2,5"), QStringLiteral("12"), QStringLiteral("10"));
        // The same article again: the stock gets the sum, price and discount the last line's.
        c->TxtOdt->setText(QStringLiteral("ODT/00001"));
        // With the work order set, typing B2, whose stock is 0, warns that no unit is in stock.
        // The line is still taken, as the material line stored later shows.
        script.answer(modal::Ok, QStringLiteral("No hay ninguna unidad del artículo en stock"));
        c->TxtCodArt->setText(QStringLiteral("B2"));
        linea(c, QStringLiteral("B2"), QStringLiteral("4"), QStringLiteral("12,50"), QStringLiteral("5"));
        // With the work order cleared, the third line goes to stock only.
        c->TxtOdt->clear();
        linea(c, QStringLiteral("F1"), QStringLiteral("1"), QStringLiteral("11,456"), QStringLiteral("0"));
        c->CmdGuardar->click();
        QVERIFY(!c->isVisible());
        QVERIFY(menu->isEnabled());

        // All three lines are stored under one entry number, delivery note, date and supplier.
        QCOMPARE(valor(QStringLiteral("select count(*) from Entradas")).toInt(), 3);
        QCOMPARE(valor(QStringLiteral("select count(*) from Entradas where Id_Pro = ? and NEntrada = 'EN08/04/00001' "
                                      "and NAlbaran = 'ALB-7' and Fecha = '2008-04-15'"),
                       {idProveedor})
                     .toInt(),
                 3);
        // The first F1 row by id is the 2,5-unit line, so repeated articles are stored as separate
        // entry rows.
        QCOMPARE(valor(QStringLiteral("select Cantidad from Entradas where Id_Art = ? order by Id_Ent"), {f1}).toDouble(), 2.5);
        QCOMPARE(valor(QStringLiteral("select StockInicial from Articulos where Codigo = 'F1'")).toDouble(), 11.0);
        QCOMPARE(valor(QStringLiteral("select PrecioVenta from Articulos where Codigo = 'F1'")).toDouble(), 11.46);
        QCOMPARE(valor(QStringLiteral("select Descuento from Articulos where Codigo = 'F1'")).toInt(), 0);
        QCOMPARE(valor(QStringLiteral("select Id_Proveedor from Articulos where Codigo = 'F1'")).toLongLong(), idProveedor);
        // The line sent to the work order: its stock raised all the same, one material line priced 12.5.
        QCOMPARE(valor(QStringLiteral("select StockInicial from Articulos where Codigo = 'B2'")).toDouble(), 4.0);
        // Only the B2 line, the one sent to the work order, creates a material line.
        QCOMPARE(valor(QStringLiteral("select count(*) from MaterialesODT")).toInt(), 1);
        QCOMPARE(valor(QStringLiteral("select Precio from MaterialesODT where NODT = 'ODT/00001' and NArticulo = 'B2' "
                                      "and Unidades = 4 and Dto = 5 and Descripcion = 'BUJIA'"))
                     .toDouble(),
                 12.5);
        script.verifyDone();
    }

    // The entry number is settled when the purchase is stored: a proposal taken meanwhile by another workstation moves
    // on to the next free number, a number typed that is in use is refused with nothing stored (two deliveries
    // never share one entry), and one typed with blanks around it is stored without them.
    // The proposal that another workstation took meanwhile moves on; a number typed by hand is stored as typed (without
    // the blanks around it), and when it is in use (the window warned as it was typed) the lines join that entry.
    void entryNumberIsSettledWhenStored_data()
    {
        QTest::addColumn<QString>("tecleado");  // null: the proposal left as it was
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<int>("filasDelNumero");  // rows under the stored number afterwards
        QTest::addColumn<bool>("aviso");          // the warning as the number is typed
        // The proposal EN08/04/00001 was taken meanwhile, so the purchase is stored as 00002. A
        // typed number in use joins its entry, giving two rows under it. A free typed number is
        // stored trimmed.
        QTest::newRow("proposal taken by another desk") << QString() << "EN08/04/00002" << 1 << false;
        QTest::newRow("typed, an older entry's") << "EN08/03/00009" << "EN08/03/00009" << 2 << true;
        QTest::newRow("typed, in use in lower case") << "en08/04/00001" << "en08/04/00001" << 2 << true;
        QTest::newRow("typed, free, with blanks") << " EN08/04/00007 " << "EN08/04/00007" << 1 << false;
        QTest::newRow("typed, in use, a blank after it") << "EN08/03/00009 " << "EN08/03/00009" << 2 << true;
    }

    void entryNumberIsSettledWhenStored()
    {
        QFETCH(QString, tecleado);
        QFETCH(QString, guardado);
        QFETCH(int, filasDelNumero);
        QFETCH(bool, aviso);
        ScriptedModal script;
        const qlonglong f1 = articulo(QStringLiteral("F1"), QStringLiteral("FILTRO"), 1, 10);
        // These entries go straight into the table without touching stock, so the final stock is 1
        // + this purchase's 2 = 3.
        const QString otra = QStringLiteral("insert into Entradas (Id_Pro, Id_Art, Cantidad, Descuento, NEntrada, Fecha, NAlbaran, "
                                            "Precio) values (?, ?, 5, 0, ?, '2008-04-15', ?, 10)");
        // A March entry already stored as EN08/03/00009 with delivery note ANTES.
        db()->execute(otra, {idProveedor, f1, QStringLiteral("EN08/03/00009"), QStringLiteral("ANTES")});
        Compras *c = abrir();
        // At opening only the March entry exists, so April is proposed from 00001.
        QCOMPARE(c->TxtEntrada->text(), QStringLiteral("EN08/04/00001"));
        linea(c, QStringLiteral("F1"), QStringLiteral("2"));
        // Another workstation stores its delivery as EN08/04/00001 meanwhile.
        db()->execute(otra, {idProveedor, f1, QStringLiteral("EN08/04/00001"), QStringLiteral("OTRO")});
        if (!tecleado.isNull()) {
            // The warning is queued before setText because it appears as the number is typed.
            if (aviso)
                script.answer(modal::Ok, QStringLiteral("El número de entrada utilizado ya existe"));
            c->TxtEntrada->setText(tecleado);
        }
        c->CmdGuardar->click();
        QVERIFY(!c->isVisible());
        // Exactly one 2-unit row lies under the expected number, whichever case.
        QCOMPARE(valor(QStringLiteral("select count(*) from Entradas where NEntrada=? and Cantidad=2"), {guardado}).toInt(), 1);
        QCOMPARE(valor(QStringLiteral("select NEntrada from Entradas where Cantidad=2")).toString(), guardado);
        QCOMPARE(valor(QStringLiteral("select count(*) from Entradas where NEntrada=?"), {guardado}).toInt(), filasDelNumero);
        // The other desk's entry keeps its own delivery note.
        QCOMPARE(valor(QStringLiteral("select NAlbaran from Entradas where NEntrada='EN08/04/00001' and Cantidad=5")).toString(),
                 QStringLiteral("OTRO"));
        // Three rows: the March entry, the other desk's, and this purchase's line.
        QCOMPARE(valor(QStringLiteral("select count(*) from Entradas")).toInt(), 3);
        QCOMPARE(valor(QStringLiteral("select StockInicial from Articulos")).toDouble(), 3.0);
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    // A work order removed on another workstation after its lines were added gets no material line: the save is refused
    // with nothing stored, and goes through once that line is taken away.
    void aWorkOrderRemovedMeanwhileGetsNoMaterial()
    {
        ScriptedModal script;
        articulo(QStringLiteral("F1"), QStringLiteral("FILTRO"), 1, 10);
        db()->execute(QStringLiteral("insert into ODTS (NODT, NFactura) values ('ODT/00001', 'No')"));
        Compras *c = abrir();
        // The first line is row 4 and goes to stock. The second, row 5, goes to ODT/00001.
        linea(c, QStringLiteral("F1"), QStringLiteral("1"));
        c->TxtOdt->setText(QStringLiteral("ODT/00001"));
        linea(c, QStringLiteral("F1"), QStringLiteral("2"));
        // Deleting the order after its line was added stands for another workstation removing it.
        db()->execute(QStringLiteral("delete from ODTS where NODT='ODT/00001'"));
        script.answer(modal::Ok, QStringLiteral("La orden de trabajo especificada no existe. No se pueden enviar articulos."));
        c->CmdGuardar->click();
        // The refused save keeps the window and stores nothing: no entry, no material, stock still
        // 1.
        QVERIFY(c->isVisible());
        QCOMPARE(valor(QStringLiteral("select count(*) from Entradas")).toInt(), 0);
        QCOMPARE(valor(QStringLiteral("select count(*) from MaterialesODT")).toInt(), 0);
        QCOMPARE(valor(QStringLiteral("select StockInicial from Articulos")).toDouble(), 1.0);
        // Deleting row 5, the line bound to the order, lets the save through: one entry, no
        // material, stock 1 + 1 = 2.
        c->MSHEntradas->setRow(5);
        QTest::keyClick(c->MSHEntradas, Qt::Key_Delete);
        c->CmdGuardar->click();
        QVERIFY(!c->isVisible());
        QCOMPARE(valor(QStringLiteral("select count(*) from Entradas")).toInt(), 1);
        QCOMPARE(valor(QStringLiteral("select count(*) from MaterialesODT")).toInt(), 0);
        QCOMPARE(valor(QStringLiteral("select StockInicial from Articulos")).toDouble(), 2.0);
        script.verifyDone();
    }

    // Units, price and discount read the one way typed numbers are read: leaving the box shows back the value the
    // line takes, or refuses a text that is not one (a key pressed twice, several commas, a value beyond what the
    // column holds, a discount above 100) and keeps the focus there.
    void lineBoxesShowBackOrRefuseWhenLeft_data()
    {
        QTest::addColumn<QString>("caja");
        QTest::addColumn<QString>("tecleado");  // keys, through the box's own key filter
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<QString>("mensaje");   // "" when taken
        const QString n = QStringLiteral("El valor introducido no es un número válido");
        // "2.5" reads the point as the decimal mark and shows 2,5. "1234567" is shown grouped. A
        // doubled or inner minus and twelve digits stay as typed and are refused. Prices show two
        // decimals, and "1.500" reads the point as grouping, giving 1.500,00.
        QTest::newRow("units, a decimal point") << "TxtUnidades" << "2.5" << "2,5" << "";
        QTest::newRow("units, grouped") << "TxtUnidades" << "1234567" << "1.234.567" << "";
        QTest::newRow("units, minus pressed twice") << "TxtUnidades" << "3--" << "3--" << n;
        QTest::newRow("units, a minus inside") << "TxtUnidades" << "1-2" << "1-2" << n;
        QTest::newRow("units, twelve digits") << "TxtUnidades" << "999999999999" << "999999999999" << n;
        QTest::newRow("price, a decimal point") << "TxtPrecUnidad" << "12.5" << "12,50" << "";
        QTest::newRow("price, grouping and a decimal comma") << "TxtPrecUnidad" << "1.234,5" << "1.234,50" << "";
        QTest::newRow("price, a grouping point") << "TxtPrecUnidad" << "1.500" << "1.500,00" << "";
        QTest::newRow("price, large") << "TxtPrecUnidad" << "9999999" << "9.999.999,00" << "";
        QTest::newRow("discount") << "TxtDescArt" << "7" << "7" << "";
        QTest::newRow("discount above 100") << "TxtDescArt" << "150" << "150"
                                            << "El descuento debe ser un número entero entre 0 y 100";
        QTest::newRow("discount with decimals") << "TxtDescArt" << "2,5" << "2,5"
                                                << "El descuento debe ser un número entero entre 0 y 100";
    }

    void lineBoxesShowBackOrRefuseWhenLeft()
    {
        QFETCH(QString, caja);
        QFETCH(QString, tecleado);
        QFETCH(QString, mostrado);
        QFETCH(QString, mensaje);
        ScriptedModal script;
        Compras *c = abrir();
        c->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(c));
        // The box is found by the object name given in the data row.
        QLineEdit *box = c->findChild<QLineEdit *>(caja);
        box->setFocus();
        box->clear();
        // keyClicks sends real key presses, so the box's key filter sees each one.
        QTest::keyClicks(box, tecleado);
        // The message is queued before the focus moves, because leaving the box is what checks it.
        if (!mensaje.isEmpty())
            script.answer(modal::Ok, mensaje);
        // Moving the focus to the delivery note box makes the checked box be read.
        c->TxtNAlbaran->setFocus();
        // QTRY waits for the events that format or refuse the text to run.
        QTRY_COMPARE(box->text(), mostrado);
        if (!mensaje.isEmpty())
            QTRY_VERIFY(box->hasFocus());
        script.answer(modal::No);
        c->Command6->click();
        script.verifyDone();
    }

    // Amount arithmetic never wraps: a line whose amount, or a purchase whose total, goes beyond what an amount
    // holds is refused with nothing added.
    void amountsBeyondTheTypeAreRefused_data()
    {
        QTest::addColumn<QStringList>("lineas");  // "units;price" of each line added
        QTest::addColumn<int>("aceptadas");
        // 99999999 × 9999999 = 999 999 890 000 001 is refused. 999999999 × 900000 = 899 999 999
        // 100 000 is taken, but a second such line would bring the total to 1 799 999 998 200 000,
        // so it is refused.
        QTest::newRow("units by price") << QStringList{"99999999;9999999"} << 0;
        QTest::newRow("the total of two lines") << QStringList{"999999999;900000", "999999999;900000"} << 1;
    }

    void amountsBeyondTheTypeAreRefused()
    {
        QFETCH(QStringList, lineas);
        QFETCH(int, aceptadas);
        ScriptedModal script;
        articulo(QStringLiteral("F1"), QStringLiteral("FILTRO"), 1, 10);
        Compras *c = abrir();
        for (const QString &l : lineas) {
            // Rows() - 4 is the number of lines taken so far; the warning is expected only once
            // the taken count reaches the row's limit.
            if (c->MSHEntradas->Rows() - 4 >= aceptadas)
                script.answer(modal::Ok, QStringLiteral("El valor introducido no es un número válido"));
            linea(c, QStringLiteral("F1"), l.section(QLatin1Char(';'), 0, 0), l.section(QLatin1Char(';'), 1, 1));
        }
        QCOMPARE(c->MSHEntradas->Rows() - 4, aceptadas);
        // The total is that of the lines taken, and the save stores those and no other.
        QCOMPARE(c->TxtTotal->text(), aceptadas ? QStringLiteral("899.999.999.100.000,00") : QStringLiteral("0,00"));
        if (aceptadas) {
            c->CmdGuardar->click();
            QVERIFY(!c->isVisible());
        } else {
            // With no line taken, the save is refused as empty, and the window is then closed with
            // No.
            script.answer(modal::Ok, QStringLiteral("No hay detalles de compra"));
            c->CmdGuardar->click();
            script.answer(modal::No);
            c->Command6->click();
        }
        QCOMPARE(valor(QStringLiteral("select count(*) from Entradas")).toInt(), aceptadas);
        // One taken line adds 999999999 units to the starting stock of 1.
        QCOMPARE(valor(QStringLiteral("select StockInicial from Articulos")).toDouble(), 1.0 + aceptadas * 999999999.0);
        script.verifyDone();
    }

    // The date the purchase is stored with is read again when it is saved: an emptied or impossible date refuses
    // the save with nothing stored.
    void anEmptiedOrImpossibleDateRefusesTheSave_data()
    {
        QTest::addColumn<QString>("fecha");
        // An emptied box, 31 February 2026 and a day-and-month-only text are each refused at save.
        QTest::newRow("emptied") << "";
        QTest::newRow("31022026") << "31022026";
        QTest::newRow("day and month only") << "1504";
    }

    void anEmptiedOrImpossibleDateRefusesTheSave()
    {
        QFETCH(QString, fecha);
        ScriptedModal script;
        articulo(QStringLiteral("F1"), QStringLiteral("FILTRO"), 1, 10);
        Compras *c = abrir();
        linea(c, QStringLiteral("F1"), QStringLiteral("1"));
        c->OpcFecha->setText(fecha);
        script.answer(modal::Ok, QStringLiteral("La fecha no es válida"));
        c->CmdGuardar->click();
        QVERIFY(c->isVisible());
        QCOMPARE(valor(QStringLiteral("select count(*) from Entradas")).toInt(), 0);
        QCOMPARE(valor(QStringLiteral("select StockInicial from Articulos")).toDouble(), 1.0);
        // The same window then saves with a valid date, stored as 2008-04-16, so the refused save
        // left it usable.
        c->OpcFecha->setText(QStringLiteral("16/04/2008"));
        c->CmdGuardar->click();
        QCOMPARE(valor(QStringLiteral("select Fecha from Entradas")).toString(), QStringLiteral("2008-04-16"));
        script.verifyDone();
    }

    // A work-order number typed with blanks around it names that order: the line goes to it, stored without them.
    void aWorkOrderNumberWithBlanksIsThatOrder()
    {
        ScriptedModal script;
        articulo(QStringLiteral("F1"), QStringLiteral("FILTRO"), 1, 10);
        db()->execute(QStringLiteral("insert into ODTS (NODT, NFactura) values ('ODT/00001', 'No')"));
        Compras *c = abrir();
        c->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(c));
        c->TxtOdt->setFocus();
        // The trailing blank is typed key by key; focusing the delivery note box then leaves the
        // work order box.
        QTest::keyClicks(c->TxtOdt, QStringLiteral("ODT/00001 "));
        c->TxtNAlbaran->setFocus();
        linea(c, QStringLiteral("F1"), QStringLiteral("2"));
        // The line is taken, so the order with the blank was found.
        QCOMPARE(c->MSHEntradas->Rows(), 5);
        c->CmdGuardar->click();
        QCOMPARE(valor(QStringLiteral("select NODT from MaterialesODT")).toString(), QStringLiteral("ODT/00001"));
        script.verifyDone();
    }

    // At 1 024 x 768 the window is on the screen whole, and a line of the largest values it takes shows every
    // figure whole, right-aligned, with every column in sight.
    void theWindowFitsTheScreenWithLargeNumbersWhole()
    {
        ScriptedModal script;
        // A long article name tests that the description column still leaves the number columns in
        // sight.
        articulo(QStringLiteral("F1"), QStringLiteral("FILTRO DE ACEITE PARA MOTOR DIESEL"), 1, 10);
        Compras *c = abrir();
        QVERIFY(QTest::qWaitForWindowExposed(c));
        // -999999998,9999 × 922000 = -921 999 999 077 907,8, the widest negative amount, shown
        // -921.999.999.077.907,80. Units keep their four decimals as typed.
        linea(c, QStringLiteral("F1"), QStringLiteral("-999999998,9999"), QStringLiteral("922000"), QStringLiteral("0"));
        linea(c, QStringLiteral("F1"), QStringLiteral("1"), QStringLiteral("999999999"), QStringLiteral("100"));
        linea(c, QStringLiteral("F1"), QStringLiteral("999999998,9999"), QStringLiteral("922000"), QStringLiteral("0"));
        // Three lines, rows 4 to 6, after the four rows every grid starts with.
        QCOMPARE(c->MSHEntradas->Rows(), 7);
        // Processing events lets the layout settle before the frame is measured.
        QCoreApplication::processEvents();
        const QSize marco = c->frameGeometry().size();
        QVERIFY2(marco.width() <= 1024 && marco.height() <= 768, qPrintable(QStringLiteral("%1 x %2").arg(marco.width()).arg(marco.height())));
        FlexGrid *g = c->MSHEntradas;
        QVERIFY(g->isVisible());
        // A scrollbar maximum of 0 means no column needs horizontal scrolling.
        QCOMPARE(g->horizontalScrollBar()->maximum(), 0);
        for (int col : {1, 2, 3, 4, 5, 6}) {
            QVERIFY2(g->columnViewportPosition(col) + g->columnWidth(col) <= g->viewport()->width(), qPrintable(g->TextMatrix(0, col)));
            for (int fila : {0, 4, 5, 6}) {
                const QString texto = g->TextMatrix(fila, col);
                // Each text needs its advance plus 8 pixels of margin inside the column, checked
                // for header row 0 and line rows 4 to 6.
                QVERIFY2(g->fontMetrics().horizontalAdvance(texto) + 8 <= g->columnWidth(col), qPrintable(texto));
            }
            // Columns from 3 on hold numbers and must be right-aligned.
            if (col >= 3)
                QVERIFY(g->ColAlignment(col) & Qt::AlignRight);
        }
        QCOMPARE(g->TextMatrix(4, 3), QStringLiteral("-999999998,9999"));
        QCOMPARE(g->TextMatrix(4, 6), QStringLiteral("-921.999.999.077.907,80"));
        QCOMPARE(g->TextMatrix(5, 4), QStringLiteral("999.999.999,00"));
        QVERIFY(c->TxtTotal->fontMetrics().horizontalAdvance(c->TxtTotal->text()) + 8 <= c->TxtTotal->width());
        // When CAPTURA names a file, the window's image is saved there for inspection.
        if (!qEnvironmentVariableIsEmpty("CAPTURA"))
            c->grab().save(qEnvironmentVariable("CAPTURA"));
        script.answer(modal::No);
        c->Command6->click();
        script.verifyDone();
    }

    void closingAsksAboutSaving()
    {
        ScriptedModal script;
        articulo(QStringLiteral("F1"), QStringLiteral("FILTRO"), 1, 10);
        Compras *c = abrir();
        linea(c, QStringLiteral("F1"), QStringLiteral("1"));
        // Answering No to the save question closes without storing and gives the menu back.
        script.answer(modal::No, QStringLiteral("¿Desea guardar los cambios realizados?"));
        c->Command6->click();
        QVERIFY(!c->isVisible());
        QCOMPARE(valor(QStringLiteral("select count(*) from Entradas")).toInt(), 0);
        QVERIFY(menu->isEnabled());

        c = abrir();
        linea(c, QStringLiteral("F1"), QStringLiteral("2"));
        // Answering Yes makes close() save and succeed: one entry, stock 1 + 2 = 3.
        script.answer(modal::Yes, QStringLiteral("¿Desea guardar los cambios realizados?"));
        QVERIFY(c->close());
        QCOMPARE(valor(QStringLiteral("select count(*) from Entradas")).toInt(), 1);
        QCOMPARE(valor(QStringLiteral("select StockInicial from Articulos")).toDouble(), 3.0);
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    void aSaveThatFailsStoresNothingAndKeepsTheWindow()
    {
        ScriptedModal script;
        articulo(QStringLiteral("F1"), QStringLiteral("FILTRO"), 1, 10);
        db()->execute(QStringLiteral("insert into ODTS (NODT, NFactura) values ('ODT/00001', 'No')"));
        // The trigger aborts every insert into MaterialesODT, so any save with a line sent to a
        // work order fails inside the database.
        db()->executeNative(QStringLiteral("CREATE TRIGGER falla BEFORE INSERT ON MaterialesODT BEGIN "
                                           "SELECT RAISE(ABORT, 'disco lleno'); END"));
        Compras *c = abrir();
        // The first line goes to stock and the second to the order: 1 + 2 units at 10 make the
        // 30,00 checked later.
        linea(c, QStringLiteral("F1"), QStringLiteral("1"));
        c->TxtOdt->setText(QStringLiteral("ODT/00001"));
        linea(c, QStringLiteral("F1"), QStringLiteral("2"));
        script.expect([](const modal::Prompt &p) { return p.icon == modal::Critical; }, modal::Ok,
                      QStringLiteral("the database error"));
        // The database error shows a critical message. The window stays, nothing is stored (not
        // even the stock-only line), and the lines and total are kept.
        c->CmdGuardar->click();
        QVERIFY(c->isVisible());
        QCOMPARE(valor(QStringLiteral("select count(*) from Entradas")).toInt(), 0);
        QCOMPARE(valor(QStringLiteral("select StockInicial from Articulos")).toDouble(), 1.0);
        QCOMPARE(c->TxtTotal->text(), QStringLiteral("30,00"));
        // Closing with Yes fails the same way and the window stays with its lines.
        script.answer(modal::Yes, QStringLiteral("¿Desea guardar los cambios realizados?"));
        script.expect([](const modal::Prompt &p) { return p.icon == modal::Critical; }, modal::Ok,
                      QStringLiteral("the database error"));
        // close() returns false, so the failed save keeps the window open.
        QVERIFY(!c->close());
        QVERIFY(c->isVisible());
        // Without the trigger the same lines save: two entries.
        db()->executeNative(QStringLiteral("DROP TRIGGER falla"));
        c->CmdGuardar->click();
        QVERIFY(!c->isVisible());
        QCOMPARE(valor(QStringLiteral("select count(*) from Entradas")).toInt(), 2);
        script.verifyDone();
    }

    void aDateThatIsNoDateIsRefused()
    {
        ScriptedModal script;
        articulo(QStringLiteral("F1"), QStringLiteral("FILTRO"), 1, 10);
        Compras *c = abrir();
        linea(c, QStringLiteral("F1"), QStringLiteral("1"));
        // 31 February is no date, so the save is refused with nothing stored.
        c->OpcFecha->setText(QStringLiteral("31/02/2008"));
        script.answer(modal::Ok, QStringLiteral("La fecha no es válida"));
        c->CmdGuardar->click();
        QVERIFY(c->isVisible());
        QCOMPARE(valor(QStringLiteral("select count(*) from Entradas")).toInt(), 0);
        script.answer(modal::No);
        c->Command6->click();
        script.verifyDone();
    }

    void saveWithoutLinesIsRefused()
    {
        ScriptedModal script;
        Compras *c = abrir();
        // A save with no lines is refused with a message, and the window stays.
        script.answer(modal::Ok, QStringLiteral("No hay detalles de compra"));
        c->CmdGuardar->click();
        QVERIFY(c->isVisible());
        // Closing with Yes tries the same save and gets the same message, yet the window closes
        // and the menu comes back.
        script.answer(modal::Yes, QStringLiteral("¿Desea guardar los cambios realizados?"));
        script.answer(modal::Ok, QStringLiteral("No hay detalles de compra"));
        c->Command6->click();
        QVERIFY(!c->isVisible());
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    // ---- the purchase list ----

    void listShowsNetPricesAndDatesDayFirstAndSearches()
    {
        ScriptedModal script;
        const qlonglong f1 = articulo(QStringLiteral("F1"), QStringLiteral("FILTRO"), 1, 10);
        const QString alta = QStringLiteral("insert into Entradas (Id_Pro, Id_Art, Cantidad, Descuento, NEntrada, Fecha, NAlbaran, Precio) "
                                            "values (?, ?, ?, ?, ?, ?, ?, ?)");
        db()->execute(alta, {idProveedor, f1, 10, 10, QStringLiteral("EN08/04/00001"), QStringLiteral("2008-04-05"), QStringLiteral("A1"), 20});
        db()->execute(alta, {idProveedor, f1, 2.5, 0, QStringLiteral("EN08/05/00001"), QStringLiteral("2008-05-06"), QStringLiteral("O'B"), 1234.5});
        // The third entry points at article 999, which does not exist.
        db()->execute(alta, {idProveedor, 999, 1, 0, QStringLiteral("EN08/05/00002"), QStringLiteral("2008-05-07"), QStringLiteral("X"), 1});
        QTest::mouseClick(menu->toolbarButton(QStringLiteral("L. Compras")), Qt::LeftButton);
        QVERIFY(!menu->isEnabled());
        ListCompras *l = form<ListCompras>();
        FlexGrid *g = l->MSHCompras;
        // Newest first; a line whose article is gone is not listed.
        QCOMPARE(g->Rows(), 3);
        QCOMPARE(g->TextMatrix(1, 1), QStringLiteral("06/05/2008"));
        QCOMPARE(g->TextMatrix(1, 4), QStringLiteral("2,5"));
        QCOMPARE(g->TextMatrix(1, 5), QStringLiteral("1.234,50"));
        QCOMPARE(g->TextMatrix(2, 1), QStringLiteral("05/04/2008"));
        // The net price is 20 less 10 %, giving 18,00 in column 7.
        QCOMPARE(g->TextMatrix(2, 7), QStringLiteral("18,00"));

        // Each tuple is column, text and lines found. The entry number matches lower-case text,
        // the date is searched day first, a quote finds O'B, FIL finds both lines, and a % is
        // taken literally and finds none.
        const QList<std::tuple<int, QString, int>> busquedas = {
            {3, QStringLiteral("en08/04"), 1}, {0, QStringLiteral("06/05"), 1}, {4, QStringLiteral("O'"), 1},
            {2, QStringLiteral("FIL"), 2},     {1, QStringLiteral("%"), 0},
        };
        for (const auto &[opcion, texto, hallados] : busquedas) {
            QCOMPARE(buscar(l, opcion, texto), hallados);
        }
        // Delete takes the line shown, the article stays as it was.
        l->txtBusqueda->clear();
        // The search narrows the grid to EN08/04, so row 1 is that entry when Eliminar is pressed.
        l->Option1[3]->click();
        QTest::keyClicks(l->txtBusqueda, QStringLiteral("EN08/04"));
        g->setRow(1);
        l->CmdEliminar->click();
        // One stored entry is deleted, leaving the orphaned entry and the May one; the article's
        // stock stays 1.
        QCOMPARE(valor(QStringLiteral("select count(*) from Entradas")).toInt(), 2);
        QCOMPARE(valor(QStringLiteral("select StockInicial from Articulos")).toDouble(), 1.0);
        // Two rows: the header and the one line still listed.
        QCOMPARE(g->Rows(), 2);
        l->CmdSalir->click();
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    // A search shows its lines as the opened list does: amounts to the cent, numbers to the right, the same widths
    // for the same lines, also after a search that found nothing.
    void searchedListShowsItsColumnsAsOpened()
    {
        ScriptedModal script;
        const qlonglong f1 = articulo(QStringLiteral("F1"), QStringLiteral("FILTRO DE ACEITE (ORIGINAL)"), 1, 10);
        const QString alta = QStringLiteral("insert into Entradas (Id_Pro, Id_Art, Cantidad, Descuento, NEntrada, Fecha, NAlbaran, Precio) "
                                            "values (?, ?, ?, ?, ?, ?, ?, ?)");
        db()->execute(alta, {idProveedor, f1, 10, 10, QStringLiteral("EN08/04/00001"), QStringLiteral("2008-04-05"), QStringLiteral("A1"), 20});
        db()->execute(alta, {idProveedor, f1, 2.5, 0, QStringLiteral("EN08/05/00001"), QStringLiteral("2008-05-06"), QStringLiteral("O'B"), 1234.5});
        QTest::mouseClick(menu->toolbarButton(QStringLiteral("L. Compras")), Qt::LeftButton);
        ListCompras *l = form<ListCompras>();
        FlexGrid *g = l->MSHCompras;
        QVERIFY(g->isVisible());
        // Snapshots, for columns 0 to 9, the set width, the view's width, the alignment and both
        // lines' texts, to compare against after searches.
        const auto columnas = [g] {
            QStringList out;
            for (int c = 0; c < 10; ++c)
                out << QStringLiteral("%1 %2 %3 %4 %5")
                           .arg(g->ColWidth(c))
                           .arg(g->columnWidth(c))
                           .arg(int(g->ColAlignment(c)))
                           .arg(g->TextMatrix(1, c), g->TextMatrix(2, c));
            return out;
        };
        const QStringList abierta = columnas();
        QCOMPARE(g->TextMatrix(1, 5), QStringLiteral("1.234,50"));
        QCOMPARE(g->TextMatrix(2, 7), QStringLiteral("18,00"));

        // ZZZ empties the grid first, so FIL finding both lines checks that the widths survive an
        // empty result. A 0 in the date column matches both dates.
        const QList<std::tuple<int, QString, int>> busquedas = {
            {2, QStringLiteral("ZZZ"), 0}, {2, QStringLiteral("FIL"), 2}, {3, QStringLiteral("EN08/05"), 1},
            {1, QStringLiteral("%"), 0},   {0, QStringLiteral("0"), 2},
        };
        for (const auto &[opcion, texto, hallados] : busquedas) {
            QCOMPARE(buscar(l, opcion, texto), hallados);
            if (hallados == 2)
                QCOMPARE(columnas(), abierta);
            // With one hit, row 1 is the May line. It keeps its formats, and columns 4 to 7 stay
            // right-aligned.
            if (hallados == 1) {
                QCOMPARE(g->TextMatrix(1, 4), QStringLiteral("2,5"));
                QCOMPARE(g->TextMatrix(1, 5), QStringLiteral("1.234,50"));
                // With no discount the net column equals the price, 1.234,50.
                QCOMPARE(g->TextMatrix(1, 7), QStringLiteral("1.234,50"));
                for (int c : {4, 5, 6, 7})
                    QCOMPARE(g->ColAlignment(c), Qt::AlignRight | Qt::AlignVCenter);
            }
        }
        l->CmdSalir->click();
        script.verifyDone();
    }

    void anEmptyListDeletesNothing()
    {
        ScriptedModal script;
        QTest::mouseClick(menu->toolbarButton(QStringLiteral("L. Compras")), Qt::LeftButton);
        ListCompras *l = form<ListCompras>();
        // With no entries, Eliminar is disabled.
        QVERIFY(!l->CmdEliminar->isEnabled());
        // Calling the handler directly and pressing Delete on the empty grid must raise no prompt,
        // since none is queued.
        l->run([l] { l->CmdEliminar_Click(); });
        QTest::keyClick(l->MSHCompras, Qt::Key_Delete);
        l->CmdSalir->click();
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }
};

TALLER_TEST_MAIN(TestCompras)
#include "tst_compras.moc"
