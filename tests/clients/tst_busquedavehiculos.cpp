// The vehicle search on a real database: the list, each search option, following the selected row, the
// history, a new vehicle or client through the client window, and the change of owner through the client search.
#include "application.h"
#include "busquedaclientes.h"
#include "busquedavehiculos.h"
#include "clientes.h"
#include "clients/registration.h"
#include "database.h"
#include "fixture.h"
#include "programa.h"
#include "historialveh.h"
#include "menu.h"
#include "scriptedmodal.h"
#include "settings.h"
#include "testmain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTabWidget>
#include <QTest>
#include <algorithm>

// Stands for the tow-truck report window: the search knows that opener by its name alone.
class VentanaPartesGrua : public Form {
    Q_OBJECT
public:
    // Only the object name matters to the search, so this window builds no controls.
    VentanaPartesGrua() { setObjectName(QStringLiteral("PartesGrua")); }

protected:
    void createControls() override {}
};

// Each test fills an empty database with flota or its own rows and opens the vehicle search
// through abrir. Some tests open it from VentanaPartesGrua to test the search's special case for
// that opener.
class TestBusquedaVehiculos : public QObject, public ProgramaEnPrueba {
    Q_OBJECT

    int jose = 0, garcia = 0, ana = 0, sinNombre = 0;

    // The name is a QVariant so that flota can store a client with a NULL name.
    int cliente(const QString &codigo, const QVariant &nombre)
    {
        db()->execute(QStringLiteral("insert into Clientes (Codigo, Nombre) values (?, ?)"), {codigo, nombre});
        return int(db()->lastInsertId());
    }

    // Make and model are QVariants so that a NULL can be stored, giving the empty-make and
    // empty-model cases.
    int vehiculo(int idCli, const QString &matricula, const QVariant &marca, const QVariant &modelo, const QString &color)
    {
        db()->execute(QStringLiteral("insert into Vehiculos (Id_Cli, Matricula, Marca, Modelo, Color) values (?, ?, ?, ?, ?)"),
                      {idCli, matricula, marca, modelo, color});
        return int(db()->lastInsertId());
    }

    void flota()
    {
        jose = cliente(QStringLiteral("0001"), QStringLiteral("JOSE GARCIA"));
        // The owner's name holds an apostrophe for the "owner with apostrophe" search.
        garcia = cliente(QStringLiteral("0002"), QStringLiteral("GARCIA O'NEILL"));
        ana = cliente(QStringLiteral("0003"), QStringLiteral("ANA LOPEZ"));
        // A client with a NULL name: its vehicle 9999AAA drops out once an owner search is run,
        // even with empty text.
        sinNombre = cliente(QStringLiteral("0004"), QVariant());
        // A client with no vehicles, for the tow-truck case that opens on an empty list.
        cliente(QStringLiteral("0005"), QStringLiteral("SIN COCHES"));
        vehiculo(jose, QStringLiteral("1234ABC"), QStringLiteral("SEAT"), QStringLiteral("IBIZA"), QStringLiteral("ROJO"));
        vehiculo(jose, QStringLiteral("1234ABD"), QStringLiteral("RENAULT"), QStringLiteral("CLIO"), QStringLiteral("AZUL"));
        // A NULL make, shown in the grid as "  TRANSIT".
        vehiculo(garcia, QStringLiteral("5678XYZ"), QVariant(), QStringLiteral("TRANSIT"), QStringLiteral("BLANCO"));
        // The plate holds '_' and '%'. If either worked as a wildcard, MX1A would match "M_" and
        // "M_1%" as well.
        vehiculo(ana, QStringLiteral("M_1%"), QStringLiteral("FORD"), QStringLiteral("FOCUS"), QStringLiteral("GRIS"));
        // A NULL model, shown as "FORD  ".
        vehiculo(ana, QStringLiteral("MX1A"), QStringLiteral("FORD"), QVariant(), QStringLiteral("NEGRO"));
        vehiculo(sinNombre, QStringLiteral("9999AAA"), QStringLiteral("OPEL"), QStringLiteral("CORSA"), QStringLiteral("VERDE"));
    }

