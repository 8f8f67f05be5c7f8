#include "busquedaclientes.h"

#include <QHash>

#include "likerange.h"

#include "aplicacion.h"
#include "busquedavehiculos.h"
#include "clientes.h"
#include "database.h"
#include "fechas.h"
#include "informes.h"
#include "keys.h"
#include "menu.h"
#include "settings.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>


namespace {

const QString ConsultaInicial =
    QStringLiteral("select Id_Cli,Codigo,NIF,Nombre from Clientes where Codigo like '%' order by Codigo asc");

// The search statements by option; the typed text follows as a bound LIKE pattern.
const QString Consultas[] = {
    QStringLiteral("select Id_Cli,Codigo,NIF,Nombre from Clientes where Codigo like ? escape '\\'"),
    QStringLiteral("select Id_Cli,Codigo,NIF,Nombre from Clientes where NIF like ? escape '\\'"),
    QStringLiteral("select Id_Cli,Codigo,NIF,Nombre from Clientes where Nombre like ? escape '\\'"),
    QStringLiteral("select Id_Cli,Codigo,NIF,Nombre from Clientes where Nombre like ? escape '\\'"),
    QStringLiteral("SELECT Clientes.Id_Cli,Codigo,NIF,Nombre FROM Clientes INNER JOIN Vehiculos ON "
                   "Clientes.Id_Cli = Vehiculos.Id_Cli where Vehiculos.Matricula like ? escape '\\'"),
};
constexpr int OpcionApellido = 3;

}  // namespace

BusquedaClientes::BusquedaClientes()
{
    setObjectName(QStringLiteral("BusquedaClientes"));
    setWindowTitle(QStringLiteral("Búsqueda de Clientes"));
}

void BusquedaClientes::createControls()
{
    Frame1 = new QGroupBox(QStringLiteral("Busqueda por:"), body());
    auto *opciones = new QHBoxLayout(Frame1);
    Option1.clear();
    const QStringList textos = {QStringLiteral("Código"), QStringLiteral("NIF"), QStringLiteral("Nombre"),
                                QStringLiteral("Apellido"), QStringLiteral("Matricula")};
    for (int i = 0; i < textos.size(); ++i) {
        auto *o = new QRadioButton(textos.at(i), Frame1);
        o->setObjectName(QStringLiteral("Option1_%1").arg(i));
        Option1.add(i, o);
        opciones->addWidget(o);
    }
    Option1[0]->setChecked(true);

    txtBusqueda = new QLineEdit(body());
    txtBusqueda->setObjectName(QStringLiteral("txtBusqueda"));
    txtBusqueda->setAccessibleName(QStringLiteral("Búsqueda"));

    MSHFlexGrid1 = new FlexGrid(body());
    MSHFlexGrid1->setObjectName(QStringLiteral("MSHFlexGrid1"));
    MSHFlexGrid1->setAccessibleName(QStringLiteral("Clientes"));
    MSHFlexGrid1->setSpareRow(true);
    MSHFlexGrid1->setMinimumSize(560, 300);

    Text1 = new QLineEdit(body());
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAccessibleName(QStringLiteral("Id_Cli"));
    Text1->hide();

    CmdAcciones.clear();
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    const QStringList captions = {QStringLiteral("Seleccionar"), QStringLiteral("Salir")};
    for (int i = 1; i <= 2; ++i) {
        auto *b = new QPushButton(captions.at(i - 1), body());
        b->setObjectName(QStringLiteral("CmdAcciones_%1").arg(i));
        b->setAutoDefault(false);
        CmdAcciones.add(i, b);
        botones->addWidget(b);
    }

    auto *layout = new QVBoxLayout(body());
    layout->addWidget(Frame1);
    layout->addWidget(txtBusqueda);
    layout->addWidget(MSHFlexGrid1, 1);
    layout->addWidget(Text1);
    layout->addLayout(botones);

    AdodcClientes = new DataControl(body());
    AdodcInutil = new DataControl(body());
    AdodcVehiculos = new DataControl(body());
    AdodcClientes->bind(Text1, QStringLiteral("Id_Cli"));

    keys::onKeyPress(txtBusqueda, [this](int &k) { txtBusqueda_KeyPress(k); });
    connect(txtBusqueda, &QLineEdit::textChanged, this, handler([this] { txtBusqueda_Change(); }));
    connect(MSHFlexGrid1, &FlexGrid::Click, this, handler([this] { MSHFlexGrid1_Click(); }));
    connect(MSHFlexGrid1, &FlexGrid::DblClick, this, handler([this] { MSHFlexGrid1_DblClick(); }));
    connect(MSHFlexGrid1, &FlexGrid::EnterCell, this, handler([this] { MSHFlexGrid1_EnterCell(); }));
    CmdAcciones.connect(&QPushButton::clicked, this, [this](int i) { CmdAcciones_Click(i); });
    resize(620, 480);
}

