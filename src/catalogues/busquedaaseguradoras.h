// The insurer list: hands the chosen insurer on by its caller tag Destino, either moving the insurer editor to
// it or, for "informes", opening the date-range dialog of the tow-truck services listing of that insurer.
#pragma once

#include "searchwindow.h"

class BusquedaAseguradoras : public SearchWindow {
    Q_OBJECT
public:
    BusquedaAseguradoras();

    // The caller tag: "informes" for the listing; anything else serves the insurer editor. Cleared when the
    // search closes, so that a search opened from the editor always moves the editor.
    QString Destino;

    // A plain list (MSHFlexGrid1, CmdAcciones) of its data control:
    DataControl *AdodcAseguradoras = nullptr;

    void MSHFlexGrid1_DblClick() override;
    void CmdAcciones_Click(int Index) override;

protected:
    void createControls() override;
    void Form_Unload(bool &cancel) override;
    DataControl *list() const override { return AdodcAseguradoras; }
    QString initialQuery(QVariantList &parametros) const override;

private:
    // The insurer of the grid's current row, or 0 with none.
    qlonglong aseguradoraElegida() const;
    void moverEditor(qlonglong id);
};
