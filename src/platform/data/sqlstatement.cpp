/*
 * Reads one SQL statement's jetsql tokens into what SqlStatement exposes: matched parentheses and
 * subqueries, placeholders in text order, the tables after FROM or JOIN, the "LIKE ?" tests, the
 * "Left(column, n) = 'TEXT'" tests, the AND-joined conditions of its own WHERE, its row source and
 * its final ORDER BY terms. The constructor does the reading in passes over the token vector,
 * calling conditionsOf and rowSourceOf, which each walk the tokens on their own. Every position
 * kept is a character offset into the text (Token::at), not a token index, so a rewriting can
 * build Change stretches from it. SqlStatement::of caches statements by text under a mutex, and
 * changed splices stretches into a BoundSql while moving the bound values along with
 * placeholderAt.
 */
#include "sqlstatement.h"

#include <QHash>
#include <QMutex>

#include <algorithm>

using jetsql::Token;

namespace {

// Only a Name token of two or more characters loses its first and last character. Doubled double
// quotes are undone only when it opens with one, so "a""b" gives a"b. Words come back as written.
QString unquoted(const Token &t)
{
    if (t.kind != Token::Name || t.text.size() < 2)
        return t.text;
    QString inner = t.text.mid(1, t.text.size() - 2);
    if (t.text.startsWith(QLatin1Char('"')))
        inner.replace(QLatin1String("\"\""), QLatin1String("\""));
    return inner;
}

bool isNameToken(const Token &t)
{
    return t.kind == Token::Word || t.kind == Token::Name;
}

bool isOp(const Token &t, const char *op)
{
    return t.kind == Token::Op && t.text == QLatin1String(op);
}

bool isWord(const Token &t, const char *upper)
{
    // Compares the token's key, not its text, so callers pass the word in upper case.
    return t.kind == Token::Word && t.key == QLatin1String(upper);
}

QString textOfLiteral(const QString &literal)
{
    // Drops the first and last character and undoes doubled single quotes: 'it''s' gives it's.
    return literal.mid(1, literal.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
}

// A word that may follow a table's name in a FROM and is not its alias.
bool notAnAlias(const Token &t)
{
    static const QStringList words = {
        QStringLiteral("INNER"), QStringLiteral("LEFT"),  QStringLiteral("RIGHT"),   QStringLiteral("OUTER"),
        QStringLiteral("CROSS"), QStringLiteral("JOIN"),  QStringLiteral("ON"),      QStringLiteral("WHERE"),
        QStringLiteral("GROUP"), QStringLiteral("ORDER"), QStringLiteral("NATURAL"), QStringLiteral("INDEXED"),
        QStringLiteral("NOT"),   QStringLiteral("LIMIT"), QStringLiteral("UNION"),   QStringLiteral("HAVING"),
        QStringLiteral("USING"), QStringLiteral("FULL"),  QStringLiteral("EXCEPT"),  QStringLiteral("INTERSECT"),
        QStringLiteral("WINDOW")};
    return t.kind == Token::Word && words.contains(t.key);
}

// See SqlStatement::RowSource.
SqlStatement::RowSource rowSourceOf(const std::vector<Token> &v)
{
    using Table = SqlStatement::Table;
    SqlStatement::RowSource r;
    const int n = int(v.size());
    // The index of the next token that is not a blank, n when none. next(-1) is the first such
    // token.
    auto next = [&](int i) {
        for (++i; i < n && v[i].kind == Token::Space; ++i) {}
        return i;
    };
    // The offset just after token i; i must be below n.
    auto endOf = [&](int i) { return v[i].at + int(v[i].text.size()); };
    const int select = next(-1);
    // A default RowSource (not single, from -1, no tables) unless the first token that is not a
    // blank is SELECT and DISTINCT does not follow it.
    if (select >= n || !isWord(v[select], "SELECT") || (next(select) < n && isWord(v[next(select)], "DISTINCT")))
        return {};
    static const QStringList aggregates = {QStringLiteral("COUNT"), QStringLiteral("SUM"),   QStringLiteral("AVG"),
                                           QStringLiteral("MIN"),   QStringLiteral("MAX"),   QStringLiteral("TOTAL"),
                                           QStringLiteral("FIRST"), QStringLiteral("GROUP_CONCAT")};
    // Each parenthesis open: whether it opens a subquery, and whether it groups tables of the FROM (opened after
    // FROM, JOIN, a comma there or another such parenthesis) rather than a call or an expression.
    struct Open {
        bool subquery = false;
        bool grouping = false;
        bool direct = false;  // grouping right after FROM (or another such parenthesis): SQLite unfolds it
    };
    std::vector<Open> open;
    // True when any parenthesis on the stack opens a subquery.
    auto inSubquery = [&] { return std::any_of(open.cbegin(), open.cend(), [](const Open &o) { return o.subquery; }); };
    // True when every open parenthesis groups tables, and also when none is open, so the top level
    // counts as the FROM's table level.
    auto tablesLevel = [&] { return std::all_of(open.cbegin(), open.cend(), [](const Open &o) { return o.grouping; }); };
    int from = -1;
    bool inFrom = false;
    int previous = -1;  // the last token that is not a blank
    // The increment sets previous before moving on, so previous never rests on a blank.
    for (int i = select; i < n; previous = v[i].kind == Token::Space ? previous : i, ++i) {
        const Token &t = v[i];
        if (isOp(t, "(")) {
            const bool afterIntroducer = previous >= 0 && (isWord(v[previous], "FROM") || isWord(v[previous], "JOIN")
                                                           || (isOp(v[previous], ",") && inFrom && tablesLevel())
                                                           || (isOp(v[previous], "(") && !open.empty() && open.back().grouping));
            // grouping implies afterIntroducer, so previous is at least 0 here, and a "(" before
            // it implies a non-empty stack: the reads of v[previous] and open.back() below stay in
            // range.
            const bool grouping = inFrom && afterIntroducer && tablesLevel();
            const bool direct = grouping && (isWord(v[previous], "FROM") || (isOp(v[previous], "(") && open.back().direct));
            // The parenthesis counts as a subquery when the next token that is not a blank is
            // SELECT.
            open.push_back({next(i) < n && isWord(v[next(i)], "SELECT"), grouping, direct});
            continue;
        }
        if (isOp(t, ")")) {
            // A ")" with no open parenthesis is ignored.
            if (!open.empty())
                open.pop_back();
            continue;
        }
        // Nothing inside a subquery (its aggregates, GROUP BY, FROM) bears on the outer statement.
        if (inSubquery())
            continue;
        // An aggregate's name followed by "(" anywhere outside subqueries, even inside an
        // expression's parentheses, makes the statement not single.
        if (t.kind == Token::Word && aggregates.contains(t.key) && next(i) < n && isOp(v[next(i)], "(")) {
            // min(a, b) and max(a, b) compare their arguments: only with one argument do they gather rows.
            bool gathers = true;
            if (t.key == QLatin1String("MIN") || t.key == QLatin1String("MAX")) {
                // Walks from the call's "(" until depth falls back to 0. A comma at depth 1 means
                // two or more arguments: MAX(a, b) does not gather, while MAX(f(a, b)) has its
                // comma at depth 2 and does.
                int depth = 0;
                for (int k = next(i); k < n; ++k) {
                    depth += isOp(v[k], "(") ? 1 : isOp(v[k], ")") ? -1 : 0;
                    if (depth == 0)
                        break;
                    if (depth == 1 && isOp(v[k], ","))
                        gathers = false;
                }
            }
            if (gathers)
                return {};
        }
        // Only at the top level: the same words inside parentheses do not end the reading.
        if (open.empty() && (isWord(t, "GROUP") || isWord(t, "HAVING") || isWord(t, "UNION") || isWord(t, "EXCEPT")
                             || isWord(t, "INTERSECT")))
            return {};
        if (open.empty() && (isWord(t, "WHERE") || isWord(t, "ORDER") || isWord(t, "LIMIT") || isWord(t, "WINDOW")
                             || isOp(t, ";")))
            inFrom = false;
        // Only the first top-level FROM is recorded, as a character offset.
        if (open.empty() && from < 0 && isWord(t, "FROM")) {
            from = t.at;
            inFrom = true;
        }
        // The FROM token itself passes this test, since inFrom was just set, so its first table is
        // read here.
        if (!inFrom || !tablesLevel() || !(isWord(t, "FROM") || isWord(t, "JOIN") || isOp(t, ",")))
            continue;
        // A table after its introducer, opening parentheses between.
        int name = next(i);
        while (name < n && isOp(v[name], "("))
            name = next(name);
        Table table;
        // Example: in "FROM (a JOIN b)" the "(" after FROM is direct, so a and b keep their names;
        // in "FROM a JOIN (b JOIN c)" the JOIN reaches b through a parenthesis and the group is
        // not direct, so b and c both become empty tables.
        const bool nested = name < n && (!std::all_of(open.cbegin(), open.cend(), [](const Open &o) { return o.direct; })
                                         || (next(i) != name && !isWord(t, "FROM")));
        if (name >= n || !isNameToken(v[name]) || isWord(v[name], "SELECT") || (next(name) < n && isOp(v[next(name)], "("))
            || nested) {
            // The empty Table keeps a place in tables, so their count and order follow the FROM.
            r.tables.append(table);  // a subquery or a function, or tables SQLite reads as one
            continue;
        }
        // schema.table
        if (next(name) < n && isOp(v[next(name)], ".") && next(next(name)) < n && isNameToken(v[next(next(name))]))
            name = next(next(name));
        table.name = unquoted(v[name]);
        table.at = v[name].at;
        table.end = endOf(name);
        int after = next(name);
        const int alias = after < n && isWord(v[after], "AS") ? next(after) : after;
        // A keyword that may follow a table, such as WHERE or JOIN, is not taken as its alias.
        if (alias < n && isNameToken(v[alias]) && !notAnAlias(v[alias])) {
            table.alias = unquoted(v[alias]);
            table.end = endOf(alias);
        }
        r.tables.append(table);
    }
    // Reached only when no early return found a reason to refuse the statement.
    r.single = true;
    r.from = from;
    return r;
}

// The conditions of the statement's own WHERE (see SqlStatement::conditions).
QList<SqlStatement::Condition> conditionsOf(const std::vector<Token> &v)
{
    using Condition = SqlStatement::Condition;
    const int n = int(v.size());
    auto next = [&](int i) {
        for (++i; i < n && v[i].kind == Token::Space; ++i) {}
        return i;
    };
    // The statement's own level: outside parentheses and CASE ... END.
    int depth = 0, where = -1;
    // A ")" or END takes the level it closes to, and a "(" or CASE the level it opens from: in "a
    // IN (1, 2)" both parentheses are at level 0 and the numbers at level 1.
    std::vector<int> level(n, 0);
    for (int i = 0; i < n; ++i) {
        if (isOp(v[i], ")") || isWord(v[i], "END"))
            --depth;
        level[i] = depth;
        if (isOp(v[i], "(") || isWord(v[i], "CASE"))
            ++depth;
        // A compound statement at its own level has no conditions at all.
        if (level[i] == 0 && (isWord(v[i], "UNION") || isWord(v[i], "EXCEPT") || isWord(v[i], "INTERSECT")))
            return {};
        if (level[i] == 0 && where < 0 && isWord(v[i], "WHERE"))
            where = i;
    }
    if (where < 0)
        return {};
    QList<Condition> found;
    std::vector<int> words;  // the condition's tokens other than blanks
    bool between = false;    // a BETWEEN whose AND is still to come
    // i runs up to n, which stands for the end of the text. next(n) gives n + 1 and ends the loop.
    for (int i = next(where); i <= n; i = next(i)) {
        const bool last = i == n || (level[i] == 0 && (isWord(v[i], "GROUP") || isWord(v[i], "ORDER") || isWord(v[i], "LIMIT")
                                                       || isWord(v[i], "HAVING") || isWord(v[i], "WINDOW") || isOp(v[i], ";")));
        if (!last && level[i] == 0 && isWord(v[i], "OR"))
            return {};
        // The AND of a BETWEEN does not split conditions: "x BETWEEN 1 AND 2 AND y = 'A'" gives
        // two of them.
        if (!last && level[i] == 0 && isWord(v[i], "BETWEEN"))
            between = true;
        else if (!last && level[i] == 0 && isWord(v[i], "AND") && between)
            between = false;
        else if (last || (level[i] == 0 && isWord(v[i], "AND"))) {
            // An empty condition (a WHERE followed straight by ORDER, or two ANDs in a row) leaves
            // the statement with none.
            if (words.empty())
                return {};
            Condition c;
            c.from = v[words.front()].at;
            c.end = v[words.back()].at + int(v[words.back()].text.size());
            // [+] [table .] column = 'TEXT'
            size_t k = !words.empty() && isOp(v[words[0]], "+") ? 1 : 0;
            if (k + 1 < words.size() && isNameToken(v[words[k]]) && isOp(v[words[k + 1]], ".")) {
                c.table = unquoted(v[words[k]]);
                k += 2;
            }
            if (k + 3 == words.size() && isNameToken(v[words[k]]) && isOp(v[words[k + 1]], "=")
                && v[words[k + 2]].kind == Token::Text) {
                c.equalsText = true;
                c.column = unquoted(v[words[k]]);
                c.text = textOfLiteral(v[words[k + 2]].text);
            } else {
                // Only a "column = 'TEXT'" condition keeps a table name; others keep just their
                // stretch.
                c.table.clear();
            }
            found.append(c);
            words.clear();
            if (last)
                break;
            continue;
        }
        words.push_back(i);
    }
    return found;
}

}  // namespace

SqlStatement::SqlStatement(const QString &sql) : m_text(sql), m_tokens(jetsql::tokens(sql))
{
    const std::vector<Token> &v = m_tokens;
    const int n = int(v.size());
    auto next = [&](int i) {  // the next token that is not a blank, n when none
        for (++i; i < n && v[i].kind == Token::Space; ++i) {}
        return i;
    };
    auto previous = [&](int i) {  // the previous token that is not a blank, -1 when none
        for (--i; i >= 0 && v[i].kind == Token::Space; --i) {}
        return i;
    };
    // Unlike rowSourceOf's, it takes n and gives the text's length.
    auto endOf = [&](int i) { return i < n ? v[i].at + int(v[i].text.size()) : int(m_text.size()); };

    // Parentheses matched, which of them open a subquery, and the placeholders counted in text order.
    std::vector<int> match(n, -1), parameterOf(n, -1), subqueryDepth(n, 0);
    std::vector<int> open;
    std::vector<int> openSubquery;  // for each parenthesis open, its subquery, -1 when it opens none
    int inSubquery = 0;
    for (int i = 0; i < n; ++i) {
        if (isOp(v[i], "(")) {
            // The parenthesis opens a subquery when its next token that is not a blank is SELECT.
            const bool sub = next(i) < n && isWord(v[next(i)], "SELECT");
            open.push_back(i);
            // The index the subquery is about to take in m_subqueries, so its ")" can set its
            // close.
            openSubquery.push_back(sub ? int(m_subqueries.size()) : -1);
            inSubquery += sub ? 1 : 0;
            if (sub) {
                Subquery s;
                s.open = v[i].at;
                // "column IN (SELECT ...)", the column a name or table.name.
                const int in = previous(i);
                // The column is the token before IN, itself before the "(".
                const int last = in >= 0 && isWord(v[in], "IN") ? previous(in) : -1;
                if (last >= 0 && isNameToken(v[last]) && !isWord(v[last], "NOT")) {
                    // The dot and qualifier must be the adjacent tokens, with no blanks between.
                    const bool qualified = last >= 2 && isOp(v[last - 1], ".") && isNameToken(v[last - 2]);
                    const int first = qualified ? last - 2 : last;
                    // A name that itself follows a dot, as c in s.t.c, is not taken as the column.
                    if (first == 0 || !isOp(v[first - 1], ".")) {
                        s.inFrom = v[first].at;
                        s.inColumn = unquoted(v[last]);
                        if (qualified)
                            s.inTable = unquoted(v[first]);
                    }
                }
                m_subqueries.append(s);
            }
        } else if (isOp(v[i], ")") && !open.empty()) {
            // Stored in both directions, so either parenthesis finds the other.
            match[i] = open.back();
            match[open.back()] = i;
            if (openSubquery.back() >= 0) {
                m_subqueries[openSubquery.back()].close = v[i].at;
                --inSubquery;
            }
            open.pop_back();
            openSubquery.pop_back();
        } else if (v[i].kind == Token::Param) {
            // Every Param token counts, in text order, whatever its form; parameterOf maps its
            // token to that number.
            parameterOf[i] = m_placeholders++;
            m_placeholderAt.push_back(v[i].at);
            // Only the first placeholder other than a bare "?" sets m_namedAt.
            if (m_namedAt < 0 && v[i].text != QLatin1String("?"))
                m_namedAt = v[i].at;
        } else if (m_namedAt < 0 && (isOp(v[i], ":") || isOp(v[i], "@") || isOp(v[i], "$"))) {
            m_namedAt = v[i].at;  // a sign of a name SQLite reads where the statement's reading does not ($a)
        }
        // Set after the token's own update: a subquery's "(" counts as inside it, its ")" as
        // outside.
        subqueryDepth[i] = inSubquery;
    }

    for (int i = 0; i < n; ++i) {
        const Token &t = v[i];
        // Unlike the row source, this takes every FROM and JOIN at any depth, subqueries included,
        // but no table after a comma.
        if (isWord(t, "FROM") || isWord(t, "JOIN")) {
            int name = next(i);
            while (name < n && isOp(v[name], "("))
                name = next(name);
            if (name >= n || !isNameToken(v[name]) || isWord(v[name], "SELECT") || (next(name) < n && isOp(v[next(name)], "(")))
                continue;
            Table table;
            table.name = unquoted(v[name]);
            table.at = v[name].at;
            table.end = endOf(name);
            table.inSubquery = subqueryDepth[i] > 0;
            int after = next(name);
            int alias = after < n && isWord(v[after], "AS") ? next(after) : after;
            // alias > name + 1 means a blank or AS stands between, so a token straight after the
            // name is not an alias.
            if (alias < n && alias > name + 1 && isNameToken(v[alias]) && !notAnAlias(v[alias])) {
                table.alias = unquoted(v[alias]);
                table.end = endOf(alias);
                after = next(alias);
            }
            // Only a table without an alias can have WHERE next.
            table.whereNext = table.alias.isEmpty() && after < n && isWord(v[after], "WHERE");
            m_tables.append(table);
        } else if (isWord(t, "LIKE")) {
            const int param = next(i);
            // A plain "?" only: the rewritings insert values by place, which a numbered or named one does not follow.
            if (param >= n || v[param].kind != Token::Param || v[param].text != QLatin1String("?"))
                continue;
            Like like;
            like.parameter = parameterOf[param];
            // Both ends start just after the "?"; only end moves past an ESCAPE clause.
            like.placeholderEnd = like.end = endOf(param);
            const int escape = next(param);
            if (escape < n && isWord(v[escape], "ESCAPE")) {
                const int literal = next(escape);
                // Three characters means one character between the quotes, as in '\'; a longer
                // literal leaves escape null and end at the placeholder.
                if (literal < n && v[literal].kind == Token::Text && v[literal].text.size() == 3) {
                    like.escape = v[literal].text.at(1);
                    like.end = endOf(literal);
                }
            }
            // The operand ends at the token before LIKE, or before its NOT.
            int last = previous(i);
            if (last >= 0 && isWord(v[last], "NOT")) {
                like.notLike = true;
                last = previous(last);
            }
            // A LIKE with nothing before it is left out.
            if (last < 0)
                continue;
            int first = last;
            // A parenthesised operand begins at its matching "(". It is a call when a name stands
            // right before that "(", with no blank.
            if (isOp(v[last], ")") && match[last] >= 0) {
                first = match[last];
                like.operand = Like::Expression;
                like.call = first > 0 && isNameToken(v[first - 1]);
                like.subquery = next(first) < n && isWord(v[next(first)], "SELECT");
                for (int k = first; k < last && !like.placeholdersInside; ++k)
                    like.placeholdersInside = v[k].kind == Token::Param;
            } else if (isNameToken(v[last])) {
                const bool qualified = last >= 2 && isOp(v[last - 1], ".") && isNameToken(v[last - 2]);
                first = qualified ? last - 2 : last;
                // Otherwise operand stays Other and the operand is that one token.
                if (first == 0 || !isOp(v[first - 1], ".")) {
                    like.operand = Like::Column;
                    like.column = unquoted(v[last]);
                    if (qualified)
                        like.table = unquoted(v[first]);
                }
            }
            like.from = v[first].at;
            like.operandText = m_text.mid(like.from, endOf(last) - like.from);
            const int before = previous(first);
            // A NOT before the operand, distinct from notLike.
            like.negated = before >= 0 && isWord(v[before], "NOT");
            m_likes.append(like);
        } else if ((isWord(t, "LEFT") || (t.kind == Token::Name && unquoted(t).compare(QLatin1String("Left"), Qt::CaseInsensitive) == 0))
                   && i + 1 < n && isOp(v[i + 1], "(") && match[i + 1] > 0 && (i == 0 || !isOp(v[i - 1], "."))) {
            // Left(column, n) = 'TEXT'
            const int close = match[i + 1];
            int k = next(i + 1);
            const int columnFirst = k;
            // The column is a name or table.name, its tokens adjacent.
            if (k < close && isNameToken(v[k]) && k + 2 < close && isOp(v[k + 1], ".") && isNameToken(v[k + 2]))
                k += 2;
            else if (!(k < close && isNameToken(v[k])))
                continue;
            const int columnLast = k;
            const int comma = next(k);
            const int count = next(comma);
            // The count must be a whole number (no "." or exponent), alone before the ")".
            if (comma >= close || !isOp(v[comma], ",") || count >= close || v[count].kind != Token::Number
                || v[count].text.contains(QLatin1Char('.')) || v[count].text.contains(QLatin1Char('e'), Qt::CaseInsensitive)
                || next(count) != close)
                continue;
            const int equals = next(close);
            const int literal = next(equals);
            if (equals >= n || !isOp(v[equals], "=") || literal >= n || v[literal].kind != Token::Text)
                continue;
            // The stretch runs from LEFT to just after the literal.
            m_leftEquals.append({t.at, endOf(literal), m_text.mid(v[columnFirst].at, endOf(columnLast) - v[columnFirst].at),
                                 textOfLiteral(v[literal].text)});
        }
    }

    m_conditions = conditionsOf(v);
    m_rowSource = rowSourceOf(v);

    // The final ORDER BY outside parentheses, and its terms.
    int depth = 0, order = -1;
    bool limited = false;
    for (int i = 0; i < n; ++i) {
        if (isOp(v[i], "(")) {
            ++depth;
        } else if (isOp(v[i], ")")) {
            --depth;
        } else if (depth == 0 && isWord(v[i], "ORDER") && next(i) < n && isWord(v[next(i)], "BY")) {
            order = i;
            limited = false;
        } else if (depth == 0 && order >= 0 && isWord(v[i], "LIMIT")) {
            limited = true;
        }
    }
    if (order < 0)
        return;
    m_orderAt = limited ? -1 : v[order].at;
    // The token after BY begins the first term.
    int from = next(next(order));
    std::vector<int> term;  // its tokens other than blanks
    depth = 0;
    // Depth starts afresh here: terms split at commas outside their own parentheses and stop at
    // LIMIT, ";" or the end.
    for (int i = from; i <= n; ++i) {
        const bool stop = i == n || (depth == 0 && (isWord(v[i], "LIMIT") || isOp(v[i], ";")));
        if (stop || (depth == 0 && isOp(v[i], ","))) {
            OrderTerm o;
            const int start = from < n ? v[from].at : int(m_text.size());
            // Each term's text runs from its start to the comma or stop, trimmed, since from may
            // fall on a blank after a comma.
            o.text = m_text.mid(start, (i < n ? v[i].at : int(m_text.size())) - start).trimmed();
            std::vector<int> t = term;
            if (!t.empty() && (isWord(v[t.back()], "ASC") || isWord(v[t.back()], "DESC"))) {
                o.descending = isWord(v[t.back()], "DESC");
                t.pop_back();
            }
            // Plain only for a lone name or qualifier.name once ASC or DESC is removed; "a COLLATE
            // NOCASE" is not plain.
            if (t.size() == 1 && isNameToken(v[t[0]])) {
                o.plain = true;
                o.column = unquoted(v[t[0]]);
            } else if (t.size() == 3 && isNameToken(v[t[0]]) && isOp(v[t[1]], ".") && isNameToken(v[t[2]])) {
                o.plain = true;
                o.qualifier = unquoted(v[t[0]]);
                o.column = unquoted(v[t[2]]);
            }
            m_order.append(o);
            if (stop)
                break;
            from = i + 1;
            term.clear();
            continue;
        }
        if (isOp(v[i], "("))
            ++depth;
        else if (isOp(v[i], ")"))
            --depth;
        if (v[i].kind != Token::Space)
            term.push_back(i);
    }
}

bool SqlStatement::inSubquery(int at) const
{
    for (const Subquery &s : m_subqueries) {
        // A subquery that never closes reaches to the end of the text.
        if (s.open <= at && (s.close < 0 || at <= s.close))
            return true;
    }
    return false;
}

bool SqlStatement::likePattern(int parameter) const
{
    // Out of range, or at or after the first numbered or named placeholder, is false. In "a LIKE ?
    // AND b = :x" placeholder 0 comes before :x and may still be a pattern.
    if (parameter < 0 || parameter >= m_placeholders || (m_namedAt >= 0 && m_placeholderAt[parameter] >= m_namedAt))
        return false;
    return std::any_of(m_likes.cbegin(), m_likes.cend(), [parameter](const Like &l) { return l.parameter == parameter; });
}

std::shared_ptr<const SqlStatement> SqlStatement::of(const QString &sql)
{
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const SqlStatement>> kept;
    {
        // The lookup is under the lock, but the reading below is not, so two threads may read the
        // same new text; the later insert replaces the earlier, and each returns its own object.
        QMutexLocker lock(&mutex);
        const auto found = kept.constFind(sql);
        if (found != kept.constEnd())
            return found.value();
    }
    auto made = std::make_shared<const SqlStatement>(sql);
    QMutexLocker lock(&mutex);
    // The statements of a session are few (one for each list and search); a bound keeps a long one small.
    if (kept.size() >= 1024)
        kept.clear();
    kept.insert(sql, made);
    return made;
}

BoundSql SqlStatement::changed(const BoundSql &statement, QList<Change> changes)
{
    // With no change the statement comes back as it is.
    if (changes.isEmpty())
        return statement;
    // Sorted so text and values are copied in one pass from the front.
    std::sort(changes.begin(), changes.end(), [](const Change &a, const Change &b) { return a.from < b.from; });
    // Placeholder positions come from the reading of this very text, so they line up with
    // statement.values by index.
    const std::vector<int> &at = of(statement.sql)->placeholderAt();
    const QStringView sql(statement.sql);
    BoundSql out;
    int copied = 0;
    size_t value = 0;  // the next placeholder of the statement
    // Copies the values of the placeholders that begin before end; indices past the given values
    // add nothing.
    auto keepValuesBefore = [&](int end) {
        for (; value < at.size() && at[value] < end; ++value) {
            if (qsizetype(value) < statement.values.size())
                out.values.append(statement.values.at(qsizetype(value)));
        }
    };
    for (const Change &c : std::as_const(changes)) {
        keepValuesBefore(c.from);
        // Drops the values of the placeholders inside the stretch: its new text brings its own.
        // Example: "a = ? AND b LIKE ?" with values [1, 'x%'] and a change of "b LIKE ?" to "b >=
        // ?" with ['x'] keeps 1, drops 'x%' and gives [1, 'x'].
        for (; value < at.size() && at[value] < c.end; ++value) {}
        out.sql += sql.mid(copied, c.from - copied);
        out.sql += c.text;
        out.values += c.values;
        copied = c.end;
    }
    keepValuesBefore(int(sql.size()));
    out.sql += sql.mid(copied);
    // Values bound after the statement's own placeholders (none in the program) stay last.
    out.values += statement.values.mid(qsizetype(at.size()));
    return out;
}
