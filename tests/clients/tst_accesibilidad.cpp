// Every box of every window can be found by assistive technology: a label names it (its buddy) or it carries
// an accessible name, and every button without a caption has one.
#include "accesibilidad.h"
#include "application.h"
#include "busquedaclientes.h"
#include "busquedavehiculos.h"
#include "clientes.h"
#include "configinf.h"
#include "database.h"
#include "datosempresa.h"
#include "etiquetas.h"
#include "fechas.h"
#include "fixture.h"
#include "programa.h"
#include "historialveh.h"
#include "inicial2.h"
#include "menu.h"
#include "opcentrada.h"
#include "scriptedmodal.h"
#include "settings.h"
#include "testmain.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

class TestAccesibilidad : public QObject, public ProgramaEnPrueba {
    Q_OBJECT

private slots:
    void init()
    {
        if (!prepararPrograma())
            return;
        auto db = Database::open(programa->databasePath());
        db->execute(QStringLiteral("insert into Clientes (Codigo, Nombre, NIF) values ('0001', 'ANA', '1A')"));
        db->execute(QStringLiteral("insert into Vehiculos (Id_Cli, Matricula, Marca, Modelo) values (1, '1234-BCD', 'SEAT', 'IBIZA')"));
        db->execute(QStringLiteral("insert into DatosEmpresa (Nombre) values ('TALLER')"));
    }

    void cleanup() { terminar(); }

    void aBoxWithoutALabelIsFound()
    {
        QWidget ventana;
        auto *sola = new QLineEdit(&ventana);
        sola->setObjectName(QStringLiteral("sola"));
        auto *nombrada = new QLineEdit(&ventana);
        (new QLabel(QStringLiteral("Nombre:"), &ventana))->setBuddy(nombrada);
        auto *dibujo = new QPushButton(&ventana);
        dibujo->setObjectName(QStringLiteral("dibujo"));
        QCOMPARE(cajasSinNombre(&ventana), (QStringList{QStringLiteral("QLineEdit sola"), QStringLiteral("button dibujo")}));
    }

    // Counting every box not hidden itself reaches the pages of a tab control that are not shown; a box hidden
    // for good is left out either way.
    void boxesOnPagesNotShownCountWhenAskedFor()
    {
        QWidget ventana;
        auto *pestanas = new QTabWidget(&ventana);
        auto *primera = new QWidget;
        auto *segunda = new QWidget;
        pestanas->addTab(primera, QStringLiteral("Uno"));
        pestanas->addTab(segunda, QStringLiteral("Dos"));
        (new QLineEdit(segunda))->setObjectName(QStringLiteral("detras"));
        auto *oculta = new QLineEdit(primera);
        oculta->setObjectName(QStringLiteral("oculta"));
        oculta->hide();
        pestanas->setCurrentIndex(0);
        QCOMPARE(cajasSinNombre(&ventana), QStringList());
        QCOMPARE(cajasSinNombre(&ventana, ControlesContados::NoOcultos), QStringList{QStringLiteral("QLineEdit detras")});
    }

    void everyBoxHasAName_data()
    {
        QTest::addColumn<QString>("ventana");
        for (const char *v : {"Inicial2", "Menu", "DatosEmpresa", "ConfigInf", "Clientes", "BusquedaClientes",
                              "BusquedaVehiculos", "HistorialVeh", "Fechas", "Etiquetas"})
            QTest::newRow(v) << QString::fromLatin1(v);
    }

    void everyBoxHasAName()
    {
        QFETCH(QString, ventana);
        ScriptedModal script;
        Form *w = abrir(ventana);
        if (auto *clientes = qobject_cast<Clientes *>(w)) {
            QStringList faltan;
            for (int t = 0; t < clientes->SSTab1->count(); ++t) {
                clientes->SSTab1->setCurrentIndex(t);
                faltan += cajasSinNombre(w);
            }
            faltan.removeDuplicates();
            QVERIFY2(faltan.isEmpty(), qPrintable(faltan.join(QLatin1String(", "))));
        } else {
            const QStringList faltan = cajasSinNombre(w);
            QVERIFY2(faltan.isEmpty(), qPrintable(faltan.join(QLatin1String(", "))));
        }
    }

private:
    // Opens a window from the main window, as its tests above need it.
    static Form *abrir(const QString &ventana)
    {
        Menu *menu = form<Menu>();
        menu->Show();
        Form *w = nullptr;
        if (ventana == QLatin1String("Inicial2")) w = form<Inicial2>();
        else if (ventana == QLatin1String("Menu")) w = menu;
        else if (ventana == QLatin1String("DatosEmpresa")) w = form<DatosEmpresa>();
        else if (ventana == QLatin1String("ConfigInf")) w = form<ConfigInf>();
        else if (ventana == QLatin1String("Clientes")) w = form<Clientes>();
        else if (ventana == QLatin1String("BusquedaClientes")) w = form<BusquedaClientes>();
        else if (ventana == QLatin1String("BusquedaVehiculos")) w = form<BusquedaVehiculos>();
        else if (ventana == QLatin1String("Fechas")) w = form<Fechas>();
        else if (ventana == QLatin1String("Etiquetas")) w = form<Etiquetas>();
        if (ventana == QLatin1String("HistorialVeh")) {
            HistorialVeh::Abrir(menu, 1);
            w = form<HistorialVeh>();
        } else {
            w->LlamadoDesde = menu;
            w->Show();
        }
        return w;
    }

private slots:

