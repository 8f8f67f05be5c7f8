#include "decimal.h"

#include "format.h"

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
    QString whole = n->whole;
    while (whole.size() > 1 && whole.front() == QLatin1Char('0'))
        whole.remove(0, 1);
    if (whole.size() > 14)
        return std::nullopt;  // beyond what 4 decimals in 64 bits hold
    qint64 units = whole.isEmpty() ? 0 : whole.toLongLong() * Decimal::Scale;
    const QString first = (n->fraction + QStringLiteral("0000")).left(4);
    units += first.toLongLong();
    if (n->fraction.size() > 4 && n->fraction.at(4) >= QLatin1Char('5'))
        units += 1;
    return Decimal::fromUnits(n->negative ? -units : units);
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
