/*
 * Pictures the work-order editor on each of its four tabs for the stored, uninvoiced order with
 * the most lines, then the print window for that order and the order search, both shown with the
 * main window as their opener. The editor part is skipped when the query finds no order or the
 * order cannot be opened; the print window is still given the number, even an empty one.
 */
#include "capturas.h"

#include "application.h"
#include "busquedaodts.h"
#include "database.h"
#include "form.h"
#include "frmimprodt.h"
#include "menu.h"
#include "odts.h"

#include <QTabWidget>

void capturasOrdenes(Menu *menu)
{
    // A stored order, not invoiced, with lines of every kind.
    const QString nodt = Database::open(RutaBD)
                             ->scalar(QStringLiteral(
                                 "select ODTS.NODT from ODTS where NFactura = 'No' and Id_Cli is not null order by "
                                 "(select count(*) from TrabajosRealizadosODT t where t.NODT = ODTS.NODT) + "
                                 "(select count(*) from MaterialesODT m where m.NODT = ODTS.NODT) + "
                                 "(select count(*) from LineasLibresODT l where l.nODT = ODTS.NODT) desc limit 1"))
                             .toString();
    // openStoredWorkOrder reports whether the editor opened; only then is form<ODTS>() read and
    // pictured.
    if (!nodt.isEmpty() && openStoredWorkOrder(nodt, menu, WorkOrderTab::WorkOrder)) {
        ODTS *editor = form<ODTS>();
        const QStringList nombres = {QStringLiteral("odts-orden"), QStringLiteral("odts-trabajos"),
                                     QStringLiteral("odts-materiales"), QStringLiteral("odts-libres")};
        for (int i = 0; i < nombres.size(); ++i) {
            // Tab i takes name i: orders, works, materials, free lines.
            editor->SSTab1->setCurrentIndex(i);
            guardar(editor, nombres.at(i));
        }
        // Back on the first tab before closing.
        editor->SSTab1->setCurrentIndex(0);
        // Closed without a question: nothing was changed.
        editor->Guardado = true;
        editor->Unload();
    }

    FrmImprODT *impr = form<FrmImprODT>();
    // The opener and the order number are set before Show.
    impr->LlamadoDesde = menu;
    impr->Nodt = nodt;
    impr->Show();
    guardar(impr, QStringLiteral("frmimprodt"));
    impr->Unload();

    BusquedaODTS *busqueda = form<BusquedaODTS>();
    busqueda->LlamadoDesde = menu;
    busqueda->Show();
    guardar(busqueda, QStringLiteral("busquedaodts"));
    busqueda->Unload();
}
