/*
 * Checks the fmt helpers against tables of inputs and expected results. Several helpers write
 * numbers: Spanish money and plain numbers use a decimal comma, and grid numbers use a decimal
 * point. Others format a QVariant by a pattern, read text leniently the way Val does, strictly
 * parse typed numbers and dates, and print fixed date texts. Each X_data slot declares columns and
 * adds named rows, and the slot X with the same name fetches one row at a time, so QtTest reports
 * each row as its own case. Where a parser returns an optional, the slot compares its presence
 * first and dereferences it only when a value is expected.
 */
#include "format.h"
#include "testmain.h"

#include <QTest>

// QtTest runs these private slots in the order they are declared, pairing each X_data table with
// its X slot; dateTexts has no table and checks its cases inline.
class TestFormat : public QObject
{
    Q_OBJECT

private slots:
    void money_data();
    void money();
    void plainNumber_data();
    void plainNumber();
    void gridNumber_data();
    void gridNumber();
    void format_data();
    void format();
    void val_data();
    void val();
    void parseNumber_data();
    void parseNumber();
    void decimalSeparator_data();
    void decimalSeparator();
    void storedNumber_data();
    void storedNumber();
    void parseSpanishDate_data();
    void parseSpanishDate();
    void parseIsoDate_data();
    void parseIsoDate();
    void dateTexts();
};

void TestFormat::money_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    // Thousands are grouped with points and the decimals with a comma, always two of them: 1234.5
    // gives 1.234,50.
    QTest::newRow("grouped") << 1234.5 << "1.234,50";
    QTest::newRow("negative below one") << -0.5 << "-0,50";
    QTest::newRow("zero") << 0.0 << "0,00";
    QTest::newRow("hundreds not grouped") << 100.0 << "100,00";
    QTest::newRow("millions") << 1234567.891 << "1.234.567,89";
    QTest::newRow("negative grouped") << -1234.567 << "-1.234,57";
    // A double holds 1.005 and -2.675 slightly below the half, yet the expected texts are 1,01 and
    // -2,68, so rounding must follow the value as typed and go away from zero.
    QTest::newRow("half rounds up as typed") << 1.005 << "1,01";
    QTest::newRow("half away from zero") << -2.675 << "-2,68";
    // Rounding happens before grouping: 999.995 becomes 1000,00 and only then gains the grouping
    // point, giving 1.000,00.
    QTest::newRow("carry into a new group") << 999.995 << "1.000,00";
    // -0.001 rounds to zero and loses its sign, so the text is never -0,00.
    QTest::newRow("tiny negative is zero") << -0.001 << "0,00";
    QTest::newRow("stored four decimals") << 0.1235 << "0,12";
    QTest::newRow("large") << 12345678901.23 << "12.345.678.901,23";
}

void TestFormat::money()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    // The comparison is on the exact text, so any change of separator, padding or sign fails the
    // row.
    QCOMPARE(fmt::money(value), expected);
}

void TestFormat::plainNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    // Unlike money, a plain number has no grouping and no fixed count of decimals; trailing zeros
    // are dropped.
    QTest::newRow("decimal comma") << 185.6 << "185,6";
    QTest::newRow("whole") << 3.0 << "3";
    QTest::newRow("negative") << -3.0 << "-3";
    QTest::newRow("no grouping") << 1234.5 << "1234,5";
    // 0.1 + 0.2 is held as 0.30000000000000004, and "0,3" means only about fifteen significant
    // digits are written.
    QTest::newRow("binary noise hidden") << 0.1 + 0.2 << "0,3";
    QTest::newRow("zero") << 0.0 << "0";
    // Negative zero must print as "0", not "-0".
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("small") << 0.00001 << "0,00001";
    QTest::newRow("large whole") << 123456789012.0 << "123456789012";
    QTest::newRow("four decimals") << 12.3456 << "12,3456";
    // Fifteen digits is the limit: 999999999999999 is written in full, while the sixteen-digit
    // 1234567890123456 is cut to the fifteen significant digits 123456789012346, and a zero then
    // fills the last place.
    QTest::newRow("largest whole shown whole") << 999999999999999.0 << "999999999999999";
    QTest::newRow("beyond 15 digits") << 1234567890123456.0 << "1234567890123460";
    QTest::newRow("negative whole") << -1234567.0 << "-1234567";
}

