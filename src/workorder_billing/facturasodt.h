// What the work-order billing windows share: the numbering of work-order invoices and delivery notes, writing
// and removing an invoice of work orders, the report formulas that select work orders, and the VAT rule.
#pragma once

#include "decimal.h"

#include <QString>
#include <QStringList>

class DataControl;

namespace facturasodt {

// The next invoice number of work orders (the one rule of every path: one more than the greatest counter of
// the NumFacturasODT prefix over ODTS.NFactura and FacturasODT.NFactura).
QString SiguienteFactura();
// Whether a work order or an invoice row holds the number already.
bool FacturaEnUso(const QString &numero);
// The next delivery-note number: one more than the greatest counter of the NumAlbaranesODT prefix in
// ODTS.NAlbaran.
QString SiguienteAlbaran();

// VAT of a base (16 %), kept to four decimals; the total is base plus VAT.
Decimal ivaDe(const Decimal &base);

// Adds one invoice row of work orders through the two data controls: FacturasODT (number, date, base, VAT,
// total) and, when paid, one Cobros row of the total dated `fechaCobro`, Pagado = total (else 0). Dates are
// day/month/year texts. The caller's action holds the writes together.
void GrabarFactura(DataControl *facturas, DataControl *cobros, const QString &numero, const QString &fecha,
                   const Decimal &base, bool pagada, const QString &fechaCobro);

// Removes an invoice of work orders: every order that carries the number goes back to "No", its FacturasODT
// rows and every Cobros row of the number are deleted. Kept whole or not at all.
void EliminarFactura(const QString &numero);

// Report selection formulas: one order ("{ODTS.NODT}='N'", a quote doubled) and several
// ("{ODTS.NODT} like [\"N1\",\"N2\"]", a double quote inside doubled).
QString formulaOdt(const QString &numero);
QString formulaOdts(const QStringList &numeros);

// The full path of a report template in the program folder.
QString plantilla(const QString &nombre);

// Today's date as the date boxes show it (day/month/year).
QString hoyTexto();

}  // namespace facturasodt
