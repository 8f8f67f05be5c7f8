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

// The name a column's definition begins with, without its quotes.
QString definedName(const QString &definition)
{
    const QChar first = definition.isEmpty() ? QChar() : definition.front();
    if (first == QLatin1Char('"') || first == QLatin1Char('`') || first == QLatin1Char('[')) {
        const QChar end = first == QLatin1Char('[') ? QLatin1Char(']') : first;
        QString name;
        for (qsizetype i = 1; i < definition.size(); ++i) {
            if (definition.at(i) != end) {
                name += definition.at(i);
            } else if (end != QLatin1Char(']') && i + 1 < definition.size() && definition.at(i + 1) == end) {
                name += end;  // a quote written twice
                ++i;
            } else {
                break;
            }
        }
        return name;
    }
    qsizetype i = 0;
    while (i < definition.size() && !definition.at(i).isSpace() && definition.at(i) != QLatin1Char('('))
        ++i;
    return definition.left(i);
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
        const bool quotedName = !p.isEmpty() && QStringLiteral("\"`[").contains(p.front());
        if (quotedName || !constraints.contains(definedName(p), Qt::CaseInsensitive))
            columns.append(p);
    }
    return columns;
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
        // The columns' names as their definitions write them: the engine is not asked for each table (the
        // template is read at every start-up), and the test of the upgrade compares every column it adds with
        // the template's as the engine reads them.
        for (Table &t : model.tables) {
            t.definitions = columnDefinitions(t.sql);
            for (const QString &d : std::as_const(t.definitions))
                t.columns.append(definedName(d));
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
