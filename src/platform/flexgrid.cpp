// Grids show dates and numbers in the same Spanish form as boxes ("23/09/2024", "5,9"); a width a window gives a
// column is its least width, and the column grows to show whole every date, number, document number or one-word
// title of its first rows, measured as the sum of its characters' advances in the grid's font, each character
// measured once (shaping every new text cost more than the rest of a column's layout; kerning only narrows a Latin
// text). The rule lives in the grid, not in the windows. The grid draws its cells itself (the cell's colour or the
// selection, the text in its alignment cut at the cell's edge, each text laid out once and kept): the style's
// drawing laid every text out as a paragraph, half of a repaint.
//
// Converted grid columns. A list that shows an amount with its pattern ("#,##0.00") gives the grid a conversion per
// column (`FlexGrid::setColFormat`), applied as a cell is read or drawn: a list of 100 000 rows costs nothing more,
// and activating a window again can never convert twice. Dates need none: the grid shows them day first.

#include "flexgrid.h"

#include "datacontrol.h"
#include "format.h"
#include "valuetext.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCollator>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSet>
#include <QPainter>
#include <QStyle>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <utility>

namespace {

constexpr int TwipsPerPixel = 15;
constexpr int DefaultColTwips = 960;

int toPixels(int twips)
{
    return twips <= 0 ? 0 : std::max(1, (twips + TwipsPerPixel / 2) / TwipsPerPixel);
}

quint64 cellKey(int slot, int col)
{
    return (quint64(quint32(slot)) << 32) | quint32(col);
}

int slotOfKey(quint64 key)
{
    return int(quint32(key >> 32));
}

int colOfKey(quint64 key)
{
    return int(quint32(key));
}

struct CellLook {
    QColor back;
    QColor fore;
    bool bold = false;
};

// What a cell sorts by: empty cells, then numbers by value, then texts.
struct SortKey {
    enum Rank { Empty, Number, Text };
    Rank rank = Empty;
    double number = 0;
    QString text;
};

bool isNumeric(const QVariant &v)
{
    const int id = v.typeId();
    return id == QMetaType::Double || id == QMetaType::LongLong || id == QMetaType::Int || id == QMetaType::Float
           || id == QMetaType::ULongLong || id == QMetaType::UInt;
}

bool isNumericKind(ColumnKind kind)
{
    return kind == ColumnKind::Counter || kind == ColumnKind::Whole || kind == ColumnKind::Number
           || kind == ColumnKind::Money;
}

SortKey textKey(const QString &text)
{
    SortKey key;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return key;
    if (const auto n = fmt::parseStoredNumber(t)) {
        key.rank = SortKey::Number;
        key.number = *n;
        return key;
    }
    key.rank = SortKey::Text;
    key.text = text;
    return key;
}

// Key codes as the windows' key handlers know them.
int windowsKeyCode(int key)
{
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
    }
}

int shiftState(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0)
           | (modifiers & Qt::AltModifier ? 4 : 0);
}

// Draws a cell as the style does for a grid that neither wraps nor shortens its texts (the cell's colour or the
// selection, the text in its alignment, cut at the cell's edge), without the style's laying out of each text as
// a paragraph, which was most of the time a repaint took. A text once laid out is kept for the next repaint.
class FlexGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget *widget = opt.widget;
        const QStyle *style = widget ? widget->style() : QApplication::style();
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (opt.state & QStyle::State_Active)  ? QPalette::Normal
                                                                                  : QPalette::Inactive;
        const bool selected = opt.state & QStyle::State_Selected;
        if (selected)
            painter->fillRect(opt.rect, opt.palette.brush(group, QPalette::Highlight));
        else if (opt.backgroundBrush.style() != Qt::NoBrush)
            painter->fillRect(opt.rect, opt.backgroundBrush);
        else if (opt.features & QStyleOptionViewItem::Alternate)
            painter->fillRect(opt.rect, opt.palette.brush(group, QPalette::AlternateBase));
        if (opt.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(opt);
            focus.backgroundColor = opt.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
        }
        if (opt.text.isEmpty())
            return;
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect area = opt.rect.adjusted(margin, 0, -margin, 0);
        if (m_font != opt.font || m_texts.size() > 4096) {
            m_texts.clear();
            m_font = opt.font;
        }
        auto laid = m_texts.find(opt.text);
        if (laid == m_texts.end()) {
            QStaticText t(opt.text);
            t.setTextFormat(Qt::PlainText);
            t.setPerformanceHint(QStaticText::AggressiveCaching);
            t.prepare(QTransform(), opt.font);
            laid = m_texts.insert(opt.text, t);
        }
        const QSize size = laid->size().toSize();
        QPoint at(area.left(), area.top() + (area.height() - size.height()) / 2);
        if (opt.displayAlignment & Qt::AlignRight)
            at.setX(area.right() + 1 - size.width());
        else if (opt.displayAlignment & Qt::AlignHCenter)
            at.setX(area.left() + (area.width() - size.width()) / 2);
        painter->save();
        if (size.width() > area.width() || at.x() < area.left())
            painter->setClipRect(area, Qt::IntersectClip);
        painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(opt.font);
        painter->drawStaticText(at, *laid);
        painter->restore();
    }

