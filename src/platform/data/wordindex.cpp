#include "wordindex.h"

#include "database.h"
#include "preparedstatement.h"
#include "sqlstatement.h"

#include <algorithm>
#include <cmath>
#include <sqlite3.h>

namespace wordindex {

namespace {

// The rests of a name after each of its blanks, as a SELECT of (Palabra, rowid): the positions of a name come
// from json_each over a list of as many zeros as the name has characters. `tables` is what the FROM reads before
// json_each: nothing in a trigger, the table with its alias when the names already there are filled in.
QString rests(const QString &name, const QString &key, const QString &tables, const QString &condition)
{
    const bool trigger = tables.isEmpty();
    return QStringLiteral("SELECT substr(%1, %2 + 2), %3\n"
                          "FROM %4json_each('[' || substr(replace(hex(zeroblob(length(%1))), '00', ',0'), 2) || ']')%5\n"
                          "WHERE %6substr(%1, %2 + 1, 1) = ' '")
        .arg(name, trigger ? QStringLiteral("key") : QStringLiteral("j.key"), key, tables,
             trigger ? QString() : QStringLiteral(" j"), condition);
}

QList<Entry> toldEntries;

}  // namespace

void addTable(const Entry &e)
{
    for (Entry &told : toldEntries) {
        if (told.table == e.table) {
            told = e;
            return;
        }
    }
    toldEntries.append(e);
}

const QList<Entry> &entries()
{
    return toldEntries;
}

QStringList schema(const Entry &e)
{
    const QString newName = QStringLiteral("new.") + e.name, newKey = QStringLiteral("new.") + e.key;
    const QString insert = QStringLiteral("    INSERT OR IGNORE INTO %1 (Palabra, %2)\n").arg(e.words, e.key);
    auto indented = [](QString s) { return QStringLiteral("    ") + s.replace(QLatin1Char('\n'), QStringLiteral("\n    ")); };
    return {
        QStringLiteral("CREATE TABLE %1 (\n"
                       "    Palabra TEXT COLLATE NOCASE NOT NULL,\n"
                       "    %2INTEGER NOT NULL,\n"
                       "    PRIMARY KEY (Palabra, %3)\n"
                       ") WITHOUT ROWID")
            .arg(e.words, e.key.leftJustified(7) + QLatin1Char(' '), e.key),
        QStringLiteral("CREATE INDEX %1_%2 ON %1 (%2)").arg(e.words, e.key),
        QStringLiteral("CREATE TRIGGER %1_Alta AFTER INSERT ON %2 WHEN %3 IS NOT NULL BEGIN\n").arg(e.words, e.table, newName)
            + insert + indented(rests(newName, newKey, QString(), QString())) + QStringLiteral(";\nEND"),
        QStringLiteral("CREATE TRIGGER %1_Cambio AFTER UPDATE OF %2, %3 ON %4 BEGIN\n").arg(e.words, e.key, e.name, e.table)
            + QStringLiteral("    DELETE FROM %1 WHERE %2 = old.%2;\n").arg(e.words, e.key) + insert
            + indented(rests(newName, newKey, QString(), newName + QStringLiteral(" IS NOT NULL AND ")))
            + QStringLiteral(";\nEND"),
        QStringLiteral("CREATE TRIGGER %1_Baja AFTER DELETE ON %2 BEGIN\n"
                       "    DELETE FROM %1 WHERE %3 = old.%3;\n"
                       "END")
            .arg(e.words, e.table, e.key),
    };
}

QString fill(const Entry &e)
{
    const QString name = QStringLiteral("c.") + e.name;
    return QStringLiteral("INSERT OR IGNORE INTO %1 (Palabra, %2)\n").arg(e.words, e.key)
           + rests(name, QStringLiteral("c.") + e.key, e.table + QStringLiteral(" c, "), name + QStringLiteral(" IS NOT NULL AND "));
}

bool addMissing(const std::shared_ptr<Database> &db)
{
    bool all = true;
    for (const Entry &e : entries()) {
        if (db->hasTable(e.words) || !db->hasTable(e.table))
            continue;
        try {
            Database::Action action(db);
            for (const QString &sql : schema(e))
                db->executeNative(sql);
            db->executeNative(fill(e));
            action.commit();
        } catch (const DbError &) {
            all = false;
        }
    }
    return all;
}

bool useWordIndex(Database &db, BoundSql &statement)
{
    const QString &sql = statement.sql;
    const QVariantList &params = statement.values;
    std::shared_ptr<const SqlStatement> read;
    for (const Entry &e : toldEntries) {
        if (!sql.contains(e.name, Qt::CaseInsensitive) || !sql.contains(e.table, Qt::CaseInsensitive))
            continue;
        if (!read)
            read = SqlStatement::of(sql);
        // The first "FROM table WHERE", and after it the first LIKE of the names (the table's or its own).
        int after = -1;
        for (const SqlStatement::Table &t : read->tables()) {
            if (t.whereNext && t.name.compare(e.table, Qt::CaseInsensitive) == 0) {
                after = t.at;
                break;
            }
        }
        if (after < 0)
            continue;
        const SqlStatement::Like *found = nullptr;
        for (const SqlStatement::Like &like : read->likes()) {
            if (like.from > after && like.operand == SqlStatement::Like::Column && !like.notLike
                && like.column.compare(e.name, Qt::CaseInsensitive) == 0
                && (like.table.isEmpty() || like.table.compare(e.table, Qt::CaseInsensitive) == 0)) {
                found = &like;
                break;
            }
        }
        if (!found)
            continue;
        const int param = found->parameter;
        if (param >= params.size() || params.at(param).typeId() != QMetaType::QString)
            return false;
        const QString pattern = params.at(param).toString();
        if (!pattern.startsWith(QLatin1String("% ")) || !db.hasTable(e.words))
            return false;
        // The LIKE asks the words instead, with the pattern without its "% " (and its ESCAPE clause, if any).
        const QString escape = sql.mid(found->placeholderEnd, found->end - found->placeholderEnd);
        statement = SqlStatement::changed(statement, {{found->from, found->end,
                                                    QStringLiteral("%1.%2 IN (SELECT %2 FROM %3 WHERE Palabra LIKE ?%4)")
                                                        .arg(e.table, e.key, e.words, escape),
                                                    {pattern.mid(2)}}});
        return true;
    }
    return false;
}

// Many is more than sqrt(514 x rows of the table) (where both ways cost about the same, at some 2 us a row
// looked at and 1 us a match gathered); at most that many matches are looked at to tell.
void readInTableOrder(sqlite3 *h, BoundSql &statement)
{
    const auto read = SqlStatement::of(statement.sql);
    const auto same = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    for (const Entry &e : entries()) {
        // "table.key IN (SELECT key FROM words WHERE condition)", as useWordIndex left it: the subquery of the
        // table's rowid whose first table is the words' table, WHERE after it.
        const SqlStatement::Subquery *in = nullptr;
        const SqlStatement::Table *words = nullptr;
        for (const SqlStatement::Subquery &s : read->subqueries()) {
            if (s.inFrom < 0 || !same(s.inTable, e.table) || !same(s.inColumn, e.key))
                continue;
            for (const SqlStatement::Table &t : read->tables()) {
                if (t.at > s.open && (s.close < 0 || t.at < s.close)) {
                    if (t.whereNext && same(t.name, e.words))
                        words = &t;
                    break;
                }
            }
            if (words) {
                in = &s;
                break;
            }
        }
        if (!in)
            continue;
        if (in->close < 0)
            return;
        // The condition on the words (the LIKE, with its range), from the token after its WHERE to the subquery's
        // end, and its values: those of the placeholders in it. Counted on its own, a new statement of that part.
        int from = -1;
        bool where = false;
        for (const jetsql::Token &t : read->tokens()) {
            if (t.at < words->end || t.kind == jetsql::Token::Space)
                continue;
            if (where) {
                from = t.at;
                break;
            }
            where = true;  // the WHERE
        }
        if (from < 0 || from > in->close)
            return;
        const QString condition = statement.sql.mid(from, in->close - from);
        const std::vector<int> &at = read->placeholderAt();
        const auto first = std::lower_bound(at.cbegin(), at.cend(), from);
        const auto last = std::lower_bound(first, at.cend(), in->close);
        PreparedStatement st;
        qint64 rows = 0;
        const QByteArray maxRowid = QStringLiteral("SELECT max(rowid) FROM %1").arg(e.table).toUtf8();
        if (sqlite3_prepare_v2(h, maxRowid.constData(), int(maxRowid.size()), &st.stmt, nullptr) == SQLITE_OK
            && sqlite3_step(st.stmt) == SQLITE_ROW)
            rows = sqlite3_column_int64(st.stmt, 0);
        const qint64 many = qint64(std::sqrt(514.0 * double(rows)));
        const BoundSql matches{QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 WHERE %2 LIMIT %3)")
                                   .arg(e.words, condition)
                                   .arg(many + 1),
                               statement.values.mid(first - at.cbegin(), last - first)};
        PreparedStatement probe;
        probe.stmt = matches.prepare(h);
        if (!probe.stmt || sqlite3_step(probe.stmt) != SQLITE_ROW || sqlite3_column_int64(probe.stmt, 0) <= many)
            return;
        // Each row of the table asks the words whether it is one of theirs.
        statement = SqlStatement::changed(
            statement, {{in->inFrom, from, QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %1.%2 = %3.%2 AND ").arg(e.words, e.key, e.table), {}}});
        return;
    }
}

}  // namespace wordindex
