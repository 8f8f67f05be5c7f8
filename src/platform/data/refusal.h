// A value refused: the messages a user is shown for a text or a value that is not one of its kind, and the
// exception that carries one to the window (Form::run shows it as a message; the action stores nothing). The typed
// boxes refuse what is typed with them (typedbox), the record set refuses a value about to be written with them.
#pragma once

#include <QString>
#include <stdexcept>

namespace refusal {

QString notANumber();     // "El valor introducido no es un número válido"
QString notAPercent();    // "El porcentaje debe estar entre 0 y 100"
QString notADate();       // "La fecha no es válida"
QString notAWhole();      // a decimal comma or point in a whole-number box
QString notADiscount();   // a discount with decimals or beyond 100
QString negative();       // a value below zero in a box that takes no sign

// A refused value: the message is what the user is shown.
class Refused : public std::runtime_error {
public:
    explicit Refused(const QString &message);
    QString message;
};

}  // namespace refusal
