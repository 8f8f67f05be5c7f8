// Long work (a copy of the whole file, a compaction): it runs on a thread of its own while the windows keep
// painting (the clock goes on, a menu closes); they take no input meanwhile, so it cannot be started twice nor
// anything else be done halfway through it. At once the busy cursor; after half a second a dialog that says
// what is being done and how far ("Copiando la base de datos… 45 %").
//
//     longwork::run(QStringLiteral("Copiando la base de datos"), db->backup(destino));
//
// The work opens connections of its own (a connection is never shared between threads) and tells its progress
// through the function it is given; what it throws is thrown again here, on the windows' thread.
#pragma once

#include <QString>
#include <functional>

namespace longwork {

// What the work is doing and the percentage of it done; may be called from any thread.
using Progress = std::function<void(const QString &step, int percent)>;
using Work = std::function<void(const Progress &progress)>;

// Runs the work and returns when it has ended. False, and nothing run, while another long work is running.
bool run(const QString &step, const Work &work);
// A long work is running.
bool running();
// The text the dialog shows for a step: "Copiando la base de datos… 45 %".
QString text(const QString &step, int percent);

// What a test sees. `shown` is called on the windows' thread with each text the dialog shows (and the
// dialog's visibility); `told`, on the work's thread, with each step told, after the dialog can see it
// (a test may hold the work there while it looks at the windows).
class Observer {
public:
    virtual ~Observer() = default;
    virtual void shown(const QString &text, bool visible) = 0;
    virtual void told(const QString &step, int percent)
    {
        Q_UNUSED(step);
        Q_UNUSED(percent);
    }
};
void setObserver(Observer *observer);
// How long the work runs before the dialog shows (500 ms; a test may show it at once).
void setDelay(int milliseconds);

}  // namespace longwork
