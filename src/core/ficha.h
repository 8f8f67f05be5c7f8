// Pieces of the record windows (clients, suppliers, staff, insurers, articles, warehouses and families,
// departments): the row of the record's buttons, the navigation buttons and the address group. Each control gets
// the object name of its member, each box a label that names it.
#pragma once

#include "form.h"

#include <QStringList>

class QBoxLayout;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ficha {

// The record's buttons "Nuevo", "Modificar", "Guardar", "Cancelar", "Eliminar" and "Salir", made on `padre` in that
// order (the tab order) as CmdNuevo ... CmdSalir, in a row that goes where the window wants it.
QHBoxLayout *botones(QWidget *padre, QPushButton *&nuevo, QPushButton *&modificar, QPushButton *&guardar,
                     QPushButton *&cancelar, QPushButton *&eliminar, QPushButton *&salir);

// The navigation buttons KewlButtons1_0 to _3 (first, previous, next, last record) as pictures, added to `fila`;
// `nombres` says what each does, for the keyboard and screen readers.
void navegacion(QWidget *padre, QBoxLayout *fila, ControlArray<QPushButton> &botones, const QStringList &nombres);

// The group "Dirección": street, town, province and post code, each beside its label.
QGroupBox *direccion(QWidget *padre, QLineEdit *calle, QLineEdit *localidad, QLineEdit *provincia, QLineEdit *codPostal);

}  // namespace ficha
