// Pieces of the record windows (clients, suppliers, staff, insurers, articles, warehouses and families,
// departments): the row of the record's buttons, the navigation buttons and the address group. Each control gets
// the object name of its member, each box a label that names it.
#pragma once

#include "form.h"

#include <QStringList>

class OpcEntrada;
class QBoxLayout;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QStackedWidget;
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

// A date input laid over its bound date box, made on `padre` as `nombre`: one or the other is on show
// (mostrarFechas). Both are named by the label's text `texto`: the label is not their sibling, so it does not name
// them by itself.
QStackedWidget *sitioFecha(QWidget *padre, QLineEdit *enlazada, OpcEntrada *&entrada, const QString &nombre,
                           const QString &texto);
// The date inputs on show over their boxes (while a record is written), or the bound boxes.
void mostrarFechas(const QList<OpcEntrada *> &entradas, bool visibles);
// A complete date as the bound box takes it ("dd/mm/yyyy"); a blank or incomplete one is no date.
QString fechaParaCaja(const OpcEntrada *entrada);
// The date a date input shows, as the bound box stores it ("" when it shows none). A date that is not one is
// refused: the focus goes back to the input and the action stores nothing.
QString fechaMostrada(OpcEntrada *entrada);

}  // namespace ficha
