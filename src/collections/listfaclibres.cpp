#include "listfaclibres.h"

namespace {

InvoiceList::Clase clase()
{
    // A row is a header: the invoice is found again by its rowid.
    return {.rejilla = QStringLiteral("Facturas Libres"), .minimo = QSize(600, 300), .anchos = {{1, 1300}, {2, 1100}},
            .anchosAlActivar = {{0, 0}, {3, 5250}, {4, 900}}, .moneda = {4}, .tamano = QSize(720, 480),
            .consulta = QStringLiteral(
                "SELECT FacturasLibres.Id, FacturasLibres.NFactura, FacturasLibres.Fecha, Clientes.Nombre, "
                "FacturasLibres.Total FROM FacturasLibres "
                "INNER JOIN Clientes ON FacturasLibres.Id_Cli = Clientes.Id_Cli"),
            .orden = QStringLiteral(" order by FacturasLibres.Fecha desc"),
            .columnaFactura = QStringLiteral("FacturasLibres.NFactura"),
            .formula = QStringLiteral("{FacturasLibres.NFactura}"), .plantilla = QStringLiteral("vornafli.rpt"),
            .cabeceras = QStringLiteral("FacturasLibres"), .lineas = QStringLiteral("SalidasLibres"),
            .filaDeCabecera = true};
}

}  // namespace

ListFacLibres::ListFacLibres()
    : InvoiceList(QStringLiteral("ListFacLibres"), QStringLiteral("Facturas Libres"), clase())
{
}
