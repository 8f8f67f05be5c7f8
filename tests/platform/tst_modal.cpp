// The modal seam: message boxes, input boxes and file dialogs as the program shows them (Spanish buttons,
// the application's title) and as a test script answers and records them.
#include "platform/modal.h"
#include "scriptedmodal.h"
#include "testmain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>
#include <QTest>

namespace {

// Once the program's modal dialog is up, hands it to the callback.
void whenModalShown(std::function<void(QWidget *)> callback)
{
    // A zero-delay timer runs only once the dialog's own event loop spins, so this must be called
    // before the code that shows the dialog. By then activeModalWidget is that dialog.
    QTimer::singleShot(0, qApp, [callback] {
        QWidget *w = QApplication::activeModalWidget();
        // QVERIFY here returns from the lambda, not from the test function.
        QVERIFY(w);
        callback(w);
    });
}

// The captions are sorted so that comparisons do not depend on the order in which the box lays out
// its buttons.
QStringList captions(const QMessageBox *box)
{
    QStringList out;
    for (QAbstractButton *b : box->buttons())
        out.append(b->text());
    out.sort();
    return out;
}

// Clicks the first button whose caption matches exactly. If none matches, QFAIL returns only from
// this helper.
void clickButton(QMessageBox *box, const QString &caption)
{
    for (QAbstractButton *b : box->buttons()) {
        if (b->text() == caption) {
            b->click();
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no button ") + caption));
}

}  // namespace

class TestModal : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function. It puts back the title "Taller", which the real-dialog tests
    // expect, and clears any handler so that later tests start from the real dialogs.
    void cleanup()
    {
        modal::setApplicationTitle(QStringLiteral("Taller"));
        modal::setHandler(nullptr);
    }

    void scriptAnswersInOrderAndRecords()
    {
        // A ScriptedModal installs itself as the handler for its lifetime and gives its queued
        // answers in order, one for each prompt, recording each prompt it answers.
        ScriptedModal script;
        // answer and answerText return the script, so answers chain. The third answer, a text, is
        // what the save-file dialog returns as its file name.
        script.answer(modal::Yes).answerText(QStringLiteral("FORD")).answerText(QStringLiteral("/tmp/copia.tvx"));
        QCOMPARE(modal::MsgBox(QStringLiteral("Seguro que quiere eliminar el registro ANA"), modal::YesNo), int(modal::Yes));
        QCOMPARE(modal::InputBox(QStringLiteral("Introduce Marca:")), QStringLiteral("FORD"));
        QCOMPARE(modal::SaveFileName(QStringLiteral("Abrir base de datos"), QStringLiteral("Archivos Tarvex (*.tvx)|*.tvx")),
                 QStringLiteral("/tmp/copia.tvx"));
        // texts lists each prompt's main text in order. For the file dialog this is its caption,
        // while the filter string goes into the prompt's detail.
        QCOMPARE(script.texts(), (QStringList{QStringLiteral("Seguro que quiere eliminar el registro ANA"),
                                              QStringLiteral("Introduce Marca:"), QStringLiteral("Abrir base de datos")}));
        QCOMPARE(script.shown().at(0).kind, modal::Prompt::Message);
        QCOMPARE(script.shown().at(1).kind, modal::Prompt::Input);
        QCOMPARE(script.shown().at(2).kind, modal::Prompt::SaveFile);
        QCOMPARE(script.shown().at(2).detail, QStringLiteral("Archivos Tarvex (*.tvx)|*.tvx"));
        QCOMPARE(script.lastText(), QStringLiteral("Abrir base de datos"));
        script.verifyDone();
    }

    void styleGivesButtonsAndIcon_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("icon");
        // The style number adds a button set (0 OK, 1 OK/Cancel, 3 Yes/No/Cancel, 4 Yes/No) to an
        // icon (16, 32, 48, 64); anything else, such as 256, is ignored. For example, 3 + 48 + 256
        // = 307 gives Yes/No/Cancel with an exclamation.
        QTest::newRow("plain") << 0 << int(modal::OkOnly) << int(modal::NoIcon);
        QTest::newRow("critical") << 16 << int(modal::OkOnly) << int(modal::Critical);
        QTest::newRow("question") << 4 + 32 << int(modal::YesNo) << int(modal::Question);
        QTest::newRow("default button ignored") << 3 + 48 + 256 << int(modal::YesNoCancel) << int(modal::Exclamation);
        QTest::newRow("information") << 1 + 64 << int(modal::OkCancel) << int(modal::Information);
    }

