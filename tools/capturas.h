// The screenshot tool's shared pieces: each module's windows are pictured by a function of its own file
// (capturas_<module>.cpp), run in turn on the demonstration workshop with the main window open.
#pragma once

#include <QString>
#include <functional>

class Menu;
class QWidget;

// The folder the pictures go to.
extern QString salida;
// Each window of the walk as it is on show, with the name of its picture: by default it is saved as
// salida/nombre.png; a test looks at it instead (`alMostrar`).
void guardar(QWidget *w, const QString &nombre);
extern std::function<void(QWidget *w, const QString &nombre)> alMostrar;

// The walk: a small demonstration workshop in a temporary program folder, every window opened as a user would
// and handed to guardar() as it is on show, by the scenes of each module (capturas_<module>.cpp). Returns how many
// of the window classes the program registers (FormRegistry::declaredClasses(): each class its code opens with
// form<T>()) no scene opened, each named on the error output: 0 when it ran to its end and opened every one, so that
// a new window without its scene fails the walk.
int recorrerVentanas();

// The screen the windows are shown on: 1024 x 768 (the offscreen platform's screen, set before the application
// object is made; another platform keeps its own screen).
void pantallaDe1024x768();
// The name the next report preview is saved under (empty: previews are not pictured).
extern QString *proximaVista;

void capturasCatalogos(Menu *menu);
void capturasFichas(Menu *menu);
void capturasOrdenes(Menu *menu);
void capturasFacturacionOrdenes(Menu *menu);
void capturasVentas(Menu *menu);
void capturasCompras(Menu *menu);
void capturasCobros(Menu *menu);
void capturasGruas(Menu *menu);