void BusquedaClientes::Form_Load()
{
    using busqueda::paso;
    centre();
    m_ordenDescendente = false;
    paso([this] {
        AdodcClientes->setConnectionString(conexion(loadedForm<Menu>()->panelRuta()));
        AdodcClientes->setRecordSource(ConsultaInicial);
        AdodcClientes->Refresh();
    });
    const Recordset *rs = AdodcClientes->recordset();
    if (rs && rs->hasRows()) {
        MSHFlexGrid1->setDataSource(AdodcClientes);
        MSHFlexGrid1->setRowHeight(1, 0);
    } else {
        CmdAcciones[1]->setEnabled(false);
    }
}

void BusquedaClientes::Form_Activate()
{
    MSHFlexGrid1->setColWidth(0, 0);
    MSHFlexGrid1->setColWidth(2, 1200);
    MSHFlexGrid1->setColWidth(3, 3700);
}

void BusquedaClientes::txtBusqueda_Change()
{
    using busqueda::paso;
    MSHFlexGrid1->setDataSource(AdodcInutil);
    int opcion = -1;
    for (int i : Option1.indexes()) {
        if (Option1[i]->isChecked()) {
            opcion = i;
            break;
        }
    }
    if (opcion >= 0) {
        const QString texto = busqueda::literal(txtBusqueda->text());
        // "Apellido": a later word of the name begins with the text.
        const QString patron = (opcion == OpcionApellido ? QStringLiteral("% ") : QString()) + texto + QLatin1Char('%');
        paso([&] { AdodcClientes->setRecordSource(Consultas[opcion], {patron}); });
    }
    paso([this] { AdodcClientes->Refresh(); });
    const Recordset *rs = AdodcClientes->recordset();
    if (rs && rs->hasRows())
        MSHFlexGrid1->setDataSource(AdodcClientes);
}

void BusquedaClientes::txtBusqueda_KeyPress(int &KeyAscii)
{
    keys::upperCase(KeyAscii);
}

void BusquedaClientes::MSHFlexGrid1_Click()
{
    if (MSHFlexGrid1->MouseRow() != 0 || MSHFlexGrid1->MouseCol() < 0)
        return;
    MSHFlexGrid1->setCol(MSHFlexGrid1->MouseCol());
    MSHFlexGrid1->sortByColumn(MSHFlexGrid1->Col(), !m_ordenDescendente);
    m_ordenDescendente = !m_ordenDescendente;
}

void BusquedaClientes::MSHFlexGrid1_EnterCell()
{
    Recordset *rs = AdodcClientes->recordset();
    if (!rs || MSHFlexGrid1->DataSource() != AdodcClientes)
        return;
    bool ok = false;
    const int id = MSHFlexGrid1->TextMatrix(MSHFlexGrid1->Row(), 0).toInt(&ok);
    if (ok)
        rs->Find(QStringLiteral("Id_Cli=%1").arg(id), Recordset::FromFirst);
}

