// The two lists of sundry invoices (free and commission invoices) are one window of two kinds: a search by the
// start of the client's name or of the invoice number, a grid of the stored invoices, and "Imprimir Factura",
// "Eliminar Factura" and "Salir", which removes the invoice of the current row with all its lines. Each kind gives
// its statement, its grid, its listing and its tables.
#pragma once

#include "datacontrol.h"
#include "flexgrid.h"
#include "form.h"

#include <QSize>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class InvoiceList : public Form {
    Q_OBJECT
public:
    // What a kind of list is made of.
    struct ListKind {
        QString gridName{};                         // the grid's accessible name
        QSize gridMinimum{};                        // the grid's least size
        QList<QPair<int, int>> widths{};            // column widths in twips given when the window is made
        QList<QPair<int, int>> widthsOnActivate{};  // and those given each time it becomes the active window
        QList<int> moneyColumns{};                  // money columns
        QSize size{};                               // the window's size
        QString statement{};                        // the list's statement, without its condition and order
        QString order{};                            // its order, or nothing
        QString invoiceColumn{};                    // the invoice-number column the search by number reads
        QString formula{};                          // "{Table.NFactura}" of the listing
        QString reportTemplate{};                   // the listing's template
        QString headerTable{}, lineTable{};         // the tables of the headers and of the lines, keyed by NFactura
        // A row is a header, found again by its rowid (column 0) with the number the file holds now; otherwise a
        // row is a line, and the invoice is the number it shows.
        bool rowIsHeader = false;
        bool buttonsFollowRows = false;             // the buttons follow whether the list has rows at every search
    };
    QGroupBox *Frame1 = nullptr;  // "Búsqueda por:"
    ControlArray<QRadioButton> Option1;  // 0 "Cliente", 1 "Factura"
    QLineEdit *txtBusqueda = nullptr;
    FlexGrid *MSHFacturas = nullptr;
    QPushButton *CmdImprimir = nullptr;
    QPushButton *CmdEliminarFact = nullptr;
    QPushButton *CmdSalir = nullptr;
    DataControl *AdodcEliminar = nullptr;
    DataControl *AdodcInutil = nullptr;

    void txtBusqueda_Change();
    void CmdImprimir_Click();
    void CmdEliminarFact_Click();
    void MSHFacturas_KeyUp(int KeyCode, int Shift);
    void CmdSalir_Click();

protected:
    InvoiceList(const QString &name, const QString &caption, const ListKind &kind);

    void createControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool &cancel) override;

    // The list's data control, named by each kind.
    DataControl *lista = nullptr;

private:
    void cargar();
    bool hayFila() const;
    // Removes the invoice of the grid's current row (the number it shows and its rowid): lines and header(s).
    void eliminar(const QString &numero, qlonglong id);
    // Deletes every row of a statement through AdodcEliminar.
    void borrar(const QString &consulta, const QVariant &valor);

    ListKind m_kind;
};
