#include "adelanto.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMutex>
#include <QScreen>
#include <QThreadPool>
#include <QWaitCondition>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>

#if defined(__linux__) && defined(__GLIBC__)
#include <sys/mman.h>
#include <unistd.h>
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14; an older system refuses it, and the pages are read in all the same
#endif
#endif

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

void prepararMemoriaAntes()
{
#if defined(__linux__) && defined(__GLIBC__)
    // The window's picture (four bytes a pixel of the screen's free area) and about 2 MB the rest of the start-up
    // takes from the heap.
    const QScreen *pantalla = QGuiApplication::primaryScreen();
    const QSize area = pantalla ? pantalla->availableGeometry().size() * pantalla->devicePixelRatio() : QSize(1024, 768);
    const size_t mb = size_t(1) << 20;
    const size_t bytes = std::min(size_t(area.width()) * size_t(area.height()) * 4 + 2 * mb, 30 * mb);
    // The C library serves from its heap every block smaller than the largest it has freed that it had mapped on
    // its own (up to 32 MB), and keeps up to twice that free at the heap's top: such a block freed once, the heap
    // grows by the size asked and keeps it for the blocks to come.
    {
        void *volatile grande = std::malloc(bytes + mb);
        std::free(grande);
    }
    const auto pagina = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    void *volatile bloque = std::malloc(bytes);
    const auto inicio = (reinterpret_cast<std::uintptr_t>(bloque) + pagina - 1) & ~(pagina - 1);
    const auto fin = std::min(reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(pagina - 1), inicio + bytes);
    std::free(bloque);
    if (!bloque || fin <= inicio)
        return;  // not in the heap: nothing to prepare
    // The pages are made present a few at a time (a long call would hold up the threads the process starts
    // meanwhile) and each is read once: what the main thread may already keep there stays as it is.
    adelantar([inicio, fin, pagina] {
        for (std::uintptr_t desde = inicio; desde < fin; desde += 16 * pagina) {
            const std::uintptr_t hasta = std::min(fin, desde + 16 * pagina);
            madvise(reinterpret_cast<void *>(desde), hasta - desde, MADV_POPULATE_WRITE);
            for (std::uintptr_t p = desde; p < hasta; p += pagina)
                (void)__atomic_load_n(reinterpret_cast<const char *>(p), __ATOMIC_RELAXED);
        }
    });
#endif
}
