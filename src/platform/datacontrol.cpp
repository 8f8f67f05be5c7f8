#include "datacontrol.h"

#include "valuetext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

DataControl::DataControl(QObject *parent) : QObject(parent) {}

DataControl::~DataControl()
{
    UserAction::forget(this);
}

void DataControl::setRecordSource(const QString &sql, const QVariantList &params)
{
    keepBeforeAction();
    m_source = sql;
    m_params = params;
}

// Inside a user action, the source, the record set it replaces and what the bound controls show are kept until the
// action ends: should it fail, they come back (the record set as it was before the action), so that the window shows
// and saves what it did. Taken before the first change the action makes to any of them.
void DataControl::keepBeforeAction(QWidget *changing, const QVariant &before)
{
    if (m_keeping || !UserAction::nested())
        return;
    const QString source = m_source;
    const QVariantList params = m_params;
    // What the bound controls show now: the row shown again may read otherwise than the window had it (a price
    // shown plain while it is typed). A control the action has just changed showed its field.
    QList<std::pair<QPointer<QWidget>, QVariant>> shown;
    for (const Binding &b : std::as_const(m_bindings)) {
        if (b.widget && b.widget == changing)
            shown.append({b.widget, before});
        else if (auto *box = qobject_cast<QLineEdit *>(b.widget))
            shown.append({box, box->text()});
        else if (auto *label = qobject_cast<QLabel *>(b.widget))
            shown.append({label, label->text()});
        else if (auto *check = qobject_cast<QCheckBox *>(b.widget))
            shown.append({check, check->isChecked()});
        else if (auto *combo = qobject_cast<QComboBox *>(b.widget))
            shown.append({combo, combo->currentText()});
    }
    UserAction::keepForUndo(
        this,
        [this, source, params, shown] {
            m_source = source;
            m_params = params;
            m_keeping = false;
            if (std::exchange(m_replacing, false)) {
                std::unique_ptr<Recordset> before = std::move(m_replaced);
                attach(before.release());
            }
            {
                for (const auto &[widget, value] : shown) {
                    if (!widget)
                        continue;
                    const QSignalBlocker quiet(widget);
                    if (auto *box = qobject_cast<QLineEdit *>(widget))
                        box->setText(value.toString());
                    else if (auto *label = qobject_cast<QLabel *>(widget))
                        label->setText(value.toString());
                    else if (auto *check = qobject_cast<QCheckBox *>(widget))
                        check->setChecked(value.toBool());
                    else if (auto *combo = qobject_cast<QComboBox *>(widget); combo && combo->isEditable())
                        combo->setEditText(value.toString());
                    else if (combo)
                        combo->setCurrentIndex(combo->findText(value.toString()));
                }
            }
        },
        [this] {
            m_keeping = m_replacing = false;
            m_replaced.reset();
        });
    m_keeping = true;
}

namespace {
std::function<QString()> &openDatabase()
{
    static std::function<QString()> path;
    return path;
}
}  // namespace

void DataControl::setOpenDatabase(std::function<QString()> path)
{
    openDatabase() = std::move(path);
}

void DataControl::setConnectionString(const QString &text)
{
    if (text.isEmpty())
        m_path.reset();
    else
        m_path = Database::pathFromConnectionString(text);
}

QString DataControl::databasePath() const
{
    if (m_path || !openDatabase())
        return m_path.value_or(QString());
    return openDatabase()();
}

void DataControl::Refresh()
{
    keepBeforeAction();
    std::unique_ptr<Recordset> fresh;
    if (m_recordset)
        m_recordset->stopCounting();
    if (!m_source.trimmed().isEmpty()) {
        auto db = Database::open(databasePath());
        fresh = std::make_unique<Recordset>(db, m_source, m_params);
    }
    attach(fresh.release());
}

void DataControl::attach(Recordset *rs)
{
    if (m_recordset)
        m_recordset->disconnect(this);
    if (m_keeping && !m_replacing && UserAction::nested()) {
        // The first record set this action replaces waits for its end (see keepBeforeAction), reading nothing
        // more meanwhile.
        m_replaced = std::move(m_recordset);
        m_replacing = true;
        if (m_replaced) {
            m_replaced->pauseReading();
            m_replaced->database()->removeCursor(m_replaced.get());
        }
    }
    m_recordset.reset(rs);
    if (rs) {
        connect(rs, &Recordset::currentChanged, this, [this] {
            showCurrent();
            emit currentChanged();
        });
    }
    emit recordsetChanged();
    showCurrent();
    emit currentChanged();
}

