// Every box of the warehouse, family, staff, department and insurer windows can be found by assistive
// technology: a label names it (its buddy) or it carries an accessible name, and every button without a
// caption has one. Each tab of the staff and insurer editors is looked at, in browsing and in editing.
#include "accesibilidad.h"
#include "application.h"
#include "almacen.h"
#include "busquedaaseguradoras.h"
#include "busquedaoperarios.h"
#include "database.h"
#include "departamentos.h"
#include "fixture.h"
#include "frmaseguradoras.h"
#include "menu.h"
#include "opcentrada.h"
#include "operarios.h"
#include "programa.h"
#include "scriptedmodal.h"
#include "testmain.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

class TestAccesibilidadFichas : public QObject, public ProgramaEnPrueba {
    Q_OBJECT

private slots:
    void init()
    {
        if (!prepararPrograma())
            return;
        auto db = Database::open(programa->databasePath());
        db->execute(QStringLiteral("insert into Almacenes (Almacen) values ('NAVE')"));
        db->execute(QStringLiteral("insert into Familias (Familia) values ('FILTROS')"));
        db->execute(QStringLiteral("insert into Articulos (Codigo, Nombre, Almacen, Familia) values ('A1', 'FILTRO', 'NAVE', 'FILTROS')"));
        db->execute(QStringLiteral("insert into Operarios (Codigo, Nombre, NIF, Telefono1) values ('1', 'ANA', '1A', '600')"));
        db->execute(QStringLiteral("insert into PreciosHora (Departamento, Precio) values ('CHAPA', 20)"));
        db->execute(QStringLiteral("insert into Aseguradoras (Codigo, Nombre, NIF) values ('M', 'MAPFRE', 'A1')"));
    }

    void cleanup() { terminar(); }

    void everyBoxHasAName_data()
    {
        QTest::addColumn<QString>("ventana");
        for (const char *v : {"Almacen", "Familias", "Operarios", "BusquedaOperarios", "Departamentos", "frmAseguradoras",
                              "BusquedaAseguradoras"})
            QTest::newRow(v) << QString::fromLatin1(v);
    }

    void everyBoxHasAName()
    {
        QFETCH(QString, ventana);
        ScriptedModal script;
        Menu *menu = form<Menu>();
        menu->Show();
        menu->setPathPanel(RutaBD);
        Form *w = nullptr;
        if (ventana == QLatin1String("Almacen")) w = form<Almacen>();
        else if (ventana == QLatin1String("Familias")) w = form<Familias>();
        else if (ventana == QLatin1String("Operarios")) w = form<Operarios>();
        else if (ventana == QLatin1String("BusquedaOperarios")) w = form<BusquedaOperarios>();
        else if (ventana == QLatin1String("Departamentos")) w = form<Departamentos>();
        else if (ventana == QLatin1String("frmAseguradoras")) w = form<frmAseguradoras>();
        else if (ventana == QLatin1String("BusquedaAseguradoras")) w = form<BusquedaAseguradoras>();
        QVERIFY(w);
        w->LlamadoDesde = menu;
        w->Show();
        QStringList faltan;
        auto *pestanas = w->findChild<QTabWidget *>(QStringLiteral("SSTab1"));
        for (int t = 0; t < (pestanas ? pestanas->count() : 1); ++t) {
            if (pestanas)
                pestanas->setCurrentIndex(t);
            faltan += cajasSinNombre(w);
        }
        // While editing, the date inputs of the staff editor are on show.
        if (auto *operarios = qobject_cast<Operarios *>(w)) {
            operarios->CmdModificar_Click();
            operarios->SSTab1->setCurrentIndex(0);
            faltan += cajasSinNombre(w);
        }
        faltan.removeDuplicates();
        QVERIFY2(faltan.isEmpty(), qPrintable(faltan.join(QLatin1String(", "))));
    }

    // The staff editor's dates: the box on show under "Fec. Nacimiento:" and "Fec. Alta:" (the bound box while
    // browsing, the date input while editing) is named by that label, as its buddy and its accessible name.
    void theStaffDatesOnShowAreNamedByTheirLabels()
    {
        ScriptedModal script;
        Menu *menu = form<Menu>();
        menu->Show();
        menu->setPathPanel(RutaBD);
        Operarios *w = form<Operarios>();
        w->LlamadoDesde = menu;
        w->Show();
        const QList<std::pair<QString, std::pair<QLineEdit *, OpcEntrada *>>> fechas = {
            {QStringLiteral("Fec. Nacimiento:"), {w->txtFechaNac, w->OpcFechaNac}},
            {QStringLiteral("Fec. Alta:"), {w->TxtFechaAlta, w->OpcFechaAlta}}};
        for (const bool editando : {false, true}) {
            if (editando)
                w->CmdModificar_Click();
            for (const auto &[texto, cajas] : fechas) {
                QWidget *enVista = editando ? static_cast<QWidget *>(cajas.second->MaskEd()) : cajas.first;
                QVERIFY(enVista->isVisibleTo(w));
                QLabel *etiqueta = nullptr;
                for (QLabel *l : w->findChildren<QLabel *>())
                    if (l->text() == texto)
                        etiqueta = l;
                QVERIFY(etiqueta);
                QVERIFY2(etiqueta->buddy() == enVista, qPrintable(texto + (editando ? QStringLiteral(" editing") : QStringLiteral(" browsing"))));
                QAccessibleInterface *acc = QAccessible::queryAccessibleInterface(enVista);
                QVERIFY(acc);
                QCOMPARE(acc->text(QAccessible::Name), texto);
            }
        }
        w->CmdCancelar_Click();
        script.verifyDone();
    }
};

TALLER_TEST_MAIN(TestAccesibilidadFichas)
#include "tst_accesibilidadfichas.moc"
