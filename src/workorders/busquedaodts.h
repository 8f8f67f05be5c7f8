// The work-order search of the purchase entry: every order with its date and client, newest first; the chosen
// number goes into the purchase entry's order box.
#pragma once

#include "searchwindow.h"

class QGroupBox;

class BusquedaODTS : public SearchWindow {
    Q_OBJECT
public:
    BusquedaODTS();

    // A plain list (MSHFlexGrid1) with buttons of its own.
    DataControl *AdodcODTS = nullptr;
    QGroupBox *Frame2 = nullptr;
    QPushButton *CmdSeleccionar = nullptr;
    QPushButton *CmdSalir = nullptr;

    void CmdSeleccionar_Click();
    void MSHFlexGrid1_DblClick() override;
    void CmdSalir_Click();

protected:
    void createControls() override;
    void Form_Load() override;
    DataControl *list() const override { return AdodcODTS; }
    QString initialQuery(QVariantList &parametros) const override;
    void footer(QVBoxLayout *layout) override;
};
