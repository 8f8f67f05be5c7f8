// The one seam for everything modal: message boxes, the input box, file dialogs, report previews and the
// printer. The program answers through real Qt dialogs; a test installs a script that answers in order and
// keeps what was shown.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QWidget;

namespace modal {

// Buttons, icons and results with the usual message-box codes.
enum Buttons { OkOnly = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };
enum Icon { NoIcon = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum Result { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// The application's title: message and input boxes shown without a title of their own carry it.
QString applicationTitle();
void setApplicationTitle(const QString &title);

// A message box as shown: its text, buttons, icon and title, and for boxes with custom buttons their texts.
struct Prompt {
    enum Kind { Message, Input, OpenFile, SaveFile, Report, Print, Custom };
    Kind kind = Message;
    QString text;          // message text, input prompt, dialog title or template path
    QString title;
    int buttons = OkOnly;
    int icon = NoIcon;
    QStringList buttonTexts;  // custom button captions, when relabelled: entry i names the button whose
                              // result code is i + 1 (Ok, Cancel, Abort, Retry, Ignore, Yes, No); "" keeps it
    QString detail;        // default input text, file filter, or selection formula
    QVariantMap extra;     // anything else a caller wants a test to see (report destination, ...)
};

// The answer to one prompt: a result code for message boxes, a text for input boxes and file dialogs.
struct Answer {
    int code = Ok;
    QString text;
};

class Handler {
public:
    virtual ~Handler() = default;
    virtual Answer ask(const Prompt &prompt, QWidget *parent) = 0;
    // The prompt came while these files were held for writing: the action wrote (or took the write lock)
    // and asked before storing. The seam stores what was written before it shows anything, so no workstation waits
    // on a person reading; a handler that must keep its writes whole asks first and writes after.
    virtual void shownWhileWriting(const Prompt &prompt, const QStringList &files)
    {
        Q_UNUSED(prompt);
        Q_UNUSED(files);
    }
};

// Installs the handler that answers every prompt; nullptr puts back the real dialogs.
void setHandler(Handler *handler);
Handler *handler();

// Message box in the usual form: style = buttons + icon (+ default button bits, ignored). Returns the code.
int MsgBox(const QString &prompt, int style = OkOnly, const QString &title = QString());
// Input box: the typed text, or "" when cancelled.
QString InputBox(const QString &prompt, const QString &title = QString(), const QString &defaultText = QString());
// File dialogs: the chosen full path, or "" when cancelled. The filter is in the form "Description|*.ext|...".
QString OpenFileName(const QString &title, const QString &filter, const QString &initialDir = QString());
QString SaveFileName(const QString &title, const QString &filter, const QString &initialDir = QString());
// Any other prompt (report previews, printing, custom buttons) goes through here.
Answer ask(const Prompt &prompt);

// The answer the program itself gives a prompt (real dialogs, the registered answerers), bypassing any installed
// handler: a test's script passes a report or print request on to the engine with it.
Answer realAnswer(const Prompt &prompt, QWidget *parent = nullptr);

// What answers a kind of prompt that this layer cannot show by itself (report previews, printing) when no
// handler is installed. Without one such a prompt is answered Cancel.
using Answerer = std::function<Answer(const Prompt &prompt, QWidget *parent)>;
void setAnswerer(Prompt::Kind kind, Answerer answerer);

// A filter in the form "Description|*.ext;*.ext2|Description 2|*.x" as a file dialog filter
// ("Description (*.ext *.ext2);;Description 2 (*.x)").
QString fileDialogFilter(const QString &filter);

}  // namespace modal
