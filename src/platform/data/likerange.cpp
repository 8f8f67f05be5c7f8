#include "likerange.h"

#include "sqlstatement.h"

#include <algorithm>

namespace likerange {

QString literal(const QString &typed)
{
    QString out;
    out.reserve(typed.size() + 4);
    for (const QChar c : typed) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString dayFirstText(const QString &column)
{
    return QStringLiteral("(substr(%1, 9, 2) || '/' || substr(%1, 6, 2) || '/' || substr(%1, 1, 4))").arg(column);
}

Condition dayFirstDate(const QString &column, const QString &typed)
{
    Condition c;
    auto digits = [&](int from, int count) {
        for (int i = from; i < from + count; ++i) {
            if (i >= typed.size() || !typed.at(i).isDigit() || typed.at(i).unicode() > 0x7f)
                return false;
        }
        return true;
    };
    // The day (one or two digits typed) and, after its "/", the month.
    const int day = digits(0, 2) ? 2 : digits(0, 1) && typed.size() == 1 ? 1 : 0;
    if (day > 0) {
        c.sql += QStringLiteral("substr(%1, 9, %2) = ? AND ").arg(column).arg(day);
        c.values << typed.left(day);
        const int month = day == 2 && typed.size() > 3 && typed.at(2) == QLatin1Char('/')
                              ? (digits(3, 2) ? 2 : digits(3, 1) && typed.size() == 4 ? 1 : 0)
                              : 0;
        if (month > 0) {
            c.sql += QStringLiteral("substr(%1, 6, %2) = ? AND ").arg(column).arg(month);
            c.values << typed.mid(3, month);
        }
    }
    c.sql = QLatin1Char('(') + c.sql + dayFirstText(column) + QStringLiteral(" like ? escape '\\')");
    c.values << literal(typed) + QLatin1Char('%');
    return c;
}

namespace {

// The plain text a LIKE pattern begins with, up to its first wildcard, lower-cased, and cut at the first
// character that is not ASCII (case folding beyond ASCII is the LIKE's own business).
QString literalPrefix(const QString &pattern, QChar escape)
{
    QString prefix;
    for (int i = 0; i < pattern.size(); ++i) {
        QChar c = pattern.at(i);
        if (!escape.isNull() && c == escape) {
            if (i + 1 >= pattern.size())
                break;
            c = pattern.at(++i);
        } else if (c == QLatin1Char('%') || c == QLatin1Char('_')) {
            break;
        }
        if (c.unicode() >= 0x7f || c.unicode() < 0x20)
            break;
        prefix += c.toLower();
    }
    return prefix;
}

// The smallest text greater than every text that begins with the prefix.
QString upperBound(const QString &prefix)
{
    QString hi = prefix;
    hi[hi.size() - 1] = QChar(hi.at(hi.size() - 1).unicode() + 1);
    return hi;
}

// The text as a quoted literal.
QString quoted(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

}  // namespace

void addRanges(BoundSql &statement)
{
    const QString &sql = statement.sql;
    const QVariantList &params = statement.values;
    if (!sql.contains(QLatin1String("like"), Qt::CaseInsensitive) && !sql.contains(QLatin1String("left"), Qt::CaseInsensitive))
        return;
    const auto read = SqlStatement::of(sql);
    QList<SqlStatement::Change> changes;
    // "Left(column, n) = 'TEXT'" holds only where the column begins with that text: the same range as a LIKE of that
    // prefix goes in front of it, so the column's index finds the few rows (or none) instead of the whole table.
    for (const SqlStatement::LeftEquals &left : read->leftEquals()) {
        const QString prefix = literalPrefix(left.text, QChar());
        if (prefix.isEmpty())
            continue;
        changes.append({left.from, left.end,
                        QStringLiteral("(%1 >= %2 COLLATE NOCASE AND %1 < %3 COLLATE NOCASE AND %4)")
                            .arg(left.column, quoted(prefix), quoted(upperBound(prefix)), sql.mid(left.from, left.end - left.from)),
                        {}});
    }
    const qsizetype lefts = changes.size();
    for (const SqlStatement::Like &like : read->likes()) {
        // A column, or a parenthesised expression that an index on that expression can answer (the day-first text
        // of a date, for instance), never a function's arguments nor a subquery. "NOT ... LIKE ?" keeps its meaning
        // only without the range.
        const bool expression = like.operand == SqlStatement::Like::Expression && !like.call && !like.subquery
            && !like.placeholdersInside;
        if ((like.operand != SqlStatement::Like::Column && !expression) || like.notLike || like.negated)
            continue;
        // One within a "Left(...) = 'TEXT'" already changed stays as it is.
        if (std::any_of(changes.cbegin(), changes.cbegin() + lefts,
                        [&](const SqlStatement::Change &c) { return like.from < c.end && c.from < like.end; }))
            continue;
        const int param = like.parameter;
        if (param >= params.size() || params.at(param).typeId() != QMetaType::QString)
            continue;
        const QString pattern = params.at(param).toString();
        if (pattern == QLatin1String("%")) {
            // An empty search box: every row with a value, and no LIKE to test on each of them.
            changes.append({like.from, like.end, QStringLiteral("(%1 IS NOT NULL)").arg(like.operandText), {}});
            continue;
        }
        const QString prefix = literalPrefix(pattern, like.escape);
        if (prefix.isEmpty())
            continue;
        // The two range values go in front of the LIKE's own value.
        changes.append({like.from, like.end,
                        QStringLiteral("(%1 >= ? COLLATE NOCASE AND %1 < ? COLLATE NOCASE AND %2)")
                            .arg(like.operandText, sql.mid(like.from, like.end - like.from)),
                        {prefix, upperBound(prefix), pattern}});
    }
    statement = SqlStatement::changed(statement, changes);
}

}  // namespace likerange
