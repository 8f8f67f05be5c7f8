// The grid of every list and line table of the program (the members named MSH...): rows and columns of text
// with a fixed header row, addressed as the windows address them (TextMatrix, Row, Col, widths and heights in
// twips), either filled by code or bound to a data control.
//
// Rows and columns count from 0. Row 0 is the header row when FixedRows() is 1; it stays in place when the list
// scrolls and cannot be selected. The grid selects whole rows; Row() is the current row.
//
// Bound to a data control, the grid shows the record set that the control's last Refresh opened, read at that
// moment: the header row holds the field names, grid column k shows field k, and the records follow in their
// order, record k in grid row k (k from 1). With SpareRow() on, a spare row 1 that holds no record sits under the
// header and record k is in grid row k + 1; with FixedRows() 0 there is no header and record k is in grid row
// k - 1. Texts are read from the record set when they are shown, never copied. A new record set (Refresh,
// Requery, Delete, Close) is read again; a pending new row (AddNew) is not shown. A control without a record set
// shows nothing (no rows, no columns). Reading again drops the texts, colours and heights of the record rows,
// as a new list starts plain; column widths and the heights of the header and spare rows stay as set.
//
// Detaching (setDataSource(nullptr)) keeps what the grid shows, as texts filled by code.
#pragma once

#include <QColor>
#include <QPointer>
#include <QSet>
#include <QHash>
#include <QTableView>
#include <QVector>
#include <functional>

class DataControl;
class FlexGridModel;

class FlexGrid : public QTableView {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget *parent = nullptr);
    ~FlexGrid() override;

    // Binding.
    void setDataSource(DataControl *control);
    DataControl *DataSource() const;

    // Shape. Rows and columns added by code start empty; rows and columns taken away lose their texts.
    int Rows() const;
    void setRows(int rows);
    int Cols() const;
    void setCols(int cols);
    // 1 (a header row, the default) or 0 (no header: row 0 is the first line).
    int FixedRows() const;
    void setFixedRows(int rows);
    // A spare row 1 under the header that holds no record (bound grids only). Off by default.
    bool SpareRow() const;
    void setSpareRow(bool on);

    // Text of a cell; "" outside the grid. Setting a cell of a bound grid changes what that cell shows (the
    // record set is not touched) until the grid is read again; setting a cell outside the grid does nothing.
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString &text);

    // The current cell. Moving it from code raises no EnterCell; a row or column outside the grid is ignored.
    int Row() const;
    void setRow(int row);
    int Col() const;
    void setCol(int col);
    // The cell under the mouse at the last button press: row 0 on the header; -1 where there is no cell.
    int MouseRow() const;
    int MouseCol() const;

    // Sizes in twips (15 to the pixel). Height or width 0 hides the row or column; a negative value gives back
    // the default size. A row that does not exist reads 0. Widths belong to the column index and may be set
    // before the grid has that column. A column shown is never narrower than its width and grows to show
    // whole every date, number or document number of its first rows; ColWidth reads the width set. On screen,
    // the room the columns leave free is shared among the columns whose texts are cut, by what they need.
    int RowHeight(int row) const;
    void setRowHeight(int row, int twips);
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    // How the cells of a column read in a bound grid: each record's text passes through the function as it is
    // read or drawn (the record set is not touched), so a list of any length is shown converted at no cost and
    // converting twice is impossible. Texts set by code are shown as set. An empty function removes it.
    using ColFormat = std::function<QString(const QString &text)>;
    void setColFormat(int col, ColFormat format);

    // By default numbers are right-aligned and everything else left-aligned.
    Qt::Alignment ColAlignment(int col) const;
    void setColAlignment(int col, Qt::Alignment alignment);

    // The grid's colours: normal background, selection background, normal text. They read the same whether the
    // grid is enabled or not and whether its window is the active one.
    QColor BackColor() const;
    QColor BackColorSel() const;
    QColor ForeColor() const;
    // Look of the current cell (Row(), Col()). A cell never coloured reads the grid's own colours.
    QColor CellBackColor() const;
    void setCellBackColor(const QColor &color);
    QColor CellForeColor() const;
    void setCellForeColor(const QColor &color);
    bool CellFontBold() const;
    void setCellFontBold(bool bold);

    // Reorders the rows below the header (and the spare row) by one column; the record set is not touched.
    // Cells that read as numbers compare as numbers (dates of a bound date column by their date), before the
    // texts, which compare in Spanish alphabetical order; empty cells come first. Rows that compare equal keep
    // their order. Texts, colours and heights go with their rows, and the current row stays on its line.
    void sortByColumn(int col, bool ascending);
    void sortByColumn(int col, Qt::SortOrder order);

signals:
    // The user moved the current cell (mouse or keyboard) to another cell.
    void EnterCell();
    // A left click anywhere on the grid, header included (see MouseRow).
    void Click();
    void DblClick();
    // Enter pressed on a row of the grid: the keyboard's double click.
    void EnterKey();
    // A key released while the grid has the focus: key code as the windows know it (46 Delete, 13 Enter,
    // 65 A ...), shift state 1 Shift + 2 Ctrl + 4 Alt.
    void KeyUp(int keyCode, int shift);
    // A left click on the header cell of a column.
    void HeaderClick(int col);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyboardSearch(const QString &search) override;
    bool viewportEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    friend class FlexGridModel;
    void reload();
    void recordsetRowsChanged();
    void recordsetCurrentChanged();
    void recordsetCountChanged();
    void syncCount() const;
    void watchRecordset();
    void applyLayout();
    void applyRow(int row);
    // What a column's texts need, in pixels: the widest text of one word and the widest of all.
    struct TextWidths {
        int oneWord = 0;
        int any = 0;
    };
    void applyColumn(int col, const TextWidths *measured = nullptr);
    TextWidths textWidths(int col) const;
    int ownWidth(int col, const TextWidths &needs) const;
    void shareWidth(const QVector<TextWidths> *measured = nullptr);
    void queueShare();
    static constexpr int RowsMeasured = 64;  // the rows (after the title) whose texts a column's width is taken from
    void applyHeader();
    void showCurrent();
    void placeCurrentAfterReset(int preferredRow);
    int defaultRowTwips() const;

    FlexGridModel *m_model;
    QSet<int> m_viewRowsSet;  // view rows given a height or hidden since the last reset
    QPointer<DataControl> m_control;
    QMetaObject::Connection m_controlConnection;
    QMetaObject::Connection m_rowsConnection;
    QMetaObject::Connection m_currentConnection;
    int m_row = 0;
    int m_col = 0;
    int m_mouseRow = -1;
    int m_mouseCol = -1;
    bool m_codeMove = false;
    bool m_doubleClicked = false;
    bool m_sharing = false;  // the columns' widths are being shared out
    bool m_shareQueued = false;  // texts were written: the widths are shared out again when events are processed
    bool m_pendingAdd = false;  // the bound record set holds a pending new row that the grid does not show
};
