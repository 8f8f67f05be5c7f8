#include "capturas.h"

#include "menu.h"

void capturasArticulos(Menu *menu);

void capturasCatalogos(Menu *menu)
{
    capturasArticulos(menu);
}
