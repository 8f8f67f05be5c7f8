// Counter-sale invoices. One rule numbers them wherever they are made (`countersales::nextInvoice`, one more than the
// greatest counter of the prefix among the sales' and the invoices' numbers), and one function removes an invoice
// whole (`invoices::deleteInvoice`: its row, every payment, its sales released).

#include "countersales.h"

#include "application.h"
#include "database.h"
#include "format.h"
#include "numbering.h"
#include "settings.h"
#include "typedbox.h"

namespace countersales {

namespace {

std::shared_ptr<Database> bd()
{
    return Database::open(RutaBD);
}

// The next number of a pattern after the greatest counter of its prefix in the columns given. The counters are
// read as the in-use check compares numbers: capitals or not.
QString siguienteEn(const QString &patron, const QList<QPair<QString, QString>> &columnas)
{
    return invoices::nextIn(*bd(), columnas, ExpandirPatron(patron), invoices::PrefixMatch::AsColumn);
}

}  // namespace

QString amountText(const Decimal &importe)
{
    return importe.plainPoint();
}

QString vatText(const Decimal &iva)
{
    return iva.fixed(2, false).replace(QLatin1Char(','), QLatin1Char('.'));
}

Decimal vatOf(const Decimal &neto)
{
    return (neto * Decimal(16) / Decimal(100)).rounded(2);
}

Decimal invoiceTotal(const Decimal &base)
{
    const Decimal alCentimo = base.rounded(2);
    return alCentimo + vatOf(alCentimo);
}

QString nextDeliveryNote()
{
    return siguienteEn(NumAlbVentas, {{QStringLiteral("Albaranes"), QStringLiteral("Id_Alb")},
                                      {QStringLiteral("Salidas"), QStringLiteral("Id_Alb")}});
}

QString nextInvoice()
{
    return invoices::next(invoices::CounterSales, NumFacVentas, invoices::PrefixMatch::AsColumn);
}

bool invoiceInUse(const QString &numero)
{
    return invoices::inUse(invoices::CounterSales, numero);
}

invoices::Numbering numbering()
{
    return {invoiceInUse, nextInvoice};
}

void writeInvoice(const Invoice &f)
{
    // An invoice is never stored without its date.
    if (!f.date.isValid() || (f.paid && !f.paymentDate.isValid()))
        throw typedbox::Refused(typedbox::notADate());
    auto db = bd();
    Database::Action accion(db);
    const QVariant total = QVariant::fromValue(f.total.rounded(2));
    if (f.paid)
        db->execute(QStringLiteral("INSERT INTO Cobros (NFactura, Fecha, Cantidad) VALUES (?, ?, ?)"),
                    {f.number, fmt::isoDate(f.paymentDate), total});
    db->execute(QStringLiteral("INSERT INTO Facturas (Id_Fac, Id_Cli, Fecha, Pagado, Total) VALUES (?, ?, ?, ?, ?)"),
                {f.number, f.clientId, fmt::isoDate(f.date), f.paid ? total : QVariant::fromValue(Decimal()), total});
    accion.commit();
}

void moveStock(Database &db, qint64 idArt, const Decimal &unidades)
{
    if (idArt == 0 || unidades.isZero())
        return;
    const QVariant stock = db.scalar(QStringLiteral("Select StockInicial from Articulos where Id_Art=?"), {idArt});
    if (!stock.isValid())
        return;
    db.execute(QStringLiteral("update Articulos set StockInicial=? where Id_Art=?"),
               {QVariant::fromValue(Decimal::fromVariant(stock) + unidades), idArt});
}

QString deliveryNoteFormula(const QString &numero)
{
    return invoices::formula(QStringLiteral("{Albaranes.Id_Alb}"), numero);
}

QString deliveryNotesFormula(const QStringList &numeros)
{
    return invoices::formula(QStringLiteral("{Albaranes.Id_Alb}"), numeros);
}

}  // namespace countersales
