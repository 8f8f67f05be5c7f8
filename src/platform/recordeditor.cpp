/*
 * Ties a data control and the buttons, boxes and other controls of a record form to a state
 * (Empty, Browsing, New, Editing) and three flags: boxes open, records present, all deleted. Every
 * change of these first calls remember(), which hands UserAction an undo restoring them, and ends
 * in apply(), which recomputes each control's enabled or read-only state. Controls are held by
 * QPointer, so destroyed ones are skipped. Editors are kept in a static list so of() can find
 * those of a window; an owner reapplies its owned editors, and the destructor unlinks both
 * directions.
 */
#include "recordeditor.h"

#include "datacontrol.h"
#include "modal.h"
#include "recordset.h"
#include "currentrecord.h"

#include <QLineEdit>
#include <QTabWidget>

namespace {

// Every editor alive, in the order they were made.
QList<RecordEditor *> &liveEditors()
{
    static QList<RecordEditor *> editors;
    return editors;
}

// The controls of a list that are still there.
template <class W>
QList<W *> present(const QList<QPointer<W>> &controls)
{
    QList<W *> found;
    for (const QPointer<W> &w : controls)
        if (w)
            found.append(w);
    return found;
}

}  // namespace

RecordEditor::RecordEditor() : RecordEditor(Options()) {}

RecordEditor::RecordEditor(Options options) : m_options(options)
{
    // Removed again in the destructor, so the list holds only live editors.
    liveEditors().append(this);
}

RecordEditor::~RecordEditor()
{
    liveEditors().removeAll(this);
    // The undo closures remember() registers capture this, and are kept under this editor as key.
    UserAction::forget(this);
    if (m_owner)
        m_owner->m_owned.removeAll(this);
    // Owned editors may outlive this one; clearing their owner keeps their apply from reading it.
    for (RecordEditor *owned : std::as_const(m_owned))
        owned->m_owner = nullptr;
}

// ---- set-up ----

void RecordEditor::attach(DataControl *data, const Buttons &buttons)
{
    m_data = data;
    m_newRecord = buttons.newRecord;
    m_modify = buttons.modify;
    m_save = buttons.save;
    m_cancel = buttons.cancel;
    m_deleteRecord = buttons.deleteRecord;
    m_exit = buttons.exit;
    m_navigation.clear();
    m_search = nullptr;
    m_boxes.clear();
    m_editOnly.clear();
    m_frozen.clear();
    m_frozenTabs.clear();
    // Every list and flag starts over, so the navigation, boxes and other controls must be set
    // after attach, not before.
    m_state = State::Empty;
    m_open = false;
    m_records = false;
    m_emptied = false;
    apply();
}

void RecordEditor::setNavigation(const QList<QPushButton *> &buttons, QPushButton *search)
{
    m_navigation.clear();
    for (QPushButton *b : buttons)
        m_navigation.append(b);
    m_search = search;
    apply();
}

void RecordEditor::setNavigation(const ControlArray<QPushButton> &buttons, QPushButton *search)
{
    QList<QPushButton *> enOrden;
    for (int i : buttons.indexes())
        enOrden.append(buttons[i]);
    setNavigation(enOrden, search);
}

void RecordEditor::setBoxes(const QList<QLineEdit *> &boxes)
{
    m_boxes.clear();
    for (QLineEdit *e : boxes)
        m_boxes.append(e);
    apply();
}

void RecordEditor::setEditOnly(const QList<QWidget *> &controls)
{
    m_editOnly.clear();
    for (QWidget *w : controls)
        m_editOnly.append(w);
    apply();
}

void RecordEditor::setFrozen(const QList<QWidget *> &controls)
{
    m_frozen.clear();
    for (QWidget *w : controls)
        m_frozen.append(w);
    apply();
}

void RecordEditor::setFrozenTab(QTabWidget *tabs, int index)
{
    // Appends, unlike the other setters that replace; repeated calls add tabs, and only attach
    // clears them.
    m_frozenTabs.append({tabs, index});
    apply();
}

void RecordEditor::setOwner(RecordEditor *owner)
{
    if (m_owner)
        m_owner->m_owned.removeAll(this);
    m_owner = owner;
    // The check keeps a second setOwner with the same owner from listing this editor twice.
    if (m_owner && !m_owner->m_owned.contains(this))
        m_owner->m_owned.append(this);
    apply();
}

// ---- reading ----

RecordEditor::Buttons RecordEditor::buttons() const
{
    return {m_newRecord, m_modify, m_save, m_cancel, m_deleteRecord, m_exit};
}

QList<QLineEdit *> RecordEditor::boxes() const
{
    return present(m_boxes);
}

QList<QWidget *> RecordEditor::editOnlyControls() const
{
    return present(m_editOnly);
}

QList<RecordEditor *> RecordEditor::of(const QWidget *window)
{
    QList<RecordEditor *> editors;
    for (RecordEditor *editor : std::as_const(liveEditors())) {
        // Climbs from the data control to its first widget, itself when it is one, and compares
        // that widget's window; a null data control or one without a widget ancestor matches no
        // window.
        for (QObject *o = editor->m_data; o; o = o->parent()) {
            if (auto *w = qobject_cast<QWidget *>(o)) {
                if (w->window() == window)
                    editors.append(editor);
                break;
            }
        }
    }
    return editors;
}

Recordset *RecordEditor::recordset() const
{
    return m_data ? m_data->recordset() : nullptr;
}

bool RecordEditor::hasCurrent() const
{
    return currentrecord::has(m_data.data());
}

bool RecordEditor::requireCurrent() const
{
    return currentrecord::require(m_data.data());
}

bool RecordEditor::hasStored() const
{
    const Recordset *rs = recordset();
    // A current record still being added is not yet stored.
    return hasCurrent() && rs->editMode() != Recordset::EditAdd;
}

