// The main window's entries of the collection windows, and every box of those windows named for assistive
// technology.
#include "accesibilidad.h"
#include "ayuda.h"
#include "entregas.h"
#include "factcomisiones.h"
#include "factlibres.h"
#include "gestorcobros.h"
#include "listadorecibos.h"
#include "listcomisiones.h"
#include "listfaclibres.h"
#include "recibos.h"

#include <QAction>
#include <QTabWidget>
#include <QToolButton>

using namespace prueba;

class TestMenuCobros : public QObject {
    Q_OBJECT
    std::unique_ptr<TempProgram> programa;
    Menu *menu = nullptr;

private slots:
    void init()
    {
        programa = nuevoPrograma();
        QVERIFY2(programa->isValid(), qPrintable(programa->error()));
        auto db = Database::open(programa->databasePath());
        db->execute(QStringLiteral("insert into Clientes (Codigo, Nombre) values ('0001', 'ANA')"));
        db->execute(QStringLiteral("insert into FacturasODT (NFactura, Fecha, Importe, Pagado) values ('FR/1', '2008-03-05', 10, 0)"));
        db->execute(QStringLiteral("insert into ODTS (NODT, Id_Cli, NFactura) values ('OR/1', 1, 'FR/1')"));
        registrarInformes();
        registrarClientes();
        registrarCobros();
        menu = form<Menu>();
        menu->Show();
    }

    void cleanup()
    {
        Menu::borrarAcciones();
        FormRegistry::clear();
        Database::closeAll();
        programa.reset();
    }

    void theSevenButtonsAreEnabled_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("ventana");
        QTest::newRow("G. Cobros") << "G. Cobros" << "GestorCobros";
        QTest::newRow("Recibos Bancarios") << "Recibos Bancarios" << "BusquedaClientes";
        QTest::newRow("Lista de Recibos") << "Lista de Recibos" << "ListadoRecibos";
        QTest::newRow("Facturas Libres") << "Facturas Libres" << "BusquedaClientes";
        QTest::newRow("L. Fac. Libres") << "L. Fac. Libres" << "ListFacLibres";
        QTest::newRow("Facturas Comisiones") << "Facturas Comisiones" << "BusquedaClientes";
        QTest::newRow("L. F. Comisiones") << "L. F. Comisiones" << "ListComisiones";
    }

    void theSevenButtonsAreEnabled()
    {
        QFETCH(QString, caption);
        QFETCH(QString, ventana);
        ScriptedModal script;
        QVERIFY(menu->toolbarItem(caption)->isEnabled());
        QTest::mouseClick(menu->toolbarButton(caption), Qt::LeftButton);
        Form *w = FormRegistry::byName(ventana);
        QVERIFY(w && w->isVisible() && w->isEnabled());
        QVERIFY(!menu->isEnabled());
        QVERIFY(w->LlamadoDesde == menu);
        w->Unload();
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    void theSearchTagsOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<bool>("menuActivo");
        QTest::newRow("Recibos") << "Recibos Bancarios" << "Recibos" << true;
        QTest::newRow("Facturas Libres") << "Facturas Libres" << "FactLibres" << false;
        QTest::newRow("Comisiones") << "Facturas Comisiones" << "FactComisiones" << true;
    }

    void theSearchTagsOpenTheirWindows()
    {
        QFETCH(QString, caption);
        QFETCH(QString, ventana);
        QFETCH(bool, menuActivo);
        ScriptedModal script;
        menu->Toolbar1_ButtonClick(caption);
        aceptarCliente(1);
        Form *w = FormRegistry::byName(ventana);
        QVERIFY(w && w->isVisible() && w->isEnabled());
        QVERIFY(!form<BusquedaClientes>()->isLoaded());
        QCOMPARE(menu->isEnabled(), menuActivo);
        w->Unload();
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    void everyBoxHasAName_data()
    {
        QTest::addColumn<QString>("ventana");
        for (const char *v : {"GestorCobros", "Entregas", "Recibos", "ListadoRecibos", "FactLibres", "ListFacLibres",
                              "FactComisiones", "ListComisiones"})
            QTest::newRow(v) << QString::fromLatin1(v);
    }

    void everyBoxHasAName()
    {
        QFETCH(QString, ventana);
        ScriptedModal script;
        Form *w = nullptr;
        if (ventana == QLatin1String("Entregas")) {
            menu->Toolbar1_ButtonClick(QStringLiteral("G. Cobros"));
            form<GestorCobros>()->CmdCobrar->click();
            w = form<Entregas>();
        } else if (ventana == QLatin1String("Recibos")) {
            menu->Toolbar1_ButtonClick(QStringLiteral("Recibos Bancarios"));
            aceptarCliente(1);
            w = form<Recibos>();
        } else if (ventana == QLatin1String("FactLibres")) {
            menu->Toolbar1_ButtonClick(QStringLiteral("Facturas Libres"));
            aceptarCliente(1);
            w = form<FactLibres>();
        } else if (ventana == QLatin1String("FactComisiones")) {
            menu->Toolbar1_ButtonClick(QStringLiteral("Facturas Comisiones"));
            aceptarCliente(1);
            w = form<FactComisiones>();
        } else {
            if (ventana == QLatin1String("GestorCobros")) w = form<GestorCobros>();
            else if (ventana == QLatin1String("ListadoRecibos")) w = form<ListadoRecibos>();
            else if (ventana == QLatin1String("ListFacLibres")) w = form<ListFacLibres>();
            else if (ventana == QLatin1String("ListComisiones")) w = form<ListComisiones>();
            menu->abrir(w);
        }
        QVERIFY(w && w->isVisible());
        QStringList faltan;
        QTabWidget *tabs = w->findChild<QTabWidget *>(QStringLiteral("SSTab1"));
        for (int t = 0; t < (tabs ? tabs->count() : 1); ++t) {
            if (tabs)
                tabs->setCurrentIndex(t);
            faltan += cajasSinNombre(w);
        }
        faltan.removeDuplicates();
        QVERIFY2(faltan.isEmpty(), qPrintable(faltan.join(QLatin1String(", "))));
        script.verifyDone();
    }
};

QTEST_MAIN(TestMenuCobros)
#include "tst_menucobros.moc"
