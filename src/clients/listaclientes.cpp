#include "listaclientes.h"

#include "database.h"

#include <QVariant>

namespace listaclientes {

namespace {

// The code "Nuevo" proposes for a number: at least four digits, zeros in front.
QString codigoDe(qint64 numero)
{
    return QStringLiteral("%1").arg(numero, 4, 10, QLatin1Char('0'));
}

// How many of the numbers desde..hasta (all written with the same number of digits) are some client's code: the
// codes of that length made of digits alone between the two texts, each once.
qint64 usados(Database &db, qint64 desde, qint64 hasta)
{
    const QString a = codigoDe(desde), b = codigoDe(hasta);
    return db.scalar(QStringLiteral("SELECT count(DISTINCT Codigo) FROM Clientes WHERE length(Codigo) = ? AND Codigo >= ? "
                                    "AND Codigo <= ? AND Codigo NOT GLOB '*[^0-9]*'"),
                     {qint64(a.length()), a, b})
        .toLongLong();
}

// The clients before the first of value `valor` (NULL: a code too large to be a number, first in the list), counted
// on the shorter side of it: a client saved at the end of the list counts the few after it.
qint64 antesDelValor(Database &db, const QVariant &valor)
{
    if (valor.isNull())
        return 0;
    const qint64 todos = db.scalar(QStringLiteral("SELECT count(*) FROM Clientes")).toLongLong();
    const qint64 mitad = todos / 2 + 1;
    const qint64 despues = db.scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM Clientes WHERE Val(Codigo) >= ? "
                                                    "LIMIT ?)"),
                                     {valor, mitad})
                               .toLongLong();
    if (despues < mitad)
        return todos - despues;
    const qint64 nulos = db.scalar(QStringLiteral("SELECT count(*) FROM Clientes WHERE Val(Codigo) IS NULL")).toLongLong();
    return nulos + db.scalar(QStringLiteral("SELECT count(*) FROM Clientes WHERE Val(Codigo) < ?"), {valor}).toLongLong();
}

// The clients of one value in the list's order (their counters), with their codes.
QList<QVariantList> delValor(Database &db, const QVariant &valor)
{
    if (valor.isNull())
        return db.rows(QStringLiteral("SELECT Id_Cli, Codigo FROM Clientes WHERE Val(Codigo) IS NULL ORDER BY Id_Cli"));
    return db.rows(QStringLiteral("SELECT Id_Cli, Codigo FROM Clientes WHERE Val(Codigo) = ? ORDER BY Id_Cli"), {valor});
}

}  // namespace

QString primerCodigoLibre(Database &db)
{
    // The numbers of one width at a time (0001-9999, 10000-99999, ...); in the first with a gap, the half that
    // has one until a single number is left.
    for (qint64 desde = 1, techo = 9999; techo < 1000000000000000000LL; desde = techo + 1, techo = techo * 10 + 9) {
        if (usados(db, desde, techo) == techo - desde + 1)
            continue;
        qint64 hasta = techo;
        while (desde < hasta) {
            const qint64 medio = desde + (hasta - desde) / 2;
            if (usados(db, desde, medio) == medio - desde + 1)
                desde = medio + 1;
            else
                hasta = medio;
        }
        return codigoDe(desde);
    }
    return codigoDe(1000000000000000000LL);
}

int posicionCliente(Database &db, qint64 idCli)
{
    const QList<QVariantList> fila = db.rows(QStringLiteral("SELECT Val(Codigo) FROM Clientes WHERE Id_Cli = ?"), {idCli});
    if (fila.isEmpty())
        return 0;
    const QVariant valor = fila.first().value(0);
    const QString mismos = valor.isNull() ? QStringLiteral("Val(Codigo) IS NULL") : QStringLiteral("Val(Codigo) = ?");
    QVariantList params;
    if (!valor.isNull())
        params << valor;
    params << idCli;
    return int(antesDelValor(db, valor)
               + db.scalar(QStringLiteral("SELECT count(*) FROM Clientes WHERE %1 AND Id_Cli < ?").arg(mismos), params).toLongLong())
        + 1;
}

int posicionCodigo(Database &db, const QString &codigo)
{
    // Codes equal but for letter case have one value: the first of them is among the clients of that value.
    const QVariant valor = db.scalar(QStringLiteral("SELECT Val(?)"), {codigo});
    const QList<QVariantList> clientes = delValor(db, valor);
    for (int i = 0; i < clientes.size(); ++i) {
        const QVariant c = clientes.at(i).value(1);
        if (!c.isNull() && c.toString().compare(codigo, Qt::CaseInsensitive) == 0)
            return int(antesDelValor(db, valor)) + i + 1;
    }
    return 0;
}

}  // namespace listaclientes
