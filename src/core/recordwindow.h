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

namespace recordwindow {

// The record's buttons "Nuevo", "Modificar", "Guardar", "Cancelar", "Eliminar" and "Salir": members of the record
// window that has them (it derives from this beside Form). Their handlers are the window's own.
struct Buttons {
    QPushButton *CmdNuevo = nullptr;
    QPushButton *CmdModificar = nullptr;
    QPushButton *CmdGuardar = nullptr;
    QPushButton *CmdCancelar = nullptr;
    QPushButton *CmdEliminar = nullptr;
    QPushButton *CmdSalir = nullptr;
};

// The record's buttons made on `parent` in that order (the tab order) as CmdNuevo ... CmdSalir, in a row that goes
// where the window wants it.
QHBoxLayout *buttons(QWidget *parent, Buttons &buttons);
// The same buttons as the window's record editor takes them.
RecordEditor::Buttons editorButtons(const Buttons &buttons);
// The window's handlers of those buttons: CmdNuevo_Click ... CmdSalir_Click, each one of W.
template <class W>
RecordEditor::Handlers<W> handlers()
{
    return {.newRecord = &W::CmdNuevo_Click, .modify = &W::CmdModificar_Click, .save = &W::CmdGuardar_Click,
            .cancel = &W::CmdCancelar_Click, .deleteRecord = &W::CmdEliminar_Click, .exit = &W::CmdSalir_Click};
}

// The head of a record window, above its tabs: the code and the name, the navigation buttons KewlButtons1 (0 first,
// 1 previous, 2 next, 3 last) and the tabs SSTab1. They are members of the window that has them (it derives from
// this beside Form).
struct Head {
    QLineEdit *TxtCodigo = nullptr;
    QLineEdit *txtNombre = nullptr;
    ControlArray<QPushButton> KewlButtons1;
    QTabWidget *SSTab1 = nullptr;
};

// The row of the code: TxtCodigo (at most 120 pixels wide) and its search button `search`, then the navigation
// buttons made on `parent` at the end of the row; `names` says what each of them does.
QHBoxLayout *codeRow(QWidget *parent, Head &head, QPushButton *search, const QStringList &names);
// The grid of the head: the row of the code `code` beside the label `codeText`, txtNombre beside `nameText`;
// the window may add rows under them.
QGridLayout *head(QWidget *parent, const Head &head, QHBoxLayout *code, const QString &codeText,
                      const QString &nameText);

// The tab of a record's data: the columns `left` and `right` side by side, half the width each, and at the
// foot of the page the record's buttons, made on it.
void dataPage(QWidget *page, QLayout *left, QLayout *right, Buttons &buttons);

// The navigation buttons KewlButtons1_0 to _3 (first, previous, next, last record) as pictures, added to `row`;
// `names` says what each does, for the keyboard and screen readers.
void navigation(QWidget *parent, QBoxLayout *row, ControlArray<QPushButton> &buttons, const QStringList &names);

// The address boxes of a record window: street, town, province and post code. They are members of the window that
// has them (it derives from this beside Form).
struct Address {
    QLineEdit *txtCalle = nullptr;
    QLineEdit *txtLocalidad = nullptr;
    QLineEdit *txtProvincia = nullptr;
    QLineEdit *txtCodPostal = nullptr;
};
// The four address boxes made on `parent` in that order, each limited to its length in `lengths` (0: no limit).
void addressBoxes(QWidget *parent, Address &address, const std::array<int, 4> &lengths);
// The group "Dirección": street, town, province and post code, each beside its label.
QGroupBox *address(QWidget *parent, const Address &address);

// The phone boxes of a client, a supplier or an insurer: telephone, mobile and fax, members of the window.
struct Phones {
    QLineEdit *txtTelefono = nullptr;
    QLineEdit *txtMovil = nullptr;
    QLineEdit *txtFax = nullptr;
};
// The three phone boxes made on `parent` in that order, each limited to `length` (0: no limit).
void phoneBoxes(QWidget *parent, Phones &phones, int length);
// The rows "Teléfono:", "Telf. Móvil:" and "Fax:" in a form that goes where the window wants it.
QFormLayout *phones(const Phones &phones);

// A date input laid over its bound date box, made on `parent` as `name`: one or the other is on show
// (mostrarFechas). Both are named by the label's text `text`: the label is not their sibling, so it does not name
// them by itself.
QStackedWidget *dateSlot(QWidget *parent, QLineEdit *bound, OpcEntrada *&input, const QString &name,
                           const QString &text);
// The date inputs on show over their boxes (while a record is written), or the bound boxes.
void showDates(const QList<OpcEntrada *> &inputs, bool visible);
// A complete date as the bound box takes it ("dd/mm/yyyy"); a blank or incomplete one is no date.
QString dateForBox(const OpcEntrada *input);
// The date a date input shows, as the bound box stores it ("" when it shows none). A date that is not one is
// refused: the focus goes back to the input and the action stores nothing.
QString shownDate(OpcEntrada *input);

}  // namespace recordwindow