    void styleGivesButtonsAndIcon()
    {
        QFETCH(int, style);
        QFETCH(int, buttons);
        QFETCH(int, icon);
        ScriptedModal script;
        script.answer(modal::Ok);
        modal::MsgBox(QStringLiteral("Texto"), style);
        QCOMPARE(script.shown().constFirst().buttons, buttons);
        QCOMPARE(script.shown().constFirst().icon, icon);
        script.verifyDone();
    }

    void titleIsTheApplicationsUnlessGiven()
    {
        ScriptedModal script;
        // There are four answers for four prompts; the input box is answered with an empty text.
        script.answer(modal::Ok).answer(modal::Ok).answerText(QString()).answer(modal::Ok);
        modal::MsgBox(QStringLiteral("a"));
        modal::MsgBox(QStringLiteral("b"), modal::OkOnly, QStringLiteral("Error"));
        // The new application title applies only to prompts made after it that give no title of
        // their own, Custom prompts sent through ask included.
        modal::setApplicationTitle(QStringLiteral("Tarvex"));
        modal::InputBox(QStringLiteral("c"));
        modal::ask(modal::Prompt{modal::Prompt::Custom, QStringLiteral("d")});
        QCOMPARE(script.shown().at(0).title, QStringLiteral("Taller"));
        QCOMPARE(script.shown().at(1).title, QStringLiteral("Error"));
        QCOMPARE(script.shown().at(2).title, QStringLiteral("Tarvex"));
        QCOMPARE(script.shown().at(3).title, QStringLiteral("Tarvex"));
        script.verifyDone();
    }

    void cancelledInputGivesEmptyText()
    {
        ScriptedModal script;
        // answerWith answers through a function. Here it returns Cancel together with a text, and
        // InputBox still gives an empty string, so a cancelled input never carries text.
        script.answerWith([](const modal::Prompt &) { return modal::Answer{modal::Cancel, QStringLiteral("FORD")}; });
        script.answer(modal::Cancel);
        // The third argument is the initial text, which reaches the prompt as its detail.
        QCOMPARE(modal::InputBox(QStringLiteral("Introduce Marca:"), QString(), QStringLiteral("SEAT")), QString());
        QCOMPARE(modal::OpenFileName(QStringLiteral("Abrir base de datos"), QString()), QString());
        QCOMPARE(script.shown().constFirst().detail, QStringLiteral("SEAT"));
        script.verifyDone();
    }

