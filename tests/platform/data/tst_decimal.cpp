#include "decimal.h"
#include "format.h"
#include "testmain.h"

#include <QTest>
#include <limits>
#include <optional>

class TstDecimal : public QObject {
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("units");
        QTest::newRow("comma") << "185,6" << true << qint64(1856000);
        QTest::newRow("grouped") << "1.234,50" << true << qint64(12345000);
        QTest::newRow("lone point") << "12.5" << true << qint64(125000);
        // A point followed by exactly three digits reads as grouping (1500), while "12.5" and
        // "1.2345" read it as decimal. fromVariant, by contrast, reads "1.125" as a decimal.
        QTest::newRow("a grouping point") << "1.500" << true << qint64(15000000);
        QTest::newRow("a point and four digits") << "1.2345" << true << qint64(12345);
        QTest::newRow("negative") << "-3" << true << qint64(-30000);
        // 33,33335 is 333333.5 ten-thousandths, rounded to 333334.
        QTest::newRow("fifth decimal rounds") << "33,33335" << true << qint64(333334);
        QTest::newRow("leading comma") << ",25" << true << qint64(2500);
        QTest::newRow("lone minus") << "-" << false << qint64(0);
        QTest::newRow("lone comma") << "," << false << qint64(0);
        QTest::newRow("two commas") << "1,2,3" << false << qint64(0);
        QTest::newRow("letters") << "12a" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
    }
    void parse()
    {
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QFETCH(qint64, units);
        // An empty optional marks text that cannot be read. units() is only checked when a value
        // came back.
        const auto d = Decimal::parse(typed);
        QCOMPARE(d.has_value(), ok);
        if (ok)
            QCOMPARE(d->units(), units);
    }

    // Sums and products that drift in binary floating point come out to the digit.
    void arithmeticIsExact()
    {
        QCOMPARE((*Decimal::parse("0,1") + *Decimal::parse("0,2")).plain(), QStringLiteral("0,3"));
        QCOMPARE((Decimal(5) - *Decimal::parse("0,1") - *Decimal::parse("0,2")).plain(), QStringLiteral("4,7"));
        Decimal stock(1);
        for (int i = 0; i < 3; ++i)
            stock -= *Decimal::parse("0,1");
        // plainPoint writes the same digits with a decimal point instead of a comma.
        QCOMPARE(stock.plainPoint(), QStringLiteral("0.7"));
        // 3 x 10,00 less 10 %: 27,00.
        const Decimal amount = Decimal(3) * Decimal(10) - Decimal(3) * Decimal(10) * Decimal(10) / Decimal(100);
        QCOMPARE(amount.fixed(2), QStringLiteral("27,00"));
        // 26,785 to the cent is 26,79 (binary floating point gives 26,78).
        QCOMPARE(Decimal::parse("26,785")->fixed(2), QStringLiteral("26,79"));
        QCOMPARE(Decimal::parse("-26,785")->rounded(2).plain(), QStringLiteral("-26,79"));
        // 100 / 3 comes out at four decimals. Division by zero gives 0 rather than throwing.
        QCOMPARE((Decimal(100) / Decimal(3)).plain(), QStringLiteral("33,3333"));
        QCOMPARE((Decimal(1) / Decimal(0)).plain(), QStringLiteral("0"));
    }

    // At the edges of what the type holds an operation gives the exact amount or is refused; it never wraps round,
    // and a product or quotient whose working value is wider than 64 bits still comes out exact.
    void edges_data()
    {
        QTest::addColumn<qint64>("a");  // units
        QTest::addColumn<QString>("op");
        QTest::addColumn<qint64>("b");  // units; decimals for "rounded"; ignored for "stored"
        QTest::addColumn<bool>("refused");
        QTest::addColumn<qint64>("units");
        constexpr qint64 max = std::numeric_limits<qint64>::max();
        constexpr qint64 min = std::numeric_limits<qint64>::min();
        constexpr qint64 one = Decimal::Scale;
        QTest::newRow("sum up to the largest") << max - 1 << "+" << qint64(1) << false << max;
        QTest::newRow("sum beyond the largest") << max << "+" << qint64(1) << true << qint64(0);
        QTest::newRow("sum below the most negative") << min << "+" << qint64(-1) << true << qint64(0);
        QTest::newRow("difference down to the most negative") << min + 1 << "-" << qint64(1) << false << min;
        QTest::newRow("difference below the most negative") << min << "-" << qint64(1) << true << qint64(0);
        QTest::newRow("difference beyond the largest") << max << "-" << qint64(-1) << true << qint64(0);
        // The product of the units is 3037000500² − 1 = 9223372037000249999, beyond the 64-bit
        // range. Divided by the scale, it is 922337203700024.9999, which rounds to
        // 922337203700025.
        QTest::newRow("product wider than 64 bits") << qint64(3037000501) << "*" << qint64(3037000499) << false
                                                    << qint64(922337203700025);
        QTest::newRow("negative product wider than 64 bits") << qint64(-3037000501) << "*" << qint64(3037000499)
                                                             << false << qint64(-922337203700025);
        QTest::newRow("the largest by one") << max << "*" << one << false << max;
        // Half of the largest is 4611686018427387903.5 units; half away from zero gives ...904,
        // and the same magnitude for a negative amount.
        QTest::newRow("the largest by a half, half away from zero") << max << "*" << one / 2 << false
                                                                    << qint64(4611686018427387904);
        QTest::newRow("minus the largest by a half") << -max << "*" << one / 2 << false << qint64(-4611686018427387904);
        QTest::newRow("product just beyond the largest") << max << "*" << one + 1 << true << qint64(0);
        QTest::newRow("the largest by itself") << max << "*" << max << true << qint64(0);
        QTest::newRow("the largest over one") << max << "/" << one << false << max;
        QTest::newRow("the largest over two") << max << "/" << 2 * one << false << qint64(4611686018427387904);
        QTest::newRow("the most negative over two") << min << "/" << 2 * one << false << min / 2;
        // The largest over 0.9999 exceeds the range. The most negative over −1 would be its
        // negation, which does not fit.
        QTest::newRow("quotient just beyond the largest") << max << "/" << one - 1 << true << qint64(0);
        QTest::newRow("the most negative over minus one") << min << "/" << -one << true << qint64(0);
        QTest::newRow("over the most negative") << one << "/" << min << false << qint64(0);
        // The quotient is just above −1, about −9999.99999 units, so it rounds to −10000.
        QTest::newRow("the largest over the most negative") << max << "/" << min << false << -one;
        QTest::newRow("over zero") << max << "/" << qint64(0) << false << qint64(0);
        // To the cent, whole hundreds of units: the largest ends in 07, rounded down (−7). The
        // most negative ends in 08, rounded toward zero (+8).
        QTest::newRow("the largest to the cent") << max << "rounded" << qint64(2) << false << max - 7;
        QTest::newRow("the most negative to the cent") << min << "rounded" << qint64(2) << false << min + 8;
        // To the unit, the largest ends in 5807, which rounds up past the range. The most negative
        // ends in 5808, which rounds away from zero past it.
        QTest::newRow("the largest to the unit") << max << "rounded" << qint64(0) << true << qint64(0);
        QTest::newRow("the most negative to the unit") << min << "rounded" << qint64(0) << true << qint64(0);
        // A stored whole number is scaled by 10000: 922337203685477 gives 9223372036854770000,
        // which fits. One more would be 9223372036854780000, which does not.
        QTest::newRow("the largest whole number stored") << qint64(922337203685477) << "stored" << qint64(0) << false
                                                         << qint64(922337203685477) * one;
        QTest::newRow("a whole number stored beyond") << qint64(922337203685478) << "stored" << qint64(0) << true
                                                      << qint64(0);
        QTest::newRow("a negative whole number stored beyond") << qint64(-922337203685478) << "stored" << qint64(0)
                                                               << true << qint64(0);
    }
    void edges()
    {
        QFETCH(qint64, a);
        QFETCH(QString, op);
        QFETCH(qint64, b);
        QFETCH(bool, refused);
        QFETCH(qint64, units);
        const Decimal x = Decimal::fromUnits(a);
        const Decimal y = Decimal::fromUnits(b);
        // The result stays empty only when Overflow is thrown, which is what refused means.
        std::optional<Decimal> result;
        try {
            if (op == QLatin1String("+"))
                result = x + y;
            else if (op == QLatin1String("-"))
                result = x - y;
            else if (op == QLatin1String("*"))
                result = x * y;
            else if (op == QLatin1String("/"))
                result = x / y;
            else if (op == QLatin1String("rounded"))
                result = x.rounded(int(b));
            else
                result = Decimal::fromVariant(QVariant(a));
        } catch (const Decimal::Overflow &) {
        }
        QCOMPARE(!result.has_value(), refused);
        if (result)
            QCOMPARE(result->units(), units);
    }

    void text_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("money");
        QTest::newRow("grouping") << "1234,5" << "1234,5" << "1.234,50";
        QTest::newRow("millions") << "-1234567,891" << "-1234567,891" << "-1.234.567,89";
        QTest::newRow("whole") << "3" << "3" << "3,00";
        // An amount that rounds to zero is printed without its minus sign.
        QTest::newRow("small negative") << "-0,004" << "-0,004" << "0,00";
    }
    void text()
    {
        QFETCH(QString, typed);
        QFETCH(QString, plain);
        QFETCH(QString, money);
        const Decimal d = *Decimal::parse(typed);
        QCOMPARE(d.plain(), plain);
        QCOMPARE(d.fixed(2), money);
    }

    void fromStoredValues()
    {
        QCOMPARE(Decimal::fromVariant(QVariant(12.5)).plain(), QStringLiteral("12,5"));
        QCOMPARE(Decimal::fromVariant(QVariant(qint64(7))).plain(), QStringLiteral("7"));
        // A text amount uses a point as its decimal separator, and plain drops trailing zeros. A
        // null value reads as 0.
        QCOMPARE(Decimal::fromVariant(QVariant(QStringLiteral("240.00"))).plain(), QStringLiteral("240"));
        // An amount text keeps its point as the decimal one, three decimals or not: "1.125" is no thousand.
        QCOMPARE(Decimal::fromVariant(QVariant(QStringLiteral("1.125"))).plain(), QStringLiteral("1,125"));
        QCOMPARE(Decimal::fromVariant(QVariant(QStringLiteral("-0.500"))).plain(), QStringLiteral("-0,5"));
        QCOMPARE(Decimal::fromVariant(QVariant()).plain(), QStringLiteral("0"));
        QCOMPARE(Decimal::fromDouble(1.00005).units(), qint64(10001));
    }

    // The one rounding of digits, half away from zero, with its carries.
    void roundedDigits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("rounded");
        QTest::newRow("half up") << "1,005" << 2 << "1,01";
        QTest::newRow("half away from zero") << "-1,005" << 2 << "-1,01";
        QTest::newRow("below the half") << "0,0049999" << 2 << "0,00";
        QTest::newRow("carry into the whole") << "9,99995" << 4 << "10,0000";
        // The carry creates a whole digit where the text had none before the comma.
        QTest::newRow("carry past every digit") << ",995" << 2 << "1,00";
        QTest::newRow("negative to zero") << "-0,004" << 2 << "0,00";
        QTest::newRow("padded") << "0012,5" << 3 << "12,500";
        // With no decimals, the comma is left out of the expected text (see the check below).
        QTest::newRow("to whole units") << "2,5" << 0 << "3";
    }
    void roundedDigits()
    {
        QFETCH(QString, typed);
        QFETCH(int, decimals);
        QFETCH(QString, rounded);
        const fmt::NumberText r = Decimal::roundedDigits(*fmt::numberText(typed), decimals);
        QCOMPARE(QString((r.negative ? QStringLiteral("-") : QString()) + r.whole
                         + (decimals ? QLatin1Char(',') + r.fraction : QString())),
                 rounded);
    }

    // A binary number read as it shows: its 15 significant digits to 4 decimals.
    void fromShown()
    {
        // The binary value is read through its 15 significant digits, 0.000150000…, which is 1.5
        // units, rounded to 2.
        QCOMPARE(Decimal::fromShown(0.00015)->units(), qint64(2));  // held as 0.000149999...
        QCOMPARE(Decimal::fromShown(2.00005)->units(), qint64(20001));
        QCOMPARE(Decimal::fromShown(-1.00005)->units(), qint64(-10001));
        QCOMPARE(Decimal::fromShown(0.1 + 0.2)->plain(), QStringLiteral("0,3"));
        // 99999999999999 is the largest whole number accepted here, and 10^14 is refused, as is
        // NaN.
        QCOMPARE(Decimal::fromShown(99999999999999.0)->plain(), QStringLiteral("99999999999999"));
        QVERIFY(!Decimal::fromShown(100000000000000.0));
        QVERIFY(!Decimal::fromShown(std::numeric_limits<double>::quiet_NaN()));
    }

    // The binary number of an amount is the nearest one, beyond 2^53 ten-thousandths too.
    void toDoubleIsTheNearest_data()
    {
        QTest::addColumn<qint64>("units");
        QTest::newRow("a cent") << qint64(100);
        QTest::newRow("1,005") << qint64(10050);
        QTest::newRow("negative") << qint64(-26785);
        QTest::newRow("at 2^53") << (qint64(1) << 53);
        // 9223372036854775 is above 2^53 (9007199254740992), where not every integer has its own
        // double.
        QTest::newRow("beyond 2^53") << qint64(9223372036854775);
        QTest::newRow("the largest") << std::numeric_limits<qint64>::max();
        // The negated largest is used, not the most negative.
        QTest::newRow("the most negative") << -std::numeric_limits<qint64>::max();
    }
    void toDoubleIsTheNearest()
    {
        QFETCH(qint64, units);
        const Decimal d = Decimal::fromUnits(units);
        // Qt reads decimal text to the nearest binary number.
        QVERIFY2(d.toDouble() == d.plainPoint().toDouble(), qPrintable(QString::number(d.toDouble(), 'g', 17)));
    }
};

// Runs without an application object.
TALLER_TEST_APPLESS_MAIN(TstDecimal)
#include "tst_decimal.moc"
