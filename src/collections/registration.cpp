/*
 * Wires the main window's collections entries. Four entries open their list or manager window at
 * once, and three open a client search tagged with a destination name. Each destination string is
 * also the key of a hand-off registered below, through which the search passes on the chosen
 * client's id. So the string given to buscarCliente and the key given to setHandoff must match
 * exactly.
 */
#include "registration.h"

#include "collections.h"
#include "factcomisiones.h"
#include "factlibres.h"
#include "gestorcobros.h"
#include "listadorecibos.h"
#include "listcomisiones.h"
#include "listfaclibres.h"
#include "recibos.h"

#include "busquedaclientes.h"
#include "menu.h"

#include <QLineEdit>

namespace {

// The client search opened from the toolbar for one of these windows.
void buscarCliente(Menu *menu, const QString &destino)
{
    BusquedaClientes *busqueda = form<BusquedaClientes>();
    menu->openChild(busqueda);
    // Destino takes one of the three strings that are also used below as hand-off keys.
    busqueda->Destino = destino;
}

}  // namespace

void registerCollections()
{
    Menu::setAction(QStringLiteral("G. Cobros"), [](Menu *menu) { menu->openWindow(form<GestorCobros>()); });
    Menu::setAction(QStringLiteral("Recibos Bancarios"),
                    [](Menu *menu) { buscarCliente(menu, QStringLiteral("Recibos")); });
    Menu::setAction(QStringLiteral("Lista de Recibos"), [](Menu *menu) { menu->openWindow(form<ListadoRecibos>()); });
    Menu::setAction(QStringLiteral("Facturas Libres"),
                    [](Menu *menu) { buscarCliente(menu, QStringLiteral("Facturas Libres")); });
    Menu::setAction(QStringLiteral("L. Fac. Libres"), [](Menu *menu) { menu->openWindow(form<ListFacLibres>()); });
    Menu::setAction(QStringLiteral("Facturas Comisiones"),
                    [](Menu *menu) { buscarCliente(menu, QStringLiteral("Comisiones")); });
    Menu::setAction(QStringLiteral("L. F. Comisiones"), [](Menu *menu) { menu->openWindow(form<ListComisiones>()); });

    // The client search hands the chosen client over, then closes itself.
    BusquedaClientes::setHandoff(QStringLiteral("Recibos"), [](BusquedaClientes *busqueda, int id) {
        form<Recibos>()->cargarCliente(busqueda, id);
    });
    BusquedaClientes::setHandoff(QStringLiteral("Facturas Libres"), [](BusquedaClientes *busqueda, int id) {
        form<FactLibres>()->abrirPara(busqueda, id);
    });
    BusquedaClientes::setHandoff(QStringLiteral("Comisiones"), [](BusquedaClientes *busqueda, int id) {
        // The invoice opens for the search's opener, which gets its use back when the search closes.
        FactComisiones *factura = form<FactComisiones>();
        Form::openChildFor(busqueda->LlamadoDesde, factura, true);
        collections::tryStep([&] {
            Recordset *rs = busqueda->AdodcClientes->recordset();
            // The client row is searched for from the first record by its Id_Cli. Field 1 fills
            // the code and field 3 the name. With no recordset or no such row, both boxes are left
            // untouched, while the id below is written either way.
            if (rs && rs->Find(QStringLiteral("Id_Cli=%1").arg(id), Recordset::FromFirst)) {
                factura->TxtCodigo->setText(rs->Fields(1).toString());
                factura->txtNombre->setText(rs->Fields(3).toString());
            }
        });
        factura->Text3->setText(QString::number(id));
    });
}
