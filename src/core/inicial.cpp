#include "inicial.h"

#include <future>

#include "application.h"
#include "ahead.h"
#include "comprobardb.h"
#include "indexes.h"
#include "datosempresa.h"
#include "inicial2.h"
#include "menu.h"
#include "modal.h"
#include "schemaupgrade.h"
#include "settings.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

Inicial::Inicial()
{
    setObjectName(QStringLiteral("Inicial"));
}

void Inicial::createControls()
{
    Adodc1 = new DataControl(body());
}

void Inicial::showInicial2()
{
    form<Inicial2>()->Show();
}

void Inicial::refuseFile(const QString &ruta, const QString &motivo)
{
    modal::MsgBox(QStringLiteral("No se puede abrir la base de datos %1:\n%2").arg(QDir::toNativeSeparators(ruta), motivo),
                  modal::Critical);
    showInicial2();
}

void Inicial::Form_Load()
{
    // Every path ends with this window unloaded; it is never shown.
    struct Descargar {
        Inicial *self;
        ~Descargar() { QMetaObject::invokeMethod(self, [s = self] { s->Unload(); }, Qt::QueuedConnection); }
    } descargar{this};

    if (!QFileInfo::exists(settings::rutaFile())) {
        showInicial2();
        return;
    }
    const QString ruta = settings::readRuta();
    if (ruta.isEmpty()) {
        showInicial2();
        return;
    }
    // A file that was moved, or a folder that is gone (a network drive not connected): the user is told which
    // file was not found before choosing another.
    if (!QFileInfo(ruta).isFile()) {
        modal::MsgBox(QStringLiteral("No se encuentra el fichero de la base de datos %1").arg(QDir::toNativeSeparators(ruta)),
                      modal::Critical);
        showInicial2();
        return;
    }
    // What the main window and the checks of the file need is prepared on other threads meanwhile: the first
    // look at the file too.
    Database::configureEngine();
    auto visto = std::make_shared<std::promise<Database::Peek>>();
    std::future<Database::Peek> vista = visto->get_future();
    runAhead([visto, ruta] { Database::peek(ruta, [&visto](const Database::Peek &p) { visto->set_value(p); }); });
    // The template the file is compared with, read after that look.
    runAhead([] { schemaupgrade::programTemplate(); });
    // The memory the main window takes is made ready after that look, not beside it: together, each slowed the other.
    prepareMemoryAhead();
    Menu::drawAhead();
    settings::loadConf();
    // A file that is there but cannot be opened as a database of the workshop sends the user to the
    // open-or-create window with the reason.
    QString motivo;
    if (!isWorkshopDatabase(ruta, vista.get(), &motivo)) {
        refuseFile(ruta, motivo);
        return;
    }
    RutaBD = ruta;
    // A file of an earlier version gets the template's tables and columns it lacks before any window reads it. A
    // read-only file is read as it is (a copy kept on a disc): it takes no save, nor these. A file that cannot take
    // them otherwise (another program holds it) is refused with the reason.
    try {
        schemaupgrade::upgrade(RutaBD);
    } catch (const DbError &e) {
        if (!e.refusedWrite() || !Database::open(RutaBD)->isReadOnly()) {
            RutaBD.clear();
            refuseFile(ruta, e.text);
            return;
        }
    }
    addWordIndexIfMissing(RutaBD);
    // The template's indexes the file lacks, and the planner's figures, are checked once the main window is
    // painted (also when it opens after the company's data are filled in): only the lists use them.
    form<Menu>()->afterPaint([ruta] {
        if (ruta == RutaBD)
            createIndexesIfMissing(ruta);
    });
    Adodc1->setRecordSource(QStringLiteral("select Nombre from DatosEmpresa"));
    // Start-up runs before any window can show an error: a company table that cannot be read sends the user
    // to the open-or-create window with the reason, as a file that is not a database does.
    try {
        Adodc1->Refresh();
    } catch (const DbError &e) {
        RutaBD.clear();
        refuseFile(ruta, e.text);
        return;
    }
    if (!Adodc1->recordset()->hasRows()) {
        modal::MsgBox(QStringLiteral("Por favor rellene los datos de la empresa"));
        DatosEmpresa *datos = form<DatosEmpresa>();
        openChild(datos, true);
        datos->CmdModificar_Click();
        return;
    }
    const QString nombre = Adodc1->recordset()->Fields(QStringLiteral("Nombre")).toString();
    Adodc1->Close();
    Menu *menu = form<Menu>();
    menu->Show();
    setRutaBD(RutaBD);
    menu->LblNombre->setText(nombre);
}
