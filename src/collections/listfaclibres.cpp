#include "listfaclibres.h"

namespace {

ListaFacturas::Clase clase()
{
    ListaFacturas::Clase c;
    c.rejilla = QStringLiteral("Facturas Libres");
    c.minimo = QSize(600, 300);
    c.anchos = {{1, 1300}, {2, 1100}};
    c.anchosAlActivar = {{0, 0}, {3, 5250}, {4, 900}};
    c.moneda = {4};
    c.tamano = QSize(720, 480);
    c.consulta = QStringLiteral(
        "SELECT FacturasLibres.Id, FacturasLibres.NFactura, FacturasLibres.Fecha, Clientes.Nombre, FacturasLibres.Total "
        "FROM FacturasLibres INNER JOIN Clientes ON FacturasLibres.Id_Cli = Clientes.Id_Cli");
    c.orden = QStringLiteral(" order by FacturasLibres.Fecha desc");
    c.columnaFactura = QStringLiteral("FacturasLibres.NFactura");
    c.formula = QStringLiteral("{FacturasLibres.NFactura}");
    c.plantilla = QStringLiteral("vornafli.rpt");
    c.cabeceras = QStringLiteral("FacturasLibres");
    c.lineas = QStringLiteral("SalidasLibres");
    c.filaDeCabecera = true;
    return c;
}

}  // namespace

ListFacLibres::ListFacLibres() : ListaFacturas(QStringLiteral("ListFacLibres"), QStringLiteral("Facturas Libres"), clase())
{
}
