// The vehicle search: lists the vehicles with their owners, narrows the list as the user types and hands the
// chosen vehicle on; around the list, the vehicle's history, a new vehicle or client through the client window
// and the change of owner through the client search.
#pragma once

#include "searchwindow.h"

#include <functional>

class BusquedaVehiculos : public SearchWindow {
    Q_OBJECT
public:
    BusquedaVehiculos();

    // The client whose vehicles are listed at first when the tow-truck report window opened the search.
    int idCliente = 0;

    // Controls besides the search's (Frame1 "Búsqueda por:"; Option1: 0 Matrícula, 1 Marca, 2 Modelo, 3 Cliente;
    // Text1 bound to Id_Veh, the current vehicle's id).
    DataControl *AdodcVehiculos = nullptr;
    QLineEdit *&TxtBusqueda = txtBusqueda;  // this window's name for the search box
    QPushButton *CmdSeleccionar = nullptr;
    QPushButton *CmdHistorial = nullptr;
    QPushButton *CmdNuevoVehiculo = nullptr;
    QPushButton *KewlButtons1 = nullptr;    // "Nuevo Cliente"
    QPushButton *KewlButtons2 = nullptr;    // "Cambiar Propietario"
    QPushButton *CmdSalir = nullptr;

    // Re-runs the search from the current text and option (also called by the client search after a change
    // of owner).
    void TxtBusqueda_Change() { txtBusqueda_Change(); }

    // What "Seleccionar" does with the current vehicle, registered at start-up by the module whose window takes
    // it: a new work order (no tow-truck report opened the search) or the vehicle of a tow-truck report. The
    // search closes after it runs.
    using Handoff = std::function<void(BusquedaVehiculos *search, int vehicleId)>;
    static void setNewOrderHandoff(Handoff handoff);
    static void setTowReportHandoff(Handoff handoff);

    // Handlers.
    void MSHFlexGrid1_DblClick() override;
    void CmdSeleccionar_Click();
    void CmdHistorial_Click();
    void CmdNuevoVehiculo_Click();
    void KewlButtons1_Click();
    void KewlButtons2_Click();
    void CmdSalir_Click();

protected:
    void createControls() override;
    void Form_Load() override;
    DataControl *list() const override { return AdodcVehiculos; }
    QString initialQuery(QVariantList &parametros) const override;
    void footer(QVBoxLayout *layout) override;

private:
    bool desdePartesGrua() const;
    // A vehicle of the list is current (a search with no hits leaves none).
    bool hayVehiculoActual() const;
    // The current vehicle's id (Text1), 0 when there is none.
    int idVehiculo() const;
};
