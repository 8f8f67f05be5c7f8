#include "registration.h"

#include "busquedaclientes.h"
#include "lvrecambios.h"
#include "menu.h"
#include "ventarecambios.h"

void registerCounterSales()
{
    // A new sale starts in the client search; the main window stays disabled until the editor closes.
    Menu::setAction(QStringLiteral("V. Recambios"), [](Menu *menu) {
        BusquedaClientes *busqueda = form<BusquedaClientes>();
        menu->openChild(busqueda);
        busqueda->Destino = QStringLiteral("Venta Recambios");
    });
    Menu::setAction(QStringLiteral("L.V. Recambios"), [](Menu *menu) { menu->openWindow(form<LVRecambios>()); });

    // The chosen client's new sale: the editor takes the search's opener.
    BusquedaClientes::setHandoff(QStringLiteral("Venta Recambios"), [](BusquedaClientes *busqueda, int idCliente) {
        VentaRecambios::NuevaVentaDe(busqueda, idCliente);
    });
}
