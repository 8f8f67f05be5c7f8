/*
 * Defines the free-invoice list as one kind of InvoiceList and builds the window from it. clase()
 * makes the kind's description, and the constructor hands it to the base class.
 */
#include "listfaclibres.h"

namespace {

// Widths are pairs of column and width in twips, such as {3, 5250} for the client's name. Column
// 0, the Id, gets width 0 when the window is activated, so it is hidden. Column 4, the total, is
// the only money column.
InvoiceList::ListKind clase()
{
    // A row is a header: the invoice is found again by its rowid.
    return {.gridName = QStringLiteral("Facturas Libres"), .gridMinimum = QSize(600, 300),
            .widths = {{1, 1300}, {2, 1100}}, .widthsOnActivate = {{0, 0}, {3, 5250}, {4, 900}}, .moneyColumns = {4},
            .size = QSize(720, 480),
            .statement = QStringLiteral(
                "SELECT FacturasLibres.Id, FacturasLibres.NFactura, FacturasLibres.Fecha, Clientes.Nombre, "
                "FacturasLibres.Total FROM FacturasLibres "
                "INNER JOIN Clientes ON FacturasLibres.Id_Cli = Clientes.Id_Cli"),
            .order = QStringLiteral(" order by FacturasLibres.Fecha desc"),
            .invoiceColumn = QStringLiteral("FacturasLibres.NFactura"),
            .formula = QStringLiteral("{FacturasLibres.NFactura}"), .reportTemplate = QStringLiteral("vornafli.rpt"),
            .headerTable = QStringLiteral("FacturasLibres"), .lineTable = QStringLiteral("SalidasLibres"),
            .rowIsHeader = true};
}

}  // namespace

ListFacLibres::ListFacLibres()
    : InvoiceList(QStringLiteral("ListFacLibres"), QStringLiteral("Facturas Libres"), clase())
{
}
