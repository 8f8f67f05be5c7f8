#include "registration.h"

#include "application.h"
#include "busquedavehiculos.h"
#include "clientes.h"
#include "modal.h"
#include "numbering.h"
#include "odts.h"
#include "settings.h"

#include <QDir>
#include <QFileInfo>

namespace {

// "Selec. para ODT" of the client window: a new order for the vehicle selected there, numbered with four digits.
void nuevaDesdeClientes(Clientes *clientes)
{
    const Recordset *vehiculos = clientes->AdodcVehiculos->recordset();
    if (!vehiculos || !vehiculos->hasCurrent())
        return;
    const int idVehiculo = vehiculos->Fields(0).toInt();
    ODTS *editor = form<ODTS>();
    if (!editor->closeOpenOrder())
        return;
    editor->Nuevo = true;
    // The client window closes now: the editor gives the focus back to the window that had opened it.
    Form::openChildFor(clientes->LlamadoDesde, editor, true);
    editor->prepareNew(idVehiculo, ExpandirPatron(NumODT), 4);
    clientes->Unload();
}

// "Seleccionar" of the vehicle search: a new order for the vehicle, numbered with at least five digits. When the
// editor itself opened the search, the new order starts in it and it keeps the window it returns to.
void nuevaDesdeBusqueda(BusquedaVehiculos *busqueda, int idVehiculo)
{
    if (idVehiculo <= 0)
        return;
    ODTS *editor = form<ODTS>();
    const bool desdeEditor = busqueda->LlamadoDesde == editor;
    const QPointer<QWidget> anterior = editor->LlamadoDesde;
    if (!editor->closeOpenOrder())
        return;
    const QString carpeta = settings::programFolder();
    if (!QFileInfo::exists(carpeta + QStringLiteral("/conf.cfx")))
        modal::MsgBox(QStringLiteral("No se encuentra el archivo en la ruta ") + QDir::toNativeSeparators(carpeta)
                      + QDir::separator());
    editor->Nuevo = true;
    Form::openChildFor(desdeEditor ? anterior.data() : busqueda->LlamadoDesde.data(), editor, true);
    editor->prepareNew(idVehiculo, ExpandirPatron(NumODT), 5);
}

}  // namespace

void registerWorkOrders()
{
    Clientes::setWorkOrderSelection(nuevaDesdeClientes);
    BusquedaVehiculos::setNewOrderHandoff(nuevaDesdeBusqueda);
}
