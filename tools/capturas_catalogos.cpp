#include "capturas.h"

#include "menu.h"

void capturasCatalogos(Menu *menu)
{
    Q_UNUSED(menu);
}
