#include "operarios.h"

#include "controls.h"
#include "recordwindow.h"
#include "database.h"
#include "decimal.h"

#include "passover.h"
#include "busquedaoperarios.h"
#include "numberboxes.h"
#include "format.h"
#include "keys.h"
#include "modal.h"
#include "recordnavigation.h"
#include "taxnumber.h"
#include "opcentrada.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString ListaOperarios = QStringLiteral("select * from Operarios order by Id_Ope asc");

using controls::box;
using controls::button;
using controls::pictureButton;
using controls::label;

using recordwindow::shownDate;
using recordwindow::dateForBox;

}  // namespace

Operarios::Operarios() : Form(OpenerOnClose::Always)
{
    setObjectName(QStringLiteral("Operarios"));
    setWindowTitle(QStringLiteral("Operarios"));
}

QList<QLineEdit *> Operarios::boxes() const
{
    return {TxtCodigo,   txtNombre,   TxtNif,       txtSSocial,  txtCalle,    txtLocalidad, txtProvincia, txtCodPostal,
            txtTelefono1, txtTelefono2, txtMovil,   txtFechaNac, TxtFechaAlta, txtCategoria, TxtCoste,    txtObservaciones};
}

void Operarios::createControls()
{
    KewlButtons1.clear();
    TxtCodigo = box(body(), QStringLiteral("TxtCodigo"), 15);
    txtNombre = box(body(), QStringLiteral("txtNombre"), 50);
    TxtId = box(body(), QStringLiteral("TxtId"));
    TxtId->setAccessibleName(QStringLiteral("Id_Ope"));
    TxtId->setVisible(false);
    CmdBuscarCli = pictureButton(body(), QStringLiteral("CmdBuscarCli"), QStyle::SP_FileDialogContentsView,
                               QStringLiteral("Buscar operario"));
    QHBoxLayout *codigo = recordwindow::codeRow(body(), *this, CmdBuscarCli,
                                            {QStringLiteral("Primer operario"), QStringLiteral("Operario anterior"),
                                             QStringLiteral("Operario siguiente"), QStringLiteral("Último operario")});
    QGridLayout *cabecera =
        recordwindow::head(body(), *this, codigo, QStringLiteral("Código:"), QStringLiteral("*Nombre:"));

    SSTab1 = new QTabWidget(body());
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(crearDatos(), QStringLiteral("Datos personales"));
    MSHTrabajosODT = new FlexGrid(SSTab1);
    MSHTrabajosODT->setObjectName(QStringLiteral("MSHTrabajosODT"));
    MSHTrabajosODT->setAccessibleName(QStringLiteral("Historial"));
    SSTab1->addTab(MSHTrabajosODT, QStringLiteral("Historial"));

    auto *layout = new QVBoxLayout(body());
    layout->addLayout(cabecera);
    layout->addWidget(TxtId);
    layout->addWidget(SSTab1, 1);

    AdodcOperarios = new DataControl(body());
    AdodcOperarios->setObjectName(QStringLiteral("AdodcOperarios"));
    AdodcTrabajosRealizados = new DataControl(body());
    AdodcTrabajosRealizados->setObjectName(QStringLiteral("AdodcTrabajosRealizados"));
    const QList<std::pair<QLineEdit *, const char *>> enlaces = {
        {TxtCodigo, "Codigo"},     {txtNombre, "Nombre"},      {TxtId, "Id_Ope"},          {TxtNif, "NIF"},
        {txtSSocial, "SS"},        {txtCalle, "Direccion"},    {txtLocalidad, "Localidad"}, {txtProvincia, "Provincia"},
        {txtCodPostal, "CP"},      {txtTelefono1, "Telefono1"}, {txtTelefono2, "Telefono2"}, {txtMovil, "Movil"},
        {txtFechaNac, "Fecha_Nac"}, {TxtFechaAlta, "Fecha_Alta"}, {txtCategoria, "Categoria"}, {TxtCoste, "PrecioHora"},
        {txtObservaciones, "Notas"}};
    for (const auto &[box, columna] : enlaces)
        AdodcOperarios->bind(box, QString::fromLatin1(columna));
    AdodcOperarios->bind(ComboDepartamento, QStringLiteral("Departamento"));
    MSHTrabajosODT->setDataSource(AdodcTrabajosRealizados);

    // Key filters: Enter moves on in every box.
    for (QLineEdit *e : {TxtCodigo, txtNombre, TxtNif, txtSSocial, txtCalle, txtLocalidad, txtProvincia, txtObservaciones})
        keys::install(e, keys::EnterAsTab | keys::UpperCase);
    for (QLineEdit *e : {txtCodPostal, txtTelefono1, txtTelefono2, txtMovil})
        keys::install(e, keys::EnterAsTab | keys::DigitsOnly);
    // The cost per hour: digits, the decimal comma and the grouping point; shown back, when left, as stored.
    keys::install(TxtCoste, keys::EnterAsTab);
    numberboxes::prepare(TxtCoste, typedbox::Kind::Amount, numberboxes::Keys::Number);
    keys::install(txtCategoria, keys::EnterAsTab);
    keys::install(ComboDepartamento, keys::EnterAsTab | keys::UpperCase);
    for (OpcEntrada *o : {OpcFechaNac, OpcFechaAlta}) {
        connect(o, &OpcEntrada::KeyPress, this, [o](int &k) { keys::enterAsTab(k, o->MaskEd()); });
    }

    // As designed: every box locked, the date inputs hidden; "Nuevo", "Salir", search and navigation enabled.
    // The date boxes are never typed into: the date inputs over them are.
    m_operario.attach(AdodcOperarios, recordwindow::editorButtons(*this));
    recordwindow::navigationAndSearch(*this, m_operario, CmdBuscarCli, &Operarios::CmdBuscarCli_Click);
    QList<QLineEdit *> abiertas = boxes();
    abiertas.removeOne(txtFechaNac);
    abiertas.removeOne(TxtFechaAlta);
    m_operario.setBoxes(abiertas);
    m_operario.setEditOnly({ComboDepartamento});
    txtFechaNac->setReadOnly(true);
    TxtFechaAlta->setReadOnly(true);
    mostrarFechas(false);

    m_operario.connect(this, recordwindow::handlers<Operarios>());
    m_nif.connect(this, AdodcOperarios, txtSSocial);
    connect(TxtId, &QLineEdit::textChanged, this, handler([this] { TxtId_Change(); }));
    connect(OpcFechaNac, &OpcEntrada::LostFocus, this, handler([this] { OpcFechaNac_LostFocus(); }));
    connect(OpcFechaAlta, &OpcEntrada::LostFocus, this, handler([this] { OpcFechaAlta_LostFocus(); }));
    resize(960, 600);
}

