// The client search: lists the clients, narrows the list as the user types, and hands the chosen client to
// the window named by the caller tag in Destino (or to the client window while it is visible).
#pragma once

#include "busqueda.h"

#include "datacontrol.h"
#include "flexgrid.h"
#include "form.h"

#include <functional>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// What the search windows share.

class BusquedaClientes : public Form {
    Q_OBJECT
public:
    BusquedaClientes();

    // Set by the opener; kept after the window closes.
    QString Destino;  // the caller tag: "Listados", "ListVeh", "CambioPropietario" ...; "no" after a change of owner
    int IdCoche = 0;  // Vehiculos.Id_Veh of the vehicle whose owner is being changed ("CambioPropietario")

    // Controls.
    QLineEdit *txtBusqueda = nullptr;
    QGroupBox *Frame1 = nullptr;                // "Busqueda por:"
    ControlArray<QRadioButton> Option1;         // 0 Código, 1 NIF, 2 Nombre, 3 Apellido, 4 Matricula
    FlexGrid *MSHFlexGrid1 = nullptr;
    QLineEdit *Text1 = nullptr;                 // hidden, bound to Id_Cli: the chosen client's id
    ControlArray<QPushButton> CmdAcciones;      // 1 "Seleccionar", 2 "Salir"
    DataControl *AdodcClientes = nullptr;
    DataControl *AdodcInutil = nullptr;
    DataControl *AdodcVehiculos = nullptr;

    // What accepting a client does for a caller tag whose window lives in a later module ("Venta Recambios",
    // "Facturas Libres", "PartesGrua", "Recibos", "Comisiones"): that module registers it at start-up. The
    // search closes after it runs.
    using Entrega = std::function<void(BusquedaClientes *busqueda, int idCliente)>;
    static void setEntrega(const QString &destino, Entrega entrega);

    // Handlers.
    void txtBusqueda_Change();
    void txtBusqueda_KeyPress(int &KeyAscii);
    void MSHFlexGrid1_Click();
    void MSHFlexGrid1_DblClick();
    void MSHFlexGrid1_EnterCell();
    void CmdAcciones_Click(int Index);

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool &cancel) override;

private:
    // The client window, when it is open and visible.
    bool clientesVisible() const;
    // Makes the client current in the client window's list.
    void colocarClientes(int id);
    void cambiarPropietario(int id);
    bool m_ordenDescendente = false;  // direction of the next header sort, shared by all columns
};
