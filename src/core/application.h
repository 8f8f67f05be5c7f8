// What the whole program shares: the path of the open database file and the end of the program.
#pragma once

#include <QString>
#include <functional>

// The full path of the open database file. Panel 1 of the main window's status bar shows the same path:
// setRutaBD changes both at once.
extern QString RutaBD;
void setRutaBD(const QString &path);

// "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" followed by the path.
QString connectionString(const QString &path = RutaBD);

// Ends the program: every open window gets its normal close first (with its own questions), then the
// event loop stops. Tests read programEnded() instead of losing their process.
void endProgram();
bool programEnded();
void resetProgramState();