private:
    mutable QHash<QString, QStaticText> m_texts;
    mutable QFont m_font;
};

}  // namespace

// The grid's contents. Every grid row shows one line ("slot"); sorting only changes which slot a row shows,
// so texts, colours and heights are kept by slot and go with their line. In a bound grid the slots from
// recordBase on are the records read at the last reading, in their order.
class FlexGridModel : public QAbstractTableModel {
public:
    explicit FlexGridModel(FlexGrid *grid) : QAbstractTableModel(grid), m_grid(grid) {}

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : std::max(0, rows - fixedRows);
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : cols; }
    Qt::ItemFlags flags(const QModelIndex &) const override { return Qt::ItemIsEnabled | Qt::ItemIsSelectable; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const int row = index.row() + fixedRows;
        const int col = index.column();
        switch (role) {
        case Qt::DisplayRole:
            // Drawing passes no error on: a row that cannot be read shows empty.
            try {
                return text(row, col);
            } catch (const DbError &) {
                return {};
            }
        case Qt::TextAlignmentRole:
            return QVariant(int(alignment(col)));
        case Qt::BackgroundRole:
        case Qt::ForegroundRole:
        case Qt::FontRole: {
            if (looks.isEmpty())
                return {};
            const auto it = looks.constFind(cellKey(order.at(row), col));
            if (it == looks.cend())
                return {};
            if (role == Qt::BackgroundRole)
                return it->back.isValid() ? QVariant(it->back) : QVariant();
            if (role == Qt::ForegroundRole)
                return it->fore.isValid() ? QVariant(it->fore) : QVariant();
            if (!it->bold)
                return {};
            QFont bold = m_grid->font();
            bold.setBold(true);
            return bold;
        }
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && fixedRows == 1)
            return text(0, section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    void startReset() { beginResetModel(); }
    void endReset() { endResetModel(); }
    void beginInsert(int first, int last) { beginInsertRows(QModelIndex(), first, last); }
    void endInsert() { endInsertRows(); }
    void cellChanged(int row, int col)
    {
        if (row < fixedRows) {
            emit headerDataChanged(Qt::Horizontal, col, col);
        } else {
            const QModelIndex i = index(row - fixedRows, col);
            emit dataChanged(i, i);
        }
    }

    bool inGrid(int row, int col) const { return row >= 0 && row < rows && col >= 0 && col < cols; }
    bool isLayoutRow(int row) const { return bound && row >= 0 && row < recordBase; }
    int firstSortRow() const { return bound ? recordBase : fixedRows; }

    // The record a slot shows, by position from 1; 0 for none.
    int recordPosition(int slot) const
    {
        const int i = slot - recordBase;
        return i >= 0 && i < records ? i + 1 : 0;
    }

    Recordset *openRecordset() const
    {
        Recordset *r = rs.data();
        return r && r->isOpen() ? r : nullptr;
    }

    QString boundText(int slot, int col) const
    {
        Recordset *r = openRecordset();
        if (!r || col >= fields || col >= r->fieldCount())
            return {};
        if (fixedRows == 1 && slot == 0)
            return r->fieldName(col);
        const int position = recordPosition(slot);
        if (position == 0)
            return {};
        const QString shown = valuetext::gridText(r->value(position, col), r->column(col).kind);
        const auto format = formats.constFind(col);
        return format == formats.cend() ? shown : (*format)(shown);
    }

    QString text(int row, int col) const
    {
        if (!inGrid(row, col))
            return {};
        const int slot = order.at(row);
        if (!texts.isEmpty()) {
            const auto it = texts.constFind(cellKey(slot, col));
            if (it != texts.cend())
                return *it;
        }
        return bound ? boundText(slot, col) : QString();
    }

    Qt::Alignment alignment(int col) const
    {
        const auto it = alignments.constFind(col);
        if (it != alignments.cend())
            return *it;
        Recordset *r = openRecordset();
        if (bound && r && col < fields && col < r->fieldCount() && isNumericKind(r->column(col).kind))
            return Qt::AlignRight | Qt::AlignVCenter;
        return Qt::AlignLeft | Qt::AlignVCenter;
    }

    // Stored height in twips; -1 for the default height.
    int heightOf(int row) const
    {
        if (isLayoutRow(row))
            return layoutHeights.value(row, -1);
        if (row < 0 || row >= rows)
            return -1;
        return heights.value(order.at(row), -1);
    }

    SortKey sortKey(int row, int col) const
    {
        const int slot = order.at(row);
        Recordset *r = bound ? openRecordset() : nullptr;
        const int position = r && col < fields && col < r->fieldCount() ? recordPosition(slot) : 0;
        if (position > 0) {
            const QVariant v = r->value(position, col);
            if (isNumeric(v)) {
                SortKey key;
                key.rank = SortKey::Number;
                key.number = v.toDouble();
                return key;
            }
            const ColumnKind kind = r->column(col).kind;
            if ((kind == ColumnKind::Date || kind == ColumnKind::DateTime) && !v.isNull()) {
                const QString iso = v.toString();
                if (const auto date = fmt::parseIsoDate(iso)) {
                    const QTime time = iso.size() > 10 ? QTime::fromString(iso.mid(11, 8), QStringLiteral("HH:mm:ss"))
                                                       : QTime(0, 0);
                    SortKey key;
                    key.rank = SortKey::Number;
                    key.number = double(date->toJulianDay()) * 86400.0 + (time.isValid() ? time.msecsSinceStartOfDay() / 1000 : 0);
                    return key;
                }
            }
        }
        return textKey(text(row, col));
    }

    // Forgets what code set on the lines of the given slots.
    void forgetSlots(const QSet<int> &gone)
    {
        if (gone.isEmpty())
            return;
        for (auto it = texts.begin(); it != texts.end();)
            it = gone.contains(slotOfKey(it.key())) ? texts.erase(it) : std::next(it);
        for (auto it = looks.begin(); it != looks.end();)
            it = gone.contains(slotOfKey(it.key())) ? looks.erase(it) : std::next(it);
        for (int slot : gone)
            heights.remove(slot);
    }

    void forgetColumnsFrom(int firstGone)
    {
        for (auto it = texts.begin(); it != texts.end();)
            it = colOfKey(it.key()) >= firstGone ? texts.erase(it) : std::next(it);
        for (auto it = looks.begin(); it != looks.end();)
            it = colOfKey(it.key()) >= firstGone ? looks.erase(it) : std::next(it);
    }

    FlexGrid *m_grid;
    int rows = 0;
    int cols = 0;
    int fixedRows = 1;
    bool spareRow = false;

    bool bound = false;
    QPointer<Recordset> rs;
    int recordBase = 1;  // grid row (and slot) of the first record
    int records = 0;     // records shown, read at the last reading
    int fields = 0;

    QVector<int> order;  // grid row -> slot
    int nextSlot = 0;
    QHash<quint64, QString> texts;      // texts set by code, by slot and column
    QHash<quint64, CellLook> looks;     // cell colours and bold, by slot and column
    QHash<int, int> heights;            // row heights in twips, by slot
    QHash<int, int> layoutHeights;      // bound grids: heights of the header and spare rows, by row
    QHash<int, int> widths;             // column widths in twips, by column
    QHash<int, FlexGrid::ColFormat> formats;  // bound grids: conversions of record texts, by column
    QHash<int, Qt::Alignment> alignments;
};

FlexGrid::FlexGrid(QWidget *parent) : QTableView(parent), m_model(new FlexGridModel(this))
{
    setModel(m_model);
    setItemDelegate(new FlexGridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setCornerButtonEnabled(false);

    QHeaderView *rowsHeader = verticalHeader();
    rowsHeader->hide();
    rowsHeader->setSectionResizeMode(QHeaderView::Fixed);
    rowsHeader->setMinimumSectionSize(1);
    rowsHeader->setDefaultSectionSize(std::max(16, fontMetrics().height() + 4));

    QHeaderView *header = horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setMinimumSectionSize(1);
    header->setDefaultSectionSize(DefaultColTwips / TwipsPerPixel);
    header->setStretchLastSection(false);
    header->setHighlightSections(false);
    header->setSectionsClickable(true);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    QPalette grey = header->palette();
    grey.setColor(QPalette::Button, QColor(0xD4, 0xD0, 0xC8));
    grey.setColor(QPalette::Window, QColor(0xD4, 0xD0, 0xC8));
    header->setPalette(grey);
    header->setAutoFillBackground(true);

    connect(header, &QHeaderView::sectionPressed, this, [this](int col) {
        m_mouseRow = 0;
        m_mouseCol = col;
    });
    connect(header, &QHeaderView::sectionClicked, this, [this](int col) {
        emit HeaderClick(col);
        emit Click();
    });
    connect(header, &QHeaderView::sectionDoubleClicked, this, [this](int) { emit DblClick(); });

    applyHeader();
}

FlexGrid::~FlexGrid() = default;

// ---- binding ----

void FlexGrid::setDataSource(DataControl *control)
{
    FlexGridModel &m = *m_model;
    if (m_control)
        m_control->disconnect(this);
    if (m.rs)
        m.rs->disconnect(this);
    m_pendingAdd = false;

    if (!control) {
        // Keep what is shown as plain texts.
        if (m.bound) {
            for (int r = 0; r < m.rows; ++r) {
                const int slot = m.order.at(r);
                for (int c = 0; c < m.cols; ++c) {
                    const quint64 key = cellKey(slot, c);
                    if (m.texts.contains(key))
                        continue;
                    const QString t = m.boundText(slot, c);
                    if (!t.isEmpty())
                        m.texts.insert(key, t);
                }
            }
            for (auto it = m.layoutHeights.cbegin(); it != m.layoutHeights.cend(); ++it) {
                if (it.key() < m.rows)
                    m.heights.insert(m.order.at(it.key()), it.value());
            }
            m.layoutHeights.clear();
            m.bound = false;
            m.rs = nullptr;
        }
        m_control = nullptr;
        return;
    }

    if (!m.bound) {
        // Heights given to the header and spare rows before binding stay with them.
        const int base = m.fixedRows + (m.spareRow ? 1 : 0);
        for (int r = 0; r < std::min(base, m.rows); ++r) {
            const auto it = m.heights.constFind(m.order.at(r));
            if (it != m.heights.cend() && !m.layoutHeights.contains(r))
                m.layoutHeights.insert(r, *it);
        }
    }
    m_control = control;
    m.bound = true;
    connect(control, &DataControl::recordsetChanged, this, &FlexGrid::reload);
    connect(control, &QObject::destroyed, this, &FlexGrid::reload);
    reload();
}

DataControl *FlexGrid::DataSource() const
{
    return m_control;
}

void FlexGrid::reload()
{
    FlexGridModel &m = *m_model;
    if (!m.bound)
        return;
    if (m.rs)
        m.rs->disconnect(this);
    Recordset *rs = m_control ? m_control->recordset() : nullptr;
    if (rs && !rs->isOpen())
        rs = nullptr;

    const bool wasCodeMove = m_codeMove;
    m_codeMove = true;
    // The viewport resized by the new columns (the header row's height) does not share the width out: the layout
    // below does, once every column has its width.
    const bool compartiendo = m_sharing;
    m_sharing = true;
    m.startReset();
    m.rs = rs;
    m.recordBase = m.fixedRows + (m.spareRow ? 1 : 0);
    m.fields = rs ? rs->fieldCount() : 0;
    m_pendingAdd = rs && rs->editMode() == Recordset::EditAdd;
    // The rows known now; a long list grows when its count arrives (recordsetCountChanged).
    m.records = rs ? std::max(0, rs->knownCount() - (m_pendingAdd ? 1 : 0)) : 0;
    m.rows = rs ? m.recordBase + m.records : 0;
    m.cols = m.fields;
    m.order.resize(m.rows);
    std::iota(m.order.begin(), m.order.end(), 0);
    m.nextSlot = m.rows;
    m.texts.clear();
    m.looks.clear();
    m.heights.clear();
    m.endReset();
    m_sharing = compartiendo;
    watchRecordset();
    applyLayout();
    m_col = 0;
    placeCurrentAfterReset(m.records > 0 ? m.recordBase : m.fixedRows);
    m_codeMove = wasCodeMove;
}

void FlexGrid::watchRecordset()
{
    Recordset *rs = m_model->rs.data();
    if (!rs)
        return;
    connect(rs, &Recordset::rowsChanged, this, &FlexGrid::recordsetRowsChanged);
    connect(rs, &Recordset::currentChanged, this, &FlexGrid::recordsetCurrentChanged);
    connect(rs, &Recordset::countChanged, this, &FlexGrid::recordsetCountChanged);
}

void FlexGrid::recordsetCountChanged()
{
    FlexGridModel &m = *m_model;
    Recordset *rs = m.openRecordset();
    if (!m.bound || !rs || m_pendingAdd || rs->editMode() == Recordset::EditAdd)
        return;
    const int records = rs->knownCount();
    if (records < m.records) {
        reload();
        return;
    }
    if (records == m.records)
        return;
    // The new rows go after the last one: what is shown, selected and scrolled stays where it is.
    const int first = m.rows;
    const int added = records - m.records;
    m.beginInsert(first - m.fixedRows, first - m.fixedRows + added - 1);
    // The slots of the new rows are the records that follow, in order.
    m.order.reserve(first + added);
    for (int k = 0; k < added; ++k)
        m.order.append(m.recordBase + m.records + k);
    m.nextSlot = std::max(m.nextSlot, m.recordBase + records);
    m.records = records;
    m.rows = first + added;
    m.endInsert();
}

void FlexGrid::syncCount() const
{
    Recordset *rs = m_model->bound ? m_model->openRecordset() : nullptr;
    if (!rs || rs->countKnown())
        return;
    rs->RecordCount();
    const_cast<FlexGrid *>(this)->recordsetCountChanged();
}

void FlexGrid::recordsetRowsChanged()
{
    Recordset *rs = m_model->openRecordset();
    if (rs && rs->editMode() == Recordset::EditAdd) {
        // A pending new row goes after the rows shown; they are not moved.
        m_pendingAdd = true;
        return;
    }
    if (rs && m_pendingAdd && rs->RecordCount() == m_model->records) {
        // The pending new row was dropped again.
        m_pendingAdd = false;
        return;
    }
    m_pendingAdd = false;
    reload();
}

void FlexGrid::recordsetCurrentChanged()
{
    Recordset *rs = m_model->openRecordset();
    if (rs && rs->editMode() != Recordset::EditAdd)
        m_pendingAdd = false;
    // Values of a row may have been stored or taken back.
    viewport()->update();
}

// ---- shape ----

int FlexGrid::Rows() const
{
    syncCount();
    return m_model->rows;
}

void FlexGrid::setRows(int rows)
{
    FlexGridModel &m = *m_model;
    rows = std::max(0, rows);
    if (rows == m.rows)
        return;
    const bool wasCodeMove = m_codeMove;
    m_codeMove = true;
    m.startReset();
    if (rows < m.rows) {
        QSet<int> gone;
        if (!m.texts.isEmpty() || !m.looks.isEmpty() || !m.heights.isEmpty()) {
            for (int r = rows; r < m.rows; ++r)
                gone.insert(m.order.at(r));
        }
        m.forgetSlots(gone);
        m.order.resize(rows);
    } else {
        m.order.reserve(rows);
        for (int r = m.rows; r < rows; ++r)
            m.order.append(m.nextSlot++);
    }
    m.rows = rows;
    m.endReset();
    applyLayout();
    placeCurrentAfterReset(m_row);
    m_codeMove = wasCodeMove;
}

int FlexGrid::Cols() const
{
    return m_model->cols;
}

void FlexGrid::setCols(int cols)
{
    FlexGridModel &m = *m_model;
    cols = std::max(0, cols);
    if (cols == m.cols)
        return;
    const bool wasCodeMove = m_codeMove;
    m_codeMove = true;
    m.startReset();
    if (cols < m.cols)
        m.forgetColumnsFrom(cols);
    m.cols = cols;
    m.endReset();
    applyLayout();
    placeCurrentAfterReset(m_row);
    m_codeMove = wasCodeMove;
}

int FlexGrid::FixedRows() const
{
    return m_model->fixedRows;
}

void FlexGrid::setFixedRows(int rows)
{
    FlexGridModel &m = *m_model;
    rows = std::clamp(rows, 0, 1);
    if (rows == m.fixedRows)
        return;
    if (m.bound) {
        m.fixedRows = rows;
        reload();
        return;
    }
    const bool wasCodeMove = m_codeMove;
    m_codeMove = true;
    m.startReset();
    m.fixedRows = rows;
    m.endReset();
    applyLayout();
    placeCurrentAfterReset(m_row);
    m_codeMove = wasCodeMove;
}

bool FlexGrid::SpareRow() const
{
    return m_model->spareRow;
}

void FlexGrid::setSpareRow(bool on)
{
    if (on == m_model->spareRow)
        return;
    m_model->spareRow = on;
    if (m_model->bound)
        reload();
}

// ---- texts ----

QString FlexGrid::TextMatrix(int row, int col) const
{
    if (row >= m_model->rows)
        syncCount();
    return m_model->text(row, col);
}

void FlexGrid::setTextMatrix(int row, int col, const QString &text)
{
    FlexGridModel &m = *m_model;
    if (!m.inGrid(row, col))
        return;
    m.texts.insert(cellKey(m.order.at(row), col), text);
    m.cellChanged(row, col);
    if (row < m.fixedRows + RowsMeasured)
        queueShare();
}

// A text written into a grid on screen may need more room (a line added to a document): the width is shared out
// again once the writing is done, when the events are next processed, however many cells were written meanwhile.
void FlexGrid::queueShare()
{
    if (m_shareQueued || !isVisible())
        return;
    m_shareQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_shareQueued = false;
        shareWidth();
    });
}

