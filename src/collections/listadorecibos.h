// The stored bank receipts with their clients, newest first: chosen by hand or all at once, printed one by
// one, deleted one at a time.
#pragma once

#include "datacontrol.h"
#include "flexgrid.h"
#include "form.h"

class QPushButton;
class QRadioButton;

class ListadoRecibos : public Form {
    Q_OBJECT
public:
    ListadoRecibos();

    FlexGrid *MSHRecibos = nullptr;
    QRadioButton *OptionTodos = nullptr;
    QRadioButton *OptionManual = nullptr;
    QPushButton *CmdImprimir = nullptr;
    QPushButton *CmdEliminar = nullptr;
    QPushButton *KewlButtons1 = nullptr;
    QPushButton *CmdSalir = nullptr;
    DataControl *AdodcRecibos = nullptr;
    DataControl *AdodcRecibos2 = nullptr;

    // Whether a receipt row counts as chosen.
    bool elegida(int fila);

    void MSHRecibos_EnterCell();
    void OptionTodos_Click();
    void OptionManual_Click();
    void KewlButtons1_Click();
    void CmdImprimir_Click();
    void CmdEliminar_Click();
    void CmdSalir_Click();

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool &cancel) override;

private:
    void leer();
};
