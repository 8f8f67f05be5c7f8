/*
 * The insurer editor has a code and name header, a "Datos" tab bound to Aseguradoras, and a
 * "Tarifas" tab of 29 number boxes bound to the Tarifas row of the insurer shown. Two
 * RecordEditors keep separate states and buttons: m_aseguradora for the insurer and m_tarifa for
 * its tariff. Each change of TxtCodigo reloads the tariff through TxtCodigo_Change, keyed by the
 * hidden txtId_Ase. releaseEditing drops pending edits in both before the insurer changes. cargar
 * reloads the list after a save or a delete. m_cerrando stops tariff reloads once unloading has
 * begun.
 */
#include "frmaseguradoras.h"

#include "busquedaaseguradoras.h"
#include "numberboxes.h"
#include "passover.h"
#include "controls.h"
#include "recordwindow.h"
#include "keys.h"
#include "modal.h"
#include "recordnavigation.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// All columns are selected, and the boxes are bound by column name.
const QString ListaAseguradoras = QStringLiteral("SELECT * from Aseguradoras");

using controls::box;
using controls::button;
using controls::label;

// The tariff columns by box index.
const char *const ColumnasTarifa[29] = {"UTL",  "Espera", "Rescate", "Deposito", "UTF",  "UFL",  "UFF",  "CTL",
                                        "CTF",  "CFL",    "CFF",     "ITL",      "ITF",  "IFL",  "IFF",  "PTL",
                                        "PTF",  "PFL",    "PFF",     "SLTL",     "SLTF", "SLFL", "SLFF", "KLTL",
                                        "KLTF", "KLFL",   "KLFF",    "P1",       "P2"};

// What each tariff box holds: the kilometres included in a call-out are a quantity, the two surcharges a
// percentage, every other value an amount in euros.
typedbox::Kind claseTarifa(int index)
{
    // Indexes 11 to 14 are the "Km Incluidos en Salida" row of the tariff grid, and 27 and 28 are
    // the "Porcentaje Sobre" boxes.
    if (index >= 11 && index <= 14)
        return typedbox::Kind::Quantity;
    if (index == 27 || index == 28)
        return typedbox::Kind::Percent;
    return typedbox::Kind::Amount;
}

}  // namespace

QString frmAseguradoras::rateColumn(int index)
{
    // An index outside 0 to 28 gives an empty column name.
    return index >= 0 && index < 29 ? QString::fromLatin1(ColumnasTarifa[index]) : QString();
}

frmAseguradoras::frmAseguradoras() : Form(OpenerOnClose::Always)
{
    setObjectName(QStringLiteral("frmAseguradoras"));
    setWindowTitle(QStringLiteral("Aseguradoras"));
}

QList<QLineEdit *> frmAseguradoras::boxes() const
{
    // The same thirteen boxes, in this order, get UpperCase keys and become the boxes
    // m_aseguradora manages.
    return {TxtCodigo,    txtNombre,    TxtNif,      TxtReferencia, txtCodContable, txtCalle, txtLocalidad,
            txtProvincia, txtCodPostal, txtTelefono, txtMovil,      txtFax,         txtNotas};
}

