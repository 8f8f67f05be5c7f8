#include "registration.h"

#include "etiquetas.h"
#include "invoices.h"
#include "fechas.h"
#include "frminfexternos.h"
#include "informes.h"
#include "menuentries.h"
#include "menu.h"
#include "modal.h"

namespace {

using invoices::templatePath;

// A period listing: the date-range dialog with the listing's key. The dialog disables the main window itself.
void porFechas(Menu *menu, const QString &clave)
{
    Fechas *fechas = form<Fechas>();
    menu->openChild(fechas, true);
    fechas->Opcion = clave;
}

void mVehMarca_Click()
{
    const QString marca = modal::InputBox(QStringLiteral("Introduce Marca:"));
    if (marca.isEmpty())
        return;
    // The make stays a text of the formula whatever it holds: a quote in it is doubled, never an end.
    InformeConFormula1(invoices::formula(QStringLiteral("{Vehiculos.Marca}"), marca), templatePath(QStringLiteral("VORNAVEHICULOS.rpt")),
                       true);
}

}  // namespace

void registerReports()
{
    registerReportEngine();

    // The listings of "Listados" this module answers, each where it stands and what it shows. Some entries of
    // those menus belong to the searches of other modules (a client's, a supplier's, an insurer's).
    using E = MenuEntry;
    const QString clientes = QStringLiteral("Listados/Clientes");
    const QString proveedores = QStringLiteral("Listados/Proveedores");
    const QString reparaciones = QStringLiteral("Listados/Facturas emitidas/Reparaciones");
    const QString recambios = QStringLiteral("Listados/Facturas emitidas/Recambios");
    const QList<QPair<E, std::function<void()>>> directos = {
        {E{clientes, QStringLiteral("Simple"), QStringLiteral("mClientesSimple"), 3110},
         [] { VerListado2(templatePath(QStringLiteral("VORNACLIENTES2.rpt"))); }},
        {E{clientes, QStringLiteral("Completo"), QStringLiteral("mClientesCompleto"), 3120},
         [] { VerListado3(templatePath(QStringLiteral("VORNACLIENTES.rpt"))); }},
        {E{proveedores, QStringLiteral("Simple"), QStringLiteral("mProvSimple"), 3210},
         [] { VerListado1(templatePath(QStringLiteral("VORNALPRO.rpt"))); }},
        {E{proveedores, QStringLiteral("Completo"), QStringLiteral("mProvCom"), 3220},
         [] { VerListado1(templatePath(QStringLiteral("VORNALPRO2.rpt"))); }},
        {E{QStringLiteral("Listados/Vehículos"), QStringLiteral("Por marca"), QStringLiteral("mVehMarca"), 3320},
         [] { mVehMarca_Click(); }},
        {E{QStringLiteral("Listados/Vehículos"), QStringLiteral("Todos"), QStringLiteral("mVehTodos"), 3330},
         [] { VerListado3(templatePath(QStringLiteral("VORNAVEHICULOS.rpt"))); }},
        {E{QStringLiteral("Listados/Artículos"), QStringLiteral("Completo"), QStringLiteral("mArticulosCompleto"), 3410},
         [] { VerListado2(templatePath(QStringLiteral("VORNAARTICULOS.rpt"))); }},
        {E{QStringLiteral("Listados/Artículos"), QStringLiteral("Precios"), QStringLiteral("mArticulosPrecios"), 3420},
         [] { VerListado2(templatePath(QStringLiteral("VORNAARTICULOS2.rpt"))); }},
    };
    for (const auto &[entrada, accion] : directos)
        declareMenuEntry(entrada, [accion](Menu *) { accion(); });

    // Period listings: the date-range dialog with the listing's key.
    const QString importeClientes = QStringLiteral("Listados/Clientes/Por importe");
    const QString importeProveedores = QStringLiteral("Listados/Proveedores/Por importe");
    const QList<QPair<E, QString>> periodos = {
        {E{importeClientes, QStringLiteral("Hasta 3000 €"), QStringLiteral("mH3000"), 3131}, QStringLiteral("VORNACLIENTESIMPMEN.rpt")},
        {E{importeClientes, QStringLiteral("Mas de 3000 €"), QStringLiteral("mM3000"), 3132}, QStringLiteral("VORNACLIENTESIMPMAS.rpt")},
        {E{importeClientes, QStringLiteral("Todos"), QStringLiteral("mImpTodos"), 3133}, QStringLiteral("VORNACLIENTESIMPORTE.rpt")},
        {E{importeProveedores, QStringLiteral("Hasta 3000 €"), QStringLiteral("mProvHasta"), 3231}, QStringLiteral("VORNALPROIMPMEN.rpt")},
        {E{importeProveedores, QStringLiteral("Mas de 3000 €"), QStringLiteral("mProvMas"), 3232}, QStringLiteral("VORNALPROIMPMAS.rpt")},
        {E{importeProveedores, QStringLiteral("Todos"), QStringLiteral("mProvTodos"), 3233}, QStringLiteral("VORNALPROIMPORTE.rpt")},
        {E{reparaciones, QStringLiteral("Por fecha con totales"), QStringLiteral("mReparacionesfechatotales"), 3511},
         QStringLiteral("VORNALFAC.rpt")},
        {E{reparaciones, QStringLiteral("Por fecha con clientes"), QStringLiteral("mReparacionesfechaclientes"), 3512},
         QStringLiteral("VORNALFACCC.rpt")},
        {E{reparaciones, QStringLiteral("Agrupadas por cliente"), QStringLiteral("mReparacionesporcliente"), 3514},
         QStringLiteral("VORNALFAC22.rpt")},
        {E{reparaciones, QStringLiteral("Pendientes de cobro"), QStringLiteral("reppendcobro"), 3515}, QStringLiteral("VORNALFACpend.rpt")},
        // Of the two listings of counter-sale invoices by date, the one with totals and the one with the
        // clients' code, tax number and town, as the pair of repairs.
        {E{recambios, QStringLiteral("Por fecha con totales"), QStringLiteral("mRecambiosporfecha"), 3521}, QStringLiteral("vornalfacven.rpt")},
        {E{recambios, QStringLiteral("Por fecha con clientes"), QStringLiteral("Mfeccli"), 3522}, QStringLiteral("vornalfacven3.rpt")},
        {E{recambios, QStringLiteral("Agrupadas por cliente"), QStringLiteral("mRecambiosagrupadascliente"), 3524},
         QStringLiteral("vornalfacven22.rpt")},
        {E{QStringLiteral("Listados/Facturas emitidas/Gruas"), QStringLiteral("Por la fecha"), QStringLiteral("mGruasporfecha"), 3531},
         QStringLiteral("vornalgrua.rpt")},
        {E{QStringLiteral("Listados/Facturas emitidas/Comisiones"), QStringLiteral("Por fecha"), QStringLiteral("mComisionesporfecha"), 3541},
         QStringLiteral("vornalfaccomi.rpt")},
        {E{QStringLiteral("Listados/Compras"), QStringLiteral("General"), QStringLiteral("mComprasgeneral"), 3610},
         QStringLiteral("Comprasgeneral")},
        {E{QStringLiteral("Listados/Compras"), QStringLiteral("Total General"), QStringLiteral("mtotgen"), 3620},
         QStringLiteral("Comprasgeneraltot")},
        {E{QStringLiteral("Listados/ODTS"), QStringLiteral("ODTS"), QStringLiteral("mOdts2"), 3720}, QStringLiteral("vornalodt.rpt")},
    };
    for (const auto &[entrada, clave] : periodos)
        declareMenuEntry(entrada, [clave](Menu *menu) { porFechas(menu, clave); });

    // The profit of the work orders has no window yet: its entry is shown disabled.
    declareMenuEntry({QStringLiteral("Listados/ODTS"), QStringLiteral("Beneficios ODT"), QStringLiteral("mBenef"), 3710});
    declareMenuEntry({QStringLiteral("Listados"), QStringLiteral("Etiquetas"), QStringLiteral("mEtiquetas"), 3800},
                        [](Menu *menu) { menu->openWindow(form<Etiquetas>()); });
}
