// The window layer: every window of the program derives from Form. A window has one instance, created on
// first use and kept with its public members after it closes; its controls are built again at each
// opening in their design-time state.
//
// Tabbed windows keep a QTabWidget named SSTab1 (SSTab2 ...) among their controls; a tab is made
// unavailable with setTabEnabled(index, false).
#pragma once

#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <set>
#include <type_traits>
#include <typeindex>

class DataControl;
class QAbstractButton;

class Form : public QWidget {
    Q_OBJECT
public:
    // What closing does with the opener. The rule: its use is given back when openChild disabled it. Always: it is
    // given back whenever the window closes, however it was opened (by hand, or keeping the opener usable), as
    // the windows do that hold their opener until they close. In both cases only to an opener still open.
    enum class OpenerOnClose { WhenDisabledByOpening, Always };

    explicit Form(QWidget *parent = nullptr);
    explicit Form(OpenerOnClose onClose, QWidget *parent = nullptr);
    ~Form() override;

    // The window that opened this one, re-enabled (as a rule) when this one closes.
    QPointer<QWidget> LlamadoDesde;

    bool isLoaded() const { return m_loaded; }
    // Loads the window without showing it: enables it, builds its controls and runs Form_Load. A Form_Load
    // that throws leaves the window unloaded and passes the error on.
    void Load();
    // Loads when needed and shows the window modeless; it becomes the active window.
    void Show();
    // Closes the window: runs Form_Unload (which may refuse), hides it and drops its controls.
    // Returns false when the window refused to close.
    bool Unload();
    // Centres the window on the screen.
    void centre();
    // Opens another window from this one, as the windows hand over: this one is disabled and becomes the other's
    // LlamadoDesde, and gets its use back when the other closes (unless it has gone by then); a window that
    // cannot load gives it back at once. With keepEnabled this one stays usable (and is still the opener).
    void openChild(Form *child, bool keepEnabled = false);
    // As openChild, for another opener: the child is opened for opener (which may be none) as if opener had opened
    // it. A window that opens another on behalf of its own opener (a list that opens a document and closes, a
    // search that opens a record and stays) says so with it.
    static void openChildFor(QWidget *opener, Form *child, bool keepEnabled = false);
    // This window hands its opener on to next, which opens in its place: next takes this window's opener as its
    // own, as openChildFor does (disabled, given back its use when next closes), and this window takes next as
    // its opener, so that closing this one leaves the first opener to next.
    void handOver(Form *next, bool keepEnabled = false);

    // What a window does with its data controls as it closes (from its Form_Unload, where it comes in its
    // order): closes the ones given, in that order, or with none given every data control of the window, in
    // the order they were made. A row being added or edited is dropped by the close; with CancelEditsFirst it
    // is cancelled first (the bound boxes show the row as stored before they are emptied). A control whose
    // closing fails (a bound box's change handler that cannot read the file) is passed over: the window
    // still closes, and the next control is closed.
    enum ClosingEdits { DropEdits, CancelEditsFirst };
    void closeDataControls(const QList<DataControl *> &controls = {}, ClosingEdits edits = DropEdits);

    // Runs a handler: a database error shows a critical message, rolls back the action's writes and leaves
    // the window usable. Every write of one handler belongs to one action.
    void run(const std::function<void()> &handler);
    // A slot-friendly wrapper of run() for connecting control signals to handlers.
    template <typename F>
    auto handler(F f)
    {
        // A handler may take the signal's arguments or none of them.
        return [this, f](auto &&...args) {
            run([&] {
                if constexpr (std::is_invocable_v<const F &, decltype(args)...>)
                    f(args...);
                else
                    f();
            });
        };
    }

    // Windows that are open (loaded) now, and the one active among them.
    static QList<Form *> loadedForms();
    static Form *activeForm();

    // Counts a window that is not a Form (a modal report preview, for instance) as one of the program's
    // own windows: when it is closed, the window the user returns to runs its Form_Activate. Message boxes
    // and input boxes are never marked.
    static void markProgramWindow(QWidget *window);

    // The keyboard, the same in every window. Enter presses the button that has the focus (a box whose handler
    // moves on with Enter keeps doing so); Escape does what the window's "Salir" button on show does, through
    // its handler. Tab visits the controls in reading order: rows from top to bottom, left to right within a
    // row, the controls of a group (a frame, a tab page) together; the order is taken from where the controls
    // are each time Tab is pressed, so a window gets it without a word. A window whose controls are visited in
    // another order says so with keepTabOrder. From the last control Tab goes round to the first.
    // The controls Tab visits in this window, in the order it visits them (those on show and enabled).
    QList<QWidget *> tabChain();
    // The button Escape presses: the enabled "Salir" on show; in a window without "Salir", its "Cancelar"; or none.
    QAbstractButton *exitButton() const;
    // The controls that keep the order given here among themselves, whatever their places.
    const QList<QList<QPointer<QWidget>>> &tabOrderExceptions() const { return m_tabExceptions; }
    // Puts the controls of the window in reading order for Tab and lets Enter press its buttons (run before each
    // Tab and on showing).
    void orderTabs();

protected:
    // These controls are visited by Tab in this order (each right after the one before), the rest of the
    // window in reading order. Called from createControls.
    void keepTabOrder(const QList<QWidget *> &controls);
    // Builds the controls of the window, in their design-time state, into body().
    virtual void createControls() = 0;
    virtual void Form_Load() {}
    // Runs on every close path (close box included); set cancel to keep the window open.
    virtual void Form_Unload(bool &cancel) { Q_UNUSED(cancel); }
    // Runs when the window becomes the active one among the program's own windows: on first showing and on
    // return from another of its windows, never when a message box or input box closes.
    virtual void Form_Activate() {}

