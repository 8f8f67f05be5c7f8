#include "facturacionventas.h"

#include "application.h"
#include "database.h"
#include "informes.h"
#include "modal.h"
#include "numbering.h"
#include "settings.h"
#include "typedbox.h"
#include "documentnumbers.h"
#include "countersales.h"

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
    g->setColFormat(3, ChooseDocuments::listAmount);
    g->setColFormat(4, ChooseDocuments::listAmount);
}

// A chosen sale read again under the write lock, just before it is invoiced: "" while it can be, otherwise why
// it is passed over.
QString motivoPasado(DataControl *dc, const QString &albaran)
{
    dc->setRecordSource(QStringLiteral("SELECT * from Albaranes where Id_Alb=?"), {albaran});
    dc->Refresh();
    Recordset *rs = dc->recordset();
    if (!rs->hasCurrent())
        return QStringLiteral("ya no existe");
    const QString factura = rs->Fields(5).toString();
    if (factura.compare(QLatin1String("No"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("ya está facturado (") + factura + QLatin1Char(')');
    return QString();
}

// Before the question of "Facturar": false (after the refusal, with the next free number proposed instead) when the
// number is one typed by hand that is in use.
bool numeroLibre(QString &numFact, QString &numPropuesto)
{
    if (!invoices::refusedBefore(countersales::numbering(), numFact, numPropuesto))
        return true;
    numFact = numPropuesto = countersales::nextInvoice();
    return false;
}

// The number of an invoice of a choosing window inside the action's write lock (see invoices::onSave); "" after
// the refusal of a typed number in use, with nothing written and the next free number proposed instead.
QString numeroAlGuardar(QString &numFact, QString &numPropuesto)
{
    const auto numero = invoices::onSave(countersales::numbering(), numFact, numPropuesto);
    if (numero)
        return *numero;
    numFact = numPropuesto = countersales::nextInvoice();
    return QString();
}

}  // namespace

// --- UnifacturaV --------------------------------------------------------------------------------------------

UnifacturaV::UnifacturaV()
{
    setObjectName(QStringLiteral("UnifacturaV"));
    setWindowTitle(QStringLiteral("UniFactura"));
}

QString UnifacturaV::gridStatement(QVariantList &parametros) const
{
    parametros = {Id_Cli};
    return CabezaPendientes + QStringLiteral(" and Albaranes.Id_Cli=?");
}

void UnifacturaV::gridFormat()
{
    formatoVentas(MshOdts);
}

bool UnifacturaV::canInvoice() const
{
    return List1->count() > 0;
}

void UnifacturaV::CmdFacturar_Click()
{
    if (List1->count() == 0)
        return;
    const QDate fecha = typedbox::date(Fecha, true);
    if (!numeroLibre(NumFact, NumPropuesto))
        return;
    // Asked first; the invoice, its payment and its sales are then written together.
    const bool pagada = modal::MsgBox(QStringLiteral("¿Marcar como pagada?"), modal::YesNo) == modal::Yes;
    UserAction::lockForWriting();
    const QString numero = numeroAlGuardar(NumFact, NumPropuesto);
    if (numero.isEmpty())
        return;
    QStringList facturados;
    Decimal base;
    for (const QString &albaran : chosen()) {
        if (!motivoPasado(AdodcODT2, albaran).isEmpty())
            continue;  // invoiced or deleted since it was chosen
        Recordset *rs = AdodcODT2->recordset();
        rs->setField(5, numero);
        rs->Update();
        base += Decimal::fromVariant(rs->Fields(10));
        facturados << albaran;
    }
    if (facturados.isEmpty()) {
        Unload();
        return;
    }
    countersales::writeInvoice({.number = numero, .clientId = Id_Cli, .date = fecha,
                           .total = countersales::invoiceTotal(base), .paid = pagada, .paymentDate = numbering::today()});
    // Stored before it is shown: the invoice on screen is in the file.
    UserAction::storeNow();
    NumFact = numero;
    InformeConFormula(countersales::deliveryNotesFormula(facturados), countersales::templatePath(QStringLiteral("VORNAFACVENTA2.rpt")), true);
    Unload();
}

// --- MultiFacturaV ------------------------------------------------------------------------------------------

MultiFacturaV::MultiFacturaV()
{
    setObjectName(QStringLiteral("MultiFacturaV"));
    setWindowTitle(QStringLiteral("MultiFactura"));
}

QString MultiFacturaV::gridStatement(QVariantList &parametros) const
{
    parametros.clear();
    return CabezaPendientes;
}

void MultiFacturaV::gridFormat()
{
    formatoVentas(MshOdts);
}

void MultiFacturaV::CalcularProximaFactura()
{
    // Inside the batch's action, which holds the file: the next number that no document holds. Once read from the
    // file, the number given is the greatest of its form (nobody else writes meanwhile): the next one follows it,
    // while today's prefix stays.
    if (m_contando && NumFact.startsWith(ExpandirPatron(NumFacVentas)))
        NumFact = freeNumber(countersales::invoiceInUse, [this] { return numberAfter(NumFact); });
    else
        NumFact = invoices::freeNumber(countersales::numbering());
    m_contando = true;
}

QString MultiFacturaV::FacturarAlbaran(const QString &albaran, bool pagada)
{
    if (const QString motivo = motivoPasado(AdodcODT2, albaran); !motivo.isEmpty())
        return motivo;
    Recordset *rs = AdodcODT2->recordset();
    rs->setField(5, NumFact);
    const int idCliente = rs->Fields(4).toInt();
    const Decimal neto = Decimal::fromVariant(rs->Fields(10));
    rs->Update();
    countersales::writeInvoice({.number = NumFact, .clientId = idCliente, .date = typedbox::date(Fecha, true),
                           .total = countersales::invoiceTotal(neto), .paid = pagada, .paymentDate = numbering::today()});
    return QString();
}

void MultiFacturaV::CmdFacturar_Click()
{
    // The batch's date, refused before the question when it is no date.
    typedbox::date(Fecha, true);
    if (!numeroLibre(NumFact, NumPropuesto))
        return;
    // Asked once, first; then the whole batch is written in one action.
    const bool pagada = modal::MsgBox(QStringLiteral("¿Marcar como pagada?"), modal::YesNo) == modal::Yes;
    const QString numeroPropuesto = NumFact;
    QStringList facturados;
    QStringList pasados;
    try {
        UserAction::lockForWriting();
        const QString primero = numeroAlGuardar(NumFact, NumPropuesto);
        if (primero.isEmpty())
            return;
        NumFact = primero;
        m_contando = false;
        for (const QString &albaran : chosen()) {
            if (const QString motivo = FacturarAlbaran(albaran, pagada); !motivo.isEmpty()) {
                pasados << albaran + QStringLiteral(": ") + motivo + QLatin1Char('.');
                continue;
            }
            facturados << albaran;
            CalcularProximaFactura();
        }
        // Stored before any invoice is shown.
        UserAction::storeNow();
    } catch (...) {
        // The whole batch is undone: the next try starts from the same number.
        NumFact = numeroPropuesto;
        throw;
    }
    for (const QString &albaran : std::as_const(facturados))
        InformeConFormula(countersales::deliveryNoteFormula(albaran), countersales::templatePath(QStringLiteral("vornafacventa.rpt")), true);
    // What was not invoiced, and why, is told at the end.
    if (!pasados.isEmpty())
        modal::MsgBox(QStringLiteral("No se han facturado estos albaranes:\n") + pasados.join(QLatin1Char('\n')),
                      modal::Exclamation);
    Unload();
}