// ---- current cell ----

int FlexGrid::Row() const
{
    return m_row;
}

void FlexGrid::setRow(int row)
{
    if (row < 0 || row >= m_model->rows)
        return;
    m_row = row;
    showCurrent();
}

int FlexGrid::Col() const
{
    return m_col;
}

void FlexGrid::setCol(int col)
{
    if (col < 0 || col >= m_model->cols)
        return;
    m_col = col;
    showCurrent();
}

int FlexGrid::MouseRow() const
{
    return m_mouseRow;
}

int FlexGrid::MouseCol() const
{
    return m_mouseCol;
}

void FlexGrid::showCurrent()
{
    const FlexGridModel &m = *m_model;
    QItemSelectionModel *selection = selectionModel();
    const bool wasCodeMove = m_codeMove;
    m_codeMove = true;
    if (m_row >= m.fixedRows && m.inGrid(m_row, m_col)) {
        selection->setCurrentIndex(m.index(m_row - m.fixedRows, m_col),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        selection->clearSelection();
        selection->clearCurrentIndex();
    }
    m_codeMove = wasCodeMove;
}

void FlexGrid::placeCurrentAfterReset(int preferredRow)
{
    const FlexGridModel &m = *m_model;
    int row = std::clamp(preferredRow, 0, std::max(0, m.rows - 1));
    if (row < m.fixedRows && m.rows > m.fixedRows)
        row = m.fixedRows;
    m_row = row;
    m_col = std::clamp(m_col, 0, std::max(0, m.cols - 1));
    showCurrent();
}

// ---- sizes ----

int FlexGrid::defaultRowTwips() const
{
    return verticalHeader()->defaultSectionSize() * TwipsPerPixel;
}

int FlexGrid::RowHeight(int row) const
{
    const FlexGridModel &m = *m_model;
    if (!m.isLayoutRow(row) && (row < 0 || row >= m.rows))
        return 0;
    const int twips = m.heightOf(row);
    return twips < 0 ? defaultRowTwips() : twips;
}

void FlexGrid::setRowHeight(int row, int twips)
{
    FlexGridModel &m = *m_model;
    if (m.isLayoutRow(row)) {
        if (twips < 0)
            m.layoutHeights.remove(row);
        else
            m.layoutHeights.insert(row, twips);
    } else if (row >= 0 && row < m.rows) {
        if (twips < 0)
            m.heights.remove(m.order.at(row));
        else
            m.heights.insert(m.order.at(row), twips);
    } else {
        return;
    }
    if (row < m.rows)
        applyRow(row);
}

void FlexGrid::setColFormat(int col, ColFormat format)
{
    if (col < 0)
        return;
    if (format)
        m_model->formats.insert(col, std::move(format));
    else
        m_model->formats.remove(col);
    viewport()->update();
}

int FlexGrid::ColWidth(int col) const
{
    if (col < 0)
        return 0;
    return m_model->widths.value(col, DefaultColTwips);
}

void FlexGrid::setColWidth(int col, int twips)
{
    if (col < 0)
        return;
    if (twips < 0)
        m_model->widths.remove(col);
    else
        m_model->widths.insert(col, twips);
    if (col < m_model->cols)
        applyColumn(col);
}

Qt::Alignment FlexGrid::ColAlignment(int col) const
{
    return m_model->alignment(col);
}

void FlexGrid::setColAlignment(int col, Qt::Alignment alignment)
{
    if (col < 0)
        return;
    m_model->alignments.insert(col, alignment);
    if (col < m_model->cols && m_model->rowCount() > 0)
        emit m_model->dataChanged(m_model->index(0, col), m_model->index(m_model->rowCount() - 1, col),
                                  {Qt::TextAlignmentRole});
}

void FlexGrid::applyLayout()
{
    const FlexGridModel &m = *m_model;
    // Each column's texts are measured once, for its own width and for the sharing.
    QVector<TextWidths> measured(m.cols);
    for (int col = 0; col < m.cols; ++col) {
        if (m.widths.value(col, -1) != 0)
            measured[col] = textWidths(col);
    }
    {
        const bool compartiendo = m_sharing;
        m_sharing = true;  // shared once, when the header row and every column have their sizes
        applyHeader();
        for (int col = 0; col < m.cols; ++col)
            applyColumn(col, &measured[col]);
        m_sharing = compartiendo;
    }
    shareWidth(&measured);
    // The view keeps row sizes and hidden rows across a reset: rows set before go back to the default first.
    for (int viewRow : std::as_const(m_viewRowsSet)) {
        if (viewRow < m.rowCount()) {
            setRowHidden(viewRow, false);
            QTableView::setRowHeight(viewRow, verticalHeader()->defaultSectionSize());
        }
    }
    m_viewRowsSet.clear();
    for (auto it = m.layoutHeights.cbegin(); m.bound && it != m.layoutHeights.cend(); ++it) {
        if (it.key() < m.rows)
            applyRow(it.key());
    }
    if (!m.heights.isEmpty()) {
        for (int r = 0; r < m.rows; ++r) {
            if (m.heights.contains(m.order.at(r)))
                applyRow(r);
        }
    }
}

// The header row is drawn by the horizontal header, which stays above the rows as they scroll and follows the
// columns' widths, hidden columns and horizontal scrolling by itself.
void FlexGrid::applyHeader()
{
    const FlexGridModel &m = *m_model;
    const int twips = m.fixedRows == 1 ? m.heightOf(0) : 0;
    QHeaderView *header = horizontalHeader();
    header->setVisible(twips != 0);
    if (twips > 0) {
        header->setFixedHeight(toPixels(twips));
    } else {
        header->setMinimumHeight(0);
        header->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    updateGeometries();
}

void FlexGrid::applyRow(int row)
{
    const FlexGridModel &m = *m_model;
    if (row < m.fixedRows) {
        applyHeader();
        return;
    }
    const int viewRow = row - m.fixedRows;
    const int twips = m.heightOf(row);
    m_viewRowsSet.insert(viewRow);
    if (twips == 0) {
        setRowHidden(viewRow, true);
        return;
    }
    if (isRowHidden(viewRow))
        setRowHidden(viewRow, false);
    QTableView::setRowHeight(viewRow, twips < 0 ? verticalHeader()->defaultSectionSize() : toPixels(twips));
}

namespace {

// The width of a line of text in a letter, as the sum of its characters' advances, each measured once: shaping
// every new text a list shows (names, plates, dates) was the dear part of laying out its columns. Letters that
// combine or join (beyond the Latin alphabets) are measured with the whole text. Kerning and ligatures only narrow
// a Latin text, so the sum is never short of it.
class Advances {
public:
    Advances() { m_advance.fill(-1); }

    int width(const QFont &font, const QString &text)
    {
        if (font != m_font) {
            m_font = font;
            m_advance.fill(-1);
        }
        const QFontMetricsF metrics(m_font);
        qreal sum = 0;
        for (const QChar c : text) {
            if (c.unicode() >= m_advance.size())
                return QFontMetrics(m_font).horizontalAdvance(text);
            qreal &a = m_advance[c.unicode()];
            if (a < 0)
                a = metrics.horizontalAdvance(c);
            sum += a;
        }
        return int(std::ceil(sum));
    }

private:
    QFont m_font;
    std::array<qreal, 0x250> m_advance{};  // the Latin letters
};

}  // namespace

// The widths a column needs to show whole the widest text of the title and the first rows: every text, and only the
// texts of one word (a text of several words may be cut short at a blank, but no date, number, document number or
// one-word title is cut).
FlexGrid::TextWidths FlexGrid::textWidths(int col) const
{
    const FlexGridModel &m = *m_model;
    const QFontMetrics titulos(horizontalHeader()->font());
    static Advances advances;
    const QFont letra = font();
    TextWidths widest;
    const int last = std::min(m.rows, m.fixedRows + RowsMeasured);
    for (int r = 0; r < last; ++r) {
        QString t;
        try {
            t = m.text(r, col);
        } catch (const DbError &) {
            continue;
        }
        if (t.isEmpty())
            continue;
        // The title row is drawn by the header, in its own letter and with room for its sort mark.
        const int width = r < m.fixedRows ? titulos.horizontalAdvance(t) + 12 : advances.width(letra, t);
        widest.any = std::max(widest.any, width);
        if (!t.contains(QLatin1Char(' ')))
            widest.oneWord = std::max(widest.oneWord, width);
    }
    const int margins = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 8;
    if (widest.any > 0)
        widest.any += margins;
    if (widest.oneWord > 0)
        widest.oneWord += margins;
    return widest;
}

// The width given is the least a column gets; it grows to show a full date or document number.
int FlexGrid::ownWidth(int col, const TextWidths &needs) const
{
    const int twips = m_model->widths.value(col, -1);
    return std::max(toPixels(twips < 0 ? DefaultColTwips : twips), needs.oneWord);
}

void FlexGrid::applyColumn(int col, const TextWidths *measured)
{
    const int twips = m_model->widths.value(col, -1);
    if (twips == 0) {
        setColumnHidden(col, true);
        return;
    }
    if (isColumnHidden(col))
        setColumnHidden(col, false);
    setColumnWidth(col, ownWidth(col, measured ? *measured : textWidths(col)));
    shareWidth();
}

// A grid on screen shares its width by content: the room its columns leave free goes to the columns whose
// texts are cut, each as much as its widest text needs (in proportion to that when there is not room for all),
// so that a long name shows whole while there is room beside it. No column gets less than its own width, and
// none is pushed past the grid's edge by the sharing.
void FlexGrid::shareWidth(const QVector<TextWidths> *measured)
{
    if (!isVisible() || m_sharing)
        return;
    m_sharing = true;
    const FlexGridModel &m = *m_model;
    QVector<int> propio(m.cols, 0), falta(m.cols, 0);
    QVector<int> texto(m.cols, 0);
    int usado = 0;
    qint64 totalFalta = 0;
    for (int col = 0; col < m.cols; ++col) {
        if (isColumnHidden(col))
            continue;
        const TextWidths needs = measured ? measured->at(col) : textWidths(col);
        propio[col] = ownWidth(col, needs);
        texto[col] = needs.any;
        usado += propio[col];
    }
    const int libre = viewport()->width() - usado;
    if (libre > 0) {
        for (int col = 0; col < m.cols; ++col) {
            if (isColumnHidden(col))
                continue;
            falta[col] = std::max(0, texto[col] - propio[col]);
            totalFalta += falta[col];
        }
    }
    for (int col = 0; col < m.cols; ++col) {
        if (isColumnHidden(col))
            continue;
        const int extra = totalFalta == 0   ? 0
                          : totalFalta <= libre ? falta[col]
                                                : int(qint64(falta[col]) * libre / totalFalta);
        if (columnWidth(col) != propio[col] + extra)
            setColumnWidth(col, propio[col] + extra);
    }
    m_sharing = false;
}

bool FlexGrid::viewportEvent(QEvent *event)
{
    const bool handled = QTableView::viewportEvent(event);
    if (event->type() == QEvent::Resize)
        shareWidth();
    return handled;
}

void FlexGrid::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    shareWidth();
}

// ---- colours ----

// The colours in use: a disabled grid, or one in a window that is not the active one, reads the same colours.
QColor FlexGrid::BackColor() const
{
    return palette().color(QPalette::Active, QPalette::Base);
}

QColor FlexGrid::BackColorSel() const
{
    return palette().color(QPalette::Active, QPalette::Highlight);
}

QColor FlexGrid::ForeColor() const
{
    return palette().color(QPalette::Active, QPalette::Text);
}

QColor FlexGrid::CellBackColor() const
{
    const FlexGridModel &m = *m_model;
    if (m.inGrid(m_row, m_col)) {
        const auto it = m.looks.constFind(cellKey(m.order.at(m_row), m_col));
        if (it != m.looks.cend() && it->back.isValid())
            return it->back;
    }
    return BackColor();
}

void FlexGrid::setCellBackColor(const QColor &color)
{
    FlexGridModel &m = *m_model;
    if (!m.inGrid(m_row, m_col))
        return;
    m.looks[cellKey(m.order.at(m_row), m_col)].back = color;
    m.cellChanged(m_row, m_col);
}

QColor FlexGrid::CellForeColor() const
{
    const FlexGridModel &m = *m_model;
    if (m.inGrid(m_row, m_col)) {
        const auto it = m.looks.constFind(cellKey(m.order.at(m_row), m_col));
        if (it != m.looks.cend() && it->fore.isValid())
            return it->fore;
    }
    return ForeColor();
}

void FlexGrid::setCellForeColor(const QColor &color)
{
    FlexGridModel &m = *m_model;
    if (!m.inGrid(m_row, m_col))
        return;
    m.looks[cellKey(m.order.at(m_row), m_col)].fore = color;
    m.cellChanged(m_row, m_col);
}

bool FlexGrid::CellFontBold() const
{
    const FlexGridModel &m = *m_model;
    if (!m.inGrid(m_row, m_col))
        return false;
    const auto it = m.looks.constFind(cellKey(m.order.at(m_row), m_col));
    return it != m.looks.cend() && it->bold;
}

void FlexGrid::setCellFontBold(bool bold)
{
    FlexGridModel &m = *m_model;
    if (!m.inGrid(m_row, m_col))
        return;
    m.looks[cellKey(m.order.at(m_row), m_col)].bold = bold;
    m.cellChanged(m_row, m_col);
}

// ---- sorting ----

void FlexGrid::sortByColumn(int col, Qt::SortOrder order)
{
    sortByColumn(col, order == Qt::AscendingOrder);
}

void FlexGrid::sortByColumn(int col, bool ascending)
{
    syncCount();
    FlexGridModel &m = *m_model;
    if (col < 0 || col >= m.cols)
        return;
    // Sorting reads every row, and the sorted rows are shown in any order: the list is read whole first.
    if (Recordset *rs = m.bound ? m.openRecordset() : nullptr) {
        try {
            rs->fetchAll();
        } catch (const DbError &) {
            // Rows that cannot be read sort as empty cells.
        }
    }
    const int first = m.firstSortRow();
    const int count = m.rows - first;
    if (count < 2)
        return;

    QVector<SortKey> keys(count);
    for (int i = 0; i < count; ++i)
        keys[i] = m.sortKey(first + i, col);
    QCollator collator{QLocale(QLocale::Spanish, QLocale::Spain)};
    const auto compare = [&](int a, int b) {
        const SortKey &x = keys.at(a);
        const SortKey &y = keys.at(b);
        if (x.rank != y.rank)
            return x.rank < y.rank ? -1 : 1;
        if (x.rank == SortKey::Number)
            return x.number < y.number ? -1 : (x.number > y.number ? 1 : 0);
        if (x.rank == SortKey::Text)
            return collator.compare(x.text, y.text);
        return 0;
    };
    QVector<int> sorted(count);
    std::iota(sorted.begin(), sorted.end(), 0);
    if (ascending)
        std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) { return compare(a, b) < 0; });
    else
        std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) { return compare(b, a) < 0; });

    const int currentSlot = m_row >= 0 && m_row < m.rows ? m.order.at(m_row) : -1;
    const QVector<int> before = m.order;
    const bool wasCodeMove = m_codeMove;
    m_codeMove = true;
    m.startReset();
    for (int i = 0; i < count; ++i)
        m.order[first + i] = before.at(first + sorted.at(i));
    m.endReset();
    applyLayout();
    const int currentRow = currentSlot >= 0 ? int(m.order.indexOf(currentSlot)) : m_row;
    placeCurrentAfterReset(currentRow);
    m_codeMove = wasCodeMove;
}

