// The screenshot tool's shared pieces: each module's windows are pictured by a function of its own file
// (capturas_<module>.cpp), run in turn on the demonstration workshop with the main window open.
#pragma once

#include <QString>

class Menu;
class QWidget;

// The folder the pictures go to.
extern QString salida;
// Saves a picture of the window as salida/nombre.png.
void guardar(QWidget *w, const QString &nombre);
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
