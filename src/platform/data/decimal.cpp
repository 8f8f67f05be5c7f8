#include "decimal.h"

#include "format.h"

#include <QtNumeric>

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// The magnitude of a 64-bit value, the most negative one's included.
quint64 magnitude(qint64 v)
{
    return v < 0 ? 0 - quint64(v) : quint64(v);
}

// a x b / c rounded half away from zero, the product held exactly in 128 bits (two 64-bit halves, so that no
// compiler's wide integer is needed); a result beyond 64 bits is refused. Division by zero gives 0.
qint64 mulDivRounded(qint64 a, qint64 b, qint64 c)
{
    if (c == 0)
        return 0;
    const bool negative = ((a < 0) != (b < 0)) != (c < 0);
    const quint64 x = magnitude(a);
    const quint64 y = magnitude(b);
    const quint64 d = magnitude(c);
    // The product from the four products of the 32-bit halves.
    constexpr quint64 lowHalf = 0xffffffffu;
    const quint64 ll = (x & lowHalf) * (y & lowHalf);
    const quint64 lh = (x & lowHalf) * (y >> 32);
    const quint64 hl = (x >> 32) * (y & lowHalf);
    const quint64 hh = (x >> 32) * (y >> 32);
    const quint64 middle = (ll >> 32) + (lh & lowHalf) + (hl & lowHalf);
    quint64 high = hh + (lh >> 32) + (hl >> 32) + (middle >> 32);
    quint64 low = (middle << 32) | (ll & lowHalf);
    // Half the divisor added first rounds the quotient half away from zero.
    low += d / 2;
    if (low < d / 2)
        ++high;
    quint64 q = 0;
    if (high == 0) {
        q = low / d;
    } else {
        // A quotient of 64 bits or more is beyond the type.
        if (high >= d)
            throw Decimal::Overflow();
        // Long division a bit at a time; the remainder stays below the divisor (at most 2^63), so shifting it
        // never loses a bit.
        quint64 r = high;
        for (int bit = 63; bit >= 0; --bit) {
            r = (r << 1) | ((low >> bit) & 1);
            q <<= 1;
            if (r >= d) {
                r -= d;
                q |= 1;
            }
        }
    }
    if (q > quint64(std::numeric_limits<qint64>::max()))
        throw Decimal::Overflow();
    return negative ? -qint64(q) : qint64(q);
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
        for (int i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, QLatin1Char('.'));
    }
    QString text = whole;
    if (!fraction.isEmpty())
        text += point + fraction;
    const bool zero = u == 0 || (trim && fraction.isEmpty() && whole == QLatin1String("0"));
    return negative && !zero ? QLatin1Char('-') + text : text;
}

}  // namespace

namespace {

// The digits of a number read from a text, exactly; more than 4 decimals are rounded.
std::optional<Decimal> fromNumberText(const std::optional<fmt::NumberText> &n)
{
    if (!n)
        return std::nullopt;
    int leadingZeros = 0;
    while (leadingZeros < n->whole.size() - 1 && n->whole.at(leadingZeros) == QLatin1Char('0'))
        ++leadingZeros;
    if (n->whole.size() - leadingZeros > 14)
        return std::nullopt;  // beyond what 4 decimals in 64 bits hold
    const fmt::NumberText r = Decimal::roundedDigits(*n, 4);
    const qint64 units = r.whole.toLongLong() * Decimal::Scale + r.fraction.toLongLong();
    return Decimal::fromUnits(r.negative ? -units : units);
}

}  // namespace

Decimal Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        return {};
    const double units = std::round(value * Scale);
    if (std::fabs(units) >= 9.2e18)
        throw Overflow();
    return fromUnits(qint64(units));
}

std::optional<Decimal> Decimal::fromShown(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    return fromNumberText(fmt::shownDigits(value));
}

Decimal Decimal::fromVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        qint64 units;
        if (qMulOverflow(value.toLongLong(), Scale, &units))
            throw Overflow();
        return fromUnits(units);
    }
    case QMetaType::QString: {
        // Text the file holds: an amount kept with a decimal point ("1.125") reads with that point.
        const auto d = fromNumberText(fmt::storedNumberText(value.toString()));
        return d ? *d : Decimal();
    }
    default:
        return fromDouble(value.toDouble());
    }
}


double Decimal::toDouble() const
{
    // Up to 2^53 the units and the scale are exact binary numbers, and one division rounds once.
    constexpr qint64 exact = qint64(1) << 53;
    if (m_units > -exact && m_units < exact)
        return double(m_units) / Scale;
    // Beyond, the digits are read as a whole, so that they too are rounded once.
    const QByteArray text = plainPoint().toLatin1();
    double value = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), value);
    return value;
}

std::optional<Decimal> Decimal::parse(const QString &typed)
{
    return fromNumberText(fmt::numberText(typed));
}

Decimal Decimal::operator+(Decimal o) const
{
    qint64 r;
    if (qAddOverflow(m_units, o.m_units, &r))
        throw Overflow();
    return fromUnits(r);
}

Decimal Decimal::operator-(Decimal o) const
{
    qint64 r;
    if (qSubOverflow(m_units, o.m_units, &r))
        throw Overflow();
    return fromUnits(r);
}

Decimal Decimal::operator*(Decimal o) const
{
    return fromUnits(mulDivRounded(m_units, o.m_units, Scale));
}

Decimal Decimal::operator/(Decimal o) const
{
    return fromUnits(mulDivRounded(m_units, Scale, o.m_units));
}

Decimal::Overflow::Overflow() : std::overflow_error("El valor introducido no es un número válido") {}

Decimal Decimal::rounded(int decimals) const
{
    decimals = qBound(0, decimals, 4);
    qint64 step = 1;
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    qint64 units;
    if (qMulOverflow(mulDivRounded(m_units, 1, step), step, &units))
        throw Overflow();
    return fromUnits(units);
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

fmt::NumberText Decimal::roundedDigits(fmt::NumberText n, int decimals)
{
    decimals = std::max(decimals, 0);
    QString digits = n.whole + n.fraction.left(decimals);
    if (n.fraction.size() < decimals)
        digits += QString(decimals - n.fraction.size(), QLatin1Char('0'));
    qsizetype point = n.whole.size();
    // Half away from zero: the first digit dropped decides.
    if (n.fraction.size() > decimals && n.fraction.at(decimals) >= QLatin1Char('5')) {
        qsizetype i = digits.size() - 1;
        while (i >= 0 && digits.at(i) == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
            --i;
        }
        if (i >= 0) {
            digits[i] = QChar(digits.at(i).unicode() + 1);
        } else {
            digits.prepend(QLatin1Char('1'));
            ++point;
        }
    }
    qsizetype firstSignificant = 0;
    while (firstSignificant < point - 1 && digits.at(firstSignificant) == QLatin1Char('0'))
        ++firstSignificant;
    n.whole = point == 0 ? QStringLiteral("0") : digits.mid(firstSignificant, point - firstSignificant);
    n.fraction = digits.mid(point);
    bool zero = true;
    for (const QChar c : std::as_const(digits))
        zero = zero && c == QLatin1Char('0');
    if (zero)
        n.negative = false;
    return n;
}
