#include "etiquetas.h"

#include "flexgrid.h"
#include "controls.h"
#include "likerange.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Where the four lines of a label start, in centimetres: the left edge by column, the top of each line by
// sheet row. The rows of the sheet are not evenly spaced, and the last one spaces its lines a little wider.
const float izquierdaCm[2] = {1.0f, 11.2f};
// Row r holds the tops of the four printed lines of sheet row r + 1. Both columns of a row share
// it.
const float lineasCm[8][4] = {
    {2.0f, 2.5f, 3.0f, 3.5f},     {5.5f, 6.0f, 6.5f, 7.0f},     {8.8f, 9.3f, 9.8f, 10.3f},
    {12.2f, 12.7f, 13.2f, 13.7f}, {15.6f, 16.1f, 16.6f, 17.1f}, {19.1f, 19.6f, 20.1f, 20.6f},
    {22.4f, 22.9f, 23.4f, 23.9f}, {25.7f, 26.3f, 26.8f, 27.3f},
};

// Prints a text with the top of its line at the given position, as the printer's current position works.
void imprimirEn(QPainter &p, float xCm, float yCm, const QString &texto)
{
    QPaintDevice *d = p.device();
    // Centimetres are turned into inches and then into device units with the logical DPI. For
    // example, 2.54 cm at 300 dpi gives 300.
    const double x = double(xCm) / 2.54 * d->logicalDpiX();
    const double y = double(yCm) / 2.54 * d->logicalDpiY();
    const QFontMetricsF medidas(p.font(), d);
    // drawText takes the baseline, so adding the ascent puts the top of the text at y.
    p.drawText(QPointF(x, y + medidas.ascent()), texto);
}

// One label of a print run: its cell, whether a new page comes before it, and its five texts.
struct EtiquetaImpresa {
    bool paginaNueva = false;
    // The cell, from 1 to 16. Odd numbers are the left column and even numbers the right.
    int posicion = 1;
    // Grid columns 3 to 7 of the row: Nombre, Direccion, Localidad, Provincia and CP.
    QString lineas[5];
};

const QColor azulClaro(176, 224, 238);

// like '%' lists every client with a non-null Codigo, in code order.
const QString initialQuery = QStringLiteral(
    "select Id_Cli,Codigo,NIF,Nombre,Direccion,Localidad,Provincia,CP from Clientes where Codigo like '%' "
    "order by Codigo asc");
// The trailing space lets the where clauses in txtBusqueda_Change be appended directly.
const QString columnasClientes =
    QStringLiteral("select Id_Cli,Codigo,NIF,Nombre,Direccion,Localidad,Provincia,CP from Clientes ");

}  // namespace

void ImprimirEtiqueta(QPainter &Printer, int Posicion, const QString &Linea1, const QString &Linea2,
                      const QString &Linea3, const QString &Linea4, const QString &Linea5)
{
    // Cells outside 1 to 16 print nothing.
    if (Posicion < 1 || Posicion > 16)
        return;
    // For example, Posicion 5 is odd, so x = 1.0 cm, and its row index is (5 + 1) / 2 - 1 = 2, the
    // line tops from 8.8 cm. Posicion 6 gets x = 11.2 cm and the same row.
    const float x = izquierdaCm[(Posicion % 2 == 1) ? 0 : 1];
    const float *y = lineasCm[(Posicion + 1) / 2 - 1];

    QFont fuente = Printer.font();
    // Only the first line is bold. The printer's font is left non-bold afterwards.
    fuente.setBold(true);
    Printer.setFont(fuente);
    imprimirEn(Printer, x, y[0], Linea1);
    fuente.setBold(false);
    Printer.setFont(fuente);
    imprimirEn(Printer, x, y[1], Linea2);
    // The third line puts Linea5 (the postcode, in CmdImprimir_Click's order) before Linea3, with
    // three spaces between.
    imprimirEn(Printer, x, y[2], Linea5 + QStringLiteral("   ") + Linea3);
    imprimirEn(Printer, x, y[3], Linea4);
}

bool paintDrawing(const modal::Prompt &prompt, QPagedPaintDevice &dispositivo)
{
    const QVariant v = prompt.extra.value(QStringLiteral("dibujo"));
    // Returns false when the prompt carries no Drawing under "dibujo", when the Drawing has no
    // paint function, or when painting cannot begin. Otherwise the result of ending the painter is
    // returned.
    if (v.metaType() != QMetaType::fromType<Drawing>())
        return false;
    const Drawing dibujo = v.value<Drawing>();
    if (!dibujo.paint)
        return false;
    QPainter pintor;
    if (!pintor.begin(&dispositivo))
        return false;
    dibujo.paint(pintor, dispositivo);
    return pintor.end();
}

