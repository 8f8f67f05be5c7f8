// Every window opens enabled, whatever way it was left the last time: each window is opened from the main
// window, left by each of its ways out, and opened again.
#include "application.h"
#include "busquedaclientes.h"
#include "busquedavehiculos.h"
#include "clientes.h"
#include "clients/registration.h"
#include "configinf.h"
#include "database.h"
#include "datosempresa.h"
#include "etiquetas.h"
#include "fechas.h"
#include "fixture.h"
#include "historialveh.h"
#include "menu.h"
#include "programa.h"
#include "reports/registration.h"
#include "scriptedmodal.h"
#include "testmain.h"

#include <QAction>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

// Each data row opens one window from the main window, leaves it by one way out, then opens it
// again and checks that it comes back enabled.
class TestReapertura : public QObject, public ProgramaEnPrueba {
    Q_OBJECT
    int idVeh = 0;

    // Opens the window from the main window as the user does, and returns it.
    Form *abrir(const QString &ventana)
    {
        // Clientes and BusquedaVehiculos are opened by clicking their toolbar buttons, the same
        // way the user opens them.
        if (ventana == QStringLiteral("Clientes")) {
            QTest::mouseClick(menu->toolbarButton(QStringLiteral("Clientes")), Qt::LeftButton);
            return form<Clientes>();
        }
        if (ventana == QStringLiteral("BusquedaVehiculos")) {
            QTest::mouseClick(menu->toolbarButton(QStringLiteral("Ord. Trabajo")), Qt::LeftButton);
            return form<BusquedaVehiculos>();
        }
        if (ventana == QStringLiteral("HistorialVeh")) {
            // The vehicle history is opened directly for the vehicle inserted in init, since no
            // menu item is used for it here.
            HistorialVeh::Abrir(menu, idVeh);
            return form<HistorialVeh>();
        }
        // Maps each remaining window name to the menu item that opens it.
        const QHash<QString, QString> elementos = {
            {QStringLiteral("BusquedaClientes"), QStringLiteral("mVehCli")},
            {QStringLiteral("DatosEmpresa"), QStringLiteral("mDatosTaller")},
            {QStringLiteral("ConfigInf"), QStringLiteral("mConfFact")},
            {QStringLiteral("Fechas"), QStringLiteral("mOdts2")},
            {QStringLiteral("Etiquetas"), QStringLiteral("mEtiquetas")},
        };
        menu->menuItem(elementos.value(ventana))->trigger();
        // The window is fetched by its name, so the caller gets the same object each time the
        // window is reopened.
        return FormRegistry::byName(ventana);
    }

    // Leaves the window by one of its ways out.
    void salir(Form *w, const QString &forma, ScriptedModal &script)
    {
        // The "cierre" way out is the window's own close and is handled the same for every window,
        // before the per-type cases below.
        if (forma == QStringLiteral("cierre")) {
            w->close();
            return;
        }
        if (auto *c = qobject_cast<Clientes *>(w)) {
            // CmdSalir index 0 is used for "Salir vehículos"; any other way out, such as "Salir
            // datos", uses index 1.
            QTest::mouseClick(c->CmdSalir[forma == QStringLiteral("Salir vehículos") ? 0 : 1], Qt::LeftButton);
            return;
        }
        if (auto *b = qobject_cast<BusquedaVehiculos *>(w)) {
            if (forma == QStringLiteral("Seleccionar")) {
                QTest::mouseClick(b->CmdSeleccionar, Qt::LeftButton);
            } else if (forma == QStringLiteral("Nuevo Vehículo")) {
                QTest::mouseClick(b->CmdNuevoVehiculo, Qt::LeftButton);
                Clientes *c = form<Clientes>();
                QTest::mouseClick(c->CmdCancelarV, Qt::LeftButton);
                c->close();
            } else if (forma == QStringLiteral("Historial")) {
                // The history window is closed first, then the search is left by its own CmdSalir.
                QTest::mouseClick(b->CmdHistorial, Qt::LeftButton);
                form<HistorialVeh>()->close();
                QTest::mouseClick(b->CmdSalir, Qt::LeftButton);
            } else if (forma == QStringLiteral("Cambiar Propietario")) {
                // The answer is scripted before the click because the click raises this message.
                // Closing the client search that the click opens drops the change of owner, and
                // CmdSalir then leaves.
                script.answer(modal::Ok, QStringLiteral("Seleccione el nuevo propietario para este vehiculo."));
                QTest::mouseClick(b->KewlButtons2, Qt::LeftButton);
                form<BusquedaClientes>()->close();
                QTest::mouseClick(b->CmdSalir, Qt::LeftButton);
            } else if (forma == QStringLiteral("Nuevo Cliente")) {
                // KewlButtons1 opens the client window for a new client; it is cancelled and
                // closed before the search is left.
                QTest::mouseClick(b->KewlButtons1, Qt::LeftButton);
                Clientes *c = form<Clientes>();
                QTest::mouseClick(c->CmdCancelar, Qt::LeftButton);
                c->close();
                QTest::mouseClick(b->CmdSalir, Qt::LeftButton);
            } else {
                QTest::mouseClick(b->CmdSalir, Qt::LeftButton);
            }
            return;
        }
        if (auto *b = qobject_cast<BusquedaClientes *>(w)) {
            // Every way out of the client search other than "cierre" uses CmdAcciones[2].
            QTest::mouseClick(b->CmdAcciones[2], Qt::LeftButton);
            return;
        }
        if (auto *d = qobject_cast<DatosEmpresa *>(w)) {
            if (forma == QStringLiteral("Guardar")) {
                // Modify is pressed before save, so the company row inserted in init is saved with
                // no field changed.
                QTest::mouseClick(d->CmdModificar, Qt::LeftButton);
                QTest::mouseClick(d->CmdGuardar, Qt::LeftButton);
            } else {
                QTest::mouseClick(d->CmdSalir, Qt::LeftButton);
            }
            return;
        }
        if (auto *c = qobject_cast<ConfigInf *>(w)) {
            // Command6 is ConfigInf's way out for the "Salir" row.
            QTest::mouseClick(c->Command6, Qt::LeftButton);
            return;
        }
        if (auto *f = qobject_cast<Fechas *>(w)) {
            QTest::mouseClick(f->CmdSalir, Qt::LeftButton);
            return;
        }
        if (auto *e = qobject_cast<Etiquetas *>(w)) {
            QTest::mouseClick(e->CmdSalir, Qt::LeftButton);
            return;
        }
        // Reached when no case matched. QFAIL only returns from salir, so the calling test carries
        // on and its later checks may fail as well.
        QFAIL(qPrintable(QStringLiteral("no way out %1 for %2").arg(forma, w->objectName())));
    }

private slots:
    void init()
    {
        if (!prepararPrograma())
            return;
        db()->execute(QStringLiteral("insert into Clientes (Codigo, Nombre, NIF) values ('0001', 'ANA', '1A')"));
        // Id_Cli 1 assumes that the client inserted just before gets id 1 in the freshly prepared
        // database.
        db()->execute(QStringLiteral("insert into Vehiculos (Id_Cli, Matricula, Marca, Modelo) values (1, '1234ABC', 'SEAT', 'IBIZA')"));
        // The vehicle id is kept so that abrir can open that vehicle's history.
        idVeh = int(db()->lastInsertId());
        // The table is emptied first, so DatosEmpresa holds exactly the one row inserted next.
        db()->execute(QStringLiteral("delete from DatosEmpresa"));
        db()->execute(QStringLiteral(
            "insert into DatosEmpresa (Nombre, Nif, Titular, Direccion, CP, Localidad, Provincia, Telefono, Fax, IVA, "
            "Registro) values ('TALLER', '12345678Z', 'ANA', 'MAYOR 1', '28001', 'MADRID', 'MADRID', '910000000', "
            "'910000001', '21', 'R-1')"));
        registerReports();
        registerClients();
        mostrarMenu();
        menu->setPathPanel(RutaBD);
    }

