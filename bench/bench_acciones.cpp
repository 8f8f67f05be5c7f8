// The actions of the client window and the work order it starts, on the generator's large file and on its second
// shape (gendb --large --shape 2: clients with hundreds of orders, codes with gaps and codes that are not numbers),
// warm and with the file's pages out of the page cache; each figure beside the same action of another build (the
// starting one) run by turns in the same run. Every action is timed from the click or the key until the window is
// idle and painted; the real windows run offscreen, each run in a process of its own on a copy of the file.
//
//   taller_bench acciones [FILE] [--antes BENCH]
//     FILE   the large file (made there by the generator when missing); its second shape is FILE-forma2.tvx beside it
//     BENCH  the taller_bench of the build to compare with (its own program folder, its own copies of the files)
// ACCIONES_VECES=N measured runs per process (5; one more run first, not counted, warms the caches);
// ACCIONES_PROCESOS=N processes of each build, warm and cold (3); ACCIONES_FORMAS=1,2 the shapes;
// ACCIONES_FRIO=sistema drops the whole page cache (`echo 3 > /proc/sys/vm/drop_caches`, where allowed) before each
// cold action, instead of only the file's pages (posix_fadvise DONTNEED on the file and its write-ahead log);
// ACCIONES_TRAZA=1 shows what the runs write on their error output.
#include "application.h"
#include "clientes.h"
#include "comprobardb.h"
#include "database.h"
#include "demodata.h"
#include "fixture.h"
#include "indexes.h"
#include "medidas.h"
#include "menu.h"
#include "app.h"
#include "modal.h"
#include "numbering.h"
#include "odts.h"
#include "scriptedmodal.h"
#include "settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QDate Hoy(2026, 4, 9);  // the "today" of the large file
constexpr double LimiteCalido = 100, LimiteFrio = 300;

