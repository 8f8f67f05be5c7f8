#include "listfaclibres.h"

#include "comun.h"

#include "busquedaclientes.h"
#include "informes.h"
#include "keys.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString Consulta = QStringLiteral(
    "SELECT FacturasLibres.Id, FacturasLibres.NFactura, FacturasLibres.Fecha, Clientes.Nombre, FacturasLibres.Total "
    "FROM FacturasLibres INNER JOIN Clientes ON FacturasLibres.Id_Cli = Clientes.Id_Cli");
const QString Orden = QStringLiteral(" order by FacturasLibres.Fecha desc");
}  // namespace

ListFacLibres::ListFacLibres()
{
    setObjectName(QStringLiteral("ListFacLibres"));
    setWindowTitle(QStringLiteral("Facturas Libres"));
}

void ListFacLibres::createControls()
{
    Frame1 = new QGroupBox(QStringLiteral("Búsqueda por:"), body());
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Option1.clear();
    auto *lf = new QHBoxLayout(Frame1);
    const QStringList textos = {QStringLiteral("Cliente"), QStringLiteral("Factura")};
    for (int i = 0; i < 2; ++i) {
        auto *o = new QRadioButton(textos.at(i), Frame1);
        o->setObjectName(QStringLiteral("Option1_%1").arg(i));
        Option1.add(i, o);
        lf->addWidget(o);
    }
    Option1[0]->setChecked(true);
    txtBusqueda = new QLineEdit(Frame1);
    txtBusqueda->setObjectName(QStringLiteral("txtBusqueda"));
    txtBusqueda->setAccessibleName(QStringLiteral("Búsqueda por:"));
    lf->addWidget(txtBusqueda, 1);

    MSHFacturas = new FlexGrid(body());
    MSHFacturas->setObjectName(QStringLiteral("MSHFacturas"));
    MSHFacturas->setAccessibleName(QStringLiteral("Facturas Libres"));
    MSHFacturas->setMinimumSize(600, 300);
    MSHFacturas->setColWidth(1, 1300);
    MSHFacturas->setColWidth(2, 1100);
    cobros::columnaMoneda(MSHFacturas, 4);

    CmdImprimir = new QPushButton(QStringLiteral("Imprimir Factura"), body());
    CmdImprimir->setObjectName(QStringLiteral("CmdImprimir"));
    CmdEliminarFact = new QPushButton(QStringLiteral("Eliminar Factura"), body());
    CmdEliminarFact->setObjectName(QStringLiteral("CmdEliminarFact"));
    CmdSalir = new QPushButton(QStringLiteral("Salir"), body());
    CmdSalir->setObjectName(QStringLiteral("CmdSalir"));
    for (QPushButton *b : {CmdImprimir, CmdEliminarFact, CmdSalir})
        b->setAutoDefault(false);
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(CmdImprimir);
    botones->addWidget(CmdEliminarFact);
    botones->addWidget(CmdSalir);
    auto *layout = new QVBoxLayout(body());
    layout->addWidget(Frame1);
    layout->addWidget(MSHFacturas, 1);
    layout->addLayout(botones);

    AdodcFacLibres = new DataControl(body());
    AdodcEliminar = new DataControl(body());
    AdodcInutil = new DataControl(body());

    keys::install(txtBusqueda, keys::UpperCase);
    connect(txtBusqueda, &QLineEdit::textChanged, this, handler([this] { txtBusqueda_Change(); }));
    connect(MSHFacturas, &FlexGrid::KeyUp, this, handler([this](int k, int s) { MSHFacturas_KeyUp(k, s); }));
    connect(CmdImprimir, &QPushButton::clicked, this, handler([this] { CmdImprimir_Click(); }));
    connect(CmdEliminarFact, &QPushButton::clicked, this, handler([this] { CmdEliminarFact_Click(); }));
    connect(CmdSalir, &QPushButton::clicked, this, handler([this] { CmdSalir_Click(); }));
    resize(720, 480);
}

void ListFacLibres::cargar()
{
    centre();
    cobros::paso([this] { cobros::abrir(AdodcFacLibres, Consulta + Orden); });
    MSHFacturas->setDataSource(AdodcFacLibres);
    if (!cobros::tieneFilas(AdodcFacLibres)) {
        CmdImprimir->setEnabled(false);
        CmdEliminarFact->setEnabled(false);
    }
}

void ListFacLibres::Form_Load()
{
    cargar();
}

void ListFacLibres::Form_Activate()
{
    // Dates and totals are converted by the grid's column formats, once per reading.
    MSHFacturas->setColWidth(0, 0);
    MSHFacturas->setColWidth(3, 5250);
    MSHFacturas->setColWidth(4, 900);
}

void ListFacLibres::txtBusqueda_Change()
{
    MSHFacturas->setDataSource(AdodcInutil);
    MSHFacturas->setRows(0);
    const QString patron = busqueda::literal(txtBusqueda->text()) + QLatin1Char('%');
    const bool porFactura = Option1[1]->isChecked();
    cobros::paso([&] {
        AdodcFacLibres->setRecordSource(Consulta
                                            + (porFactura ? QStringLiteral(" where FacturasLibres.NFactura like ? escape '\\'")
                                                          : QStringLiteral(" where Clientes.Nombre like ? escape '\\'"))
                                            + Orden,
                                        {patron});
        AdodcFacLibres->Refresh();
    });
    if (cobros::tieneFilas(AdodcFacLibres))
        MSHFacturas->setDataSource(AdodcFacLibres);
}

bool ListFacLibres::hayFila() const
{
    return MSHFacturas->DataSource() == AdodcFacLibres && cobros::tieneFilas(AdodcFacLibres) && MSHFacturas->Row() >= 1;
}

void ListFacLibres::CmdImprimir_Click()
{
    if (!hayFila())
        return;
    const QString numero = MSHFacturas->TextMatrix(MSHFacturas->Row(), 1);
    InformeConFormula(QStringLiteral("{FacturasLibres.NFactura}=") + cobros::literal(numero),
                      cobros::plantilla(QStringLiteral("vornafli.rpt")), true);
}

void ListFacLibres::CmdEliminarFact_Click()
{
    // Nothing to delete on an empty list.
    if (!hayFila())
        return;
    const QString numero = MSHFacturas->TextMatrix(MSHFacturas->Row(), 1);
    const qlonglong id = MSHFacturas->TextMatrix(MSHFacturas->Row(), 0).toLongLong();
    // Lines and header go together or not at all.
    cobros::abrir(AdodcEliminar, QStringLiteral("Select * from SalidasLibres where NFactura=?"), {numero});
    Recordset *rs = AdodcEliminar->recordset();
    for (int n = rs ? rs->RecordCount() : 0; n > 0; --n) {
        rs->MoveFirst();
        rs->Delete();
    }
    cobros::abrir(AdodcEliminar, QStringLiteral("SELECT *FROM FacturasLibres where FacturasLibres.Id=?"), {id});
    rs = AdodcEliminar->recordset();
    if (rs && rs->hasCurrent())
        rs->Delete();
    AdodcEliminar->Refresh();
    cargar();
}

void ListFacLibres::MSHFacturas_KeyUp(int KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    if (KeyCode == 46)
        CmdEliminarFact_Click();
}

void ListFacLibres::CmdSalir_Click()
{
    Unload();
}

void ListFacLibres::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    if (LlamadoDesde)
        LlamadoDesde->setEnabled(true);
    AdodcEliminar->Close();
    AdodcFacLibres->Close();
}
