// Pictures of the warehouse, family, staff, department and insurer windows, each tab of the staff and insurer
// editors included.
#include "capturas.h"

#include "almacen.h"
#include "busquedaaseguradoras.h"
#include "busquedaoperarios.h"
#include "departamentos.h"
#include "frmaseguradoras.h"
#include "menu.h"
#include "operarios.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

void capturasFichas(Menu *menu)
{
    // Each window is opened through the main window, pictured and unloaded before the next one.
    Almacen *almacen = form<Almacen>();
    menu->openWindow(almacen);
    guardar(almacen, QStringLiteral("almacen"));
    almacen->Unload();

    Familias *familias = form<Familias>();
    menu->openWindow(familias);
    guardar(familias, QStringLiteral("familias"));
    familias->Unload();

    Operarios *operarios = form<Operarios>();
    menu->openWindow(operarios);
    // The first tab is set before the first picture and set again after the history tab, so the
    // search below starts from the data tab.
    operarios->SSTab1->setCurrentIndex(0);
    guardar(operarios, QStringLiteral("operarios-datos"));
    operarios->SSTab1->setCurrentIndex(1);
    guardar(operarios, QStringLiteral("operarios-historial"));
    operarios->SSTab1->setCurrentIndex(0);
    operarios->CmdBuscarCli->click();
    BusquedaOperarios *busquedaOperarios = form<BusquedaOperarios>();
    // The fourth search option is chosen and "G" typed key by key, so the list is filtered as a
    // user's typing would filter it.
    busquedaOperarios->Option1[3]->click();
    QTest::keyClicks(busquedaOperarios->txtBusqueda, QStringLiteral("G"));
    guardar(busquedaOperarios, QStringLiteral("busquedaoperarios"));
    // The search goes before the editor that opened it.
    busquedaOperarios->Unload();
    operarios->Unload();

    Departamentos *departamentos = form<Departamentos>();
    // Shown with the main window as its opener and the main window disabled, as it is when called
    // from there.
    departamentos->LlamadoDesde = menu;
    departamentos->Show();
    menu->setEnabled(false);
    guardar(departamentos, QStringLiteral("departamentos"));
    departamentos->Unload();

    frmAseguradoras *aseguradoras = form<frmAseguradoras>();
    menu->openWindow(aseguradoras);
    aseguradoras->SSTab1->setCurrentIndex(0);
    guardar(aseguradoras, QStringLiteral("aseguradoras-datos"));
    aseguradoras->SSTab1->setCurrentIndex(1);
    guardar(aseguradoras, QStringLiteral("aseguradoras-tarifas"));
    aseguradoras->SSTab1->setCurrentIndex(0);
    // The button opens the insurer search, reached through form<BusquedaAseguradoras>() for its
    // picture and its unloading.
    aseguradoras->CmdBuscar->click();
    guardar(form<BusquedaAseguradoras>(), QStringLiteral("busquedaaseguradoras"));
    form<BusquedaAseguradoras>()->Unload();
    aseguradoras->Unload();
}