    int idVeh(const QString &matricula)
    {
        return db()->scalar(QStringLiteral("select Id_Veh from Vehiculos where Matricula = ?"), {matricula}).toInt();
    }

    BusquedaVehiculos *abrir(QWidget *opener, int idCliente = 0)
    {
        BusquedaVehiculos *b = form<BusquedaVehiculos>();
        // Unlike the client search's helper, the opener is disabled in every case, and closing the
        // search re-enables it.
        opener->setEnabled(false);
        b->LlamadoDesde = opener;
        // idCliente is set before Show because the opening list is limited to that client (see
        // fromTheTowTruckReportOnlyItsClientsVehiclesAtFirst). 0 leaves it unlimited.
        b->idCliente = idCliente;
        b->Show();
        if (!QTest::qWaitForWindowExposed(b))
            qWarning("window not exposed");
        return b;
    }

    static QStringList matriculas(const BusquedaVehiculos *b)
    {
        QStringList out;
        for (int r = 2; r < b->MSHFlexGrid1->Rows(); ++r)
            out << b->MSHFlexGrid1->TextMatrix(r, 1);
        // Sorted, so comparisons ignore grid order. "MX1A" comes before "M_1%" because 'X' sorts
        // before '_'.
        std::sort(out.begin(), out.end());
        return out;
    }

    static QPoint celda(FlexGrid *grid, int row, int col)
    {
        return grid->visualRect(grid->model()->index(row - grid->FixedRows(), col)).center();
    }

