#include "format.h"

#include "decimal.h"

#include <QRegularExpression>
#include <QTime>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fmt {

namespace {

// Puts a point before each complete group of three digits counted from the right, never before the
// first digit: "1234567" -> "1.234.567", "123" stays "123". It expects bare digits; the sign is
// added by the caller.
QString grouped(const QString &whole)
{
    QString out;
    const qsizetype n = whole.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char('.');
        out += whole.at(i);
    }
    return out;
}

// Up to 15 significant digits, fixed notation, no grouping, no trailing zeros.
QString shortNumber(double value, QChar decimalSeparator)
{
    // Infinity and NaN have no digits to place, so Qt's own text for them is returned.
    if (!std::isfinite(value))
        return QString::number(value);
    // A whole number of up to 15 digits is its digits (the lists show rowids and quantities by the thousand).
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return QString::number(qlonglong(value));
    // A fraction goes through the 15 shown digits: 185.6 gives whole "185" and fraction
    // "600000000000", whose trailing zeros the loop below drops, leaving "185" and "6".
    NumberText d = shownDigits(value);
    while (d.whole.size() > 1 && d.whole.front() == QLatin1Char('0'))
        d.whole.remove(0, 1);
    // A value below one has an empty whole part in shownDigits; it is written "0", as in "0,25".
    if (d.whole.isEmpty())
        d.whole = QStringLiteral("0");
    while (!d.fraction.isEmpty() && d.fraction.back() == QLatin1Char('0'))
        d.fraction.chop(1);
    if (d.whole == QLatin1String("0") && d.fraction.isEmpty())
        d.negative = false;
    QString out = d.negative ? QStringLiteral("-") : QString();
    out += d.whole;
    if (!d.fraction.isEmpty())
        out += decimalSeparator + d.fraction;
    return out;
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isPlaceholder(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#');
}

// Copies the text before the first placeholder (0 or #) and after the last one as it stands; only
// the body between them decides the digits.
QString formatNumber(double value, const QString &pattern)
{
    int first = -1;
    int last = -1;
    for (int i = 0; i < pattern.size(); ++i) {
        if (isPlaceholder(pattern[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // A pattern without any placeholder is returned unchanged, whatever the value.
    if (first < 0)
        return pattern;
    if (!std::isfinite(value))
        return QString::number(value);
    const QString prefix = pattern.left(first);
    const QString body = pattern.mid(first, last - first + 1);
    const QString suffix = pattern.mid(last + 1);

    // In the body, a point parts whole from fraction, and any comma in the whole part turns on
    // grouping. Each 0 of the whole part is a digit always written. In the fraction a 0 is a
    // decimal always written and a # one written only when it is not a trailing zero. "#,##0.00"
    // gives grouping, minWhole 1, fixedDecimals 2, decimals 2.
    const int dot = body.indexOf(QLatin1Char('.'));
    const QString wholePart = dot < 0 ? body : body.left(dot);
    const QString fractionPart = dot < 0 ? QString() : body.mid(dot + 1);
    const bool grouping = wholePart.contains(QLatin1Char(','));
    const int minWhole = int(wholePart.count(QLatin1Char('0')));
    const int fixedDecimals = int(fractionPart.count(QLatin1Char('0')));
    const int decimals = fixedDecimals + int(fractionPart.count(QLatin1Char('#')));

    // Rounding to `decimals` places works on the 15 shown digits, so it follows the decimal text a
    // person sees. Zeros past the fixed decimals then go: under "#0.0#" a fraction "50" becomes
    // "5".
    NumberText d = Decimal::roundedDigits(shownDigits(value), decimals);
    while (d.fraction.size() > fixedDecimals && d.fraction.back() == QLatin1Char('0'))
        d.fraction.chop(1);
    QString whole = d.whole;
    // With no 0 in the whole part, a zero whole vanishes ("#.##": 0.5 -> ",5"); with several, the
    // whole is padded ("0000": 42 -> "0042").
    if (whole == QLatin1String("0") && minWhole == 0)
        whole.clear();
    if (whole.size() < minWhole)
        whole.prepend(QString(minWhole - whole.size(), QLatin1Char('0')));

    // The minus sign stands before the prefix, and the decimal separator written is a comma
    // whatever the pattern uses: 1234.5 under "#,##0.00" -> "1.234,50".
    QString out = d.negative ? QStringLiteral("-") : QString();
    out += prefix;
    out += grouping ? grouped(whole) : whole;
    if (!d.fraction.isEmpty())
        out += QLatin1Char(',') + d.fraction;
    out += suffix;
    return out;
}

// Zero-padded to two digits: 7 -> "07"; a number of three digits or more is written whole.
QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Day, month, year, hour, minute and second letters; "m" after an hour or before a second means minutes.
QString formatDateTime(const QDateTime &dt, const QString &pattern)
{
    // The pattern is first cut into runs of one letter, in any case, and single literal
    // characters, so that each m run can be judged by its neighbours: "dd/mm/yyyy" gives d×2, '/',
    // m×2, '/', y×4.
    struct Token
    {
        QChar letter;  // lower case; null for literal text
        int count;
        QString literal;
    };
    QList<Token> tokens;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern[i].toLower();
        if (QStringLiteral("dmyhns").contains(c)) {
            int j = i;
            while (j < pattern.size() && pattern[j].toLower() == c)
                ++j;
            tokens.append({c, j - i, QString()});
            i = j;
        } else {
            tokens.append({QChar(), 0, QString(pattern[i])});
            ++i;
        }
    }

    const QDate date = dt.date();
    const QTime time = dt.time();
    QString out;
    QChar previousLetter;
    for (int k = 0; k < tokens.size(); ++k) {
        const Token &t = tokens[k];
        if (t.letter.isNull()) {
            out += t.literal;
            continue;
        }
        // Two letters or more pad to two digits; a single letter writes the plain number, "d"
        // giving "5" where "dd" gives "05".
        const bool wide = t.count >= 2;
        const QChar l = t.letter;
        if (l == QLatin1Char('d')) {
            out += wide ? twoDigits(date.day()) : QString::number(date.day());
        } else if (l == QLatin1Char('y')) {
            // Three or more y's give the year in four digits, one or two only its last two: 1987
            // -> "87".
            out += t.count >= 3 ? QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'))
                                : twoDigits(date.year() % 100);
        } else if (l == QLatin1Char('h')) {
            out += wide ? twoDigits(time.hour()) : QString::number(time.hour());
        } else if (l == QLatin1Char('n')) {
            out += wide ? twoDigits(time.minute()) : QString::number(time.minute());
        } else if (l == QLatin1Char('s')) {
            out += wide ? twoDigits(time.second()) : QString::number(time.second());
        } else {  // 'm'
            // An m run means minutes when the letter run before it is h, or the next letter run
            // after it (literals skipped) is s. So it is minutes in "hh:mm" and "mm:ss", and the
            // month in "dd/mm/yyyy".
            QChar nextLetter;
            for (int n = k + 1; n < tokens.size() && nextLetter.isNull(); ++n)
                nextLetter = tokens[n].letter;
            const bool minutes = previousLetter == QLatin1Char('h') || nextLetter == QLatin1Char('s');
            const int n = minutes ? time.minute() : date.month();
            out += wide ? twoDigits(n) : QString::number(n);
        }
        previousLetter = l;
    }
    return out;
}

std::optional<QTime> parseTime(const QString &text)
{
    // Hours of one or two digits and minutes of two, then optional seconds and a fraction of up to
    // three digits that is matched but dropped. QTime then refuses an hour past 23, or minutes or
    // seconds past 59.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.\\d{1,3})?)?$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
    if (!t.isValid())
        return std::nullopt;
    return t;
}

std::optional<QDateTime> dateTimeOf(const QVariant &value)
{
    // Dates get midnight, and a time alone is set on 30 December 1899, the day zero the SQL
    // functions count dates from. That way both kinds can go through formatDateTime.
    switch (value.typeId()) {
    case QMetaType::QDate:
        if (!value.toDate().isValid())
            return std::nullopt;
        return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QDateTime:
        if (!value.toDateTime().isValid())
            return std::nullopt;
        return value.toDateTime();
    case QMetaType::QTime:
        if (!value.toTime().isValid())
            return std::nullopt;
        return QDateTime(QDate(1899, 12, 30), value.toTime());
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        // ISO text is tried first. parseIsoDate has already refused a text whose part after the
        // tenth character is no time, so the text from position 11 reads as one here.
        if (const auto d = parseIsoDate(text)) {
            const auto t = text.size() > 10 ? parseTime(text.mid(11)) : std::optional<QTime>(QTime(0, 0));
            return QDateTime(*d, t.value_or(QTime(0, 0)));
        }
        // Then a typed d/m/yyyy date, taken from before the first space; a time after it that does
        // not read refuses the whole text rather than being dropped.
        const QString datePart = text.section(QLatin1Char(' '), 0, 0);
        if (const auto d = parseSpanishDate(datePart)) {
            const QString timePart = text.section(QLatin1Char(' '), 1).trimmed();
            QTime t(0, 0);
            if (!timePart.isEmpty()) {
                const auto parsed = parseTime(timePart);
                if (!parsed)
                    return std::nullopt;
                t = *parsed;
            }
            return QDateTime(*d, t);
        }
        // Last, a text that is only a time.
        const auto t = parseTime(text);
        if (t)
            return QDateTime(QDate(1899, 12, 30), *t);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Any of the letters d, m, y, h, n, s in any case makes a date pattern, so a numeric pattern must
// contain none of them.
bool isDatePattern(const QString &pattern)
{
    for (QChar c : pattern) {
        if (QStringLiteral("dmyhns").contains(c.toLower()))
            return true;
    }
    return false;
}

}  // namespace

// Only values held as Qt numeric types count; a QString "12" or a bool is not numeric, and
// format() reads text through parseStoredNumber instead.
bool isNumeric(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

QString money(double value)
{
    return formatNumber(value, QStringLiteral("#,##0.00"));
}

QString format(const QVariant &value, const QString &pattern)
{
    // An invalid or null value is empty text whatever the pattern.
    if (!value.isValid() || value.isNull())
        return QString();
    if (isDatePattern(pattern)) {
        const auto dt = dateTimeOf(value);
        // Under a date pattern, a value that reads as no date shows as its own text.
        return dt ? formatDateTime(*dt, pattern) : value.toString();
    }
    if (isNumeric(value))
        return formatNumber(value.toDouble(), pattern);
    // A value as the file or a list keeps it: "1.125" with its point as the decimal one.
    const QString text = value.toString();
    const auto n = parseStoredNumber(text);
    return n ? formatNumber(*n, pattern) : text;
}

QString plainNumber(double value)
{
    return shortNumber(value, QLatin1Char(','));
}

QString gridNumber(double value)
{
    return shortNumber(value, QLatin1Char('.'));
}

// Collects plain number text character by character and reads it at the end: "-1.5e3x" collects
// "-1.5e3" and stops at x. A d counts as an exponent letter as e does, and is written as e.
double val(const QString &text)
{
    // Blanks (space, tab, line feed) are skipped wherever they stand: "1 2" reads 12.
    QString number;
    bool digitsSeen = false;
    bool pointSeen = false;
    bool exponentSeen = false;
    bool exponentDigits = false;
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            continue;
        if (isDigit(c)) {
            number += c;
            if (exponentSeen)
                exponentDigits = true;
            else
                digitsSeen = true;
        } else if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && number.isEmpty()) {
            // A sign is kept only as the very first character or just after the exponent letter;
            // any other sign ends the number, so "3-2" reads 3.
            number += c;
        } else if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && exponentSeen && !exponentDigits
                   && number.back().toLower() == QLatin1Char('e')) {
            number += c;
        } else if (c == QLatin1Char('.') && !pointSeen && !exponentSeen) {
            // A second point, or one inside the exponent, ends the number: "1.2.3" reads 1.2.
            number += c;
            pointSeen = true;
        } else if ((c.toLower() == QLatin1Char('e') || c.toLower() == QLatin1Char('d')) && digitsSeen && !exponentSeen) {
            number += QLatin1Char('e');
            exponentSeen = true;
        } else {
            break;
        }
    }
    // No digit before the exponent ("-", ".", "e5", "abc") reads 0.
    if (!digitsSeen)
        return 0.0;
    if (exponentSeen && !exponentDigits) {
        // "12e" or "12e-": the exponent never started.
        while (!number.isEmpty() && !isDigit(number.back()))
            number.chop(1);
    }
    bool ok = false;
    const double v = number.toDouble(&ok);
    return ok ? v : 0.0;
}

std::optional<NumberText> numberText(const QString &typed)
{
    // Blanks a paste brings along (a no-break space included) are not part of the number.
    QString t = typed;
    t.replace(QChar(0x00A0), QLatin1Char(' '));
    t = t.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    NumberText n;
    // The sign is taken off first, so the rest is checked as digits, points and at most one comma.
    if (t.front() == QLatin1Char('-') || t.front() == QLatin1Char('+')) {
        n.negative = t.front() == QLatin1Char('-');
        t.remove(0, 1);
    }
    // Digits with points grouping them in threes after a first group of one to three digits.
    auto grouped = [](const QString &digits) {
        const QStringList groups = digits.split(QLatin1Char('.'));
        if (groups.size() == 1)
            return true;
        // The first group must have one to three digits and every later one exactly three: ".500"
        // and "1234.567" fail.
        if (groups.first().isEmpty() || groups.first().size() > 3)
            return false;
        for (int i = 1; i < groups.size(); ++i)
            if (groups.at(i).size() != 3)
                return false;
        return true;
    };
    const int comma = t.indexOf(QLatin1Char(','));
    // With a comma, a second comma refuses the text, and the points before it must group thousands
    // and are removed. Everything after it is the fraction, so "1.234,50" is whole "1234",
    // fraction "50".
    if (comma >= 0) {
        if (t.indexOf(QLatin1Char(','), comma + 1) >= 0)
            return std::nullopt;
        const QString before = t.left(comma);
        if (!grouped(before))
            return std::nullopt;
        n.whole = QString(before).remove(QLatin1Char('.'));
        n.fraction = t.mid(comma + 1);
        n.decimalSeparator = true;
    } else if (t.count(QLatin1Char('.')) == 1 && !(grouped(t) && t.front() != QLatin1Char('0'))) {
        // A lone point that does not group thousands ("1.500" does) is the decimal point.
        const int dot = t.indexOf(QLatin1Char('.'));
        n.whole = t.left(dot);
        n.fraction = t.mid(dot + 1);
        n.decimalSeparator = true;
    } else {
        // Several points, or a lone one that groups, must all group thousands. "1.500" gives whole
        // "1500" with no decimal separator, and "12.34.5" is refused; "0.500" was read above as a
        // decimal.
        if (!grouped(t))
            return std::nullopt;
        n.whole = QString(t).remove(QLatin1Char('.'));
    }
    // A bare sign or a lone comma leaves no digits and is refused.
    if (n.whole.isEmpty() && n.fraction.isEmpty())
        return std::nullopt;
    // Any kept character that is no digit refuses the text; this is what turns away letters, inner
    // blanks ("1 234") and a second sign ("3--").
    for (const QChar c : n.whole + n.fraction) {
        if (!isDigit(c))
            return std::nullopt;
    }
    return n;
}

std::optional<NumberText> storedNumberText(const QString &text)
{
    // Digits, then a point and digits: what SQL, the amount texts and the lists' own numbers hold.
    const QString t = text.trimmed();
    // Only digits, a point and digits, with an optional leading minus, are read with the point as
    // decimal: "1.125" is one and an eighth here, where numberText would read 1125. Anything else,
    // "1234", "1." or "1.234,5" included, is read as typed.
    int i = t.startsWith(QLatin1Char('-')) ? 1 : 0;
    const int start = i;
    while (i < t.size() && isDigit(t.at(i)))
        ++i;
    const int dot = i;
    if (dot > start && dot < t.size() && t.at(dot) == QLatin1Char('.')) {
        int j = dot + 1;
        while (j < t.size() && isDigit(t.at(j)))
            ++j;
        if (j == t.size() && j > dot + 1) {
            NumberText n;
            n.negative = start == 1;
            n.whole = t.mid(start, dot - start);
            n.fraction = t.mid(dot + 1);
            n.decimalSeparator = true;
            return n;
        }
    }
    return numberText(text);
}

namespace {

std::optional<double> toDouble(const std::optional<NumberText> &n)
{
    if (!n)
        return std::nullopt;
    const QString plain = (n->whole.isEmpty() ? QStringLiteral("0") : n->whole) + QLatin1Char('.')
                          + (n->fraction.isEmpty() ? QStringLiteral("0") : n->fraction);
    bool ok = false;
    const double v = plain.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return n->negative ? -v : v;
}

}  // namespace

std::optional<double> parseNumber(const QString &typed)
{
    return toDouble(numberText(typed));
}

std::optional<double> parseStoredNumber(const QString &text)
{
    return toDouble(storedNumberText(text));
}

NumberText shownDigits(double value)
{
    char buf[40];
    // |value| printed as %.14e is one digit, a point, 14 digits and the exponent; the point is
    // skipped to keep 15 digits, and the exponent gives how many stand before the decimal point.
    // 0.0125 prints "1.25000000000000e-02", so point is -1, whole is empty and fraction is "0"
    // followed by the 15 digits. 1.5e20 has point 21, so six zeros follow the digits.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    QString digits = QString::fromLatin1(buf, 1) + QString::fromLatin1(buf + 2, 14);
    const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    // `point` digits stand before the decimal point.
    const int point = exponent + 1;
    NumberText n;
    // The sign comes from the sign bit, so -0.0 is marked negative.
    n.negative = std::signbit(value);
    n.decimalSeparator = true;
    if (point < 1) {
        n.fraction = QString(-point, QLatin1Char('0')) + digits;
    } else if (point >= digits.size()) {
        n.whole = digits + QString(point - digits.size(), QLatin1Char('0'));
    } else {
        n.whole = digits.left(point);
        n.fraction = digits.mid(point);
    }
    return n;
}

namespace {

// The number that n digits (0-9) from i make, or -1 where one is no digit.
int digitsAt(const QString &text, int i, int n)
{
    int value = 0;
    for (int k = i; k < i + n; ++k) {
        const QChar c = text.at(k);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// Two digits of a number at out.
void twoDigits(char *out, int value)
{
    out[0] = char('0' + value / 10);
    out[1] = char('0' + value % 10);
}

}  // namespace

std::optional<QDate> parseIsoDate(const QString &iso)
{
    // Read by hand: every date a list shows comes through here.
    if (iso.size() < 10 || iso.at(4) != QLatin1Char('-') || iso.at(7) != QLatin1Char('-'))
        return std::nullopt;
    // Fixed places: the year at 0-3, the month at 5-6 and the day at 8-9, each all digits, with
    // '-' at 4 and 7.
    const int year = digitsAt(iso, 0, 4), month = digitsAt(iso, 5, 2), day = digitsAt(iso, 8, 2);
    if (year < 0 || month < 0 || day < 0)
        return std::nullopt;
    // Past the tenth character there must be a space or T and a time parseTime reads; anything
    // else refuses the whole date.
    if (iso.size() > 10) {
        const QChar sep = iso[10];
        if ((sep != QLatin1Char(' ') && sep != QLatin1Char('T')) || !parseTime(iso.mid(11)))
            return std::nullopt;
    }
    // QDate refuses a day the month lacks, such as day 30 of month 2.
    const QDate d(year, month, day);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QString isoDate(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString isoDateTime(const QDateTime &dateTime)
{
    return dateTime.isValid() ? dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

std::optional<QDate> parseSpanishDate(const QString &typed)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4}|\\d{1,2})$"));
    const auto m = re.match(typed.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    int year = m.captured(3).toInt();
    // One or two year digits: 29 -> 2029, 30 -> 1930; three digits do not match the pattern at
    // all.
    if (m.captured(3).size() <= 2)
        year += year < 30 ? 2000 : 1900;
    // The first number is the day, the second the month.
    const QDate d(year, m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QString boxDate(const QDate &date)
{
    if (!date.isValid())
        return QString();
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    // Years outside 1-9999 take Qt's own text. Inside that range the ten characters are written by
    // hand: day 5, month 3, year 1987 -> "05/03/1987".
    if (year < 1 || year > 9999)
        return date.toString(QStringLiteral("dd/MM/yyyy"));
    char text[10] = {0, 0, '/', 0, 0, '/', 0, 0, 0, 0};
    twoDigits(text, day);
    twoDigits(text + 3, month);
    twoDigits(text + 6, year / 100);
    twoDigits(text + 8, year % 100);
    return QString::fromLatin1(text, 10);
}

QString gridDate(const QDate &date)
{
    // Month and day without leading zeros, in the grid's month-first order.
    return date.isValid() ? date.toString(QStringLiteral("M/d/yyyy")) : QString();
}

}  // namespace fmt
