// The supplier search: narrows the supplier list as the user types and hands the chosen supplier on by the caller
// tag in Desde: the supplier record, a new purchase entry, the articles-by-supplier listing, or (any other text,
// a date formula) the purchases-by-supplier listing. "Nuevo Proveedor" opens the supplier record on a new one.
#pragma once

#include "searchwindow.h"

class BusquedaProveedores : public SearchWindow {
    Q_OBJECT
public:
    BusquedaProveedores();

    // The caller tag: "Proveedores", "Compras", "Informe", or a date selection formula. Kept after closing.
    QString Desde;

    // Controls besides the search's (Option1: 0 Código, 1 NIF, 2 Nombre, 3 Apellido; Text1 bound to Id_Pro of the
    // current supplier).
    QPushButton *CmdNuevo = nullptr;        // "Nuevo Proveedor"
    DataControl *AdodcProveedores = nullptr;

    void CmdNuevo_Click();

protected:
    void createControls() override;
    DataControl *list() const override { return AdodcProveedores; }
    QString initialQuery(QVariantList &parametros) const override;
    void footer(QVBoxLayout *layout) override;
    void accept() override;

private:
    void aCompras(qint64 id);
};
