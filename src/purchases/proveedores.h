// The supplier record: the suppliers browsed in code order, a new supplier with the first free four-digit code,
// change, save, cancel and delete, the tax-number checks while typing, and on a second tab every purchase line
// booked to the supplier.
#pragma once

#include "datacontrol.h"
#include "flexgrid.h"
#include "recordwindow.h"
#include "form.h"
#include "taxnumber.h"
#include "recordeditor.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class Proveedores : public Form,
                    public recordwindow::Head,
                    public recordwindow::Buttons,
                    public NifControls,
                    public recordwindow::Address,
                    public recordwindow::Phones {
    Q_OBJECT
public:
    Proveedores();

    // Above the tabs: TxtCodigo, txtNombre, the navigation KewlButtons1 and the tabs SSTab1 (0 "Datos", 1 "Historial")
    // of recordwindow::Head, and these.
    QLineEdit *TxtId = nullptr;  // hidden: Id_Pro of the current supplier
    QPushButton *CmdBuscar = nullptr;

    // Tab "Datos".
    QLineEdit *txtCodContable = nullptr;
    QLineEdit *txtNotas = nullptr;

    // Tab "Historial".
    FlexGrid *MSHEntradasArticulos = nullptr;

    DataControl *AdodcProveedores = nullptr;
    DataControl *AdodcEntradasArticulos = nullptr;
    DataControl *AdodcInutil = nullptr;

    // Handlers.
    Q_INVOKABLE void CmdNuevo_Click();
    void CmdModificar_Click();
    void CmdGuardar_Click();
    void CmdCancelar_Click();
    void CmdEliminar_Click();
    void CmdSalir_Click();
    void CmdBuscar_Click();
    void KewlButtons1_Click(int Index);
    void TxtId_Change();
    void TxtNif_Change();
    void TxtNif_LostFocus();
    void OptNIF_Click();
    void OptCIF_Click();

    // The supplier search's hand-over: the supplier with this id becomes current and its history is shown.
    void goToRecord(qint64 supplierId);

    // The twelve data boxes in the order of the record (the code first).
    QList<QLineEdit *> boxes() const;

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Unload(bool &cancel) override;

private:
    void cargarHistorial(const QString &id);
    void formatoHistorial();
    NifGroup m_nif;
    // While a supplier is written nothing moves away from it (navigation, search, the history tab wait);
    // "Modificar" stays usable meanwhile. "Cancelar" gives the search back.
    RecordEditor m_proveedor{{.modifyWhileEditing = true, .navigateWhileEditing = false, .searchAfterCancel = true}};
};
