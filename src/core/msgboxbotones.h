// A message box whose buttons carry captions of the caller's choosing, and optionally icons loaded from files
// in place of the window icon and the message icon.
#pragma once

#include <QString>
#include <QStringList>

// Shows a message box with the buttons and icon of style (buttons + icon, as modal::MsgBox takes them) and
// returns the code of the button pressed (1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No).
// Textos: entry i is the caption of the button whose code is i + 1; an empty or missing entry keeps the
// standard caption, and a caption for a button the box does not have changes nothing. An empty title gives
// the application's title. iconoVentana (16 pixels) and iconoMensaje (32 pixels) are icon files, empty for
// none; a file that cannot be loaded leaves the standard icon.
int MsgBoxBotones(const QString &Prompt, int Buttons, const QString &Title, const QString &IconoVentana,
                  const QString &IconoMensaje, const QStringList &Textos);
