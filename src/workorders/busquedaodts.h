// The work-order search of the purchase entry: every order with its date and client, newest first; the chosen
// number goes into the purchase entry's order box.
#pragma once

#include "datacontrol.h"
#include "flexgrid.h"
#include "form.h"

class QGroupBox;
class QPushButton;

class BusquedaODTS : public Form {
    Q_OBJECT
public:
    BusquedaODTS();

    DataControl *AdodcODTS = nullptr;
    FlexGrid *MSHFlexGrid1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QPushButton *CmdSeleccionar = nullptr;
    QPushButton *CmdSalir = nullptr;

    void CmdSeleccionar_Click();
    void MSHFlexGrid1_DblClick();
    void MSHFlexGrid1_Click();
    void CmdSalir_Click();

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Unload(bool &cancel) override;

private:
    // The direction of the next header sort; kept while the program runs.
    bool m_orden = false;
};
