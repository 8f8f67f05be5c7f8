#include "inicial.h"
#include "modal.h"
#include "clients/registro.h"
#include "reports/registro.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvex 2007"));
    // The program ends when its own windows say so, not when the last visible window hides for a moment.
    QApplication::setQuitOnLastWindowClosed(false);
    modal::setApplicationTitle(QStringLiteral("Tarvex 2007"));
    registrarInformes();
    registrarClientes();
    loadedForm<Inicial>();
    return app.exec();
}
