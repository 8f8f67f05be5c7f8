#include "schemaupgrade.h"

#include "database.h"
#include "jetsql.h"
#include "settings.h"
#include "wordindex.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <utility>
#include <vector>

namespace schemaupgrade {

namespace {

// A column's definition as SQLite's tokens (jetsql::tokens), without blanks at either end.
using Tokens = std::vector<jetsql::Token>;

// The name a column's definition begins with, without its quotes.
QString definedName(const Tokens &definition)
{
    if (definition.empty())
        return QString();
    const jetsql::Token &t = definition.front();
    if (t.kind != jetsql::Token::Name || t.text.size() < 2)
        return t.text;
    QString inner = t.text.mid(1, t.text.size() - 2);
    const QChar quote = t.text.front();
    if (quote != QLatin1Char('['))
        inner.replace(QString(2, quote), QString(quote));
    return inner;
}

// The definitions of the columns of a CREATE TABLE statement as it writes them ("NFactura TEXT COLLATE NOCASE
// DEFAULT 'No'", blanks collapsed), each with its name: its text between the outer parentheses cut at the commas
// that stand outside inner ones, without the constraints of the whole table.
QList<std::pair<QString, QString>> columnDefinitions(const QString &sql)
{
    QList<Tokens> parts;
    Tokens part;
    int depth = 0;
    for (const jetsql::Token &t : jetsql::tokens(sql)) {
        const bool op = t.kind == jetsql::Token::Op;
        if (op && t.text == QLatin1String("(") && depth++ == 0)
            continue;
        if (op && t.text == QLatin1String(")") && --depth == 0)
            break;
        if (depth == 1 && op && t.text == QLatin1String(",")) {
            parts.append(std::exchange(part, {}));
            continue;
        }
        if (depth >= 1 && !(part.empty() && t.kind == jetsql::Token::Space))
            part.push_back(t);
    }
    parts.append(part);
    static const QStringList constraints = {QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"), QStringLiteral("UNIQUE"),
                                            QStringLiteral("CHECK"), QStringLiteral("FOREIGN")};
    QList<std::pair<QString, QString>> columns;
    for (const Tokens &p : std::as_const(parts)) {
        if (p.empty() || (p.front().kind == jetsql::Token::Word && constraints.contains(p.front().key)))
            continue;
        QString text;
        for (const jetsql::Token &t : p)
            text += t.text;
        columns.append({definedName(p), text.simplified()});
    }
    return columns;
}

}  // namespace

Template readTemplate(const QString &path)
{
    Template model;
    if (!QFileInfo(path).isFile())
        return model;
    const QList<QVariantList> objects = Database::rowsOfFile(
        path, "SELECT type, name, tbl_name, sql FROM sqlite_master WHERE type IN ('table', 'index') AND "
              "sql IS NOT NULL AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid");
    for (const QVariantList &o : objects) {
        if (o.value(0).toString() == QLatin1String("index"))
            model.indexes.append({o.value(1).toString(), o.value(2).toString(), o.value(3).toString()});
        else
            model.tables.append({o.value(1).toString(), o.value(3).toString(), {}, {}});
    }
    // The columns' names as their definitions write them: the engine is not asked for each table (the
    // template is read at every start-up), and the test of the upgrade compares every column it adds with
    // the template's as the engine reads them.
    for (Table &t : model.tables) {
        for (const auto &[name, definition] : columnDefinitions(t.sql)) {
            t.columns.append(name);
            t.definitions.append(definition);
        }
    }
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
            db->executeNative(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(jetsql::quoteName(table), definition));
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
