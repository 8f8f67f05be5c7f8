// The pieces the catalogue windows are built from: named boxes, buttons, picture buttons, lists and grids,
// each with its object name (other windows find controls by it) and, where it has no caption, a name for
// assistive technology.
#pragma once

#include <QString>
#include <QStyle>

class FlexGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace piezas {

QLineEdit *caja(QWidget *parent, const QString &nombre, int longitud = 0);
// A box that is never shown (an id the window keeps at hand).
QLineEdit *oculta(QWidget *parent, const QString &nombre);
QPushButton *boton(QWidget *parent, const QString &nombre, const QString &texto);
QPushButton *botonDibujo(QWidget *parent, const QString &nombre, QStyle::StandardPixmap dibujo, const QString &nombreAccesible);
// An editable drop-down list: the user picks an entry or types any text.
QComboBox *lista(QWidget *parent, const QString &nombre);
FlexGrid *rejilla(QWidget *parent, const QString &nombre, const QString &nombreAccesible);
// A label naming its box for the keyboard and for screen readers.
QLabel *etiqueta(QWidget *parent, const QString &texto, QWidget *box);

}  // namespace piezas
