// Amounts written out in Spanish words, as bank receipts carry them.
#pragma once

#include <QString>
#include <optional>

// The words of a whole number from 0 to 999, each word followed by a blank ("Diez y Seis ", "Ciento Un "),
// or "Cero" for 0. Empty for a number outside 0 to 999.
QString Centenas(int n);

// The amount in words with the currency word `moneda`: "Cero" for 0, "Sobregirado" for a negative amount,
// otherwise the whole part, the currency and " Netos" or the cents ("Un  mil Doscientos Treinta y Cuatro  Euros
// con Cincuenta y Seis  centimos"); an amount below one unit is written as its cents ("Cincuenta  centimos de
// Euros"). Amounts from one thousand million up, and values that are not numbers, cannot be written: nullopt.
std::optional<QString> NumeroEnLetras(double importe, const QString &moneda);
