/*
 * preparar attaches a number kind and, with Teclas::Cifras, passes each printable key (code 32 or
 * more) through keys::number. leer reads the value and, when it is refused, selects the box before
 * rethrowing.
 */
#include "cifras.h"

#include "keys.h"

#include <QLineEdit>

namespace cifras {

void preparar(QLineEdit *box, typedbox::Kind kind, Teclas teclas)
{
    typedbox::attach(box, kind);
    if (teclas == Teclas::Cifras)
        keys::onKeyPress(box, [](int &k) {
            if (k >= 32)
                keys::number(k);
        });
}

Decimal leer(QLineEdit *box, bool obligatoria)
{
    try {
        return typedbox::number(box, obligatoria);
    } catch (const typedbox::Refused &) {
        box->setFocus();
        box->selectAll();
        throw;
    }
}

}  // namespace cifras
