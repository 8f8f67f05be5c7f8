// The print options of a saved work order: the workshop copy and the client copy, previewed or printed.
// Opened with openChild: its opener waits disabled until it closes.
#pragma once

#include "form.h"

class QCheckBox;
class QPushButton;

class FrmImprODT : public Form {
    Q_OBJECT
public:
    FrmImprODT();

    // The order to print.
    QString Nodt;

    QCheckBox *ChkTaller = nullptr;
    QCheckBox *ChkCliente = nullptr;
    QCheckBox *ChkPrevis = nullptr;
    QPushButton *CmdAceptar = nullptr;
    QPushButton *CmdCancelar = nullptr;

    void CmdAceptar_Click();
    void CmdCancelar_Click();

protected:
    void createControls() override;
};
