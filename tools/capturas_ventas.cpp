#include "capturas.h"

#include "application.h"
#include "database.h"
#include "facturacionventas.h"
#include "lvrecambios.h"
#include "menu.h"
#include "numbering.h"
#include "ventarecambios.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

// The counter-sale windows on the demonstration workshop: the editor with each stock label, the list of sales and
// the two windows that choose sales to invoice.
void capturasVentas(Menu *menu)
{
    numbering::setToday(QDate(2008, 5, 31));
    auto db = Database::open(RutaBD);

    // The list, as the toolbar opens it.
    LVRecambios *lista = form<LVRecambios>();
    menu->openWindow(lista);
    guardar(lista, QStringLiteral("ventas-lista"));

    // A sale reopened from the list; a line typed from stock, then one with a code no article has.
    const QString albaran = db->scalar(QStringLiteral(
        "SELECT Id_Alb FROM Albaranes WHERE NFactura='No' AND exists (select 1 from Salidas where Salidas.Id_Alb = "
        "Albaranes.Id_Alb) ORDER BY Id DESC")).toString();
    const QString articulo = db->scalar(QStringLiteral("SELECT Codigo FROM Articulos WHERE StockInicial > 2 ORDER BY Id_Art")).toString();
    lista->run([lista, albaran] {
        for (int r = 2; r < lista->MSHSalidas->Rows(); ++r)
            if (lista->MSHSalidas->TextMatrix(r, 1) == albaran) {
                lista->MSHSalidas->setRow(r);
                lista->MSHSalidas_EnterCell();
                break;
            }
        lista->CmdEditar_Click();
    });
    VentaRecambios *venta = form<VentaRecambios>();
    venta->TxtCodArt->setText(articulo);
    venta->TxtUnidades->setText(QStringLiteral("2"));
    guardar(venta, QStringLiteral("ventas-editor-almacen"));
    venta->TxtCodArt->setText(QStringLiteral("SIN-CODIGO"));
    venta->run([venta] { venta->TxtCodArt_LostFocus(); });
    venta->TxtArticulo->setText(QStringLiteral("MANO DE OBRA MONTAJE"));
    venta->TxtPrecUnidad->setText(QStringLiteral("25"));
    venta->setEnabled(true);
    guardar(venta, QStringLiteral("ventas-editor-sin-almacen"));
    venta->Guardado = true;  // nothing of the picture is kept
    venta->Unload();

    // One invoice for several sales of a client: the client of the sale above sells twice more at the counter, as
    // a user would enter it, and one of the pending sales is chosen.
    const int idCliente = db->scalar(QStringLiteral("SELECT Id_Cli FROM Albaranes WHERE Id_Alb=?"), {albaran}).toInt();
    const QStringList codigos = {articulo, db->scalar(QStringLiteral(
        "SELECT Codigo FROM Articulos WHERE StockInicial > 2 ORDER BY Id_Art DESC")).toString()};
    for (const QString &codigo : codigos) {
        menu->setEnabled(false);
        VentaRecambios::NuevaVenta(menu, idCliente);
        VentaRecambios *otra = form<VentaRecambios>();
        otra->TxtCodArt->setText(codigo);
        otra->TxtUnidades->setText(QStringLiteral("1"));
        otra->run([otra] { otra->KewlButtons5_Click(); });
        otra->run([otra] { otra->CmdGuardar_Click(); });
    }
    UnifacturaV *uni = form<UnifacturaV>();
    uni->Id_Cli = idCliente;
    uni->NumFact = QStringLiteral("FV08/05/00099");
    uni->Fecha = QStringLiteral("31/05/2008");
    menu->openChild(uni);
    uni->run([uni] { uni->Cmd_Click(); });
    guardar(uni, QStringLiteral("ventas-unifactura"));
    uni->Unload();

    MultiFacturaV *multi = form<MultiFacturaV>();
    multi->Id_Cli = 1;
    multi->NumFact = QStringLiteral("FV08/05/00099");
    multi->Fecha = QStringLiteral("31/05/2008");
    menu->openChild(multi);
    multi->run([multi] {
        multi->Cmd_Click();
        multi->Cmd_Click();
    });
    guardar(multi, QStringLiteral("ventas-multifactura"));
    multi->Unload();
    numbering::setToday(QDate());
}
