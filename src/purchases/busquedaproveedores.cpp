#include "busquedaproveedores.h"

#include "compras.h"
#include "controls.h"
#include "invoices.h"
#include "informes.h"
#include "proveedores.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The search statements by option; the typed text follows as a bound LIKE pattern that matches it literally.
const QString Consultas[] = {
    QStringLiteral("select Id_Pro,Codigo_Pro as Código,NIF,Nombre from Proveedores where Codigo_Pro like ? escape '\\'"),
    QStringLiteral("select Id_Pro,Codigo_Pro as Código,NIF,Nombre from Proveedores where NIF like ? escape '\\'"),
    QStringLiteral("select Id_Pro,Codigo_Pro as Código,NIF,Nombre from Proveedores where Nombre like ? escape '\\'"),
};

}  // namespace

BusquedaProveedores::BusquedaProveedores()
    : SearchWindow({
          .options = {{0, QStringLiteral("Código"), Consultas[0]},
                      {1, QStringLiteral("NIF"), Consultas[1]},
                      {2, QStringLiteral("Nombre"), Consultas[2]},
                      // A later word of the name begins with the text.
                      {3, QStringLiteral("Apellido"), Consultas[2], QStringLiteral("% ")}},
          .checked = 2,
          .gridName = QStringLiteral("Proveedores"),
          .minimumSize = QSize(520, 300),
          .idField = QStringLiteral("Id_Pro"),
          .hiddenName = QStringLiteral("Text1"),
          .widths = {{0, 0}, {2, 1200}, {3, 3905}},
          .noSelectWhenEmpty = true,
          .size = QSize(600, 460),
      })
{
    setObjectName(QStringLiteral("BusquedaProveedores"));
    setWindowTitle(QStringLiteral("Búsqueda de Proveedores"));
}

void BusquedaProveedores::createControls()
{
    AdodcProveedores = new DataControl(body());
    SearchWindow::createControls();
}

// "Nuevo Proveedor" at the left of "Seleccionar" and "Salir".
void BusquedaProveedores::footer(QVBoxLayout *layout)
{
    auto *botones = new QHBoxLayout;
    CmdNuevo = controls::button(body(), QStringLiteral("CmdNuevo"), QStringLiteral("Nuevo Proveedor"));
    botones->addWidget(CmdNuevo);
    actionButtons(botones);
    layout->addLayout(botones);
    connect(CmdNuevo, &QPushButton::clicked, this, handler([this] { CmdNuevo_Click(); }));
}

QString BusquedaProveedores::initialQuery(QVariantList &) const
{
    return QStringLiteral("select Id_Pro,Codigo_Pro as Código,NIF,Nombre from Proveedores order by Codigo_Pro asc");
}

void BusquedaProveedores::accept()
{
    // The supplier under the cursor; a list emptied by a search has none, and nothing is handed on then.
    const Recordset *rs = AdodcProveedores->recordset();
    bool elegido = false;
    const qlonglong id = Text1->text().toLongLong(&elegido);
    elegido = elegido && rs && rs->isOpen() && rs->hasCurrent() && MSHFlexGrid1->DataSource() == AdodcProveedores;
    if (!elegido) {
        // Nothing to hand over.
    } else if (Desde == QLatin1String("Proveedores")) {
        Proveedores *proveedores = form<Proveedores>();
        if (proveedores->isLoaded())
            proveedores->goToRecord(id);
    } else if (Desde == QLatin1String("Compras")) {
        aCompras(id);
    } else if (Desde == QLatin1String("Informe")) {
        InformeConFormula1(invoices::formula(QStringLiteral("{Proveedores.Id_Pro}"), id),
                           invoices::templatePath(QStringLiteral("VORNAARTICULOS.rpt")), true);
    } else {
        InformeConFormula(Desde + QStringLiteral(" and ") + invoices::formula(QStringLiteral("{Proveedores.Id_Pro}"), id),
                          invoices::templatePath(QStringLiteral("vornalentrp.rpt")), true);
    }
}

// A new purchase entry for the supplier: the entry window takes this search's opener, so the main window stays
// disabled until the purchase closes.
void BusquedaProveedores::aCompras(qint64 id)
{
    Compras *compras = form<Compras>();
    handOver(compras);
    compras->AdodcEntradas->setRecordSource(QStringLiteral("select * from Entradas where Id_Ent = -1"));
    compras->AdodcEntradas->Refresh();
    compras->AdodcProveedor->setRecordSource(QStringLiteral("select * from Proveedores where Id_Pro=?"), {id});
    compras->AdodcProveedor->Refresh();
}

void BusquedaProveedores::CmdNuevo_Click()
{
    Proveedores *proveedores = form<Proveedores>();
    // Opened from the supplier window itself, that window keeps its own opener. Otherwise it takes this search's
    // opener as it is (a listing's search leaves the main window usable), and closing this search gives the
    // supplier window (not the main window) back its use.
    if (LlamadoDesde != proveedores)
        handOver(proveedores, true);
    else
        proveedores->Show();
    proveedores->setEnabled(true);
    proveedores->CmdNuevo_Click();
    Unload();
}
