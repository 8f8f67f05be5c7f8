// What the work-order billing windows share: the numbering of work-order invoices and delivery notes, writing
// and removing an invoice of work orders, the report formulas that select work orders, and the VAT rule.
#pragma once

#include "decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class DataControl;

namespace facturasodt {

// The next invoice number of work orders (the one rule of every path: one more than the greatest counter of
// the NumFacturasODT prefix over ODTS.NFactura and FacturasODT.NFactura).
QString SiguienteFactura();
// Whether a work order or an invoice row holds the number already.
bool FacturaEnUso(const QString &numero);
// The invoice number stored, settled inside the storing action (after UserAction::lockForWriting()). `enCaja` is
// the number the window holds and `propuesto` the one it proposed: a proposal left as it was moves on to the next
// free number when another desk has taken it meanwhile; a number typed by hand (blanks around it dropped) is kept
// while it is free and is answered with nothing when it is in use. An empty number takes the proposal, or the next
// free number when there is none.
std::optional<QString> NumeroAlGuardarFactura(const QString &enCaja, const QString &propuesto);
// A number typed by hand (not the proposal) that is in use already: refused before anything is asked.
bool TecleadoEnUso(const QString &enCaja, const QString &propuesto);
// "El número de factura N ya está en uso."
QString MensajeEnUso(const QString &numero);
// The next delivery-note number: one more than the greatest counter of the NumAlbaranesODT prefix in
// ODTS.NAlbaran.
QString SiguienteAlbaran();

// A refusal decided inside a storing action: the write lock taken to decide it is let go first (nothing was
// written), then the message is shown.
void Rehusar(const QString &mensaje, int estilo);

// Adds one invoice row of work orders through the two data controls: FacturasODT (number, date, and the amounts
// of the orders' net amount `neto` to the cent: base, VAT, total) and, when paid, one Cobros row of the total dated
// `fechaCobro`, Pagado = total (else 0). The caller's action holds the writes together.
void GrabarFactura(DataControl *facturas, DataControl *cobros, const QString &numero, const QDate &fecha,
                   const Decimal &neto, bool pagada, const QDate &fechaCobro);

// Removes an invoice of work orders: every order that carries the number goes back to "No", its FacturasODT
// rows and every Cobros row of the number are deleted. Kept whole or not at all.
void EliminarFactura(const QString &numero);

// Gives the units of a work order's material lines back to their articles (a line whose code is no article gives
// nothing back), as deleting one material line does; the caller deletes the lines in the same action.
void DevolverMateriales(const QString &nodt);

// Report selection formulas: one order ("{ODTS.NODT}='N'", a quote doubled) and several
// ("{ODTS.NODT} like [\"N1\",\"N2\"]", a double quote inside doubled).
QString formulaOdt(const QString &numero);
QString formulaOdts(const QStringList &numeros);

// The full path of a report template in the program folder.
QString plantilla(const QString &nombre);

// Today's date as the date boxes show it (day/month/year).
QString hoyTexto();

// The date of an invoice typed in a box or handed to a window: nullopt after telling "La fecha no es válida" for
// an empty or impossible one.
std::optional<QDate> FechaFactura(const QString &texto);

}  // namespace facturasodt
