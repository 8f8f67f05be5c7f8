// What the window tests of the catalogues do with a number box as a user would: type into it and leave it for
// another control, and what a refusal looks like.
#pragma once

#include "scriptedmodal.h"

#include <QLineEdit>
#include <QTest>

namespace tecleo {

inline const QString NoNumero = QStringLiteral("El valor introducido no es un número válido");
inline const QString NoPorcentaje = QStringLiteral("El porcentaje debe estar entre 0 y 100");
inline const QString NoDescuento = QStringLiteral("El descuento debe ser un número entero entre 0 y 100");
inline const QString NoFecha = QStringLiteral("La fecha no es válida");

// The window must be active: the box takes the focus, its text is replaced by what is typed key by key, and the
// focus goes on to `siguiente`, which makes the box read what it holds.
inline void teclearYSalir(QLineEdit *caja, const QString &texto, QWidget *siguiente)
{
    caja->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(caja->hasFocus());
    caja->selectAll();
    if (texto.isEmpty())
        QTest::keyClick(caja, Qt::Key_Backspace);
    QTest::keyClicks(caja, texto);
    siguiente->setFocus(Qt::TabFocusReason);
}

// The next prompt is a critical message that begins with the text (a refused save may add that nothing of it
// was stored).
inline void esperarRechazo(ScriptedModal &script, const QString &mensaje)
{
    script.expect([mensaje](const modal::Prompt &p) { return p.text.startsWith(mensaje) && p.icon == modal::Critical; },
                  modal::Ok, mensaje);
}

}  // namespace tecleo
