#include "capturas.h"

#include "menu.h"

void capturasCompras(Menu *menu)
{
    Q_UNUSED(menu);
}
