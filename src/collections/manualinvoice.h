// The two invoices typed by hand (free and commission invoices) are one window of two kinds: the date and the
// number, the client's frame, the entry of a line (concept, units, price, discount), the grid of the lines, the
// totals at the foot and the buttons. The lines are kept in the window until the invoice is stored: header and
// lines in one action that takes the write lock and settles the number in it, stored before the invoice is shown.
// Each kind gives its names, its totals, its header row and how its next number is made.
#pragma once

#include "datacontrol.h"
#include "decimal.h"
#include "flexgrid.h"
#include "form.h"
#include "typedbox.h"

#include <QSize>
#include <optional>

class OpcEntrada;
class QBoxLayout;
class QFormLayout;
class QGroupBox;
class QLayout;
class QLineEdit;
class QPushButton;
class QWidget;

class ManualInvoice : public Form {
    Q_OBJECT
public:
    // What a kind of invoice is made of.
    struct InvoiceKind {
        QString frameName{}, codeName{}, nameName{};  // objectNames: the client's frame, its code box, its name box
        QString initialNumber{};        // what the number box shows before a number is proposed
        int numberLength = 0;           // the number box's length, or none
        typedbox::Kind unitsKind = typedbox::Kind::Whole;  // the kind of the units of a line
        typedbox::Sign lineSign = typedbox::Sign::None;     // whether a line's units and price may be negative
        QSize size{};                   // the window's size
        bool menuUsable = false;        // the main window stays usable while the invoice is open
        QString headerTable{}, lineTable{};  // the tables of its headers and of its lines, both keyed by NFactura
        QString formulaField{};         // "{Table.NFactura}" of its report
        QString reportTemplate{};       // its report's template
    };

    // A line of the invoice as the window keeps it until the invoice is stored.
    struct Line {
        QString description;
        Decimal units;
        Decimal price;
        Decimal discount;  // a whole percentage
        Decimal amount;
    };

    OpcEntrada *OpcFecha = nullptr;
    QLineEdit *TxtNFactura = nullptr;
    QLineEdit *Text3 = nullptr;  // Id_Cli, hidden
    QLineEdit *TxtConcepto = nullptr;
    QLineEdit *TxtUnidades = nullptr;
    QLineEdit *TxtPrecUnidad = nullptr;
    QLineEdit *TxtDescArt = nullptr;
    QPushButton *KewlButtons5 = nullptr;
    FlexGrid *MSHSalidas = nullptr;
    QLineEdit *TxtSuma = nullptr;
    QLineEdit *TxtIVA = nullptr;
    QLineEdit *TxtTotal = nullptr;
    QPushButton *CmdFacturar = nullptr;
    QPushButton *Command6 = nullptr;

    Decimal SumaLineas;

    // Handlers each kind writes its own way.
    virtual void KewlButtons5_Click() = 0;
    virtual void MSHSalidas_KeyUp(int KeyCode, int Shift) = 0;
    virtual void CmdFacturar_Click() = 0;
    void Command6_Click();

protected:
    ManualInvoice(const QString &nombre, const QString &titulo, const InvoiceKind &kind);

    // The top of the window, made first: date and number (the widgets of `cabecera` after them), the client's frame,
    // the line entry and the grid. `marco`, `codigo` and `nombre` are the client's frame and boxes.
    void createTop(const QList<QWidget *> &cabecera, QGroupBox *&marco, QLineEdit *&codigo, QLineEdit *&nombre);
    // A box of the totals: read-only (unless `tecleable`), right-aligned, with its first text.
    QLineEdit *totalBox(const QString &nombre, const QString &texto, bool tecleable = false);
    // A form of boxes, each after its label (the label's text and buddy).
    QFormLayout *formRows(const QList<QPair<QString, QLineEdit *>> &cajas);
    // The buttons, made after the totals: "Facturar", those of the kind between (caption, name), "Salir". Connects
    // the handlers of the line entry, the grid and these buttons; answers the kind's own buttons.
    QList<QPushButton *> createButtons(const QList<QPair<QString, QString>> &otros = {});
    // Lays the window out: the top, the rates and the totals at the foot, the note below them, then the buttons.
    void assemble(QLayout *tasas, QLayout *totales, QWidget *nota = nullptr);

    void Form_Load() override;
    // Gives the opener its use back and closes every data control of the window.
    void Form_Unload(bool &cancel) override;

    // The line typed in the boxes, or none after "Debe completar todos los campos" (a box left empty). A text
    // that is no value is refused (typedbox::Refused).
    std::optional<Line> typedLine() const;
    // The number of the invoice stored, settled inside the storing action: takes the write lock, then the proposal
    // or, when another workstation has stored it meanwhile, the next free number; the box shows the number stored.
    QString numberToStore();
    // The next number of this kind (`desplazamiento` more), proposed when the window opens and taken when the
    // proposal is in use.
    virtual QString nextNumber(int desplazamiento) const = 0;
    // Opens a data control on the rows of the number (the statement binds it) to add rows to it; a data control
    // that gives no record set refuses the invoice.
    Recordset *openForWriting(DataControl *datos, const QString &consulta, const QString &numero);
    // Stores the lines under the number through the data control, opened on the kind's lines of that number.
    void writeLines(DataControl *lineas, const QString &consulta, const QString &numero, const QList<Line> &filas);
    // The invoice's report, previewed.
    void preview(const QString &numero);

    const InvoiceKind &kind() const { return m_kind; }
    QString m_propuesto;  // the number the window proposed when it opened

private:
    InvoiceKind m_kind;
    QBoxLayout *m_cabecera = nullptr;
    QGroupBox *m_marco = nullptr;
    QLayout *m_linea = nullptr;
    QList<QPushButton *> m_botones;
};
