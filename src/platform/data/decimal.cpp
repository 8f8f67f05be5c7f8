#include "decimal.h"

#include "format.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// a / b rounded half away from zero; a result beyond 64 bits is refused.
qint64 divideRounded(__int128 a, __int128 b)
{
    if (b == 0)
        return 0;
    const bool negative = (a < 0) != (b < 0);
    const __int128 ua = a < 0 ? -a : a;
    const __int128 ub = b < 0 ? -b : b;
    const __int128 q = (ua + ub / 2) / ub;
    if (q > __int128(std::numeric_limits<qint64>::max()))
        throw Decimal::Overflow();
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
        if (__builtin_mul_overflow(value.toLongLong(), Scale, &units))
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
    if (__builtin_add_overflow(m_units, o.m_units, &r))
        throw Overflow();
    return fromUnits(r);
}

Decimal Decimal::operator-(Decimal o) const
{
    qint64 r;
    if (__builtin_sub_overflow(m_units, o.m_units, &r))
        throw Overflow();
    return fromUnits(r);
}

Decimal Decimal::operator*(Decimal o) const
{
    return fromUnits(divideRounded(__int128(m_units) * o.m_units, Scale));
}

Decimal Decimal::operator/(Decimal o) const
{
    return fromUnits(divideRounded(__int128(m_units) * Scale, o.m_units));
}

Decimal::Overflow::Overflow() : std::overflow_error("El valor introducido no es un número válido") {}

Decimal Decimal::rounded(int decimals) const
{
    decimals = qBound(0, decimals, 4);
    qint64 step = 1;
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
