/*
 * Turns the windows' SQL dialect into SQLite's, and registers the functions the translated text
 * calls. translate() tokenizes the text, rewriting #...# dates, double-quoted texts and bracketed
 * names on the way, then nests parenthesised groups with buildTree. render() then rewrites each
 * level in place (TRUE and FALSE, !, /, DISTINCTROW, Left and Right, DELETE, HAVING, TOP) and
 * turns each run joined by & into a jet_concat(...) call. Results are cached across threads under
 * one mutex. A connection needs registerFunctions before it runs translated text, since that text
 * may call jet_concat, Nz, Val and the rest; setToday fixes the date Date() and Now() report.
 */
#include "jetsql.h"

#include <QHash>
#include <QMutex>

#include <sqlite3.h>

#include <QChar>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------------------
// Tokens and the tree of parenthesised groups
// ---------------------------------------------------------------------------------------------------------

enum class Kind {
    Space,   // blanks between tokens
    Word,    // keyword, name or function name
    Number,
    Text,    // a string literal, already in SQLite's form
    Name,    // a quoted name, already in SQLite's form
    Param,   // ?, ?1, :name, @name
    Op,      // operators and punctuation
    Group,   // ( ... )
};

// One token, or a Kind::Group whose tokens sit in `items`. Copies of a group item share that
// vector through the shared_ptr, so a rewrite of a group's contents shows in every copy.
struct Item {
    Kind kind = Kind::Op;
    QString text;  // what is written out
    QString key;   // words: upper case; operators: the operator as read
    std::shared_ptr<std::vector<Item>> items;  // the contents of a group
    bool closed = true;                        // a group with its closing parenthesis
};
using Items = std::vector<Item>;

// key falls back to the text; words pass their upper-case form, so keyword tests ignore case while
// the text keeps the writer's case.
Item makeItem(Kind kind, const QString &text, const QString &key = QString())
{
    Item it;
    it.kind = kind;
    it.text = text;
    it.key = key.isNull() ? text : key;
    return it;
}

