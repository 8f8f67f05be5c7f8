// The supplier record and the supplier search on a real database, opened from the main window.
#include "accesibilidad.h"
#include "application.h"
#include "listcompras.h"
#include "busquedaproveedores.h"
#include "compras.h"
#include "database.h"
#include "fechas.h"
#include "fixture.h"
#include "listas.h"
#include "menu.h"
#include "opcentrada.h"
#include "programa.h"
#include "proveedores.h"
#include "purchases/registration.h"
#include "reports/registration.h"
#include "scriptedmodal.h"
#include "settings.h"
#include "testmain.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>

// Drives the supplier window and the supplier search against a database that init prepares for
// each test and cleanup closes, opening them from the main window's toolbar and menu or, for the
// search, directly. The helpers insert suppliers straight into Proveedores, count rows, open the
// windows and read grid columns. Each test seeds rows, acts through buttons, keys and handlers,
// then checks both the widgets and the tables. Every test holds a ScriptedModal, queues the answer
// to each expected prompt before the click that raises it, and ends with verifyDone. Search tests
// set Desde, the opener's text, and check which listing, formula or window the accept button leads
// to.
class TestProveedores : public QObject, public ProgramaEnPrueba {
    Q_OBJECT

    qlonglong proveedor(const QString &codigo, const QString &nombre, const QString &nif = QStringLiteral("B12345678"))
    {
        // Parameterized insert, so names with quotes such as O'NEIL need no escaping; the returned
        // lastInsertId is what tests later compare with TxtId or TxtId_Pro.
        db()->execute(QStringLiteral("insert into Proveedores (Codigo_Pro, Nombre, NIF) values (?, ?, ?)"), {codigo, nombre, nif});
        return db()->lastInsertId();
    }

    // A query that returns no row gives a null QVariant, which toInt turns into 0.
    int filas(const QString &sql, const QVariantList &params = {}) { return db()->scalar(sql, params).toInt(); }

    Proveedores *abrir()
    {
        // Opening through the toolbar button exercises the main window's own disabling, which
        // newSupplierGetsTheFirstFreeCode checks straight after.
        QTest::mouseClick(menu->toolbarButton(QStringLiteral("Proveedores")), Qt::LeftButton);
        return form<Proveedores>();
    }

    BusquedaProveedores *buscar(const QString &desde)
    {
        // Opened without a menu action, so Desde and LlamadoDesde are filled in before Show, as an
        // opener would, for whatever Show reads from them.
        BusquedaProveedores *b = form<BusquedaProveedores>();
        b->Desde = desde;
        b->LlamadoDesde = menu;
        b->Show();
        return b;
    }

    // Starts past the fixed header rows, so a grid with no results gives an empty list; with
    // FixedRows 1 and Rows 3 it reads rows 1 and 2.
    static QStringList columna(FlexGrid *grid, int col)
    {
        QStringList out;
        for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
            out << grid->TextMatrix(r, col);
        return out;
    }

    // Makes the supplier named so current in the search, as a click on its row does.
    static void elegir(BusquedaProveedores *b, const QString &nombre)
    {
        // indexOf gives -1 when the name is absent, so fila becomes 0 and the QVERIFY fails; the
        // +1 maps list index 0 to grid row 1, past a single header row.
        const int fila = columna(b->MSHFlexGrid1, 3).indexOf(nombre) + 1;
        QVERIFY(fila >= 1);
        b->MSHFlexGrid1->setRow(fila);
        // setRow alone does not raise the cell-enter handler, so it is called explicitly through
        // run.
        b->run([b] { b->MSHFlexGrid1_EnterCell(); });
    }

private slots:
    // When preparation fails, the registrations and the main window are skipped and the test
    // function runs without them.
    void init()
    {
        if (!prepararPrograma())
            return;
        // Both registrations run before mostrarMenu; the tests then look up menu items and toolbar
        // buttons by name.
        registerReports();
        registerPurchases();
        mostrarMenu();
    }

    // QtTest calls cleanup after every test function, failed ones included, so terminar always
    // closes what init opened.
    void cleanup() { terminar(); }

    // ---- the supplier record ----