void TestFormat::plainNumber()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(fmt::plainNumber(value), expected);
}

void TestFormat::gridNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    // gridNumber follows the same rules as plainNumber, except that it writes a point where
    // plainNumber writes a comma.
    QTest::newRow("decimal point") << 185.6 << "185.6";
    QTest::newRow("whole") << 3.0 << "3";
    QTest::newRow("negative fraction") << -0.25 << "-0.25";
    QTest::newRow("no grouping") << 1234.5 << "1234.5";
}

void TestFormat::gridNumber()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(fmt::gridNumber(value), expected);
}

void TestFormat::format_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    // The pattern "#,##0.00" asks for grouping and two decimals, and the output still uses the
    // Spanish separators.
    QTest::newRow("money") << QVariant(1234.5) << "#,##0.00" << "1.234,50";
    QTest::newRow("money from integer") << QVariant(1234567) << "#,##0.00" << "1.234.567,00";
    // A text holding a number is read before formatting: "185.6" takes its point as the decimal
    // point and gives 185,60.
    QTest::newRow("grid text with a point") << QVariant(QStringLiteral("185.6")) << "#,##0.00" << "185,60";
    // A comma in the text is read as the decimal separator, so "1234,5" gives 1.234,50.
    QTest::newRow("grid text turned to comma") << QVariant(QStringLiteral("1234,5")) << "#,##0.00" << "1.234,50";
    // In format a lone point followed by three digits stays decimal (1,125), unlike parseNumber
    // below, where "1.500" reads as 1500.
    QTest::newRow("an amount text keeps its decimal point") << QVariant(QStringLiteral("1.125")) << "0.000" << "1,125";
    // A text that is not a number comes back unchanged, and a null value comes back as empty text.
    QTest::newRow("text that is no number") << QVariant(QStringLiteral("abc")) << "#,##0.00" << "abc";
    QTest::newRow("null") << QVariant() << "#,##0.00" << "";
    QTest::newRow("two decimals no grouping") << QVariant(1234.567) << "0.00" << "1234,57";
    // Zeros in the pattern set a minimum count of digits, padded on the left; a longer number is
    // not cut (12345 stays 12345).
    QTest::newRow("four digits") << QVariant(12) << "0000" << "0012";
    QTest::newRow("four digits overflow") << QVariant(12345) << "0000" << "12345";
    QTest::newRow("optional whole digit") << QVariant(0.5) << "#0.00" << "0,50";
    QTest::newRow("two digits") << QVariant(5) << "00" << "05";
    // 7.5 rounded to a whole number gives 8, which the pattern "00" pads to 08.
    QTest::newRow("rounded to whole") << QVariant(7.5) << "00" << "08";
    QTest::newRow("negative") << QVariant(-0.5) << "#,##0.00" << "-0,50";
    // In a date pattern "mm" is the month, but right after hours (as in "hh:mm" below) it stands
    // for minutes.
    QTest::newRow("date") << QVariant(QDate(2008, 4, 9)) << "dd/mm/yyyy" << "09/04/2008";
    QTest::newRow("short date") << QVariant(QDate(2008, 4, 9)) << "d/m/yy" << "9/4/08";
    // Texts are read as dates both in ISO form and in the typed day/month/year form before the
    // pattern is applied.
    QTest::newRow("iso text as date") << QVariant(QStringLiteral("2008-04-09")) << "dd/mm/yyyy" << "09/04/2008";
    QTest::newRow("typed text as date") << QVariant(QStringLiteral("9/4/08")) << "dd/mm/yyyy" << "09/04/2008";
    QTest::newRow("time minutes after hours") << QVariant(QTime(9, 5)) << "hh:mm" << "09:05";
    QTest::newRow("typed time") << QVariant(QStringLiteral("9:05")) << "hh:mm" << "09:05";
    QTest::newRow("date and time")
        << QVariant(QDateTime(QDate(2008, 4, 9), QTime(14, 7, 3))) << "dd/mm/yyyy hh:mm:ss" << "09/04/2008 14:07:03";
    // A text that is not a date comes back unchanged, the same as a non-number under a number
    // pattern.
    QTest::newRow("text that is no date") << QVariant(QStringLiteral("mañana")) << "dd/mm/yyyy" << "mañana";
}

