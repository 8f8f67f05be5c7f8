// Key presses of input boxes as the windows handle them: each typed character reaches the box's handler
// as a key code (13 Enter, 8 Backspace, 27 Escape, otherwise the character's code), which the handler may
// change, or set to 0 to swallow the key. Ready-made handlers give the program's usual box kinds.
#pragma once

#include <QFlags>
#include <QObject>
#include <QList>
#include <functional>

class QWidget;
class QKeyEvent;

namespace keys {

using KeyPressHandler = std::function<void(int &keyAscii)>;

enum Filter {
    EnterAsTab = 0x1,  // Enter is swallowed and the focus moves on as with Tab
    UpperCase = 0x2,   // every character becomes its upper case as it is typed
    DigitsOnly = 0x4,  // digits and Backspace pass, every other key is swallowed
    Money = 0x8,       // digits, Backspace and one decimal comma pass; a typed point becomes a comma
    Number = 0x10,     // a typed box's (typedbox): what may stand in its number passes as typed (a sign only in a
                       // box that takes one, typedbox::takesSign), letters are dropped
};
Q_DECLARE_FLAGS(Filters, Filter)

// The key-press hook of one box (a line edit or an editable combo box). Its handlers run in the order they
// were added, until one swallows the key.
class KeyPress : public QObject {
    Q_OBJECT
public:
    explicit KeyPress(QWidget *box);
    void add(KeyPressHandler handler);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_box;
    QList<KeyPressHandler> m_handlers;
    bool m_resending = false;
};

// The key code of a key press: 13 Enter, 8 Backspace, otherwise the character it types; -1 for keys that type
// nothing (arrows, Delete, Tab, function keys), which pass unfiltered. What differs between boxes is said:
// `escapeTypes` gives Escape its code 27 (the boxes' key-press handlers see it) or -1 (it passes, as the input
// control's filter wants); `controlLetters` gives Ctrl and a letter the codes 1 to 26 (the input control filters
// them) or -1 (shortcuts pass); `altGrTypes` lets Ctrl with Alt (AltGr) type its character (the input control) or
// pass it as a shortcut (the boxes' hook).
struct KeyCodeRules {
    bool escapeTypes = true;
    bool controlLetters = false;
    bool altGrTypes = false;
};
int keyCode(const QKeyEvent *e, KeyCodeRules rules = {});

// Adds a handler to the box's hook, creating the hook on first use.
KeyPress *onKeyPress(QWidget *box, KeyPressHandler handler);
// Adds the ready-made handlers of the filters to the box's hook: Enter first, then the character filters.
void install(QWidget *box, Filters filters);

// Runs the handler when the focus leaves the box for another control of its window; the focus taken by a
// message box or by another application is not leaving the box.
void onLostFocus(QWidget *box, std::function<void()> handler);

// The simulated Tab keystroke: the focus moves from the box to the next control in the tab order.
void sendTab(QWidget *from);

// The pieces of the ready-made handlers, for window handlers that add steps of their own.
void enterAsTab(int &keyAscii, QWidget *box);
void upperCase(int &keyAscii);
void digitsOnly(int &keyAscii);
// Digits, the decimal comma, the point, blanks and Backspace pass as typed (the box's reading decides what they
// mean, as for a pasted text), and a sign when `sign` (the box takes a value below zero); letters and other signs
// are dropped.
void number(int &keyAscii, bool sign);
// text is the box's text and selected the part of it that typing replaces.
void money(int &keyAscii, const QString &text, const QString &selected);

}  // namespace keys

Q_DECLARE_OPERATORS_FOR_FLAGS(keys::Filters)
