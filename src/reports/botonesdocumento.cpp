#include "botonesdocumento.h"

#include "controles.h"

namespace botonesdocumento {

void crear(QWidget *padre, BotonesDocumento &b, const QString &guardar, const QString &albaran)
{
    using controles::boton;
    b.CmdGuardar = boton(padre, QStringLiteral("CmdGuardar"), guardar);
    b.CmdAlbaran = boton(padre, QStringLiteral("CmdAlbaran"), albaran);
    b.CmdFacturar = boton(padre, QStringLiteral("CmdFacturar"), QStringLiteral("Facturar"));
    b.KewlButtons1 = boton(padre, QStringLiteral("KewlButtons1"), QStringLiteral("Factura interna"));
    b.KewlButtons2 = boton(padre, QStringLiteral("KewlButtons2"), QStringLiteral("Ticket"));
}

}  // namespace botonesdocumento