    void unexpectedPromptIsRecordedAndAnsweredNeutrally_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("code");
        // With no answer queued, the script records a failure and answers with the prompt's
        // neutral choice. That is Ok for OK alone, Cancel wherever Cancel is offered, No for
        // Yes/No and Abort for Abort/Retry/Ignore. Input and report prompts get Cancel, and the
        // answer carries no text.
        QTest::newRow("OK") << int(modal::Prompt::Message) << int(modal::OkOnly) << int(modal::Ok);
        QTest::newRow("OK/Cancel") << int(modal::Prompt::Message) << int(modal::OkCancel) << int(modal::Cancel);
        QTest::newRow("Yes/No") << int(modal::Prompt::Message) << int(modal::YesNo) << int(modal::No);
        QTest::newRow("Yes/No/Cancel") << int(modal::Prompt::Message) << int(modal::YesNoCancel) << int(modal::Cancel);
        QTest::newRow("Abort/Retry/Ignore") << int(modal::Prompt::Message) << int(modal::AbortRetryIgnore) << int(modal::Abort);
        QTest::newRow("Retry/Cancel") << int(modal::Prompt::Message) << int(modal::RetryCancel) << int(modal::Cancel);
        QTest::newRow("input") << int(modal::Prompt::Input) << int(modal::OkCancel) << int(modal::Cancel);
        QTest::newRow("report") << int(modal::Prompt::Report) << int(modal::OkOnly) << int(modal::Cancel);
    }

    void unexpectedPromptIsRecordedAndAnsweredNeutrally()
    {
        QFETCH(int, kind);
        QFETCH(int, buttons);
        QFETCH(int, code);
        ScriptedModal script;
        modal::Prompt p;
        p.kind = modal::Prompt::Kind(kind);
        p.text = QStringLiteral("¿Marcar como pagada?");
        p.buttons = buttons;
        const modal::Answer a = modal::ask(p);
        QCOMPARE(a.code, code);
        QCOMPARE(a.text, QString());
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.failures().size(), 1);
        QVERIFY(script.failures().constFirst().startsWith(QStringLiteral("unexpected")));
        QVERIFY(script.failures().constFirst().contains(QStringLiteral("¿Marcar como pagada?")));
        // The expected failure is cleared here rather than checked with verifyDone.
        script.clear();
    }

    void mismatchedPromptIsAFailure()
    {
        ScriptedModal script;
        // The second argument is the text the prompt should have. A prompt with other text still
        // receives this answer, but a failure naming the expected text is recorded.
        script.answer(modal::Yes, QStringLiteral("¿Desea imprimir la factura?"));
        QCOMPARE(modal::MsgBox(QStringLiteral("¿Marcar como pagada?"), modal::YesNo), int(modal::Yes));
        QCOMPARE(script.failures().size(), 1);
        QVERIFY(script.failures().constFirst().contains(QStringLiteral("¿Desea imprimir la factura?")));
        script.clear();
    }

    void matcherChecksThePrompt()
    {
        ScriptedModal script;
        // expect takes a predicate on the prompt, the answer to give, and a description that the
        // failure names when the predicate is false. Only the second box, whose icon is Critical,
        // fails.
        script.expect([](const modal::Prompt &p) { return p.icon == modal::Exclamation; }, modal::Ok,
                      QStringLiteral("an exclamation"));
        // Passing an icon constant alone as the style gives an OK-only box with that icon.
        modal::MsgBox(QStringLiteral("Se han eliminado todos los clientes"), modal::Exclamation);
        script.expect([](const modal::Prompt &p) { return p.icon == modal::Exclamation; }, modal::Ok,
                      QStringLiteral("an exclamation"));
        modal::MsgBox(QStringLiteral("Ningún registro activo"), modal::Critical);
        QCOMPARE(script.failures().size(), 1);
        QVERIFY(script.failures().constFirst().contains(QStringLiteral("an exclamation")));
        script.clear();
    }

    void unusedAnswersAreReported()
    {
        ScriptedModal script;
        // Two answers are queued but only one prompt comes. The unused answer is not a failure:
        // pending counts it and problems reports it.
        script.answer(modal::Yes).answer(modal::No);
        modal::MsgBox(QStringLiteral("uno"), modal::YesNo);
        QVERIFY(script.failures().isEmpty());
        QCOMPARE(script.pending(), 1);
        QCOMPARE(script.problems(), QStringList{QStringLiteral("1 answer(s) not used")});
        script.clear();
    }

    // Scripts nest. The inner one takes over the handler and, when destroyed, puts back the outer
    // one rather than none.
    void scriptPutsBackTheHandlerBefore()
    {
        ScriptedModal outer;
        {
            ScriptedModal inner;
            QCOMPARE(modal::handler(), static_cast<modal::Handler *>(&inner));
        }
        QCOMPARE(modal::handler(), static_cast<modal::Handler *>(&outer));
    }

    // Each "description|patterns" pair, with patterns separated by ";", becomes Qt's "description
    // (patterns)", and pairs are joined by ";;". When the description already ends with its
    // patterns in parentheses, as in the first row, they are not added again.
    void fileDialogFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("qt");
        QTest::newRow("description with its pattern")
            << "Archivos Tarvex (*.tvx)|*.tvx" << "Archivos Tarvex (*.tvx)";
        QTest::newRow("two entries, several patterns")
            << "Programas|*.exe;*.com|Todos|*.*" << "Programas (*.exe *.com);;Todos (*.*)";
        QTest::newRow("empty") << "" << "";
    }

    void fileDialogFilter()
    {
        QFETCH(QString, filter);
        QFETCH(QString, qt);
        QCOMPARE(modal::fileDialogFilter(filter), qt);
    }

    // With no handler, a Report prompt has no dialog and answers Cancel. setAnswerer gives that
    // kind a function, and passing nullptr removes it again so that later tests see Cancel once
    // more.
    void promptsWithoutADialogGoToTheirAnswerer()
    {
        modal::Prompt p;
        p.kind = modal::Prompt::Report;
        p.text = QStringLiteral("VORNAFAC.rpt");
        QCOMPARE(modal::ask(p).code, int(modal::Cancel));
        modal::setAnswerer(modal::Prompt::Report, [](const modal::Prompt &prompt, QWidget *) {
            return modal::Answer{modal::Ok, prompt.text};
        });
        const modal::Answer a = modal::ask(p);
        modal::setAnswerer(modal::Prompt::Report, nullptr);
        QCOMPARE(a.code, int(modal::Ok));
        QCOMPARE(a.text, QStringLiteral("VORNAFAC.rpt"));
    }

    // The real dialogs.

    void messageBoxHasSpanishButtons_data()
    {
        // The style numbers follow the same scheme as above. The captions are the Spanish ones the
        // real box shows, sorted as captions() returns them.
        QTest::addColumn<int>("style");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<int>("result");
        QTest::newRow("OK") << 0 << QStringList{"Aceptar"} << "Aceptar" << int(modal::Ok);
        QTest::newRow("OK/Cancel") << 1 << QStringList{"Aceptar", "Cancelar"} << "Cancelar" << int(modal::Cancel);
        QTest::newRow("Abort/Retry/Ignore") << 2 << QStringList{"Anular", "Omitir", "Reintentar"} << "Omitir" << int(modal::Ignore);
        QTest::newRow("Yes/No/Cancel") << 3 << QStringList{"Cancelar", "No", "Sí"} << "No" << int(modal::No);
        QTest::newRow("Yes/No") << 4 + 32 << QStringList{"No", "Sí"} << "Sí" << int(modal::Yes);
        QTest::newRow("Retry/Cancel") << 5 << QStringList{"Cancelar", "Reintentar"} << "Reintentar" << int(modal::Retry);
    }

    void messageBoxHasSpanishButtons()
    {
        QFETCH(int, style);
        QFETCH(QStringList, buttons);
        QFETCH(QString, clicked);
        QFETCH(int, result);
        // title and shown are filled in while the box is open and checked only after MsgBox
        // returns.
        QString title;
        QStringList shown;
        whenModalShown([&](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            QVERIFY(box);
            title = box->windowTitle();
            shown = captions(box);
            clickButton(box, clicked);
        });
        // No script is installed, so the real QMessageBox appears and the clicked button maps back
        // to modal's code; for example, clicking "Omitir" gives Ignore.
        QCOMPARE(modal::MsgBox(QStringLiteral("¿Realizar copia de seguridad antes de salir?"), style), result);
        QCOMPARE(shown, buttons);
        QCOMPARE(title, QStringLiteral("Taller"));
    }

    void escapeClosesBoxesThatCanBeCancelled_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("result");
        // Escape closes a box that has a Cancel button as Cancel, and a box with OK alone as Ok.
        QTest::newRow("OK") << int(modal::OkOnly) << int(modal::Ok);
        QTest::newRow("OK/Cancel") << int(modal::OkCancel) << int(modal::Cancel);
        QTest::newRow("Yes/No/Cancel") << int(modal::YesNoCancel) << int(modal::Cancel);
    }

    void escapeClosesBoxesThatCanBeCancelled()
    {
        QFETCH(int, style);
        QFETCH(int, result);
        whenModalShown([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
        QCOMPARE(modal::MsgBox(QStringLiteral("Texto"), style), result);
    }

    void customButtonCaptions()
    {
        modal::Prompt p;
        p.kind = modal::Prompt::Custom;
        p.text = QStringLiteral("¿Desea facturar todas las facturas pendientes para este cliente o seleccionarlas manualmente?");
        p.buttons = modal::YesNo;
        // Places 5 and 6 of the list hold the captions for the Yes and No buttons, and the other
        // places stay empty. Clicking "Todas" therefore gives Yes.
        p.buttonTexts = QStringList{QString(), QString(), QString(), QString(), QString(),
                                    QStringLiteral("Todas"), QStringLiteral("Seleccionar")};
        QStringList shown;
        whenModalShown([&](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            QVERIFY(box);
            shown = captions(box);
            clickButton(box, QStringLiteral("Todas"));
        });
        QCOMPARE(modal::ask(p).code, int(modal::Yes));
        // Only the two custom captions appear; the Spanish Sí and No are replaced.
        QCOMPARE(shown, (QStringList{QStringLiteral("Seleccionar"), QStringLiteral("Todas")}));
    }

    void inputBox_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("result");
        QTest::newRow("accepted") << true << "RENAULT";
        QTest::newRow("cancelled") << false << "";
    }

    void inputBox()
    {
        QFETCH(bool, accept);
        QFETCH(QString, result);
        QString title, label, initial;
        // The callback types RENAULT over the initial text and then accepts or rejects. On reject,
        // InputBox gives an empty string despite the typed value.
        whenModalShown([&](QWidget *w) {
            auto *dialog = qobject_cast<QInputDialog *>(w);
            QVERIFY(dialog);
            title = dialog->windowTitle();
            label = dialog->labelText();
            initial = dialog->textValue();
            dialog->setTextValue(QStringLiteral("RENAULT"));
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
        // An empty second argument leaves the title to the application's, which is "Taller".
        QCOMPARE(modal::InputBox(QStringLiteral("Introduce Marca:"), QString(), QStringLiteral("SEAT")), result);
        QCOMPARE(title, QStringLiteral("Taller"));
        QCOMPARE(label, QStringLiteral("Introduce Marca:"));
        QCOMPARE(initial, QStringLiteral("SEAT"));
    }
};

TALLER_TEST_MAIN(TestModal)
#include "tst_modal.moc"