Etiquetas::Etiquetas()
{
    setObjectName(QStringLiteral("Etiquetas"));
    setWindowTitle(QStringLiteral("Creación de etiquetas"));
}

void Etiquetas::createControls()
{
    AdodcClientes = new DataControl(body());
    AdodcClientes->setObjectName(QStringLiteral("AdodcClientes"));
    // AdodcInutil is never given a record source here. The grid is bound to it whenever the client
    // list is not to be shown.
    AdodcInutil = new DataControl(body());
    AdodcInutil->setObjectName(QStringLiteral("AdodcInutil"));

    auto *modo = new QWidget(body());
    OptionManual = new QRadioButton(QStringLiteral("Selección manual"), modo);
    OptionManual->setObjectName(QStringLiteral("OptionManual"));
    // Manual selection is the starting mode; CmdImprimir_Click then prints only marked rows.
    OptionManual->setChecked(true);
    OptionTodos = new QRadioButton(QStringLiteral("Todos los clientes"), modo);
    OptionTodos->setObjectName(QStringLiteral("OptionTodos"));
    auto *modoLayout = new QHBoxLayout(modo);
    modoLayout->setContentsMargins(0, 0, 0, 0);
    modoLayout->addWidget(OptionManual);
    modoLayout->addWidget(OptionTodos);
    modoLayout->addStretch(1);

    Frame1 = new QGroupBox(QStringLiteral("Busqueda por:"), body());
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *opciones = new QHBoxLayout;
    // The five options are read by index in txtBusqueda_Change: 0 Código, 1 NIF, 2 Nombre, 3
    // Apellido, 4 Matricula.
    controls::options(Frame1, opciones, Option1, QStringLiteral("Option1"),
                        {QStringLiteral("Código"), QStringLiteral("NIF"), QStringLiteral("Nombre"),
                         QStringLiteral("Apellido"), QStringLiteral("Matricula")},
                        2);
    txtBusqueda = controls::box(Frame1, QStringLiteral("txtBusqueda"));
    txtBusqueda->setAccessibleName(QStringLiteral("Busqueda"));
    auto *frameLayout = new QVBoxLayout(Frame1);
    frameLayout->addLayout(opciones);
    frameLayout->addWidget(txtBusqueda);

    MSHFlexGrid1 = controls::grid(body(), QStringLiteral("MSHFlexGrid1"), QStringLiteral("Clientes"));
    MSHFlexGrid1->setSpareRow(true);
    // The marks are told apart by the grid's colours: a disabled grid, or a grid in a window that is not the
    // active one, keeps the colours it has when it is in use.
    QPalette colores = MSHFlexGrid1->palette();
    for (const QPalette::ColorRole rol : {QPalette::Base, QPalette::Text, QPalette::Highlight, QPalette::HighlightedText}) {
        for (const QPalette::ColorGroup grupo : {QPalette::Disabled, QPalette::Inactive})
            colores.setColor(grupo, rol, colores.color(QPalette::Active, rol));
    }
    MSHFlexGrid1->setPalette(colores);

    Label2 = new QLabel(QStringLiteral("Seleccione la primera etiqueta que se imprimirá:"), body());
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    auto *hoja = new QGridLayout;
    hoja->setSpacing(4);
    Label1.clear();
    Shape1.clear();
    // Cell k goes to layout row (k - 1) / 2 and column (k - 1) % 2, so k = 5 sits at row 2, left.
    // That is the same place ImprimirEtiqueta prints it. Cell 1 starts light blue to match
    // PosicionEtiqueta = 1 set in Form_Load.
    for (int k = 1; k <= 16; ++k) {
        auto *fondo = new QFrame(body());
        fondo->setObjectName(QStringLiteral("Shape1_%1").arg(k));
        fondo->setFrameShape(QFrame::Box);
        fondo->setAutoFillBackground(true);
        fondo->setMinimumSize(70, 34);
        auto *numero = new QLabel(QString::number(k), fondo);
        numero->setObjectName(QStringLiteral("Label1_%1").arg(k));
        numero->setAlignment(Qt::AlignCenter);
        // Clicks on the number labels reach eventFilter, which maps them back to their cell.
        numero->installEventFilter(this);
        auto *fondoLayout = new QVBoxLayout(fondo);
        fondoLayout->setContentsMargins(0, 0, 0, 0);
        fondoLayout->addWidget(numero);
        Shape1.add(k, fondo);
        Label1.add(k, numero);
        hoja->addWidget(fondo, (k - 1) / 2, (k - 1) % 2);
        paintCell(k, k == 1 ? azulClaro : QColor(Qt::white));
    }

    CmdImprimir = controls::button(body(), QStringLiteral("CmdImprimir"), QStringLiteral("Imprimir"));
    KewlButtons1 = controls::button(body(), QStringLiteral("KewlButtons1"), QStringLiteral("Borrar selección"));
    CmdSalir = controls::button(body(), QStringLiteral("CmdSalir"), QStringLiteral("Salir"));
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    for (QPushButton *b : {CmdImprimir, KewlButtons1, CmdSalir})
        botones->addWidget(b);

    auto *lista = new QVBoxLayout;
    lista->addWidget(modo);
    lista->addWidget(Frame1);
    lista->addWidget(MSHFlexGrid1, 1);
    auto *derecha = new QVBoxLayout;
    derecha->addWidget(Label2);
    derecha->addLayout(hoja);
    derecha->addStretch(1);
    auto *arriba = new QHBoxLayout;
    arriba->addLayout(lista, 1);
    arriba->addLayout(derecha);
    auto *layout = new QVBoxLayout(body());
    layout->addLayout(arriba, 1);
    layout->addLayout(botones);

    connect(MSHFlexGrid1, &FlexGrid::EnterCell, this, handler([this] { MSHFlexGrid1_EnterCell(); }));
    connect(OptionManual, &QRadioButton::clicked, this, handler([this] { OptionManual_Click(); }));
    connect(OptionTodos, &QRadioButton::clicked, this, handler([this] { OptionTodos_Click(); }));
    // The filter watches OptionTodos for focus leaving it.
    OptionTodos->installEventFilter(this);
    connect(KewlButtons1, &QPushButton::clicked, this, handler([this] { KewlButtons1_Click(); }));
    connect(txtBusqueda, &QLineEdit::textChanged, this, handler([this] { txtBusqueda_Change(); }));
    connect(CmdImprimir, &QPushButton::clicked, this, handler([this] { CmdImprimir_Click(); }));
    connect(CmdSalir, &QPushButton::clicked, this, handler([this] { CmdSalir_Click(); }));
    resize(900, 560);
}

