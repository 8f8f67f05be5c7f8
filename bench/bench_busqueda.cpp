// How fast the client search and the vehicle search answer a keystroke in a large workshop (100 000 clients,
// 200 000 vehicles): the real windows, offscreen, typing words taken from the data one key at a time. Each
// keystroke is timed from the key press to the painted grid (key filter, re-query, record set, grid rebind,
// paint); the same query run directly through Database::rows is timed for comparison.
#include "application.h"
#include "busquedaclientes.h"
#include "busquedavehiculos.h"
#include "database.h"
#include "datacontrol.h"
#include "flexgrid.h"
#include "likerange.h"
#include "medidas.h"
#include "recordset.h"
#include "demodata.h"
#include "fixture.h"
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
#include <malloc.h>
#include <functional>

namespace {

constexpr int PalabrasPorOpcion = 30;
constexpr int TeclasPorPalabra = 5;

struct Cifras {
    QList<double> ventana;   // ms per keystroke in the window, from the key press to the painted grid
    QList<double> cuenta;    // ms from the key press until the list knows its count (the scroll bar is whole)
    QList<double> igual;     // ms for SQLite doing the same work: the first rows and the count of the query
    QList<double> directo;   // ms for the whole answer read through Database::rows
    QList<double> filas;     // rows listed after the keystroke
};

// The list's count is learnt after the grid shows: waits for it, as the event loop does between keys.
void esperarCuenta(FlexGrid *grid)
{
    const DataControl *control = grid->DataSource();
    const Recordset *rs = control ? control->recordset() : nullptr;
    while (rs && rs->isOpen() && !rs->countKnown())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::processEvents();
}

// SQLite doing what the window does for a keystroke: the first 257 rows of the query and its count.
void mismoTrabajo(Database &db, const QString &sql, const QVariantList &params)
{
    db.rows(sql + QStringLiteral(" LIMIT 257"), params);
    db.scalar(QStringLiteral("SELECT count(*) FROM (") + sql + QLatin1Char(')'), params);
}

qsizetype filasDe(FlexGrid *grid)
{
    return std::max(0, grid->model()->rowCount() - 1);
}

void linea(const char *ventana, const QString &opcion, const Cifras &c)
{
    std::printf("| %s | %s | %lld | %.0f | %.1f | %.1f | %.1f | %.1f | %.1f | %.1f |\n", ventana, qPrintable(opcion),
                static_cast<long long>(c.ventana.size()), percentil(c.filas, 0.5), percentil(c.ventana, 0.5),
                percentil(c.ventana, 0.9), percentil(c.ventana, 1.0), percentil(c.cuenta, 0.5), percentil(c.igual, 0.5),
                percentil(c.directo, 0.5));
    std::fflush(stdout);
}

// Words to type for one option: values of a column of random rows of the data, upper-cased as typed.
QStringList palabras(Database &db, const QString &sql, QRandomGenerator &azar)
{
    const QList<QVariantList> filas = db.rows(sql);
    QStringList out;
    while (out.size() < PalabrasPorOpcion && !filas.isEmpty()) {
        const QString v = filas.at(int(azar.bounded(quint32(filas.size())))).value(0).toString().trimmed().toUpper();
        if (!v.isEmpty())
            out << v;
    }
    return out;
}

// Types each word into the box, one key at a time after emptying the box quietly, and times every keystroke.
// `patron` gives the bound pattern the window made of the text, `consulta` the window's record source.
Cifras teclear(QLineEdit *caja, FlexGrid *grid, const QStringList &lista, const std::function<QString()> &consulta,
               const std::function<QString(const QString &)> &patron, Database &db)
{
    Cifras c;
    QElapsedTimer t;
    for (const QString &palabra : lista) {
        {
            const QSignalBlocker quieto(caja);
            caja->clear();
        }
        for (int i = 0; i < std::min<qsizetype>(TeclasPorPalabra, palabra.size()); ++i) {
            t.start();
            QTest::keyClicks(caja, QString(palabra.at(i)));
            grid->viewport()->repaint();
            c.ventana << t.nsecsElapsed() / 1e6;
            esperarCuenta(grid);
            c.cuenta << t.nsecsElapsed() / 1e6;
            c.filas << filasDe(grid);
            t.start();
            mismoTrabajo(db, consulta(), {patron(caja->text())});
            c.igual << t.nsecsElapsed() / 1e6;
            t.start();
            db.rows(consulta(), {patron(caja->text())});
            c.directo << t.nsecsElapsed() / 1e6;
            malloc_trim(0);
        }
    }
    return c;
}

// Emptying the box lists everything again: the slowest keystroke there is.
Cifras vaciar(QLineEdit *caja, FlexGrid *grid, const QString &texto, const std::function<QString()> &consulta,
              const std::function<QString(const QString &)> &patron, Database &db)
{
    Cifras c;
    QElapsedTimer t;
    for (int i = 0; i < 5; ++i) {
        {
            const QSignalBlocker quieto(caja);
            caja->setText(texto);
        }
        caja->setCursorPosition(int(texto.size()));
        t.start();
        QTest::keyClick(caja, Qt::Key_Backspace);
        grid->viewport()->repaint();
        c.ventana << t.nsecsElapsed() / 1e6;
        esperarCuenta(grid);
        c.cuenta << t.nsecsElapsed() / 1e6;
        c.filas << filasDe(grid);
        t.start();
        mismoTrabajo(db, consulta(), {patron(caja->text())});
        c.igual << t.nsecsElapsed() / 1e6;
        t.start();
        db.rows(consulta(), {patron(caja->text())});
        c.directo << t.nsecsElapsed() / 1e6;
        // Freeing a whole answer leaves the heap in millions of small pieces, which the next allocation would
        // gather up inside the next keystroke's time: settled here, outside it.
        malloc_trim(0);
    }
    return c;
}

}  // namespace

