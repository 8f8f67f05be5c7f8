// What every invoice window does alike, whatever it invoices (counter sales, work orders, free and commission
// invoices): the numbers of a series, the check of a number typed or proposed, removing an invoice, the report
// selection formulas of invoiced documents and the path of a report template.
#pragma once

#include "database.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace invoices {

// --- series -------------------------------------------------------------------------------------------------

// A kind of invoice that invoices documents: the table of its invoice rows and their number column, and the table
// of the documents it invoices, whose NFactura holds the invoice's number ("No" while not invoiced). The payments
// of an invoice are the Cobros rows of its number.
struct Series {
    QString invoices;
    QString number;
    QString documents;
};
// Counter sales: Facturas.Id_Fac over Albaranes.
extern const Series CounterSales;
// Work orders: FacturasODT.NFactura over ODTS.
extern const Series WorkOrders;

// Whether a document or an invoice row of the series holds the number already.
bool inUse(const Series &series, const QString &number);

// Removes an invoice of the series in one go: its invoice rows, every Cobros row of its number, and every document
// that carries the number goes back to "No". Kept whole or not at all.
void deleteInvoice(const Series &series, const QString &number);

// --- numbers ------------------------------------------------------------------------------------------------

// How a prefix is matched by greatestCounter: exactly, capitals included, or as the columns compare text (capitals
// or not), which is how an in-use check by "=" finds a number.
enum class PrefixMatch { Exact, AsColumn };

// The greatest counter that follows the prefix among the columns given as (table, column), 0 when none
// (lastCounter: every number of the form is counted, whatever else the columns hold; a counter past 18 digits
// counts as the greatest integer). Tables and columns are the program's own names; the prefix is a bound value.
qint64 greatestCounter(Database &db, const QList<QPair<QString, QString>> &columns, const QString &prefix,
                     PrefixMatch match);
// The next invoice number of a series (nextIn over its documents' NFactura and its invoices' number column),
// with the prefix that `pattern` gives today.
QString next(const Series &series, const QString &pattern, PrefixMatch match);

// The next number of a prefix: the prefix followed by one more than the greatest counter under it among the
// columns given (lastCounter, the prefix compared as `match` says), at least five digits; the first
// number of the prefix when there is none.
QString nextIn(Database &db, const QList<QPair<QString, QString>> &columns, const QString &prefix,
                    PrefixMatch match);

// How a window's invoice numbers are checked: whether a number is in use, and the next free one.
struct Numbering {
    std::function<bool(const QString &)> inUse;
    std::function<QString()> next;
};

// "El número de factura N ya está en uso." (N without the blanks around it).
QString inUseMessage(const QString &number);

// A number typed by hand (not the proposal; blanks around dropped; not empty) that is in use already.
bool typedInUse(const Numbering &numbering, const QString &inBox, const QString &proposed);

// Before anything is asked: a number typed by hand that is in use is refused with the message (true). The window
// then proposes another.
bool refusedBefore(const Numbering &numbering, const QString &inBox, const QString &proposed);

// The number an invoice is stored with, settled inside the storing action after UserAction::lockForWriting()
// (numberOnSave: a proposal taken meanwhile moves on to the next free number). A typed number in use is
// answered with nothing after the refusal has been shown, the write lock let go first (nothing was written).
std::optional<QString> onSave(const Numbering &numbering, const QString &inBox, const QString &proposed);

// The next free number of the series, inside an action that holds the file (the second invoice of a batch and
// on): numbering.next(), or the first after it that is not in use.
QString freeNumber(const Numbering &numbering);

// A refusal decided inside a storing action: the write lock taken to decide it is let go first (nothing was
// written), then the message is shown.
void refuse(const QString &message, int style);

// --- reports ------------------------------------------------------------------------------------------------

// The selection formula of one document, "{Tabla.Campo}='N'" (a quote inside doubled), and of several,
// "{Tabla.Campo} like [\"N1\",\"N2\"]" (a double quote inside doubled).
QString formula(const QString &column, const QString &number);
QString formula(const QString &column, const QStringList &numbers);
// The selection formula of one record by its numeric id, "{Tabla.Campo}=N".
QString formula(const QString &column, qint64 id);

// The full path of a report template in the program folder.
QString templatePath(const QString &name);

// Today's date as the date boxes show it (day/month/year).
QString todayText();

}  // namespace invoices