void TestFormat::format()
{
    QFETCH(QVariant, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(fmt::format(value, pattern), expected);
}

void TestFormat::val_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    // Val reads a point as the decimal point and stops at the first character that cannot continue
    // the number, so "185,6" gives 185.
    QTest::newRow("comma stops") << "185,6" << 185.0;
    QTest::newRow("point is decimal") << "12.5" << 12.5;
    QTest::newRow("second point stops") << "12.5.3" << 12.5;
    // Blanks are skipped even between digits: " 1 2 3" reads as 123.
    QTest::newRow("blanks skipped") << " 1 2 3" << 123.0;
    QTest::newRow("negative") << "-3" << -3.0;
    QTest::newRow("plus sign") << "+7" << 7.0;
    // Text with no leading number, empty text and a lone sign all give 0, not a failure.
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("sign alone") << "-" << 0.0;
    QTest::newRow("leading number") << "3abc" << 3.0;
    QTest::newRow("starts with point") << ".5" << 0.5;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    // An exponent letter with no digits after it is ignored, and the digits before it stand: "12e"
    // gives 12.
    QTest::newRow("exponent never started") << "12e" << 12.0;
    QTest::newRow("counter with zeros") << "00013" << 13.0;
}

void TestFormat::val()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(fmt::val(text), expected);
}

void TestFormat::parseNumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("expected");
    // The comma is the decimal separator, and points group thousands before it.
    QTest::newRow("decimal comma") << "185,6" << true << 185.6;
    QTest::newRow("grouped with comma") << "1.234,50" << true << 1234.5;
    QTest::newRow("lone point") << "12.5" << true << 12.5;
    // Several points can only be grouping points, so "1.234.567" is 1234567.
    QTest::newRow("several points group") << "1.234.567" << true << 1234567.0;
    QTest::newRow("negative") << "-3" << true << -3.0;
    QTest::newRow("plus") << "+4" << true << 4.0;
    QTest::newRow("blanks around") << "  42 " << true << 42.0;
    QTest::newRow("no whole digits") << ",5" << true << 0.5;
    QTest::newRow("negative fraction") << "-0,25" << true << -0.25;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blank") << "   " << false << 0.0;
    QTest::newRow("sign alone") << "-" << false << 0.0;
    QTest::newRow("comma alone") << "," << false << 0.0;
    // Typed text is strict: a second comma, a trailing letter, a point after the comma, an inner
    // blank or a misplaced sign makes the whole text invalid.
    QTest::newRow("two commas") << "1,2,3" << false << 0.0;
    QTest::newRow("trailing letter") << "12a" << false << 0.0;
    QTest::newRow("point after comma") << "1,5.6" << false << 0.0;
    QTest::newRow("inner blank") << "1 234" << false << 0.0;
    // Once a comma shows which points group, each group after the first must have exactly three
    // digits; "12.34,5" has a group of two and fails.
    QTest::newRow("grouping of two") << "12.34,5" << false << 0.0;
    QTest::newRow("grouping of four") << "1.2345" << true << 1.2345;  // a lone point: the decimal point
    // Two points with one-digit groups cannot be grouping and cannot both be decimal, so the text
    // is invalid.
    QTest::newRow("points grouping wrongly") << "1.2.3" << false << 0.0;
    QTest::newRow("sign pressed twice") << "3--" << false << 0.0;
    QTest::newRow("sign in the middle") << "1-2" << false << 0.0;
    // A no-break space at the end is taken as a blank and trimmed.
    QTest::newRow("a paste's no-break space") << "7,5\u00a0" << true << 7.5;
    // A lone point followed by exactly three digits groups thousands, as a Spanish office writes them; any other
    // lone point is the decimal point.
    QTest::newRow("a grouping point") << "1.500" << true << 1500.0;
    // The sign applies to the grouped value: "-1.500" reads as -1500.
    QTest::newRow("a grouping point, negative") << "-1.500" << true << -1500.0;
    QTest::newRow("a grouping point after three digits") << "125.000" << true << 125000.0;
    QTest::newRow("a point and one digit") << "1.5" << true << 1.5;
    QTest::newRow("a point and two digits") << "12.25" << true << 12.25;
    // These rows fix where the grouping rule stops. "1.500" and "125.000" group, while "0.125",
    // "1234.567" and ".500" read the point as decimal, so a grouping point needs one to three
    // digits before it and not a lone zero.
    QTest::newRow("a point after a zero") << "0.125" << true << 0.125;
    QTest::newRow("a point after four digits") << "1234.567" << true << 1234.567;
    QTest::newRow("a point with nothing before") << ".500" << true << 0.5;
}

