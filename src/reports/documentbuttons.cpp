/*
 * Creates, in order, the five DocumentButtons from "Guardar" to "Ticket" on padre, using the
 * caller's captions for the first two. Command6 is left for the window.
 */
#include "documentbuttons.h"

#include "controls.h"

namespace documentbuttons {

void create(QWidget *padre, DocumentButtons &b, const QString &guardar, const QString &albaran)
{
    using controls::button;
    // Each button's object name matches its member name.
    b.CmdGuardar = button(padre, QStringLiteral("CmdGuardar"), guardar);
    b.CmdAlbaran = button(padre, QStringLiteral("CmdAlbaran"), albaran);
    b.CmdFacturar = button(padre, QStringLiteral("CmdFacturar"), QStringLiteral("Facturar"));
    b.KewlButtons1 = button(padre, QStringLiteral("KewlButtons1"), QStringLiteral("Factura interna"));
    b.KewlButtons2 = button(padre, QStringLiteral("KewlButtons2"), QStringLiteral("Ticket"));
}

}  // namespace documentbuttons
