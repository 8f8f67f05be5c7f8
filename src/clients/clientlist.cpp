#include "clientlist.h"

#include "database.h"

#include <QVariant>

namespace clientlist {

namespace {

const QString ValorCodigo =
    QStringLiteral("CAST(replace(replace(replace(ifnull(Codigo, ''), ' ', ''), char(9), ''), char(10), '') AS REAL)");
const QString CodigoRaro = QStringLiteral("length(Codigo) > 15 OR Codigo GLOB '*[.eEdD]*' OR instr(Codigo, char(11)) "
                                          "OR instr(Codigo, char(12)) OR instr(Codigo, char(13))");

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
// on the shorter side of it: each side is counted up to a bound that grows fourfold until one of them stays under
// it, so that a client near either end of the list counts the few clients beyond it.
qint64 antesDelValor(Database &db, const QString &expr, const QVariant &valor)
{
    if (valor.isNull())
        return 0;
    const QString hasta = QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM Clientes WHERE %1 %2 ? LIMIT ?)");
    for (qint64 tope = 256;; tope *= 4) {
        const qint64 antes = db.scalar(hasta.arg(expr, QStringLiteral("<")), {valor, tope}).toLongLong();
        if (antes < tope)
            return antes + db.scalar(QStringLiteral("SELECT count(*) FROM Clientes WHERE %1 IS NULL").arg(expr)).toLongLong();
        const qint64 despues = db.scalar(hasta.arg(expr, QStringLiteral(">=")), {valor, tope}).toLongLong();
        if (despues < tope)
            return db.scalar(QStringLiteral("SELECT count(*) FROM Clientes")).toLongLong() - despues;
    }
}

// The clients of one value in the list's order (their rowids), with their codes.
QList<QVariantList> delValor(Database &db, const QString &expr, const QVariant &valor)
{
    if (valor.isNull())
        return db.rows(QStringLiteral("SELECT Id_Cli, Codigo FROM Clientes WHERE %1 IS NULL ORDER BY Id_Cli").arg(expr));
    return db.rows(QStringLiteral("SELECT Id_Cli, Codigo FROM Clientes WHERE %1 = ? ORDER BY Id_Cli").arg(expr), {valor});
}

}  // namespace

QString order(Database &db)
{
    const QVariant raro = db.scalar(QStringLiteral("SELECT 1 FROM Clientes WHERE %1 LIMIT 1").arg(CodigoRaro));
    return raro.isValid() ? QStringLiteral("Val(Codigo)") : ValorCodigo;
}

QString listStatement(Database &db)
{
    return QStringLiteral("select * from Clientes order by %1 asc").arg(order(db));
}

QString firstClientStatement(Database &db)
{
    return QStringLiteral("select TOP 1 * from Clientes order by %1 asc").arg(order(db));
}

QString firstFreeCode(Database &db)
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

int clientPosition(Database &db, qint64 idCli)
{
    const QString expr = order(db);
    const QList<QVariantList> fila = db.rows(QStringLiteral("SELECT %1 FROM Clientes WHERE Id_Cli = ?").arg(expr), {idCli});
    if (fila.isEmpty())
        return 0;
    const QVariant valor = fila.first().value(0);
    QVariantList params;
    if (!valor.isNull())
        params << valor;
    params << idCli;
    const QString mismos = QStringLiteral("SELECT count(*) FROM Clientes WHERE %1 %2 AND Id_Cli < ?")
                               .arg(expr, valor.isNull() ? QStringLiteral("IS NULL") : QStringLiteral("= ?"));
    return int(antesDelValor(db, expr, valor) + db.scalar(mismos, params).toLongLong()) + 1;
}

int codePosition(Database &db, const QString &codigo)
{
    // A code of plain ASCII letters is equal but for case to exactly the codes the index of codes finds equal (its
    // comparison ignores ASCII case), unless it has an s or a k (the long s and the kelvin sign fold to them): the
    // first of them in the list is the one stored first.
    bool ascii = true;
    for (const QChar c : codigo)
        ascii = ascii && c.unicode() < 128 && !QStringLiteral("sSkK").contains(c);
    if (ascii) {
        const QVariant id = db.scalar(QStringLiteral("SELECT min(Id_Cli) FROM Clientes WHERE Codigo = ?"), {codigo});
        return id.isValid() && !id.isNull() ? clientPosition(db, id.toLongLong()) : 0;
    }
    // Codes equal but for letter case have one value: the first of them is among the clients of that value.
    const QString expr = order(db);
    const QVariant valor = db.scalar(QStringLiteral("SELECT %1 FROM (SELECT ? AS Codigo)").arg(expr), {codigo});
    const QList<QVariantList> clientes = delValor(db, expr, valor);
    for (int i = 0; i < clientes.size(); ++i) {
        const QVariant c = clientes.at(i).value(1);
        if (!c.isNull() && c.toString().compare(codigo, Qt::CaseInsensitive) == 0)
            return int(antesDelValor(db, expr, valor)) + i + 1;
    }
    return 0;
}

}  // namespace clientlist
