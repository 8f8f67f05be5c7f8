/*
 * Keeps money as a whole count of ten-thousandths and does its rounding arithmetic in 128-bit
 * integers, rounding half away from zero. leer checks text with fmt::parseNumber, then reads the
 * digits themselves with leerPunto, so that an exact reading wins over the double. Products,
 * quotients and cent rounding each round once, through dividirRedondeando. The three text forms
 * are built from the integer's digits.
 */
#include "importe.h"

#include "format.h"

#include <cmath>

namespace {

// Rounds n / d (d > 0) to the nearest whole number, halves away from zero.
qint64 dividirRedondeando(__int128 n, __int128 d)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
    const bool negativo = n < 0;
    if (negativo)
        n = -n;
    __int128 q = n / d;
    const __int128 r = n % d;
    // Half away from zero on the magnitude: 7/2 gives q=3, r=1, and 2 >= 2 makes it 4, so -7/2
    // gives -4.
    if (r * 2 >= d)
        ++q;
    return qint64(negativo ? -q : q);
}

// Digits with an optional decimal point, read exactly to ten-thousandths.
std::optional<qint64> leerPunto(const QString &text)
{
    QString t = text;
    bool negativo = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negativo = true;
        t.remove(0, 1);
    } else if (t.startsWith(QLatin1Char('+'))) {
        t.remove(0, 1);
    }
    const int punto = t.indexOf(QLatin1Char('.'));
    const QString entera = punto < 0 ? t : t.left(punto);
    const QString decimales = punto < 0 ? QString() : t.mid(punto + 1);
    if (entera.isEmpty() && decimales.isEmpty())
        return std::nullopt;
    for (const QChar c : entera + decimales) {
        if (!c.isDigit())
            return std::nullopt;
    }
    // Fourteen whole digits times Escala stay below 10^18, inside qint64.
    if (entera.size() > 14)
        return std::nullopt;
    __int128 valor = 0;
    for (const QChar c : entera)
        valor = valor * 10 + c.digitValue();
    __int128 escala = 1;
    __int128 fraccion = 0;
    for (const QChar c : decimales) {
        // Decimals past this scale are dropped, which keeps fraccion * Escala inside __int128.
        if (escala > (__int128(1) << 80))
            break;
        fraccion = fraccion * 10 + c.digitValue();
        escala *= 10;
    }
    // "12.34567": 12*10000 + round(345670000/100000) = 120000 + 3457 = 123457. A fraction that
    // rounds up to Escala, as in "0.99999", carries into the whole part through this sum.
    const qint64 d = qint64(valor * Importe::Escala) + dividirRedondeando(fraccion * Importe::Escala, escala);
    return negativo ? -d : d;
}

}  // namespace

Importe Importe::deDouble(double value)
{
    // NaN and infinities give zero.
    if (!std::isfinite(value))
        return {};
    return deDiezmilesimas(qint64(std::llround(fmt::roundMoney(value) * Escala)));
}

std::optional<Importe> Importe::leer(const QString &text)
{
    const QString t = text.trimmed().remove(QLatin1Char(' '));
    // Text that parseNumber rejects is never read, so nullopt here is the only failure.
    const auto n = fmt::parseNumber(t);
    if (!n)
        return std::nullopt;
    // The same reading as the formatter's, done exactly: with a comma the points group thousands; without
    // one, a point is the decimal point when the formatter read it so.
    QString normal;
    // "1.234,50" becomes "1234.50".
    if (t.contains(QLatin1Char(','))) {
        normal = t;
        normal.remove(QLatin1Char('.'));
        normal.replace(QLatin1Char(','), QLatin1Char('.'));
    } else {
        QString sinPuntos = t;
        sinPuntos.remove(QLatin1Char('.'));
        const auto agrupado = leerPunto(sinPuntos);
        const auto decimal = leerPunto(t);
        // "1.234": the point reading is 1.234; if parseNumber read 1234, they differ and the
        // grouped reading gives 1234.
        if (decimal && std::fabs(double(*decimal) / Escala - *n) <= 1e-6 * std::max(1.0, std::fabs(*n)))
            return deDiezmilesimas(*decimal);
        if (agrupado)
            return deDiezmilesimas(*agrupado);
        // Reached when neither digit reading works, such as more than fourteen whole digits.
        return deDouble(*n);
    }
    if (const auto d = leerPunto(normal))
        return deDiezmilesimas(*d);
    return deDouble(*n);
}

