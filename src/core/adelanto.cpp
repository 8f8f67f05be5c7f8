#include "adelanto.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QMutex>
#include <QThreadPool>
#include <QWaitCondition>
#include <deque>

namespace {

struct Cola {
    QMutex cierre;
    QWaitCondition vacia;
    std::deque<std::function<void()>> tareas;
    bool enMarcha = false;
};

Cola &cola(Hilo hilo)
{
    static Cola c[2];
    return c[hilo == Hilo::Fuentes ? 1 : 0];
}

// Runs the tasks waiting on that thread, one after the other, until none is left.
void vaciar(Cola &c)
{
    for (;;) {
        std::function<void()> tarea;
        {
            const QMutexLocker cierre(&c.cierre);
            if (c.tareas.empty()) {
                c.enMarcha = false;
                c.vacia.wakeAll();
                return;
            }
            tarea = std::move(c.tareas.front());
            c.tareas.pop_front();
        }
        tarea();
    }
}

// When the program ends, before the application takes its fonts and screens away: the tasks not begun are dropped
// (whoever waits for their results gets none and does the work itself) and the one under way is waited for.
void alAcabar()
{
    for (const Hilo hilo : {Hilo::Trabajo, Hilo::Fuentes}) {
        Cola &c = cola(hilo);
        std::deque<std::function<void()>> dejadas;
        QMutexLocker cierre(&c.cierre);
        dejadas.swap(c.tareas);
        while (c.enMarcha)
            c.vacia.wait(&c.cierre);
    }
}

}  // namespace

void adelantar(std::function<void()> tarea, Hilo hilo)
{
    static const bool esperadaAlAcabar = [] {
        qAddPostRoutine(alAcabar);
        return true;
    }();
    Q_UNUSED(esperadaAlAcabar);
    Cola &c = cola(hilo);
    {
        const QMutexLocker cierre(&c.cierre);
        c.tareas.push_back(std::move(tarea));
        if (c.enMarcha)
            return;
        c.enMarcha = true;
    }
    QThreadPool::globalInstance()->start([&c] { vaciar(c); });
}

void leerFuentesAntes()
{
    adelantar([] { QFontDatabase::families(); }, Hilo::Fuentes);
}