void frmAseguradoras::createControls()
{
    // Both arrays are emptied so that the boxes made below take indexes that are free.
    KewlButtons1.clear();
    Text1.clear();
    TxtCodigo = box(body(), QStringLiteral("TxtCodigo"), 10);
    txtNombre = box(body(), QStringLiteral("txtNombre"), 50);
    // The hidden id box is what tieneId, TxtCodigo_Change and CmdGuardar2_Click read the insurer
    // id from.
    txtId_Ase = box(body(), QStringLiteral("txtId_Ase"));
    txtId_Ase->setAccessibleName(QStringLiteral("Id_Ase"));
    txtId_Ase->setVisible(false);
    CmdBuscar = controls::pictureButton(body(), QStringLiteral("CmdBuscar"), QStyle::SP_FileDialogContentsView,
                                       QStringLiteral("Buscar aseguradora"));
    QHBoxLayout *codigo = recordwindow::codeRow(body(), *this, CmdBuscar,
                                            {QStringLiteral("Primera aseguradora"), QStringLiteral("Aseguradora anterior"),
                                             QStringLiteral("Aseguradora siguiente"), QStringLiteral("Última aseguradora")});
    QGridLayout *cabecera =
        recordwindow::head(body(), *this, codigo, QStringLiteral("*Código:"), QStringLiteral("*Nombre:"));

    SSTab1 = new QTabWidget(body());
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    // The tab pages are built before any binding, because the loops that bind the data page boxes
    // and Text1 need those boxes to exist.
    SSTab1->addTab(crearDatos(), QStringLiteral("Datos"));
    SSTab1->addTab(crearTarifas(), QStringLiteral("Tarifas"));

    auto *layout = new QVBoxLayout(body());
    layout->addLayout(cabecera);
    layout->addWidget(txtId_Ase);
    layout->addWidget(SSTab1, 1);

    AdodcAseguradoras = new DataControl(body());
    AdodcAseguradoras->setObjectName(QStringLiteral("AdodcAseguradoras"));
    AdodcTarifas = new DataControl(body());
    AdodcTarifas->setObjectName(QStringLiteral("AdodcTarifas"));
    // The id first: the code's change reads the tariff of the insurer shown.
    AdodcAseguradoras->bind(txtId_Ase, QStringLiteral("Id_Ase"));
    const QList<std::pair<QLineEdit *, const char *>> enlaces = {
        {TxtCodigo, "Codigo"},      {txtNombre, "Nombre"},       {TxtNif, "NIF"},        {TxtReferencia, "Referencia"},
        {txtCodContable, "CodigoContable"}, {txtCalle, "Direccion"}, {txtLocalidad, "Localidad"},
        {txtProvincia, "Provincia"}, {txtCodPostal, "CP"},        {txtTelefono, "Telefono"}, {txtMovil, "Movil"},
        {txtFax, "Fax"},            {txtNotas, "Notas"}};
    for (const auto &[box, columna] : enlaces)
        AdodcAseguradoras->bind(box, QString::fromLatin1(columna));
    // Text1[i] is bound to column rateColumn(i); for example, Text1[1] is bound to "Espera".
    for (int i = 0; i < 29; ++i)
        AdodcTarifas->bind(Text1[i], rateColumn(i));

    // Typed letters become capitals in every insurer box; Enter is not turned into Tab here.
    for (QLineEdit *e : boxes())
        keys::install(e, keys::UpperCase);

    // As designed.
    m_aseguradora.attach(AdodcAseguradoras, recordwindow::editorButtons(*this));
    recordwindow::navigationAndSearch(*this, m_aseguradora, CmdBuscar, &frmAseguradoras::CmdBuscar_Click);
    m_aseguradora.setBoxes(boxes());
    // The tariff editor has no new or delete button; its row is started by TxtCodigo_Change when
    // the insurer has none.
    m_tarifa.attach(AdodcTarifas, {.modify = CmdModificar2, .save = CmdGuardar2, .cancel = CmdCancelar2,
                                   .exit = KewlButtons5});
    QList<QLineEdit *> tarifa;
    // The tariff boxes are handed over in index order, 0 to 28.
    for (int i : Text1.indexes())
        tarifa.append(Text1[i]);
    m_tarifa.setBoxes(tarifa);

    // textChanged fires on typing and on any programmatic setText that changes the text.
    connect(TxtCodigo, &QLineEdit::textChanged, this, handler([this] { TxtCodigo_Change(); }));
    m_aseguradora.connect(this, recordwindow::handlers<frmAseguradoras>());
    m_tarifa.connect(this, {.modify = &frmAseguradoras::CmdModificar2_Click, .save = &frmAseguradoras::CmdGuardar2_Click,
                            .cancel = &frmAseguradoras::CmdCancelar2_Click, .exit = &frmAseguradoras::KewlButtons5_Click});
    resize(780, 560);
}

QWidget *frmAseguradoras::crearDatos()
{
    auto *pagina = new QWidget(body());
    TxtNif = box(pagina, QStringLiteral("TxtNif"), 15);
    TxtReferencia = box(pagina, QStringLiteral("TxtReferencia"), 20);
    txtCodContable = box(pagina, QStringLiteral("txtCodContable"), 15);
    recordwindow::addressBoxes(pagina, *this, {60, 30, 20, 5});
    recordwindow::phoneBoxes(pagina, *this, 15);
    txtNotas = box(pagina, QStringLiteral("txtNotas"), 255);

    auto *izquierda = new QFormLayout;
    izquierda->addRow(label(pagina, QStringLiteral("*DNI, NIF:"), TxtNif), TxtNif);
    izquierda->addRow(label(pagina, QStringLiteral("Referencia:"), TxtReferencia), TxtReferencia);
    izquierda->addRow(label(pagina, QStringLiteral("Cod. Contable:"), txtCodContable), txtCodContable);
    QGroupBox *direccion = recordwindow::address(pagina, *this);
    auto *derecha = new QFormLayout;
    derecha->addRow(label(pagina, QStringLiteral("Teléfono:"), txtTelefono), txtTelefono);
    derecha->addRow(label(pagina, QStringLiteral("Telf. Móvil:"), txtMovil), txtMovil);
    derecha->addRow(label(pagina, QStringLiteral("Fax:"), txtFax), txtFax);
    derecha->addRow(label(pagina, QStringLiteral("Notas:"), txtNotas), txtNotas);

    auto *col = new QVBoxLayout;
    col->addLayout(izquierda);
    col->addWidget(direccion);
    recordwindow::dataPage(pagina, col, derecha, *this);
    return pagina;
}

