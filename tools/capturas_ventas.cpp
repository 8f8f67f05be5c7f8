#include "capturas.h"

#include "menu.h"

void capturasVentas(Menu *menu)
{
    Q_UNUSED(menu);
}
