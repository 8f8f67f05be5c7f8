// The counter-sale editor: the header of one sale (delivery note, invoice number, date, client, notes), its
// lines with the stock each takes, the totals with 16 % VAT, saving or discarding the sale, and the four
// documents that end it (delivery note, invoice, internal invoice, ticket).
//
// The lines are the window's own until the sale is saved: accepting, changing or deleting one touches neither
// Salidas nor the stock. The save stores header, lines and stock moves in one action (a sale reopened from the
// list applies only what changed), so that closing without saving, a failure or a crash leaves the file as it
// was. A sale that carries an invoice is shown with its lines and date locked: its invoice says what it holds.
#pragma once

#include "documentbuttons.h"
#include "articleboxes.h"
#include "datacontrol.h"
#include "decimal.h"
#include "flexgrid.h"
#include "form.h"

#include <QDate>

class OpcEntrada;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class VentaRecambios : public Form, public ArticleLine, public DocumentButtons {
    Q_OBJECT
public:
    VentaRecambios();

    // A new sale of a client: the next delivery-note number, today's date, no line.
    // Opened for llamadoDesde, which is left as it is; a sale on screen is brought forward instead.
    static void NuevaVenta(QWidget *llamadoDesde, int idCliente);
    // The same from the client search, which hands its opener on to the sale: closing the search gives the sale,
    // not the main window, its use back.
    static void NuevaVentaDe(Form *busqueda, int idCliente);
    // A stored sale by its delivery-note number (the sales list).
    static void AbrirVenta(QWidget *llamadoDesde, const QString &albaran);

    bool Guardado = false;  // the sale has been saved since the window opened
    int Registros = 0;      // lines the sale had when the window was filled

    // Header.
    QLineEdit *TxtNAlbaran = nullptr;
    QLineEdit *TxtNFactura = nullptr;
    OpcEntrada *OpcFecha = nullptr;
    QLineEdit *Text2 = nullptr;  // client code
    QLineEdit *Text4 = nullptr;  // client name
    QLineEdit *Text1 = nullptr;  // notes
    QLineEdit *TxtTotal = nullptr;
    QLineEdit *TxtIVA = nullptr;
    QLineEdit *TxtImporte = nullptr;
    // Line entry: the article line TxtCodArt ... TxtDescArt (ArticleLine), then these.
    QLineEdit *TxtStock = nullptr;
    QLabel *LabelDesdeAlmacen = nullptr;
    QLabel *LabelSinAlmacen = nullptr;
    QPushButton *KewlButtons5 = nullptr;
    FlexGrid *MSHSalidas = nullptr;
    QListWidget *ListBorradas = nullptr;  // hidden: grid rows deleted since the window opened
    // Buttons: the document's buttons CmdGuardar ... Command6 (DocumentButtons).

    DataControl *AdodcClientes = nullptr;
    DataControl *AdodcAlbaranes = nullptr;        // the stored header of a reopened sale
    DataControl *AdodcSalidas = nullptr;          // the stored lines of a reopened sale, as the file holds them
    DataControl *AdodcArticulos = nullptr;
    DataControl *AdodcConsultaSalidas = nullptr;  // the lines statement of a reopened sale
    DataControl *AdodcFacturas = nullptr;
    DataControl *Cobros = nullptr;

    // Handlers. The article search and the quick article creation write a code into TxtCodArt and run the
    // lookup by name.
    Q_INVOKABLE void TxtCodArt_Change();
    void TxtCodArt_LostFocus();
    void TxtNAlbaran_Change();
    void TxtDescArt_GotFocus();
    void CmdBuscarCli_Click();
    void KewlButtons5_Click();
    void MSHSalidas_DblClick();
    void MSHSalidas_KeyUp(int KeyCode, int Shift);
    void CmdGuardar_Click();
    void Command6_Click();
    void CmdAlbaran_Click();
    void CmdFacturar_Click();
    void KewlButtons1_Click();
    void KewlButtons2_Click();

    // The totals of the lines shown (each line as displayed, to the cent).
    void Totales();
    // Whether the line of the entry boxes is taken from stock (the green label) or has no stock control.
    bool desdeAlmacen() const;

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool &cancel) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The window, or none when a sale is on screen already (it is brought forward).
    static VentaRecambios *libre();
    void empezarNueva(int idCliente);
    // One line of the sale as the window holds it; grid row r shows line r - 1.
    struct Linea {
        qint64 id = 0;     // Salidas.Id of a stored line; 0 for a line not stored yet
        qint64 idArt = 0;  // the article whose stock it takes; 0 without stock control
        QString codigo;
        QString descripcion;
        Decimal unidades;
        Decimal precio;
        int dto = 0;
        // Units by price less the discount, to the cent as the grid shows it.
        Decimal importe() const;
    };

    // Stores the sale inside the action's write lock: a new sale its header (numbered now) and lines, a reopened
    // one what changed, each with its stock; the invoice number and the date go into the header (an invoiced sale
    // keeps its own). Refused (nothing written, the reason told once the file is free) it answers "". The window
    // itself is changed by the caller once the action has stored it.
    QString GuardarVenta(const QString &factura, const QDate &fecha);
    // The save of "Guardar" and of the close question: refused without lines; true when stored.
    bool guardarYConfirmar();
    // The window after a stored save: the number and date stored in their boxes, the sale counted as saved.
    void confirmarGuardado(const QString &numero, const QString &factura, const QDate &fecha);
    // The sale's date as its box shows it; a box emptied or holding no date refuses the action.
    QDate fechaVenta() const;
    // The net of the lines not deleted in the grid, each to the cent as the grid shows it.
    Decimal netoDe(const QList<Linea> &lineas) const;
    void Descartar();
    // The sale has no line to save: none held, or every one deleted in the grid.
    bool sinLineas() const;
    bool borrada(int fila) const;
    void modoAlmacen(bool desdeAlmacen);
    void nuevaLinea();
    void cargarLineas();
    void mostrarLineas();
    // The stock box: the article looked up last, as this sale leaves it.
    void mostrarStock();
    void ocultarBorradas();
    void bloquearLineas(bool bloquear);
    void facturarVenta(const QString &plantilla, bool vistaPrevia);
    void settleNumber(const QString &number);
    int idCliente() const;
    // Refuses a save once the file is free again: nothing was written.
    QString rehusar(const QString &mensaje);

    QList<Linea> m_lineas;          // the sale's lines, deleted ones included (hidden in the grid)
    QString m_propuesto;            // the number proposed when a new sale opened
    qint64 m_idCabecera = 0;        // Albaranes.Id of a reopened sale; 0 for a new one
    bool m_nueva = false;           // opened for a new sale
    bool m_facturada = false;       // opened with an invoice: lines and date locked
    int m_editando = -1;            // the line opened from the grid, -1 for a new line
    bool m_editandoLinea = false;   // EditandoLinea
};