// A group's closed starts true; buildTree then sets it from whether a ")" ended the group.
Item makeGroup(Items items)
{
    Item it;
    it.kind = Kind::Group;
    it.items = std::make_shared<Items>(std::move(items));
    return it;
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Any character from 0x80 up may start or continue a word, so a name with accented letters such as
// Año stays one word.
bool isWordStart(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || c == QLatin1Char('_') || c.unicode() >= 0x80;
}

bool isWordChar(QChar c)
{
    return isWordStart(c) || isDigit(c);
}

// Wraps the text in single quotes, doubling those inside: it's -> 'it''s'.
QString quoteText(const QString &text)
{
    QString inner = text;
    inner.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

// The inside of a #...# literal as ISO text: "m/d/yyyy" (the engine's own order; a first number above 12 is
// read as the day), "yyyy-mm-dd", either with an optional time "h:mm[:ss] [AM|PM]". Two-digit years 00-29
// are 20xx, 30-99 are 19xx. A null string when it is not a date.
QString isoFromDateLiteral(const QString &inside)
{
    // Both separators must be the same character (\2), one of /, . or -; the time is h:mm with
    // optional seconds and AM/PM.
    static const QRegularExpression pattern(QStringLiteral(
        "^\\s*(\\d{1,4})([/.-])(\\d{1,2})\\2(\\d{1,4})"
        "(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*([AaPp][Mm])?)?\\s*$"));
    const QRegularExpressionMatch m = pattern.match(inside);
    if (!m.hasMatch())
        return QString();
    int year, month, day;
    // A four-digit first number is the year, read as y-m-d; otherwise the order is month, day,
    // year.
    if (m.capturedLength(1) == 4) {
        year = m.captured(1).toInt();
        month = m.captured(3).toInt();
        day = m.captured(4).toInt();
    } else {
        month = m.captured(1).toInt();
        day = m.captured(3).toInt();
        year = m.captured(4).toInt();
        if (m.capturedLength(4) <= 2)
            year += year < 30 ? 2000 : 1900;
        // Only when the first number cannot be a month and the second can are they swapped: 13/5
        // reads day 13 of month 5, while 5/13 already reads so.
        if (month > 12 && day <= 12)
            std::swap(month, day);
    }
    const QDate date(year, month, day);
    if (!date.isValid())
        return QString();
    QString iso = date.toString(Qt::ISODate);
    if (m.capturedLength(5) > 0) {
        int hour = m.captured(5).toInt();
        const int minute = m.captured(6).toInt();
        const int second = m.capturedLength(7) > 0 ? m.captured(7).toInt() : 0;
        const QString half = m.captured(8).toUpper();
        // With AM or PM the hour must be 1 to 12: 12 AM is 0, 12 PM is 12, 3 PM is 15.
        if (!half.isEmpty()) {
            if (hour < 1 || hour > 12)
                return QString();
            hour = hour % 12 + (half == QLatin1String("PM") ? 12 : 0);
        }
        const QTime time(hour, minute, second);
        if (!time.isValid())
            return QString();
        // A time of exactly midnight is left off, so a literal at 0:00 gives the same text as the
        // date alone.
        if (time != QTime(0, 0))
            iso += QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
    }
    return iso;
}

// `native`: the text is already in SQLite's form, and every token keeps exactly what is written (a double-quoted or
// bracketed name stays a name, a # stays an operator).
Items tokenize(const QString &sql, bool native = false)
{
    Items out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        qsizetype j = i + 1;
        // A run of blanks becomes one Space token, kept as written.
        if (c.isSpace()) {
            while (j < n && sql.at(j).isSpace())
                ++j;
            out.push_back(makeItem(Kind::Space, sql.mid(i, j - i)));
        } else if (c == QLatin1Char('\'')) {
            // 'it''s': kept exactly as written
            while (j < n) {
                if (sql.at(j) == QLatin1Char('\'')) {
                    if (j + 1 < n && sql.at(j + 1) == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            out.push_back(makeItem(Kind::Text, sql.mid(i, j - i)));
        } else if (native && (c == QLatin1Char('"') || c == QLatin1Char('['))) {
            // In native text, a double-quoted name ends at an undoubled quote and a bracketed one
            // at the first ]; an unclosed one runs to the end of the text.
            const QChar close = c == QLatin1Char('"') ? c : QLatin1Char(']');
            while (j < n) {
                if (sql.at(j) == close) {
                    if (close == QLatin1Char('"') && j + 1 < n && sql.at(j + 1) == close) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            out.push_back(makeItem(Kind::Name, sql.mid(i, j - i)));
        } else if (native && c == QLatin1Char('#')) {
            // Native text has no date literals.
            out.push_back(makeItem(Kind::Op, QStringLiteral("#")));
        } else if (c == QLatin1Char('"')) {
            // "say ""hi""" is a text literal: rewritten with single quotes
            QString inner;
            bool closed = false;
            while (j < n) {
                if (sql.at(j) == QLatin1Char('"')) {
                    if (j + 1 < n && sql.at(j + 1) == QLatin1Char('"')) {
                        inner += QLatin1Char('"');
                        j += 2;
                        continue;
                    }
                    ++j;
                    closed = true;
                    break;
                }
                inner += sql.at(j++);
            }
            if (closed)
                out.push_back(makeItem(Kind::Text, quoteText(inner)));
            else
                out.push_back(makeItem(Kind::Op, sql.mid(i, j - i)));  // left for SQLite to refuse
        } else if (c == QLatin1Char('[')) {
            // [Name] becomes a double-quoted name through quoteName; a [ with no ] after it is
            // left as an operator.
            const qsizetype close = sql.indexOf(QLatin1Char(']'), j);
            if (close < 0) {
                out.push_back(makeItem(Kind::Op, QStringLiteral("[")));
            } else {
                out.push_back(makeItem(Kind::Name, jetsql::quoteName(sql.mid(j, close - j))));
                j = close + 1;
            }
        } else if (c == QLatin1Char('#')) {
            // #...# with a date inside becomes the quoted ISO text isoFromDateLiteral gives.
            // Otherwise only the # is taken as an operator, and scanning goes on right after it.
            const qsizetype close = sql.indexOf(QLatin1Char('#'), j);
            const QString iso = close > j ? isoFromDateLiteral(sql.mid(j, close - j)) : QString();
            if (iso.isNull()) {
                out.push_back(makeItem(Kind::Op, QStringLiteral("#")));
            } else {
                out.push_back(makeItem(Kind::Text, quoteText(iso)));
                j = close + 1;
            }
        } else if (c == QLatin1Char('?')) {
            // ? with optional digits (?, ?3) is a parameter.
            while (j < n && isDigit(sql.at(j)))
                ++j;
            out.push_back(makeItem(Kind::Param, sql.mid(i, j - i)));
        } else if ((c == QLatin1Char(':') || c == QLatin1Char('@')) && j < n && isWordChar(sql.at(j))) {
            // :name and @name are parameters; a : or @ not followed by a word character falls
            // through to the operator branch.
            while (j < n && isWordChar(sql.at(j)))
                ++j;
            out.push_back(makeItem(Kind::Param, sql.mid(i, j - i)));
        } else if (isDigit(c) || (c == QLatin1Char('.') && j < n && isDigit(sql.at(j)))) {
            // Digits and points in any mix, then an exponent only when digits follow it: in "1e"
            // the number is "1" and "e" is read next as a word.
            while (j < n && (isDigit(sql.at(j)) || sql.at(j) == QLatin1Char('.')))
                ++j;
            if (j < n && (sql.at(j) == QLatin1Char('e') || sql.at(j) == QLatin1Char('E'))) {
                qsizetype k = j + 1;
                if (k < n && (sql.at(k) == QLatin1Char('+') || sql.at(k) == QLatin1Char('-')))
                    ++k;
                if (k < n && isDigit(sql.at(k))) {
                    while (k < n && isDigit(sql.at(k)))
                        ++k;
                    j = k;
                }
            }
            out.push_back(makeItem(Kind::Number, sql.mid(i, j - i)));
        } else if (isWordStart(c)) {
            // Words are keyed in upper case.
            while (j < n && isWordChar(sql.at(j)))
                ++j;
            const QString word = sql.mid(i, j - i);
            out.push_back(makeItem(Kind::Word, word, word.toUpper()));
        } else {
            // Two-character operators are matched before one-character ones, so "<=" stays one
            // token; "(" and ")" come out here as operators for buildTree to nest.
            static const char *const pairs[] = {"<>", "<=", ">=", "!=", "==", "||"};
            QString op(c);
            if (j < n) {
                const QString two = sql.mid(i, 2);
                for (const char *p : pairs) {
                    if (two == QLatin1String(p)) {
                        op = two;
                        j = i + 2;
                        break;
                    }
                }
            }
            out.push_back(makeItem(Kind::Op, op));
        }
        i = j;
    }
    return out;
}

// Consumes flat from i, turning each ( ... ) into a Group item whose contents are nested the same
// way. Only a nested call ends at ")"; at the top level a stray ")" stays an operator. closed
// reports whether the level ended at its own ")" or ran out of tokens, and renderItem writes ")"
// only in the first case, so the output keeps the input's parentheses.
Items buildTree(const Items &flat, size_t &i, bool nested, bool &closed)
{
    Items out;
    while (i < flat.size()) {
        const Item &t = flat[i++];
        if (t.kind == Kind::Op && t.key == QLatin1String("(")) {
            bool inner = false;
            Item group = makeGroup(buildTree(flat, i, true, inner));
            group.closed = inner;
            out.push_back(std::move(group));
        } else if (nested && t.kind == Kind::Op && t.key == QLatin1String(")")) {
            closed = true;
            return out;
        } else {
            out.push_back(t);
        }
    }
    closed = false;
    return out;
}

// ---------------------------------------------------------------------------------------------------------
// Looking around in one level of the tree
// ---------------------------------------------------------------------------------------------------------

bool isWord(const Items &v, size_t i, const char *upper)
{
    return i < v.size() && v[i].kind == Kind::Word && v[i].key == QLatin1String(upper);
}

bool isOp(const Items &v, size_t i, const char *op)
{
    return i < v.size() && v[i].kind == Kind::Op && v[i].key == QLatin1String(op);
}

size_t nextNonSpace(const Items &v, size_t i)
{
    while (i < v.size() && v[i].kind == Kind::Space)
        ++i;
    return i;
}

size_t previousNonSpace(const Items &v, size_t i)  // v.size() when there is none
{
    while (i > 0) {
        --i;
        if (v[i].kind != Kind::Space)
            return i;
    }
    return v.size();
}

// Words that end an operand: clause keywords and operators that bind looser than &.
bool isKeyword(const QString &upper)
{
    static const char *const words[] = {
        "ADD", "ALL", "ALTER", "AND", "AS", "ASC", "BETWEEN", "BY", "CASE", "COLLATE", "COLUMN", "CREATE",
        "CROSS", "DELETE", "DESC", "DISTINCT", "DISTINCTROW", "DROP", "ELSE", "END", "EQV", "ESCAPE", "EXCEPT",
        "EXISTS", "FROM", "FULL", "GLOB", "GROUP", "HAVING", "IMP", "IN", "INDEX", "INNER", "INSERT", "INTERSECT",
        "INTO", "IS", "JOIN", "LEFT", "LIKE", "LIMIT", "NATURAL", "NOT", "OFFSET", "ON", "OR", "ORDER", "OUTER",
        "PARAMETERS", "PERCENT", "PIVOT", "RIGHT", "SELECT", "SET", "TABLE", "THEN", "TOP", "TRANSFORM", "UNION",
        "UPDATE", "USING", "VALUES", "VIEW", "WHEN", "WHERE", "WITH", "XOR"};
    for (const char *w : words) {
        if (upper == QLatin1String(w))
            return true;
    }
    return false;
}

// Aggregate names count only when a group follows them (containsAggregate checks), so a column
// named Total is no aggregate.
bool isAggregate(const QString &upper)
{
    static const char *const words[] = {"AVG", "COUNT", "FIRST", "GROUP_CONCAT", "LAST", "MAX", "MIN",
                                        "STDEV", "STDEVP", "SUM", "TOTAL", "VAR", "VARP"};
    for (const char *w : words) {
        if (upper == QLatin1String(w))
            return true;
    }
    return false;
}

// Looks into nested groups too, so (Sum(x) > 1) counts as holding an aggregate.
bool containsAggregate(const Items &v, size_t from, size_t to)
{
    for (size_t i = from; i < to && i < v.size(); ++i) {
        if (v[i].kind == Kind::Word && isAggregate(v[i].key)) {
            const size_t next = nextNonSpace(v, i + 1);
            if (next < v.size() && v[next].kind == Kind::Group)
                return true;
        }
        if (v[i].kind == Kind::Group && containsAggregate(*v[i].items, 0, v[i].items->size()))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------
// Rewrites
// ---------------------------------------------------------------------------------------------------------

// Rewrites that need only a token and its neighbours. Running them twice changes nothing.
void rewriteTokens(Items &v)
{
    for (size_t i = 0; i < v.size(); ++i) {
        Item &t = v[i];
        if (t.kind == Kind::Word) {
            const size_t next = nextNonSpace(v, i + 1);
            const bool call = next < v.size() && v[next].kind == Kind::Group;
            // DISTINCTROW becomes SQLite's DISTINCT.
            if (t.key == QLatin1String("DISTINCTROW")) {
                t.text = t.key = QStringLiteral("DISTINCT");
            } else if ((t.key == QLatin1String("TRUE") || t.key == QLatin1String("FALSE")) && !call) {
                // TRUE and FALSE become 1 and 0 unless called or qualified: T.True and T!False
                // stay column names.
                const size_t prev = previousNonSpace(v, i);
                const bool qualified = prev < v.size() && (isOp(v, prev, ".") || isOp(v, prev, "!"));
                if (!qualified) {
                    t.kind = Kind::Number;
                    t.text = t.key = t.key == QLatin1String("TRUE") ? QStringLiteral("1") : QStringLiteral("0");
                }
            } else if ((t.key == QLatin1String("LEFT") || t.key == QLatin1String("RIGHT")) && call) {
                // Left(...) and Right(...) become quoted names, so SQLite takes them as the
                // registered functions and not as the LEFT or RIGHT join keyword.
                t.kind = Kind::Name;
                t.text = jetsql::quoteName(t.text);
            }
        } else if (t.kind == Kind::Op && t.key == QLatin1String("!")) {
            // ! between two names is the member operator: Clientes!Nombre -> Clientes.Nombre.
            const size_t prev = previousNonSpace(v, i);
            const size_t next = nextNonSpace(v, i + 1);
            auto isName = [&](size_t k) {
                return k < v.size() && (v[k].kind == Kind::Word || v[k].kind == Kind::Name);
            };
            if (isName(prev) && isName(next))
                t.text = t.key = QStringLiteral(".");
        } else if (t.kind == Kind::Op && t.key == QLatin1String("/")) {
            // Only the text changes: 7/2 is written 7*1.0/2, so whole numbers divide with a
            // fraction (3.5 rather than SQLite's 3), and the key stays "/" for isBinaryOperator.
            t.text = QStringLiteral("*1.0/");
        }
    }
}

// Where the select that starts at s ends: at a UNION, INTERSECT or EXCEPT of the same level, a ';' or the end.
size_t selectEnd(const Items &v, size_t s)
{
    for (size_t i = s + 1; i < v.size(); ++i) {
        if (isWord(v, i, "UNION") || isWord(v, i, "INTERSECT") || isWord(v, i, "EXCEPT") || isOp(v, i, ";"))
            return i;
    }
    return v.size();
}

// The first position in [from, to) of the word, optionally followed after blanks by a second word
// (GROUP BY); to when there is none.
size_t findWord(const Items &v, size_t from, size_t to, const char *upper, const char *followedBy = nullptr)
{
    for (size_t i = from; i < to; ++i) {
        if (isWord(v, i, upper) && (!followedBy || isWord(v, nextNonSpace(v, i + 1), followedBy)))
            return i;
    }
    return to;
}

// A copy of [from, to) without the blanks at either end.
Items trimmed(const Items &v, size_t from, size_t to)
{
    while (from < to && v[from].kind == Kind::Space)
        ++from;
    while (to > from && v[to - 1].kind == Kind::Space)
        --to;
    return Items(v.begin() + from, v.begin() + to);
}

// DELETE * FROM T, DELETE T.* FROM T -> DELETE FROM T
void rewriteDelete(Items &v)
{
    for (size_t i = 0; i < v.size(); ++i) {
        if (!isWord(v, i, "DELETE"))
            continue;
        size_t k = i + 1;
        bool any = false;
        // Only names, *, . and , may stand between DELETE and FROM; a keyword or a group stops the
        // scan and the statement is left as it is.
        while (k < v.size() && !isWord(v, k, "FROM")) {
            const Item &t = v[k];
            const bool allowed = t.kind == Kind::Space || t.kind == Kind::Name
                || (t.kind == Kind::Word && !isKeyword(t.key)) || isOp(v, k, "*") || isOp(v, k, ".")
                || isOp(v, k, ",");
            if (!allowed)
                break;
            any = any || t.kind != Kind::Space;
            ++k;
        }
        // any leaves DELETE FROM T itself unchanged; otherwise whatever stood between DELETE and
        // FROM becomes one blank.
        if (any && isWord(v, k, "FROM")) {
            v.erase(v.begin() + i + 1, v.begin() + k);
            v.insert(v.begin() + i + 1, makeItem(Kind::Space, QStringLiteral(" ")));
        }
    }
}

// A HAVING with no GROUP BY and no aggregate in it filters the rows, as WHERE does
// ("SELECT Max(Total) FROM Albaranes HAVING NFactura='F1'" is the largest total of that invoice).
void rewriteHaving(Items &v, size_t s)
{
    const size_t e = selectEnd(v, s);
    // Nothing is done without a HAVING, or when there is a GROUP BY, both sought at this level
    // only.
    const size_t having = findWord(v, s, e, "HAVING");
    if (having == e || findWord(v, s, e, "GROUP", "BY") != e)
        return;
    const size_t order = findWord(v, having, e, "ORDER", "BY");
    // Nor when the HAVING part, up to any ORDER BY, calls an aggregate.
    if (containsAggregate(v, having + 1, order))
        return;
    const size_t where = findWord(v, s, having, "WHERE");
    // With no WHERE, the HAVING is just renamed WHERE.
    if (where == having) {
        v[having].text = v[having].key = QStringLiteral("WHERE");
        return;
    }
    // With a WHERE, both conditions are parenthesised and joined with AND in WHERE's place, and
    // HAVING goes: WHERE a=1 HAVING b=2 -> WHERE (a=1) AND (b=2). The parentheses keep an OR in
    // either condition from taking in the other.
    Items merged;
    merged.push_back(makeItem(Kind::Space, QStringLiteral(" ")));
    merged.push_back(makeGroup(trimmed(v, where + 1, having)));
    merged.push_back(makeItem(Kind::Space, QStringLiteral(" ")));
    merged.push_back(makeItem(Kind::Word, QStringLiteral("AND")));
    merged.push_back(makeItem(Kind::Space, QStringLiteral(" ")));
    merged.push_back(makeGroup(trimmed(v, having + 1, order)));
    if (order < v.size())
        merged.push_back(makeItem(Kind::Space, QStringLiteral(" ")));
    v.erase(v.begin() + where + 1, v.begin() + order);
    v.insert(v.begin() + where + 1, merged.begin(), merged.end());
}

// SELECT [DISTINCT] TOP n ... -> SELECT [DISTINCT] ... LIMIT n
void rewriteTop(Items &v, size_t s)
{
    size_t top = nextNonSpace(v, s + 1);
    // TOP may follow DISTINCT or ALL.
    if (isWord(v, top, "DISTINCT") || isWord(v, top, "ALL"))
        top = nextNonSpace(v, top + 1);
    if (!isWord(v, top, "TOP"))
        return;
    const size_t count = nextNonSpace(v, top + 1);
    // Only a literal count is moved; TOP ? or TOP n PERCENT is left as written.
    if (count >= v.size() || v[count].kind != Kind::Number || isWord(v, nextNonSpace(v, count + 1), "PERCENT"))
        return;
    const QString n = v[count].text;
    // TOP, its count and the blanks after them are removed.
    v.erase(v.begin() + top, v.begin() + nextNonSpace(v, count + 1));

    size_t e = selectEnd(v, s);
    // LIMIT goes after the last non-blank of this select, before any UNION or ';'.
    size_t last = e;
    while (last > s && v[last - 1].kind == Kind::Space)
        --last;
    Items limit{makeItem(Kind::Space, QStringLiteral(" ")), makeItem(Kind::Word, QStringLiteral("LIMIT")),
                makeItem(Kind::Space, QStringLiteral(" ")), makeItem(Kind::Number, n)};
    if (e == v.size() || isOp(v, e, ";")) {
        v.insert(v.begin() + last, limit.begin(), limit.end());
        return;
    }
    // A member followed by UNION cannot carry its own LIMIT: it becomes a sub-select.
    Items inner(v.begin() + s, v.begin() + last);
    inner.insert(inner.end(), limit.begin(), limit.end());
    // SELECT TOP 5 a FROM t UNION ... becomes SELECT * FROM (SELECT a FROM t LIMIT 5) UNION ...
    Items wrapped{makeItem(Kind::Word, QStringLiteral("SELECT")), makeItem(Kind::Space, QStringLiteral(" ")),
                  makeItem(Kind::Op, QStringLiteral("*")), makeItem(Kind::Space, QStringLiteral(" ")),
                  makeItem(Kind::Word, QStringLiteral("FROM")), makeItem(Kind::Space, QStringLiteral(" ")),
                  makeGroup(std::move(inner))};
    v.erase(v.begin() + s, v.begin() + last);
    v.insert(v.begin() + s, wrapped.begin(), wrapped.end());
}

void rewriteStatements(Items &v)
{
    // DELETE is rewritten before the SELECT positions are gathered, since its erasing shifts them.
    rewriteDelete(v);
    std::vector<size_t> selects;
    for (size_t i = 0; i < v.size(); ++i) {
        if (isWord(v, i, "SELECT"))
            selects.push_back(i);
    }
    // From the last select back, so that earlier positions stay valid.
    for (auto it = selects.rbegin(); it != selects.rend(); ++it) {
        rewriteHaving(v, *it);
        rewriteTop(v, *it);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Writing out, with & chains turned into jet_concat(...)
// ---------------------------------------------------------------------------------------------------------

QString render(Items &v);

void append(QString &out, const QString &chunk)
{
    // Never let two tokens meet as a comment opener ("-" "-", "/" "*"): the windows' dialect has no comments.
    if (!out.isEmpty() && !chunk.isEmpty()) {
        const QChar a = out.back();
        const QChar b = chunk.front();
        if ((a == QLatin1Char('-') && b == QLatin1Char('-')) || (a == QLatin1Char('/') && b == QLatin1Char('*')))
            out += QLatin1Char(' ');
    }
    out += chunk;
}

// A group's contents go through render, so every level gets the same rewrites; a group that never
// closed is written without ")".
QString renderItem(Item &it)
{
    if (it.kind != Kind::Group)
        return it.text;
    QString out = QStringLiteral("(");
    append(out, render(*it.items));
    if (it.closed)
        out += QLatin1Char(')');
    return out;
}

void renderRange(Items &v, size_t from, size_t to, QString &out)
{
    for (size_t i = from; i < to; ++i)
        append(out, renderItem(v[i]));
}

// The end of the operand that starts at i (a literal, a name with its qualifiers, a call, a group), or i.
size_t operandEnd(const Items &v, size_t i)
{
    if (i >= v.size())
        return i;
    const Item &t = v[i];
    // A name is a quoted name or a word that is no keyword. It runs on through .member parts (T.*,
    // a.b.c), and a group right after it makes it a call.
    const bool name = t.kind == Kind::Name || (t.kind == Kind::Word && !isKeyword(t.key));
    if (!name && t.kind != Kind::Number && t.kind != Kind::Text && t.kind != Kind::Param && t.kind != Kind::Group)
        return i;
    size_t end = i + 1;
    // A literal, a parameter or a group is one item.
    if (!name)
        return end;
    for (;;) {
        const size_t next = nextNonSpace(v, end);
        if (isOp(v, next, ".")) {
            const size_t member = nextNonSpace(v, next + 1);
            if (member < v.size()
                && (v[member].kind == Kind::Word || v[member].kind == Kind::Name || isOp(v, member, "*"))) {
                end = member + 1;
                continue;
            }
            return end;
        }
        if (next < v.size() && v[next].kind == Kind::Group)
            return next + 1;  // a call
        return end;
    }
}

bool isBinaryOperator(const Items &v, size_t i)
{
    static const char *const ops[] = {"+", "-", "*", "/", "%", "^", "\\", "&", "||"};
    for (const char *op : ops) {
        if (isOp(v, i, op))
            return true;
    }
    return isWord(v, i, "MOD");
}

// The run of operands and operators binding tighter than comparisons that starts at i; the positions of its
// top-level & operators go to amps. Returns i when no operand starts there.
size_t scanRun(const Items &v, size_t i, std::vector<size_t> &amps)
{
    size_t end = i;
    size_t k = i;
    bool expectOperand = true;
    for (;;) {
        const size_t j = nextNonSpace(v, k);
        if (j >= v.size())
            break;
        if (expectOperand) {
            // Signs before an operand are passed over as unary.
            if (isOp(v, j, "+") || isOp(v, j, "-")) {
                k = j + 1;
                continue;
            }
            const size_t a = operandEnd(v, j);
            if (a == j)
                break;
            end = k = a;
            expectOperand = false;
        } else {
            if (!isBinaryOperator(v, j))
                break;
            // Only & positions of this level are kept; those inside groups are split when the
            // group itself is rendered.
            if (isOp(v, j, "&"))
                amps.push_back(j);
            k = j + 1;
            expectOperand = true;
        }
    }
    // & positions at or past the run's end are dropped: in "a &" with nothing after, the & is not
    // split on and is written out as an operator.
    while (!amps.empty() && amps.back() >= end)
        amps.pop_back();
    return end;
}

QString render(Items &v)
{
    // Each level is rewritten in place just before it is written; nested levels are rewritten when
    // renderItem reaches them.
    rewriteTokens(v);
    rewriteStatements(v);
    QString out;
    size_t i = 0;
    while (i < v.size()) {
        if (v[i].kind == Kind::Space) {
            append(out, v[i++].text);
            continue;
        }
        std::vector<size_t> amps;
        const size_t end = scanRun(v, i, amps);
        // No operand starts here (a keyword or a comparison), so the item is written as it stands.
        if (end == i) {
            append(out, renderItem(v[i++]));
            continue;
        }
        if (amps.empty()) {
            renderRange(v, i, end, out);
        } else {
            // a & b & c becomes jet_concat(a, b, c), each operand trimmed and rendered alone.
            // Since & binds looser than the arithmetic operators in the run, x + 1 & y
            // concatenates the sum with y.
            QString call = QStringLiteral("jet_concat(");
            size_t from = i;
            for (size_t p = 0; p <= amps.size(); ++p) {
                const size_t to = p < amps.size() ? amps[p] : end;
                Items operand = trimmed(v, from, to);
                if (p > 0)
                    call += QLatin1String(", ");
                QString chunk;
                renderRange(operand, 0, operand.size(), chunk);
                call += chunk;
                from = to + 1;
            }
            call += QLatin1Char(')');
            append(out, call);
        }
        i = end;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------------
// SQL functions
// ---------------------------------------------------------------------------------------------------------

QDate g_today;

// The text of a value and its byte length; a null pointer and 0 when SQLite gives no text, as for
// NULL.
const char *textOf(sqlite3_value *v, int &bytes)
{
    const char *s = reinterpret_cast<const char *>(sqlite3_value_text(v));
    bytes = s ? sqlite3_value_bytes(v) : 0;
    return s;
}

void resultText(sqlite3_context *ctx, const std::string &s)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may go as soon as this returns.
    sqlite3_result_text64(ctx, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void resultText(sqlite3_context *ctx, const QString &s)
{
    resultText(ctx, s.toStdString());
}

// Shortest text that reads back as the same number, with a decimal point: 3.0 -> "3", 0.16 -> "0.16".
std::string numberText(double d)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A whole text read as a number with a decimal point ("1234.5", " -3 "); false when it is not one.
bool parseNumber(const char *s, int n, double &out)
{
    // Blanks are trimmed at both ends only. from_chars takes a '-' but no '+', so a '+' is skipped
    // here. The whole rest must be read and the result finite: "12abc" and "1e999" are no numbers.
    int from = 0;
    int to = n;
    while (from < to && isBlank(s[from]))
        ++from;
    while (to > from && isBlank(s[to - 1]))
        --to;
    if (from < to && s[from] == '+')
        ++from;
    if (from == to)
        return false;
    const auto r = std::from_chars(s + from, s + to, out);
    return r.ec == std::errc() && r.ptr == s + to && std::isfinite(out);
}

// A value is NULL, a number, or something that reads as neither.
enum class Num { Null, Ok, Bad };

Num numberOf(sqlite3_value *v, double &out)
{
    // Integers and floats are taken as they are; text and blobs count only when parseNumber reads
    // the whole of their text.
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return Num::Null;
    case SQLITE_INTEGER:
        out = double(sqlite3_value_int64(v));
        return Num::Ok;
    case SQLITE_FLOAT:
        out = sqlite3_value_double(v);
        return Num::Ok;
    default: {
        int n = 0;
        const char *s = textOf(v, n);
        return s && parseNumber(s, n, out) ? Num::Ok : Num::Bad;
    }
    }
}

// Round half to even, as the engine's conversions to whole numbers and to currency do.
double roundHalfEven(double x)
{
    const double floor = std::floor(x);
    const double diff = x - floor;
    if (diff > 0.5)
        return floor + 1;
    if (diff < 0.5)
        return floor;
    // Exactly halfway goes to the even neighbour: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2.
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

// Val: the number at the start of a text. Blanks, tabs and line feeds are skipped wherever they are; a point
// is the decimal separator; reading stops at the first character that cannot continue the number.
void valFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const int type = sqlite3_value_type(argv[0]);
    // NULL reads 0, and a number passes through as a double.
    if (type == SQLITE_NULL) {
        sqlite3_result_double(ctx, 0);
        return;
    }
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
        return;
    }
    int n = 0;
    const char *s = textOf(argv[0], n);
    char buf[512];
    int len = 0;
    auto put = [&](char c) {
        if (len < int(sizeof buf))
            buf[len++] = c;
    };
    int i = 0;
    auto skip = [&] {
        while (i < n && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n'))
            ++i;
    };
    auto digit = [&] { return i < n && s[i] >= '0' && s[i] <= '9'; };
    skip();
    // One sign only, at the start; a + is dropped and a - kept.
    if (i < n && (s[i] == '-' || s[i] == '+')) {
        if (s[i] == '-')
            put('-');
        ++i;
    }
    bool digits = false;
    // Digits with blanks between them join ("1 2" reads 12); a point may follow, then more digits
    // the same way.
    for (skip(); digit(); skip()) {
        put(s[i++]);
        digits = true;
    }
    if (i < n && s[i] == '.') {
        put(s[i++]);
        for (skip(); digit(); skip()) {
            put(s[i++]);
            digits = true;
        }
    }
    // No digit on either side of the point reads 0.
    if (!digits) {
        sqlite3_result_double(ctx, 0);
        return;
    }
    // An exponent letter, e or d in any case, counts only when digits follow it; otherwise the
    // kept text goes back to before it. So "12e" reads 12 and "1d3" reads 1000.
    if (i < n && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        const int keep = len;
        ++i;
        put('e');
        skip();
        if (i < n && (s[i] == '-' || s[i] == '+'))
            put(s[i++]);
        bool exponent = false;
        for (skip(); digit(); skip()) {
            put(s[i++]);
            exponent = true;
        }
        if (!exponent)
            len = keep;
    }
    double value = 0;
    const auto r = std::from_chars(buf, buf + len, value);
    if (r.ec != std::errc() || !std::isfinite(value)) {
        sqlite3_result_null(ctx);  // too large to be a number
        return;
    }
    sqlite3_result_double(ctx, value);
}

// CCur: a currency amount, rounded half to even at 4 decimals. NULL or a text that is no number gives NULL.
void ccurFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    double x = 0;
    // NULL and text that is no number give NULL, because no result is set.
    if (numberOf(argv[0], x) != Num::Ok)
        return;
    // x × 10000 rounded half to even keeps four decimals; a value exactly halfway at the fifth
    // goes to the even fourth.
    const double scaled = roundHalfEven(x * 10000.0);
    // The bound is the 64-bit integer range counted in ten-thousandths.
    if (std::fabs(scaled) > 9.2233720368547758e18)
        return;  // beyond the currency range
    sqlite3_result_double(ctx, scaled / 10000.0);
}

void cdblFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    double x = 0;
    // NULL or text that is no number gives NULL.
    if (numberOf(argv[0], x) == Num::Ok)
        sqlite3_result_double(ctx, x);
}

// CInt and CLng: rounded half to even; NULL outside the 16-bit or 32-bit range.
template<int64_t Low, int64_t High>
void wholeFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // Integers are only checked against the range; any other number is rounded half to even first.
    // So CInt(2.5) is 2, CInt(3.5) is 4 and CInt(40000) is NULL.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
        const sqlite3_int64 x = sqlite3_value_int64(argv[0]);
        if (x >= Low && x <= High)
            sqlite3_result_int64(ctx, x);
        return;
    }
    double x = 0;
    if (numberOf(argv[0], x) != Num::Ok)
        return;
    const double r = roundHalfEven(x);
    if (r >= double(Low) && r <= double(High))
        sqlite3_result_int64(ctx, sqlite3_int64(r));
}

void cstrFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // A double gets its shortest text; an integer, text or blob comes back as SQLite's text of it;
    // NULL stays NULL.
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        return;
    case SQLITE_FLOAT:
        resultText(ctx, numberText(sqlite3_value_double(argv[0])));
        return;
    default: {
        int n = 0;
        const char *s = textOf(argv[0], n);
        sqlite3_result_text(ctx, s, n, SQLITE_TRANSIENT);
    }
    }
}

// Str: a number as text with a leading blank where the minus sign would go.
void strFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    double x = 0;
    if (numberOf(argv[0], x) != Num::Ok)
        return;
    // Integers are written as their digits and others in shortest form; Str(5) is " 5", Str(-5) is
    // "-5".
    std::string s = sqlite3_value_type(argv[0]) == SQLITE_INTEGER ? std::to_string(sqlite3_value_int64(argv[0]))
                                                                   : numberText(x);
    if (x >= 0)
        s.insert(s.begin(), ' ');
    resultText(ctx, s);
}

// Int: the largest whole number not above the value (Int(-8.4) is -9).
void intFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
        sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
        return;
    }
    double x = 0;
    if (numberOf(argv[0], x) != Num::Ok)
        return;
    const double f = std::floor(x);
    // Below 9e15 in size, the floor is exact as a 64-bit integer and is returned as one; larger
    // values stay doubles.
    if (std::fabs(f) < 9.0e15)
        sqlite3_result_int64(ctx, sqlite3_int64(f));
    else
        sqlite3_result_double(ctx, f);
}

// Nz(v[, d]): v, or d (an empty text without d) when v is NULL.
void nzFunc(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
        sqlite3_result_value(ctx, argv[0]);
    else if (argc > 1)
        sqlite3_result_value(ctx, argv[1]);
    else
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

// jet_concat(a, b, ...): the & operator. NULL operands count as empty text; NULL when all are NULL.
void concatFunc(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // any records whether some operand was not NULL, so jet_concat(NULL, NULL) is NULL while
    // jet_concat(NULL, '') is ''.
    std::string out;
    bool any = false;
    for (int k = 0; k < argc; ++k) {
        switch (sqlite3_value_type(argv[k])) {
        case SQLITE_NULL:
            continue;
        // Doubles are written in shortest form (2.5 -> "2.5"); integers, texts and blobs as
        // SQLite's text of them.
        case SQLITE_FLOAT:
            out += numberText(sqlite3_value_double(argv[k]));
            break;
        default: {
            int n = 0;
            const char *s = textOf(argv[k], n);
            if (s)
                out.append(s, size_t(n));
        }
        }
        any = true;
    }
    if (any)
        resultText(ctx, out);
}

// UTF-8 decoding, byte by byte. A byte that does not start a valid sequence stands for itself.
inline char32_t decode(const unsigned char *&p, const unsigned char *e)
{
    const unsigned c = *p++;
    if (c < 0x80)
        return c;
    int extra;
    char32_t cp;
    // The lead byte gives the count of continuation bytes (1 to 3) and the first bits of the code
    // point.
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        // A stray byte stands for 0xDC00 plus its value and advances one byte, so malformed text
        // still counts one character per bad byte.
        return 0xDC00 + c;
    }
    const unsigned char *q = p;
    // A missing or wrong continuation byte leaves p on the byte after the lead, where the next
    // call starts.
    for (int k = 0; k < extra; ++k) {
        if (q >= e || (*q & 0xC0) != 0x80)
            return 0xDC00 + c;
        cp = (cp << 6) | (*q++ & 0x3F);
    }
    p = q;
    return cp;
}

// Position after `count` characters from p (or e).
const unsigned char *skipChars(const unsigned char *p, const unsigned char *e, sqlite3_int64 count)
{
    while (count > 0 && p < e) {
        decode(p, e);
        --count;
    }
    return p;
}

sqlite3_int64 countChars(const unsigned char *p, const unsigned char *e)
{
    sqlite3_int64 n = 0;
    while (p < e) {
        decode(p, e);
        ++n;
    }
    return n;
}

bool textArgument(sqlite3_value *v, const unsigned char *&s, const unsigned char *&e)
{
    int n = 0;
    const char *t = textOf(v, n);
    if (!t)
        return false;
    s = reinterpret_cast<const unsigned char *>(t);
    e = s + n;
    return true;
}

bool countArgument(sqlite3_value *v, sqlite3_int64 &n)
{
    // A count may be given as any number and is rounded half to even; false for NULL or text that
    // is no number, which leaves the caller's result NULL.
    double x = 0;
    if (numberOf(v, x) != Num::Ok)
        return false;
    n = sqlite3_int64(roundHalfEven(x));
    return true;
}

void resultBytes(sqlite3_context *ctx, const unsigned char *from, const unsigned char *to)
{
    sqlite3_result_text64(ctx, reinterpret_cast<const char *>(from), sqlite3_uint64(to - from), SQLITE_TRANSIENT,
                          SQLITE_UTF8);
}

// Mid(s, start[, length]), counting characters from 1.
void midFunc(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const unsigned char *s, *e;
    sqlite3_int64 start = 0, length = -1;
    // NULL arguments, a start below 1 or a negative length give NULL; a start past the end gives
    // empty text.
    if (!textArgument(argv[0], s, e) || !countArgument(argv[1], start) || start < 1)
        return;
    if (argc > 2 && (!countArgument(argv[2], length) || length < 0))
        return;
    const unsigned char *from = skipChars(s, e, start - 1);
    // Without a length, the result runs to the end of the text.
    const unsigned char *to = length < 0 ? e : skipChars(from, e, length);
    resultBytes(ctx, from, to);
}

void leftFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const unsigned char *s, *e;
    sqlite3_int64 length = 0;
    // The first n characters, or the whole text when n exceeds its length; a negative n gives
    // NULL.
    if (!textArgument(argv[0], s, e) || !countArgument(argv[1], length) || length < 0)
        return;
    resultBytes(ctx, s, skipChars(s, e, length));
}

void rightFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const unsigned char *s, *e;
    sqlite3_int64 length = 0;
    if (!textArgument(argv[0], s, e) || !countArgument(argv[1], length) || length < 0)
        return;
    // Counts the characters, then skips all but the last n; n at or above the count gives the
    // whole text.
    const sqlite3_int64 total = countChars(s, e);
    resultBytes(ctx, length >= total ? s : skipChars(s, e, total - length), e);
}

// Len: the length in UTF-16 code units, as a QString counts it.
void lenFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const unsigned char *s, *e;
    if (!textArgument(argv[0], s, e))
        return;
    sqlite3_int64 n = 0;
    // Characters from 0x10000 up count two, as their surrogate pairs do in a QString.
    while (s < e)
        n += decode(s, e) >= 0x10000 ? 2 : 1;
    sqlite3_result_int64(ctx, n);
}

