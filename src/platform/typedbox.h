// What a user types into a box that holds an amount, a quantity, a percentage, a whole number or a date: one
// reading for every box of the program (fmt::numberText, fmt::parseSpanishDate), the value shown back as it will
// be stored when the box is left, and a text that is not a value of the box's kind refused there and again when
// the window stores it. A handler reads a box's value with the functions below: a refused text throws
// typedbox::Refused, which Form::run shows as a message, and the action stores nothing.
#pragma once

#include "decimal.h"
#include "refusal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <stdexcept>

class QLineEdit;
class QWidget;

namespace typedbox {

enum class Kind {
    Amount,    // money and prices: shown with two decimals at least, up to four ("1.234,50", "0,125")
    Quantity,  // units, hours, stock: shown with the decimals it has ("3", "2,5", "1.250")
    Percent,   // a tax rate or a document's discount: from 0 to 100 ("16", "7,5")
    Whole,     // a whole number that fits the file's whole-number columns ("125000"), without grouping
    Date,      // "dd/mm/yyyy"
    Discount,  // a line's, an article's or a client's discount: a whole percentage from 0 to 100 ("15")
};

// Whether a box takes a value below zero. Most boxes hold what is never negative (a price, a payment, hours, a
// day): their number key filter drops a typed "-" and a negative value that reaches them another way (pasted) is
// refused. A box whose value may be negative (a sale line's units, which give stock back) says so when it is made.
enum class Sign {
    None,     // no sign is typed and no negative value is read
    Allowed,  // "-5" reads as minus five
};

// The messages of a refused text (the data layer refuses values with them too).
using refusal::negative;
using refusal::notADate;
using refusal::notADiscount;
using refusal::notANumber;
using refusal::notAPercent;
using refusal::notAWhole;

// What a text stands for in a box of a kind (and of a sign).
struct Reading {
    bool valid = false;  // a value of the kind, or nothing typed
    bool empty = false;  // nothing typed (blanks only, or the empty date mask)
    Decimal number;      // the value of a number kind (0 when empty)
    QDate date;          // the value of a date box (null when empty)
    QString shown;       // the text the box shows back: the value as it is stored ("" when empty)
    QString refusal;     // why it is refused, when not valid
};
// A text read as its kind alone takes a sign; read with Sign::None a negative value is refused (`negative()`, or
// the kind's own message when its range starts at 0: a percentage, a discount).
Reading read(Kind kind, const QString &typed, Sign sign = Sign::Allowed);
// What a box's text stands for, read as the box's kind and sign.
Reading read(const QLineEdit *box);
// The text a box of that kind shows for a value.
QString show(Kind kind, const Decimal &number);

// The longest text a box of the kind takes (what its column holds).
int maxLength(Kind kind);

// Makes a line edit a box of that kind and sign: its length is limited; when the focus leaves it for another
// control of its window, its text is read: a value is shown back as it will be stored, a text that is not one is
// refused with its message (a critical message box) and the focus goes back to the box with the text selected.
// Typed and pasted text are read alike: a key filter a window gives a number box may drop letters (keys::Number)
// but lets every character that may stand in the box's number reach the box as it is typed (a sign only when the
// box takes one).
void attach(QLineEdit *box, Kind kind, Sign sign = Sign::None);
// The line edits of a window (or any widget) that are typed boxes, in the order they were made.
QList<QLineEdit *> boxesOf(const QWidget *window);
// The kind a box was made with (Kind::Quantity for a box that was not attached).
Kind kindOf(const QLineEdit *box);
// Whether the box takes a value below zero (a box that was not attached says nothing against a sign).
bool takesSign(const QLineEdit *box);

// A refused value: the message is what the user is shown.
using refusal::Refused;

// The value a box holds, read as its kind and sign. A text that is not a value throws Refused with its message; an
// empty box reads as 0 (a null date) unless `required`, when it is refused as well.
Decimal number(const QLineEdit *box, bool required = false);
Decimal number(Kind kind, const QString &text, bool required = false);
QDate date(const QString &text, bool required = true);

}  // namespace typedbox
