#include "busquedaproveedores.h"

#include "aplicacion.h"
#include "busquedaclientes.h"
#include "compras.h"
#include "controles.h"
#include "informes.h"
#include "keys.h"
#include "menu.h"
#include "proveedores.h"
#include "settings.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace controles;

namespace {

const QString ConsultaInicial = QStringLiteral(
    "select Id_Pro,Codigo_Pro as Código,NIF,Nombre from Proveedores order by Codigo_Pro asc");
// The search statements by option; the typed text follows as a bound LIKE pattern that matches it literally.
const QString Consultas[] = {
    QStringLiteral("select Id_Pro,Codigo_Pro as Código,NIF,Nombre from Proveedores where Codigo_Pro like ? escape '\\'"),
    QStringLiteral("select Id_Pro,Codigo_Pro as Código,NIF,Nombre from Proveedores where NIF like ? escape '\\'"),
    QStringLiteral("select Id_Pro,Codigo_Pro as Código,NIF,Nombre from Proveedores where Nombre like ? escape '\\'"),
    QStringLiteral("select Id_Pro,Codigo_Pro as Código,NIF,Nombre from Proveedores where Nombre like ? escape '\\'"),
};
constexpr int OpcionApellido = 3;

// The window is still open to be given back its use.
bool abierta(QWidget *w)
{
    if (!w)
        return false;
    if (Form *f = qobject_cast<Form *>(w))
        return f->isLoaded();
    return w->isVisible();
}

}  // namespace

BusquedaProveedores::BusquedaProveedores()
{
    setObjectName(QStringLiteral("BusquedaProveedores"));
    setWindowTitle(QStringLiteral("Búsqueda de Proveedores"));
}

void BusquedaProveedores::createControls()
{
    Frame1 = new QGroupBox(QStringLiteral("Busqueda por:"), body());
    auto *opciones = new QHBoxLayout(Frame1);
    Option1.clear();
    const QStringList textos = {QStringLiteral("Código"), QStringLiteral("NIF"), QStringLiteral("Nombre"),
                                QStringLiteral("Apellido")};
    for (int i = 0; i < textos.size(); ++i) {
        auto *o = new QRadioButton(textos.at(i), Frame1);
        o->setObjectName(QStringLiteral("Option1_%1").arg(i));
        Option1.add(i, o);
        opciones->addWidget(o);
    }
    Option1[2]->setChecked(true);

    txtBusqueda = caja(body(), QStringLiteral("txtBusqueda"));
    txtBusqueda->setAccessibleName(QStringLiteral("Búsqueda"));
    MSHFlexGrid1 = rejilla(body(), QStringLiteral("MSHFlexGrid1"));
    MSHFlexGrid1->setAccessibleName(QStringLiteral("Proveedores"));
    MSHFlexGrid1->setMinimumSize(520, 300);
    Text1 = oculta(body(), QStringLiteral("Text1"));

    CmdAcciones.clear();
    auto *botones = new QHBoxLayout;
    CmdNuevo = boton(body(), QStringLiteral("CmdNuevo"), QStringLiteral("Nuevo Proveedor"));
    botones->addWidget(CmdNuevo);
    botones->addStretch(1);
    const QStringList captions = {QStringLiteral("Seleccionar"), QStringLiteral("Salir")};
    for (int i = 1; i <= 2; ++i) {
        QPushButton *b = boton(body(), QStringLiteral("CmdAcciones_%1").arg(i), captions.at(i - 1));
        CmdAcciones.add(i, b);
        botones->addWidget(b);
    }

    auto *layout = new QVBoxLayout(body());
    layout->addWidget(Frame1);
    layout->addWidget(txtBusqueda);
    layout->addWidget(MSHFlexGrid1, 1);
    layout->addWidget(Text1);
    layout->addLayout(botones);

    AdodcProveedores = new DataControl(body());
    AdodcInutil = new DataControl(body());
    AdodcProveedores->bind(Text1, QStringLiteral("Id_Pro"));

    keys::onKeyPress(txtBusqueda, [this](int &k) { txtBusqueda_KeyPress(k); });
    connect(txtBusqueda, &QLineEdit::textChanged, this, handler([this] { txtBusqueda_Change(); }));
    connect(MSHFlexGrid1, &FlexGrid::EnterCell, this, handler([this] { MSHFlexGrid1_EnterCell(); }));
    connect(MSHFlexGrid1, &FlexGrid::DblClick, this, handler([this] { MSHFlexGrid1_DblClick(); }));
    CmdAcciones.connect(&QPushButton::clicked, this, [this](int i) { CmdAcciones_Click(i); });
    connect(CmdNuevo, &QPushButton::clicked, this, handler([this] { CmdNuevo_Click(); }));
    resize(600, 460);
}

void BusquedaProveedores::Form_Load()
{
    using busqueda::paso;
    centre();
    MSHFlexGrid1->setDataSource(AdodcInutil);
    paso([this] {
        AdodcProveedores->setConnectionString(conexion(loadedForm<Menu>()->panelRuta()));
        AdodcProveedores->setRecordSource(ConsultaInicial);
        AdodcProveedores->Refresh();
    });
    const Recordset *rs = AdodcProveedores->recordset();
    if (rs && rs->hasRows())
        MSHFlexGrid1->setDataSource(AdodcProveedores);
    else
        CmdAcciones[1]->setEnabled(false);
}

