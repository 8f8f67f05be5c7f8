// Money in exact decimal: a whole number of ten-thousandths, as money is stored. Sums and differences are
// exact; a product or a quotient is rounded to ten-thousandths (half away from zero) only where it is asked for.
// Numbers read from what a user typed or from a stored value never pass through binary floating point on
// the way in when they are text.
#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <optional>

class Importe {
public:
    static constexpr qint64 Escala = 10000;

    constexpr Importe() = default;
    // From ten-thousandths.
    static constexpr Importe deDiezmilesimas(qint64 d) { Importe i; i.m_d = d; return i; }
    static constexpr Importe entero(qint64 n) { return deDiezmilesimas(n * Escala); }
    // A binary number, rounded to ten-thousandths half away from zero (a stored double such as 33.333 or 0.1
    // becomes exactly 33,333 or 0,1).
    static Importe deDouble(double value);
    // A number typed in Spanish form ("1.234,50", "12,5", "-3") or with a decimal point ("12.5", "150.25");
    // more than four decimals are rounded. nullopt when the text is not a number.
    static std::optional<Importe> leer(const QString &text);
    // A stored value: a number, or a text read as leer() does; null or unreadable is 0.
    static Importe deValor(const QVariant &value);

    qint64 diezmilesimas() const { return m_d; }
    double toDouble() const { return double(m_d) / Escala; }

    Importe operator+(Importe o) const { return deDiezmilesimas(m_d + o.m_d); }
    Importe operator-(Importe o) const { return deDiezmilesimas(m_d - o.m_d); }
    Importe operator-() const { return deDiezmilesimas(-m_d); }
    Importe &operator+=(Importe o) { m_d += o.m_d; return *this; }
    Importe &operator-=(Importe o) { m_d -= o.m_d; return *this; }
    bool operator==(const Importe &o) const = default;
    auto operator<=>(const Importe &o) const = default;
    bool esCero() const { return m_d == 0; }

    // a × b / c in one step, rounded once to ten-thousandths (half away from zero). c must not be 0.
    static Importe porEntre(Importe a, Importe b, Importe c);
    // This amount × factor, rounded to ten-thousandths.
    Importe por(Importe factor) const;
    // This amount divided by a whole number, rounded to ten-thousandths.
    Importe entre(qint64 n) const;
    // Rounded to cents, half away from zero (as "#,##0.00" shows it).
    Importe alCentimo() const;
    // Divided by a whole number and rounded to cents.
    Importe entreAlCentimo(qint64 n) const;

    // "30,3", "3,515", "-30", "0": decimal comma, no grouping, only the decimals it needs.
    QString texto() const;
    // "#,##0.00": "1.234,50", "-0,50".
    QString moneda() const;
    // The same number with a decimal point and no grouping, as the grid shows numbers: "150.25".
    QString textoPunto() const;

private:
    qint64 m_d = 0;
};
