// The main window's entries that open the client windows and the searches of the listings menu.
#include "application.h"
#include "busquedaclientes.h"
#include "busquedavehiculos.h"
#include "clientes.h"
#include "clients/registration.h"
#include "database.h"
#include "fechas.h"
#include "fixture.h"
#include "programa.h"
#include "menu.h"
#include "reports/registration.h"
#include "scriptedmodal.h"
#include "settings.h"
#include "testmain.h"

#include <QAction>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

// Each test runs against a freshly prepared program with its main window shown; the
// ProgramaEnPrueba base supplies that program, the main window in menu and terminar, which cleanup
// calls after each test.
class TestMenuClientes : public QObject, public ProgramaEnPrueba {
    Q_OBJECT

private slots:
    void init()
    {
        // If the program could not be prepared, init returns before touching the database or the
        // menu.
        if (!prepararPrograma())
            return;
        // One client, code '0001', is inserted so that the client windows and searches have a row
        // to work with.
        Database::open(programa->databasePath())
            ->execute(QStringLiteral("insert into Clientes (Codigo, Nombre, NIF) values ('0001', 'ANA', '1A')"));
        // Reports and client windows are registered before the main window is shown, so every test
        // starts with both sets in place.
        registerReports();
        registerClients();
        mostrarMenu();
    }

    void cleanup() { terminar(); }

    // Each row pairs a toolbar caption with whether its item starts enabled: the four entries that
    // lead to existing windows are on, the rest are off.
    void buttonsOfWindowsStillToComeAreDisabled_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("Clientes") << "Clientes" << true;
        QTest::newRow("Ord. Trabajo") << "Ord. Trabajo" << true;
        QTest::newRow("Nuevo") << "Nuevo" << true;
        QTest::newRow("Salir") << "Salir" << true;
        QTest::newRow("Proveedores") << "Proveedores" << false;
        QTest::newRow("List. ODT") << "List. ODT" << false;
        QTest::newRow("V. Recambios") << "V. Recambios" << false;
        QTest::newRow("Recibos Bancarios") << "Recibos Bancarios" << false;
    }

    void buttonsOfWindowsStillToComeAreDisabled()
    {
        QFETCH(QString, caption);
        QFETCH(bool, enabled);
        // The toolbar item is looked up by its visible caption, so a row's name must match the
        // caption exactly.
        QCOMPARE(menu->toolbarItem(caption)->isEnabled(), enabled);
    }

    void clientsButtonOpensTheClientWindow()
    {
        ScriptedModal script;
        // The real toolbar button is clicked here, while workOrderButtonOpensTheVehicleSearch
        // calls the click handler directly with the caption.
        QTest::mouseClick(menu->toolbarButton(QStringLiteral("Clientes")), Qt::LeftButton);
        Clientes *clientes = form<Clientes>();
        QVERIFY(clientes->isVisible());
        // While the client window is open, the main window is disabled.
        QVERIFY(!menu->isEnabled());
        // LlamadoDesde must name the main window as the opener.
        QVERIFY(clientes->LlamadoDesde == menu);
        clientes->Unload();
        // Unloading the client window makes the main window usable again.
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    void workOrderButtonOpensTheVehicleSearch()
    {
        ScriptedModal script;
        menu->Toolbar1_ButtonClick(QStringLiteral("Ord. Trabajo"));
        BusquedaVehiculos *busqueda = form<BusquedaVehiculos>();
        QVERIFY(busqueda->isVisible());
        QVERIFY(!menu->isEnabled());
        busqueda->Unload();
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    void vehicleBrowserKeepsItsAcceptDisabled()
    {
        ScriptedModal script;
        // Opened from the listings item mVehiculo, the vehicle search is only for browsing.
        menu->menuItem(QStringLiteral("mVehiculo"))->trigger();
        BusquedaVehiculos *busqueda = form<BusquedaVehiculos>();
        QVERIFY(busqueda->isVisible());
        QVERIFY(!busqueda->CmdSeleccionar->isEnabled());
        QVERIFY(!menu->isEnabled());
        busqueda->Unload();
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    void closingTheMainWindowClosesTheOpenWindowsFirst()
    {
        ScriptedModal script;
        menu->menuItem(QStringLiteral("mVehCli"))->trigger();
        BusquedaClientes *busqueda = form<BusquedaClientes>();
        QVERIFY(busqueda->isVisible());
        // Closing the main window asks whether to back up first; the scripted answer No lets the
        // close go on.
        script.answer(modal::No, QStringLiteral("¿Realizar copia de seguridad antes de salir?"));
        menu->close();
        QVERIFY(programEnded());
        // The search had its own close: its change-of-owner request is cleared, it is unloaded.
        QVERIFY(!busqueda->isLoaded());
        QVERIFY(!menu->isVisible());
        script.verifyDone();
    }

    // destino is the search's expected Destino, and opcion is the key the item should leave in
    // Fechas::Opcion; the vehicles listing leaves it empty.
    void listingSearchesLeaveTheMainWindowUsable_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("destino");
        QTest::addColumn<QString>("opcion");
        QTest::newRow("vehicles of a client") << "mVehCli" << "ListVeh" << "";
        QTest::newRow("repair invoices of a client") << "mReparacionescliente" << "Listados" << "vornalfac2.rpt";
        QTest::newRow("parts invoices of a client") << "mRecambiosdecliente" << "Listados" << "vornalfacven2.rpt";
    }

    void listingSearchesLeaveTheMainWindowUsable()
    {
        QFETCH(QString, item);
        QFETCH(QString, destino);
        QFETCH(QString, opcion);
        ScriptedModal script;
        // Opcion is cleared first, so the check after the trigger shows the value set by this item
        // and not one left by an earlier row.
        form<Fechas>()->Opcion.clear();
        menu->menuItem(item)->trigger();
        BusquedaClientes *busqueda = form<BusquedaClientes>();
        QVERIFY(busqueda->isVisible());
        // These searches, unlike the toolbar windows, leave the main window enabled while they are
        // open.
        QVERIFY(menu->isEnabled());
        QCOMPARE(busqueda->Destino, destino);
        QCOMPARE(form<Fechas>()->Opcion, opcion);
        // Closing without a choice runs no listing and leaves the key set.
        busqueda->Unload();
        QCOMPARE(form<Fechas>()->Opcion, opcion);
        QVERIFY(!form<Fechas>()->isVisible());
        script.verifyDone();
    }
};

TALLER_TEST_MAIN(TestMenuClientes)
#include "tst_menuclientes.moc"
