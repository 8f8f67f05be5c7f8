// The client window: the client record, the client's vehicles (tab "Vehículos") and the client's history of
// counter sales and work orders (tab "Historial").
#pragma once

#include <QString>
#include <functional>

#include "datacontrol.h"
#include "flexgrid.h"
#include "recordwindow.h"
#include "form.h"
#include "taxnumber.h"
#include "recordeditor.h"
#include "currentrecord.h"

class OpcEntrada;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// What an action that needs a current client or vehicle says when there is none (the vehicle search says it too).
using currentrecord::NoRecord;

class Database;

class Clientes : public Form,
                 public recordwindow::Head,
                 public NifControls,
                 public recordwindow::Address,
                 public recordwindow::Phones {
    Q_OBJECT
public:
    Clientes();

    // Always visible, above the tabs: TxtCodigo, txtNombre, the navigation KewlButtons1 and the tabs SSTab1 (0 "Datos
    // personales", 1 "Vehículos", 2 "Historial") of recordwindow::Head, and these.
    QLineEdit *txtEmpresa = nullptr;
    QPushButton *CmdBuscarCli = nullptr;

    // Tab "Datos personales".
    QLineEdit *txtCodContable = nullptr;
    QLineEdit *TxtDescuento = nullptr;
    QLineEdit *txtFormaPago = nullptr;
    QLineEdit *txtNumCuenta = nullptr;
    QLineEdit *txtBanco = nullptr;
    QLineEdit *txtSucursal = nullptr;
    QLineEdit *txtDiaPago = nullptr;
    QLineEdit *TxtId = nullptr;  // hidden: Id_Cli of the current client
    // 0 the client bar, 1 the vehicle bar, 2 the frame of "Selec. para ODT".
    ControlArray<QGroupBox> Frame3;
    QPushButton *CmdNuevo = nullptr;
    QPushButton *CmdModificar = nullptr;
    QPushButton *CmdGuardar = nullptr;
    QPushButton *CmdEliminar = nullptr;
    QPushButton *CmdCancelar = nullptr;
    ControlArray<QPushButton> CmdSalir;  // 0 on the vehicle bar, 1 on the client bar

    // Tab "Vehículos".
    QLineEdit *txtMatricula = nullptr;
    QLineEdit *txtMarca = nullptr;
    QLineEdit *txtFechaVenta = nullptr;
    QLineEdit *txtModelo = nullptr;
    OpcEntrada *OpcFechaVenta = nullptr;
    OpcEntrada *OpcFechaItv = nullptr;
    QLineEdit *txtColor = nullptr;
    QLineEdit *txtCodLlave = nullptr;
    QLineEdit *txtCodRadio = nullptr;
    QLineEdit *txtNumChasis = nullptr;
    QLineEdit *TxtNumMotor = nullptr;
    QLineEdit *txtCodColor = nullptr;
    QLineEdit *txtFechaItv = nullptr;
    QLineEdit *txtNotas = nullptr;
    QLineEdit *TxtIdCliVeh = nullptr;         // hidden: Id_Cli of the current vehicle
    QLineEdit *TxtVehiculosId_Veh = nullptr;  // hidden: the same column
    QPushButton *CmdNuevoV = nullptr;
    QPushButton *CmdModificarV = nullptr;
    QPushButton *CmdGuardarV = nullptr;
    QPushButton *CmdEliminarV = nullptr;
    QPushButton *CmdCancelarV = nullptr;
    QPushButton *CmdSeleccionar = nullptr;  // "Selec. para ODT"
    QPushButton *CmdHistorial = nullptr;
    QPushButton *KewlButtons2 = nullptr;    // "Cambiar Propietario"
    FlexGrid *MSHVehiculos = nullptr;

    // Tab "Historial".
    QTabWidget *SSTab2 = nullptr;  // 0 "Recambios", 1 "Reparaciones"
    FlexGrid *MSHRecambios = nullptr;
    FlexGrid *MSHVehiculos2 = nullptr;
    FlexGrid *MshOdts = nullptr;
    FlexGrid *MSHTrabajosODT = nullptr;
    FlexGrid *MSHMateriales = nullptr;
    QLineEdit *TxtOculto = nullptr;  // hidden: NODT of the current work order

    // Data controls.
    DataControl *AdodcClientes = nullptr;
    DataControl *AdodcVehiculos = nullptr;
    DataControl *AdodcVehiculos2 = nullptr;
    DataControl *AdodcODTS = nullptr;
    DataControl *AdodcTrabajosODT = nullptr;
    DataControl *AdodcMateriales = nullptr;
    DataControl *AdodcRecambios = nullptr;
    DataControl *AdodcSalidas = nullptr;
    DataControl *AdodcInutil = nullptr;

    // Client record.
    void KewlButtons1_Click(int Index);
    void CmdNuevo_Click();
    void CmdModificar_Click();
    void CmdGuardar_Click();
    void CmdCancelar_Click();
    void CmdEliminar_Click();
    void CmdBuscarCli_Click();
    void CmdSalir_Click(int Index);
    void TxtNif_Change();
    void TxtNif_LostFocus();
    void OptNIF_Click();
    void OptCIF_Click();

    // Vehicles.
    void CmdNuevoV_Click();
    void CmdModificarV_Click();
    void CmdGuardarV_Click();
    void CmdCancelarV_Click();
    void CmdEliminarV_Click();
    void MSHVehiculos_EnterCell();
    void OpcFechaVenta_LostFocus();
    void OpcFechaItv_LostFocus();
    // What "Selec. para ODT" does: the work-order module registers the new work order for the current vehicle.
    static void setWorkOrderSelection(std::function<void(Clientes *clients)> action);
    void CmdSeleccionar_Click();
    void CmdHistorial_Click();
    void KewlButtons2_Click();

    // History.
    void TxtId_Change();
    void MSHVehiculos2_EnterCell();
    void MshOdts_EnterCell();

    // The eighteen client boxes in tab order, and the ten vehicle boxes the vehicle bar unlocks.
    QList<QLineEdit *> clientBoxes() const;
    QList<QLineEdit *> vehicleBoxes() const;

    // Makes the client with that rowid (Id_Cli) current in the list (the client search's choice); false when the list
    // has no such client.
    bool showClient(qint64 clientId);

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool &cancel) override;

private:
    QWidget *crearDatosPersonales();
    QWidget *crearVehiculos();
    QWidget *crearHistorial();
    void mostrarFechas(bool enEdicion);
    void ocultarFechas();
    void abrirVehiculos();
    void abrirOdts(const QVariant &idVeh);
    void abrirLineas();
    void abrirLista(DataControl *adodc, FlexGrid *grid, const QString &sql, const QVariantList &params);
    QString idCliente() const;
    void listaEntera();
    std::shared_ptr<Database> baseClientes() const;
    NifGroup m_nif;
    bool m_cerrando = false;  // the window is closing: its lists are being closed, nothing reloads
    qint64 m_idCambiado = 0;  // the client "Modificar" holds alone in the list
    // The client bar and the vehicle bar. On both, "Modificar" stays usable while the record is changed, and the
    // boxes stay open after "Guardar" (what is typed into them while browsing is never stored: only "Guardar"
    // stores, and moving drops it). While a client is written the other tabs wait; moving to another client
    // drops what was typed and the edit goes on. A vehicle belongs to the client shown: its "Nuevo" waits for a
    // client, and both lists of vehicles stand still while one is written.
    RecordEditor m_cliente{{.modifyWhileEditing = true, .saveLocks = false}};
    RecordEditor m_vehiculo{{.modifyWhileEditing = true, .saveLocks = false}};
};
