// What assistive technology finds of a window: the boxes no label names (as its buddy) that have no accessible
// name of their own, and the buttons without caption or accessible name, each as "class objectName".
#pragma once

#include <QStringList>

class QWidget;

QStringList cajasSinNombre(QWidget *ventana);
// The same over every page of every tab control of the window.
QStringList cajasSinNombreEnPestanas(QWidget *ventana);
