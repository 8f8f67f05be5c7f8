/*
 * A masked entry box: a line edit wrapped in a widget that filters typed keys by the kind of input
 * (text, whole number, decimal, date, time), checks the value against numeric or date bounds when
 * the focus leaves, and loads and saves its settings through a property bag. A key press goes from
 * MaskEdBox to maskEdKeyPress, which emits KeyDown, runs FiltrarTecla, emits KeyPress and then
 * lets the box type the key, changed or not. Leaving the box goes through maskEdLostFocus, exento
 * and Validar; a refusal shows a message and takes the focus back, while the file-wide counter
 * devolviendoFoco silences the other boxes' checks and a TragaClic swallows the click that caused
 * it. Bounds are stored as given and turned into numbers or dates on each read; setting one bound
 * past the other moves the other along, with m_ajustando stopping the recursion.
 */
#include "opcentrada.h"

#include "format.h"
#include "keys.h"
#include "modal.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

// The inner line edit: it hands its keys and focus changes to the control that owns it.
class MaskEdBox : public QLineEdit {
public:
    // The box is a child of its owner; m_owner stays set until the owner's destructor calls
    // soltar.
    explicit MaskEdBox(OpcEntrada *owner) : QLineEdit(owner), m_owner(owner) {}
    // The owner is going away: from now on the box behaves as a plain line edit.
    void soltar() { m_owner = nullptr; }
    // The line edit's own key handling, bypassing the owner: maskEdKeyPress uses it to type a key,
    // the original one or a replaced one.
    void teclaBase(QKeyEvent *e) { QLineEdit::keyPressEvent(e); }

protected:
    // Every press goes to the owner first, which decides whether and what the box types.
    void keyPressEvent(QKeyEvent *e) override
    {
        if (m_owner)
            m_owner->maskEdKeyPress(e);
        else
            QLineEdit::keyPressEvent(e);
    }
    // The base handling runs first, then the owner emits KeyUp.
    void keyReleaseEvent(QKeyEvent *e) override
    {
        QLineEdit::keyReleaseEvent(e);
        if (m_owner)
            m_owner->maskEdKeyRelease(e);
    }
    // Records whether the focus came from a mouse press, so that the mousePressEvent which follows
    // knows it is the click that entered the box.
    void focusInEvent(QFocusEvent *e) override
    {
        m_entraConClic = e->reason() == Qt::MouseFocusReason;
        QLineEdit::focusInEvent(e);
        if (m_owner)
            m_owner->maskEdGotFocus(e->reason());
    }
    // The owner's check runs after the line edit's own focus-out handling.
    void focusOutEvent(QFocusEvent *e) override
    {
        QLineEdit::focusOutEvent(e);
        if (m_owner)
            m_owner->maskEdLostFocus(e->reason());
    }
    // A click into a masked box ("__/__/____") leaves the caret where typing goes on: a click past the first
    // empty place puts it at that place (the first one of an empty box); a click on a place before it stays
    // there, to mend what was typed. The click that enters a box with no empty place keeps it all selected, as
    // entering it by Tab does (SelectWhenFocus), so that what is typed replaces it.
    void mousePressEvent(QMouseEvent *e) override
    {
        // std::exchange reads and clears the flag in one step, so only the first press after a
        // click-in counts as entering.
        const bool entrando = std::exchange(m_entraConClic, false);
        QLineEdit::mousePressEvent(e);
        // Left alone: plain boxes, boxes without a mask, other buttons, Shift-clicks and a press
        // that leaves text selected.
        if (!m_owner || inputMask().isEmpty() || e->button() != Qt::LeftButton
            || (e->modifiers() & Qt::ShiftModifier) || hasSelectedText())
            return;
        // The index of the first unfilled place, or -1 when all are filled; "12/0_/____" gives 4,
        // so a click at position 8 moves the caret back to 4.
        const int vacio = int(displayText().indexOf(QLatin1Char('_')));
        if (vacio >= 0 && cursorPosition() > vacio)
            setCursorPosition(vacio);
        else if (vacio < 0 && entrando && m_owner->SelectWhenFocus())
            m_owner->seleccionarTodo();
    }

private:
    // Set by focusInEvent and consumed by the next mousePressEvent.
    bool m_entraConClic = false;
    // Null after soltar; every forwarding checks it.
    OpcEntrada *m_owner;
};

namespace {

// The only separator the decimal kind types: FiltrarTecla turns both '.' and ',' into it.
const QChar separadorDecimal = QLatin1Char(',');
// The blank character of the Qt mask (after ";" in mascaraQt); ClipText drops it from the shown
// text.
const QChar sinRellenar = QLatin1Char('_');

// While a box gives the focus back to itself after a refusal, the boxes that lose the focus on the way
// check nothing: the user has not left them.
int devolviendoFoco = 0;

// Invalid by default, in which case today() takes the system date; shared by every OpcEntrada.
QDate hoyFijadoEntrada;

// After a refusal caused by a click on another control, that click goes nowhere: the control that was
// clicked does not act on it.
class TragaClic : public QObject {
public:
    // Made with new after a refusal; parented to the application and watching every object's
    // events, it deletes itself after the swallowed click ends.
    TragaClic() : QObject(qApp) { qApp->installEventFilter(this); }

protected:
    // Only events for widgets count: the first press or double click is swallowed and remembered,
    // and the release that follows is swallowed too and ends the filter.
    bool eventFilter(QObject *receptor, QEvent *e) override
    {
        if (!receptor->isWidgetType())
            return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // A second press without a release in between is let through and ends the filter.
            if (m_pulsado) {
                // A new click: the one being swallowed has ended long ago.
                terminar();
                return false;
            }
            m_pulsado = true;
            return true;
        case QEvent::MouseButtonRelease:
            terminar();
            return true;
        default:
            return false;
        }
    }

private:
    // Removes the filter before deleting, so each TragaClic swallows at most one press and its
    // release.
    void terminar()
    {
        qApp->removeEventFilter(this);
        deleteLater();
    }
    bool m_pulsado = false;
};

