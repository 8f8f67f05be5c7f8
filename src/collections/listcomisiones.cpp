#include "listcomisiones.h"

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
    "SELECT SalidasComisiones.Id, SalidasComisiones.NFactura, Comisiones.Fecha, Clientes.Nombre, "
    "SalidasComisiones.Total, Comisiones.Retencion as Ret, Comisiones.Resto as Importe FROM SalidasComisiones "
    "INNER JOIN (Clientes INNER JOIN Comisiones ON Clientes.Id_Cli = Comisiones.Id_Cli) ON "
    "SalidasComisiones.NFactura = Comisiones.NFactura");
}  // namespace

ListComisiones::ListComisiones()
{
    setObjectName(QStringLiteral("ListComisiones"));
    setWindowTitle(QStringLiteral("Lista de Facturas de Comisiones"));
}

void ListComisiones::createControls()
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
    MSHFacturas->setAccessibleName(QStringLiteral("Facturas de Comisiones"));
    MSHFacturas->setMinimumSize(680, 300);
    MSHFacturas->setColWidth(2, 1100);
    MSHFacturas->setColWidth(6, 1000);
    for (int c = 4; c <= 6; ++c)
        cobros::columnaMoneda(MSHFacturas, c);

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

    AdodcFacComisiones = new DataControl(body());
    AdodcEliminar = new DataControl(body());
    AdodcInutil = new DataControl(body());

    keys::install(txtBusqueda, keys::UpperCase);
    connect(txtBusqueda, &QLineEdit::textChanged, this, handler([this] { txtBusqueda_Change(); }));
    connect(MSHFacturas, &FlexGrid::KeyUp, this, handler([this](int k, int s) { MSHFacturas_KeyUp(k, s); }));
    connect(CmdImprimir, &QPushButton::clicked, this, handler([this] { CmdImprimir_Click(); }));
    connect(CmdEliminarFact, &QPushButton::clicked, this, handler([this] { CmdEliminarFact_Click(); }));
    connect(CmdSalir, &QPushButton::clicked, this, handler([this] { CmdSalir_Click(); }));
    resize(780, 480);
}

void ListComisiones::cargar()
{
    centre();
    cobros::paso([this] { cobros::abrir(AdodcFacComisiones, Consulta); });
    MSHFacturas->setDataSource(AdodcFacComisiones);
    // The buttons follow whether the list has rows.
    const bool filas = cobros::tieneFilas(AdodcFacComisiones);
    CmdImprimir->setEnabled(filas);
    CmdEliminarFact->setEnabled(filas);
}

void ListComisiones::Form_Load()
{
    cargar();
}

void ListComisiones::Form_Activate()
{
    // Dates and amounts are converted by the grid's column formats, once per reading.
    MSHFacturas->setColWidth(0, 0);
    MSHFacturas->setColWidth(1, 1500);  // a whole number and date in our font
    MSHFacturas->setColWidth(2, 1200);
    MSHFacturas->setColWidth(3, 4200);
    MSHFacturas->setColWidth(4, 800);
    MSHFacturas->setColWidth(5, 800);
}

void ListComisiones::txtBusqueda_Change()
{
    MSHFacturas->setDataSource(AdodcInutil);
    MSHFacturas->setRows(0);
    const QString patron = busqueda::literal(txtBusqueda->text()) + QLatin1Char('%');
    const bool porFactura = Option1[1]->isChecked();
    cobros::paso([&] {
        AdodcFacComisiones->setRecordSource(
            Consulta + (porFactura ? QStringLiteral("  where salidasComisiones.NFactura like ? escape '\\'")
                                   : QStringLiteral(" where Clientes.Nombre like ? escape '\\'")),
            {patron});
        AdodcFacComisiones->Refresh();
    });
    const bool filas = cobros::tieneFilas(AdodcFacComisiones);
    if (filas)
        MSHFacturas->setDataSource(AdodcFacComisiones);
    CmdImprimir->setEnabled(filas);
    CmdEliminarFact->setEnabled(filas);
}

bool ListComisiones::hayFila() const
{
    return MSHFacturas->DataSource() == AdodcFacComisiones && cobros::tieneFilas(AdodcFacComisiones)
           && MSHFacturas->Row() >= 1;
}

void ListComisiones::CmdImprimir_Click()
{
    if (!hayFila())
        return;
    const QString numero = MSHFacturas->TextMatrix(MSHFacturas->Row(), 1);
    InformeConFormula(QStringLiteral("{Comisiones.NFactura}=") + cobros::literal(numero),
                      cobros::plantilla(QStringLiteral("vornafaccomi.rpt")), true);
}

void ListComisiones::CmdEliminarFact_Click()
{
    if (!hayFila())
        return;
    const QString numero = MSHFacturas->TextMatrix(MSHFacturas->Row(), 1);
    // Every line and the header go together or not at all.
    cobros::abrir(AdodcEliminar, QStringLiteral("Select * from SalidasComisiones where NFactura=?"), {numero});
    Recordset *rs = AdodcEliminar->recordset();
    for (int n = rs ? rs->RecordCount() : 0; n > 0; --n) {
        rs->MoveFirst();
        rs->Delete();
    }
    cobros::abrir(AdodcEliminar, QStringLiteral("Select * from Comisiones where NFactura=?"), {numero});
    rs = AdodcEliminar->recordset();
    for (int n = rs ? rs->RecordCount() : 0; n > 0; --n) {
        rs->MoveFirst();
        rs->Delete();
    }
    AdodcEliminar->Refresh();
    cargar();
}

void ListComisiones::MSHFacturas_KeyUp(int KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    if (KeyCode == 46)
        CmdEliminarFact_Click();
}

void ListComisiones::CmdSalir_Click()
{
    Unload();
}

void ListComisiones::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    if (LlamadoDesde)
        LlamadoDesde->setEnabled(true);
    AdodcEliminar->Close();
    AdodcFacComisiones->Close();
}
