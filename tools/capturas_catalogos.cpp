#include "capturas.h"

#include "menu.h"

void capturasCatalogos(Menu *menu)
{
    Q_UNUSED(menu);
    // Warehouses, families, staff, departments and insurers (capturas_fichas.cpp).
    capturasFichas(menu);
}
