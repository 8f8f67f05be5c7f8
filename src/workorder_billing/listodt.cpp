/*
 * A three-tab window lists work orders, estimates and internal orders, lets the user search and
 * filter each list, and runs invoice, delivery-note, conversion, deletion and editor actions on
 * the selected order. Each tab pairs a FlexGrid with a DataControl: loadTab sets the control's
 * query, showTab binds the grid to it or to the placeholder AdodcInutil, and EnterCell moves the
 * recordset to the clicked row so chosenRecord returns that order. Most actions that change an
 * order take UserAction::lockForWriting and reread the stored row before writing, then reload the
 * list they touched. The boxes at the foot of the ODTS tab hold the next invoice number and date.
 * CalcularProximaFactura fills them and keeps its proposal in m_proposed, so later checks can tell
 * a typed number from the offered one.
 */
#include "listodt.h"

#include "application.h"
#include "controls.h"
#include "database.h"
#include "decimal.h"
#include "choosedocuments.h"
#include "facturacionodt.h"
#include "workorderinvoices.h"
#include "historialveh.h"
#include "workorderinvoice.h"
#include "informes.h"
#include "keys.h"
#include "likerange.h"
#include "format.h"
#include "modal.h"
#include "msgboxbotones.h"
#include "numbering.h"
#include "odts.h"
#include "opcentrada.h"
#include "currentrecord.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

// Columns every list shows, in this order: NODT, Fecha, client name, make and model joined by a
// space, plate, NAlbaran, NFactura and Id_ODT. The handlers read them by position, so adding or
// moving one here shifts every Fields(n) below.
const QString Columnas = QStringLiteral(
    "ODTS.NODT, ODTS.Fecha, Clientes.Nombre, [Vehiculos]![Marca] & \" \" & [Modelo] AS Vehiculo, "
    "Vehiculos.Matricula, ODTS.NAlbaran, ODTS.NFactura, ODTS.Id_ODT");
// Inner joins: an order is listed only when both its client and its vehicle rows exist, in all
// three tabs.
const QString Uniones = QStringLiteral(
    " FROM (ODTS INNER JOIN Clientes ON ODTS.Id_Cli = Clientes.Id_Cli) INNER JOIN Vehiculos ON ODTS.Id_Coche = "
    "Vehiculos.Id_Veh");
// Newest orders first in every list, searches included.
const QString Orden = QStringLiteral(" Order by ODTS.Fecha Desc");

// Searched columns of the work-order tab (Option1) and of the other two (Option3, Option5; index 2 searches
// nothing there). "Fecha" (index 2 of the first) matches the date as the lists show it, day first.
constexpr int PorFecha = 2;
// Indexed by the checked Option1 button, whose captions run NODT, Matricula, Fecha, Cliente,
// Marca, Modelo. The empty entry at PorFecha is never used as a column, because txtBusqueda_Change
// builds a date condition for that index instead.
const QString ColumnasOdts[] = {QStringLiteral("ODTS.NODT"), QStringLiteral("Vehiculos.Matricula"), QString(),
                                QStringLiteral("Clientes.Nombre"), QStringLiteral("Vehiculos.Marca"),
                                QStringLiteral("Vehiculos.Modelo")};
// Indexed by Option3 or Option5, whose captions run NODT, Matricula, provisional Fecha, Cliente.
// Their handlers return without reloading when the chosen entry is the empty one.
const QString ColumnasOtras[] = {QStringLiteral("ODTS.NODT"), QStringLiteral("Vehiculos.Matricula"), QString(),
                                 QStringLiteral("Clientes.Nombre")};
// Invoice filters (Option2, Option4). Half the orders are not invoiced: the filter never leads the plan (a
// unary plus keeps the invoice-number index out of it), the typed prefix or the date order does.
const QString Filtros[] = {QString(), QStringLiteral(" and ODTS.NFactura<>'No'"),
                           QStringLiteral(" and +ODTS.NFactura='No'")};

// Builds the single LIKE parameter of a search: the box text as likerange::literal returns it,
// then %. The column then only has to begin with what was typed, and each query pairs the
// parameter with escape '\\'.
QString prefijo(const QLineEdit *caja)
{
    return likerange::literal(caja->text()) + QStringLiteral("%");
}

// Returns the index of the first checked button in the group, or porDefecto when none is checked.
// The searches pass 3, which is Cliente, and the filters pass 0, which is Todas.
int elegido(const ControlArray<QRadioButton> &opciones, int porDefecto)
{
    for (int i : opciones.indexes())
        if (opciones[i]->isChecked())
            return i;
    return porDefecto;
}

}  // namespace

// The three queries share one set of columns. The ODTS list puts Interna in front (Fields(0)) and
// Id_Veh last (Fields(9)). The internal list drops Id_Veh, and the estimate list also drops
// Interna, so its NODT is Fields(0) rather than Fields(1). Callers append the where clause and
// Orden.
const QString ListOdt::ConsultaOdts = QStringLiteral("SELECT ODTS.Interna, ") + Columnas
                                      + QStringLiteral(", Vehiculos.Id_Veh") + Uniones;
const QString ListOdt::ConsultaInternas = QStringLiteral("SELECT ODTS.Interna, ") + Columnas + Uniones;
const QString ListOdt::ConsultaPresupuestos = QStringLiteral("SELECT ") + Columnas + Uniones;

// Only names and titles the window; every widget and data control is built in createControls.
ListOdt::ListOdt()
{
    setObjectName(QStringLiteral("ListOdt"));
    setWindowTitle(QStringLiteral("Ordenes de Trabajo - Presupuestos - Ordenes internas"));
}

