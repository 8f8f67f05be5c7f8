// Payments on account of one invoice chosen in the collections manager: its payments, its total and what is
// still pending; a new payment adds a Cobros row and raises the invoice's Pagado, a deleted one does the
// reverse, both in one action.
#pragma once

#include "datacontrol.h"
#include "flexgrid.h"
#include "form.h"
#include "decimal.h"

class OpcEntrada;
class QGroupBox;
class QLineEdit;
class QPushButton;

class Entregas : public Form {
    Q_OBJECT
public:
    Entregas();

    FlexGrid *MSHCobros = nullptr;
    QLineEdit *TxtTotal = nullptr;
    QLineEdit *TxtPendiente = nullptr;
    QGroupBox *Frame1 = nullptr;  // "Nueva entrega:"
    OpcEntrada *OpcFecha = nullptr;
    QLineEdit *TxtCantidad = nullptr;
    QPushButton *CmdHacer = nullptr;
    QPushButton *CmdEliminar = nullptr;
    QPushButton *CmdSalir = nullptr;
    QLineEdit *TxtNFactura = nullptr;  // hidden: the invoice number
    DataControl *AdodcCobros = nullptr;
    DataControl *AdodcTotal = nullptr;
    DataControl *AdodcFacturasODT = nullptr;
    DataControl *AdodcFacturas = nullptr;

    void TxtPendiente_Change();
    void OpcFecha_GotFocus();
    void CmdHacer_Click();
    void CmdEliminar_Click();
    void CmdSalir_Click();

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool &cancel) override;

private:
    bool deRecambios() const;
    DataControl *datosPagado() const;
    // Pagado of the invoice's row := Pagado + cambio, stored at once.
    void cambiarPagado(Decimal cambio);
    void refrescarGestor();
    void leerCobros();
    Decimal m_pendiente;
};
