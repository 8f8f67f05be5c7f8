// What the two files of the work-order editor share (odts.cpp: the window, the order, its saving and its
// documents; odtslines.cpp: its lines): reading a stored line back, and the dates as the editor keeps them.
#pragma once

#include <QString>

class OpcEntrada;
class Recordset;

namespace odtsshared {

// The text of a date input as its hidden bound box keeps it: the date as it is stored ("dd/mm/yyyy"), "" for an
// empty box, and a text that is not a date as typed, so that storing it is refused.
QString dateOf(const OpcEntrada *input);
// Today as the date boxes show it ("dd/mm/yyyy").
QString today();
// A stored value as its bound box shows it.
QString textOf(const Recordset *records, const QString &column);
// Moves the record set to the row whose column `column` holds the id; false when no row has it.
bool goToId(Recordset *records, const QString &column, qint64 id);

}  // namespace odtsshared
