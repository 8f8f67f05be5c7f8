// Spanish tax numbers as they are typed into the record windows: the personal number (NIF: the identity
// number and its check letter) and the company number (CIF: a letter, seven digits and a control character).
// Each routine shows its own refusal messages (critical icon, OK button, the application's title).
#pragma once

#include <QString>

// The check letter of a personal number: the letter alone when soloLetra is true, otherwise the number as
// given followed by its letter. An empty number, a number of fewer than 7 characters, or one whose leading
// number has no check letter (negative, or beyond 2147483647) gives an empty text.
QString LetraNIF(const QString &numero, bool soloLetra);

// True when the text is a number followed by its correct check letter (letters in any case). A malformed
// number part is refused with a message; a wrong letter is simply false.
bool ValidarNIF(QString nif);

// True when the text is a valid company number. The caller's text is upper-cased in place, whatever the
// answer.
bool ValidarCIF(QString &cif);
