/*
 * Starts Qt and the program, loads the Inicial form, runs events.
 */
#include "inicial.h"
#include "app.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app::start();
    loadedForm<Inicial>();
    return app.exec();
}
