/*
 * Each refusal message is a fixed Spanish text built on each call, and Refused carries one of them
 * to whoever catches it.
 */
#include "refusal.h"

namespace refusal {

QString notANumber() { return QStringLiteral("El valor introducido no es un número válido"); }
QString notAPercent() { return QStringLiteral("El porcentaje debe estar entre 0 y 100"); }
QString notADate() { return QStringLiteral("La fecha no es válida"); }
QString notAWhole() { return QStringLiteral("El valor introducido debe ser un número entero, sin decimales"); }
QString notADiscount() { return QStringLiteral("El descuento debe ser un número entero entre 0 y 100"); }
QString negative() { return QStringLiteral("El valor introducido no puede ser negativo"); }

// The same text is kept twice: as UTF-8 in std::runtime_error for what(), and as the QString
// message that the user is shown.
Refused::Refused(const QString &text) : std::runtime_error(text.toStdString()), message(text) {}

}  // namespace refusal