// ---- events ----

void FlexGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (m_codeMove || !current.isValid())
        return;
    m_row = current.row() + m_model->fixedRows;
    m_col = current.column();
    emit EnterCell();
}

void FlexGrid::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    m_mouseRow = index.isValid() ? index.row() + m_model->fixedRows : -1;
    m_mouseCol = index.isValid() ? index.column() : columnAt(pos.x());
    QTableView::mousePressEvent(event);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    // The release that ends a double click is not another click.
    const bool afterDoubleClick = m_doubleClicked;
    m_doubleClicked = false;
    if (event->button() == Qt::LeftButton && !afterDoubleClick)
        emit Click();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_doubleClicked = true;
        emit DblClick();
    }
}

void FlexGrid::keyPressEvent(QKeyEvent *event)
{
    // Going to the end of a long list waits for its count, so the end is the real one.
    if (event->key() == Qt::Key_End || event->key() == Qt::Key_PageDown)
        syncCount();
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && currentIndex().isValid()) {
        const QPointer<FlexGrid> self(this);
        emit EnterKey();
        if (!self)
            return;
    }
    QTableView::keyPressEvent(event);
}

void FlexGrid::keyReleaseEvent(QKeyEvent *event)
{
    QTableView::keyReleaseEvent(event);
    if (!event->isAutoRepeat())
        emit KeyUp(windowsKeyCode(event->key()), shiftState(event->modifiers()));
}

void FlexGrid::focusInEvent(QFocusEvent *event)
{
    // Taking the focus does not enter a cell, nor move the current one.
    const bool wasCodeMove = m_codeMove;
    m_codeMove = true;
    QTableView::focusInEvent(event);
    m_codeMove = wasCodeMove;
    const QModelIndex current = currentIndex();
    if (!current.isValid() || current.row() + m_model->fixedRows != m_row || current.column() != m_col)
        showCurrent();
}

void FlexGrid::keyboardSearch(const QString &)
{
    // Typing letters does not move to a matching row.
}
