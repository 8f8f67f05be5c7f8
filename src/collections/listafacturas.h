// The two lists of sundry invoices (free and commission invoices) are one window of two kinds: a search by the
// start of the client's name or of the invoice number, a grid of the stored invoices, and "Imprimir Factura",
// "Eliminar Factura" and "Salir". Each kind gives its statement, its grid, its listing and how an invoice is removed.
#pragma once

#include "datacontrol.h"
#include "flexgrid.h"
#include "form.h"

#include <QSize>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class ListaFacturas : public Form {
    Q_OBJECT
public:
    // What a kind of list is made of.
    struct Clase {
        QString rejilla;                // the grid's accessible name
        QSize minimo;                   // the grid's least size
        QList<QPair<int, int>> anchos;  // column widths in twips given when the window is made
        QList<int> moneda;              // money columns
        QSize tamano;                   // the window's size
        QString consulta;               // the list's statement, without its condition and order
        QString orden;                  // its order, or nothing
        QString columnaFactura;         // the invoice-number column the search by number reads
        QString formula;                // "{Table.NFactura}" of the listing
        QString plantilla;              // the listing's template
        bool botonesSegunFilas = false; // the buttons follow whether the list has rows at every search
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
    ListaFacturas(const QString &nombre, const QString &titulo, const Clase &clase);

    void createControls() override;
    void Form_Load() override;
    void Form_Unload(bool &cancel) override;

    // The list's data control, named by each kind.
    DataControl *lista() const { return m_lista; }
    virtual void crearLista(DataControl *lista) = 0;
    // Removes the invoice of the grid's current row (its number and counter), lines and header.
    virtual void eliminar(const QString &numero, qlonglong id) = 0;

private:
    void cargar();
    bool hayFila() const;

    Clase m_clase;
    DataControl *m_lista = nullptr;
};