template<bool Upper>
void caseFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const unsigned char *s, *e;
    if (!textArgument(argv[0], s, e))
        return;
    bool ascii = true;
    for (const unsigned char *p = s; p < e && ascii; ++p)
        ascii = *p < 0x80;
    // All-ASCII text is changed byte by byte; any other text goes through QString, which follows
    // Unicode case rules.
    if (ascii) {
        std::string out(reinterpret_cast<const char *>(s), size_t(e - s));
        for (char &c : out) {
            if (Upper && c >= 'a' && c <= 'z')
                c = char(c - 32);
            else if (!Upper && c >= 'A' && c <= 'Z')
                c = char(c + 32);
        }
        resultText(ctx, out);
        return;
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(s), e - s);
    resultText(ctx, Upper ? text.toUpper() : text.toLower());
}

void spaceFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_int64 n = 0;
    if (!countArgument(argv[0], n) || n < 0)
        return;
    // A count above the connection's length limit gives SQLite's too-big error instead of building
    // the text.
    if (n > sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1)) {
        sqlite3_result_error_toobig(ctx);
        return;
    }
    resultText(ctx, std::string(size_t(n), ' '));
}

// A date given as ISO text ('YYYY-MM-DD', optionally followed by a time) or as the engine's day number
// (days since 30 December 1899).
bool dateOf(sqlite3_value *v, QDate &date)
{
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        // The fraction of a day number, its time of day, is dropped; more than 3 million days
        // either way is refused.
        const double days = std::floor(sqlite3_value_double(v));
        if (std::fabs(days) > 3.0e6)
            return false;
        date = QDate(1899, 12, 30).addDays(qint64(days));
        return date.isValid();
    }
    if (type != SQLITE_TEXT)
        return false;
    int n = 0;
    const char *s = textOf(v, n);
    // Text needs digits at 0-3, 5-6 and 8-9 with '-' at 4 and 7. Past ten characters a space or T
    // must follow, though the time itself is not read.
    if (!s || n < 10 || s[4] != '-' || s[7] != '-' || (n > 10 && s[10] != ' ' && s[10] != 'T'))
        return false;
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8};
    const int lengths[3] = {4, 2, 2};
    for (int k = 0; k < 3; ++k) {
        for (int c = starts[k]; c < starts[k] + lengths[k]; ++c) {
            if (s[c] < '0' || s[c] > '9')
                return false;
            parts[k] = parts[k] * 10 + (s[c] - '0');
        }
    }
    date = QDate(parts[0], parts[1], parts[2]);
    return date.isValid();
}

