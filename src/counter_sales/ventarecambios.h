// The counter-sale editor: the header of one sale (delivery note, invoice number, date, client, notes), its
// lines with the stock each takes, the totals with 16 % VAT, saving or discarding the sale, and the four
// documents that end it (delivery note, invoice, internal invoice, ticket).
#pragma once

#include "datacontrol.h"
#include "decimal.h"
#include "flexgrid.h"
#include "form.h"

class OpcEntrada;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class VentaRecambios : public Form {
    Q_OBJECT
public:
    VentaRecambios();

    // A new sale of a client (the client search): the next delivery-note number, today's date, no line.
    static void NuevaVenta(QWidget *llamadoDesde, int idCliente);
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
    // Line entry.
    QLineEdit *TxtCodArt = nullptr;
    QPushButton *CmdBuscarCli = nullptr;
    QLineEdit *TxtArticulo = nullptr;
    QLineEdit *TxtUnidades = nullptr;
    QLineEdit *TxtPrecUnidad = nullptr;
    QLineEdit *TxtDescArt = nullptr;
    QLineEdit *TxtStock = nullptr;
    QLabel *LabelDesdeAlmacen = nullptr;
    QLabel *LabelSinAlmacen = nullptr;
    QPushButton *KewlButtons5 = nullptr;
    FlexGrid *MSHSalidas = nullptr;
    QListWidget *ListBorradas = nullptr;  // hidden: grid rows deleted since the window opened
    // Buttons.
    QPushButton *CmdGuardar = nullptr;
    QPushButton *Command6 = nullptr;      // "Salir"
    QPushButton *CmdAlbaran = nullptr;    // "Impr. albaran"
    QPushButton *CmdFacturar = nullptr;   // "Facturar"
    QPushButton *KewlButtons1 = nullptr;  // "Factura interna"
    QPushButton *KewlButtons2 = nullptr;  // "Ticket"

    DataControl *AdodcClientes = nullptr;
    DataControl *AdodcAlbaranes = nullptr;
    DataControl *AdodcSalidas = nullptr;
    DataControl *AdodcArticulos = nullptr;
    DataControl *AdodcConsultaSalidas = nullptr;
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
    void GuardarVenta();
    void Descartar();
    // The sale has no line to save: none stored, or every one deleted in the grid.
    bool sinLineas() const;
    void modoAlmacen(bool desdeAlmacen);
    void nuevaLinea();
    void cargarLineas(bool porCliente);
    void ocultarBorradas();
    // Stock of an article moved by a number of units (negative takes them).
    void moverStock(qint64 idArt, const Decimal &unidades);
    void facturarVenta(const QString &plantilla, bool vistaPrevia);
    void fijarNumero(const QString &numero);
    int idCliente() const;

    QString m_numeroInicial;        // the number the window was filled with
    bool m_nueva = false;           // opened for a new sale
    QList<qint64> m_lineasNuevas;   // ids of the lines stored since the window opened
    qint64 m_idEditando = 0;        // the stored line opened from the grid, 0 for the pending new line
    bool m_editandoLinea = false;   // EditandoLinea
};
