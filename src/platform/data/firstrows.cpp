#include "firstrows.h"

#include "database.h"
#include "sqltext.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <sqlite3.h>
#include <atomic>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <thread>
#include <utility>

namespace firstrows {

namespace {

struct Statement {
    sqlite3_stmt *stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

// For each position of the text, whether it lies inside a subquery ("(SELECT ...)"); quoted parts count as
// outside, they are never looked at.
QVector<bool> subqueryMap(const QString &sql)
{
    QVector<bool> inside(sql.size() + 1, false);
    QVector<bool> stack;
    int selects = 0;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = sqltext::closingQuote(sql, i);
            if (end < 0)
                break;
            for (int j = i; j <= end; ++j)
                inside[j] = selects > 0;
            i = end;
            continue;
        }
        if (c == QLatin1Char('(')) {
            const bool sub = sqltext::opensSubquery(sql, i);
            stack.append(sub);
            selects += sub ? 1 : 0;
        } else if (c == QLatin1Char(')') && !stack.isEmpty()) {
            selects -= stack.takeLast() ? 1 : 0;
        }
        inside[i] = selects > 0;
    }
    return inside;
}

// Whether SQLite's plan of the statement sorts the whole answer.
bool sortsAll(sqlite3 *h, const QString &sql, bool *prepared = nullptr)
{
    Statement st;
    const QByteArray q = (QStringLiteral("EXPLAIN QUERY PLAN ") + sql).toUtf8();
    const bool ok = sqlite3_prepare_v2(h, q.constData(), int(q.size()), &st.stmt, nullptr) == SQLITE_OK && st.stmt;
    if (prepared)
        *prepared = ok;
    if (!ok)
        return true;
    bool sorts = false;
    while (sqlite3_step(st.stmt) == SQLITE_ROW) {
        const auto *detail = reinterpret_cast<const char *>(sqlite3_column_text(st.stmt, 3));
        if (detail && qstrcmp(detail, "USE TEMP B-TREE FOR ORDER BY") == 0)
            sorts = true;
    }
    return sorts;
}

QString unquoted(const QString &name)
{
    return name.startsWith(QLatin1Char('"')) ? name.mid(1, name.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\"")) : name;
}

struct Source {
    QString table;
    QString alias;
    int end = 0;  // just after the table's name, or its alias
};

// The tables the statement reads at its own level (not those of its subqueries), as FROM and JOIN name them.
QVector<Source> sources(const QString &head)
{
    static const QStringList notAlias = {
        QStringLiteral("INNER"), QStringLiteral("LEFT"),  QStringLiteral("RIGHT"),   QStringLiteral("OUTER"),
        QStringLiteral("CROSS"), QStringLiteral("JOIN"),  QStringLiteral("ON"),      QStringLiteral("WHERE"),
        QStringLiteral("GROUP"), QStringLiteral("ORDER"), QStringLiteral("NATURAL"), QStringLiteral("INDEXED"),
        QStringLiteral("NOT"),   QStringLiteral("LIMIT"), QStringLiteral("UNION"),   QStringLiteral("HAVING"),
        QStringLiteral("USING"), QStringLiteral("FULL"),  QStringLiteral("EXCEPT"),  QStringLiteral("INTERSECT")};
    static const QRegularExpression source(
        QStringLiteral(R"(\G[\s(]*("(?:[^"]|"")+"|[A-Za-z_]\w*)(?!\s*\()(?:\s+(?:AS\s+)?("(?:[^"]|"")+"|[A-Za-z_]\w*))?)"),
        QRegularExpression::CaseInsensitiveOption);
    const QVector<bool> inside = subqueryMap(head);
    QVector<Source> found;
    for (int i = 0; i < head.size(); ++i) {
        const QChar c = head.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = sqltext::closingQuote(head, i);
            if (end < 0)
                break;
            i = end;
            continue;
        }
        if (inside.at(i))
            continue;
        int after = -1;
        if (sqltext::keywordAt(head, i, QLatin1String("FROM")))
            after = i + 4;
        else if (sqltext::keywordAt(head, i, QLatin1String("JOIN")))
            after = i + 4;
        if (after < 0)
            continue;
        const auto m = source.match(head, after);
        if (!m.hasMatch())
            continue;
        Source s;
        s.table = unquoted(m.captured(1));
        s.end = m.capturedEnd(1);
        const QString alias = m.captured(2);
        if (!alias.isEmpty() && !notAlias.contains(alias, Qt::CaseInsensitive)) {
            s.alias = unquoted(alias);
            s.end = m.capturedEnd(2);
        }
        if (s.table.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) != 0)
            found.append(s);
        i = s.end - 1;
    }
    return found;
}

QMutex mutex;
QHash<sqlite3 *, QHash<QString, QString>> known;

