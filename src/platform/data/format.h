// Numbers, money and dates as the windows show and read them: Spanish decimal comma, point grouping,
// "dd/mm/yyyy" in boxes; the grid's own "m/d/yyyy" and decimal point; ISO text in the database file.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace fmt {

// "#,##0.00": 1234.5 -> "1.234,50", -0.5 -> "-0,50". Rounded half away from zero.
QString money(double value);
// A value written after a pattern: the numeric patterns the windows use ("#,##0.00", "0.00", "0000", "#0.00",
// "00") and date patterns ("dd/mm/yyyy", "hh:mm" ...). A text value is read as parseStoredNumber reads it.
QString format(const QVariant &value, const QString &pattern);
// Plain number text with a decimal comma and no grouping: 185.6 -> "185,6", 3.0 -> "3".
QString plainNumber(double value);
// The same with a decimal point, as the grid shows numbers: 185.6 -> "185.6".
QString gridNumber(double value);

// The leading number of a text, reading a point as the decimal separator and stopping at the first character
// that cannot continue it ("12,5 kg" -> 12, "3.5abc" -> 3.5); blanks are skipped; "" -> 0.
double val(const QString &text);
// The one reading of a number typed in Spanish form, which every box, record set and amount uses: blanks
// around it are dropped; a sign may lead; a comma is the decimal separator and points before it group
// thousands in threes ("1.234,50"). Without a comma, several points group thousands ("1.234.567"), and so does
// a lone point followed by exactly three digits after a first group of one to three that does not begin with 0
// ("1.500" is one thousand five hundred, as a Spanish office writes it); any other lone point is the decimal
// separator ("12.5", "1.5", "12.25", "1.2345", "0.125", "1234.567"). Anything else ("3--", "1-2", "1,234,5",
// "12.34,5", "1 234", letters) is not a number. The digits are kept as typed.
struct NumberText {
    bool negative = false;
    QString whole;      // digits, without grouping; may be empty (",5")
    QString fraction;   // digits after the decimal separator; may be empty
    bool decimalSeparator = false;  // a decimal comma or point was typed ("1,", "2,5", "12.5"; not "1.500")
};
std::optional<NumberText> numberText(const QString &typed);
// The same reading as a binary number (for showing and sorting; amounts are read as Decimal::parse).
std::optional<double> parseNumber(const QString &typed);
// A number as the file, SQL and the lists keep it in text: digits with a point as the decimal separator and no
// grouping ("1234.5", "-0.125", "1.125"), read with that point as the decimal one; any other text is read as
// typed (numberText). nullopt when it is no number.
std::optional<NumberText> storedNumberText(const QString &text);
// The same as a binary number (format() reads a text value so, and a list sorts its cells so).
std::optional<double> parseStoredNumber(const QString &text);
// What a finite binary number shows as: its 15 significant digits, placed about the decimal point (1.005, held
// as 1.00499999999999989..., is "1" and "00500000000000"). format() rounds these to its pattern.
NumberText shownDigits(double value);

// Dates. ISO "yyyy-MM-dd" (optionally " HH:mm:ss") is the stored form.
std::optional<QDate> parseIsoDate(const QString &iso);
QString isoDate(const QDate &date);
QString isoDateTime(const QDateTime &dateTime);
// A date typed as "d/m/yyyy" or "dd/mm/yy" (two-digit years 00-29 are read as 20xx, 30-99 as 19xx). nullopt
// when not a valid date.
std::optional<QDate> parseSpanishDate(const QString &typed);
// Box text "dd/mm/yyyy" and grid text "m/d/yyyy".
QString boxDate(const QDate &date);
QString gridDate(const QDate &date);

// A value held as a number of any of Qt's kinds (not text that reads as one).
bool isNumeric(const QVariant &v);

}  // namespace fmt