QWidget *Operarios::crearDatos()
{
    auto *pagina = new QWidget(body());
    TxtNif = box(pagina, QStringLiteral("TxtNif"), 15);
    txtSSocial = box(pagina, QStringLiteral("txtSSocial"), 20);
    recordwindow::addressBoxes(pagina, *this, {50, 30, 20, 5});
    txtTelefono1 = box(pagina, QStringLiteral("txtTelefono1"), 15);
    txtTelefono2 = box(pagina, QStringLiteral("txtTelefono2"), 15);
    txtMovil = box(pagina, QStringLiteral("txtMovil"), 15);
    txtFechaNac = box(pagina, QStringLiteral("txtFechaNac"));
    TxtFechaAlta = box(pagina, QStringLiteral("TxtFechaAlta"));
    txtCategoria = box(pagina, QStringLiteral("txtCategoria"), 30);
    // Its limit applies to typing (createControls): the value shown back may read longer.
    TxtCoste = box(pagina, QStringLiteral("TxtCoste"));
    TxtCoste->setMaximumWidth(100);
    txtObservaciones = box(pagina, QStringLiteral("txtObservaciones"));
    ComboDepartamento = new QComboBox(pagina);
    ComboDepartamento->setObjectName(QStringLiteral("ComboDepartamento"));
    ComboDepartamento->setEditable(true);
    ComboDepartamento->addItems({QStringLiteral("CHAPA"), QStringLiteral("ELECTRICIDAD"), QStringLiteral("MECANICA"),
                                 QStringLiteral("OTRO")});
    ComboDepartamento->setCurrentIndex(-1);

    // Each date input lies over its bound date box: one or the other is on show.
    QWidget *sitioNac = recordwindow::dateSlot(pagina, txtFechaNac, OpcFechaNac, QStringLiteral("OpcFechaNac"),
                                          QStringLiteral("Fec. Nacimiento:"));
    QWidget *sitioAlta = recordwindow::dateSlot(pagina, TxtFechaAlta, OpcFechaAlta, QStringLiteral("OpcFechaAlta"),
                                           QStringLiteral("Fec. Alta:"));
    for (QWidget *sitio : {sitioNac, sitioAlta})
        sitio->setMaximumWidth(140);

    auto *izquierda = new QFormLayout;
    izquierda->addRow(label(pagina, QStringLiteral("NIF / CIF:"), TxtNif), nifBlock(pagina, *this));
    izquierda->addRow(label(pagina, QStringLiteral("Nº Seg. Social:"), txtSSocial), txtSSocial);
    izquierda->addRow(recordwindow::address(pagina, *this));
    izquierda->addRow(label(pagina, QStringLiteral("*Teléfono:"), txtTelefono1), txtTelefono1);
    izquierda->addRow(label(pagina, QStringLiteral("Teléfono 2:"), txtTelefono2), txtTelefono2);
    izquierda->addRow(label(pagina, QStringLiteral("Telf. Móvil:"), txtMovil), txtMovil);

    auto *derecha = new QFormLayout;
    // Each date label names the box on show beneath it (mostrarFechas).
    m_etiquetaNac = label(pagina, QStringLiteral("Fec. Nacimiento:"), txtFechaNac);
    m_etiquetaAlta = label(pagina, QStringLiteral("Fec. Alta:"), TxtFechaAlta);
    derecha->addRow(m_etiquetaNac, sitioNac);
    derecha->addRow(m_etiquetaAlta, sitioAlta);
    derecha->addRow(label(pagina, QStringLiteral("*Departamento:"), ComboDepartamento), ComboDepartamento);
    derecha->addRow(label(pagina, QStringLiteral("Categoria:"), txtCategoria), txtCategoria);
    derecha->addRow(label(pagina, QStringLiteral("Coste por hora:"), TxtCoste), TxtCoste);
    derecha->addRow(label(pagina, QStringLiteral("Observaciones:"), txtObservaciones), txtObservaciones);

    recordwindow::dataPage(pagina, izquierda, derecha, *this);
    return pagina;
}