// The program's private memory (anonymous pages: heap and stacks, not the file's pages mapped by SQLite), in MB.
double memoriaPrivada()
{
    malloc_trim(0);  // what the heap freed goes back to the system, so that the figure is what is in use
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &l : f.readAll().split('\n')) {
        if (l.startsWith("RssAnon:"))
            return l.mid(8).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// A whole list on screen: from the key that empties the box to the painted grid, the count's arrival, the jump
// to the last row (Ctrl+End, as far as a list goes) and the memory it takes against the same window with an
// empty list.
void listaEntera(const char *ventana, QLineEdit *caja, FlexGrid *grid)
{
    QElapsedTimer t;
    {
        const QSignalBlocker quieto(caja);
        caja->setText(QStringLiteral("ZZZZZZ"));
    }
    caja->setCursorPosition(6);
    QTest::keyClick(caja, Qt::Key_Z);  // nothing matches
    esperarCuenta(grid);
    QTest::qWait(50);
    const double vacia = memoriaPrivada();
    {
        const QSignalBlocker quieto(caja);
        caja->setText(QStringLiteral("J"));
    }
    caja->setCursorPosition(1);
    t.start();
    QTest::keyClick(caja, Qt::Key_Backspace);
    grid->viewport()->repaint();
    const double mostrar = t.nsecsElapsed() / 1e6;
    esperarCuenta(grid);
    const double cuenta = t.nsecsElapsed() / 1e6;
    // The user goes to the end a moment after the list shows.
    QTest::qWait(300);
    grid->setFocus();
    t.start();
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    grid->viewport()->repaint();
    const double saltar = t.nsecsElapsed() / 1e6;
    const QString ultima = grid->TextMatrix(grid->Row(), 1);
    QTest::qWait(50);
    const double llena = memoriaPrivada();
    std::printf("| %s | %lld | %.1f | %.1f | %.1f | %.1f (%.1f → %.1f) | %s |\n", ventana, static_cast<long long>(filasDe(grid)),
                mostrar, cuenta, saltar, llena - vacia, vacia, llena, qPrintable(ultima));
    std::fflush(stdout);
}

int runSearchBench(int clientes)
{
    QElapsedTimer reloj;
    reloj.start();
    DemoDataCounts cuenta;
    const std::unique_ptr<TempProgram> programa = programaConClientes(clientes, 2.0, &cuenta);
    if (!programa)
        return 1;
    std::printf("Búsquedas: %d clientes, %d vehículos (generados en %.1f s)\n\n", cuenta.clients, cuenta.vehicles,
                reloj.elapsed() / 1000.0);

    RutaBD = programa->databasePath();
    Menu *menu = loadedForm<Menu>();
    menu->setPathPanel(RutaBD);
    Database &db = *Database::open(RutaBD);
    QRandomGenerator azar(2008);

    std::printf("| ventana | opción | pulsaciones | filas (mediana) | mediana ms | p90 ms | máx ms | cuenta lista, mediana ms "
                "| SQLite, primeras filas y cuenta, mediana ms | SQLite, respuesta entera, mediana ms |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");

    // The client search.
    BusquedaClientes *bc = form<BusquedaClientes>();
    bc->LlamadoDesde = menu;
    reloj.start();
    bc->Show();
    const double aperturaClientes = reloj.nsecsElapsed() / 1e6;
    if (!QTest::qWaitForWindowExposed(bc))
        std::fprintf(stderr, "client search not exposed\n");
    const QStringList opcionesClientes = {QStringLiteral("Código"), QStringLiteral("NIF"), QStringLiteral("Nombre"),
                                          QStringLiteral("Apellido"), QStringLiteral("Matricula")};
    const QStringList columnasClientes = {
        QStringLiteral("select Codigo from Clientes"), QStringLiteral("select NIF from Clientes"),
        QStringLiteral("select Nombre from Clientes"),
        QStringLiteral("select substr(Nombre, instr(Nombre, ' ') + 1) from Clientes where instr(Nombre, ' ') > 0"),
        QStringLiteral("select Matricula from Vehiculos")};
    auto consultaClientes = [bc] { return bc->AdodcClientes->RecordSource(); };
    for (int o = 0; o < opcionesClientes.size(); ++o) {
        bc->Option1[o]->setChecked(true);
        auto patron = [o](const QString &t) {
            return (o == 3 ? QStringLiteral("% ") : QString()) + likerange::literal(t) + QLatin1Char('%');
        };
        const QStringList lista = palabras(db, columnasClientes.at(o), azar);
        linea("Clientes", opcionesClientes.at(o), teclear(bc->txtBusqueda, bc->MSHFlexGrid1, lista, consultaClientes, patron, db));
    }
    bc->Option1[2]->setChecked(true);
    linea("Clientes", QStringLiteral("Nombre, vaciar"),
          vaciar(bc->txtBusqueda, bc->MSHFlexGrid1, QStringLiteral("J"), consultaClientes,
                 [](const QString &t) { return likerange::literal(t) + QLatin1Char('%'); }, db));
    std::printf("\n| lista | filas | mostrar ms | cuenta lista ms | saltar a la última fila ms | memoria privada añadida MB (lista vacía → llena) | última fila |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---|\n");
    listaEntera("Clientes, todos", bc->txtBusqueda, bc->MSHFlexGrid1);
    bc->Unload();

    // The vehicle search.
    BusquedaVehiculos *bv = form<BusquedaVehiculos>();
    bv->LlamadoDesde = menu;
    reloj.start();
    bv->Show();
    const double aperturaVehiculos = reloj.nsecsElapsed() / 1e6;
    if (!QTest::qWaitForWindowExposed(bv))
        std::fprintf(stderr, "vehicle search not exposed\n");
    const QStringList opcionesVehiculos = {QStringLiteral("Matrícula"), QStringLiteral("Marca"), QStringLiteral("Modelo"),
                                           QStringLiteral("Cliente")};
    const QStringList columnasVehiculos = {QStringLiteral("select Matricula from Vehiculos"), QStringLiteral("select Marca from Vehiculos"),
                                           QStringLiteral("select Modelo from Vehiculos"), QStringLiteral("select Nombre from Clientes")};
    auto consultaVehiculos = [bv] { return bv->AdodcVehiculos->RecordSource(); };
    auto patronVehiculos = [](const QString &t) { return likerange::literal(t) + QLatin1Char('%'); };
    for (int o = 0; o < opcionesVehiculos.size(); ++o) {
        bv->Option1[o]->setChecked(true);
        const QStringList lista = palabras(db, columnasVehiculos.at(o), azar);
        linea("Vehículos", opcionesVehiculos.at(o),
              teclear(bv->TxtBusqueda, bv->MSHFlexGrid1, lista, consultaVehiculos, patronVehiculos, db));
    }
    bv->Option1[3]->setChecked(true);
    linea("Vehículos", QStringLiteral("Cliente, vaciar"),
          vaciar(bv->TxtBusqueda, bv->MSHFlexGrid1, QStringLiteral("J"), consultaVehiculos, patronVehiculos, db));
    std::printf("\n| lista | filas | mostrar ms | cuenta lista ms | saltar a la última fila ms | memoria privada añadida MB (lista vacía → llena) | última fila |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---|\n");
    listaEntera("Vehículos, todos", bv->TxtBusqueda, bv->MSHFlexGrid1);
    bv->Unload();

    std::printf("\nApertura (carga de la lista completa): búsqueda de clientes %.1f ms, búsqueda de vehículos %.1f ms\n",
                aperturaClientes, aperturaVehiculos);
    FormRegistry::clear();
    Database::closeAll();
    return 0;
}
