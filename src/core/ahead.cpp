#include "ahead.h"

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
    bool cerrada = false;  // the program ends: nothing more is taken
};

Cola &cola(AheadThread hilo)
{
    static Cola c[2];
    return c[hilo == AheadThread::Fonts ? 1 : 0];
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
// (whoever waits for their results gets none and does the work itself), as are those given afterwards (the memory
// made ready a little at a time asks for its next turn), and the one under way is waited for.
void alAcabar()
{
    for (const AheadThread hilo : {AheadThread::Work, AheadThread::Fonts}) {
        Cola &c = cola(hilo);
        std::deque<std::function<void()>> dejadas;
        QMutexLocker cierre(&c.cierre);
        c.cerrada = true;
        dejadas.swap(c.tareas);
        while (c.enMarcha)
            c.vacia.wait(&c.cierre);
    }
}

#if defined(__linux__) && defined(__GLIBC__)
// The pages are made present sixteen at a time (a longer call would hold up the threads the process starts
// meanwhile) and each is read once: what the main thread may already keep there stays as it is. Sixty-four pages
// a turn; then the thread does what was asked of it meanwhile (the main window's wheel) before the rest.
void prepararPaginas(std::uintptr_t inicio, std::uintptr_t fin, std::uintptr_t pagina)
{
    runAhead([inicio, fin, pagina] {
        const std::uintptr_t turno = std::min(fin, inicio + 64 * pagina);
        for (std::uintptr_t desde = inicio; desde < turno; desde += 16 * pagina) {
            const std::uintptr_t hasta = std::min(turno, desde + 16 * pagina);
            madvise(reinterpret_cast<void *>(desde), hasta - desde, MADV_POPULATE_WRITE);
            for (std::uintptr_t p = desde; p < hasta; p += pagina)
                (void)__atomic_load_n(reinterpret_cast<const char *>(p), __ATOMIC_RELAXED);
        }
        if (turno < fin)
            prepararPaginas(turno, fin, pagina);
    });
}
#endif

}  // namespace

void runAhead(std::function<void()> tarea, AheadThread hilo)
{
    static const bool esperadaAlAcabar = [] {
        qAddPostRoutine(alAcabar);
        return true;
    }();
    Q_UNUSED(esperadaAlAcabar);
    Cola &c = cola(hilo);
    {
        const QMutexLocker cierre(&c.cierre);
        if (c.cerrada)
            return;
        c.tareas.push_back(std::move(tarea));
        if (c.enMarcha)
            return;
        c.enMarcha = true;
    }
    QThreadPool::globalInstance()->start([&c] { vaciar(c); });
}

void waitForThread(AheadThread hilo)
{
    Cola &c = cola(hilo);
    QMutexLocker cierre(&c.cierre);
    while (c.enMarcha)
        c.vacia.wait(&c.cierre);
}

void readFontsAhead()
{
    runAhead([] { QFontDatabase::families(); }, AheadThread::Fonts);
}

void prepareMemoryAhead()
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
    prepararPaginas(inicio, fin, pagina);
#endif
}