QWidget *frmAseguradoras::crearTarifas()
{
    auto *pagina = new QWidget(body());
    // Each box takes any key, a sign included, and reads its value as every number box does.
    for (int i = 0; i < 29; ++i) {
        QLineEdit *e = box(pagina, QStringLiteral("Text1_%1").arg(i));
        // Each box takes a sign and reads its value with the kind from claseTarifa.
        numberboxes::prepare(e, claseTarifa(i), numberboxes::Keys::All, typedbox::Sign::Allowed);
        e->setMaximumWidth(90);
        e->setAlignment(Qt::AlignRight);
        Text1.add(i, e);
    }
    auto *rejilla = new QGridLayout;
    const QStringList cabeceras = {QStringLiteral("Laborables"), QStringLiteral("Fest/Noct"), QStringLiteral("Laborables"),
                                   QStringLiteral("Fest/Noct")};
    rejilla->addWidget(new QLabel(QStringLiteral("Turismos"), pagina), 0, 1, 1, 2, Qt::AlignCenter);
    rejilla->addWidget(new QLabel(QStringLiteral("Furgones"), pagina), 0, 3, 1, 2, Qt::AlignCenter);
    for (int c = 0; c < 4; ++c)
        rejilla->addWidget(new QLabel(cabeceras.at(c), pagina), 1, c + 1, Qt::AlignCenter);
    struct Fila {
        QString texto;
        // The Text1 indexes for Turismos Laborables, Turismos Fest/Noct, Furgones Laborables and
        // Furgones Fest/Noct, in that order.
        int cajas[4];  // -1: none
        QString unidad;
    };
    // The rows start at grid row 2, under the two header rows. "Porcentaje Sobre" fills only the
    // two Fest/Noct columns, with 27 and 28.
    const QList<Fila> filas = {
        {QStringLiteral("Servicio Urbano"), {0, 4, 5, 6}, QStringLiteral("€")},
        {QStringLiteral("Servicio en Carretera"), {7, 8, 9, 10}, QStringLiteral("€")},
        {QStringLiteral("Km Incluidos en Salida"), {11, 12, 13, 14}, QStringLiteral("Km")},
        {QStringLiteral("Precio por Km."), {15, 16, 17, 18}, QStringLiteral("€")},
        {QStringLiteral("Salida Largo Recorrido"), {19, 20, 21, 22}, QStringLiteral("€")},
        {QStringLiteral("Km. Largo Recorrido"), {23, 24, 25, 26}, QStringLiteral("€")},
        {QStringLiteral("Porcentaje Sobre"), {-1, 27, -1, 28}, QStringLiteral("%")},
    };
    const QStringList columnas = {QStringLiteral("Turismos Laborables"), QStringLiteral("Turismos Fest/Noct"),
                                  QStringLiteral("Furgones Laborables"), QStringLiteral("Furgones Fest/Noct")};
    for (int f = 0; f < filas.size(); ++f) {
        auto *rotulo = new QLabel(filas[f].texto, pagina);
        rejilla->addWidget(rotulo, f + 2, 0);
        for (int c = 0; c < 4; ++c) {
            const int i = filas[f].cajas[c];
            if (i < 0)
                continue;
            // For example, Text1[4] is named "Servicio Urbano, Turismos Fest/Noct".
            Text1[i]->setAccessibleName(filas[f].texto + QStringLiteral(", ") + columnas.at(c));
            rejilla->addWidget(Text1[i], f + 2, c + 1);
        }
        rejilla->addWidget(new QLabel(filas[f].unidad, pagina), f + 2, 5);
    }
    auto *precios = new QHBoxLayout;
    // Indexes 1 to 3 are not in the grid; they sit in a row of their own below it.
    const QList<std::tuple<QString, int, QString>> sueltos = {
        {QStringLiteral("Espera:"), 1, QStringLiteral("€ /Hora")},
        {QStringLiteral("Rescate:"), 2, QStringLiteral("€ /Hora")},
        {QStringLiteral("Depósito:"), 3, QStringLiteral("€")}};
    for (const auto &[texto, i, unidad] : sueltos) {
        precios->addWidget(label(pagina, texto, Text1[i]));
        precios->addWidget(Text1[i]);
        precios->addWidget(new QLabel(unidad, pagina));
        precios->addSpacing(16);
    }
    precios->addStretch(1);

    CmdGuardar2 = button(pagina, QStringLiteral("CmdGuardar2"), QStringLiteral("Guardar"));
    CmdModificar2 = button(pagina, QStringLiteral("CmdModificar2"), QStringLiteral("Modificar"));
    CmdCancelar2 = button(pagina, QStringLiteral("CmdCancelar2"), QStringLiteral("Cancelar"));
    KewlButtons5 = button(pagina, QStringLiteral("KewlButtons5"), QStringLiteral("Salir"));
    auto *botones = new QHBoxLayout;
    for (QPushButton *b : {CmdModificar2, CmdGuardar2, CmdCancelar2, KewlButtons5})
        botones->addWidget(b);

    auto *layout = new QVBoxLayout(pagina);
    layout->addLayout(rejilla);
    layout->addLayout(precios);
    layout->addStretch(1);
    layout->addLayout(botones);
    return pagina;
}

