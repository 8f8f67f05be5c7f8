// The departments with their price per hour (table PreciosHora): a list with two boxes under it. The
// work-order editor prices labour lines from it. The table has no key: the window acts on the row it shows.
#pragma once

#include "datacontrol.h"
#include "flexgrid.h"
#include "recordwindow.h"
#include "form.h"
#include "recordeditor.h"

class QLineEdit;

class Departamentos : public Form, public recordwindow::Buttons {
    Q_OBJECT
public:
    Departamentos();

    FlexGrid *MSHFlexGrid1 = nullptr;
    QLineEdit *txtDepartamento = nullptr;
    QLineEdit *TxtPrecio = nullptr;
    DataControl *AdodcDepartamentos = nullptr;

    void CmdNuevo_Click();
    void CmdModificar_Click();
    void CmdGuardar_Click();
    void CmdCancelar_Click();
    void CmdEliminar_Click();
    void CmdSalir_Click();
    void MSHFlexGrid1_EnterCell();
    void txtDepartamento_KeyPress(int &KeyAscii);
    void TxtPrecio_KeyPress(int &KeyAscii);

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool &cancel) override;

private:
    // "Salir" stays usable while a department is written; "Modificar" waits; the list never stands still.
    RecordEditor m_departamento{{.exitWhileEditing = true}};
};
