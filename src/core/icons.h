// The program's pictures, drawn at run time: toolbar images, the window icon and the main background.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

QIcon buttonIcon(const QString &caption);
QIcon programIcon();
// The arrows of the button that a bar too narrow for its entries shows at its end (two chevrons pointing along
// the bar), drawn at the size shown: the style's own are pictures read from files, and the first picture read
// looks for every reader of pictures the system has.
QIcon barExtensionIcon(Qt::Orientation orientacion);
// The main window's background: a gradient from top to bottom, each line of one colour (the colour of line y of a
// window alto pixels high), and a faint wheel in the lower right corner (its picture for a radius, transparent
// around it).
QColor backgroundColor(int y, int alto);
QPixmap backgroundWheel(int radio);
// The wheel's radius in a window of that size.
int wheelRadius(const QSize &ventana);

// Pictures drawn ahead on the start-up's other thread (ahead.h) while the start-up reads the file: the toolbar pictures of those
// captions at that size, the wheel for a radius. The first to show one waits for it and takes it; it is the same
// picture as one drawn then.
void drawIconsAhead(const QStringList &captions, int lado);
void drawWheelAhead(int radio);
// How many pictures drawn ahead wait to be shown.
int pendingAheadDrawings();
