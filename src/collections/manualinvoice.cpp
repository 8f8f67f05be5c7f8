/*
 * Provides the shared parts of the windows where an invoice is typed by hand. A kind builds its
 * window in a fixed order: createTop, then its totals through totalBox and formRows, then
 * createButtons, then assemble. The order matters because createButtons wires the line button and
 * grid that createTop made, and assemble places the layouts and buttons the earlier steps kept.
 * Form_Load proposes a number through the kind's nextNumber. For storing, typedLine reads a line,
 * numberToStore settles the number under the write lock, writeLines adds lines through
 * openForWriting, and preview shows the report.
 */
#include "manualinvoice.h"

#include "collections.h"

#include "application.h"
#include "controls.h"
#include "database.h"
#include "invoices.h"
#include "format.h"
#include "informes.h"
#include "menu.h"
#include "modal.h"
#include "numbering.h"
#include "opcentrada.h"
#include "documentnumbers.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Whether an invoice number is taken: a header carries it, or lines carry it that an earlier version of the
// program left without their header (lines belong to a header by its number, so they would join the new invoice).
bool numeroOcupado(const std::shared_ptr<Database> &db, const QString &cabeceras, const QString &lineas,
                   const QString &numero)
{
    // The number is bound twice, once for each placeholder. The table names come from the kind, so
    // only the number is a parameter.
    return db
        ->scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE NFactura = ?) "
                                "OR EXISTS (SELECT 1 FROM %2 WHERE NFactura = ?)")
                     .arg(cabeceras, lineas),
                 {numero, numero})
        .toBool();
}

}  // namespace

ManualInvoice::ManualInvoice(const QString &nombre, const QString &titulo, const InvoiceKind &kind)
    : Form(OpenerOnClose::Always), m_kind(kind)
{
    setObjectName(nombre);
    setWindowTitle(titulo);
}

void ManualInvoice::createTop(const QList<QWidget *> &cabecera, QGroupBox *&marco, QLineEdit *&codigo,
                                QLineEdit *&nombre)
{
    using controls::label;
    OpcFecha = new OpcEntrada(body());
    OpcFecha->setObjectName(QStringLiteral("OpcFecha"));
    OpcFecha->setAccessibleName(QStringLiteral("FECHA:"));
    typedbox::attach(OpcFecha->MaskEd(), typedbox::Kind::Date);
    // The last argument true makes the box read-only, as totalBox shows by passing !tecleable. The
    // box shows the kind's initial text until Form_Load proposes a number.
    TxtNFactura = collections::box(body(), QStringLiteral("TxtNFactura"), m_kind.initialNumber, true);
    // A length of 0 leaves the box's default limit untouched.
    if (m_kind.numberLength > 0)
        TxtNFactura->setMaxLength(m_kind.numberLength);
    m_cabecera = new QHBoxLayout;
    m_cabecera->addWidget(label(body(), QStringLiteral("FECHA:"), OpcFecha->MaskEd()));
    m_cabecera->addWidget(OpcFecha);
    m_cabecera->addWidget(label(body(), QStringLiteral("Nº FACTURA:"), TxtNFactura));
    m_cabecera->addWidget(TxtNFactura);
    // The stretch pushes the kind's extra header widgets to the right edge.
    m_cabecera->addStretch(1);
    for (QWidget *w : cabecera)
        m_cabecera->addWidget(w);

    marco = collections::clientFrame(body(), m_kind.frameName, codigo, m_kind.codeName, nombre, m_kind.nameName, Text3);
    // The frame is kept so that assemble can place it; the caller also receives it through marco.
    m_marco = marco;
    // lineEntry builds the concept, units, price and discount boxes and KewlButtons5, using the
    // kind's units type and sign rule. createButtons relies on KewlButtons5 already existing.
    m_linea = collections::lineEntry(body(), TxtConcepto, TxtUnidades, TxtPrecUnidad, TxtDescArt, KewlButtons5,
                                   m_kind.unitsKind, m_kind.lineSign);

    MSHSalidas = new FlexGrid(body());
    MSHSalidas->setObjectName(QStringLiteral("MSHSalidas"));
    MSHSalidas->setAccessibleName(QStringLiteral("Líneas"));
    MSHSalidas->setMinimumSize(640, 220);
}

