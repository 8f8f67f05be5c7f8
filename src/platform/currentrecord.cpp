/*
 * Checks whether a data control or record set stands on a record or holds stored rows, refuses an
 * action with a message when it does not, cancels pending edits and reads ids from box text.
 */
#include "currentrecord.h"

#include "datacontrol.h"
#include "modal.h"
#include "recordset.h"

namespace currentrecord {

const QString NoRecord = QStringLiteral("Ningún registro activo");

bool has(const Recordset *rs)
{
    // A row being added counts as current before it is stored.
    return rs && rs->isOpen() && (rs->editMode() == Recordset::EditAdd || rs->hasCurrent());
}

bool has(const DataControl *control)
{
    return control && has(control->recordset());
}

bool hasRows(const DataControl *control)
{
    const Recordset *rs = control ? control->recordset() : nullptr;
    if (!rs || !rs->isOpen())
        return false;
    // A pending added row is counted by RecordCount, so it is taken off: one record while adding
    // gives zero stored rows.
    return rs->RecordCount() - (rs->editMode() == Recordset::EditAdd ? 1 : 0) > 0;
}

bool require(const DataControl *control, modal::Icon icon)
{
    if (has(control))
        return true;
    modal::MsgBox(NoRecord, icon);
    return false;
}

void dropPending(DataControl *control)
{
    Recordset *rs = control ? control->recordset() : nullptr;
    if (rs && rs->isOpen() && rs->editMode() != Recordset::EditNone)
        rs->CancelUpdate();
}

QVariant idOf(const QString &text)
{
    const QVariant id = idOrNull(text);
    return id.isNull() ? QVariant(qlonglong(-1)) : id;
}

QVariant idOrNull(const QString &text)
{
    bool ok = false;
    // Surrounding spaces are ignored, so " 42 " reads as 42, while "" or "4.2" fails.
    const qlonglong id = text.trimmed().toLongLong(&ok);
    return ok ? QVariant(id) : QVariant();
}

}  // namespace currentrecord
