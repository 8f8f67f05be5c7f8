/*
 * The same test executable runs in two roles. In the parent, a Puesto starts a child with
 * "--puesto kind folder path", writes document counts to its stdin and sorts the keyword lines the
 * child prints on stdout into lists. In the child, ejecutarSiEsPuesto looks up the registered
 * Tipo, installs a handler that answers every modal prompt, prepares, and prints "listo". It then
 * alternates between polling stdin and running the Qt event loop, making documents as counts
 * arrive. Kinds must be registered before ejecutarSiEsPuesto runs, since the child looks them up
 * in its own registry.
 */
#include "otropuesto.h"

#include "platform/data/database.h"
#include "platform/modal.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMap>
#include <cstdio>
#include <poll.h>
#include <unistd.h>
#include <string>

namespace otropuesto {

namespace {

// Set in a child's environment when it stands for a workstation that reaches the file through the network.
const char *const EnLaRed = "TALLER_PUESTO_EN_LA_RED";

QMap<QString, Tipo> &tipos()
{
    // Made on first use, so registering from another file's static initialisers does not depend on
    // their order.
    static QMap<QString, Tipo> map;
    return map;
}

void decir(const char *clave, const QString &texto)
{
    // Newlines become spaces so that each message stays one line for the parent's line parser; the
    // flush gets it through the pipe at once.
    QString una = texto;
    una.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::printf("%s %s\n", clave, una.toUtf8().constData());
    std::fflush(stdout);
}

// Answers as a person in a hurry would: yes to every question, the proposal of every input box, previews
// closed; says what it was shown.
class Respuestas : public modal::Handler {
public:
    modal::Answer ask(const modal::Prompt &p, QWidget *) override
    {
        // Reports and prints are reported and closed before any button logic; the text and the
        // detail are joined by '|'.
        switch (p.kind) {
        case modal::Prompt::Report:
        case modal::Prompt::Print:
            decir("vista", p.text + QLatin1Char('|') + p.detail);
            return {modal::Cancel, QString()};
        case modal::Prompt::Input:
            // The detail is taken as the box's proposal and accepted.
            return {modal::Ok, p.detail};
        case modal::Prompt::OpenFile:
        case modal::Prompt::SaveFile:
            return {modal::Cancel, QString()};
        default:
            break;
        }
        // Only critical messages are reported; they are still answered by their buttons below.
        if (p.icon == modal::Critical)
            decir("aviso", p.text);
        // YesNoCancel gets Yes, AbortRetryIgnore gets Ignore, RetryCancel gets Retry, and anything
        // else, a single Ok for instance, gets Ok.
        switch (p.buttons) {
        case modal::YesNo:
        case modal::YesNoCancel:
            return {modal::Yes, QString()};
        case modal::AbortRetryIgnore:
            return {modal::Ignore, QString()};
        case modal::RetryCancel:
            return {modal::Retry, QString()};
        default:
            return {modal::Ok, QString()};
        }
    }
};

}  // namespace

void registrar(const QString &nombre, const Tipo &tipo)
{
    // A second kind under the same name replaces the first.
    tipos().insert(nombre, tipo);
}

int ejecutarSiEsPuesto(int argc, char **argv)
{
    // Exactly "--puesto kind folder path" after the program name; any other command line is the
    // test program itself.
    if (argc != 5 || qstrcmp(argv[1], "--puesto") != 0)
        return -1;
    // Made only in the child role, before preparar opens any window.
    QApplication app(argc, argv);
    const QString tipo = QString::fromLocal8Bit(argv[2]);
    // An unknown kind exits without "listo", so the parent's listo() gives false once the child
    // has ended.
    if (!tipos().contains(tipo)) {
        std::fprintf(stderr, "kind %s not registered\n", argv[2]);
        return 2;
    }
    const Tipo &t = tipos()[tipo];
    // A workstation on another machine: the file is reached through a network share.
    if (qEnvironmentVariableIntValue(EnLaRed) == 1)
        Database::setSimulatedNetworkShare(true);
    Respuestas respuestas;
    modal::setHandler(&respuestas);
    t.preparar(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    decir("listo", QString());
    // Between documents the workstation idles in its event loop, as the program does while it waits for its user.
    std::string leido;
    for (;;) {
        pollfd entrada{STDIN_FILENO, POLLIN, 0};
        // poll waits at most 20 ms; on a timeout or an error, events are processed so that timers
        // and queued work keep running while no request is pending.
        if (::poll(&entrada, 1, 20) <= 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            continue;
        }
        char trozo[256];
        const ssize_t n = ::read(STDIN_FILENO, trozo, sizeof trozo);
        // A read of 0 means the parent closed stdin (terminar), so the loop ends and the child
        // exits with 0.
        if (n <= 0)
            break;
        leido.append(trozo, size_t(n));
        // Input can arrive split across reads; only complete lines are handled, and the rest waits
        // in leido.
        for (std::size_t fin; (fin = leido.find('\n')) != std::string::npos;) {
            const int pedidos = std::stoi(leido.substr(0, fin));
            leido.erase(0, fin + 1);
            // A count of 0 never ends the loop: the child makes documents until it is killed and
            // reads stdin no more.
            for (int i = 0; pedidos == 0 || i < pedidos; ++i) {
                const QString numero = t.hacer();
                decir("hecho", numero);
            }
        }
    }
    // The handler is removed before respuestas goes out of scope.
    modal::setHandler(nullptr);
    return 0;
}

Puesto::Puesto(const QString &tipo, const QString &carpeta, const QString &ruta) : m_proceso(std::make_unique<QProcess>())
{
    m_proceso->setProcessChannelMode(QProcess::SeparateChannels);
    // stderr is kept apart so that it cannot break the line protocol; leer() collects it in
    // m_error.
    m_proceso->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--puesto"), tipo, carpeta, ruta});
}

Puesto::Puesto(const QString &tipo, const QString &carpeta, const QString &ruta, Acceso acceso)
    : m_proceso(std::make_unique<QProcess>())
{
    m_proceso->setProcessChannelMode(QProcess::SeparateChannels);
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // Local sets an explicit "0", which overrides a value inherited from the test's own
    // environment.
    entorno.insert(QString::fromLatin1(EnLaRed), acceso == Acceso::Red ? QStringLiteral("1") : QStringLiteral("0"));
    m_proceso->setProcessEnvironment(entorno);
    m_proceso->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--puesto"), tipo, carpeta, ruta});
}

Puesto::~Puesto()
{
    // A child still running is killed, so no process outlives its handle.
    if (m_proceso->state() != QProcess::NotRunning)
        matar();
}

void Puesto::leer()
{
    // A trailing part line stays in m_resto until its newline arrives; stderr is appended whole.
    m_resto += m_proceso->readAllStandardOutput();
    m_error += QString::fromUtf8(m_proceso->readAllStandardError());
    int fin;
    while ((fin = m_resto.indexOf('\n')) >= 0) {
        const QString linea = QString::fromUtf8(m_resto.left(fin));
        m_resto.remove(0, fin + 1);
        const int blanco = linea.indexOf(QLatin1Char(' '));
        // The key runs up to the first space; a line with an unknown key is dropped.
        const QString clave = blanco < 0 ? linea : linea.left(blanco);
        const QString texto = blanco < 0 ? QString() : linea.mid(blanco + 1);
        if (clave == QLatin1String("listo"))
            m_listo = true;
        else if (clave == QLatin1String("hecho"))
            m_hechos.append(texto);
        else if (clave == QLatin1String("vista"))
            m_vistos.append(texto);
        else if (clave == QLatin1String("aviso"))
            m_avisos.append(texto);
    }
}

bool Puesto::listo(int ms)
{
    // False when the executable could not be started at all.
    if (!m_proceso->waitForStarted(ms))
        return false;
    QElapsedTimer reloj;
    reloj.start();
    // Stops on "listo", on the timeout, or when the child ends, reading in slices of 50 ms.
    while (!m_listo && reloj.elapsed() < ms && m_proceso->state() == QProcess::Running) {
        m_proceso->waitForReadyRead(50);
        leer();
    }
    return m_listo;
}

void Puesto::pedir(int n)
{
    // pedir(3) writes "3\n"; it waits at most 5 s for the bytes to go out and does not wait for
    // the documents.
    m_proceso->write(QByteArray::number(n) + '\n');
    m_proceso->waitForBytesWritten(5000);
}

bool Puesto::esperar(int hechos, int ms)
{
    QElapsedTimer reloj;
    reloj.start();
    // Lines already buffered count at once; the target is the total made so far, not the number
    // made since the last pedir.
    leer();
    while (m_hechos.size() < hechos && reloj.elapsed() < ms && m_proceso->state() == QProcess::Running) {
        m_proceso->waitForReadyRead(50);
        leer();
    }
    return m_hechos.size() >= hechos;
}

void Puesto::matar()
{
    // Then waits and reads, so the last lines the child wrote are kept.
    m_proceso->kill();
    m_proceso->waitForFinished(10000);
    leer();
}

void Puesto::terminar()
{
    // With stdin closed, the child's read gives 0 and it leaves its loop; a child on an endless
    // count never reads again, so it is killed after 30 s.
    m_proceso->closeWriteChannel();
    if (!m_proceso->waitForFinished(30000))
        m_proceso->kill();
    m_proceso->waitForFinished(10000);
    leer();
}

QStringList Puesto::hechos()
{
    // Each accessor reads first, so lines that arrived since the last call are included.
    leer();
    return m_hechos;
}

QStringList Puesto::vistos()
{
    leer();
    return m_vistos;
}

QStringList Puesto::avisos()
{
    leer();
    return m_avisos;
}

}  // namespace otropuesto
