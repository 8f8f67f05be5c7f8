#include "inicial2.h"

#include "application.h"
#include "comprobardb.h"
#include "datosempresa.h"
#include "icons.h"
#include "menu.h"
#include "modal.h"
#include "settings.h"
#include "system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Inicial2::Inicial2()
{
    setObjectName(QStringLiteral("Inicial2"));
    setWindowTitle(QStringLiteral("Inicio Molvane 2007"));
    setWindowIcon(programIcon());
}

void Inicial2::createControls()
{
    auto *Image1 = new QLabel(body());
    Image1->setPixmap(programIcon().pixmap(64, 64));
    Image1->setAccessibleName(QStringLiteral("Tarvex"));
    auto *texto1 = new QLabel(QStringLiteral("Para cargar el programa debe abrir o crear un archivo."), body());
    auto *texto2 = new QLabel(QStringLiteral("*El archivo que abra o cree pasará a ser el archivo de apertura que utilizará "
                                             "el programa por defecto."),
                              body());
    texto2->setWordWrap(true);
    QFont f = texto1->font();
    f.setBold(true);
    texto1->setFont(f);

    cmdAbrir = new QPushButton(QStringLiteral("Abrir"), body());
    CmdNuevo = new QPushButton(QStringLiteral("Nuevo"), body());
    CmdSalir = new QPushButton(QStringLiteral("Salir"), body());

    auto *cabecera = new QHBoxLayout;
    cabecera->addWidget(Image1, 0, Qt::AlignTop);
    auto *textos = new QVBoxLayout;
    textos->addWidget(texto1);
    textos->addWidget(texto2);
    cabecera->addLayout(textos, 1);
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(cmdAbrir);
    botones->addWidget(CmdNuevo);
    botones->addWidget(CmdSalir);
    auto *layout = new QVBoxLayout(body());
    layout->addLayout(cabecera);
    layout->addStretch(1);
    layout->addLayout(botones);

    connect(cmdAbrir, &QPushButton::clicked, this, handler([this] { cmdAbrir_Click(); }));
    connect(CmdNuevo, &QPushButton::clicked, this, handler([this] { CmdNuevo_Click(); }));
    connect(CmdSalir, &QPushButton::clicked, this, handler([this] { CmdSalir_Click(); }));
    Adodc1 = new DataControl(body());
    resize(520, 170);
}

void Inicial2::Form_Load()
{
    centre();
}

void Inicial2::cmdAbrir_Click()
{
    const QString elegido = chooseDatabaseToOpen();
    if (elegido.isEmpty())
        return;
    RutaBD = elegido;
    if (!checkAndUpgrade())
        return;
    createQueriesIfMissing();
    settings::loadConf();

    Adodc1->setRecordSource(QStringLiteral("select Nombre from DatosEmpresa"));
    Adodc1->Refresh();
    QString nombre;
    if (Adodc1->recordset()->hasRows())
        nombre = Adodc1->recordset()->Fields(0).toString();
    Adodc1->Close();

    Menu *menu = form<Menu>();
    menu->Show();
    setRutaBD(RutaBD);
    menu->LblNombre->setText(nombre);
    Unload();
}

