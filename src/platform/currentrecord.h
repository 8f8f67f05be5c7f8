// The record windows' guard for an action on the current record: with no current record (an empty list, or
// the list standing before its first or after its last record) the user is told "Ningún registro activo"
// (critical icon) and the action does nothing else.
#pragma once

#include "modal.h"

#include <QString>
#include <QVariant>

class DataControl;
class Recordset;

namespace currentrecord {

extern const QString NoRecord;

// True when the data control has a current record; false, without a message.
bool has(const DataControl *control);
bool has(const Recordset *rs);
// True when the record set is open and holds at least one stored row (a pending new row does not count).
bool hasRows(const DataControl *control);
// The same, telling the user when there is none (with the icon given: a list may warn rather than refuse).
bool require(const DataControl *control, modal::Icon icon = modal::Critical);
// The id a box shows (of the current record, or of the record it belongs to) as a bound value for a statement: an
// empty or unreadable id matches no row.
QVariant idOf(const QString &text);
// The same id as a value to store: empty or unreadable text is no id (NULL).
QVariant idOrNull(const QString &text);
// Drops what was typed into the current record and not stored: moving or closing never stores a change, only
// "Guardar" does.
void dropPending(DataControl *control);

}  // namespace currentrecord
