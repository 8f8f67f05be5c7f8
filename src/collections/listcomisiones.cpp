#include "listcomisiones.h"

#include "comun.h"

namespace {

ListaFacturas::Clase clase()
{
    ListaFacturas::Clase c;
    c.rejilla = QStringLiteral("Facturas de Comisiones");
    c.minimo = QSize(680, 300);
    c.anchos = {{2, 1100}, {6, 1000}};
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
    // The buttons follow whether the list has rows.
    c.botonesSegunFilas = true;
    return c;
}

}  // namespace

ListComisiones::ListComisiones()
    : ListaFacturas(QStringLiteral("ListComisiones"), QStringLiteral("Lista de Facturas de Comisiones"), clase())
{
}

void ListComisiones::Form_Activate()
{
    // Dates and amounts are converted by the grid's column formats, once per reading.
    MSHFacturas->setColWidth(0, 0);
    MSHFacturas->setColWidth(1, 1500);  // a whole number and date in our font
    MSHFacturas->setColWidth(2, 1200);
    MSHFacturas->setColWidth(3, 4200);
    MSHFacturas->setColWidth(4, 800);
    MSHFacturas->setColWidth(5, 800);
}

void ListComisiones::eliminar(const QString &numero, qlonglong id)
{
    Q_UNUSED(id);
    // Every line and the header go together or not at all.
    cobros::abrir(AdodcEliminar, QStringLiteral("Select * from SalidasComisiones where NFactura=?"), {numero});
    Recordset *rs = AdodcEliminar->recordset();
    for (int n = rs ? rs->RecordCount() : 0; n > 0; --n) {
        rs->MoveFirst();
        rs->Delete();
    }
    cobros::abrir(AdodcEliminar, QStringLiteral("Select * from Comisiones where NFactura=?"), {numero});
    rs = AdodcEliminar->recordset();
    for (int n = rs ? rs->RecordCount() : 0; n > 0; --n) {
        rs->MoveFirst();
        rs->Delete();
    }
}
