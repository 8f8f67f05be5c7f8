// The vehicle history window: the work orders of one vehicle with the vehicle and its present owner, and for
// the selected work order the jobs done and the materials used. Read-only; its opener gives it the list.
#pragma once

#include "datacontrol.h"
#include "flexgrid.h"
#include "form.h"

class QLabel;

class HistorialVeh : public Form {
    Q_OBJECT
public:
    HistorialVeh();

    // The statement of the work-order list up to the vehicle's id, which follows as a bound value.
    static const QString ConsultaODT;

    // What every opener does: opens the window from itself (openChild: it waits disabled until the window
    // closes) and gives AdodcODT the work orders of the vehicle.
    static void Abrir(Form *opener, int idVeh);

    // Controls.
    QLabel *LblMatricula = nullptr;
    QLabel *LblMarca = nullptr;
    QLabel *LblModelo = nullptr;
    QLabel *LblNombre = nullptr;
    QLabel *LblDireccion = nullptr;
    QLabel *LblNIF = nullptr;
    QLabel *LblTelefono = nullptr;
    QLabel *LblMovil = nullptr;
    QLabel *LblFax = nullptr;
    FlexGrid *MshOdts = nullptr;
    FlexGrid *MSHTrabajosODT = nullptr;
    FlexGrid *MSHMateriales = nullptr;
    DataControl *AdodcODT = nullptr;
    DataControl *AdodcTrabajos = nullptr;
    DataControl *AdodcMateriales = nullptr;

    // Handlers.
    void MshOdts_EnterCell();

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool &cancel) override;

private:
    // A work-order list has arrived: its dates are shown day first and its first work order's lines listed.
    void showNewList();
    // Lists the jobs and materials of one work order.
    void showLines(const QString &orderNumber);
};
