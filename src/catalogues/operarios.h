// The staff editor: one staff member at a time, with the labour lines the staff member worked in work orders
// on the tab "Historial". The staff code links a staff member to those lines.
#pragma once

#include "datacontrol.h"
#include "flexgrid.h"
#include "recordwindow.h"
#include "form.h"
#include "taxnumber.h"
#include "recordeditor.h"

class OpcEntrada;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Operarios : public Form,
                  public recordwindow::Head,
                  public recordwindow::Buttons,
                  public NifControls,
                  public recordwindow::Address {
    Q_OBJECT
public:
    Operarios();

    // Above the tabs: TxtCodigo, txtNombre, the navigation KewlButtons1 and the tabs SSTab1 (0 "Datos personales",
    // 1 "Historial") of recordwindow::Head, and these.
    QLineEdit *TxtId = nullptr;  // hidden: Id_Ope
    QPushButton *CmdBuscarCli = nullptr;

    // Tab "Datos personales".
    QLineEdit *txtSSocial = nullptr;
    QLineEdit *txtTelefono1 = nullptr;
    QLineEdit *txtTelefono2 = nullptr;
    QLineEdit *txtMovil = nullptr;
    QLineEdit *txtFechaNac = nullptr;
    QLineEdit *TxtFechaAlta = nullptr;
    OpcEntrada *OpcFechaNac = nullptr;
    OpcEntrada *OpcFechaAlta = nullptr;
    QComboBox *ComboDepartamento = nullptr;
    QLineEdit *txtCategoria = nullptr;
    QLineEdit *TxtCoste = nullptr;
    QLineEdit *txtObservaciones = nullptr;

    // Tab "Historial".
    FlexGrid *MSHTrabajosODT = nullptr;

    // Data controls; the staff search moves AdodcOperarios to the chosen staff member.
    DataControl *AdodcOperarios = nullptr;
    DataControl *AdodcTrabajosRealizados = nullptr;

    void CmdNuevo_Click();
    void CmdModificar_Click();
    void CmdGuardar_Click();
    void CmdCancelar_Click();
    void CmdEliminar_Click();
    void CmdSalir_Click();
    void CmdBuscarCli_Click();
    void KewlButtons1_Click(int Index);
    void OptNIF_Click();
    void OptCIF_Click();
    void TxtNif_Change();
    void TxtNif_LostFocus();
    void TxtId_Change();
    void OpcFechaNac_LostFocus();
    void OpcFechaAlta_LostFocus();

    // The boxes that Nuevo empties and the edit unlocks, in tab order (the code first).
    QList<QLineEdit *> boxes() const;

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Unload(bool &cancel) override;

private:
    QWidget *crearDatos();
    void mostrarFechas(bool visibles);
    void cargarHistorial();
    void mostrarHistorial();
    QLabel *m_etiquetaNac = nullptr;
    QLabel *m_etiquetaAlta = nullptr;
    bool m_cerrando = false;
    NifGroup m_nif;
    // Moving to another staff member, or the search, ends the edit first; previous and next move from no record.
    RecordEditor m_operario{{.modifyWhileEditing = true, .moveFromNoRecord = true}};
};
