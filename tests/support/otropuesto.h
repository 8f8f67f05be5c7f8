// Another workstation on the same file: this test program started again as a child process that makes documents
// through the real windows, as a second copy of the program would on another workstation.
//
// The test registers the kinds of document it makes (how a workstation gets ready, how it makes one document) and
// calls ejecutarSiEsPuesto() first thing in main(). A Puesto then starts the child on the test's file; the
// child makes as many documents as it is asked for and says, one line each and at once:
//   "hecho NUMBER"    a document was made (NUMBER as the maker returns it; "" when it was refused),
//   "vista TEXT"      a report or a print was asked for (TEXT: its template and selection formula), written
//                     before the request is answered: a number there must already be in the file,
//   "aviso TEXT"      a critical message was shown.
// Questions are answered Yes (Ok for one button), input boxes with their proposal; previews are closed.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace otropuesto {

struct Tipo {
    // In the child: the program pointed at the test's folder and file, the windows' entries registered, the
    // main window shown (what the test's own fixture does for itself).
    std::function<void(const QString &carpeta, const QString &ruta)> preparar;
    // Makes one document through the windows and returns its number ("" when it was refused).
    std::function<QString()> hacer;
};

// Registers a kind under a name (before the tests run).
void registrar(const QString &nombre, const Tipo &tipo);

// First thing in main(): when this process was started as a workstation, runs it and returns its exit code; -1 for
// the test program itself.
int ejecutarSiEsPuesto(int argc, char **argv);

// Where a workstation reaches the file from: the machine that holds it, or another machine through a network share
// (in the child, the data layer's seam that makes every file behave as one on a share).
enum class Acceso { Local, Red };

// The test's handle on a workstation of its own.
class Puesto {
public:
    // Starts the child for that kind on the program folder and database file; it prepares itself and waits.
    Puesto(const QString &tipo, const QString &carpeta, const QString &ruta);
    // The same, for a workstation that reaches the file as said.
    Puesto(const QString &tipo, const QString &carpeta, const QString &ruta, Acceso acceso);
    ~Puesto();
    Puesto(const Puesto &) = delete;
    Puesto &operator=(const Puesto &) = delete;

    // The child is ready for its first document (false when it did not start or failed to prepare).
    bool listo(int ms = 60000);
    // Asks for n documents more, one after another, without waiting; 0 asks for documents without end.
    void pedir(int n);
    // Waits until the child has made that many documents in all (false on timeout or when it ended).
    bool esperar(int hechos, int ms = 120000);
    // Kills the child at once (SIGKILL) and reads what it said before.
    void matar();
    // Ends the child and waits for it.
    void terminar();

    QStringList hechos();   // numbers of the documents made, in order ("" for a refused one)
    QStringList vistos();   // what each report or print request showed, in order
    QStringList avisos();   // critical messages shown
    QString salidaDeError() const { return m_error; }

private:
    void leer();
    std::unique_ptr<QProcess> m_proceso;
    QByteArray m_resto;
    QStringList m_hechos, m_vistos, m_avisos;
    QString m_error;
    bool m_listo = false;
};

}  // namespace otropuesto
