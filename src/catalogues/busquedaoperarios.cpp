#include "busquedaoperarios.h"

#include "aplicacion.h"
#include "busqueda.h"
#include "keys.h"
#include "menu.h"
#include "operarios.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using busqueda::paso;

namespace {

const QString ConsultaInicial =
    QStringLiteral("select Id_Ope,Codigo,Nombre,Departamento from Operarios order by Codigo asc");

// The search statements by option; the typed text follows as a bound LIKE pattern that finds what it says.
const QString Consulta = QStringLiteral("select Id_Ope,Codigo,Nombre,Departamento from Operarios where %1 like ? escape '\\'");
constexpr int OpcionCodigo = 0;
constexpr int OpcionNombre = 2;
constexpr int OpcionApellido = 3;
constexpr int OpcionDepartamento = 4;

}  // namespace

BusquedaOperarios::BusquedaOperarios()
{
    setObjectName(QStringLiteral("BusquedaOperarios"));
    setWindowTitle(QStringLiteral("Búsqueda de Operarios"));
}

void BusquedaOperarios::createControls()
{
    Frame1 = new QGroupBox(QStringLiteral("Busqueda por:"), body());
    auto *opciones = new QHBoxLayout(Frame1);
    Option1.clear();
    const QList<std::pair<int, QString>> textos = {{OpcionCodigo, QStringLiteral("Código")},
                                                   {OpcionNombre, QStringLiteral("Nombre")},
                                                   {OpcionApellido, QStringLiteral("Apellido")},
                                                   {OpcionDepartamento, QStringLiteral("Departamento")}};
    for (const auto &[indice, texto] : textos) {
        auto *o = new QRadioButton(texto, Frame1);
        o->setObjectName(QStringLiteral("Option1_%1").arg(indice));
        Option1.add(indice, o);
        opciones->addWidget(o);
    }
    Option1[OpcionNombre]->setChecked(true);

    txtBusqueda = new QLineEdit(body());
    txtBusqueda->setObjectName(QStringLiteral("txtBusqueda"));
    txtBusqueda->setAccessibleName(QStringLiteral("Búsqueda"));

    MSHFlexGrid1 = new FlexGrid(body());
    MSHFlexGrid1->setObjectName(QStringLiteral("MSHFlexGrid1"));
    MSHFlexGrid1->setAccessibleName(QStringLiteral("Operarios"));
    MSHFlexGrid1->setMinimumSize(560, 300);

    Text1 = new QLineEdit(body());
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAccessibleName(QStringLiteral("Id_Ope"));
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

    AdodcOperarios = new DataControl(body());
    AdodcOperarios->setObjectName(QStringLiteral("AdodcOperarios"));
    AdodcInutil = new DataControl(body());
    AdodcInutil->setObjectName(QStringLiteral("AdodcInutil"));
    AdodcOperarios->bind(Text1, QStringLiteral("Id_Ope"));

    keys::onKeyPress(txtBusqueda, [this](int &k) { txtBusqueda_KeyPress(k); });
    connect(txtBusqueda, &QLineEdit::textChanged, this, handler([this] { txtBusqueda_Change(); }));
    connect(MSHFlexGrid1, &FlexGrid::DblClick, this, handler([this] { MSHFlexGrid1_DblClick(); }));
    connect(MSHFlexGrid1, &FlexGrid::EnterCell, this, handler([this] { MSHFlexGrid1_EnterCell(); }));
    CmdAcciones.connect(&QPushButton::clicked, this, [this](int i) { CmdAcciones_Click(i); });
    resize(640, 480);
}

void BusquedaOperarios::Form_Load()
{
    centre();
    paso([this] {
        AdodcOperarios->setConnectionString(conexion(loadedForm<Menu>()->panelRuta()));
        AdodcOperarios->setRecordSource(ConsultaInicial);
        AdodcOperarios->Refresh();
    });
    MSHFlexGrid1->setDataSource(AdodcInutil);
    const Recordset *rs = AdodcOperarios->recordset();
    if (rs && rs->hasRows())
        MSHFlexGrid1->setDataSource(AdodcOperarios);
}

void BusquedaOperarios::Form_Activate()
{
    MSHFlexGrid1->setColWidth(0, 0);
    MSHFlexGrid1->setColWidth(2, 3800);
    MSHFlexGrid1->setColWidth(3, 1400);
}

void BusquedaOperarios::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    if (LlamadoDesde)
        LlamadoDesde->setEnabled(true);
    paso([this] { AdodcOperarios->Close(); });
}

void BusquedaOperarios::txtBusqueda_Change()
{
    MSHFlexGrid1->setDataSource(AdodcInutil);
    int opcion = -1;
    for (int i : {OpcionCodigo, OpcionNombre, OpcionApellido, OpcionDepartamento}) {
        if (Option1[i]->isChecked()) {
            opcion = i;
            break;
        }
    }
    const QString texto = busqueda::literal(txtBusqueda->text());
    QString columna = QStringLiteral("Nombre");
    QString patron = texto + QLatin1Char('%');
    if (opcion == OpcionCodigo) {
        columna = QStringLiteral("Codigo");
    } else if (opcion == OpcionApellido) {
        // A later word of the name begins with the text.
        patron = QStringLiteral("% ") + patron;
    } else if (opcion == OpcionDepartamento) {
        columna = QStringLiteral("Departamento");
    }
    if (opcion >= 0)
        paso([&] { AdodcOperarios->setRecordSource(Consulta.arg(columna), {patron}); });
    paso([this] { AdodcOperarios->Refresh(); });
    const Recordset *rs = AdodcOperarios->recordset();
    if (rs && rs->hasRows())
        MSHFlexGrid1->setDataSource(AdodcOperarios);
}

void BusquedaOperarios::txtBusqueda_KeyPress(int &KeyAscii)
{
    keys::upperCase(KeyAscii);
}

void BusquedaOperarios::MSHFlexGrid1_EnterCell()
{
    Recordset *rs = AdodcOperarios->recordset();
    if (!rs || !rs->isOpen() || MSHFlexGrid1->DataSource() != AdodcOperarios)
        return;
    // The grid shows the rows the list knows of; its count may still be on its way.
    const int fila = MSHFlexGrid1->Row();
    if (rs->hasPosition(fila))
        rs->setAbsolutePosition(fila);
}

void BusquedaOperarios::MSHFlexGrid1_DblClick()
{
    CmdAcciones_Click(1);
}

void BusquedaOperarios::CmdAcciones_Click(int Index)
{
    if (Index == 1) {
        // The staff member of the current row; an empty list hands nothing over.
        bool elegido = false;
        const qlonglong id = Text1->text().toLongLong(&elegido);
        Operarios *editor = form<Operarios>();
        if (elegido && MSHFlexGrid1->DataSource() == AdodcOperarios && editor->isLoaded()) {
            paso([&] {
                if (Recordset *rs = editor->AdodcOperarios->recordset())
                    rs->Find(QStringLiteral("Id_Ope =%1").arg(id), Recordset::FromFirst);
            });
        }
    }
    Unload();
}
