/*
 * The article picker on SearchWindow lists the Articulos table and narrows it with a LIKE pattern
 * on the code or on the name. Under the grid it shows the stock, price and discount of the current
 * record, a cost worked out from them, and a low-stock warning. AdodcArticulos is created before
 * the base controls, and its currentChanged signal drives mostrarPanel. mostrarPanel sets the
 * three Label2 texts and calls Label2_Change for each text that changed, which recomputes LabelPC.
 * accept hands the current code or id to the first shown window among ODTS, VentaRecambios,
 * Compras and Articulos, checked in that order.
 */
#include "busquedaarticulos.h"

#include "articulos.h"
#include "format.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// LIKE '%' matches every row whose Codigo is not null. Rows with a null code stay out of the
// opening list.
const QString BusquedaArticulos::ConsultaInicial = QStringLiteral(
    "select Id_Art,Codigo,Nombre, Familia, StockInicial, PrecioVenta, Descuento,StockMinimo from Articulos where "
    "Codigo like '%' order by Codigo asc");
// The pattern arrives as the bound parameter. In SQL the escape character is a single backslash,
// so a backslash in the pattern makes the next % or _ match itself.
const QString BusquedaArticulos::ConsultaCodigo = QStringLiteral(
    "select Id_Art,Codigo,Nombre, Familia, StockInicial, PrecioVenta, Descuento,StockMinimo from Articulos where "
    "Codigo like ? escape '\\' order by Codigo asc");
const QString BusquedaArticulos::ConsultaDescripcion = QStringLiteral(
    "select Id_Art,Codigo,Nombre, Familia, StockInicial, PrecioVenta, Descuento,StockMinimo from Articulos where "
    "Nombre like ? escape '\\' order by Codigo asc");

namespace {

// A window of this or a later module when it is open and shown, found by its name.
Form *mostrada(const char *nombre)
{
    // Gives null when no form is registered under the name, or when the form is registered but not
    // loaded or hidden. accept therefore passes over a window that is loaded but not shown.
    Form *f = FormRegistry::byName(QString::fromLatin1(nombre));
    return f && f->isLoaded() && f->isVisible() ? f : nullptr;
}

QLineEdit *cajaDe(Form *f, const char *nombre)
{
    // findChild searches every descendant by object name and gives null when none matches, so each
    // caller checks the result.
    return f->findChild<QLineEdit *>(QString::fromLatin1(nombre));
}

// The number a panel label shows ("1.234,50 €", "15"); nullopt when it shows none.
std::optional<double> numeroMostrado(const QString &texto)
{
    // The price label carries the " €" suffix added in mostrarPanel; removing it and trimming
    // leaves text such as "1.234,50" for fmt::parseNumber.
    QString t = texto;
    t.remove(QStringLiteral("€"));
    return fmt::parseNumber(t.trimmed());
}

}  // namespace

// The widths map column index to width in the order the queries select. Id_Art (0) and
// StockInicial, PrecioVenta, Descuento and StockMinimo (4 to 7) get width 0. They are still
// selected because the panel and the warning read them from the recordset.
BusquedaArticulos::BusquedaArticulos()
    : SearchWindow({
          .options = {{0, QStringLiteral("Codigo"), ConsultaCodigo},
                      {1, QStringLiteral("Descripcion"), ConsultaDescripcion}},
          .boxInFrame = true,
          .gridName = QStringLiteral("Artículos"),
          .spareRow = true,
          .minimumSize = QSize(560, 300),
          .idField = QStringLiteral("Id_Art"),
          .widths = {{0, 0}, {1, 1500}, {2, 3900}, {3, 2000}, {4, 0}, {5, 0}, {6, 0}, {7, 0}},
          .sorting = Sorting::KeptWhileRunning,
          .size = QSize(680, 520),
      })
{
    setObjectName(QStringLiteral("BusquedaArticulos"));
    setWindowTitle(QStringLiteral("Selección de Articulos"));
}

void BusquedaArticulos::createControls()
{
    // Created before the base controls are built, so list() already returns it from then on.
    AdodcArticulos = new DataControl(body());
    SearchWindow::createControls();
    // Every change of the current record rewrites the panel texts.
    connect(AdodcArticulos, &DataControl::currentChanged, this, [this] { mostrarPanel(); });
}