    void cleanup() { terminar(); }

    // Rows are named "window, way out"; every window has a "cierre" row, and the other names must
    // match a case in salir.
    void everyWindowReopensEnabledAfterEachWayOut_data()
    {
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<QString>("forma");
        const QList<QPair<QString, QStringList>> casos = {
            {QStringLiteral("Clientes"), {QStringLiteral("Salir datos"), QStringLiteral("Salir vehículos"), QStringLiteral("cierre")}},
            {QStringLiteral("BusquedaVehiculos"),
             {QStringLiteral("Salir"), QStringLiteral("cierre"), QStringLiteral("Seleccionar"), QStringLiteral("Nuevo Vehículo"),
              QStringLiteral("Historial"), QStringLiteral("Cambiar Propietario"), QStringLiteral("Nuevo Cliente")}},
            {QStringLiteral("BusquedaClientes"), {QStringLiteral("Salir"), QStringLiteral("cierre")}},
            {QStringLiteral("HistorialVeh"), {QStringLiteral("cierre")}},
            {QStringLiteral("DatosEmpresa"), {QStringLiteral("Salir"), QStringLiteral("Guardar"), QStringLiteral("cierre")}},
            {QStringLiteral("ConfigInf"), {QStringLiteral("Salir"), QStringLiteral("cierre")}},
            {QStringLiteral("Fechas"), {QStringLiteral("Salir"), QStringLiteral("cierre")}},
            {QStringLiteral("Etiquetas"), {QStringLiteral("Salir"), QStringLiteral("cierre")}},
        };
        for (const auto &[ventana, formas] : casos)
            for (const QString &forma : formas)
                QTest::newRow(qPrintable(ventana + QStringLiteral(", ") + forma)) << ventana << forma;
    }

    void everyWindowReopensEnabledAfterEachWayOut()
    {
        QFETCH(QString, ventana);
        QFETCH(QString, forma);
        ScriptedModal script;
        Form *w = abrir(ventana);
        QVERIFY(w && w->isVisible() && w->isEnabled());
        salir(w, forma, script);
        // Every way out must hide the window, and the main window must be usable again afterwards.
        QVERIFY(!w->isVisible());
        QVERIFY2(menu->isEnabled(), "the main window is usable again once the window is left");

        Form *otra = abrir(ventana);
        // Reopening gives back the same window object, so any state left by the previous exit
        // would carry into the second opening.
        QCOMPARE(otra, w);
        QVERIFY(w->isVisible());
        QVERIFY2(w->isEnabled(), "the window opens enabled");
        // Whatever the opener itself disables stays its decision: the window opened from it is the one in use.
        QVERIFY(!menu->isEnabled() || ventana == QStringLiteral("BusquedaClientes"));
        // The second opening is closed by the window's own close, which must re-enable the main
        // window too.
        w->close();
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }
};

TALLER_TEST_MAIN(TestReapertura)
#include "tst_reapertura.moc"
