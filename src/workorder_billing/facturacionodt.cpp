#include "facturacionodt.h"

#include "application.h"
#include "database.h"
#include "workorderinvoices.h"
#include "workorderinvoice.h"
#include "informes.h"
#include "listodt.h"
#include "modal.h"
#include "numbering.h"
#include "settings.h"
#include "documentnumbers.h"

#include <QListWidget>
#include <QPushButton>

namespace {

// A chosen work order read again inside the storing action, just before it is invoiced: false when it is gone or
// carries an invoice.
bool pendiente(DataControl *dc, const QString &nodt)
{
    dc->setRecordSource(QStringLiteral("SELECT * from ODTS where NODT=?"), {nodt});
    dc->Refresh();
    Recordset *rs = dc->recordset();
    return rs->hasCurrent()
           && rs->Fields(QStringLiteral("NFactura")).toString().compare(QLatin1String("No"), Qt::CaseInsensitive) == 0;
}

// A number typed by hand that is in use already: the message, and the next free number proposed in its place.
bool rehusadoAntes(QString &numero, QString &propuesta)
{
    if (!invoices::refusedBefore(workorderinvoices::numbering(), numero, propuesta))
        return false;
    numero = propuesta = workorderinvoices::nextInvoice();
    return true;
}

// The number the invoice is stored with, settled once the write lock is held; when the number typed has been taken
// meanwhile, the lock is let go, the message shown, the next free number proposed, and nothing is answered.
std::optional<QString> numeroAlGuardar(QString &numero, QString &propuesta)
{
    const std::optional<QString> n = workorderinvoices::invoiceNumberOnSave(numero, propuesta);
    if (!n)
        numero = propuesta = workorderinvoices::nextInvoice();
    return n;
}

}  // namespace

// --- UnifacturaODT ------------------------------------------------------------------------------------------

UnifacturaODT::UnifacturaODT()
{
    setObjectName(QStringLiteral("UnifacturaODT"));
    setWindowTitle(QStringLiteral("UniFactura"));
}

QString UnifacturaODT::gridStatement(QVariantList &parametros) const
{
    parametros = {Id_Cli};
    return ListOdt::ConsultaOdts
           + QStringLiteral(" where ODTS.Interna='No' and Clientes.Id_Cli=? and ODTS.NFactura='No' Order by ODTS.Fecha Desc");
}

void UnifacturaODT::gridFormat()
{
    // Wide enough for a whole number, date, name and plate in the program's font.
    const int anchos[] = {0, 1400, 1300, 3200, 2800, 1300, 0, 0, 0, 0};
    for (int c = 0; c < 10; ++c)
        MshOdts->setColWidth(c, anchos[c]);
    resize(1000, 520);
}

bool UnifacturaODT::canInvoice() const
{
    return List1->count() > 0;
}

void UnifacturaODT::CmdFacturar_Click()
{
    if (List1->count() == 0)
        return;
    const std::optional<QDate> fecha = workorderinvoices::invoiceDate(Fecha);
    if (!fecha || rehusadoAntes(NumFact, proposed))
        return;
    // Asked first, written after: the file is never held while the question is open.
    const bool pagada = modal::MsgBox(QStringLiteral("¿Marcar como pagada?"), modal::YesNo) == modal::Yes;
    UserAction::lockForWriting();
    const std::optional<QString> numero = numeroAlGuardar(NumFact, proposed);
    if (!numero)
        return;
    QStringList facturadas;
    Decimal base;
    for (const QString &nodt : chosen()) {
        if (!pendiente(AdodcODT2, nodt))
            continue;  // invoiced or deleted since it was chosen
        Recordset *rs = AdodcODT2->recordset();
        rs->setField(QStringLiteral("NFactura"), *numero);
        rs->Update();
        base += Decimal::fromVariant(rs->Fields(QStringLiteral("Nominal")));
        facturadas << nodt;
    }
    if (facturadas.isEmpty()) {
        Unload();
        return;
    }
    writeWorkOrderInvoice(FacODT, Cobros, *numero, *fecha, base, pagada, numbering::today());
    // The invoice is in the file before anything shows it.
    UserAction::storeNow();
    NumFact = *numero;
    AdodcODTS->Refresh();
    InformeFacturaODT(workorderinvoices::workOrdersFormula(facturadas), workorderinvoices::templatePath(QStringLiteral("VORNAFACODT2.rpt")),
                      true);
    Unload();
}