// The panel of the current article, over "Seleccionar" and "Salir".
void BusquedaArticulos::footer(QVBoxLayout *layout)
{
    auto *panel = new QGroupBox(body());
    panel->setObjectName(QStringLiteral("Frame2"));
    auto *datos = new QGridLayout(panel);
    // Emptied first, so the array holds only the three labels made below.
    Label2.clear();
    const QStringList rotulos = {QStringLiteral("Stock:"), QStringLiteral("Precio:"), QStringLiteral("Dto:")};
    // Row 0 of the grid takes caption i at column 2i and its value at 2i+1 (columns 0 to 5). The
    // cost pair uses columns 6 and 7, and the warning spans all eight columns of row 1.
    for (int i = 0; i < 3; ++i) {
        auto *valor = new QLabel(panel);
        valor->setObjectName(QStringLiteral("Label2_%1").arg(i));
        valor->setMinimumWidth(90);
        valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Label2.add(i, valor);
        auto *rotulo = new QLabel(rotulos.at(i), panel);
        rotulo->setBuddy(valor);
        datos->addWidget(rotulo, 0, 2 * i);
        datos->addWidget(valor, 0, 2 * i + 1);
    }
    LabelPC = new QLabel(panel);
    LabelPC->setObjectName(QStringLiteral("LabelPC"));
    LabelPC->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *coste = new QLabel(QStringLiteral("Precio Coste:"), panel);
    coste->setBuddy(LabelPC);
    datos->addWidget(coste, 0, 6);
    datos->addWidget(LabelPC, 0, 7);
    Label3 = new QLabel(QStringLiteral("STOCK BAJO MINIMO"), panel);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // The warning stays hidden until bajoMinimo finds the minimum above the stock.
    Label3->setVisible(false);
    datos->addWidget(Label3, 1, 0, 1, 8);
    layout->addWidget(panel);
    // The base footer is added after the panel, so the panel sits above its buttons.
    SearchWindow::footer(layout);
}

// ---- opening, activation ----

QString BusquedaArticulos::initialQuery(QVariantList &) const
{
    // No parameters are bound; the list is left untouched.
    return ConsultaInicial;
}

void BusquedaArticulos::Form_Load()
{
    SearchWindow::Form_Load();
    passover::step([this] {
        // On an empty list the move is skipped and bajoMinimo hides the warning.
        if (Recordset *rs = AdodcArticulos->recordset(); rs && rs->hasRows())
            rs->MoveFirst();
        bajoMinimo();
    });
}

void BusquedaArticulos::Form_Activate()
{
    SearchWindow::Form_Activate();
    // The search in force stays in force; the first article of its result becomes current.
    passover::step([this] { AdodcArticulos->Refresh(); });
    // Runs right after the refresh, so the grid shows the result of the search in force.
    showResult();
}

// ---- the article under the cursor ----

void BusquedaArticulos::recordChosen()
{
    // Only the warning is updated here; the panel texts follow currentChanged.
    bajoMinimo();
}

// "STOCK BAJO MINIMO" when the minimum is above the stock of the current article.
void BusquedaArticulos::bajoMinimo()
{
    const Recordset *rs = AdodcArticulos->recordset();
    if (!rs || !rs->isOpen() || !rs->hasCurrent()) {
        Label3->setVisible(false);
        return;
    }
    const double stock = rs->Fields(QStringLiteral("StockInicial")).toDouble();
    const double minimo = rs->Fields(QStringLiteral("StockMinimo")).toDouble();
    // A null field reads as 0. With stock 3 and minimum 5 the warning shows; with both at 5 it
    // stays hidden.
    Label3->setVisible(minimo > stock);
}

