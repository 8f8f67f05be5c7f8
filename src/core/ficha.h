// Pieces of the record windows (clients, suppliers, staff, insurers, articles, warehouses and families,
// departments): the groups of members several of them have (the head, the record's buttons, the address, the
// phones), each a plain set of control pointers the window derives from, and what builds them: the row of the
// record's buttons, the navigation buttons, the head, the data tab and the address group. Each control gets the
// object name of its member, each box a label that names it.
#pragma once

#include "form.h"
#include "recordeditor.h"

#include <QStringList>

#include <array>

class OpcEntrada;
class QBoxLayout;
class QFormLayout;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLayout;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QWidget;

namespace ficha {

// The record's buttons "Nuevo", "Modificar", "Guardar", "Cancelar", "Eliminar" and "Salir": members of the record
// window that has them (it derives from this beside Form). Their handlers are the window's own.
struct Botones {
    QPushButton *CmdNuevo = nullptr;
    QPushButton *CmdModificar = nullptr;
    QPushButton *CmdGuardar = nullptr;
    QPushButton *CmdCancelar = nullptr;
    QPushButton *CmdEliminar = nullptr;
    QPushButton *CmdSalir = nullptr;
};

// The record's buttons made on `padre` in that order (the tab order) as CmdNuevo ... CmdSalir, in a row that goes
// where the window wants it.
QHBoxLayout *botones(QWidget *padre, Botones &botones);
// The same buttons as the window's record editor takes them.
RecordEditor::Buttons botonesEditor(const Botones &botones);
// The window's handlers of those buttons: CmdNuevo_Click ... CmdSalir_Click, each one of W.
template <class W>
RecordEditor::Handlers<W> manejadores()
{
    return {.nuevo = &W::CmdNuevo_Click, .modificar = &W::CmdModificar_Click, .guardar = &W::CmdGuardar_Click,
            .cancelar = &W::CmdCancelar_Click, .eliminar = &W::CmdEliminar_Click, .salir = &W::CmdSalir_Click};
}

// The head of a record window, above its tabs: the code and the name, the navigation buttons KewlButtons1 (0 first,
// 1 previous, 2 next, 3 last) and the tabs SSTab1. They are members of the window that has them (it derives from
// this beside Form).
struct Cabecera {
    QLineEdit *TxtCodigo = nullptr;
    QLineEdit *txtNombre = nullptr;
    ControlArray<QPushButton> KewlButtons1;
    QTabWidget *SSTab1 = nullptr;
};

// The row of the code: TxtCodigo (at most 120 pixels wide) and its search button `buscar`, then the navigation
// buttons made on `padre` at the end of the row; `nombres` says what each of them does.
QHBoxLayout *filaCodigo(QWidget *padre, Cabecera &cabecera, QPushButton *buscar, const QStringList &nombres);
// The grid of the head: the row of the code `codigo` beside the label `textoCodigo`, txtNombre beside `textoNombre`;
// the window may add rows under them.
QGridLayout *cabecera(QWidget *padre, const Cabecera &cabecera, QHBoxLayout *codigo, const QString &textoCodigo,
                      const QString &textoNombre);

// The tab of a record's data: the columns `izquierda` and `derecha` side by side, half the width each, and at the
// foot of the page the record's buttons, made on it.
void paginaDatos(QWidget *pagina, QLayout *izquierda, QLayout *derecha, Botones &botones);

// The navigation buttons KewlButtons1_0 to _3 (first, previous, next, last record) as pictures, added to `fila`;
// `nombres` says what each does, for the keyboard and screen readers.
void navegacion(QWidget *padre, QBoxLayout *fila, ControlArray<QPushButton> &botones, const QStringList &nombres);

// The address boxes of a record window: street, town, province and post code. They are members of the window that
// has them (it derives from this beside Form).
struct Direccion {
    QLineEdit *txtCalle = nullptr;
    QLineEdit *txtLocalidad = nullptr;
    QLineEdit *txtProvincia = nullptr;
    QLineEdit *txtCodPostal = nullptr;
};
// The four address boxes made on `padre` in that order, each limited to its length in `largos` (0: no limit).
void cajasDireccion(QWidget *padre, Direccion &direccion, const std::array<int, 4> &largos);
// The group "Dirección": street, town, province and post code, each beside its label.
QGroupBox *direccion(QWidget *padre, const Direccion &direccion);

// The phone boxes of a client, a supplier or an insurer: telephone, mobile and fax, members of the window.
struct Telefonos {
    QLineEdit *txtTelefono = nullptr;
    QLineEdit *txtMovil = nullptr;
    QLineEdit *txtFax = nullptr;
};
// The three phone boxes made on `padre` in that order, each limited to `largo` (0: no limit).
void cajasTelefonos(QWidget *padre, Telefonos &telefonos, int largo);
// The rows "Teléfono:", "Telf. Móvil:" and "Fax:" in a form that goes where the window wants it.
QFormLayout *telefonos(const Telefonos &telefonos);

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
