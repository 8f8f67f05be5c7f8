// The program's pictures, drawn at run time: toolbar images, the window icon and the main background.
#pragma once

#include <QIcon>
#include <QPixmap>

QIcon iconoBoton(const QString &caption);
QIcon iconoPrograma();
// The main window's background for a given size.
QPixmap fondoPrincipal(const QSize &size);
