// The client search: lists the clients, narrows the list as the user types, and hands the chosen client to
// the window named by the caller tag in Destino (or to the client window while it is visible).
#pragma once

#include "searchwindow.h"

#include <functional>

class BusquedaClientes : public SearchWindow {
    Q_OBJECT
public:
    BusquedaClientes();

    // Set by the opener; kept after the window closes.
    QString Destino;  // the caller tag: "Listados", "ListVeh", "CambioPropietario" ...; "no" after a change of owner
    int IdCoche = 0;  // Vehiculos.Id_Veh of the vehicle whose owner is being changed ("CambioPropietario")

    // Controls besides the search's (Option1: 0 Código, 1 NIF, 2 Nombre, 3 Apellido, 4 Matricula; Text1 bound
    // to Id_Cli, the chosen client's id).
    DataControl *AdodcClientes = nullptr;
    DataControl *AdodcVehiculos = nullptr;

    // What accepting a client does for a caller tag whose window lives in a later module ("Venta Recambios",
    // "Facturas Libres", "PartesGrua", "Recibos", "Comisiones"): that module registers it at start-up. The
    // search closes after it runs.
    using Handoff = std::function<void(BusquedaClientes *search, int clientId)>;
    static void setHandoff(const QString &callerTag, Handoff handoff);

protected:
    void createControls() override;
    void Form_Unload(bool &cancel) override;
    DataControl *list() const override { return AdodcClientes; }
    QString initialQuery(QVariantList &parametros) const override;
    void accept() override;

private:
    // The client window, when it is open and visible.
    bool clientesVisible() const;
    // Makes the client current in the client window's list.
    void colocarClientes(int id);
    void cambiarPropietario(int id);
};