void ListOdt::createControls()
{
    // m_empty, indexed by tab, marks a tab that reloadWindow found empty. While a tab is marked,
    // showTab keeps its grid on the placeholder. All three marks start false here, before anything
    // is loaded.
    m_empty[0] = m_empty[1] = m_empty[2] = false;
    SSTab1 = new QTabWidget(body());
    SSTab1->setObjectName(QStringLiteral("SSTab1"));

    // Local builders: caja makes a visible box with an accessible name, oculta a hidden box that
    // only carries a bound field, boton a push button, and rejilla a grid with a spare row and a
    // 700 by 260 minimum size.
    auto caja = [](QWidget *padre, QLineEdit *&c, const QString &nombre, const QString &accesible) {
        c = controls::box(padre, nombre);
        c->setAccessibleName(accesible);
    };
    auto oculta = [](QWidget *padre, QLineEdit *&c, const QString &nombre) { c = controls::hiddenBox(padre, nombre); };
    auto boton = [](QWidget *padre, QPushButton *&b, const QString &nombre, const QString &texto) {
        b = controls::button(padre, nombre, texto);
    };
    auto rejilla = [](QWidget *padre, FlexGrid *&g, const QString &nombre, const QString &accesible) {
        g = controls::grid(padre, nombre, accesible);
        g->setSpareRow(true);
        g->setMinimumSize(700, 260);
    };
    // One tab: heading, search frame (options and box), optional filter frame, grid, buttons, "Salir".
    auto pestana = [&](const QString &titulo, ControlArray<QRadioButton> &columnas, const QString &nombreColumnas,
                       const QStringList &textosColumnas, ControlArray<QRadioButton> *filtros,
                       const QString &nombreFiltros, QLineEdit *&busqueda, const QString &nombreBusqueda,
                       FlexGrid *&g, const QString &nombreRejilla, QWidget *&pagina, QVBoxLayout *&cuerpo) {
        // The page is added to SSTab1 as soon as it is built, so the tabs take the order of the
        // calls below: ODTS, Presupuestos, ODTS Internas. The page and its layout go back to the
        // caller through the reference parameters, for the button rows.
        pagina = new QWidget;
        cuerpo = new QVBoxLayout(pagina);
        auto *cabecera = new QLabel(titulo, pagina);
        QFont fuente = cabecera->font();
        fuente.setBold(true);
        fuente.setPointSizeF(fuente.pointSizeF() * 1.3);
        cabecera->setFont(fuente);
        cuerpo->addWidget(cabecera);
        auto *arriba = new QHBoxLayout;
        auto *marco = new QGroupBox(QStringLiteral("Búsqueda por:"), pagina);
        auto *lm = new QVBoxLayout(marco);
        auto *lo = new QHBoxLayout;
        controls::options(marco, lo, columnas, nombreColumnas, textosColumnas, 3);
        lm->addLayout(lo);
        caja(marco, busqueda, nombreBusqueda, QStringLiteral("Búsqueda"));
        lm->addWidget(busqueda);
        arriba->addWidget(marco, 1);
        // Only the ODTS and internal tabs pass a filter group. Its three captions line up with
        // Filtros indexes 0 to 2.
        if (filtros) {
            auto *mostrar = new QGroupBox(QStringLiteral("Mostrar:"), pagina);
            auto *lf = new QVBoxLayout(mostrar);
            controls::options(mostrar, lf, *filtros, nombreFiltros,
                                {QStringLiteral("Todas"), QStringLiteral("Facturadas"), QStringLiteral("Sin Facturar")});
            arriba->addWidget(mostrar);
        }
        cuerpo->addLayout(arriba);
        rejilla(pagina, g, nombreRejilla, titulo);
        cuerpo->addWidget(g, 1);
        SSTab1->addTab(pagina, titulo);
    };
    // Lays the buttons out seven to a row: index i goes to row i / 7, column i % 7. The fourteen
    // ODTS buttons fill two rows, and the eighth, CmdCrearAlb at index 7, starts the second. It
    // returns the bottom row with CmdSalir[salir] pushed right by a stretch, and the caller adds
    // that row itself.
    auto botonera = [&](QWidget *pagina, QVBoxLayout *cuerpo, const QList<QPushButton *> &botones, int salir) {
        auto *marco = new QGroupBox(pagina);
        auto *l = new QGridLayout(marco);
        for (int i = 0; i < botones.size(); ++i)
            l->addWidget(botones.at(i), i / 7, i % 7);
        cuerpo->addWidget(marco);
        auto *abajo = new QHBoxLayout;
        abajo->addStretch(1);
        // Each tab has its own exit button: index 0 on ODTS, 1 on Presupuestos and 2 on ODTS
        // Internas, all wired to CmdSalir_Click below.
        boton(pagina, CmdSalir[salir], QStringLiteral("CmdSalir_%1").arg(salir), QStringLiteral("Salir"));
        abajo->addWidget(CmdSalir[salir]);
        return abajo;
    };

    // "ODTS".
    QWidget *pOdts = nullptr;
    QVBoxLayout *lOdts = nullptr;
    pestana(QStringLiteral("ODTS"), Option1, QStringLiteral("Option1"),
            {QStringLiteral("NODT"), QStringLiteral("Matricula"), QStringLiteral("Fecha"), QStringLiteral("Cliente"),
             QStringLiteral("Marca"), QStringLiteral("Modelo")},
            &Option2, QStringLiteral("Option2"), txtBusqueda, QStringLiteral("txtBusqueda"), MshOdts,
            QStringLiteral("MshOdts"), pOdts, lOdts);
    boton(pOdts, CmdConvertir, QStringLiteral("CmdConvertir"), QStringLiteral("Convertir a interna"));
    boton(pOdts, CmdEditar, QStringLiteral("CmdEditar"), QStringLiteral("Editar ODT"));
    boton(pOdts, CmdFacturar, QStringLiteral("CmdFacturar"), QStringLiteral("Facturar"));
    boton(pOdts, CmdImprimir, QStringLiteral("CmdImprimir"), QStringLiteral("Imprimir Factura"));
    boton(pOdts, CmdEliminar, QStringLiteral("CmdEliminar"), QStringLiteral("Eliminar ODT"));
    boton(pOdts, CmdEliminarFact, QStringLiteral("CmdEliminarFact"), QStringLiteral("Eliminar Factura"));
    boton(pOdts, CmdCrearAlb, QStringLiteral("CmdCrearAlb"), QStringLiteral("Crear Albaran"));
    boton(pOdts, CmdImprimirAlb, QStringLiteral("CmdImprimirAlb"), QStringLiteral("Imprimir Albaran"));
    boton(pOdts, CmdEliminarAlb, QStringLiteral("CmdEliminarAlb"), QStringLiteral("Eliminar Albaran"));
    boton(pOdts, CmdMultiFactura, QStringLiteral("CmdMultiFactura"), QStringLiteral("Multi Factura"));
    boton(pOdts, CmdFacturasPendientes, QStringLiteral("CmdFacturasPendientes"), QStringLiteral("Uni Factura"));
    boton(pOdts, KewlButtons9, QStringLiteral("KewlButtons9"), QStringLiteral("Factura interna"));
    boton(pOdts, KewlButtons10, QStringLiteral("KewlButtons10"), QStringLiteral("Ticket"));
    boton(pOdts, CmdHistorial, QStringLiteral("CmdHistorial"), QStringLiteral("Historial del vehiculo"));
    // The ODTS bottom row is kept so the invoice boxes can be put ahead of its stretch before the
    // row is added to the page.
    QHBoxLayout *abajoOdts = botonera(pOdts, lOdts,
                                      {CmdEditar, CmdFacturar, CmdImprimir, KewlButtons9, KewlButtons10,
                                       CmdEliminarFact, CmdFacturasPendientes, CmdCrearAlb, CmdImprimirAlb,
                                       CmdEliminarAlb, CmdEliminar, CmdConvertir, CmdMultiFactura, CmdHistorial},
                                      0);
    // txtProxFact and OpcProxFecha hold the number and the date that the next invoice made from
    // this window will take.
    caja(pOdts, txtProxFact, QStringLiteral("txtProxFact"), QStringLiteral("Proximo nº factura:"));
    OpcProxFecha = new OpcEntrada(pOdts);
    OpcProxFecha->setObjectName(QStringLiteral("OpcProxFecha"));
    OpcProxFecha->setTypeInput(OpcEntrada::TipoFecha);
    OpcProxFecha->setAccessibleName(QStringLiteral("Fecha próxima fact:"));
    // Each caption reads as one label on one line, beside its box.
    auto *l1 = new QLabel(QStringLiteral("Proximo nº factura:"), pOdts);
    l1->setBuddy(txtProxFact);
    auto *l2 = new QLabel(QStringLiteral("Fecha próxima fact:"), pOdts);
    l2->setBuddy(OpcProxFecha);
    // Inserted at positions 0 to 4, ahead of the stretch that botonera added first, so the invoice
    // boxes sit on the left and Salir stays on the right.
    abajoOdts->insertWidget(0, l1);
    abajoOdts->insertWidget(1, txtProxFact);
    abajoOdts->insertSpacing(2, 16);
    abajoOdts->insertWidget(3, l2);
    abajoOdts->insertWidget(4, OpcProxFecha);
    lOdts->addLayout(abajoOdts);
    // Hidden boxes that AdodcODTS binds below to fields of its current record.
    oculta(pOdts, TxtNODT, QStringLiteral("TxtNODT"));
    oculta(pOdts, TxtInterna, QStringLiteral("TxtInterna"));
    oculta(pOdts, TxtIdODT, QStringLiteral("TxtIdODT"));
    oculta(pOdts, TxtAlb, QStringLiteral("TxtAlb"));
    oculta(pOdts, TxtFact, QStringLiteral("TxtFact"));

    // "Presupuestos".
    QWidget *pPre = nullptr;
    QVBoxLayout *lPre = nullptr;
    pestana(QStringLiteral("Presupuestos"), Option5, QStringLiteral("Option5"),
            {QStringLiteral("NODT"), QStringLiteral("Matricula"), QStringLiteral("provisional Fecha"),
             QStringLiteral("Cliente")},
            nullptr, QString(), Text1, QStringLiteral("Text1"), MSHPresupuestos, QStringLiteral("MSHPresupuestos"),
            pPre, lPre);
    boton(pPre, KewlButtons1, QStringLiteral("KewlButtons1"), QStringLiteral("Convertir a ODT"));
    boton(pPre, KewlButtons2, QStringLiteral("KewlButtons2"), QStringLiteral("Editar Presup."));
    boton(pPre, KewlButtons3, QStringLiteral("KewlButtons3"), QStringLiteral("Eliminar"));
    boton(pPre, KewlButtons5, QStringLiteral("KewlButtons5"), QStringLiteral("Imprimir Presup."));
    boton(pPre, KewlButtons4, QStringLiteral("KewlButtons4"), QStringLiteral("Historial del vehiculo"));
    // The estimates tab has no filter group and no hidden boxes; its bottom row holds only its
    // Salir button.
    lPre->addLayout(botonera(pPre, lPre, {KewlButtons2, KewlButtons1, KewlButtons3, KewlButtons5, KewlButtons4}, 1));

    // "ODTS Internas".
    QWidget *pInt = nullptr;
    QVBoxLayout *lInt = nullptr;
    pestana(QStringLiteral("ODTS Internas"), Option3, QStringLiteral("Option3"),
            {QStringLiteral("NODT"), QStringLiteral("Matricula"), QStringLiteral("provisional Fecha"),
             QStringLiteral("Cliente")},
            &Option4, QStringLiteral("Option4"), TxtBusquedaInt, QStringLiteral("TxtBusquedaInt"), MSHODTSInt,
            QStringLiteral("MSHODTSInt"), pInt, lInt);
    boton(pInt, KewlButtons6, QStringLiteral("KewlButtons6"), QStringLiteral("Convertir a ODT"));
    boton(pInt, KewlButtons7, QStringLiteral("KewlButtons7"), QStringLiteral("Editar ODT"));
    boton(pInt, CmdEliminarInt, QStringLiteral("CmdEliminarInt"), QStringLiteral("Eliminar ODT"));
    boton(pInt, KewlButtons8, QStringLiteral("KewlButtons8"), QStringLiteral("Historial del vehiculo"));
    lInt->addLayout(botonera(pInt, lInt, {KewlButtons7, KewlButtons6, CmdEliminarInt, KewlButtons8}, 2));
    // Hidden boxes that AdodcODTSInt binds below to fields of its current record.
    oculta(pInt, TxtNODTInt, QStringLiteral("TxtNODTInt"));
    oculta(pInt, textInternaInt, QStringLiteral("textInternaInt"));
    oculta(pInt, TxtIdODTInt, QStringLiteral("TxtIdODTInt"));

    auto *layout = new QVBoxLayout(body());
    layout->addWidget(SSTab1);

    // Twelve data controls, all parented to the body. AdodcInutil is the placeholder a grid shows
    // when its list has no rows. AdodcODT, AdodcODT2 and AdodcMulti are scratch sources that the
    // actions reread orders through.
    auto dc = [this] { return new DataControl(body()); };
    AdodcODTS = dc();
    AdodcODTSInt = dc();
    AdodcPresupuestos = dc();
    AdodcInutil = dc();
    FacODT = dc();
    AdodcODT = dc();
    AdodcODT2 = dc();
    AdodcMulti = dc();
    AlbODT = dc();
    Cobros = dc();
    AdodcAlbaranes = dc();
    AdodcFacturas = dc();
    AdodcODTS->bind(TxtNODT, QStringLiteral("NODT"));
    AdodcODTS->bind(TxtInterna, QStringLiteral("Interna"));
    AdodcODTS->bind(TxtIdODT, QStringLiteral("Id_ODT"));
    AdodcODTS->bind(TxtAlb, QStringLiteral("NAlbaran"));
    AdodcODTS->bind(TxtFact, QStringLiteral("NFactura"));
    AdodcODTSInt->bind(TxtNODTInt, QStringLiteral("NODT"));
    AdodcODTSInt->bind(textInternaInt, QStringLiteral("Interna"));
    AdodcODTSInt->bind(TxtIdODTInt, QStringLiteral("Id_ODT"));
    // Every grid starts on the placeholder until loadTab gives it its list.
    MshOdts->setDataSource(AdodcInutil);
    MSHODTSInt->setDataSource(AdodcInutil);
    MSHPresupuestos->setDataSource(AdodcInutil);

    for (QLineEdit *b : {txtBusqueda, TxtBusquedaInt, Text1})
        keys::install(b, keys::UpperCase);
    // In the invoice-number box Enter moves on like Tab, and leaving the box runs
    // txtProxFact_LostFocus through run().
    keys::install(txtProxFact, keys::EnterAsTab | keys::UpperCase);
    keys::onLostFocus(txtProxFact, [this] { run([this] { txtProxFact_LostFocus(); }); });
    // Each keystroke in a search box reloads that tab's list.
    connect(txtBusqueda, &QLineEdit::textChanged, this, handler([this] { txtBusqueda_Change(); }));
    connect(TxtBusquedaInt, &QLineEdit::textChanged, this, handler([this] { TxtBusquedaInt_Change(); }));
    connect(Text1, &QLineEdit::textChanged, this, handler([this] { Text1_Change(); }));
    // Clicking a filter button reloads the list. Option1, Option3 and Option5 have no handler, so
    // a newly chosen column takes effect at the next keystroke.
    Option2.connect(&QRadioButton::clicked, this, [this](int i) { Option2_Click(i); });
    Option4.connect(&QRadioButton::clicked, this, [this](int i) { Option4_Click(i); });
    // EnterCell keeps each recordset on its grid's row, and a double click opens the editor for
    // that tab's row.
    connect(MshOdts, &FlexGrid::EnterCell, this, handler([this] { MshOdts_EnterCell(); }));
    connect(MSHODTSInt, &FlexGrid::EnterCell, this, handler([this] { MSHODTSInt_EnterCell(); }));
    connect(MSHPresupuestos, &FlexGrid::EnterCell, this, handler([this] { MSHPresupuestos_EnterCell(); }));
    connect(MshOdts, &FlexGrid::DblClick, this, handler([this] { CmdEditar_Click(); }));
    connect(MSHODTSInt, &FlexGrid::DblClick, this, handler([this] { KewlButtons7_Click(); }));
    connect(MSHPresupuestos, &FlexGrid::DblClick, this, handler([this] { KewlButtons2_Click(); }));
    auto clic = [this](QPushButton *b, void (ListOdt::*h)()) {
        connect(b, &QPushButton::clicked, this, handler([this, h] { (this->*h)(); }));
    };
    clic(CmdConvertir, &ListOdt::CmdConvertir_Click);
    clic(CmdEditar, &ListOdt::CmdEditar_Click);
    clic(CmdFacturar, &ListOdt::CmdFacturar_Click);
    clic(CmdImprimir, &ListOdt::CmdImprimir_Click);
    clic(CmdEliminar, &ListOdt::CmdEliminar_Click);
    clic(CmdEliminarFact, &ListOdt::CmdEliminarFact_Click);
    clic(CmdCrearAlb, &ListOdt::CmdCrearAlb_Click);
    clic(CmdImprimirAlb, &ListOdt::CmdImprimirAlb_Click);
    clic(CmdEliminarAlb, &ListOdt::CmdEliminarAlb_Click);
    clic(CmdMultiFactura, &ListOdt::CmdMultiFactura_Click);
    clic(CmdFacturasPendientes, &ListOdt::CmdFacturasPendientes_Click);
    clic(KewlButtons9, &ListOdt::KewlButtons9_Click);
    clic(KewlButtons10, &ListOdt::KewlButtons10_Click);
    clic(CmdHistorial, &ListOdt::CmdHistorial_Click);
    clic(KewlButtons6, &ListOdt::KewlButtons6_Click);
    clic(KewlButtons7, &ListOdt::KewlButtons7_Click);
    clic(CmdEliminarInt, &ListOdt::CmdEliminarInt_Click);
    clic(KewlButtons1, &ListOdt::KewlButtons1_Click);
    clic(KewlButtons2, &ListOdt::KewlButtons2_Click);
    // KewlButtons3, 4, 5 and 8 do nothing.
    for (QPushButton *s : CmdSalir)
        clic(s, &ListOdt::CmdSalir_Click);
    resize(1000, 640);
}