void Inicial2::CmdNuevo_Click()
{
    const bool estabaCargada = isLoaded();
    if (!estabaCargada)
        Load();
    struct Descargar {
        Inicial2 *self;
        ~Descargar() { self->Unload(); }
    } descargar{this};

    const QString elegido = modal::SaveFileName(QStringLiteral("Crear base de datos"),
                                                QStringLiteral("Archivos Tarvex (*.tvx)|*.tvx"));
    if (elegido.isEmpty())
        return;
    // The program finds the database again through "ruta.cfx": a name that file cannot hold, or a file
    // that cannot be written, refuses the new database before anything is made.
    const QString motivo = settings::unstorableReason(elegido);
    if (!motivo.isEmpty()) {
        modal::MsgBox(QStringLiteral("No se puede crear la base de datos %1: su nombre %2, y el programa no podría "
                                     "guardarlo en ruta.cfx para abrirla al volver a empezar.")
                          .arg(QDir::toNativeSeparators(elegido), motivo),
                      modal::Critical);
        return;
    }
    if (!settings::canWrite(settings::rutaFile())) {
        modal::MsgBox(QStringLiteral("No se puede crear la base de datos %1: no se puede escribir %2, donde el programa "
                                     "guarda la base de datos en uso.")
                          .arg(QDir::toNativeSeparators(elegido), QDir::toNativeSeparators(settings::rutaFile())),
                      modal::Critical);
        return;
    }
    const QFileInfo destino(elegido);
    if (destino.exists()) {
        const bool abierta = !RutaBD.isEmpty() && QFileInfo(RutaBD).exists()
            && destino.canonicalFilePath() == QFileInfo(RutaBD).canonicalFilePath();
        if (abierta) {
            modal::MsgBox(QStringLiteral("No se puede reemplazar la base de datos que está abierta."), modal::Critical);
            return;
        }
        if (modal::MsgBox(QStringLiteral("El archivo %1 ya existe y perderá todos sus datos. ¿Desea reemplazarlo?")
                              .arg(QDir::toNativeSeparators(elegido)),
                          int(modal::YesNo) + int(modal::Exclamation))
            != modal::Yes)
            return;
    }
    const QString plantilla = settings::programFolder() + QStringLiteral("/Nueva");
    const QString trabajo = elegido + QStringLiteral(".parcial");
    QFile::remove(trabajo);
    bool copiado = QFile::copy(plantilla, trabajo);
    QString carpetaSinEscribir;  // the disk's error writing the folder after the file took its name
    if (copiado) {
        QFile(trabajo).setPermissions(QFile(trabajo).permissions() | QFileDevice::WriteOwner);
        Database::close(elegido);
        // A write-ahead log or rollback journal the replaced file left beside it (a program killed while using it) must
        // never be applied to the new file.
        Database::removeJournalFiles(elegido);
        // The copy takes the name only once it is on the disk, and the name is written to the disk before the file is
        // used: a power cut never leaves half a database under it. Once it has the name, the file is whole and stays;
        // a disk that failed writing the folder afterwards is told.
        bool nombrada = false;
        const QString error = os::durableReplace(trabajo, elegido, &nombrada);
        copiado = nombrada;
        if (nombrada)
            carpetaSinEscribir = error;
    }
    if (!copiado) {
        QFile::remove(trabajo);
        modal::MsgBox(QStringLiteral("No se ha podido crear la base de datos %1 a partir de la plantilla %2")
                          .arg(QDir::toNativeSeparators(elegido), QDir::toNativeSeparators(plantilla)),
                      modal::Critical);
        return;
    }
    if (!settings::writeRuta(elegido)) {
        Database::close(elegido);
        QFile::remove(elegido);
        modal::MsgBox(QStringLiteral("No se puede crear la base de datos %1: no se puede escribir %2, donde el programa "
                                     "guarda la base de datos en uso.")
                          .arg(QDir::toNativeSeparators(elegido), QDir::toNativeSeparators(settings::rutaFile())),
                      modal::Critical);
        return;
    }
    if (!carpetaSinEscribir.isEmpty())
        modal::MsgBox(QStringLiteral("La base de datos %1 se ha creado, pero el disco ha dado un error al escribir la "
                                     "carpeta donde está. Compruebe el disco.\n\nDetalle técnico: %2")
                          .arg(QDir::toNativeSeparators(elegido), carpetaSinEscribir),
                      modal::Exclamation);
    RutaBD = elegido;
    // The new file is the one in use from now on: the status bar says so at once.
    setRutaBD(elegido);
    if (Menu *menu = form<Menu>(); menu->isLoaded())
        menu->LblNombre->clear();
    settings::loadConf();
    modal::MsgBox(QStringLiteral("Por favor rellene los datos de la empresa"));
    DatosEmpresa *datos = form<DatosEmpresa>();
    openChild(datos, true);
    datos->CmdModificar_Click();
}

void Inicial2::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    // When this was the only window, the program ends with it.
    QMetaObject::invokeMethod(
        this,
        [] {
            for (Form *f : Form::loadedForms()) {
                if (f->isVisible())
                    return;
            }
            endProgram();
        },
        Qt::QueuedConnection);
}

void Inicial2::CmdSalir_Click()
{
    endProgram();
}
