#include "capturas.h"

#include "menu.h"

void capturasArticulos(Menu *menu);

void capturasCatalogos(Menu *menu)
{
    capturasArticulos(menu);
    // Warehouses, families, staff, departments and insurers (capturas_fichas.cpp).
    capturasFichas(menu);
}