    // This close leaves the opener as it is: another window holds it now. Called from Form_Unload.
    void leaveOpenerThisClose() { m_leaveOpener = true; }

    QWidget *body() const { return m_body; }
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void noteActivated();
    // The controls Tab may stop at, in the order it visits them: reading order, then the exceptions.
    QList<QWidget *> tabOrder() const;
    QWidget *m_body = nullptr;
    bool m_loaded = false;
    bool m_unloading = false;
    bool m_returnToOpener = false;  // opened by openChild: the opener gets its use back when this one closes
    OpenerOnClose m_openerOnClose = OpenerOnClose::WhenDisabledByOpening;
    bool m_leaveOpener = false;     // this close leaves the opener as it is
    QList<QList<QPointer<QWidget>>> m_tabExceptions;
    friend class FormRegistry;
    friend class ActivationTracker;
};

// The program's windows that can be used when an action starts. An action that fails before it shows a new
// window (an opener whose window could not load) gives back their use to the windows it disabled, so that
// no window is left disabled with nothing open to enable it again. Form::run does this for every handler.
class UsableWindows {
public:
    UsableWindows();
    // After a failure: enables again the windows that were usable at the start and are disabled now, unless a
    // window has appeared meanwhile (it enables its opener when it closes). True when it enabled any.
    bool restoreAfterFailure();
private:
    QList<QPointer<QWidget>> m_enabled;
    QList<QPointer<QWidget>> m_visible;
};

// The one instance of a window class, created on first use (not loaded). Every window class the program can
// open is known from the start: the code that opens it (form<T>(), loadedForm<T>()) declares the class as the
// program starts, with what creates its window, so that a walk of the windows can tell which ones it has not
// opened, and open them.
bool declareFormClass(std::type_index type, Form *(*make)());
template <typename T>
Form *makeForm();
template <typename T>
struct DeclaredForm {
    static inline const bool done = declareFormClass(std::type_index(typeid(T)), &makeForm<T>);
};

class FormRegistry {
public:
    template <typename T>
    static T *get()
    {
        if (!DeclaredForm<T>::done)
            return nullptr;
        Form *f = find(std::type_index(typeid(T)));
        if (!f) {
            f = new T();
            add(std::type_index(typeid(T)), f);
        }
        return static_cast<T *>(f);
    }
    // The window whose class has this name (its object name, its meta-object class name or its C++ class
    // name), or nullptr when none has been created. A lower library that never includes a higher one reaches the
    // document window shown so (the article picker, the quick article creation, the work-order search: its controls
    // by object name, its Q_INVOKABLE handlers); the client and vehicle searches and the client window hand over
    // through functions the later modules register (BusquedaClientes::setHandoff,
    // BusquedaVehiculos::setNewOrderHandoff and setTowReportHandoff, Clientes::setWorkOrderSelection).
    static Form *byName(const QString &className);
    // Deletes every window (end of the program, or between tests). No Form_Unload runs.
    static void clear();
    // The names of every window class of the program, and of those loaded at least once since the program
    // started (clear() leaves this as it is).
    // A window counts as loaded once its Form_Load has returned: one whose loading threw does not.
    static QStringList declaredClasses();
    static QStringList loadedClasses();
    // The one window of a class declaredClasses() names, created when it is not yet (not loaded); nullptr for
    // a name no class has.
    static Form *make(const QString &className);
private:
    static Form *find(std::type_index type);
    static void add(std::type_index type, Form *form);
    static void remove(Form *form);
    friend class Form;
};

template <typename T>
T *form() { return FormRegistry::get<T>(); }

template <typename T>
Form *makeForm() { return FormRegistry::get<T>(); }

// The window loaded (its Form_Load has run) but not shown: what reading or setting one of its controls
// does to a window that is not open.
template <typename T>
T *loadedForm()
{
    T *f = FormRegistry::get<T>();
    if (!f->isLoaded())
        f->Load();
    return f;
}

// A control array: controls of one kind sharing a name, told apart by an index (indexes need not be
// contiguous), with one handler that receives the index. The controls are added again at each Load.
template <class W>
class ControlArray {
public:
    void add(int index, W *control) { m_items.insert(index, control); }
    void clear() { m_items.clear(); }
    W *operator[](int index) const { return m_items.value(index); }
    W *at(int index) const { return m_items.value(index); }
    bool contains(int index) const { return !m_items.value(index).isNull(); }
    // The indexes of the controls that exist, in ascending order.
    QList<int> indexes() const
    {
        QList<int> out;
        for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
            if (!it.value().isNull())
                out.append(it.key());
        return out;
    }
    int count() const { return indexes().size(); }
    // The index of a control of the array, or -1.
    int indexOf(const QObject *control) const
    {
        for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
            if (it.value() && it.value() == control)
                return it.key();
        return -1;
    }
    // Connects the signal of every control now in the array to one handler, run through form->run with
    // the control's index: arr.connect(&QPushButton::clicked, this, [this](int i) { Cmd_Click(i); }).
    template <typename Signal, typename F>
    void connect(Signal signal, Form *form, F handler)
    {
        for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
            if (!it.value())
                continue;
            const int index = it.key();
            QObject::connect(it.value().data(), signal, form, [form, handler, index]() {
                form->run([&] { handler(index); });
            });
        }
    }

private:
    QMap<int, QPointer<W>> m_items;
};
