#include "form.h"

#include "database.h"
#include "datacontrol.h"
#include "modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <limits>
#include <cxxabi.h>
#include <cstdlib>
#include <utility>
#include <map>
#include <optional>

void encuadrarAlMostrar(QWidget *window);

// Which of the program's own windows is the active one. The platform tells us about activations late and
// sometimes more than once (a window shown twice in a row, focus coming back from another application, a
// message box closing), so an activation only counts when the window the user works in is another program
// window than before. Show() and the closing of the active window settle it at once, so that a window's
// Form_Activate runs inside the call that made it active, as it does on the desktop.
class ActivationTracker : public QObject {
public:
    static ActivationTracker &instance()
    {
        static ActivationTracker *tracker = new ActivationTracker;
        return *tracker;
    }

    void watch(QWidget *window)
    {
        window->installEventFilter(this);
        encuadrarAlMostrar(window);
    }

    // A window that is being deleted: no activation passes to another window on its account.
    void forget(QWidget *window)
    {
        window->removeEventFilter(this);
        m_history.removeAll(window);
        if (m_active == window)
            m_active = nullptr;
    }

    // The window has become the active one among the program's windows.
    void activated(QWidget *window)
    {
        if (m_suspended || !window || window == m_active)
            return;
        m_active = window;
        m_history.removeAll(window);
        m_history.removeAll(nullptr);
        m_history.append(window);
        if (Form *f = qobject_cast<Form *>(window))
            f->noteActivated();
    }

    // The window was hidden: when it was the active one, the most recent program window that is still
    // visible and enabled becomes active again.
    void hidden(QWidget *window)
    {
        m_history.removeAll(window);
        if (m_suspended || window != m_active)
            return;
        m_active = nullptr;
        for (int i = m_history.size() - 1; i >= 0; --i) {
            QWidget *w = m_history.at(i);
            if (w && w->isVisible() && w->isEnabled()) {
                w->activateWindow();
                activated(w);
                return;
            }
        }
    }

    QWidget *active() const { return m_active; }

    void reset()
    {
        m_active = nullptr;
        m_history.clear();
    }

    void setSuspended(bool suspended) { m_suspended = suspended; }

    static bool isProgramWindow(const QWidget *w)
    {
        return w && (qobject_cast<const Form *>(w) || w->property(programWindowProperty).toBool());
    }

    static constexpr const char *programWindowProperty = "tallerProgramWindow";

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::WindowActivate:
            scheduleCheck();
            break;
        case QEvent::Show:
            // A program window that appears is the one the user works in from then on (a modal report
            // preview, or a window shown by code); the platform's own notice may come much later.
            if (!event->spontaneous())
                activated(static_cast<QWidget *>(watched));
            break;
        case QEvent::Hide:
            if (!event->spontaneous())
                hidden(static_cast<QWidget *>(watched));
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The platform's activations are read once its pending notices have all arrived: a window shown
    // after another one leaves a stale activation of the first behind it.
    void scheduleCheck()
    {
        if (m_checkPending)
            return;
        m_checkPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_checkPending = false;
                QWidget *w = QApplication::activeWindow();
                if (isProgramWindow(w) && w->isVisible() && w->isEnabled())
                    activated(w);
            },
            Qt::QueuedConnection);
    }

    QPointer<QWidget> m_active;
    QList<QPointer<QWidget>> m_history;
    bool m_checkPending = false;
    bool m_suspended = false;
};

namespace {

struct RegistryEntry {
    Form *form;
    QString name;
};

std::map<std::type_index, RegistryEntry> &registry()
{
    static std::map<std::type_index, RegistryEntry> entries;
    return entries;
}

// Every window class of the program (declared as the program starts, with what creates its window) and those
// loaded since.
struct DeclaredType {
    QString name;
    Form *(*make)() = nullptr;
};

std::map<std::type_index, DeclaredType> &declaredTypes()
{
    static std::map<std::type_index, DeclaredType> types;
    return types;
}

std::set<std::type_index> &loadedTypes()
{
    static std::set<std::type_index> types;
    return types;
}

QList<Form *> &allForms()
{
    static QList<Form *> forms;
    return forms;
}

QString demangled(const char *name)
{
    int status = 0;
    char *text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    QString out = status == 0 && text ? QString::fromLatin1(text) : QString::fromLatin1(name);
    std::free(text);
    return out;
}

}  // namespace

