/*
 * Converts column values in both directions, by the column's kind: stored value to screen text,
 * typed text to stored value, and checks and normalisation before writing. kindFromDeclaredType
 * picks the kind from the declared SQL type. shownText serves both boxText and gridText, which
 * differ only in their yes/no words. fromTyped returns text it cannot read unchanged, so that
 * refusal can turn it down at the save. forStorage is the last step before the write; it rewrites
 * Decimals, money, dates and yes/no values.
 */
#include "valuetext.h"

#include "decimal.h"
#include "format.h"
#include "refusal.h"

#include <QRegularExpression>
#include <cmath>

namespace valuetext {

// The order of the tests matters because one type name can hold another: "AMOUNTTEXT" holds "TEXT"
// and "DATETIME" holds "DATE", so the longer name is tested first. Counter is never returned here.
ColumnKind kindFromDeclaredType(const QString &declared)
{
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("AMOUNTTEXT")))
        return ColumnKind::AmountText;
    if (t.contains(QLatin1String("MONEY")) || t.contains(QLatin1String("CURRENCY")))
        return ColumnKind::Money;
    if (t.contains(QLatin1String("DATETIME")))
        return ColumnKind::DateTime;
    if (t.contains(QLatin1String("DATE")))
        return ColumnKind::Date;
    if (t.contains(QLatin1String("YESNO")) || t.contains(QLatin1String("BOOL")))
        return ColumnKind::YesNo;
    if (t.contains(QLatin1String("INT")))
        return ColumnKind::Whole;
    if (t.contains(QLatin1String("DOUBLE")) || t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOAT"))
        || t.contains(QLatin1String("NUMERIC")) || t.contains(QLatin1String("DECIMAL")))
        return ColumnKind::Number;
    if (t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("CHAR")))
        return ColumnKind::Text;
    return ColumnKind::Other;
}

// Bool is not counted as a number here; refusal accepts it on its own terms.
static bool isNumber(const QVariant &v)
{
    const int id = v.typeId();
    return id == QMetaType::Double || id == QMetaType::LongLong || id == QMetaType::Int || id == QMetaType::Float;
}

// Text that does not start as an ISO date is shown as stored. For "2024-09-23 14:05:00" the time
// is characters 11 to 18, "14:05:00", and it is shown after the date.
static QString dateText(const QVariant &value)
{
    const QString text = value.toString();
    const auto date = fmt::parseIsoDate(text);
    if (!date)
        return text;
    QString shown = fmt::boxDate(*date);
    // A stored time other than midnight is shown after the date.
    if (text.size() > 10) {
        const QString time = text.mid(11, 8);
        if (!time.isEmpty() && time != QLatin1String("00:00:00"))
            shown += QLatin1Char(' ') + time;
    }
    return shown;
}

// A stored value as a user reads it everywhere: dates day first ("23/09/2024"), numbers with a decimal comma
// ("5,9"); a yes/no value in the words given.
static QString shownText(const QVariant &value, ColumnKind kind, const QString &yes, const QString &no)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (kind) {
    case ColumnKind::Date:
    case ColumnKind::DateTime:
        return dateText(value);
    case ColumnKind::YesNo:
        // Any nonzero number reads as yes, so 2 and -1 both do.
        return value.toLongLong() != 0 ? yes : no;
    default:
        if (isNumber(value))
            return fmt::plainNumber(value.toDouble());
        return value.toString();
    }
}

QString boxText(const QVariant &value, ColumnKind kind)
{
    return shownText(value, kind, QStringLiteral("Verdadero"), QStringLiteral("Falso"));
}

QString gridText(const QVariant &value, ColumnKind kind)
{
    return shownText(value, kind, QStringLiteral("True"), QStringLiteral("False"));
}

QVariant fromTyped(const QString &typed, ColumnKind kind)
{
    if (typed.isEmpty())
        return QVariant();
    switch (kind) {
    case ColumnKind::Counter:
    case ColumnKind::Whole: {
        // A fraction or a number beyond the column stays as typed, and the save refuses it.
        const auto n = Decimal::parse(typed);
        // "12" becomes 12. "12,5" is not whole after rounding to 0 decimals, so it stays text.
        // units() is the Decimal's scaled integer, and dividing by Scale gives the whole number.
        if (!n || n->rounded(0) != *n)
            return typed;
        return QVariant(qlonglong(n->units() / Decimal::Scale));
    }
    case ColumnKind::Money:
        // An amount goes from its digits to the file as a Decimal: rounded once, to 4 decimals.
        if (const auto amount = Decimal::parse(typed))
            return QVariant::fromValue(*amount);
        // When Decimal::parse cannot read the amount, the Number parse gets a try before the text
        // is kept as typed.
        [[fallthrough]];
    case ColumnKind::Number: {
        const auto n = fmt::parseNumber(typed);
        if (!n)
            return typed;
        return forStorage(*n, kind);
    }
    case ColumnKind::Date:
    case ColumnKind::DateTime: {
        // Text that is already ISO is kept as it is; only day-first text is converted.
        if (fmt::parseIsoDate(typed))
            return typed;
        // The date mask left empty ("__/__/____") is no date.
        if (QString(typed).remove(QLatin1Char('_')).remove(QLatin1Char('/')).trimmed().isEmpty())
            return QVariant();
        // Only the text before the first space is the date. For "23/09/2024 10:00" the time
        // "10:00" is kept for DateTime and dropped for Date.
        const QString datePart = typed.section(QLatin1Char(' '), 0, 0);
        const auto d = fmt::parseSpanishDate(datePart);
        if (!d)
            return typed;
        QString iso = fmt::isoDate(*d);
        const QString timePart = typed.section(QLatin1Char(' '), 1).trimmed();
        if (kind == ColumnKind::DateTime && !timePart.isEmpty())
            iso += QLatin1Char(' ') + timePart;
        return iso;
    }
    case ColumnKind::YesNo: {
        // Only these four words are no. Any other non-empty text, such as "x", becomes 1.
        const QString t = typed.trimmed().toLower();
        if (t == QLatin1String("0") || t == QLatin1String("false") || t == QLatin1String("falso") || t == QLatin1String("no"))
            return QVariant(qlonglong(0));
        return QVariant(qlonglong(1));
    }
    default:
        return typed;
    }
}

