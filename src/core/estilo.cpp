/*
 * Replaces the toolbar extension button's icon, horizontal or vertical, with the program's own
 * drawing; every other standard icon comes from the base proxy style.
 */
#include "estilo.h"

#include "iconos.h"

QIcon EstiloPrograma::standardIcon(StandardPixmap picture, const QStyleOption *option, const QWidget *widget) const
{
    switch (picture) {
    case SP_ToolBarHorizontalExtensionButton:
        return iconoExtensionBarra(Qt::Horizontal);
    case SP_ToolBarVerticalExtensionButton:
        return iconoExtensionBarra(Qt::Vertical);
    default:
        return QProxyStyle::standardIcon(picture, option, widget);
    }
}
