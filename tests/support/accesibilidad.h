// What assistive technology finds of a window: the boxes no label names (as its buddy) that have no accessible
// name of their own, and the buttons without caption or accessible name, each as "class objectName".
#pragma once

#include <QStringList>

class QWidget;

// Which controls count: those on show in the window as it stands (the default), or every control that is not
// hidden itself, so that the boxes on every page of a tab control count whichever page is shown (a control hidden
// for good, such as a box holding a working value, does not).
enum class ControlesContados { Visibles, NoOcultos };

QStringList cajasSinNombre(QWidget *ventana, ControlesContados contados = ControlesContados::Visibles);
// The same over every page of every tab control of the window.
QStringList cajasSinNombreEnPestanas(QWidget *ventana);
