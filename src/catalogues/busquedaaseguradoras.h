// The insurer list: hands the chosen insurer on by its caller tag Destino, either moving the insurer editor to
// it or, for "informes", opening the date-range dialog of the tow-truck services listing of that insurer.
#pragma once

#include "datacontrol.h"
#include "flexgrid.h"
#include "form.h"
#include "ordencabecera.h"

class QPushButton;

class BusquedaAseguradoras : public Form {
    Q_OBJECT
public:
    BusquedaAseguradoras();

    // The caller tag: "informes" for the listing; anything else serves the insurer editor. Cleared when the
    // search closes, so that a search opened from the editor always moves the editor.
    QString Destino;

    FlexGrid *MSHFlexGrid1 = nullptr;
    ControlArray<QPushButton> CmdAcciones;  // 1 "Seleccionar", 2 "Salir"
    DataControl *AdodcAseguradoras = nullptr;

    void MSHFlexGrid1_Click();
    void MSHFlexGrid1_EnterCell();
    void MSHFlexGrid1_DblClick();
    void CmdAcciones_Click(int Index);

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool &cancel) override;

private:
    // The insurer of the grid's current row, or 0 with none.
    qlonglong aseguradoraElegida() const;
    void moverEditor(qlonglong id);
    OrdenCabecera m_orden;  // the direction of the next header sort, kept while the program runs
};
