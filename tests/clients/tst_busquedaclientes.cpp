// The client search on a real database: the list, each search option, the header sort and the hand-over of
// the chosen client by caller tag.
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
#include "scriptedmodal.h"
#include "settings.h"
#include "testmain.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>

// Each test starts from the program's own start-up in init, fills an empty database through
// cliente and vehiculo, and opens the search from the main window. Every dialog the search raises
// goes through the test's ScriptedModal, whose verifyDone closes each test.
class TestBusquedaClientes : public QObject, public ProgramaEnPrueba {
    Q_OBJECT

    int cliente(const QString &codigo, const QString &nif, const QString &nombre)
    {
        // The values are bound as parameters, so names with an apostrophe need no quoting. The id
        // the database gives the new row is returned, and vehiculo takes it as the owner's Id_Cli.
        db()->execute(QStringLiteral("insert into Clientes (Codigo, NIF, Nombre) values (?, ?, ?)"), {codigo, nif, nombre});
        return int(db()->lastInsertId());
    }

    int vehiculo(int idCli, const QString &matricula)
    {
        // Only the owner and the plate change from one vehicle to another. The make and model are
        // fixed.
        db()->execute(QStringLiteral("insert into Vehiculos (Id_Cli, Matricula, Marca, Modelo) values (?, ?, 'SEAT', 'IBIZA')"),
                      {idCli, matricula});
        return int(db()->lastInsertId());
    }

    // A workshop with names that put the search to the test.
    void clientes()
    {
        // JOSE GARCIA and GARCIA JOSE split the two name options. "GAR" from the start of the name
        // finds only 0002, while "GAR" as a later word finds only 0001.
        const int jose = cliente(QStringLiteral("0001"), QStringLiteral("11111111H"), QStringLiteral("JOSE GARCIA"));
        const int garcia = cliente(QStringLiteral("0002"), QStringLiteral("22222222J"), QStringLiteral("GARCIA JOSE"));
        // The apostrophe checks that typed text containing a quote still finds its client and
        // raises no message.
        cliente(QStringLiteral("0003"), QStringLiteral("X1234567L"), QStringLiteral("O'BRIEN PATRICK"));
        // 0004 and 0005 both start with "50". "50%" finds only 0004, which shows the percent sign
        // is matched as itself and not as "any text".
        cliente(QStringLiteral("0004"), QStringLiteral("B12345678"), QStringLiteral("50% REPUESTOS SL"));
        cliente(QStringLiteral("0005"), QStringLiteral("B87654321"), QStringLiteral("500 MOTOS SL"));
        // 0006 and 0007 both start with "MOTOR". "MOTOR_" finds only 0006, because the underscore
        // is matched literally rather than as any one letter.
        cliente(QStringLiteral("0006"), QStringLiteral("B11111111"), QStringLiteral("MOTOR_SPORT SL"));
        cliente(QStringLiteral("0007"), QStringLiteral("C22222222"), QStringLiteral("MOTORES SL"));
        // Code 0010 is the only one outside the "000" prefix, so a search for "001" finds it
        // alone.
        const int ana = cliente(QStringLiteral("0010"), QStringLiteral("12345678Z"), QStringLiteral("ANA LOPEZ"));
        // JOSE gets two plates starting with "1234", so a plate search for "1234" lists him once
        // per vehicle, twice in all.
        vehiculo(jose, QStringLiteral("1234ABC"));
        vehiculo(jose, QStringLiteral("1234ABD"));
        vehiculo(garcia, QStringLiteral("5678XYZ"));
        vehiculo(ana, QStringLiteral("1234ZZZ"));
    }

    int idDe(const QString &codigo)
    {
        // Returns the Id_Cli of the client with this code. Tests compare it with Text1,
        // Fechas::Cliente and the vehicle's new Id_Cli.
        return db()->scalar(QStringLiteral("select Id_Cli from Clientes where Codigo = ?"), {codigo}).toInt();
    }

    // Opened as the openers do: disabled opener, LlamadoDesde, shown, then the tag.
    BusquedaClientes *abrir(QWidget *opener, const QString &destino, bool deshabilitar = true)
    {
        BusquedaClientes *b = form<BusquedaClientes>();
        // Openers that leave the main window enabled, such as the listings menu, pass false.
        if (deshabilitar)
            opener->setEnabled(false);
        b->LlamadoDesde = opener;
        b->Show();
        b->Destino = destino;
        // A window that is not exposed only logs a warning, and the test goes on to its own
        // checks.
        if (!QTest::qWaitForWindowExposed(b))
            qWarning("window not exposed");
        return b;
    }

