#include "inicial.h"
#include "modal.h"
#include "modulos.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvex 2007"));
    // The program ends when its own windows say so, not when the last visible window hides for a moment.
    QApplication::setQuitOnLastWindowClosed(false);
    modal::setApplicationTitle(QStringLiteral("Tarvex 2007"));
    // Qt's own dialogs (file dialogs, the print dialog) speak Spanish too.
    taller::enEspanol();
    taller::registrarModulos();
    loadedForm<Inicial>();
    return app.exec();
}