bool Etiquetas::eventFilter(QObject *watched, QEvent *event)
{
    // Events before the window has loaded are not acted on. Every event is still passed on to
    // Form::eventFilter.
    if (isLoaded()) {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // indexOf gives 1 to 16 for the number labels, and a value below 1 for any other
            // watched object.
            const int k = Label1.indexOf(watched);
            if (k > 0)
                run([this, k] { Label1_Click(k); });
        } else if (watched == OptionTodos && event->type() == QEvent::FocusOut) {
            // Focus taken by a message box or another application is not leaving the option.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                run([this] { OptionTodos_Validate(); });
        }
    }
    return Form::eventFilter(watched, event);
}

void Etiquetas::Form_Load()
{
    centre();
    AdodcClientes->setRecordSource(initialQuery);
    AdodcClientes->Refresh();
    MSHFlexGrid1->setDataSource(AdodcInutil);
    // With no clients the grid stays on AdodcInutil and printing is disabled.
    if (AdodcClientes->recordset()->hasRows())
        MSHFlexGrid1->setDataSource(AdodcClientes);
    else
        CmdImprimir->setEnabled(false);
    PosicionEtiqueta = 1;
}

void Etiquetas::Form_Activate()
{
    // Row 1 is set to height 0. Columns 0 (Id_Cli) and 4 to 7 (the address fields) get width 0, so
    // Codigo, NIF and Nombre remain visible. Client rows start at row 2 throughout this window.
    MSHFlexGrid1->setRowHeight(1, 0);
    MSHFlexGrid1->setColWidth(0, 0);
    MSHFlexGrid1->setColWidth(2, 1200);
    MSHFlexGrid1->setColWidth(3, 3700);
    for (int c = 4; c <= 7; ++c)
        MSHFlexGrid1->setColWidth(c, 0);
    // An empty list has no first client to mark.
    if (MSHFlexGrid1->Rows() > 2)
        MarcarFila(2, MSHFlexGrid1);
}

