#include "application.h"

#include "datacontrol.h"

#include "form.h"
#include "menu.h"

#include <QCoreApplication>
#include <QScopedValueRollback>

QString RutaBD;

namespace {
bool terminado = false;
bool terminando = false;
}

void setRutaBD(const QString &path)
{
    RutaBD = path;
    Menu *menu = form<Menu>();
    if (menu->isLoaded())
        menu->setPathPanel(path);
}

// Data controls given no connection text use the open database.
static const bool baseAbiertaRegistrada = [] {
    DataControl::setOpenDatabase([] { return RutaBD; });
    return true;
}();

QString connectionString(const QString &path)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path;
}

void endProgram()
{
    if (terminando)
        return;
    // Set back on every way out: a window whose closing action fails leaves the program able to end later.
    const QScopedValueRollback enCurso(terminando, true);
    // Open windows close as they would by hand, so that half-made documents are tidied by their own
    // closing actions; the main window goes last.
    Menu *menu = form<Menu>();
    for (Form *f : Form::loadedForms()) {
        if (f != menu)
            f->Unload();
    }
    if (menu->isLoaded())
        menu->shutDown();
    terminado = true;
    QCoreApplication::exit(0);
}

bool programEnded() { return terminado; }

void resetProgramState()
{
    terminado = false;
    terminando = false;
    RutaBD.clear();
}
