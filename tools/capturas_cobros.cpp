#include "capturas.h"

#include "menu.h"

void capturasCobros(Menu *menu)
{
    Q_UNUSED(menu);
}
