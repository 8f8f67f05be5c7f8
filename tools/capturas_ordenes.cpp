#include "capturas.h"

#include "menu.h"

void capturasOrdenes(Menu *menu)
{
    Q_UNUSED(menu);
}
