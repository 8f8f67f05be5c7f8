// The start-up: a window that is never shown. Its load finds the database file, loads the numbering patterns
// and hands over to the main window, the company data, or the open-or-create window.
#pragma once

#include "datacontrol.h"
#include "form.h"

class Inicial : public Form {
    Q_OBJECT
public:
    Inicial();
    DataControl *Adodc1 = nullptr;

protected:
    void createControls() override;
    void Form_Load() override;

private:
    void showInicial2();
    // The file at path is not opened: the critical message with the reason, then the open-or-create window.
    void refuseFile(const QString &path, const QString &reason);
};
