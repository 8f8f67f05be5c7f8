// The collections manager: every work-order and counter-sale invoice with its amount, what has been paid and
// what is pending, narrowed by the start of the client's name, and the door to the payments of one invoice.
#pragma once

#include "datacontrol.h"
#include "flexgrid.h"
#include "form.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

class GestorCobros : public Form {
    Q_OBJECT
public:
    GestorCobros();

    QTabWidget *SSTab1 = nullptr;   // 0 "Facturas de Reparaciones", 1 "Facturas de Recambios"
    FlexGrid *MSHFactRep = nullptr;
    FlexGrid *MSHFactRec = nullptr;
    QGroupBox *Frame1 = nullptr;    // "Búsqueda por cliente"
    QLineEdit *Text1 = nullptr;
    QPushButton *CmdCobrar = nullptr;
    QPushButton *Command2 = nullptr;
    QLineEdit *TxtfactRep = nullptr;  // hidden: the chosen work-order invoice
    QLineEdit *TxtFactRec = nullptr;  // hidden: the chosen counter-sale invoice
    DataControl *AdodcReparaciones = nullptr;
    DataControl *AdodcRecambios = nullptr;

    // The list of the current tab and its data control (read and refreshed by the payments window).
    FlexGrid *currentList() const;
    DataControl *currentData() const;
    // Queries the list of the current tab again with the query it holds and lays it out.
    void refreshCurrent();

    void Text1_Change();
    void Text1_KeyPress(int &KeyAscii);
    void MSHFactRep_Click();
    void MSHFactRec_Click();
    void MSHFactRep_DblClick();
    void CmdCobrar_Click();
    void Command2_Click();

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool &cancel) override;

private:
    void maquetar(FlexGrid *grid, DataControl *datos, bool cambiaCobrar);
    void ordenar(FlexGrid *grid, bool &descendente);
    void actualizarCobrar();
    bool m_ordenRep = false;
    bool m_ordenRec = false;
};