bool RecordEditor::requireStored() const
{
    if (hasStored())
        return true;
    modal::MsgBox(currentrecord::NoRecord, modal::Critical);
    return false;
}

// ---- the states ----

// Every control of the record gets the use its state allows. Those that become usable are enabled first, so that
// the focus of a button being disabled can move on to them, as it did when each handler set its own buttons.
void RecordEditor::apply()
{
    const bool editando = editing();
    // With navigateWhileEditing, navigation and search stay usable in New and Editing; otherwise
    // only outside them.
    const bool navegar = !editando || m_options.navigateWhileEditing;
    QList<std::pair<QWidget *, bool>> usos;
    auto uso = [&usos](QWidget *w, bool usable) {
        if (w)
            usos.append({w, usable});
    };
    // Under an owner, New is enabled only while the owner has records: a detail editor under an
    // empty owner keeps it disabled.
    uso(m_newRecord, (!editando || m_options.newWhileEditing) && (!m_owner || m_owner->m_records));
    uso(m_modify, m_state == State::Browsing || (m_state == State::Editing && m_options.modifyWhileEditing));
    uso(m_save, editando);
    uso(m_cancel, editando);
    uso(m_deleteRecord, m_state == State::Browsing);
    uso(m_exit, !editando || m_options.exitWhileEditing);
    for (const QPointer<QPushButton> &b : std::as_const(m_navigation))
        uso(b, navegar);
    // After every record was deleted the search stays disabled, unless searchWhenAllDeleted allows
    // it.
    uso(m_search, navegar && (!m_emptied || m_options.searchWhenAllDeleted));
    for (const QPointer<QWidget> &w : std::as_const(m_frozen))
        uso(w, !editando);
    for (const QPointer<QWidget> &w : std::as_const(m_editOnly))
        uso(w, m_open);
    for (const auto &[w, usable] : std::as_const(usos))
        if (usable)
            w->setEnabled(true);
    for (const auto &[w, usable] : std::as_const(usos))
        if (!usable)
            w->setEnabled(false);
    for (const auto &[tabs, index] : std::as_const(m_frozenTabs))
        if (tabs)
            tabs->setTabEnabled(index, !editando);
    for (const QPointer<QLineEdit> &e : std::as_const(m_boxes))
        if (e)
            e->setReadOnly(!m_open);
    // The data control is usable only outside New and Editing.
    if (m_data)
        m_data->setEnabled(!editando);
    // Owned editors depend on this editor's records flag for their New button, so they are
    // reapplied after it changes.
    for (RecordEditor *owned : std::as_const(m_owned))
        owned->apply();
}

// The state as it was before the running user action changed it comes back should the action fail (a record
// whose save failed is still new, or still being changed).
void RecordEditor::remember()
{
    // The values are captured as they are when remember is called, before the caller changes them.
    UserAction::keepForUndo(this, [this, state = m_state, open = m_open, records = m_records, emptied = m_emptied] {
        m_state = state;
        m_open = open;
        m_records = records;
        m_emptied = emptied;
        apply();
    });
}

void RecordEditor::loaded(bool hasRecords)
{
    remember();
    m_records = hasRecords;
    m_emptied = false;
    setState(hasRecords ? State::Browsing : State::Empty);
}

void RecordEditor::setState(State state)
{
    remember();
    m_state = state;
    apply();
}

void RecordEditor::startNew()
{
    remember();
    m_open = true;
    setState(State::New);
}

bool RecordEditor::modify(Check check)
{
    // Tell shows the missing-record message, Quietly fails silently, and any other Check value
    // skips the test.
    if (check == Check::Tell && !requireCurrent())
        return false;
    if (check == Check::Quietly && !hasCurrent())
        return false;
    remember();
    m_open = true;
    setState(State::Editing);
    return true;
}

void RecordEditor::saved()
{
    remember();
    m_records = true;
    m_emptied = false;
    // With saveLocks the boxes turn read-only after a save; otherwise they stay open for typing.
    if (m_options.saveLocks)
        m_open = false;
    setState(State::Browsing);
}

// The pending row goes before the state changes: while it is dropped, the record shown is still the one being
// written, and what follows a change of record (histories, lists) waits for the edit to end.
void RecordEditor::cancel()
{
    remember();
    dropPending();
    m_open = false;
    // With searchAfterCancel the all-deleted flag is cleared, so the search button can come back.
    if (m_options.searchAfterCancel)
        m_emptied = false;
    setState(State::Browsing);
}

bool RecordEditor::showAgain()
{
    Recordset *rs = recordset();
    if (!rs || !rs->isOpen() || !rs->hasCurrent())
        return false;
    // Sets the position the recordset already holds, and is only reached with an open recordset
    // that has a current row.
    rs->setAbsolutePosition(rs->AbsolutePosition());
    return true;
}

void RecordEditor::allDeleted()
{
    remember();
    m_records = false;
    m_emptied = true;
    setState(State::Empty);
}

void RecordEditor::lockBoxes()
{
    remember();
    // Only the boxes are locked; the state and the buttons' use stay as they were.
    m_open = false;
    apply();
}

// ---- the pending row ----

void RecordEditor::dropPending()
{
    currentrecord::dropPending(m_data.data());
}

void RecordEditor::move(int button)
{
    dropPending();
    Recordset *rs = recordset();
    // The pending row is dropped even when there are no rows to move through.
    if (!rs || !rs->isOpen() || !rs->hasRows())
        return;
    moverRegistro(rs, button, m_options.moveFromNoRecord);
    // With moveFromNoRecord, a move that leaves no current row falls back to the first row.
    if (m_options.moveFromNoRecord && !rs->hasCurrent())
        rs->MoveFirst();
}
