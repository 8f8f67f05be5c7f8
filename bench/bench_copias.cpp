// The backup and the compaction of the generator's large file, warm and cold (the system's page cache dropped
// before each run where the machine allows), side by side: as the program does them now (on a thread of their
// own, as the menu runs them), as the starting build did them, and the engine's own work alone (its online
// backup of the file with a quick check of the copy; VACUUM INTO a new file). The machine's load beside each
// figure.
#include "comprobardb.h"
#include "database.h"
#include "demodata.h"
#include "fixture.h"
#include "fspath.h"
#include "indexes.h"
#include "medidas.h"
#include "settings.h"
#include "longwork.h"
#include "system.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sqlite3.h>
#include <unistd.h>

namespace {


double carga()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : -1;
}

// The system's page cache emptied (what is written reaches the disk first); false where the machine does not
// allow it.
bool vaciarCache()
{
    ::sync();
    QFile f(QStringLiteral("/proc/sys/vm/drop_caches"));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write("3\n") == 2;
}

void borrar(const QString &ruta)
{
    for (const QString &s : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(ruta + s);
}

bool ejecutarSql(sqlite3 *h, const char *sql)
{
    return sqlite3_exec(h, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

QString primeraFila(sqlite3 *h, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    QString valor;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        valor = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return valor;
}

// The engine alone: its online backup of the whole file in one step into a new file, then a quick check of
// the copy.
bool motorCopia(const QString &origen, const QString &destino)
{
    sqlite3 *src = nullptr, *dst = nullptr;
    sqlite3_open_v2(os::enginePath(origen).constData(), &src, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2(os::enginePath(destino).constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_backup *b = sqlite3_backup_init(dst, "main", src, "main");
    const bool hecha = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
    sqlite3_backup_finish(b);
    const bool ok = hecha && primeraFila(dst, "PRAGMA quick_check") == QLatin1String("ok");
    sqlite3_close_v2(dst);
    sqlite3_close_v2(src);
    return ok;
}

// The starting build's backup: the engine's backup in one step from the program's connection, then a full
// integrity check of the copy, then the rename.
bool copiaComoAntes(Database &db, const QString &destino)
{
    const QString trabajo = destino + QStringLiteral(".parcial");
    sqlite3 *copia = nullptr;
    sqlite3_open_v2(os::enginePath(trabajo).constData(), &copia, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_backup *b = sqlite3_backup_init(copia, "main", db.handle(), "main");
    const bool hecha = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
    sqlite3_backup_finish(b);
    ejecutarSql(copia, "PRAGMA journal_mode = DELETE");
    const bool ok = hecha && primeraFila(copia, "PRAGMA integrity_check") == QLatin1String("ok");
    sqlite3_close(copia);
    std::error_code e;
    std::filesystem::rename(fsPath(trabajo), fsPath(destino), e);
    return ok && !e;
}

// The starting build's compaction: VACUUM in place on the program's connection, then the write-ahead log emptied.
bool compactacionComoAntes(Database &db)
{
    const bool ok = ejecutarSql(db.handle(), "VACUUM");
    if (db.usesWal())
        sqlite3_wal_checkpoint_v2(db.handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    return ok;
}

// The engine alone: VACUUM INTO a new file.
bool motorVacuumInto(const QString &origen, const QString &destino)
{
    sqlite3 *h = nullptr;
    sqlite3_open_v2(os::enginePath(origen).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    const QByteArray sql = "VACUUM INTO '" + QFile::encodeName(destino).replace('\'', "''") + "'";
    const bool ok = ejecutarSql(h, sql.constData());
    sqlite3_close_v2(h);
    return ok;
}

struct Fila {
    QString accion, como;
    bool frio = false;
    QList<double> segundos;
    QList<double> cargas;
    bool fallo = false;
};

}  // namespace

int runCopiasBench(const QString &fichero, int vueltas)
{
    TempProgram::programFolderHook() = [](const QString &folder) { settings::setProgramFolder(folder); };
    TempProgram programa;
    if (!programa.isValid()) {
        std::fprintf(stderr, "%s\n", qPrintable(programa.error()));
        return 1;
    }
    const QString origen = ficheroGrande(programa, fichero);
    if (origen.isEmpty())
        return 1;
    const QString ruta = programa.databasePath();
    QFile::remove(ruta);
    if (!QFile::copy(origen, ruta))
        return 1;
    QFile::setPermissions(ruta, QFile::permissions(ruta) | QFile::WriteOwner);
    // As the program's start-up leaves it: the word indexes and the template's indexes in the file.
    addWordIndexIfMissing(ruta);
    createIndexesIfMissing(ruta);
    auto db = Database::open(ruta);
    const bool puedeEnfriar = vaciarCache();
    std::printf("Fichero: %s, %.0f MB (%s), diario %s; caché del sistema %s; carga media al empezar %.1f (8 núcleos)\n\n",
                qPrintable(origen), QFileInfo(ruta).size() / 1048576.0, qPrintable(QFileInfo(ruta).fileName()),
                qPrintable(db->journalMode()), puedeEnfriar ? "vaciada antes de cada medida en frío" : "no se puede vaciar aquí",
                carga());
    std::fflush(stdout);

    const QString copia = programa.folder() + QStringLiteral("/copia.tvx");
    const QString nueva = programa.folder() + QStringLiteral("/compactada.tvx");
    QList<Fila> filas;
    auto fila = [&](const QString &accion, const QString &como, bool frio) -> Fila & {
        for (Fila &f : filas)
            if (f.accion == accion && f.como == como && f.frio == frio)
                return f;
        filas.append({accion, como, frio, {}, {}, false});
        return filas.last();
    };
    auto medir = [&](const QString &accion, const QString &como, bool frio, const std::function<bool()> &trabajo,
                     const std::function<void()> &despues) {
        if (frio && !puedeEnfriar)
            return;
        if (frio)
            vaciarCache();
        const double c = carga();
        QElapsedTimer reloj;
        reloj.start();
        bool ok = false;
        try {
            ok = trabajo();
        } catch (const DbError &e) {
            std::printf("  %s, %s: %s\n", qPrintable(accion), qPrintable(como), qPrintable(e.text));
        }
        const double s = reloj.nsecsElapsed() / 1e9;
        Fila &f = fila(accion, como, frio);
        f.segundos.append(s);
        f.cargas.append(c);
        f.fallo = f.fallo || !ok;
        std::printf("  %-10s %-34s %-8s %6.2f s  carga %.1f%s\n", qPrintable(accion), qPrintable(como), frio ? "frío" : "caliente",
                    s, c, ok ? "" : "  FALLO");
        std::fflush(stdout);
        if (despues)
            despues();
    };
    const QString ahoraCopia = QStringLiteral("ahora (hilo propio, quick_check)");
    const QString antesCopia = QStringLiteral("antes (integrity_check)");
    const QString motorC = QStringLiteral("motor: backup + quick_check");
    const QString ahoraCompactar = QStringLiteral("ahora (hilo propio, VACUUM INTO y nombre)");
    const QString antesCompactar = QStringLiteral("antes (VACUUM en la conexión)");
    const QString motorV = QStringLiteral("motor: VACUUM INTO");
    const QString copiar = QStringLiteral("copia"), compactar = QStringLiteral("compactar");

    // Warm: one run of each first to bring the file into the cache, not counted.
    motorCopia(ruta, copia);
    borrar(copia);
    for (const bool frio : {false, true}) {
        for (int i = 0; i < vueltas; ++i) {
            // The order changes from one round to the next, so that no way always follows the same one.
            QList<std::function<void()>> copias = {
                [&] { medir(copiar, ahoraCopia, frio, [&] {
                    return longwork::run(QStringLiteral("Copiando la base de datos"), db->backup(copia));
                }, [&] { borrar(copia); }); },
                [&] { medir(copiar, antesCopia, frio, [&] { return copiaComoAntes(*db, copia); }, [&] { borrar(copia); }); },
                [&] { medir(copiar, motorC, frio, [&] { return motorCopia(ruta, copia); }, [&] { borrar(copia); }); },
            };
            QList<std::function<void()>> compactaciones = {
                [&] { medir(compactar, ahoraCompactar, frio, [&] {
                    return db->compact([](const Database::FileWork &trabajo) {
                        return longwork::run(QStringLiteral("Compactando la base de datos"), trabajo);
                    });
                }, {}); },
                [&] { medir(compactar, antesCompactar, frio, [&] { return compactacionComoAntes(*db); }, {}); },
                [&] { medir(compactar, motorV, frio, [&] { return motorVacuumInto(ruta, nueva); }, [&] { borrar(nueva); }); },
            };
            std::rotate(copias.begin(), copias.begin() + i % copias.size(), copias.end());
            std::rotate(compactaciones.begin(), compactaciones.begin() + i % compactaciones.size(), compactaciones.end());
            for (const auto &m : copias)
                m();
            for (const auto &m : compactaciones)
                m();
        }
    }

    std::printf("\n| acción | cómo | caché | mediana s | mín s | máx s | carga media (1 min) | × motor |\n"
                "|---|---|---|---:|---:|---:|---|---:|\n");
    for (const Fila &f : std::as_const(filas)) {
        const QString referencia = f.accion == copiar ? motorC : motorV;
        double base = 0;
        for (const Fila &g : std::as_const(filas))
            if (g.accion == f.accion && g.como == referencia && g.frio == f.frio)
                base = percentil(g.segundos, 0.5);
        QStringList cargas;
        for (double c : f.cargas)
            cargas.append(QString::number(c, 'f', 1));
        const double mediana = percentil(f.segundos, 0.5);
        std::printf("| %s | %s | %s | %.2f | %.2f | %.2f | %s | %.2f |%s\n", qPrintable(f.accion), qPrintable(f.como),
                    f.frio ? "frío" : "caliente", mediana, percentil(f.segundos, 0), percentil(f.segundos, 1),
                    qPrintable(cargas.join(QStringLiteral(", "))), base > 0 ? mediana / base : 0, f.fallo ? " FALLO" : "");
    }
    std::printf("\nCarga media al acabar: %.1f\n", carga());
    return 0;
}
