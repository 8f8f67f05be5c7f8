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

}  // namespace

bool CrearIndicesSiFaltan(const QString &ruta)
{
    const QList<Indice> plantilla = indicesDeLaPlantilla();
    if (plantilla.isEmpty())
        return true;
    bool todos = true;
    try {
        auto db = Database::open(ruta);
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
