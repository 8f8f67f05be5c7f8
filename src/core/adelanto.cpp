#include "adelanto.h"

#include <QCoreApplication>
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

Cola &cola()
{
    static Cola c;
    return c;
}

// Runs the tasks waiting, one after the other, until none is left.
void vaciar()
{
    Cola &c = cola();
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
    Cola &c = cola();
    std::deque<std::function<void()>> dejadas;
    {
        QMutexLocker cierre(&c.cierre);
        dejadas.swap(c.tareas);
        while (c.enMarcha)
            c.vacia.wait(&c.cierre);
    }
}

}  // namespace

void adelantar(std::function<void()> tarea)
{
    static const bool esperadaAlAcabar = [] {
        qAddPostRoutine(alAcabar);
        return true;
    }();
    Q_UNUSED(esperadaAlAcabar);
    Cola &c = cola();
    {
        const QMutexLocker cierre(&c.cierre);
        c.tareas.push_back(std::move(tarea));
        if (c.enMarcha)
            return;
        c.enMarcha = true;
    }
    QThreadPool::globalInstance()->start(vaciar);
}