// The panel labels follow the current record.
void BusquedaArticulos::mostrarPanel()
{
    // Returns until the form is loaded and footer has made the labels, because currentChanged can
    // fire before either.
    if (!isLoaded() || !Label2.contains(0))
        return;
    const Recordset *rs = AdodcArticulos->recordset();
    const bool actual = rs && rs->isOpen() && rs->hasCurrent();
    // With no current record every value is an invalid QVariant, so all three texts become empty.
    auto valor = [&](const char *campo) { return actual ? rs->Fields(QString::fromLatin1(campo)) : QVariant(); };
    auto vacio = [](const QVariant &v) { return !v.isValid() || v.isNull() || v.toString().isEmpty(); };
    const QVariant stock = valor("StockInicial"), precio = valor("PrecioVenta"), dto = valor("Descuento");
    // The discount is rounded to a whole number: 12.6 becomes "13". The price gets fmt::money and
    // the " €" suffix.
    const QString textos[3] = {
        vacio(stock) ? QString() : fmt::format(stock.toDouble(), QStringLiteral("#,##0.00")),
        vacio(precio) ? QString() : fmt::money(precio.toDouble()) + QStringLiteral(" €"),
        vacio(dto) ? QString() : QString::number(qRound64(dto.toDouble())),
    };
    for (int i = 0; i < 3; ++i) {
        // Only changed labels are set. Label2_Change runs once for each changed label, up to three
        // times for one record change.
        if (Label2[i]->text() == textos[i])
            continue;
        Label2[i]->setText(textos[i]);
        Label2_Change(i);
    }
}

void BusquedaArticulos::Label2_Change(int Index)
{
    Q_UNUSED(Index);
    const Recordset *rs = AdodcArticulos->recordset();
    // With no rows, or with an empty price text, the cost is not recomputed.
    if (!rs || !rs->isOpen() || !rs->hasRows() || Label2[1]->text().isEmpty())
        return;
    // Cost = price less the discount, in ten-thousandths; an article without discount costs its price.
    const qint64 precio = qRound64(numeroMostrado(Label2[1]->text()).value_or(0.0) * 10000.0);
    const qint64 dto = qRound64(numeroMostrado(Label2[2]->text()).value_or(0.0));
    const qint64 rebaja = precio * dto;
    const qint64 coste = precio - (rebaja >= 0 ? (rebaja + 50) / 100 : (rebaja - 50) / 100);
    // Dividing by 10000 turns ten-thousandths back into euros.
    LabelPC->setText(fmt::money(coste / 10000.0) + QStringLiteral(" €"));
}

// ---- accept and exit ----

void BusquedaArticulos::accept()
{
    using passover::step;
    const Recordset *rs = AdodcArticulos->recordset();
    const bool hay = rs && rs->isOpen() && rs->hasCurrent();
    const QString codigo = hay ? rs->Fields(QStringLiteral("Codigo")).toString() : QString();
    // With no current record the code is empty and the id is -1.
    const qlonglong id = hay ? rs->Fields(QStringLiteral("Id_Art")).toLongLong() : -1;

    // Only the first shown window in this order gets the article; the others are left alone.
    if (Form *odts = mostrada("ODTS")) {
        // The work-order editor: its flag box says an article was picked, its code box gets the code and
        // is left (so its own look-up runs), and the units start at 1.
        if (QLineEdit *bandera = cajaDe(odts, "bandera"))
            bandera->setText(QStringLiteral("True"));
        // The code is written only when a record is current, but the flag, the focus and the units
        // are set either way.
        QLineEdit *codArt = cajaDe(odts, "TxtCodArt");
        if (codArt && hay)
            codArt->setText(codigo);
        odts->setEnabled(true);
        odts->activateWindow();
        // Each setFocus moves focus on in turn, so focus ends on the last of these boxes that
        // exists.
        if (codArt)
            codArt->setFocus();
        if (QLineEdit *articulo = cajaDe(odts, "TxtArticulo"))
            articulo->setFocus();
        if (QLineEdit *unidades = cajaDe(odts, "TxtUnidades")) {
            unidades->setText(QStringLiteral("1"));
            unidades->setFocus();
        }
    } else if (Form *venta = mostrada("VentaRecambios")) {
        // For the counter sale only the code is written, and focus goes to the window itself.
        if (QLineEdit *codArt = cajaDe(venta, "TxtCodArt"); codArt && hay)
            codArt->setText(codigo);
        venta->setEnabled(true);
        venta->activateWindow();
        venta->setFocus();
    } else if (Form *compras = mostrada("Compras")) {
        // The purchase window gets the code and is enabled, but it is not activated.
        if (QLineEdit *codArt = cajaDe(compras, "TxtCodArt"); codArt && hay)
            codArt->setText(codigo);
        compras->setEnabled(true);
    } else if (Articulos *articulos = qobject_cast<Articulos *>(mostrada("Articulos"))) {
        step([&] { articulos->goToRecord(id); });
        articulos->setEnabled(true);
    }
}