// Maps a tab to its data control; any tab other than Odts or Internas gets the estimates control.
// rejilla below maps tabs to grids the same way.
DataControl *ListOdt::tabControl(Pestana p) const
{
    return p == Odts ? AdodcODTS : p == Internas ? AdodcODTSInt : AdodcPresupuestos;
}

FlexGrid *ListOdt::rejilla(Pestana p) const
{
    return p == Odts ? MshOdts : p == Internas ? MSHODTSInt : MSHPresupuestos;
}

// Replaces the tab's query and parameters, rereads it and rebinds the grid. The searches, the
// filters and most actions reload a list through this method.
void ListOdt::loadTab(Pestana p, const QString &sql, const QVariantList &parametros)
{
    DataControl *dc = tabControl(p);
    dc->setRecordSource(sql, parametros);
    dc->Refresh();
    showTab(p);
}

void ListOdt::showTab(Pestana p)
{
    DataControl *dc = tabControl(p);
    FlexGrid *g = rejilla(p);
    const Recordset *rs = dc->recordset();
    // The grid gets the real list only when the tab is not marked empty and its recordset is open
    // and has rows. In any other case it shows the placeholder.
    const bool filas = !m_empty[p] && rs && rs->isOpen() && rs->hasRows();
    g->setDataSource(filas ? dc : AdodcInutil);
    // Row 1 is the spare row and is hidden again on each call. Rows from 2 on show the records,
    // and row r holds record r - 1.
    g->setRowHeight(1, 0);
    // Selects the current record's row, for example row 4 for position 3. With no current record
    // it selects row 2, the first record.
    if (filas)
        g->setRow(rs->hasCurrent() ? rs->AbsolutePosition() + 1 : 2);
}

