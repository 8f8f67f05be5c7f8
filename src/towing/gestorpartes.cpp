/*
 * Lists the tow-truck service reports stored in Partes and acts on the selected one.
 * createControls builds the grid, the buttons and their connections. Form_Load binds AdodcPartes
 * to Consulta and enables the two working buttons when rows exist. Entering a grid cell moves the
 * recordset to that row, so both actions read the current record: Editar passes field 1 (the
 * report number) to the report window, and Eliminar Factura looks up field 7 in Facturas through
 * AdodcFacturas. Form_Unload closes both data controls.
 */
#include "gestorpartes.h"

#include "application.h"
#include "busquedaclientes.h"
#include "controls.h"
#include "choosedocuments.h"
#include "modal.h"
#include "partesgrua.h"
#include "countersales.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using controls::button;

// Column positions matter: 0 (Id) is hidden in Form_Activate, 1 is the number CmdEditar_Click
// passes on, 7 is the invoice number CmdEliminarF_Click reads. Vehículo joins make and model with
// one space.
const QString GestorPartes::Consulta = QStringLiteral(
    "SELECT Partes.Id, Partes.NParte as NºParte, Partes.Fecha, Partes.Compañia, Partes.Nombre as Cliente, "
    "Partes.Matricula, [Partes]![Marca] & ' ' & [Partes]![Modelo] AS Vehículo, Partes.NFactura as NºFactura, "
    "Partes.FechaFactura as FecFac From Partes");

GestorPartes::GestorPartes()
{
    setObjectName(QStringLiteral("GestorPartes"));
    setWindowTitle(QStringLiteral("Gestor de Partes de Grúa"));
}

void GestorPartes::createControls()
{
    MSHPartes = controls::grid(body(), QStringLiteral("MSHPartes"), QStringLiteral("Partes de grúa"));
    MSHPartes->setMinimumSize(760, 360);

    CmdEditar = button(body(), QStringLiteral("CmdEditar"), QStringLiteral("Editar Parte"));
    CmdEliminarP = button(body(), QStringLiteral("CmdEliminarP"), QStringLiteral("Eliminar Parte"));
    CmdImprimirP = button(body(), QStringLiteral("CmdImprimirP"), QStringLiteral("Imprimir Parte"));
    CmdFacturar = button(body(), QStringLiteral("CmdFacturar"), QStringLiteral("Facturar"));
    CmdEliminarF = button(body(), QStringLiteral("CmdEliminarF"), QStringLiteral("Eliminar Factura"));
    CmdImprimirF = button(body(), QStringLiteral("CmdImprimirF"), QStringLiteral("Imprimir Factura"));
    // The exit button sits in a control array at index 1, so CmdSalir_Click receives 1; the index
    // is ignored.
    CmdSalir.clear();
    QPushButton *salir = button(body(), QStringLiteral("CmdSalir_1"), QStringLiteral("Salir"));
    CmdSalir.add(1, salir);

    auto *botones = new QHBoxLayout;
    // All six action buttons start disabled; Form_Load enables only Editar and Eliminar Factura.
    for (QPushButton *b : {CmdEditar, CmdEliminarP, CmdImprimirP, CmdFacturar, CmdEliminarF, CmdImprimirF}) {
        b->setEnabled(false);
        botones->addWidget(b);
    }
    botones->addStretch(1);
    botones->addWidget(salir);
    auto *layout = new QVBoxLayout(body());
    layout->addWidget(MSHPartes, 1);
    layout->addLayout(botones);

    AdodcPartes = new DataControl(body());
    AdodcFacturas = new DataControl(body());
    // Binding the grid to AdodcPartes is what fills it once Form_Load refreshes the source.
    MSHPartes->setDataSource(AdodcPartes);

    connect(MSHPartes, &FlexGrid::EnterCell, this, handler([this] { MSHPartes_EnterCell(); }));
    connect(CmdEditar, &QPushButton::clicked, this, handler([this] { CmdEditar_Click(); }));
    connect(CmdEliminarF, &QPushButton::clicked, this, handler([this] { CmdEliminarF_Click(); }));
    CmdSalir.connect(&QPushButton::clicked, this, [this](int i) { CmdSalir_Click(i); });
    resize(1000, 540);
}

