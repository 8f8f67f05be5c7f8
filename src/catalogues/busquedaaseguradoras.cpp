#include "busquedaaseguradoras.h"

#include "aplicacion.h"
#include "busqueda.h"
#include "fechas.h"
#include "frmaseguradoras.h"
#include "menu.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using busqueda::paso;

BusquedaAseguradoras::BusquedaAseguradoras()
{
    setObjectName(QStringLiteral("BusquedaAseguradoras"));
    setWindowTitle(QStringLiteral("Listado de Aseguradoras"));
}

void BusquedaAseguradoras::createControls()
{
    MSHFlexGrid1 = new FlexGrid(body());
    MSHFlexGrid1->setObjectName(QStringLiteral("MSHFlexGrid1"));
    MSHFlexGrid1->setAccessibleName(QStringLiteral("Aseguradoras"));
    MSHFlexGrid1->setMinimumSize(480, 300);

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
    layout->addWidget(MSHFlexGrid1, 1);
    layout->addLayout(botones);

    AdodcAseguradoras = new DataControl(body());
    AdodcAseguradoras->setObjectName(QStringLiteral("AdodcAseguradoras"));

    connect(MSHFlexGrid1, &FlexGrid::Click, this, handler([this] { MSHFlexGrid1_Click(); }));
    connect(MSHFlexGrid1, &FlexGrid::EnterCell, this, handler([this] { MSHFlexGrid1_EnterCell(); }));
    connect(MSHFlexGrid1, &FlexGrid::DblClick, this, handler([this] { MSHFlexGrid1_DblClick(); }));
    CmdAcciones.connect(&QPushButton::clicked, this, [this](int i) { CmdAcciones_Click(i); });
    resize(560, 440);
}

void BusquedaAseguradoras::Form_Load()
{
    centre();
    AdodcAseguradoras->setConnectionString(conexion(loadedForm<Menu>()->panelRuta()));
    AdodcAseguradoras->setRecordSource(QStringLiteral("select Id_Ase, Codigo, Nombre from Aseguradoras"));
    AdodcAseguradoras->Refresh();
    if (AdodcAseguradoras->recordset()->hasRows())
        MSHFlexGrid1->setDataSource(AdodcAseguradoras);
    else
        CmdAcciones[1]->setEnabled(false);
}

void BusquedaAseguradoras::Form_Activate()
{
    MSHFlexGrid1->setColWidth(0, 0);
    MSHFlexGrid1->setColWidth(2, 3800);
}

void BusquedaAseguradoras::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    Destino.clear();
    paso([this] { AdodcAseguradoras->Close(); });
}

void BusquedaAseguradoras::MSHFlexGrid1_Click()
{
    m_orden.clic(MSHFlexGrid1);
}

qlonglong BusquedaAseguradoras::aseguradoraElegida() const
{
    if (MSHFlexGrid1->DataSource() != AdodcAseguradoras || MSHFlexGrid1->Row() < 1)
        return 0;
    bool ok = false;
    const qlonglong id = MSHFlexGrid1->TextMatrix(MSHFlexGrid1->Row(), 0).toLongLong(&ok);
    return ok ? id : 0;
}

void BusquedaAseguradoras::MSHFlexGrid1_EnterCell()
{
    Recordset *rs = AdodcAseguradoras->recordset();
    const qlonglong id = aseguradoraElegida();
    // The rows may have been sorted: the insurer is looked for from the first record.
    if (rs && rs->isOpen() && id != 0)
        rs->Find(QStringLiteral("Id_Ase=%1").arg(id), Recordset::FromFirst);
}

// The insurer editor shows the insurer; a closed editor is not loaded for it.
void BusquedaAseguradoras::moverEditor(qlonglong id)
{
    frmAseguradoras *editor = form<frmAseguradoras>();
    if (!editor->isLoaded())
        return;
    editor->soltarEdicion();
    paso([&] {
        if (Recordset *rs = editor->AdodcAseguradoras->recordset())
            rs->Find(QStringLiteral("Id_Ase =%1").arg(id), Recordset::FromFirst);
    });
}

void BusquedaAseguradoras::CmdAcciones_Click(int Index)
{
    if (Index == 2) {
        Unload();
        return;
    }
    const qlonglong id = aseguradoraElegida();
    if (id == 0)
        return;
    if (Destino == QLatin1String("informes")) {
        Fechas *fechas = form<Fechas>();
        fechas->LlamadoDesde = LlamadoDesde;
        fechas->Show();
        fechas->Cliente = int(id);
    } else {
        moverEditor(id);
    }
}

void BusquedaAseguradoras::MSHFlexGrid1_DblClick()
{
    // For the listing a double click chooses as "Seleccionar" does.
    if (Destino == QLatin1String("informes")) {
        CmdAcciones_Click(1);
        return;
    }
    const qlonglong id = aseguradoraElegida();
    if (id == 0)
        return;
    moverEditor(id);
    Unload();
}
