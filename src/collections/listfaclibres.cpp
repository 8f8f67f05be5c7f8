#include "listfaclibres.h"

#include "comun.h"

#include "aplicacion.h"
#include "database.h"

namespace {

ListaFacturas::Clase clase()
{
    ListaFacturas::Clase c;
    c.rejilla = QStringLiteral("Facturas Libres");
    c.minimo = QSize(600, 300);
    c.anchos = {{1, 1300}, {2, 1100}};
    c.moneda = {4};
    c.tamano = QSize(720, 480);
    c.consulta = QStringLiteral(
        "SELECT FacturasLibres.Id, FacturasLibres.NFactura, FacturasLibres.Fecha, Clientes.Nombre, FacturasLibres.Total "
        "FROM FacturasLibres INNER JOIN Clientes ON FacturasLibres.Id_Cli = Clientes.Id_Cli");
    c.orden = QStringLiteral(" order by FacturasLibres.Fecha desc");
    c.columnaFactura = QStringLiteral("FacturasLibres.NFactura");
    c.formula = QStringLiteral("{FacturasLibres.NFactura}");
    c.plantilla = QStringLiteral("vornafli.rpt");
    return c;
}

}  // namespace

ListFacLibres::ListFacLibres() : ListaFacturas(QStringLiteral("ListFacLibres"), QStringLiteral("Facturas Libres"), clase())
{
}

void ListFacLibres::Form_Activate()
{
    // Dates and totals are converted by the grid's column formats, once per reading.
    MSHFacturas->setColWidth(0, 0);
    MSHFacturas->setColWidth(3, 5250);
    MSHFacturas->setColWidth(4, 900);
}

void ListFacLibres::eliminar(const QString &numeroMostrado, qlonglong id)
{
    Q_UNUSED(numeroMostrado);
    // Lines and header go together or not at all. The lines are those of the header's own number, as the file
    // holds it now (another desk may have deleted the invoice since the list was read).
    const QVariant guardado = Database::open(RutaBD)
                                  ->scalar(QStringLiteral("SELECT NFactura FROM FacturasLibres WHERE Id=?"), {id});
    if (!guardado.isValid() || guardado.isNull())
        return;
    const QString numero = guardado.toString();
    cobros::abrir(AdodcEliminar, QStringLiteral("Select * from SalidasLibres where NFactura=?"), {numero});
    Recordset *rs = AdodcEliminar->recordset();
    for (int n = rs ? rs->RecordCount() : 0; n > 0; --n) {
        rs->MoveFirst();
        rs->Delete();
    }
    cobros::abrir(AdodcEliminar, QStringLiteral("SELECT *FROM FacturasLibres where FacturasLibres.Id=?"), {id});
    rs = AdodcEliminar->recordset();
    if (rs && rs->hasCurrent())
        rs->Delete();
}