void ListOdt::Form_Load()
{
    // Loading the window and reloading it after a change run the same steps.
    reloadWindow();
}

void ListOdt::reloadWindow()
{
    centre();
    loadTab(Odts, ConsultaOdts + QStringLiteral(" where ODTS.Interna='No'") + Orden);
    // A tab with no rows is marked, shown on the placeholder, and has its options, search box and
    // action buttons disabled. Its Salir button stays enabled, and on the ODTS tab so do the
    // invoice-number and date boxes.
    if (!AdodcODTS->recordset()->hasRows()) {
        m_empty[Odts] = true;
        showTab(Odts);
        for (int i : Option1.indexes())
            Option1[i]->setEnabled(false);
        for (int i : Option2.indexes())
            Option2[i]->setEnabled(false);
        for (QWidget *w : std::initializer_list<QWidget *>{
                 txtBusqueda, CmdEditar, CmdConvertir, CmdEliminar, CmdFacturar, CmdImprimir, CmdEliminarFact,
                 CmdCrearAlb, CmdImprimirAlb, CmdEliminarAlb, CmdMultiFactura, CmdHistorial, KewlButtons9,
                 KewlButtons10, CmdFacturasPendientes})
            w->setEnabled(false);
    }
    loadTab(Internas, ConsultaInternas + QStringLiteral(" where ODTS.Interna='Si'") + Orden);
    if (!AdodcODTSInt->recordset()->hasRows()) {
        m_empty[Internas] = true;
        showTab(Internas);
        for (int i : Option3.indexes())
            Option3[i]->setEnabled(false);
        for (int i : Option4.indexes())
            Option4[i]->setEnabled(false);
        for (QWidget *w : std::initializer_list<QWidget *>{TxtBusquedaInt, KewlButtons6, KewlButtons7, KewlButtons8,
                                                           CmdEliminarInt})
            w->setEnabled(false);
    }
    loadTab(Presupuestos, ConsultaPresupuestos + QStringLiteral(" where Presupuesto=true") + Orden);
    if (!AdodcPresupuestos->recordset()->hasRows()) {
        m_empty[Presupuestos] = true;
        showTab(Presupuestos);
        for (int i : Option5.indexes())
            Option5[i]->setEnabled(false);
        for (QWidget *w : std::initializer_list<QWidget *>{Text1, KewlButtons1, KewlButtons2, KewlButtons3,
                                                           KewlButtons4, KewlButtons5})
            w->setEnabled(false);
    }
    // Every reload proposes a fresh invoice number and resets the date to today, replacing
    // anything the user typed.
    CalcularProximaFactura();
}

void ListOdt::Form_Activate()
{
    // Widths in twips, wide enough for a whole number, date, plate and name in the program's font; the keys are
    // hidden. The grid shows the dates day first itself, so returning here converts nothing.
    const int anchosOdts[] = {0, 1400, 1300, 3600, 2600, 1300, 1900, 1900, 0, 0};
    // One width per query column. The ODTS grid hides Interna, Id_ODT and Id_Veh with width 0, the
    // internal grid hides Interna and Id_ODT, and the estimates grid hides only Id_ODT because it
    // has no Interna column.
    const int anchosInt[] = {0, 1400, 1300, 3600, 2600, 1300, 1900, 1900, 0};
    const int anchosPre[] = {1400, 1300, 3600, 2600, 1300, 1900, 1900, 0};
    // Applied on every activation, together with hiding the spare row, so the layout holds
    // whenever the window comes back to the front.
    MshOdts->setRowHeight(1, 0);
    for (int c = 0; c < 10; ++c)
        MshOdts->setColWidth(c, anchosOdts[c]);
    MSHODTSInt->setRowHeight(1, 0);
    for (int c = 0; c < 9; ++c)
        MSHODTSInt->setColWidth(c, anchosInt[c]);
    MSHPresupuestos->setRowHeight(1, 0);
    for (int c = 0; c < 8; ++c)
        MSHPresupuestos->setColWidth(c, anchosPre[c]);
}