template<int Part>
void datePartFunc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    QDate date;
    if (!dateOf(argv[0], date))
        return;
    // Part 0 is the year, 1 the month and 2 the day; anything dateOf refuses gives NULL.
    sqlite3_result_int(ctx, Part == 0 ? date.year() : Part == 1 ? date.month() : date.day());
}

void dateFunc(sqlite3_context *ctx, int, sqlite3_value **)
{
    // today()'s date as ISO text, the form dateOf reads back.
    resultText(ctx, jetsql::today().toString(Qt::ISODate));
}

void nowFunc(sqlite3_context *ctx, int, sqlite3_value **)
{
    // setToday moves the date but not the time, which always comes from the clock.
    resultText(ctx, jetsql::today().toString(Qt::ISODate) + QLatin1Char(' ')
                        + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

// First(x): the value of the first row of each group, NULL included.
struct FirstState {
    // A copy of the first row's value, freed by firstFinal.
    sqlite3_value *value;
    // SQLite zeroes a new aggregate context, so seen starts false. Once set on the first row, it
    // keeps later rows, NULL or not, from replacing the value.
    bool seen;
};

void firstStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *state = static_cast<FirstState *>(sqlite3_aggregate_context(ctx, sizeof(FirstState)));
    if (!state || state->seen)
        return;
    state->seen = true;
    state->value = sqlite3_value_dup(argv[0]);
    if (!state->value)
        sqlite3_result_error_nomem(ctx);
}

void firstFinal(sqlite3_context *ctx)
{
    // A size of 0 makes no new context, so with no rows the result is NULL.
    auto *state = static_cast<FirstState *>(sqlite3_aggregate_context(ctx, 0));
    if (!state || !state->value)
        return;
    sqlite3_result_value(ctx, state->value);
    sqlite3_value_free(state->value);
    state->value = nullptr;
}

// LIKE with % and _ wildcards, comparing characters after Unicode case folding. ASCII bytes are compared
// directly; other characters are decoded from UTF-8 and folded one at a time, without building strings.
inline char32_t fold(char32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

// Walks pattern and text together with one saved point of return. At each %, the pattern position
// after it and the current text position are kept. On a mismatch the saved text position moves one
// character on, and the pattern goes back to just after the %. A run of % counts as one, and a %
// that ends the pattern matches the rest.
bool likeMatch(const unsigned char *p, const unsigned char *pe, const unsigned char *s, const unsigned char *se,
               char32_t escape)
{
    const unsigned char *starP = nullptr;
    const unsigned char *starS = nullptr;
    for (;;) {
        bool matched = false;
        if (p < pe) {
            const unsigned char *pn = p;
            char32_t c = decode(pn, pe);
            bool literal = true;
            // The escape makes the next pattern character literal, even % or _.
            if (escape && c == escape) {
                if (pn >= pe)
                    return false;  // an escape with nothing after it matches nothing
                c = decode(pn, pe);
            } else if (c == '%') {
                while (pn < pe && *pn == '%')
                    ++pn;
                if (pn == pe)
                    return true;
                starP = p = pn;
                starS = s;
                continue;
            } else if (c == '_') {
                // _ takes exactly one character, never none.
                literal = false;
                if (s < se) {
                    decode(s, se);
                    p = pn;
                    matched = true;
                }
            }
            if (literal && s < se) {
                // Two ASCII bytes are compared without decoding.
                if (*s < 0x80 && c < 0x80) {
                    if (fold(*s) == fold(c)) {
                        ++s;
                        p = pn;
                        matched = true;
                    }
                } else {
                    const unsigned char *sn = s;
                    if (fold(decode(sn, se)) == fold(c)) {
                        s = sn;
                        p = pn;
                        matched = true;
                    }
                }
            }
        } else if (s == se) {
            // Pattern and text both used up: a match; pattern used up with text left falls back to
            // the last %.
            return true;
        }
        if (matched)
            continue;
        // No % to fall back on, or no text left to hand it: no match.
        if (!starP || starS >= se)
            return false;
        decode(starS, se);
        s = starS;
        p = starP;
    }
}

void likeFunc(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // like(pattern, text[, escape]) is what "text LIKE pattern [ESCAPE escape]" calls.
    const unsigned char *p, *pe, *s, *se;
    // A NULL pattern or text gives NULL.
    if (!textArgument(argv[0], p, pe) || !textArgument(argv[1], s, se))
        return;
    char32_t escape = 0;
    if (argc == 3) {
        const unsigned char *e, *ee;
        if (!textArgument(argv[2], e, ee))
            return;
        const unsigned char *after = e;
        if (e < ee)
            escape = decode(after, ee);
        // The escape must be exactly one character; empty or longer text is an error.
        if (e == ee || after != ee) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    sqlite3_result_int(ctx, likeMatch(p, pe, s, se, escape) ? 1 : 0);
}

}  // namespace

namespace jetsql {

// Double quotes around the name, inner ones doubled: a"b -> "a""b".
QString quoteName(const QString &name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

bool like(const QString &text, const QString &pattern, QChar escape)
{
    const QByteArray t = text.toUtf8(), p = pattern.toUtf8();
    auto begin = [](const QByteArray &b) { return reinterpret_cast<const unsigned char *>(b.constData()); };
    // The same matching on Qt strings; a null escape means none.
    return likeMatch(begin(p), begin(p) + p.size(), begin(t), begin(t) + t.size(), escape.isNull() ? 0 : char32_t(escape.unicode()));
}

std::vector<Token> tokens(const QString &sql)
{
    std::vector<Token> out;
    // Native tokenizing keeps each token exactly as written, so each Token's at is its offset in
    // sql, and the texts joined give sql back.
    const Items items = tokenize(sql, true);
    out.reserve(items.size());
    int at = 0;
    for (const Item &it : items) {
        Token t;
        switch (it.kind) {
        case Kind::Space: t.kind = Token::Space; break;
        case Kind::Word: t.kind = Token::Word; break;
        case Kind::Number: t.kind = Token::Number; break;
        case Kind::Text: t.kind = Token::Text; break;
        case Kind::Name: t.kind = Token::Name; break;
        case Kind::Param: t.kind = Token::Param; break;
        default: t.kind = Token::Op; break;
        }
        t.text = it.text;
        t.key = it.key;
        t.at = at;
        at += int(it.text.size());
        out.push_back(std::move(t));
    }
    return out;
}

QString translate(const QString &sql)
{
    // The windows run the same few texts again and again (one per document in a batch): each is translated once.
    static QMutex mutex;
    static QHash<QString, QString> done;
    {
        QMutexLocker lock(&mutex);
        if (auto it = done.constFind(sql); it != done.constEnd())
            return it.value();
    }
    // On a miss the text is translated outside the lock. Two threads may both translate one text;
    // both then store the same result.
    const Items flat = tokenize(sql);
    size_t i = 0;
    bool closed = false;
    Items tree = buildTree(flat, i, false, closed);
    const QString translated = render(tree);
    QMutexLocker lock(&mutex);
    // At 1024 texts the cache is emptied whole rather than trimmed.
    if (done.size() >= 1024)
        done.clear();
    done.insert(sql, translated);
    return translated;
}

void registerFunctions(sqlite3 *db)
{
    // Pure functions are marked deterministic, so SQLite allows them in index expressions and
    // partial-index conditions; Date and Now read the clock and are not marked.
    const int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    const int clock = SQLITE_UTF8 | SQLITE_INNOCUOUS;
    struct Scalar {
        const char *name;
        int args;
        int flags;
        void (*fn)(sqlite3_context *, int, sqlite3_value **);
    };
    const Scalar scalars[] = {
        {"like", 2, pure, likeFunc},
        {"like", 3, pure, likeFunc},
        {"jet_concat", -1, pure, concatFunc},
        {"Val", 1, pure, valFunc},
        {"CCur", 1, pure, ccurFunc},
        {"CDbl", 1, pure, cdblFunc},
        {"CInt", 1, pure, wholeFunc<-32768, 32767>},
        {"CLng", 1, pure, wholeFunc<-2147483648LL, 2147483647LL>},
        {"CStr", 1, pure, cstrFunc},
        {"Str", 1, pure, strFunc},
        {"Int", 1, pure, intFunc},
        {"Nz", 1, pure, nzFunc},
        {"Nz", 2, pure, nzFunc},
        {"Mid", 2, pure, midFunc},
        {"Mid", 3, pure, midFunc},
        {"Left", 2, pure, leftFunc},
        {"Right", 2, pure, rightFunc},
        {"Len", 1, pure, lenFunc},
        {"UCase", 1, pure, caseFunc<true>},
        {"LCase", 1, pure, caseFunc<false>},
        {"Space", 1, pure, spaceFunc},
        {"Year", 1, pure, datePartFunc<0>},
        {"Month", 1, pure, datePartFunc<1>},
        {"Day", 1, pure, datePartFunc<2>},
        {"Date", 0, clock, dateFunc},
        {"Now", 0, clock, nowFunc},
    };
    // Registering like for two and three arguments replaces SQLite's built-in LIKE and LIKE ...
    // ESCAPE on this connection.
    for (const Scalar &f : scalars)
        sqlite3_create_function_v2(db, f.name, f.args, f.flags, nullptr, f.fn, nullptr, nullptr, nullptr);
    // First is an aggregate: firstStep keeps the first value of a group, and firstFinal returns
    // it.
    sqlite3_create_function_v2(db, "First", 1, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr, nullptr, firstStep,
                               firstFinal, nullptr);
}

void setToday(const QDate &date)
{
    // A null date hands today() back to the clock.
    g_today = date;
}

QDate today()
{
    return g_today.isNull() ? QDate::currentDate() : g_today;
}

}  // namespace jetsql
