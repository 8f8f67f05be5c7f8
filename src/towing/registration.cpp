#include "registration.h"

#include "busquedaclientes.h"
#include "busquedavehiculos.h"
#include "gestorpartes.h"
#include "menu.h"
#include "partesgrua.h"

void registerTowing()
{
    // "Partes Grúa" > "Nuevo Parte": the main window waits for the report window, which enables it on closing.
    Menu::setAction(QStringLiteral("Nuevo Parte"), [](Menu *menu) { PartesGrua::NuevoParte(menu); });
    Menu::setAction(QStringLiteral("Gestor de Partes"), [](Menu *menu) { menu->openWindow(form<GestorPartes>()); });
    // "Listados" > "Facturas emitidas" > "Gruas" > "Por compañía" is registered with the insurer search.

    // The chosen client becomes the report's owner.
    BusquedaClientes::setHandoff(QStringLiteral("PartesGrua"), [](BusquedaClientes *busqueda, int idCliente) {
        Q_UNUSED(busqueda);
        form<PartesGrua>()->setClient(idCliente);
    });
    // The chosen vehicle of that owner: plate, make, model and colour.
    BusquedaVehiculos::setTowReportHandoff([](BusquedaVehiculos *busqueda, int idVehiculo) {
        form<PartesGrua>()->setVehicle(idVehiculo, busqueda->idCliente);
    });
}