    // Every grid of every window is named like its caption or purpose, on every tab.
    void everyGridHasAName_data() { everyBoxHasAName_data(); }

    void everyGridHasAName()
    {
        QFETCH(QString, ventana);
        ScriptedModal script;
        Form *w = abrir(ventana);
        QStringList faltan;
        const auto mirar = [&] {
            for (QAbstractItemView *g : w->findChildren<QAbstractItemView *>()) {
                if (qobject_cast<QAbstractItemView *>(g->parentWidget()) || !g->objectName().size())
                    continue;
                QAccessibleInterface *i = QAccessible::queryAccessibleInterface(g);
                if (!i || i->text(QAccessible::Name).trimmed().isEmpty())
                    faltan << g->objectName();
            }
        };
        mirar();
        if (auto *clientes = qobject_cast<Clientes *>(w)) {
            for (int t = 0; t < clientes->SSTab2->count(); ++t) {
                clientes->SSTab2->setCurrentIndex(t);
                mirar();
            }
        }
        faltan.removeDuplicates();
        QVERIFY2(faltan.isEmpty(), qPrintable(faltan.join(QLatin1String(", "))));
    }

    // The vehicle's dates: the box on show under "Fecha Venta:" and "Fecha ITV:" (the bound box while browsing,
    // the date input while a vehicle is written) reads out its label's text.
    void theVehicleDatesOnShowAreNamedByTheirLabels()
    {
        ScriptedModal script;
        auto *w = static_cast<Clientes *>(abrir(QStringLiteral("Clientes")));
        w->SSTab1->setCurrentIndex(1);
        const QList<std::tuple<QString, QLineEdit *, QLineEdit *>> fechas = {
            {QStringLiteral("Fecha Venta:"), w->txtFechaVenta, w->OpcFechaVenta->MaskEd()},
            {QStringLiteral("Fecha ITV:"), w->txtFechaItv, w->OpcFechaItv->MaskEd()}};
        for (const bool editando : {false, true}) {
            if (editando)
                w->CmdModificarV_Click();
            for (const auto &[texto, enlazada, entrada] : fechas) {
                QLineEdit *enVista = editando ? entrada : enlazada;
                QVERIFY(enVista->isVisibleTo(w));
                QAccessibleInterface *acc = QAccessible::queryAccessibleInterface(enVista);
                QVERIFY(acc);
                QCOMPARE(acc->text(QAccessible::Name), texto);
            }
        }
        w->CmdCancelarV_Click();
        script.verifyDone();
    }

    // A label that shows a value reads out what it shows (nothing when it is empty), never its caption; the
    // status bar's panels read out the path, the date and the time they show.
    void valuesAndPanelsReadWhatTheyShow()
    {
        ScriptedModal script;
        Menu *menu = form<Menu>();
        menu->Show();
        menu->setPathPanel(RutaBD);
        menu->Timer1_Timer();
        for (const char *nombre : {"Panel1", "Panel3", "Panel4"}) {
            auto *panel = menu->findChild<QLabel *>(QString::fromLatin1(nombre));
            QVERIFY(panel && !panel->text().isEmpty());
            QCOMPARE(QAccessible::queryAccessibleInterface(panel)->text(QAccessible::Name), panel->text());
        }

        // A vehicle whose owner has no mobile nor fax: those value labels read nothing.
        Database::open(programa->databasePath())
            ->execute(QStringLiteral("insert into ODTS (NODT, Fecha, Id_Cli, Id_Coche) values ('ODT/1', '2024-01-02', 1, 1)"));
        HistorialVeh::Abrir(menu, 1);
        HistorialVeh *h = form<HistorialVeh>();
        QCOMPARE(h->LblMatricula->text(), QStringLiteral("1234-BCD"));
        for (QLabel *l : {h->LblMatricula, h->LblNombre, h->LblMovil, h->LblFax})
            QCOMPARE(QAccessible::queryAccessibleInterface(l)->text(QAccessible::Name), l->text());
        QVERIFY(h->LblFax->text().isEmpty());
    }
};

TALLER_TEST_MAIN(TestAccesibilidad)
#include "tst_accesibilidad.moc"
