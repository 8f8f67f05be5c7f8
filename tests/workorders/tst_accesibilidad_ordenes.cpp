// Every box of the work-order windows can be found by assistive technology: a label names it (its buddy) or it
// carries an accessible name, and every button without a caption has one.
#include "accesibilidad.h"
#include "application.h"
#include "busquedaodts.h"
#include "database.h"
#include "fixture.h"
#include "frmimprodt.h"
#include "menu.h"
#include "odts.h"
#include "programa.h"
#include "registration.h"
#include "scriptedmodal.h"
#include "settings.h"
#include "testmain.h"

#include <QTabWidget>
#include <QTest>

// Each data row opens one of the three work-order windows over a database holding one client, one
// vehicle and one stored order, and collects the boxes that cajasSinNombre reports on it.
class TestAccesibilidadOrdenes : public QObject, public ProgramaEnPrueba {
    Q_OBJECT

private slots:
    void init()
    {
        // When the program cannot be prepared, init returns before the menu is pointed at the
        // database and before any row is inserted.
        if (!prepararPrograma())
            return;
        loadedForm<Menu>()->setPathPanel(RutaBD);
        auto db = Database::open(programa->databasePath());
        // The order below refers to client 1 and vehicle 1, so it relies on these first rows of
        // empty tables getting those ids.
        db->execute(QStringLiteral("insert into Clientes (Codigo, Nombre, NIF) values ('0001', 'ANA', '1A')"));
        db->execute(QStringLiteral("insert into Vehiculos (Id_Cli, Matricula, Marca, Modelo) values (1, '1234-BCD', 'SEAT', 'IBIZA')"));
        // NFactura 'No' keeps the order uninvoiced, because an invoiced order cannot be opened for
        // editing (see invoicedOrderIsRefused).
        db->execute(QStringLiteral("insert into ODTS (NODT, Fecha, Id_Cli, Id_Coche, NFactura) values ('ODT/0001', '2024-09-23', 1, 1, 'No')"));
    }

    void cleanup() { terminar(); }

    void everyBoxHasAName_data()
    {
        QTest::addColumn<QString>("ventana");
        // There is one row per window, named after it, and the test body branches on that name.
        for (const char *v : {"ODTS", "FrmImprODT", "BusquedaODTS"})
            QTest::newRow(v) << QString::fromLatin1(v);
    }

    void everyBoxHasAName()
    {
        QFETCH(QString, ventana);
        ScriptedModal script;
        Menu *menu = form<Menu>();
        QStringList faltan;
        if (ventana == QLatin1String("ODTS")) {
            // The editor is reached the way the list of orders opens a stored one, on its
            // work-order tab.
            QVERIFY(openStoredWorkOrder(QStringLiteral("ODT/0001"), menu, WorkOrderTab::WorkOrder));
            ODTS *e = form<ODTS>();
            // Each tab is made current in turn, so the boxes of every tab are checked while their
            // tab is the one shown.
            for (int t = 0; t < e->SSTab1->count(); ++t) {
                e->SSTab1->setCurrentIndex(t);
                faltan += cajasSinNombre(e);
            }
            // Guardado is set before the test ends, so the editor counts as having nothing pending
            // when it is closed.
            e->Guardado = true;
        } else {
            // The two other windows are opened as the menu would open them, with the menu named as
            // their caller before Show.
            Form *w = ventana == QLatin1String("FrmImprODT") ? static_cast<Form *>(form<FrmImprODT>())
                                                              : static_cast<Form *>(form<BusquedaODTS>());
            w->LlamadoDesde = menu;
            w->Show();
            faltan = cajasSinNombre(w);
        }
        // One box can be reported on several tabs, so duplicates are dropped before the names are
        // joined into the failure message.
        faltan.removeDuplicates();
        QVERIFY2(faltan.isEmpty(), qPrintable(faltan.join(QLatin1String(", "))));
    }
};

TALLER_TEST_MAIN(TestAccesibilidadOrdenes)
#include "tst_accesibilidad_ordenes.moc"