Form::Form(QWidget *parent) : Form(OpenerOnClose::WhenDisabledByOpening, parent)
{
}

Form::Form(OpenerOnClose onClose, QWidget *parent) : QWidget(parent, Qt::Window), m_openerOnClose(onClose)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    allForms().append(this);
    ActivationTracker::instance().watch(this);
}

Form::~Form()
{
    ActivationTracker::instance().forget(this);
    allForms().removeAll(this);
    FormRegistry::remove(this);
}

void Form::Load()
{
    if (m_loaded)
        return;
    // A window opens enabled: what is disabled is its openers' decision, never a state left from the last
    // time it was open (a handler that disabled it and then closed it).
    setEnabled(true);
    m_body = new QWidget(this);
    layout()->addWidget(m_body);
    m_loaded = true;
    m_tabExceptions.clear();
    try {
        createControls();
        Form_Load();
    } catch (...) {
        m_loaded = false;
        m_body->hide();
        m_body->deleteLater();
        m_body = nullptr;
        throw;
    }
    loadedTypes().insert(std::type_index(typeid(*this)));
}

void Form::Show()
{
    Load();
    show();
    orderTabs();
    raise();
    activateWindow();
    ActivationTracker::instance().activated(this);
}

void Form::openChild(Form *child, bool keepEnabled)
{
    openChildFor(this, child, keepEnabled);
}

void Form::openChildFor(QWidget *opener, Form *child, bool keepEnabled)
{
    const QPointer<QWidget> llamador = opener;
    child->LlamadoDesde = llamador;
    child->m_returnToOpener = !keepEnabled;
    const bool disable = llamador && !keepEnabled;
    if (disable)
        llamador->setEnabled(false);
    try {
        child->Show();
    } catch (...) {
        child->m_returnToOpener = false;
        if (disable && llamador)
            llamador->setEnabled(true);
        throw;
    }
}

void Form::handOver(Form *next, bool keepEnabled)
{
    openChildFor(LlamadoDesde, next, keepEnabled);
    LlamadoDesde = next;
}

bool Form::Unload()
{
    if (!m_loaded)
        return true;
    if (m_unloading)
        return false;
    // A window closes only once what the action has written so far is stored (a save closes its window): should
    // the store fail, the action fails with the window still open as it was.
    if (UserAction::nested()) {
        for (const auto &db : Database::openDatabases()) {
            if (!db->isClosed() && !db->writtenNothingYet()) {
                UserAction::storeNow();
                break;
            }
        }
    }
    m_unloading = true;
    bool cancel = false;
    try {
        Form_Unload(cancel);
    } catch (...) {
        m_unloading = false;
        m_leaveOpener = false;
        throw;
    }
    m_unloading = false;
    if (cancel) {
        m_leaveOpener = false;
        return false;
    }
    m_loaded = false;
    const bool opened = std::exchange(m_returnToOpener, false);
    const bool leave = std::exchange(m_leaveOpener, false);
    if ((opened || m_openerOnClose == OpenerOnClose::Always) && !leave && LlamadoDesde) {
        const Form *opener = qobject_cast<Form *>(LlamadoDesde.data());
        if (!opener || opener->isLoaded())
            LlamadoDesde->setEnabled(true);
    }
    // Handler code may still touch the controls after the window has closed: they go once it returns.
    QWidget *oldBody = m_body;
    m_body = nullptr;
    layout()->removeWidget(oldBody);
    oldBody->deleteLater();
    hide();
    // Until then they are out of sight too: a window opened again before the event loop has deleted them (in
    // the same action, or where no event loop runs) would paint them under its new controls at every paint.
    // Hidden after the window, so that no focus moves on their account.
    oldBody->hide();
    return true;
}

