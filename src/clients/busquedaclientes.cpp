#include "busquedaclientes.h"

#include "busquedavehiculos.h"
#include "clientes.h"
#include "invoices.h"
#include "fechas.h"
#include "informes.h"

#include <QHash>
#include <QLineEdit>

namespace {

// The search statements by option; the typed text follows as a bound LIKE pattern.
const QString Consultas[] = {
    QStringLiteral("select Id_Cli,Codigo,NIF,Nombre from Clientes where Codigo like ? escape '\\'"),
    QStringLiteral("select Id_Cli,Codigo,NIF,Nombre from Clientes where NIF like ? escape '\\'"),
    QStringLiteral("select Id_Cli,Codigo,NIF,Nombre from Clientes where Nombre like ? escape '\\'"),
    QStringLiteral("SELECT Clientes.Id_Cli,Codigo,NIF,Nombre FROM Clientes INNER JOIN Vehiculos ON "
                   "Clientes.Id_Cli = Vehiculos.Id_Cli where Vehiculos.Matricula like ? escape '\\'"),
};

}  // namespace

BusquedaClientes::BusquedaClientes()
    : SearchWindow({
          .options = {{0, QStringLiteral("Código"), Consultas[0]},
                      {1, QStringLiteral("NIF"), Consultas[1]},
                      {2, QStringLiteral("Nombre"), Consultas[2]},
                      // A later word of the name begins with the text.
                      {3, QStringLiteral("Apellido"), Consultas[2], QStringLiteral("% ")},
                      {4, QStringLiteral("Matricula"), Consultas[3]}},
          .gridName = QStringLiteral("Clientes"),
          .spareRow = true,
          .minimumSize = QSize(560, 300),
          .idField = QStringLiteral("Id_Cli"),
          .hiddenName = QStringLiteral("Id_Cli"),
          .widths = {{0, 0}, {2, 1200}, {3, 3700}},
          .sorting = Sorting::AscendingAtOpening,
          .noSelectWhenEmpty = true,
          .size = QSize(620, 480),
      })
{
    setObjectName(QStringLiteral("BusquedaClientes"));
    setWindowTitle(QStringLiteral("Búsqueda de Clientes"));
}

void BusquedaClientes::createControls()
{
    AdodcClientes = new DataControl(body());
    AdodcVehiculos = new DataControl(body());
    SearchWindow::createControls();
}

QString BusquedaClientes::initialQuery(QVariantList &) const
{
    return QStringLiteral("select Id_Cli,Codigo,NIF,Nombre from Clientes where Codigo like '%' order by Codigo asc");
}

bool BusquedaClientes::clientesVisible() const
{
    Clientes *c = form<Clientes>();
    return c->isLoaded() && c->isVisible();
}

void BusquedaClientes::colocarClientes(int id)
{
    passover::step([id] {
        form<Clientes>()->showClient(id);
    });
}

namespace {
QHash<QString, BusquedaClientes::Handoff> &entregas()
{
    static QHash<QString, BusquedaClientes::Handoff> registradas;
    return registradas;
}
}  // namespace

void BusquedaClientes::setHandoff(const QString &destino, Handoff entrega)
{
    entregas().insert(destino, std::move(entrega));
}

void BusquedaClientes::accept()
{
    using passover::step;
    // The chosen client. A search that left the list empty has none: nothing is handed over then.
    bool elegido = false;
    const int id = Text1->text().toInt(&elegido);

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
        step([&] { handOver(fechas, true); });
        step([&] { fechas->Cliente = id; });
    } else if (Destino == QLatin1String("ListVeh")) {
        step([&] {
            InformeConFormula1(invoices::formula(QStringLiteral("{Clientes.Id_Cli}"), id),
                               invoices::templatePath(QStringLiteral("VORNAVEHICULOSCLI.rpt")), true);
        });
    } else if (Destino == QLatin1String("CambioPropietario")) {
        cambiarPropietario(id);
    }
}

void BusquedaClientes::cambiarPropietario(int id)
{
    using passover::step;
    step([&] {
        AdodcVehiculos->setRecordSource(QStringLiteral("select * from Vehiculos where Id_Veh=?"), {IdCoche});
        AdodcVehiculos->Refresh();
    });
    step([&] {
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
    // A change of owner asked for and not carried out ends here: the next plain search must not do it.
    if (Destino == QLatin1String("CambioPropietario"))
        Destino = QStringLiteral("no");
    SearchWindow::Form_Unload(cancel);
}