QString findWalk(sqlite3 *h, const QString &sql)
{
    const int at = sqltext::finalOrderAt(sql);
    if (at < 0)
        return {};
    static const QRegularExpression firstTerm(
        QStringLiteral(R"(^ORDER\s+BY\s+(?:("(?:[^"]|"")+"|[A-Za-z_]\w*)\.)?("(?:[^"]|"")+"|[A-Za-z_]\w*)\s*(?:ASC|DESC)?\s*(?:,|;|$))"),
        QRegularExpression::CaseInsensitiveOption);
    const auto term = firstTerm.match(sql.mid(at).trimmed());
    if (!term.hasMatch())
        return {};
    const QString qualifier = unquoted(term.captured(1));
    const QString column = unquoted(term.captured(2));
    const QString head = sql.left(at);
    const QVector<Source> from = sources(head);
    const Source *chosen = nullptr;
    if (qualifier.isEmpty()) {
        if (from.size() == 1)
            chosen = &from.at(0);
    } else {
        for (const Source &s : from) {
            if (s.alias.compare(qualifier, Qt::CaseInsensitive) == 0
                || (s.alias.isEmpty() && s.table.compare(qualifier, Qt::CaseInsensitive) == 0)) {
                chosen = &s;
                break;
            }
        }
    }
    if (!chosen || !sortsAll(h, sql))
        return {};
    // The indexes of that table that begin with the ordering column, or with one column before it.
    QStringList indexes;
    {
        Statement st;
        // An index of part of the table first: when the statement's conditions name that part, walking it passes
        // only the rows that can match (SQLite refuses it otherwise, and the next is tried). Then one whose first
        // column the conditions fix ("Interna = 'Si'"), so that the walk passes only the rows of that value; where
        // they do not fix it, SQLite would sort the rows read through it, and it is passed over.
        static const char q[] = "SELECT il.name FROM pragma_index_list(?1) AS il, pragma_index_info(il.name) AS ii "
                                "WHERE ii.seqno <= 1 AND ii.name = ?2 COLLATE NOCASE "
                                "ORDER BY il.partial DESC, ii.seqno DESC, il.seq";
        if (sqlite3_prepare_v2(h, q, -1, &st.stmt, nullptr) != SQLITE_OK)
            return {};
        const QByteArray table = chosen->table.toUtf8();
        const QByteArray col = column.toUtf8();
        sqlite3_bind_text(st.stmt, 1, table.constData(), int(table.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st.stmt, 2, col.constData(), int(col.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st.stmt) == SQLITE_ROW)
            indexes.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.stmt, 0))));
    }
    for (const QString &index : indexes) {
        QString name = index;
        name.replace(QLatin1Char('"'), QLatin1String("\"\""));
        const QString walk = sql.left(chosen->end) + QStringLiteral(" INDEXED BY \"") + name + QLatin1Char('"') + sql.mid(chosen->end);
        bool prepared = false;
        if (!sortsAll(h, walk, &prepared) && prepared)
            return walk;
    }
    return {};
}

// ---- the counters first ----------------------------------------------------------------------------------

const QString NameRx = QStringLiteral(R"(("(?:[^"]|"")+"|[A-Za-z_]\w*))");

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

// The word at i is a keyword of the statement's top level (outside subqueries and quotes), from `from` on.
int topKeyword(const QString &head, const QVector<bool> &inside, QLatin1String word, int from = 0)
{
    for (int i = std::max(0, from); i < head.size(); ++i) {
        const QChar c = head.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = sqltext::closingQuote(head, i);
            if (end < 0)
                return -1;
            i = end;
            continue;
        }
        if (!inside.at(i) && sqltext::keywordAt(head, i, word))
            return i;
    }
    return -1;
}

// The tables a condition names by qualifier ("Clientes.Nombre"); false when it names a column without its table,
// so that which table it reads cannot be told. Names right after FROM or JOIN are the tables of a subquery.
bool qualifiersOf(const QString &text, QSet<QString> &qualifiers)
{
    static const QStringList keywords = {
        QStringLiteral("AND"),  QStringLiteral("OR"),     QStringLiteral("NOT"),    QStringLiteral("LIKE"),
        QStringLiteral("GLOB"), QStringLiteral("ESCAPE"), QStringLiteral("IS"),     QStringLiteral("NULL"),
        QStringLiteral("IN"),   QStringLiteral("BETWEEN"), QStringLiteral("COLLATE"), QStringLiteral("NOCASE"),
        QStringLiteral("BINARY"), QStringLiteral("EXISTS"), QStringLiteral("SELECT"), QStringLiteral("FROM"),
        QStringLiteral("WHERE"), QStringLiteral("CASE"),  QStringLiteral("WHEN"),   QStringLiteral("THEN"),
        QStringLiteral("ELSE"), QStringLiteral("END"),    QStringLiteral("LIMIT"),  QStringLiteral("JOIN"),
        QStringLiteral("INNER"), QStringLiteral("ON"),    QStringLiteral("AS")};
    bool afterFrom = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'')) {
            i = sqltext::closingQuote(text, i);
            if (i < 0)
                return false;
            continue;
        }
        QString word;
        int end = i;
        if (c == QLatin1Char('"')) {
            end = sqltext::closingQuote(text, i);
            if (end < 0)
                return false;
            word = unquoted(text.mid(i, end - i + 1));
            ++end;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            // A number's letters ("1e5") are not a name.
            if (i > 0 && (text.at(i - 1).isLetterOrNumber() || text.at(i - 1) == QLatin1Char('_')))
                continue;
            while (end < text.size() && (text.at(end).isLetterOrNumber() || text.at(end) == QLatin1Char('_')))
                ++end;
            word = text.mid(i, end - i);
        } else {
            continue;
        }
        int next = end;
        while (next < text.size() && text.at(next).isSpace())
            ++next;
        int before = i - 1;
        while (before >= 0 && text.at(before).isSpace())
            --before;
        const bool quoted = c == QLatin1Char('"');
        if (next < text.size() && text.at(next) == QLatin1Char('.')) {
            qualifiers.insert(word.toLower());
        } else if (before >= 0 && text.at(before) == QLatin1Char('.')) {
            // the column of a qualified name
        } else if (!quoted && next < text.size() && text.at(next) == QLatin1Char('(')) {
            // a function
        } else if (!quoted && keywords.contains(word, Qt::CaseInsensitive)) {
            afterFrom = word.compare(QLatin1String("FROM"), Qt::CaseInsensitive) == 0
                        || word.compare(QLatin1String("JOIN"), Qt::CaseInsensitive) == 0;
            i = end - 1;
            continue;
        } else if (!afterFrom) {
            return false;
        }
        afterFrom = false;
        i = end - 1;
    }
    return true;
}

