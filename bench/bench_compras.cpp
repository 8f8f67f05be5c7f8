// How fast the supplier search, the purchase list and the purchase entry's article lookup answer a keystroke with
// 100 000 suppliers and 100 000 purchase lines: the real windows, offscreen, each key timed from the key press to
// the painted grid.
#include "application.h"
#include "busquedaproveedores.h"
#include "compras.h"
#include "database.h"
#include "fixture.h"
#include "listcompras.h"
#include "medidas.h"
#include "menu.h"
#include "settings.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QtTest>
#include <algorithm>
#include <cstdio>

namespace {

// Types each word one key at a time into the box (emptied quietly first) and times every key to the painted grid.
QList<double> teclear(QLineEdit *caja, QWidget *pintar, const QStringList &palabras)
{
    // One figure per key in milliseconds: three words of four letters give 12 entries, and 2 500
    // 000 ns on the timer is stored as 2.5.
    QList<double> ms;
    QElapsedTimer t;
    for (const QString &palabra : palabras) {
        {
            // Emptying the box with its signals blocked means whatever the window does when the
            // text changes runs only for the timed keys, not for the clearing.
            const QSignalBlocker quieto(caja);
            caja->clear();
        }
        for (const QChar c : palabra) {
            // Restarted for each key, so every figure covers that one key and its repaint, not the
            // keys before it.
            t.start();
            QTest::keyClicks(caja, QString(c));
            // repaint() paints at once rather than queueing an update, so the painting falls
            // inside the timed span.
            pintar->repaint();
            ms << t.nsecsElapsed() / 1e6;
        }
    }
    return ms;
}

void linea(const char *ventana, const char *opcion, const QList<double> &ms)
{
    // The 0.5, 0.9 and 1.0 percentiles give the median, the p90 and the maximum; the count is cast
    // to long long to match %lld.
    std::printf("| %s | %s | %lld | %.1f | %.1f | %.1f |\n", ventana, opcion, static_cast<long long>(ms.size()),
                percentil(ms, 0.5), percentil(ms, 0.9), percentil(ms, 1.0));
    // Flushed so each row appears as soon as it is measured, even when the output goes to a pipe.
    std::fflush(stdout);
}

void generar(Database &db)
{
    // One transaction for the whole script. A supplier's name is a surname picked by x % 7, a
    // trade by (x / 7) % 5, then x: x = 8 gives 'LOPEZ AUTOPIEZAS 8'. Purchase dates advance one
    // day every 100 lines from 2006-01-01, so x = 100 is dated 2006-01-02 with entry number
    // 'EN06/01/00100'.
    db.executeNative(QStringLiteral(
        "BEGIN;"
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 100000)"
        " INSERT INTO Proveedores (Codigo_Pro, Nombre, NIF)"
        " SELECT printf('%04d', x),"
        "  (CASE x % 7 WHEN 0 THEN 'GARCIA' WHEN 1 THEN 'LOPEZ' WHEN 2 THEN 'MARTIN' WHEN 3 THEN 'SANCHEZ'"
        "   WHEN 4 THEN 'PEREZ' WHEN 5 THEN 'GOMEZ' ELSE 'RUIZ' END) || ' ' ||"
        "  (CASE (x / 7) % 5 WHEN 0 THEN 'RECAMBIOS' WHEN 1 THEN 'AUTOPIEZAS' WHEN 2 THEN 'SUMINISTROS'"
        "   WHEN 3 THEN 'DISTRIBUCIONES' ELSE 'NEUMATICOS' END) || ' ' || x,"
        "  printf('B%08d', (x * 7919) % 100000000) FROM n;"
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20000)"
        " INSERT INTO Articulos (Codigo, Nombre, PrecioVenta, StockInicial)"
        " SELECT printf('A%05d', x), 'ARTICULO ' || x, (x % 500) + 0.5, x % 20 FROM n;"
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 100000)"
        " INSERT INTO Entradas (Id_Pro, Id_Art, Cantidad, Descuento, NEntrada, Fecha, NAlbaran, Precio)"
        " SELECT 1 + (x * 37) % 100000, 1 + (x * 13) % 20000, 1 + x % 9, x % 20,"
        "  printf('EN%s/%05d', strftime('%y/%m', date('2006-01-01', '+' || (x / 100) || ' days')), x % 1000),"
        "  date('2006-01-01', '+' || (x / 100) || ' days'), 'ALB-' || (x % 5000), (x % 300) + 0.25 FROM n;"
        "COMMIT;"));
}

}  // namespace