// --- MultiFacturaODT ----------------------------------------------------------------------------------------

MultiFacturaODT::MultiFacturaODT()
{
    setObjectName(QStringLiteral("MultiFacturaODT"));
    setWindowTitle(QStringLiteral("MultiFactura"));
}

QString MultiFacturaODT::gridStatement(QVariantList &parametros) const
{
    parametros.clear();
    return QStringLiteral(
        "SELECT ODTS.Id_Odt,ODTS.NODT, ODTS.Fecha, ODTS.Nominal, [ODTS]![Nominal]*(16/100) AS Total, Clientes.Nombre, "
        "Clientes.NIF FROM Clientes INNER JOIN ODTS ON Clientes.Id_Cli = ODTS.Id_Cli where ODTS.NFactura='No'and "
        "ODTS.Interna='No' order by ODTS.Id_Odt");  // the batch numbers the orders in the order they were made
}

void MultiFacturaODT::gridFormat()
{
    // Wide enough for a whole number, date, amount, name and tax number in the program's font.
    const int anchos[] = {0, 1400, 1300, 1200, 1200, 3200, 1400};
    for (int c = 0; c < 7; ++c)
        MshOdts->setColWidth(c, anchos[c]);
    resize(1000, 520);
    MshOdts->setColFormat(3, ChooseDocuments::listAmount);
    MshOdts->setColFormat(4, ChooseDocuments::listAmount);
    MshOdts->setColAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    MshOdts->setColAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
}

void MultiFacturaODT::CalcularProximaFactura()
{
    // Inside the batch's action, which holds the file: the next number that no order or invoice holds. Once read
    // from the file, the number given is the greatest of its form (nobody else writes meanwhile): the next one
    // follows it, while today's prefix stays.
    if (m_contando && NumFact.startsWith(ExpandirPatron(NumFacturasODT)))
        NumFact = freeNumber(workorderinvoices::invoiceInUse, [this] { return numberAfter(NumFact); });
    else
        NumFact = invoices::freeNumber(workorderinvoices::numbering());
    proposed = NumFact;
    m_contando = true;
}

bool MultiFacturaODT::FacturarODT(const QString &nodt, const QDate &fecha, bool pagada)
{
    if (!pendiente(AdodcODT2, nodt))
        return false;
    Recordset *rs = AdodcODT2->recordset();
    rs->setField(QStringLiteral("NFactura"), NumFact);
    const Decimal base = Decimal::fromVariant(rs->Fields(QStringLiteral("Nominal")));
    rs->Update();
    writeWorkOrderInvoice(FacODT, Cobros, NumFact, fecha, base, pagada, numbering::today());
    return true;
}

void MultiFacturaODT::CmdFacturar_Click()
{
    const QStringList ordenes = chosen();
    std::optional<QDate> fecha;
    if (!ordenes.isEmpty() && (!(fecha = workorderinvoices::invoiceDate(Fecha)) || rehusadoAntes(NumFact, proposed)))
        return;
    // Asked once for the whole batch, before anything is written.
    const bool pagada = modal::MsgBox(QStringLiteral("¿Marcar como pagada?"), modal::YesNo) == modal::Yes;
    QStringList facturadas;
    if (!ordenes.isEmpty()) {
        // The whole batch is one action: its numbers are taken under one write lock, one after another.
        UserAction::lockForWriting();
        const std::optional<QString> numero = numeroAlGuardar(NumFact, proposed);
        if (!numero)
            return;
        const QString numeroDado = NumFact, propuestaDada = proposed;
        NumFact = *numero;
        m_contando = false;
        try {
            for (const QString &nodt : ordenes) {
                if (!FacturarODT(nodt, *fecha, pagada))
                    continue;
                facturadas << nodt;
                CalcularProximaFactura();
            }
            UserAction::storeNow();
        } catch (...) {
            // The whole batch is undone: the next try starts from the same number.
            NumFact = numeroDado;
            proposed = propuestaDada;
            throw;
        }
    }
    for (const QString &nodt : std::as_const(facturadas))
        InformeFacturaODT(nodt, workorderinvoices::templatePath(QStringLiteral("VORNAFACODT.rpt")), true);
    Unload();
}
