// The stored free invoices, newest first, narrowed by the start of the client's name or of the number;
// printed again or deleted with their lines.
#pragma once

#include "datacontrol.h"
#include "flexgrid.h"
#include "form.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class ListFacLibres : public Form {
    Q_OBJECT
public:
    ListFacLibres();

    QGroupBox *Frame1 = nullptr;  // "Búsqueda por:"
    ControlArray<QRadioButton> Option1;  // 0 "Cliente", 1 "Factura"
    QLineEdit *txtBusqueda = nullptr;
    FlexGrid *MSHFacturas = nullptr;
    QPushButton *CmdImprimir = nullptr;
    QPushButton *CmdEliminarFact = nullptr;
    QPushButton *CmdSalir = nullptr;
    DataControl *AdodcFacLibres = nullptr;
    DataControl *AdodcEliminar = nullptr;
    DataControl *AdodcInutil = nullptr;

    void txtBusqueda_Change();
    void CmdImprimir_Click();
    void CmdEliminarFact_Click();
    void MSHFacturas_KeyUp(int KeyCode, int Shift);
    void CmdSalir_Click();

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool &cancel) override;

private:
    void cargar();
    bool hayFila() const;
};
