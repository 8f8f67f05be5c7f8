#include "registration.h"

#include "almacen.h"
#include "articulos.h"
#include "busquedaaseguradoras.h"
#include "departamentos.h"
#include "fechas.h"
#include "form.h"
#include "frmaseguradoras.h"
#include "menuentries.h"
#include "menu.h"
#include "operarios.h"
#include "wordindex.h"

void registerCatalogues()
{
    // The staff search finds a later word of a name ("% GAR") through the file's index of words.
    wordindex::addTable({QStringLiteral("Operarios"), QStringLiteral("Id_Ope"), QStringLiteral("Nombre"), QStringLiteral("OperariosPalabras")});
    // Articles. "Listados" > "Artículos" > "Por proveedor" starts in the supplier search of the purchases, which
    // answers it: without that module it is shown disabled.
    Menu::setAction(QStringLiteral("Artículos"), [](Menu *menu) { menu->openWindow(form<Articulos>()); });
    declareMenuEntry({QStringLiteral("Listados/Artículos"), QStringLiteral("Por proveedor"), QStringLiteral("mPorproveedor"), 3430});
    // The article editor's buttons for a new family or location open those lists.
    Articulos::setCatalogueWindow(QStringLiteral("Familias"), [] { return form<Familias>(); });
    Articulos::setCatalogueWindow(QStringLiteral("Almacen"), [] { return form<Almacen>(); });

    // Warehouses, families, staff, departments, insurers.
    Menu::setAction(QStringLiteral("Operarios"), [](Menu *menu) { menu->openWindow(form<Operarios>()); });
    Menu::setAction(QStringLiteral("Almacen"), [](Menu *menu) { menu->openWindow(form<Almacen>()); });
    Menu::setAction(QStringLiteral("Familias"), [](Menu *menu) { menu->openWindow(form<Familias>()); });
    Menu::setAction(QStringLiteral("Aseguradoras"), [](Menu *menu) { menu->openWindow(form<frmAseguradoras>()); });
    declareMenuEntry({QStringLiteral("Opciones"), QStringLiteral("Departamentos"), QStringLiteral("mDepartamentos"), 2020},
                        [](Menu *menu) { menu->openChild(form<Departamentos>()); });
    // The tow-truck services of one insurer: the main window stays usable while the insurer list is open.
    declareMenuEntry({QStringLiteral("Listados/Facturas emitidas/Gruas"), QStringLiteral("Por compañía"),
                         QStringLiteral("mGruasporcompañia"), 3532},
                        [](Menu *menu) {
                            BusquedaAseguradoras *busqueda = form<BusquedaAseguradoras>();
                            menu->openChild(busqueda, true);
                            busqueda->Destino = QStringLiteral("informes");
                            form<Fechas>()->Opcion = QStringLiteral("vornalgrua2.rpt");
                        });
}