void DataControl::Close()
{
    // Closed (its window closes): nothing comes back to it.
    UserAction::forget(this);
    m_keeping = m_replacing = false;
    m_replaced.reset();
    if (!m_recordset)
        return;
    attach(nullptr);
}

void DataControl::bind(QLineEdit *box, const QString &field)
{
    m_bindings.append({box, field});
    // The box's text as it is now, not as the signal carried it: a change handler that ran first may have
    // rewritten it (the tax number completed with its letter), and that is what the row must keep.
    connect(box, &QLineEdit::textChanged, this, [this, box, field] {
        if (!m_showing)
            writeBack(box, field, box->text());
    });
}

void DataControl::bind(QLabel *label, const QString &field)
{
    m_bindings.append({label, field});
}

void DataControl::bind(QCheckBox *box, const QString &field)
{
    m_bindings.append({box, field});
    connect(box, &QCheckBox::toggled, this, [this, box, field] {
        if (!m_showing)
            writeBack(box, field, QVariant(qlonglong(box->isChecked() ? 1 : 0)));
    });
}

void DataControl::bind(QComboBox *box, const QString &field)
{
    m_bindings.append({box, field});
    connect(box, &QComboBox::currentTextChanged, this, [this, box, field] {
        if (!m_showing)
            writeBack(box, field, box->currentText());
    });
}

QList<std::pair<QWidget *, QString>> DataControl::bindings() const
{
    QList<std::pair<QWidget *, QString>> bound;
    for (const Binding &b : m_bindings)
        if (b.widget)
            bound.append({b.widget, b.field});
    return bound;
}

void DataControl::writeBack(QWidget *widget, const QString &field, const QVariant &value)
{
    Recordset *rs = m_recordset.get();
    if (!rs || !rs->hasCurrent())
        return;
    const int i = rs->fieldIndex(field);
    if (i < 0 || rs->column(i).table.isEmpty() || (rs->column(i).rowKey && rs->editMode() != Recordset::EditAdd))
        return;
    if (!m_keeping && UserAction::nested()) {
        const QVariant stored = rs->Fields(i);
        keepBeforeAction(widget, qobject_cast<QCheckBox *>(widget)
                                     ? QVariant(stored.isValid() && !stored.isNull() && stored.toDouble() != 0)
                                     : QVariant(valuetext::boxText(stored, rs->column(i).kind)));
    }
    if (value.typeId() == QMetaType::QString)
        rs->setFieldText(i, value.toString());
    else
        rs->setField(i, value);
}

void DataControl::showCurrent()
{
    keepBeforeAction();
    Recordset *rs = m_recordset.get();
    const bool current = rs && rs->isOpen() && rs->hasCurrent();
    // Restored on every way out, an error included, so that typing writes again afterwards.
    struct Showing {
        bool &flag;
        bool was;
        ~Showing() { flag = was; }
    } showingGuard{m_showing, m_showing};
    m_showing = true;
    const QList<Binding> bindings = m_bindings;
    for (const Binding &b : bindings) {
        if (!b.widget)
            continue;
        QVariant value;
        ColumnKind kind = ColumnKind::Text;
        if (current) {
            const int i = rs->fieldIndex(b.field);
            if (i >= 0) {
                value = rs->Fields(i);
                kind = rs->column(i).kind;
            }
        }
        if (auto *box = qobject_cast<QLineEdit *>(b.widget)) {
            const QString text = valuetext::boxText(value, kind);
            // Showing a row raises the box's change handler even when the text stays the same.
            if (box->text() == text)
                emit box->textChanged(text);
            else
                box->setText(text);
        } else if (auto *label = qobject_cast<QLabel *>(b.widget)) {
            label->setText(valuetext::boxText(value, kind));
        } else if (auto *check = qobject_cast<QCheckBox *>(b.widget)) {
            check->setChecked(value.isValid() && !value.isNull() && value.toDouble() != 0);
        } else if (auto *combo = qobject_cast<QComboBox *>(b.widget)) {
            const QString text = valuetext::boxText(value, kind);
            if (combo->isEditable())
                combo->setEditText(text);
            else
                combo->setCurrentIndex(combo->findText(text));
            if (combo->currentText() == text)
                emit combo->currentTextChanged(text);
        }
    }
}
