#include "firstrows.h"

#include "database.h"
#include "jetsql.h"
#include "preparedstatement.h"
#include "sqlstatement.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <optional>
#include <sqlite3.h>
#include <utility>

namespace firstrows {

namespace {

// What SQLite's plan of a statement does at the statement's own level (its subqueries aside): whether it sorts
// the whole answer, whether a loop reads a whole table or index (or builds an index of its own, which reads one), and
// how its outer loop reads.
struct Plan {
    bool prepared = false;
    bool sorts = false;
    bool scans = false;
    QString outer;  // as SQLite words it ("SEARCH Vehiculos USING INDEX ...")
};

Plan planOf(sqlite3 *h, const QString &sql)
{
    Plan plan;
    PreparedStatement st;
    const QByteArray q = (QStringLiteral("EXPLAIN QUERY PLAN ") + sql).toUtf8();
    plan.prepared = sqlite3_prepare_v2(h, q.constData(), int(q.size()), &st.stmt, nullptr) == SQLITE_OK && st.stmt;
    if (!plan.prepared)
        return plan;
    while (sqlite3_step(st.stmt) == SQLITE_ROW) {
        const QString detail = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.stmt, 3)));
        if (detail == QLatin1String("USE TEMP B-TREE FOR ORDER BY"))
            plan.sorts = true;
        const bool loop = detail.startsWith(QLatin1String("SCAN ")) || detail.startsWith(QLatin1String("SEARCH "));
        if (!loop || sqlite3_column_int(st.stmt, 1) != 0)
            continue;
        if (plan.outer.isEmpty())
            plan.outer = detail;
        if (detail.startsWith(QLatin1String("SCAN ")) || detail.contains(QLatin1String(" AUTOMATIC ")))
            plan.scans = true;
    }
    return plan;
}

// Whether SQLite's plan of the statement sorts the whole answer.
bool sortsAll(sqlite3 *h, const QString &sql, bool *prepared = nullptr)
{
    const Plan plan = planOf(h, sql);
    if (prepared)
        *prepared = plan.prepared;
    return !plan.prepared || plan.sorts;
}

QString unquoted(const QString &name)
{
    return name.startsWith(QLatin1Char('"')) ? name.mid(1, name.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\"")) : name;
}

// The table of the statement's own level (not one of its subqueries) whose column the order begins with, as FROM
// or JOIN names it (its place among the statement's tables); -1 when the order does not begin with a plain column
// of one.
int orderingTable(const SqlStatement &statement)
{
    const int at = statement.orderAt();
    if (at < 0 || !statement.order().first().plain)
        return -1;
    const QString qualifier = statement.order().first().qualifier;
    QList<int> from;
    for (int i = 0; i < statement.tables().size(); ++i) {
        const SqlStatement::Table &t = statement.tables().at(i);
        if (!t.inSubquery && t.at < at)
            from.append(i);
    }
    if (qualifier.isEmpty())
        return from.size() == 1 ? from.at(0) : -1;
    for (const int i : std::as_const(from)) {
        const SqlStatement::Table &s = statement.tables().at(i);
        if (s.alias.compare(qualifier, Qt::CaseInsensitive) == 0
            || (s.alias.isEmpty() && s.name.compare(qualifier, Qt::CaseInsensitive) == 0))
            return i;
    }
    return -1;
}

}  // namespace

BoundSql throughIndex(const BoundSql &statement, const Forced &forced)
{
    const auto model = SqlStatement::of(statement.sql);
    if (forced.isEmpty() || forced.table >= model->tables().size())
        return {};
    const int end = model->tables().at(forced.table).end;
    const QString indexedBy = QStringLiteral(" INDEXED BY ") + jetsql::quoteName(forced.index);
    return SqlStatement::changed(statement, {{end, end, indexedBy, {}}});
}

namespace {

// The names of a table's indexes that a question of the schema gives, asked with the table (?1) and a column (?2).
QStringList indexNames(sqlite3 *h, const char *question, const QString &table, const QString &column)
{
    QStringList names;
    PreparedStatement st;
    if (sqlite3_prepare_v2(h, question, -1, &st.stmt, nullptr) != SQLITE_OK)
        return names;
    const QByteArray t = table.toUtf8(), c = column.toUtf8();
    sqlite3_bind_text(st.stmt, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st.stmt, 2, c.constData(), int(c.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(st.stmt) == SQLITE_ROW)
        names.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.stmt, 0))));
    return names;
}

}  // namespace

