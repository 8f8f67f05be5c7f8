// Choosing documents. The windows that choose documents to invoice (several of one client on one invoice, or a batch
// of one invoice each) derive from `ChooseDocuments` (`src/workorder_billing/choosedocuments.h`): the grid of
// candidates, the chosen list, add, remove and the row sync live there; each kind gives its statement, its column
// layout and "Facturar". The lists' "Uni Factura" asks its question and opens the chooser of its kind through the
// same class (`askPending`, `openChoice`).

#include "choosedocuments.h"

#include "decimal.h"
#include "modal.h"
#include "msgboxbotones.h"
#include "numbering.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Built with OpenerOnClose::Always, the setting behind the rule that closing gives the opening
// window its use back.
ChooseDocuments::ChooseDocuments() : Form(OpenerOnClose::Always)
{
    setWindowTitle(QStringLiteral("UniFactura"));
}

// Empty text stays empty. Dots become commas before parsing ("12.5" is parsed as "12,5"), a parsed
// value is shown with two decimals, and text that does not parse is shown unchanged.
QString ChooseDocuments::listAmount(const QString &texto)
{
    if (texto.isEmpty())
        return texto;
    // The copy is needed because replace changes its string in place and texto is const.
    const auto d = Decimal::parse(QString(texto).replace(QLatin1Char('.'), QLatin1Char(',')));
    return d ? d->fixed(2) : texto;
}

void ChooseDocuments::createControls()
{
    MshOdts = new FlexGrid(body());
    MshOdts->setObjectName(QStringLiteral("MshOdts"));
    MshOdts->setAccessibleName(QStringLiteral("Documentos pendientes"));
    MshOdts->setSpareRow(true);
    MshOdts->setMinimumSize(520, 300);
    List1 = new QListWidget(body());
    List1->setObjectName(QStringLiteral("List1"));
    List1->setAccessibleName(QStringLiteral("Documentos elegidos"));
    List1->setMaximumWidth(200);
    // Builds one arrow button: autoDefault off keeps Enter from pressing it, and the fixed width
    // keeps both arrows the same size.
    auto flecha = [this](QPushButton *&b, const QString &nombre, const QString &texto, const QString &accesible,
                         const QString &color) {
        b = new QPushButton(texto, body());
        b->setObjectName(nombre);
        b->setAccessibleName(accesible);
        b->setAutoDefault(false);
        b->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: bold;").arg(color));
        b->setFixedWidth(48);
    };
    flecha(Cmd, QStringLiteral("Cmd"), QStringLiteral("→"), QStringLiteral("Añadir"), QStringLiteral("#008000"));
    flecha(KewlButtons1, QStringLiteral("KewlButtons1"), QStringLiteral("←"), QStringLiteral("Quitar"),
           QStringLiteral("#c00000"));
    CmdFacturar = new QPushButton(QStringLiteral("Facturar"), body());
    CmdFacturar->setObjectName(QStringLiteral("CmdFacturar"));
    CmdFacturar->setAutoDefault(false);
    CmdSalir = new QPushButton(QStringLiteral("Salir"), body());
    CmdSalir->setObjectName(QStringLiteral("CmdSalir"));
    CmdSalir->setAutoDefault(false);

    auto *flechas = new QVBoxLayout;
    flechas->addStretch(1);
    flechas->addWidget(Cmd);
    flechas->addWidget(KewlButtons1);
    flechas->addStretch(1);
    auto *eleccion = new QVBoxLayout;
    auto *titulo = new QLabel(QStringLiteral("Elegidos:"), body());
    titulo->setBuddy(List1);
    eleccion->addWidget(titulo);
    eleccion->addWidget(List1, 1);
    auto *centro = new QHBoxLayout;
    centro->addWidget(MshOdts, 1);
    centro->addLayout(flechas);
    centro->addLayout(eleccion);
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(CmdFacturar);
    botones->addWidget(CmdSalir);
    auto *layout = new QVBoxLayout(body());
    layout->addLayout(centro, 1);
    layout->addLayout(botones);

    // Only AdodcODTS feeds the grid; AdodcODT2, FacODT and Cobros are left to the derived windows'
    // Facturar, which rereads orders and writes invoice and payment rows through them.
    AdodcODTS = new DataControl(body());
    AdodcODT2 = new DataControl(body());
    FacODT = new DataControl(body());
    Cobros = new DataControl(body());
    MshOdts->setDataSource(AdodcODTS);

    connect(Cmd, &QPushButton::clicked, this, handler([this] { Cmd_Click(); }));
    connect(KewlButtons1, &QPushButton::clicked, this, handler([this] { KewlButtons1_Click(); }));
    connect(MshOdts, &FlexGrid::EnterCell, this, handler([this] { MshOdts_EnterCell(); }));
    connect(CmdFacturar, &QPushButton::clicked, this, handler([this] { CmdFacturar_Click(); }));
    connect(CmdSalir, &QPushButton::clicked, this, handler([this] { CmdSalir_Click(); }));
    resize(860, 480);
}