void Form::closeDataControls(const QList<DataControl *> &controls, ClosingEdits edits)
{
    QList<DataControl *> all = controls;
    if (all.isEmpty() && m_body)
        all = m_body->findChildren<DataControl *>();
    for (DataControl *control : std::as_const(all)) {
        try {
            if (Recordset *rs = control->recordset(); edits == CancelEditsFirst && rs && rs->editMode() != Recordset::EditNone)
                rs->CancelUpdate();
            control->Close();
        } catch (const DbError &) {
            // Passed over: the window closes all the same.
        }
    }
}

// Where the windows go on the screen. A window manager gives every window a frame (title bar and borders), known
// once it has framed the window; until then the window is taken to get the frame the last one framed got. Every
// window keeps its frame within its screen's free area (the screen less its panels): as it is shown, its size is
// held to the area less its frame and, where the program placed it, its frame is moved in where it runs out; a
// window whose frame turns out other than expected (the first one framed) is fitted again once it is framed. The
// window manager places the others; a window the program sizes or moves while it is on show stays as it is put.
// On a platform with no window system (offscreen, where the tests and the screenshots run) no window manager
// frames or places anything, and every window stays as the program sizes and places it.
class Encuadre : public QObject {
public:
    static Encuadre &instance()
    {
        static Encuadre *encuadre = new Encuadre;
        return *encuadre;
    }

    // The frame the window has, or, before it is framed, the one it will have.
    QMargins marco(const QWidget *window) const
    {
        const QWindow *handle = window->windowHandle();
        const QMargins propio = handle ? handle->frameMargins() : QMargins();
        return propio.isNull() ? m_recordado : propio;
    }

    void watch(QWidget *window)
    {
        if (m_conGestor)
            window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched->isWidgetType()) {
            auto *window = static_cast<QWidget *>(watched);
            QWindow *handle = window->windowHandle();
            if (event->type() != QEvent::Show || event->spontaneous() || !window->isWindow() || !handle)
                return false;
            encajar(window);
            // Framed when it first shows on the screen: its frame is known from then on.
            handle->installEventFilter(this);
            m_porEncuadrar.insert(handle, {window, marco(window)});
            return false;
        }
        auto *handle = qobject_cast<QWindow *>(watched);
        if (!handle)
            return false;
        if (event->type() == QEvent::Expose && handle->isExposed() && m_porEncuadrar.contains(handle)) {
            const Mostrada mostrada = m_porEncuadrar.take(handle);
            const QMargins m = handle->frameMargins();
            if (!m.isNull()) {
                // The frame of a window not maximized (a maximized one may go without borders), unless none is known.
                if (m_recordado.isNull() || !(handle->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
                    m_recordado = m;
                if (m != mostrada.marco && mostrada.window && mostrada.window->isVisible()
                    && mostrada.window->windowHandle() == handle)
                    encajar(mostrada.window);
            }
        } else if (event->type() == QEvent::Hide) {
            m_porEncuadrar.remove(handle);
        }
        return false;
    }

private:
    // Holds the window's size to the free area less its frame and, where the program placed it, moves its frame
    // in where it runs out. Its frame's top left is pos(), also while a move is waiting for the window manager.
    void encajar(QWidget *window) const
    {
        if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
            return;
        const QScreen *screen = window->screen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        const QMargins m = marco(window);
        const QSize libre(area.width() - m.left() - m.right(), area.height() - m.top() - m.bottom());
        const QSize size = window->size().boundedTo(libre).expandedTo(window->minimumSize());
        if (size != window->size())
            window->resize(size);
        if (!window->testAttribute(Qt::WA_Moved))
            return;
        const QRect frame(window->pos(), size.grownBy(m));
        const QPoint dentro(qMax(area.left(), qMin(frame.left(), area.left() + area.width() - frame.width())),
                            qMax(area.top(), qMin(frame.top(), area.top() + area.height() - frame.height())));
        if (dentro != frame.topLeft())
            window->move(dentro);
    }

    struct Mostrada {
        QPointer<QWidget> window;
        QMargins marco;  // the frame it was shown for
    };
    const bool m_conGestor = !QStringList{QStringLiteral("offscreen"), QStringLiteral("minimal"), QStringLiteral("minimalegl")}
                                  .contains(QGuiApplication::platformName());
    QMargins m_recordado;
    // The windows shown and not yet on the screen.
    QHash<QWindow *, Mostrada> m_porEncuadrar;
};

void encuadrarAlMostrar(QWidget *window)
{
    Encuadre::instance().watch(window);
}

void Form::centre()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    if (!testAttribute(Qt::WA_Resized))
        adjustSize();
    const QRect area = screen->availableGeometry();
    const QSize frame = size().grownBy(Encuadre::instance().marco(this));
    move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
}