void TestFormat::parseNumber()
{
    QFETCH(QString, typed);
    QFETCH(bool, valid);
    QFETCH(double, expected);
    // parseNumber returns an optional; the value is compared only in valid rows, and invalid rows
    // expect it to be empty.
    const auto n = fmt::parseNumber(typed);
    QCOMPARE(n.has_value(), valid);
    if (valid)
        QCOMPARE(*n, expected);
}

// Whether a decimal separator was typed: a whole-number box refuses one, whatever the digits after it.
void TestFormat::decimalSeparator_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("separator");
    QTest::newRow("a decimal comma") << "2,5" << true;
    QTest::newRow("a comma and nothing after") << "1," << true;
    QTest::newRow("a comma and a zero") << "1,0" << true;
    QTest::newRow("a decimal point") << "12.5" << true;
    // The grouping point that parseNumber reads in "1.500" is not a decimal separator here either,
    // so a whole-number box accepts 1.500.
    QTest::newRow("a grouping point") << "1.500" << false;
    QTest::newRow("grouping points") << "1.234.567" << false;
    QTest::newRow("grouping and a comma") << "1.234,5" << true;
    QTest::newRow("digits") << "45" << false;
}

void TestFormat::decimalSeparator()
{
    QFETCH(QString, typed);
    QFETCH(bool, separator);
    // Every row is a readable number, so the QVERIFY guards only against an empty result before
    // decimalSeparator is read through it.
    const auto n = fmt::numberText(typed);
    QVERIFY(n);
    QCOMPARE(n->decimalSeparator, separator);
}

// Text the file, SQL and the lists keep reads its point as the decimal one; other text as typed.
void TestFormat::storedNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("whole");
    QTest::addColumn<QString>("fraction");
    // Stored text reads its point as the decimal point, so "1.125" splits into 1 and 125, where
    // parseNumber would read 1125.
    QTest::newRow("three decimals") << "1.125" << true << "1" << "125";
    // The whole and fraction fields carry digits only; the minus sign does not appear in either of
    // them.
    QTest::newRow("negative") << "-0.125" << true << "0" << "125";
    QTest::newRow("plain") << "1234.5" << true << "1234" << "5";
    // With no separator the fraction is empty text.
    QTest::newRow("digits") << "150" << true << "150" << "";
    // The Spanish form is still read, with its points dropped from the whole part.
    QTest::newRow("Spanish form") << "1.234,5" << true << "1234" << "5";
    QTest::newRow("grouping points") << "1.234.567" << true << "1234567" << "";
    QTest::newRow("letters") << "abc" << false << "" << "";
}

void TestFormat::storedNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, whole);
    QFETCH(QString, fraction);
    const auto n = fmt::storedNumberText(text);
    QCOMPARE(n.has_value(), valid);
    if (valid) {
        QCOMPARE(n->whole, whole);
        QCOMPARE(n->fraction, fraction);
    }
}

void TestFormat::parseSpanishDate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("expected");  // invalid: not a date
    QTest::newRow("single digits") << "9/4/2008" << QDate(2008, 4, 9);
    QTest::newRow("two-digit year") << "09/04/08" << QDate(2008, 4, 9);
    // A two-digit year from 00 to 29 falls in the 2000s, and one from 30 to 99 falls in the 1900s.
    QTest::newRow("29 is this century") << "1/1/29" << QDate(2029, 1, 1);
    QTest::newRow("30 is last century") << "1/1/30" << QDate(1930, 1, 1);
    QTest::newRow("99") << "31/12/99" << QDate(1999, 12, 31);
    QTest::newRow("00") << "1/1/00" << QDate(2000, 1, 1);
    QTest::newRow("leap day") << "29/2/2008" << QDate(2008, 2, 29);
    QTest::newRow("blanks around") << " 9/4/2008 " << QDate(2008, 4, 9);
    // The day is checked against the real calendar, leap years included, so 31/4 and 29/2/2007 are
    // rejected.
    QTest::newRow("april has 30 days") << "31/4/2008" << QDate();
    QTest::newRow("no leap day") << "29/2/2007" << QDate();
    QTest::newRow("day 32") << "32/1/2008" << QDate();
    QTest::newRow("day 0") << "0/1/2008" << QDate();
    QTest::newRow("month 13") << "1/13/2008" << QDate();
    // A year needs two or four digits; three are refused.
    QTest::newRow("three-digit year") << "1/4/208" << QDate();
    QTest::newRow("iso") << "2008-04-09" << QDate();
    QTest::newRow("empty") << "" << QDate();
    // An input mask left empty, with underscores in place of digits, is not a date.
    QTest::newRow("empty mask") << "__/__/____" << QDate();
}

