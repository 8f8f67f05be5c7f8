#include "adelanto.h"

#include <QMutex>
#include <QThreadPool>
#include <deque>

namespace {

struct Cola {
    QMutex cierre;
    std::deque<std::function<void()>> tareas;
    bool enMarcha = false;
};

Cola &cola()
{
    static Cola c;
    return c;
}

// Runs the tasks waiting, one after the other, until none is left. On a thread of the application's pool, which
// the application waits for when it ends.
void vaciar()
{
    Cola &c = cola();
    for (;;) {
        std::function<void()> tarea;
        {
            const QMutexLocker cierre(&c.cierre);
            if (c.tareas.empty()) {
                c.enMarcha = false;
                return;
            }
            tarea = std::move(c.tareas.front());
            c.tareas.pop_front();
        }
        tarea();
    }
}

}  // namespace

void adelantar(std::function<void()> tarea)
{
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
