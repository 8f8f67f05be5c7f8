#include "busquedavehiculos.h"

#include "busquedaclientes.h"
#include "clientes.h"
#include "controls.h"
#include "historialveh.h"
#include "menu.h"
#include "modal.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Every vehicle with its owner. Make and model are joined by two blanks; an empty one counts as empty text.
const QString ConsultaBase = QStringLiteral(
    "SELECT Vehiculos.Id_Cli, Vehiculos.Matricula, [Vehiculos]![Marca] & '  ' & [Vehiculos]![Modelo] AS Vehiculo, "
    "Clientes.Nombre AS Cliente,Vehiculos.Id_Veh,Vehiculos.color FROM Vehiculos INNER JOIN Clientes ON "
    "Vehiculos.Id_Cli = Clientes.Id_Cli");

// The search tails by option; the typed text follows as a bound LIKE pattern.
const QString Busquedas[] = {
    QStringLiteral(" where Vehiculos.Matricula like ? escape '\\'"),
    QStringLiteral(" where Vehiculos.Marca like ? escape '\\'"),
    QStringLiteral(" where Vehiculos.Modelo like ? escape '\\'"),
    QStringLiteral(" where Clientes.Nombre like ? escape '\\'"),
};

}  // namespace

BusquedaVehiculos::BusquedaVehiculos()
    : SearchWindow({
          .frame = QStringLiteral("Búsqueda por:"),
          .options = {{0, QStringLiteral("Matrícula"), ConsultaBase + Busquedas[0]},
                      {1, QStringLiteral("Marca"), ConsultaBase + Busquedas[1]},
                      {2, QStringLiteral("Modelo"), ConsultaBase + Busquedas[2]},
                      {3, QStringLiteral("Cliente"), ConsultaBase + Busquedas[3]}},
          .checked = 3,
          .boxName = QStringLiteral("TxtBusqueda"),
          .gridName = QStringLiteral("Vehículos"),
          .spareRow = true,
          .minimumSize = QSize(680, 300),
          .idField = QStringLiteral("Id_Veh"),
          .hiddenName = QStringLiteral("Id_Veh"),
          .widths = {{0, 0}, {1, 1100}, {2, 3000}, {3, 5100}, {4, 0}},
          // A failed search is said; the grid stays on the list, and a search without hits shows its header.
          .reportOnSearch = true,
          .alwaysOnList = true,
          .size = QSize(760, 500),
      })
{
    setObjectName(QStringLiteral("BusquedaVehiculos"));
    setWindowTitle(QStringLiteral("Selección de vehículo"));
}

void BusquedaVehiculos::createControls()
{
    AdodcVehiculos = new DataControl(body());
    SearchWindow::createControls();
}

void BusquedaVehiculos::footer(QVBoxLayout *layout)
{
    auto boton = [this](const QString &caption, const QString &nombre, bool activo) {
        QPushButton *b = controls::button(body(), nombre, caption);
        b->setEnabled(activo);
        return b;
    };
    CmdSeleccionar = boton(QStringLiteral("Seleccionar"), QStringLiteral("CmdSeleccionar"), false);
    CmdHistorial = boton(QStringLiteral("Historial"), QStringLiteral("CmdHistorial"), false);
    CmdNuevoVehiculo = boton(QStringLiteral("Nuevo Vehículo"), QStringLiteral("CmdNuevoVehiculo"), false);
    KewlButtons1 = boton(QStringLiteral("Nuevo Cliente"), QStringLiteral("KewlButtons1"), true);
    KewlButtons2 = boton(QStringLiteral("Cambiar Propietario"), QStringLiteral("KewlButtons2"), false);
    CmdSalir = boton(QStringLiteral("Salir"), QStringLiteral("CmdSalir"), true);
    auto *botones = new QHBoxLayout;
    for (QPushButton *b : {CmdSeleccionar, CmdHistorial, CmdNuevoVehiculo, KewlButtons1, KewlButtons2})
        botones->addWidget(b);
    botones->addStretch(1);
    botones->addWidget(CmdSalir);
    layout->addLayout(botones);

    connect(CmdSeleccionar, &QPushButton::clicked, this, handler([this] { CmdSeleccionar_Click(); }));
    connect(CmdHistorial, &QPushButton::clicked, this, handler([this] { CmdHistorial_Click(); }));
    connect(CmdNuevoVehiculo, &QPushButton::clicked, this, handler([this] { CmdNuevoVehiculo_Click(); }));
    connect(KewlButtons1, &QPushButton::clicked, this, handler([this] { KewlButtons1_Click(); }));
    connect(KewlButtons2, &QPushButton::clicked, this, handler([this] { KewlButtons2_Click(); }));
    connect(CmdSalir, &QPushButton::clicked, this, handler([this] { CmdSalir_Click(); }));
}