    void newSupplierGetsTheFirstFreeCode_data()
    {
        QTest::addColumn<QStringList>("guardados");
        QTest::addColumn<QString>("propuesto");
        // The proposal is the lowest four-digit code not yet stored: an empty table gives 0001,
        // 0001/0002/0004 gives the gap 0003, and codes of another shape ("1", "A001") are ignored,
        // leaving 0001 free.
        QTest::newRow("empty table") << QStringList{} << "0001";
        QTest::newRow("a gap") << QStringList{"0001", "0002", "0004"} << "0003";
        QTest::newRow("other texts do not count") << QStringList{"1", "A001"} << "0001";
    }

    void newSupplierGetsTheFirstFreeCode()
    {
        QFETCH(QStringList, guardados);
        QFETCH(QString, propuesto);
        ScriptedModal script;
        for (const QString &c : guardados)
            proveedor(c, QStringLiteral("PROV ") + c);
        Proveedores *w = abrir();
        // The supplier window keeps the main window disabled until CmdSalir, which the last line
        // checks.
        QVERIFY(!menu->isEnabled());
        w->CmdNuevo->click();
        QCOMPARE(w->TxtCodigo->text(), propuesto);
        QVERIFY(!w->txtNombre->isReadOnly());
        // While a supplier is being typed, nothing moves away from it.
        QVERIFY(!w->KewlButtons1[2]->isEnabled());
        QVERIFY(!w->CmdBuscar->isEnabled());
        QVERIFY(!w->SSTab1->isTabEnabled(1));
        // keyClicks rather than setText, so the uppercasing done while typing is exercised; the
        // NIF below is set directly and skips it.
        QTest::keyClicks(w->txtNombre, QStringLiteral("recambios garcia"));
        QCOMPARE(w->txtNombre->text(), QStringLiteral("RECAMBIOS GARCIA"));
        w->TxtNif->setText(QStringLiteral("B11111111"));
        w->CmdGuardar->click();
        // Matching on both the proposed code and the uppercased name shows that what was displayed
        // and typed is what got stored.
        QCOMPARE(filas(QStringLiteral("select count(*) from Proveedores where Codigo_Pro = ? and Nombre = 'RECAMBIOS GARCIA'"),
                       {propuesto}),
                 1);
        // After the save the window is back to browsing: the name is read-only and the navigation
        // button is enabled again.
        QVERIFY(w->txtNombre->isReadOnly());
        QVERIFY(w->KewlButtons1[2]->isEnabled());
        script.verifyDone();
        w->CmdSalir->click();
        QVERIFY(menu->isEnabled());
    }

    void savingWithoutCodeNameOrTaxNumberIsRefused()
    {
        ScriptedModal script;
        Proveedores *w = abrir();
        w->CmdNuevo->click();
        w->txtNombre->setText(QStringLiteral("SIN NIF"));
        // Queued before the click because the refusal is raised inside the save handler; the empty
        // NIF is what triggers it here.
        script.answer(modal::Ok, QStringLiteral("Los campos Codigo Nombre y NIF son obligatorios"));
        w->CmdGuardar->click();
        QCOMPARE(filas(QStringLiteral("select count(*) from Proveedores")), 0);
        // A refused save leaves the window in edit mode, so Guardar stays enabled until Cancelar.
        QVERIFY(w->CmdGuardar->isEnabled());
        // "Cancelar" drops it; closing leaves nothing behind.
        w->CmdCancelar->click();
        QVERIFY(!w->CmdGuardar->isEnabled());
        w->CmdSalir->click();
        QCOMPARE(filas(QStringLiteral("select count(*) from Proveedores")), 0);
        script.verifyDone();
    }

    // Closed while a supplier is changed or a new one typed: the close drops it.
    void closingWhileEditingStoresNothing_data()
    {
        QTest::addColumn<bool>("nuevo");
        QTest::newRow("changed") << false;
        QTest::newRow("new") << true;
    }

