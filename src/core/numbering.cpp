#include "numbering.h"

#include <algorithm>

namespace {

QDate hoyFijado;

QString dosCifras(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

bool esCifra(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The counter a text after the prefix holds: digits, perhaps with blanks around them and a sign in front.
// Returns the digits without leading zeros ("0" for zero), or an empty text when it holds no counter.
// A negative counter counts as zero, so that numbering goes on from 1.
QString contadorDe(const QString &resto)
{
    QString t = resto.trimmed();
    bool negativo = false;
    if (!t.isEmpty() && (t.front() == QLatin1Char('-') || t.front() == QLatin1Char('+'))) {
        negativo = t.front() == QLatin1Char('-');
        t.remove(0, 1);
    }
    if (t.isEmpty() || !std::all_of(t.cbegin(), t.cend(), esCifra))
        return QString();
    if (negativo)
        return QStringLiteral("0");
    qsizetype primera = 0;
    while (primera < t.size() - 1 && t[primera] == QLatin1Char('0'))
        ++primera;
    return t.mid(primera);
}

// Decimal digits plus a small number, without limit on the number of digits.
QString sumar(QString cifras, quint64 n)
{
    for (qsizetype i = cifras.size() - 1; n > 0; --i) {
        if (i < 0) {
            cifras.prepend(QLatin1Char('0'));
            i = 0;
        }
        const quint64 s = quint64(cifras[i].unicode() - u'0') + n % 10;
        cifras[i] = QChar(char16_t(u'0' + s % 10));
        n = n / 10 + s / 10;
    }
    return cifras;
}

}  // namespace

namespace numbering {

void setToday(const QDate &date)
{
    hoyFijado = date;
}

QDate today()
{
    return hoyFijado.isNull() ? QDate::currentDate() : hoyFijado;
}

}  // namespace numbering

QString ExpandirPatron(const QString &patron)
{
    const QDate fecha = numbering::today();
    QString resultado;
    QString token;
    for (const QChar c : patron) {
        if (c != QLatin1Char('&')) {
            token += c;
            continue;
        }
        if (token == QStringLiteral("Año"))
            resultado += QString::number(fecha.year()).right(2);
        else if (token == QStringLiteral("Mes"))
            resultado += dosCifras(fecha.month());
        else if (token == QStringLiteral("Dia"))
            resultado += dosCifras(fecha.day());
        else
            resultado += token;
        token.clear();
    }
    return resultado;
}

QString SiguienteNumero(const QString &anterior, const QString &prefijo, int desplazamiento)
{
    Q_ASSERT(desplazamiento >= 0);
    // The counter is what follows the prefix in the previous number. Reading it as "whatever follows the
    // prefix" rather than "the longest numeric ending" keeps prefixes that end in a digit, a sign or a blank
    // (AR08, FAC-) counting on instead of giving 00001 every time.
    QString contador;
    if (anterior.startsWith(prefijo))
        contador = contadorDe(anterior.mid(prefijo.size()));
    contador = sumar(contador.isEmpty() ? QStringLiteral("0") : contador, 1 + quint64(std::max(desplazamiento, 0)));
    if (contador.size() < 5)
        contador = QString(5 - contador.size(), QLatin1Char('0')) + contador;
    return prefijo + contador;
}

QString InvertirDiaMes(QString &fecha)
{
    if (fecha.isNull())
        return fecha;
    // Positions counted from 1, as in the description of a date text.
    QString f = fecha;
    if (f.size() == 8) {
        f = QLatin1Char('0') + f;
        f = f.left(3) + QLatin1Char('0') + f.mid(3);
    } else if (f.size() < 10) {
        if (f.mid(1, 1) == QLatin1String("/"))
            f = QLatin1Char('0') + f;
        else
            f = f.left(3) + QLatin1Char('0') + f.mid(3);
    }
    fecha = f.mid(3, 3) + f.left(3) + f.right(4);
    return fecha;
}