UsableWindows::UsableWindows()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isEnabled())
            m_enabled.append(w);
        if (w->isVisible())
            m_visible.append(w);
    }
}

bool UsableWindows::restoreAfterFailure()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // A window of the program that has appeared since: the opener did its work.
        if (w->isVisible() && !m_visible.contains(w) && ActivationTracker::isProgramWindow(w))
            return false;
    }
    bool enabled = false;
    for (const QPointer<QWidget> &w : m_enabled) {
        if (w && !w->isEnabled()) {
            w->setEnabled(true);
            enabled = true;
        }
    }
    return enabled;
}

void Form::run(const std::function<void()> &handler)
{
    // A handler run from inside another one's action (a window closed by the handler that opens the next) is
    // part of that action: its failure undoes the whole action and is told once, by the outer handler. Told
    // here, its message would come while the outer action still holds what it wrote before.
    if (UserAction::nested()) {
        UserAction action;
        handler();
        action.commit();
        return;
    }
    UsableWindows usable;
    std::optional<DbError> failure;
    {
        UserAction action;
        try {
            handler();
            action.commit();
        } catch (const DbError &e) {
            failure = e;
            // Undone before the user is told: no transaction stays open while the message is on screen.
            if (action.rollback())
                failure->undone = true;
        } catch (const std::exception &e) {
            failure = DbError(QString::fromUtf8(e.what()));
            if (action.rollback())
                failure->undone = true;
        }
    }
    if (!failure)
        return;
    usable.restoreAfterFailure();
    if (failure->undone || failure->busy() || failure->refusedWrite())
        failure->addNote(QStringLiteral("No se ha guardado ningún cambio de esta operación."));
    modal::MsgBox(failure->text, modal::Critical);
}

QList<Form *> Form::loadedForms()
{
    QList<Form *> out;
    for (Form *f : allForms())
        if (f->isLoaded())
            out.append(f);
    return out;
}

Form *Form::activeForm()
{
    return qobject_cast<Form *>(ActivationTracker::instance().active());
}

void Form::markProgramWindow(QWidget *window)
{
    if (!window || ActivationTracker::isProgramWindow(window))
        return;
    window->setProperty(ActivationTracker::programWindowProperty, true);
    ActivationTracker::instance().watch(window);
}

void Form::closeEvent(QCloseEvent *event)
{
    bool closed = false;
    run([&] { closed = Unload(); });
    if (closed)
        event->accept();
    else
        event->ignore();
}

bool Form::event(QEvent *event)
{
    return QWidget::event(event);
}

// ---- the keyboard ----

