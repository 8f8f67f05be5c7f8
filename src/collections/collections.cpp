/*
 * Helpers shared by several windows: opening data controls, reading and showing money texts,
 * marking rows of a FlexGrid, skipping failed database steps, and building common widgets. Money
 * texts arrive from grids with a decimal point; readAmount and moneyText turn that point into a
 * comma before Decimal::parse, and moneyText first tries a faster reader for plain numbers. The
 * mark, MarcarFila and isMarked helpers move the grid's current cell to act on it and then put it
 * back, so callers keep their own position. The widget builders only create and lay out controls,
 * handing the boxes back through reference parameters for the caller to connect.
 */
#include "collections.h"

#include "application.h"
#include "controls.h"
#include "database.h"
#include "datacontrol.h"
#include "form.h"
#include "format.h"
#include "keys.h"
#include "menu.h"
#include "numbering.h"
#include "settings.h"

#include <QGridLayout>
#include <QLabel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>

namespace collections {

void openSource(DataControl *control, const QString &sql, const QVariantList &params)
{
    // The new statement is read at once, so the control shows the rows of these bound values.
    control->setRecordSource(sql, params);
    control->Refresh();
}

bool hasRows(const DataControl *control)
{
    // A null control or a closed record set counts as having no rows.
    const Recordset *rs = control ? control->recordset() : nullptr;
    // The first rows tell: a long list is not kept waiting for its count.
    return rs && rs->isOpen() && rs->hasRows();
}

Decimal readAmount(const QString &text)
{
    // A text that already has a comma keeps its dots as they are ("1.234,50"); a text without one
    // has its point read as the decimal comma ("150.5" becomes "150,5").
    QString t = text.trimmed();
    // The grid shows numbers with a decimal point: "150.5".
    if (!t.contains(QLatin1Char(',')))
        t.replace(QLatin1Char('.'), QLatin1Char(','));
    // A failed reading gives a default Decimal instead of an error.
    return Decimal::parse(t).value_or(Decimal());
}

namespace {

// A plain number as the record set shows one ("150.5", "-30", "26.785": digits, at most one point and four
// decimals), read straight into ten-thousandths, as Decimal::parse reads it. Anything else is left to that.
std::optional<Decimal> numeroLlano(const QString &t)
{
    // Example "26.785": 26 is read, then 785 with three decimals, then one more zero, so the
    // result is 267850 ten-thousandths. "-30" gives -300000.
    const int n = t.size();
    int i = 0;
    const bool negativo = n > 0 && t.at(0) == QLatin1Char('-');
    if (negativo)
        ++i;
    // Only the ASCII digits 0 to 9 count; any other character ends the run of digits.
    const auto cifra = [&t](int k) { return t.at(k).unicode() >= '0' && t.at(k).unicode() <= '9'; };
    qint64 unidades = 0;
    const int enteros = i;
    for (; i < n && cifra(i); ++i)
        unidades = unidades * 10 + (t.at(i).unicode() - '0');
    // Fails with no integer digits ("", "-", ".5"). Fourteen integer digits plus four decimals
    // stay below 10^18, so the qint64 cannot overflow.
    if (i == enteros || i - enteros > 14)
        return std::nullopt;
    int decimales = 0;
    if (i < n && t.at(i) == QLatin1Char('.')) {
        for (++i; i < n && cifra(i) && decimales < 4; ++i, ++decimales)
            unidades = unidades * 10 + (t.at(i).unicode() - '0');
        // A point with no digit after it ("5.") is left to the general reading.
        if (decimales == 0)
            return std::nullopt;
    }
    // Trailing text, including a fifth decimal where the loop stopped, sends the text to
    // Decimal::parse.
    if (i != n)
        return std::nullopt;
    // Pads to exactly four decimals: "150.5" becomes 1505 and then 1505000.
    for (; decimales < 4; ++decimales)
        unidades *= 10;
    return Decimal::fromUnits(negativo ? -unidades : unidades);
}

}  // namespace

QString moneyText(const QString &shown)
{
    // An empty cell stays empty rather than showing a zero amount.
    if (shown.isEmpty())
        return shown;
    // Most cells are plain numbers: read without the general reading's checks (the grid formats every cell of
    // its first rows at each reading to measure the columns).
    if (const auto llano = numeroLlano(shown))
        return llano->fixed(2);
    QString t = shown;
    // Every point becomes a comma before the general reading. A text that still cannot be read is
    // shown unchanged.
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    const auto importe = Decimal::parse(t);
    return importe ? importe->fixed(2) : shown;
}

void moneyColumn(FlexGrid *grid, int col)
{
    // moneyText becomes the grid's formatter for this column, called with each cell's text.
    grid->setColAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
    grid->setColFormat(col, &moneyText);
}

void mark(FlexGrid *grid, int row, bool si)
{
    // The current cell is saved because the cell setters act on it; it is restored at the end.
    const int fila = grid->Row();
    const int columna = grid->Col();
    grid->setRow(row);
    // Column 0 is left untouched. A marked cell takes the selection colour as its background and
    // the normal background as its text colour.
    for (int c = 1; c < grid->Cols(); ++c) {
        grid->setCol(c);
        grid->setCellBackColor(si ? grid->BackColorSel() : grid->BackColor());
        grid->setCellForeColor(si ? grid->BackColor() : grid->ForeColor());
        grid->setCellFontBold(si);
    }
    grid->setRow(fila);
    grid->setCol(columna);
}

void MarcarFila(FlexGrid *grid)
{
    // Toggles the current row. Row 0 and rows past the end are ignored, and only the column is
    // restored because the row never moves.
    const int fila = grid->Row();
    if (fila < 1 || fila >= grid->Rows())
        return;
    const int columna = grid->Col();
    for (int c = 1; c < grid->Cols(); ++c) {
        grid->setCol(c);
        // Each cell is toggled on its own: a cell on the normal background is marked, and any
        // other is unmarked.
        const bool sinMarca = grid->CellBackColor() == grid->BackColor();
        grid->setCellBackColor(sinMarca ? grid->BackColorSel() : grid->BackColor());
        grid->setCellForeColor(sinMarca ? grid->BackColor() : grid->ForeColor());
        grid->setCellFontBold(sinMarca);
    }
    grid->setCol(columna);
}

bool isMarked(FlexGrid *grid, int row)
{
    const int fila = grid->Row();
    const int columna = grid->Col();
    grid->setRow(row);
    // The state is read from the current column's cell in that row; column 0 is never marked, so
    // column 1 is read instead.
    if (columna < 1)
        grid->setCol(1);  // the hidden first column is never marked
    const bool bold = grid->CellFontBold();
    grid->setRow(fila);
    grid->setCol(columna);
    return bold;
}

void tryStep(const std::function<void()> &step)
{
    // Only DbError is caught; other exceptions still reach the caller.
    try {
        step();
    } catch (const DbError &) {
        // The step is skipped; the handler goes on.
    }
}

QHBoxLayout *buttonRow(const QList<QPushButton *> &botones)
{
    auto *fila = new QHBoxLayout;
    // The stretch comes before the buttons, so they sit at the right.
    fila->addStretch(1);
    for (QPushButton *b : botones)
        fila->addWidget(b);
    return fila;
}

QLineEdit *box(QWidget *parent, const QString &nombre, const QString &texto, bool soloLectura)
{
    auto *e = new QLineEdit(texto, parent);
    e->setObjectName(nombre);
    e->setReadOnly(soloLectura);
    return e;
}

QGroupBox *clientFrame(QWidget *parent, const QString &nombreMarco, QLineEdit *&codigo, const QString &nombreCodigo,
                        QLineEdit *&nombre, const QString &nombreNombre, QLineEdit *&id)
{
    // All three boxes are read-only. The hidden id box is still added to the layout, so it is a
    // child of the frame and can be found as "Text3".
    auto *marco = new QGroupBox(QStringLiteral("Cliente:"), parent);
    marco->setObjectName(nombreMarco);
    codigo = box(marco, nombreCodigo, QString(), true);
    nombre = box(marco, nombreNombre, QString(), true);
    id = box(marco, QStringLiteral("Text3"), QString(), true);
    id->setAccessibleName(QStringLiteral("Id_Cli"));
    id->hide();
    auto *l = new QHBoxLayout(marco);
    l->addWidget(controls::label(marco, QStringLiteral("Código:"), codigo));
    l->addWidget(codigo);
    l->addWidget(controls::label(marco, QStringLiteral("Nombre:"), nombre));
    l->addWidget(nombre, 1);
    l->addWidget(id);
    return marco;
}

QGridLayout *lineEntry(QWidget *parent, QLineEdit *&concepto, QLineEdit *&unidades, QLineEdit *&precio,
                          QLineEdit *&descuento, QPushButton *&anadir, typedbox::Kind claseUnidades,
                          typedbox::Sign signo)
{
    concepto = box(parent, QStringLiteral("TxtConcepto"));
    // The description takes at most 50 characters; units start at 1 and discount at 0.
    concepto->setMaxLength(50);
    unidades = box(parent, QStringLiteral("TxtUnidades"), QStringLiteral("1"));
    precio = box(parent, QStringLiteral("TxtPrecUnidad"));
    descuento = box(parent, QStringLiteral("TxtDescArt"), QStringLiteral("0"));
    // Each number box takes as much as its value may hold, so that the value it shows back is never cut.
    typedbox::attach(unidades, claseUnidades, signo);
    typedbox::attach(precio, typedbox::Kind::Amount, signo);
    typedbox::attach(descuento, typedbox::Kind::Discount);
    for (QLineEdit *e : {unidades, precio, descuento})
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    anadir = new QPushButton(parent->style()->standardIcon(QStyle::SP_ArrowDown), QString(), parent);
    anadir->setObjectName(QStringLiteral("KewlButtons5"));
    anadir->setAccessibleName(QStringLiteral("Añadir línea"));
    anadir->setToolTip(QStringLiteral("Añadir línea"));
    auto *linea = new QGridLayout;
    // Each label sits in row 0 above its box in row 1. Column 0 (the description) has a stretch of
    // 6, and the add button takes column 4 of the box row.
    const QList<QPair<QString, QLineEdit *>> entradas = {{QStringLiteral("Concepto:"), concepto},
                                                         {QStringLiteral("Unidades:"), unidades},
                                                         {QStringLiteral("Precio Und:"), precio},
                                                         {QStringLiteral("Desc:"), descuento}};
    for (int i = 0; i < entradas.size(); ++i) {
        linea->addWidget(controls::label(parent, entradas.at(i).first, entradas.at(i).second), 0, i);
        linea->addWidget(entradas.at(i).second, 1, i);
    }
    linea->setColumnStretch(0, 6);
    linea->addWidget(anadir, 1, 4);
    return linea;
}

Decimal lineDiscount(const QLineEdit *box)
{
    return typedbox::number(typedbox::Kind::Discount, box->text(), true);
}

Decimal lineAmount(const Decimal &unidades, const Decimal &precio, const Decimal &descuento)
{
    // With a whole percentage (100 - d) / 100 has two decimals at most: exact, and no product larger than the
    // amount itself is ever formed.
    return unidades * precio * ((Decimal(100) - descuento) / Decimal(100));
}

void centAmountBox(QLineEdit *box)
{
    // Filters run last installed first: this one runs after the layer's own, on the text it has shown back.
    keys::onLostFocus(box, [box] {
        const typedbox::Reading r = typedbox::read(box);
        // An empty or unreadable box is left as typed.
        if (!r.valid || r.empty)
            return;
        const QString centimos = typedbox::show(typedbox::Kind::Amount, r.number.rounded(2));
        // The text is set only when the rounded value differs, so leaving a box that is already to
        // the cent changes nothing.
        if (box->text() != centimos)
            box->setText(centimos);
    });
    typedbox::attach(box, typedbox::Kind::Amount);
}

Decimal readToTheCent(const QLineEdit *box)
{
    // Rounded to two decimals like the box's own display, so the stored value matches what the
    // user saw.
    return typedbox::number(box, true).rounded(2);
}

QTabWidget *invoiceTabs(QWidget *parent, QWidget *&reparaciones, QWidget *&recambios)
{
    auto *pestanas = new QTabWidget(parent);
    pestanas->setObjectName(QStringLiteral("SSTab1"));
    // The pages are created without a parent; addTab reparents them to the tab widget. Repairs are
    // tab 0 and parts tab 1.
    reparaciones = new QWidget;
    recambios = new QWidget;
    pestanas->addTab(reparaciones, QStringLiteral("Facturas de Reparaciones"));
    pestanas->addTab(recambios, QStringLiteral("Facturas de Recambios"));
    return pestanas;
}

}  // namespace collections
