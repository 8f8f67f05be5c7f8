#include "indices.h"

#include "database.h"
#include "settings.h"

#include <QFile>
#include <QStringList>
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
    try {
        auto db = Database::open(ruta);
        QStringList tiene;
        for (const QVariantList &fila : db->rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'")))
            tiene.append(fila.value(0).toString());
        QList<Indice> faltan;
        for (const Indice &i : plantilla) {
            if (!tiene.contains(i.nombre, Qt::CaseInsensitive) && db->hasTable(i.tabla))
                faltan.append(i);
        }
        // Each on its own: one that cannot be made (a column the file lacks) leaves the others.
        bool todos = true;
        for (const Indice &i : faltan) {
            try {
                Database::Action accion(db);
                db->executeNative(i.sql);
                accion.commit();
            } catch (const DbError &) {
                todos = false;
            }
        }
        return todos;
    } catch (const DbError &) {
        return false;
    }
}