    static void elegir(BusquedaVehiculos *b, const QString &matricula)
    {
        FlexGrid *g = b->MSHFlexGrid1;
        for (int r = 2; r < g->Rows(); ++r) {
            if (g->TextMatrix(r, 1) == matricula) {
                // The same mapping from grid row to model row as celda.
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, celda(g, r, 1));
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no row for %1").arg(matricula)));
    }

    QList<QPushButton *> botonesDeRegistro(BusquedaVehiculos *b)
    {
        // These buttons act on the current vehicle. KewlButtons1 and Salir are left out because
        // they need no vehicle.
        return {b->CmdSeleccionar, b->CmdHistorial, b->CmdNuevoVehiculo, b->KewlButtons2};
    }

private slots:
    void init()
    {
        // Unlike the client search tests, init does not call registerClients. The one test that
        // needs it registers the module itself.
        if (!prepararPrograma())
            return;
        mostrarMenu();
        menu->setPathPanel(RutaBD);
    }

    void cleanup() { terminar(); }

    void opensWithEveryVehicleAndItsOwner()
    {
        flota();
        ScriptedModal script;
        BusquedaVehiculos *b = abrir(menu);
        QCOMPARE(b->windowTitle(), QStringLiteral("Selección de vehículo"));
        QCOMPARE(matriculas(b), QStringList({"1234ABC", "1234ABD", "5678XYZ", "9999AAA", "MX1A", "M_1%"}));
        FlexGrid *g = b->MSHFlexGrid1;
        // Columns 0 and 4 are hidden. Column 2 joins make and model with two spaces, column 3 is
        // the owner and column 5 the colour.
        QCOMPARE(g->Cols(), 6);
        QCOMPARE(g->RowHeight(1), 0);
        QCOMPARE(g->ColWidth(0), 0);
        QCOMPARE(g->ColWidth(1), 1100);
        QCOMPARE(g->ColWidth(2), 3000);
        QCOMPARE(g->ColWidth(3), 5100);
        QCOMPARE(g->ColWidth(4), 0);
        QCOMPARE(g->TextMatrix(2, 1), QStringLiteral("1234ABC"));
        QCOMPARE(g->TextMatrix(2, 2), QStringLiteral("SEAT  IBIZA"));
        QCOMPARE(g->TextMatrix(2, 3), QStringLiteral("JOSE GARCIA"));
        QCOMPARE(g->TextMatrix(2, 5), QStringLiteral("ROJO"));
        // The owner option is the one selected on opening.
        QVERIFY(b->Option1[3]->isChecked());
        for (QPushButton *p : botonesDeRegistro(b))
            QVERIFY(p->isEnabled());
        QVERIFY(b->KewlButtons1->isEnabled());
        QCOMPARE(b->Text1->text(), QString::number(idVeh(QStringLiteral("1234ABC"))));
        script.verifyDone();
    }

    void anEmptyMakeOrModelDoesNotBlankTheVehicle()
    {
        flota();
        ScriptedModal script;
        BusquedaVehiculos *b = abrir(menu);
        QString transit, ford;
        for (int r = 2; r < b->MSHFlexGrid1->Rows(); ++r) {
            if (b->MSHFlexGrid1->TextMatrix(r, 1) == QLatin1String("5678XYZ"))
                transit = b->MSHFlexGrid1->TextMatrix(r, 2);
            if (b->MSHFlexGrid1->TextMatrix(r, 1) == QLatin1String("MX1A"))
                ford = b->MSHFlexGrid1->TextMatrix(r, 2);
        }
        // A NULL make or model becomes empty text, and the two spaces between them stay.
        QCOMPARE(transit, QStringLiteral("  TRANSIT"));
        QCOMPARE(ford, QStringLiteral("FORD  "));
        script.verifyDone();
    }

    void withoutVehiclesOnlyNewClientAndSalirWork()
    {
        cliente(QStringLiteral("0001"), QStringLiteral("JOSE"));
        ScriptedModal script;
        BusquedaVehiculos *b = abrir(menu);
        // With no vehicles the grid sits on AdodcInutil and every button in botonesDeRegistro is
        // disabled.
        QCOMPARE(b->MSHFlexGrid1->DataSource(), b->AdodcInutil);
        QCOMPARE(b->MSHFlexGrid1->Rows(), 0);
        for (QPushButton *p : botonesDeRegistro(b))
            QVERIFY(!p->isEnabled());
        QVERIFY(b->KewlButtons1->isEnabled());
        QVERIFY(b->CmdSalir->isEnabled());
        b->CmdSalir->click();
        QVERIFY(!b->isVisible());
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    void search_data()
    {
        QTest::addColumn<int>("opcion");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QStringList>("esperadas");
        // Plate, make, model and owner each match from the start of the field.
        QTest::newRow("plate") << 0 << "1234" << QStringList{"1234ABC", "1234ABD"};
        QTest::newRow("plate typed lower case") << 0 << "1234abd" << QStringList{"1234ABD"};
        QTest::newRow("make") << 1 << "FO" << QStringList{"M_1%", "MX1A"};
        QTest::newRow("model") << 2 << "CL" << QStringList{"1234ABD"};
        // GARCIA O'NEILL starts with GARCIA, and JOSE GARCIA does not.
        QTest::newRow("owner") << 3 << "GARCIA" << QStringList{"5678XYZ"};
        QTest::newRow("owner with apostrophe") << 3 << "GARCIA O'" << QStringList{"5678XYZ"};
        // M_1% alone matches, so the underscore is matched literally.
        QTest::newRow("underscore is literal") << 0 << "M_" << QStringList{"M_1%"};
        QTest::newRow("percent is literal") << 0 << "M_1%" << QStringList{"M_1%"};
        // No plate starts with "%".
        QTest::newRow("percent alone") << 0 << "%" << QStringList{};
        QTest::newRow("nothing") << 1 << "ZZZ" << QStringList{};
    }

    void search()
    {
        QFETCH(int, opcion);
        QFETCH(QString, tecleado);
        QFETCH(QStringList, esperadas);
        flota();
        ScriptedModal script;
        BusquedaVehiculos *b = abrir(menu);
        b->Option1[opcion]->click();
        QTest::keyClicks(b->TxtBusqueda, tecleado);
        QCOMPARE(b->TxtBusqueda->text(), tecleado.toUpper());
        std::sort(esperadas.begin(), esperadas.end());
        QCOMPARE(matriculas(b), esperadas);
        // Unlike the client search, a search with no hits keeps the grid on AdodcVehiculos.
        QCOMPARE(b->MSHFlexGrid1->DataSource(), b->AdodcVehiculos);
        // A search that finds nothing leaves the buttons as the opening set them.
        for (QPushButton *p : botonesDeRegistro(b))
            QVERIFY(p->isEnabled());
        script.verifyDone();
    }

    void anEmptyOwnerSearchListsVehiclesOfNamedOwners()
    {
        flota();
        ScriptedModal script;
        BusquedaVehiculos *b = abrir(menu);
        // Typing and clearing runs the owner search with empty text. Every vehicle whose owner has
        // a name comes back, and 9999AAA does not.
        QTest::keyClicks(b->TxtBusqueda, QStringLiteral("J"));
        b->TxtBusqueda->clear();
        QCOMPARE(matriculas(b), QStringList({"1234ABC", "1234ABD", "5678XYZ", "MX1A", "M_1%"}));
        script.verifyDone();
    }

    void theCurrentVehicleFollowsTheRow()
    {
        flota();
        ScriptedModal script;
        BusquedaVehiculos *b = abrir(menu);
        elegir(b, QStringLiteral("M_1%"));
        QCOMPARE(b->Text1->text(), QString::number(idVeh(QStringLiteral("M_1%"))));
        // The record set moves with the clicked row: field 1 is the plate of the row chosen.
        QCOMPARE(b->AdodcVehiculos->recordset()->Fields(1).toString(), QStringLiteral("M_1%"));
        script.verifyDone();
    }

    void fromTheTowTruckReportOnlyItsClientsVehiclesAtFirst()
    {
        flota();
        ScriptedModal script;
        VentanaPartesGrua *parte = form<VentanaPartesGrua>();
        parte->Show();
        // Opened from the tow-truck window for JOSE, so the opening list holds only his two
        // vehicles and New Client is disabled.
        BusquedaVehiculos *b = abrir(parte, jose);
        QCOMPARE(matriculas(b), QStringList({"1234ABC", "1234ABD"}));
        for (QPushButton *p : botonesDeRegistro(b))
            QVERIFY(p->isEnabled());
        QVERIFY(!b->KewlButtons1->isEnabled());
        // Once the user types, every owner's vehicles are searched.
        QTest::keyClicks(b->TxtBusqueda, QStringLiteral("A"));
        // Searching by owner, "A" from the start of the name matches ANA LOPEZ alone, not JOSE or
        // GARCIA.
        QCOMPARE(matriculas(b), QStringList({"MX1A", "M_1%"}));
        b->CmdSalir->click();
        QVERIFY(parte->isEnabled());
        script.verifyDone();
    }

    void fromTheTowTruckReportForAClientWithoutVehicles()
    {
        flota();
        ScriptedModal script;
        VentanaPartesGrua *parte = form<VentanaPartesGrua>();
        parte->Show();
        const int sinCoches = db()->scalar(QStringLiteral("select Id_Cli from Clientes where Codigo = '0005'")).toInt();
        // This client has no vehicles: the list is empty, the record buttons are disabled and New
        // Client is enabled.
        BusquedaVehiculos *b = abrir(parte, sinCoches);
        QCOMPARE(b->MSHFlexGrid1->Rows(), 0);
        for (QPushButton *p : botonesDeRegistro(b))
            QVERIFY(!p->isEnabled());
        QVERIFY(b->KewlButtons1->isEnabled());
        // What the user types is found all the same.
        QTest::keyClicks(b->TxtBusqueda, QStringLiteral("ANA"));
        QCOMPARE(matriculas(b), QStringList({"MX1A", "M_1%"}));
        script.verifyDone();
    }

    void acceptClosesAndEnablesTheOpener()
    {
        flota();
        ScriptedModal script;
        BusquedaVehiculos *b = abrir(menu);
        elegir(b, QStringLiteral("5678XYZ"));
        // Accepting closes the search, re-enables the opener and drops the record set.
        b->CmdSeleccionar->click();
        QVERIFY(!b->isVisible());
        QVERIFY(menu->isEnabled());
        QVERIFY(!b->AdodcVehiculos->recordset());
        script.verifyDone();
    }

    void doubleClickAcceptsOnlyWhenSeleccionarIsEnabled()
    {
        flota();
        ScriptedModal script;
        BusquedaVehiculos *b = abrir(menu);
        // Browse mode, as the main menu's "Vehículos" leaves it.
        b->CmdSeleccionar->setEnabled(false);
        FlexGrid *g = b->MSHFlexGrid1;
        // A double-click on the first record's cell does nothing while Seleccionar is disabled,
        // and accepts once it is enabled.
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, celda(g, 2, 1));
        QVERIFY(b->isVisible());
        b->CmdSeleccionar->setEnabled(true);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, celda(g, 2, 1));
        QVERIFY(!b->isVisible());
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    void historialShowsTheVehiclesWorkOrders()
    {
        flota();
        const int coche = idVeh(QStringLiteral("1234ABD"));
        // One work order for 1234ABD, so the history grid's first record row shows it.
        db()->execute(QStringLiteral("insert into ODTS (NODT, Fecha, Id_Cli, Id_Coche) values ('OT/00001', '2008-04-01', ?, ?)"),
                      {jose, coche});
        ScriptedModal script;
        BusquedaVehiculos *b = abrir(menu);
        elegir(b, QStringLiteral("1234ABD"));
        // The history opens with the search as its caller and disables it until the history
        // closes.
        b->CmdHistorial->click();
        HistorialVeh *h = form<HistorialVeh>();
        QVERIFY(h->isVisible());
        QVERIFY(!b->isEnabled());
        QCOMPARE(h->LlamadoDesde.data(), static_cast<QWidget *>(b));
        QCOMPARE(h->MshOdts->TextMatrix(2, 1), QStringLiteral("OT/00001"));
        QCOMPARE(h->LblMatricula->text(), QStringLiteral("1234ABD"));
        h->close();
        QVERIFY(b->isEnabled());
        QVERIFY(b->isVisible());
        script.verifyDone();
    }

    void changeOfOwnerRequeriesWithTheNewOwner()
    {
        flota();
        ScriptedModal script;
        // The information message is answered before the change of owner starts.
        script.answer(modal::Ok, QStringLiteral("Seleccione el nuevo propietario para este vehiculo."));
        BusquedaVehiculos *b = abrir(menu);
        b->Option1[0]->click();
        QTest::keyClicks(b->TxtBusqueda, QStringLiteral("5678"));
        elegir(b, QStringLiteral("5678XYZ"));
        // The client search opens with the CambioPropietario tag, this vehicle's id and the
        // vehicle search as its caller.
        b->KewlButtons2->click();
        QCOMPARE(script.shown().value(0).icon, int(modal::Information));
        QVERIFY(!b->isEnabled());
        BusquedaClientes *c = form<BusquedaClientes>();
        QVERIFY(c->isVisible());
        QCOMPARE(c->Destino, QStringLiteral("CambioPropietario"));
        QCOMPARE(c->IdCoche, idVeh(QStringLiteral("5678XYZ")));
        QCOMPARE(c->LlamadoDesde.data(), static_cast<QWidget *>(b));

        c->Option1[0]->click();
        // Typing code 0003 leaves one row, ANA LOPEZ, as the client the accept takes.
        QTest::keyClicks(c->txtBusqueda, QStringLiteral("0003"));
        c->CmdAcciones[1]->click();
        // The vehicle now belongs to ANA, the client search is closed and the vehicle search is
        // enabled again.
        QCOMPARE(db()->scalar(QStringLiteral("select Id_Cli from Vehiculos where Matricula = '5678XYZ'")).toInt(), ana);
        QVERIFY(!c->isVisible());
        QVERIFY(b->isEnabled());
        // Re-queried with the same text and option: the new owner shows.
        QCOMPARE(matriculas(b), QStringList{"5678XYZ"});
        // The list is queried again with "5678" under the plate option, so the same vehicle shows
        // with its new owner.
        QCOMPARE(b->MSHFlexGrid1->TextMatrix(2, 3), QStringLiteral("ANA LOPEZ"));
        script.verifyDone();
    }

    void newClientOpensTheClientWindowAndStaysOpen()
    {
        flota();
        ScriptedModal script;
        BusquedaVehiculos *b = abrir(menu);
        // The client window takes the search's own opener as its caller and starts a new client,
        // while the search stays visible and enabled.
        b->KewlButtons1->click();
        Clientes *c = form<Clientes>();
        QVERIFY(c->isVisible());
        QCOMPARE(c->LlamadoDesde.data(), static_cast<QWidget *>(menu));
        QVERIFY(c->CmdGuardar->isEnabled());  // a new client is being entered
        QVERIFY(b->isVisible());
        QVERIFY(b->isEnabled());
        script.verifyDone();
    }

    void newVehicleGoesToTheOwnerInTheClientWindow()
    {
        flota();
        ScriptedModal script;
        BusquedaVehiculos *b = abrir(menu);
        elegir(b, QStringLiteral("M_1%"));
        // New Vehicle hides the search and opens the client window on the vehicle tab, standing on
        // the chosen vehicle's owner and writing a new vehicle.
        b->CmdNuevoVehiculo->click();
        Clientes *c = form<Clientes>();
        QVERIFY(c->isVisible());
        QVERIFY(!b->isVisible());
        QCOMPARE(c->LlamadoDesde.data(), static_cast<QWidget *>(menu));
        QCOMPARE(c->SSTab1->currentIndex(), 1);
        QCOMPARE(c->AdodcClientes->recordset()->Fields(0).toInt(), ana);
        QVERIFY(c->CmdGuardarV->isEnabled());  // a new vehicle is being entered
        script.verifyDone();
    }

    void newVehicleFromTheTowTruckReportIsForItsClient()
    {
        flota();
        ScriptedModal script;
        VentanaPartesGrua *parte = form<VentanaPartesGrua>();
        parte->Show();
        BusquedaVehiculos *b = abrir(parte, garcia);
        // With no row chosen, the new vehicle goes to the tow-truck window's client, and the
        // client window, called from that window, has Seleccionar disabled.
        b->CmdNuevoVehiculo->click();
        Clientes *c = form<Clientes>();
        QVERIFY(c->isVisible());
        QCOMPARE(c->LlamadoDesde.data(), static_cast<QWidget *>(parte));
        QCOMPARE(c->AdodcClientes->recordset()->Fields(0).toInt(), garcia);
        QVERIFY(!c->CmdSeleccionar->isEnabled());
        script.verifyDone();
    }

    // "Ord. Trabajo" > "Nuevo Cliente", only a name typed, then "Nuevo Vehículo" back in the search: the client
    // that has not passed its window's "Guardar" check is never stored by the search's move; the client
    // window gives it up and goes on to the new vehicle of the chosen owner.
    void aClientBeingWrittenIsNotStoredByNewVehicle()
    {
        flota();
        // The main window as the program starts it: with the client module's entries registered.
        registerClients();
        // The registry is emptied so the main window is built again after the client module's
        // entries are registered.
        FormRegistry::clear();
        menu = form<Menu>();
        menu->Show();
        menu->setPathPanel(RutaBD);
        ScriptedModal script;
        // The client count is taken so the test can later show that no client was stored along the
        // way.
        const int clientesAntes = db()->scalar(QStringLiteral("select count(*) from Clientes")).toInt();
        QTest::mouseClick(menu->toolbarButton(QStringLiteral("Ord. Trabajo")), Qt::LeftButton);
        BusquedaVehiculos *b = form<BusquedaVehiculos>();
        QVERIFY(b->isVisible() && b->isEnabled());
        QTest::mouseClick(b->KewlButtons1, Qt::LeftButton);
        Clientes *c = form<Clientes>();
        QVERIFY(c->isVisible() && c->CmdGuardar->isEnabled());
        QTest::keyClicks(c->txtNombre, QStringLiteral("SOLO NOMBRE"));

        b->activateWindow();
        elegir(b, QStringLiteral("1234ABC"));
        // New Vehicle with a half-written client: the counts show no client row was added, not
        // even one without a code.
        QTest::mouseClick(b->CmdNuevoVehiculo, Qt::LeftButton);
        QCOMPARE(db()->scalar(QStringLiteral("select count(*) from Clientes")).toInt(), clientesAntes);
        QCOMPARE(db()->scalar(QStringLiteral("select count(*) from Clientes where Nombre = 'SOLO NOMBRE'")).toInt(), 0);
        QCOMPARE(db()->scalar(QStringLiteral("select count(*) from Clientes where ifnull(Codigo, '') = ''")).toInt(), 0);

        // The client window stands on the owner, writing the new vehicle; its client bar is back to browsing.
        QVERIFY(c->isVisible());
        // The client window moved to JOSE, the owner of 1234ABC, and left the half-written client.
        QCOMPARE(c->AdodcClientes->recordset()->Fields(0).toInt(), jose);
        QCOMPARE(c->txtNombre->text(), QStringLiteral("JOSE GARCIA"));
        QVERIFY(!c->CmdGuardar->isEnabled());
        QVERIFY(c->CmdGuardarV->isEnabled());
        QTest::keyClicks(c->txtMatricula, QStringLiteral("7777KKK"));
        QTest::keyClicks(c->txtMarca, QStringLiteral("KIA"));
        QTest::keyClicks(c->txtModelo, QStringLiteral("RIO"));
        QTest::mouseClick(c->CmdGuardarV, Qt::LeftButton);
        // The vehicle is stored for JOSE, and the client count is still unchanged.
        QCOMPARE(db()->scalar(QStringLiteral("select Id_Cli from Vehiculos where Matricula = '7777KKK'")).toInt(), jose);
        QCOMPARE(db()->scalar(QStringLiteral("select count(*) from Clientes")).toInt(), clientesAntes);
        // Clears the menu actions that registerClients added earlier in this test.
        Menu::clearActions();
        script.verifyDone();
    }

    // After a search with no hits there is no current vehicle: the actions that need one say so and change
    // nothing, instead of acting on another client's vehicle.
    void actionsWithoutACurrentVehicleSayThereIsNone_data()
    {
        QTest::addColumn<QString>("accion");
        QTest::newRow("Nuevo Vehículo") << "Nuevo Vehículo";
        QTest::newRow("Cambiar Propietario") << "Cambiar Propietario";
        QTest::newRow("Historial") << "Historial";
    }

    void actionsWithoutACurrentVehicleSayThereIsNone()
    {
        QFETCH(QString, accion);
        flota();
        ScriptedModal script;
        BusquedaVehiculos *b = abrir(menu);
        // A search with no hits leaves no record while the buttons stay enabled from the opening
        // list.
        QTest::keyClicks(b->TxtBusqueda, QStringLiteral("NADIE TIENE ESTE NOMBRE"));
        QCOMPARE(b->AdodcVehiculos->recordset()->RecordCount(), 0);
        const int vehiculos = db()->scalar(QStringLiteral("select count(*) from Vehiculos")).toInt();
        // The third case is KewlButtons2, the change of owner (see
        // changeOfOwnerRequeriesWithTheNewOwner).
        QPushButton *boton = accion == QStringLiteral("Nuevo Vehículo") ? b->CmdNuevoVehiculo
                             : accion == QLatin1String("Historial") ? b->CmdHistorial
                                                                     : b->KewlButtons2;
        QVERIFY(boton->isEnabled());
        // Each action must raise a critical "Ningún registro activo" message, answered with Ok.
        script.expect([](const modal::Prompt &p) { return p.text == QStringLiteral("Ningún registro activo") && p.icon == modal::Critical; },
                      modal::Ok, QStringLiteral("Ningún registro activo"));
        QTest::mouseClick(boton, Qt::LeftButton);
        QVERIFY(b->isVisible() && b->isEnabled());
        // No other window may have opened.
        for (const char *otra : {"Clientes", "BusquedaClientes", "HistorialVeh"}) {
            Form *f = FormRegistry::byName(QString::fromLatin1(otra));
            QVERIFY2(!f || !f->isVisible(), otra);
        }
        QCOMPARE(db()->scalar(QStringLiteral("select count(*) from Vehiculos")).toInt(), vehiculos);
        // Id_Cli 1 is JOSE, the first client flota adds, and he still has his two vehicles.
        QCOMPARE(db()->scalar(QStringLiteral("select count(*) from Vehiculos where Id_Cli = 1")).toInt(), 2);
        script.verifyDone();
    }
};

TALLER_TEST_MAIN(TestBusquedaVehiculos)
#include "tst_busquedavehiculos.moc"