int runPurchaseBench()
{
    // An empty result means the test program could not be set up, and the bench returns 1.
    const auto carpeta = programaDePrueba();
    if (!carpeta)
        return 1;
    TempProgram &programa = *carpeta;
    RutaBD = programa.databasePath();
    Database &db = *Database::open(RutaBD);
    QElapsedTimer reloj;
    reloj.start();
    // The clock covers only the generation of the rows, not opening the database.
    generar(db);
    std::printf("Compras: 100000 proveedores, 20000 artículos, 100000 líneas de compra (generadas en %.1f s)\n\n",
                reloj.elapsed() / 1000.0);
    settings::loadConf();
    Menu *menu = loadedForm<Menu>();
    menu->setPathPanel(RutaBD);

    std::printf("| ventana | opción | pulsaciones | mediana ms | p90 ms | máx ms |\n|---|---|---:|---:|---:|---:|\n");
    BusquedaProveedores *b = form<BusquedaProveedores>();
    b->Desde = QStringLiteral("Informe");
    b->LlamadoDesde = menu;
    reloj.start();
    b->Show();
    // Taken as soon as Show returns, before waiting for the window to be exposed.
    const double aperturaBusqueda = reloj.nsecsElapsed() / 1e6;
    (void)QTest::qWaitForWindowExposed(b);
    const char *opciones[] = {"Código", "NIF", "Nombre", "Apellido"};
    const QStringList textos[] = {{QStringLiteral("0123"), QStringLiteral("9876"), QStringLiteral("5000")},
                                  {QStringLiteral("B123"), QStringLiteral("B007"), QStringLiteral("B999")},
                                  {QStringLiteral("GARCIA"), QStringLiteral("RUIZ N"), QStringLiteral("PEREZ S")},
                                  {QStringLiteral("RECAM"), QStringLiteral("NEUMA"), QStringLiteral("SUMIN")}};
    // Option o goes with opciones[o] and textos[o]; the radio is checked before typing, so each
    // row times that search mode only.
    for (int o = 0; o < 4; ++o) {
        b->Option1[o]->setChecked(true);
        linea("Proveedores", opciones[o], teclear(b->txtBusqueda, b->MSHFlexGrid1->viewport(), textos[o]));
    }
    b->Unload();

    ListCompras *l = form<ListCompras>();
    l->LlamadoDesde = menu;
    reloj.start();
    l->Show();
    const double aperturaLista = reloj.nsecsElapsed() / 1e6;
    (void)QTest::qWaitForWindowExposed(l);
    const char *opcionesLista[] = {"Fecha", "Proveedor", "Articulo", "Nº Entrada", "Nº Albaran"};
    const QStringList textosLista[] = {{QStringLiteral("05/04/2007"), QStringLiteral("31/12/2008")},
                                       {QStringLiteral("GARCIA"), QStringLiteral("RUIZ")},
                                       {QStringLiteral("ARTICULO 1"), QStringLiteral("ARTICULO 99")},
                                       {QStringLiteral("EN07/04"), QStringLiteral("EN08/12/0")},
                                       {QStringLiteral("ALB-12"), QStringLiteral("ALB-4999")}};
    for (int o = 0; o < 5; ++o) {
        l->Option1[o]->setChecked(true);
        linea("Listado de compras", opcionesLista[o], teclear(l->txtBusqueda, l->MSHCompras->viewport(), textosLista[o]));
    }
    l->Unload();

    Compras *c = form<Compras>();
    c->LlamadoDesde = menu;
    c->Show();
    (void)QTest::qWaitForWindowExposed(c);
    // Here the whole window is repainted after each key, not a grid's viewport as in the two lists
    // above.
    linea("Compras", "Cód. Artículo", teclear(c->TxtCodArt, c, {QStringLiteral("A01234"), QStringLiteral("A19999")}));
    c->Guardado = true;
    c->Unload();

    // Both opening times were taken earlier and are printed only after the keystroke table, so the
    // table stays unbroken.
    std::printf("\nApertura: búsqueda de proveedores %.1f ms, listado de compras %.1f ms\n", aperturaBusqueda, aperturaLista);
    FormRegistry::clear();
    Database::closeAll();
    return 0;
}
