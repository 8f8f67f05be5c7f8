// Exact amounts: money, prices, units and rates held as a whole number of ten-thousandths (4 decimals, as money
// is stored), so that sums and products come out to the digit where binary floating point would drift
// (0,1 + 0,2 is 0,3; 5 - 0,1 - 0,2 is 4,7). Products and quotients are rounded half away from zero to 4
// decimals; rounded(2) rounds to the cent the same way. Money, prices, units and stock that are stored or totalled
// are computed so and stored rounded to 4 decimals; binary floating point only carries a value to and from the file.
// A document's own amounts (base, tax, total, amount paid, each payment) are rounded to the cent when it is made (tax
// on the rounded base, the total their sum: what is stored is what is printed, and a paid document leaves nothing
// pending); its lines keep four decimals. An amount goes to the file as it is: a record set's setField and a
// statement's values take a Decimal, which becomes the nearest binary number once, when it is bound (a REAL column
// stores that).
#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <compare>
#include <optional>
#include <stdexcept>

namespace fmt {
struct NumberText;
}

class Decimal {
public:
    // An amount beyond what the type holds (about 922 billion with 4 decimals): arithmetic never wraps round, it
    // refuses, and a handler that meets it stores nothing ("El valor introducido no es un número válido").
    struct Overflow : std::overflow_error {
        Overflow();
    };

    constexpr Decimal() = default;
    constexpr Decimal(int whole) : m_units(qint64(whole) * Scale) {}

    static constexpr qint64 Scale = 10000;
    // From a count of ten-thousandths: fromUnits(12345) is 1,2345.
    static constexpr Decimal fromUnits(qint64 units)
    {
        Decimal d;
        d.m_units = units;
        return d;
    }
    // The nearest amount of 4 decimals (half away from zero).
    static Decimal fromDouble(double value);
    // The amount a binary number shows as: its 15 significant digits (fmt::shownDigits), rounded half away from
    // zero to 4 decimals, so 0.00015 (held as 0.000149999...) is 0,0002. Money given as a binary number is
    // stored so. nullopt for no finite number, or one of more than 14 whole digits.
    static std::optional<Decimal> fromShown(double value);
    // A stored value (a number, or text read as fmt::storedNumberText reads it: "1.125" with its point as
    // the decimal one); empty, NULL or not a number -> 0.
    static Decimal fromVariant(const QVariant &value);
    // A number typed in Spanish form, in the one reading of fmt::numberText ("185,6", "1.234,50", "-3", "12.5"),
    // exactly; more than 4 decimals are rounded. nullopt when the text is not a number or is too large.
    static std::optional<Decimal> parse(const QString &typed);

    qint64 units() const { return m_units; }
    // The nearest binary number: what a REAL column stores of the amount.
    double toDouble() const;
    bool isZero() const { return m_units == 0; }

    Decimal operator+(Decimal o) const;
    Decimal operator-(Decimal o) const;
    Decimal operator-() const { return fromUnits(-m_units); }
    Decimal operator*(Decimal o) const;
    // Division by zero gives 0.
    Decimal operator/(Decimal o) const;
    Decimal &operator+=(Decimal o) { return *this = *this + o; }
    Decimal &operator-=(Decimal o) { return *this = *this - o; }
    auto operator<=>(const Decimal &) const = default;

    // Rounded half away from zero to 0..4 decimals.
    Decimal rounded(int decimals) const;
    // Plain text with a decimal comma, no grouping and no trailing zeros: "185,6", "3", "-0,25".
    QString plain() const;
    // The same with a decimal point, as SQL and amount texts keep it: "185.6".
    QString plainPoint() const;
    // Fixed decimals with Spanish grouping: fixed(2) of 1234.5 -> "1.234,50" ("#,##0.00"); grouping off: "1234,50".
    QString fixed(int decimals, bool grouping = true) const;

    // Decimal digits rounded half away from zero to `decimals` places: the one rounding of an amount, typed,
    // stored or shown. The whole part comes back with at least one digit and no leading zeros, the fraction
    // with exactly `decimals` digits; a result of zero is not negative.
    static fmt::NumberText roundedDigits(fmt::NumberText digits, int decimals);

private:
    qint64 m_units = 0;
};

// A value of a record set or a statement may be an amount: QVariant::fromValue(amount).
Q_DECLARE_METATYPE(Decimal)