Forced findWalk(sqlite3 *h, const QString &sql)
{
    const auto statement = SqlStatement::of(sql);
    const int chosen = orderingTable(*statement);
    if (chosen < 0 || !sortsAll(h, sql))
        return {};
    const QString column = statement->order().first().column;
    // The indexes of that table that begin with the ordering column, or with one column before it.
    // An index of part of the table first: when the statement's conditions name that part, reading it in order passes
    // only the rows that can match (SQLite refuses it otherwise, and the next is tried). Then one whose first column
    // the conditions fix ("Interna = 'Si'"), so that the ordered index read (the statement forced onto that index)
    // passes only the rows of that value; where they do not fix it, SQLite would sort the rows read through it, and it
    // is passed over.
    const QStringList indexes = indexNames(h,
                                           "SELECT il.name FROM pragma_index_list(?1) AS il, pragma_index_info(il.name) AS ii "
                                           "WHERE ii.seqno <= 1 AND ii.name = ?2 COLLATE NOCASE "
                                           "ORDER BY il.partial DESC, ii.seqno DESC, il.seq",
                                           statement->tables().at(chosen).name, column);
    for (const QString &index : indexes) {
        const Forced walk{chosen, index};
        bool prepared = false;
        if (!sortsAll(h, throughIndex({sql, {}}, walk).sql, &prepared) && prepared)
            return walk;
    }
    return {};
}

// The matches first, where SQLite's plan reads the ordering table along the order: that table read through another
// of its indexes, one that the statement's conditions lead to (a searched column's range, or the column it is joined
// on to a searched table), so that every loop of the plan starts from what the conditions name and the few matches
// are sorted. Each index is tried in the file's order; the first that SQLite takes so, reading no whole table, is
// the one.
Forced findMatchesFirst(sqlite3 *h, const QString &sql)
{
    const auto statement = SqlStatement::of(sql);
    // Only a search narrows the list to a few matches: a statement with no LIKE (a list as it opens) reads along
    // its order anyway, and trying each index for it would only cost its first reading.
    if (statement->likes().isEmpty())
        return {};
    const int chosen = orderingTable(*statement);
    if (chosen < 0 || sortsAll(h, sql))
        return {};
    const QStringList indexes = indexNames(h,
                                           "SELECT il.name FROM pragma_index_list(?1) AS il, pragma_index_info(il.name) AS ii "
                                           "WHERE ii.seqno = 0 AND (ii.name IS NULL OR ii.name <> ?2 COLLATE NOCASE) ORDER BY il.seq",
                                           statement->tables().at(chosen).name, statement->order().first().column);
    for (const QString &index : indexes) {
        const Forced sorted{chosen, index};
        const Plan plan = planOf(h, throughIndex({sql, {}}, sorted).sql);
        if (plan.prepared && plan.sorts && !plan.scans && plan.outer.startsWith(QLatin1String("SEARCH ")))
            return sorted;
    }
    return {};
}

