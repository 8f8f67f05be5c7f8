/*
 * Turns Qt key presses into character codes that a chain of handlers may change or cancel before
 * the box sees them. A KeyPress filter is installed on each box and runs its handlers in the order
 * they were added. A replaced character is sent to the box again as a new press. install builds
 * the chain from filter flags. onLostFocus runs a handler when focus leaves a box, unless the
 * window lost activation or a popup opened.
 */
#include "keys.h"

#include "typedbox.h"

#include <QFocusEvent>

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace keys {

int keyCode(const QKeyEvent *e, KeyCodeRules rules)
{
    // Enter, Backspace and Escape map to fixed codes (13, 8, 27). Tab, Delete and other keys that
    // type nothing give -1, which means the key is not a typed character.
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Escape:
        return rules.escapeTypes ? 27 : -1;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return -1;
    default:
        break;
    }
    const Qt::KeyboardModifiers mods = e->modifiers();
    if (mods & Qt::ControlModifier) {
        // Control with Alt counts as typing only when rules.altGrTypes allows it.
        if (mods & Qt::AltModifier) {
            if (!rules.altGrTypes)
                return -1;
        } else {
            // Control with a letter gives 1 to 26: Ctrl+C gives 3.
            if (rules.controlLetters && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
                return e->key() - Qt::Key_A + 1;
            return -1;
        }
    }
    if ((mods & Qt::MetaModifier) && !rules.altGrTypes)
        return -1;
    const QString text = e->text();
    if (text.isEmpty())
        return -1;
    const char16_t c = text.at(0).unicode();
    // Control characters and DEL are not typing.
    if (c < 32 || c == 127)
        return -1;
    return c;
}

namespace {

int qtKeyOf(int keyAscii)
{
    switch (keyAscii) {
    case 13: return Qt::Key_Return;
    case 8: return Qt::Key_Backspace;
    case 27: return Qt::Key_Escape;
    // For letters, Qt's key codes equal the upper-case Unicode value, so 'a' maps to Qt::Key_A.
    default: return QChar(keyAscii).toUpper().unicode();
    }
}

QLineEdit *editOf(QWidget *box)
{
    if (auto *edit = qobject_cast<QLineEdit *>(box))
        return edit;
    // An editable combo box is filtered through its line edit; a non-editable one has none.
    if (auto *combo = qobject_cast<QComboBox *>(box))
        return combo->lineEdit();
    return nullptr;
}

}  // namespace

KeyPress::KeyPress(QWidget *box) : QObject(box), m_box(box)
{
    // The hook is a child of the box, so it is deleted with the box.
    box->installEventFilter(this);
}

void KeyPress::add(KeyPressHandler handler)
{
    m_handlers.append(std::move(handler));
}

bool KeyPress::eventFilter(QObject *watched, QEvent *event)
{
    // While the replacement press is being sent, it passes to the box untouched rather than
    // through the handlers again.
    if (watched != m_box || event->type() != QEvent::KeyPress || m_resending)
        return false;
    auto *press = static_cast<QKeyEvent *>(event);
    const int typed = keyCode(press);
    if (typed < 0)
        return false;
    int keyAscii = typed;
    // Each handler sees the code left by the one before it. Zero swallows the key and stops the
    // chain.
    for (const KeyPressHandler &handler : m_handlers) {
        handler(keyAscii);
        if (keyAscii == 0)
            return true;
    }
    // An unchanged code lets the original event through.
    if (keyAscii == typed)
        return false;
    // The handler typed another character in place of this one: the box receives that one instead.
    QKeyEvent changed(QEvent::KeyPress, qtKeyOf(keyAscii), press->modifiers(), QString(QChar(keyAscii)),
                      press->isAutoRepeat(), press->count());
    m_resending = true;
    QCoreApplication::sendEvent(m_box, &changed);
    m_resending = false;
    return true;
}

KeyPress *onKeyPress(QWidget *box, KeyPressHandler handler)
{
    // One hook per box: later handlers join the same chain, so they run in the order they were
    // added.
    auto *hook = box->findChild<KeyPress *>(QString(), Qt::FindDirectChildrenOnly);
    if (!hook)
        hook = new KeyPress(box);
    hook->add(std::move(handler));
    return hook;
}

void install(QWidget *box, Filters filters)
{
    // EnterAsTab comes first: digitsOnly would otherwise turn the 13 of Enter into 0 and swallow
    // it.
    if (filters & EnterAsTab)
        onKeyPress(box, [box](int &k) { enterAsTab(k, box); });
    if (filters & UpperCase)
        onKeyPress(box, [](int &k) { upperCase(k); });
    if (filters & DigitsOnly)
        onKeyPress(box, [](int &k) { digitsOnly(k); });
    if (filters & Number) {
        onKeyPress(box, [box](int &k) {
            const QLineEdit *edit = editOf(box);
            // The sign is allowed when the box has no line edit, or when typedbox::takesSign says
            // so for the one it has.
            number(k, !edit || typedbox::takesSign(edit));
        });
    }
    if (filters & Money) {
        onKeyPress(box, [box](int &k) {
            const QLineEdit *edit = editOf(box);
            // Text and selection are read at each key, so the comma check sees the current
            // contents.
            money(k, edit ? edit->text() : QString(), edit ? edit->selectedText() : QString());
        });
    }
}

void sendTab(QWidget *from)
{
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QCoreApplication::sendEvent(from, &tab);
}

void enterAsTab(int &keyAscii, QWidget *box)
{
    if (keyAscii != 13)
        return;
    // Enter is swallowed and replaced by a Tab press sent to the same box.
    keyAscii = 0;
    sendTab(box);
}

void upperCase(int &keyAscii)
{
    if (keyAscii <= 0 || keyAscii > 0xFFFF)
        return;
    const QString upper = QString(QChar(keyAscii)).toUpper();
    // Kept as typed when upper case gives more than one character, as 'ß' gives "SS".
    if (upper.size() == 1)
        keyAscii = upper.at(0).unicode();
}

void digitsOnly(int &keyAscii)
{
    // Backspace stays allowed, so digit boxes can still be edited.
    if (keyAscii == 8 || (keyAscii >= '0' && keyAscii <= '9'))
        return;
    keyAscii = 0;
}

void number(int &keyAscii, bool sign)
{
    switch (keyAscii) {
    case 8:
    case ',':
    case '.':
    case '+':
    case ' ':
    // Separators, the plus sign and spaces, including the no-break space, pass; the minus sign
    // passes only when sign is true.
    case 0x00A0:
        return;
    case '-':
        if (!sign)
            keyAscii = 0;
        return;
    default:
        digitsOnly(keyAscii);
    }
}

void money(int &keyAscii, const QString &text, const QString &selected)
{
    // A typed point becomes the decimal comma.
    if (keyAscii == '.')
        keyAscii = ',';
    if (keyAscii == ',') {
        // A second comma is refused unless the selection holds the existing one, which it would
        // replace: in "12,5" with nothing selected, ',' gives 0.
        if (text.contains(QLatin1Char(',')) && !selected.contains(QLatin1Char(',')))
            keyAscii = 0;
        return;
    }
    digitsOnly(keyAscii);
}

namespace {

class LostFocus : public QObject {
public:
    LostFocus(QWidget *box, std::function<void()> handler) : QObject(box), m_handler(std::move(handler))
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Focus lost to window switching or to an opening popup does not count as leaving the
            // box.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                m_handler();
        }
        // The event is never consumed; the box still handles the focus change.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_handler;
};

}  // namespace

void onLostFocus(QWidget *box, std::function<void()> handler)
{
    // The filter is a child of the box, so it lives as long as the box.
    new LostFocus(box, std::move(handler));
}

}  // namespace keys
