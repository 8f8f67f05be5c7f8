#include "registration.h"

#include "busquedaproveedores.h"
#include "fechas.h"
#include "listcompras.h"
#include "menuentries.h"
#include "menu.h"
#include "proveedores.h"
#include "wordindex.h"

void registerPurchases()
{
    // The supplier search finds a later word of a name ("% GAR") through the file's index of words.
    wordindex::addTable({QStringLiteral("Proveedores"), QStringLiteral("Id_Pro"), QStringLiteral("Nombre"), QStringLiteral("ProveedoresPalabras")});
    Menu::setAction(QStringLiteral("Proveedores"), [](Menu *menu) { menu->openWindow(form<Proveedores>()); });
    Menu::setAction(QStringLiteral("L. Compras"), [](Menu *menu) { menu->openWindow(form<ListCompras>()); });
    // A purchase starts with its supplier: the search hands the chosen one to the purchase entry.
    Menu::setAction(QStringLiteral("Compras"), [](Menu *menu) {
        BusquedaProveedores *busqueda = form<BusquedaProveedores>();
        busqueda->Desde = QStringLiteral("Compras");
        menu->openChild(busqueda);
    });
    // Listings by supplier: the main window stays usable.
    declareMenuEntry({QStringLiteral("Listados/Artículos"), QStringLiteral("Por proveedor"), QStringLiteral("mPorproveedor"), 3430},
                        [](Menu *menu) {
                            BusquedaProveedores *busqueda = form<BusquedaProveedores>();
                            busqueda->Desde = QStringLiteral("Informe");
                            menu->openChild(busqueda, true);
                        });
    declareMenuEntry({QStringLiteral("Listados/Compras"), QStringLiteral("Por proveedor"), QStringLiteral("mComprasporproveedor"), 3630},
                        [](Menu *menu) {
                            Fechas *fechas = form<Fechas>();
                            menu->openChild(fechas, true);
                            fechas->Opcion = QStringLiteral("ComprasProv");
                        });
    // The date-range dialog hands its formula to the supplier search, which runs the listing for the supplier.
    Fechas::supplierSearch() = [](const QString &desde, QWidget *llamadoDesde) {
        BusquedaProveedores *busqueda = form<BusquedaProveedores>();
        busqueda->Desde = desde;
        Form::openChildFor(llamadoDesde, busqueda, true);
    };
}
