// How fast the data layer answers a search-as-you-type keystroke at the size of a large workshop:
// 100 000 clients and 200 000 vehicles. Each figure is the median of many keystrokes, through a data control
// (query, record set fill) and, for comparison, the same query stepped directly on SQLite.
#include "database.h"
#include "datacontrol.h"
#include "demodata.h"
#include "jetsql.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace {

// Sorts its own copy of the samples and takes the element at size/2, so an odd count gives the
// true middle (15 samples give index 7, the eighth smallest) and an even count gives the upper of
// the two middle values; an empty list gives 0.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

// Times one keystroke straight on SQLite: the Jet statement is translated, prepared, given the
// text as its first placeholder, stepped to the last row and finalized, all inside the timer. The
// row count goes out through rows and the result is in milliseconds (2 500 000 ns gives 2.5).
double directMs(sqlite3 *db, const QString &sql, const QString &param, int *rows)
{
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *st = nullptr;
    const QByteArray q = jetsql::translate(sql).toUtf8();
    sqlite3_prepare_v2(db, q.constData(), -1, &st, nullptr);
    const QByteArray p = param.toUtf8();
    sqlite3_bind_text(st, 1, p.constData(), -1, SQLITE_TRANSIENT);
    int n = 0;
    const int cols = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        // Every column of every row is fetched as text, so the direct figure includes turning
        // values into text.
        for (int i = 0; i < cols; ++i)
            sqlite3_column_text(st, i);
        ++n;
    }
    sqlite3_finalize(st);
    *rows = n;
    return t.nsecsElapsed() / 1e6;
}

}  // namespace

int runDataBench()
{
    // The temporary folder, and the file generated in it, are removed when dir goes out of scope
    // at return.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grande.tvx"));
    // The bench starts from a copy of the program folder's file Nueva; the temporary folder is
    // new, so the copy never finds the target already there.
    if (!QFile::copy(QStringLiteral(TALLER_PROGRAM_DIR "/Nueva"), path))
        return 1;
    // QFile::copy carries over the source's permissions, so the owner is given read and write
    // before the generator fills the file.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    DemoDataOptions options;
    options.clients = 100000;
    // 2.0 vehicles for each of the 100 000 clients gives the 200 000 vehicles; documentMonths 0
    // asks for no documents.
    options.vehiclesPerClient = 2.0;
    options.documentMonths = 0;
    options.referenceDate = QDate(2008, 4, 9);
    QElapsedTimer gen;
    gen.start();
    const DemoDataCounts counts = generateDemoData(path, options);
    std::printf("Datos: %d clientes, %d vehículos (generados en %.1f s)\n\n", counts.clients, counts.vehicles,
                gen.elapsed() / 1000.0);

    DataControl control;
    // The control opens the file named by Data Source here; the direct runs use their own handle
    // from Database::open.
    control.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
    auto db = Database::open(path);

    struct Caso {
        const char *nombre;
        QString sql;
    };
    const QList<Caso> casos = {
        {"Clientes por nombre", QStringLiteral("select * from Clientes where Nombre like ? order by Nombre")},
        {"Clientes por código", QStringLiteral("select * from Clientes where Codigo like ? order by Codigo")},
        {"Vehículos por matrícula", QStringLiteral("select * from Vehiculos where Matricula like ? order by Matricula")},
    };
    // What a user types, one keystroke at a time.
    const QList<QStringList> pulsaciones = {
        {QStringLiteral("A"), QStringLiteral("AL"), QStringLiteral("ALB"), QStringLiteral("ALBE"), QStringLiteral("ALBERTO ")},
        {QStringLiteral("0"), QStringLiteral("01"), QStringLiteral("012"), QStringLiteral("0123")},
        {QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("123"), QStringLiteral("1234")},
    };
    std::printf("%-26s %-8s %8s %14s %14s %7s\n", "búsqueda", "texto", "filas", "control (ms)", "SQLite (ms)", "razón");
    for (int c = 0; c < casos.size(); ++c) {
        for (const QString &texto : pulsaciones.at(c)) {
            QList<double> viaControl, directo;
            int filas = 0;
            for (int i = 0; i < 15; ++i) {
                QElapsedTimer t;
                t.start();
                // The text gets a trailing %, so LIKE matches by prefix: "AL" becomes "AL%".
                control.setRecordSource(casos.at(c).sql, {texto + QLatin1Char('%')});
                control.Refresh();
                viaControl.append(t.nsecsElapsed() / 1e6);
                // filas is overwritten on each of the 15 runs, so the count printed is the last
                // run's.
                directo.append(directMs(db->handle(), casos.at(c).sql, texto + QLatin1Char('%'), &filas));
            }
            const double a = median(viaControl), b = median(directo);
            // The ratio is control time over direct time (3.0 means the control takes three times
            // as long); a direct median of 0 prints 0.
            std::printf("%-26s %-8s %8d %14.2f %14.2f %7.1f\n", casos.at(c).nombre, qPrintable(texto), filas, a, b,
                        b > 0 ? a / b : 0.0);
        }
    }
    // The whole client list is timed three times, so its median is the second smallest.
    QList<double> lista;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        control.setRecordSource(QStringLiteral("select * from Clientes order by Val(Codigo) asc"));
        control.Refresh();
        lista.append(t.nsecsElapsed() / 1e6);
    }
    std::printf("\nLista completa de clientes (%d filas, orden por Val(Codigo)): %.1f ms\n",
                control.recordset()->RecordCount(), median(lista));
    return 0;
}
