// What the counter-sale windows share: the amount texts of a sale, the numbering of delivery notes and of
// invoices, writing an invoice of sales, and the report formula of one sale. What every invoice window shares
// (removing an invoice, the number check, the formula of several documents, the templates) is in invoices.h.
#pragma once

#include "decimal.h"
#include "invoices.h"

class Database;

#include <QDate>
#include <QString>
#include <QStringList>

namespace countersales {

// A sale's amounts as Albaranes keeps them: "." as the decimal mark, no grouping. The net and the total carry
// the decimals they need ("1234.5", "10"); the VAT always two ("197.50").
QString amountText(const Decimal &amount);
QString vatText(const Decimal &vat);
// The VAT of a net amount, 16 %, rounded to the cent.
Decimal vatOf(const Decimal &net);
// The total of an invoice of that base: the base to the cent plus its VAT, so that the three printed figures add
// up and a payment of the printed total leaves nothing pending.
Decimal invoiceTotal(const Decimal &base);

// The next delivery-note number of a counter sale: the prefix of NumAlbVentas followed by one more than the
// greatest counter of that prefix among the stored headers and the lines (the lines of a sale not yet saved
// hold its number already, so a new sale never joins them).
QString nextDeliveryNote();
// The next invoice number of counter sales, the one rule of every path: the prefix of NumFacVentas followed
// by one more than the greatest counter of that prefix among Albaranes.NFactura and Facturas.Id_Fac.
QString nextInvoice();
// Whether a sale or an invoice row holds the number already.
bool invoiceInUse(const QString &number);
// The numbering of invoices of sales for the shared check (invoices::refusedBefore, invoices::onSave).
invoices::Numbering numbering();

// One invoice of counter sales as every path writes it: the Facturas row and, when marked paid, one Cobros row
// of the whole total. The total is stored to the cent.
struct Invoice {
    QString number;
    int clientId = 0;
    QDate date;
    Decimal total;
    bool paid = false;
    QDate paymentDate;
};
void writeInvoice(const Invoice &invoice);

// Moves an article's stock by some units (negative takes them): read and written inside the action's write
// lock, computed exactly. An article that is gone, or no article (0), is left alone.
void moveStock(Database &db, qint64 articleId, const Decimal &units);

// Report selection formulas (invoices::formula): one delivery note ("{Albaranes.Id_Alb}='AR…'") and several
// ("{Albaranes.Id_Alb} like [\"N1\",\"N2\"]"). A quote in a number stays inside its literal.
QString deliveryNoteFormula(const QString &number);
QString deliveryNotesFormula(const QStringList &numbers);

// The sale windows name these as their own.
using invoices::todayText;
using invoices::templatePath;

}  // namespace countersales