QString refusal(const QVariant &value, ColumnKind kind)
{
    if (!value.isValid() || value.isNull())
        return QString();
    // Bool counts as a number here, so true is accepted in number columns.
    const bool number = isNumber(value) || value.typeId() == QMetaType::Bool;
    switch (kind) {
    case ColumnKind::Counter:
    case ColumnKind::Whole:
        // Only a Double can carry a fraction here: 3.5 is refused and 3.0 is accepted.
        if (!number || (value.typeId() == QMetaType::Double && value.toDouble() != std::trunc(value.toDouble())))
            return refusal::notANumber();
        break;
    case ColumnKind::Number:
    case ColumnKind::Money:
        // The limit is 1e15, so at most 15 whole digits. Infinity and NaN are refused as well.
        if (!number || !std::isfinite(value.toDouble()) || std::fabs(value.toDouble()) >= 1e15)
            return refusal::notANumber();
        break;
    case ColumnKind::AmountText: {
        // Text needs a point as the decimal mark and at most 15 whole digits: "-12.50" passes,
        // while "12,50" and a 16-digit number are refused.
        static const QRegularExpression plain(QStringLiteral("^-?\\d{1,15}(\\.\\d+)?$"));
        if (!number && !plain.match(value.toString()).hasMatch())
            return refusal::notANumber();
        break;
    }
    case ColumnKind::Date:
    case ColumnKind::DateTime:
        if (!fmt::parseIsoDate(value.toString()))
            return refusal::notADate();
        break;
    default:
        break;
    }
    return QString();
}

QVariant forStorage(const QVariant &value, ColumnKind kind)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    if (value.metaType() == QMetaType::fromType<Decimal>()) {
        // An amount is stored as the nearest binary number; in money it already has its 4 decimals.
        const QVariant number(value.value<Decimal>().toDouble());
        // For kinds other than money, the double goes through the rest of the normalisation again,
        // as a plain number.
        return kind == ColumnKind::Money ? number : forStorage(number, kind);
    }
    switch (kind) {
    case ColumnKind::Money:
        if (isNumber(value)) {
            // A binary number is stored as the amount it shows as (1.00005 -> 1,0001).
            const double v = value.toDouble();
            // Infinity and NaN are stored unchanged.
            if (!std::isfinite(v))
                return v;
            if (const auto amount = Decimal::fromShown(v))
                return amount->toDouble();
            // Of 15 whole digits or more, what it shows holds no decimals to round.
            const fmt::NumberText shown = fmt::shownDigits(v);
            // The shown digits are read back with a point, so the stored value equals what the
            // user sees.
            const double whole = QString(shown.whole + QLatin1Char('.') + shown.fraction).toDouble();
            return shown.negative ? -whole : whole;
        }
        break;
    case ColumnKind::Date:
        // A QDateTime in a Date column keeps only its date.
        if (value.typeId() == QMetaType::QDate)
            return fmt::isoDate(value.toDate());
        if (value.typeId() == QMetaType::QDateTime)
            return fmt::isoDate(value.toDateTime().date());
        break;
    case ColumnKind::DateTime:
        if (value.typeId() == QMetaType::QDate)
            return fmt::isoDate(value.toDate());
        if (value.typeId() == QMetaType::QDateTime)
            return fmt::isoDateTime(value.toDateTime());
        break;
    case ColumnKind::YesNo:
        if (value.typeId() == QMetaType::Bool)
            return QVariant(qlonglong(value.toBool() ? 1 : 0));
        // Any nonzero number becomes 1, for example 0.5 becomes 1.
        if (isNumber(value))
            return QVariant(qlonglong(value.toDouble() != 0 ? 1 : 0));
        break;
    default:
        break;
    }
    // Values not matched above, such as text or a kind with no rule, are written as given.
    return value;
}

}  // namespace valuetext
