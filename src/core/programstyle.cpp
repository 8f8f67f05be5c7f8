/*
 * Hands back drawn arrows for a toolbar's horizontal and vertical extension buttons, and lets the
 * platform style answer every other standard icon.
 */
#include "programstyle.h"

#include "icons.h"

QIcon ProgramStyle::standardIcon(StandardPixmap picture, const QStyleOption *option, const QWidget *widget) const
{
    switch (picture) {
    case SP_ToolBarHorizontalExtensionButton:
        return barExtensionIcon(Qt::Horizontal);
    case SP_ToolBarVerticalExtensionButton:
        return barExtensionIcon(Qt::Vertical);
    default:
        return QProxyStyle::standardIcon(picture, option, widget);
    }
}
