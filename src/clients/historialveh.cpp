/*
 * A vehicle's history window: the work orders of one vehicle, with that vehicle and its current
 * owner shown in selectable labels, and for the selected work order its jobs done and materials
 * used. Abrir opens the window from an opener and loads the work-order list for a vehicle id. Each
 * list that arrives loads the line lists of its current work order, and entering a grid row moves
 * the list to that row and loads its lines. Both line lists are filtered by NODT, field 1 of the
 * work-order query, and Form_Unload closes the three data controls.
 */
#include "historialveh.h"

#include "busquedaclientes.h"
#include "numbering.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// The owner is the vehicle's owner now, not the client of each work order. The address joins street, postal
// code, town and province with two blanks; an empty part counts as empty text.
const QString HistorialVeh::ConsultaODT = QStringLiteral(
    "SELECT ODTS.Id_ODT, ODTS.NODT, ODTS.Fecha, ODTS.Presupuesto, ODTS.NAlbaran, ODTS.NFactura, ODTS.Kilometros, "
    "Vehiculos.Marca, Vehiculos.Modelo, Vehiculos.Matricula, Clientes.Codigo, Clientes.NIF, Clientes.Nombre,"
    "[Clientes]![Direccion] & space(2) & [Clientes]![CP]& space(2) & [Clientes]![Localidad]& space(2) & "
    "[Clientes]![Provincia] AS Direccion, Clientes.Telefono, Clientes.Movil, Clientes.Fax FROM (ODTS INNER JOIN "
    "Vehiculos ON ODTS.Id_Coche = Vehiculos.Id_Veh) INNER JOIN Clientes ON Vehiculos.Id_Cli = Clientes.Id_Cli "
    "Where ODTS.Id_Coche =");

namespace {

// The lines of one work order, chosen by its NODT passed as the single parameter.
const QString ConsultaTrabajos = QStringLiteral("select Id, TRealizado from TrabajosRealizadosODT where NODT = ?");
const QString ConsultaMateriales = QStringLiteral("select Id, Descripcion from MaterialesODT where NODT = ?");

}  // namespace

HistorialVeh::HistorialVeh()
{
    setObjectName(QStringLiteral("HistorialVeh"));
    setWindowTitle(QStringLiteral("Historial de Vehículo"));
}

// ConsultaODT ends with "=", so the vehicle id is appended as a bound "?" parameter rather than as
// text; Refresh then loads the list, which reaches showNewList through recordsetChanged.
void HistorialVeh::Abrir(Form *opener, int idVeh)
{
    HistorialVeh *h = form<HistorialVeh>();
    openChildFor(opener, h);
    h->AdodcODT->setRecordSource(ConsultaODT + QStringLiteral("?"), {idVeh});
    h->AdodcODT->Refresh();
}

