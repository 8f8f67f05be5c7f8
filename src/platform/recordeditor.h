// The editor a record window holds for each record it edits (a client, a client's vehicle, a supplier, an
// insurer and its tariff row, ...): the record's data control, its buttons "Nuevo", "Modificar", "Guardar",
// "Cancelar", "Eliminar" and "Salir", its navigation and search buttons, the boxes that are locked while
// browsing, the controls usable only while editing and those that stand still meanwhile.
//
// Its state is one value (empty, browsing, new, editing) and apply() gives every one of those controls the use
// the state allows: it is the one place where they are enabled. The window's handlers keep their names and
// say what is their own (the checks, the messages, the code a new record gets); they move the editor from
// state to state. What tells the record windows apart is said by the editor's options.
#pragma once

#include "form.h"

#include <QList>
#include <QPointer>
#include <QPushButton>
#include <type_traits>

class DataControl;
class QLineEdit;
class QTabWidget;
class Recordset;

class RecordEditor {
public:
    enum class State {
        Empty,     // no record to act on: only "Nuevo" and "Salir"
        Browsing,  // a record shown, locked
        New,       // a new record being written: only "Guardar" stores it, "Cancelar" drops it
        Editing,   // the stored record being changed
    };

    // How the current record is checked before it is changed.
    enum class Check {
        Tell,     // with none, "Ningún registro activo" (critical) and nothing else
        Quietly,  // with none, nothing happens
        None,     // not checked: the boxes hold what will be stored
    };

    // What differs between the record windows.
    struct Options {
        bool newWhileEditing = false;        // "Nuevo" stays usable while a record is written (it starts afresh)
        bool modifyWhileEditing = false;     // "Modificar" stays usable while the stored record is changed
        bool exitWhileEditing = false;       // "Salir" stays usable while a record is written (closing drops it)
        bool navigateWhileEditing = true;    // navigation and search stay usable while a record is written
        bool searchWhenAllDeleted = false;   // the search stays usable after the last record was deleted
        bool searchAfterCancel = false;      // "Cancelar" gives the search back, after the last record was deleted too
        bool saveLocks = true;               // "Guardar" locks the boxes again; else they stay as the edit left them
        bool moveFromNoRecord = false;       // previous and next move from before the first or after the last
                                             // record too (landing on the first when they fall off the list)
    };

    // The buttons of the record; a window without one of them leaves it null.
    struct Buttons {
        QPushButton *newRecord = nullptr;
        QPushButton *modify = nullptr;
        QPushButton *save = nullptr;
        QPushButton *cancel = nullptr;
        QPushButton *deleteRecord = nullptr;
        QPushButton *exit = nullptr;
    };

    // The window's handlers of those buttons (CmdNuevo_Click ...); a button without one is left unconnected.
    template <class W>
    struct Handlers {
        void (W::*newRecord)() = nullptr;
        void (W::*modify)() = nullptr;
        void (W::*save)() = nullptr;
        void (W::*cancel)() = nullptr;
        void (W::*deleteRecord)() = nullptr;
        void (W::*exit)() = nullptr;
    };

    RecordEditor();
    explicit RecordEditor(Options options);
    ~RecordEditor();
    RecordEditor(const RecordEditor &) = delete;
    RecordEditor &operator=(const RecordEditor &) = delete;

    // ---- set-up, at each opening with the controls just built ----

