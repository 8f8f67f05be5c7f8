#include "registro.h"

#include "almacen.h"
#include "articulos.h"
#include "busquedaaseguradoras.h"
#include "departamentos.h"
#include "fechas.h"
#include "form.h"
#include "frmaseguradoras.h"
#include "menu.h"
#include "operarios.h"
#include "wordindex.h"

void registrarCatalogos()
{
    // The staff search finds a later word of a name ("% GAR") through the file's index of words.
    wordindex::addTable({QStringLiteral("Operarios"), QStringLiteral("Id_Ope"), QStringLiteral("Nombre"), QStringLiteral("OperariosPalabras")});
    // Articles. "Artículos" > "Por proveedor" belongs to the supplier search of the purchases.
    Menu::setAccion(QStringLiteral("Artículos"), [](Menu *menu) { menu->abrir(form<Articulos>()); });
    // The article editor's buttons for a new family or location open those lists.
    Articulos::setVentanaCatalogo(QStringLiteral("Familias"), [] { return form<Familias>(); });
    Articulos::setVentanaCatalogo(QStringLiteral("Almacen"), [] { return form<Almacen>(); });

    // Warehouses, families, staff, departments, insurers.
    Menu::setAccion(QStringLiteral("Operarios"), [](Menu *menu) { menu->abrir(form<Operarios>()); });
    Menu::setAccion(QStringLiteral("Almacen"), [](Menu *menu) { menu->abrir(form<Almacen>()); });
    Menu::setAccion(QStringLiteral("Familias"), [](Menu *menu) { menu->abrir(form<Familias>()); });
    Menu::setAccion(QStringLiteral("Aseguradoras"), [](Menu *menu) { menu->abrir(form<frmAseguradoras>()); });
    Menu::setAccion(QStringLiteral("mDepartamentos"), [](Menu *menu) { menu->openChild(form<Departamentos>()); });
    // The tow-truck services of one insurer: the main window stays usable while the insurer list is open.
    Menu::setAccion(QStringLiteral("mGruasporcompañia"), [](Menu *menu) {
        BusquedaAseguradoras *busqueda = form<BusquedaAseguradoras>();
        menu->openChild(busqueda, true);
        busqueda->Destino = QStringLiteral("informes");
        form<Fechas>()->Opcion = QStringLiteral("vornalgrua2.rpt");
    });
}
