// The base of the windows that choose documents to invoice (one invoice for several documents of a client,
// or a batch of one invoice each), whatever the kind of document (work orders or counter sales): a grid of
// candidate documents and a list of chosen numbers. Add appends the current record's number (once), hides its
// grid row and moves on; remove takes the selected number out and shows its row again; the list never holds
// more entries than the grid has records.
//
// A window of one kind derives from it and gives the grid's statement (grid column 1 holds the number), its
// column layout, and "Facturar". The opener sets the public members, then opens it for the window it is to
// disable (openChild / openChildFor); closing gives that window its use back, however the window was opened.
#pragma once

#include "datacontrol.h"
#include "flexgrid.h"
#include "form.h"

#include <QStringList>
#include <QVariantList>

class QListWidget;
class QPushButton;

class ChooseDocuments : public Form {
    Q_OBJECT
public:
    ChooseDocuments();

    // Set by the opener before Show().
    QString NumFact;   // the number the (first) invoice takes
    QString proposed;  // the number the opener proposed: NumFact left equal to it moves on when another workstation
                       // takes it before the invoice is stored; any other number was typed and is kept or refused
    QString Fecha;     // the invoice date, day/month/year
    int Id_Cli = 0;    // the client whose documents are offered (the batch windows receive 1 and ignore it)

    FlexGrid *MshOdts = nullptr;        // the candidates: header, hidden row 1, record k in grid row k + 1
    QListWidget *List1 = nullptr;       // the chosen numbers, in the order added
    QPushButton *Cmd = nullptr;         // add (green arrow)
    QPushButton *KewlButtons1 = nullptr;  // remove (red arrow)
    QPushButton *CmdFacturar = nullptr;
    QPushButton *CmdSalir = nullptr;
    DataControl *AdodcODTS = nullptr;   // the grid's record set
    DataControl *AdodcODT2 = nullptr;   // one document at a time
    DataControl *FacODT = nullptr;      // invoice rows
    DataControl *Cobros = nullptr;      // payment rows

    void Cmd_Click();
    void KewlButtons1_Click();
    void MshOdts_EnterCell();
    void CmdSalir_Click();
    virtual void CmdFacturar_Click() = 0;

    // The chosen numbers, first to last.
    QStringList chosen() const;
    // Records in the grid.
    int recordCount() const;

    // The amount cells of the lists of documents: "#,##0.00" from the grid's text. Usable as FlexGrid::ColFormat.
    static QString listAmount(const QString &text);

    // "Uni Factura" of a list of documents, given how many of the client's documents are not invoiced: with fewer
    // than two it says so and answers NoChoice; otherwise it asks whether to invoice them all or choose them.
    enum class Pending { NoChoice, All, Choose };
    static Pending askPending(int pending);
    // Opens the window of kind W that chooses among one client's documents (or brings it forward when it is
    // already shown). True when it was opened: the list that asked then closes.
    template <class W>
    static bool openChoice(int clientId, const QString &number, const QString &date, QWidget *calledFrom,
                           const QString &proposed = QString())
    {
        W *w = form<W>();
        if (w->isLoaded() && w->isVisible()) {
            w->raise();
            w->activateWindow();
            return false;
        }
        w->Id_Cli = clientId;
        w->NumFact = number;
        w->proposed = proposed;
        w->Fecha = date;
        Form::openChildFor(calledFrom, w);
        return true;
    }

protected:
    void createControls() override;
    void Form_Load() override;

    // The grid's statement with its bound values, read when the window loads.
    virtual QString gridStatement(QVariantList &params) const = 0;
    // Column widths and cell conversions of the grid.
    virtual void gridFormat() = 0;
    // Whether "Facturar" can run now; by default while the grid lists a document.
    virtual bool canInvoice() const;
    void updateInvoiceButton();
};
