/*
 * Makes five of the BotonesDocumento buttons on padre: Guardar, the albarán button, Facturar,
 * Factura interna and Ticket. The first two captions come from the caller, and Command6 is not
 * made here.
 */
#include "botonesdocumento.h"

#include "controls.h"

namespace botonesdocumento {

void crear(QWidget *padre, BotonesDocumento &b, const QString &guardar, const QString &albaran)
{
    using controls::button;
    // Each button is created with its member's name as the object name.
    b.CmdGuardar = button(padre, QStringLiteral("CmdGuardar"), guardar);
    b.CmdAlbaran = button(padre, QStringLiteral("CmdAlbaran"), albaran);
    b.CmdFacturar = button(padre, QStringLiteral("CmdFacturar"), QStringLiteral("Facturar"));
    b.KewlButtons1 = button(padre, QStringLiteral("KewlButtons1"), QStringLiteral("Factura interna"));
    b.KewlButtons2 = button(padre, QStringLiteral("KewlButtons2"), QStringLiteral("Ticket"));
}

}  // namespace botonesdocumento
