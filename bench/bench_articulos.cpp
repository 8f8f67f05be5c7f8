// How fast the article picker answers a keystroke in a large catalogue (100 000 articles): the real window,
// offscreen, typing codes and descriptions taken from the data one key at a time. Each keystroke is timed from
// the key press to the painted grid (key filter, re-query, record set, grid rebind, panel, paint); the same query
// read whole through Database::rows is timed for comparison.
#include "application.h"
#include "busquedaarticulos.h"
#include "busquedaclientes.h"
#include "database.h"
#include "fixture.h"
#include "likerange.h"
#include "medidas.h"
#include "menu.h"
#include "settings.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSignalBlocker>
#include <QtTest>
#include <algorithm>
#include <cstdio>

namespace {

// Rows that llenar inserts into Articulos, and the size of the catalogue the picker searches.
constexpr int Articulos = 100000;
// Words picked per search option; palabras picks rows at random with replacement, so the same word
// can come up twice.
constexpr int Palabras = 30;
// At most this many keys are typed per word; a shorter word is typed whole, so "ECO" gives three
// timed keystrokes.
constexpr int Teclas = 5;

// One entry per timed keystroke in each list: ventana is key press to painted grid, directo is the
// same query read through Database::rows, filas is the rows the grid then lists.
struct Cifras {
    QList<double> ventana, directo, filas;
};

void linea(const QString &opcion, const Cifras &c)
{
    // Columns: keystrokes timed, median rows listed, then median, 90th percentile and worst window
    // time, and the median direct read.
    std::printf("| Artículos | %s | %lld | %.0f | %.1f | %.1f | %.1f | %.1f |\n", qPrintable(opcion),
                static_cast<long long>(c.ventana.size()), percentil(c.filas, 0.5), percentil(c.ventana, 0.5),
                percentil(c.ventana, 0.9), percentil(c.ventana, 1.0), percentil(c.directo, 0.5));
    std::fflush(stdout);
}

// A catalogue of a parts shop: codes of a maker's prefix and a number, descriptions of a kind of part and a
// qualifier, prices, discounts and stocks.
void llenar(Database &db, QRandomGenerator &azar)
{
    // A code is one of these prefixes plus a random number padded to six digits, e.g. prefix "BOS"
    // and 42 give "BOS000042"; with random numbers a code can repeat.
    const char *const marcas[] = {"BOS", "VAL", "FEB", "SKF", "MAN", "MAH", "NGK", "BRE", "TRW", "ATE", "LUK", "SAC",
                                  "GAT", "DAY", "CON", "FIL", "PUR", "KNE", "HEL", "OSR", "PHI", "VAR", "EXI", "MON"};
    const char *const piezas[] = {"FILTRO ACEITE", "FILTRO AIRE", "FILTRO COMBUSTIBLE", "FILTRO HABITACULO", "PASTILLAS FRENO",
                                  "DISCO FRENO", "ZAPATA FRENO", "BUJIA", "CORREA DISTRIBUCION", "CORREA AUXILIAR",
                                  "AMORTIGUADOR", "ROTULA", "BOMBA AGUA", "TERMOSTATO", "EMBRAGUE KIT", "ESCOBILLA",
                                  "LAMPARA H7", "LAMPARA H4", "BATERIA", "RADIADOR", "SILENTBLOCK", "JUNTA CULATA",
                                  "SENSOR ABS", "SONDA LAMBDA", "ACEITE 5W30", "ACEITE 10W40", "LIQUIDO FRENOS",
                                  "ANTICONGELANTE", "RODAMIENTO RUEDA", "BIELETA"};
    const char *const calificativos[] = {"DELANTERO", "TRASERO", "IZQUIERDO", "DERECHO", "REFORZADO", "ORIGINAL", "SPORT",
                                         "DIESEL", "GASOLINA", "UNIVERSAL", "LARGA DURACION", "ECO"};
    // Every insert runs inside this one action, which is committed once after the loop.
    Database::Action accion(Database::open(db.path()));
    for (int i = 0; i < Articulos; ++i) {
        const QString codigo = QString::fromLatin1(marcas[azar.bounded(int(std::size(marcas)))])
            + QStringLiteral("%1").arg(azar.bounded(1000000), 6, 10, QLatin1Char('0'));
        // A description is piece, qualifier and a number from 0 to 999, e.g. "BUJIA ECO 17".
        const QString nombre = QString::fromLatin1(piezas[azar.bounded(int(std::size(piezas)))]) + QLatin1Char(' ')
            + QString::fromLatin1(calificativos[azar.bounded(int(std::size(calificativos)))]) + QLatin1Char(' ')
            + QString::number(azar.bounded(1000));
        // Price is bounded(100000)/100.0, so 0.00 to 999.99; discount 0 to 39, initial stock 0 to
        // 49, minimum stock 0 to 9.
        db.execute(QStringLiteral("insert into Articulos (Codigo, Nombre, Familia, StockInicial, PrecioVenta, Descuento, "
                                  "StockMinimo) values (?, ?, ?, ?, ?, ?, ?)"),
                   {codigo, nombre, QStringLiteral("RECAMBIOS"), azar.bounded(50), azar.bounded(100000) / 100.0,
                    azar.bounded(40), azar.bounded(10)});
    }
    accion.commit();
}

QStringList palabras(Database &db, const QString &sql, QRandomGenerator &azar)
{
    const QList<QVariantList> filas = db.rows(sql);
    QStringList out;
    // The check on filas stops the loop on an empty table, which would otherwise never reach
    // Palabras words.
    while (out.size() < Palabras && !filas.isEmpty())
        out << filas.at(int(azar.bounded(quint32(filas.size())))).value(0).toString().toUpper();
    return out;
}

Cifras teclear(BusquedaArticulos *b, const QStringList &lista, Database &db)
{
    Cifras c;
    QElapsedTimer t;
    for (const QString &palabra : lista) {
        {
            // The blocker keeps the clearing from firing the window's re-query, so only the typed
            // keys are timed.
            const QSignalBlocker quieto(b->txtBusqueda);
            b->txtBusqueda->clear();
        }
        for (int i = 0; i < std::min<qsizetype>(Teclas, palabra.size()); ++i) {
            t.start();
            QTest::keyClicks(b->txtBusqueda, QString(palabra.at(i)));
            // Painting the viewport here puts the grid's paint inside the measured time.
            b->MSHFlexGrid1->viewport()->repaint();
            c.ventana << t.nsecsElapsed() / 1e6;
            // The grid's row count less two, clamped so that a near-empty grid counts as zero.
            c.filas << std::max(0, b->MSHFlexGrid1->Rows() - 2);
            t.start();
            // The window's own record source, bound to the typed text through likerange::literal
            // with a trailing %, gives the direct figure for the same search.
            db.rows(b->AdodcArticulos->RecordSource(), {likerange::literal(b->txtBusqueda->text()) + QLatin1Char('%')});
            c.directo << t.nsecsElapsed() / 1e6;
        }
    }
    return c;
}

// Emptying the box lists every article again.
Cifras vaciar(BusquedaArticulos *b, Database &db)
{
    Cifras c;
    QElapsedTimer t;
    // Each of five rounds sets "F" quietly and deletes it with Backspace, so the window lists the
    // whole catalogue; the direct read binds plain "%" to match.
    for (int i = 0; i < 5; ++i) {
        {
            const QSignalBlocker quieto(b->txtBusqueda);
            b->txtBusqueda->setText(QStringLiteral("F"));
        }
        // The cursor must sit after the F, or Backspace would delete nothing and no re-query would
        // happen.
        b->txtBusqueda->setCursorPosition(1);
        t.start();
        QTest::keyClick(b->txtBusqueda, Qt::Key_Backspace);
        b->MSHFlexGrid1->viewport()->repaint();
        c.ventana << t.nsecsElapsed() / 1e6;
        c.filas << std::max(0, b->MSHFlexGrid1->Rows() - 2);
        t.start();
        db.rows(b->AdodcArticulos->RecordSource(), {QStringLiteral("%")});
        c.directo << t.nsecsElapsed() / 1e6;
    }
    return c;
}

}  // namespace

