/*
 * Holds the helpers that the invoice windows share: checking and removing invoice numbers of a
 * Series, finding the greatest and next counter under a numbering prefix, refusing a typed number
 * that is in use, and building the selection formulas and template paths given to the report
 * launchers. The tables and columns of a Series are put into the SQL text with arg, while the
 * numbers go in as bound values. inUse, deleteInvoice and next each open their own connection to
 * RutaBD.
 */
#include "invoices.h"

#include "application.h"
#include "format.h"
#include "formula.h"
#include "modal.h"
#include "numbering.h"
#include "settings.h"
#include "documentnumbers.h"

#include <limits>

namespace invoices {

const Series CounterSales{QStringLiteral("Facturas"), QStringLiteral("Id_Fac"), QStringLiteral("Albaranes")};
const Series WorkOrders{QStringLiteral("FacturasODT"), QStringLiteral("NFactura"), QStringLiteral("ODTS")};

bool inUse(const Series &series, const QString &numero)
{
    auto db = Database::open(RutaBD);
    // The documents table is checked first, and the invoice rows only when no document holds the
    // number. isValid is true when a row comes back.
    return db->scalar(QStringLiteral("SELECT 1 FROM %1 WHERE NFactura=?").arg(series.documents), {numero}).isValid()
           || db->scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2=?").arg(series.invoices, series.number), {numero})
                  .isValid();
}

void deleteInvoice(const Series &series, const QString &numero)
{
    auto db = Database::open(RutaBD);
    // All three statements are committed together by accion.commit(); if any execute throws, the
    // commit is never reached.
    Database::Action accion(db);
    db->execute(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(series.invoices, series.number), {numero});
    db->execute(QStringLiteral("DELETE FROM Cobros WHERE NFactura=?"), {numero});
    // "No" marks a document as not invoiced, so its documents can be invoiced again.
    db->execute(QStringLiteral("UPDATE %1 SET NFactura='No' WHERE NFactura=?").arg(series.documents), {numero});
    accion.commit();
}

namespace {

LetterCase mayusculas(PrefixMatch comparacion)
{
    return comparacion == PrefixMatch::Exact ? LetterCase::Exact : LetterCase::AsColumn;
}

}  // namespace

qint64 greatestCounter(Database &db, const QList<QPair<QString, QString>> &columnas, const QString &prefijo,
                     PrefixMatch comparacion)
{
    QString cifras = lastCounter(db, columnas, prefijo, mayusculas(comparacion));
    // Leading zeros are stripped: "000123" gives 123, and an all-zero or null counter becomes
    // empty, which toLongLong reads as 0.
    while (cifras.startsWith(QLatin1Char('0')))
        cifras.remove(0, 1);
    // 18 digits always fit in a qint64; longer counters are capped at its maximum instead of
    // failing to convert.
    if (cifras.size() > 18)
        return std::numeric_limits<qint64>::max();
    return cifras.toLongLong();
}

QString nextIn(Database &db, const QList<QPair<QString, QString>> &columnas, const QString &prefijo,
                    PrefixMatch comparacion)
{
    const QString cifras = lastCounter(db, columnas, prefijo, mayusculas(comparacion));
    // A null counter means the prefix has no number yet; in that case SiguienteNumero receives
    // "a0" instead of the prefix followed by digits.
    return SiguienteNumero(cifras.isNull() ? QStringLiteral("a0") : prefijo + cifras, prefijo, 0);
}

QString next(const Series &series, const QString &patron, PrefixMatch comparacion)
{
    return nextIn(*Database::open(RutaBD),
                       {{series.documents, QStringLiteral("NFactura")}, {series.invoices, series.number}},
                       ExpandirPatron(patron), comparacion);
}

QString inUseMessage(const QString &numero)
{
    return QStringLiteral("El número de factura ") + numero.trimmed() + QStringLiteral(" ya está en uso.");
}

bool typedInUse(const Numbering &numbering, const QString &enCaja, const QString &propuesto)
{
    // Blanks are trimmed from both sides before comparing. The proposal itself, or an empty box,
    // is never checked, and inUse is called only when both of the other tests pass.
    const QString numero = enCaja.trimmed();
    return !numero.isEmpty() && numero != propuesto.trimmed() && numbering.inUse(numero);
}

bool refusedBefore(const Numbering &numbering, const QString &enCaja, const QString &propuesto)
{
    if (!typedInUse(numbering, enCaja, propuesto))
        return false;
    modal::MsgBox(inUseMessage(enCaja), modal::Critical);
    return true;
}

std::optional<QString> onSave(const Numbering &numbering, const QString &enCaja, const QString &propuesto)
{
    const std::optional<QString> numero = numberOnSave(enCaja, propuesto, numbering.inUse, numbering.next);
    // A null answer means a typed number is in use. refuse releases the write lock before the
    // message is shown.
    if (!numero)
        refuse(inUseMessage(enCaja), modal::Critical);
    return numero;
}

QString freeNumber(const Numbering &numbering)
{
    return freeNumber(numbering.inUse, numbering.next);
}

void refuse(const QString &mensaje, int estilo)
{
    // storeNow comes before the message box, so the box is never shown while the write lock is
    // held.
    UserAction::storeNow();
    modal::MsgBox(mensaje, estilo);
}

QString formula(const QString &campo, const QString &numero)
{
    // For example, "{ODTS.NODT}" and O'B give {ODTS.NODT}='O''B'.
    return campo + QLatin1Char('=') + formula::quoted(numero);
}

QString formula(const QString &campo, const QStringList &numeros)
{
    // Each number between double quotes, a double quote inside doubled, separated by commas.
    QStringList literales;
    // n is a copy, so replace leaves the caller's list untouched. For example, A1 and B"2 give {F}
    // like ["A1","B""2"].
    for (QString n : numeros)
        literales.append(QLatin1Char('"') + n.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'));
    return campo + QStringLiteral(" like [") + literales.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString formula(const QString &campo, qint64 id)
{
    // The id is written as a bare number, without quotes.
    return campo + QLatin1Char('=') + QString::number(id);
}

QString templatePath(const QString &nombre)
{
    // The name is simply joined to the program folder with a slash; no check is made that the file
    // exists.
    return settings::programFolder() + QLatin1Char('/') + nombre;
}

QString todayText()
{
    return fmt::boxDate(numbering::today());
}

}  // namespace invoices