namespace {

// ---- the rowids first ----------------------------------------------------------------------------------

// A token of a part of the statement, blanks left out: `spaced` when a blank comes before it (or a parenthesis,
// where they only group).
struct Piece {
    const jetsql::Token *token;
    bool spaced;
};

QVector<Piece> piecesIn(const std::vector<jetsql::Token> &tokens, int from, int end, bool parenthesesBlank)
{
    QVector<Piece> out;
    bool spaced = false;
    for (const jetsql::Token &t : tokens) {
        if (t.at < from || t.at >= end)
            continue;
        if (t.kind == jetsql::Token::Space
            || (parenthesesBlank && t.kind == jetsql::Token::Op && (t.text == QLatin1String("(") || t.text == QLatin1String(")")))) {
            spaced = true;
            continue;
        }
        out.append({&t, spaced});
        spaced = false;
    }
    return out;
}

bool isOp(const Piece &p, const char *op)
{
    return p.token->kind == jetsql::Token::Op && p.token->text == QLatin1String(op);
}

// A table's or a column's name: a plain word of letters, digits and "_" (not a digit first), or one in double quotes.
bool isName(const jetsql::Token &t)
{
    const QString &s = t.text;
    if (t.kind == jetsql::Token::Name) {
        if (s.size() < 3 || s.front() != QLatin1Char('"'))
            return false;
        for (qsizetype i = 1; i < s.size(); ++i) {
            if (s.at(i) != QLatin1Char('"'))
                continue;
            if (i + 1 == s.size())
                return true;
            if (s.at(i + 1) != QLatin1Char('"'))
                return false;
            ++i;
        }
        return false;
    }
    if (t.kind != jetsql::Token::Word || s.isEmpty() || s.front().isDigit())
        return false;
    for (const QChar c : s) {
        if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
              || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_')))
            return false;
    }
    return true;
}

struct Joined {
    QString table;
    QString qualifier;  // the alias, or the table's name
    QString text;       // as the statement names it, with its alias
};

struct Condition {
    int left, right;              // the tables
    QString leftColumn, rightColumn;
    QString text;
};

// A stretch of the statement's text, from `from` to `end`.
struct Stretch {
    int from = -1;
    int end = -1;
};

QString textOf(const SqlStatement &statement, const Stretch &s)
{
    return statement.text().mid(s.from, s.end - s.from);
}

bool isOp(const jetsql::Token &t, const char *op)
{
    return t.kind == jetsql::Token::Op && t.text == QLatin1String(op);
}

bool isWord(const jetsql::Token &t, const char *upper)
{
    return t.kind == jetsql::Token::Word && t.key == QLatin1String(upper);
}

// The tokens of a stretch of the statement, blanks left out.
std::vector<const jetsql::Token *> wordsIn(const SqlStatement &statement, const Stretch &s)
{
    std::vector<const jetsql::Token *> out;
    for (const jetsql::Token &t : statement.tokens()) {
        if (t.at >= s.end)
            break;
        if (t.at >= s.from && t.kind != jetsql::Token::Space)
            out.push_back(&t);
    }
    return out;
}

// Where the keyword first stands in that stretch of the statement outside its subqueries; -1 when it does not.
int keywordOutsideSubqueries(const SqlStatement &statement, const char *upper, const Stretch &s)
{
    for (const jetsql::Token *t : wordsIn(statement, s)) {
        if (isWord(*t, upper) && !statement.inSubquery(t->at))
            return t->at;
    }
    return -1;
}

// The tables a condition names by qualifier ("Clientes.Nombre"); false when it names a column without its table,
// so that which table it reads cannot be told. Names right after FROM or JOIN are the tables of a subquery; letters
// that follow a number with no blank between are the number's ("0x1F"). A named placeholder (":a") is refused too:
// the texts made of the conditions bind their values by place.
bool qualifiersOf(const SqlStatement &statement, const Stretch &condition, QSet<QString> &qualifiers)
{
    static const QStringList keywords = {
        QStringLiteral("AND"),  QStringLiteral("OR"),     QStringLiteral("NOT"),    QStringLiteral("LIKE"),
        QStringLiteral("GLOB"), QStringLiteral("ESCAPE"), QStringLiteral("IS"),     QStringLiteral("NULL"),
        QStringLiteral("IN"),   QStringLiteral("BETWEEN"), QStringLiteral("COLLATE"), QStringLiteral("NOCASE"),
        QStringLiteral("BINARY"), QStringLiteral("EXISTS"), QStringLiteral("SELECT"), QStringLiteral("FROM"),
        QStringLiteral("WHERE"), QStringLiteral("CASE"),  QStringLiteral("WHEN"),   QStringLiteral("THEN"),
        QStringLiteral("ELSE"), QStringLiteral("END"),    QStringLiteral("LIMIT"),  QStringLiteral("JOIN"),
        QStringLiteral("INNER"), QStringLiteral("ON"),    QStringLiteral("AS")};
    const std::vector<const jetsql::Token *> words = wordsIn(statement, condition);
    bool afterFrom = false;
    for (size_t k = 0; k < words.size(); ++k) {
        const jetsql::Token &t = *words[k];
        if (t.kind == jetsql::Token::Param && !t.text.startsWith(QLatin1Char('?')))
            return false;
        const bool quoted = t.kind == jetsql::Token::Name;
        if (t.kind != jetsql::Token::Word && !quoted)
            continue;
        if (!quoted && k > 0 && words[k - 1]->kind == jetsql::Token::Number
            && words[k - 1]->at + int(words[k - 1]->text.size()) == t.at)
            continue;
        const jetsql::Token *next = k + 1 < words.size() ? words[k + 1] : nullptr;
        if (next && isOp(*next, ".")) {
            qualifiers.insert(unquoted(t.text).toLower());
        } else if (k > 0 && isOp(*words[k - 1], ".")) {
            // the column of a qualified name
        } else if (!quoted && next && isOp(*next, "(")) {
            // a function
        } else if (!quoted && keywords.contains(t.key)) {
            afterFrom = t.key == QLatin1String("FROM") || t.key == QLatin1String("JOIN");
            continue;
        } else if (!afterFrom) {
            return false;
        }
        afterFrom = false;
    }
    return true;
}

// The conditions of the WHERE (its stretch): the ones the statement's own WHERE joins with AND (see
// SqlStatement::conditions; the AND of a BETWEEN joins nothing), each as written; the whole WHERE as one condition
// where an OR joins them, or a CASE (or an END) stands outside parentheses: the ANDs of a CASE are not taken apart
// from the WHERE's here.
QList<Stretch> conditionsOf(const SqlStatement &statement, const Stretch &where)
{
    const QList<SqlStatement::Condition> &found = statement.conditions();
    if (found.isEmpty() || found.constFirst().from != where.from || found.constLast().end != where.end)
        return {where};
    int depth = 0;
    for (const jetsql::Token *t : wordsIn(statement, where)) {
        if (isOp(*t, "("))
            ++depth;
        else if (isOp(*t, ")"))
            --depth;
        else if (depth == 0 && (isWord(*t, "CASE") || isWord(*t, "END")))
            return {where};
    }
    QList<Stretch> conditions;
    for (const SqlStatement::Condition &c : found)
        conditions.append({c.from, c.end});
    return conditions;
}

// A condition that asks a subquery and takes no value of its own: it can be asked of each row read whole, after
// the order, without moving a value to bind. (A "?" in a quoted text counts as a value: it only spares less.)
bool asksAfterTheOrder(const SqlStatement &statement, const Stretch &condition)
{
    if (textOf(statement, condition).contains(QLatin1Char('?')))
        return false;
    for (const SqlStatement::Subquery &q : statement.subqueries()) {
        if (q.open >= condition.from && q.open < condition.end)
            return true;
    }
    return false;
}

// The parts of a statement that can read its rowids first: "SELECT columns FROM tables [WHERE conditions] ORDER
// BY ...", as written.
struct Parts {
    QString columns;
    QString from;       // after FROM, up to WHERE or the order
    int fromAt = 0;     // where the tables begin (after FROM)
    int fromEnd = 0;    // where they end
    Stretch where;      // after WHERE, without the blanks around; from -1 without
    QString order;      // the final ORDER BY, trimmed
};

// Decides whether the statement is a plain SELECT with a final order: no DISTINCT, grouping, compound or limit, every
// column named (a "*" would bring the rowids' column along) and values bound in the conditions only (the
// rowids' statement comes first and takes them all). Its keywords are looked for outside its subqueries.
std::optional<Parts> plainSelect(const SqlStatement &statement)
{
    const QString &sql = statement.text();
    const int at = statement.orderAt();
    if (at < 0)
        return {};
    const Stretch head{0, at};
    // "SELECT" and a blank first, then the columns.
    const std::vector<jetsql::Token> &tokens = statement.tokens();
    const size_t selectAt = !tokens.empty() && tokens.front().kind == jetsql::Token::Space ? 1 : 0;
    if (tokens.size() < selectAt + 3 || tokens.at(selectAt).key != QLatin1String("SELECT")
        || tokens.at(selectAt + 1).kind != jetsql::Token::Space)
        return {};
    const jetsql::Token &firstColumn = tokens.at(selectAt + 2);
    const int columnsAt = firstColumn.at;
    if (isWord(firstColumn, "DISTINCT") || isWord(firstColumn, "ALL"))
        return {};
    for (const char *word : {"GROUP", "HAVING", "UNION", "EXCEPT", "INTERSECT", "WINDOW", "LIMIT", "VALUES"}) {
        if (keywordOutsideSubqueries(statement, word, head) >= 0)
            return {};
    }
    const int fromAt = keywordOutsideSubqueries(statement, "FROM", head);
    if (fromAt < 0)
        return {};
    const int whereAt = keywordOutsideSubqueries(statement, "WHERE", {fromAt, at});
    Parts p;
    p.columns = sql.mid(columnsAt, fromAt - columnsAt);
    p.fromAt = fromAt + 4;
    p.fromEnd = whereAt < 0 ? at : whereAt;
    p.from = sql.mid(p.fromAt, p.fromEnd - p.fromAt);
    if (whereAt >= 0) {
        const std::vector<const jetsql::Token *> where = wordsIn(statement, {whereAt + 5, at});
        if (!where.empty())
            p.where = {where.front()->at, where.back()->at + int(where.back()->text.size())};
    }
    p.order = sql.mid(at).trimmed();
    if (p.columns.contains(QLatin1Char('?')) || p.from.contains(QLatin1Char('?')) || sql.mid(at).contains(QLatin1Char('?')))
        return {};
    const QVector<Piece> listed = piecesIn(tokens, columnsAt, fromAt, false);
    for (int i = 0; i < listed.size(); ++i) {
        if (isOp(listed.at(i), "*") && (i == 0 || isOp(listed.at(i - 1), ","))
            && (i + 1 == listed.size() || isOp(listed.at(i + 1), ",")))
            return {};
    }
    return p;
}

// The tables of a join, and the conditions that join them.
struct Join {
    QVector<Joined> tables;
    QVector<Condition> conditions;