    void closingWhileEditingStoresNothing()
    {
        QFETCH(bool, nuevo);
        ScriptedModal script;
        proveedor(QStringLiteral("0001"), QStringLiteral("ALFA"));
        Proveedores *w = abrir();
        (nuevo ? w->CmdNuevo : w->CmdModificar)->click();
        w->txtNombre->setText(QStringLiteral("CAMBIADO"));
        w->TxtNif->setText(QStringLiteral("B2"));
        // close must be accepted with no prompt, since the script has no answer queued.
        QVERIFY(w->close());
        // group_concat of every name equals "ALFA" only if the one row is unchanged: a stored
        // change would replace it and a stored new supplier would add ",CAMBIADO".
        QCOMPARE(db()->scalar(QStringLiteral("select group_concat(Nombre) from Proveedores")).toString(), QStringLiteral("ALFA"));
        QVERIFY(menu->isEnabled());
        // Opened again, it browses as before.
        w = abrir();
        QCOMPARE(w->txtNombre->text(), QStringLiteral("ALFA"));
        QVERIFY(w->CmdModificar->isEnabled());
        script.verifyDone();
    }

    void changeWithNoSupplierSaysSo()
    {
        ScriptedModal script;
        Proveedores *w = abrir();
        // With no supplier the buttons are disabled, so both handlers are called directly through
        // run to reach their no-record branch.
        QVERIFY(!w->CmdModificar->isEnabled());
        script.answer(modal::Ok, QStringLiteral("Ningún registro activo"));
        w->run([w] { w->CmdModificar_Click(); });
        QVERIFY(!w->CmdGuardar->isEnabled());
        script.answer(modal::Ok, QStringLiteral("Ningún registro activo"));
        w->run([w] { w->CmdEliminar_Click(); });
        script.verifyDone();
    }

    void deletingTheLastSupplierKeepsItsPurchases()
    {
        ScriptedModal script;
        const qlonglong id = proveedor(QStringLiteral("0001"), QStringLiteral("UNICO"));
        // The purchase references the supplier only by Id_Pro; the check below shows deleting the
        // supplier does not remove it.
        db()->execute(QStringLiteral("insert into Entradas (Id_Pro, Id_Art, Cantidad, NEntrada) values (?, 1, 2, 'EN1')"), {id});
        Proveedores *w = abrir();
        // Two prompts in this order: the confirmation, answered Yes, then the notice that no
        // supplier is left.
        script.answer(modal::Yes, QStringLiteral("Seguro que quiere eliminar el proveedor UNICO"));
        script.answer(modal::Ok, QStringLiteral("Se han eliminado todos los proveedores"));
        w->CmdEliminar->click();
        QCOMPARE(filas(QStringLiteral("select count(*) from Proveedores")), 0);
        QCOMPARE(filas(QStringLiteral("select count(*) from Entradas")), 1);
        // With no record left the window stays open, its fields empty and the buttons that need a
        // current supplier disabled.
        QVERIFY(w->TxtCodigo->text().isEmpty());
        QVERIFY(!w->CmdModificar->isEnabled());
        QVERIFY(!w->CmdEliminar->isEnabled());
        QVERIFY(!w->CmdBuscar->isEnabled());
        QVERIFY(w->isVisible());
        script.verifyDone();
    }

    void taxNumberIsCompletedAndChecked()
    {
        ScriptedModal script;
        Proveedores *w = abrir();
        w->CmdNuevo->click();
        w->TxtNif->setFocus();
        // The letter is completed as the eighth digit is typed; Z is the standard NIF letter for
        // 12345678, whose remainder divided by 23 is 14.
        QTest::keyClicks(w->TxtNif, QStringLiteral("12345678"));
        QCOMPARE(w->TxtNif->text(), QStringLiteral("12345678Z"));
        w->TxtNif->setText(QStringLiteral("123Z"));
        script.answer(modal::Ok, QStringLiteral("El NIF introducido no es correcto"));
        // LostFocus is called directly since setText moves no focus; a wrong NIF is reported and
        // left in the box as typed.
        w->run([w] { w->TxtNif_LostFocus(); });
        QCOMPARE(w->TxtNif->text(), QStringLiteral("123Z"));
        script.verifyDone();
    }

