#include "msgboxbotones.h"

#include "modal.h"

#include <QIcon>
#include <QPixmap>

namespace {

// The path of an icon file that can be loaded at that size, or "" when there is none to load.
QString iconoCargable(const QString &ruta, int lado)
{
    if (ruta.isEmpty())
        return QString();
    const QIcon icono(ruta);
    return icono.pixmap(lado, lado).isNull() ? QString() : ruta;
}

}  // namespace

int MsgBoxBotones(const QString &Prompt, int Buttons, const QString &Title, const QString &IconoVentana,
                  const QString &IconoMensaje, const QStringList &Textos)
{
    modal::Prompt p;
    p.kind = modal::Prompt::Custom;
    p.text = Prompt;
    p.title = Title;
    p.buttons = Buttons & 0x7;
    p.icon = Buttons & 0x70;
    for (int i = 0; i < 7; ++i)
        p.buttonTexts << Textos.value(i);
    if (const QString ventana = iconoCargable(IconoVentana, 16); !ventana.isEmpty())
        p.extra.insert(QStringLiteral("iconoVentana"), ventana);
    if (const QString mensaje = iconoCargable(IconoMensaje, 32); !mensaje.isEmpty())
        p.extra.insert(QStringLiteral("iconoMensaje"), mensaje);
    return modal::ask(p).code;
}