namespace {

bool isButtonCaption(const QAbstractButton *b, const QString &caption)
{
    return QString(b->text()).remove(QLatin1Char('&')) == caption;
}

// A control Tab stops at: it takes the focus by Tab and is not standing in for another one.
bool stopsTab(const QWidget *w)
{
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && !w->isWindow();
}

// Whether, reading the screen, the control or group at a comes before the one at b: on one row (they share over
// half the height of the lower one) when it stands wholly to its left, on different rows when it stands wholly
// above it.
bool readBefore(const QRect &a, const QRect &b)
{
    const int shared = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1;
    if (shared * 2 > std::min(a.height(), b.height()))
        return a.right() < b.left();
    return a.bottom() < b.top();
}

// The controls of a container in reading order: its direct children (a control, or a group of controls) so that
// each comes after every one it reads after (a control beside a taller group comes before the group when it
// stands to its left, whatever the group's top), the topmost and then leftmost first where the screen leaves the
// choice; each group's controls in their own reading order.
void readingOrder(QWidget *container, QList<QWidget *> &out)
{
    struct Piece {
        QWidget *w;
        QRect r;
        bool leaf;
    };
    QList<Piece> pieces;
    for (QObject *o : container->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->isWindow())
            continue;
        // A scroll area holding controls is a group of them.
        const bool area = qobject_cast<QScrollArea *>(w) && static_cast<QScrollArea *>(w)->widget();
        pieces.append({w, w->geometry(), stopsTab(w) && !area});
    }
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece &a, const Piece &b) {
        return a.r.top() != b.r.top() ? a.r.top() < b.r.top() : a.r.left() < b.r.left();
    });
    const qsizetype n = pieces.size();
    QList<bool> taken(n, false);
    for (qsizetype k = 0; k < n; ++k) {
        // The first piece (top, then left) that nothing left reads before; with none such, the first left.
        qsizetype next = -1;
        for (qsizetype i = 0; i < n && next < 0; ++i) {
            if (taken.at(i))
                continue;
            bool free = true;
            for (qsizetype j = 0; j < n && free; ++j)
                free = j == i || taken.at(j) || !readBefore(pieces.at(j).r, pieces.at(i).r);
            if (free)
                next = i;
        }
        if (next < 0) {
            // The screen reads round in a circle (a tall group between a column of boxes and a column of buttons):
            // the piece fewest others still read before, the leftmost of them.
            int fewest = std::numeric_limits<int>::max();
            for (qsizetype i = 0; i < n; ++i) {
                if (taken.at(i))
                    continue;
                int before = 0;
                for (qsizetype j = 0; j < n; ++j)
                    before += j != i && !taken.at(j) && readBefore(pieces.at(j).r, pieces.at(i).r);
                if (before < fewest || (before == fewest && pieces.at(i).r.left() < pieces.at(next).r.left())) {
                    fewest = before;
                    next = i;
                }
            }
        }
        taken[next] = true;
        const Piece &p = pieces.at(next);
        if (p.leaf)
            out.append(p.w);
        else if (auto *area = qobject_cast<QScrollArea *>(p.w); area && area->widget())
            readingOrder(area->widget(), out);
        else if (!stopsTab(p.w) || p.w->focusProxy())
            readingOrder(p.w, out);
    }
}