void TestFormat::parseSpanishDate()
{
    QFETCH(QString, typed);
    QFETCH(QDate, expected);
    const auto d = fmt::parseSpanishDate(typed);
    // A row's invalid QDate stands for "no date expected", so presence is compared with isValid
    // before the value is compared.
    QCOMPARE(d.has_value(), expected.isValid());
    if (d)
        QCOMPARE(*d, expected);
}

void TestFormat::parseIsoDate_data()
{
    QTest::addColumn<QString>("iso");
    QTest::addColumn<QDate>("expected");
    // Only zero-padded yyyy-mm-dd is accepted. A time may follow after a blank or a T, but it must
    // itself be valid, and any other trailing text is refused.
    QTest::newRow("date") << "2008-04-09" << QDate(2008, 4, 9);
    QTest::newRow("with time") << "2008-04-09 10:30:00" << QDate(2008, 4, 9);
    QTest::newRow("invalid day") << "2008-02-30" << QDate();
    QTest::newRow("no zero padding") << "2008-4-9" << QDate();
    QTest::newRow("a letter for a digit") << "2008-04-0x" << QDate();
    QTest::newRow("a sign in the year") << "+008-04-09" << QDate();
    QTest::newRow("month 13") << "2008-13-01" << QDate();
    // A year below 1000 is accepted when written with four digits.
    QTest::newRow("year before 1000") << "0999-12-31" << QDate(999, 12, 31);
    QTest::newRow("with T and time") << "2008-04-09T10:30" << QDate(2008, 4, 9);
    QTest::newRow("with a bad time") << "2008-04-09 25:00" << QDate();
    QTest::newRow("trailing rubbish") << "2008-04-09x" << QDate();
    QTest::newRow("spanish") << "09/04/2008" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void TestFormat::parseIsoDate()
{
    QFETCH(QString, iso);
    QFETCH(QDate, expected);
    const auto d = fmt::parseIsoDate(iso);
    QCOMPARE(d.has_value(), expected.isValid());
    if (d)
        QCOMPARE(*d, expected);
}

void TestFormat::dateTexts()
{
    const QDate d(2008, 4, 9);
    // isoDate writes yyyy-mm-dd, boxDate writes day/month/year and gridDate writes the month first
    // without zero padding.
    QCOMPARE(fmt::isoDate(d), QStringLiteral("2008-04-09"));
    QCOMPARE(fmt::boxDate(d), QStringLiteral("09/04/2008"));
    QCOMPARE(fmt::gridDate(d), QStringLiteral("4/9/2008"));
    QCOMPARE(fmt::isoDateTime(QDateTime(d, QTime(14, 7, 5))), QStringLiteral("2008-04-09 14:07:05"));
    // A null QDate gives empty text in every form, never a placeholder date.
    QCOMPARE(fmt::isoDate(QDate()), QString());
    QCOMPARE(fmt::boxDate(QDate()), QString());
    // boxDate pads the year to four digits, so year 999 is written 0999.
    QCOMPARE(fmt::boxDate(QDate(999, 1, 2)), QStringLiteral("02/01/0999"));
    QCOMPARE(fmt::boxDate(QDate(2031, 12, 31)), QStringLiteral("31/12/2031"));
    QCOMPARE(fmt::gridDate(QDate()), QString());
}

TALLER_TEST_GUILESS_MAIN(TestFormat)
#include "tst_format.moc"
