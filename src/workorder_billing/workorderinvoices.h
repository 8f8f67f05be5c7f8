// What the work-order billing windows share: the numbering of work-order invoices and delivery notes and the
// report formulas of orders. Writing the rows of a work-order invoice is writeWorkOrderInvoice (workorderinvoice.h), shared
// with the work-order window; what every invoice window shares (removing an invoice, the number check, the formula
// of several documents, the templates) is in invoices.h.
#pragma once

#include "decimal.h"
#include "invoices.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace workorderinvoices {

// The next invoice number of work orders (the one rule of every path: one more than the greatest counter of
// the NumFacturasODT prefix over ODTS.NFactura and FacturasODT.NFactura).
QString nextInvoice();
// Whether a work order or an invoice row holds the number already.
bool invoiceInUse(const QString &number);
// The invoice number stored, settled inside the storing action (after UserAction::lockForWriting()), as
// invoices::onSave settles it: a number typed by hand that is in use is answered with nothing after the
// refusal has been shown. An empty number takes the proposal, or the next free number when there is none.
std::optional<QString> invoiceNumberOnSave(const QString &inBox, const QString &proposed);
// The numbering of work-order invoices for the shared check (invoices::refusedBefore, invoices::onSave).
invoices::Numbering numbering();
// The next delivery-note number, taken inside the action that stores it: one more than the greatest counter of
// the NumAlbaranesODT prefix in ODTS.NAlbaran, or the first after it that no order holds.
QString nextDeliveryNote();

// Gives the units of a work order's material lines back to their articles (a line whose code is no article gives
// nothing back), as deleting one material line does; the caller deletes the lines in the same action.
void returnMaterials(const QString &workOrder);

// Report selection formulas (invoices::formula): one order ("{ODTS.NODT}='N'", a quote doubled) and several
// ("{ODTS.NODT} like [\"N1\",\"N2\"]", a double quote inside doubled).
QString workOrderFormula(const QString &number);
QString workOrdersFormula(const QStringList &numbers);

// The work-order billing windows name these as their own.
using invoices::todayText;
using invoices::templatePath;

// The date of an invoice typed in a box or handed to a window: nullopt after telling "La fecha no es válida" for
// an empty or impossible one.
std::optional<QDate> invoiceDate(const QString &text);

}  // namespace workorderinvoices
