// How fast the collection windows answer on a large file: 100 000 invoices of each kind (work orders and
// counter sales) and 100 000 of every other document (orders, delivery notes, sale lines, payments, receipts,
// free and commission invoices and their lines), for 100 000 clients. The real windows run offscreen; an
// opening is timed from Show to the painted list, a keystroke from the key press to the painted grid.
// COBROS_FICHERO=path keeps the generated file there and uses it again on later runs.
#include "application.h"
#include "comprobardb.h"
#include "database.h"
#include "demodata.h"
#include "fixture.h"
#include "medidas.h"
#include "gestorcobros.h"
#include "listadorecibos.h"
#include "listcomisiones.h"
#include "listfaclibres.h"
#include "menu.h"
#include "settings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QtTest>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int N = 100000;

// The time nine keystrokes in ten stay under.
double p90(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at((v.size() * 9 + 9) / 10 - 1);
}

double maximo(const QList<double> &v)
{
    return v.isEmpty() ? 0 : *std::max_element(v.begin(), v.end());
}

void llenar(Database &db)
{
    const QString n = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(N);
    const QString fecha = QStringLiteral("date('2004-01-01', '+' || (i % 1600) || ' days')");
    const QStringList sentencias = {
        n + QStringLiteral("INSERT INTO FacturasODT (NFactura, Fecha, Importe, Pagado) SELECT 'FR' || printf('%06d', i), ")
            + fecha + QStringLiteral(", 10 + i % 900 + 0.5, CASE i % 3 WHEN 0 THEN 0 ELSE 10 + i % 900 + 0.5 END FROM n"),
        n + QStringLiteral("INSERT INTO ODTS (NODT, Fecha, Id_Cli, NFactura) SELECT 'OR' || printf('%06d', i), ") + fecha
            + QStringLiteral(", 1 + (i * 7) % %1, 'FR' || printf('%06d', i) FROM n").arg(N),
        n + QStringLiteral("INSERT INTO Facturas (Id_Fac, Id_Cli, Fecha, Total, Pagado) SELECT 'FV' || printf('%06d', i), "
                           "1 + (i * 11) % %1, ").arg(N) + fecha
            + QStringLiteral(", 20 + i % 500, CASE i % 4 WHEN 0 THEN 0 ELSE 20 + i % 500 END FROM n"),
        n + QStringLiteral("INSERT INTO Albaranes (Id_Alb, Fecha, Id_Cli, NFactura, Total) SELECT 'AV' || printf('%06d', i), ")
            + fecha + QStringLiteral(", 1 + (i * 11) % %1, 'FV' || printf('%06d', i), CAST(20 + i % 500 AS TEXT) FROM n").arg(N),
        n + QStringLiteral("INSERT INTO Salidas (Id_Alb, Descripcion, Cantidad, Precio) SELECT 'AV' || printf('%06d', i), 'PIEZA', 1, 20 FROM n"),
        n + QStringLiteral("INSERT INTO Cobros (NFactura, Fecha, Cantidad) SELECT 'FR' || printf('%06d', i), ") + fecha
            + QStringLiteral(", 10 FROM n"),
        n + QStringLiteral("INSERT INTO Recibos (NRecibo, Fecha, Vto, Importe, Id_cli, NCuenta) SELECT "
                           "printf('%02d/%02d/%05d', 4 + i % 5, 1 + i % 12, i), ") + fecha + QStringLiteral(", ") + fecha
            + QStringLiteral(", 33.33, 1 + (i * 13) % %1, '0049' FROM n").arg(N),
        n + QStringLiteral("INSERT INTO FacturasLibres (Fecha, NFactura, Id_Cli, Suma, Iva, Total, Dto, TipoDto, TipoIVA) SELECT ")
            + fecha + QStringLiteral(", 'FL/' || printf('%06d', i), 1 + (i * 17) % %1, 100, 16, 116, 0, 0, 16 FROM n").arg(N),
        n + QStringLiteral("INSERT INTO SalidasLibres (NFactura, Concepto, Unidades, Precio, Dto, Importe) SELECT "
                           "'FL/' || printf('%06d', i), 'CONCEPTO', 1, 100, 0, 100 FROM n"),
        n + QStringLiteral("INSERT INTO Comisiones (NFactura, Id_Cli, Fecha, Suma, Iva, Retencion, Resto) SELECT "
                           "'FC' || printf('%02d/%02d/%04d', 4 + i % 5, 1 + i % 12, i), 1 + (i * 19) % %1, ").arg(N)
            + fecha + QStringLiteral(", 100, 16, 18, 98 FROM n"),
        n + QStringLiteral("INSERT INTO SalidasComisiones (NFactura, Concepto, Unidades, Precio, Dto, Total) SELECT "
                           "'FC' || printf('%02d/%02d/%04d', 4 + i % 5, 1 + i % 12, i), 'COMISION', 1, 100, 0, 100 FROM n"),
    };
    db.executeNative(QStringLiteral("BEGIN"));
    for (const QString &s : sentencias)
        db.executeNative(s);
    db.executeNative(QStringLiteral("COMMIT"));
    db.executeNative(QStringLiteral("ANALYZE"));
}

