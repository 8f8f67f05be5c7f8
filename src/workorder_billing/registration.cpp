#include "registration.h"

#include "listodt.h"
#include "menu.h"

void registerWorkOrderBilling()
{
    // The work-order list: the main window stays disabled while it is open.
    Menu::setAction(QStringLiteral("List. ODT"), [](Menu *menu) { menu->openWindow(form<ListOdt>()); });
}
