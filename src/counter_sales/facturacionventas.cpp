#include "facturacionventas.h"

#include "aplicacion.h"
#include "database.h"
#include "informes.h"
#include "modal.h"
#include "ventas.h"

#include <QListWidget>
#include <QPushButton>

namespace {

// Uninvoiced sales that have a line, each once, with their client.
const QString CabezaPendientes = QStringLiteral(
    "SELECT Albaranes.Id, Albaranes.Id_Alb as Albaran, Albaranes.Fecha, Albaranes.Nominal, Albaranes.Total, "
    "Albaranes.NFactura as Factura, Clientes.Id_Cli FROM Albaranes INNER JOIN Clientes ON Albaranes.Id_Cli = "
    "Clientes.Id_Cli where Albaranes.NFactura='No' and exists (select 1 from Salidas where Salidas.Id_Alb = "
    "Albaranes.Id_Alb)");

void formatoVentas(FlexGrid *g)
{
    g->setColWidth(0, 0);
    g->setColWidth(1, 1800);
    g->setColWidth(2, 1300);
    g->setColWidth(3, 1300);
    g->setColWidth(4, 1300);
    g->setColWidth(5, 0);
    g->setColWidth(6, 0);
    g->setColAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    g->setColAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    g->setColFormat(3, ElegirDocumentos::importeLista);
    g->setColFormat(4, ElegirDocumentos::importeLista);
}

// A chosen sale read again just before it is invoiced: false when it is gone or carries an invoice already.
bool pendiente(DataControl *dc, const QString &albaran)
{
    dc->setConnectionString(conexion());
    dc->setRecordSource(QStringLiteral("SELECT * from Albaranes where Id_Alb=?"), {albaran});
    dc->Refresh();
    Recordset *rs = dc->recordset();
    return rs->hasCurrent() && rs->Fields(5).toString().compare(QLatin1String("No"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// --- UnifacturaV --------------------------------------------------------------------------------------------

UnifacturaV::UnifacturaV()
{
    setObjectName(QStringLiteral("UnifacturaV"));
    setWindowTitle(QStringLiteral("UniFactura"));
}

QString UnifacturaV::consulta(QVariantList &parametros) const
{
    parametros = {Id_Cli};
    return CabezaPendientes + QStringLiteral(" and Albaranes.Id_Cli=?");
}

void UnifacturaV::formatoRejilla()
{
    formatoVentas(MshOdts);
}

bool UnifacturaV::puedeFacturar() const
{
    return List1->count() > 0;
}

void UnifacturaV::CmdFacturar_Click()
{
    if (List1->count() == 0)
        return;
    const QString numeroPropuesto = NumFact;
    try {
        // The number the list proposed may have been taken meanwhile: the next free one is taken then.
        if (NumFact.isEmpty() || ventas::FacturaEnUso(NumFact))
            NumFact = ventas::SiguienteFactura();
        QStringList facturados;
        Decimal base;
        for (const QString &albaran : elegidos()) {
            if (!pendiente(AdodcODT2, albaran))
                continue;  // invoiced or deleted since it was chosen
            Recordset *rs = AdodcODT2->recordset();
            rs->setField(5, NumFact);
            rs->Update();
            base += Decimal::fromVariant(rs->Fields(10));
            facturados << albaran;
        }
        if (facturados.isEmpty()) {
            NumFact = numeroPropuesto;
            Unload();
            return;
        }
        ventas::Factura f;
        f.numero = NumFact;
        f.idCliente = Id_Cli;
        f.fecha = Fecha;
        f.total = base + base * Decimal(16) / Decimal(100);
        f.pagada = modal::MsgBox(QStringLiteral("¿Marcar como pagada?"), modal::YesNo) == modal::Yes;
        f.fechaCobro = ventas::hoyTexto();
        ventas::GrabarFactura(f);
        {
            const UserActionPause guardado;
            InformeConFormula(ventas::formulaAlbaranes(facturados), ventas::plantilla(QStringLiteral("VORNAFACVENTA2.rpt")),
                              true);
        }
    } catch (...) {
        NumFact = numeroPropuesto;
        throw;
    }
    Unload();
}

// --- MultiFacturaV ------------------------------------------------------------------------------------------

MultiFacturaV::MultiFacturaV()
{
    setObjectName(QStringLiteral("MultiFacturaV"));
    setWindowTitle(QStringLiteral("MultiFactura"));
}

QString MultiFacturaV::consulta(QVariantList &parametros) const
{
    parametros.clear();
    return CabezaPendientes;
}

void MultiFacturaV::formatoRejilla()
{
    formatoVentas(MshOdts);
}

void MultiFacturaV::CalcularProximaFactura()
{
    NumFact = ventas::SiguienteFactura();
}

bool MultiFacturaV::FacturarAlbaran(const QString &albaran, bool pagada)
{
    if (!pendiente(AdodcODT2, albaran))
        return false;
    if (NumFact.isEmpty() || ventas::FacturaEnUso(NumFact))
        CalcularProximaFactura();
    Recordset *rs = AdodcODT2->recordset();
    rs->setField(5, NumFact);
    const int idCliente = rs->Fields(4).toInt();
    const Decimal neto = Decimal::fromVariant(rs->Fields(10));
    rs->Update();
    ventas::Factura f;
    f.numero = NumFact;
    f.idCliente = idCliente;
    f.fecha = Fecha;
    f.total = neto + neto * Decimal(16) / Decimal(100);
    f.pagada = pagada;
    f.fechaCobro = ventas::hoyTexto();
    ventas::GrabarFactura(f);
    return true;
}

void MultiFacturaV::CmdFacturar_Click()
{
    const bool pagada = modal::MsgBox(QStringLiteral("¿Marcar como pagada?"), modal::YesNo) == modal::Yes;
    const QString numeroPropuesto = NumFact;
    QStringList facturados;
    try {
        for (const QString &albaran : elegidos()) {
            if (!FacturarAlbaran(albaran, pagada))
                continue;
            facturados << albaran;
            CalcularProximaFactura();
        }
    } catch (...) {
        // The whole batch is undone: the next try starts from the same number.
        NumFact = numeroPropuesto;
        throw;
    }
    {
        const UserActionPause guardado;
        for (const QString &albaran : std::as_const(facturados))
            InformeConFormula(ventas::formulaAlbaran(albaran), ventas::plantilla(QStringLiteral("vornafacventa.rpt")), true);
    }
    Unload();
}
