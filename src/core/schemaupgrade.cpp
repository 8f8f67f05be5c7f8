#include "schemaupgrade.h"

#include "database.h"
#include "settings.h"
#include "wordindex.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <sqlite3.h>

namespace schemaupgrade {

namespace {

QString textAt(sqlite3_stmt *st, int column)
{
    const unsigned char *text = sqlite3_column_text(st, column);
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QString();
}

QString quoted(QString name)
{
    name.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// A name as the statement writes it, without its quotes.
QString unquoted(const QString &name)
{
    if (name.size() >= 2 && QStringLiteral("\"`[").contains(name.front()))
        return name.mid(1, name.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    return name;
}

// The definitions of the columns of a CREATE TABLE statement as it writes them ("NFactura TEXT COLLATE NOCASE
// DEFAULT 'No'", blanks collapsed): its text between the outer parentheses cut at the commas that stand outside
// parentheses, quotes and comments, without the constraints of the whole table.
QStringList columnDefinitions(const QString &sql)
{
    const qsizetype open = sql.indexOf(QLatin1Char('('));
    const qsizetype close = sql.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        return {};
    QStringList parts;
    QString part;
    int depth = 0;
    for (qsizetype i = open + 1; i < close; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar end = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            qsizetype j = sql.indexOf(end, i + 1);
            if (j < 0 || j >= close)
                j = close - 1;
            part += sql.mid(i, j - i + 1);
            i = j;
        } else if (sql.mid(i, 2) == QLatin1String("--")) {
            const qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            i = j < 0 || j >= close ? close : j;
            part += QLatin1Char(' ');
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            i = j < 0 || j >= close ? close : j + 1;
            part += QLatin1Char(' ');
        } else if (c == QLatin1Char(',') && depth == 0) {
            parts.append(part.simplified());
            part.clear();
        } else {
            depth += c == QLatin1Char('(') ? 1 : c == QLatin1Char(')') ? -1 : 0;
            part += c;
        }
    }
    parts.append(part.simplified());
    static const QStringList constraints = {QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"), QStringLiteral("UNIQUE"),
                                            QStringLiteral("CHECK"), QStringLiteral("FOREIGN")};
    QStringList columns;
    for (const QString &p : std::as_const(parts)) {
        const QString first = p.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('('), 0, 0);
        if (!constraints.contains(first, Qt::CaseInsensitive))
            columns.append(p);
    }
    return columns;
}

QStringList columnNames(sqlite3 *db, const QString &table)
{
    QStringList names;
    sqlite3_stmt *st = nullptr;
    const QByteArray name = table.toUtf8();
    if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?) ORDER BY cid", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW)
            names.append(textAt(st, 0));
    }
    sqlite3_finalize(st);
    return names;
}

}  // namespace

Template readTemplate(const QString &path)
{
    Template model;
    if (!QFileInfo(path).isFile())
        return model;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT type, name, tbl_name, sql FROM sqlite_master WHERE type IN ('table', 'index') AND "
                               "sql IS NOT NULL AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid",
                               -1, &st, nullptr)
            == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                if (textAt(st, 0) == QLatin1String("index"))
                    model.indexes.append({textAt(st, 1), textAt(st, 2), textAt(st, 3)});
                else
                    model.tables.append({textAt(st, 1), textAt(st, 3), {}, {}});
            }
        }
        sqlite3_finalize(st);
        for (Table &t : model.tables) {
            t.columns = columnNames(db, t.name);
            t.definitions = columnDefinitions(t.sql);
            // Each definition names its column, in the engine's order; where the text is read otherwise, the
            // table gets no column added (the upgrade would add a wrong one): the schema's test reads them all.
            bool same = t.definitions.size() == t.columns.size();
            for (qsizetype i = 0; same && i < t.columns.size(); ++i)
                same = unquoted(t.definitions.at(i).section(QLatin1Char(' '), 0, 0)).compare(t.columns.at(i), Qt::CaseInsensitive) == 0;
            if (!same)
                t.definitions.clear();
        }
    }
    sqlite3_close(db);
    return model;
}

std::shared_ptr<const Template> programTemplate()
{
    static QMutex mutex;
    static QString keptPath;
    static QDateTime keptModified;
    static qint64 keptSize = -1;
    static std::shared_ptr<const Template> kept;
    const QString path = settings::programFolder() + QStringLiteral("/Nueva");
    const QFileInfo file(path);
    const QDateTime modified = file.lastModified();
    const qint64 size = file.exists() ? file.size() : -1;
    const QMutexLocker lock(&mutex);
    if (!kept || keptPath != path || keptModified != modified || keptSize != size) {
        kept = std::make_shared<const Template>(readTemplate(path));
        keptPath = path;
        keptModified = modified;
        keptSize = size;
    }
    return kept;
}

Missing missing(Database &db, const Template &model)
{
    Missing lacks;
    QHash<QString, QString> tables;
    for (const QVariantList &row : db.rows(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table'")))
        tables.insert(row.value(0).toString().toLower(), row.value(1).toString());
    QSet<QString> words;
    for (const wordindex::Entry &e : wordindex::entries())
        words.insert(e.words.toLower());
    for (const Table &t : model.tables) {
        const QString key = t.name.toLower();
        if (words.contains(key))
            continue;
        const auto found = tables.constFind(key);
        if (found == tables.cend()) {
            lacks.tables.append(t.name);
            continue;
        }
        // A table made from this template, or given what it lacked, reads as the template's; another is asked.
        if (*found == t.sql)
            continue;
        // Columns are only ever appended to a table: it lacks those of the template after its own last one
        // (a name it has already stays as it is, wherever it stands).
        const QStringList own = db.columnNames(t.name);
        QSet<QString> has;
        for (const QString &c : own)
            has.insert(c.toLower());
        for (qsizetype i = own.size(); i < t.columns.size(); ++i)
            if (!has.contains(t.columns.at(i).toLower()))
                lacks.columns.append({t.name, t.definitions.value(i)});
    }
    return lacks;
}

bool upgrade(const std::shared_ptr<Database> &db, const Template &model)
{
    if (model.isEmpty() || missing(*db, model).isEmpty())
        return false;
    UserAction action;
    Missing added;
    {
        Database::Action writing(db);
        added = missing(*db, model);
        for (const QString &name : std::as_const(added.tables)) {
            for (const Table &t : model.tables)
                if (t.name == name)
                    db->executeNative(t.sql);
            for (const Index &i : model.indexes)
                if (i.table.compare(name, Qt::CaseInsensitive) == 0)
                    db->executeNative(i.sql);
        }
        for (const auto &[table, definition] : std::as_const(added.columns))
            db->executeNative(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoted(table), definition));
        writing.commit();
    }
    action.commit();
    // Within an action of the user (the open action), stored now, whatever that action does next.
    if (UserAction::nested() && !added.isEmpty())
        UserAction::storeNow();
    return !added.isEmpty();
}

bool upgrade(const QString &path)
{
    return upgrade(Database::open(path), *programTemplate());
}

}  // namespace schemaupgrade
