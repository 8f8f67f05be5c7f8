// Habits of the record windows (one record shown in bound boxes, with Nuevo, Modificar, Guardar, Cancelar and
// Eliminar): only "Guardar" stores what is being typed, so a move, a re-read or a close drops it first; and an
// action that needs a record says "Ningún registro activo" when there is none and does nothing else.
#pragma once

#include <QString>

class DataControl;

namespace registro {

extern const QString NingunRegistro;  // "Ningún registro activo"

// True when the control's record set has a current record (a pending new row counts). Otherwise shows
// "Ningún registro activo" (critical) and returns false.
bool activo(DataControl *adodc);
// True when the control's record set is open and has a current record or a pending new row; no message.
bool hayActual(const DataControl *adodc);
// True when the record set is open and holds at least one stored row.
bool hayFilas(const DataControl *adodc);
// Drops the pending change of the current row (a new row goes, a modified row keeps its stored values).
void soltarPendiente(DataControl *adodc);

}  // namespace registro
