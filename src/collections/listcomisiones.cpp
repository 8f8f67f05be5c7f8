#include "listcomisiones.h"

namespace {

InvoiceList::ListKind clase()
{
    // A row is a line: the invoice is the number it shows. The buttons follow whether the list has rows. Column 1
    // holds a whole number and date.
    return {.gridName = QStringLiteral("Facturas de Comisiones"), .gridMinimum = QSize(680, 300),
            .widths = {{2, 1100}, {6, 1000}},
            .widthsOnActivate = {{0, 0}, {1, 1500}, {2, 1200}, {3, 4200}, {4, 800}, {5, 800}},
            .moneyColumns = {4, 5, 6}, .size = QSize(780, 480),
            .statement = QStringLiteral(
                "SELECT SalidasComisiones.Id, SalidasComisiones.NFactura, Comisiones.Fecha, Clientes.Nombre, "
                "SalidasComisiones.Total, Comisiones.Retencion as Ret, Comisiones.Resto as Importe "
                "FROM SalidasComisiones "
                "INNER JOIN (Clientes INNER JOIN Comisiones ON Clientes.Id_Cli = Comisiones.Id_Cli) ON "
                "SalidasComisiones.NFactura = Comisiones.NFactura"),
            .invoiceColumn = QStringLiteral("salidasComisiones.NFactura"),
            .formula = QStringLiteral("{Comisiones.NFactura}"), .reportTemplate = QStringLiteral("vornafaccomi.rpt"),
            .headerTable = QStringLiteral("Comisiones"), .lineTable = QStringLiteral("SalidasComisiones"),
            .buttonsFollowRows = true};
}

}  // namespace

ListComisiones::ListComisiones()
    : InvoiceList(QStringLiteral("ListComisiones"), QStringLiteral("Lista de Facturas de Comisiones"), clase())
{
}