// ---- Marks

void Etiquetas::mark(FlexGrid *grid, bool marcada)
{
    // A marked cell uses the selection colour as its background and the grid's background as its
    // text colour, in bold. The grid background is what the mark tests compare against.
    if (marcada) {
        grid->setCellBackColor(grid->BackColorSel());
        grid->setCellForeColor(grid->BackColor());
        grid->setCellFontBold(true);
    } else {
        grid->setCellBackColor(grid->BackColor());
        grid->setCellForeColor(QColor(Qt::black));
        grid->setCellFontBold(false);
    }
}

void Etiquetas::MarcarFila(int Fila, FlexGrid *Grid)
{
    Grid->setRow(Fila);
    // Column 0 is skipped. Each cell is toggled on its own colour, so a row whose cells differ
    // does not come out uniform.
    for (int c = 1; c < Grid->Cols(); ++c) {
        Grid->setCol(c);
        mark(Grid, Grid->CellBackColor() == Grid->BackColor());
    }
}

void Etiquetas::SeleccionarFila(int Fila, FlexGrid *Grid)
{
    Grid->setRow(Fila);
    for (int c = 1; c < Grid->Cols(); ++c) {
        Grid->setCol(c);
        mark(Grid, true);
    }
}

bool Etiquetas::rowMarked(int Fila) const
{
    // Only column 1 is tested. The grid's current row and column are left moved to this cell.
    MSHFlexGrid1->setRow(Fila);
    MSHFlexGrid1->setCol(1);
    return MSHFlexGrid1->CellBackColor() != MSHFlexGrid1->BackColor();
}

// ---- User actions

void Etiquetas::MSHFlexGrid1_EnterCell()
{
    // Entering any cell toggles the whole row under it.
    MarcarFila(MSHFlexGrid1->Row(), MSHFlexGrid1);
}

void Etiquetas::OptionManual_Click()
{
    MSHFlexGrid1->setEnabled(true);
}

void Etiquetas::OptionTodos_Click()
{
    MSHFlexGrid1->setEnabled(false);
    // Every client row is marked, so switching back to manual keeps all of them marked.
    for (int fila = 2; fila < MSHFlexGrid1->Rows(); ++fila)
        SeleccionarFila(fila, MSHFlexGrid1);
}

void Etiquetas::OptionTodos_Validate()
{
    MSHFlexGrid1->setEnabled(false);
}

void Etiquetas::KewlButtons1_Click()
{
    // Unmarks every row from 2 on, then returns to manual mode with the grid usable again.
    for (int fila = 2; fila < MSHFlexGrid1->Rows(); ++fila) {
        MSHFlexGrid1->setRow(fila);
        for (int c = 1; c < MSHFlexGrid1->Cols(); ++c) {
            MSHFlexGrid1->setCol(c);
            mark(MSHFlexGrid1, false);
        }
    }
    OptionManual->setChecked(true);
    OptionManual_Click();
}

void Etiquetas::paintCell(int celda, const QColor &color)
{
    QFrame *fondo = Shape1[celda];
    QPalette paleta = fondo->palette();
    paleta.setColor(QPalette::Window, color);
    fondo->setPalette(paleta);
}

void Etiquetas::Label1_Click(int Index)
{
    // Only one cell is blue at a time. The chosen one becomes the first cell of the next print.
    for (int k = 1; k <= 16; ++k)
        paintCell(k, Qt::white);
    paintCell(Index, azulClaro);
    PosicionEtiqueta = Index;
}

void Etiquetas::bindIfThereAreClients()
{
    Recordset *rs = AdodcClientes->recordset();
    // When the query found nothing, the grid stays on AdodcInutil, as set at the start of
    // txtBusqueda_Change.
    if (rs && rs->hasRows())
        MSHFlexGrid1->setDataSource(AdodcClientes);
}

