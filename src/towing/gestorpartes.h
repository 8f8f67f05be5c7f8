// The list of tow-truck service reports: every stored report in table order; reopens the chosen report in the
// report window and removes the counter-sale invoice that carries the report's invoice number.
#pragma once

#include "datacontrol.h"
#include "flexgrid.h"
#include "form.h"

class QPushButton;

class GestorPartes : public Form {
    Q_OBJECT
public:
    GestorPartes();

    // The list statement, in table order.
    static const QString Consulta;

    FlexGrid *MSHPartes = nullptr;
    QPushButton *CmdEditar = nullptr;     // "Editar Parte"
    QPushButton *CmdEliminarP = nullptr;  // "Eliminar Parte" (no action: stays disabled)
    QPushButton *CmdImprimirP = nullptr;  // "Imprimir Parte" (no action: stays disabled)
    QPushButton *CmdFacturar = nullptr;   // "Facturar" (no action: stays disabled)
    QPushButton *CmdEliminarF = nullptr;  // "Eliminar Factura"
    QPushButton *CmdImprimirF = nullptr;  // "Imprimir Factura" (no action: stays disabled)
    ControlArray<QPushButton> CmdSalir;   // 1 "Salir"
    DataControl *AdodcPartes = nullptr;
    DataControl *AdodcFacturas = nullptr;

    void MSHPartes_EnterCell();
    void CmdEditar_Click();
    void CmdEliminarF_Click();
    void CmdSalir_Click(int Index);

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool &cancel) override;
};