    // Codes listed, from the first record row on, in grid order.
    static QStringList codigos(const BusquedaClientes *b)
    {
        QStringList out;
        // Records start at grid row 2, and row 1 is kept at height 0 (see
        // opensWithEveryClientByCode). Column 1 holds the code because column 0 is zero width.
        for (int r = 2; r < b->MSHFlexGrid1->Rows(); ++r)
            out << b->MSHFlexGrid1->TextMatrix(r, 1);
        return out;
    }

    static QPoint celda(FlexGrid *grid, int row, int col)
    {
        // Grid rows count the fixed rows but the model does not, so grid row r is model row r -
        // FixedRows(); with one fixed row, grid row 2 is model row 1. The centre is in viewport
        // coordinates, as mouseClick on the viewport expects.
        return grid->visualRect(grid->model()->index(row - grid->FixedRows(), col)).center();
    }

    // Clicks the grid row that shows the client with this code.
    static void elegir(BusquedaClientes *b, const QString &codigo)
    {
        FlexGrid *g = b->MSHFlexGrid1;
        for (int r = 2; r < g->Rows(); ++r) {
            if (g->TextMatrix(r, 1) == codigo) {
                // Scrolling first brings the row on screen, so its visualRect and the click fall
                // inside the viewport.
                g->scrollTo(g->model()->index(r - g->FixedRows(), 1));
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, celda(g, r, 1));
                return;
            }
        }
        // QFAIL returns only from this helper. It records the failure, but the calling test still
        // runs on from the call.
        QFAIL(qPrintable(QStringLiteral("no row for %1").arg(codigo)));
    }

    static void clickHeader(FlexGrid *g, int col)
    {
        QHeaderView *h = g->horizontalHeader();
        // Clicks the middle of the section. For example, a section at viewport x 100 that is 80
        // wide is clicked at x 140, halfway down the header.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2));
    }

