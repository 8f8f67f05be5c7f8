// The number boxes of the catalogue windows. Each reads what is typed in it one way (typedbox): leaving the box
// shows back the value as it will be stored, or refuses a text that is not a value of its kind; a save reads the
// box again and refuses the same text.
#pragma once

#include "typedbox.h"

class QLineEdit;

namespace numberboxes {

// The keys a number box lets through, besides Backspace, Enter and the keys that type nothing.
enum class Keys {
    All,     // every key
    Number, // what may stand in the box's number, as typed (keys::Number): letters are dropped, and a sign
            // unless the box takes one
};

// Makes the box a number box of the kind and sign, with the keys it lets through. Typed and pasted text are held
// alike to what the kind's values take, and read alike when the box is left.
void prepare(QLineEdit *box, typedbox::Kind kind, Keys keys, typedbox::Sign sign = typedbox::Sign::None);

// The value the box holds, read as its kind. A text that is not a value (or an empty box when `required`) is
// refused: the focus goes back to the box and typedbox::Refused is thrown, so the action stores nothing.
Decimal read(QLineEdit *box, bool required = false);

}  // namespace numberboxes