// --- current record ---------------------------------------------------------------------------------------

namespace {

// Moves the recordset to the record of the grid's current row, row - 1; for example row 5 makes
// record 4 current. chosenRecord and the bound hidden boxes both read that current record.
void sincronizar(FlexGrid *g, Recordset *rs)
{
    const int registro = g->Row() - 1;
    // Row 1 and an empty grid name no record: the current record stays.
    if (g->DataSource() && rs && rs->isOpen() && rs->hasPosition(registro))
        rs->setAbsolutePosition(registro);
}

}  // namespace

void ListOdt::MshOdts_EnterCell()
{
    // Syncs only while the grid shows its own control. On the placeholder, the row names no record
    // of AdodcODTS.
    if (MshOdts->DataSource() == AdodcODTS)
        sincronizar(MshOdts, AdodcODTS->recordset());
}

void ListOdt::MSHODTSInt_EnterCell()
{
    if (MSHODTSInt->DataSource() == AdodcODTSInt)
        sincronizar(MSHODTSInt, AdodcODTSInt->recordset());
}

void ListOdt::MSHPresupuestos_EnterCell()
{
    if (MSHPresupuestos->DataSource() == AdodcPresupuestos)
        sincronizar(MSHPresupuestos, AdodcPresupuestos->recordset());
}

Recordset *ListOdt::chosenRecord(Pestana p)
{
    // Returns null when currentrecord::require refuses the tab's control, and every caller stops
    // then. Otherwise it returns the recordset that EnterCell has moved to the selected row.
    if (!currentrecord::require(tabControl(p)))
        return nullptr;
    return tabControl(p)->recordset();
}

Recordset *ListOdt::orderRow(const QVariant &idOdt)
{
    // Rereads one order by Id_ODT into AdodcODT, so writes work on its stored state rather than on
    // the list's copy. Each call replaces AdodcODT's query, and later reads of
    // AdodcODT->recordset() see the row fetched by the last call.
    AdodcODT->setRecordSource(QStringLiteral("SELECT * From ODTS WHERE ODTS.Id_ODT=?"), {idOdt});
    AdodcODT->Refresh();
    return AdodcODT->recordset();
}

void ListOdt::CmdHistorial_Click()
{
    Recordset *rs = chosenRecord(Odts);
    if (!rs)
        return;
    // Field 9 of the ODTS query is Vehiculos.Id_Veh, which opens that vehicle's history.
    HistorialVeh::Abrir(this, rs->Fields(9).toInt());
}

// --- the next invoice number --------------------------------------------------------------------------------

void ListOdt::CalcularProximaFactura()
{
    // m_proposed keeps the offered number so a later typed one can be told apart from it; the date
    // box is reset to today at the same moment.
    m_proposed = workorderinvoices::nextInvoice();
    txtProxFact->setText(m_proposed);
    OpcProxFecha->setText(workorderinvoices::todayText());
}

void ListOdt::txtProxFact_LostFocus()
{
    // Leaving the box to close the window checks nothing.
    QWidget *destino = QApplication::focusWidget();
    for (QPushButton *s : CmdSalir)
        if (destino && destino == s)
            return;
    // Nothing is checked while the window is hidden.
    if (!isVisible())
        return;
    const QString numero = txtProxFact->text();
    // An emptied box gets the proposal back instead of an error.
    if (numero.isEmpty()) {
        CalcularProximaFactura();
        return;
    }
    // The proposal is checked when the invoice is stored (it moves on if another workstation has taken it meanwhile).
    if (numero.trimmed() == m_proposed)
        return;
    // A typed number other than the proposal is looked up at once; trimming means a proposal of
    // 120 typed with trailing spaces still counts as the proposal. If the typed number is already
    // in use, the user is told, the proposal replaces it and focus goes back to the box.
    if (workorderinvoices::invoiceInUse(numero.trimmed())) {
        modal::MsgBox(invoices::inUseMessage(numero), modal::Critical);
        CalcularProximaFactura();
        txtProxFact->setFocus();
    }
}

std::optional<QDate> ListOdt::invoiceDate()
{
    // A date the box cannot give yields no value. The ODTS tab is brought to the front and the
    // date box focused so the user can correct it, and the caller stops.
    const std::optional<QDate> fecha = workorderinvoices::invoiceDate(OpcProxFecha->Text());
    if (!fecha) {
        SSTab1->setCurrentIndex(Odts);
        OpcProxFecha->setFocus();
    }
    return fecha;
}

bool ListOdt::numberRefused()
{
    // When invoices::refusedBefore rejects the typed number against the proposal, a new proposal
    // is made and true tells the caller to stop before anything is written.
    if (!invoices::refusedBefore(workorderinvoices::numbering(), txtProxFact->text(), m_proposed))
        return false;
    CalcularProximaFactura();
    return true;
}

QString ListOdt::numberToStore()
{
    // Returns the number to write. An empty result means workorderinvoices::invoiceNumberOnSave
    // gave none; a new proposal has then been made and the caller must stop.
    const std::optional<QString> numero = workorderinvoices::invoiceNumberOnSave(txtProxFact->text(), m_proposed);
    if (numero)
        return *numero;
    CalcularProximaFactura();
    return QString();
}

// --- invoices -----------------------------------------------------------------------------------------------

void ListOdt::CmdFacturar_Click()
{
    // In the ODTS query, field 7 is NFactura, which holds 'No' until the order is invoiced; field
    // 1 is NODT and field 8 is Id_ODT.
    Recordset *rs = chosenRecord(Odts);
    if (!rs)
        return;
    const QString yaFacturada = QStringLiteral("Ya se ha facturado esta ODT, no puede volver a facturarla");
    if (rs->Fields(7).toString() != QLatin1String("No")) {
        modal::MsgBox(yaFacturada, modal::Critical);
        return;
    }
    const QString nodt = rs->Fields(1).toString();
    const QVariant idOdt = rs->Fields(8);
    // Invoiced meanwhile from another window or workstation: its invoice is never overwritten. Looked at before the
    // question, and again under the write lock.
    auto rehusada = [&](const std::function<void(const QString &, int)> &avisar) {
        // Returns true, after warning through avisar, when the reread row is missing or already
        // has an invoice number. Either way the reread row stays in AdodcODT.
        Recordset *fila = orderRow(idOdt);
        if (!currentrecord::has(fila))
            avisar(currentrecord::NoRecord, modal::Critical);
        else if (fila->Fields(QStringLiteral("NFactura")).toString() != QLatin1String("No"))
            avisar(yaFacturada, modal::Critical);
        else
            return false;
        return true;
    };
    // The first check warns with a plain message box before any question is asked; numberRefused
    // then stops on a number it rejects.
    if (rehusada([](const QString &m, int estilo) { modal::MsgBox(m, estilo); }) || numberRefused())
        return;
    const std::optional<QDate> fecha = invoiceDate();
    if (!fecha)
        return;
    // Asked first, written after: the file is never held while the question is open.
    const bool pagada = modal::MsgBox(QStringLiteral("¿Marcar como pagada?"), modal::YesNo) == modal::Yes;
    // Everything from here to storeNow runs under the write lock: the second check, taking the
    // number and every write.
    UserAction::lockForWriting();
    // The second check reports through invoices::refuse.
    if (rehusada(invoices::refuse))
        return;
    // The row the second check has just reread through orderRow.
    Recordset *fila = AdodcODT->recordset();
    // Nothing has been written yet if this comes back empty.
    const QString numero = numberToStore();
    if (numero.isEmpty())
        return;
    // The invoice base is the order's Nominal. The order row gets its number and is updated before
    // the invoice and its payment are written through FacODT and Cobros, with today as the
    // numbering day.
    const Decimal base = Decimal::fromVariant(fila->Fields(QStringLiteral("Nominal")));
    fila->setField(QStringLiteral("NFactura"), numero);
    fila->Update();
    writeWorkOrderInvoice(FacODT, Cobros, numero, *fecha, base, pagada, numbering::today());
    // The invoice is in the file before anything asks about it or shows it.
    UserAction::storeNow();
    // The list is refreshed and a fresh number proposed now that this one has been stored.
    AdodcODTS->Refresh();
    showTab(Odts);
    CalcularProximaFactura();
    // Printing is optional and uses the single-order template.
    if (modal::MsgBox(QStringLiteral("¿Desea imprimir la factura ahora?"), modal::YesNo) == modal::Yes)
        InformeFacturaODT(nodt, workorderinvoices::templatePath(QStringLiteral("VORNAFACODT.rpt")), true);
}