void BusquedaProveedores::Form_Activate()
{
    MSHFlexGrid1->setColWidth(0, 0);
    MSHFlexGrid1->setColWidth(2, 1200);
    MSHFlexGrid1->setColWidth(3, 3905);
}

void BusquedaProveedores::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    if (abierta(LlamadoDesde))
        LlamadoDesde->setEnabled(true);
    try {
        AdodcProveedores->Close();
    } catch (const DbError &) {
    }
}

void BusquedaProveedores::txtBusqueda_Change()
{
    using busqueda::paso;
    MSHFlexGrid1->setDataSource(AdodcInutil);
    int opcion = 2;
    for (int i : Option1.indexes()) {
        if (Option1[i]->isChecked()) {
            opcion = i;
            break;
        }
    }
    // "Apellido": a later word of the name begins with the text.
    const QString patron = (opcion == OpcionApellido ? QStringLiteral("% ") : QString())
                           + busqueda::literal(txtBusqueda->text()) + QLatin1Char('%');
    paso([&] {
        AdodcProveedores->setRecordSource(Consultas[opcion], {patron});
        AdodcProveedores->Refresh();
    });
    const Recordset *rs = AdodcProveedores->recordset();
    if (rs && rs->isOpen() && rs->hasRows())
        MSHFlexGrid1->setDataSource(AdodcProveedores);
}

void BusquedaProveedores::txtBusqueda_KeyPress(int &KeyAscii)
{
    keys::upperCase(KeyAscii);
}

void BusquedaProveedores::MSHFlexGrid1_EnterCell()
{
    // Grid row r shows record r: the supplier under the cursor becomes current, and Text1 holds its id.
    Recordset *rs = AdodcProveedores->recordset();
    if (!rs || !rs->isOpen() || MSHFlexGrid1->DataSource() != AdodcProveedores)
        return;
    bool ok = false;
    const qlonglong id = MSHFlexGrid1->TextMatrix(MSHFlexGrid1->Row(), 0).toLongLong(&ok);
    if (ok)
        rs->Find(QStringLiteral("Id_Pro=%1").arg(id), Recordset::FromFirst);
}

void BusquedaProveedores::MSHFlexGrid1_DblClick()
{
    CmdAcciones_Click(1);
}

void BusquedaProveedores::CmdAcciones_Click(int Index)
{
    if (Index == 1) {
        // The supplier under the cursor; a list emptied by a search has none, and nothing is handed on then.
        const Recordset *rs = AdodcProveedores->recordset();
        bool elegido = false;
        const qlonglong id = Text1->text().toLongLong(&elegido);
        elegido = elegido && rs && rs->isOpen() && rs->hasCurrent() && MSHFlexGrid1->DataSource() == AdodcProveedores;
        const QString I = QString::number(id);
        if (!elegido) {
            // Nothing to hand over.
        } else if (Desde == QLatin1String("Proveedores")) {
            Proveedores *proveedores = form<Proveedores>();
            if (proveedores->isLoaded())
                proveedores->colocar(id);
        } else if (Desde == QLatin1String("Compras")) {
            aCompras(id);
        } else if (Desde == QLatin1String("Informe")) {
            InformeConFormula1(QStringLiteral("{Proveedores.Id_Pro}=") + I,
                               settings::programFolder() + QStringLiteral("/VORNAARTICULOS.rpt"), true);
        } else {
            InformeConFormula(Desde + QStringLiteral(" and {Proveedores.Id_Pro}=") + I,
                              settings::programFolder() + QStringLiteral("/vornalentrp.rpt"), true);
        }
    }
    Unload();
}

// A new purchase entry for the supplier: the entry window takes this search's opener, and this search gives the
// entry window back its use when it closes, so the main window stays disabled until the purchase closes.
void BusquedaProveedores::aCompras(qint64 id)
{
    Compras *compras = form<Compras>();
    compras->LlamadoDesde = LlamadoDesde;
    compras->Show();
    LlamadoDesde = compras;
    compras->AdodcEntradas->setConnectionString(conexion(loadedForm<Menu>()->panelRuta()));
    compras->AdodcEntradas->setRecordSource(QStringLiteral("select * from Entradas where Id_Ent = -1"));
    compras->AdodcEntradas->Refresh();
    compras->AdodcProveedor->setConnectionString(conexion(loadedForm<Menu>()->panelRuta()));
    compras->AdodcProveedor->setRecordSource(QStringLiteral("select * from Proveedores where Id_Pro=?"), {id});
    compras->AdodcProveedor->Refresh();
}

void BusquedaProveedores::CmdNuevo_Click()
{
    Proveedores *proveedores = form<Proveedores>();
    // Opened from the supplier window itself, that window keeps its own opener.
    if (LlamadoDesde != proveedores)
        proveedores->LlamadoDesde = LlamadoDesde;
    proveedores->Show();
    proveedores->setEnabled(true);
    proveedores->CmdNuevo_Click();
    // The search's part ends here: closing it gives the supplier window (not the main window) back its use.
    LlamadoDesde = proveedores;
    Unload();
}
