// The purchase list: the stored purchase lines, newest date first, with their supplier's and article's names,
// narrowed by the start of one of five columns as the user types; one line can be deleted.
#pragma once

#include "datacontrol.h"
#include "flexgrid.h"
#include "form.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class ListCompras : public Form {
    Q_OBJECT
public:
    ListCompras();

    QGroupBox *Frame1 = nullptr;         // "Búsqueda por:"
    ControlArray<QRadioButton> Option1;  // 0 Fecha, 1 Proveedor, 2 Articulo, 3 Nº Entrada, 4 Nº Albaran
    QLineEdit *txtBusqueda = nullptr;
    FlexGrid *MSHCompras = nullptr;
    QPushButton *CmdEliminar = nullptr;
    QPushButton *CmdSalir = nullptr;
    DataControl *AdodcCompras = nullptr;
    DataControl *AdodcInutil = nullptr;

    void txtBusqueda_Change();
    void txtBusqueda_KeyPress(int &KeyAscii);
    void MSHCompras_EnterCell();
    void MSHCompras_KeyUp(int KeyCode, int Shift);
    void CmdEliminar_Click();
    void CmdSalir_Click();

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Unload(bool &cancel) override;

private:
    void cargarLista();
    void formato();
};
