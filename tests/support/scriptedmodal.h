// The test side of the modal seam: while it lives, every message box, input box, file dialog, report
// preview and print prompt is answered from the script, in order, and recorded.
#pragma once

#include "platform/modal.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class ScriptedModal : public modal::Handler {
public:
    using Matcher = std::function<bool(const modal::Prompt &)>;
    using Responder = std::function<modal::Answer(const modal::Prompt &)>;

    ScriptedModal();
    // Puts back the handler that was installed before; reports what verifyDone() would, unless the test
    // has already failed or verifyDone() was called.
    ~ScriptedModal() override;
    ScriptedModal(const ScriptedModal &) = delete;
    ScriptedModal &operator=(const ScriptedModal &) = delete;

    // The next prompt, whatever it is, is answered with this result code.
    ScriptedModal &answer(int code);
    // The next prompt must show exactly this text; it is answered with the code.
    ScriptedModal &answer(int code, const QString &expectedText);
    // The next prompt (an input box or a file dialog) is answered Ok with this text.
    ScriptedModal &answerText(const QString &text);
    // The next prompt must satisfy the matcher (described for the failure report); answered with the code.
    ScriptedModal &expect(Matcher matcher, int code, const QString &description = QString());
    // The next prompt is answered by the lambda, which may look at it.
    ScriptedModal &answerWith(Responder responder);
    // The next prompt (a report preview or a print) goes on to the program's own engine.
    ScriptedModal &answerWithEngine();

    // Every prompt shown so far, in order.
    const QList<modal::Prompt> &shown() const { return m_shown; }
    QStringList texts() const;
    QString lastText() const;
    int count() const { return m_shown.size(); }
    // Prompts nobody expected and prompts that did not match what was expected.
    QStringList failures() const { return m_failures; }
    // Answers still waiting for a prompt.
    int pending() const { return int(m_queue.size()); }
    // Everything wrong with the script so far: failures and unused answers.
    QStringList problems() const;

    // Fails the running test when a prompt came unexpected, did not match, or an answer was left unused.
    void verifyDone();
    // Forgets the queue, the prompts shown and the failures.
    void clear();

    // The neutral answer given to an unexpected prompt: Ok for a box with one button, Cancel for the
    // other boxes with a Cancel button, No for Yes/No, Abort for Abort/Retry/Ignore; Cancel with ""
    // for everything else.
    static modal::Answer neutralAnswer(const modal::Prompt &prompt);
    static QString describe(const modal::Prompt &prompt);

    modal::Answer ask(const modal::Prompt &prompt, QWidget *parent) override;
    // A prompt shown while a file was held for writing fails the running test at once: a person must never
    // read a question, a preview or a message while the other workstations wait on the file.
    void shownWhileWriting(const modal::Prompt &prompt, const QStringList &files) override;
    // The prompts shown while a file was held for writing (kept by clear()).
    QStringList shownWhileWriting() const { return m_writeHeld; }

private:
    struct Step {
        Matcher matcher;
        QString description;
        Responder responder;
    };
    QList<Step> m_queue;
    QList<modal::Prompt> m_shown;
    QStringList m_failures;
    QStringList m_writeHeld;
    modal::Handler *m_previous = nullptr;
    bool m_verified = false;
};
