#include "inicial.h"
#include "modulos.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    taller::iniciar();
    loadedForm<Inicial>();
    return app.exec();
}