void HistorialVeh::createControls()
{
    // Builds one caption and value row: the value label is created empty, named for lookup,
    // selectable with the mouse, and added to the given form layout beside its caption.
    auto valor = [this](QLabel *&label, const QString &nombre, const QString &texto, QFormLayout *form) {
        label = new QLabel(body());
        label->setObjectName(nombre);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto *titulo = new QLabel(texto, body());
        // The value label reads out what it shows, empty when it is empty; its caption describes it.
        label->setAccessibleDescription(texto);
        form->addRow(titulo, label);
    };
    auto *vehiculo = new QFormLayout;
    valor(LblMatricula, QStringLiteral("LblMatricula"), QStringLiteral("Matricula:"), vehiculo);
    valor(LblMarca, QStringLiteral("LblMarca"), QStringLiteral("Marca:"), vehiculo);
    valor(LblModelo, QStringLiteral("LblModelo"), QStringLiteral("Modelo:"), vehiculo);
    // The values sit in a plain panel inside each frame: an empty one reads out nothing, not the frame's title.
    auto enMarco = [this](const QString &titulo, QFormLayout *form) {
        auto *marco = new QGroupBox(titulo, body());
        auto *panel = new QWidget(marco);
        panel->setLayout(form);
        form->setContentsMargins(0, 0, 0, 0);
        auto *dentro = new QVBoxLayout(marco);
        dentro->addWidget(panel);
        return marco;
    };
    auto *frameVehiculo = enMarco(QStringLiteral("Vehiculo"), vehiculo);

    auto *propietario = new QFormLayout;
    valor(LblNombre, QStringLiteral("LblNombre"), QStringLiteral("Nombre:"), propietario);
    valor(LblDireccion, QStringLiteral("LblDireccion"), QStringLiteral("Dirección:"), propietario);
    valor(LblNIF, QStringLiteral("LblNIF"), QStringLiteral("CIF/NIF:"), propietario);
    valor(LblTelefono, QStringLiteral("LblTelefono"), QStringLiteral("Teléfono:"), propietario);
    valor(LblMovil, QStringLiteral("LblMovil"), QStringLiteral("Móvil:"), propietario);
    valor(LblFax, QStringLiteral("LblFax"), QStringLiteral("Fax:"), propietario);
    auto *framePropietario = enMarco(QStringLiteral("Propietario"), propietario);

    // Adds a caption and a grid below it; the caption is the grid's buddy, and the grid takes the
    // stretch so it grows with the window.
    auto rejilla = [this](FlexGrid *&grid, const QString &nombre, const QString &titulo, QVBoxLayout *into) {
        auto *label = new QLabel(titulo, body());
        grid = new FlexGrid(body());
        grid->setObjectName(nombre);
        grid->setAccessibleName(titulo);
        label->setBuddy(grid);
        into->addWidget(label);
        into->addWidget(grid, 1);
    };
    auto *izquierda = new QVBoxLayout;
    izquierda->addWidget(frameVehiculo);
    izquierda->addWidget(framePropietario);
    rejilla(MshOdts, QStringLiteral("MshOdts"), QStringLiteral("ODTS (Ordenes de Trabajo)"), izquierda);
    MshOdts->setSpareRow(true);
    MshOdts->setMinimumHeight(160);
    auto *derecha = new QVBoxLayout;
    rejilla(MSHTrabajosODT, QStringLiteral("MSHTrabajosODT"), QStringLiteral("Trabajos realizados para la odt seleccionada"),
            derecha);
    rejilla(MSHMateriales, QStringLiteral("MSHMateriales"), QStringLiteral("Materiales empleados"), derecha);
    auto *layout = new QHBoxLayout(body());
    // The work-order side gets three parts of the width and the line lists two.
    layout->addLayout(izquierda, 3);
    layout->addLayout(derecha, 2);

    AdodcODT = new DataControl(body());
    AdodcTrabajos = new DataControl(body());
    AdodcMateriales = new DataControl(body());
    // The labels follow the current row of the work-order list; every row carries the same vehicle
    // and owner, since the query filters by one vehicle and joins its owner through
    // Vehiculos.Id_Cli.
    AdodcODT->bind(LblMatricula, QStringLiteral("Matricula"));
    AdodcODT->bind(LblMarca, QStringLiteral("Marca"));
    AdodcODT->bind(LblModelo, QStringLiteral("Modelo"));
    AdodcODT->bind(LblNombre, QStringLiteral("Nombre"));
    AdodcODT->bind(LblDireccion, QStringLiteral("Direccion"));
    AdodcODT->bind(LblNIF, QStringLiteral("NIF"));
    AdodcODT->bind(LblTelefono, QStringLiteral("Telefono"));
    AdodcODT->bind(LblMovil, QStringLiteral("Movil"));
    AdodcODT->bind(LblFax, QStringLiteral("Fax"));
    MshOdts->setDataSource(AdodcODT);
    MSHTrabajosODT->setDataSource(AdodcTrabajos);
    MSHMateriales->setDataSource(AdodcMateriales);

    // The list reaches this window after it has been shown (its opener refreshes it then): each list that
    // arrives gets its dates turned and its first work order's lines, once.
    connect(AdodcODT, &DataControl::recordsetChanged, this, handler([this] { showNewList(); }));
    connect(MshOdts, &FlexGrid::EnterCell, this, handler([this] { MshOdts_EnterCell(); }));
    resize(900, 560);
}

void HistorialVeh::Form_Load()
{
    centre();
}

void HistorialVeh::Form_Activate()
{
    // Hides grid row 1 at height zero and columns 0, 3 and 7 to 16 at width zero; columns 1, 2, 4
    // and 5 get fixed widths, and column 6 keeps the grid's own width.
    MshOdts->setRowHeight(1, 0);
    for (int c : {0, 3, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})
        MshOdts->setColWidth(c, 0);
    MshOdts->setColWidth(1, 1200);
    MshOdts->setColWidth(2, 1000);
    MshOdts->setColWidth(4, 1300);
    MshOdts->setColWidth(5, 1300);
    // In both line grids row 0 and the Id column 0 are hidden, leaving only the text column at
    // width 4800.
    for (FlexGrid *g : {MSHTrabajosODT, MSHMateriales}) {
        g->setRowHeight(0, 0);
        g->setColWidth(0, 0);
        g->setColWidth(1, 4800);
    }
}

void HistorialVeh::showNewList()
{
    const Recordset *rs = AdodcODT->recordset();
    if (!rs)
        return;  // the list was closed
    // The grid shows the dates day first by itself: nothing is swapped here.
    showLines(rs->hasCurrent() ? rs->Fields(1).toString() : QString());
}

void HistorialVeh::showLines(const QString &nodt)
{
    using passover::step;
    // Each line list is reloaded in its own step, jobs first and then materials, both bound to the
    // same NODT text.
    step([&] {
        AdodcTrabajos->setRecordSource(ConsultaTrabajos, {nodt});
        AdodcTrabajos->Refresh();
    });
    step([&] {
        AdodcMateriales->setRecordSource(ConsultaMateriales, {nodt});
        AdodcMateriales->Refresh();
    });
}

void HistorialVeh::MshOdts_EnterCell()
{
    Recordset *rs = AdodcODT->recordset();
    if (!rs)
        return;
    // Grid rows are one ahead of list positions: grid row 3 becomes position 2, which hasPosition
    // then checks.
    const int posicion = MshOdts->Row() - 1;
    // The hidden spare row stands for no work order.
    if (!rs->hasPosition(posicion))
        return;
    // Moving the list makes the bound labels and Fields(1) follow the chosen row before its lines
    // load.
    rs->setAbsolutePosition(posicion);
    showLines(rs->Fields(1).toString());
}

void HistorialVeh::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    // All three data controls are closed and cancel is left as it came, so the window always
    // unloads.
    closeDataControls({AdodcMateriales, AdodcODT, AdodcTrabajos});
}
