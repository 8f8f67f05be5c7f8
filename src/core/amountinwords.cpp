/*
 * Spells amounts out in Spanish words. Centenas builds any number from 0 to 999 out of the word
 * tables. NumeroEnLetras splits the whole part into millions, thousands and units, spells each
 * group through Centenas, then adds the currency and the cents.
 */
#include "amountinwords.h"

#include <cmath>

namespace {

const char *const kUnidades[10] = {"", "Un ", "Dos ", "Tres ", "Cuatro ", "Cinco ", "Seis ", "Siete ", "Ocho ", "Nueve "};

const char *const kDiez[6] = {"Diez ", "Once ", "Doce ", "Trece ", "Catorce ", "Quince "};

const char *const kDecenas[10] = {"", "Diez ", "Veinte ", "Treinta ", "Cuarenta ", "Cincuenta ",
                                  "Sesenta ", "Setenta ", "Ochenta ", "Noventa "};

// Entries 0 and 1 stay empty, because a hundreds digit of 1 is spelt below as Cien or Ciento.
const char *const kCentenas[10] = {"", "", "Doscientos ", "Trescientos ", "Cuatrocientos ", "Quinientos ",
                                   "Seiscientos ", "Setecientos ", "Ochocientos ", "Novecientos "};

}  // namespace

QString Centenas(int n)
{
    if (n < 0 || n > 999)
        return QString();
    if (n == 0)
        return QStringLiteral("Cero");
    QString r;
    if (n > 99) {
        const int h = n / 100;
        if (h == 1)
            r += n % 100 == 0 ? QStringLiteral("Cien ") : QStringLiteral("Ciento ");
        else
            r += QLatin1String(kCentenas[h]);
    }
    const int t = n % 100;
    // Ten to fifteen have words of their own. From sixteen on, the tens word is followed by y and
    // the unit, so 17 gives Diez y Siete. 105 gives Ciento Cinco with no y, since its tens digit
    // is zero.
    if (t >= 10 && t <= 15)
        r += QLatin1String(kDiez[t - 10]);
    else if (t >= 16)
        r += QLatin1String(kDecenas[t / 10]);
    const int u = n % 10;
    const int d = t / 10;
    if ((t < 10 || t > 15) && u != 0) {
        if (!r.trimmed().isEmpty() && d != 0)
            r += QStringLiteral("y ");
        r += QLatin1String(kUnidades[u]);
    }
    return r;
}

std::optional<QString> NumeroEnLetras(double importe, const QString &moneda)
{
    if (std::isnan(importe))
        return std::nullopt;
    if (importe == 0)
        return QStringLiteral("Cero");
    if (importe < 0)
        return QStringLiteral("Sobregirado");
    const double entero = std::trunc(importe);
    if (entero > 999999999.0)
        return std::nullopt;

    const int e = int(entero);
    // The cents round half to even: half a cent goes to the even cent.
    const int c = int(std::nearbyint((importe - entero) * 100.0));
    // The whole part splits into groups of three digits: 2005300 gives m 2, k 5, u 300, spelt Dos
    // Millones Cinco mil Trescientos. Millions with no thousands are joined by de, as in Un Millon
    // de.
    const int m = e / 1000000;
    const int k = (e / 1000) % 1000;
    const int u = e % 1000;

    const QString sm = m > 0 ? Centenas(m) : QString();
    const QString mw = sm.isEmpty() ? QString() : (m > 1 ? QStringLiteral("Millones ") : QStringLiteral("Millon "));
    QString sk;
    if (k > 0)
        sk = Centenas(k) + QStringLiteral(" mil ");
    else if (m > 0)
        sk = QStringLiteral(" de ");
    const QString su = u > 0 ? Centenas(u) : QString();
    const QString entera = sm + mw + sk + su;

    if (c == 0)
        return entera + QLatin1Char(' ') + moneda + QStringLiteral(" Netos");
    // This holds only when the amount equals its rounded cents exactly, as 0.45 does. The reply is
    // then the cents alone, followed by centimos de and the currency.
    if (importe == c / 100.0)
        return Centenas(c) + QStringLiteral(" centimos de ") + moneda;
    return entera + QLatin1Char(' ') + moneda + QStringLiteral(" con ") + Centenas(c) + QStringLiteral(" centimos");
}
