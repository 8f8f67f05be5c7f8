#include "listcomisiones.h"

namespace {

InvoiceList::Clase clase()
{
    // A row is a line: the invoice is the number it shows. The buttons follow whether the list has rows. Column 1
    // holds a whole number and date.
    return {.rejilla = QStringLiteral("Facturas de Comisiones"), .minimo = QSize(680, 300),
            .anchos = {{2, 1100}, {6, 1000}},
            .anchosAlActivar = {{0, 0}, {1, 1500}, {2, 1200}, {3, 4200}, {4, 800}, {5, 800}}, .moneda = {4, 5, 6},
            .tamano = QSize(780, 480),
            .consulta = QStringLiteral(
                "SELECT SalidasComisiones.Id, SalidasComisiones.NFactura, Comisiones.Fecha, Clientes.Nombre, "
                "SalidasComisiones.Total, Comisiones.Retencion as Ret, Comisiones.Resto as Importe "
                "FROM SalidasComisiones "
                "INNER JOIN (Clientes INNER JOIN Comisiones ON Clientes.Id_Cli = Comisiones.Id_Cli) ON "
                "SalidasComisiones.NFactura = Comisiones.NFactura"),
            .columnaFactura = QStringLiteral("salidasComisiones.NFactura"),
            .formula = QStringLiteral("{Comisiones.NFactura}"), .plantilla = QStringLiteral("vornafaccomi.rpt"),
            .cabeceras = QStringLiteral("Comisiones"), .lineas = QStringLiteral("SalidasComisiones"),
            .botonesSegunFilas = true};
}

}  // namespace

ListComisiones::ListComisiones()
    : InvoiceList(QStringLiteral("ListComisiones"), QStringLiteral("Lista de Facturas de Comisiones"), clase())
{
}