// Types each word one key at a time after emptying the box quietly; every keystroke timed to the painted grid.
QList<double> teclear(QLineEdit *caja, FlexGrid *grid, const QStringList &palabras)
{
    QList<double> ms;
    QElapsedTimer t;
    for (const QString &palabra : palabras) {
        {
            const QSignalBlocker quieto(caja);
            caja->clear();
        }
        for (const QChar c : palabra) {
            t.start();
            QTest::keyClicks(caja, QString(c));
            grid->viewport()->repaint();
            ms << t.nsecsElapsed() / 1e6;
        }
    }
    return ms;
}

void fila(const char *que, const QList<double> &ms)
{
    std::printf("| %s | %lld | %.1f | %.1f | %.1f |\n", que, static_cast<long long>(ms.size()), mediana(ms), p90(ms),
                maximo(ms));
    std::fflush(stdout);
}

template <class T>
QList<double> abrir(Menu *menu, const std::function<FlexGrid *(T *)> &lista, int veces = 5)
{
    QList<double> ms;
    QElapsedTimer t;
    for (int i = 0; i < veces; ++i) {
        T *w = form<T>();
        t.start();
        menu->openWindow(w);
        lista(w)->viewport()->repaint();
        ms << t.nsecsElapsed() / 1e6;
        w->Unload();
    }
    return ms;
}

}  // namespace

int runCollectionsBench()
{
    const auto carpeta = programaDePrueba();
    if (!carpeta)
        return 1;
    TempProgram &programa = *carpeta;
    QElapsedTimer reloj;
    reloj.start();
    // The clients of the demonstration generator (names as varied as a real file's), the documents by SQL.
    DemoDataOptions opciones;
    opciones.clients = N;
    opciones.vehiclesPerClient = 1.0;
    opciones.catalogues = false;
    opciones.documentMonths = 0;
    opciones.referenceDate = QDate(2008, 4, 9);
    // COBROS_FICHERO names a file kept between runs (to read its query plans, or to time again without
    // generating): made there on the first run, copied from there afterwards with its indexes brought up to date.
    const QString guardado = qEnvironmentVariable("COBROS_FICHERO");
    const bool reutilizado = !guardado.isEmpty() && QFile::exists(guardado);
    if (reutilizado) {
        QFile::remove(programa.databasePath());
        QFile::copy(guardado, programa.databasePath());
        createIndexesIfMissing(programa.databasePath());
    } else {
        generateDemoData(programa.databasePath(), opciones);
    }
    RutaBD = programa.databasePath();
    Database &db = *Database::open(RutaBD);
    if (!reutilizado) {
        llenar(db);
        if (!guardado.isEmpty()) {
            const QString literal = QString(guardado).replace(QLatin1Char('\''), QStringLiteral("''"));
            db.executeNative(QStringLiteral("VACUUM INTO '%1'").arg(literal));
        }
    }
    std::printf("Cobros: %d facturas de cada clase y %d de cada otro documento (generados en %.1f s)\n\n", N, N,
                reloj.elapsed() / 1000.0);
    Menu *menu = loadedForm<Menu>();
    menu->setPathPanel(RutaBD);

    std::printf("| qué | veces | mediana ms | p90 ms | máx ms |\n|---|---:|---:|---:|---:|\n");
    // The collections manager: both lists read, laid out and the visible one painted.
    fila("Gestor de cobros, apertura", abrir<GestorCobros>(menu, [](GestorCobros *g) {
             g->MSHFactRec->viewport()->repaint();
             return g->MSHFactRep;
         }));
    fila("Listado de recibos, apertura", abrir<ListadoRecibos>(menu, [](ListadoRecibos *l) { return l->MSHRecibos; }));

    // Ten client names of the file, the first eight letters of each typed one key at a time.
    QStringList nombres;
    for (const QVariantList &f : db.rows(QStringLiteral("select Nombre from Clientes where Id_Cli % 9973 = 7 limit 10")))
        nombres << f.value(0).toString().left(8);
    GestorCobros *g = form<GestorCobros>();
    menu->openWindow(g);
    fila("Gestor de cobros, búsqueda (reparaciones)", teclear(g->Text1, g->MSHFactRep, nombres));
    g->SSTab1->setCurrentIndex(1);
    fila("Gestor de cobros, búsqueda (recambios)", teclear(g->Text1, g->MSHFactRec, nombres));
    g->Unload();

    ListFacLibres *fl = form<ListFacLibres>();
    menu->openWindow(fl);
    fila("Facturas libres, búsqueda por cliente", teclear(fl->txtBusqueda, fl->MSHFacturas, nombres));
    fl->Option1[1]->setChecked(true);
    fila("Facturas libres, búsqueda por factura",
         teclear(fl->txtBusqueda, fl->MSHFacturas, {QStringLiteral("FL/00123"), QStringLiteral("FL/0999")}));
    fl->Unload();

    ListComisiones *lc = form<ListComisiones>();
    menu->openWindow(lc);
    fila("Facturas de comisiones, búsqueda por cliente", teclear(lc->txtBusqueda, lc->MSHFacturas, nombres));
    lc->Option1[1]->setChecked(true);
    fila("Facturas de comisiones, búsqueda por factura",
         teclear(lc->txtBusqueda, lc->MSHFacturas, {QStringLiteral("FC05/03/"), QStringLiteral("FC08/12/00")}));
    lc->Unload();

    FormRegistry::clear();
    Database::closeAll();
    return 0;
}
