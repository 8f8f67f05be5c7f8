/*
 * Reads, checks and shows back what the user types into a line edit that holds a number or a date.
 * `read(Kind, …)` does all the checking. A date has its mask stripped and is parsed as written, or
 * as packed digits. A number is first checked by `fmt::numberText`, parsed as a `Decimal`, held to
 * its kind's range and sign, and given its shown text by `show()`. `attach()` stores a box's kind
 * and sign as widget properties and reads the box again when it loses focus. `kindOf`,
 * `takesSign`, `read(box)` and `boxesOf` find a box's kind and sign through those properties.
 * `number()` and `date()` turn a refused reading into a thrown `Refused`.
 */
#include "typedbox.h"

#include "format.h"
#include "keys.h"
#include "modal.h"

#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <limits>

namespace typedbox {

namespace {

// These property names are how `kindOf`, `takesSign` and `boxesOf` recognise a box that `attach`
// set up.
const char *const kindProperty = "typedboxKind";
const char *const signProperty = "typedboxSign";

// Grouped digits with at least `least` and at most four decimals: "1.234,50", "0,125", "3".
QString grouped(const Decimal &d, int least)
{
    // Trailing zeros are trimmed until only `least` decimals remain. With least 2, "1.234,5000"
    // becomes "1.234,50". With least 0, "3,0000" becomes "3," and then loses its comma.
    QString text = d.fixed(4);
    const int comma = text.indexOf(QLatin1Char(','));
    if (comma < 0)
        return text;
    while (text.size() > comma + 1 + least && text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char(',')))
        text.chop(1);
    return text;
}

// What is left of a date box's text without its mask: "" for "__/__/____" or "//".
QString withoutMask(const QString &typed)
{
    // Underscores and slashes are stripped only to test for emptiness. The returned text keeps its
    // slashes, so "12/03/____" gives "12/03/".
    QString t = typed;
    t.remove(QLatin1Char('_'));
    t = t.trimmed();
    if (t.remove(QLatin1Char('/')).trimmed().isEmpty())
        return QString();
    return typed.trimmed().remove(QLatin1Char('_'));
}

// Only the message is set here; valid and empty stay false, and number, date and shown keep their
// defaults.
Reading refused(const QString &why)
{
    Reading r;
    r.refusal = why;
    return r;
}

}  // namespace

QString show(Kind kind, const Decimal &number)
{
    switch (kind) {
    case Kind::Amount:
        return grouped(number, 2);
    case Kind::Quantity: {
        // A whole number of thousands is shown as a quantity is usually typed, without its one grouping point
        // ("1250"; "1.250" reads as the same).
        QString text = grouped(number, 0);
        // One grouping point and no decimals means the point is dropped: "1.250" becomes "1250".
        // "1.250.000" and "1.250,5" are left as they are.
        if (!text.contains(QLatin1Char(',')) && text.count(QLatin1Char('.')) == 1)
            text.remove(QLatin1Char('.'));
        return text;
    }
    case Kind::Percent:
    case Kind::Discount:
        return number.plain();
    case Kind::Whole:
        // Integer division truncates any fraction. `read` never passes a fraction for this kind,
        // because it refuses a decimal separator.
        return QString::number(number.units() / Decimal::Scale);
    case Kind::Date:
        break;
    }
    return QString();
}

Reading read(Kind kind, const QString &typed, Sign sign)
{
    if (kind == Kind::Date) {
        const QString t = withoutMask(typed);
        Reading r;
        if (t.isEmpty()) {
            r.valid = r.empty = true;
            return r;
        }
        std::optional<QDate> d = fmt::parseSpanishDate(t);
        // Eight or six digits typed without the separators: day, month, year.
        static const QRegularExpression digits(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2}|\\d{4})$"));
        // The packed-digit form is tried only when the text itself did not parse: "120324" is
        // tried again as "12/03/24", and "12032024" as "12/03/2024".
        if (const auto m = digits.match(t); !d && m.hasMatch())
            d = fmt::parseSpanishDate(m.captured(1) + QLatin1Char('/') + m.captured(2) + QLatin1Char('/') + m.captured(3));
        if (!d || !d->isValid())
            return refused(notADate());
        r.valid = true;
        r.date = *d;
        r.shown = fmt::boxDate(*d);
        return r;
    }
    Reading r;
    if (typed.trimmed().isEmpty() || typed.trimmed() == QString(QChar(0x00A0))) {
        r.valid = r.empty = true;
        return r;
    }
    // The `numberText` result is kept because Discount and Whole use it to see whether a decimal
    // separator was typed. If it rejects the text, the parse is skipped and the text is refused as
    // not a number.
    const std::optional<fmt::NumberText> text = fmt::numberText(typed);
    const std::optional<Decimal> n = text ? Decimal::parse(typed) : std::nullopt;
    if (!n)
        return refused(notANumber());
    switch (kind) {
    case Kind::Percent:
        if (*n < Decimal(0) || *n > Decimal(100))
            return refused(notAPercent());
        break;
    case Kind::Discount:
        // Any typed separator is refused here, even in "15,0".
        if (text->decimalSeparator || *n < Decimal(0) || *n > Decimal(100))
            return refused(notADiscount());
        break;
    case Kind::Whole:
        if (text->decimalSeparator)
            return refused(notAWhole());
        // Only the whole part is checked, and it must fit a qint32.
        if (n->units() / Decimal::Scale > std::numeric_limits<qint32>::max()
            || n->units() / Decimal::Scale < std::numeric_limits<qint32>::min())
            return refused(notANumber());
        break;
    default:
        // Amounts and quantities keep to what the amount type holds with room for a line's product and a
        // document's sum: up to a thousand million, to the ten-thousandth.
        if (*n > Decimal(999999999) || *n < Decimal(-999999999))
            return refused(notANumber());
        break;
    }
    // A percentage and a discount have refused a value below 0 with their own message.
    if (sign == Sign::None && *n < Decimal(0))
        return refused(negative());
    r.valid = true;
    r.number = *n;
    // `attach` writes this text back into the box when the box is left.
    r.shown = show(kind, *n);
    return r;
}