void ChooseDocuments::Form_Load()
{
    QVariantList parametros;
    // The derived window supplies the statement and its bound values; gridFormat runs only after
    // the refresh that fills the grid.
    const QString sql = gridStatement(parametros);
    AdodcODTS->setRecordSource(sql, parametros);
    AdodcODTS->Refresh();
    // Row 1 holds no record and is shrunk to one unit high, so records start at grid row 2, which
    // is selected only when there is at least one record.
    MshOdts->setRowHeight(1, 1);
    gridFormat();
    if (recordCount() > 0)
        MshOdts->setRow(2);
    // Runs after the load, because the default canInvoice reads the record count.
    updateInvoiceButton();
    // Centred at the size the grid's layout gave it, so that the whole window is on the screen.
    centre();
}

int ChooseDocuments::recordCount() const
{
    // No record set, or one that is not open, counts as zero records.
    const Recordset *rs = AdodcODTS->recordset();
    return rs && rs->isOpen() ? rs->RecordCount() : 0;
}

bool ChooseDocuments::canInvoice() const
{
    return recordCount() > 0;
}

void ChooseDocuments::updateInvoiceButton()
{
    CmdFacturar->setEnabled(canInvoice());
}

QStringList ChooseDocuments::chosen() const
{
    QStringList out;
    for (int i = 0; i < List1->count(); ++i)
        out << List1->item(i)->text();
    return out;
}

void ChooseDocuments::Cmd_Click()
{
    Recordset *rs = AdodcODTS->recordset();
    // Nothing is added once the list holds as many numbers as there are records.
    if (!rs || List1->count() >= recordCount())
        return;
    const int fila = MshOdts->Row();
    // Grid row k + 1 shows record k: choosing grid row 3 reads record 2.
    const int registro = fila - 1;
    if (!rs->hasPosition(registro))
        return;  // the header and the hidden row name no document
    const QString numero = rs->value(registro, 1).toString();
    // A number already listed is not added twice, but its grid row is still hidden below.
    if (List1->findItems(numero, Qt::MatchExactly).isEmpty())
        List1->addItem(numero);
    List1->setCurrentRow(List1->count() - 1);
    MshOdts->setRowHeight(fila, 0);
    // Moves to the next grid row and makes its record current (grid row fila + 1 shows record
    // fila); on the last row the selection stays on the row just hidden.
    if (fila + 1 < MshOdts->Rows()) {
        rs->setAbsolutePosition(fila);
        MshOdts->setRow(fila + 1);
    }
    updateInvoiceButton();
}

void ChooseDocuments::KewlButtons1_Click()
{
    if (List1->count() == 0 || !List1->currentItem())
        return;
    const QString elegido = List1->currentItem()->text();
    // Looks for the grid row whose column 1 shows the selected number; when no row matches, the
    // list is left as it is.
    for (int fila = 0; fila < MshOdts->Rows(); ++fila) {
        if (MshOdts->TextMatrix(fila, 1) != elegido)
            continue;
        delete List1->takeItem(List1->currentRow());
        if (List1->count() > 0)
            List1->setCurrentRow(List1->count() - 1);
        // Gives the row back a visible height, then EnterCell makes the record of the grid's
        // current row current again.
        MshOdts->setRowHeight(fila, 250);
        MshOdts_EnterCell();
        break;
    }
    updateInvoiceButton();
}

void ChooseDocuments::MshOdts_EnterCell()
{
    Recordset *rs = AdodcODTS->recordset();
    // Same mapping as adding: grid row 5 names record 4.
    const int registro = MshOdts->Row() - 1;
    // The hidden row holds no record: the current record stays.
    if (rs && rs->hasPosition(registro))
        rs->setAbsolutePosition(registro);
}

void ChooseDocuments::CmdSalir_Click()
{
    Unload();
}

ChooseDocuments::Pending ChooseDocuments::askPending(int pendientes)
{
    // Zero or one pending document leaves nothing to choose between: a message is shown, then
    // NoChoice is answered.
    if (pendientes < 2) {
        modal::MsgBox(QStringLiteral("Este cliente no tiene mas de una factura pendiente de facturar"),
                      modal::Information);
        return Pending::NoChoice;
    }
    const int r = MsgBoxBotones(
        QStringLiteral("¿Desea facturar todas las facturas pendientes para este cliente o seleccionarlas manualmente?"),
        modal::YesNo, QString(), QString(), QString(),
        {QString(), QString(), QString(), QString(), QString(), QStringLiteral("Todas"), QStringLiteral("Seleccionar")});
    // Yes answers All, invoicing every pending document; any other result answers Choose.
    return r == modal::Yes ? Pending::All : Pending::Choose;
}
