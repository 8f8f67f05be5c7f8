/*
 * Builds the article editing boxes and lists into a CajasArticulo holder, then sets up their keys.
 * crear must run before prepararTeclas, which reads the pointers that crear fills. Every box gets
 * EnterAsTab, the description and reference also get UpperCase, and the four number boxes get a
 * number kind through cifras::preparar.
 */
#include "cajasarticulo.h"

#include "cifras.h"
#include "controles.h"
#include "keys.h"

#include <QComboBox>
#include <QLineEdit>

namespace cajasarticulo {

void crear(QWidget *padre, CajasArticulo &c)
{
    using controles::caja;
    // The third argument, where given, limits the length: 15, 50 and 30 characters. The number
    // boxes take none.
    c.TxtCodigo = caja(padre, QStringLiteral("TxtCodigo"), 15);
    c.txtDescripcion = caja(padre, QStringLiteral("txtDescripcion"), 50);
    c.TxtReferencia = caja(padre, QStringLiteral("TxtReferencia"), 30);
    c.txtStockA = caja(padre, QStringLiteral("txtStockA"));
    c.txtStockM = caja(padre, QStringLiteral("txtStockM"));
    c.txtPrecioVenta = caja(padre, QStringLiteral("txtPrecioVenta"));
    c.TxtDescuento = caja(padre, QStringLiteral("TxtDescuento"));
    c.ComboUbicacion = controles::lista(padre, QStringLiteral("ComboUbicacion"));
    c.ComboFamilia = controles::lista(padre, QStringLiteral("ComboFamilia"));
    c.ComboProveedor = controles::lista(padre, QStringLiteral("ComboProveedor"));
}

void prepararTeclas(const CajasArticulo &c)
{
    keys::install(c.TxtCodigo, keys::EnterAsTab);
    for (QLineEdit *e : {c.txtDescripcion, c.TxtReferencia})
        keys::install(e, keys::EnterAsTab | keys::UpperCase);
    for (QLineEdit *e : {c.txtStockA, c.txtStockM, c.txtPrecioVenta, c.TxtDescuento})
        keys::install(e, keys::EnterAsTab);
    // Stock on hand reads as a quantity, the minimum as a whole number, the price as an amount and
    // the discount as a discount.
    cifras::preparar(c.txtStockA, typedbox::Kind::Quantity, cifras::Teclas::Cifras);
    cifras::preparar(c.txtStockM, typedbox::Kind::Whole, cifras::Teclas::Cifras);
    cifras::preparar(c.txtPrecioVenta, typedbox::Kind::Amount, cifras::Teclas::Cifras);
    cifras::preparar(c.TxtDescuento, typedbox::Kind::Discount, cifras::Teclas::Cifras);
}

}  // namespace cajasarticulo
