#include "indexes.h"

#include "database.h"
#include "schemaupgrade.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHash>
#include <QScopeGuard>
#include <QSet>

namespace {

// The file's tables (by name as SQLite compares them, letter case aside) and its indexes' statements by name,
// read at once.
struct Esquema {
    QSet<QString> tablas;
    QHash<QString, QString> indices;
    QStringList tablasConFilas;  // ordinary tables, which number their rows
    bool tiene(const QString &tabla) const { return tablas.contains(tabla.toLower()); }
};

Esquema leerEsquema(Database &db)
{
    Esquema e;
    for (const QVariantList &fila : db.rows(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE type IN ('table', 'index')"))) {
        const QString nombre = fila.value(1).toString();
        const QString sql = fila.value(2).toString();
        if (fila.value(0).toString() == QLatin1String("index")) {
            e.indices.insert(nombre, sql);
            continue;
        }
        e.tablas.insert(nombre.toLower());
        if (sql.startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive)
            && !sql.contains(QLatin1String("WITHOUT ROWID"), Qt::CaseInsensitive))
            e.tablasConFilas.append(nombre.toLower());
    }
    return e;
}

// The planner's figures of each table that has indexes, where the file has none yet or the table has grown or
// shrunk more than twice since they were taken: without them SQLite takes every table for a large one and may
// read a whole list along its ordering index to find the few rows a search names (a plate among 100 000 work orders),
// while with them it reads those rows through the searched column's index. Tables of a few rows are left alone: any
// plan reads them at once. Each table is measured whole, in an action of its own: a fraction of a second on a
// file of years, once (the figures stay until the table has doubled or halved). A sample of each index would
// take milliseconds, but it misleads the planner where an index starts with a column of few values: a sample of
// a thousand orders, all of them not internal, says that "not internal" picks a thousand orders of a hundred
// thousand, and the plate search reads every order along the date index again.
constexpr qint64 FilasMinimas = 1000;

void renovarEstadisticas(const std::shared_ptr<Database> &base, const Esquema &esquema, const QStringList &tablas)
{
    Database &db = *base;
    const bool hay = esquema.tiene(QStringLiteral("sqlite_stat1"));
    QStringList medidas;
    for (const QString &tabla : tablas)
        if (esquema.tiene(tabla))
            medidas.append(tabla);
    // The greatest rowid stands for the rows stored (one step of the table's tree to find). A table without
    // rowids (the words indexes, read by the start of their key) is left as it is: counting it would read it
    // whole at every start. The ordinary tables are asked in one statement, each other one by itself.
    QHash<QString, qint64> filasDe;
    QStringList juntas, sueltas;
    for (const QString &tabla : std::as_const(medidas))
        (esquema.tablasConFilas.contains(tabla.toLower()) ? juntas : sueltas).append(tabla);
    if (!juntas.isEmpty()) {
        QStringList columnas;
        for (const QString &tabla : std::as_const(juntas))
            columnas.append(QStringLiteral("(SELECT coalesce(max(rowid), 0) FROM \"%1\")").arg(tabla));
        try {
            const QList<QVariantList> fila = db.rows(QStringLiteral("SELECT ") + columnas.join(QStringLiteral(", ")));
            for (int i = 0; i < juntas.size(); ++i)
                filasDe.insert(juntas.at(i), fila.value(0).value(i).toLongLong());
        } catch (const DbError &) {
            sueltas += juntas;
        }
    }
    for (const QString &tabla : std::as_const(sueltas)) {
        try {
            filasDe.insert(tabla, db.scalar(QStringLiteral("SELECT coalesce(max(rowid), 0) FROM \"%1\"").arg(tabla)).toLongLong());
        } catch (const DbError &) {
        }
    }
    QHash<QString, qint64> tomadasDe;
    if (hay)
        for (const QVariantList &fila :
             db.rows(QStringLiteral("SELECT tbl, max(CAST(stat AS INTEGER)) FROM sqlite_stat1 GROUP BY tbl")))
            tomadasDe.insert(fila.value(0).toString().toLower(), fila.value(1).toLongLong());
    bool ocupado = false;
    const auto cursor = qScopeGuard([&ocupado] {
        if (ocupado)
            QGuiApplication::restoreOverrideCursor();
    });
    for (const QString &tabla : std::as_const(medidas)) {
        if (!filasDe.contains(tabla))
            continue;
        const qint64 filas = filasDe.value(tabla);
        if (filas < FilasMinimas)
            continue;
        const qint64 tomadas = tomadasDe.value(tabla.toLower());
        if (tomadas > 0 && filas <= 2 * tomadas && 2 * filas >= tomadas)
            continue;
        // Measuring a large table takes a moment: the busy cursor shows meanwhile.
        if (!ocupado && qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            ocupado = true;
        }
        try {
            Database::Action accion(base);
            db.executeNative(QStringLiteral("ANALYZE \"%1\"").arg(tabla));
            accion.commit();
        } catch (const DbError &) {
            // Another workstation holds the file, or it cannot be written: the plans stay as they were.
        }
    }
}

QStringList tablasDe(const QList<schemaupgrade::Index> &plantilla)
{
    QStringList tablas;
    for (const schemaupgrade::Index &i : plantilla)
        if (!tablas.contains(i.table))
            tablas.append(i.table);
    return tablas;
}

}  // namespace

bool createIndexesIfMissing(const QString &ruta)
{
    const std::shared_ptr<const schemaupgrade::Template> modelo = schemaupgrade::programTemplate();
    const QList<schemaupgrade::Index> &plantilla = modelo->indexes;
    if (plantilla.isEmpty())
        return true;
    bool todos = true;
    try {
        auto db = Database::open(ruta);
        const Esquema esquema = leerEsquema(*db);
        renovarEstadisticas(db, esquema, tablasDe(plantilla));
        const bool estadisticas = db->hasTable(QStringLiteral("sqlite_stat1"));
        for (const schemaupgrade::Index &i : plantilla) {
            if (!esquema.tiene(i.table))
                continue;
            if (esquema.indices.value(i.name).simplified() == i.sql.simplified())
                continue;
            // The old index goes only when the new one is made: a file without one of its columns keeps the old.
            try {
                Database::Action accion(db);
                db->executeNative(QStringLiteral("DROP INDEX IF EXISTS \"%1\"").arg(i.name));
                db->executeNative(i.sql);
                accion.commit();
                if (estadisticas)
                    db->executeNative(QStringLiteral("ANALYZE \"%1\"").arg(i.name));
            } catch (const DbError &) {
                todos = false;
            }
        }
    } catch (const DbError &) {
        return false;
    }
    return todos;
}