    // The table of a qualifier (its alias, or its name); -1 when none.
    int index(const QString &qualifier) const
    {
        for (int i = 0; i < tables.size(); ++i) {
            if (tables.at(i).qualifier.compare(qualifier, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
};

// Decides whether the tables are the first, then each "INNER JOIN table ON a.x = b.y" (the parentheses only group
// them), two at least, and reads them.
std::optional<Join> innerJoins(const std::vector<jetsql::Token> &tokens, const Parts &p)
{
    if (p.from.contains(QLatin1String("SELECT"), Qt::CaseInsensitive) || p.from.contains(QLatin1Char(',')))
        return {};
    const QVector<Piece> joined = piecesIn(tokens, p.fromAt, p.fromEnd, true);
    for (const Piece &piece : joined) {
        if (piece.token->kind == jetsql::Token::Word
            && QStringList({"LEFT", "RIGHT", "FULL", "OUTER", "CROSS", "NATURAL", "USING"}).contains(piece.token->key))
            return {};
    }
    QString from = p.from;
    from.replace(QLatin1Char('('), QLatin1Char(' ')).replace(QLatin1Char(')'), QLatin1Char(' '));
    const auto word = [&joined](int k, const char *key) {
        return k < joined.size() && joined.at(k).token->kind == jetsql::Token::Word && joined.at(k).token->key == QLatin1String(key);
    };
    const auto name = [&joined](int k) { return k < joined.size() && isName(*joined.at(k).token); };
    const auto spacedName = [&](int k) { return name(k) && joined.at(k).spaced; };
    // An alias is any name but ON (nor INNER or JOIN after the first table); written after AS, or alone.
    const auto alias = [&](int k, bool first) {
        return spacedName(k) && !word(k, "ON") && !(first && (word(k, "INNER") || word(k, "JOIN")));
    };
    // "ON a.x = b.y" from k: where it ends, or -1.
    const auto on = [&](int k) {
        if (!word(k, "ON") || !joined.at(k).spaced || !spacedName(k + 1) || k + 8 > joined.size() || !isOp(joined.at(k + 2), ".")
            || !name(k + 3) || !isOp(joined.at(k + 4), "=") || !name(k + 5) || !isOp(joined.at(k + 6), ".") || !name(k + 7))
            return -1;
        return k + 8;
    };
    const auto text = [&](int k) { return joined.at(k).token->text; };
    Join join;
    if (!name(0))
        return {};
    const int aliased = word(1, "AS") && joined.at(1).spaced && alias(2, true) ? 2 : alias(1, true) ? 1 : 0;
    const int firstEnd = joined.at(aliased).token->at + int(joined.at(aliased).token->text.size());
    join.tables.append({unquoted(text(0)), unquoted(text(aliased)),
                        from.mid(joined.at(0).token->at - p.fromAt, firstEnd - joined.at(0).token->at).trimmed()});
    int pos = aliased + 1;
    while (pos < joined.size()) {
        int k = pos;
        if (!joined.at(k).spaced)
            return {};
        if (word(k, "INNER"))
            ++k;
        if (!word(k, "JOIN") || !joined.at(k).spaced || !spacedName(k + 1))
            return {};
        const int t = k + 1;
        int a = -1, end = -1;
        if (word(t + 1, "AS") && joined.at(t + 1).spaced && alias(t + 2, false) && (end = on(t + 3)) >= 0)
            a = t + 2;
        else if (alias(t + 1, false) && (end = on(t + 2)) >= 0)
            a = t + 1;
        else if ((end = on(t + 1)) < 0)
            return {};
        const QString table = unquoted(text(t));
        const QString aliasName = a < 0 ? QString() : unquoted(text(a));
        join.tables.append({table, aliasName.isEmpty() ? table : aliasName, text(t) + (a < 0 ? QString() : QStringLiteral(" ") + text(a))});
        const int c = end - 7;
        const int l = join.index(unquoted(text(c))), r = join.index(unquoted(text(c + 4)));
        if (l < 0 || r < 0 || l == r)
            return {};
        join.conditions.append({l, r, unquoted(text(c + 2)), unquoted(text(c + 6)),
                                text(c) + QLatin1Char('.') + text(c + 2) + QStringLiteral(" = ") + text(c + 4) + QLatin1Char('.')
                                    + text(c + 6)});
        pos = end;
    }
    if (join.tables.size() < 2)
        return {};
    return join;
}

// Decides which table orders the list: every term of the order is one of its columns, named by its qualifier. -1
// when there is none; `descending` is the last term's direction.
int orderingTable(const SqlStatement &statement, const Join &join, bool &descending)
{
    int ordering = -1;
    for (const SqlStatement::OrderTerm &t : statement.order()) {
        const int i = t.plain && !t.qualifier.isEmpty() ? join.index(t.qualifier) : -1;
        if (i < 0 || (ordering >= 0 && i != ordering))
            return -1;
        ordering = i;
        descending = t.descending;
    }
    return ordering;
}

// The conditions of the WHERE: those that narrow the rowids, and those asked of the rows read whole.
struct Conditions {
    QList<Stretch> narrowing;
    QList<Stretch> askedAfter;
};

// Decides where each condition is asked: one that asks a subquery of each row and takes no value is asked of the
// first rows only, after the order, not of every match; the others narrow the rowids, and at least one does.
Conditions splitConditions(const SqlStatement &statement, const Stretch &where)
{
    Conditions c;
    if (where.from < 0)
        return c;
    for (const Stretch &condition : conditionsOf(statement, where))
        (asksAfterTheOrder(statement, condition) ? c.askedAfter : c.narrowing).append(condition);
    if (c.narrowing.isEmpty())
        std::swap(c.narrowing, c.askedAfter);
    return c;
}

// Decides which tables the rowids' statement may leave out (false in `kept`): each that the conditions do not name
// and that is joined on its rowid by its one condition (it adds no row, and removing it parts no other table from
// the rest); never the ordering table. A condition asked afterwards names its tables by qualifier too (a bare name
// could be the rowids' column). False when a condition names a column without its table, or when there is
// nothing to spare: no table left out and no condition asked of the first rows only.
bool keptTables(sqlite3 *h, const SqlStatement &statement, const Join &join, int ordering, const Conditions &conditions,
                QVector<bool> &kept)
{
    QSet<QString> named;
    for (const Stretch &c : conditions.narrowing) {
        if (!qualifiersOf(statement, c, named))
            return false;
    }
    for (const Stretch &c : conditions.askedAfter) {
        QSet<QString> unused;
        if (!qualifiersOf(statement, c, unused))
            return false;
    }
    kept = QVector<bool>(join.tables.size(), true);
    bool leftOut = false;
    for (int i = 0; i < join.tables.size(); ++i) {
        if (i == ordering || named.contains(join.tables.at(i).qualifier.toLower()))
            continue;
        const Condition *only = nullptr;
        int mentions = 0;
        for (const Condition &c : join.conditions) {
            if (c.left == i || c.right == i) {
                ++mentions;
                only = &c;
            }
        }
        if (mentions != 1)
            continue;
        const QString column = only->left == i ? only->leftColumn : only->rightColumn;
        if (!isRowKey(h, join.tables.at(i).table, column))
            continue;
        kept[i] = false;
        leftOut = true;
    }
    return leftOut || !conditions.askedAfter.isEmpty();
}

// The tables in an order in which each is reached from one before it, the ordering table first, each with the
// condition that reaches it.
struct Sequence {
    QVector<int> tables;
    QVector<QString> joinedBy;  // by table
};

// Decides the order the rows are read whole in: each table is reached on its rowid from one before it, so it gives
// at most one row for a row of that one (otherwise the rowids would come once for each of its rows, and the rows
// again). Empty when a table cannot be reached so.
std::optional<Sequence> reachedInTurn(sqlite3 *h, const Join &join, int ordering)
{
    Sequence s{{ordering}, QVector<QString>(join.tables.size())};
    while (s.tables.size() < join.tables.size()) {
        bool grew = false;
        for (const Condition &c : join.conditions) {
            const bool hasLeft = s.tables.contains(c.left), hasRight = s.tables.contains(c.right);
            if (hasLeft != hasRight) {
                const int next = hasLeft ? c.right : c.left;
                if (!isRowKey(h, join.tables.at(next).table, hasLeft ? c.rightColumn : c.leftColumn))
                    return {};
                s.joinedBy[next] = c.text;
                s.tables.append(next);
                grew = true;
            }
        }
        if (!grew)
            return {};
    }
    return s;
}

// The texts of the rowids first (see Keys) from what was decided: wholly new statements, composed of the model's
// parts (the columns, the tables and their joins, the conditions, the order), not changes of the statement's text.
// Their placeholders are the statement's own, in its order: plainSelect admits them in the conditions only, the
// rowids' statement comes first and takes the narrowing conditions in their order, and a condition asked
// afterwards has none. So they bind the statement's values as they are (keysFirst gives them theirs), `again` one
// more, last.
Keys keysTexts(const SqlStatement &statement, const Parts &p, const Join &join, int ordering, bool descending,
               const Conditions &conditions, const QVector<bool> &kept, const Sequence &sequence)
{
    // The ordering table is read again by its rowid.
    const QString quotedRowid = jetsql::quoteName(join.tables.at(ordering).qualifier) + QStringLiteral(".rowid");

    QString keysFrom = join.tables.at(ordering).text;
    QString rowsFrom = QStringLiteral("\"claves$\" CROSS JOIN ") + join.tables.at(ordering).text;
    QStringList rowsJoin{quotedRowid + QStringLiteral(" = \"claves$\".k")};
    // The first rows' reading gives a row for every rowid kept, with whether the row is one of the list's: a
    // table left out of the rowids joined by its rowid may lack the row, a condition asked afterwards may
    // refuse it.
    QString firstFrom = rowsFrom + QStringLiteral(" ON ") + rowsJoin.constFirst();
    QStringList passes{QStringLiteral("1")};
    for (int k = 1; k < sequence.tables.size(); ++k) {
        const int i = sequence.tables.at(k);
        const Joined &table = join.tables.at(i);
        if (kept.at(i)) {
            keysFrom += QStringLiteral(" INNER JOIN ") + table.text + QStringLiteral(" ON ") + sequence.joinedBy.at(i);
        } else {
            passes.append(jetsql::quoteName(table.qualifier) + QStringLiteral(".rowid IS NOT NULL"));
        }
        rowsFrom += QStringLiteral(" CROSS JOIN ") + table.text;
        rowsJoin.append(sequence.joinedBy.at(i));
        firstFrom += QStringLiteral(" LEFT JOIN ") + table.text + QStringLiteral(" ON ") + sequence.joinedBy.at(i);
    }
    for (const Stretch &c : conditions.askedAfter) {
        rowsJoin.append(QLatin1Char('(') + textOf(statement, c) + QLatin1Char(')'));
        passes.append(QLatin1Char('(') + textOf(statement, c) + QLatin1Char(')'));
    }
    QStringList narrowing;
    for (const Stretch &c : conditions.narrowing)
        narrowing.append(textOf(statement, c));
    const QString narrowed = narrowing.join(QStringLiteral(" AND "));
    // Rows of one ordering value in the order of their rowids: the first rows and the rest read later agree.
    const QString countersFrom = QStringLiteral("WITH \"claves$\" AS MATERIALIZED (SELECT ") + quotedRowid
                                 + QStringLiteral(" AS k FROM ") + keysFrom;
    const QString countersOrder = QLatin1Char(' ') + p.order + QStringLiteral(", ") + quotedRowid
                                  + (descending ? QStringLiteral(" DESC") : QString());
    const QString counters = countersFrom + (narrowed.isEmpty() ? QString() : QStringLiteral(" WHERE ") + narrowed)
                             + countersOrder;
    // The same rowids among those given (the value bound last).
    const QString among = countersFrom + QStringLiteral(" WHERE ")
                          + (narrowed.isEmpty() ? QString() : QLatin1Char('(') + narrowed + QStringLiteral(") AND "))
                          + quotedRowid + QStringLiteral(" IN (SELECT value FROM json_each(?))") + countersOrder;
    // The rowids are kept in their order (a limit, even none, keeps the engine from dropping an order it deems of
    // no effect) and read in it (CROSS JOIN and LEFT JOIN keep the tables in the order written).
    const QString firstRows = QStringLiteral(" LIMIT %1) SELECT ").arg(KeysFirstRows) + p.columns.trimmed()
                              + QStringLiteral(", coalesce(") + passes.join(QStringLiteral(" AND "))
                              + QStringLiteral(", 0), \"claves$\".k FROM ") + firstFrom;
    return {{counters + QStringLiteral(" LIMIT -1) SELECT ") + p.columns.trimmed() + QStringLiteral(" FROM ") + rowsFrom
             + QStringLiteral(" WHERE ") + rowsJoin.join(QStringLiteral(" AND ")), {}},
            {counters + firstRows, {}},
            {among + firstRows, {}}};
}

// The rowids first of a statement, in the steps above; empty Keys where one decides against them. The texts
// prepare, or are not used.
Keys findKeysFirst(sqlite3 *h, const QString &sql)
{
    const auto statement = SqlStatement::of(sql);
    const std::optional<Parts> parts = plainSelect(*statement);
    if (!parts)
        return {};
    const std::optional<Join> join = innerJoins(statement->tokens(), *parts);
    if (!join)
        return {};
    bool descending = false;
    const int ordering = orderingTable(*statement, *join, descending);
    if (ordering < 0)
        return {};
    const Conditions conditions = splitConditions(*statement, parts->where);
    QVector<bool> kept;
    if (!keptTables(h, *statement, *join, ordering, conditions, kept))
        return {};
    const std::optional<Sequence> sequence = reachedInTurn(h, *join, ordering);
    if (!sequence)
        return {};
    const Keys keys = keysTexts(*statement, *parts, *join, ordering, descending, conditions, kept, *sequence);
    for (const BoundSql *text : {&keys.whole, &keys.first, &keys.again}) {
        PreparedStatement st;
        st.stmt = text->prepare(h);
        if (!st.stmt)
            return {};
    }
    return keys;
}

}  // namespace

Keys findKeys(sqlite3 *h, const QString &sql)
{
    // Only where SQLite's own plan sorts the whole answer: otherwise it gives the first rows at once.
    return sortsAll(h, sql) ? findKeysFirst(h, sql) : Keys{};
}

BoundSql carryWalk(const BoundSql &statement, const Forced &walk, const BoundSql &other)
{
    const auto model = SqlStatement::of(statement.sql), otherModel = SqlStatement::of(other.sql);
    if (walk.isEmpty() || walk.table >= model->tables().size() || walk.table >= otherModel->tables().size())
        return {};
    // The same tables up to that one, its name ending at the same place: the same text up to there.
    const int end = model->tables().at(walk.table).end;
    if (otherModel->tables().at(walk.table).end != end || QStringView(other.sql).left(end) != QStringView(statement.sql).left(end))
        return {};
    return throughIndex(other, walk);
}

}  // namespace firstrows
