#include "datacontrol.h"

#include "valuetext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

DataControl::DataControl(QObject *parent) : QObject(parent) {}

DataControl::~DataControl() = default;

void DataControl::setRecordSource(const QString &sql, const QVariantList &params)
{
    m_source = sql;
    m_params = params;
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

QString DataControl::ConnectionString() const
{
    if (!m_connection.isEmpty() || !openDatabase())
        return m_connection;
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + openDatabase()();
}

void DataControl::Refresh()
{
    std::unique_ptr<Recordset> fresh;
    if (m_recordset)
        m_recordset->stopCounting();
    if (!m_source.trimmed().isEmpty()) {
        auto db = Database::fromConnectionString(ConnectionString());
        fresh = std::make_unique<Recordset>(db, m_source, m_params);
    }
    attach(fresh.release());
}

void DataControl::attach(Recordset *rs)
{
    if (m_recordset)
        m_recordset->disconnect(this);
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

void DataControl::unbindAll()
{
    for (const Binding &b : std::as_const(m_bindings)) {
        if (b.widget)
            b.widget->disconnect(this);
    }
    m_bindings.clear();
}

void DataControl::writeBack(QWidget *, const QString &field, const QVariant &value)
{
    Recordset *rs = m_recordset.get();
    if (!rs || !rs->hasCurrent())
        return;
    const int i = rs->fieldIndex(field);
    if (i < 0 || rs->column(i).table.isEmpty() || (rs->column(i).rowKey && rs->editMode() != Recordset::EditAdd))
        return;
    if (value.typeId() == QMetaType::QString)
        rs->setFieldText(i, value.toString());
    else
        rs->setField(i, value);
}

void DataControl::showCurrent()
{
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
