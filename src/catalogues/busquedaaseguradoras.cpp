#include "busquedaaseguradoras.h"

#include "fechas.h"
#include "frmaseguradoras.h"

using passover::step;

BusquedaAseguradoras::BusquedaAseguradoras()
    : SearchWindow({
          .gridName = QStringLiteral("Aseguradoras"),
          .minimumSize = QSize(480, 300),
          .idField = QStringLiteral("Id_Ase"),
          .widths = {{0, 0}, {2, 3800}},
          .sorting = Sorting::KeptWhileRunning,
          .noSelectWhenEmpty = true,
          .reportOnOpen = true,
          // The list leaves its opener as it found it: the editor and the main window stay usable meanwhile.
          .returnUse = false,
          .size = QSize(560, 440),
      })
{
    setObjectName(QStringLiteral("BusquedaAseguradoras"));
    setWindowTitle(QStringLiteral("Listado de Aseguradoras"));
}

void BusquedaAseguradoras::createControls()
{
    AdodcAseguradoras = new DataControl(body());
    AdodcAseguradoras->setObjectName(QStringLiteral("AdodcAseguradoras"));
    SearchWindow::createControls();
}

QString BusquedaAseguradoras::initialQuery(QVariantList &) const
{
    return QStringLiteral("select Id_Ase, Codigo, Nombre from Aseguradoras");
}

void BusquedaAseguradoras::Form_Unload(bool &cancel)
{
    Destino.clear();
    SearchWindow::Form_Unload(cancel);
}

qlonglong BusquedaAseguradoras::aseguradoraElegida() const
{
    if (MSHFlexGrid1->DataSource() != AdodcAseguradoras || MSHFlexGrid1->Row() < 1)
        return 0;
    bool ok = false;
    const qlonglong id = MSHFlexGrid1->TextMatrix(MSHFlexGrid1->Row(), 0).toLongLong(&ok);
    return ok ? id : 0;
}

// The insurer editor shows the insurer; a closed editor is not loaded for it.
void BusquedaAseguradoras::moverEditor(qlonglong id)
{
    frmAseguradoras *editor = form<frmAseguradoras>();
    if (!editor->isLoaded())
        return;
    editor->releaseEditing();
    step([&] {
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
        // The dialog opens for this list's opener, which stays as it is; the list stays open.
        Fechas *fechas = form<Fechas>();
        openChildFor(LlamadoDesde, fechas, true);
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