QLineEdit *ManualInvoice::totalBox(const QString &nombre, const QString &texto, bool tecleable)
{
    QLineEdit *e = collections::box(body(), nombre, texto, !tecleable);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

QFormLayout *ManualInvoice::formRows(const QList<QPair<QString, QLineEdit *>> &cajas)
{
    auto *form = new QFormLayout;
    for (const auto &[texto, caja] : cajas)
        form->addRow(controls::label(body(), texto, caja), caja);
    return form;
}

// Buttons are appended to m_botones in this order: Facturar, the kind's own, then Salir. buttonRow
// lays them out in that order. This must run after createTop, because it connects KewlButtons5 and
// MSHSalidas.
QList<QPushButton *> ManualInvoice::createButtons(const QList<QPair<QString, QString>> &otros)
{
    const auto boton = [this](const QString &texto, const QString &nombre) {
        QPushButton *b = controls::button(body(), nombre, texto);
        m_botones.append(b);
        return b;
    };
    KewlButtons5->setAutoDefault(false);
    // The list is emptied first, so a second call does not keep buttons from the first.
    m_botones.clear();
    CmdFacturar = boton(QStringLiteral("Facturar"), QStringLiteral("CmdFacturar"));
    QList<QPushButton *> creados;
    for (const auto &[texto, nombre] : otros)
        creados.append(boton(texto, nombre));
    Command6 = boton(QStringLiteral("Salir"), QStringLiteral("Command6"));

    connect(KewlButtons5, &QPushButton::clicked, this, handler([this] { KewlButtons5_Click(); }));
    connect(MSHSalidas, &FlexGrid::KeyUp, this, handler([this](int k, int s) { MSHSalidas_KeyUp(k, s); }));
    connect(CmdFacturar, &QPushButton::clicked, this, handler([this] { CmdFacturar_Click(); }));
    connect(Command6, &QPushButton::clicked, this, handler([this] { Command6_Click(); }));
    return creados;
}

void ManualInvoice::assemble(QLayout *tasas, QLayout *totales, QWidget *nota)
{
    // The foot holds the rates on the left and the totals on the right, with a stretch between
    // them.
    auto *pie = new QHBoxLayout;
    pie->addLayout(tasas);
    pie->addStretch(1);
    pie->addLayout(totales);
    QHBoxLayout *botones = collections::buttonRow(m_botones);
    auto *layout = new QVBoxLayout(body());
    layout->addLayout(m_cabecera);
    layout->addWidget(m_marco);
    layout->addLayout(m_linea);
    // The grid gets stretch factor 1, so it takes any spare height of the window.
    layout->addWidget(MSHSalidas, 1);
    layout->addLayout(pie);
    if (nota)
        layout->addWidget(nota);
    layout->addLayout(botones);
    resize(m_kind.size);
}

void ManualInvoice::Form_Load()
{
    centre();
    if (Menu *menu = qobject_cast<Menu *>(FormRegistry::byName(QStringLiteral("Menu"))))
        menu->setEnabled(m_kind.menuUsable);
    OpcFecha->setText(fmt::boxDate(numbering::today()));
    // The running sum of lines starts at zero for the new invoice.
    SumaLineas = Decimal();
    // A proposal: the number is settled when the invoice is stored.
    m_propuesto.clear();
    collections::tryStep([this] {
        m_propuesto = nextNumber(0);
        TxtNFactura->setText(m_propuesto);
    });
}

std::optional<ManualInvoice::Line> ManualInvoice::typedLine() const
{
    // If any of the four boxes is empty, the line is refused with a message and the caller
    // receives nothing to add.
    if (TxtConcepto->text().isEmpty() || TxtUnidades->text().isEmpty() || TxtPrecUnidad->text().isEmpty()
        || TxtDescArt->text().isEmpty()) {
        modal::MsgBox(QStringLiteral("Debe completar todos los campos"), modal::Critical);
        return std::nullopt;
    }
    const Decimal u = typedbox::number(TxtUnidades, true);
    const Decimal p = typedbox::number(TxtPrecUnidad, true);
    const Decimal d = collections::lineDiscount(TxtDescArt);
    return Line{TxtConcepto->text(), u, p, d, collections::lineAmount(u, p, d)};
}

QString ManualInvoice::numberToStore()
{
    // Header and lines are one action, which holds the file from here on: the number is settled inside it.
    UserAction::lockForWriting();
    auto db = Database::open(RutaBD);
    int siguientes = 0;
    // Each time another candidate is wanted, nextNumber gets an offset one higher than before: 0,
    // then 1, then 2. A number counts as taken when numeroOcupado finds it in the header table or
    // the line table.
    const auto numero = numberOnSave(
        TxtNFactura->text(), m_propuesto,
        [&](const QString &n) { return numeroOcupado(db, m_kind.headerTable, m_kind.lineTable, n); },
        [&] { return nextNumber(siguientes++); });
    // When no free number is found, the exception ends the storing action before any row is
    // written.
    if (!numero)
        throw DbError(QStringLiteral("No se ha encontrado un número libre para la factura. Inténtelo de nuevo."));
    // The box shows the number stored; it is the window's proposal should this action be undone.
    m_propuesto = *numero;
    TxtNFactura->setText(*numero);
    return *numero;
}

Recordset *ManualInvoice::openForWriting(DataControl *datos, const QString &consulta, const QString &numero)
{
    // The statement's placeholder is bound to the invoice number.
    collections::openSource(datos, consulta, {numero});
    Recordset *rs = datos->recordset();
    // A null record set throws before any row is added.
    if (!rs)
        throw DbError(QStringLiteral("No se puede grabar la factura"));
    return rs;
}

void ManualInvoice::writeLines(DataControl *lineas, const QString &consulta, const QString &numero,
                                 const QList<Line> &filas)
{
    Recordset *rs = openForWriting(lineas, consulta, numero);
    // Integer division of the raw units by Decimal::Scale drops any fraction, so the value reaches
    // the file as a whole number.
    const auto entero = [](const Decimal &d) { return qlonglong(d.units() / Decimal::Scale); };
    for (const Line &l : filas) {
        // NFactura, Concepto, Unidades, Precio, Dto and the amount, in this order in both kinds of lines.
        rs->AddNew();
        rs->setField(1, numero);
        rs->setField(2, l.description);
        // Units are stored as whole numbers only for kinds whose units box is Whole; other kinds
        // keep their decimals.
        if (m_kind.unitsKind == typedbox::Kind::Whole)
            rs->setField(3, entero(l.units));
        else
            rs->setField(3, l.units);
        rs->setField(4, l.price);
        // The discount is always stored whole, matching the whole percentage a Line holds.
        rs->setField(5, entero(l.discount));
        rs->setField(6, l.amount);
        rs->Update();
    }
}

void ManualInvoice::preview(const QString &numero)
{
    // The report is filtered on the kind's formula field for this number.
    InformeConFormula(invoices::formula(m_kind.formulaField, numero), invoices::templatePath(m_kind.reportTemplate), true);
}

void ManualInvoice::Command6_Click()
{
    Unload();
}

void ManualInvoice::Form_Unload(bool &cancel)
{
    // cancel is never set, so closing always goes ahead after the data controls are closed.
    Q_UNUSED(cancel);
    closeDataControls();
}
