// The screenshot tool's shared pieces: each module's windows are pictured by a function of its own file
// (capturas_<module>.cpp), run in turn on the demonstration workshop with the main window open.
#pragma once

#include "form.h"

#include <QString>
#include <QStringList>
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
// and handed to guardar() as it is on show: first by the scenes of each module (capturas_<module>.cpp), then every
// other window class the program registers (FormRegistry::declaredClasses(): each class its code opens with
// form<T>()) by abrirLasDemas(), so that a new window without its scene is walked all the same. Returns how many
// registered classes could not be opened, each named on the error output: 0 when it opened every one.
int recorrerVentanas();

// The window classes of `clases` that no one has loaded yet, each opened from the main window with no data of
// an opener, handed to guardar() under its class name in lower case and closed again by Escape (its "Salir").
// Returns those it could not open (each named on the error output): its loading threw, or it did not show.
QStringList abrirLasDemas(Menu *menu, const QStringList &clases = FormRegistry::declaredClasses());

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
