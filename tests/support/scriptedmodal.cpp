/*
 * Stands in for every modal prompt while an instance lives: the constructor installs it as the
 * modal handler and the destructor puts the previous one back. Each call to answer, answerText,
 * expect or answerWith queues one step, and ask takes the oldest step for each prompt shown,
 * records the prompt, checks the step's matcher and answers with its responder. Mismatches,
 * unexpected prompts and unused steps collect as problems, reported by verifyDone() or else by the
 * destructor.
 */
#include "scriptedmodal.h"

#include <QTest>

// The handler in place is kept before installing this one, so nested scripts restore each other in
// reverse order.
ScriptedModal::ScriptedModal() : m_previous(modal::handler())
{
    modal::setHandler(this);
}

ScriptedModal::~ScriptedModal()
{
    modal::setHandler(m_previous);
    // Reports only inside a running test function that has not failed yet and was not already
    // checked by verifyDone(), so a problem is not reported twice.
    if (!m_verified && !QTest::currentTestFailed() && QTest::currentTestFunction()) {
        const QStringList p = problems();
        if (!p.isEmpty())
            QTest::qFail(qPrintable(QStringLiteral("scripted prompts: ") + p.join(QStringLiteral("; "))),
                         __FILE__, __LINE__);
    }
}

ScriptedModal &ScriptedModal::answer(int code)
{
    return answerWith([code](const modal::Prompt &) { return modal::Answer{code, QString()}; });
}

ScriptedModal &ScriptedModal::answer(int code, const QString &expectedText)
{
    return expect([expectedText](const modal::Prompt &p) { return p.text == expectedText; }, code,
                  QStringLiteral("\"%1\"").arg(expectedText));
}

ScriptedModal &ScriptedModal::answerText(const QString &text)
{
    return answerWith([text](const modal::Prompt &) { return modal::Answer{modal::Ok, text}; });
}

ScriptedModal &ScriptedModal::expect(Matcher matcher, int code, const QString &description)
{
    // A step added without a description is reported as "a matching prompt".
    m_queue.append(Step{std::move(matcher), description.isEmpty() ? QStringLiteral("a matching prompt") : description,
                        [code](const modal::Prompt &) { return modal::Answer{code, QString()}; }});
    return *this;
}

ScriptedModal &ScriptedModal::answerWithEngine()
{
    return answerWith([](const modal::Prompt &p) { return modal::realAnswer(p); });
}

ScriptedModal &ScriptedModal::answerWith(Responder responder)
{
    // No matcher: any prompt is accepted for this step.
    m_queue.append(Step{Matcher(), QString(), std::move(responder)});
    return *this;
}

QStringList ScriptedModal::texts() const
{
    QStringList out;
    for (const modal::Prompt &p : m_shown)
        out.append(p.text);
    return out;
}

QString ScriptedModal::lastText() const
{
    return m_shown.isEmpty() ? QString() : m_shown.constLast().text;
}

QStringList ScriptedModal::problems() const
{
    QStringList out = m_failures;
    // Two queued steps left over give "2 answer(s) not used".
    if (!m_queue.isEmpty())
        out.append(QStringLiteral("%1 answer(s) not used").arg(m_queue.size()));
    return out;
}

void ScriptedModal::verifyDone()
{
    // Set before checking so the destructor does not report the same problems again.
    m_verified = true;
    const QStringList p = problems();
    QVERIFY2(p.isEmpty(), qPrintable(p.join(QStringLiteral("; "))));
}

void ScriptedModal::clear()
{
    // m_writeHeld is deliberately left as it is.
    m_queue.clear();
    m_shown.clear();
    m_failures.clear();
}

modal::Answer ScriptedModal::neutralAnswer(const modal::Prompt &prompt)
{
    if (prompt.kind == modal::Prompt::Message || prompt.kind == modal::Prompt::Custom) {
        switch (prompt.buttons) {
        case modal::OkOnly: return {modal::Ok, QString()};
        case modal::YesNo: return {modal::No, QString()};
        case modal::AbortRetryIgnore: return {modal::Abort, QString()};
        default: return {modal::Cancel, QString()};
        }
    }
    return {modal::Cancel, QString()};
}

QString ScriptedModal::describe(const modal::Prompt &prompt)
{
    static const char *const kinds[] = {"message", "input", "open file", "save file", "report", "print", "custom"};
    const int k = int(prompt.kind);
    // The table has seven entries indexed by the kind's value; any value outside 0..6 is described
    // as "prompt".
    const QString kind = QString::fromLatin1(k >= 0 && k < 7 ? kinds[k] : "prompt");
    return QStringLiteral("%1 \"%2\"").arg(kind, prompt.text);
}

modal::Answer ScriptedModal::ask(const modal::Prompt &prompt, QWidget *)
{
    m_shown.append(prompt);
    // An unexpected prompt is still recorded and gets the neutral answer, so the code under test
    // can carry on.
    if (m_queue.isEmpty()) {
        m_failures.append(QStringLiteral("unexpected ") + describe(prompt));
        return neutralAnswer(prompt);
    }
    const Step step = m_queue.takeFirst();
    // A mismatching step is still used up and still answers, so the steps after it keep their
    // order.
    if (step.matcher && !step.matcher(prompt))
        m_failures.append(QStringLiteral("expected %1, shown %2").arg(step.description, describe(prompt)));
    return step.responder(prompt);
}

void ScriptedModal::shownWhileWriting(const modal::Prompt &prompt, const QStringList &files)
{
    const QString what = QStringLiteral("%1 shown while %2 was held for writing").arg(describe(prompt), files.join(QStringLiteral(", ")));
    m_writeHeld.append(what);
    QTest::qFail(qPrintable(what), __FILE__, __LINE__);
}
