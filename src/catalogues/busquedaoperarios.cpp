#include "busquedaoperarios.h"

#include "operarios.h"

#include <QLineEdit>

using passover::step;

namespace {

// The search statements by option; the typed text follows as a bound LIKE pattern that finds what it says.
const QString Consulta =
    QStringLiteral("select Id_Ope,Codigo,Nombre,Departamento from Operarios where %1 like ? escape '\\'");

}  // namespace

BusquedaOperarios::BusquedaOperarios()
    : SearchWindow({
          .options = {{0, QStringLiteral("Código"), Consulta.arg(QStringLiteral("Codigo"))},
                      {2, QStringLiteral("Nombre"), Consulta.arg(QStringLiteral("Nombre"))},
                      // A later word of the name begins with the text.
                      {3, QStringLiteral("Apellido"), Consulta.arg(QStringLiteral("Nombre")), QStringLiteral("% ")},
                      {4, QStringLiteral("Departamento"), Consulta.arg(QStringLiteral("Departamento"))}},
          .checked = 2,
          .gridName = QStringLiteral("Operarios"),
          .minimumSize = QSize(560, 300),
          .idField = QStringLiteral("Id_Ope"),
          .hiddenName = QStringLiteral("Id_Ope"),
          .widths = {{0, 0}, {2, 3800}, {3, 1400}},
          .size = QSize(640, 480),
      })
{
    setObjectName(QStringLiteral("BusquedaOperarios"));
    setWindowTitle(QStringLiteral("Búsqueda de Operarios"));
}

void BusquedaOperarios::createControls()
{
    AdodcOperarios = new DataControl(body());
    AdodcOperarios->setObjectName(QStringLiteral("AdodcOperarios"));
    SearchWindow::createControls();
}

QString BusquedaOperarios::initialQuery(QVariantList &) const
{
    return QStringLiteral("select Id_Ope,Codigo,Nombre,Departamento from Operarios order by Codigo asc");
}

void BusquedaOperarios::accept()
{
    // The staff member of the current row; an empty list hands nothing over.
    bool elegido = false;
    const qlonglong id = Text1->text().toLongLong(&elegido);
    Operarios *editor = form<Operarios>();
    if (elegido && MSHFlexGrid1->DataSource() == AdodcOperarios && editor->isLoaded()) {
        step([&] {
            if (Recordset *rs = editor->AdodcOperarios->recordset())
                rs->Find(QStringLiteral("Id_Ope =%1").arg(id), Recordset::FromFirst);
        });
    }
}
