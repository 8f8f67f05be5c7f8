// The company data window: the one row of DatosEmpresa.
#pragma once

#include "datacontrol.h"
#include "form.h"
#include "taxnumber.h"
#include "recordeditor.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The window over the single row of DatosEmpresa: a Form with NifControls beside it. Its boxes and
// buttons are public members that stay null until createControls makes them.
class DatosEmpresa : public Form, public NifControls {
    Q_OBJECT
public:
    DatosEmpresa();

    QLineEdit *txtNombre = nullptr;
    QLineEdit *TxtTitular = nullptr;
    QLineEdit *txtCalle = nullptr;
    QLineEdit *TxtCP = nullptr;
    QLineEdit *txtLocalidad = nullptr;
    QLineEdit *txtProvincia = nullptr;
    QLineEdit *txtTelefono = nullptr;
    QLineEdit *txtFax = nullptr;
    QLineEdit *TxtIVA = nullptr;
    QLineEdit *TxtRegistro = nullptr;
    QPushButton *CmdModificar = nullptr;
    QPushButton *CmdGuardar = nullptr;
    QPushButton *CmdCancelar = nullptr;
    QPushButton *CmdSalir = nullptr;
    DataControl *Adodc1 = nullptr;

    void CmdModificar_Click();
    void CmdGuardar_Click();
    void CmdCancelar_Click();
    void CmdSalir_Click();
    void OptNIF_Click();
    void TxtNif_Change();
    // TxtNif_Change and TxtNif_LostFocus react to the tax number box while it is typed in and when
    // it is left.
    void TxtNif_LostFocus();

    QList<QLineEdit *> boxes() const;

protected:
    // Builds the controls that the public pointers above point to; before it runs, those pointers
    // are null.
    void createControls() override;
    void Form_Load() override;
    void Form_Unload(bool &cancel) override;

private:
    bool anyEmpty() const;
    NifGroup m_nif;
    // The one row has no "Nuevo" nor "Eliminar"; "Salir" stays usable while it is changed.
    RecordEditor m_datos{{.exitWhileEditing = true}};
};
