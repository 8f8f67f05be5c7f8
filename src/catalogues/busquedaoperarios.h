// The staff search: lists the staff by code, name and department, narrows the list on every keystroke by the
// chosen field, and moves the staff editor to the chosen staff member.
#pragma once

#include "searchwindow.h"

class BusquedaOperarios : public SearchWindow {
    Q_OBJECT
public:
    BusquedaOperarios();

    // Controls besides the search's (Option1: 0 "Código", 2 "Nombre", 3 "Apellido", 4 "Departamento"; Text1 bound
    // to Id_Ope of the current row).
    DataControl *AdodcOperarios = nullptr;

protected:
    void createControls() override;
    DataControl *list() const override { return AdodcOperarios; }
    QString initialQuery(QVariantList &parametros) const override;
    void accept() override;
};
