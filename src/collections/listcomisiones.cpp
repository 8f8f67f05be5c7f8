#include "listcomisiones.h"

namespace {

ListaFacturas::Clase clase()
{
    ListaFacturas::Clase c;
    c.rejilla = QStringLiteral("Facturas de Comisiones");
    c.minimo = QSize(680, 300);
    c.anchos = {{2, 1100}, {6, 1000}};
    c.anchosAlActivar = {{0, 0}, {1, 1500}, {2, 1200}, {3, 4200}, {4, 800}, {5, 800}};  // 1: a whole number and date
    c.moneda = {4, 5, 6};
    c.tamano = QSize(780, 480);
    c.consulta = QStringLiteral(
        "SELECT SalidasComisiones.Id, SalidasComisiones.NFactura, Comisiones.Fecha, Clientes.Nombre, "
        "SalidasComisiones.Total, Comisiones.Retencion as Ret, Comisiones.Resto as Importe FROM SalidasComisiones "
        "INNER JOIN (Clientes INNER JOIN Comisiones ON Clientes.Id_Cli = Comisiones.Id_Cli) ON "
        "SalidasComisiones.NFactura = Comisiones.NFactura");
    c.columnaFactura = QStringLiteral("salidasComisiones.NFactura");
    c.formula = QStringLiteral("{Comisiones.NFactura}");
    c.plantilla = QStringLiteral("vornafaccomi.rpt");
    c.cabeceras = QStringLiteral("Comisiones");
    c.lineas = QStringLiteral("SalidasComisiones");
    // The buttons follow whether the list has rows.
    c.botonesSegunFilas = true;
    return c;
}

}  // namespace

ListComisiones::ListComisiones()
    : ListaFacturas(QStringLiteral("ListComisiones"), QStringLiteral("Lista de Facturas de Comisiones"), clase())
{
}
