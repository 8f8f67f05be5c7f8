// The amounts of a work-order invoice (editor, list, several orders on one invoice, a batch), from the net amount
// of the orders it covers: the base and the VAT (16 %) are rounded to the cent, the VAT is taken on the rounded
// base and the total is their sum, so that the invoice row holds what the invoice prints and a payment of the
// printed total leaves nothing pending. The lines keep their four decimals; only the document's own amounts are
// rounded.
#pragma once

#include "decimal.h"

class DataControl;
class QDate;
class QString;

struct WorkOrderInvoiceAmounts {
    Decimal base;
    Decimal iva;
    Decimal total;
};

// Throws Decimal::Overflow when the amounts are beyond what the program holds.
WorkOrderInvoiceAmounts workOrderInvoiceAmounts(const Decimal &net);

// Adds the rows of one work-order invoice through two data controls (of the open database), every window that
// invoices orders alike: when paid, one Cobros row of the total dated `paymentDate`; then the FacturasODT row
// (number, date, the amounts of the orders' net amount `net`, and what is paid: the total or 0). The caller's
// action holds the writes together with the orders it marks.
void writeWorkOrderInvoice(DataControl *invoices, DataControl *payments, const QString &number, const QDate &date,
                      const Decimal &net, bool paid, const QDate &paymentDate);
