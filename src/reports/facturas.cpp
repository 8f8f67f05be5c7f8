/*
 * Handles invoice numbers for the two invoice series, Ventas and Odts, and builds the texts the
 * invoice reports need. A Serie names an invoice table, that table's number column and a document
 * table whose NFactura column points at an invoice. The functions check whether a number is taken
 * in either table, delete an invoice and release its documents, and work out the next counter
 * after a prefix. They also check a number typed into a box against the proposed one, and build
 * selection-formula texts and template paths. Each database function opens RutaBD itself, and no
 * state is shared between calls.
 */
#include "facturas.h"

#include "aplicacion.h"
#include "format.h"
#include "formula.h"
#include "modal.h"
#include "numeracion.h"
#include "settings.h"
#include "ultimonumero.h"

#include <limits>

namespace facturas {

const Serie Ventas{QStringLiteral("Facturas"), QStringLiteral("Id_Fac"), QStringLiteral("Albaranes")};
const Serie Odts{QStringLiteral("FacturasODT"), QStringLiteral("NFactura"), QStringLiteral("ODTS")};

// A number counts as in use when a document already points at it or an invoice row holds it. The
// scalar result is valid only when a row came back.
bool EnUso(const Serie &serie, const QString &numero)
{
    auto db = Database::open(RutaBD);
    return db->scalar(QStringLiteral("SELECT 1 FROM %1 WHERE NFactura=?").arg(serie.documentos), {numero}).isValid()
           || db->scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2=?").arg(serie.facturas, serie.numero), {numero})
                  .isValid();
}

// Deletes the invoice rows and their Cobros rows, then sets the pointing documents back to 'No'.
// All three statements run under one Database::Action, and commit is called only after the last
// one.
void EliminarFactura(const Serie &serie, const QString &numero)
{
    auto db = Database::open(RutaBD);
    Database::Action accion(db);
    db->execute(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(serie.facturas, serie.numero), {numero});
    db->execute(QStringLiteral("DELETE FROM Cobros WHERE NFactura=?"), {numero});
    db->execute(QStringLiteral("UPDATE %1 SET NFactura='No' WHERE NFactura=?").arg(serie.documentos), {numero});
    accion.commit();
}

namespace {

Mayusculas mayusculas(Prefijo comparacion)
{
    return comparacion == Prefijo::Exacto ? Mayusculas::Exactas : Mayusculas::ComoLaColumna;
}

}  // namespace

// For example, digits "000120" become "120" and then 120. All zeros, or no digits, leave an empty
// string, which reads as 0. Nineteen or more digits return the qint64 maximum instead of going
// through toLongLong.
qint64 MayorContador(Database &db, const QList<QPair<QString, QString>> &columnas, const QString &prefijo,
                     Prefijo comparacion)
{
    QString cifras = UltimoContador(db, columnas, prefijo, mayusculas(comparacion));
    while (cifras.startsWith(QLatin1Char('0')))
        cifras.remove(0, 1);
    if (cifras.size() > 18)
        return std::numeric_limits<qint64>::max();
    return cifras.toLongLong();
}

QString SiguienteEn(Database &db, const QList<QPair<QString, QString>> &columnas, const QString &prefijo,
                    Prefijo comparacion)
{
    const QString cifras = UltimoContador(db, columnas, prefijo, mayusculas(comparacion));
    // When UltimoContador gives a null string because no counter was found, the seed "a0" is
    // passed instead of prefix plus digits. For example, prefix "F" with digits "0041" passes
    // "F0041".
    return SiguienteNumero(cifras.isNull() ? QStringLiteral("a0") : prefijo + cifras, prefijo, 0);
}

QString Siguiente(const Serie &serie, const QString &patron, Prefijo comparacion)
{
    // Searches both the document table's NFactura and the invoice table's own number column, using
    // the prefix that ExpandirPatron makes from the pattern.
    return SiguienteEn(*Database::open(RutaBD),
                       {{serie.documentos, QStringLiteral("NFactura")}, {serie.facturas, serie.numero}},
                       ExpandirPatron(patron), comparacion);
}

QString MensajeEnUso(const QString &numero)
{
    return QStringLiteral("El número de factura ") + numero.trimmed() + QStringLiteral(" ya está en uso.");
}

// Blank box text is never reported as taken, and neither is the proposed number itself. Both are
// compared after trimming, so leaving the proposal in the box never clashes.
bool TecleadoEnUso(const Numeracion &numeracion, const QString &enCaja, const QString &propuesto)
{
    const QString numero = enCaja.trimmed();
    return !numero.isEmpty() && numero != propuesto.trimmed() && numeracion.enUso(numero);
}

bool RehusadoAntes(const Numeracion &numeracion, const QString &enCaja, const QString &propuesto)
{
    if (!TecleadoEnUso(numeracion, enCaja, propuesto))
        return false;
    modal::MsgBox(MensajeEnUso(enCaja), modal::Critical);
    return true;
}

// An empty optional from NumeroAlGuardar means the box number was refused. The message is shown
// here and the empty optional is passed back.
std::optional<QString> AlGuardar(const Numeracion &numeracion, const QString &enCaja, const QString &propuesto)
{
    const std::optional<QString> numero = NumeroAlGuardar(enCaja, propuesto, numeracion.enUso, numeracion.siguiente);
    if (!numero)
        Rehusar(MensajeEnUso(enCaja), modal::Critical);
    return numero;
}

QString Libre(const Numeracion &numeracion)
{
    return NumeroLibre(numeracion.enUso, numeracion.siguiente);
}

void Rehusar(const QString &mensaje, int estilo)
{
    // The user's action is stored before the message box opens.
    UserAction::storeNow();
    modal::MsgBox(mensaje, estilo);
}

QString formula(const QString &campo, const QString &numero)
{
    return campo + QLatin1Char('=') + formula::quoted(numero);
}

// For example, {"A1", "B\"2"} gives campo like ["A1","B""2"]. This is the list form that
// formula::compile reads back.
QString formula(const QString &campo, const QStringList &numeros)
{
    // Each number between double quotes, a double quote inside doubled, separated by commas.
    QStringList literales;
    for (QString n : numeros)
        literales.append(QLatin1Char('"') + n.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'));
    return campo + QStringLiteral(" like [") + literales.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString formula(const QString &campo, qint64 id)
{
    return campo + QLatin1Char('=') + QString::number(id);
}

QString plantilla(const QString &nombre)
{
    return settings::programFolder() + QLatin1Char('/') + nombre;
}

QString hoyTexto()
{
    return fmt::boxDate(numeracion::hoy());
}

}  // namespace facturas
