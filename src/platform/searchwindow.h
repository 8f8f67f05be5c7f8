// The shape of the search windows: a list of records in a grid, read again on every key typed in the search box
// by the option chosen above it, sorted by a click on its header, with "Seleccionar" and "Salir" under it. The
// shape builds the controls, opens the list when the window loads, runs the per-key query, the header sort and
// the step from the grid's row to its record, and closes the list when the window closes. A search derives from
// it and gives its Shape (options and statements, grid, widths and what differs), the data control of its list,
// the statement it opens with and what accepting does; the handlers keep the names the windows have always had.
//
// A plain list has no options: no Frame1, Option1, txtBusqueda or AdodcInutil. Text1 exists where the Shape
// names it. A window whose buttons are its own builds them in footer() and has no CmdAcciones.
#pragma once

#include "passover.h"
#include "datacontrol.h"
#include "flexgrid.h"
#include "form.h"
#include "headersort.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QVariantList>
#include <utility>

class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

class SearchWindow : public Form {
    Q_OBJECT
public:
    // Controls.
    QGroupBox *Frame1 = nullptr;            // the options' frame ("Busqueda por:")
    ControlArray<QRadioButton> Option1;     // the options, by their index
    QLineEdit *txtBusqueda = nullptr;       // the text searched for
    FlexGrid *MSHFlexGrid1 = nullptr;       // the list
    QLineEdit *Text1 = nullptr;             // hidden, bound to the list's id: the current record's id
    ControlArray<QPushButton> CmdAcciones;  // 1 "Seleccionar", 2 "Salir"
    DataControl *AdodcInutil = nullptr;     // a control with no list: what the grid shows when there is nothing

    // Handlers.
    // Reads the list again with the statement of the option chosen and the typed text as a literal beginning
    // (a bound LIKE pattern); the grid shows the result, or nothing when there is none.
    void txtBusqueda_Change();
    // Letters are typed as capitals.
    void txtBusqueda_KeyPress(int &KeyAscii);
    // A click on the header row sorts the grid by that column (see Sorting).
    void MSHFlexGrid1_Click();
    // The record of the row entered becomes the list's current record.
    void MSHFlexGrid1_EnterCell();
    // By default as "Seleccionar".
    virtual void MSHFlexGrid1_DblClick();
    // 1 "Seleccionar" hands the current record on (aceptar) and closes; 2 "Salir" closes.
    virtual void CmdAcciones_Click(int Index);
    // The window's "Seleccionar" (what Enter on a row of the list presses), or none.
    QPushButton *selectButton() const;

protected:
    // One option: the index and caption of its button, its statement (the pattern follows as one bound value,
    // with ESCAPE '\') and what the pattern has before the typed text ("% ": a later word of the column).
    struct Option {
        int index;
        QString text;
        QString query;
        QString before = QString();
    };
    // What a click on the header does: nothing; sort, with the direction kept while the program runs; or sort,
    // with the direction starting upwards again at each opening.
    enum class Sorting { None, KeptWhileRunning, AscendingAtOpening };
    // What differs between searches. Aggregate: a search writes it with designated initializers.
    struct Shape {
        QString frame = QStringLiteral("Busqueda por:");   // the options' frame
        QList<Option> options = {};                        // none: a plain list
        // The option checked when the window opens: an option's index (BusquedaOperarios' options are 0, 2, 3 and 4,
        // and it checks 2). One that is none of them stops the program as the window loads, naming it.
        int checked = 0;
        QString boxName = QStringLiteral("txtBusqueda");   // the search box's object name
        bool boxInFrame = false;                           // the box stands in the options' frame, after them
        QString gridName = {};                             // the grid's accessible name
        bool spareRow = false;                             // a hidden spare row under the header
        QSize minimumSize = {};                            // the grid's least size
        // The list's id column: Text1 is bound to it, and a sorted list finds the record of a row by it (the id
        // is the list's column 0). A list that is never sorted steps by position.
        QString idField = {};
        QString hiddenName = {};                           // Text1's accessible name; empty: no Text1
        QList<std::pair<int, int>> widths = {};            // column widths (twips) set on every activation
        Sorting sorting = Sorting::None;
        bool noSelectWhenEmpty = false;                    // "Seleccionar" is disabled when the list opens empty
        // A database error while the list is read is shown (and ends the handler) instead of passed over: when
        // the window opens, at each key.
        bool reportOnOpen = false;
        bool reportOnSearch = false;
        bool alwaysOnList = false;                         // the grid stays on the list: no hits show its header
        bool returnUse = true;                             // closing gives the opener its use back (while it is open)
        QSize size = {};                                   // the window's size
    };

    explicit SearchWindow(Shape shape);

    // The data control of the list; the window creates it before building the shape.
    virtual DataControl *list() const = 0;
    // The statement the list opens with, and its bound values.
    virtual QString initialQuery(QVariantList &parametros) const = 0;
    // What "Seleccionar" hands on.
    virtual void accept() {}
    // After the row step has made a record current.
    virtual void recordChosen() {}
    // What stands under the list (and the hidden id): by default the row of "Seleccionar" and "Salir".
    virtual void footer(QVBoxLayout *layout);
    // "Seleccionar" and "Salir" (CmdAcciones) at the right end of a row of buttons.
    void actionButtons(QHBoxLayout *fila);

    // The list has records now.
    bool hasRecords() const;
    // The grid shows the list (its spare row hidden).
    void showList();
    // The grid shows the list when it has records, otherwise nothing (or the list's header, siempreEnLista).
    void showResult();

    // Builds the shape; a window creates its data controls first and adds what is its own after.
    void createControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(bool &cancel) override;

private:
    const Option *checkedOption() const;
    Shape m_shape;
    HeaderSort m_headerSort;
};
