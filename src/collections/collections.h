// What the collections, receipt, free-invoice and commission windows share: the connection of their data
// controls, the column formats of their lists, the row marks of the choice grids, the steps that pass over a
// failure, the row of buttons at their foot and what they do as they close.
#pragma once

#include "flexgrid.h"
#include "decimal.h"
#include "typedbox.h"

#include <QString>
#include <functional>
#include <memory>

class DataControl;
class Database;
class Form;
class Recordset;

class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace collections {

// Opens a record source with bound values on a data control (of the open database).
void openSource(DataControl *control, const QString &sql, const QVariantList &params = {});
// The record set of a data control, when it is open and has rows (known from its first rows, without the count).
bool hasRows(const DataControl *control);

// A list's money column: "." read as ",", shown "#,##0.00"; a date column shown day first.
void moneyColumn(FlexGrid *grid, int col);
// What such a column shows for a cell's text: "150.5" -> "150,50", "1234.5" -> "1.234,50"; a text that is no
// number is shown as it is.
QString moneyText(const QString &shown);

// The money text of a grid cell or a box ("1.234,50", "150.5") as an exact amount; unreadable is 0.
Decimal readAmount(const QString &text);

// Row marks of the choice grids: a marked row shows the selection colour, the back colour as text and bold
// type in its columns 1 to the last.
void MarcarFila(FlexGrid *grid);
void mark(FlexGrid *grid, int row, bool marked);
// A row counts as marked when its cell in the grid's current column is bold.
bool isMarked(FlexGrid *grid, int row);

// Runs one step of a handler that passes over failures.
void tryStep(const std::function<void()> &step);

// The row of a window's buttons at its foot, kept to the right.
QHBoxLayout *buttonRow(const QList<QPushButton *> &buttons);

// A box of a sundry-invoice window: its object name, first text and whether the user may type in it.
QLineEdit *box(QWidget *parent, const QString &name, const QString &text = QString(), bool readOnly = false);
// The client frame of a sundry invoice ("Cliente:"): code and name shown, the client's id in a hidden box "Text3".
QGroupBox *clientFrame(QWidget *parent, const QString &frameName, QLineEdit *&code, const QString &codeName,
                        QLineEdit *&name, const QString &nameName, QLineEdit *&id);
// The line entry of a sundry invoice: "Concepto:", "Unidades:" (1, a box of the kind given), "Precio Und:" (an
// amount), "Desc:" (0, a percentage) and the button that adds the line. Numbers are right-aligned; units and
// price take the sign given.
QGridLayout *lineEntry(QWidget *parent, QLineEdit *&description, QLineEdit *&units, QLineEdit *&price,
                          QLineEdit *&discount, QPushButton *&add, typedbox::Kind unitsKind, typedbox::Sign sign);
// The discount of a line: a whole percentage from 0 to 100, as the lines keep it. Anything else is refused
// (typedbox::Refused).
Decimal lineDiscount(const QLineEdit *box);
// A line's amount, units × price less the discount percentage, in ten-thousandths; beyond the amount type it is
// refused (Decimal::Overflow).
Decimal lineAmount(const Decimal &units, const Decimal &price, const Decimal &discount);

// A box of an amount stored to the cent (a payment): a box of amounts that, when it is left, shows back the value
// rounded to the cent, as it will be stored.
void centAmountBox(QLineEdit *box);
// The value of such a box, to the cent; empty or not an amount is refused (typedbox::Refused).
Decimal readToTheCent(const QLineEdit *box);

// The tabs of the invoices of repairs and of parts (SSTab1); their pages are given back to be filled.
QTabWidget *invoiceTabs(QWidget *parent, QWidget *&repairs, QWidget *&parts);

}  // namespace collections
