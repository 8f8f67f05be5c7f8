// The program's validated input box: text, whole numbers, decimals, dates and times typed into one masked
// line edit, with limits, a key filter, and a check of the value when the user leaves the box.
//
// Dates are typed into "__/__/____": six or eight digits are completed to day/month/year when the user
// leaves the box; an impossible date empties the box, says so, and keeps the focus there until the date is
// valid or the box is left empty. Times are typed into "__:__". A refused value is shown in a message box
// (information icon) and the focus comes back to the box, or, with AllowMsgBox false, it is reported through
// ErrorValidacion and the focus moves on. The check is skipped when the focus goes to a control whose "Tag"
// property is "canfocus" (in any case) or to a control with this control's object name.
//
// Enter in the box moves the focus on as Tab does; the KeyPress handlers receive 0 for it.
#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <QWidget>

class QKeyEvent;
class QLineEdit;
class MaskEdBox;

// The saved properties of a control, as the window that holds it keeps them: each under the property's name.
class PropertyBag {
public:
    // The saved value, or the default when the set lacks it.
    QVariant ReadProperty(const QString &name, const QVariant &defaultValue = QVariant()) const;
    // Saves the value under the name; a value equal to its default is not kept.
    void WriteProperty(const QString &name, const QVariant &value, const QVariant &defaultValue = QVariant());
    const QVariantMap &values() const { return m_values; }

private:
    QVariantMap m_values;
};

class OpcEntrada : public QWidget {
    Q_OBJECT
public:
    // The kinds of value (TypeInput).
    enum { TipoTexto = 0, TipoEntero = 1, TipoDecimal = 2, TipoFecha = 3, TipoHora = 4 };

    explicit OpcEntrada(QWidget *parent = nullptr);
    ~OpcEntrada() override;

    // The inner box, for accessibility and for tests.
    QLineEdit *MaskEd() const;

    // Kind of value. Setting another kind gives the box the kind's mask ("##/##/####" for dates, "##:##"
    // for times, none for the others) and empties it.
    int TypeInput() const { return m_typeInput; }
    void setTypeInput(int tipo);

    // Bounds of whole and decimal values; the empty text means none. A new box has 0 and 2147483647. Reading
    // gives the bound as a number of the box's kind, or the empty text. A bound that does not read as a
    // number is stored as the empty text; a lower bound above the upper one moves the upper one up to it
    // (and the other way round).
    QVariant MinNum() const;
    void setMinNum(const QVariant &valor);
    QVariant MaxNum() const;
    void setMaxNum(const QVariant &valor);

    // Fixed date bounds (a QDate or a "dd/mm/yyyy" text; the empty text means none) and relative ones
    // (1 today, 2 first and 3 last day of this month, 4 first and 5 last day of this year; 6 to 15 those
    // dates one day later (even codes) or earlier (odd codes); 0 none). A relative code wins over the fixed
    // date, and setting one empties the fixed date. Reading gives the QDate in force, or the empty text.
    QVariant MinDate() const;
    void setMinDate(const QVariant &valor);
    QVariant MaxDate() const;
    void setMaxDate(const QVariant &valor);
    int MinDateVar() const { return m_minDateVar; }
    void setMinDateVar(int codigo);
    int MaxDateVar() const { return m_maxDateVar; }
    void setMaxDateVar(int codigo);

    bool AllowEmpty() const { return m_allowEmpty; }
    void setAllowEmpty(bool permitir) { m_allowEmpty = permitir; }
    // Case of the letters typed into a text box: 0 as typed, 1 upper case, 2 lower case.
    int LUCase() const { return m_luCase; }
    void setLUCase(int modo) { m_luCase = modo; }
    // Decimal places a decimal value may have; 0 or less gives 2.
    int Dec() const { return m_dec; }
    void setDec(int decimales) { m_dec = decimales >= 1 ? decimales : 2; }
    bool SelectWhenFocus() const { return m_selectWhenFocus; }
    void setSelectWhenFocus(bool seleccionar) { m_selectWhenFocus = seleccionar; }
    bool AllowMsgBox() const { return m_allowMsgBox; }
    void setAllowMsgBox(bool mostrar) { m_allowMsgBox = mostrar; }

    // The inner box's maximum length (the mask's length while there is a mask) and selection.
    int MaxLength() const;
    void setMaxLength(int longitud);
    int SelStart() const;
    void setSelStart(int inicio);
    int SelLength() const;
    void setSelLength(int longitud);
    QString SelText() const;
    void setSelText(const QString &texto);

