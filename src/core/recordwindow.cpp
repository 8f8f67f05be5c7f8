/*
 * Builds the shared parts of a record window from plain sets of control pointers, which the window
 * fills before laying them out. Boxes are made first (addressBoxes, phoneBoxes); layout functions
 * (address, phones, head) then place those already-made controls. codeRow builds the navigation
 * buttons itself, and dataPage builds the record's buttons itself. dateSlot stacks a date input
 * over its bound box, and showDates later switches which one is on show.
 */
#include "recordwindow.h"

#include "controls.h"
#include "database.h"
#include "datacontrol.h"
#include "format.h"
#include "opcentrada.h"
#include "typedbox.h"

#include <QDate>
#include <QPointer>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace recordwindow {

using controls::button;

QHBoxLayout *buttons(QWidget *parent, Buttons &b)
{
    b.CmdNuevo = button(parent, QStringLiteral("CmdNuevo"), QStringLiteral("Nuevo"));
    b.CmdModificar = button(parent, QStringLiteral("CmdModificar"), QStringLiteral("Modificar"));
    b.CmdGuardar = button(parent, QStringLiteral("CmdGuardar"), QStringLiteral("Guardar"));
    b.CmdCancelar = button(parent, QStringLiteral("CmdCancelar"), QStringLiteral("Cancelar"));
    b.CmdEliminar = button(parent, QStringLiteral("CmdEliminar"), QStringLiteral("Eliminar"));
    b.CmdSalir = button(parent, QStringLiteral("CmdSalir"), QStringLiteral("Salir"));
    auto *row = new QHBoxLayout;
    // Adding the buttons in the order they were made keeps their place in the row matching their
    // tab order.
    for (QPushButton *cada : {b.CmdNuevo, b.CmdModificar, b.CmdGuardar, b.CmdCancelar, b.CmdEliminar, b.CmdSalir})
        row->addWidget(cada);
    return row;
}

RecordEditor::Buttons editorButtons(const Buttons &b)
{
    // Brace initialisation is positional, so this list must follow the field order of
    // RecordEditor::Buttons.
    return {b.CmdNuevo, b.CmdModificar, b.CmdGuardar, b.CmdCancelar, b.CmdEliminar, b.CmdSalir};
}

void dataPage(QWidget *page, QLayout *left, QLayout *right, Buttons &b)
{
    QHBoxLayout *row = buttons(page, b);
    auto *columnas = new QHBoxLayout;
    // Equal stretch factors of 1 give each column half of the width.
    columnas->addLayout(left, 1);
    columnas->addLayout(right, 1);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(columnas);
    // The stretch takes up the spare height, so the record's buttons stay at the foot of the page.
    layout->addStretch(1);
    layout->addLayout(row);
}

void navigation(QWidget *parent, QBoxLayout *row, ControlArray<QPushButton> &buttons, const QStringList &names)
{
    const QStyle::StandardPixmap dibujos[] = {QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward,
                                              QStyle::SP_MediaSeekForward, QStyle::SP_MediaSkipForward};
    for (int i = 0; i < 4; ++i) {
        // names.value(i) gives an empty QString past the end of the list, so a short list leaves
        // the later buttons unnamed instead of failing.
        QPushButton *b = controls::pictureButton(parent, QStringLiteral("KewlButtons1_%1").arg(i), dibujos[i], names.value(i));
        buttons.add(i, b);
        row->addWidget(b);
    }
}

void addressBoxes(QWidget *parent, Address &d, const std::array<int, 4> &lengths)
{
    d.txtCalle = controls::box(parent, QStringLiteral("txtCalle"), lengths[0]);
    d.txtLocalidad = controls::box(parent, QStringLiteral("txtLocalidad"), lengths[1]);
    d.txtProvincia = controls::box(parent, QStringLiteral("txtProvincia"), lengths[2]);
    d.txtCodPostal = controls::box(parent, QStringLiteral("txtCodPostal"), lengths[3]);
}

QHBoxLayout *codeRow(QWidget *parent, Head &c, QPushButton *search, const QStringList &names)
{
    c.TxtCodigo->setMaximumWidth(120);
    auto *row = new QHBoxLayout;
    row->addWidget(c.TxtCodigo);
    row->addWidget(search);
    // The stretch pushes the navigation buttons, added after it, to the right end of the row.
    row->addStretch(1);
    navigation(parent, row, c.KewlButtons1, names);
    return row;
}

