// Screenshots of the program's windows for the documentation: builds a small demonstration workshop in a
// temporary program folder, opens the windows as a user would and saves each as a PNG, on a screen of 1024 x 768.
//   capturas OUTPUT_FOLDER   (run with QT_QPA_PLATFORM=offscreen)
#include "capturas.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: capturas OUTPUT_FOLDER\n");
        return 2;
    }
    pantallaDe1024x768();
    QApplication app(argc, argv);
    salida = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(salida);
    return recorrerVentanas();
}