    // The mask: "#" one digit, "9" an optional digit, "?" a letter, "A" a letter or digit, "&" any character,
    // "\" makes the next character literal; anything else is shown as it is.
    QString Mask() const { return m_mask; }
    void setMask(const QString &mascara);
    using QWidget::setMask;

    // The text as shown, with the mask's literal characters and "_" in each position not yet filled
    // ("__/__/____" for an empty date box). Assigning it raises no Change.
    QString Text() const;
    void setText(const QString &texto);

    // The accessible name of the control and of its inner box (the text of its label).
    void setAccessibleName(const QString &nombre);

    // The inner box's colours as 32-bit colour values: 0x80000000 and above name system colours (0x80000005 the
    // window background, 0x80000008 the window text), the others are 0x00BBGGRR.
    quint32 BackColor() const;
    void setBackColor(quint32 color);
    quint32 ForeColor() const;
    void setForeColor(quint32 color);
    // The inner box's mouse pointer (0 the default, 1 arrow, 2 cross, 3 I-beam, 11 hourglass, ...).
    int MousePointer() const { return m_mousePointer; }
    void setMousePointer(int puntero);

    // A control newly placed: every own field to its value in a new control (the inner box is not touched).
    void UserControl_InitProperties();
    // The control loaded with its window: the saved properties in their order, with the defaults for those
    // the set lacks (bounds and the decimal count as stored, not through their setters).
    void UserControl_ReadProperties(const PropertyBag &PropBag);
    // The window's description saved: each property whose value differs from its default, under its name,
    // the bounds as stored and not as read.
    void UserControl_WriteProperties(PropertyBag &PropBag) const;

    // The date that relative bounds take as today; a null date (the default) means the system clock.
    static void setToday(const QDate &date);
    static QDate today();

signals:
    // A refused value while AllowMsgBox is false: the code "1" to "8" and its message.
    void ErrorValidacion(const QString &sCodErr, const QString &sMsgErr);
    // Keys as the inner box receives them. KeyPress carries the character of an accepted key; what the
    // handler leaves in KeyAscii is what the box receives (0: nothing).
    void KeyDown(int KeyCode, Qt::KeyboardModifiers Shift);
    void KeyPress(int &KeyAscii);
    void KeyUp(int KeyCode, Qt::KeyboardModifiers Shift);
    // The text was changed by the user (not by an assignment to Text).
    void Change();
    // The focus came into the box, or left it (after the check, when the check let it go).
    void GotFocus();
    void LostFocus();

private:
    friend class MaskEdBox;

    void maskEdKeyPress(QKeyEvent *e);
    void maskEdKeyRelease(QKeyEvent *e);
    void maskEdGotFocus(Qt::FocusReason reason);
    void maskEdLostFocus(Qt::FocusReason reason);
    bool exento() const;
    void seleccionarTodo();

    bool FiltrarTecla(int &KeyAscii);
    void cambiarSigno();
    bool Validar(QString &mensaje);
    bool rechazar(int codigo, const QString &mensaje, QString &aMostrar);
    QString ClipText() const;
    void aplicarMascara();

    QVariant ANumero(const QVariant &valor) const;
    // Sets the lower or upper bound; a bound beyond the other one takes the other one along.
    void fijarLimite(bool inferior, const QVariant &valor);
    static QVariant FechaRelativa(const QVariant &fija, int codigo);

    MaskEdBox *m_box = nullptr;
    bool m_updating = false;
    bool m_ajustando = false;
    bool m_tabPendiente = false;
    bool m_enPausa = false;  // the window lost the activation while the box had the focus
    bool m_allowMsgBox = true;
    bool m_selectWhenFocus = true;
    int m_typeInput = TipoTexto;
    QVariant m_minNum = 0;
    QVariant m_maxNum = 2147483647;
    QVariant m_minDate = QString();
    int m_minDateVar = 0;
    QVariant m_maxDate = QString();
    int m_maxDateVar = 0;
    bool m_allowEmpty = true;
    int m_luCase = 0;
    int m_dec = 2;
    QString m_mask;
    int m_maxLength = 32767;
    quint32 m_backColor = 0x80000005;
    quint32 m_foreColor = 0x80000008;
    int m_mousePointer = 0;
};
