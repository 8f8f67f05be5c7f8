#include "likerange.h"

#include "sqltext.h"

#include <QRegularExpression>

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

// "Left(column, n) = 'TEXT'" holds only where the column begins with that text: the same range as a LIKE of that
// prefix goes in front of it, so the column's index finds the few rows (or none) instead of the whole table.
void addLeftRanges(QString &sql)
{
    if (!sql.contains(QLatin1String("left"), Qt::CaseInsensitive))
        return;
    static const QRegularExpression left(
        QStringLiteral(R"(\G"?Left"?\(\s*((?:"[^"]+"|[A-Za-z_]\w*)(?:\.(?:"[^"]+"|[A-Za-z_]\w*))?)\s*,\s*\d+\s*\)\s*=\s*'((?:[^']|'')*)')"),
        QRegularExpression::CaseInsensitiveOption);
    QString out;
    int copied = 0;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'')) {
            const int end = sqltext::closingQuote(sql, i);
            if (end < 0)
                break;
            i = end;
            continue;
        }
        if (c != QLatin1Char('"') && c != QLatin1Char('L') && c != QLatin1Char('l'))
            continue;
        if (i > 0 && (sql.at(i - 1).isLetterOrNumber() || sql.at(i - 1) == QLatin1Char('_') || sql.at(i - 1) == QLatin1Char('.')))
            continue;
        const auto m = left.match(sql, i);
        if (!m.hasMatch())
            continue;
        const QString prefix = literalPrefix(m.captured(2).replace(QLatin1String("''"), QLatin1String("'")), QChar());
        if (prefix.isEmpty())
            continue;
        auto quoted = [](QString text) { return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\''); };
        out += sql.mid(copied, i - copied);
        out += QStringLiteral("(%1 >= %2 COLLATE NOCASE AND %1 < %3 COLLATE NOCASE AND %4)")
                   .arg(m.captured(1), quoted(prefix), quoted(upperBound(prefix)), m.captured(0));
        copied = m.capturedEnd(0);
        i = copied - 1;
    }
    if (copied > 0) {
        out += sql.mid(copied);
        sql = out;
    }
}

}  // namespace

