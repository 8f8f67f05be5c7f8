// The data control every window keeps for each of its lists and records (the members named Adodc...):
// a connection text, a record source, and the record set that Refresh opens. Boxes, labels, check boxes and
// combo boxes are bound to its columns: every move shows the current row and raises the box's change
// handler, and what is typed (or set from code) goes into the current row. Showing a row never writes it back.
#pragma once

#include "recordset.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>

class QWidget;
class QLineEdit;
class QLabel;
class QCheckBox;
class QComboBox;

class DataControl : public QObject {
    Q_OBJECT
public:
    explicit DataControl(QObject *parent = nullptr);
    ~DataControl() override;

    // The connection text "Provider=...;Data Source=PATH[;...]": the control keeps the path it names.
    void setConnectionString(const QString &text);
    // The file the control reads: the one its connection text names, or, for a control given none, the open
    // database of the program.
    QString databasePath() const;
    // Where the open database of the program is read (the program sets it at start-up).
    static void setOpenDatabase(std::function<QString()> path);
    QString RecordSource() const { return m_source; }
    QVariantList parameters() const { return m_params; }
    // The query, with bound parameters for every value that comes from what a user typed.
    void setRecordSource(const QString &sql, const QVariantList &params = {});
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    // Opens the record source again. A control without a record source yields no record set (grids bound
    // to it show nothing). Throws DbError.
    void Refresh();
    // The open record set, or nullptr before the first Refresh (and after Close).
    Recordset *recordset() const { return m_recordset.get(); }
    // Closes the record set; a control that was never opened is simply skipped.
    void Close();

    // Bindings. The field is a column name of the record source.
    void bind(QLineEdit *box, const QString &field);
    void bind(QLabel *label, const QString &field);
    void bind(QCheckBox *box, const QString &field);
    void bind(QComboBox *box, const QString &field);
    // The controls bound to its columns (labels too), each with its column, in the order they were bound; a
    // control gone is left out.
    QList<std::pair<QWidget *, QString>> bindings() const;

    // Shows the current row in every bound control (also called after any move of the record set).
    void showCurrent();
    // True while the bound controls are being given the current row's values: change handlers can tell a
    // shown row from what the user typed.
    bool showing() const { return m_showing; }

signals:
    // A new record set was opened by Refresh (or the old one closed): bound grids reload.
    void recordsetChanged();
    // The current row moved or was reloaded.
    void currentChanged();

private:
    struct Binding {
        QPointer<QWidget> widget;
        QString field;
    };
    void attach(Recordset *rs);
    void keepBeforeAction(QWidget *changing = nullptr, const QVariant &before = QVariant());
    void writeBack(QWidget *widget, const QString &field, const QVariant &text);
    QList<Binding> m_bindings;
    std::optional<QString> m_path;  // the path its connection text names (none: the open database)
    QString m_source;
    QVariantList m_params;
    bool m_enabled = true;
    bool m_showing = false;
    std::unique_ptr<Recordset> m_recordset;
    // Inside a user action: what it replaced, kept until it ends (see keepBeforeAction).
    bool m_keeping = false;
    bool m_replacing = false;
    std::unique_ptr<Recordset> m_replaced;
};