// A number 0 or false is not empty; only an invalid or null variant or an empty string is.
bool esVacio(const QVariant &valor)
{
    return !valor.isValid() || valor.isNull() || (valor.typeId() == QMetaType::QString && valor.toString().isEmpty());
}

// A numeric variant is taken as it is; any other is read as text by fmt::parseNumber, and its
// empty answer means no number.
std::optional<double> leerNumero(const QVariant &valor)
{
    if (esVacio(valor))
        return std::nullopt;
    if (fmt::isNumeric(valor))
        return valor.toDouble();
    return fmt::parseNumber(valor.toString());
}

// A date or date-time variant gives its date only when valid; any other value is read as a
// day/month/year text.
std::optional<QDate> AFecha(const QVariant &valor)
{
    if (esVacio(valor))
        return std::nullopt;
    if (valor.typeId() == QMetaType::QDate || valor.typeId() == QMetaType::QDateTime) {
        const QDate fecha = valor.toDate();
        return fecha.isValid() ? std::optional<QDate>(fecha) : std::nullopt;
    }
    return fmt::parseSpanishDate(valor.toString());
}

// A number as bounds are written in messages: a leading blank unless negative, a decimal point, no grouping.
QString textoLimite(double valor)
{
    // -0.0 compares equal to 0, so assigning 0 drops the sign; 2147483647 is written " 2147483647"
    // and -2.5 as "-2.5".
    if (valor == 0)
        valor = 0;  // no "-0"
    const QString texto = QString::number(valor, 'g', 15);
    return valor >= 0 ? QLatin1Char(' ') + texto : texto;
}

// The line edit's mask for a mask of ours; marcadores receives, for each shown position, whether it takes a
// typed character (true) or shows a literal (false).
QString mascaraQt(const QString &mascara, QList<bool> *marcadores = nullptr)
{
    // An empty mask gives an empty Qt mask, which removes the line edit's mask.
    if (mascara.isEmpty())
        return QString();
    // The characters a Qt input mask treats as special; a literal one of ours is written with a
    // backslash before it.
    static const QString especiales = QStringLiteral("AaNnXx90Dd#HhBb<>!\\[]{};");
    QString qt;
    for (int i = 0; i < mascara.size(); ++i) {
        QChar c = mascara.at(i);
        QChar marcador;
        // Each placeholder of ours becomes a Qt one: '9', 'A', 'N' and 'X' require a digit,
        // letter, letter-or-digit or any character, while '0', 'a', 'n' and 'x' only allow one.
        switch (c.unicode()) {
        case u'#': marcador = QLatin1Char('9'); break;
        case u'9': marcador = QLatin1Char('0'); break;
        case u'?': marcador = QLatin1Char('A'); break;
        case u'A': marcador = QLatin1Char('N'); break;
        case u'a': marcador = QLatin1Char('n'); break;
        case u'&': marcador = QLatin1Char('X'); break;
        case u'C': marcador = QLatin1Char('x'); break;
        // Case switches pass through unchanged and are not shown positions, so marcadores stays
        // aligned with displayText.
        case u'>':
        case u'<':
            qt += c;
            continue;
        // A backslash makes the next character a literal; a trailing backslash is kept as a
        // literal itself.
        case u'\\':
            if (i + 1 < mascara.size())
                c = mascara.at(++i);
            break;
        default:
            break;
        }
        if (!marcador.isNull()) {
            qt += marcador;
        } else {
            if (especiales.contains(c))
                qt += QLatin1Char('\\');
            qt += c;
        }
        if (marcadores)
            marcadores->append(!marcador.isNull());
    }
    // ";_" makes "_" the blank; "##/##/####" becomes "99/99/9999;_" with marcadores true, true,
    // false, true, true, false and four times true.
    return qt + QLatin1Char(';') + sinRellenar;
}

// The date and time kinds get fixed masks; any other kind gets none, which removes the mask.
QString AjustarMascara(int tipo)
{
    switch (tipo) {
    case OpcEntrada::TipoFecha: return QStringLiteral("##/##/####");
    case OpcEntrada::TipoHora: return QStringLiteral("##:##");
    default: return QString();
    }
}

// A date typed as bare digits (d/dd + mm + yy/yyyy), completed to day/month/year; "" when it makes no date.
QString CompletarFecha(const QString &tecleado, const QString &mascara)
{
    // Completion runs only on a text without "/" that does not already read as a date; a masked
    // date box's ClipText never holds "/", so it always runs there.
    QString s = tecleado.trimmed();
    if (!s.contains(QLatin1Char('/')) && !fmt::parseSpanishDate(s)) {
        QString dia, mes, anio;
        const int n = int(s.size());
        // "150324" (six characters) gives day "15", month "03", year "24"; "10324" gives day "1",
        // padded to "01" below.
        if (n == 5 || n == 6) {
            anio = s.right(2);
            mes = s.mid(n - 4, 2);
            dia = s.left(n - 4);
            // A two-digit year takes its century from the usual rule unless the mask wants two digits.
            const int barra = int(mascara.indexOf(QLatin1Char('/'), 3));
            const QString grupoAnio = barra >= 0 ? mascara.mid(barra + 1) : mascara;
            if (grupoAnio.size() != anio.size()) {
                if (const auto enero = fmt::parseSpanishDate(QStringLiteral("01/01/") + anio))
                    anio = QString::number(enero->year());
            }
        } else if (n == 7 || n == 8) {
            // "15032024" gives "15/03/2024"; "1032024" gives "01/03/2024".
            anio = s.right(4);
            mes = s.mid(n - 6, 2);
            dia = s.left(n - 6);
        }
        // A one-digit day is written with two, so that the date fits the box.
        if (dia.size() == 1)
            dia.prepend(QLatin1Char('0'));
        s = dia + QLatin1Char('/') + mes + QLatin1Char('/') + anio;
    }
    // Any other length leaves day, month and year empty, "//" reads as no date and the answer is
    // "".
    return fmt::parseSpanishDate(s) ? s : QString();
}