int runArticlePickerBench()
{
    const auto carpeta = programaDePrueba();
    if (!carpeta)
        return 1;
    TempProgram &programa = *carpeta;
    // The fixed seed makes the catalogue and the words typed the same on every run, so figures
    // from runs can be compared.
    QRandomGenerator azar(2008);
    Database &db = *Database::open(programa.databasePath());
    QElapsedTimer reloj;
    reloj.start();
    llenar(db, azar);
    std::printf("\nSelección de artículos: %d artículos (generados en %.1f s)\n\n", Articulos, reloj.elapsed() / 1000.0);

    // The global path is set before the menu and the picker are made, so both work on the
    // generated file.
    RutaBD = programa.databasePath();
    Menu *menu = loadedForm<Menu>();
    menu->setPathPanel(RutaBD);
    std::printf("| ventana | opción | pulsaciones | filas (mediana) | mediana ms | p90 ms | máx ms | Database::rows, mediana ms |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---:|\n");

    BusquedaArticulos *b = form<BusquedaArticulos>();
    b->LlamadoDesde = menu;
    // Only Show is timed as the opening, the loading of the full list; waiting for exposure comes
    // after.
    reloj.start();
    b->Show();
    const double apertura = reloj.nsecsElapsed() / 1e6;
    if (!QTest::qWaitForWindowExposed(b))
        std::fprintf(stderr, "article picker not exposed\n");
    b->Option1[0]->setChecked(true);
    linea(QStringLiteral("Codigo"), teclear(b, palabras(db, QStringLiteral("select Codigo from Articulos"), azar), db));
    b->Option1[1]->setChecked(true);
    linea(QStringLiteral("Descripcion"), teclear(b, palabras(db, QStringLiteral("select Nombre from Articulos"), azar), db));
    // The description option is still checked, so the emptying is measured on it.
    linea(QStringLiteral("Descripcion, vaciar"), vaciar(b, db));
    b->Unload();
    std::printf("\nApertura (carga de la lista completa): selección de artículos %.1f ms\n", apertura);
    // Windows are cleared before all databases are closed, ending the run with nothing left open.
    FormRegistry::clear();
    Database::closeAll();
    return 0;
}
