// Spanish tax numbers as they are typed into the record windows: the personal number (NIF: the identity
// number and its check letter) and the company number (CIF: a letter, seven digits and a control character).
// Each routine shows its own refusal messages (critical icon, OK button, the application's title).
#pragma once

#include "form.h"

#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QString>
#include <functional>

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

class DataControl;
class QVBoxLayout;
class QWidget;

// The tax-number controls of a record window: the box TxtNif and the options OptNIF, OptCIF and OptLIBRE. They are
// members of the window that has them (it derives from this beside Form); their handlers are the window's own.
struct NifControls {
    QRadioButton *OptNIF = nullptr;
    QRadioButton *OptCIF = nullptr;
    QRadioButton *OptLIBRE = nullptr;
    QLineEdit *TxtNif = nullptr;
};

// The tax-number block of the record windows: the option buttons "NIF" (chosen), "CIF" and "LIBRE" in a row
// above the box TxtNif, which the window has made. The buttons are made here; the layout goes where the window
// wants it.
QVBoxLayout *nifBlock(QWidget *parent, NifControls &nif);

// The tax-number aids the record windows share.
// After a change of the box: with "NIF" chosen, a text of exactly eight characters typed by the user becomes the
// number followed by its check letter and the focus moves on to `next`. A record being shown
// (`showing`) or a locked box is never changed.
void completeNif(QLineEdit *box, bool nifChosen, bool showing, QWidget *next);
// Leaving the unlocked box: the check of the chosen kind runs for its messages; the box keeps its text.
void checkNifOnLeaving(QLineEdit *box, bool nifChosen, bool cifChosen);

// The tax-number group of a record window: its box TxtNif, the options OptNIF and OptCIF, the record's data control
// and the box the focus moves on to when a personal number is completed. The window keeps its handlers
// (TxtNif_Change, TxtNif_LostFocus, OptNIF_Click, OptCIF_Click), each one line calling the group.
class NifGroup {
public:
    // Takes the window's controls and connects them to its handlers; a window without OptCIF_Click leaves "CIF"
    // unconnected. `data` is the window's member holding its data control, read when the box changes (the
    // control may be made after the group is connected).
    template <class W>
    void connect(W *w, DataControl *const &data, QWidget *next)
    {
        m_caja = w->TxtNif;
        m_nif = w->OptNIF;
        m_cif = w->OptCIF;
        m_datos = &data;
        m_siguiente = next;
        QObject::connect(w->OptNIF, &QRadioButton::clicked, w, w->handler([w] { w->OptNIF_Click(); }));
        if constexpr (requires { w->OptCIF_Click(); })
            QObject::connect(w->OptCIF, &QRadioButton::clicked, w, w->handler([w] { w->OptCIF_Click(); }));
        QObject::connect(w->TxtNif, &QLineEdit::textChanged, w, w->handler([w] { w->TxtNif_Change(); }));
        onLeaving(w->TxtNif, w->handler([w] { w->TxtNif_LostFocus(); }));
    }

    // The box changed: with "NIF" chosen, eight characters typed become the number with its letter (completeNif).
    void changed() const;
    // The box left: the check of the chosen kind (checkNifOnLeaving).
    void left() const;
    // "NIF" chosen: the letter of the number in the box is worked out, for its messages.
    void nifChosen() const;
    // "CIF" chosen: the number in the box is checked as a company number, for its messages.
    void cifChosen() const;

private:
    static void onLeaving(QLineEdit *box, std::function<void()> action);
    QPointer<QLineEdit> m_caja;
    QPointer<QRadioButton> m_nif, m_cif;
    DataControl *const *m_datos = nullptr;
    QPointer<QWidget> m_siguiente;
};