// ---- opening and closing ----

void Operarios::Form_Load()
{
    m_cerrando = false;
    centre();
    AdodcOperarios->setRecordSource(ListaOperarios);
    AdodcOperarios->Refresh();
    m_operario.loaded(AdodcOperarios->recordset()->hasRows());
    // The first staff member's lines are listed from the start.
    cargarHistorial();
}

void Operarios::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    m_cerrando = true;
    // What was being typed is dropped with the list: only "Guardar" stores.
    closeDataControls({AdodcOperarios, AdodcTrabajosRealizados});
}

void Operarios::CmdSalir_Click()
{
    Unload();
}

// ---- states ----

void Operarios::mostrarFechas(bool visibles)
{
    recordwindow::showDates({OpcFechaNac, OpcFechaAlta}, visibles);
    // Assistive technology finds each date under its label: the label's buddy is the box on show.
    m_etiquetaNac->setBuddy(visibles ? OpcFechaNac->MaskEd() : txtFechaNac);
    m_etiquetaAlta->setBuddy(visibles ? OpcFechaAlta->MaskEd() : TxtFechaAlta);
}

// ---- the record ----

void Operarios::CmdNuevo_Click()
{
    m_operario.startNew();
    Recordset *rs = AdodcOperarios->recordset();
    m_operario.dropPending();
    if (rs->hasRows())
        rs->MoveLast();
    // The code of the most recently created staff member, plus one when it is a number.
    bool numero = false;
    const qlonglong ultimo = TxtCodigo->text().trimmed().toLongLong(&numero);
    const QString propuesta = numero ? QString::number(ultimo + 1) : QString();
    rs->AddNew();

    TxtCodigo->setText(propuesta);
    for (QLineEdit *e : boxes()) {
        if (e != TxtCodigo && e != TxtFechaAlta)
            e->clear();
    }
    txtNombre->setFocus();
    OpcFechaNac->setText(txtFechaNac->text());
    OpcFechaAlta->setText(fmt::boxDate(OpcEntrada::today()));
    mostrarFechas(true);
}

void Operarios::CmdModificar_Click()
{
    if (!m_operario.modify())
        return;
    OpcFechaNac->setText(txtFechaNac->text());
    OpcFechaAlta->setText(TxtFechaAlta->text());
    mostrarFechas(true);
    txtNombre->setFocus();
}

