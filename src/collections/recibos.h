// Bank receipts for one client: the user marks unpaid invoices, the window adds them up and lays out a plan
// of one to three receipts by the payment term, each with its number, due date and amount; "Crear Recibo/s"
// stores them. No invoice is marked paid.
#pragma once

#include "datacontrol.h"
#include "flexgrid.h"
#include "form.h"
#include "decimal.h"

#include <QDate>
#include <QList>

class BusquedaClientes;
class OpcEntrada;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class Recibos : public Form {
    Q_OBJECT
public:
    Recibos();

    // The terms of payment, in the order the list offers them.
    static const QStringList FormasPago;

    QLineEdit *TxtCodigo = nullptr;
    QLineEdit *TxtNombre = nullptr;
    QLineEdit *TxtIdCli = nullptr;  // hidden
    QLineEdit *txtNumCuenta = nullptr;
    QLineEdit *txtBanco = nullptr;
    QLineEdit *txtSucursal = nullptr;
    QComboBox *ComboFormaPago = nullptr;
    QLineEdit *txtDiaPago = nullptr;
    OpcEntrada *OpcFecha = nullptr;
    QTabWidget *SSTab1 = nullptr;
    FlexGrid *MSHReparaciones = nullptr;
    FlexGrid *MSHRecambios = nullptr;
    QLabel *LblTotal = nullptr;
    QGroupBox *Frame1 = nullptr;  // "Recibos"
    ControlArray<QLineEdit> TxtRecibo;
    ControlArray<QLineEdit> TxtVencimiento;
    ControlArray<QLineEdit> TxtImporte;
    QPushButton *CmdBuscar = nullptr;
    QPushButton *CmdCrearRecibos = nullptr;
    QPushButton *CmdSalir = nullptr;
    DataControl *AdodcClientes = nullptr;
    DataControl *AdodcReparaciones = nullptr;
    DataControl *AdodcRecambios = nullptr;
    DataControl *AdodcRecibos = nullptr;

    int DiaPago = 0;  // 0 until a payment day is given: the day of the receipt date

    // Fills the window for a client chosen in the client search.
    void cargarCliente(BusquedaClientes *busqueda, int idCliente);
    // The number of the receipt after the last stored one of the current prefix, plus Incremento.
    QString ProximoRec(int Incremento);
    // The height of the plan's frame in twips (1200, 1650 or 2190) and the receipts it shows.
    int alturaRecibos() const { return m_altura; }
    int recibosEnPlan() const { return m_recibos; }

    void MarcarFila(FlexGrid *grid);
    void CalcularTotalSeleccion();
    void txtDiaPago_Change();
    void ComboFormaPago_Click();
    void CmdBuscar_Click();
    void CmdCrearRecibos_Click();
    void CmdSalir_Click();

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Activate() override;

private:
    void maquetar(FlexGrid *grid);
    void mostrarRecibos(int n);
    void GrabarRecibo(int i);
    int diaPago() const;
    int m_altura = 1200;
    int m_recibos = 1;
    int m_planGrabable = 0;  // receipts of the plan computed and not stored yet
    // The plan as it will be stored: the receipt date, and each receipt's due date and amount to the cent.
    QDate m_fechaPlan;
    QList<QDate> m_vencimientos;
    QList<Decimal> m_importes;
};