    // The record's data control and buttons. The editor starts over: Empty, its boxes locked (the window's
    // design state).
    void attach(DataControl *data, const Buttons &buttons);
    // Connects the buttons given to attach() to the window's handlers, each run as one user action.
    template <class W>
    void connect(W *window, const Handlers<std::type_identity_t<W>> &handlers)
    {
        auto one = [window](QPushButton *button, void (W::*h)()) {
            if (button && h)
                QObject::connect(button, &QPushButton::clicked, window, window->handler([window, h] { (window->*h)(); }));
        };
        one(m_newRecord, handlers.newRecord);
        one(m_modify, handlers.modify);
        one(m_save, handlers.save);
        one(m_cancel, handlers.cancel);
        one(m_deleteRecord, handlers.deleteRecord);
        one(m_exit, handlers.exit);
    }
    // The first/previous/next/last buttons and the search button.
    void setNavigation(const QList<QPushButton *> &buttons, QPushButton *search = nullptr);
    void setNavigation(const ControlArray<QPushButton> &buttons, QPushButton *search = nullptr);
    // The boxes a new record or a change opens for typing; read-only otherwise.
    void setBoxes(const QList<QLineEdit *> &boxes);
    // Controls usable only while the boxes are open (lists to choose a value from, the buttons beside them).
    void setEditOnly(const QList<QWidget *> &controls);
    // Controls that stand still while a record is written (a list whose move would leave it behind).
    void setFrozen(const QList<QWidget *> &controls);
    void setFrozenTab(QTabWidget *tabs, int index);
    // A record that belongs to the owner's current record (a client's vehicle): "Nuevo" waits until the
    // owner's list holds a stored record.
    void setOwner(RecordEditor *owner);

    // ---- reading ----

    State state() const { return m_state; }
    const Options &options() const { return m_options; }
    // The buttons given to attach() (those gone are null).
    Buttons buttons() const;
    // The boxes given to setBoxes() and the controls given to setEditOnly(), those gone left out.
    QList<QLineEdit *> boxes() const;
    QList<QWidget *> editOnlyControls() const;
    // The editors of the window `window` (the window their data control lies in), in the order they were made:
    // the checks of every record window find each window's editors so, without a list of their own.
    static QList<RecordEditor *> of(const QWidget *window);
    // A new record or a change is being written.
    bool editing() const { return m_state == State::New || m_state == State::Editing; }
    DataControl *data() const { return m_data; }
    Recordset *recordset() const;
    // The data control has a current record (the pending new one counts).
    bool hasCurrent() const;
    // The same; with none the user is told "Ningún registro activo".
    bool requireCurrent() const;
    // A stored current record: a new one not yet stored does not count.
    bool hasStored() const;
    // The same; with none the user is told "Ningún registro activo".
    bool requireStored() const;

    // ---- the states ----

    // The list has been read when the window opens: browsing its first record, or empty.
    void loaded(bool hasRecords);
    // The buttons of a state, the boxes as they are (the window decided that the list shows a record or not).
    void setState(State state);
    // A new record: the boxes open. The window adds the pending row itself (where it has read the list).
    void startNew();
    // A change of the current record; false (nothing changes) when it has none.
    bool modify(Check check = Check::Tell);
    // The record has been stored: browsing, and the list holds records.
    void saved();
    // "Cancelar", and any other way out of an edit: what was typed is dropped, the boxes locked, browsing.
    void cancel();
    // The current record shown again as it is stored: its boxes read it back (after an edit was dropped). False,
    // doing nothing, when the list has no current record.
    bool showAgain();
    // The last record was deleted: empty, and the search waits for a new record.
    void allDeleted();
    // Locks the boxes, whatever the state (the buttons stay).
    void lockBoxes();

    // ---- the pending row ----

    // Drops what was typed into the current record and not stored (a new row goes, a changed one shows its stored
    // values): moving or closing never stores, only "Guardar" does.
    void dropPending();
    // The navigation buttons: 0 first, 1 previous, 2 next, 3 last. What was typed and not stored is dropped.
    void move(int button);

private:
    void apply();
    void remember();

    Options m_options;
    State m_state = State::Empty;
    bool m_open = false;     // the boxes are open for typing
    bool m_records = false;  // the list holds stored records (as read when opened, saved or all deleted)
    bool m_emptied = false;  // the last record was deleted and no new one saved since
    QPointer<DataControl> m_data;
    QPointer<QPushButton> m_newRecord, m_modify, m_save, m_cancel, m_deleteRecord, m_exit;
    QList<QPointer<QPushButton>> m_navigation;
    QPointer<QPushButton> m_search;
    QList<QPointer<QLineEdit>> m_boxes;
    QList<QPointer<QWidget>> m_editOnly;
    QList<QPointer<QWidget>> m_frozen;
    QList<std::pair<QPointer<QTabWidget>, int>> m_frozenTabs;
    RecordEditor *m_owner = nullptr;
    QList<RecordEditor *> m_owned;
};
