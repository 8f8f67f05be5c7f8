#include "capturas.h"

#include "menu.h"

void capturasGruas(Menu *menu)
{
    Q_UNUSED(menu);
}