private slots:
    void init()
    {
        // The module's start-up: its search by a later word reads the file's index of words.
        registerClients();
        if (!prepararPrograma())
            return;
        // The main window is shown and given the database path as the program does. Most tests use
        // menu as the search's opener.
        mostrarMenu();
        menu->setPathPanel(RutaBD);
    }

    void cleanup() { terminar(); }

    void opensWithEveryClientByCode()
    {
        clientes();
        ScriptedModal script;
        // An empty tag means the choice is handed to no other window.
        BusquedaClientes *b = abrir(menu, QString());
        QCOMPARE(b->windowTitle(), QStringLiteral("Búsqueda de Clientes"));
        // Every client is listed in code order, 0010 last.
        QCOMPARE(codigos(b), QStringList({"0001", "0002", "0003", "0004", "0005", "0006", "0007", "0010"}));
        // The sizes the search sets on opening: row 1 and column 0 are hidden, and columns 2 and 3
        // get fixed widths.
        QCOMPARE(b->MSHFlexGrid1->RowHeight(1), 0);
        QVERIFY(b->MSHFlexGrid1->RowHeight(2) > 0);
        QCOMPARE(b->MSHFlexGrid1->ColWidth(0), 0);
        QCOMPARE(b->MSHFlexGrid1->ColWidth(2), 1200);
        QCOMPARE(b->MSHFlexGrid1->ColWidth(3), 3700);
        QVERIFY(b->CmdAcciones[1]->isEnabled());
        // The first listed client is the current record, and Text1 shows its Id_Cli.
        QCOMPARE(b->Text1->text(), QString::number(idDe(QStringLiteral("0001"))));
        // The search does not disable its opener; the opener did.
        QVERIFY(!menu->isEnabled());
        // Button 2 closes the search, and closing re-enables the opener disabled by abrir.
        b->CmdAcciones[2]->click();
        QVERIFY(!b->isVisible());
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    void withoutClientsSeleccionarStaysDisabled()
    {
        ScriptedModal script;
        BusquedaClientes *b = abrir(menu, QString());
        QCOMPARE(b->MSHFlexGrid1->Rows(), 0);
        QVERIFY(!b->CmdAcciones[1]->isEnabled());
        // Typing with no clients in the database still lists nothing and never enables
        // Seleccionar.
        QTest::keyClicks(b->txtBusqueda, QStringLiteral("A"));
        QVERIFY(!b->CmdAcciones[1]->isEnabled());
        QCOMPARE(b->MSHFlexGrid1->Rows(), 0);
        script.verifyDone();
    }

    void search_data()
    {
        QTest::addColumn<int>("opcion");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QStringList>("esperados");
        // Code, NIF and name match from the start of the field. "000" takes every code except
        // 0010.
        QTest::newRow("code prefix") << 0 << "000" << QStringList{"0001", "0002", "0003", "0004", "0005", "0006", "0007"};
        QTest::newRow("code 001") << 0 << "001" << QStringList{"0010"};
        // "B1" takes B12345678 and B11111111 but not B87654321.
        QTest::newRow("NIF") << 1 << "B1" << QStringList{"0004", "0006"};
        QTest::newRow("name") << 2 << "GAR" << QStringList{"0002"};
        // Lower-case input is upper-cased in the box (checked in search), so "jose" finds JOSE
        // GARCIA.
        QTest::newRow("name typed lower case") << 2 << "jose" << QStringList{"0001"};
        // Option 3 matches a later word of the name, so "GAR" finds JOSE GARCIA and not GARCIA
        // JOSE.
        QTest::newRow("surname: a later word") << 3 << "GAR" << QStringList{"0001"};
        QTest::newRow("plate: once per vehicle") << 4 << "1234" << QStringList{"0001", "0001", "0010"};
        QTest::newRow("apostrophe") << 2 << "O'B" << QStringList{"0003"};
        QTest::newRow("percent is literal") << 2 << "50%" << QStringList{"0004"};
        QTest::newRow("underscore is literal") << 2 << "MOTOR_" << QStringList{"0006"};
        // No name starts with "%", and "%" is matched literally, so nothing is listed.
        QTest::newRow("percent alone") << 2 << "%" << QStringList{};
        QTest::newRow("nothing found") << 2 << "ZZZ" << QStringList{};
    }

    void search()
    {
        QFETCH(int, opcion);
        QFETCH(QString, tecleado);
        QFETCH(QStringList, esperados);
        clientes();
        ScriptedModal script;
        BusquedaClientes *b = abrir(menu, QString());
        // The option is chosen before typing, since the list is refreshed from what is typed.
        b->Option1[opcion]->click();
        QTest::keyClicks(b->txtBusqueda, tecleado);
        QCOMPARE(b->txtBusqueda->text(), tecleado.toUpper());
        QStringList listados = codigos(b);
        // Sorted because a plate search lists one row per vehicle, so the grid order need not
        // follow the codes.
        std::sort(listados.begin(), listados.end());
        QCOMPARE(listados, esperados);
        // An empty result moves the grid onto AdodcInutil with no rows. Any hit keeps it on
        // AdodcClientes.
        if (esperados.isEmpty()) {
            QCOMPARE(b->MSHFlexGrid1->DataSource(), b->AdodcInutil);
            QCOMPARE(b->MSHFlexGrid1->Rows(), 0);
        } else {
            QCOMPARE(b->MSHFlexGrid1->DataSource(), b->AdodcClientes);
        }
        script.verifyDone();  // no message, whatever was typed
    }

    void emptyingTheTextListsEveryClientWithACodeAgain()
    {
        clientes();
        ScriptedModal script;
        BusquedaClientes *b = abrir(menu, QString());
        QTest::keyClicks(b->txtBusqueda, QStringLiteral("0010"));
        QCOMPARE(codigos(b), QStringList{"0010"});
        // Emptying the box refreshes the list back to all eight clients.
        b->txtBusqueda->clear();
        QCOMPARE(codigos(b).size(), 8);
        script.verifyDone();
    }

    void headerClicksAlternateTheSortDirection()
    {
        clientes();
        ScriptedModal script;
        BusquedaClientes *b = abrir(menu, QString());
        b->Option1[2]->click();
        QTest::keyClicks(b->txtBusqueda, QStringLiteral("MOTO"));
        // "MOTO" from the start of the name takes MOTOR_SPORT and MOTORES, not 500 MOTOS.
        QCOMPARE(codigos(b).size(), 2);
        b->txtBusqueda->clear();
        // The first header click sorts ascending, here by code.
        clickHeader(b->MSHFlexGrid1, 1);
        QCOMPARE(codigos(b), QStringList({"0001", "0002", "0003", "0004", "0005", "0006", "0007", "0010"}));
        // The direction flag is shared by every column: the next click sorts descending.
        clickHeader(b->MSHFlexGrid1, 3);
        QStringList nombres;
        for (int r = 2; r < b->MSHFlexGrid1->Rows(); ++r)
            nombres << b->MSHFlexGrid1->TextMatrix(r, 3);
        // Descending by name puts O first. Last comes "50% REPUESTOS SL" after "500 MOTOS SL",
        // because '%' sorts before '0'.
        QCOMPARE(nombres.first(), QStringLiteral("O'BRIEN PATRICK"));
        QCOMPARE(nombres.last(), QStringLiteral("50% REPUESTOS SL"));
        // The record set follows the row the user enters, not the row's old position.
        elegir(b, QStringLiteral("0007"));
        QCOMPARE(b->Text1->text(), QString::number(idDe(QStringLiteral("0007"))));
        script.verifyDone();
    }

    void listadosHandsTheClientToTheDateDialog()
    {
        clientes();
        ScriptedModal script;
        Fechas *fechas = form<Fechas>();
        // Opcion is set before the search opens, and the accept must leave it as it was.
        fechas->Opcion = QStringLiteral("vornalfac2.rpt");
        // The listings menu leaves the main window enabled.
        BusquedaClientes *b = abrir(menu, QStringLiteral("Listados"), false);
        elegir(b, QStringLiteral("0003"));
        b->CmdAcciones[1]->click();
        QVERIFY(!b->isVisible());
        QVERIFY(fechas->isVisible());
        // Accepting hands the chosen Id_Cli to Fechas and opens it with the main window as its
        // caller. The search's own LlamadoDesde moves to Fechas.
        QCOMPARE(fechas->Cliente, idDe(QStringLiteral("0003")));
        QCOMPARE(fechas->Opcion, QStringLiteral("vornalfac2.rpt"));
        QCOMPARE(fechas->LlamadoDesde.data(), static_cast<QWidget *>(menu));
        QCOMPARE(b->LlamadoDesde.data(), static_cast<QWidget *>(fechas));
        QCOMPARE(b->Destino, QStringLiteral("Listados"));  // the tag stays
        // Closing Fechas re-enables the window the search had as its caller before.
        fechas->CmdSalir->click();
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    void listVehPreviewsTheClientsVehicles()
    {
        clientes();
        ScriptedModal script;
        modal::Prompt pedido;
        // The report request is kept so its file, folder and selection formula can be checked once
        // the search closes.
        script.answerWith([&](const modal::Prompt &p) {
            pedido = p;
            return modal::Answer{modal::Ok, QString()};
        });
        BusquedaClientes *b = abrir(menu, QStringLiteral("ListVeh"), false);
        elegir(b, QStringLiteral("0010"));
        // A double-click on the current row's cell accepts, as Seleccionar does.
        QTest::mouseDClick(b->MSHFlexGrid1->viewport(), Qt::LeftButton, {}, celda(b->MSHFlexGrid1, b->MSHFlexGrid1->Row(), 1));
        QCOMPARE(pedido.kind, modal::Prompt::Report);
        QCOMPARE(QFileInfo(pedido.text).fileName(), QStringLiteral("VORNAVEHICULOSCLI.rpt"));
        QCOMPARE(QFileInfo(pedido.text).absolutePath(), QFileInfo(settings::programFolder()).absoluteFilePath());
        // The selection formula limits the report to the chosen client's Id_Cli.
        QCOMPARE(pedido.detail, QStringLiteral("{Clientes.Id_Cli}=%1").arg(idDe(QStringLiteral("0010"))));
        QVERIFY(!b->isVisible());
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    void acceptingAnEmptyResultHandsNothingOver()
    {
        clientes();
        ScriptedModal script;  // no report is asked for
        BusquedaClientes *b = abrir(menu, QStringLiteral("ListVeh"));
        // "ZZZ" finds nothing, yet Seleccionar stays enabled from the opening list. Accepting then
        // asks for no report and only closes.
        QTest::keyClicks(b->txtBusqueda, QStringLiteral("ZZZ"));
        QVERIFY(b->CmdAcciones[1]->isEnabled());
        b->CmdAcciones[1]->click();
        QVERIFY(!b->isVisible());
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    void changeOfOwnerMovesTheVehicle()
    {
        clientes();
        ScriptedModal script;
        // 5678XYZ starts out owned by 0002.
        const int coche = db()->scalar(QStringLiteral("select Id_Veh from Vehiculos where Matricula = '5678XYZ'")).toInt();
        BusquedaClientes *b = abrir(menu, QStringLiteral("CambioPropietario"));
        // IdCoche is read when the choice is accepted, so setting it after abrir is enough.
        b->IdCoche = coche;
        elegir(b, QStringLiteral("0010"));
        b->CmdAcciones[1]->click();
        QCOMPARE(db()->scalar(QStringLiteral("select Id_Cli from Vehiculos where Id_Veh = ?"), {coche}).toInt(),
                 idDe(QStringLiteral("0010")));
        // After the move the tag becomes "no", so a later accept does not repeat the move.
        QCOMPARE(b->Destino, QStringLiteral("no"));
        QVERIFY(!b->isVisible());
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    void aChangeOfOwnerLeftUndoneIsNotCarriedOutLater()
    {
        clientes();
        ScriptedModal script;
        const int coche = db()->scalar(QStringLiteral("select Id_Veh from Vehiculos where Matricula = '5678XYZ'")).toInt();
        const int dueno = idDe(QStringLiteral("0002"));
        BusquedaClientes *b = abrir(menu, QStringLiteral("CambioPropietario"));
        b->IdCoche = coche;
        // Closing with button 2 has to clear the CambioPropietario tag. Otherwise the reopening
        // below, which writes no tag, would move the vehicle.
        b->CmdAcciones[2]->click();
        QVERIFY(b->Destino != QLatin1String("CambioPropietario"));
        // A later opening that writes no tag.
        menu->setEnabled(false);
        b->LlamadoDesde = menu;
        b->Show();
        elegir(b, QStringLiteral("0010"));
        b->CmdAcciones[1]->click();
        // The vehicle keeps its first owner.
        QCOMPARE(db()->scalar(QStringLiteral("select Id_Cli from Vehiculos where Id_Veh = ?"), {coche}).toInt(), dueno);
        script.verifyDone();
    }

    void acceptGoesToTheVisibleClientWindowUnlessChangingOwner()
    {
        clientes();
        ScriptedModal script;
        Clientes *c = form<Clientes>();
        c->LlamadoDesde = menu;
        c->Show();
        QVERIFY(c->isVisible());
        // The tag names a listing, but the client window is open: the choice goes there.
        BusquedaClientes *b = abrir(c, QStringLiteral("ListVeh"));
        elegir(b, QStringLiteral("0007"));
        b->CmdAcciones[1]->click();
        QVERIFY(!b->isVisible());
        QVERIFY(c->isEnabled());
        QCOMPARE(c->AdodcClientes->recordset()->Fields(QStringLiteral("Codigo")).toString(), QStringLiteral("0007"));

        // A change of owner asked for from the client window moves the vehicle and shows the new owner there.
        const int coche = db()->scalar(QStringLiteral("select Id_Veh from Vehiculos where Matricula = '5678XYZ'")).toInt();
        b = abrir(c, QStringLiteral("CambioPropietario"));
        b->IdCoche = coche;
        elegir(b, QStringLiteral("0003"));
        // With the CambioPropietario tag the vehicle is moved in the database and the client
        // window moves to the new owner.
        b->CmdAcciones[1]->click();
        QCOMPARE(db()->scalar(QStringLiteral("select Id_Cli from Vehiculos where Id_Veh = ?"), {coche}).toInt(),
                 idDe(QStringLiteral("0003")));
        QCOMPARE(c->AdodcClientes->recordset()->Fields(QStringLiteral("Codigo")).toString(), QStringLiteral("0003"));
        QVERIFY(c->isEnabled());
        script.verifyDone();
    }
};

TALLER_TEST_MAIN(TestBusquedaClientes)
#include "tst_busquedaclientes.moc"
