// The article editor on a real database: browsing, new codes, saving, the duplicate code, the low-stock label,
// deleting, the history tabs, the header sort of its lists and the toolbar entry that opens it.
#include "application.h"
#include "articulos.h"
#include "busquedaarticulos.h"
#include "catalogues/registration.h"
#include "database.h"
#include "fixture.h"
#include "menu.h"
#include "numbering.h"
#include "programa.h"
#include "scriptedmodal.h"
#include "settings.h"
#include "tecleo.h"
#include "testmain.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>

namespace {

// Stand-ins for the family and warehouse windows, which register themselves with the editor.
class FamiliasFalsa : public Form {
    Q_OBJECT
public:
    // Named Familias, like the window it takes the place of.
    FamiliasFalsa() { setObjectName(QStringLiteral("Familias")); }
protected:
    void createControls() override {}
    // Enables the opener again on unload, which theFamilyButtonOpensTheRegisteredWindow checks
    // after calling Unload.
    void Form_Unload(bool &) override
    {
        if (LlamadoDesde)
            LlamadoDesde->setEnabled(true);
    }
};

}  // namespace

// Each test starts on a fixed day with the article numbering pattern set, the catalogues
// registered and the menu shown.
class TestArticulos : public QObject, public ProgramaEnPrueba {
    Q_OBJECT

    qlonglong articulo(const QString &codigo, const QString &nombre, const QVariant &stock = 10, const QVariant &minimo = 0,
                       const QVariant &precio = 1.0)
    {
        // Inserts an article with stock 10, minimum 0 and price 1.0 unless given others. The
        // values are QVariants so a test can pass a null stock or a fractional one.
        db()->execute(QStringLiteral("insert into Articulos (Codigo, Nombre, StockInicial, StockMinimo, PrecioVenta) "
                                     "values (?, ?, ?, ?, ?)"),
                      {codigo, nombre, stock, minimo, precio});
        return db()->lastInsertId();
    }

    qlonglong proveedor(const QString &nombre)
    {
        db()->execute(QStringLiteral("insert into Proveedores (Nombre) values (?)"), {nombre});
        return db()->lastInsertId();
    }


    // Opens the editor through the menu's openWindow rather than calling Show directly.
    Articulos *abrir()
    {
        Menu *menu = form<Menu>();
        Articulos *w = form<Articulos>();
        menu->openWindow(w);
        return w;
    }

    // Clicks the centre of the column's header section. sectionViewportPosition already accounts
    // for horizontal scrolling.
    static void pulsarCabecera(FlexGrid *g, int col)
    {
        QHeaderView *h = g->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2));
    }

    // Collects the column's text from row desde to the last row; desde skips the heading rows,
    // which number 1 in the editor's grids and 2 in the picker.
    static QStringList columna(FlexGrid *g, int col, int desde = 1)
    {
        QStringList out;
        for (int r = desde; r < g->Rows(); ++r)
            out << g->TextMatrix(r, col);
        return out;
    }

    // A supplier's purchase, a client's counter sale and a work order's material line of the article.
    void historial(qlonglong idArt, const QString &codigo)
    {
        // Two purchases from one supplier with quantities 4 and then 2, one counter sale and two
        // work orders with one material line each.
        const qlonglong pro = proveedor(QStringLiteral("RECAMBIOS DEL NORTE"));
        db()->execute(QStringLiteral("insert into Entradas (Id_Pro, Id_Art, Fecha, Cantidad, Precio, Descuento, NEntrada) "
                                     "values (?, ?, '2024-09-23', 4, 1234.5, 5, 'E0001')"),
                      {pro, idArt});
        db()->execute(QStringLiteral("insert into Entradas (Id_Pro, Id_Art, Fecha, Cantidad, Precio, Descuento, NEntrada) "
                                     "values (?, ?, '2024-08-02', 2, 20, 0, 'E0002')"),
                      {pro, idArt});
        db()->execute(QStringLiteral("insert into Clientes (Codigo, Nombre) values ('0001', 'ANA GARCIA')"));
        const qlonglong cli = db()->lastInsertId();
        db()->execute(QStringLiteral("insert into Albaranes (Id_Alb, Fecha, Id_Cli) values ('AV0001', '2024-09-03', ?)"), {cli});
        // The sale line names the article both by Id_Art and by Codigo.
        db()->execute(QStringLiteral("insert into Salidas (Id_Alb, Id_Art, Cantidad, Codigo, Precio, Dto) "
                                     "values ('AV0001', ?, 1, ?, 1234.5, 10)"),
                      {idArt, codigo});
        db()->execute(QStringLiteral("insert into ODTS (NODT, Fecha, Id_Cli) values ('ODT/00001', '2024-09-05', ?)"), {cli});
        db()->execute(QStringLiteral("insert into ODTS (NODT, Fecha, Id_Cli) values ('ODT/00002', '2024-09-06', ?)"), {cli});
        // Material lines name the article only by its code in NArticulo, not by its id.
        db()->execute(QStringLiteral("insert into MaterialesODT (NODT, NArticulo, Unidades, Precio, Dto, Descripcion) "
                                     "values ('ODT/00001', ?, 2, 99.9, 0, 'X')"),
                      {codigo});
        db()->execute(QStringLiteral("insert into MaterialesODT (NODT, NArticulo, Unidades, Precio, Dto, Descripcion) "
                                     "values ('ODT/00002', ?, 1, 2500, 0, 'X')"),
                      {codigo});
    }

