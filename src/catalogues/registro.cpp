#include "registro.h"

#include "articulos.h"
#include "form.h"
#include "menu.h"

void registrarCatalogos()
{
    // Articles. "Artículos" > "Por proveedor" waits for the supplier search of the purchases.
    Menu::setAccion(QStringLiteral("Artículos"), [](Menu *menu) { menu->abrir(form<Articulos>()); });
}
