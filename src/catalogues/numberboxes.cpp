/*
 * Makes line edits typed number boxes and reads them back, sending the focus back to a box whose
 * text is refused.
 */
#include "numberboxes.h"

#include "keys.h"

#include <QLineEdit>

namespace numberboxes {

void prepare(QLineEdit *box, typedbox::Kind kind, Keys keys, typedbox::Sign sign)
{
    typedbox::attach(box, kind, sign);
    if (keys == Keys::Number)
        keys::onKeyPress(box, [box](int &k) {
            // Keys below 32 type nothing and pass untouched; the others are held to what the
            // number may take.
            if (k >= 32)
                keys::number(k, typedbox::takesSign(box));
        });
}

Decimal read(QLineEdit *box, bool required)
{
    try {
        return typedbox::number(box, required);
    } catch (const typedbox::Refused &) {
        box->setFocus();
        box->selectAll();
        // Rethrown, so the calling action stops before storing.
        throw;
    }
}

}  // namespace numberboxes
