// The window layer: every window of the program derives from Form. A window has one instance, created on
// first use and kept with its public members after it closes; its controls are built again at each
// opening in their design-time state.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <typeindex>

class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget *parent = nullptr);
    ~Form() override;

    // The window that opened this one, re-enabled (as a rule) when this one closes.
    QPointer<QWidget> LlamadoDesde;

    bool isLoaded() const { return m_loaded; }
    // Loads the window without showing it: builds its controls and runs Form_Load.
    void Load();
    // Loads when needed and shows the window modeless; it becomes the active window.
    void Show();
    // Closes the window: runs Form_Unload (which may refuse), hides it and drops its controls.
    // Returns false when the window refused to close.
    bool Unload();
    // Centres the window on the screen.
    void centre();

    // Runs a handler: a database error shows a critical message, rolls back the action's writes and leaves
    // the window usable. Every write of one handler belongs to one action.
    void run(const std::function<void()> &handler);
    // A slot-friendly wrapper of run() for connecting control signals to handlers.
    template <typename F>
    auto handler(F f)
    {
        return [this, f](auto &&...args) { run([&] { f(args...); }); };
    }

    // Windows that are open (loaded) now, and the one active among them.
    static QList<Form *> loadedForms();
    static Form *activeForm();

protected:
    // Builds the controls of the window, in their design-time state, into body().
    virtual void createControls() = 0;
    virtual void Form_Load() {}
    // Runs on every close path (close box included); set cancel to keep the window open.
    virtual void Form_Unload(bool &cancel) { Q_UNUSED(cancel); }
    // Runs when the window becomes the active one among the program's own windows: on first showing and on
    // return from another of its windows, never when a message box or input box closes.
    virtual void Form_Activate() {}

    QWidget *body() const { return m_body; }
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void noteActivated();
    QWidget *m_body = nullptr;
    bool m_loaded = false;
    bool m_unloading = false;
    friend class FormRegistry;
};

// The one instance of a window class, created on first use (not loaded).
class FormRegistry {
public:
    template <typename T>
    static T *get()
    {
        Form *f = find(std::type_index(typeid(T)));
        if (!f) {
            f = new T();
            add(std::type_index(typeid(T)), f);
        }
        return static_cast<T *>(f);
    }
    static Form *byName(const QString &className);
    // Deletes every window (end of the program, or between tests).
    static void clear();
private:
    static Form *find(std::type_index type);
    static void add(std::type_index type, Form *form);
};

template <typename T>
T *form() { return FormRegistry::get<T>(); }
