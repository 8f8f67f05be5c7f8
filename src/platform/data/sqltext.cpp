/*
 * Helpers that read raw SQL text character by character, without tokens: a keyword test, matching
 * quotes and parentheses, spotting a subquery, the final ORDER's place and whether a "?" is a
 * LIKE's pattern. closingQuote underlies the scanners, which skip quoted text so its content is
 * never read as keywords, parentheses or placeholders.
 */
#include "sqltext.h"

#include <QRegularExpression>

namespace sqltext {

namespace {

bool isQuote(QChar c)
{
    return c == QLatin1Char('\'') || c == QLatin1Char('"');
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

}  // namespace

bool keywordAt(const QString &sql, int i, QLatin1String word)
{
    // The word must match case-insensitively with no letter, digit or underscore on either side.
    return (i == 0 || !isWordChar(sql.at(i - 1))) && sql.mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0
        && (i + word.size() >= sql.size() || !isWordChar(sql.at(i + word.size())));
}

int closingQuote(const QString &sql, int i)
{
    const QChar q = sql.at(i);
    for (int j = i + 1; j < sql.size(); ++j) {
        if (sql.at(j) != q)
            continue;
        // A doubled quote stands for one quote and does not close: in 'it''s' the closing quote is
        // the last one.
        if (j + 1 < sql.size() && sql.at(j + 1) == q) {
            ++j;
            continue;
        }
        return j;
    }
    return -1;
}

int closingParenthesis(const QString &sql, int i)
{
    int depth = 0;
    // Expects the "(" at i. Returns -1 when the parentheses never balance or a quote never closes.
    for (int j = i; j < sql.size(); ++j) {
        const QChar c = sql.at(j);
        if (isQuote(c)) {
            j = closingQuote(sql, j);
            if (j < 0)
                return -1;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')') && --depth == 0) {
            return j;
        }
    }
    return -1;
}

bool opensSubquery(const QString &sql, int i)
{
    static const QRegularExpression select(QStringLiteral(R"(\G\s*SELECT\b)"), QRegularExpression::CaseInsensitiveOption);
    // \G anchors the match right after the "(" at i, blanks allowed before SELECT.
    return select.match(sql, i + 1).hasMatch();
}

int finalOrderAt(const QString &sql)
{
    int depth = 0;
    int orderAt = -1;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (isQuote(c)) {
            i = closingQuote(sql, i);
            if (i < 0)
                return -1;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (depth == 0 && keywordAt(sql, i, QLatin1String("ORDER"))) {
            orderAt = i;
        } else if (depth == 0 && orderAt >= 0 && keywordAt(sql, i, QLatin1String("LIMIT"))) {
            // A LIMIT after the ORDER means no final order for this purpose.
            return -1;
        }
    }
    return orderAt;
}

bool likePattern(const QString &sql, int parameter)
{
    int seen = 0;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (isQuote(c)) {
            i = closingQuote(sql, i);
            if (i < 0)
                return false;
            continue;
        }
        // A sign of a named placeholder before the wanted "?" means values are not bound by place.
        if (c == QLatin1Char(':') || c == QLatin1Char('@') || c == QLatin1Char('$'))
            return false;
        if (c != QLatin1Char('?'))
            continue;
        if (i + 1 < sql.size() && sql.at(i + 1).isDigit())
            return false;
        if (seen++ < parameter)
            continue;
        int j = i;
        while (j > 0 && sql.at(j - 1).isSpace())
            --j;
        // True when LIKE ends just before the blanks in front of the placeholder.
        return j >= 4 && keywordAt(sql, j - 4, QLatin1String("LIKE"));
    }
    return false;
}

}  // namespace sqltext
