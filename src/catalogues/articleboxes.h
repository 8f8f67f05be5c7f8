// The boxes of an article that several windows hold: the article's own boxes (the article editor and its quick
// creation) and the article line of a document (a work order's materials, a counter sale, a purchase entry).
// Each group is a set of members of the window that has it (the window derives from it beside Form); the
// handlers stay the window's own.
#pragma once

#include "typedbox.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

// The article's boxes, from the code to the supplier, in tab order.
struct ArticleBoxes {
    QLineEdit *TxtCodigo = nullptr;
    QLineEdit *txtDescripcion = nullptr;
    QLineEdit *TxtReferencia = nullptr;
    QLineEdit *txtStockA = nullptr;
    QLineEdit *txtStockM = nullptr;
    QLineEdit *txtPrecioVenta = nullptr;
    QLineEdit *TxtDescuento = nullptr;
    QComboBox *ComboUbicacion = nullptr;
    QComboBox *ComboFamilia = nullptr;
    QComboBox *ComboProveedor = nullptr;
};

// The boxes of the article line of a document: the code with its search button (CmdBuscarCli), the article's
// name, the units, the unit price and the discount.
struct ArticleLine {
    QLineEdit *TxtCodArt = nullptr;
    QPushButton *CmdBuscarCli = nullptr;
    QLineEdit *TxtArticulo = nullptr;
    QLineEdit *TxtUnidades = nullptr;
    QLineEdit *TxtPrecUnidad = nullptr;
    QLineEdit *TxtDescArt = nullptr;
};

namespace articleboxes {

// The article's boxes made on `parent` in tab order, each named after its member; the code, the description and
// the reference limited to what their columns hold.
void create(QWidget *parent, ArticleBoxes &boxes);
// Their keys: Enter moves on; the description and the reference in capitals; the number boxes (stock, minimum,
// price, discount) take what may stand in a number as it is typed, each reading its value one way (the minimum
// and the discount whole) and showing it back, when left, as it will be stored. Only the stock may take a sign,
// as `stockSign` says: a stored article's stock falls below zero when more is sold than it held.
void prepareKeys(const ArticleBoxes &boxes, typedbox::Sign stockSign);

}  // namespace articleboxes