bool BusquedaVehiculos::desdePartesGrua() const
{
    if (!LlamadoDesde)
        return false;
    return LlamadoDesde->objectName() == QLatin1String("PartesGrua")
           || QLatin1String(LlamadoDesde->metaObject()->className()) == QLatin1String("PartesGrua");
}

int BusquedaVehiculos::idVehiculo() const
{
    return Text1 ? Text1->text().toInt() : 0;
}

QString BusquedaVehiculos::initialQuery(QVariantList &parametros) const
{
    if (!desdePartesGrua())
        return ConsultaBase;
    parametros = {idCliente};
    return ConsultaBase + QStringLiteral(" where Vehiculos.Id_Cli=?");
}

void BusquedaVehiculos::Form_Load()
{
    SearchWindow::Form_Load();
    if (hasRecords()) {
        for (QPushButton *b : {CmdSeleccionar, CmdHistorial, KewlButtons2, CmdNuevoVehiculo})
            b->setEnabled(true);
        if (desdePartesGrua())
            KewlButtons1->setEnabled(false);
    }
}

void BusquedaVehiculos::MSHFlexGrid1_DblClick()
{
    // The double click is the accept button's shortcut: in browse mode, or with no list at opening, it does nothing.
    if (CmdSeleccionar->isEnabled())
        CmdSeleccionar_Click();
}

namespace {
BusquedaVehiculos::Handoff &nuevaOrden()
{
    static BusquedaVehiculos::Handoff entrega;
    return entrega;
}
BusquedaVehiculos::Handoff &partesGrua()
{
    static BusquedaVehiculos::Handoff entrega;
    return entrega;
}
}  // namespace

void BusquedaVehiculos::setNewOrderHandoff(Handoff entrega)
{
    nuevaOrden() = std::move(entrega);
}

void BusquedaVehiculos::setTowReportHandoff(Handoff entrega)
{
    partesGrua() = std::move(entrega);
}

void BusquedaVehiculos::CmdSeleccionar_Click()
{
    // Plate, make, model and colour into the tow-truck report, or a new work order for the current vehicle.
    const Handoff &entrega = desdePartesGrua() ? partesGrua() : nuevaOrden();
    if (entrega)
        entrega(this, idVehiculo());
    Unload();
}

bool BusquedaVehiculos::hayVehiculoActual() const
{
    const Recordset *rs = AdodcVehiculos ? AdodcVehiculos->recordset() : nullptr;
    return rs && rs->isOpen() && rs->hasCurrent() && MSHFlexGrid1->DataSource() == AdodcVehiculos;
}

void BusquedaVehiculos::CmdHistorial_Click()
{
    if (!hayVehiculoActual()) {
        modal::MsgBox(NoRecord, modal::Critical);
        return;
    }
    HistorialVeh::Abrir(this, idVehiculo());
}

void BusquedaVehiculos::CmdNuevoVehiculo_Click()
{
    const bool partesGrua = desdePartesGrua();
    // The owner is the current vehicle's, unless the tow-truck report gave its client: with no current
    // vehicle there is no owner to give the new one.
    if (!partesGrua && !hayVehiculoActual()) {
        modal::MsgBox(NoRecord, modal::Critical);
        return;
    }
    const Recordset *rs = AdodcVehiculos->recordset();
    const int idCli = partesGrua ? idCliente : rs->Fields(0).toInt();
    setEnabled(false);
    Clientes *clientes = form<Clientes>();
    openChildFor(partesGrua ? LlamadoDesde.data() : form<Menu>(), clientes, true);
    // A client being written in the client window ("Nuevo Cliente" from here) has not passed its own check:
    // it is given up, not stored, before the list moves to the owner.
    if (clientes->CmdCancelar->isEnabled())
        clientes->CmdCancelar_Click();
    clientes->SSTab1->setCurrentIndex(1);
    clientes->showClient(idCli);
    if (partesGrua)
        clientes->CmdSeleccionar->setEnabled(false);
    clientes->CmdNuevoV_Click();
    Unload();
}

void BusquedaVehiculos::KewlButtons1_Click()
{
    // The client window opens for this search's opener, which stays as it is; the search stays open.
    Clientes *clientes = form<Clientes>();
    openChildFor(LlamadoDesde, clientes, true);
    clientes->CmdNuevo_Click();
}

void BusquedaVehiculos::KewlButtons2_Click()
{
    if (!hayVehiculoActual()) {
        modal::MsgBox(NoRecord, modal::Critical);
        return;
    }
    modal::MsgBox(QStringLiteral("Seleccione el nuevo propietario para este vehiculo."), modal::Information);
    BusquedaClientes *busqueda = form<BusquedaClientes>();
    openChild(busqueda);
    busqueda->Destino = QStringLiteral("CambioPropietario");
    busqueda->IdCoche = idVehiculo();
}

void BusquedaVehiculos::CmdSalir_Click()
{
    Unload();
}