void ListOdt::CmdEliminarFact_Click()
{
    Recordset *rs = chosenRecord(Odts);
    if (!rs)
        return;
    // Refuses an order without an invoice. Otherwise the invoice is deleted by number, and the
    // list reloads with no filter, dropping any typed search.
    const QString factura = rs->Fields(7).toString();
    if (factura == QLatin1String("No")) {
        modal::MsgBox(QStringLiteral("La ODT seleccionada no tiene factura"), modal::OkOnly);
        return;
    }
    invoices::deleteInvoice(invoices::WorkOrders, factura);
    loadTab(Odts, ConsultaOdts + QStringLiteral(" where ODTS.Interna='No'") + Orden);
}

void ListOdt::printInvoice(const QString &plantilla, bool vistaPrevia)
{
    // Shared by the three print buttons, which differ only in the template and the flag passed on
    // to InformeFacturaODT. An order still marked 'No' has no invoice to print.
    Recordset *rs = chosenRecord(Odts);
    if (!rs)
        return;
    if (rs->Fields(7).toString() == QLatin1String("No")) {
        modal::MsgBox(QStringLiteral("Para poder imprimir debe facturar primero"), modal::Critical);
        return;
    }
    InformeFacturaODT(rs->Fields(1).toString(), workorderinvoices::templatePath(plantilla), vistaPrevia);
}

void ListOdt::CmdImprimir_Click()
{
    printInvoice(QStringLiteral("VORNAFACODT.rpt"), true);
}

void ListOdt::KewlButtons9_Click()
{
    printInvoice(QStringLiteral("VORNAFACODTI.rpt"), true);
}

void ListOdt::KewlButtons10_Click()
{
    printInvoice(QStringLiteral("TICKETODT.rpt"), false);
}

// --- delivery notes and deletions ---------------------------------------------------------------------------

void ListOdt::CmdCrearAlb_Click()
{
    // Like invoicing, creating a delivery note is refused once the order is invoiced.
    Recordset *rs = chosenRecord(Odts);
    if (!rs)
        return;
    const QString facturada = QStringLiteral("No se puede crear el albarán después de haber facturado");
    if (rs->Fields(7).toString() != QLatin1String("No")) {
        modal::MsgBox(facturada, modal::Critical);
        return;
    }
    // The order is read again and the number taken under the write lock: no other workstation takes the same number.
    UserAction::lockForWriting();
    // The order is reread so the invoiced check is repeated on its stored state; a row that has
    // disappeared is refused as well.
    Recordset *fila = orderRow(rs->Fields(8));
    if (!currentrecord::has(fila)) {
        invoices::refuse(currentrecord::NoRecord, modal::Critical);
        return;
    }
    if (fila->Fields(QStringLiteral("NFactura")).toString() != QLatin1String("No")) {
        invoices::refuse(facturada, modal::Critical);
        return;
    }
    // The number is taken only after both checks pass, and then the list reloads with no filter.
    const QString numero = workorderinvoices::nextDeliveryNote();
    fila->setField(QStringLiteral("NAlbaran"), numero);
    fila->Update();
    loadTab(Odts, ConsultaOdts + QStringLiteral(" where ODTS.Interna='No'") + Orden);
}

void ListOdt::CmdEliminarAlb_Click()
{
    Recordset *rs = chosenRecord(Odts);
    if (!rs)
        return;
    // Field 6 is NAlbaran, and 'No' marks an order without a delivery note; removing one writes
    // 'No' back. If the order has been deleted meanwhile, nothing is written and the list still
    // reloads.
    if (rs->Fields(6).toString() == QLatin1String("No")) {
        modal::MsgBox(QStringLiteral("La ODT seleccionada no tiene albaran"), modal::OkOnly);
        return;
    }
    UserAction::lockForWriting();
    Recordset *fila = orderRow(rs->Fields(8));
    if (fila->hasCurrent()) {
        fila->setField(QStringLiteral("NAlbaran"), QStringLiteral("No"));
        fila->Update();
    }
    loadTab(Odts, ConsultaOdts + QStringLiteral(" where ODTS.Interna='No'") + Orden);
}

void ListOdt::CmdImprimirAlb_Click()
{
    Recordset *rs = chosenRecord(Odts);
    if (!rs)
        return;
    if (rs->Fields(6).toString() == QLatin1String("No")) {
        modal::MsgBox(QStringLiteral("Para poder imprimir debe crear el Albarán primero"), modal::Critical);
        return;
    }
    // The report is filtered by a formula built from the order's NODT (field 1).
    InformeAlbaranODT(workorderinvoices::workOrderFormula(rs->Fields(1).toString()),
                      workorderinvoices::templatePath(QStringLiteral("vornaalbodt.rpt")));
}

void ListOdt::deleteOrder(const QVariant &idOdt)
{
    // Deletes one order by Id_ODT under the write lock: first its invoice if it has one, then the
    // row itself, then its lines in the detail tables keyed by NODT. An order that is already gone
    // changes nothing.
    UserAction::lockForWriting();
    Recordset *fila = orderRow(idOdt);
    if (!fila->hasCurrent())
        return;
    const QString nodt = fila->Fields(QStringLiteral("NODT")).toString();
    const QString factura = fila->Fields(QStringLiteral("NFactura")).toString();
    // An invoiced order takes its whole invoice with it: the other orders are released, the invoice row and
    // its payments go.
    if (!factura.isEmpty() && factura != QLatin1String("No"))
        invoices::deleteInvoice(invoices::WorkOrders, factura);
    // Read again after the invoice is deleted, so Delete acts on the row as it now stands.
    fila = orderRow(idOdt);
    fila->Delete();
    auto db = Database::open(RutaBD);
    // The units of its material lines go back to their articles, as when a material line is deleted.
    workorderinvoices::returnMaterials(nodt);
    // The detail tables are emptied only after the material units have been returned.
    // LineasLibresODT names its key nODT, so it gets its own statement.
    for (const char *tabla : {"TrabajosRealizar_ODT", "TrabajosRealizadosODT", "MaterialesODT"})
        db->execute(QStringLiteral("DELETE FROM %1 WHERE NODT=?").arg(QLatin1String(tabla)), {nodt});
    db->execute(QStringLiteral("DELETE FROM LineasLibresODT WHERE nODT=?"), {nodt});
}

