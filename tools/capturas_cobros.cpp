/*
 * Pictures the collection manager and its payment window, then the bank receipts, free invoices
 * and commission invoices for the client with the most unpaid work-order invoices, each followed
 * by its list and a printed preview. Both fixed todays are set to the workshop's last day at the
 * start and cleared at the end. Each document window is reached by a toolbar button whose client
 * search elegirCliente answers, and its lines are added through linea. Setting proximaVista just
 * before an Imprimir click names the preview that click shows.
 */
#include "capturas.h"

#include "application.h"
#include "busquedaclientes.h"
#include "database.h"
#include "entregas.h"
#include "factcomisiones.h"
#include "factlibres.h"
#include "gestorcobros.h"
#include "listadorecibos.h"
#include "listcomisiones.h"
#include "listfaclibres.h"
#include "menu.h"
#include "numbering.h"
#include "opcentrada.h"
#include "recibos.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// Accepts a client in the client search opened by a toolbar button.
void elegirCliente(int id)
{
    // The search is read through form<BusquedaClientes>() after the toolbar button opened it; Find
    // from the first record moves its recordset to the client, and CmdAcciones[1] accepts whatever
    // row is current, so with no recordset the click goes ahead unmoved.
    BusquedaClientes *busqueda = form<BusquedaClientes>();
    if (Recordset *rs = busqueda->AdodcClientes->recordset())
        rs->Find(QStringLiteral("Id_Cli=%1").arg(id), Recordset::FromFirst);
    busqueda->CmdAcciones[1]->click();
}

// Fills the concept, units and price fields and clicks the add button, so each call adds one line;
// the same three fields serve the next call.
void linea(QLineEdit *concepto, QLineEdit *unidades, QLineEdit *precio, QPushButton *anadir, const QString &c,
           const QString &u, const QString &p)
{
    concepto->setText(c);
    unidades->setText(u);
    precio->setText(p);
    anadir->click();
}

}  // namespace

void capturasCobros(Menu *menu)
{
    auto db = Database::open(RutaBD);
    // The demonstration workshop's today.
    numbering::setToday(QDate(2008, 5, 31));
    OpcEntrada::setToday(QDate(2008, 5, 31));

    menu->Toolbar1_ButtonClick(QStringLiteral("G. Cobros"));
    GestorCobros *gestor = form<GestorCobros>();
    guardar(gestor, QStringLiteral("gestorcobros"));
    // Row 0 is the header; the first row whose columns 5 and 6 both differ from "0,00" is chosen,
    // e.g. a row with "120,00" and "0,00" is skipped; with none, the current row stays.
    for (int r = 1; r < gestor->MSHFactRep->Rows(); ++r) {
        if (gestor->MSHFactRep->TextMatrix(r, 5) != QLatin1String("0,00")
            && gestor->MSHFactRep->TextMatrix(r, 6) != QLatin1String("0,00")) {
            gestor->MSHFactRep->setRow(r);
            break;
        }
    }
    gestor->CmdCobrar->click();
    guardar(form<Entregas>(), QStringLiteral("entregas"));
    form<Entregas>()->Unload();
    // The second tab is pictured as the spare-parts collections.
    gestor->SSTab1->setCurrentIndex(1);
    guardar(gestor, QStringLiteral("gestorcobros-recambios"));
    gestor->Unload();

    // Receipts for the client with most unpaid work-order invoices.
    const int cliente = db->scalar(QStringLiteral(
        "select ODTS.Id_Cli from FacturasODT inner join ODTS on ODTS.NFactura = FacturasODT.NFactura "
        "where FacturasODT.Pagado = 0 group by ODTS.Id_Cli order by count(*) desc")).toInt();
    menu->Toolbar1_ButtonClick(QStringLiteral("Recibos Bancarios"));
    elegirCliente(cliente);
    Recibos *recibos = form<Recibos>();
    // Row 1, column 1 is the first data cell; marking that row and recomputing the total shows a
    // selection in the picture.
    recibos->MSHReparaciones->setRow(1);
    recibos->MSHReparaciones->setCol(1);
    recibos->run([recibos] {
        recibos->MarcarFila(recibos->MSHReparaciones);
        recibos->CalcularTotalSeleccion();
    });
    recibos->ComboFormaPago->setCurrentIndex(recibos->ComboFormaPago->findText(QStringLiteral("30-60-90 DÍAS")));
    // QComboBox::setCurrentIndex does not emit activated, so it is emitted here to run the
    // window's handler for the chosen payment method.
    emit recibos->ComboFormaPago->activated(recibos->ComboFormaPago->currentIndex());
    guardar(recibos, QStringLiteral("recibos"));
    recibos->Unload();

    ListadoRecibos *listado = form<ListadoRecibos>();
    menu->openWindow(listado);
    guardar(listado, QStringLiteral("listadorecibos"));
    // The first receipt is selected through its cell handler before printing, so the preview is of
    // that receipt.
    listado->MSHRecibos->setRow(1);
    listado->MSHRecibos->setCol(2);
    listado->run([listado] { listado->MSHRecibos_EnterCell(); });
    *proximaVista = QStringLiteral("recibo");
    listado->CmdImprimir->click();
    listado->Unload();

    menu->Toolbar1_ButtonClick(QStringLiteral("Facturas Libres"));
    elegirCliente(cliente);
    FactLibres *libre = form<FactLibres>();
    linea(libre->TxtConcepto, libre->TxtUnidades, libre->TxtPrecUnidad, libre->KewlButtons5,
          QStringLiteral("ALQUILER DE ELEVADOR"), QStringLiteral("3"), QStringLiteral("10,10"));
    linea(libre->TxtConcepto, libre->TxtUnidades, libre->TxtPrecUnidad, libre->KewlButtons5,
          QStringLiteral("GESTION DE ITV"), QStringLiteral("1"), QStringLiteral("45"));
    // The two lines add up to 3 × 10,10 + 45 = 75,30 before this 10 discount.
    libre->TxtDto->setText(QStringLiteral("10"));
    guardar(libre, QStringLiteral("factlibres"));
    libre->Unload();

    ListFacLibres *libres = form<ListFacLibres>();
    menu->openWindow(libres);
    guardar(libres, QStringLiteral("listfaclibres"));
    libres->MSHFacturas->setRow(1);
    *proximaVista = QStringLiteral("factura-libre");
    libres->CmdImprimir->click();
    libres->Unload();

    menu->Toolbar1_ButtonClick(QStringLiteral("Facturas Comisiones"));
    elegirCliente(cliente);
    FactComisiones *comision = form<FactComisiones>();
    linea(comision->TxtConcepto, comision->TxtUnidades, comision->TxtPrecUnidad, comision->KewlButtons5,
          QStringLiteral("COMISION POR VENTA DE VEHICULO"), QStringLiteral("1"), QStringLiteral("33,333"));
    linea(comision->TxtConcepto, comision->TxtUnidades, comision->TxtPrecUnidad, comision->KewlButtons5,
          QStringLiteral("COMISION SEGURO"), QStringLiteral("1"), QStringLiteral("1200"));
    guardar(comision, QStringLiteral("factcomisiones"));
    comision->Unload();

    ListComisiones *comisiones = form<ListComisiones>();
    menu->openWindow(comisiones);
    guardar(comisiones, QStringLiteral("listcomisiones"));
    comisiones->MSHFacturas->setRow(1);
    *proximaVista = QStringLiteral("factura-comisiones");
    comisiones->CmdImprimir->click();
    comisiones->Unload();

    // Empty dates clear both fixed todays set at the start.
    numbering::setToday(QDate());
    OpcEntrada::setToday(QDate());
}
