// Document numbers follow the greatest counter stored under their exact prefix (a bound value), never the last row a
// query returns nor the first rows in text order: of the numbers that are the prefix followed by digits only, the
// greatest counter by its value (`lastCounter`, `src/core/documentnumbers.h`), whatever else the table holds (other
// prefixes, letters after the prefix, "No"). It reads the index range from the prefix and "0" to the prefix and ":"
// only: one pass for the lengths stored there, then the top of that range for each length from the longest, until no
// shorter counter could be greater. `lastNumber` is it for one column; `invoices::next` for an invoice series
// counts the documents' `NFactura` and the invoices' own column together (capitals as the column compares them for
// counter sales); `lastNumberIn` (`src/workorders/workordernumbers.h`) counts a work-order number over its header and
// the lines stored before it. Inside an action a number found in use (in other capitals, or typed by hand elsewhere)
// moves on to the next free one (`numberOnSave`, `freeNumber`, stepping with `numberAfter`); a batch reads its
// first number and then follows the number it gave last.

#include "documentnumbers.h"

#include "numbering.h"

#include <algorithm>
#include <functional>

// A name as the windows' SQL writes it: in brackets (double quotes would make it a text).
static QString identificador(const QString &nombre)
{
    QString n = nombre;
    n.remove(QLatin1Char(']'));
    return QLatin1Char('[') + n + QLatin1Char(']');
}

namespace {

// A counter's digits without the zeros in front ("" for zero): the longer is the greater, then the text order.
QString sinCeros(const QString &cifras)
{
    qsizetype i = 0;
    while (i < cifras.size() && cifras[i] == QLatin1Char('0'))
        ++i;
    return cifras.mid(i);
}

bool mayorQue(const QString &a, const QString &b)
{
    const QString x = sinCeros(a), y = sinCeros(b);
    if (x.size() != y.size())
        return x.size() > y.size();
    return x > y;
}

// The greatest counter of one column (see lastCounter), or "".
QString ultimoContadorEn(Database &db, const QString &tabla, const QString &columna, const QString &prefijo,
                         LetterCase mayusculas)
{
    const QString c = identificador(columna), t = identificador(tabla);
    // The numbers of the form lie in the index range from the prefix followed by "0" to the prefix followed by
    // ":" (the character after "9"), compared as the column compares: its index reads only them.
    const QString desde = prefijo + QLatin1Char('0'), hasta = prefijo + QLatin1Char(':');
    const QString rango = QStringLiteral(" FROM %1 WHERE %2 >= ? AND %2 < ?").arg(t, c);
    // A counter of more digits than another is the greater one unless it has more zeros in front: the lengths
    // stored are read first (a cheap pass over the range), then each length from the longest down, the greatest
    // of that length taken from the top of the index, until no shorter counter could be greater.
    QList<int> largos;
    for (const QVariantList &fila : db.rows(QStringLiteral("SELECT DISTINCT length(%1)").arg(c) + rango, {desde, hasta}))
        largos.append(fila.value(0).toInt());
    std::sort(largos.begin(), largos.end(), std::greater<int>());
    const QString exacto = mayusculas == LetterCase::Exact
                               ? QStringLiteral(" AND substr(%1, 1, length(?)) = ? COLLATE BINARY").arg(c)
                               : QString();
    const QString sql = QStringLiteral("SELECT substr(%1, length(?) + 1)").arg(c) + rango
                        + QStringLiteral(" AND length(%1) = ?").arg(c) + exacto
                        + QStringLiteral(" AND substr(%1, length(?) + 1) NOT GLOB '*[^0-9]*' ORDER BY %1 DESC LIMIT 1")
                              .arg(c);
    QString mayor;
    for (const int largo : std::as_const(largos)) {
        const qsizetype cifras = largo - prefijo.size();
        if (cifras <= 0 || (!mayor.isNull() && sinCeros(mayor).size() > cifras))
            break;
        QVariantList valores{prefijo, desde, hasta, largo};
        if (mayusculas == LetterCase::Exact)
            valores << prefijo << prefijo;
        valores << prefijo;
        const QVariant v = db.scalar(sql, valores);
        if (v.isValid() && !v.isNull() && (mayor.isNull() || mayorQue(v.toString(), mayor)))
            mayor = v.toString();
    }
    return mayor;
}

}  // namespace

QString lastCounter(Database &db, const QList<QPair<QString, QString>> &columnas, const QString &prefijo,
                       LetterCase mayusculas)
{
    QString mayor;
    for (const auto &[tabla, columna] : columnas) {
        const QString c = ultimoContadorEn(db, tabla, columna, prefijo, mayusculas);
        if (!c.isNull() && (mayor.isNull() || mayorQue(c, mayor)))
            mayor = c;
    }
    return mayor;
}

QString lastNumber(const std::shared_ptr<Database> &db, const QString &tabla, const QString &columna,
                     const QString &prefijo)
{
    const QString contador = lastCounter(*db, {{tabla, columna}}, prefijo);
    return contador.isNull() ? QStringLiteral("a0") : prefijo + contador;
}

QString newNumber(const std::shared_ptr<Database> &db, const QString &tabla, const QString &columna,
                    const QString &patron, int desplazamiento)
{
    const QString prefijo = ExpandirPatron(patron);
    return SiguienteNumero(lastNumber(db, tabla, columna, prefijo), prefijo, desplazamiento);
}

std::optional<QString> numberOnSave(const QString &enCaja, const QString &propuesto,
                                       const std::function<bool(const QString &)> &enUso,
                                       const std::function<QString()> &siguiente)
{
    const QString numero = enCaja.trimmed();
    if (!enUso(numero))
        return numero;
    if (numero != propuesto.trimmed())
        return std::nullopt;
    // In use since it was proposed: the next free one, checked as well (a number typed by hand elsewhere, or one
    // in other capitals, may stand after the last one counted).
    QString otro = siguiente();
    for (int intento = 0; intento < 1000; ++intento) {
        if (!enUso(otro))
            return otro;
        otro = numberAfter(otro);
    }
    return std::nullopt;
}

QString freeNumber(const std::function<bool(const QString &)> &enUso, const std::function<QString()> &siguiente)
{
    const QString primero = siguiente();
    const std::optional<QString> libre = numberOnSave(primero, primero, enUso, [&] { return numberAfter(primero); });
    if (!libre)
        throw DbError(QStringLiteral("No se ha encontrado un número libre para el documento. Inténtelo de nuevo."));
    return *libre;
}

QString numberAfter(const QString &numero)
{
    qsizetype cifras = 0;
    while (cifras < numero.size() && numero.at(numero.size() - 1 - cifras).isDigit()
           && numero.at(numero.size() - 1 - cifras).unicode() < 128)
        ++cifras;
    QString contador = numero.right(cifras);
    // One more, carried by hand: a counter may be longer than any integer.
    qsizetype i = contador.size() - 1;
    for (; i >= 0 && contador[i] == QLatin1Char('9'); --i)
        contador[i] = QLatin1Char('0');
    if (i >= 0)
        contador[i] = QChar(contador[i].unicode() + 1);
    else
        contador.prepend(QLatin1Char('1'));
    return numero.left(numero.size() - cifras) + contador;
}