void ListOdt::CmdEliminar_Click()
{
    // The selection is checked before the question and read again after it; the Id_ODT from that
    // second read is the one deleted.
    if (!chosenRecord(Odts))
        return;
    if (modal::MsgBox(QStringLiteral("Seguro que quiere eliminar esta ODT"), modal::YesNo) != modal::Yes)
        return;
    Recordset *rs = chosenRecord(Odts);
    if (!rs)
        return;
    deleteOrder(rs->Fields(8));
    loadTab(Odts, ConsultaOdts + QStringLiteral(" where ODTS.Interna='No'") + Orden);
}

void ListOdt::CmdEliminarInt_Click()
{
    if (!chosenRecord(Internas))
        return;
    if (modal::MsgBox(QStringLiteral("Seguro que quiere eliminar esta ODT"), modal::YesNo) != modal::Yes)
        return;
    Recordset *rs = chosenRecord(Internas);
    if (!rs)
        return;
    deleteOrder(rs->Fields(8));
    // With rows left, the whole window reloads: all three tabs and the invoice proposal. With none
    // left, only the internal grid falls back to the placeholder.
    AdodcODTSInt->Refresh();
    if (AdodcODTSInt->recordset()->hasRows())
        reloadWindow();
    else
        showTab(Internas);
}

// --- searches -----------------------------------------------------------------------------------------------

void ListOdt::txtBusqueda_Change()
{
    // Defaults are Cliente when no column is chosen and Todas when no filter is.
    const int columna = elegido(Option1, 3);
    const int filtro = elegido(Option2, 0);
    // A date is matched as the list shows it, through the file's index of that text (ODTS_FechaTexto).
    const likerange::Condition condicion =
        columna == PorFecha ? likerange::dayFirstDate(QStringLiteral("ODTS.Fecha"), txtBusqueda->text())
                            : likerange::Condition{ColumnasOdts[columna] + QStringLiteral(" like ? escape '\\'"), {prefijo(txtBusqueda)}};
    // Example: column Matricula, text 12 and filter Facturadas give "where Vehiculos.Matricula
    // like ? escape '\' and ODTS.NFactura<>'No' and ODTS.Interna='No' Order by ODTS.Fecha Desc",
    // with prefijo's pattern as the one parameter.
    loadTab(Odts,
           ConsultaOdts + QStringLiteral("  where ") + condicion.sql + Filtros[filtro] + QStringLiteral(" and ODTS.Interna='No'")
               + Orden,
           condicion.values);
}

void ListOdt::TxtBusquedaInt_Change()
{
    // Same shape as the ODTS search, with no date branch. Choosing index 2 leaves the list as it
    // was.
    const int columna = elegido(Option3, 3);
    if (ColumnasOtras[columna].isEmpty())
        return;
    const int filtro = elegido(Option4, 0);
    loadTab(Internas,
           ConsultaInternas + QStringLiteral("  where ") + ColumnasOtras[columna] + QStringLiteral(" like ? escape '\\'")
               + Filtros[filtro] + QStringLiteral(" and ODTS.Interna='Si'") + Orden,
           {prefijo(TxtBusquedaInt)});
}

void ListOdt::Text1_Change()
{
    // Estimates are searched only among orders whose NODT begins with TEMP, with no invoice
    // filter. The list reloadWindow loads uses Presupuesto=true instead.
    const int columna = elegido(Option5, 3);
    if (ColumnasOtras[columna].isEmpty())
        return;
    loadTab(Presupuestos,
           ConsultaPresupuestos + QStringLiteral(" Where (Left([ODTS]![NODT], 4)= 'TEMP') and ") + ColumnasOtras[columna]
               + QStringLiteral(" like ? escape '\\'") + Orden,
           {prefijo(Text1)});
}

void ListOdt::Option2_Click(int Index)
{
    // The index is ignored because txtBusqueda_Change reads the checked button itself, along with
    // the column and the text.
    Q_UNUSED(Index);
    txtBusqueda_Change();
}

void ListOdt::Option4_Click(int Index)
{
    // Reloads the internal list with the chosen filter alone, index for index the same conditions
    // as Filtros. Text typed in TxtBusquedaInt is not applied.
    QString condicion = QStringLiteral(" where ODTS.Interna='Si'");
    if (Index == 1)
        condicion = QStringLiteral(" where ODTS.NFactura<>'No' and ODTS.Interna='Si'");
    else if (Index == 2)
        condicion = QStringLiteral(" where +ODTS.NFactura='No' and ODTS.Interna='Si'");
    loadTab(Internas, ConsultaInternas + condicion + Orden);
}

// --- conversions --------------------------------------------------------------------------------------------

void ListOdt::CmdConvertir_Click()
{
    // Marks the order internal and reloads the internal list. It then reruns the ODTS search, so
    // the order leaves that list while the typed search stays in force.
    Recordset *rs = chosenRecord(Odts);
    if (!rs)
        return;
    UserAction::lockForWriting();
    Recordset *fila = orderRow(rs->Fields(8));
    if (fila->hasCurrent()) {
        fila->setField(QStringLiteral("Interna"), QStringLiteral("Si"));
        fila->Update();
    }
    loadTab(Internas, ConsultaInternas + QStringLiteral(" where ODTS.Interna='Si'") + Orden);
    txtBusqueda_Change();
}

void ListOdt::KewlButtons6_Click()
{
    // Turns an internal order back into a regular one; reloadWindow then rereads every tab and
    // proposes the invoice number again.
    Recordset *rs = chosenRecord(Internas);
    if (!rs)
        return;
    UserAction::lockForWriting();
    Recordset *fila = orderRow(rs->Fields(8));
    if (fila->hasCurrent()) {
        fila->setField(QStringLiteral("Interna"), QStringLiteral("No"));
        fila->Update();
    }
    reloadWindow();
}

void ListOdt::KewlButtons1_Click()
{
    Recordset *rs = chosenRecord(Presupuestos);
    if (!rs)
        return;
    // Only reports a number and writes nothing: the message is ODT followed by the estimate's NODT
    // without its first four characters, so TEMP0042 gives ODT0042.
    modal::MsgBox(QStringLiteral("ODT") + rs->Fields(0).toString().mid(4), modal::OkOnly);
}

// --- the editor ---------------------------------------------------------------------------------------------

void ListOdt::CmdEditar_Click()
{
    Recordset *rs = chosenRecord(Odts);
    if (!rs)
        return;
    // Invoiced orders cannot be edited.
    if (rs->Fields(7).toString() != QLatin1String("No")) {
        modal::MsgBox(QStringLiteral("No se puede editar una Orden de Trabajo ya facturada"), modal::Critical);
        return;
    }
    // The list closes only when openStoredWorkOrder reports that the editor opened; the editor is
    // opened for the same LlamadoDesde that opened this list.
    if (openStoredWorkOrder(rs->Fields(1).toString(), LlamadoDesde, WorkOrderTab::WorkOrder))
        Unload();
}

