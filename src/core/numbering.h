// Document numbers: a prefix made from a numbering pattern and today's date, followed by a counter of at
// least five digits; and the date-text routine that the lists apply to the date column of their grids.
#pragma once

#include <QDate>
#include <QString>

// The prefix that `patron` gives today. Tokens end with "&": "Año" is the year's last two digits, "Mes" the
// month and "Dia" the day as two digits; any other token stands for itself; text after the last "&" is dropped.
QString ExpandirPatron(const QString &patron);

// The next document number: `prefijo` followed by the counter, zero-padded to at least five digits. When
// `anterior` (the last number stored with this prefix, or "a0" when there is none) is the prefix followed by
// a counter, the counter is that one plus 1, otherwise 1; `desplazamiento` (0 for the first of several
// documents made in one go, 1 for the second and so on; never negative) is then added.
QString SiguienteNumero(const QString &anterior, const QString &prefijo, int desplazamiento);

// Turns a date text day/month/year into month/day/year (and back): the first two parts are zero-padded to two
// digits and exchanged. The result is written back into `fecha` and returned; a null text is left as it is.
QString InvertirDiaMes(QString &fecha);

namespace numbering {

// The date the numbering routines take as today; a null date (the default) means the system clock.
void setToday(const QDate &date);
QDate today();

}  // namespace numbering
