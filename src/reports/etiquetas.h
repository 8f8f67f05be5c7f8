// Client address labels on sheets of 16, two across and eight down: the window that picks the clients and
// the cell of the first label, and the routine that draws one label on the printer.
#pragma once

#include "datacontrol.h"
#include "form.h"
#include "modal.h"

#include <QMetaType>
#include <QStringList>
#include <functional>

class FlexGrid;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPagedPaintDevice;
class QPainter;
class QPushButton;
class QRadioButton;

// Draws one label into cell Posicion (1 to 16) of the page the painter is on, in centimetres from the top left
// corner of the printable area: the name (Linea1) in bold, the address (Linea2), the postcode (Linea5) and
// the town (Linea3) separated by three blanks, the province (Linea4). The painter's font is used; only bold is
// switched. A cell outside 1 to 16 draws nothing. Starts no page.
void ImprimirEtiqueta(QPainter &Printer, int Posicion, const QString &Linea1, const QString &Linea2,
                      const QString &Linea3, const QString &Linea4, const QString &Linea5);

// Pages the program draws itself, with no report template, go to the printer through the modal seam as a
// Prompt of kind Print whose extra["dibujo"] holds one of these: whoever prints begins a painter on the
// printer and calls paint once, which draws every page and starts the pages after the first itself.
struct Drawing {
    std::function<void(QPainter &painter, QPagedPaintDevice &device)> paint;
};
Q_DECLARE_METATYPE(Drawing)

// Paints the drawing a Print prompt carries on a printer or a PDF writer. False when the prompt carries no
// drawing or the device cannot be painted on.
bool paintDrawing(const modal::Prompt &prompt, QPagedPaintDevice &device);

class Etiquetas : public Form {
    Q_OBJECT
public:
    Etiquetas();

    DataControl *AdodcClientes = nullptr;
    DataControl *AdodcInutil = nullptr;
    FlexGrid *MSHFlexGrid1 = nullptr;
    QRadioButton *OptionManual = nullptr;
    QRadioButton *OptionTodos = nullptr;
    QGroupBox *Frame1 = nullptr;
    ControlArray<QRadioButton> Option1;  // 0 "Código", 1 "NIF", 2 "Nombre", 3 "Apellido", 4 "Matricula"
    QLineEdit *txtBusqueda = nullptr;
    QLabel *Label2 = nullptr;
    ControlArray<QLabel> Label1;  // 1 to 16: the cells of the sheet picture
    ControlArray<QFrame> Shape1;  // 1 to 16: their backgrounds
    QPushButton *CmdImprimir = nullptr;
    QPushButton *KewlButtons1 = nullptr;
    QPushButton *CmdSalir = nullptr;

    void MSHFlexGrid1_EnterCell();
    void OptionManual_Click();
    void OptionTodos_Click();
    void OptionTodos_Validate();
    void KewlButtons1_Click();
    void Label1_Click(int Index);
    void txtBusqueda_Change();
    void CmdImprimir_Click();
    void CmdSalir_Click();

    // Toggles the mark of a grid row (columns 1 to the last), or marks it whatever it was.
    void MarcarFila(int Fila, FlexGrid *Grid);
    void SeleccionarFila(int Fila, FlexGrid *Grid);
    bool rowMarked(int Fila) const;

    // The cell of the sheet where the next label goes.
    int labelPosition() const { return PosicionEtiqueta; }

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void mark(FlexGrid *grid, bool marked);
    void paintCell(int cell, const QColor &color);
    void bindIfThereAreClients();

    int PosicionEtiqueta = 1;
};