void GestorPartes::Form_Load()
{
    centre();
    AdodcPartes->setRecordSource(Consulta);
    AdodcPartes->Refresh();
    // "Eliminar Parte", "Imprimir Parte", "Facturar" and "Imprimir Factura" have no action and stay disabled.
    const bool hay = AdodcPartes->recordset()->hasRows();
    // With no stored report, only Salir stays usable.
    CmdEditar->setEnabled(hay);
    CmdEliminarF->setEnabled(hay);
}

void GestorPartes::Form_Activate()
{
    // Every column in sight at 1 024 x 768, the last one ("FecFac") included; a name longer than its column is cut
    // at its end, and dates and document numbers widen their columns to show whole.
    MSHPartes->setColWidth(0, 0);
    MSHPartes->setColWidth(1, 1400);
    MSHPartes->setColWidth(2, 1250);
    MSHPartes->setColWidth(3, 2300);
    MSHPartes->setColWidth(4, 2800);
    MSHPartes->setColWidth(5, 1250);
    MSHPartes->setColWidth(6, 2300);
    MSHPartes->setColWidth(7, 1500);
    MSHPartes->setColWidth(8, 1250);
}

void GestorPartes::MSHPartes_EnterCell()
{
    Recordset *rs = AdodcPartes->recordset();
    const int fila = MSHPartes->Row();
    // The grid row is used directly as the recordset's absolute position; a row the recordset does
    // not hold leaves the position where it was.
    if (rs && rs->hasPosition(fila))
        rs->setAbsolutePosition(fila);
}

void GestorPartes::CmdEditar_Click()
{
    Recordset *rs = AdodcPartes->recordset();
    // Without a current record nothing happens. The list closes only when EditarParte returns
    // true.
    if (!rs || !rs->hasCurrent())
        return;
    // An open report window is only brought forward: the list stays as it is.
    if (PartesGrua::EditarParte(this, rs->Fields(1).toString()))
        Unload();
}

void GestorPartes::CmdEliminarF_Click()
{
    Recordset *rs = AdodcPartes->recordset();
    if (!rs || !rs->hasCurrent())
        return;
    const QString factura = rs->Fields(7).toString();
    // Only the exact text "No" is caught here; any other value, empty included, is looked up and
    // refused below if Facturas has no such Id_Fac.
    if (factura == QLatin1String("No")) {
        modal::MsgBox(QStringLiteral("El parte seleccionado no tiene factura para eliminar"), modal::Critical);
        return;
    }
    AdodcFacturas->setRecordSource(QStringLiteral("SELECT * from Facturas where Id_Fac=?"), {factura});
    AdodcFacturas->Refresh();
    if (!AdodcFacturas->recordset()->hasCurrent()) {
        // Already removed (the report keeps its number), or never there.
        modal::MsgBox(QStringLiteral("El parte seleccionado no tiene factura para eliminar"), modal::Critical);
        return;
    }
    // The button set and the icon flags are added into one style value.
    if (modal::MsgBox(QStringLiteral("Seguro que quiere eliminar la factura ") + factura, int(modal::YesNo) + int(modal::Question))
        != modal::Yes)
        return;
    // As the counter-sale list removes it: the invoice, its payments, and its sales released, in one go.
    invoices::deleteInvoice(invoices::CounterSales, factura);
    // Only the invoice source is refreshed: the list still shows the number, so pressing again
    // finds no row and gives the message above.
    AdodcFacturas->Refresh();
}

void GestorPartes::CmdSalir_Click(int Index)
{
    Q_UNUSED(Index);
    Unload();
}

void GestorPartes::Form_Unload(bool &cancel)
{
    // The unload is never refused.
    Q_UNUSED(cancel);
    closeDataControls({AdodcPartes, AdodcFacturas});
}
