/*
 * Derives a work-order invoice's base, VAT and total from the net amount, then writes them: a
 * payment row in Cobros when the invoice is paid, then the invoice row in FacturasODT. Both data
 * controls are re-pointed at that invoice number first.
 */
#include "workorderinvoice.h"

#include "datacontrol.h"
#include "recordset.h"

#include <QDate>
#include <QString>

WorkOrderInvoiceAmounts workOrderInvoiceAmounts(const Decimal &neto)
{
    WorkOrderInvoiceAmounts i;
    i.base = neto.rounded(2);
    // The VAT is taken on the rounded base: net 10.1234 gives base 10.12, VAT 1.6192 rounded to
    // 1.62, total 11.74.
    i.iva = (i.base * Decimal(16) / Decimal(100)).rounded(2);
    i.total = i.base + i.iva;
    return i;
}

void writeWorkOrderInvoice(DataControl *facturas, DataControl *cobros, const QString &numero, const QDate &fecha,
                      const Decimal &neto, bool pagada, const QDate &fechaCobro)
{
    const WorkOrderInvoiceAmounts importes = workOrderInvoiceAmounts(neto);
    // Opened to add a row: only the rows of this number are read, never the whole table.
    if (pagada) {
        // The payment row holds the rounded total, so a paid invoice leaves nothing pending.
        cobros->setRecordSource(QStringLiteral("SELECT * From Cobros where NFactura=?"), {numero});
        cobros->Refresh();
        Recordset *cobro = cobros->recordset();
        cobro->AddNew();
        cobro->setField(2, numero);
        cobro->setField(3, fechaCobro);
        cobro->setField(4, importes.total);
        cobro->Update();
    }
    facturas->setRecordSource(QStringLiteral("SELECT * from FacturasODT where NFactura=?"), {numero});
    facturas->Refresh();
    Recordset *fila = facturas->recordset();
    fila->AddNew();
    fila->setField(1, numero);
    fila->setField(2, fecha);
    fila->setField(3, importes.base);
    fila->setField(4, importes.iva);
    fila->setField(7, importes.total);
    // The paid amount is the full total when paid, otherwise zero.
    fila->setField(8, pagada ? importes.total : Decimal());
    fila->Update();
}