void Etiquetas::txtBusqueda_Change()
{
    // Errors are passed over: a step that fails is skipped and the next one runs.
    const auto paso = [](const std::function<void()> &f) {
        // Only std::exception is swallowed; other exceptions still propagate.
        try {
            f();
        } catch (const std::exception &) {
        }
    };
    paso([this] { MSHFlexGrid1->setDataSource(AdodcInutil); });

    // The text typed is a value of the query, never part of its text, and finds what it says: "%" and "_"
    // match themselves.
    const QString texto = likerange::literal(txtBusqueda->text());
    QString sql;
    QString patron = texto + QLatin1Char('%');
    if (Option1[0]->isChecked()) {
        sql = columnasClientes + QStringLiteral("where Codigo like ? escape '\\'");
    } else if (Option1[1]->isChecked()) {
        sql = columnasClientes + QStringLiteral("where NIF like ? escape '\\'");
    } else if (Option1[2]->isChecked()) {
        sql = columnasClientes + QStringLiteral("where Nombre like ? escape '\\'");
    } else if (Option1[3]->isChecked()) {
        // A later word of the name begins with the text.
        sql = columnasClientes + QStringLiteral("where Nombre like ? escape '\\'");
        // For example, "GAR" becomes "% GAR%", which matches "JUAN GARCIA" but not "GARCIA JUAN".
        patron = QStringLiteral("% ") + texto + QLatin1Char('%');
    } else if (Option1[4]->isChecked()) {
        // The join gives one row per matching vehicle, so a client with two matching plates is
        // listed twice.
        sql = QStringLiteral("select Clientes.Id_Cli,Codigo,NIF,Nombre,Direccion,Localidad,Provincia,CP "
                             "FROM Clientes INNER JOIN Vehiculos ON Clientes.Id_Cli = Vehiculos.Id_Cli "
                             "where Vehiculos.Matricula like ? escape '\\'");
    }
    // With no option checked the query is not changed, and the previous result is bound again.
    if (!sql.isEmpty()) {
        paso([&] {
            AdodcClientes->setRecordSource(sql, {patron});
            AdodcClientes->Refresh();
        });
    }
    paso([this] { bindIfThereAreClients(); });
}

void Etiquetas::CmdImprimir_Click()
{
    // The labels in the order of the list, each in the next cell, a new page after cell 16.
    const int posicionInicial = PosicionEtiqueta;
    QList<EtiquetaImpresa> etiquetas;
    for (int fila = 2; fila < MSHFlexGrid1->Rows(); ++fila) {
        MSHFlexGrid1->setRow(fila);
        if (!OptionTodos->isChecked() && !rowMarked(fila))
            continue;
        EtiquetaImpresa e;
        // The position passes 16 after the previous label. For example, starting at 15 with four
        // labels gives 15, 16, then a new page with 1 and 2.
        if (PosicionEtiqueta == 17) {
            e.paginaNueva = true;
            PosicionEtiqueta = 1;
        }
        e.posicion = PosicionEtiqueta;
        for (int i = 0; i < 5; ++i)
            e.lineas[i] = MSHFlexGrid1->TextMatrix(fila, 3 + i);
        etiquetas.append(e);
        ++PosicionEtiqueta;
    }

    // No label, no page: the printer is not asked for an empty sheet.
    if (!etiquetas.isEmpty()) {
        Drawing dibujo;
        // The list is captured by value, so the Drawing carries its own copy of the labels.
        dibujo.paint = [etiquetas](QPainter &pintor, QPagedPaintDevice &dispositivo) {
            for (const EtiquetaImpresa &e : etiquetas) {
                if (e.paginaNueva)
                    dispositivo.newPage();
                // Name, address, town, province, postcode.
                ImprimirEtiqueta(pintor, e.posicion, e.lineas[0], e.lineas[1], e.lineas[2], e.lineas[3],
                                 e.lineas[4]);
            }
        };
        modal::Prompt impresion;
        impresion.kind = modal::Prompt::Print;
        impresion.text = QStringLiteral("Etiquetas");
        impresion.extra.insert(QStringLiteral("launcher"), QStringLiteral("ImprimirEtiqueta"));
        impresion.extra.insert(QStringLiteral("etiquetas"), int(etiquetas.size()));
        impresion.extra.insert(QStringLiteral("dibujo"), QVariant::fromValue(dibujo));
        // A print that did not go out leaves the window open as it was, to try again.
        modal::Answer respuesta;
        try {
            respuesta = modal::ask(impresion);
        } catch (...) {
            // The start cell is put back whether the print fails with an exception, which is then
            // rethrown, or is not confirmed with Ok.
            PosicionEtiqueta = posicionInicial;
            throw;
        }
        if (respuesta.code != modal::Ok) {
            PosicionEtiqueta = posicionInicial;
            return;
        }
    }
    // Also reached with no label chosen: the window closes without printing.
    Unload();
}

void Etiquetas::CmdSalir_Click()
{
    Unload();
}
