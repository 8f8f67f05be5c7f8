/*
 * Answers whether a data control has a current record, and tells the user "Ningún registro activo"
 * when asked to check and there is none. It also drops a pending add or edit, and turns typed text
 * into an id.
 */
#include "registroactivo.h"

#include "datacontrol.h"
#include "modal.h"
#include "recordset.h"

namespace registroactivo {

const QString NingunRegistro = QStringLiteral("Ningún registro activo");

bool hay(const Recordset *rs)
{
    // A row being added counts as current even before the recordset has a current position.
    return rs && rs->isOpen() && (rs->editMode() == Recordset::EditAdd || rs->hasCurrent());
}

bool hay(const DataControl *control)
{
    return control && hay(control->recordset());
}

bool hayFilas(const DataControl *control)
{
    const Recordset *rs = control ? control->recordset() : nullptr;
    if (!rs || !rs->isOpen())
        return false;
    // The pending added row is not counted: one row read while adding gives 1 - 1 = 0, so false.
    return rs->RecordCount() - (rs->editMode() == Recordset::EditAdd ? 1 : 0) > 0;
}

bool comprobar(const DataControl *control, modal::Icon icono)
{
    if (hay(control))
        return true;
    modal::MsgBox(NingunRegistro, icono);
    return false;
}

void soltarPendiente(DataControl *control)
{
    Recordset *rs = control ? control->recordset() : nullptr;
    if (rs && rs->isOpen() && rs->editMode() != Recordset::EditNone)
        rs->CancelUpdate();
}

QVariant idDe(const QString &texto)
{
    const QVariant id = idONulo(texto);
    // Text that is not a whole number gives -1, not null: "abc" gives -1, " 42 " gives 42.
    return id.isNull() ? QVariant(qlonglong(-1)) : id;
}

QVariant idONulo(const QString &texto)
{
    bool ok = false;
    const qlonglong id = texto.trimmed().toLongLong(&ok);
    return ok ? QVariant(id) : QVariant();
}

}  // namespace registroactivo
