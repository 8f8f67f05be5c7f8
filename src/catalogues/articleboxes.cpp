/*
 * Builds the article boxes of ArticleBoxes on a parent widget and sets their key handling, for any
 * window that derives from ArticleBoxes. create must run before prepareKeys, which installs
 * filters on the pointers create fills; numberboxes::prepare then gives each number box its kind.
 */
#include "articleboxes.h"

#include "numberboxes.h"
#include "controls.h"
#include "keys.h"

#include <QComboBox>
#include <QLineEdit>

namespace articleboxes {

void create(QWidget *padre, ArticleBoxes &c)
{
    using controls::box;
    // The text boxes get length limits of 15, 50 and 30; the four number boxes and the three lists
    // are made with no limit.
    c.TxtCodigo = box(padre, QStringLiteral("TxtCodigo"), 15);
    c.txtDescripcion = box(padre, QStringLiteral("txtDescripcion"), 50);
    c.TxtReferencia = box(padre, QStringLiteral("TxtReferencia"), 30);
    c.txtStockA = box(padre, QStringLiteral("txtStockA"));
    c.txtStockM = box(padre, QStringLiteral("txtStockM"));
    c.txtPrecioVenta = box(padre, QStringLiteral("txtPrecioVenta"));
    c.TxtDescuento = box(padre, QStringLiteral("TxtDescuento"));
    c.ComboUbicacion = controls::comboBox(padre, QStringLiteral("ComboUbicacion"));
    c.ComboFamilia = controls::comboBox(padre, QStringLiteral("ComboFamilia"));
    c.ComboProveedor = controls::comboBox(padre, QStringLiteral("ComboProveedor"));
}

void prepareKeys(const ArticleBoxes &c, typedbox::Sign stockSign)
{
    // The code gets no upper-case filter, so it keeps the case it is typed in.
    keys::install(c.TxtCodigo, keys::EnterAsTab);
    for (QLineEdit *e : {c.txtDescripcion, c.TxtReferencia})
        keys::install(e, keys::EnterAsTab | keys::UpperCase);
    for (QLineEdit *e : {c.txtStockA, c.txtStockM, c.txtPrecioVenta, c.TxtDescuento})
        keys::install(e, keys::EnterAsTab);
    // Only the current stock takes the caller's sign; the minimum, price and discount are prepared
    // with no sign argument.
    numberboxes::prepare(c.txtStockA, typedbox::Kind::Quantity, numberboxes::Keys::Number, stockSign);
    numberboxes::prepare(c.txtStockM, typedbox::Kind::Whole, numberboxes::Keys::Number);
    numberboxes::prepare(c.txtPrecioVenta, typedbox::Kind::Amount, numberboxes::Keys::Number);
    numberboxes::prepare(c.TxtDescuento, typedbox::Kind::Discount, numberboxes::Keys::Number);
}

}  // namespace articleboxes