// ---- opening, activation, closing ----

bool frmAseguradoras::tieneId() const
{
    // A new insurer not yet saved has an empty id box.
    return !txtId_Ase->text().trimmed().isEmpty();
}

// The load routine, also run again by Guardar and Eliminar: the first insurer is shown.
void frmAseguradoras::cargar()
{
    centre();
    AdodcAseguradoras->setRecordSource(ListaAseguradoras);
    // Setting the source and refreshing puts the first insurer in the boxes.
    AdodcAseguradoras->Refresh();
    // With no insurer left the buttons stay as they were.
    if (AdodcAseguradoras->recordset()->hasRows())
        m_aseguradora.loaded(true);
    // Called directly because the code text may not change, as when the same insurer comes first
    // again, and then textChanged would not fire.
    TxtCodigo_Change();
}

void frmAseguradoras::Form_Load()
{
    // Unloading sets the flag, so it is cleared here for a form that is loaded again.
    m_cerrando = false;
    cargar();
}

void frmAseguradoras::Form_Activate()
{
    // Each activation locks the tariff boxes, whatever state m_tarifa is in.
    m_tarifa.lockBoxes();
}

void frmAseguradoras::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    // Set before the controls close, so any change of the code text during closing does not reload
    // the tariff.
    m_cerrando = true;
    // An insurer or a tariff being written is dropped with its list: only "Guardar" stores.
    closeDataControls({AdodcAseguradoras, AdodcTarifas});
}

void frmAseguradoras::CmdSalir_Click()
{
    Unload();
}

void frmAseguradoras::KewlButtons5_Click()
{
    Unload();
}

// ---- states ----

// The tariff row browsing; its "Modificar" waits while the insurer shown has no id (a new one not yet saved).
void frmAseguradoras::navegandoTarifa()
{
    m_tarifa.lockBoxes();
    // Without an id the tariff goes to the Empty state, in which "Modificar" waits.
    m_tarifa.setState(tieneId() ? RecordEditor::State::Browsing : RecordEditor::State::Empty);
}

void frmAseguradoras::releaseEditing()
{
    if (!isLoaded())
        return;
    // The tariff is released before the insurer, because cancelling the insurer reloads the tariff
    // through TxtCodigo_Change.
    if (m_tarifa.editing()) {
        m_tarifa.dropPending();
        navegandoTarifa();
    }
    if (m_aseguradora.editing()) {
        m_aseguradora.cancel();
        m_aseguradora.showAgain();
        TxtCodigo_Change();
    }
}

// ---- the tariff row of the insurer shown ----

void frmAseguradoras::TxtCodigo_Change()
{
    if (m_cerrando || !isLoaded())
        return;
    // An insurer without an id (a new one) has no tariff yet: its id looks nothing up.
    bool ok = false;
    // A blank or non-numeric id binds a null value. "Id_Ase = NULL" matches no row, so the tariff
    // comes back empty and gets a zeroed new row.
    const qlonglong id = txtId_Ase->text().trimmed().toLongLong(&ok);
    AdodcTarifas->setRecordSource(QStringLiteral("SELECT * from Tarifas where Id_Ase=?"),
                                  {ok ? QVariant(id) : QVariant()});
    AdodcTarifas->Refresh();
    Recordset *rs = AdodcTarifas->recordset();
    if (!rs->hasRows()) {
        // A row started here reaches the table only through the tariff's "Guardar".
        rs->AddNew();
        // All 29 boxes show 0 for the new row.
        for (int i = 0; i < 29; ++i)
            Text1[i]->setText(QStringLiteral("0"));
    }
    // A tariff being edited keeps its state only while the insurer has a valid id.
    if (!m_tarifa.editing() || !ok)
        navegandoTarifa();
}

