// Sorting a list by its header: the first click sorts the clicked column upwards and every further click
// reverses the direction, whichever column is clicked; a click on a data row sorts nothing; where the flag is
// kept while the program runs, it is still there when the window is opened again. One table over the lists
// that sort.
#include "application.h"
#include "almacen.h"
#include "busquedaaseguradoras.h"
#include "database.h"
#include "fixture.h"
#include "frmaseguradoras.h"
#include "menu.h"
#include "headersort.h"
#include "programa.h"
#include "rejillas.h"
#include "scriptedmodal.h"
#include "testmain.h"

#include <QPushButton>
#include <QTest>
#include <functional>

class TestOrdenCabecera : public QObject, public ProgramaEnPrueba {
    Q_OBJECT

    // Opens the window of a list with three rows whose column 1 holds B2, A10, C1 in that order and whose
    // column 2 holds, row by row, Y, Z, X; returns the grid and its first data row.
    void datos(const QString &lista)
    {
        const bool almacen = lista == QLatin1String("warehouse articles");
        if (almacen)
            db()->execute(QStringLiteral("insert into Almacenes (Almacen) values ('NAVE')"));
        for (const auto &[c, n] : {std::pair{"B2", "Y"}, {"A10", "Z"}, {"C1", "X"}}) {
            db()->execute(almacen ? QStringLiteral("insert into Articulos (Codigo, Nombre, Almacen) values (?, ?, 'NAVE')")
                                  : QStringLiteral("insert into Aseguradoras (Codigo, Nombre, NIF) values (?, ?, 'N')"),
                          {QString::fromLatin1(c), QString::fromLatin1(n)});
        }
    }

    std::pair<FlexGrid *, int> abrir(const QString &lista)
    {
        if (lista == QLatin1String("warehouse articles")) {
            Almacen *w = form<Almacen>();
            menu->openWindow(w);
            return {w->MSHArticulos, 2};
        }
        BusquedaAseguradoras *b = form<BusquedaAseguradoras>();
        b->LlamadoDesde = menu;
        b->Show();
        return {b->MSHFlexGrid1, 1};
    }

    void cerrar(const QString &lista)
    {
        if (lista == QLatin1String("warehouse articles"))
            form<Almacen>()->Unload();
        else
            form<BusquedaAseguradoras>()->Unload();
    }

private slots:
    void init()
    {
        if (!prepararPrograma())
            return;
        mostrarMenu();
        menu->setPathPanel(RutaBD);
    }

    void cleanup() { terminar(); }

    void headerClicksAlternate_data()
    {
        QTest::addColumn<QString>("lista");
        QTest::newRow("warehouse articles") << "warehouse articles";
        QTest::newRow("insurer search") << "insurer search";
    }

    void headerClicksAlternate()
    {
        QFETCH(QString, lista);
        ScriptedModal script;
        datos(lista);
        auto [g, desde] = abrir(lista);
        QCOMPARE(rejillas::columna(g, 1, desde), (QStringList{"B2", "A10", "C1"}));
        rejillas::pulsarFila(g, desde + 1, 1);
        QCOMPARE(rejillas::columna(g, 1, desde), (QStringList{"B2", "A10", "C1"}));
        rejillas::pulsarCabecera(g, 1);
        QCOMPARE(rejillas::columna(g, 1, desde), (QStringList{"A10", "B2", "C1"}));
        rejillas::pulsarCabecera(g, 1);
        QCOMPARE(rejillas::columna(g, 1, desde), (QStringList{"C1", "B2", "A10"}));
        // Another column takes the next direction in turn: upwards.
        rejillas::pulsarCabecera(g, 2);
        QCOMPARE(rejillas::columna(g, 2, desde), (QStringList{"X", "Y", "Z"}));
        // Opened again, the list goes on from the flag it left: downwards.
        cerrar(lista);
        std::tie(g, desde) = abrir(lista);
        rejillas::pulsarCabecera(g, 1);
        QCOMPARE(rejillas::columna(g, 1, desde), (QStringList{"C1", "B2", "A10"}));
        script.verifyDone();
    }

    void theRuleOnABareGrid()
    {
        // The flag alone: a grid without a header row never sorts.
        HeaderSort orden;
        FlexGrid sinCabecera;
        sinCabecera.setFixedRows(0);
        QVERIFY(!orden.click(&sinCabecera));
        QVERIFY(!orden.ascending());
    }
};

TALLER_TEST_MAIN(TestOrdenCabecera)
#include "tst_ordencabecera.moc"
