// The open-or-create window: shown at start-up when there is no usable database file yet.
#pragma once

#include "datacontrol.h"
#include "form.h"

class QLabel;
class QPushButton;

class Inicial2 : public Form {
    Q_OBJECT
public:
    Inicial2();

    QPushButton *cmdAbrir = nullptr;
    QPushButton *CmdNuevo = nullptr;
    QPushButton *CmdSalir = nullptr;
    DataControl *Adodc1 = nullptr;

    // The create action; also run by the main window's File > New on a hidden instance.
    void CmdNuevo_Click();
    void cmdAbrir_Click();
    void CmdSalir_Click();

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Unload(bool &cancel) override;
};
