#include "capturas.h"

#include "menu.h"

void capturasFacturacionOrdenes(Menu *menu)
{
    Q_UNUSED(menu);
}
