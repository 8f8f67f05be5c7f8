// The supplier search: narrows the supplier list as the user types and hands the chosen supplier on by the caller
// tag in Desde: the supplier record, a new purchase entry, the articles-by-supplier listing, or (any other text,
// a date formula) the purchases-by-supplier listing. "Nuevo Proveedor" opens the supplier record on a new one.
#pragma once

#include "datacontrol.h"
#include "flexgrid.h"
#include "form.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class BusquedaProveedores : public Form {
    Q_OBJECT
public:
    BusquedaProveedores();

    // The caller tag: "Proveedores", "Compras", "Informe", or a date selection formula. Kept after closing.
    QString Desde;

    QGroupBox *Frame1 = nullptr;            // "Busqueda por:"
    ControlArray<QRadioButton> Option1;     // 0 Código, 1 NIF, 2 Nombre, 3 Apellido
    QLineEdit *txtBusqueda = nullptr;
    FlexGrid *MSHFlexGrid1 = nullptr;
    QLineEdit *Text1 = nullptr;             // hidden, bound to Id_Pro of the current supplier
    ControlArray<QPushButton> CmdAcciones;  // 1 "Seleccionar", 2 "Salir"
    QPushButton *CmdNuevo = nullptr;        // "Nuevo Proveedor"
    DataControl *AdodcProveedores = nullptr;
    DataControl *AdodcInutil = nullptr;

    void txtBusqueda_Change();
    void txtBusqueda_KeyPress(int &KeyAscii);
    void MSHFlexGrid1_EnterCell();
    void MSHFlexGrid1_DblClick();
    void CmdAcciones_Click(int Index);
    void CmdNuevo_Click();

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool &cancel) override;

private:
    void aCompras(qint64 id);
};
