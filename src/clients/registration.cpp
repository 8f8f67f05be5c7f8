#include "registration.h"

#include "busquedaclientes.h"
#include "busquedavehiculos.h"
#include "clientes.h"
#include "fechas.h"
#include "menuentries.h"
#include "menu.h"
#include "wordindex.h"

#include <QPushButton>

namespace {

// A search opened from the listings menu: the main window stays usable while it is open.
BusquedaClientes *buscarParaListado(Menu *menu, const QString &destino)
{
    BusquedaClientes *busqueda = form<BusquedaClientes>();
    menu->openChild(busqueda, true);
    busqueda->Destino = destino;
    return busqueda;
}

}  // namespace

void registerClients()
{
    // The client search finds a later word of a name ("% GAR") through the file's index of words.
    wordindex::addTable({QStringLiteral("Clientes"), QStringLiteral("Id_Cli"), QStringLiteral("Nombre"), QStringLiteral("ClientesPalabras")});
    Menu::setAction(QStringLiteral("Clientes"), [](Menu *menu) { menu->openWindow(form<Clientes>()); });
    // No tag: accepting a vehicle there starts a new work order.
    Menu::setAction(QStringLiteral("Ord. Trabajo"), [](Menu *menu) { menu->openWindow(form<BusquedaVehiculos>()); });

    // The vehicle browser, an entry of the menu bar itself: its accept button stays disabled.
    declareMenuEntry({QString(), QStringLiteral("Vehículos"), QStringLiteral("mVehiculo"), 4000}, [](Menu *menu) {
        BusquedaVehiculos *busqueda = form<BusquedaVehiculos>();
        menu->openChild(busqueda);
        busqueda->CmdSeleccionar->setEnabled(false);
    });
    // The listings of one client start in the client search.
    declareMenuEntry({QStringLiteral("Listados/Vehículos"), QStringLiteral("Por cliente"), QStringLiteral("mVehCli"), 3310},
                        [](Menu *menu) { buscarParaListado(menu, QStringLiteral("ListVeh")); });
    declareMenuEntry({QStringLiteral("Listados/Facturas emitidas/Reparaciones"), QStringLiteral("De un cliente"),
                         QStringLiteral("mReparacionescliente"), 3513},
                        [](Menu *menu) {
                            buscarParaListado(menu, QStringLiteral("Listados"));
                            form<Fechas>()->Opcion = QStringLiteral("vornalfac2.rpt");
                        });
    declareMenuEntry({QStringLiteral("Listados/Facturas emitidas/Recambios"), QStringLiteral("De un cliente"),
                         QStringLiteral("mRecambiosdecliente"), 3523},
                        [](Menu *menu) {
                            buscarParaListado(menu, QStringLiteral("Listados"));
                            form<Fechas>()->Opcion = QStringLiteral("vornalfacven2.rpt");
                        });
}