// The conditions that a WHERE text joins with AND at its top level (outside parentheses and quotes; the AND of a
// BETWEEN joins nothing), each as written; the whole text as one condition where an OR or a CASE stands there.
QStringList topLevelConditions(const QString &where)
{
    QStringList conditions;
    int depth = 0;
    int from = 0;
    bool between = false;
    for (int i = 0; i < where.size(); ++i) {
        const QChar c = where.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = sqltext::closingQuote(where, i);
            if (end < 0)
                return {where};
            i = end;
            continue;
        }
        if (c == QLatin1Char('(')) {
            ++depth;
            continue;
        }
        if (c == QLatin1Char(')')) {
            --depth;
            continue;
        }
        if (depth != 0 || !c.isLetter() || (i > 0 && (where.at(i - 1).isLetterOrNumber() || where.at(i - 1) == QLatin1Char('_'))))
            continue;
        if (sqltext::keywordAt(where, i, QLatin1String("OR")) || sqltext::keywordAt(where, i, QLatin1String("CASE")))
            return {where};
        if (sqltext::keywordAt(where, i, QLatin1String("BETWEEN"))) {
            between = true;
        } else if (sqltext::keywordAt(where, i, QLatin1String("AND"))) {
            if (between) {
                between = false;
            } else {
                conditions.append(where.mid(from, i - from).trimmed());
                from = i + 3;
            }
        }
    }
    conditions.append(where.mid(from).trimmed());
    return conditions;
}

// A condition that asks a subquery and takes no value of its own: it can be asked of each row read whole, after
// the order, without moving a value to bind.
bool asksAfterTheOrder(const QString &condition)
{
    if (condition.contains(QLatin1Char('?')))
        return false;
    const QVector<bool> inside = subqueryMap(condition);
    return std::find(inside.cbegin(), inside.cend(), true) != inside.cend();
}