void Operarios::CmdGuardar_Click()
{
    if (!m_operario.requireCurrent())
        return;
    if (TxtCodigo->text().isEmpty() || txtNombre->text().isEmpty() || TxtNif->text().isEmpty()
        || txtTelefono1->text().isEmpty()) {
        modal::MsgBox(QStringLiteral("Los campos Codigo, Nombre, NIF y Teléfono1 son obligatorios"), modal::Critical);
        txtNombre->setFocus();
        return;
    }
    numberboxes::read(TxtCoste);
    // The dates stored are those the date inputs show, whether or not they were entered and left.
    const QString nacimiento = shownDate(OpcFechaNac);
    const QString alta = shownDate(OpcFechaAlta);
    txtFechaNac->setText(nacimiento);
    TxtFechaAlta->setText(alta);
    AdodcOperarios->recordset()->Update();
    AdodcOperarios->Refresh();
    m_operario.saved();
    mostrarFechas(false);
    cargarHistorial();
}

void Operarios::CmdCancelar_Click()
{
    m_operario.cancel();
    mostrarFechas(false);
    m_operario.showAgain();
    cargarHistorial();
}

void Operarios::CmdEliminar_Click()
{
    if (!m_operario.requireStored())
        return;
    if (modal::MsgBox(QStringLiteral("Seguro que quiere eliminar el operario ") + txtNombre->text(), modal::YesNo) != modal::Yes)
        return;
    Recordset *rs = AdodcOperarios->recordset();
    rs->Delete();
    if (rs->hasRows()) {
        rs->MoveFirst();
        cargarHistorial();
        return;
    }
    for (QLineEdit *e : boxes())
        e->clear();
    m_operario.allDeleted();
    UserAction::storeNow();  // the deletion is stored before the message
    modal::MsgBox(QStringLiteral("Se han eliminado todos los operarios"), modal::Exclamation);
    AdodcOperarios->setRecordSource(ListaOperarios);
    AdodcOperarios->Refresh();
    cargarHistorial();
}

void Operarios::KewlButtons1_Click(int Index)
{
    // Moving drops what was being typed: only "Guardar" stores.
    if (m_operario.editing())
        CmdCancelar_Click();
    m_operario.move(Index);
}

void Operarios::CmdBuscarCli_Click()
{
    // The search moves the list to the chosen staff member: what is being typed here is dropped.
    if (m_operario.editing())
        CmdCancelar_Click();
    openChild(form<BusquedaOperarios>());
}

// ---- tax number ----

void Operarios::TxtNif_Change()
{
    // Only what the user types is completed: showing a stored staff member never changes its tax number.
    if (isLoaded())
        m_nif.changed();
}

void Operarios::TxtNif_LostFocus() { m_nif.left(); }
void Operarios::OptNIF_Click() { m_nif.nifChosen(); }
void Operarios::OptCIF_Click() { m_nif.cifChosen(); }

// ---- dates ----

void Operarios::OpcFechaNac_LostFocus()
{
    if (!m_operario.editing())
        return;
    txtFechaNac->setText(dateForBox(OpcFechaNac));
}

void Operarios::OpcFechaAlta_LostFocus()
{
    if (!m_operario.editing())
        return;
    TxtFechaAlta->setText(dateForBox(OpcFechaAlta));
}

// ---- history ----

// The labour lines of the staff member shown; the code reaches the query as a value.
void Operarios::cargarHistorial()
{
    if (m_cerrando || !isLoaded())
        return;
    const Recordset *rs = AdodcOperarios->recordset();
    const QString codigo = rs && rs->isOpen() && rs->hasCurrent() ? rs->Fields(QStringLiteral("Codigo")).toString() : QString();
    AdodcTrabajosRealizados->setRecordSource(QStringLiteral("select * from TrabajosRealizadosODT where NOperario = ?"),
                                             {codigo});
    AdodcTrabajosRealizados->Refresh();
    mostrarHistorial();
}

// The lines as the office reads them: dates day first, hours and prices with a decimal comma.
void Operarios::mostrarHistorial()
{
    FlexGrid *g = MSHTrabajosODT;
    g->setColWidth(0, 600);
    g->setColWidth(1, 1500);
    g->setColWidth(4, 2800);
    g->setColWidth(5, 1200);
    // The grid shows dates day first already; prices get their pattern.
    for (int fila = 1; fila < g->Rows(); ++fila) {
        for (int col : {6, 7, 8}) {
            if (const auto n = Decimal::parse(g->TextMatrix(fila, col)))
                g->setTextMatrix(fila, col, col == 8 ? n->fixed(2) : n->plain());
        }
    }
}

void Operarios::TxtId_Change()
{
    // The history follows every move to another staff member; while a record is written it stays as it is.
    if (m_operario.editing() || TxtId->text().isEmpty())
        return;
    cargarHistorial();
}
