/*
 * Checks whether a data control has a record to act on, and drops a pending edit; activo reports a
 * missing record with a critical message, while the other checks stay silent.
 */
#include "registroactivo.h"

#include "datacontrol.h"
#include "modal.h"

namespace registro {

const QString NingunRegistro = QStringLiteral("Ningún registro activo");

bool hayActual(const DataControl *adodc)
{
    const Recordset *rs = adodc ? adodc->recordset() : nullptr;
    return rs && rs->isOpen() && (rs->hasCurrent() || rs->editMode() == Recordset::EditAdd);
}

bool activo(DataControl *adodc)
{
    if (hayActual(adodc))
        return true;
    modal::MsgBox(NingunRegistro, modal::Critical);
    return false;
}

bool hayFilas(const DataControl *adodc)
{
    const Recordset *rs = adodc ? adodc->recordset() : nullptr;
    if (!rs || !rs->isOpen())
        return false;
    // A pending new row counts in RecordCount but is not stored, so one row in EditAdd gives 1 - 1
    // = 0 and the answer is false.
    return rs->RecordCount() - (rs->editMode() == Recordset::EditAdd ? 1 : 0) > 0;
}

void soltarPendiente(DataControl *adodc)
{
    Recordset *rs = adodc ? adodc->recordset() : nullptr;
    if (rs && rs->isOpen() && rs->editMode() != Recordset::EditNone)
        rs->CancelUpdate();
}

}  // namespace registro