QGridLayout *head(QWidget *parent, const Head &c, QHBoxLayout *code, const QString &codeText,
                      const QString &nameText)
{
    auto *rejilla = new QGridLayout;
    rejilla->addWidget(controls::label(parent, codeText, c.TxtCodigo), 0, 0);
    rejilla->addLayout(code, 0, 1);
    rejilla->addWidget(controls::label(parent, nameText, c.txtNombre), 1, 0);
    rejilla->addWidget(c.txtNombre, 1, 1);
    return rejilla;
}

QGroupBox *address(QWidget *parent, const Address &d)
{
    auto *grupo = new QGroupBox(QStringLiteral("Dirección"), parent);
    auto *filas = new QFormLayout(grupo);
    filas->addRow(controls::label(grupo, QStringLiteral("Calle / Barrio..."), d.txtCalle), d.txtCalle);
    filas->addRow(controls::label(grupo, QStringLiteral("Localidad:"), d.txtLocalidad), d.txtLocalidad);
    filas->addRow(controls::label(grupo, QStringLiteral("Provincia:"), d.txtProvincia), d.txtProvincia);
    // The post code box is capped before its row is added; the other three address boxes take the
    // form's full width.
    d.txtCodPostal->setMaximumWidth(80);
    filas->addRow(controls::label(grupo, QStringLiteral("Cód. Postal:"), d.txtCodPostal), d.txtCodPostal);
    return grupo;
}

void phoneBoxes(QWidget *parent, Phones &t, int length)
{
    t.txtTelefono = controls::box(parent, QStringLiteral("txtTelefono"), length);
    t.txtMovil = controls::box(parent, QStringLiteral("txtMovil"), length);
    t.txtFax = controls::box(parent, QStringLiteral("txtFax"), length);
}

QFormLayout *phones(const Phones &t)
{
    auto *filas = new QFormLayout;
    filas->addRow(QStringLiteral("Teléfono:"), t.txtTelefono);
    filas->addRow(QStringLiteral("Telf. Móvil:"), t.txtMovil);
    filas->addRow(QStringLiteral("Fax:"), t.txtFax);
    return filas;
}

QStackedWidget *dateSlot(QWidget *parent, QLineEdit *bound, OpcEntrada *&input, const QString &name,
                           const QString &text)
{
    input = new OpcEntrada(parent);
    input->setObjectName(name);
    input->setTypeInput(OpcEntrada::TipoFecha);
    input->setAccessibleName(text);
    bound->setAccessibleName(text);
    auto *sitio = new QStackedWidget(parent);
    // The bound box is page 0 and the input is page 1; showDates relies on page 0 being the box.
    sitio->addWidget(bound);
    sitio->addWidget(input);
    // Capping the height keeps the stack no taller than a single box, though the date input may
    // ask for more.
    sitio->setMaximumHeight(bound->sizeHint().height() + 4);
    return sitio;
}

void showDates(const QList<OpcEntrada *> &inputs, bool visible)
{
    for (OpcEntrada *input : inputs) {
        // Only inputs whose parent is a stack made by dateSlot are switched; any other input is
        // skipped.
        if (auto *sitio = qobject_cast<QStackedWidget *>(input->parentWidget())) {
            // A failed action shows the dates as they were.
            UserAction::keepForUndo(sitio, [sitio = QPointer<QStackedWidget>(sitio), antes = sitio->currentIndex()] {
                if (sitio)
                    sitio->setCurrentIndex(antes);
            });
            sitio->setCurrentWidget(visible ? static_cast<QWidget *>(input) : sitio->widget(0));
        }
    }
}

QString dateForBox(const OpcEntrada *input)
{
    // Parsing is strict, so a blank, partly typed or impossible date such as 31/02/2024 gives an
    // invalid QDate, and the result is an empty string.
    const QDate d = QDate::fromString(input->Text(), QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString shownDate(OpcEntrada *input)
{
    try {
        const QDate d = typedbox::date(input->Text(), false);
        return d.isValid() ? fmt::boxDate(d) : QString();
    } catch (const typedbox::Refused &) {
        // The focus goes back to the mask edit before the rethrow, so the user's action is
        // abandoned with the faulty date ready to be corrected.
        input->MaskEd()->setFocus();
        throw;
    }
}

}  // namespace recordwindow
