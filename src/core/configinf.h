// The numbering settings window: the ten numbering patterns and the settings file that keeps them.
#pragma once

#include "form.h"

class QLineEdit;
class QPushButton;

class ConfigInf : public Form {
    Q_OBJECT
public:
    ConfigInf();

    QLineEdit *TxtAlb = nullptr;
    QLineEdit *TxtAlbOdt = nullptr;
    QLineEdit *TxtArt = nullptr;
    QLineEdit *TxtEnt = nullptr;
    QLineEdit *TxtFac = nullptr;
    QLineEdit *TxtFacLib = nullptr;
    QLineEdit *TxtFacOdt = nullptr;
    QLineEdit *TxtOdt = nullptr;
    QLineEdit *TxtRec = nullptr;
    QLineEdit *txtPartesG = nullptr;
    QPushButton *CmdGuardar = nullptr;
    QPushButton *Command6 = nullptr;
    QPushButton *CmdDefecto = nullptr;

    void CmdGuardar_Click();
    void Command6_Click();

    // The boxes in the order of the settings file.
    QList<QLineEdit *> boxes() const;

protected:
    void createControls() override;
    void Form_Load() override;
};
