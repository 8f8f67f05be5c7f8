#include "registro.h"

#include "busquedaclientes.h"
#include "busquedavehiculos.h"
#include "clientes.h"
#include "fechas.h"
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

void registrarClientes()
{
    // The client search finds a later word of a name ("% GAR") through the file's index of words.
    wordindex::addTable({QStringLiteral("Clientes"), QStringLiteral("Id_Cli"), QStringLiteral("Nombre"), QStringLiteral("ClientesPalabras")});
    Menu::setAccion(QStringLiteral("Clientes"), [](Menu *menu) { menu->abrir(form<Clientes>()); });
    // No tag: accepting a vehicle there starts a new work order.
    Menu::setAccion(QStringLiteral("Ord. Trabajo"), [](Menu *menu) { menu->abrir(form<BusquedaVehiculos>()); });

    // The vehicle browser: its accept button stays disabled.
    Menu::setAccion(QStringLiteral("mVehiculo"), [](Menu *menu) {
        BusquedaVehiculos *busqueda = form<BusquedaVehiculos>();
        menu->openChild(busqueda);
        busqueda->CmdSeleccionar->setEnabled(false);
    });
    Menu::setAccion(QStringLiteral("mVehCli"), [](Menu *menu) { buscarParaListado(menu, QStringLiteral("ListVeh")); });
    Menu::setAccion(QStringLiteral("mReparacionescliente"), [](Menu *menu) {
        buscarParaListado(menu, QStringLiteral("Listados"));
        form<Fechas>()->Opcion = QStringLiteral("vornalfac2.rpt");
    });
    Menu::setAccion(QStringLiteral("mRecambiosdecliente"), [](Menu *menu) {
        buscarParaListado(menu, QStringLiteral("Listados"));
        form<Fechas>()->Opcion = QStringLiteral("vornalfacven2.rpt");
    });
}