// Enter on a push button or a tool button presses it, as Space does.
class EnterPulsa : public QObject {
public:
    static EnterPulsa *instance()
    {
        static EnterPulsa *filtro = new EnterPulsa;
        return filtro;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *tecla = static_cast<QKeyEvent *>(event);
        if ((tecla->key() != Qt::Key_Return && tecla->key() != Qt::Key_Enter)
            || (tecla->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *boton = static_cast<QAbstractButton *>(watched);
        if (!boton->isEnabled())
            return false;
        if (!tecla->isAutoRepeat())
            boton->click();
        return true;
    }
};

}  // namespace

void Form::keepTabOrder(const QList<QWidget *> &controls)
{
    QList<QPointer<QWidget>> kept;
    for (QWidget *w : controls)
        kept.append(w);
    m_tabExceptions.append(kept);
}

QList<QWidget *> Form::tabOrder() const
{
    QList<QWidget *> order;
    if (!m_body)
        return order;
    readingOrder(m_body, order);
    // The exceptions: each control of the list right after the one before it.
    for (const QList<QPointer<QWidget>> &kept : std::as_const(m_tabExceptions)) {
        for (int i = 1; i < kept.size(); ++i) {
            if (!kept.at(i - 1) || !kept.at(i) || !order.contains(kept.at(i - 1)) || !order.contains(kept.at(i)))
                continue;
            order.removeOne(kept.at(i));
            order.insert(order.indexOf(kept.at(i - 1)) + 1, kept.at(i));
        }
    }
    return order;
}

void Form::orderTabs()
{
    const QList<QWidget *> order = tabOrder();
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
    for (QWidget *w : std::as_const(order)) {
        if (qobject_cast<QPushButton *>(w) || qobject_cast<QToolButton *>(w))
            w->installEventFilter(EnterPulsa::instance());
    }
}

QList<QWidget *> Form::tabChain()
{
    orderTabs();
    QList<QWidget *> chain;
    for (QWidget *w : tabOrder())
        if (stopsTab(w) && w->isVisibleTo(this) && w->isEnabled())
            chain.append(w);
    return chain;
}

QAbstractButton *Form::exitButton() const
{
    if (!m_body)
        return nullptr;
    // "Salir"; in a window that has none, "Cancelar" (a window that asks for something and closes).
    const QList<QPushButton *> buttons = m_body->findChildren<QPushButton *>();
    for (const QString &caption : {QStringLiteral("Salir"), QStringLiteral("Cancelar")}) {
        bool has = false;
        for (QPushButton *b : buttons) {
            if (!isButtonCaption(b, caption))
                continue;
            has = true;
            if (b->isVisibleTo(this) && b->isEnabled())
                return b;
        }
        if (has)
            return nullptr;
    }
    return nullptr;
}

void Form::keyPressEvent(QKeyEvent *event)
{
    // Reaches the window when the control with the focus did not take it.
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (QAbstractButton *salir = exitButton()) {
            event->accept();
            salir->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

bool Form::focusNextPrevChild(bool next)
{
    // Tab goes to the next control of the order (Shift+Tab to the one before), from the last round to the first.
    // Qt's own chain of the window also holds the controls that hand their focus to a part of theirs (a tab
    // control to its tab bar, a date input to its box), each where it was made: following it, Tab would go from
    // the last control to one of those instead of the first.
    const QList<QWidget *> chain = tabChain();
    qsizetype at = -1;
    for (QWidget *w = focusWidget(); w && w != this && at < 0; w = w->parentWidget())
        at = chain.indexOf(w);
    if (at < 0 || chain.size() < 2)
        return QWidget::focusNextPrevChild(next);
    const qsizetype to = (at + (next ? 1 : chain.size() - 1)) % chain.size();
    chain.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void Form::noteActivated()
{
    run([this] { Form_Activate(); });
}

bool declareFormClass(std::type_index type, Form *(*make)())
{
    declaredTypes()[type] = {demangled(type.name()), make};
    return true;
}

QStringList FormRegistry::declaredClasses()
{
    QStringList out;
    for (const auto &[type, declared] : declaredTypes())
        out.append(declared.name);
    out.sort();
    return out;
}

Form *FormRegistry::make(const QString &className)
{
    for (const auto &[type, declared] : declaredTypes())
        if (declared.name == className)
            return declared.make();
    return nullptr;
}

QStringList FormRegistry::loadedClasses()
{
    QStringList out;
    for (const std::type_index &type : loadedTypes())
        out.append(demangled(type.name()));
    out.sort();
    return out;
}

Form *FormRegistry::byName(const QString &className)
{
    for (const auto &[type, entry] : registry()) {
        if (entry.name == className || entry.name.section(QStringLiteral("::"), -1) == className || entry.form->objectName() == className
            || QString::fromLatin1(entry.form->metaObject()->className()) == className)
            return entry.form;
    }
    return nullptr;
}

void FormRegistry::clear()
{
    ActivationTracker &tracker = ActivationTracker::instance();
    tracker.setSuspended(true);
    std::vector<Form *> forms;
    for (const auto &[type, entry] : registry())
        forms.push_back(entry.form);
    registry().clear();
    for (Form *f : forms)
        delete f;
    tracker.reset();
    tracker.setSuspended(false);
}

Form *FormRegistry::find(std::type_index type)
{
    auto it = registry().find(type);
    return it == registry().end() ? nullptr : it->second.form;
}

void FormRegistry::add(std::type_index type, Form *form)
{
    registry()[type] = RegistryEntry{form, demangled(type.name())};
}

void FormRegistry::remove(Form *form)
{
    for (auto it = registry().begin(); it != registry().end(); ++it) {
        if (it->second.form == form) {
            registry().erase(it);
            return;
        }
    }
}

namespace {

// The wait cursor of the connection's waits for another program, over every window of a program with a screen.
void showWaitCursor()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void restoreWaitCursor()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}

// Installed when the program is loaded: every program with windows has this file.
[[maybe_unused]] const bool waitCursorInstalled = [] {
    Database::setWaitCursor({showWaitCursor, restoreWaitCursor});
    return true;
}();

}  // namespace