    void historyFollowsTheSupplierWithDatesDayFirst()
    {
        ScriptedModal script;
        const qlonglong a = proveedor(QStringLiteral("0001"), QStringLiteral("ALFA"));
        const qlonglong b = proveedor(QStringLiteral("0002"), QStringLiteral("BETA"));
        db()->execute(QStringLiteral("insert into Articulos (Codigo, Nombre, Descuento) values ('F1', 'FILTRO', 5)"));
        const qlonglong art = db()->lastInsertId();
        // Only ALFA gets an entry, so BETA's history must be empty after moving to it.
        db()->execute(QStringLiteral("insert into Entradas (Id_Pro, Id_Art, Cantidad, NEntrada, Fecha, Precio) values "
                                     "(?, ?, 2.5, 'EN08/04/00001', '2008-04-05', 1234.5)"),
                      {a, art});
        Proveedores *w = abrir();
        FlexGrid *g = w->MSHEntradasArticulos;
        // One header row plus the single entry.
        QCOMPARE(g->Rows(), 2);
        QCOMPARE(g->TextMatrix(1, 1), QStringLiteral("EN08/04/00001"));
        // The ISO date '2008-04-05' is shown day first, the quantity 2.5 with a decimal comma,
        // Descuento 5 comes from the article row, and the price 1234.5 becomes 1.234,50 with a dot
        // for thousands and two decimals.
        QCOMPARE(g->TextMatrix(1, 2), QStringLiteral("05/04/2008"));
        QCOMPARE(g->TextMatrix(1, 4), QStringLiteral("2,5"));
        QCOMPARE(g->TextMatrix(1, 5), QStringLiteral("5"));
        QCOMPARE(g->TextMatrix(1, 6), QStringLiteral("1.234,50"));
        // Navigation button 2 moves from ALFA to BETA, the supplier inserted second, which TxtId
        // confirms.
        w->KewlButtons1[2]->click();
        QCOMPARE(w->TxtId->text().toLongLong(), b);
        // At most the header row remains, so the previous supplier's entry is gone.
        QVERIFY(g->Rows() <= 1);
        script.verifyDone();
    }

    // ---- the supplier search ----

    void searchByNameAndByLaterWord_data()
    {
        QTest::addColumn<int>("opcion");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("nombres");
        // Option 0 matches the code's start, 2 the name's start and 3 a later word: "gar" typed
        // becomes GAR and finds only GARCIA LOPEZ by its start, LOPEZ GARCIA by its second word,
        // and "00" finds all three codes.
        QTest::newRow("Nombre") << 2 << "gar" << QStringList{"GARCIA LOPEZ"};
        QTest::newRow("Apellido") << 3 << "GAR" << QStringList{"LOPEZ GARCIA"};
        QTest::newRow("Código") << 0 << "00" << QStringList{"GARCIA LOPEZ", "LOPEZ GARCIA", "O'NEIL 50%"};
        // The quote must not break the search, and % and _ are matched as themselves: as wildcards
        // "5%" would find the word 50% and "_" any name.
        QTest::newRow("quote") << 2 << "O'N" << QStringList{"O'NEIL 50%"};
        QTest::newRow("percent is literal") << 3 << "5%" << QStringList{};
        QTest::newRow("underscore is literal") << 2 << "_" << QStringList{};
    }

    void searchByNameAndByLaterWord()
    {
        QFETCH(int, opcion);
        QFETCH(QString, texto);
        QFETCH(QStringList, nombres);
        ScriptedModal script;
        proveedor(QStringLiteral("0001"), QStringLiteral("GARCIA LOPEZ"));
        proveedor(QStringLiteral("0002"), QStringLiteral("LOPEZ GARCIA"));
        proveedor(QStringLiteral("0003"), QStringLiteral("O'NEIL 50%"));
        BusquedaProveedores *b = buscar(QStringLiteral("Informe"));
        b->Option1[opcion]->click();
        QTest::keyClicks(b->txtBusqueda, texto);
        // The box uppercases as it is typed into, so the text shown is the uppercased data value.
        QCOMPARE(b->txtBusqueda->text(), texto.toUpper());
        QStringList hallados = columna(b->MSHFlexGrid1, 3);
        // Sorted so only the set of names found is compared, not the grid's order.
        hallados.sort();
        QCOMPARE(hallados, nombres);
        script.verifyDone();
    }

    // A key shows the first rows of a long list at once and leaves its count to the count worker, whatever
    // the option; the count then comes.
    void aKeyDoesNotWaitForTheCount_data()
    {
        QTest::addColumn<int>("opcion");
        QTest::addColumn<QString>("texto");
        QTest::newRow("Código") << 0 << "1";
        QTest::newRow("NIF") << 1 << "B";
        QTest::newRow("Nombre") << 2 << "G";
        QTest::newRow("Apellido") << 3 << "R";
    }

