/*
 * Fixed-point decimal values held as a signed 64-bit count of units with four decimal places.
 * Values come from doubles, variants or typed text, and are multiplied, divided and rounded half
 * away from zero through 128-bit intermediates. They print through withPoint with a comma or a
 * point, and optionally with dot grouping.
 */
#include "decimal.h"

#include "format.h"

#include <cmath>

namespace {

// a / b rounded half away from zero.
qint64 divideRounded(__int128 a, __int128 b)
{
    // A zero divisor yields 0, so dividing by a zero Decimal gives zero instead of trapping.
    if (b == 0)
        return 0;
    const bool negative = (a < 0) != (b < 0);
    const __int128 ua = a < 0 ? -a : a;
    const __int128 ub = b < 0 ? -b : b;
    // Rounds the magnitudes, then restores the sign: -7 / 2 gives ua 7, q (7+1)/2 = 4, result -4.
    const __int128 q = (ua + ub / 2) / ub;
    return qint64(negative ? -q : q);
}

QString withPoint(qint64 units, int decimals, QChar point, bool grouping, bool trim)
{
    const bool negative = units < 0;
    const quint64 u = negative ? quint64(-units) : quint64(units);
    QString whole = QString::number(u / Decimal::Scale);
    QString fraction = QStringLiteral("%1").arg(u % Decimal::Scale, 4, 10, QLatin1Char('0')).left(decimals);
    if (trim) {
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
    }
    if (grouping) {
        // Inserts a dot every three digits from the right: "1234567" becomes "1234.567", then
        // "1.234.567".
        for (int i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, QLatin1Char('.'));
    }
    QString text = whole;
    if (!fraction.isEmpty())
        text += point + fraction;
    // A value whose shown digits are all zero prints without a minus sign, never "-0".
    const bool zero = u == 0 || (trim && fraction.isEmpty() && whole == QLatin1String("0"));
    return negative && !zero ? QLatin1Char('-') + text : text;
}

}  // namespace

Decimal Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        return {};
    // Non-finite doubles become the default Decimal; llround takes halves away from zero.
    return fromUnits(qint64(std::llround(value * Scale)));
}

Decimal Decimal::fromVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return fromUnits(value.toLongLong() * Scale);
    case QMetaType::QString: {
        const auto d = parse(value.toString());
        return d ? *d : Decimal();
    }
    default:
        return fromDouble(value.toDouble());
    }
}

std::optional<Decimal> Decimal::parse(const QString &typed)
{
    if (!fmt::parseNumber(typed))
        return std::nullopt;
    // The same reading as fmt::parseNumber, kept as digits.
    QString t = typed.trimmed();
    bool negative = false;
    if (t.front() == QLatin1Char('-') || t.front() == QLatin1Char('+')) {
        negative = t.front() == QLatin1Char('-');
        t.remove(0, 1);
    }
    QString whole;
    QString fraction;
    // A comma marks the decimals and any dots group thousands ("1.234,56" gives 1234 and "56").
    // Without a comma, a single dot is the decimal point and several dots are grouping.
    const int comma = t.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        whole = t.left(comma).remove(QLatin1Char('.'));
        fraction = t.mid(comma + 1);
    } else if (t.count(QLatin1Char('.')) == 1) {
        const int dot = t.indexOf(QLatin1Char('.'));
        whole = t.left(dot);
        fraction = t.mid(dot + 1);
    } else {
        whole = t.remove(QLatin1Char('.'));
    }
    if (whole.size() > 14)
        return std::nullopt;  // beyond what 4 decimals in 64 bits hold
    qint64 units = whole.isEmpty() ? 0 : whole.toLongLong() * Scale;
    // Pads or cuts the fraction to four digits, and a fifth digit of 5 or more adds one unit:
    // "0,00005" gives 1.
    const QString first = (fraction + QStringLiteral("0000")).left(4);
    units += first.toLongLong();
    if (fraction.size() > 4 && fraction.at(4) >= QLatin1Char('5'))
        units += 1;
    return fromUnits(negative ? -units : units);
}

Decimal Decimal::operator*(Decimal o) const
{
    // The product is formed in 128 bits before scaling down, so it cannot overflow midway.
    return fromUnits(divideRounded(__int128(m_units) * o.m_units, Scale));
}

Decimal Decimal::operator/(Decimal o) const
{
    return fromUnits(divideRounded(__int128(m_units) * Scale, o.m_units));
}

Decimal Decimal::rounded(int decimals) const
{
    decimals = qBound(0, decimals, 4);
    qint64 step = 1;
    // step is 10^(4-decimals): for 2 decimals step is 100, and units 12345 become 123 × 100 =
    // 12300.
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    return fromUnits(divideRounded(m_units, step) * step);
}

QString Decimal::plain() const
{
    return withPoint(m_units, 4, QLatin1Char(','), false, true);
}

QString Decimal::plainPoint() const
{
    return withPoint(m_units, 4, QLatin1Char('.'), false, true);
}

QString Decimal::fixed(int decimals, bool grouping) const
{
    decimals = qBound(0, decimals, 4);
    return withPoint(rounded(decimals).m_units, decimals, QLatin1Char(','), grouping, false);
}