// ---- the insurer ----

void frmAseguradoras::KewlButtons1_Click(int Index)
{
    // Leaving the insurer drops what was typed in it: only "Guardar" stores.
    releaseEditing();
    m_aseguradora.move(Index);
}

void frmAseguradoras::CmdNuevo_Click()
{
    releaseEditing();
    m_aseguradora.startNew();
    // The new insurer row leaves txtId_Ase blank, so the tariff is looked up with no id.
    AdodcAseguradoras->recordset()->AddNew();
    // The new insurer has no id: the tariff shows zeros and waits for the insurer to be saved.
    TxtCodigo_Change();
}

void frmAseguradoras::CmdModificar_Click()
{
    // With no insurer there is nothing to change.
    m_aseguradora.modify(RecordEditor::Check::Quietly);
}

void frmAseguradoras::CmdGuardar_Click()
{
    if (!m_aseguradora.hasCurrent())
        return;
    // On a missing code, name or NIF, the insurer being written is cancelled rather than kept for
    // correction.
    if (TxtCodigo->text().isEmpty() || txtNombre->text().isEmpty() || TxtNif->text().isEmpty()) {
        modal::MsgBox(QStringLiteral("Los campos Código, Nombre y Nif son obligatorios"), modal::Critical);
        m_aseguradora.cancel();
    } else {
        AdodcAseguradoras->recordset()->Update();
        AdodcAseguradoras->Refresh();
        m_aseguradora.saved();
    }
    // Both outcomes reload the list, which shows the first insurer again.
    cargar();
}

void frmAseguradoras::CmdCancelar_Click()
{
    m_aseguradora.cancel();
    // The refresh puts the stored values back in the boxes before the tariff is reloaded.
    AdodcAseguradoras->Refresh();
    TxtCodigo_Change();
}

void frmAseguradoras::CmdEliminar_Click()
{
    if (!m_aseguradora.hasStored())
        return;
    if (modal::MsgBox(QStringLiteral("¿Seguro que quiere eliminar la aseguradora") + txtNombre->text() + QStringLiteral("?"),
                      modal::YesNo)
        != modal::Yes)
        return;
    // Only the Aseguradoras row is deleted here; cargar then shows the first insurer that remains.
    AdodcAseguradoras->recordset()->Delete();
    AdodcAseguradoras->Refresh();
    cargar();
}

// ---- the tariff row ----

void frmAseguradoras::CmdModificar2_Click()
{
    // Only the tariff of a stored insurer is written.
    if (!tieneId() || !AdodcTarifas->recordset())
        return;
    // tieneId is checked above, so only the tariff of a stored insurer enters editing.
    m_tarifa.modify(RecordEditor::Check::None);
}

void frmAseguradoras::CmdGuardar2_Click()
{
    bool ok = false;
    const qlonglong id = txtId_Ase->text().trimmed().toLongLong(&ok);
    Recordset *rs = AdodcTarifas->recordset();
    // A new insurer with no id, or a closed tariff list, saves nothing.
    if (!ok || !rs || !rs->isOpen())
        return;
    // The report prices its lines from these columns: each holds a value of its kind.
    for (int i = 0; i < 29; ++i)
        numberboxes::read(Text1[i], true);
    m_tarifa.saved();
    // Field 1 takes the insurer id, so a row started by TxtCodigo_Change is stored for the insurer
    // shown.
    rs->setField(1, id);
    rs->Update();
    // Refreshing reads the saved row back from the table.
    AdodcTarifas->Refresh();
}

void frmAseguradoras::CmdCancelar2_Click()
{
    m_tarifa.dropPending();
    navegandoTarifa();
    // A row started for an insurer without tariff shows its zeros again.
    const Recordset *rs = AdodcTarifas->recordset();
    // With no stored row the tariff is reloaded, and a new zeroed row is started again.
    if (rs && rs->isOpen() && !rs->hasRows())
        TxtCodigo_Change();
}

void frmAseguradoras::CmdBuscar_Click()
{
    // The search moves this window to the insurer chosen; this window stays usable meanwhile.
    openChild(form<BusquedaAseguradoras>(), true);
}
