// Pictures of the article windows: the editor on each of its tabs, the quick creation and the picker.
#include "altaarticulos.h"
#include "application.h"
#include "articulos.h"
#include "busquedaarticulos.h"
#include "capturas.h"
#include "database.h"
#include "menu.h"
#include "numbering.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

void capturasArticulos(Menu *menu)
{
    // The article with the richest history of the demonstration workshop.
    const qlonglong id = Database::open(RutaBD)
                             ->scalar(QStringLiteral("select a.Id_Art from Articulos a where exists (select 1 from Entradas e where "
                                                     "e.Id_Art = a.Id_Art) and exists (select 1 from MaterialesODT m where "
                                                     "m.NArticulo = a.Codigo) order by (select count(*) from Salidas s where "
                                                     "s.Id_Art = a.Id_Art) desc limit 1"))
                             .toLongLong();

    Articulos *articulos = form<Articulos>();
    menu->openWindow(articulos);
    articulos->goToRecord(id);
    guardar(articulos, QStringLiteral("articulos"));
    articulos->SSTab1->setCurrentIndex(1);
    const QStringList pestanas = {QStringLiteral("articulos-historial-entradas"), QStringLiteral("articulos-historial-recambios"),
                                  QStringLiteral("articulos-historial-reparaciones")};
    for (int t = 0; t < pestanas.size(); ++t) {
        articulos->SSTab2->setCurrentIndex(t);
        guardar(articulos, pestanas.at(t));
    }
    articulos->SSTab1->setCurrentIndex(0);
    // New codes as on the last day of the demonstration workshop.
    numbering::setToday(QDate(2008, 5, 31));
    articulos->CmdNuevo->click();
    QTest::keyClicks(articulos->txtDescripcion, QStringLiteral("ESCOBILLA LIMPIAPARABRISAS 600 MM"));
    QTest::keyClicks(articulos->txtStockM, QStringLiteral("4"));
    QTest::keyClicks(articulos->txtStockA, QStringLiteral("2"));
    QTest::keyClicks(articulos->txtPrecioVenta, QStringLiteral("14,90"));
    guardar(articulos, QStringLiteral("articulos-nuevo"));
    articulos->CmdCancelar->click();
    numbering::setToday(QDate());

    articulos->CmdBuscarArt->click();
    BusquedaArticulos *busqueda = form<BusquedaArticulos>();
    busqueda->Option1[1]->click();
    QTest::keyClicks(busqueda->txtBusqueda, QStringLiteral("FIL"));
    if (busqueda->MSHFlexGrid1->Rows() > 3) {
        busqueda->MSHFlexGrid1->setRow(3);
        busqueda->MSHFlexGrid1_EnterCell();
    }
    guardar(busqueda, QStringLiteral("busquedaarticulos"));
    busqueda->CmdAcciones[2]->click();
    articulos->CmdSalir->click();

    // The quick creation as a document editor opens it, with the code typed there.
    AltaArticulos *alta = form<AltaArticulos>();
    alta->LlamadoDesde = menu;
    alta->Show();
    alta->TxtCodigo->setText(QStringLiteral("BOS-0986"));
    QTest::keyClicks(alta->txtDescripcion, QStringLiteral("PASTILLAS FRENO DELANTERAS"));
    QTest::keyClicks(alta->txtStockA, QStringLiteral("4"));
    QTest::keyClicks(alta->txtPrecioVenta, QStringLiteral("38"));
    if (alta->ComboProveedor->count() > 0)
        alta->ComboProveedor->setCurrentIndex(0);
    guardar(alta, QStringLiteral("altaarticulos"));
    alta->CmdSalir->click();
}