Importe Importe::deValor(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    const int id = value.typeId();
    // Float types round through deDouble; integer types are whole units; any other type is read as
    // text, and unreadable text is zero.
    if (id == QMetaType::Double || id == QMetaType::Float)
        return deDouble(value.toDouble());
    if (id == QMetaType::LongLong || id == QMetaType::Int || id == QMetaType::ULongLong || id == QMetaType::UInt)
        return entero(value.toLongLong());
    return leer(value.toString()).value_or(Importe());
}

Importe Importe::porEntre(Importe a, Importe b, Importe c)
{
    if (c.m_d == 0)
        return {};
    // The 128-bit product avoids overflow before dividing: 1 × 1 / 3 is 10^8 / 30000 = 3333.33,
    // which gives 0,3333. A zero divisor gives zero.
    return deDiezmilesimas(dividirRedondeando(__int128(a.m_d) * b.m_d, __int128(c.m_d)));
}

Importe Importe::por(Importe factor) const
{
    // The product counts 10^-8 units; dividing by Escala brings it back: 2,5 × 1,21 = 302500000 /
    // 10000 = 30250, or 3,025.
    return deDiezmilesimas(dividirRedondeando(__int128(m_d) * factor.m_d, Escala));
}

Importe Importe::entre(qint64 n) const
{
    // Dividing by zero gives zero.
    if (n == 0)
        return {};
    return deDiezmilesimas(dividirRedondeando(m_d, n));
}

Importe Importe::alCentimo() const
{
    // 12345 / 100 = 123.45 gives 123, so 1,2345 becomes 1,23; 12350 gives 124, so it becomes 1,24.
    return deDiezmilesimas(dividirRedondeando(m_d, 100) * 100);
}

Importe Importe::entreAlCentimo(qint64 n) const
{
    if (n == 0)
        return {};
    // One division by n*100 rounds once: 10 / 3 is 100000 / 300 = 333.33, which gives 333 and
    // shows as 3,33.
    return deDiezmilesimas(dividirRedondeando(m_d, __int128(n) * 100) * 100);
}

QString Importe::textoPunto() const
{
    const qint64 a = m_d < 0 ? -m_d : m_d;
    QString s = QString::number(a / Escala);
    qint64 f = a % Escala;
    if (f != 0) {
        // The fraction is padded to four digits before trailing zeros go: 500 gives "0500", then
        // "05", so 1,05 reads "1.05".
        QString dec = QStringLiteral("%1").arg(f, 4, 10, QLatin1Char('0'));
        while (dec.endsWith(QLatin1Char('0')))
            dec.chop(1);
        s += QLatin1Char('.') + dec;
    }
    return m_d < 0 ? QLatin1Char('-') + s : s;
}

QString Importe::texto() const
{
    // textoPunto has no grouping, so its only point is the decimal one.
    return textoPunto().replace(QLatin1Char('.'), QLatin1Char(','));
}

QString Importe::moneda() const
{
    const Importe c = alCentimo();
    const qint64 a = c.m_d < 0 ? -c.m_d : c.m_d;
    QString entera = QString::number(a / Escala);
    // Points go in every three digits from the right: "1234567" becomes "1234.567", then
    // "1.234.567".
    for (int i = entera.size() - 3; i > 0; i -= 3)
        entera.insert(i, QLatin1Char('.'));
    const QString s = entera + QLatin1Char(',') + QStringLiteral("%1").arg((a % Escala) / 100, 2, 10, QLatin1Char('0'));
    // The sign comes from the rounded value, so -0,004 shows as "0,00" with no minus sign.
    return c.m_d < 0 ? QLatin1Char('-') + s : s;
}
