// The date-range dialog of the period listings: asks for a first and a last day, composes the report's date
// selection formula for the listing named by its key and shows the listing's preview. The purchases of one
// supplier go on to the supplier search instead, which runs the listing once a supplier is chosen.
#pragma once

#include "form.h"

#include <functional>

class OpcEntrada;
class QPushButton;

class Fechas : public Form {
    Q_OBJECT
public:
    Fechas();

    // The report key ("VORNALFAC.rpt", "ComprasProv", ...), set by the opener. Kept after the dialog closes.
    QString Opcion;
    // The client id for the keys of one client, the insurer id for the tow-truck listing of one insurer.
    int Cliente = 0;

    OpcEntrada *opcDesde = nullptr;
    OpcEntrada *OpcHasta = nullptr;
    QPushButton *CmdSeleccionar = nullptr;
    QPushButton *CmdSalir = nullptr;

    void CmdSeleccionar_Click();
    void CmdSalir_Click();

    // How the supplier search of the purchases module is opened for the key "ComprasProv": it receives the
    // date formula for its member Desde and the window for its LlamadoDesde, and shows itself modeless. The
    // purchases module sets it when the program starts; while it is unset the key runs nothing.
    using SupplierSearchOpener = std::function<void(const QString &desde, QWidget *llamadoDesde)>;
    static SupplierSearchOpener &supplierSearch();

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Activate() override;

private:
    bool dateComplete(OpcEntrada *caja) const;
};
