#include "capturas.h"

#include "application.h"
#include "database.h"
#include "facturacionodt.h"
#include "listodt.h"
#include "menu.h"
#include "numbering.h"

#include "opcentrada.h"

#include <QLineEdit>
#include <QTabWidget>

// The work-order list on the demonstration workshop, one picture per tab, and the two windows that choose work
// orders to invoice.
void capturasFacturacionOrdenes(Menu *menu)
{
    numbering::setToday(QDate(2008, 5, 31));
    auto db = Database::open(RutaBD);

    ListOdt *lista = form<ListOdt>();
    menu->openWindow(lista);
    const QStringList nombres = {QStringLiteral("listodt-ordenes"), QStringLiteral("listodt-presupuestos"),
                                 QStringLiteral("listodt-internas")};
    for (int t = 0; t < nombres.size(); ++t) {
        lista->SSTab1->setCurrentIndex(t);
        guardar(lista, nombres.at(t));
    }
    const QString numero = lista->txtProxFact->text();
    const QString fecha = lista->OpcProxFecha->Text();
    lista->Unload();

    // One invoice for several work orders: the client with the most uninvoiced work orders, one of them chosen.
    const int idCliente = db->scalar(QStringLiteral(
        "SELECT Id_Cli FROM ODTS WHERE NFactura='No' AND Interna='No' GROUP BY Id_Cli ORDER BY count(*) DESC, Id_Cli")).toInt();
    UnifacturaODT *uni = form<UnifacturaODT>();
    uni->Id_Cli = idCliente;
    uni->NumFact = numero;
    uni->Fecha = fecha;
    menu->openChild(uni);
    uni->run([uni] { uni->Cmd_Click(); });
    guardar(uni, QStringLiteral("unifacturaodt"));
    uni->Unload();

    // The batch window with two work orders chosen.
    MultiFacturaODT *multi = form<MultiFacturaODT>();
    multi->Id_Cli = 1;
    multi->NumFact = numero;
    multi->Fecha = fecha;
    menu->openChild(multi);
    multi->run([multi] { multi->Cmd_Click(); multi->Cmd_Click(); });
    guardar(multi, QStringLiteral("multifacturaodt"));
    multi->Unload();
    menu->setEnabled(true);
    numbering::setToday(QDate());
}
