/*
 * Pictures the supplier editor on its data and history tabs, the supplier search as a purchase
 * entry opens it, a purchase entry with three lines and the list of purchases. The search is shown
 * with Desde "Compras" and the main window disabled, and accepting its row 2 leads to the purchase
 * window that form<Compras>() then returns. The main window is enabled again only after the list
 * is unloaded.
 */
#include "capturas.h"

#include "busquedaproveedores.h"
#include "compras.h"
#include "database.h"
#include "application.h"
#include "flexgrid.h"
#include "listcompras.h"
#include "menu.h"
#include "proveedores.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

void capturasCompras(Menu *menu)
{
    Proveedores *proveedores = form<Proveedores>();
    menu->openWindow(proveedores);
    proveedores->KewlButtons1[2]->click();
    guardar(proveedores, QStringLiteral("proveedores-datos"));
    proveedores->SSTab1->setCurrentIndex(1);
    guardar(proveedores, QStringLiteral("proveedores-historial"));
    proveedores->Unload();

    BusquedaProveedores *busqueda = form<BusquedaProveedores>();
    busqueda->Desde = QStringLiteral("Compras");
    busqueda->LlamadoDesde = menu;
    // Disabled as an opener's window would be; setEnabled(true) at the end restores it.
    menu->setEnabled(false);
    busqueda->Show();
    guardar(busqueda, QStringLiteral("busquedaproveedores"));
    busqueda->MSHFlexGrid1->setRow(2);
    busqueda->run([busqueda] {
        busqueda->MSHFlexGrid1_EnterCell();
        busqueda->CmdAcciones_Click(1);
    });

    // A purchase entry with three lines, one of them sent to a work order.
    Compras *compras = form<Compras>();
    compras->TxtNAlbaran->setText(QStringLiteral("ALB-2041"));
    // One line per code found: fewer than three articles give fewer lines, and unidades has an
    // entry for each of the three.
    const QList<QVariantList> codigos = Database::open(RutaBD)->rows(QStringLiteral("select Codigo from Articulos order by Id_Art limit 3"));
    const char *unidades[] = {"4", "2,5", "150"};
    for (int i = 0; i < codigos.size(); ++i) {
        compras->TxtCodArt->setText(codigos.at(i).value(0).toString());
        compras->TxtUnidades->setText(QString::fromUtf8(unidades[i]));
        // Description and price get placeholders only when the code left them empty.
        if (compras->TxtArticulo->text().isEmpty())
            compras->TxtArticulo->setText(QStringLiteral("ARTÍCULO"));
        if (compras->TxtPrecUnidad->text().isEmpty())
            compras->TxtPrecUnidad->setText(QStringLiteral("12,5"));
        // Only the second line (i == 1) carries a 10 discount.
        compras->TxtDescArt->setText(i == 1 ? QStringLiteral("10") : QStringLiteral("0"));
        compras->run([compras] { compras->KewlButtons5_Click(); });
    }
    guardar(compras, QStringLiteral("compras"));
    // Marked as saved so Unload closes without asking about the unsaved lines.
    compras->Guardado = true;
    compras->Unload();

    ListCompras *lista = form<ListCompras>();
    menu->openWindow(lista);
    guardar(lista, QStringLiteral("listcompras"));
    lista->Unload();
    menu->setEnabled(true);
}
