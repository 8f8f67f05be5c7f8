#include "indices.h"

#include "database.h"
#include "settings.h"

#include <QFile>
#include <sqlite3.h>

namespace {

struct Indice {
    QString nombre;
    QString tabla;
    QString sql;
};

// The indexes of the template as it stands in the program folder.
QList<Indice> indicesDeLaPlantilla()
{
    QList<Indice> indices;
    const QByteArray plantilla = (settings::programFolder() + QStringLiteral("/Nueva")).toUtf8();
    if (!QFile::exists(QString::fromUtf8(plantilla)))
        return indices;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(plantilla.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name, tbl_name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL",
                               -1, &st, nullptr)
            == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                auto texto = [st](int i) { return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i))); };
                indices.append({texto(0), texto(1), texto(2)});
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return indices;
}

// The planner's figures of each table that has indexes, where the file has none yet or the table has grown or
// shrunk more than twice since they were taken: without them SQLite takes every table for a large one and may
// walk a whole list in its order to find the few rows a search names (a plate among 100 000 work orders), while
// with them it reads those rows through the searched column's index. Tables of a few rows are left alone: any
// plan reads them at once. Each table is measured on a sample of its indexes (analysis_limit), so that this
// takes some milliseconds on a large file, in an action of its own.
constexpr qint64 FilasMinimas = 1000;
constexpr int Muestra = 1000;

void renovarEstadisticas(const std::shared_ptr<Database> &base, const QStringList &tablas)
{
    Database &db = *base;
    const bool hay = db.hasTable(QStringLiteral("sqlite_stat1"));
    for (const QString &tabla : tablas) {
        if (!db.hasTable(tabla))
            continue;
        // The greatest counter stands for the rows stored (one step of the table's tree to find). A table without
        // counters (the words indexes, read by the start of their key) is left as it is: counting it would read it
        // whole at every start.
        qint64 filas = 0;
        try {
            filas = db.scalar(QStringLiteral("SELECT coalesce(max(rowid), 0) FROM \"%1\"").arg(tabla)).toLongLong();
        } catch (const DbError &) {
            continue;
        }
        if (filas < FilasMinimas)
            continue;
        const qint64 tomadas = hay ? db.scalar(QStringLiteral("SELECT max(CAST(stat AS INTEGER)) FROM sqlite_stat1 WHERE tbl = ?"),
                                               {tabla})
                                         .toLongLong()
                                   : 0;
        if (tomadas > 0 && filas <= 2 * tomadas && 2 * filas >= tomadas)
            continue;
        try {
            db.executeNative(QStringLiteral("PRAGMA analysis_limit = %1").arg(Muestra));
            Database::Action accion(base);
            db.executeNative(QStringLiteral("ANALYZE \"%1\"").arg(tabla));
            accion.commit();
        } catch (const DbError &) {
            // Another desk holds the file, or it cannot be written: the plans stay as they were.
        }
        try {
            db.executeNative(QStringLiteral("PRAGMA analysis_limit = 0"));
        } catch (const DbError &) {
        }
    }
}

}  // namespace

bool CrearIndicesSiFaltan(const QString &ruta)
{
    const QList<Indice> plantilla = indicesDeLaPlantilla();
    if (plantilla.isEmpty())
        return true;
    bool todos = true;
    try {
        auto db = Database::open(ruta);
        QStringList tablas;
        for (const Indice &i : plantilla)
            if (!tablas.contains(i.tabla))
                tablas.append(i.tabla);
        renovarEstadisticas(db, tablas);
        const bool estadisticas = db->hasTable(QStringLiteral("sqlite_stat1"));
        for (const Indice &i : plantilla) {
            if (!db->hasTable(i.tabla))
                continue;
            const QString actual =
                db->scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?"), {i.nombre})
                    .toString();
            if (actual.simplified() == i.sql.simplified())
                continue;
            // The old index goes only when the new one is made: a file without one of its columns keeps the old.
            try {
                Database::Action accion(db);
                db->executeNative(QStringLiteral("DROP INDEX IF EXISTS \"%1\"").arg(i.nombre));
                db->executeNative(i.sql);
                accion.commit();
                if (estadisticas)
                    db->executeNative(QStringLiteral("ANALYZE \"%1\"").arg(i.nombre));
            } catch (const DbError &) {
                todos = false;
            }
        }
    } catch (const DbError &) {
        return false;
    }
    return todos;
}
