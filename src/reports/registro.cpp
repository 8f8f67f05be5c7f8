/*
 * Binds the report actions of the main menu by item name: listings that open at once with a
 * template path, period listings that open the date dialog with a key, a vehicles listing filtered
 * by a make the user types, and the labels window. The report engine is registered before any
 * action is bound, and each action runs only when its menu item is chosen.
 */
#include "registro.h"

#include "etiquetas.h"
#include "facturas.h"
#include "fechas.h"
#include "frminfexternos.h"
#include "informes.h"
#include "menu.h"
#include "modal.h"

namespace {

using facturas::plantilla;

// A period listing: the date-range dialog with the listing's key. The dialog disables the main window itself.
void porFechas(Menu *menu, const QString &clave)
{
    // The form is created and opened before Opcion gets the key; the same key string reaches the
    // dialog whether it names a .rpt template or a bare key such as Comprasgeneral.
    Fechas *fechas = form<Fechas>();
    menu->openChild(fechas, true);
    fechas->Opcion = clave;
}

// Asks for a make and shows the vehicles listing filtered to it through a selection formula on
// {Vehiculos.Marca}.
void mVehMarca_Click()
{
    const QString marca = modal::InputBox(QStringLiteral("Introduce Marca:"));
    // An empty answer, whether left blank or cancelled, ends here without a listing.
    if (marca.isEmpty())
        return;
    // The make stays a text of the formula whatever it holds: a quote in it is doubled, never an end.
    InformeConFormula1(facturas::formula(QStringLiteral("{Vehiculos.Marca}"), marca), plantilla(QStringLiteral("VORNAVEHICULOS.rpt")),
                       true);
}

}  // namespace

void registrarInformes()
{
    // Registered before the actions below, so the engine is in place before any item can run a
    // listing.
    registrarMotorInformes();

    // Each item name pairs with an action that needs no window of its own; plantilla turns the
    // file name into a path only when the action runs.
    const QList<QPair<QString, std::function<void()>>> directos = {
        {QStringLiteral("mClientesSimple"), [] { VerListado2(plantilla(QStringLiteral("VORNACLIENTES2.rpt"))); }},
        {QStringLiteral("mClientesCompleto"), [] { VerListado3(plantilla(QStringLiteral("VORNACLIENTES.rpt"))); }},
        {QStringLiteral("mProvSimple"), [] { VerListado1(plantilla(QStringLiteral("VORNALPRO.rpt"))); }},
        {QStringLiteral("mProvCom"), [] { VerListado1(plantilla(QStringLiteral("VORNALPRO2.rpt"))); }},
        {QStringLiteral("mVehTodos"), [] { VerListado3(plantilla(QStringLiteral("VORNAVEHICULOS.rpt"))); }},
        {QStringLiteral("mArticulosCompleto"), [] { VerListado2(plantilla(QStringLiteral("VORNAARTICULOS.rpt"))); }},
        {QStringLiteral("mArticulosPrecios"), [] { VerListado2(plantilla(QStringLiteral("VORNAARTICULOS2.rpt"))); }},
        {QStringLiteral("mVehMarca"), [] { mVehMarca_Click(); }},
    };
    // The menu passed to the action is not used; each wrapper keeps its own copy of the action.
    for (const auto &[item, accion] : directos)
        Menu::setAccion(item, [accion](Menu *) { accion(); });

    // Item name and the key passed to the date dialog, mostly a template file name; the two
    // purchase entries use a bare key without extension.
    const QList<QPair<QString, QString>> periodos = {
        {QStringLiteral("mH3000"), QStringLiteral("VORNACLIENTESIMPMEN.rpt")},
        {QStringLiteral("mM3000"), QStringLiteral("VORNACLIENTESIMPMAS.rpt")},
        {QStringLiteral("mImpTodos"), QStringLiteral("VORNACLIENTESIMPORTE.rpt")},
        {QStringLiteral("mProvHasta"), QStringLiteral("VORNALPROIMPMEN.rpt")},
        {QStringLiteral("mProvMas"), QStringLiteral("VORNALPROIMPMAS.rpt")},
        {QStringLiteral("mProvTodos"), QStringLiteral("VORNALPROIMPORTE.rpt")},
        {QStringLiteral("mReparacionesfechatotales"), QStringLiteral("VORNALFAC.rpt")},
        {QStringLiteral("mReparacionesfechaclientes"), QStringLiteral("VORNALFACCC.rpt")},
        {QStringLiteral("mReparacionesporcliente"), QStringLiteral("VORNALFAC22.rpt")},
        {QStringLiteral("reppendcobro"), QStringLiteral("VORNALFACpend.rpt")},
        // Of the two listings of counter-sale invoices by date, the one with totals and the one with the
        // clients' code, tax number and town, as the pair of repairs.
        {QStringLiteral("mRecambiosporfecha"), QStringLiteral("vornalfacven.rpt")},
        {QStringLiteral("Mfeccli"), QStringLiteral("vornalfacven3.rpt")},
        {QStringLiteral("mRecambiosagrupadascliente"), QStringLiteral("vornalfacven22.rpt")},
        {QStringLiteral("mGruasporfecha"), QStringLiteral("vornalgrua.rpt")},
        {QStringLiteral("mComisionesporfecha"), QStringLiteral("vornalfaccomi.rpt")},
        {QStringLiteral("mComprasgeneral"), QStringLiteral("Comprasgeneral")},
        {QStringLiteral("mtotgen"), QStringLiteral("Comprasgeneraltot")},
        {QStringLiteral("mOdts2"), QStringLiteral("vornalodt.rpt")},
    };
    // The key is captured by value, so every action keeps its own after this list goes away.
    for (const auto &[item, clave] : periodos)
        Menu::setAccion(item, [clave](Menu *menu) { porFechas(menu, clave); });

    // The labels form opens through abrir as a window of its own, not as a child dialog.
    Menu::setAccion(QStringLiteral("mEtiquetas"), [](Menu *menu) { menu->abrir(form<Etiquetas>()); });
}