    void aKeyDoesNotWaitForTheCount()
    {
        QFETCH(int, opcion);
        QFETCH(QString, texto);
        ScriptedModal script;
        // A recursive CTE inserts 600 suppliers with codes 1001 to 1600, names GOMEZ RECAMBIOS 1
        // to 600 and NIFs B1 to B600, so each data row's text matches all of them: code 1, NIF B,
        // name G, later word R.
        db()->executeNative(QStringLiteral(
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 600)"
            " INSERT INTO Proveedores (Codigo_Pro, Nombre, NIF) SELECT 1000 + x, 'GOMEZ RECAMBIOS ' || x, 'B' || x FROM n"));
        BusquedaProveedores *b = buscar(QStringLiteral("Informe"));
        b->Option1[opcion]->click();
        // teclearEnLista types the text and reports what the grid and recordset looked like: rows
        // shown before the count was known, and the count arriving afterwards.
        const TeclaEnLista t = teclearEnLista(b->txtBusqueda, texto, b->AdodcProveedores, b->MSHFlexGrid1);
        QVERIFY(t.rs && t.conFilas);
        QVERIFY(!t.cuentaSabida);
        QVERIFY(t.enRejilla);
        QVERIFY(t.cuentaLlega);
        // Every one of the 600 rows matches, so the count that arrives is the full table.
        QCOMPARE(t.rs->RecordCount(), 600);
        script.verifyDone();
    }

    void acceptRunsTheListingOfTheTag_data()
    {
        QTest::addColumn<QString>("desde");
        QTest::addColumn<QString>("plantilla");
        QTest::addColumn<QString>("formula");
        // Desde "Informe" gives VORNAARTICULOS.rpt with only the supplier filter; any other text,
        // even lowercase "compras", is taken as a formula, given vornalentrp.rpt and joined to the
        // supplier filter with " and ".
        QTest::newRow("Informe") << "Informe" << "VORNAARTICULOS.rpt" << "{Proveedores.Id_Pro}=7";
        QTest::newRow("date formula") << "{Entradas.Fecha} in DateTime (2008,04,01,00, 00, 00) to DateTime (2008,04,30 ,00, 00, 00)"
                                      << "vornalentrp.rpt"
                                      << "{Entradas.Fecha} in DateTime (2008,04,01,00, 00, 00) to DateTime (2008,04,30 ,00, 00, 00)"
                                         " and {Proveedores.Id_Pro}=7";
        QTest::newRow("lower-case compras is a formula") << "compras" << "vornalentrp.rpt" << "compras and {Proveedores.Id_Pro}=7";
    }

    void acceptRunsTheListingOfTheTag()
    {
        QFETCH(QString, desde);
        QFETCH(QString, plantilla);
        QFETCH(QString, formula);
        ScriptedModal script;
        // The explicit Id_Pro 7 fixes the number expected in every formula.
        db()->execute(QStringLiteral("insert into Proveedores (Id_Pro, Codigo_Pro, Nombre, NIF) values (7, '0007', 'SIETE', 'B1')"));
        BusquedaProveedores *b = buscar(desde);
        modal::Prompt pedido;
        // answerWith records whichever prompt appears, so the kind, template and formula are
        // compared after the click.
        script.answerWith([&](const modal::Prompt &p) {
            pedido = p;
            return modal::Answer{modal::Ok, {}};
        });
        b->CmdAcciones[1]->click();
        QCOMPARE(pedido.kind, modal::Prompt::Report);
        QCOMPARE(QFileInfo(pedido.text).fileName(), plantilla);
        QCOMPARE(pedido.detail, formula);
        // Accepting hides the search and gives the main window back.
        QVERIFY(!b->isVisible());
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    void purchasesBySupplierGoThroughTheDateRange()
    {
        ScriptedModal script;
        db()->execute(QStringLiteral("insert into Proveedores (Id_Pro, Codigo_Pro, Nombre, NIF) values (7, '0007', 'SIETE', 'B1')"));
        // This menu path asks for dates first; Seleccionar turns 01/04/2008 and 30/04/2008 into
        // the DateTime formula that the search receives.
        menu->menuItem(QStringLiteral("mComprasporproveedor"))->trigger();
        Fechas *fechas = form<Fechas>();
        QVERIFY(fechas->isVisible());
        fechas->opcDesde->setText(QStringLiteral("01/04/2008"));
        fechas->OpcHasta->setText(QStringLiteral("30/04/2008"));
        fechas->run([fechas] { fechas->CmdSeleccionar_Click(); });
        BusquedaProveedores *b = form<BusquedaProveedores>();
        QVERIFY(b->isVisible());
        // Unlike the Compras toolbar path, the main window stays enabled while this search is
        // open.
        QVERIFY(menu->isEnabled());
        script.expect([](const modal::Prompt &p) {
            return p.kind == modal::Prompt::Report && p.text.endsWith(QStringLiteral("vornalentrp.rpt"))
                   && p.detail == QStringLiteral("{Entradas.Fecha} in DateTime (2008,04,01,00, 00, 00) to DateTime "
                                                 "(2008,04,30 ,00, 00, 00) and {Proveedores.Id_Pro}=7");
        }, modal::Ok, QStringLiteral("the purchases of supplier 7 in April"));
        b->CmdAcciones[1]->click();
        QVERIFY(!b->isVisible());
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    void articlesBySupplierLeavesTheMainWindowUsable()
    {
        ScriptedModal script;
        proveedor(QStringLiteral("0001"), QStringLiteral("ALFA"));
        menu->menuItem(QStringLiteral("mPorproveedor"))->trigger();
        BusquedaProveedores *b = form<BusquedaProveedores>();
        QVERIFY(b->isVisible());
        // This menu item opens the search with Desde "Informe"; action button 2 is then checked to
        // leave the main window enabled.
        QCOMPARE(b->Desde, QStringLiteral("Informe"));
        QVERIFY(menu->isEnabled());
        b->CmdAcciones[2]->click();
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    void acceptWithNoSupplierHandsNothingOn()
    {
        ScriptedModal script;
        proveedor(QStringLiteral("0001"), QStringLiteral("ALFA"));
        BusquedaProveedores *b = buscar(QStringLiteral("Informe"));
        // "ZZZ" matches no supplier, so accept has no current row; no report answer is queued, and
        // the search still closes.
        QTest::keyClicks(b->txtBusqueda, QStringLiteral("ZZZ"));
        b->CmdAcciones[1]->click();
        QVERIFY(!b->isVisible());
        script.verifyDone();
    }

    void tagProveedoresMovesTheSupplierWindow()
    {
        ScriptedModal script;
        proveedor(QStringLiteral("0001"), QStringLiteral("ALFA"));
        const qlonglong beta = proveedor(QStringLiteral("0002"), QStringLiteral("BETA"));
        Proveedores *w = abrir();
        w->CmdBuscar->click();
        // Its own search disables the supplier window and is opened with Desde "Proveedores".
        QVERIFY(!w->isEnabled());
        BusquedaProveedores *b = form<BusquedaProveedores>();
        QCOMPARE(b->Desde, QStringLiteral("Proveedores"));
        elegir(b, QStringLiteral("BETA"));
        // Row() counts grid rows past the header while the model index is zero-based, hence the -1
        // to hit the chosen row's name cell.
        QTest::mouseDClick(b->MSHFlexGrid1->viewport(), Qt::LeftButton, {},
                           b->MSHFlexGrid1->visualRect(b->MSHFlexGrid1->model()->index(b->MSHFlexGrid1->Row() - 1, 3)).center());
        QVERIFY(!b->isVisible());
        QVERIFY(w->isEnabled());
        QCOMPARE(w->TxtId->text().toLongLong(), beta);
        QCOMPARE(w->txtNombre->text(), QStringLiteral("BETA"));
        QCOMPARE(w->MSHEntradasArticulos->RowHeight(0), 0);
        script.verifyDone();
    }

    void tagComprasOpensThePurchaseEntry()
    {
        ScriptedModal script;
        proveedor(QStringLiteral("0001"), QStringLiteral("ALFA"));
        const qlonglong beta = proveedor(QStringLiteral("0002"), QStringLiteral("BETA"));
        // The toolbar opens the supplier search first and disables the main window; accepting with
        // BETA current opens the purchase window filled with BETA's code, name and id.
        QTest::mouseClick(menu->toolbarButton(QStringLiteral("Compras")), Qt::LeftButton);
        QVERIFY(!menu->isEnabled());
        BusquedaProveedores *b = form<BusquedaProveedores>();
        elegir(b, QStringLiteral("BETA"));
        b->CmdAcciones[1]->click();
        Compras *c = form<Compras>();
        QVERIFY(c->isVisible());
        QVERIFY(c->isEnabled());
        QVERIFY(!menu->isEnabled());
        QCOMPARE(c->Text2->text(), QStringLiteral("0002"));
        QCOMPARE(c->Text4->text(), QStringLiteral("BETA"));
        QCOMPARE(c->TxtId_Pro->text().toLongLong(), beta);
        // Closing the purchase window asks whether to save; No discards it and the main window is
        // enabled again.
        script.answer(modal::No, QStringLiteral("¿Desea guardar los cambios realizados?"));
        c->Command6->click();
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    void newSupplierFromEachOpenerLeavesNoWindowDisabled_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::newRow("toolbar Compras") << "Compras";
        QTest::newRow("articles by supplier") << "Informe";
        QTest::newRow("supplier window") << "Proveedores";
    }

    void newSupplierFromEachOpenerLeavesNoWindowDisabled()
    {
        // From each of the three openers, the search's Nuevo hides the search and opens the
        // supplier window enabled, in new mode, with the next free code 0002.
        QFETCH(QString, opener);
        ScriptedModal script;
        proveedor(QStringLiteral("0001"), QStringLiteral("ALFA"));
        Proveedores *w = nullptr;
        if (opener == QLatin1String("Compras")) {
            QTest::mouseClick(menu->toolbarButton(QStringLiteral("Compras")), Qt::LeftButton);
        } else if (opener == QLatin1String("Informe")) {
            menu->menuItem(QStringLiteral("mPorproveedor"))->trigger();
        } else {
            w = abrir();
            w->CmdBuscar->click();
        }
        BusquedaProveedores *b = form<BusquedaProveedores>();
        b->CmdNuevo->click();
        QVERIFY(!b->isVisible());
        w = form<Proveedores>();
        QVERIFY(w->isVisible());
        QVERIFY(w->isEnabled());
        QCOMPARE(w->TxtCodigo->text(), QStringLiteral("0002"));
        QVERIFY(w->CmdGuardar->isEnabled());
        // Cancel drops the new supplier before exit, so only the seeded row remains.
        w->CmdCancelar->click();
        w->CmdSalir->click();
        QVERIFY(menu->isEnabled());
        QCOMPARE(filas(QStringLiteral("select count(*) from Proveedores")), 1);
        script.verifyDone();
    }

    void everyBoxOfTheWindowsHasAName_data()
    {
        QTest::addColumn<QString>("ventana");
        // One data row per window, each opened through the menu and checked on every tab.
        for (const char *v : {"Proveedores", "BusquedaProveedores", "Compras", "ListCompras"})
            QTest::newRow(v) << QString::fromLatin1(v);
    }

    void everyBoxOfTheWindowsHasAName()
    {
        QFETCH(QString, ventana);
        ScriptedModal script;
        proveedor(QStringLiteral("0001"), QStringLiteral("ALFA"));
        Form *w = nullptr;
        if (ventana == QLatin1String("Proveedores"))
            w = form<Proveedores>();
        else if (ventana == QLatin1String("BusquedaProveedores"))
            w = form<BusquedaProveedores>();
        else if (ventana == QLatin1String("Compras"))
            w = form<Compras>();
        else
            w = form<ListCompras>();
        menu->openWindow(w);
        const QStringList faltan = cajasSinNombreEnPestanas(w);
        // On failure the message lists the boxes found without a name.
        QVERIFY2(faltan.isEmpty(), qPrintable(faltan.join(QLatin1String(", "))));
        // Only the purchase window asks about saving when unloaded; No closes it without storing
        // anything.
        if (ventana == QLatin1String("Compras"))
            script.answer(modal::No);
        // Unload returning true means the window really closed, after which the main window must
        // be enabled.
        QVERIFY(w->Unload());
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }
};

TALLER_TEST_MAIN(TestProveedores)
#include "tst_proveedores.moc"
