// What the two files of the work-order editor share (odts.cpp: the window, the order, its saving and its
// documents; odtslineas.cpp: its lines): reading a stored line back, and the dates as the editor keeps them.
#pragma once

#include <QString>

class OpcEntrada;
class Recordset;

namespace odtscomun {

// The text of a date input as its hidden bound box keeps it: the date as it is stored ("dd/mm/yyyy"), "" for an
// empty box, and a text that is not a date as typed, so that storing it is refused.
QString fechaDe(const OpcEntrada *entrada);
// Today as the date boxes show it ("dd/mm/yyyy").
QString hoy();
// A stored value as its bound box shows it.
QString textoDe(const Recordset *rs, const QString &campo);
// Moves the record set to the row whose column `campo` holds the id; false when no row has it.
bool irAId(Recordset *rs, const QString &campo, qint64 id);

}  // namespace odtscomun
