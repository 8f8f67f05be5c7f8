// The print options of a saved work order: the workshop copy and the client copy, previewed or printed.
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
    void Form_Load() override;
    void Form_Unload(bool &cancel) override;
};
