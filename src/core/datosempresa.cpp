/*
 * Shows and edits the row of the DatosEmpresa table through the data control Adodc1. Its bound
 * boxes are handled by m_datos together with the modify, save, cancel and exit buttons. Form_Load
 * reads the table and starts a new row when the table is empty. CmdGuardar_Click refuses empty
 * boxes, stores the row, reads the name back for the main window's label and closes the window.
 * The main window is disabled while this one is open; closing enables it again, or ends the
 * program when no main window is showing.
 */
#include "datosempresa.h"

#include "application.h"
#include "controls.h"
#include "keys.h"
#include "menu.h"
#include "modal.h"
#include "taxnumber.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

DatosEmpresa::DatosEmpresa()
{
    setObjectName(QStringLiteral("DatosEmpresa"));
    setWindowTitle(QStringLiteral("Datos de la Empresa"));
}

QList<QLineEdit *> DatosEmpresa::boxes() const
{
    // The eleven boxes in one fixed order, used both for the empty check and to carry the texts
    // across a new row in CmdGuardar_Click.
    return {txtNombre, TxtNif, TxtTitular, txtCalle, TxtCP, txtLocalidad, txtProvincia, txtTelefono, txtFax, TxtIVA, TxtRegistro};
}

void DatosEmpresa::createControls()
{
    // Each box gets its object name and the most characters it accepts.
    auto caja = [this](const QString &nombre, int longitud) {
        auto *e = new QLineEdit(body());
        e->setObjectName(nombre);
        e->setMaxLength(longitud);
        return e;
    };
    txtNombre = caja(QStringLiteral("txtNombre"), 50);
    TxtNif = caja(QStringLiteral("TxtNif"), 15);
    TxtTitular = caja(QStringLiteral("TxtTitular"), 50);
    txtCalle = caja(QStringLiteral("txtCalle"), 40);
    TxtCP = caja(QStringLiteral("TxtCP"), 5);
    txtLocalidad = caja(QStringLiteral("txtLocalidad"), 20);
    txtProvincia = caja(QStringLiteral("txtProvincia"), 20);
    txtTelefono = caja(QStringLiteral("txtTelefono"), 20);
    txtFax = caja(QStringLiteral("txtFax"), 20);
    TxtIVA = caja(QStringLiteral("TxtIVA"), 8);
    TxtRegistro = caja(QStringLiteral("TxtRegistro"), 255);

    QVBoxLayout *nif = nifBlock(body(), *this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Nombre:"), txtNombre);
    form->addRow(QStringLiteral("NIF / CIF:"), nif);
    form->addRow(QStringLiteral("Titular:"), TxtTitular);
    form->addRow(QStringLiteral("Calle / Barrio..."), txtCalle);
    auto *poblacion = new QHBoxLayout;
    auto *lblCP = new QLabel(QStringLiteral("Cód. Postal:"), body());
    lblCP->setBuddy(TxtCP);
    TxtCP->setMaximumWidth(80);
    auto *lblLocalidad = new QLabel(QStringLiteral("Localidad:"), body());
    lblLocalidad->setBuddy(txtLocalidad);
    poblacion->addWidget(TxtCP);
    poblacion->addWidget(lblLocalidad);
    poblacion->addWidget(txtLocalidad, 1);
    form->addRow(lblCP, poblacion);
    form->addRow(QStringLiteral("Provincia:"), txtProvincia);
    auto *telefonos = new QHBoxLayout;
    auto *lblTel = new QLabel(QStringLiteral("Teléfono:"), body());
    lblTel->setBuddy(txtTelefono);
    auto *lblFax = new QLabel(QStringLiteral("Fax:"), body());
    lblFax->setBuddy(txtFax);
    telefonos->addWidget(txtTelefono, 1);
    telefonos->addWidget(lblFax);
    telefonos->addWidget(txtFax, 1);
    form->addRow(lblTel, telefonos);
    TxtIVA->setMaximumWidth(80);
    form->addRow(QStringLiteral("IVA que aplica:"), TxtIVA);
    form->addRow(QStringLiteral("Registro Industrial:"), TxtRegistro);

    CmdModificar = controls::button(body(), QStringLiteral("CmdModificar"), QStringLiteral("Modificar"));
    CmdGuardar = controls::button(body(), QStringLiteral("CmdGuardar"), QStringLiteral("Guardar"));
    CmdCancelar = controls::button(body(), QStringLiteral("CmdCancelar"), QStringLiteral("Cancelar"));
    CmdSalir = controls::button(body(), QStringLiteral("CmdSalir"), QStringLiteral("Salir"));
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    for (QPushButton *b : {CmdModificar, CmdGuardar, CmdCancelar, CmdSalir})
        botones->addWidget(b);

    auto *grupo = new QGroupBox(body());
    grupo->setLayout(form);
    auto *layout = new QVBoxLayout(body());
    layout->addWidget(grupo);
    layout->addLayout(botones);

    // Names and address are typed in capitals, with Enter moving on; postcode, phones and IVA take
    // digits only.
    for (QLineEdit *e : {txtNombre, TxtNif, TxtTitular, txtCalle, txtLocalidad, txtProvincia})
        keys::install(e, keys::EnterAsTab | keys::UpperCase);
    for (QLineEdit *e : {TxtCP, txtTelefono, txtFax, TxtIVA})
        keys::install(e, keys::EnterAsTab | keys::DigitsOnly);

    m_nif.connect(this, Adodc1, TxtTitular);

    Adodc1 = new DataControl(body());
    // Each box is bound by name to one column of DatosEmpresa.
    Adodc1->bind(txtNombre, QStringLiteral("Nombre"));
    Adodc1->bind(TxtNif, QStringLiteral("Nif"));
    Adodc1->bind(TxtTitular, QStringLiteral("Titular"));
    Adodc1->bind(txtCalle, QStringLiteral("Direccion"));
    Adodc1->bind(TxtCP, QStringLiteral("CP"));
    Adodc1->bind(txtLocalidad, QStringLiteral("Localidad"));
    Adodc1->bind(txtProvincia, QStringLiteral("Provincia"));
    Adodc1->bind(txtTelefono, QStringLiteral("Telefono"));
    Adodc1->bind(txtFax, QStringLiteral("Fax"));
    Adodc1->bind(TxtIVA, QStringLiteral("IVA"));
    Adodc1->bind(TxtRegistro, QStringLiteral("Registro"));
    // As designed: the boxes locked and only "Salir" enabled.
    m_datos.attach(Adodc1, {.modify = CmdModificar, .save = CmdGuardar, .cancel = CmdCancelar, .exit = CmdSalir});
    m_datos.setBoxes(boxes());
    m_datos.connect(this, {.modify = &DatosEmpresa::CmdModificar_Click, .save = &DatosEmpresa::CmdGuardar_Click,
                           .cancel = &DatosEmpresa::CmdCancelar_Click, .exit = &DatosEmpresa::CmdSalir_Click});
    // The first resize fixes the width at 560; the second sets the height the contents ask for at
    // that width.
    resize(560, 10);
    resize(560, sizeHint().height());
}


void DatosEmpresa::Form_Load()
{
    Menu *menu = loadedForm<Menu>();
    menu->setEnabled(false);
    centre();
    // All columns, so every bound box finds its column.
    Adodc1->setRecordSource(QStringLiteral("select * from DatosEmpresa"));
    Adodc1->Refresh();
    // An empty table gets its row started: "Modificar" opens it for typing.
    const bool hay = Adodc1->recordset()->hasRows();
    if (!hay)
        Adodc1->recordset()->AddNew();
    // Tells m_datos whether a stored row was found.
    m_datos.loaded(hay);
}

bool DatosEmpresa::anyEmpty() const
{
    for (QLineEdit *e : boxes()) {
        if (e->text().isEmpty())
            return true;
    }
    return false;
}

void DatosEmpresa::CmdModificar_Click()
{
    // The boxes hold what "Guardar" stores, with or without a row beneath them.
    m_datos.modify(RecordEditor::Check::None);
}

void DatosEmpresa::CmdGuardar_Click()
{
    // Every box must hold text, so a half-filled row is never stored.
    if (anyEmpty()) {
        modal::MsgBox(QStringLiteral("Debe completar todos los campos"));
        return;
    }
    Recordset *rs = Adodc1->recordset();
    // With no open recordset there is nothing to update.
    if (!rs || !rs->isOpen()) {
        modal::MsgBox(QStringLiteral("No se pueden guardar los datos de la empresa: la tabla DatosEmpresa no está abierta."),
                      modal::Critical);
        return;
    }
    // What is shown is what is stored: with no row to hold it (the pending new row of an empty table was
    // cancelled), a new row takes the boxes' texts.
    if (!rs->hasCurrent()) {
        QStringList textos;
        for (QLineEdit *e : boxes())
            textos.append(e->text());
        // The texts are saved before AddNew and written back after it, so the new row gets what
        // the boxes showed, whatever AddNew does to them.
        rs->AddNew();
        const auto enOrden = boxes();
        for (int i = 0; i < enOrden.size(); ++i)
            enOrden[i]->setText(textos.at(i));
    }
    // Stores the row, then moves to the first row and reads the table again.
    rs->Update();
    rs->MoveFirst();
    Adodc1->Refresh();

    // The name is read through a one-column query. The full query is set back afterwards so the
    // bindings find every column again; with no row, the label gets an empty name.
    Adodc1->setRecordSource(QStringLiteral("select Nombre from DatosEmpresa"));
    Adodc1->Refresh();
    const QString nombre = Adodc1->recordset()->hasRows() ? Adodc1->recordset()->Fields(0).toString() : QString();
    Adodc1->setRecordSource(QStringLiteral("select * from DatosEmpresa"));
    Adodc1->Refresh();

    Menu *menu = form<Menu>();
    menu->Show();
    // Calling setRutaBD with the same path refreshes the path panel of the main window's status
    // bar now that the window is loaded.
    setRutaBD(RutaBD);
    menu->LblNombre->setText(nombre);

    // m_datos is told of the save before the window closes.
    m_datos.saved();
    Unload();
}

void DatosEmpresa::CmdCancelar_Click()
{
    // Cancelling is refused while a box is empty, as saving is.
    if (anyEmpty()) {
        modal::MsgBox(QStringLiteral("Debe completar todos los campos"));
        return;
    }
    m_datos.cancel();
    // Reads the table again so the boxes show what is stored.
    Adodc1->Refresh();
}

void DatosEmpresa::CmdSalir_Click()
{
    Unload();
}

void DatosEmpresa::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    // Changes not saved are dropped with the row: only "Guardar" stores the company data.
    closeDataControls({Adodc1});
    // The main window is enabled again only when it is loaded and showing; otherwise there is no
    // window to go back to, and closing ends the program.
    Menu *menu = form<Menu>();
    if (menu->isLoaded() && menu->isVisible())
        menu->setEnabled(true);
    else
        endProgram();
}

// Only what the user types is completed: showing a stored number never changes it.
void DatosEmpresa::TxtNif_Change() { m_nif.changed(); }
// Leaving the NIF box is passed to m_nif.
void DatosEmpresa::TxtNif_LostFocus() { m_nif.left(); }
// Choosing the NIF option is passed to m_nif.
void DatosEmpresa::OptNIF_Click() { m_nif.nifChosen(); }