int maxLength(Kind kind)
{
    switch (kind) {
    case Kind::Amount:
    case Kind::Quantity:
        return 20;  // "-999.999.999,9999" and blanks a paste brings
    case Kind::Percent:
    case Kind::Discount:
        return 10;
    case Kind::Whole:
        return 14;
    case Kind::Date:
        return 10;
    }
    return 20;
}

void attach(QLineEdit *box, Kind kind, Sign sign)
{
    box->setProperty(kindProperty, int(kind));
    box->setProperty(signProperty, int(sign));
    box->setMaxLength(maxLength(kind));
    // The QPointer is checked again after the modal message box, because the box may have been
    // destroyed while that box was open.
    QPointer<QLineEdit> guarded(box);
    keys::onLostFocus(box, [guarded] {
        // A box that is read-only or disabled is not checked when it is left.
        if (!guarded || guarded->isReadOnly() || !guarded->isEnabled())
            return;
        const Reading r = read(guarded);
        if (r.valid) {
            // An empty reading shows "", so a box that holds only blanks is cleared.
            if (guarded->text() != r.shown)
                guarded->setText(r.shown);
            return;
        }
        modal::MsgBox(r.refusal, modal::Critical);
        if (!guarded)
            return;
        // Back to the box once the focus has settled where the user sent it.
        QTimer::singleShot(0, guarded, [guarded] {
            if (!guarded)
                return;
            guarded->setFocus(Qt::OtherFocusReason);
            guarded->selectAll();
        });
    });
}

Kind kindOf(const QLineEdit *box)
{
    const QVariant k = box->property(kindProperty);
    // An unattached box reads as a Quantity that takes a sign.
    return k.isValid() ? Kind(k.toInt()) : Kind::Quantity;
}

bool takesSign(const QLineEdit *box)
{
    const QVariant s = box->property(signProperty);
    return !s.isValid() || Sign(s.toInt()) == Sign::Allowed;
}

Reading read(const QLineEdit *box)
{
    return read(kindOf(box), box->text(), takesSign(box) ? Sign::Allowed : Sign::None);
}

QList<QLineEdit *> boxesOf(const QWidget *window)
{
    QList<QLineEdit *> boxes;
    // Each attached box is found, at any depth under the widget.
    for (QLineEdit *box : window->findChildren<QLineEdit *>())
        if (box->property(kindProperty).isValid())
            boxes.append(box);
    return boxes;
}

namespace {

// An empty box that is not required passes back the reading's default number.
Decimal valueOf(const Reading &r, bool required)
{
    if (!r.valid)
        throw Refused(r.refusal);
    if (r.empty && required)
        throw Refused(notANumber());
    return r.number;
}

}  // namespace

Decimal number(Kind kind, const QString &text, bool required)
{
    // Text read by kind alone takes the default `Sign::Allowed`, so a negative value is accepted
    // here.
    return valueOf(read(kind, text), required);
}

Decimal number(const QLineEdit *box, bool required)
{
    return valueOf(read(box), required);
}

QDate date(const QString &text, bool required)
{
    const Reading r = read(Kind::Date, text);
    // Every failure, whatever its own message, throws `notADate()`. An empty text that is not
    // required returns a null date.
    if (!r.valid || (r.empty && required))
        throw Refused(notADate());
    return r.date;
}

}  // namespace typedbox