private slots:
    void init()
    {
        if (!prepararPrograma())
            return;
        // A fixed day makes the year and month parts of proposed codes predictable.
        numbering::setToday(QDate(2008, 4, 9));
        // As the rows of newProposesTheLowestFreeCounter show, the final & is where the counter
        // goes: P& proposes P0001 on an empty catalogue.
        NumArticulos = QStringLiteral("A&Año&/&Mes&/&");
        registerCatalogues();
        mostrarMenu();
        menu->setPathPanel(RutaBD);
    }

    void cleanup() { terminar(); }

    // ---- opening and browsing ----

    void opensOnTheFirstArticleInCodeOrder()
    {
        ScriptedModal script;
        // B1 is inserted before A1, yet A1 must open first, so the order is by code, not by
        // insertion.
        articulo(QStringLiteral("B1"), QStringLiteral("BUJIA"));
        articulo(QStringLiteral("A1"), QStringLiteral("ACEITE"));
        Articulos *w = abrir();
        QCOMPARE(w->TxtCodigo->text(), QStringLiteral("A1"));
        QCOMPARE(w->txtDescripcion->text(), QStringLiteral("ACEITE"));
        QVERIFY(w->CmdModificar->isEnabled());
        QVERIFY(w->CmdEliminar->isEnabled());
        QVERIFY(!w->CmdGuardar->isEnabled());
        // While browsing, every box is read-only.
        for (QLineEdit *e : w->boxes())
            QVERIFY(e->isReadOnly());
        // Button 2 moves on to B1 and stays there on a second click; button 0 leads back to A1.
        w->KewlButtons1[2]->click();
        QCOMPARE(w->TxtCodigo->text(), QStringLiteral("B1"));
        w->KewlButtons1[2]->click();
        QCOMPARE(w->TxtCodigo->text(), QStringLiteral("B1"));
        w->KewlButtons1[0]->click();
        QCOMPARE(w->TxtCodigo->text(), QStringLiteral("A1"));
        script.verifyDone();
    }

    void anEmptyCatalogueOffersOnlyNewAndSearch()
    {
        ScriptedModal script;
        Articulos *w = abrir();
        // With no articles, Modify and Delete are disabled and only Search and New stay usable.
        QVERIFY(!w->CmdModificar->isEnabled());
        QVERIFY(!w->CmdEliminar->isEnabled());
        QVERIFY(w->CmdBuscarArt->isEnabled());
        QVERIFY(w->CmdNuevo->isEnabled());
        script.verifyDone();
    }

    void thePriceReadsAsMoneyWhileBrowsing()
    {
        ScriptedModal script;
        articulo(QStringLiteral("A1"), QStringLiteral("ACEITE"), 1, 0, 1234.5);
        Articulos *w = abrir();
        // While browsing, the price is shown as money: a grouping dot, two decimals after a comma,
        // and the euro sign.
        QCOMPARE(w->txtPrecioVenta->text(), QStringLiteral("1.234,50 €"));
        w->CmdModificar->click();
        // Modify shows the bare value with a decimal comma, ready for editing.
        QCOMPARE(w->txtPrecioVenta->text(), QStringLiteral("1234,5"));
        // Saving the untouched value must store 1234.5 again and return to the money form.
        w->CmdGuardar->click();
        QCOMPARE(db()->scalar(QStringLiteral("select PrecioVenta from Articulos")).toDouble(), 1234.5);
        QCOMPARE(w->txtPrecioVenta->text(), QStringLiteral("1.234,50 €"));
        script.verifyDone();
    }

    // ---- new codes ----

    void newProposesTheLowestFreeCounter_data()
    {
        QTest::addColumn<QString>("patron");
        QTest::addColumn<QStringList>("codigos");
        QTest::addColumn<QString>("propuesto");
        QTest::newRow("empty catalogue") << "A&Año&/&Mes&/&" << QStringList() << "A08/04/0001";
        QTest::newRow("0001 and 0002") << "A&Año&/&Mes&/&" << QStringList{"A08/04/0001", "A08/04/0002"} << "A08/04/0003";
        // The lowest free counter is taken, not one past the highest: with 0001 and 0003 used,
        // 0002 is proposed.
        QTest::newRow("0001 and 0003") << "A&Año&/&Mes&/&" << QStringList{"A08/04/0001", "A08/04/0003"} << "A08/04/0002";
        // A code from another month has another prefix, so the counter starts again at 0001.
        QTest::newRow("last month's codes do not count") << "A&Año&/&Mes&/&" << QStringList{"A08/03/0001"} << "A08/04/0001";
        // A code that differs only in letter case still counts as taken.
        QTest::newRow("letters in another case") << "A&Año&/&Mes&/&" << QStringList{"a08/04/0001"} << "A08/04/0002";
        // A quote in the prefix must not break the lookup of used codes.
        QTest::newRow("a quote in the prefix") << "O'B&" << QStringList{"O'B0001"} << "O'B0002";
        // % and _ in the prefix must match only themselves: RXY0002 does not count, so 0002 is
        // still free.
        QTest::newRow("wildcards in the prefix find themselves") << "R%_&" << QStringList{"R%_0001", "RXY0002"} << "R%_0002";
        QStringList todos;
        // Fills every counter from P0001 to P9999, so the proposal has to grow to five digits.
        for (int i = 1; i <= 9999; ++i)
            todos << QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'));
        QTest::newRow("past 9999") << "P&" << todos << "P10000";
    }

    void newProposesTheLowestFreeCounter()
    {
        QFETCH(QString, patron);
        QFETCH(QStringList, codigos);
        QFETCH(QString, propuesto);
        ScriptedModal script;
        NumArticulos = patron;
        {
            // All the inserts go into one Action and are committed together at the end.
            Database::Action accion(db());
            for (const QString &c : codigos)
                articulo(c, QStringLiteral("X"));
            accion.commit();
        }
        Articulos *w = abrir();
        w->CmdNuevo->click();
        QCOMPARE(w->TxtCodigo->text(), propuesto);
        // After New, the code is editable, the description is empty, Save is enabled, and New and
        // Exit are disabled.
        QVERIFY(!w->TxtCodigo->isReadOnly());
        QVERIFY(w->txtDescripcion->text().isEmpty());
        QVERIFY(w->CmdGuardar->isEnabled());
        QVERIFY(!w->CmdNuevo->isEnabled());
        QVERIFY(!w->CmdSalir->isEnabled());
        script.verifyDone();
    }

    void saveStoresTheNewArticleAndShowsTheFirst()
    {
        ScriptedModal script;
        // A0 sorts before the new article's code, so after the save the editor must show A0, not
        // the new article.
        articulo(QStringLiteral("A0"), QStringLiteral("PRIMERO"));
        const qlonglong pro = proveedor(QStringLiteral("RECAMBIOS SUR"));
        // One warehouse to choose, so ComboUbicacion holds exactly one entry.
        db()->execute(QStringLiteral("insert into Almacenes (Almacen) values ('ESTANTE 1')"));
        Articulos *w = abrir();
        w->CmdNuevo->click();
        QTest::keyClicks(w->txtDescripcion, QStringLiteral("filtro aceite"));
        // The letter in 4x is dropped, and 4 is stored.
        QTest::keyClicks(w->txtStockA, QStringLiteral("4x"));
        QTest::keyClicks(w->txtStockM, QStringLiteral("2"));
        // A typed point stays as typed: it is read as the decimal point (shown back as a comma when the box is left).
        QTest::keyClicks(w->txtPrecioVenta, QStringLiteral("12.5"));
        QCOMPARE(w->txtPrecioVenta->text(), QStringLiteral("12.5"));
        // What is typed is kept as typed, as a paste is: the reading refuses a value beyond what the column holds.
        QTest::keyClicks(w->txtPrecioVenta, QStringLiteral("123456"));
        QCOMPARE(w->txtPrecioVenta->text(), QStringLiteral("12.5123456"));
        // The overlong price is replaced by a valid one before saving.
        w->txtPrecioVenta->setText(QStringLiteral("12,5"));
        QCOMPARE(w->ComboUbicacion->count(), 1);
        w->ComboUbicacion->setCurrentIndex(0);
        w->ComboProveedor->setCurrentIndex(w->ComboProveedor->findText(QStringLiteral("RECAMBIOS SUR")));
        // Choosing a supplier by index does not run the click handler, so the test calls it.
        w->ComboProveedor_Click();
        w->CmdGuardar->click();
        const QList<QVariantList> filas = db()->rows(QStringLiteral(
            "select Nombre, StockInicial, StockMinimo, PrecioVenta, Almacen, Id_Proveedor from Articulos where Codigo = 'A08/04/0001'"));
        QCOMPARE(filas.size(), 1);
        // The description is stored in upper case.
        QCOMPARE(filas[0][0].toString(), QStringLiteral("FILTRO ACEITE"));
        QCOMPARE(filas[0][1].toDouble(), 4.0);
        QCOMPARE(filas[0][2].toInt(), 2);
        QCOMPARE(filas[0][3].toDouble(), 12.5);
        QCOMPARE(filas[0][4].toString(), QStringLiteral("ESTANTE 1"));
        QCOMPARE(filas[0][5].toLongLong(), pro);
        // The first article in code order is shown, and the editor is browsing again.
        QCOMPARE(w->TxtCodigo->text(), QStringLiteral("A0"));
        QVERIFY(w->CmdNuevo->isEnabled());
        QVERIFY(!w->CmdGuardar->isEnabled());
        QVERIFY(w->txtDescripcion->isReadOnly());
        script.verifyDone();
    }

    void saveWithARequiredBoxEmptyStoresNothing_data()
    {
        QTest::addColumn<QString>("vacia");
        QTest::newRow("description") << "txtDescripcion";
        QTest::newRow("stock") << "txtStockA";
        QTest::newRow("price") << "txtPrecioVenta";
    }

    void saveWithARequiredBoxEmptyStoresNothing()
    {
        QFETCH(QString, vacia);
        ScriptedModal script;
        Articulos *w = abrir();
        w->CmdNuevo->click();
        // Each box other than the one left empty gets a 5.
        for (QLineEdit *e : {w->txtDescripcion, w->txtStockA, w->txtPrecioVenta})
            if (e->objectName() != vacia)
                QTest::keyClicks(e, QStringLiteral("5"));
        // The reply to the required-fields message, matched by its exact text.
        script.answer(modal::Ok, QStringLiteral("Los campos Codigo, Descripción, Stock actual y Precio de venta son obligatorios"));
        w->CmdGuardar->click();
        QCOMPARE(script.shown().last().icon, int(modal::Critical));
        QCOMPARE(cuenta(QStringLiteral("select count(*) from Articulos")), 0);
        // After the refusal, the editor is still writing, so Save and Cancel stay enabled.
        QVERIFY(w->CmdGuardar->isEnabled());
        QVERIFY(w->CmdCancelar->isEnabled());
        script.verifyDone();
    }

    // ---- duplicate codes ----

    void aDuplicateCodeIsRefused_data()
    {
        QTest::addColumn<bool>("modificando");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("repetido");
        QTest::newRow("new with another's code") << false << "B1" << true;
        // A lower-case version of another article's code counts as a duplicate.
        QTest::newRow("new with another's code in lower case") << false << "b1" << true;
        QTest::newRow("new with a free code") << false << "C1" << false;
        // When modifying, the article's own code is not a duplicate, so the check leaves out the
        // current article.
        QTest::newRow("modified keeping its own code") << true << "A1" << false;
        QTest::newRow("modified to another's code") << true << "B1" << true;
        // A quote in the code must not break the duplicate lookup; the article is stored.
        QTest::newRow("a quote in the code") << false << "O'B" << false;
    }

    void aDuplicateCodeIsRefused()
    {
        QFETCH(bool, modificando);
        QFETCH(QString, codigo);
        QFETCH(bool, repetido);
        ScriptedModal script;
        articulo(QStringLiteral("A1"), QStringLiteral("ACEITE"));
        articulo(QStringLiteral("B1"), QStringLiteral("BUJIA"));
        Articulos *w = abrir();
        if (modificando) {
            w->CmdModificar->click();
        } else {
            w->CmdNuevo->click();
            QTest::keyClicks(w->txtDescripcion, QStringLiteral("NUEVO"));
            QTest::keyClicks(w->txtStockA, QStringLiteral("1"));
            QTest::keyClicks(w->txtPrecioVenta, QStringLiteral("1"));
        }
        // Overrides the code proposed by New, or the current article's code when modifying.
        w->TxtCodigo->setText(codigo);
        // On leaving the code box.
        if (repetido)
            script.answer(modal::Ok, QStringLiteral("Ya existe un artículo con este código"));
        // Calls the lost-focus handler directly, so no real focus change is needed.
        w->TxtCodigo_LostFocus();
        // And on Guardar.
        if (repetido)
            script.answer(modal::Ok, QStringLiteral("Ya existe un artículo con este código"));
        w->CmdGuardar->click();
        // Counts rows holding exactly the code typed; when not refused, a count of 1 means the
        // article was saved with that code.
        const int conCodigo = cuenta(QStringLiteral("select count(*) from Articulos where Codigo = ?"), {codigo});
        if (repetido) {
            QCOMPARE(conCodigo, 1);
            // On refusal, the table still holds only the two articles, and the editor is still
            // writing.
            QCOMPARE(cuenta(QStringLiteral("select count(*) from Articulos")), 2);
            QVERIFY(w->CmdGuardar->isEnabled());
        } else {
            QCOMPARE(conCodigo, 1);
            QVERIFY(!w->CmdGuardar->isEnabled());
        }
        script.verifyDone();
    }

    // ---- stock ----

    void lowStockLabel_data()
    {
        QTest::addColumn<QVariant>("stock");
        QTest::addColumn<QVariant>("minimo");
        QTest::addColumn<bool>("alerta");
        QTest::newRow("10 over 9") << QVariant(10) << QVariant(9) << false;
        QTest::newRow("5 under 10") << QVariant(5) << QVariant(10) << true;
        // An empty stock counts as below the minimum.
        QTest::newRow("empty under 3") << QVariant() << QVariant(3) << true;
        // Stock equal to the minimum does not raise the alert; only a smaller stock does.
        QTest::newRow("equal") << QVariant(4) << QVariant(4) << false;
        QTest::newRow("7,5 under 8") << QVariant(7.5) << QVariant(8) << true;
    }

    void lowStockLabel()
    {
        QFETCH(QVariant, stock);
        QFETCH(QVariant, minimo);
        QFETCH(bool, alerta);
        ScriptedModal script;
        // A0 opens first with stock 100 over minimum 1, so the label starts hidden; button 3 then
        // moves to A1.
        articulo(QStringLiteral("A0"), QStringLiteral("OTRO"), 100, 1);
        articulo(QStringLiteral("A1"), QStringLiteral("ACEITE"), stock, minimo);
        Articulos *w = abrir();
        QVERIFY(w->LblAlerta->isHidden());
        w->KewlButtons1[3]->click();
        QCOMPARE(!w->LblAlerta->isHidden(), alerta);
        // The label text is the same whether it is shown or hidden; only its visibility follows
        // the stock.
        QCOMPARE(w->LblAlerta->text(), QStringLiteral(" STOCK BAJO MÍNIMO"));
        script.verifyDone();
    }

    void aFractionalStockIsKept()
    {
        ScriptedModal script;
        // A stock of 7.5 is shown as 7,5 and must survive a save of another field without
        // rounding.
        articulo(QStringLiteral("A1"), QStringLiteral("ACEITE"), 7.5, 1);
        Articulos *w = abrir();
        QCOMPARE(w->txtStockA->text(), QStringLiteral("7,5"));
        w->CmdModificar->click();
        w->txtDescripcion->setText(QStringLiteral("ACEITE 5W30"));
        w->CmdGuardar->click();
        QCOMPARE(db()->scalar(QStringLiteral("select StockInicial from Articulos")).toDouble(), 7.5);
        QCOMPARE(db()->scalar(QStringLiteral("select Nombre from Articulos")).toString(), QStringLiteral("ACEITE 5W30"));
        QCOMPARE(w->txtStockA->text(), QStringLiteral("7,5"));
        script.verifyDone();
    }

    // ---- typed numbers ----

    // Each number box reads what is typed one way: when it is left it shows back the value that will be stored,
    // or refuses a text that is not a value of its kind, and the save refuses that text again, storing nothing.
    void everyNumberBoxReadsItsValueOneWay_data()
    {
        QTest::addColumn<QString>("caja");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("mostrado");  // when the box is left
        QTest::addColumn<QString>("mensaje");   // the refusal, "" when taken
        QTest::addColumn<QString>("columna");
        QTest::addColumn<double>("guardado");
        using namespace tecleo;
        QTest::newRow("price, grouping dot") << "txtPrecioVenta" << "1.234,5" << "1.234,50" << "" << "PrecioVenta" << 1234.5;
        QTest::newRow("price, a point as the decimal point") << "txtPrecioVenta" << "12.5" << "12,50" << "" << "PrecioVenta" << 12.5;
        // Decimals beyond two are kept: 0,125 is shown as typed, while 12.5 is padded to 12,50.
        QTest::newRow("price, decimal comma") << "txtPrecioVenta" << "0,125" << "0,125" << "" << "PrecioVenta" << 0.125;
        QTest::newRow("price, several commas") << "txtPrecioVenta" << "1,234,5" << "1,234,5" << NoNumero << "" << 0.0;
        // A group of two digits after a dot is refused.
        QTest::newRow("price, grouping of two") << "txtPrecioVenta" << "12.34,5" << "12.34,5" << NoNumero << "" << 0.0;
        // Letters are dropped, and the digits left are read: 1a5 becomes 15.
        QTest::newRow("price, letters dropped") << "txtPrecioVenta" << "1a5" << "15,00" << "" << "PrecioVenta" << 15.0;
        QTest::newRow("stock") << "txtStockA" << "1250" << "1250" << "" << "StockInicial" << 1250.0;
        // In the stock box a point is dropped (1.250 becomes 1250). In the price box, 12.5 is a
        // decimal but 1.500 is read as 1500, as the last row shows.
        QTest::newRow("stock, a point dropped") << "txtStockA" << "1.250" << "1250" << "" << "StockInicial" << 1250.0;
        QTest::newRow("stock, grouped when shown") << "txtStockA" << "123456789" << "123.456.789" << "" << "StockInicial" << 123456789.0;
        // The minimum stock is shown without grouping dots, unlike the current stock.
        QTest::newRow("minimum stock") << "txtStockM" << "12345678" << "12345678" << "" << "StockMinimo" << 12345678.0;
        QTest::newRow("discount") << "TxtDescuento" << "15" << "15" << "" << "Descuento" << 15.0;
        // 100 is the highest discount taken; 150 and the fraction 2,5 are refused.
        QTest::newRow("discount of 100") << "TxtDescuento" << "100" << "100" << "" << "Descuento" << 100.0;
        QTest::newRow("discount over 100") << "TxtDescuento" << "150" << "150" << NoDescuento << "" << 0.0;
        QTest::newRow("discount with decimals") << "TxtDescuento" << "2,5" << "2,5" << NoDescuento << "" << 0.0;
        QTest::newRow("price, a grouping point") << "txtPrecioVenta" << "1.500" << "1.500,00" << "" << "PrecioVenta" << 1500.0;
    }

    void everyNumberBoxReadsItsValueOneWay()
    {
        QFETCH(QString, caja);
        QFETCH(QString, tecleado);
        QFETCH(QString, mostrado);
        QFETCH(QString, mensaje);
        QFETCH(QString, columna);
        QFETCH(double, guardado);
        ScriptedModal script;
        Articulos *w = abrir();
        // Focus changes, and so leaving the box, need the window to be active.
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->CmdNuevo->click();
        QTest::keyClicks(w->txtDescripcion, QStringLiteral("filtro"));
        QTest::keyClicks(w->txtStockA, QStringLiteral("1"));
        QTest::keyClicks(w->txtPrecioVenta, QStringLiteral("1"));
        auto *box = w->findChild<QLineEdit *>(caja);
        QVERIFY(box);
        if (!mensaje.isEmpty())
            tecleo::esperarRechazo(script, mensaje);
        // The box is left by moving to the description.
        tecleo::teclearYSalir(box, tecleado, w->txtDescripcion);
        QCOMPARE(box->text(), mostrado);
        if (!mensaje.isEmpty()) {
            // QTRY_VERIFY polls until focus returns to the refused box.
            QTRY_VERIFY(box->hasFocus());
            // Refused again by the save, with nothing stored and the article still being written.
            tecleo::esperarRechazo(script, mensaje);
            w->CmdGuardar->click();
            QCOMPARE(cuenta(QStringLiteral("select count(*) from Articulos")), 0);
            QVERIFY(w->CmdGuardar->isEnabled());
            script.verifyDone();
            return;
        }
        w->CmdGuardar->click();
        // The column name comes from the data row and is spliced in with arg.
        QCOMPARE(db()->scalar(QStringLiteral("select %1 from Articulos").arg(columna)).toDouble(), guardado);
        script.verifyDone();
    }

    // A text that is no number, put in a box without typing (a paste), is refused by the save as well.
    void aPastedTextIsRefusedBySave()
    {
        ScriptedModal script;
        articulo(QStringLiteral("A1"), QStringLiteral("ACEITE"), 4, 1, 10.0);
        Articulos *w = abrir();
        w->CmdModificar->click();
        // setText sends no key events, so only the save's reading can refuse the text; the stored
        // stock must stay 4.
        w->txtStockA->setText(QStringLiteral("3--"));
        tecleo::esperarRechazo(script, tecleo::NoNumero);
        w->CmdGuardar->click();
        QCOMPARE(db()->scalar(QStringLiteral("select StockInicial from Articulos")).toDouble(), 4.0);
        QVERIFY(w->CmdGuardar->isEnabled());
        script.verifyDone();
    }

    // ---- only Guardar stores ----

    void movingOrClosingDropsWhatWasTyped_data()
    {
        QTest::addColumn<QString>("como");
        QTest::newRow("next") << "next";
        QTest::newRow("close") << "close";
        QTest::newRow("cancel") << "cancel";
    }

    void movingOrClosingDropsWhatWasTyped()
    {
        QFETCH(QString, como);
        ScriptedModal script;
        articulo(QStringLiteral("A1"), QStringLiteral("ACEITE"));
        articulo(QStringLiteral("B1"), QStringLiteral("BUJIA"));
        Articulos *w = abrir();
        w->CmdModificar->click();
        w->txtDescripcion->setText(QStringLiteral("CAMBIADO"));
        // Moving to the next article, closing the window and Cancel must each drop the typed
        // description.
        if (como == QLatin1String("next"))
            w->KewlButtons1[2]->click();
        else if (como == QLatin1String("close"))
            w->Unload();
        else
            w->CmdCancelar->click();
        QCOMPARE(cuenta(QStringLiteral("select count(*) from Articulos where Nombre = 'CAMBIADO'")), 0);
        script.verifyDone();
    }

    void noCurrentArticleSaysSo()
    {
        ScriptedModal script;
        Articulos *w = abrir();
        // The handlers are called directly because the buttons are disabled in an empty catalogue,
        // and click() does nothing on a disabled button.
        script.answer(modal::Ok, QStringLiteral("Ningún registro activo"));
        w->CmdModificar_Click();
        // Modify with no article does not start editing.
        QVERIFY(!w->CmdGuardar->isEnabled());
        script.answer(modal::Ok, QStringLiteral("Ningún registro activo"));
        w->CmdEliminar_Click();
        script.answer(modal::Ok, QStringLiteral("Ningún registro activo"));
        w->CmdGuardar_Click();
        QCOMPARE(cuenta(QStringLiteral("select count(*) from Articulos")), 0);
        script.verifyDone();
    }

    // ---- deleting ----

    void deleteAsksAndKeepsTheOthers()
    {
        ScriptedModal script;
        articulo(QStringLiteral("A1"), QStringLiteral("ACEITE"));
        articulo(QStringLiteral("B1"), QStringLiteral("BUJIA"));
        Articulos *w = abrir();
        // The confirmation names the article's description; answering No keeps both articles.
        script.answer(modal::No, QStringLiteral("Seguro que quiere eliminar el artículo ACEITE"));
        w->CmdEliminar->click();
        QCOMPARE(cuenta(QStringLiteral("select count(*) from Articulos")), 2);
        script.answer(modal::Yes, QStringLiteral("Seguro que quiere eliminar el artículo ACEITE"));
        w->CmdEliminar->click();
        QCOMPARE(cuenta(QStringLiteral("select count(*) from Articulos")), 1);
        // After the deletion the editor moves to the remaining article.
        QCOMPARE(w->TxtCodigo->text(), QStringLiteral("B1"));
        // The confirmation has Yes and No buttons and no icon.
        QCOMPARE(script.shown().first().buttons, int(modal::YesNo));
        QCOMPARE(script.shown().first().icon, int(modal::NoIcon));
        script.verifyDone();
    }

    void deletingTheLastArticle()
    {
        ScriptedModal script;
        const qlonglong id = articulo(QStringLiteral("A1"), QStringLiteral("ACEITE"));
        // A sale line naming the article, which the deletion must leave in place.
        db()->execute(QStringLiteral("insert into Salidas (Id_Alb, Id_Art, Cantidad) values ('AV1', ?, 1)"), {id});
        Articulos *w = abrir();
        // The confirmation is answered Yes; then the message that the catalogue is empty follows,
        // with the exclamation icon.
        script.answer(modal::Yes);
        script.answer(modal::Ok, QStringLiteral("Se han eliminado todos los artículos"));
        w->CmdEliminar->click();
        QCOMPARE(script.shown().last().icon, int(modal::Exclamation));
        QCOMPARE(cuenta(QStringLiteral("select count(*) from Articulos")), 0);
        // The lines that name the article stay.
        QCOMPARE(cuenta(QStringLiteral("select count(*) from Salidas")), 1);
        // With nothing left, every box is emptied, Modify and Delete are disabled, and Search
        // stays enabled.
        for (QLineEdit *e : w->boxes())
            QVERIFY(e->text().isEmpty());
        QVERIFY(!w->CmdModificar->isEnabled());
        QVERIFY(!w->CmdEliminar->isEnabled());
        QVERIFY(w->CmdBuscarArt->isEnabled());
        script.verifyDone();
    }

    // ---- history ----

    void historyTabsShowPurchasesSalesAndWorkOrders()
    {
        ScriptedModal script;
        const qlonglong id = articulo(QStringLiteral("A1"), QStringLiteral("ACEITE"));
        articulo(QStringLiteral("B1"), QStringLiteral("SIN HISTORIA"));
        historial(id, QStringLiteral("A1"));
        Articulos *w = abrir();

        // The heading row plus the two purchases.
        QCOMPARE(w->MSHEntradas->Rows(), 3);
        QCOMPARE(w->MSHEntradas->TextMatrix(0, 1), QStringLiteral("Proveedor"));
        QCOMPARE(w->MSHEntradas->TextMatrix(1, 1), QStringLiteral("RECAMBIOS DEL NORTE"));
        // Dates are shown day/month/year, and prices with a grouping dot and two decimals but no
        // currency sign.
        QCOMPARE(w->MSHEntradas->TextMatrix(1, 2), QStringLiteral("23/09/2024"));
        QCOMPARE(w->MSHEntradas->TextMatrix(1, 4), QStringLiteral("1.234,50"));
        QCOMPARE(w->MSHEntradas->TextMatrix(1, 6), QStringLiteral("E0001"));
        // Column 0 has width 0, so it is hidden.
        QCOMPARE(w->MSHEntradas->ColWidth(0), 0);

        // The heading row plus the one sale line.
        QCOMPARE(w->MSHRecambios->Rows(), 2);
        QCOMPARE(w->MSHRecambios->TextMatrix(0, 1), QStringLiteral("Cliente"));
        QCOMPARE(w->MSHRecambios->TextMatrix(1, 1), QStringLiteral("ANA GARCIA"));
        QCOMPARE(w->MSHRecambios->TextMatrix(1, 2), QStringLiteral("AV0001"));
        QCOMPARE(w->MSHRecambios->TextMatrix(1, 3), QStringLiteral("03/09/2024"));
        QCOMPARE(w->MSHRecambios->TextMatrix(1, 5), QStringLiteral("1.234,50"));

        // The heading row plus one material line from each work order.
        QCOMPARE(w->MSHReparaciones->Rows(), 3);
        QCOMPARE(w->MSHReparaciones->TextMatrix(0, 2), QStringLiteral("ODT"));
        QCOMPARE(w->MSHReparaciones->TextMatrix(1, 2), QStringLiteral("ODT/00001"));
        QCOMPARE(w->MSHReparaciones->TextMatrix(2, 4), QStringLiteral("2.500,00"));

        // An article without history empties every grid.
        w->KewlButtons1[2]->click();
        QCOMPARE(w->TxtCodigo->text(), QStringLiteral("B1"));
        QVERIFY(w->MSHEntradas->Rows() <= 1);
        QVERIFY(w->MSHRecambios->Rows() <= 1);
        QVERIFY(w->MSHReparaciones->Rows() <= 1);
        script.verifyDone();
    }

    void theSupplierNameFollowsTheArticle()
    {
        ScriptedModal script;
        const qlonglong pro = proveedor(QStringLiteral("RECAMBIOS SUR"));
        articulo(QStringLiteral("A1"), QStringLiteral("ACEITE"));
        articulo(QStringLiteral("B1"), QStringLiteral("BUJIA"));
        db()->execute(QStringLiteral("update Articulos set Id_Proveedor = ? where Codigo = 'A1'"), {pro});
        // B1 points at a supplier id that no row has, so the combo must show no name.
        db()->execute(QStringLiteral("update Articulos set Id_Proveedor = 999 where Codigo = 'B1'"));
        Articulos *w = abrir();
        QCOMPARE(w->ComboProveedor->currentText(), QStringLiteral("RECAMBIOS SUR"));
        w->KewlButtons1[2]->click();
        QCOMPARE(w->ComboProveedor->currentText(), QString());
        // Modify three times: each supplier is listed once.
        for (int i = 0; i < 3; ++i)
            w->CmdModificar->click();
        // Repeated Modify clicks must not list the same supplier more than once.
        QCOMPARE(w->ComboProveedor->count(), 1);
        script.verifyDone();
    }

    // ---- header sort ----

    void headerClicksSortAscendingThenReverse_data()
    {
        QTest::addColumn<QString>("rejilla");
        QTest::addColumn<int>("col");
        QTest::addColumn<QStringList>("ascendente");
        QTest::newRow("purchases by quantity") << "MSHEntradas" << 3 << QStringList{"2", "4"};
        QTest::newRow("work orders by order") << "MSHReparaciones" << 2 << QStringList{"ODT/00001", "ODT/00002"};
        QTest::newRow("sales by client") << "MSHRecambios" << 1 << QStringList{"ANA GARCIA", "BEATRIZ LOPEZ"};
        QTest::newRow("picker by description") << "picker" << 2 << QStringList{"ACEITE", "BUJIA", "ZAPATA"};
    }

    void headerClicksSortAscendingThenReverse()
    {
        QFETCH(QString, rejilla);
        QFETCH(int, col);
        QFETCH(QStringList, ascendente);
        ScriptedModal script;
        // Three articles for the picker's description column; historial adds purchases with
        // quantity 4 before 2, so their first order is not ascending.
        const qlonglong id = articulo(QStringLiteral("A1"), QStringLiteral("ACEITE"));
        articulo(QStringLiteral("A2"), QStringLiteral("ZAPATA"));
        articulo(QStringLiteral("A3"), QStringLiteral("BUJIA"));
        historial(id, QStringLiteral("A1"));
        // A second client's sale, added with an earlier note, gives the client column two names to
        // order.
        db()->execute(QStringLiteral("insert into Clientes (Codigo, Nombre) values ('0002', 'BEATRIZ LOPEZ')"));
        const qlonglong cli = db()->lastInsertId();
        db()->execute(QStringLiteral("insert into Albaranes (Id_Alb, Fecha, Id_Cli) values ('AV0000', '2024-09-01', ?)"), {cli});
        db()->execute(QStringLiteral("insert into Salidas (Id_Alb, Id_Art, Cantidad, Precio) values ('AV0000', ?, 1, 5)"), {id});

        FlexGrid *g = nullptr;
        int desde = 1;
        // The picker opens with the menu as its opener, and its record rows start at row 2.
        if (rejilla == QLatin1String("picker")) {
            BusquedaArticulos *b = form<BusquedaArticulos>();
            b->LlamadoDesde = form<Menu>();
            b->Show();
            g = b->MSHFlexGrid1;
            desde = 2;
        } else {
            Articulos *w = abrir();
            // The grid is brought onto the visible tabs so mouse clicks reach it.
            w->SSTab1->setCurrentIndex(1);
            g = w->findChild<FlexGrid *>(rejilla);
            w->SSTab2->setCurrentWidget(g);
        }
        QVERIFY(g);
        QVERIFY(QTest::qWaitForWindowExposed(g->window()));
        QStringList descendente = ascendente;
        std::reverse(descendente.begin(), descendente.end());
        // A click on a record row sorts nothing.
        const QStringList antes = columna(g, col, desde);
        // The centre of the second-to-last row's cell in the sorted column.
        const QRect celda = g->visualRect(g->model()->index(g->Rows() - 2, col));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, celda.center());
        QCOMPARE(columna(g, col, desde), antes);
        // The first header click sorts ascending, the second reverses the order, and the third
        // sorts ascending again.
        pulsarCabecera(g, col);
        QCOMPARE(columna(g, col, desde), ascendente);
        pulsarCabecera(g, col);
        QCOMPARE(columna(g, col, desde), descendente);
        pulsarCabecera(g, col);
        QCOMPARE(columna(g, col, desde), ascendente);
        script.verifyDone();
    }

    // ---- other windows ----

    void theFamilyButtonOpensTheRegisteredWindow()
    {
        ScriptedModal script;
        // Registers the factory the editor uses to open the Familias window.
        Articulos::setCatalogueWindow(QStringLiteral("Familias"), [] { return form<FamiliasFalsa>(); });
        Articulos *w = abrir();
        w->CmdNuevo->click();
        w->CmdNuevaFamilia->click();
        FamiliasFalsa *f = form<FamiliasFalsa>();
        QVERIFY(f->isVisible());
        // The family window gets the editor as its opener, and the editor is disabled meanwhile.
        QVERIFY(f->LlamadoDesde == w);
        QVERIFY(!w->isEnabled());
        // Unload runs FamiliasFalsa::Form_Unload, which enables the editor again.
        f->Unload();
        QVERIFY(w->isEnabled());
        // Not registered: nothing opens and the editor stays usable.
        Articulos::setCatalogueWindow(QStringLiteral("Almacen"), nullptr);
        w->CmdNuevaUbicacion->click();
        QVERIFY(w->isEnabled());
        // Familias is cleared again so this registration does not carry into later tests.
        Articulos::setCatalogueWindow(QStringLiteral("Familias"), nullptr);
        script.verifyDone();
    }

    void theSearchButtonOpensThePicker()
    {
        ScriptedModal script;
        articulo(QStringLiteral("A1"), QStringLiteral("ACEITE"));
        Articulos *w = abrir();
        w->CmdBuscarArt->click();
        BusquedaArticulos *b = form<BusquedaArticulos>();
        QVERIFY(b->isVisible());
        QVERIFY(b->LlamadoDesde == w);
        QVERIFY(!w->isEnabled());
        // The picker's third action button is expected to close it and enable the editor again.
        b->CmdAcciones[2]->click();
        QVERIFY(w->isEnabled());
        script.verifyDone();
    }

    void theToolbarEntryOpensTheEditor()
    {
        ScriptedModal script;
        Menu *menu = form<Menu>();
        QVERIFY(menu->toolbarItem(QStringLiteral("Artículos"))->isEnabled());
        // The toolbar entry is enabled while the mPorproveedor menu item is not.
        QVERIFY(!menu->menuItem(QStringLiteral("mPorproveedor"))->isEnabled());
        // A real mouse click on the toolbar button, not a call to the menu's open method.
        QTest::mouseClick(menu->toolbarButton(QStringLiteral("Artículos")), Qt::LeftButton);
        Articulos *w = form<Articulos>();
        QVERIFY(w->isVisible());
        QVERIFY(w->LlamadoDesde == menu);
        // The editor is opened with the menu as its opener, and the menu is disabled until Exit.
        QVERIFY(!menu->isEnabled());
        w->CmdSalir->click();
        QVERIFY(!w->isVisible());
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }
};

// The macro supplies the test's main function.
TALLER_TEST_MAIN(TestArticulos)
#include "tst_articulos.moc"
