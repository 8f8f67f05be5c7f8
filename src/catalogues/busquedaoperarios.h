// The staff search: lists the staff by code, name and department, narrows the list on every keystroke by the
// chosen field, and moves the staff editor to the chosen staff member.
#pragma once

#include "datacontrol.h"
#include "flexgrid.h"
#include "form.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class BusquedaOperarios : public Form {
    Q_OBJECT
public:
    BusquedaOperarios();

    QGroupBox *Frame1 = nullptr;            // "Busqueda por:"
    ControlArray<QRadioButton> Option1;     // 0 "Código", 2 "Nombre", 3 "Apellido", 4 "Departamento"
    QLineEdit *txtBusqueda = nullptr;
    FlexGrid *MSHFlexGrid1 = nullptr;
    QLineEdit *Text1 = nullptr;             // hidden, bound to Id_Ope of the current row
    ControlArray<QPushButton> CmdAcciones;  // 1 "Seleccionar", 2 "Salir"
    DataControl *AdodcOperarios = nullptr;
    DataControl *AdodcInutil = nullptr;

    void txtBusqueda_Change();
    void txtBusqueda_KeyPress(int &KeyAscii);
    void MSHFlexGrid1_EnterCell();
    void MSHFlexGrid1_DblClick();
    void CmdAcciones_Click(int Index);

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool &cancel) override;
};