void dejarPasar()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The file's pages out of the system's page cache: only the file's (fadvise), or everything where allowed.
void sacarDeCache(const QString &ruta)
{
    if (qEnvironmentVariable("ACCIONES_FRIO") == QLatin1String("sistema")) {
        ::sync();
        QFile f(QStringLiteral("/proc/sys/vm/drop_caches"));
        if (f.open(QIODevice::WriteOnly)) {
            f.write("3\n");
            return;
        }
    }
    for (const QString &sufijo : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const int fd = ::open(QFile::encodeName(ruta + sufijo).constData(), O_RDONLY);
        if (fd < 0)
            continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

// A child: the program on the folder's file, the client window's actions run `veces` times after one run not
// counted (warm), or once with the file's pages dropped before each action (cold); prints "accion NAME MS".
int hijoAcciones(bool frio)
{
    app::start();  // as the program's main does
    // As the start-up does; a preparation run before this one made whatever it makes.
    Menu *menu = menuSobreElFichero();
    (void)QTest::qWaitForWindowExposed(menu);
    dejarPasar();

    const int veces = frio ? 1 : (qEnvironmentVariableIsSet("ACCIONES_VECES") ? qEnvironmentVariableIntValue("ACCIONES_VECES") : 5);
    QMap<QString, QList<double>> ms;
    QStringList orden;
    bool contar = false;
    QElapsedTimer t;
    // One action: run, let the window settle, paint it; timed from the start.
    auto accion = [&](const QString &nombre, QWidget *pintar, const std::function<void()> &f) {
        if (frio)
            sacarDeCache(RutaBD);
        t.start();
        f();
        dejarPasar();
        if (pintar && pintar->isVisible())
            pintar->repaint();
        const double v = t.nsecsElapsed() / 1e6;
        if (contar) {
            if (!orden.contains(nombre))
                orden << nombre;
            ms[nombre] << v;
        }
    };

    ScriptedModal script;
    for (int vuelta = 0; vuelta <= veces; ++vuelta) {
        contar = frio || vuelta > 0;
        Clientes *c = form<Clientes>();
        accion(QStringLiteral("abrir \"Clientes\""), c, [&] { menu->openWindow(c); });
        accion(QStringLiteral("siguiente"), c, [&] { c->KewlButtons1[2]->click(); });
        accion(QStringLiteral("último"), c, [&] { c->KewlButtons1[3]->click(); });
        accion(QStringLiteral("\"Modificar\" del último"), c, [&] { c->CmdModificar->click(); });
        accion(QStringLiteral("primera tecla tras \"Modificar\" del último"), c,
               [&] { QTest::keyClicks(c->txtEmpresa, QStringLiteral("X")); });
        accion(QStringLiteral("\"Cancelar\" del cambio del último"), c, [&] { c->CmdCancelar->click(); });
        accion(QStringLiteral("anterior"), c, [&] { c->KewlButtons1[1]->click(); });
        accion(QStringLiteral("primero"), c, [&] { c->KewlButtons1[0]->click(); });
        accion(QStringLiteral("\"Modificar\""), c, [&] { c->CmdModificar->click(); });
        accion(QStringLiteral("primera tecla tras \"Modificar\""), c, [&] { QTest::keyClicks(c->txtEmpresa, QStringLiteral("X")); });
        accion(QStringLiteral("\"Guardar\" del cliente cambiado"), c, [&] { c->CmdGuardar->click(); });
        c->CmdModificar->click();
        QTest::keyClick(c->txtEmpresa, Qt::Key_Backspace);
        accion(QStringLiteral("\"Cancelar\" del cambio"), c, [&] { c->CmdCancelar->click(); });
        accion(QStringLiteral("\"Nuevo\""), c, [&] { c->CmdNuevo->click(); });
        accion(QStringLiteral("primera tecla tras \"Nuevo\""), c, [&] { QTest::keyClicks(c->txtNombre, QStringLiteral("P")); });
        QTest::keyClicks(c->txtNombre, QStringLiteral("RUEBA"));
        c->TxtNif->setText(QStringLiteral("12345678Z"));
        accion(QStringLiteral("\"Guardar\" del cliente nuevo"), c, [&] { c->CmdGuardar->click(); });
        script.answer(modal::Yes);
        accion(QStringLiteral("\"Eliminar\" del cliente nuevo"), c, [&] { c->CmdEliminar->click(); });
        accion(QStringLiteral("\"Nuevo\" y \"Cancelar\": \"Cancelar\""), c, [&] {
            c->CmdNuevo->click();
            dejarPasar();
            t.start();
            c->CmdCancelar->click();
        });
        accion(QStringLiteral("pestaña \"Vehículos\""), c, [&] { c->SSTab1->setCurrentIndex(1); });
        if (!c->CmdSeleccionar->isEnabled())
            std::fprintf(stderr, "the first client has no vehicle: \"Selec. para ODT\" does nothing\n");
        ODTS *o = form<ODTS>();
        accion(QStringLiteral("\"Selec. para ODT\""), o, [&] { c->CmdSeleccionar->click(); });
        script.answer(modal::No);  // "¿Desea guardar esta ODT?"
        if (o->isVisible())
            o->Unload();
        if (c->isVisible())
            c->Unload();
        dejarPasar();
    }
    script.verifyDone();
    for (const QString &nombre : orden) {
        std::printf("accion %s", qPrintable(nombre));
        for (double v : ms.value(nombre))
            std::printf(" %.2f", v);
        std::printf("\n");
    }
    std::fflush(stdout);
    return 0;
}

QString hijo(const QString &programa, const QStringList &argumentos, const QString &carpeta)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TALLER_CARPETA"), carpeta);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    if (qEnvironmentVariableIsSet("ACCIONES_TRAZA"))
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(programa, argumentos);
    if (!p.waitForFinished(600000)) {
        p.kill();
        p.waitForFinished();
        return QString();
    }
    const QString salida = QString::fromLocal8Bit(p.readAllStandardOutput());
    if (p.exitCode() != 0)
        std::fprintf(stderr, "%s %s failed:\n%s\n%s\n", qPrintable(programa), qPrintable(argumentos.join(QLatin1Char(' '))),
                     qPrintable(salida), qPrintable(QString::fromLocal8Bit(p.readAllStandardError())));
    return salida;
}

double cargaMedia()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : -1;
}

// The gendb tool beside this build's benchmark (build/tools/gendb), to make the second shape.
QString gendb()
{
    const QDir aqui(QCoreApplication::applicationDirPath());
    for (const QString &c : {aqui.filePath(QStringLiteral("../tools/gendb")), aqui.filePath(QStringLiteral("gendb"))})
        if (QFileInfo::exists(c))
            return QFileInfo(c).canonicalFilePath();
    return QString();
}