void ListOdt::KewlButtons7_Click()
{
    Recordset *rs = chosenRecord(Internas);
    if (!rs)
        return;
    // Internal orders open without the invoiced check.
    if (openStoredWorkOrder(rs->Fields(1).toString(), LlamadoDesde, WorkOrderTab::InternalOrder))
        Unload();
}

void ListOdt::KewlButtons2_Click()
{
    Recordset *rs = chosenRecord(Presupuestos);
    if (!rs)
        return;
    // Estimates read NODT from field 0, because their query has no Interna column.
    if (openStoredWorkOrder(rs->Fields(0).toString(), LlamadoDesde, WorkOrderTab::Estimate))
        Unload();
}

// --- several orders -----------------------------------------------------------------------------------------

void ListOdt::CmdFacturasPendientes_Click()
{
    Recordset *rs = chosenRecord(Odts);
    if (!rs)
        return;
    // Finds the selected order's client, then counts that client's uninvoiced orders. The count
    // decides what ChooseDocuments::askPending offers.
    AdodcMulti->setRecordSource(QStringLiteral("select Id_Cli FROM ODTS where NODT=?"), {rs->Fields(1)});
    AdodcMulti->Refresh();
    if (!AdodcMulti->recordset()->hasCurrent())
        return;
    const int idCliente = AdodcMulti->recordset()->Fields(0).toInt();
    AdodcMulti->setRecordSource(QStringLiteral("select NODT FROM ODTS where Id_Cli=? and NFactura='No'"), {idCliente});
    AdodcMulti->Refresh();
    const int pendientes = AdodcMulti->recordset()->RecordCount();
    // The invoice's date is the one typed here, whichever way the orders are chosen.
    std::optional<QDate> fecha;
    // The date is checked only when the client has two or more pending orders; a bad date sends
    // the user to the date box and stops.
    if (pendientes >= 2 && !(fecha = invoiceDate()))
        return;
    switch (ChooseDocuments::askPending(pendientes)) {
    case ChooseDocuments::Pending::NoChoice:
        return;
    case ChooseDocuments::Pending::All:
        invoiceAll(idCliente, *fecha);
        return;
    case ChooseDocuments::Pending::Choose:
        // Picking orders goes to a separate window that gets the client, the typed number, the
        // date as the box shows it, and the proposal. This list closes only when that window
        // opens.
        if (ChooseDocuments::openChoice<UnifacturaODT>(idCliente, txtProxFact->text(), fmt::boxDate(*fecha),
                                                          LlamadoDesde, m_proposed))
            Unload();
        return;
    }
}

// Invoices every pending order of the client under one number, as the All choice of
// CmdFacturasPendientes. The steps keep CmdFacturar_Click's order: number check, question, lock,
// number, writes, storeNow.
void ListOdt::invoiceAll(int idCliente, const QDate &fecha)
{
    if (numberRefused())
        return;
    // Asked first, written after: the file is never held while the question is open.
    const bool pagada = modal::MsgBox(QStringLiteral("¿Marcar como pagada?"), modal::YesNo) == modal::Yes;
    UserAction::lockForWriting();
    const QString numero = numberToStore();
    if (numero.isEmpty())
        return;
    // The client's pending orders as they are now: one invoiced meanwhile from elsewhere is not taken again.
    AdodcMulti->setRecordSource(QStringLiteral("select NODT FROM ODTS where Id_Cli=? and NFactura='No'"), {idCliente});
    AdodcMulti->Refresh();
    QStringList pendientes;
    Recordset *multi = AdodcMulti->recordset();
    // Rows are read by position, from 1 to RecordCount, with column 0 being NODT.
    for (int i = 1; i <= multi->RecordCount(); ++i)
        pendientes << multi->value(i, 0).toString();
    QStringList facturadas;
    Decimal base;
    // Each order is reread alone through AdodcODT2 and skipped if it has been invoiced since. The
    // rest take the number and add their Nominal to the base, so orders of 100 and 50 make one
    // invoice of 150.
    for (const QString &nodt : std::as_const(pendientes)) {
        AdodcODT2->setRecordSource(QStringLiteral("SELECT * from ODTS where NODT=?"), {nodt});
        AdodcODT2->Refresh();
        Recordset *orden = AdodcODT2->recordset();
        if (!orden->hasCurrent() || orden->Fields(QStringLiteral("NFactura")).toString() != QLatin1String("No"))
            continue;
        orden->setField(QStringLiteral("NFactura"), numero);
        orden->Update();
        base += Decimal::fromVariant(orden->Fields(QStringLiteral("Nominal")));
        facturadas << nodt;
    }
    // When every order turns out to be invoiced already, nothing is written and no invoice row is
    // made.
    if (facturadas.isEmpty()) {
        invoices::refuse(QStringLiteral("Este cliente no tiene mas de una factura pendiente de facturar"),
                             modal::Information);
        return;
    }
    writeWorkOrderInvoice(FacODT, Cobros, numero, fecha, base, pagada, numbering::today());
    // The invoice is in the file before its preview shows it.
    UserAction::storeNow();
    // The box shows the number just used until the window closes.
    txtProxFact->setText(numero);
    AdodcODTS->Refresh();
    showTab(Odts);
    // Previews every order just invoiced with the multi-order template, then closes the list.
    InformeFacturaODT(workorderinvoices::workOrdersFormula(facturadas), workorderinvoices::templatePath(QStringLiteral("VORNAFACODT2.rpt")),
                      true);
    Unload();
}

void ListOdt::CmdMultiFactura_Click()
{
    // Any uninvoiced order in the whole file, of any client, lets the batch window open.
    AdodcMulti->setRecordSource(QStringLiteral("SELECT * From ODTS WHERE (((ODTS.NFactura)='No'))"));
    AdodcMulti->Refresh();
    if (!AdodcMulti->recordset()->hasCurrent()) {
        modal::MsgBox(QStringLiteral("No existen trabajos pendientes de facturar"), modal::Critical);
        return;
    }
    // The batch's invoices take the date typed here: the list, where it is typed, stays open when it is none.
    const std::optional<QDate> fecha = invoiceDate();
    if (!fecha)
        return;
    MultiFacturaODT *m = form<MultiFacturaODT>();
    // A batch window that is already open is brought forward and keeps its own values; this list
    // stays open.
    if (m->isLoaded() && m->isVisible()) {
        m->raise();
        m->activateWindow();
        return;
    }
    // The batch window receives the typed number, the proposal and the date formatted as the box
    // shows it.
    m->Id_Cli = 1;
    m->NumFact = txtProxFact->text();
    m->proposed = m_proposed;
    m->Fecha = fmt::boxDate(*fecha);
    // The batch window opens for the list's opener; the list closes and gives that window its use back.
    openChildFor(LlamadoDesde, m);
    Unload();
}

void ListOdt::CmdSalir_Click()
{
    // Unload runs Form_Unload below, which closes the data controls.
    Unload();
}

void ListOdt::Form_Unload(bool &cancel)
{
    // cancel is never set here, so the window always unloads; the eleven listed data controls are
    // closed first.
    Q_UNUSED(cancel);
    closeDataControls({AdodcODTS, AdodcODTSInt, AdodcPresupuestos, FacODT, AdodcODT, AdodcODT2, AdodcMulti, AlbODT, Cobros,
                       AdodcAlbaranes, AdodcFacturas});
}