void addRanges(QString &sql, QVariantList &params)
{
    addLeftRanges(sql);
    if (!sql.contains(QLatin1String("like"), Qt::CaseInsensitive))
        return;
    static const QRegularExpression like(
        QStringLiteral(R"(((?:"[^"]+"|[A-Za-z_]\w*)(?:\.(?:"[^"]+"|[A-Za-z_]\w*))?)\s+LIKE\s+\?(\s+ESCAPE\s+'(.)')?)"),
        QRegularExpression::CaseInsensitiveOption);
    QString out;
    QVariantList values;
    int param = 0;
    int copied = 0;
    int i = 0;
    // Walk the text outside string literals, counting placeholders.
    while (i < sql.size()) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'')) {
            const int end = sqltext::closingQuote(sql, i);
            i = end < 0 ? int(sql.size()) : end + 1;
            continue;
        }
        if (c == QLatin1Char('?')) {
            ++param;
            ++i;
            continue;
        }
        if (c == QLatin1Char('(')) {
            // "(expression) LIKE ?": the same range on the whole expression, which an index on that
            // expression can answer (the day-first text of a date, for instance).
            const int close = sqltext::closingParenthesis(sql, i);
            static const QRegularExpression likeAfter(QStringLiteral(R"(\G\s+LIKE\s+\?(\s+ESCAPE\s+'(.)')?)"),
                                                      QRegularExpression::CaseInsensitiveOption);
            const auto m = close < 0 ? QRegularExpressionMatch() : likeAfter.match(sql, close + 1);
            const bool afterWord = i > 0 && (sql.at(i - 1).isLetterOrNumber() || sql.at(i - 1) == QLatin1Char('_'));
            if (m.hasMatch() && !afterWord && !sqltext::opensSubquery(sql, i) && param < params.size()) {
                const int own = param;
                static const QRegularExpression notBefore(QStringLiteral(R"(\bNOT\s*$)"), QRegularExpression::CaseInsensitiveOption);
                const QString expression = sql.mid(i, close + 1 - i);
                const QString escape = m.captured(2);
                if (!expression.contains(QLatin1Char('?')) && params.at(own).typeId() == QMetaType::QString
                    && !notBefore.match(sql.left(i)).hasMatch()) {
                    const QString pattern = params.at(own).toString();
                    const QString prefix = literalPrefix(pattern, escape.isEmpty() ? QChar() : escape.at(0));
                    if (pattern == QLatin1String("%")) {
                        out += sql.mid(copied, i - copied);
                        out += QStringLiteral("(%1 IS NOT NULL)").arg(expression);
                        copied = m.capturedEnd(0);
                        params.removeAt(own);
                        i = copied;
                        continue;
                    }
                    if (!prefix.isEmpty()) {
                        out += sql.mid(copied, i - copied);
                        out += QStringLiteral("(%1 >= ? COLLATE NOCASE AND %1 < ? COLLATE NOCASE AND %1%2)")
                                   .arg(expression, sql.mid(close + 1, m.capturedEnd(0) - close - 1));
                        copied = m.capturedEnd(0);
                        params.insert(own, QVariant(upperBound(prefix)));
                        params.insert(own, QVariant(prefix));
                        param = own + 3;
                        i = copied;
                        continue;
                    }
                }
            }
        }
        const bool wordStart = (c.isLetter() || c == QLatin1Char('"') || c == QLatin1Char('_'))
            && (i == 0 || !(sql.at(i - 1).isLetterOrNumber() || sql.at(i - 1) == QLatin1Char('_')
                            || sql.at(i - 1) == QLatin1Char('.') || sql.at(i - 1) == QLatin1Char('"')));
        if (!wordStart) {
            ++i;
            continue;
        }
        const auto m = like.match(sql, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch() || param >= params.size() || params.at(param).typeId() != QMetaType::QString) {
            // Skip the word (a quoted name runs to its closing quote).
            if (c == QLatin1Char('"')) {
                const int end = sql.indexOf(QLatin1Char('"'), i + 1);
                i = end < 0 ? sql.size() : end + 1;
            } else {
                while (i < sql.size() && (sql.at(i).isLetterOrNumber() || sql.at(i) == QLatin1Char('_')))
                    ++i;
            }
            continue;
        }
        // "NOT column LIKE ?" keeps its meaning only without the range.
        static const QRegularExpression notBefore(QStringLiteral(R"(\bNOT\s*$)"), QRegularExpression::CaseInsensitiveOption);
        const bool negated = notBefore.match(sql.left(i)).hasMatch();
        const QString escape = m.captured(3);
        if (!negated && params.at(param).toString() == QLatin1String("%")) {
            // An empty search box: every row with a value, and no LIKE to test on each of them.
            out += sql.mid(copied, i - copied);
            out += QStringLiteral("(%1 IS NOT NULL)").arg(m.captured(1));
            copied = m.capturedEnd(0);
            params.removeAt(param);
            i = copied;
            continue;
        }
        const QString prefix = literalPrefix(params.at(param).toString(), escape.isEmpty() ? QChar() : escape.at(0));
        if (negated || prefix.isEmpty()) {
            i = m.capturedEnd(0);
            ++param;
            continue;
        }
        const QString column = m.captured(1);
        out += sql.mid(copied, i - copied);
        out += QStringLiteral("(%1 >= ? COLLATE NOCASE AND %1 < ? COLLATE NOCASE AND %2)").arg(column, m.captured(0));
        copied = m.capturedEnd(0);
        // The two range values go in front of the LIKE's own value.
        values.append(QVariant(prefix));
        values.append(QVariant(upperBound(prefix)));
        params.insert(param, values.takeLast());
        params.insert(param, values.takeLast());
        param += 3;
        i = copied;
    }
    if (copied > 0) {
        out += sql.mid(copied);
        sql = out;
    }
}

}  // namespace likerange
