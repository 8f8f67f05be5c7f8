// The main-window entries of the warehouse, family, staff, department and insurer windows: each opens its
// window, and the main window is usable or not while it is open as each entry says.
#include "application.h"
#include "catalogues/registration.h"
#include "database.h"
#include "fixture.h"
#include "form.h"
#include "menu.h"
#include "programa.h"
#include "scriptedmodal.h"
#include "testmain.h"

#include <QAction>
#include <QToolButton>
#include <QTest>

// Each row opens a window by toolbar button or by menu item, finds it by its registered name,
// checks it against the menu, then unloads it.
class TestEntradasFichas : public QObject, public ProgramaEnPrueba {
    Q_OBJECT

private slots:
    void init()
    {
        if (!prepararPrograma())
            return;
        registerCatalogues();
        mostrarMenu();
        menu->setPathPanel(RutaBD);
    }

    void cleanup() { terminar(); }

    void eachEntryOpensItsWindow_data()
    {
        QTest::addColumn<bool>("barra");          // a toolbar button, else a menu item
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("ventana");
        QTest::addColumn<bool>("menuActivo");     // the main window while the window is open
        // Four rows use toolbar buttons and two use menu items. The insurer button opens
        // frmAseguradoras, and the tow-truck item is the only row that leaves the main window
        // enabled.
        QTest::newRow("Operarios") << true << "Operarios" << "Operarios" << false;
        QTest::newRow("Almacen") << true << "Almacen" << "Almacen" << false;
        QTest::newRow("Familias") << true << "Familias" << "Familias" << false;
        QTest::newRow("Aseguradoras") << true << "Aseguradoras" << "frmAseguradoras" << false;
        QTest::newRow("Opciones > Departamentos") << false << "mDepartamentos" << "Departamentos" << false;
        QTest::newRow("Gruas > Por compañía") << false << "mGruasporcompañia" << "BusquedaAseguradoras" << true;
    }

    void eachEntryOpensItsWindow()
    {
        QFETCH(bool, barra);
        QFETCH(QString, entrada);
        QFETCH(QString, ventana);
        QFETCH(bool, menuActivo);
        ScriptedModal script;
        if (barra) {
            QToolButton *b = menu->toolbarButton(entrada);
            QVERIFY(b && b->isEnabled());
            QTest::mouseClick(b, Qt::LeftButton);
        } else {
            QAction *a = menu->menuItem(entrada);
            QVERIFY(a && a->isEnabled());
            a->trigger();
        }
        // The window must record the menu as its caller, and unloading it must succeed and
        // re-enable the menu whatever state the row expected.
        Form *w = FormRegistry::byName(ventana);
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QVERIFY(w->LlamadoDesde == menu);
        QCOMPARE(menu->isEnabled(), menuActivo);
        QVERIFY(w->Unload());
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    void articlesBySupplierWaitsForTheSupplierSearch()
    {
        // The articles-by-supplier item starts disabled once the catalogues are registered.
        QVERIFY(!menu->menuItem(QStringLiteral("mPorproveedor"))->isEnabled());
    }
};

TALLER_TEST_MAIN(TestEntradasFichas)
#include "tst_entradasfichas.moc"
