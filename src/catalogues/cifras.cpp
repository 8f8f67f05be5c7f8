#include "cifras.h"

#include "keys.h"

#include <QLineEdit>
#include <QPointer>

namespace cifras {

void preparar(QLineEdit *box, typedbox::Kind kind, Teclas teclas, int tecleables)
{
    typedbox::attach(box, kind);
    QPointer<QLineEdit> caja(box);
    keys::onKeyPress(box, [caja, teclas, tecleables](int &k) {
        if (!caja || k < 32)
            return;
        const bool digito = k >= '0' && k <= '9';
        if ((teclas == Teclas::Digitos && !digito)
            || (teclas == Teclas::Decimales && !digito && k != ',' && k != '.')) {
            k = 0;
            return;
        }
        if (tecleables > 0 && caja->text().size() - caja->selectedText().size() >= tecleables)
            k = 0;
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
