/*
 * Builds the shared pieces of record windows. It fills the pointer structs Botones, Cabecera,
 * Direccion and Telefonos with controls made on a parent widget, then arranges them in layouts
 * that the caller places. Callers make the controls first (botones, cajasDireccion,
 * cajasTelefonos, or their own code boxes) and only then ask for the layouts that show them
 * (direccion, telefonos, cabecera), because those read the pointers. Each date field pairs a bound
 * box with an OpcEntrada in a stack that mostrarFechas switches, and fechaParaCaja and
 * fechaMostrada turn the input's text into the box's form.
 */
#include "ficha.h"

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

namespace ficha {

using controls::button;

// Each button is written into its Botones member as it is made, so the caller's struct holds the
// same controls the row shows; the loop order sets the tab order.
QHBoxLayout *botones(QWidget *padre, Botones &b)
{
    b.CmdNuevo = button(padre, QStringLiteral("CmdNuevo"), QStringLiteral("Nuevo"));
    b.CmdModificar = button(padre, QStringLiteral("CmdModificar"), QStringLiteral("Modificar"));
    b.CmdGuardar = button(padre, QStringLiteral("CmdGuardar"), QStringLiteral("Guardar"));
    b.CmdCancelar = button(padre, QStringLiteral("CmdCancelar"), QStringLiteral("Cancelar"));
    b.CmdEliminar = button(padre, QStringLiteral("CmdEliminar"), QStringLiteral("Eliminar"));
    b.CmdSalir = button(padre, QStringLiteral("CmdSalir"), QStringLiteral("Salir"));
    auto *fila = new QHBoxLayout;
    for (QPushButton *cada : {b.CmdNuevo, b.CmdModificar, b.CmdGuardar, b.CmdCancelar, b.CmdEliminar, b.CmdSalir})
        fila->addWidget(cada);
    return fila;
}

// Copies the six pointers in the order RecordEditor::Buttons takes them; call it after botones, or
// every entry is null.
RecordEditor::Buttons botonesEditor(const Botones &b)
{
    return {b.CmdNuevo, b.CmdModificar, b.CmdGuardar, b.CmdCancelar, b.CmdEliminar, b.CmdSalir};
}

void paginaDatos(QWidget *pagina, QLayout *izquierda, QLayout *derecha, Botones &b)
{
    QHBoxLayout *fila = botones(pagina, b);
    auto *columnas = new QHBoxLayout;
    // A stretch of 1 on both columns shares the spare width equally between them.
    columnas->addLayout(izquierda, 1);
    columnas->addLayout(derecha, 1);
    auto *layout = new QVBoxLayout(pagina);
    layout->addLayout(columnas);
    // The stretch pushes the buttons to the foot of the page however short the columns are.
    layout->addStretch(1);
    layout->addLayout(fila);
}

void navegacion(QWidget *padre, QBoxLayout *fila, ControlArray<QPushButton> &botones, const QStringList &nombres)
{
    const QStyle::StandardPixmap dibujos[] = {QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward,
                                              QStyle::SP_MediaSeekForward, QStyle::SP_MediaSkipForward};
    // Indexes 0 to 3 match the pictures first, previous, next, last; a missing entry in nombres
    // gives an empty text through value().
    for (int i = 0; i < 4; ++i) {
        QPushButton *b = controls::pictureButton(padre, QStringLiteral("KewlButtons1_%1").arg(i), dibujos[i], nombres.value(i));
        botones.add(i, b);
        fila->addWidget(b);
    }
}

void cajasDireccion(QWidget *padre, Direccion &d, const std::array<int, 4> &largos)
{
    d.txtCalle = controls::box(padre, QStringLiteral("txtCalle"), largos[0]);
    d.txtLocalidad = controls::box(padre, QStringLiteral("txtLocalidad"), largos[1]);
    d.txtProvincia = controls::box(padre, QStringLiteral("txtProvincia"), largos[2]);
    d.txtCodPostal = controls::box(padre, QStringLiteral("txtCodPostal"), largos[3]);
}

QHBoxLayout *filaCodigo(QWidget *padre, Cabecera &c, QPushButton *buscar, const QStringList &nombres)
{
    // TxtCodigo must already exist; the stretch before the navigation buttons pushes them to the
    // right end of the row.
    c.TxtCodigo->setMaximumWidth(120);
    auto *fila = new QHBoxLayout;
    fila->addWidget(c.TxtCodigo);
    fila->addWidget(buscar);
    fila->addStretch(1);
    navegacion(padre, fila, c.KewlButtons1, nombres);
    return fila;
}

QGridLayout *cabecera(QWidget *padre, const Cabecera &c, QHBoxLayout *codigo, const QString &textoCodigo,
                      const QString &textoNombre)
{
    auto *rejilla = new QGridLayout;
    // Row 0 holds the code row as a nested layout and row 1 the name; further rows are left to the
    // caller.
    rejilla->addWidget(controls::label(padre, textoCodigo, c.TxtCodigo), 0, 0);
    rejilla->addLayout(codigo, 0, 1);
    rejilla->addWidget(controls::label(padre, textoNombre, c.txtNombre), 1, 0);
    rejilla->addWidget(c.txtNombre, 1, 1);
    return rejilla;
}

QGroupBox *direccion(QWidget *padre, const Direccion &d)
{
    auto *grupo = new QGroupBox(QStringLiteral("Dirección"), padre);
    auto *filas = new QFormLayout(grupo);
    filas->addRow(controls::label(grupo, QStringLiteral("Calle / Barrio..."), d.txtCalle), d.txtCalle);
    filas->addRow(controls::label(grupo, QStringLiteral("Localidad:"), d.txtLocalidad), d.txtLocalidad);
    filas->addRow(controls::label(grupo, QStringLiteral("Provincia:"), d.txtProvincia), d.txtProvincia);
    d.txtCodPostal->setMaximumWidth(80);
    filas->addRow(controls::label(grupo, QStringLiteral("Cód. Postal:"), d.txtCodPostal), d.txtCodPostal);
    return grupo;
}

void cajasTelefonos(QWidget *padre, Telefonos &t, int largo)
{
    t.txtTelefono = controls::box(padre, QStringLiteral("txtTelefono"), largo);
    t.txtMovil = controls::box(padre, QStringLiteral("txtMovil"), largo);
    t.txtFax = controls::box(padre, QStringLiteral("txtFax"), largo);
}

QFormLayout *telefonos(const Telefonos &t)
{
    auto *filas = new QFormLayout;
    filas->addRow(QStringLiteral("Teléfono:"), t.txtTelefono);
    filas->addRow(QStringLiteral("Telf. Móvil:"), t.txtMovil);
    filas->addRow(QStringLiteral("Fax:"), t.txtFax);
    return filas;
}

QStackedWidget *sitioFecha(QWidget *padre, QLineEdit *enlazada, OpcEntrada *&entrada, const QString &nombre,
                           const QString &texto)
{
    // entrada is an out-parameter: the caller's pointer is set here, so it can later be passed to
    // mostrarFechas.
    entrada = new OpcEntrada(padre);
    entrada->setObjectName(nombre);
    entrada->setTypeInput(OpcEntrada::TipoFecha);
    entrada->setAccessibleName(texto);
    enlazada->setAccessibleName(texto);
    auto *sitio = new QStackedWidget(padre);
    // The bound box is page 0 and the input page 1; mostrarFechas relies on page 0 being the box
    // when it hides the inputs.
    sitio->addWidget(enlazada);
    sitio->addWidget(entrada);
    // The height is capped at the box's height plus 4 pixels, so the stack is no taller than a
    // plain box row.
    sitio->setMaximumHeight(enlazada->sizeHint().height() + 4);
    return sitio;
}

void mostrarFechas(const QList<OpcEntrada *> &entradas, bool visibles)
{
    for (OpcEntrada *entrada : entradas) {
        // Only an input whose parent is a stack, as sitioFecha makes it, is switched; any other
        // input is skipped.
        if (auto *sitio = qobject_cast<QStackedWidget *>(entrada->parentWidget())) {
            // A failed action shows the dates as they were.
            UserAction::keepForUndo(sitio, [sitio = QPointer<QStackedWidget>(sitio), antes = sitio->currentIndex()] {
                // The QPointer lets the undo step do nothing if the stack has been deleted before
                // it runs.
                if (sitio)
                    sitio->setCurrentIndex(antes);
            });
            sitio->setCurrentWidget(visibles ? static_cast<QWidget *>(entrada) : sitio->widget(0));
        }
    }
}

QString fechaParaCaja(const OpcEntrada *entrada)
{
    // Only a full dd/MM/yyyy text parses. A valid date goes back out in the same form, while a
    // blank or partly typed input gives an empty string.
    const QDate d = QDate::fromString(entrada->Text(), QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString fechaMostrada(OpcEntrada *entrada)
{
    try {
        // An invalid date from typedbox::date yields an empty string. A refusal moves the focus to
        // the input's masked edit and is rethrown, so the caller's action stops.
        const QDate d = typedbox::date(entrada->Text(), false);
        return d.isValid() ? fmt::boxDate(d) : QString();
    } catch (const typedbox::Refused &) {
        entrada->MaskEd()->setFocus();
        throw;
    }
}

}  // namespace ficha