struct Build {
    QString nombre, programa;
    std::shared_ptr<QTemporaryDir> carpeta;
};

}  // namespace

int runAccionesChild(const char *which)
{
    const QString carpeta = qEnvironmentVariable("TALLER_CARPETA");
    settings::setProgramFolder(carpeta);
    numbering::setToday(Hoy);
    if (qstrcmp(which, "acciones-preparar") == 0) {
        settings::loadConf();
        addWordIndexIfMissing(settings::readRuta());
        createIndexesIfMissing(settings::readRuta());
        return 0;
    }
    return hijoAcciones(qstrcmp(which, "acciones-frio") == 0);
}

int runAccionesBench(const QStringList &args)
{
    QString fichero, antes;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--antes") && i + 1 < args.size())
            antes = args.at(++i);
        else
            fichero = args.at(i);
    }
    const auto plantilla = programaDePrueba();
    if (!plantilla)
        return 1;
    // The files are made from the template of the build compared with (the starting one): each build then brings
    // them to its own template at start-up, as it would an older file.
    const QString nuevaAntes = antes.isEmpty() ? QString()
                                               : QFileInfo(antes).dir().filePath(QStringLiteral("../programa/Nueva"));
    const QString origenPlantilla = QFileInfo::exists(nuevaAntes) ? nuevaAntes : plantilla->templatePath();
    QTemporaryDir trabajo;
    if (fichero.isEmpty())
        fichero = trabajo.filePath(QStringLiteral("grande.tvx"));
    if (!QFileInfo::exists(fichero)) {
        std::printf("Generating %s ...\n", qPrintable(fichero));
        std::fflush(stdout);
        if (!QFile::copy(origenPlantilla, fichero))
            return 1;
        QFile::setPermissions(fichero, QFile::permissions(fichero) | QFile::WriteOwner);
        generateDemoData(fichero, largeFileOptions(Hoy));
    }
    QString forma2 = fichero;
    forma2.replace(QRegularExpression(QStringLiteral("\\.tvx$")), QString());
    forma2 += QStringLiteral("-forma2.tvx");
    const QStringList formas = qEnvironmentVariableIsSet("ACCIONES_FORMAS")
        ? qEnvironmentVariable("ACCIONES_FORMAS").split(QLatin1Char(','))
        : QStringList{QStringLiteral("1"), QStringLiteral("2")};
    if (formas.contains(QStringLiteral("2")) && !QFileInfo::exists(forma2)) {
        const QString herramienta = gendb();
        std::printf("Generating %s with %s ...\n", qPrintable(forma2), qPrintable(herramienta));
        std::fflush(stdout);
        QProcess g;
        g.start(herramienta, {forma2, QStringLiteral("--large"), QStringLiteral("--shape"), QStringLiteral("2"),
                              QStringLiteral("--date"), Hoy.toString(Qt::ISODate), QStringLiteral("--nueva"),
                              origenPlantilla});
        if (herramienta.isEmpty() || !g.waitForFinished(900000) || g.exitCode() != 0) {
            std::fprintf(stderr, "gendb failed: %s\n", qPrintable(QString::fromLocal8Bit(g.readAllStandardError())));
            return 1;
        }
    }

    // Each build gets a program folder of its own (its template, its settings) and its own copies of the files.
    QList<Build> builds;
    if (!antes.isEmpty())
        builds.append({QStringLiteral("antes"), QFileInfo(antes).canonicalFilePath(), nullptr});
    builds.append({QStringLiteral("ahora"), QCoreApplication::applicationFilePath(), nullptr});
    const int procesos = qEnvironmentVariableIsSet("ACCIONES_PROCESOS") ? qEnvironmentVariableIntValue("ACCIONES_PROCESOS") : 3;
    std::printf("Carga media al empezar %.1f (8 núcleos); %d procesos de cada build, en frío con %s\n", cargaMedia(),
                procesos,
                qEnvironmentVariable("ACCIONES_FRIO") == QLatin1String("sistema") ? "echo 3 > /proc/sys/vm/drop_caches"
                                                                                 : "las páginas del fichero fuera de la caché");
    for (const QString &forma : formas) {
        const QString origen = forma == QLatin1String("2") ? forma2 : fichero;
        for (Build &b : builds) {
            b.carpeta = std::make_shared<QTemporaryDir>();
            const QString dir = b.carpeta->path();
            QDir(dir).mkpath(QStringLiteral("."));
            // The build's own template: its program folder is where its executable's "Nueva" lies.
            const QString nueva = QFileInfo(b.programa).dir().filePath(QStringLiteral("../programa/Nueva"));
            QFile::copy(QFileInfo::exists(nueva) ? nueva : plantilla->templatePath(), dir + QStringLiteral("/Nueva"));
            const QString ruta = dir + QStringLiteral("/grande.tvx");
            QFile::copy(origen, ruta);
            QFile::setPermissions(ruta, QFile::permissions(ruta) | QFile::WriteOwner);
            settings::setProgramFolder(dir);
            settings::writeRuta(ruta);
            hijo(b.programa, {QStringLiteral("acciones-preparar")}, dir);
        }
        settings::setProgramFolder(plantilla->folder());
        QMap<QString, QMap<QString, QList<double>>> calido, frio;  // build -> action -> times
        QStringList orden;
        for (int p = 0; p < procesos; ++p) {
            for (const bool enFrio : {false, true}) {
                for (Build &b : builds) {
                    const QString salida = hijo(b.programa, {enFrio ? QStringLiteral("acciones-frio") : QStringLiteral("acciones-calido")},
                                                b.carpeta->path());
                    for (const QString &l : salida.split(QLatin1Char('\n'))) {
                        if (!l.startsWith(QLatin1String("accion ")))
                            continue;
                        QStringList partes = l.mid(7).split(QLatin1Char(' '));
                        QList<double> v;
                        while (!partes.isEmpty()) {
                            bool ok = false;
                            const double x = partes.last().toDouble(&ok);
                            if (!ok)
                                break;
                            v.prepend(x);
                            partes.removeLast();
                        }
                        const QString nombre = partes.join(QLatin1Char(' '));
                        if (!orden.contains(nombre))
                            orden << nombre;
                        (enFrio ? frio : calido)[b.nombre][nombre] << v;
                    }
                }
            }
        }
        std::printf("\n### Ventana de clientes, forma %s del fichero grande (carga media %.1f)\n\n", qPrintable(forma),
                    cargaMedia());
        std::printf("| acción |");
        for (const Build &b : builds)
            std::printf(" %s: caliente, mediana ms | %s: caliente, peor ms |", qPrintable(b.nombre), qPrintable(b.nombre));
        for (const Build &b : builds)
            std::printf(" %s: en frío, mediana ms | %s: en frío, peor ms |", qPrintable(b.nombre), qPrintable(b.nombre));
        std::printf(" límite ms |\n|---|");
        for (int i = 0; i < builds.size() * 4; ++i)
            std::printf("---:|");
        std::printf("---:|\n");
        double peorCalido = 0, peorFrio = 0;
        for (const QString &nombre : orden) {
            std::printf("| %s |", qPrintable(nombre));
            for (const Build &b : builds) {
                const QList<double> v = calido.value(b.nombre).value(nombre);
                std::printf(" %.1f | %.1f |", percentil(v, 0.5), percentil(v, 1));
                if (b.nombre == QLatin1String("ahora"))
                    peorCalido = std::max(peorCalido, percentil(v, 1));
            }
            for (const Build &b : builds) {
                const QList<double> v = frio.value(b.nombre).value(nombre);
                std::printf(" %.1f | %.1f |", percentil(v, 0.5), percentil(v, 1));
                if (b.nombre == QLatin1String("ahora"))
                    peorFrio = std::max(peorFrio, percentil(v, 1));
            }
            std::printf(" %.0f / %.0f |\n", LimiteCalido, LimiteFrio);
        }
        std::printf("\nForma %s: la peor acción de esta build, %.1f ms caliente (límite %.0f) y %.1f ms en frío (límite %.0f).\n",
                    qPrintable(forma), peorCalido, LimiteCalido, peorFrio, LimiteFrio);
        std::fflush(stdout);
    }
    std::printf("\nCarga media al acabar: %.1f\n", cargaMedia());
    return 0;
}
