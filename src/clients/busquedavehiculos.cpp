#include "busquedavehiculos.h"

#include "aplicacion.h"
#include "busquedaclientes.h"
#include "clientes.h"
#include "controles.h"
#include "historialveh.h"
#include "keys.h"
#include "menu.h"
#include "modal.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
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
{
    setObjectName(QStringLiteral("BusquedaVehiculos"));
    setWindowTitle(QStringLiteral("Selección de vehículo"));
}

void BusquedaVehiculos::createControls()
{
    AdodcVehiculos = new DataControl(body());
    AdodcInutil = new DataControl(body());

    Frame1 = new QGroupBox(QStringLiteral("Búsqueda por:"), body());
    auto *opciones = new QHBoxLayout(Frame1);
    Option1.clear();
    const QStringList textos = {QStringLiteral("Matrícula"), QStringLiteral("Marca"), QStringLiteral("Modelo"),
                                QStringLiteral("Cliente")};
    for (int i = 0; i < textos.size(); ++i) {
        auto *o = new QRadioButton(textos.at(i), Frame1);
        o->setObjectName(QStringLiteral("Option1_%1").arg(i));
        Option1.add(i, o);
        opciones->addWidget(o);
    }
    Option1[3]->setChecked(true);

    TxtBusqueda = new QLineEdit(body());
    TxtBusqueda->setObjectName(QStringLiteral("TxtBusqueda"));
    TxtBusqueda->setAccessibleName(QStringLiteral("Búsqueda"));

    MSHFlexGrid1 = new FlexGrid(body());
    MSHFlexGrid1->setObjectName(QStringLiteral("MSHFlexGrid1"));
    MSHFlexGrid1->setAccessibleName(QStringLiteral("Vehículos"));
    MSHFlexGrid1->setSpareRow(true);
    MSHFlexGrid1->setMinimumSize(680, 300);

    Text1 = new QLineEdit(body());
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAccessibleName(QStringLiteral("Id_Veh"));
    Text1->hide();
    AdodcVehiculos->bind(Text1, QStringLiteral("Id_Veh"));

    auto boton = [this](const QString &caption, const QString &nombre, bool activo) {
        QPushButton *b = controles::boton(body(), nombre, caption);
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

    auto *layout = new QVBoxLayout(body());
    layout->addWidget(Frame1);
    layout->addWidget(TxtBusqueda);
    layout->addWidget(MSHFlexGrid1, 1);
    layout->addWidget(Text1);
    layout->addLayout(botones);

    keys::onKeyPress(TxtBusqueda, [this](int &k) { TxtBusqueda_KeyPress(k); });
    connect(TxtBusqueda, &QLineEdit::textChanged, this, handler([this] { TxtBusqueda_Change(); }));
    connect(MSHFlexGrid1, &FlexGrid::EnterCell, this, handler([this] { MSHFlexGrid1_EnterCell(); }));
    connect(MSHFlexGrid1, &FlexGrid::DblClick, this, handler([this] { MSHFlexGrid1_DblClick(); }));
    connect(CmdSeleccionar, &QPushButton::clicked, this, handler([this] { CmdSeleccionar_Click(); }));
    connect(CmdHistorial, &QPushButton::clicked, this, handler([this] { CmdHistorial_Click(); }));
    connect(CmdNuevoVehiculo, &QPushButton::clicked, this, handler([this] { CmdNuevoVehiculo_Click(); }));
    connect(KewlButtons1, &QPushButton::clicked, this, handler([this] { KewlButtons1_Click(); }));
    connect(KewlButtons2, &QPushButton::clicked, this, handler([this] { KewlButtons2_Click(); }));
    connect(CmdSalir, &QPushButton::clicked, this, handler([this] { CmdSalir_Click(); }));
    resize(760, 500);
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

void BusquedaVehiculos::Form_Load()
{
    using busqueda::paso;
    centre();
    const bool partesGrua = desdePartesGrua();
    paso([&] {
        AdodcVehiculos->setConnectionString(conexion(loadedForm<Menu>()->panelRuta()));
        if (partesGrua)
            AdodcVehiculos->setRecordSource(ConsultaBase + QStringLiteral(" where Vehiculos.Id_Cli=?"), {idCliente});
        else
            AdodcVehiculos->setRecordSource(ConsultaBase);
        AdodcVehiculos->Refresh();
    });
    MSHFlexGrid1->setDataSource(AdodcInutil);
    const Recordset *rs = AdodcVehiculos->recordset();
    if (rs && rs->hasRows()) {
        MSHFlexGrid1->setDataSource(AdodcVehiculos);
        for (QPushButton *b : {CmdSeleccionar, CmdHistorial, KewlButtons2, CmdNuevoVehiculo})
            b->setEnabled(true);
        if (partesGrua)
            KewlButtons1->setEnabled(false);
    }
}

void BusquedaVehiculos::Form_Activate()
{
    MSHFlexGrid1->setRowHeight(1, 0);
    MSHFlexGrid1->setColWidth(0, 0);
    MSHFlexGrid1->setColWidth(1, 1100);
    MSHFlexGrid1->setColWidth(2, 3000);
    MSHFlexGrid1->setColWidth(3, 5100);
    MSHFlexGrid1->setColWidth(4, 0);
}

void BusquedaVehiculos::TxtBusqueda_Change()
{
    int opcion = -1;
    for (int i : Option1.indexes()) {
        if (Option1[i]->isChecked()) {
            opcion = i;
            break;
        }
    }
    if (opcion < 0)
        return;
    AdodcVehiculos->setRecordSource(ConsultaBase + Busquedas[opcion],
                                    {busqueda::literal(TxtBusqueda->text()) + QLatin1Char('%')});
    AdodcVehiculos->Refresh();
    // A list that was empty when the window opened is on the empty control: the results must show.
    if (MSHFlexGrid1->DataSource() != AdodcVehiculos)
        MSHFlexGrid1->setDataSource(AdodcVehiculos);
}

void BusquedaVehiculos::TxtBusqueda_KeyPress(int &KeyAscii)
{
    keys::upperCase(KeyAscii);
}

void BusquedaVehiculos::MSHFlexGrid1_EnterCell()
{
    Recordset *rs = AdodcVehiculos->recordset();
    if (!rs || MSHFlexGrid1->DataSource() != AdodcVehiculos)
        return;
    const int posicion = MSHFlexGrid1->Row() - 1;
    if (posicion >= 1 && posicion <= rs->knownCount())
        rs->setAbsolutePosition(posicion);
}

void BusquedaVehiculos::MSHFlexGrid1_DblClick()
{
    // The double click is the accept button's shortcut: in browse mode, or with no list at opening, it does nothing.
    if (CmdSeleccionar->isEnabled())
        CmdSeleccionar_Click();
}

namespace {
BusquedaVehiculos::Entrega &nuevaOrden()
{
    static BusquedaVehiculos::Entrega entrega;
    return entrega;
}
BusquedaVehiculos::Entrega &partesGrua()
{
    static BusquedaVehiculos::Entrega entrega;
    return entrega;
}
}  // namespace

void BusquedaVehiculos::setNuevaOrden(Entrega entrega)
{
    nuevaOrden() = std::move(entrega);
}

void BusquedaVehiculos::setPartesGrua(Entrega entrega)
{
    partesGrua() = std::move(entrega);
}

void BusquedaVehiculos::CmdSeleccionar_Click()
{
    // Plate, make, model and colour into the tow-truck report, or a new work order for the current vehicle.
    const Entrega &entrega = desdePartesGrua() ? partesGrua() : nuevaOrden();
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
        modal::MsgBox(NingunRegistro, modal::Critical);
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
        modal::MsgBox(NingunRegistro, modal::Critical);
        return;
    }
    const Recordset *rs = AdodcVehiculos->recordset();
    const int idCli = partesGrua ? idCliente : rs->Fields(0).toInt();
    setEnabled(false);
    Clientes *clientes = form<Clientes>();
    clientes->LlamadoDesde = partesGrua ? LlamadoDesde.data() : form<Menu>();
    clientes->Show();
    // A client being written in the client window ("Nuevo Cliente" from here) has not passed its own check:
    // it is given up, not stored, before the list moves to the owner.
    if (clientes->CmdCancelar->isEnabled())
        clientes->CmdCancelar_Click();
    clientes->SSTab1->setCurrentIndex(1);
    if (Recordset *lista = clientes->AdodcClientes->recordset())
        lista->Find(QStringLiteral("Id_Cli =%1").arg(idCli), Recordset::FromFirst);
    if (partesGrua)
        clientes->CmdSeleccionar->setEnabled(false);
    clientes->CmdNuevoV_Click();
    Unload();
}

void BusquedaVehiculos::KewlButtons1_Click()
{
    Clientes *clientes = form<Clientes>();
    clientes->LlamadoDesde = LlamadoDesde;
    clientes->Show();
    clientes->CmdNuevo_Click();
}

void BusquedaVehiculos::KewlButtons2_Click()
{
    if (!hayVehiculoActual()) {
        modal::MsgBox(NingunRegistro, modal::Critical);
        return;
    }
    modal::MsgBox(QStringLiteral("Seleccione el nuevo propietario para este vehiculo."), modal::Information);
    setEnabled(false);
    BusquedaClientes *busqueda = form<BusquedaClientes>();
    busqueda->LlamadoDesde = this;
    busqueda->Show();
    busqueda->Destino = QStringLiteral("CambioPropietario");
    busqueda->IdCoche = idVehiculo();
}

void BusquedaVehiculos::CmdSalir_Click()
{
    Unload();
}

void BusquedaVehiculos::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    if (LlamadoDesde)
        LlamadoDesde->setEnabled(true);
    AdodcVehiculos->Close();
}
