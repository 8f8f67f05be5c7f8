/*
 * Implements work-order invoice numbering, delivery-note numbering, giving a work order's material
 * units back to stock, report selection formulas and reading an invoice date. Invoice numbers come
 * from the shared facturas helpers, given the Odts set and the NumFacturasODT pattern. Numeracion
 * pairs the in-use check with the next-number rule, so NumeroAlGuardarFactura can settle a number
 * while the caller holds the write lock. Each database helper opens its own connection through
 * bd().
 */
#include "facturasodt.h"

#include "aplicacion.h"
#include "database.h"
#include "modal.h"
#include "numeracion.h"
#include "settings.h"
#include "typedbox.h"
#include "ultimonumero.h"

namespace facturasodt {

namespace {

std::shared_ptr<Database> bd()
{
    // A new handle on the database at RutaBD for each call.
    return Database::open(RutaBD);
}

}  // namespace

QString SiguienteFactura()
{
    return facturas::Siguiente(facturas::Odts, NumFacturasODT, facturas::Prefijo::Exacto);
}

bool FacturaEnUso(const QString &numero)
{
    return facturas::EnUso(facturas::Odts, numero);
}

facturas::Numeracion Numeracion()
{
    return {FacturaEnUso, SiguienteFactura};
}

std::optional<QString> NumeroAlGuardarFactura(const QString &enCaja, const QString &propuesto)
{
    QString numero = enCaja.trimmed();
    // A blank box takes the proposal, or the next number when the proposal is blank too.
    if (numero.isEmpty())
        numero = propuesto.trimmed().isEmpty() ? SiguienteFactura() : propuesto;
    return facturas::AlGuardar(Numeracion(), numero, propuesto);
}

QString SiguienteAlbaran()
{
    const QString prefijo = ExpandirPatron(NumAlbaranesODT);
    auto db = bd();
    return NumeroLibre(
        [&](const QString &n) { return db->scalar(QStringLiteral("SELECT 1 FROM ODTS WHERE NAlbaran=?"), {n}).isValid(); },
        [&] { return SiguienteNumero(UltimoNumero(db, QStringLiteral("ODTS"), QStringLiteral("NAlbaran"), prefijo), prefijo, 0); });
}

void DevolverMateriales(const QString &nodt)
{
    auto db = bd();
    const QList<QVariantList> lineas =
        db->rows(QStringLiteral("SELECT NArticulo, Unidades FROM MaterialesODT WHERE NODT=? ORDER BY Id"), {nodt});
    for (const QVariantList &linea : lineas) {
        const QString codigo = linea.value(0).toString();
        const Decimal unidades = Decimal::fromVariant(linea.value(1));
        // Lines with a blank code or zero units change no stock.
        if (codigo.trimmed().isEmpty() || unidades.isZero())
            continue;
        // The lowest Id_Art with that code is used; when no article has the code, the line gives
        // nothing back.
        const QVariantList articulo =
            db->rows(QStringLiteral("SELECT TOP 1 Id_Art, StockInicial FROM Articulos WHERE Codigo=? ORDER BY Id_Art"),
                     {codigo}).value(0);
        if (articulo.isEmpty())
            continue;
        // Stock grows by the line's units: 10 in stock plus a line of 3 stores 13.
        const Decimal stock = Decimal::fromVariant(articulo.value(1)) + unidades;
        db->execute(QStringLiteral("UPDATE Articulos SET StockInicial=? WHERE Id_Art=?"), {QVariant::fromValue(stock), articulo.value(0)});
    }
}

QString formulaOdt(const QString &numero)
{
    return facturas::formula(QStringLiteral("{ODTS.NODT}"), numero);
}

QString formulaOdts(const QStringList &numeros)
{
    return facturas::formula(QStringLiteral("{ODTS.NODT}"), numeros);
}

std::optional<QDate> FechaFactura(const QString &texto)
{
    const typedbox::Reading r = typedbox::read(typedbox::Kind::Date, texto);
    // Only a valid, non-empty date is accepted; anything else shows the message and answers
    // nullopt.
    if (r.valid && !r.empty)
        return r.date;
    modal::MsgBox(typedbox::notADate(), modal::Critical);
    return std::nullopt;
}

}  // namespace facturasodt
