/*
 * Routes every modal prompt through answer(), which picks a parent window, tells an installed
 * handler when database files are held for writing, holds a UserActionPause, and then lets the
 * handler or the real dialogs answer. The real path picks by prompt kind: a QMessageBox whose
 * buttons are mapped back to result codes, a QInputDialog, a QFileDialog, or an answerer
 * registered for the kind. The title, handler and answerers live in function-local statics.
 * MsgBox, InputBox and the file-name functions build a Prompt and turn the Answer into the plain
 * value they return.
 */
#include "modal.h"

#include "database.h"
#include "form.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMap>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <utility>

namespace modal {

namespace {

QString &title()
{
    // The default title, until setApplicationTitle replaces it.
    static QString text = QStringLiteral("Taller");
    return text;
}

Handler *&installed()
{
    static Handler *handler = nullptr;
    return handler;
}

QMap<int, Answerer> &answerers()
{
    static QMap<int, Answerer> map;
    return map;
}

// Falls back to Form::activeForm when no window of this application is active, which happens while
// another application has the focus.
QWidget *dialogParent()
{
    if (QWidget *w = QApplication::activeWindow())
        return w;
    return Form::activeForm();
}

QString titleOr(const QString &given)
{
    return given.isEmpty() ? applicationTitle() : given;
}

// The buttons of each style, left to right, with their result codes.
QList<std::pair<QMessageBox::StandardButton, int>> buttonsOf(int buttons)
{
    // Any buttons value outside 1 to 5, OkOnly included, gives a single Ok button.
    switch (buttons) {
    case OkCancel:
        return {{QMessageBox::Ok, Ok}, {QMessageBox::Cancel, Cancel}};
    case AbortRetryIgnore:
        return {{QMessageBox::Abort, Abort}, {QMessageBox::Retry, Retry}, {QMessageBox::Ignore, Ignore}};
    case YesNoCancel:
        return {{QMessageBox::Yes, Yes}, {QMessageBox::No, No}, {QMessageBox::Cancel, Cancel}};
    case YesNo:
        return {{QMessageBox::Yes, Yes}, {QMessageBox::No, No}};
    case RetryCancel:
        return {{QMessageBox::Retry, Retry}, {QMessageBox::Cancel, Cancel}};
    default:
        return {{QMessageBox::Ok, Ok}};
    }
}

QString captionOf(int code)
{
    switch (code) {
    case Ok: return QStringLiteral("Aceptar");
    case Cancel: return QStringLiteral("Cancelar");
    case Abort: return QStringLiteral("Anular");
    case Retry: return QStringLiteral("Reintentar");
    case Ignore: return QStringLiteral("Omitir");
    case Yes: return QStringLiteral("Sí");
    case No: return QStringLiteral("No");
    default: return QString();
    }
}

QMessageBox::Icon iconOf(int icon)
{
    switch (icon) {
    case Critical: return QMessageBox::Critical;
    case Question: return QMessageBox::Question;
    case Exclamation: return QMessageBox::Warning;
    case Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

Answer showMessage(const Prompt &prompt, QWidget *parent)
{
    // Created without buttons so that each button can be added, relabelled and mapped to its code
    // below.
    QMessageBox box(iconOf(prompt.icon), prompt.title, prompt.text, QMessageBox::NoButton, parent);
    // Icon files the caller gave, in place of the window's icon (16 pixels) and the message's (32 pixels).
    if (const QString ventana = prompt.extra.value(QStringLiteral("iconoVentana")).toString(); !ventana.isEmpty())
        box.setWindowIcon(QIcon(ventana));
    if (const QString mensaje = prompt.extra.value(QStringLiteral("iconoMensaje")).toString(); !mensaje.isEmpty()) {
        const QPixmap dibujo = QIcon(mensaje).pixmap(32, 32);
        // A file that gives no pixmap leaves the box's standard icon in place.
        if (!dibujo.isNull())
            box.setIconPixmap(dibujo);
    }
    QMap<QAbstractButton *, int> codes;
    QAbstractButton *escape = nullptr;
    const auto buttons = buttonsOf(prompt.buttons);
    for (const auto &[standard, code] : buttons) {
        QAbstractButton *b = box.addButton(standard);
        // Entry code − 1: for YesNo the Yes button (6) reads entry 5 and No (7) entry 6; a shorter
        // list or an empty entry keeps the standard caption.
        const QString custom = prompt.buttonTexts.value(code - 1);
        b->setText(custom.isEmpty() ? captionOf(code) : custom);
        codes.insert(b, code);
        // Escape goes to the Cancel button, or to the only button of a one-button box;
        // AbortRetryIgnore and YesNo get no escape button.
        if (code == Cancel || buttons.size() == 1)
            escape = b;
    }
    box.setEscapeButton(escape);
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    // With no clicked button the escape button's code is returned, and Cancel when there is none
    // either.
    if (!clicked)
        clicked = escape;
    return Answer{clicked ? codes.value(clicked, Cancel) : Cancel, QString()};
}

Answer showInput(const Prompt &prompt, QWidget *parent)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(prompt.title);
    dialog.setLabelText(prompt.text);
    dialog.setTextValue(prompt.detail);
    dialog.setOkButtonText(captionOf(Ok));
    dialog.setCancelButtonText(captionOf(Cancel));
    // A cancelled input always gives an empty text, whatever was typed.
    if (dialog.exec() == QDialog::Accepted)
        return Answer{Ok, dialog.textValue()};
    return Answer{Cancel, QString()};
}

Answer showFileDialog(const Prompt &prompt, QWidget *parent)
{
    QFileDialog dialog(parent, prompt.text, prompt.extra.value(QStringLiteral("initialDir")).toString(),
                       fileDialogFilter(prompt.detail));
    if (prompt.kind == Prompt::SaveFile) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The chosen name is used as it stands: no question about an existing file, no extension added.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    // An accepted dialog that selected no file is also answered Cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return Answer{Cancel, QString()};
    return Answer{Ok, dialog.selectedFiles().constFirst()};
}

Answer answerForReal(const Prompt &prompt, QWidget *parent)
{
    switch (prompt.kind) {
    case Prompt::Message:
    case Prompt::Custom:
        return showMessage(prompt, parent);
    case Prompt::Input:
        return showInput(prompt, parent);
    case Prompt::OpenFile:
    case Prompt::SaveFile:
        return showFileDialog(prompt, parent);
    // Report, Print and any other kind go to the answerer registered for that kind, and are
    // answered Cancel when none is registered.
    default:
        if (const Answerer a = answerers().value(prompt.kind))
            return a(prompt, parent);
        return Answer{Cancel, QString()};
    }
}

Answer answer(const Prompt &prompt)
{
    // Chosen before the handler is called, so a handler receives the same parent the real dialog
    // would.
    QWidget *parent = dialogParent();
    Handler *h = installed();
    // No transaction stays open while a person reads: the file is free for the other workstations, and a document
    // on a preview or a question is already stored. The action goes on after the answer.
    if (const QStringList held = Database::filesHoldingWrites(); !held.isEmpty() && h)
        h->shownWhileWriting(prompt, held);
    // Lives until the answer returns, spanning both the handler's answer and the real dialog.
    const UserActionPause released;
    if (h)
        return h->ask(prompt, parent);
    return answerForReal(prompt, parent);
}

}  // namespace

Answer realAnswer(const Prompt &prompt, QWidget *parent)
{
    // A null parent gets the same choice of parent that answer() makes.
    return answerForReal(prompt, parent ? parent : dialogParent());
}

QString applicationTitle()
{
    return title();
}

void setApplicationTitle(const QString &text)
{
    title() = text;
}

void setHandler(Handler *h)
{
    installed() = h;
}

Handler *handler()
{
    return installed();
}

int MsgBox(const QString &prompt, int style, const QString &boxTitle)
{
    Prompt p;
    p.kind = Prompt::Message;
    p.text = prompt;
    p.title = titleOr(boxTitle);
    // The low three bits are the buttons and 0x70 the icon: style 36 gives buttons 4 (YesNo) and
    // icon 32 (Question); higher bits are dropped.
    p.buttons = style & 0x7;
    p.icon = style & 0x70;
    return answer(p).code;
}

QString InputBox(const QString &prompt, const QString &boxTitle, const QString &defaultText)
{
    Prompt p;
    p.kind = Prompt::Input;
    p.text = prompt;
    p.title = titleOr(boxTitle);
    p.buttons = OkCancel;
    p.detail = defaultText;
    const Answer a = answer(p);
    // Ok with an empty text and Cancel both come back as "".
    return a.code == Cancel ? QString() : a.text;
}

static QString fileName(Prompt::Kind kind, const QString &dialogTitle, const QString &filter,
                        const QString &initialDir)
{
    Prompt p;
    p.kind = kind;
    p.text = dialogTitle;
    // The dialog title serves as both text and title; the file dialog shows the text as its
    // caption.
    p.title = dialogTitle;
    p.buttons = OkCancel;
    p.detail = filter;
    // Without a directory the key is absent, the lookup yields an empty string and the dialog
    // opens where Qt chooses.
    if (!initialDir.isEmpty())
        p.extra.insert(QStringLiteral("initialDir"), initialDir);
    const Answer a = answer(p);
    return a.code == Cancel ? QString() : a.text;
}

QString OpenFileName(const QString &dialogTitle, const QString &filter, const QString &initialDir)
{
    return fileName(Prompt::OpenFile, dialogTitle, filter, initialDir);
}

QString SaveFileName(const QString &dialogTitle, const QString &filter, const QString &initialDir)
{
    return fileName(Prompt::SaveFile, dialogTitle, filter, initialDir);
}

Answer ask(const Prompt &prompt)
{
    // Only message, custom and input prompts get the application's title when they have none; file
    // dialogs, reports and printing keep their own.
    if ((prompt.kind == Prompt::Message || prompt.kind == Prompt::Custom || prompt.kind == Prompt::Input)
        && prompt.title.isEmpty()) {
        Prompt titled = prompt;
        titled.title = applicationTitle();
        return answer(titled);
    }
    return answer(prompt);
}

void setAnswerer(Prompt::Kind kind, Answerer a)
{
    // An empty function removes the kind's answerer, so that kind is answered Cancel again.
    if (a)
        answerers().insert(kind, std::move(a));
    else
        answerers().remove(kind);
}

QString fileDialogFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &p : patterns)
            p = p.trimmed();
        const QString list = patterns.join(QLatin1Char(' '));
        // A description that already ends in its patterns ("Archivos Tarvex (*.tvx)") is not given them twice.
        if (description.endsWith(QLatin1Char('(') + list + QLatin1Char(')')))
            out.append(description);
        else
            out.append(description + QStringLiteral(" (") + list + QLatin1Char(')'));
    }
    return out.join(QStringLiteral(";;"));
}

}  // namespace modal
