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

class QLineEdit;
class QRadioButton;
class QVBoxLayout;
class QWidget;

// The tax-number block of the record windows: the option buttons "NIF" (chosen), "CIF" and "LIBRE" in a row
// above the box. The buttons are made here and handed back; the layout goes where the window wants it.
QVBoxLayout *BloqueNIF(QWidget *padre, QLineEdit *caja, QRadioButton *&optNif, QRadioButton *&optCif,
                       QRadioButton *&optLibre);

// The tax-number aids the record windows share.
// After a change of the box: with "NIF" chosen, a text of exactly eight characters typed by the user becomes the
// number followed by its check letter and the focus moves on to `siguiente`. A record being shown
// (`mostrando`) or a locked box is never changed.
void CompletarNIF(QLineEdit *caja, bool nifElegido, bool mostrando, QWidget *siguiente);
// Leaving the unlocked box: the check of the chosen kind runs for its messages; the box keeps its text.
void ComprobarNIFAlSalir(QLineEdit *caja, bool nifElegido, bool cifElegido);
