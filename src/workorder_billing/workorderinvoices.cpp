/*
 * Numbers invoices and delivery notes for work orders, gives a deleted order's materials back to
 * stock, builds report formulas and reads invoice dates. Invoice numbers go through the shared
 * invoices module: nextInvoice and invoiceInUse together make the Numbering that invoices::onSave
 * checks a number against. Each database step opens its own handle on RutaBD through bd().
 */
#include "workorderinvoices.h"

#include "application.h"
#include "database.h"
#include "modal.h"
#include "numbering.h"
#include "settings.h"
#include "typedbox.h"
#include "documentnumbers.h"

namespace workorderinvoices {

namespace {

std::shared_ptr<Database> bd()
{
    return Database::open(RutaBD);
}

}  // namespace

QString nextInvoice()
{
    return invoices::next(invoices::WorkOrders, NumFacturasODT, invoices::PrefixMatch::Exact);
}

bool invoiceInUse(const QString &numero)
{
    return invoices::inUse(invoices::WorkOrders, numero);
}

invoices::Numbering numbering()
{
    return {invoiceInUse, nextInvoice};
}

std::optional<QString> invoiceNumberOnSave(const QString &enCaja, const QString &propuesto)
{
    QString numero = enCaja.trimmed();
    // A blank box takes the proposal, and nextInvoice is used only when the proposal is blank too.
    // For example, box "" with proposal "F0007" gives "F0007" to onSave.
    if (numero.isEmpty())
        numero = propuesto.trimmed().isEmpty() ? nextInvoice() : propuesto;
    return invoices::onSave(numbering(), numero, propuesto);
}

QString nextDeliveryNote()
{
    const QString prefijo = ExpandirPatron(NumAlbaranesODT);
    auto db = bd();
    // freeNumber is given two things: a test that is true when any order already holds a candidate
    // in NAlbaran, and a generator that proposes the next candidate after the greatest NAlbaran
    // under the expanded prefix.
    return freeNumber(
        [&](const QString &n) { return db->scalar(QStringLiteral("SELECT 1 FROM ODTS WHERE NAlbaran=?"), {n}).isValid(); },
        [&] { return SiguienteNumero(lastNumber(db, QStringLiteral("ODTS"), QStringLiteral("NAlbaran"), prefijo), prefijo, 0); });
}

void returnMaterials(const QString &nodt)
{
    auto db = bd();
    const QList<QVariantList> lineas =
        db->rows(QStringLiteral("SELECT NArticulo, Unidades FROM MaterialesODT WHERE NODT=? ORDER BY Id"), {nodt});
    for (const QVariantList &linea : lineas) {
        const QString codigo = linea.value(0).toString();
        const Decimal unidades = Decimal::fromVariant(linea.value(1));
        // Lines with a blank article code or zero units are skipped, because they have no stock to
        // give back.
        if (codigo.trimmed().isEmpty() || unidades.isZero())
            continue;
        const QVariantList articulo =
            db->rows(QStringLiteral("SELECT TOP 1 Id_Art, StockInicial FROM Articulos WHERE Codigo=? ORDER BY Id_Art"),
                     {codigo}).value(0);
        // When no article has the code, the line is skipped. When several do, the one with the
        // lowest Id_Art gets the units.
        if (articulo.isEmpty())
            continue;
        // The units are added to StockInicial. For example, stock 5 with a line of 2 units becomes
        // 7.
        const Decimal stock = Decimal::fromVariant(articulo.value(1)) + unidades;
        db->execute(QStringLiteral("UPDATE Articulos SET StockInicial=? WHERE Id_Art=?"), {QVariant::fromValue(stock), articulo.value(0)});
    }
}

QString workOrderFormula(const QString &numero)
{
    return invoices::formula(QStringLiteral("{ODTS.NODT}"), numero);
}

QString workOrdersFormula(const QStringList &numeros)
{
    return invoices::formula(QStringLiteral("{ODTS.NODT}"), numeros);
}

std::optional<QDate> invoiceDate(const QString &texto)
{
    const typedbox::Reading r = typedbox::read(typedbox::Kind::Date, texto);
    // An empty box reads as valid but empty, and it is refused the same way as an impossible date.
    if (r.valid && !r.empty)
        return r.date;
    modal::MsgBox(typedbox::notADate(), modal::Critical);
    return std::nullopt;
}

}  // namespace workorderinvoices
