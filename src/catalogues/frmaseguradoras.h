// The insurer editor: the insurers and, on the tab "Tarifas", each insurer's tow-truck tariff row, whose 29
// values price the lines of the tow-truck service reports. The insurer and its tariff row are edited apart,
// each with its own buttons.
#pragma once

#include "datacontrol.h"
#include "recordwindow.h"
#include "form.h"
#include "recordeditor.h"

class QLineEdit;
class QPushButton;

class frmAseguradoras : public Form,
                        public recordwindow::Head,
                        public recordwindow::Buttons,
                        public recordwindow::Address,
                        public recordwindow::Phones {
    Q_OBJECT
public:
    frmAseguradoras();

    // Above the tabs: TxtCodigo, txtNombre, the navigation KewlButtons1 and the tabs SSTab1 (0 "Datos", 1 "Tarifas")
    // of recordwindow::Head, and these.
    QLineEdit *txtId_Ase = nullptr;  // hidden
    QPushButton *CmdBuscar = nullptr;

    // Tab "Datos".
    QLineEdit *TxtNif = nullptr;
    QLineEdit *TxtReferencia = nullptr;
    QLineEdit *txtCodContable = nullptr;
    QLineEdit *txtNotas = nullptr;

    // Tab "Tarifas".
    ControlArray<QLineEdit> Text1;  // 0 to 28
    QPushButton *CmdGuardar2 = nullptr;
    QPushButton *CmdModificar2 = nullptr;
    QPushButton *CmdCancelar2 = nullptr;
    QPushButton *KewlButtons5 = nullptr;  // "Salir"

    DataControl *AdodcAseguradoras = nullptr;
    DataControl *AdodcTarifas = nullptr;

    // The tariff column of each box of Text1, by index.
    static QString rateColumn(int index);
    // The 13 insurer boxes, in tab order.
    QList<QLineEdit *> boxes() const;

    void TxtCodigo_Change();
    void KewlButtons1_Click(int Index);
    void CmdNuevo_Click();
    void CmdModificar_Click();
    void CmdGuardar_Click();
    void CmdCancelar_Click();
    void CmdEliminar_Click();
    void CmdModificar2_Click();
    void CmdGuardar2_Click();
    void CmdCancelar2_Click();
    void CmdBuscar_Click();
    void CmdSalir_Click();
    void KewlButtons5_Click();
    // Drops what is being typed in the insurer and its tariff row and goes back to browsing, before the list
    // is moved by the navigation or by the insurer search: only "Guardar" stores.
    void releaseEditing();

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool &cancel) override;

private:
    QWidget *crearDatos();
    QWidget *crearTarifas();
    void cargar();
    void navegandoTarifa();
    bool tieneId() const;
    bool m_cerrando = false;
    // "Nuevo" and "Salir" stay usable while an insurer is written; moving from no insurer lands on the first.
    RecordEditor m_aseguradora{{.newWhileEditing = true, .exitWhileEditing = true, .moveFromNoRecord = true}};
    // The tariff row has no "Nuevo" nor "Eliminar": the insurer's row is started when it has none.
    RecordEditor m_tarifa{{.exitWhileEditing = true}};
};