Keys findKeysFirst(sqlite3 *h, const QString &sql)
{
    const int at = sqltext::finalOrderAt(sql);
    if (at < 0)
        return {};
    const QString head = sql.left(at);
    const QVector<bool> inside = subqueryMap(head);
    static const QRegularExpression select(QStringLiteral(R"(^\s*SELECT\s+)"), QRegularExpression::CaseInsensitiveOption);
    const auto s = select.match(head);
    if (!s.hasMatch() || sqltext::keywordAt(head, int(s.capturedEnd()), QLatin1String("DISTINCT"))
        || sqltext::keywordAt(head, int(s.capturedEnd()), QLatin1String("ALL")))
        return {};
    for (const char *word : {"GROUP", "HAVING", "UNION", "EXCEPT", "INTERSECT", "WINDOW", "LIMIT", "VALUES"}) {
        if (topKeyword(head, inside, QLatin1String(word)) >= 0)
            return {};
    }
    const int fromAt = topKeyword(head, inside, QLatin1String("FROM"));
    if (fromAt < 0)
        return {};
    const int whereAt = topKeyword(head, inside, QLatin1String("WHERE"), fromAt);
    const QString columns = head.mid(int(s.capturedEnd()), fromAt - int(s.capturedEnd()));
    QString from = head.mid(fromAt + 4, (whereAt < 0 ? head.size() : whereAt) - fromAt - 4);
    const QString where = whereAt < 0 ? QString() : head.mid(whereAt + 5).trimmed();
    // Values are bound in the conditions only: the counters' statement comes first and takes them all.
    if (columns.contains(QLatin1Char('?')) || from.contains(QLatin1Char('?')) || sql.mid(at).contains(QLatin1Char('?')))
        return {};

    // Every column is named: a "*" would bring the counters' column along.
    static const QRegularExpression star(QStringLiteral(R"((^|,)\s*\*\s*(,|$))"));
    if (star.match(columns.trimmed()).hasMatch())
        return {};
    // The tables: the first, then each "INNER JOIN table ON a.x = b.y" (the parentheses only group them).
    static const QRegularExpression otherJoin(QStringLiteral(R"(\b(LEFT|RIGHT|FULL|OUTER|CROSS|NATURAL|USING)\b)"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (from.contains(QLatin1String("SELECT"), Qt::CaseInsensitive) || from.contains(QLatin1Char(','))
        || otherJoin.match(from).hasMatch())
        return {};
    from.replace(QLatin1Char('('), QLatin1Char(' ')).replace(QLatin1Char(')'), QLatin1Char(' '));
    static const QRegularExpression first(QStringLiteral(R"(^\s*%1(?:\s+(?:AS\s+)?(?!INNER\b|JOIN\b|ON\b)%1)?)").arg(NameRx),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression join(
        QStringLiteral(R"(\G\s+(?:INNER\s+)?JOIN\s+%1(?:\s+(?:AS\s+)?(?!ON\b)%1)?\s+ON\s+%1\s*\.\s*%1\s*=\s*%1\s*\.\s*%1)").arg(NameRx),
        QRegularExpression::CaseInsensitiveOption);
    QVector<Joined> tables;
    QVector<Condition> conditions;
    auto index = [&tables](const QString &qualifier) {
        for (int i = 0; i < tables.size(); ++i) {
            if (tables.at(i).qualifier.compare(qualifier, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    };
    const auto f = first.match(from);
    if (!f.hasMatch())
        return {};
    tables.append({unquoted(f.captured(1)), unquoted(f.captured(2).isEmpty() ? f.captured(1) : f.captured(2)),
                   f.captured(0).trimmed()});
    int pos = int(f.capturedEnd());
    while (pos < from.size() && !QStringView(from).mid(pos).trimmed().isEmpty()) {
        const auto m = join.match(from, pos);
        if (!m.hasMatch())
            return {};
        const QString table = unquoted(m.captured(1));
        const QString alias = unquoted(m.captured(2));
        QString text = m.captured(1) + (alias.isEmpty() ? QString() : QStringLiteral(" ") + m.captured(2));
        tables.append({table, alias.isEmpty() ? table : alias, text});
        const int a = index(unquoted(m.captured(3))), b = index(unquoted(m.captured(5)));
        if (a < 0 || b < 0 || a == b)
            return {};
        conditions.append({a, b, unquoted(m.captured(4)), unquoted(m.captured(6)),
                           m.captured(3) + QLatin1Char('.') + m.captured(4) + QStringLiteral(" = ") + m.captured(5)
                               + QLatin1Char('.') + m.captured(6)});
        pos = int(m.capturedEnd());
    }
    if (tables.size() < 2)
        return {};

    // The ordering table: every term of the order is one of its columns.
    const QString order = sql.mid(at).trimmed();
    static const QRegularExpression term(QStringLiteral(R"(^\s*%1\s*\.\s*%1\s*(ASC|DESC)?\s*$)").arg(NameRx),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression orderBy(QStringLiteral(R"(^ORDER\s+BY\s+)"), QRegularExpression::CaseInsensitiveOption);
    const auto ob = orderBy.match(order);
    if (!ob.hasMatch())
        return {};
    QString terms = order.mid(int(ob.capturedEnd()));
    while (terms.endsWith(QLatin1Char(';')) || terms.endsWith(QLatin1Char(' ')))
        terms.chop(1);
    int ordering = -1;
    bool descending = false;
    for (const QString &t : terms.split(QLatin1Char(','))) {
        const auto m = term.match(t);
        if (!m.hasMatch())
            return {};
        const int i = index(unquoted(m.captured(1)));
        if (i < 0 || (ordering >= 0 && i != ordering))
            return {};
        ordering = i;
        descending = m.captured(3).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
    }

    // The conditions that narrow the counters, and those asked of the rows read whole (a subquery of each row:
    // asked of the first rows only, not of every match). At least one narrows the counters.
    QStringList narrowing, askedAfter;
    if (!where.isEmpty()) {
        for (const QString &c : topLevelConditions(where))
            (asksAfterTheOrder(c) ? askedAfter : narrowing).append(c);
        if (narrowing.isEmpty()) {
            narrowing = askedAfter;
            askedAfter.clear();
        }
    }
    const QString narrowed = narrowing.join(QStringLiteral(" AND "));
    // The tables the conditions name; the others may be left out of the counters' statement when each is joined
    // on its counter by its one condition (it adds no row, and removing it parts no other table from the rest).
    // A condition asked afterwards names its tables by qualifier too (a bare name could be the counters' column).
    QSet<QString> named;
    if (!qualifiersOf(narrowed, named))
        return {};
    for (const QString &c : std::as_const(askedAfter)) {
        QSet<QString> unused;
        if (!qualifiersOf(c, unused))
            return {};
    }
    QVector<bool> kept(tables.size(), true);
    bool leftOut = false;
    for (int i = 0; i < tables.size(); ++i) {
        if (i == ordering || named.contains(tables.at(i).qualifier.toLower()))
            continue;
        const Condition *only = nullptr;
        int mentions = 0;
        for (const Condition &c : conditions) {
            if (c.left == i || c.right == i) {
                ++mentions;
                only = &c;
            }
        }
        if (mentions != 1)
            continue;
        const QString column = only->left == i ? only->leftColumn : only->rightColumn;
        if (!isRowKey(h, tables.at(i).table, column))
            continue;
        kept[i] = false;
        leftOut = true;
    }
    // Nothing to spare: no table left out, no condition asked of the first rows only.
    if (!leftOut && askedAfter.isEmpty())
        return {};
    // The ordering table must have a counter to be read again by.
    const QString rowid = tables.at(ordering).qualifier;
    QString quotedRowid = rowid;
    quotedRowid.replace(QLatin1Char('"'), QLatin1String("\"\""));
    quotedRowid = QLatin1Char('"') + quotedRowid + QStringLiteral("\".rowid");

    // The tables in an order in which each is reached from one before it: the ordering table first.
    QVector<int> sequence{ordering};
    QVector<QString> joinedBy(tables.size());
    while (sequence.size() < tables.size()) {
        bool grew = false;
        for (const Condition &c : conditions) {
            const bool hasLeft = sequence.contains(c.left), hasRight = sequence.contains(c.right);
            if (hasLeft != hasRight) {
                const int next = hasLeft ? c.right : c.left;
                // Each table gives at most one row for a row of the one it is reached from (it is joined on its
                // counter): otherwise the counters would come once for each of its rows, and the rows again.
                if (!isRowKey(h, tables.at(next).table, hasLeft ? c.rightColumn : c.leftColumn))
                    return {};
                joinedBy[next] = c.text;
                sequence.append(next);
                grew = true;
            }
        }
        if (!grew)
            return {};
    }
    QString keysFrom = tables.at(ordering).text;
    QString rowsFrom = QStringLiteral("\"claves$\" CROSS JOIN ") + tables.at(ordering).text;
    QStringList rowsJoin{quotedRowid + QStringLiteral(" = \"claves$\".k")};
    // The first rows' reading gives a row for every counter kept, with whether the row is one of the list's: a
    // table left out of the counters joined by its counter may lack the row, a condition asked afterwards may
    // refuse it.
    QString firstFrom = rowsFrom + QStringLiteral(" ON ") + rowsJoin.constFirst();
    QStringList passes{QStringLiteral("1")};
    for (int k = 1; k < sequence.size(); ++k) {
        const int i = sequence.at(k);
        if (kept.at(i)) {
            keysFrom += QStringLiteral(" INNER JOIN ") + tables.at(i).text + QStringLiteral(" ON ") + joinedBy.at(i);
        } else {
            QString counter = tables.at(i).qualifier;
            counter.replace(QLatin1Char('"'), QLatin1String("\"\""));
            passes.append(QLatin1Char('"') + counter + QStringLiteral("\".rowid IS NOT NULL"));
        }
        rowsFrom += QStringLiteral(" CROSS JOIN ") + tables.at(i).text;
        rowsJoin.append(joinedBy.at(i));
        firstFrom += QStringLiteral(" LEFT JOIN ") + tables.at(i).text + QStringLiteral(" ON ") + joinedBy.at(i);
    }
    for (const QString &c : std::as_const(askedAfter)) {
        rowsJoin.append(QLatin1Char('(') + c + QLatin1Char(')'));
        passes.append(QLatin1Char('(') + c + QLatin1Char(')'));
    }
    // Rows of one ordering value in the order of their counters: the first rows and the rest read later agree.
    const QString countersFrom = QStringLiteral("WITH \"claves$\" AS MATERIALIZED (SELECT ") + quotedRowid
                                 + QStringLiteral(" AS k FROM ") + keysFrom;
    const QString countersOrder = QLatin1Char(' ') + order + QStringLiteral(", ") + quotedRowid
                                  + (descending ? QStringLiteral(" DESC") : QString());
    const QString counters = countersFrom + (narrowed.isEmpty() ? QString() : QStringLiteral(" WHERE ") + narrowed)
                             + countersOrder;
    // The same counters among those given (the value bound last).
    const QString among = countersFrom + QStringLiteral(" WHERE ")
                          + (narrowed.isEmpty() ? QString() : QLatin1Char('(') + narrowed + QStringLiteral(") AND "))
                          + quotedRowid + QStringLiteral(" IN (SELECT value FROM json_each(?))") + countersOrder;
    // The counters are kept in their order (a limit, even none, keeps the engine from dropping an order it deems of
    // no effect) and read in it (CROSS JOIN and LEFT JOIN keep the tables in the order written). They prepare, or
    // are not used.
    const QString firstRows = QStringLiteral(" LIMIT %1) SELECT ").arg(KeysFirstRows) + columns.trimmed()
                              + QStringLiteral(", coalesce(") + passes.join(QStringLiteral(" AND "))
                              + QStringLiteral(", 0), \"claves$\".k FROM ") + firstFrom;
    Keys keys{counters + QStringLiteral(" LIMIT -1) SELECT ") + columns.trimmed() + QStringLiteral(" FROM ") + rowsFrom
                  + QStringLiteral(" WHERE ") + rowsJoin.join(QStringLiteral(" AND ")),
              counters + firstRows, among + firstRows};
    auto prepares = [h](const QString &text) {
        Statement st;
        const QByteArray utf8 = text.toUtf8();
        return sqlite3_prepare_v2(h, utf8.constData(), int(utf8.size()), &st.stmt, nullptr) == SQLITE_OK && st.stmt;
    };
    if (!prepares(keys.whole) || !prepares(keys.first) || !prepares(keys.again))
        return {};
    return keys;
}

QHash<sqlite3 *, QHash<QString, Keys>> knownKeys;

// The answer kept for the connection and text, or the one found now, kept.
template <class Answer, class Find>
Answer remembered(QHash<sqlite3 *, QHash<QString, Answer>> &kept, sqlite3 *h, const QString &sql, Find find)
{
    {
        QMutexLocker lock(&mutex);
        const auto c = kept.constFind(h);
        if (c != kept.constEnd()) {
            const auto w = c->constFind(sql);
            if (w != c->constEnd())
                return *w;
        }
    }
    const Answer found = find();
    QMutexLocker lock(&mutex);
    QHash<QString, Answer> &mine = kept[h];
    if (mine.size() > 512)
        mine.clear();
    mine.insert(sql, found);
    return found;
}

}  // namespace

Keys keysFirst(sqlite3 *h, const QString &sql)
{
    // Only where SQLite's own plan sorts the whole answer: otherwise it gives the first rows at once.
    return remembered(knownKeys, h, sql, [&] { return sortsAll(h, sql) ? findKeysFirst(h, sql) : Keys{}; });
}

Budgets &budgets()
{
    static Budgets b;
    return b;
}

QString orderedWalk(sqlite3 *h, const QString &sql)
{
    return remembered(known, h, sql, [&] { return findWalk(h, sql); });
}

QString carryWalk(const QString &sql, const QString &walk, const QString &other)
{
    static const QRegularExpression indexed(QStringLiteral(R"( INDEXED BY "(?:[^"]|"")+")"));
    const auto m = indexed.match(walk);
    if (!m.hasMatch())
        return {};
    const int at = int(m.capturedStart());
    const int length = int(m.capturedLength());
    if (walk.size() != sql.size() + length || QStringView(walk).left(at) != QStringView(sql).left(at)
        || QStringView(walk).mid(at + length) != QStringView(sql).mid(at) || QStringView(other).left(at) != QStringView(sql).left(at))
        return {};
    return other.left(at) + m.captured() + other.mid(at);
}

namespace {

// Processor time of the calling thread, in microseconds: what the reading costs, not what other programs take.
qint64 threadMicroseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

}  // namespace

namespace {

struct Reading {
    QVariantList values;
    Way way = Way::Unknown;
    int count = -1;
};

QMutex readingsMutex;
QHash<sqlite3 *, QHash<QString, Reading>> readings;

// True when a LIKE pattern can match only what the one before matched ("AB%" then "ABC%").
bool narrows(const QVariant &now, const QVariant &before)
{
    if (now == before)
        return true;
    if (now.typeId() != QMetaType::QString || before.typeId() != QMetaType::QString)
        return false;
    const QString a = now.toString();
    const QString b = before.toString();
    if (!b.endsWith(QLatin1Char('%')) || !a.endsWith(QLatin1Char('%')))
        return false;
    const QString stem = b.chopped(1);
    if (stem.endsWith(QLatin1Char('\\')) || stem.contains(QLatin1Char('%')) || stem.contains(QLatin1Char('_')))
        return false;
    return a.startsWith(stem);
}

struct Kept {
    QVariantList values;
    KeptKeys kept;
};
QHash<sqlite3 *, QHash<QString, Kept>> keptReadings;

}  // namespace

void rememberKeys(sqlite3 *h, const QString &sql, const QVariantList &values, const KeptKeys &kept)
{
    QMutexLocker lock(&readingsMutex);
    QHash<QString, Kept> &mine = keptReadings[h];
    if (kept.keys.isEmpty()) {
        mine.remove(sql);
        return;
    }
    if (mine.size() > 64)
        mine.clear();
    mine.insert(sql, Kept{values, kept});
}

QVector<qint64> keptKeys(sqlite3 *h, const QString &sql, const QString &unranged, const QVariantList &values,
                         const qint64 state[2])
{
    QMutexLocker lock(&readingsMutex);
    const auto c = keptReadings.constFind(h);
    if (c == keptReadings.constEnd())
        return {};
    const auto r = c->constFind(sql);
    if (r == c->constEnd() || r->values.size() != values.size() || r->kept.state[0] != state[0]
        || r->kept.state[1] != state[1])
        return {};
    for (int i = 0; i < values.size(); ++i) {
        // Only a LIKE's pattern narrows as it grows ("AB%" then "ABC%"); a value compared otherwise may not.
        if (values.at(i) != r->values.at(i)
            && (!narrows(values.at(i), r->values.at(i)) || !sqltext::likePattern(unranged, i)))
            return {};
    }
    return r->kept.keys;
}

Way expectedWay(sqlite3 *h, const QString &sql, const QVariantList &values)
{
    QMutexLocker lock(&readingsMutex);
    const auto c = readings.constFind(h);
    if (c == readings.constEnd())
        return Way::Unknown;
    const auto r = c->constFind(sql);
    if (r == c->constEnd() || r->values.size() != values.size())
        return Way::Unknown;
    for (int i = 0; i < values.size(); ++i) {
        if (!narrows(values.at(i), r->values.at(i)))
            return Way::Unknown;
    }
    if (r->count >= 0 && r->count <= CheapRows)
        return Way::Planned;
    return r->way;
}

void rememberCount(sqlite3 *h, const QString &sql, const QVariantList &values, int count)
{
    QMutexLocker lock(&readingsMutex);
    const auto c = readings.find(h);
    if (c == readings.end())
        return;
    const auto r = c->find(sql);
    if (r != c->end() && r->values == values)
        r->count = count;
}

void remember(sqlite3 *h, const QString &sql, const QVariantList &values, Way way)
{
    QMutexLocker lock(&readingsMutex);
    QHash<QString, Reading> &mine = readings[h];
    if (mine.size() > 512)
        mine.clear();
    mine.insert(sql, Reading{values, way});
}

// --- the race ---------------------------------------------------------------------------------------------

struct RaceJob {
    sqlite3 *connection = nullptr;
    QByteArray sql;
    QVariantList params;
    int columns = 0;
    int wanted = 0;
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};  // the walk has its rows: the result below is complete
    // Written by the race's thread until `over`, then read by the caller.
    QVector<QVariantList> rows;
    int code = SQLITE_ERROR;
    sqlite3_stmt *statement = nullptr;
    bool over = false;  // guarded by the thread's mutex
};

namespace {

std::atomic<int> startedRaces{0};
std::atomic<int> wonRaces{0};

int stopWhenAsked(void *job)
{
    return static_cast<RaceJob *>(job)->stop.load(std::memory_order_relaxed) ? 1 : 0;
}

void runWalk(RaceJob &job)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(job.connection, job.sql.constData(), int(job.sql.size()), &st, nullptr) != SQLITE_OK || !st
        || sqlite3_bind_parameter_count(st) != job.params.size()) {
        sqlite3_finalize(st);
        return;
    }
    for (int i = 0; i < job.params.size(); ++i)
        bindValue(st, i + 1, job.params.at(i));
    sqlite3_progress_handler(job.connection, 1000, &stopWhenAsked, &job);
    int rc = SQLITE_ROW;
    while (job.rows.size() < job.wanted) {
        rc = sqlite3_step(st);
        if (rc != SQLITE_ROW)
            break;
        QVariantList row;
        row.reserve(job.columns);
        for (int i = 0; i < job.columns; ++i)
            row.append(columnValue(st, i));
        job.rows.append(std::move(row));
    }
    sqlite3_progress_handler(job.connection, 0, nullptr, nullptr);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        sqlite3_finalize(st);
        job.rows.clear();
        return;
    }
    if (rc == SQLITE_DONE) {
        sqlite3_finalize(st);
        st = nullptr;
    }
    job.code = rc;
    job.statement = st;
    job.done.store(true, std::memory_order_release);
}

// The thread the walks run on: one walk at a time (the caller waits for its list).
class Runner {
public:
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    std::shared_ptr<RaceJob> pending;
    std::thread thread;
    bool stopping = false;

    ~Runner()
    {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        if (thread.joinable())
            thread.join();
    }

    void post(const std::shared_ptr<RaceJob> &job)
    {
        {
            std::lock_guard lock(mutex);
            if (!thread.joinable())
                thread = std::thread([this] { loop(); });
            pending = job;
        }
        wake.notify_all();
    }

    void wait(const std::shared_ptr<RaceJob> &job)
    {
        std::unique_lock lock(mutex);
        if (pending == job) {  // never started
            pending.reset();
            job->over = true;
            return;
        }
        finished.wait(lock, [&] { return job->over; });
    }

    void loop()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || pending; });
            if (stopping)
                return;
            const std::shared_ptr<RaceJob> job = std::move(pending);
            pending.reset();
            lock.unlock();
            if (!job->stop.load())
                runWalk(*job);
            lock.lock();
            job->over = true;
            finished.notify_all();
        }
    }
};

Runner &runner()
{
    static Runner r;
    return r;
}

// The race connections of each connection; used from the thread that reads the lists, and by the race's thread
// only while that one waits for it.
QMutex poolMutex;
QHash<sqlite3 *, QVector<sqlite3 *>> pools;
constexpr int MaxRaceConnections = 4;

// No statement on it has started without finishing: its next read sees the file as it is now.
bool idle(sqlite3 *c)
{
    for (sqlite3_stmt *s = sqlite3_next_stmt(c, nullptr); s; s = sqlite3_next_stmt(c, s)) {
        if (sqlite3_stmt_busy(s))
            return false;
    }
    return true;
}

void closeRaceConnections(sqlite3 *h)
{
    QMutexLocker lock(&poolMutex);
    // A statement still open on one (a list that outlives its file) keeps it until that statement finishes.
    for (sqlite3 *c : pools.take(h))
        sqlite3_close_v2(c);
}

}  // namespace

sqlite3 *readerConnection(sqlite3 *h)
{
    QMutexLocker lock(&poolMutex);
    QVector<sqlite3 *> &pool = pools[h];
    for (sqlite3 *c : std::as_const(pool)) {
        if (idle(c))
            return c;
    }
    if (pool.size() >= MaxRaceConnections)
        return nullptr;
    const char *file = sqlite3_db_filename(h, "main");
    if (!file || !*file)
        return nullptr;
    // Stepped on the race's thread, then on the caller's: serialized. A walk tests a joined row for each row it
    // passes (a vehicle, a client), pages spread over the whole table: its cache holds those of a few searches.
    sqlite3 *c = openReader(QByteArray(file), 16384, SQLITE_OPEN_FULLMUTEX);
    if (!c)
        return nullptr;
    // A walk that would have to wait for the file gives way: SQLite's plan is reading meanwhile.
    sqlite3_busy_timeout(c, 0);
    pool.append(c);
    return c;
}

void closeReaders(sqlite3 *h)
{
    closeRaceConnections(h);
}

void forget(sqlite3 *h)
{
    {
        QMutexLocker lock(&mutex);
        known.remove(h);
        knownKeys.remove(h);
    }
    {
        QMutexLocker lock(&readingsMutex);
        readings.remove(h);
        keptReadings.remove(h);
    }
    closeRaceConnections(h);
}

std::unique_ptr<Race> Race::prepare(sqlite3 *h, const QString &walk, const QVariantList &params, int columns, int wanted)
{
    // What the connection has written and not yet committed, no other connection sees.
    if (!budgets().race || walk.isEmpty() || sqlite3_txn_state(h, nullptr) == SQLITE_TXN_WRITE)
        return nullptr;
    sqlite3 *c = readerConnection(h);
    if (!c)
        return nullptr;
    auto job = std::make_shared<RaceJob>();
    job->connection = c;
    job->sql = walk.toUtf8();
    job->params = params;
    job->columns = columns;
    job->wanted = wanted;
    return std::unique_ptr<Race>(new Race(std::move(job)));
}

Race::Race(std::shared_ptr<RaceJob> job) : m_job(std::move(job)) {}

Race::~Race()
{
    finish();
    sqlite3_finalize(m_job->statement);
}

void Race::start()
{
    if (m_started)
        return;
    m_started = true;
    ++startedRaces;
    runner().post(m_job);
}

bool Race::walkDone() const
{
    return m_job->done.load(std::memory_order_acquire);
}

void Race::finish()
{
    if (!m_started)
        return;
    m_job->stop = true;
    runner().wait(m_job);
}

bool Race::won() const
{
    return m_started && walkDone();
}

QVector<QVariantList> Race::takeRows()
{
    ++wonRaces;
    return std::move(m_job->rows);
}

int Race::code() const
{
    return m_job->code;
}

sqlite3_stmt *Race::takeStatement()
{
    return std::exchange(m_job->statement, nullptr);
}

int racesStarted()
{
    return startedRaces;
}

int racesWon()
{
    return wonRaces;
}

namespace {
std::atomic<int> fromKept{0};
}  // namespace

void readFromKept()
{
    ++fromKept;
}

int readsFromKept()
{
    return fromKept;
}

Budget::Budget(sqlite3 *h, int microseconds, Race *race, Kind kind) : m_h(h), m_race(race), m_budget(microseconds)
{
    if (race)
        m_budget = kind == WalkFirst ? 0 : budgets().raceAfter;
    if (race && kind == WalkFirst)
        race->start();
    if (m_budget <= 0 && !race)
        return;
    m_start = threadMicroseconds();
    m_minSteps = kind == FirstReading ? budgets().minSteps : 0;
    // Reading the thread's clock costs about a microsecond.
    m_interval = budgets().minSteps < 4000 ? 100 : kind == ReadingOn ? 1000 : 4000;
    sqlite3_progress_handler(m_h, m_interval, &Budget::tick, this);
}

Budget::~Budget()
{
    sqlite3_progress_handler(m_h, 0, nullptr, nullptr);
}

int Budget::tick(void *self)
{
    auto *b = static_cast<Budget *>(self);
    if (b->m_race && b->m_race->started()) {
        // Racing: SQLite's plan goes on until the walk has its rows.
        if (!b->m_race->walkDone())
            return 0;
        b->m_spent = true;
        return 1;
    }
    b->m_steps += b->m_interval;
    if (b->m_steps < b->m_minSteps || threadMicroseconds() - b->m_start < b->m_budget)
        return 0;
    if (b->m_race) {
        b->m_race->start();
        return 0;
    }
    b->m_spent = true;
    return 1;
}

}  // namespace firstrows