void BusquedaClientes::MSHFlexGrid1_DblClick()
{
    CmdAcciones_Click(1);
}

bool BusquedaClientes::clientesVisible() const
{
    Clientes *c = form<Clientes>();
    return c->isLoaded() && c->isVisible();
}

void BusquedaClientes::colocarClientes(int id)
{
    busqueda::paso([id] {
        if (Recordset *rs = form<Clientes>()->AdodcClientes->recordset())
            rs->Find(QStringLiteral("Id_Cli =%1").arg(id), Recordset::FromFirst);
    });
}

namespace {
QHash<QString, BusquedaClientes::Entrega> &entregas()
{
    static QHash<QString, BusquedaClientes::Entrega> registradas;
    return registradas;
}
}  // namespace

void BusquedaClientes::setEntrega(const QString &destino, Entrega entrega)
{
    entregas().insert(destino, std::move(entrega));
}

void BusquedaClientes::CmdAcciones_Click(int Index)
{
    using busqueda::paso;
    if (Index == 2) {
        Unload();
        return;
    }
    // The chosen client. A search that left the list empty has none: nothing is handed over then.
    bool elegido = false;
    const int id = Text1->text().toInt(&elegido);
    const QString ID = QString::number(id);

    if (!elegido) {
        // Nothing to hand over.
    } else if (clientesVisible() && Destino != QLatin1String("CambioPropietario")) {
        colocarClientes(id);
    } else if (entregas().contains(Destino)) {
        // A window of a later module takes the client (counter sale, free or commission invoice, tow-truck
        // report, bank receipts).
        // "Recibos": the bank receipts window shows and lists the client's unpaid invoices (collections).
        // "Facturas Libres": the free-invoice window opens for the client (collections).
        // "Comisiones": the commission-invoice window opens with the client's code and name (collections).
        entregas().value(Destino)(this, id);
    } else if (Destino == QLatin1String("Listados")) {
        Fechas *fechas = form<Fechas>();
        paso([&] {
            fechas->LlamadoDesde = LlamadoDesde;
            fechas->Show();
            LlamadoDesde = fechas;
        });
        paso([&] { fechas->Cliente = id; });
    } else if (Destino == QLatin1String("ListVeh")) {
        paso([&] {
            InformeConFormula1(QStringLiteral("{Clientes.Id_Cli}=") + ID,
                               settings::programFolder() + QStringLiteral("/VORNAVEHICULOSCLI.rpt"), true);
        });
    } else if (Destino == QLatin1String("CambioPropietario")) {
        cambiarPropietario(id);
    }
    Unload();
}

void BusquedaClientes::cambiarPropietario(int id)
{
    using busqueda::paso;
    paso([&] {
        AdodcVehiculos->setConnectionString(conexion(loadedForm<Menu>()->panelRuta()));
        AdodcVehiculos->setRecordSource(QStringLiteral("select * from Vehiculos where Id_Veh=?"), {IdCoche});
        AdodcVehiculos->Refresh();
    });
    paso([&] {
        Recordset *rs = AdodcVehiculos->recordset();
        if (!rs || !rs->hasCurrent())
            return;
        rs->setField(1, id);
        rs->Update();
        rs->MoveLast();
        AdodcVehiculos->Refresh();
    });
    Destino = QStringLiteral("no");
    if (clientesVisible()) {
        colocarClientes(id);
    } else {
        BusquedaVehiculos *vehiculos = form<BusquedaVehiculos>();
        if (vehiculos->isLoaded()) {
            vehiculos->setEnabled(true);
            vehiculos->TxtBusqueda_Change();
        }
    }
}

void BusquedaClientes::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    // A change of owner asked for and not carried out ends here: the next plain search must not do it.
    if (Destino == QLatin1String("CambioPropietario"))
        Destino = QStringLiteral("no");
    if (LlamadoDesde)
        LlamadoDesde->setEnabled(true);
    AdodcClientes->Close();
}
