// The program's pictures, drawn at run time: toolbar images, the window icon and the main background.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

QIcon iconoBoton(const QString &caption);
QIcon iconoPrograma();
// The main window's background: a gradient from top to bottom, each line of one colour (the colour of line y of a
// window alto pixels high), and a faint wheel in the lower right corner (its picture for a radius, transparent
// around it).
QColor colorFondo(int y, int alto);
QPixmap ruedaFondo(int radio);
