/*
 * Runs a long work on a thread of its own while the windows' thread waits in a local event loop,
 * with an application-wide event filter dropping input and the busy cursor shown. The work reports
 * through a Progress function that writes step and percent into a mutex-guarded Estado shared with
 * the windows' thread. A 100 ms timer on the windows' thread reads that state into the dialog,
 * which a single-shot timer creates once g_espera milliseconds have passed. When the thread ends,
 * a queued signal quits the loop; the timers, dialog, cursor and filter are then undone before any
 * exception the work threw is rethrown. A flag turns away a second run while one is going.
 */
#include "longwork.h"

#include "modal.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QMutex>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>
#include <memory>

namespace longwork {

namespace {

// Held true only for the length of run by a scoped rollback, so it returns to false even when run
// rethrows the work's exception.
bool g_enCurso = false;
Observer *g_observador = nullptr;
// Read once per run, when the show timer starts; a later setDelay affects only the next run.
int g_espera = 500;

// What the work has told last, read by the windows' thread on each refresh.
struct Estado {
    QMutex mutex;
    QString step;
    int percent = 0;
    quint64 vez = 0;
};

// Every window takes no input while the work runs: a click, a key, a shortcut, the wheel or a request to
// close is dropped (not kept for later), so that nothing starts twice nor halfway. Painting, timers and the
// pointer's movement go on.
class SinEntrada : public QObject {
public:
    // Returning true after ignoring the event drops it for every object of the application; any
    // event type not listed goes on to the default filter.
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        switch (evento->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::Close:
            evento->ignore();
            return true;
        default:
            return QObject::eventFilter(objeto, evento);
        }
    }
};

// The dialog: what is being done and how far, no button (the work cannot be stopped halfway).
class Dialogo : public QDialog {
public:
    // CustomizeWindowHint with only WindowTitleHint gives a title bar without the close button.
    explicit Dialogo(QWidget *padre) : QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
        setObjectName(QStringLiteral("TrabajoLargo"));
        setWindowTitle(modal::applicationTitle());
        setWindowModality(Qt::ApplicationModal);
        auto *capa = new QVBoxLayout(this);
        step = new QLabel(this);
        step->setObjectName(QStringLiteral("Paso"));
        step->setMinimumWidth(320);
        barra = new QProgressBar(this);
        barra->setObjectName(QStringLiteral("Barra"));
        barra->setRange(0, 100);
        barra->setTextVisible(false);
        capa->addWidget(step);
        capa->addWidget(barra);
    }
    QLabel *step;
    QProgressBar *barra;
};

}  // namespace

QString text(const QString &step, int percent)
{
    // For example text("Copiando", 45) gives "Copiando… 45 %".
    return QStringLiteral("%1… %2 %").arg(step).arg(percent);
}

bool running() { return g_enCurso; }

void setObserver(Observer *observer) { g_observador = observer; }

void setDelay(int milliseconds) { g_espera = milliseconds; }

bool run(const QString &step, const Work &work)
{
    if (g_enCurso)
        return false;
    const QScopedValueRollback enCursoAhora(g_enCurso, true);
    // Without windows (a tool) there is nothing to keep painting: the work runs here.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        work([](const QString &, int) {});
        return true;
    }
    // The progress function holds its own share of the state, so every copy of it the work keeps
    // still writes to a live Estado.
    auto estado = std::make_shared<Estado>();
    estado->step = step;
    // Copied once, so the observer stays fixed for the whole run even if setObserver is called
    // meanwhile.
    Observer *const observer = g_observador;

    SinEntrada sinEntrada;
    qApp->installEventFilter(&sinEntrada);
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    std::unique_ptr<Dialogo> dialogo;
    QString shown;
    // The step and percent are copied under the lock and the widgets are touched after it is
    // released; an unchanged text is skipped, so the observer hears each distinct text once.
    // Before the dialog exists nothing happens.
    auto refrescar = [&] {
        if (!dialogo)
            return;
        QString ahora;
        int percent;
        {
            QMutexLocker cerrado(&estado->mutex);
            ahora = text(estado->step, estado->percent);
            percent = estado->percent;
        }
        if (ahora == shown)
            return;
        shown = ahora;
        dialogo->step->setText(ahora);
        dialogo->barra->setValue(percent);
        if (observer)
            observer->shown(ahora, dialogo->isVisible());
    };
    QTimer mostrar;
    mostrar.setSingleShot(true);
    QObject::connect(&mostrar, &QTimer::timeout, [&] {
        // The dialog takes as parent whatever window is active when the delay ends, and is
        // refreshed at once instead of waiting up to 100 ms.
        dialogo = std::make_unique<Dialogo>(QApplication::activeWindow());
        dialogo->show();
        refrescar();
    });
    QTimer refresco;
    refresco.setInterval(100);
    QObject::connect(&refresco, &QTimer::timeout, refrescar);

    std::exception_ptr fallo;
    // Runs on the work's thread. The observer's `told` comes after the lock is released, so the
    // windows' thread can already read the new step while a test holds the work inside it.
    const Progress progress = [estado, observer](const QString &p, int percent) {
        {
            QMutexLocker cerrado(&estado->mutex);
            estado->step = p;
            estado->percent = percent;
            ++estado->vez;
        }
        if (observer)
            observer->told(p, percent);
    };
    std::unique_ptr<QThread> hilo(QThread::create([&] {
        try {
            work(progress);
        } catch (...) {
            fallo = std::current_exception();
        }
    }));
    QEventLoop bucle;
    // Queued, so quit is run as an event inside bucle.exec: a thread that ends before exec begins
    // still ends the loop.
    QObject::connect(hilo.get(), &QThread::finished, &bucle, &QEventLoop::quit, Qt::QueuedConnection);
    mostrar.start(g_espera);
    refresco.start();
    hilo->start();
    bucle.exec();
    // The thread's lambda captures locals by reference, so it must be over before they go out of
    // scope.
    hilo->wait();

    refresco.stop();
    mostrar.stop();
    dialogo.reset();
    QGuiApplication::restoreOverrideCursor();
    qApp->removeEventFilter(&sinEntrada);
    // Rethrown only after the cursor, the filter and the dialog are undone, so the windows take
    // input again when the caller handles it.
    if (fallo)
        std::rethrow_exception(fallo);
    return true;
}

}  // namespace longwork