bool esDigito(int k)
{
    return k >= '0' && k <= '9';
}

}  // namespace

// The box fills the widget with no margins and is its focus proxy, so focusing the control focuses
// the box.
OpcEntrada::OpcEntrada(QWidget *parent) : QWidget(parent), m_box(new MaskEdBox(this))
{
    m_box->setObjectName(QStringLiteral("MaskEd"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_box);
    setFocusProxy(m_box);
    m_box->setMaxLength(m_maxLength);
    // setText and aplicarMascara run under m_updating, so Change is raised only by typing and
    // cambiarSigno, not by the program setting the text or mask.
    connect(m_box, &QLineEdit::textChanged, this, [this] {
        if (!m_updating)
            emit Change();
    });
}

// The box is destroyed as a child after this body has run; releasing it first keeps its late
// events from reaching this object.
OpcEntrada::~OpcEntrada()
{
    m_box->soltar();
}

QLineEdit *OpcEntrada::MaskEd() const
{
    return m_box;
}

// Applies to every OpcEntrada; an invalid date puts back the system date.
void OpcEntrada::setToday(const QDate &fecha)
{
    hoyFijadoEntrada = fecha;
}

QDate OpcEntrada::today()
{
    return hoyFijadoEntrada.isValid() ? hoyFijadoEntrada : QDate::currentDate();
}

// ---- Properties

void OpcEntrada::setTypeInput(int tipo)
{
    // The same kind changes nothing; another kind replaces the mask with that kind's fixed one
    // (none for text and numbers) and clears the text.
    if (tipo == m_typeInput)
        return;
    m_typeInput = tipo;
    setMask(AjustarMascara(tipo));
    setText(QString());
}

// Empty or unreadable values give ""; the whole kind gives an int, or "" outside the 32-bit range;
// the decimal kind a double; other kinds fmt::val of the text.
QVariant OpcEntrada::ANumero(const QVariant &valor) const
{
    const auto numero = leerNumero(valor);
    if (!numero)
        return QString();
    switch (m_typeInput) {
    case TipoEntero: {
        // Whole numbers round halves to the even one.
        const double entero = std::nearbyint(*numero);
        if (entero < std::numeric_limits<qint32>::min() || entero > std::numeric_limits<qint32>::max())
            return QString();
        return int(entero);
    }
    case TipoDecimal:
        return *numero;
    default:
        return fmt::val(valor.toString());
    }
}

// The stored bound is converted by the current kind on every read, so a bound of 2.6 reads 3 for
// the whole kind and 2.6 for the decimal kind.
QVariant OpcEntrada::MinNum() const
{
    return ANumero(m_minNum);
}

QVariant OpcEntrada::MaxNum() const
{
    return ANumero(m_maxNum);
}

void OpcEntrada::setMinNum(const QVariant &valor)
{
    fijarLimite(true, valor);
}

void OpcEntrada::setMaxNum(const QVariant &valor)
{
    fijarLimite(false, valor);
}

// An empty or unreadable value clears the bound to "", meaning no bound; otherwise a bound
// crossing the other first moves the other to the same value, e.g. with maximum 10, setMinNum(15)
// sets the maximum to 15 and then the minimum to 15.
void OpcEntrada::fijarLimite(bool inferior, const QVariant &valor)
{
    QVariant &limite = inferior ? m_minNum : m_maxNum;
    if (!leerNumero(valor)) {
        limite = QString();
        return;
    }
    // m_ajustando stops the inner call from comparing again and bouncing back; the raw value is
    // stored, not its converted form.
    if (!m_ajustando) {
        const auto nuevo = leerNumero(ANumero(valor));
        const auto otro = leerNumero(inferior ? MaxNum() : MinNum());
        if (nuevo && otro && (inferior ? *nuevo > *otro : *otro > *nuevo)) {
            QScopedValueRollback ajustando(m_ajustando, true);
            fijarLimite(!inferior, valor);
        }
    }
    limite = valor;
}

// Codes 1 to 15 give a date relative to today(); any other code gives the fixed value as a date,
// or "" when it is none.
QVariant OpcEntrada::FechaRelativa(const QVariant &fija, int codigo)
{
    if (codigo < 1 || codigo > 15) {
        const auto fecha = AFecha(fija);
        return fecha ? QVariant(*fecha) : QVariant(QString());
    }
    const QDate h = today();
    // Codes 1 to 5 are today, first and last day of the month, first and last day of the year; 6
    // to 15 take base (code-4)/2, so 6 and 7 are today, 14 and 15 the year's last day.
    const int base = codigo <= 5 ? codigo : (codigo - 4) / 2;
    QDate fecha;
    switch (base) {
    case 1: fecha = h; break;
    case 2: fecha = QDate(h.year(), h.month(), 1); break;
    case 3: fecha = QDate(h.year(), h.month(), h.daysInMonth()); break;
    case 4: fecha = QDate(h.year(), 1, 1); break;
    default: fecha = QDate(h.year(), 12, 31); break;
    }
    // An even code adds a day and an odd one takes one away: code 9 is the first of the month
    // minus one, the previous month's last day; 14 is 1 January of next year.
    if (codigo > 5)
        fecha = fecha.addDays(codigo % 2 == 0 ? 1 : -1);
    return fecha;
}

// A relative code wins over the fixed date.
QVariant OpcEntrada::MinDate() const
{
    return FechaRelativa(m_minDate, m_minDateVar);
}

QVariant OpcEntrada::MaxDate() const
{
    return FechaRelativa(m_maxDate, m_maxDateVar);
}

// Compared with MaxDate(), which may be relative; a later lower date first moves the upper one to
// the same value.
void OpcEntrada::setMinDate(const QVariant &valor)
{
    const auto nueva = AFecha(valor);
    if (!nueva) {
        m_minDate = QString();
        return;
    }
    if (!m_ajustando) {
        const auto maxima = AFecha(MaxDate());
        if (maxima && *nueva > *maxima) {
            QScopedValueRollback ajustando(m_ajustando, true);
            setMaxDate(valor);
        }
    }
    m_minDate = valor;
}

void OpcEntrada::setMaxDate(const QVariant &valor)
{
    const auto nueva = AFecha(valor);
    if (!nueva) {
        m_maxDate = QString();
        return;
    }
    if (!m_ajustando) {
        // Against the fixed lower date only, not a relative one.
        const auto minima = AFecha(m_minDate);
        if (minima && *minima > *nueva) {
            QScopedValueRollback ajustando(m_ajustando, true);
            setMinDate(valor);
        }
    }
    m_maxDate = valor;
}

// Choosing another code clears the fixed date; the same code keeps it.
void OpcEntrada::setMinDateVar(int codigo)
{
    if (codigo == m_minDateVar)
        return;
    m_minDateVar = codigo;
    m_minDate = QString();
}

void OpcEntrada::setMaxDateVar(int codigo)
{
    if (codigo == m_maxDateVar)
        return;
    m_maxDateVar = codigo;
    m_maxDate = QString();
}

int OpcEntrada::MaxLength() const
{
    return m_box->maxLength();
}

// With a mask the box's length follows the mask, so the length is only remembered and applied when
// aplicarMascara removes the mask.
void OpcEntrada::setMaxLength(int longitud)
{
    m_maxLength = longitud;
    if (m_mask.isEmpty())
        m_box->setMaxLength(longitud);
}

// The selection's start, or the caret when nothing is selected.
int OpcEntrada::SelStart() const
{
    return m_box->hasSelectedText() ? m_box->selectionStart() : m_box->cursorPosition();
}

void OpcEntrada::setSelStart(int inicio)
{
    m_box->setCursorPosition(inicio);
}

int OpcEntrada::SelLength() const
{
    return m_box->hasSelectedText() ? m_box->selectionLength() : 0;
}

void OpcEntrada::setSelLength(int longitud)
{
    m_box->setSelection(SelStart(), longitud);
}

QString OpcEntrada::SelText() const
{
    return m_box->selectedText();
}

// Inserts at the caret, replacing any selection.
void OpcEntrada::setSelText(const QString &texto)
{
    m_box->insert(texto);
}

void OpcEntrada::setMask(const QString &mascara)
{
    m_mask = mascara;
    aplicarMascara();
}

// setInputMask can rewrite the text; m_updating keeps that from raising Change.
void OpcEntrada::aplicarMascara()
{
    QScopedValueRollback actualizando(m_updating, true);
    m_box->setInputMask(mascaraQt(m_mask));
    if (m_mask.isEmpty())
        m_box->setMaxLength(m_maxLength);
}

// The shown text, with the mask's literals and blanks: an unfinished date reads "12/0_/____".
QString OpcEntrada::Text() const
{
    return m_box->displayText();
}

void OpcEntrada::setText(const QString &texto)
{
    QScopedValueRollback actualizando(m_updating, true);
    m_box->setText(texto);
}

// Only the characters typed into input places: "12/03/2024" gives "12032024" and an untouched date
// box gives "".
QString OpcEntrada::ClipText() const
{
    if (m_mask.isEmpty())
        return m_box->text();
    QList<bool> marcadores;
    mascaraQt(m_mask, &marcadores);
    const QString mostrado = m_box->displayText();
    QString tecleado;
    for (int i = 0; i < mostrado.size() && i < marcadores.size(); ++i) {
        if (marcadores.at(i) && mostrado.at(i) != sinRellenar)
            tecleado += mostrado.at(i);
    }
    return tecleado;
}

// Set on the inner box too, since it is the one that takes the focus.
void OpcEntrada::setAccessibleName(const QString &nombre)
{
    QWidget::setAccessibleName(nombre);
    m_box->setAccessibleName(nombre);
}

// ---- Keys

void OpcEntrada::maskEdKeyPress(QKeyEvent *e)
{
    // KeyDown is raised for every press, before the filter and even for keys it refuses.
    emit KeyDown(e->key(), e->modifiers());
    // Escape passes; Ctrl and a letter reach the filter (which lets the clipboard's keys through).
    int tecla = keys::keyCode(e, {.escapeTypes = false, .controlLetters = true, .altGrTypes = true});
    // A key with no character code (negative) goes straight to the line edit, with no filter and
    // no KeyPress.
    if (tecla < 0) {
        m_box->teclaBase(e);
        return;
    }
    const int original = tecla;
    // Cleared first, so only an Enter of this same press sends a Tab.
    m_tabPendiente = false;
    if (!FiltrarTecla(tecla))
        return;
    // A KeyPress handler may destroy the control.
    QPointer<OpcEntrada> vivo(this);
    emit KeyPress(tecla);
    if (!vivo)
        return;
    // Enter becomes a Tab sent to the box, so the focus moves on as Tab would move it.
    if (m_tabPendiente) {
        m_tabPendiente = false;
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(m_box, &tab);
        return;
    }
    // A key the filter turned to 0 is not typed.
    if (tecla == 0)
        return;
    // An unchanged key passes its own event, modifiers included (Ctrl+C keeps working); a changed
    // one (an upper-cased letter, '.' turned to ',') is typed from a new event carrying only its
    // text and Shift.
    if (tecla == original) {
        m_box->teclaBase(e);
    } else {
        QKeyEvent cambiada(QEvent::KeyPress, Qt::Key_unknown, e->modifiers() & Qt::ShiftModifier,
                           QString(QChar(char16_t(tecla))));
        m_box->teclaBase(&cambiada);
    }
}

void OpcEntrada::maskEdKeyRelease(QKeyEvent *e)
{
    emit KeyUp(e->key(), e->modifiers());
}

// Returns false for a refused key, with KeyAscii set to 0; true lets the key go on, perhaps
// changed or set to 0.
bool OpcEntrada::FiltrarTecla(int &KeyAscii)
{
    const QString texto = m_box->text();
    // One-based: "12,5" gives 3.
    const int separador = int(texto.indexOf(separadorDecimal)) + 1;  // 0 when there is none

    // Enter (13) is never typed: it asks for a Tab; Backspace (8) always passes.
    if (KeyAscii == 13) {
        KeyAscii = 0;
        m_tabPendiente = true;
        return true;
    }
    if (KeyAscii == 8)
        return true;

    // The minus key changes the sign of a number typed; any other key is refused.
    const auto signo = [&] {
        // On an empty box the '-' is typed, so a number can begin with it; on a non-empty one it
        // flips the sign and is not typed.
        if (KeyAscii == '-') {
            if (!texto.isEmpty()) {
                cambiarSigno();
                KeyAscii = 0;
            }
            return true;
        }
        KeyAscii = 0;
        return false;
    };

    switch (m_typeInput) {
    case TipoTexto:
        // LUCase 1 upper-cases, 2 lower-cases, any other value keeps the key; the text kind takes
        // every key.
        if (m_luCase == 1)
            KeyAscii = QChar(char16_t(KeyAscii)).toUpper().unicode();
        else if (m_luCase == 2)
            KeyAscii = QChar(char16_t(KeyAscii)).toLower().unicode();
        return true;
    case TipoEntero:
        if (esDigito(KeyAscii))
            return true;
        return signo();
    case TipoDecimal:
        if (KeyAscii == ',' || KeyAscii == '.')
            KeyAscii = separadorDecimal.unicode();
        if (esDigito(KeyAscii)) {
            // Decimals are counted after the separator wherever the caret is: with Dec 2, "12,34"
            // (size 5, separator 3) has 2 and refuses another digit.
            if (separador > 0 && texto.size() - separador >= m_dec) {
                KeyAscii = 0;
                return false;
            }
            return true;
        }
        if (KeyAscii == separadorDecimal.unicode()) {
            // The separator is taken once, and only when Dec allows decimals.
            if (m_dec != 0 && separador == 0)
                return true;
            KeyAscii = 0;
            return false;
        }
        return signo();
    // Date and time kinds take every key; their masks limit what is typed.
    default:
        return true;
    }
}

// The minus key on a box that holds a number: the same number with the other sign, caret at the end. This
// is a change the user made, so it raises Change.
void OpcEntrada::cambiarSigno()
{
    // Change is raised here because the box's text is set outside m_updating.
    const QString texto = m_box->text();
    QString cambiado;
    const auto numero = fmt::parseNumber(texto);
    // A whole number within 32 bits is rounded and negated through qint64: "12" gives "-12" and
    // "0" gives "0"; other texts toggle a leading '-': "3,5" gives "-3,5".
    if (m_typeInput == TipoEntero && numero && std::abs(*numero) <= std::numeric_limits<qint32>::max())
        cambiado = QString::number(-qint64(std::nearbyint(*numero)));
    else if (texto.startsWith(QLatin1Char('-')))
        cambiado = texto.mid(1);
    else
        cambiado = QLatin1Char('-') + texto;
    m_box->setText(cambiado);
    m_box->setCursorPosition(int(cambiado.size()));
}

// ---- Focus and the check

void OpcEntrada::seleccionarTodo()
{
    // Selects the shown text, mask literals and blanks included.
    m_box->setSelection(0, int(m_box->displayText().size()));
}

void OpcEntrada::maskEdGotFocus(Qt::FocusReason reason)
{
    // The window becoming active again (a message box closed, the user came back from another program)
    // does not count as entering the box.
    const bool regreso = reason == Qt::ActiveWindowFocusReason && m_enPausa;
    m_enPausa = false;
    if (regreso)
        return;
    // Popup focus changes and focus moves during a refusal's return are not entries either, so
    // GotFocus is not raised for them.
    if (reason == Qt::PopupFocusReason || devolviendoFoco > 0)
        return;
    if (m_selectWhenFocus)
        seleccionarTodo();
    emit GotFocus();
}

bool OpcEntrada::exento() const
{
    // True when the focus may go where it goes without a check: inside this same control, to a
    // control tagged "canfocus" (any case), or to an OpcEntrada with this one's non-empty object
    // name.
    QWidget *foco = QApplication::focusWidget();
    if (!foco)
        return false;
    QWidget *control = foco;
    // Climbs from the focus widget up to its window, so that an OpcEntrada's inner box counts as
    // the OpcEntrada.
    for (QWidget *w = foco; w && !w->isWindow(); w = w->parentWidget()) {
        if (qobject_cast<OpcEntrada *>(w)) {
            control = w;
            break;
        }
    }
    if (control == this)
        return true;
    if (control->property("Tag").toString().compare(QLatin1String("canfocus"), Qt::CaseInsensitive) == 0)
        return true;
    return !objectName().isEmpty() && control->objectName() == objectName();
}

void OpcEntrada::maskEdLostFocus(Qt::FocusReason reason)
{
    // The window losing the activation (a message box opening, another program, the window closing) is not
    // leaving the box.
    if (reason == Qt::ActiveWindowFocusReason) {
        m_enPausa = true;
        return;
    }
    // No check while a popup takes the focus, a refusal is giving it back, or the application
    // closes.
    if (reason == Qt::PopupFocusReason || devolviendoFoco > 0 || QCoreApplication::closingDown())
        return;
    QWidget *destino = QApplication::focusWidget();
    // Only a move to a visible widget in this same visible window is checked.
    if (!destino || destino->window() != window() || !window()->isVisible() || !isVisible())
        return;

    QPointer<OpcEntrada> vivo(this);
    if (!exento()) {
        QString mensaje;
        const bool valido = Validar(mensaje);
        if (!vivo)
            return;
        // With AllowMsgBox off a refusal is mostly reported by ErrorValidacion instead and the
        // focus moves on, raising LostFocus.
        if (!valido && m_allowMsgBox) {
            {
                // The counter covers both the focus coming back and the message box opening, so no
                // box checks or raises its focus events meanwhile.
                QScopedValueRollback devolviendo(devolviendoFoco, devolviendoFoco + 1);
                m_box->setFocus(Qt::OtherFocusReason);
                modal::MsgBox(mensaje, modal::Information);
            }
            if (!vivo)
                return;
            if (m_selectWhenFocus)
                seleccionarTodo();
            // The click that caused leaving must not act on the control it hit.
            if (reason == Qt::MouseFocusReason)
                new TragaClic;
            // A refused box stays focused and does not raise LostFocus.
            return;
        }
    }
    emit LostFocus();
}

bool OpcEntrada::rechazar(int codigo, const QString &mensaje, QString &aMostrar)
{
    // Returns what Validar returns: false with the message to show when boxes are allowed;
    // otherwise the code goes out as text with ErrorValidacion and the value counts as valid.
    if (m_allowMsgBox) {
        aMostrar = mensaje;
        return false;
    }
    emit ErrorValidacion(QString::number(codigo), mensaje);
    return true;
}

bool OpcEntrada::Validar(QString &mensaje)
{
    // ClipText, so a mask with only blanks counts as empty; AllowEmpty decides, with no code and
    // no signal.
    if (ClipText().isEmpty()) {
        if (!m_allowEmpty) {
            mensaje = QStringLiteral("No puede dejar los datos en blanco");
            return false;
        }
        return true;
    }
    const QString valor = Text();

    switch (m_typeInput) {
    case TipoEntero:
    case TipoDecimal: {
        const auto minimo = leerNumero(MinNum());
        const auto maximo = leerNumero(MaxNum());
        // With no bounds any text passes, and the whole-number rewrite below is skipped.
        if (!minimo && !maximo)
            return true;
        // A text that is no number (a lone minus sign) is outside any bound.
        const QVariant numero = ANumero(valor);
        const auto n = leerNumero(numero);
        int codigo = 0;
        QString texto;
        // Codes: 1 maximum only, 2 minimum only, 3 both; with bounds 1 and 10, "12" is refused
        // with "Rango  1... 10", each bound bringing its own leading blank.
        if (maximo && !minimo) {
            if (!n || *n > *maximo) {
                codigo = 1;
                texto = (m_typeInput == TipoEntero ? QStringLiteral("El numero debe ser igual o menor que")
                                                   : QStringLiteral("El numero debe ser igual o menor que "))
                        + textoLimite(*maximo);
            }
        } else if (minimo && !maximo) {
            if (!n || *n < *minimo) {
                codigo = 2;
                texto = QStringLiteral("El numero debe ser igual o mayor que ") + textoLimite(*minimo);
            }
        } else if (!n || *n < *minimo || *n > *maximo) {
            codigo = 3;
            texto = QStringLiteral("Rango ") + textoLimite(*minimo) + QStringLiteral("...") + textoLimite(*maximo);
        }
        bool resultado = true;
        if (codigo != 0)
            resultado = rechazar(codigo, texto, mensaje);
        // The whole kind shows the number rounded, refused or not, whenever the text is a number.
        if (m_typeInput == TipoEntero && n)
            setText(QString::number(numero.toInt()));
        return resultado;
    }
    case TipoFecha: {
        // The completed text is written back: a masked ClipText "15032024" shows "15/03/2024", and
        // an unreadable one clears the box and is refused with code 7.
        setText(CompletarFecha(ClipText(), m_mask));
        const auto fecha = AFecha(Text());
        if (!fecha)
            return rechazar(7, QStringLiteral("La fecha no es válida"), mensaje);
        const auto minima = AFecha(MinDate());
        const auto maxima = AFecha(MaxDate());
        // Codes: 4 lower date only, 5 upper date only, 6 both; relative codes are resolved on each
        // check.
        if (minima && !maxima) {
            if (*fecha < *minima)
                return rechazar(4, QStringLiteral("La fecha debe ser igual o mayor que ") + fmt::boxDate(*minima),
                                mensaje);
        } else if (maxima && !minima) {
            if (*fecha > *maxima)
                return rechazar(5, QStringLiteral("La Fecha debe ser igual o menor que ") + fmt::boxDate(*maxima),
                                mensaje);
        } else if (minima && maxima) {
            if (*fecha < *minima || *fecha > *maxima)
                return rechazar(6, QStringLiteral("Rango: ") + fmt::boxDate(*minima) + QStringLiteral(" ... ")
                                       + fmt::boxDate(*maxima),
                                mensaje);
        }
        return true;
    }
    case TipoHora: {
        const QString horaNoValida = QStringLiteral("La hora no es válida");
        // Fewer than four typed characters are refused with code 8.
        if (ClipText().size() < 4)
            return rechazar(8, horaNoValida, mensaje);
        const int dosPuntos = int(valor.indexOf(QLatin1Char(':')));
        const double horas = fmt::val(dosPuntos >= 0 ? valor.left(dosPuntos) : valor);
        const double minutos = fmt::val(valor.mid(dosPuntos + 1));
        // Hours 0 to 23 and minutes 0 to 59, read from either side of ':'; "25:00" is refused with
        // code 8.
        if (horas < 0 || horas > 23 || minutos < 0 || minutos > 59)
            return rechazar(8, horaNoValida, mensaje);
        // Written back with two digits each.
        setText(QStringLiteral("%1:%2").arg(int(horas), 2, 10, QLatin1Char('0')).arg(int(minutos), 2, 10, QLatin1Char('0')));
        return true;
    }
    default:
        return true;
    }
}

// ---- Saved properties

QVariant PropertyBag::ReadProperty(const QString &name, const QVariant &defaultValue) const
{
    // A name not kept gives the default.
    return m_values.value(name, defaultValue);
}

// Only values that differ from their defaults are kept; a value equal to its default removes any
// kept one.
void PropertyBag::WriteProperty(const QString &name, const QVariant &value, const QVariant &defaultValue)
{
    // Equal as the values they stand for: a number kept as text ("0") is its default 0.
    bool igual = value == defaultValue;
    if (!igual && value.isValid() && defaultValue.isValid()) {
        const auto a = fmt::parseNumber(value.toString());
        const auto b = fmt::parseNumber(defaultValue.toString());
        // Both readable as numbers: compared as numbers ("0" equals 0); otherwise equal only as
        // the same non-empty text.
        igual = a && b ? *a == *b : value.toString() == defaultValue.toString() && value.canConvert<QString>()
                                        && defaultValue.canConvert<QString>() && !value.toString().isEmpty();
    }
    if (igual)
        m_values.remove(name);
    else
        m_values.insert(name, value);
}

namespace {

// Defaults of BackColor and ForeColor; both have the top bit set, so colorDe takes them from the
// palette.
constexpr quint32 FondoVentana = 0x80000005;
constexpr quint32 TextoVentana = 0x80000008;

// A 32-bit colour value as a colour of the palette: a system colour by its role, another as 0x00BBGGRR.
QColor colorDe(quint32 valor, QPalette::ColorRole rolSistema)
{
    // A value with the top bit set is a system colour; any other is 0x00BBGGRR, so 0x000000FF is
    // QColor(255, 0, 0).
    if (valor >= 0x80000000u)
        return QApplication::palette().color(rolSistema);
    return QColor(int(valor & 0xff), int((valor >> 8) & 0xff), int((valor >> 16) & 0xff));
}

// The box's background (Base) or text (Text) in a 32-bit colour value.
void colorear(QWidget *box, QPalette::ColorRole rol, quint32 valor)
{
    // A system value takes the application palette's colour for the same role.
    QPalette p = box->palette();
    p.setColor(rol, colorDe(valor, rol));
    box->setPalette(p);
}

// Every point and comma of a saved number as the decimal separator of the regional settings (a comma).
QString NormalizarDecimal(const QString &texto)
{
    // "1.5" becomes "1,5".
    QString t = texto;
    return t.replace(QLatin1Char('.'), QLatin1Char(',')).replace(QLatin1Char(','), QLatin1Char(','));
}

}  // namespace

quint32 OpcEntrada::BackColor() const
{
    return m_backColor;
}

void OpcEntrada::setBackColor(quint32 color)
{
    m_backColor = color;
    colorear(m_box, QPalette::Base, color);
}

quint32 OpcEntrada::ForeColor() const
{
    return m_foreColor;
}

void OpcEntrada::setForeColor(quint32 color)
{
    m_foreColor = color;
    colorear(m_box, QPalette::Text, color);
}

void OpcEntrada::setMousePointer(int puntero)
{
    m_mousePointer = puntero;
    // Codes not listed put back the default cursor; the code itself is kept for saving.
    switch (puntero) {
    case 1: m_box->setCursor(Qt::ArrowCursor); break;
    case 2: m_box->setCursor(Qt::CrossCursor); break;
    case 3: m_box->setCursor(Qt::IBeamCursor); break;
    case 11: m_box->setCursor(Qt::WaitCursor); break;
    case 12: m_box->setCursor(Qt::ForbiddenCursor); break;
    case 13: m_box->setCursor(Qt::BusyCursor); break;
    case 15: m_box->setCursor(Qt::SizeAllCursor); break;
    default: m_box->unsetCursor(); break;
    }
}

// The settings a newly placed control starts with; mask, text, colours and length are left as they
// are.
void OpcEntrada::UserControl_InitProperties()
{
    m_allowMsgBox = true;
    m_selectWhenFocus = true;
    m_typeInput = TipoTexto;
    m_minNum = 0;
    m_maxNum = 2147483647;
    m_minDate = QString();
    m_minDateVar = 0;
    m_maxDate = QString();
    m_maxDateVar = 0;
    m_allowEmpty = true;
    m_luCase = 0;
    m_dec = 2;
}

void OpcEntrada::UserControl_ReadProperties(const PropertyBag &PropBag)
{
    // The parent's font is the default, so a font equal to it is not stored.
    const QFont ambiente = parentWidget() ? parentWidget()->font() : QApplication::font();
    m_typeInput = PropBag.ReadProperty(QStringLiteral("TypeInput"), 0).toInt();
    // Bounds are read as text with '.' turned into ',', the separator the box types.
    m_minNum = NormalizarDecimal(PropBag.ReadProperty(QStringLiteral("MinNum"), 0).toString());
    m_maxNum = NormalizarDecimal(PropBag.ReadProperty(QStringLiteral("MaxNum"), 2147483647).toString());
    m_minDate = PropBag.ReadProperty(QStringLiteral("MinDate"), QString());
    m_maxDate = PropBag.ReadProperty(QStringLiteral("MaxDate"), QString());
    m_minDateVar = PropBag.ReadProperty(QStringLiteral("MinDateVar"), 0).toInt();
    m_maxDateVar = PropBag.ReadProperty(QStringLiteral("MaxDateVar"), 0).toInt();
    m_allowEmpty = PropBag.ReadProperty(QStringLiteral("AllowEmpty"), true).toBool();
    m_luCase = PropBag.ReadProperty(QStringLiteral("LUCase"), 0).toInt();
    m_dec = qint16(PropBag.ReadProperty(QStringLiteral("Dec"), 2).toInt());
    m_selectWhenFocus = PropBag.ReadProperty(QStringLiteral("SelectWhenFocus"), true).toBool();
    m_allowMsgBox = PropBag.ReadProperty(QStringLiteral("AllowMsgBox"), true).toBool();
    setText(PropBag.ReadProperty(QStringLiteral("Text"), QString()).toString());
    setBackColor(PropBag.ReadProperty(QStringLiteral("BackColor"), FondoVentana).toUInt());
    setForeColor(PropBag.ReadProperty(QStringLiteral("ForeColor"), TextoVentana).toUInt());
    m_box->setEnabled(PropBag.ReadProperty(QStringLiteral("Enabled"), true).toBool());
    setMousePointer(PropBag.ReadProperty(QStringLiteral("MousePointer"), 0).toInt());
    m_box->setFont(PropBag.ReadProperty(QStringLiteral("Font"), ambiente).value<QFont>());
    setMaxLength(PropBag.ReadProperty(QStringLiteral("MaxLength"), 10).toInt());
    setSelLength(PropBag.ReadProperty(QStringLiteral("SelLength"), 0).toInt());
    setSelStart(PropBag.ReadProperty(QStringLiteral("SelStart"), 0).toInt());
    setSelText(PropBag.ReadProperty(QStringLiteral("SelText"), QString()).toString());
    // With no saved mask the box gets the date mask "##/##/####".
    setMask(PropBag.ReadProperty(QStringLiteral("Mask"), QStringLiteral("##/##/####")).toString());
    // The text once more, straight into the box under its mask; a text the mask cannot take is left out.
    QScopedValueRollback actualizando(m_updating, true);
    m_box->setText(PropBag.ReadProperty(QStringLiteral("Text"), QString()).toString());
}

void OpcEntrada::UserControl_WriteProperties(PropertyBag &PropBag) const
{
    // Each property is compared with the same default ReadProperties uses, so a control never
    // changed stores nothing.
    const QFont ambiente = parentWidget() ? parentWidget()->font() : QApplication::font();
    PropBag.WriteProperty(QStringLiteral("TypeInput"), m_typeInput, 0);
    PropBag.WriteProperty(QStringLiteral("MinNum"), m_minNum, 0);
    PropBag.WriteProperty(QStringLiteral("MaxNum"), m_maxNum, 2147483647);
    PropBag.WriteProperty(QStringLiteral("MinDate"), m_minDate, QString());
    PropBag.WriteProperty(QStringLiteral("MaxDate"), m_maxDate, QString());
    PropBag.WriteProperty(QStringLiteral("MinDateVar"), m_minDateVar, 0);
    PropBag.WriteProperty(QStringLiteral("MaxDateVar"), m_maxDateVar, 0);
    PropBag.WriteProperty(QStringLiteral("AllowEmpty"), m_allowEmpty, true);
    PropBag.WriteProperty(QStringLiteral("LUCase"), m_luCase, 0);
    PropBag.WriteProperty(QStringLiteral("Dec"), m_dec, 2);
    PropBag.WriteProperty(QStringLiteral("SelectWhenFocus"), m_selectWhenFocus, true);
    PropBag.WriteProperty(QStringLiteral("AllowMsgBox"), m_allowMsgBox, true);
    PropBag.WriteProperty(QStringLiteral("Enabled"), m_box->isEnabled(), true);
    PropBag.WriteProperty(QStringLiteral("MousePointer"), m_mousePointer, 0);
    PropBag.WriteProperty(QStringLiteral("Font"), m_box->font(), ambiente);
    PropBag.WriteProperty(QStringLiteral("MaxLength"), MaxLength(), 10);
    PropBag.WriteProperty(QStringLiteral("SelLength"), SelLength(), 0);
    PropBag.WriteProperty(QStringLiteral("SelStart"), SelStart(), 0);
    PropBag.WriteProperty(QStringLiteral("SelText"), SelText(), QString());
    PropBag.WriteProperty(QStringLiteral("Mask"), m_mask, QStringLiteral("##/##/####"));
    PropBag.WriteProperty(QStringLiteral("Text"), Text(), QString());
    PropBag.WriteProperty(QStringLiteral("BackColor"), m_backColor, FondoVentana);
    PropBag.WriteProperty(QStringLiteral("ForeColor"), m_foreColor, TextoVentana);
}
