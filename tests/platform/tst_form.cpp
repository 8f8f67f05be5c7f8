// Windows: loading, closing (also by the close box), activation, handler errors, control arrays and the key
// conventions of input boxes, driven headless.
#include "platform/data/database.h"
#include "platform/datacontrol.h"
#include "platform/data/recordset.h"
#include "fixture.h"
#include "platform/form.h"
#include "platform/keys.h"
#include "scriptedmodal.h"
#include "testmain.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

namespace {

// A window that counts its events; its public members live across openings.
class Ventana : public Form {
public:
    // Text1 and Text2 are set again by every call of createControls, so after a reopening they
    // point at the new boxes and not at the ones of the last opening.
    QLineEdit *Text1 = nullptr;
    QLineEdit *Text2 = nullptr;
    // Holds the action buttons under the indexes 0 and 3; being a member, it outlives each opening
    // and is refilled by createControls.
    ControlArray<QPushButton> CmdAcciones;

    // A plain public value that reopeningRebuildsControlsButKeepsPublicMembers sets to 7 and
    // expects to find unchanged after Unload and Show.
    int recordado = 0;
    // Copied into cancel by Form_Unload; when true, Unload and the close box both return false and
    // the window stays loaded and visible.
    bool negarCierre = false;
    // cargas, descargas and activaciones count the calls of Form_Load, Form_Unload and
    // Form_Activate, and the tests compare them to exact numbers.
    int cargas = 0;
    int descargas = 0;
    int activaciones = 0;
    // Indexes of the clicked action buttons, in click order, kept across openings.
    QList<int> pulsados;

protected:
    // Runs on each load and builds fresh controls under body(); the controls of the last opening
    // are not reused.
    void createControls() override
    {
        auto *layout = new QVBoxLayout(body());
        Text1 = new QLineEdit(body());
        Text2 = new QLineEdit(body());
        layout->addWidget(Text1);
        layout->addWidget(Text2);
        // Emptied first because the array lives across openings: without this a second load would
        // keep the buttons of the closed opening next to the new ones.
        CmdAcciones.clear();
        // The gap at index 1 lets controlArrayHandlerGetsIndex check that indexes() gives {0, 3}
        // and that contains(1) is false.
        for (int index : {0, 3}) {
            auto *b = new QPushButton(QStringLiteral("Accion %1").arg(index), body());
            layout->addWidget(b);
            CmdAcciones.add(index, b);
        }
        // Made after every add, so both buttons report their own index to the lambda; clicking 3
        // and then 0 leaves pulsados as {3, 0}.
        CmdAcciones.connect(&QPushButton::clicked, this, [this](int index) { pulsados.append(index); });
    }
    void Form_Load() override { ++cargas; }
    // Counts every close attempt, refused or not, and gives the opener back only when the close
    // goes ahead and an opener is still set.
    void Form_Unload(bool &cancel) override
    {
        ++descargas;
        // cancel is decided before the opener is touched, so a refused close leaves the opener
        // disabled.
        cancel = negarCierre;
        if (!cancel && LlamadoDesde)
            LlamadoDesde->setEnabled(true);
    }
    void Form_Activate() override { ++activaciones; }
};

// A window with two data controls, each with a bound box whose change handler notes what it is shown
// ("A:7"); the one of A can be made to fail when it is emptied. It closes its data controls as it is told.
class ConDatos : public Form {
public:
    // Two data controls, each bound to one box by a field name, so that closing them can be
    // watched through the boxes' change handlers.
    DataControl *AdodcA = nullptr;
    DataControl *AdodcB = nullptr;
    QLineEdit *TxtA = nullptr;
    QStringList cerrar;  // names of the controls to close, in order; none: every one
    // How closeDataControls treats a row being edited; closingDataControls switches it to
    // CancelEditsFirst in one row.
    ClosingEdits edits = DropEdits;
    // When set, the change handler of TxtA throws as its text becomes empty, which is how the test
    // makes closing A fail.
    bool fallaA = false;
    // Every text the two boxes are shown, as "A:" or "B:" followed by the text, in order.
    QStringList vistos;

protected:
    void createControls() override
    {
        AdodcA = new DataControl(body());
        AdodcB = new DataControl(body());
        TxtA = new QLineEdit(body());
        auto *txtB = new QLineEdit(body());
        // TxtA shows field n of A's rows and the second box shows field m of B's, matching the
        // queries set in Form_Load.
        AdodcA->bind(TxtA, QStringLiteral("n"));
        AdodcB->bind(txtB, QStringLiteral("m"));
        // The text is noted before any throw, so a failing change still leaves its "A:" entry in
        // vistos.
        connect(TxtA, &QLineEdit::textChanged, this, [this](const QString &t) {
            vistos.append(QStringLiteral("A:") + t);
            // Only an empty text fails, so showing 7 at load goes through even with fallaA set;
            // only the clearing at close throws.
            if (fallaA && t.isEmpty())
                throw DbError(QStringLiteral("Sin base de datos"));
        });
        connect(txtB, &QLineEdit::textChanged, this, [this](const QString &t) { vistos.append(QStringLiteral("B:") + t); });
    }
    // A is filled before B, which is the order in which they were made and so the order of a close
    // that names none.
    void Form_Load() override
    {
        AdodcA->setRecordSource(QStringLiteral("select n from T"));
        AdodcA->Refresh();
        AdodcB->setRecordSource(QStringLiteral("select m from U"));
        AdodcB->Refresh();
    }
    // Maps each name to its control: "A" gives AdodcA and any other name gives AdodcB. cancel is
    // left alone, so this close is never refused.
    void Form_Unload(bool &cancel) override
    {
        Q_UNUSED(cancel);
        QList<DataControl *> controles;
        for (const QString &nombre : std::as_const(cerrar))
            controles.append(nombre == QLatin1String("A") ? AdodcA : AdodcB);
        // An empty cerrar gives an empty list, which the existing member comment documents as
        // closing every control.
        closeDataControls(controles, edits);
    }
};

// Both subclasses add nothing; they exist as separate classes so the registry keeps one window for
// each, apart from Ventana's.
class Busqueda : public Ventana {};
class Listado : public Ventana {};

// Types a text key by key, letters outside ASCII included.
void type(QWidget *box, const QString &text)
{
    for (QChar c : text) {
        // Letters map to their upper-case code because Qt's letter key codes are the upper-case
        // values, while the event text keeps the typed character; so 'a' is sent as Qt::Key_A with
        // text "a", and 'ñ' keeps "ñ" as its text.
        const int key = c == QLatin1Char(' ') ? int(Qt::Key_Space) : int(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key(key), QString(c), Qt::NoModifier);
    }
}

// Lets every pending platform notice and queued call arrive.
void settle()
{
    // Each pass may post new events while it handles the old ones, such as activation notices, so
    // the pair is repeated to let those arrive too.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
}

// Runs a modal dialog and closes it once the platform has made it the active window.
void runDialogUntilActive(QDialog *dialog)
{
    // A zero timer fires inside the event loop of exec, once the dialog is shown; it waits until
    // the dialog is active and delivers the posted notices before accepting, which ends exec.
    QTimer::singleShot(0, dialog, [dialog] {
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QCoreApplication::sendPostedEvents();
        dialog->accept();
    });
    dialog->exec();
    // Lets the window behind the dialog get its activation notices before the caller counts
    // activations.
    settle();
}

}  // namespace

class TestForm : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test function and each data row: emptying the registry means each test
    // starts with new windows whose counters are zero, and settling lets deleted controls go.
    void cleanup()
    {
        FormRegistry::clear();
        settle();
    }

    void oneInstancePerClassFoundByName()
    {
        // form<T>() gives the same instance on every call, without loading it.
        Ventana *a = form<Ventana>();
        QCOMPARE(form<Ventana>(), a);
        QVERIFY(static_cast<Form *>(form<Busqueda>()) != a);
        QCOMPARE(FormRegistry::byName(QStringLiteral("Busqueda")), form<Busqueda>());
        // Nothing has asked for Listado in this test and cleanup emptied the registry, so byName
        // finds no window under that name.
        QVERIFY(!FormRegistry::byName(QStringLiteral("Listado")));
        QVERIFY(!a->isLoaded());
        QVERIFY(a->isWindow());
    }

    // Every window class the code opens is declared from the start with what creates its one window, so that a
    // walk of the windows can open the class by its name.
    void aDeclaredClassIsMadeByItsName()
    {
        QString nombre;
        // Declared names may carry qualifiers, since Ventana sits in an anonymous namespace, so
        // only the part after the last "::" is compared.
        for (const QString &c : FormRegistry::declaredClasses())
            if (c.section(QStringLiteral("::"), -1) == QLatin1String("Ventana"))
                nombre = c;
        // On failure the message lists every declared class.
        QVERIFY2(!nombre.isEmpty(), qPrintable(FormRegistry::declaredClasses().join(QStringLiteral(", "))));
        Form *v = FormRegistry::make(nombre);
        QVERIFY(v);
        QCOMPARE(v, static_cast<Form *>(form<Ventana>()));
        QVERIFY(!v->isLoaded());
        // A second make gives back the same window; the test expects the bare name Listado to make
        // nothing.
        QCOMPARE(FormRegistry::make(nombre), v);
        QVERIFY(!FormRegistry::make(QStringLiteral("Listado")));
    }

    void loadBuildsControlsWithoutShowing()
    {
        // loadedForm loads the window without showing it; a second Load leaves cargas at 1, and
        // loadedForms lists only this window.
        Ventana *v = loadedForm<Ventana>();
        QVERIFY(v->isLoaded());
        QVERIFY(!v->isVisible());
        QVERIFY(v->Text1);
        QCOMPARE(v->cargas, 1);
        v->Load();
        QCOMPARE(v->cargas, 1);
        QCOMPARE(Form::loadedForms(), QList<Form *>{v});
    }

    void reopeningRebuildsControlsButKeepsPublicMembers()
    {
        Ventana *v = form<Ventana>();
        v->Show();
        v->Text1->setText(QStringLiteral("ESCRITO"));
        v->recordado = 7;
        // A QPointer becomes null when its object is deleted, which lets the test see when the old
        // box goes.
        QPointer<QLineEdit> old = v->Text1;

        QVERIFY(v->Unload());
        QVERIFY(!v->isLoaded());
        QVERIFY(!v->isVisible());
        QVERIFY(old);  // still usable by the handler that closed the window
        // Unload only schedules the old controls for deletion; flushing the deferred deletions is
        // what destroys them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!old);

        // Showing an unloaded window loads it again: Form_Load runs a second time and
        // createControls makes an empty Text1, while recordado keeps 7.
        v->Show();
        QCOMPARE(v->cargas, 2);
        QCOMPARE(v->descargas, 1);
        QVERIFY(v->Text1 != nullptr);
        QCOMPARE(v->Text1->text(), QString());
        QCOMPARE(v->recordado, 7);
    }

    // Opened again in the same action (before the event loop deletes the old controls): only the new controls
    // are there to show and paint, and the old ones stay usable until they are deleted.
    void reopenedBeforeDeletionShowsOnlyItsNewControls()
    {
        Ventana *v = form<Ventana>();
        v->Show();
        QPointer<QLineEdit> old = v->Text1;
        old->setFocus();
        // Number of child widgets of one opening, used below as the count that must be visible
        // after reopening.
        const int controles = v->findChildren<QWidget *>().size();
        QVERIFY(v->Unload());
        // No event loop runs between Unload and Show, so the old controls are still children of
        // the window here.
        v->Show();
        QVERIFY(old);
        QVERIFY(!old->isVisible());
        old->setText(QStringLiteral("TARDE"));
        QCOMPARE(old->text(), QStringLiteral("TARDE"));
        // Only the new controls are visible, so the visible count equals one opening's count
        // although the old controls are still there.
        int visibles = 0;
        for (QWidget *w : v->findChildren<QWidget *>())
            visibles += w->isVisible() ? 1 : 0;
        QCOMPARE(visibles, controles);
        QCOMPARE(v->cargas, 2);
        QCOMPARE(v->descargas, 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!old);
        // After the deferred deletion the old controls are gone, leaving exactly one opening's
        // widgets.
        QCOMPARE(v->findChildren<QWidget *>().size(), controles);
    }

    void unloadOfAWindowNotOpenDoesNothing()
    {
        Ventana *v = form<Ventana>();
        // Unload of a window that is not loaded returns true without calling Form_Unload.
        QVERIFY(v->Unload());
        QCOMPARE(v->descargas, 0);
    }

    void closing_data()
    {
        QTest::addColumn<bool>("byCloseBox");
        QTest::addColumn<bool>("refuse");
        QTest::newRow("Unload") << false << false;
        QTest::newRow("Unload refused") << false << true;
        QTest::newRow("close box") << true << false;
        QTest::newRow("close box refused") << true << true;
    }

    // close() takes the close-box path; both paths must run Form_Unload once and honour its
    // cancel, returning false when refused.
    void closing()
    {
        QFETCH(bool, byCloseBox);
        QFETCH(bool, refuse);
        Ventana *v = form<Ventana>();
        v->Show();
        v->negarCierre = refuse;
        const bool closed = byCloseBox ? v->close() : v->Unload();
        QCOMPARE(closed, !refuse);
        QCOMPARE(v->descargas, 1);
        QCOMPARE(v->isLoaded(), refuse);
        QCOMPARE(v->isVisible(), refuse);
    }

    void firstShowingActivatesOnce()
    {
        Ventana *v = form<Ventana>();
        v->Show();
        // Form_Activate already ran during Show, before any event was processed; the platform's
        // later activation and a second Show of a visible window add none.
        QCOMPARE(v->activaciones, 1);
        QCOMPARE(Form::activeForm(), v);
        QVERIFY(QTest::qWaitForWindowActive(v));
        settle();
        v->Show();
        settle();
        QCOMPARE(v->activaciones, 1);
    }

    void windowsShownTogetherActivateOnceEach()
    {
        Ventana *a = form<Ventana>();
        Busqueda *b = form<Busqueda>();
        a->Show();
        b->Show();
        settle();
        QCOMPARE(a->activaciones, 1);
        QCOMPARE(b->activaciones, 1);
        // The window shown last is the active form.
        QCOMPARE(Form::activeForm(), b);
    }

    void returnFromAnotherWindowActivates()
    {
        Ventana *a = form<Ventana>();
        a->Show();
        Busqueda *b = form<Busqueda>();
        a->setEnabled(false);
        // The test sets up by hand what opening b from a would do: a disabled and named as b's
        // opener.
        b->LlamadoDesde = a;
        b->Show();
        settle();
        QCOMPARE(b->activaciones, 1);
        QCOMPARE(a->activaciones, 1);

        // b's Form_Unload re-enables a, and a is activated at once (count 2 before any settling);
        // the platform notices that follow do not add a third.
        QVERIFY(b->Unload());
        QVERIFY(a->isEnabled());
        QCOMPARE(a->activaciones, 2);
        QCOMPARE(Form::activeForm(), a);
        settle();
        QCOMPARE(a->activaciones, 2);
    }

    void switchingBetweenOpenWindowsActivates()
    {
        Ventana *a = form<Ventana>();
        Busqueda *b = form<Busqueda>();
        a->Show();
        b->Show();
        settle();
        // An activation that comes from the platform while switching between open windows counts
        // as one.
        a->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(a));
        settle();
        QCOMPARE(a->activaciones, 2);
        QCOMPARE(b->activaciones, 1);
    }

    void reopenedWindowActivatesAgain()
    {
        Ventana *v = form<Ventana>();
        v->Show();
        QVERIFY(v->Unload());
        // A reopened window counts its first showing again.
        v->Show();
        settle();
        QCOMPARE(v->activaciones, 2);
    }

    void messageBoxDoesNotActivate()
    {
        // ScriptedModal answers the box with Ok without showing it; verifyDone checks that every
        // scripted answer was used.
        ScriptedModal script;
        script.answer(modal::Ok);
        Ventana *v = form<Ventana>();
        v->Show();
        v->run([] { modal::MsgBox(QStringLiteral("Aviso")); });
        settle();
        QCOMPARE(v->activaciones, 1);
        script.verifyDone();
    }

    void realMessageBoxDoesNotActivate()
    {
        Ventana *v = form<Ventana>();
        v->Show();
        QVERIFY(QTest::qWaitForWindowActive(v));
        settle();
        // Queued before MsgBox blocks, so it runs inside the box's own loop: it waits for the box
        // to be active and closes it with Escape, which the call below expects to return Ok.
        QTimer::singleShot(0, v, [] {
            QWidget *box = QApplication::activeModalWidget();
            QVERIFY(box);
            QVERIFY(QTest::qWaitForWindowActive(box));
            QTest::keyClick(box, Qt::Key_Escape);
        });
        QCOMPARE(modal::MsgBox(QStringLiteral("Copia de seguridad realizada con éxito"), modal::Information),
                 int(modal::Ok));
        // The window regaining activation after the box closes must not count as an activation.
        v->activateWindow();  // the desktop gives the window back
        QVERIFY(QTest::qWaitForWindowActive(v));
        settle();
        QCOMPARE(v->activaciones, 1);
    }

    void focusBackFromAnotherApplicationDoesNotActivate()
    {
        Ventana *v = form<Ventana>();
        v->Show();
        QVERIFY(QTest::qWaitForWindowActive(v));
        settle();
        // Moving activation away from every window and back, as when the user visits another
        // application, leaves the count at 1.
        QApplication::setActiveWindow(nullptr);
        settle();
        QApplication::setActiveWindow(v);
        settle();
        QCOMPARE(v->activaciones, 1);
    }

    void closingDialog_data()
    {
        QTest::addColumn<bool>("programWindow");
        QTest::addColumn<int>("activations");
        // Closing a plain dialog does not count as an activation of the window behind it; one
        // marked with markProgramWindow does, giving 2.
        QTest::newRow("plain dialog") << false << 1;
        QTest::newRow("report preview") << true << 2;
    }

    void closingDialog()
    {
        QFETCH(bool, programWindow);
        QFETCH(int, activations);
        Ventana *v = form<Ventana>();
        v->Show();
        QVERIFY(QTest::qWaitForWindowActive(v));
        settle();
        QDialog dialog(v);
        if (programWindow)
            Form::markProgramWindow(&dialog);
        runDialogUntilActive(&dialog);
        QCOMPARE(v->activaciones, activations);
    }

    void disabledWindowDoesNotBecomeActive()
    {
        Ventana *a = form<Ventana>();
        Busqueda *b = form<Busqueda>();
        a->Show();
        a->setEnabled(false);
        b->Show();
        settle();
        // A disabled window asked to become active neither counts an activation nor becomes the
        // active form; b stays active.
        QApplication::setActiveWindow(a);
        settle();
        QCOMPARE(a->activaciones, 1);
        QCOMPARE(Form::activeForm(), b);
    }

    void handlerError_data()
    {
        QTest::addColumn<bool>("database");
        QTest::newRow("database error") << true;
        QTest::newRow("other error") << false;
    }

    void handlerError()
    {
        QFETCH(bool, database);
        ScriptedModal script;
        script.answer(modal::Ok);
        Ventana *v = form<Ventana>();
        v->Show();
        bool after = false;
        // run catches what the handler throws and shows it as one Critical box with the
        // application's title; the window stays enabled and visible either way.
        v->run([&] {
            if (database)
                throw DbError(QStringLiteral("No se puede abrir la tabla"));
            throw std::runtime_error("Fallo inesperado");
            after = true;
        });
        // Both branches throw, so after stays false; this shows that run does not go on with the
        // handler once it has thrown.
        QVERIFY(!after);
        QCOMPARE(script.count(), 1);
        QCOMPARE(script.lastText(), database ? QStringLiteral("No se puede abrir la tabla") : QStringLiteral("Fallo inesperado"));
        QCOMPARE(script.shown().constFirst().icon, int(modal::Critical));
        QCOMPARE(script.shown().constFirst().title, modal::applicationTitle());
        QVERIFY(v->isEnabled());
        QVERIFY(v->isVisible());
        script.verifyDone();
    }

    void failedHandlerKeepsNoneOfItsWrites()
    {
        // TempProgram gives a program folder with its own database, which this test writes to.
        TempProgram program;
        QVERIFY2(program.isValid(), qPrintable(program.error()));
        auto db = Database::open(program.databasePath());
        db->executeNative(QStringLiteral("CREATE TABLE Prueba (Valor INTEGER)"));
        ScriptedModal script;
        script.answer(modal::Ok);
        Ventana *v = form<Ventana>();
        v->Show();
        // The insert of 1 comes before the throw, so its fate shows whether run keeps the writes
        // of a failed handler.
        v->run([&] {
            db->execute(QStringLiteral("INSERT INTO Prueba (Valor) VALUES (1)"));
            throw DbError(QStringLiteral("Fallo"));
        });
        v->run([&] { db->execute(QStringLiteral("INSERT INTO Prueba (Valor) VALUES (2)")); });
        // Only 2 is there: the row of the failed handler is gone, while the row of the next,
        // successful handler is kept.
        QCOMPARE(db->rows(QStringLiteral("SELECT Valor FROM Prueba")), (QList<QVariantList>{{2}}));
        script.verifyDone();
    }

    void temporaryProgramHasAFreshDatabase()
    {
        QStringList told;
        // Set before the program is made, so the hook hears of its folder; the test expects the
        // folder on creation and an empty string on destruction.
        TempProgram::programFolderHook() = [&](const QString &folder) { told.append(folder); };
        QString folder;
        {
            TempProgram program;
            QVERIFY2(program.isValid(), qPrintable(program.error()));
            folder = program.folder();
            QVERIFY(QFile::exists(program.templatePath()));
            QCOMPARE(program.databasePath(), folder + QStringLiteral("/taller.tvx"));
            QVERIFY(Database::open(program.databasePath())->hasTable(QStringLiteral("Clientes")));
            // Shown inside the scope so the test can check that ending the program also empties
            // the registry.
            form<Ventana>()->Show();
        }
        // Reset so later tests do not append to a list that has gone out of scope.
        TempProgram::programFolderHook() = nullptr;
        QCOMPARE(told, (QStringList{folder, QString()}));
        // The program's folder is removed once the program ends.
        QVERIFY(!QFile::exists(folder));
        QVERIFY(!FormRegistry::byName(QStringLiteral("Ventana")));
    }

    void failingLoadLeavesWindowClosed()
    {
        // A local class; the registry's names for it end in "::Rota", which the check at the end
        // relies on.
        class Rota : public Form {
        protected:
            void createControls() override {}
            void Form_Load() override { throw DbError(QStringLiteral("Sin base de datos")); }
        };
        ScriptedModal script;
        // The scripted answer names the text the box must show, the message of the failing
        // Form_Load.
        script.answer(modal::Ok, QStringLiteral("Sin base de datos"));
        Ventana *v = form<Ventana>();
        v->Show();
        // Form_Load throws while Show runs inside run, so the error becomes the scripted box and
        // the window is left neither loaded nor visible.
        v->run([] { form<Rota>()->Show(); });
        QVERIFY(!form<Rota>()->isLoaded());
        QVERIFY(!form<Rota>()->isVisible());
        script.verifyDone();
        // A window whose loading failed does not count as loaded.
        for (const QString &c : FormRegistry::loadedClasses())
            QVERIFY2(!c.endsWith(QLatin1String("::Rota")), qPrintable(c));
    }

    // A window opened from another takes the opener's use while it is open and gives it back when it closes (not
    // to an opener that has gone); one that cannot load gives it back at once.
    void aChildWindowGivesItsOpenerBack_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("closed") << "cerrada";
        QTest::newRow("closing refused") << "negada";
        QTest::newRow("the opener gone first") << "sinLlamador";
        QTest::newRow("opened keeping the opener usable") << "habilitado";
    }

    void aChildWindowGivesItsOpenerBack()
    {
        QFETCH(QString, caso);
        class Sola : public Form {
        public:
            bool negar = false;
        protected:
            void createControls() override {}
            void Form_Unload(bool &cancel) override { cancel = negar; }
        };
        Listado *llamador = form<Listado>();
        llamador->Show();
        Sola *hija = form<Sola>();
        // openChild names the caller as the child's opener; with true the caller stays enabled,
        // otherwise it is disabled until the child closes.
        llamador->openChild(hija, caso == QLatin1String("habilitado"));
        QCOMPARE(hija->LlamadoDesde.data(), static_cast<QWidget *>(llamador));
        QCOMPARE(llamador->isEnabled(), caso == QLatin1String("habilitado"));
        if (caso == QLatin1String("negada")) {
            // A refused close keeps the opener disabled; negar is reset so the close further down
            // goes through.
            hija->negar = true;
            QVERIFY(!hija->Unload());
            QVERIFY(!llamador->isEnabled());
            hija->negar = false;
        }
        if (caso == QLatin1String("sinLlamador")) {
            // The opener is closed first and then disabled by hand; the child's close must not
            // re-enable it.
            llamador->negarCierre = false;
            QVERIFY(llamador->Unload());
            llamador->setEnabled(false);
            QVERIFY(hija->Unload());
            QVERIFY(!llamador->isEnabled());
            return;
        }
        // A successful close after openChild re-enables the opener, also in the row that kept it
        // enabled.
        QVERIFY(hija->Unload());
        QVERIFY(llamador->isEnabled());
        // Opened again with Show() alone, it gives nothing back: that was openChild's.
        llamador->setEnabled(false);
        hija->Show();
        QVERIFY(hija->Unload());
        QVERIFY(!llamador->isEnabled());
    }

    void aChildThatCannotLoadGivesItsOpenerBack()
    {
        class Rota : public Form {
        protected:
            void createControls() override {}
            void Form_Load() override { throw DbError(QStringLiteral("Sin base de datos")); }
        };
        Listado *llamador = form<Listado>();
        llamador->Show();
        // The load error is not caught by openChild and reaches the caller, yet the opener is
        // re-enabled and the child is not left loaded.
        QVERIFY_THROWS_EXCEPTION(DbError, llamador->openChild(form<Rota>()));
        QVERIFY(llamador->isEnabled());
        QVERIFY(!form<Rota>()->isLoaded());
    }

    // A window hands its opener on to the next one it opens in its place (a search that opens the record it found
    // and closes, the record that opens another): the opener stays disabled while the last one is open and gets
    // its use back when that one closes, not before, and not when it has gone by then. Handed on keeping the
    // opener usable, it is never disabled.
    void aWindowHandsItsOpenerOn_data()
    {
        QTest::addColumn<int>("relevos");
        QTest::addColumn<QString>("abridor");
        QTest::addColumn<bool>("keepEnabled");
        QTest::newRow("search to record") << 1 << "abierto" << false;
        QTest::newRow("search to record to another") << 2 << "abierto" << false;
        QTest::newRow("the opener closed first") << 1 << "cerrado" << false;
        QTest::newRow("the opener deleted first") << 1 << "borrado" << false;
        QTest::newRow("handed on twice, the opener deleted first") << 2 << "borrado" << false;
        QTest::newRow("the opener kept usable") << 2 << "abierto" << true;
    }

    void aWindowHandsItsOpenerOn()
    {
        QFETCH(int, relevos);
        QFETCH(QString, abridor);
        QFETCH(bool, keepEnabled);
        class Abridor : public Form {
        protected:
            void createControls() override {}
        };
        class Buscador : public Abridor {};
        class Ficha : public Abridor {};
        class Otra : public Abridor {};
        // A QPointer, so the rows that delete the opener can check that it became null.
        QPointer<Abridor> llamador = form<Abridor>();
        llamador->Show();
        const QList<Form *> cadena = {form<Buscador>(), form<Ficha>(), form<Otra>()};
        // The first window of the chain is opened from the opener; relevos says how many times it
        // is handed on.
        llamador->openChild(cadena.at(0), keepEnabled);
        for (int i = 1; i <= relevos; ++i) {
            Form *esta = cadena.at(i - 1);
            Form *siguiente = cadena.at(i);
            // handOver shows the next window with the same opener and makes it the opener of the
            // window that hands over, so the close of that window gives nothing back to the first
            // opener.
            esta->handOver(siguiente, keepEnabled);
            QVERIFY(siguiente->isVisible());
            QCOMPARE(siguiente->LlamadoDesde.data(), static_cast<QWidget *>(llamador.data()));
            QCOMPARE(esta->LlamadoDesde.data(), static_cast<QWidget *>(siguiente));
            QVERIFY(esta->Unload());
            // After the window that handed over has closed, the opener is still disabled unless
            // the chain was opened keeping it usable.
            QCOMPARE(llamador->isEnabled(), keepEnabled);
            QVERIFY(siguiente->isEnabled());
        }
        // The window that holds the opener at the end: with relevos 2, cadena.at(2), Otra.
        Form *ultima = cadena.at(relevos);
        if (abridor == QLatin1String("cerrado"))
            QVERIFY(llamador->Unload());
        else if (abridor == QLatin1String("borrado"))
            delete llamador.data();
        QVERIFY(ultima->Unload());
        if (abridor == QLatin1String("borrado"))
            QVERIFY(llamador.isNull());
        else
            QCOMPARE(llamador->isEnabled(), abridor == QLatin1String("abierto"));
    }

    // A window opened for another opener than the one that opens it (or for none); and what closing does with the
    // opener: given back after an opening that disabled it, or always for a window that holds its opener however
    // it was opened, unless this close leaves it to another window.
    void openingForAnOpenerAndWhatClosingGivesBack_data()
    {
        QTest::addColumn<bool>("siempre");
        QTest::addColumn<QString>("apertura");
        QTest::addColumn<bool>("dejar");
        QTest::addColumn<bool>("habilitado");
        QTest::newRow("opened for it") << false << "para" << false << true;
        QTest::newRow("opened for it, this close leaves it") << false << "para" << true << false;
        QTest::newRow("opened by hand") << false << "mano" << false << false;
        QTest::newRow("opened by hand, always") << true << "mano" << false << true;
        QTest::newRow("opened by hand, always, this close leaves it") << true << "mano" << true << false;
        QTest::newRow("opened for none") << false << "ninguno" << false << false;
    }

    void openingForAnOpenerAndWhatClosingGivesBack()
    {
        QFETCH(bool, siempre);
        QFETCH(QString, apertura);
        QFETCH(bool, dejar);
        QFETCH(bool, habilitado);
        class Abridor : public Form {
        protected:
            void createControls() override {}
        };
        class Hija : public Form {
        public:
            // The rule for the opener on close is fixed at construction and passed on to Form; by
            // default it is given back only after an opening that disabled it.
            explicit Hija(OpenerOnClose alCerrar = OpenerOnClose::WhenDisabledByOpening) : Form(alCerrar) {}
            bool dejar = false;
        protected:
            void createControls() override {}
            void Form_Unload(bool &cancel) override
            {
                Q_UNUSED(cancel);
                // leaveOpenerThisClose makes this close alone skip giving the opener back, as the
                // second round below shows.
                if (dejar)
                    leaveOpenerThisClose();
            }
        };
        class HijaSiempre : public Hija {
        public:
            HijaSiempre() : Hija(OpenerOnClose::Always) {}
        };
        Abridor *llamador = form<Abridor>();
        llamador->Show();
        Hija *hija = siempre ? form<HijaSiempre>() : form<Hija>();
        hija->dejar = dejar;
        // Three openings: openChildFor with an opener; by hand, disabling the opener and setting
        // LlamadoDesde before Show; and openChildFor with no opener, which leaves LlamadoDesde
        // null.
        if (apertura == QLatin1String("para")) {
            Form::openChildFor(llamador, hija);
        } else if (apertura == QLatin1String("mano")) {
            llamador->setEnabled(false);
            hija->LlamadoDesde = llamador;
            hija->Show();
        } else {
            llamador->setEnabled(false);
            Form::openChildFor(nullptr, hija);
            QVERIFY(hija->LlamadoDesde.isNull());
        }
        QVERIFY(hija->isVisible());
        QVERIFY(!llamador->isEnabled());
        QVERIFY(hija->Unload());
        // By hand, only a window with the Always rule gives the opener back, and
        // leaveOpenerThisClose stops even that.
        QCOMPARE(llamador->isEnabled(), habilitado);
        // The next close, after an opening by hand, follows the window's rule again.
        llamador->setEnabled(false);
        hija->dejar = false;
        hija->LlamadoDesde = llamador;
        hija->Show();
        QVERIFY(hija->Unload());
        // The by-hand reopening with dejar cleared gives the opener back just for the Always rule,
        // so the result equals siempre.
        QCOMPARE(llamador->isEnabled(), siempre);
    }

    // A data control given no connection text uses the open database of the program.
    void aDataControlUsesTheOpenDatabase()
    {
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("abierta.tvx"));
        // Makes an empty file at the path before Database::open uses it.
        QFile(ruta).open(QIODevice::WriteOnly);
        Database::open(ruta)->executeNative(QStringLiteral("CREATE TABLE T (n INTEGER); INSERT INTO T VALUES (7)"));
        // The data control asks this callable for the program's open database; it is reset at the
        // end so later tests do not use a path whose folder has gone.
        DataControl::setOpenDatabase([ruta] { return ruta; });
        DataControl control;
        control.setRecordSource(QStringLiteral("select n from T"));
        control.Refresh();
        QCOMPARE(control.recordset()->Fields(0).toInt(), 7);
        QCOMPARE(control.databasePath(), ruta);
        // Told otherwise, it uses what it was told.
        control.setConnectionString(QStringLiteral("Provider=x;Data Source=") + dir.filePath(QStringLiteral("otra.tvx")));
        QCOMPARE(control.databasePath(), dir.filePath(QStringLiteral("otra.tvx")));
        QVERIFY_THROWS_EXCEPTION(DbError, control.Refresh());
        DataControl::setOpenDatabase(nullptr);
        Database::closeAll();
    }

    // A window closes its data controls as it closes: the ones it names in their order, or every one in the
    // order they were made; a row being edited never reaches the file; a control whose closing fails is passed
    // over and the window closes all the same.
    void closingDataControls_data()
    {
        QTest::addColumn<QStringList>("cerrar");
        QTest::addColumn<bool>("cancelarAntes");
        QTest::addColumn<bool>("fallaA");
        QTest::addColumn<QStringList>("vistos");
        QTest::addColumn<bool>("quedaB");
        QTest::newRow("every one, in the order made") << QStringList() << false << false << QStringList{"A:", "B:"} << false;
        QTest::newRow("the ones named, in their order")
            << QStringList{"B", "A"} << false << false << QStringList{"B:", "A:"} << false;
        QTest::newRow("only the ones named") << QStringList{"A"} << false << false << QStringList{"A:"} << true;
        QTest::newRow("the edit cancelled first")
            << QStringList() << true << false << QStringList{"A:7", "A:", "B:"} << false;
        QTest::newRow("a failing close passed over") << QStringList() << false << true << QStringList{"A:", "B:"} << false;
    }

    void closingDataControls()
    {
        QFETCH(QStringList, cerrar);
        QFETCH(bool, cancelarAntes);
        QFETCH(bool, fallaA);
        QFETCH(QStringList, vistos);
        QFETCH(bool, quedaB);
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("datos.tvx"));
        QFile(ruta).open(QIODevice::WriteOnly);
        auto db = Database::open(ruta);
        db->executeNative(QStringLiteral("CREATE TABLE T (n INTEGER); INSERT INTO T VALUES (7);"
                                         "CREATE TABLE U (m INTEGER); INSERT INTO U VALUES (8)"));
        // Both data controls of ConDatos have no connection text, so they read T and U from this
        // path.
        DataControl::setOpenDatabase([ruta] { return ruta; });
        ConDatos *v = form<ConDatos>();
        v->Show();
        QCOMPARE(v->TxtA->text(), QStringLiteral("7"));
        // Typing into the bound box starts an edit of A's current row, with the changed value not
        // yet saved.
        type(v->TxtA, QStringLiteral("9"));
        QCOMPARE(v->AdodcA->recordset()->editMode(), Recordset::EditInProgress);
        v->cerrar = cerrar;
        v->edits = cancelarAntes ? Form::CancelEditsFirst : Form::DropEdits;
        v->fallaA = fallaA;
        // Cleared after loading and typing, so only what the close shows is compared.
        v->vistos.clear();
        QVERIFY(v->Unload());
        // When an edit is cancelled first, the box shows the saved 7 again before it is cleared; a
        // failing clear of A still leaves "A:" and lets B be cleared after it.
        QCOMPARE(v->vistos, vistos);
        // Every row closes A, so its recordset is always gone; B's stays only where the list names
        // A alone.
        QVERIFY(!v->AdodcA->recordset());
        QCOMPARE(v->AdodcB->recordset() != nullptr, quedaB);
        // Still 7: the typed value never reached the file.
        QCOMPARE(db->scalar(QStringLiteral("SELECT n FROM T")).toInt(), 7);
        // The window and its data controls go before the open-database hook is reset and every
        // database is closed.
        FormRegistry::clear();
        settle();
        DataControl::setOpenDatabase(nullptr);
        Database::closeAll();
    }

    void controlArrayHandlerGetsIndex()
    {
        Ventana *v = form<Ventana>();
        v->Show();
        QCOMPARE(v->CmdAcciones.indexes(), (QList<int>{0, 3}));
        QVERIFY(!v->CmdAcciones.contains(1));
        // indexOf maps a button back to its index in the array.
        QCOMPARE(v->CmdAcciones.indexOf(v->CmdAcciones[3]), 3);
        QTest::mouseClick(v->CmdAcciones[3], Qt::LeftButton);
        QTest::mouseClick(v->CmdAcciones[0], Qt::LeftButton);
        QCOMPARE(v->pulsados, (QList<int>{3, 0}));

        QVERIFY(v->Unload());
        v->Show();
        // After a reopening the new button under index 3 still reaches the handler, and pulsados
        // keeps the clicks of the earlier opening.
        QTest::mouseClick(v->CmdAcciones[3], Qt::LeftButton);
        QCOMPARE(v->pulsados, (QList<int>{3, 0, 3}));
    }

    void centreOnScreen()
    {
        Ventana *v = form<Ventana>();
        v->Load();
        v->resize(300, 200);
        v->centre();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect g = v->frameGeometry();
        // The gaps to the left and right of the frame within the available area may differ by one,
        // since an odd leftover pixel has to fall on one side.
        QVERIFY(qAbs((g.left() - area.left()) - (area.right() - g.right())) <= 1);
        QVERIFY(qAbs((g.top() - area.top()) - (area.bottom() - g.bottom())) <= 1);
    }

    // Key conventions of the input boxes.

    void typing_data()
    {
        QTest::addColumn<int>("filters");
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<bool>("locked");
        // The filters are flags that can be combined with |, as enterMovesToNextField does with
        // EnterAsTab.
        const int upper = keys::UpperCase;
        const int digits = keys::DigitsOnly;
        const int money = keys::Money;
        // Upper case covers letters outside ASCII (ñ becomes Ñ); 32767 is the usual maximum length
        // of a QLineEdit.
        QTest::newRow("upper case") << upper << "" << false << "calle mayor ñ 3" << "CALLE MAYOR Ñ 3" << 32767 << false;
        // The conversion still keeps the maximum length: four letters typed into a box of three
        // give "ABC".
        QTest::newRow("upper case keeps max length") << upper << "" << false << "abcd" << "ABC" << 3 << false;
        // A read-only box is not written by the filter either.
        QTest::newRow("upper case in a locked box") << upper << "ANA" << false << "x" << "ANA" << 32767 << true;
        // Everything but digits is dropped: "28a0-1 5" gives "28015".
        QTest::newRow("digits") << digits << "" << false << "28a0-1 5" << "28015" << 32767 << false;
        QTest::newRow("money point becomes comma") << money << "" << false << "12.5" << "12,5" << 32767 << false;
        // A second comma is dropped: "1,2,3" gives "1,23".
        QTest::newRow("money one comma") << money << "" << false << "1,2,3" << "1,23" << 32767 << false;
        QTest::newRow("money no letters") << money << "" << false << "a1b" << "1" << 32767 << false;
        // With "1,5" all selected, the typed comma replaces the selection and its comma, so it is
        // allowed and the result is ",7".
        QTest::newRow("money comma over selected comma") << money << "1,5" << true << ",7" << ",7" << 32767 << false;
    }

    void typing()
    {
        QFETCH(int, filters);
        QFETCH(QString, before);
        QFETCH(bool, selectAll);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        QFETCH(int, maxLength);
        QFETCH(bool, locked);
        QLineEdit box;
        box.setMaxLength(maxLength);
        box.setText(before);
        box.setReadOnly(locked);
        if (selectAll)
            box.selectAll();
        keys::install(&box, keys::Filters(filters));
        type(&box, typed);
        QCOMPARE(box.text(), after);
    }

    void backspacePassesDigitFilters_data()
    {
        QTest::addColumn<int>("filters");
        QTest::newRow("digits") << int(keys::DigitsOnly);
        QTest::newRow("money") << int(keys::Money);
    }

    void backspacePassesDigitFilters()
    {
        QFETCH(int, filters);
        QLineEdit box;
        box.setText(QStringLiteral("123"));
        // Moves the cursor to the end without selecting, so Backspace removes only the last digit.
        box.end(false);
        keys::install(&box, keys::Filters(filters));
        QTest::keyClick(&box, Qt::Key_Backspace);
        QCOMPARE(box.text(), QStringLiteral("12"));
    }

    void enterMovesToNextField_data()
    {
        QTest::addColumn<int>("filters");
        QTest::addColumn<bool>("moves");
        QTest::newRow("Enter, upper case") << int(keys::EnterAsTab | keys::UpperCase) << true;
        QTest::newRow("Enter, digits") << int(keys::EnterAsTab | keys::DigitsOnly) << true;
        QTest::newRow("upper case only") << int(keys::UpperCase) << false;
    }

    void enterMovesToNextField()
    {
        QFETCH(int, filters);
        QFETCH(bool, moves);
        Ventana *v = form<Ventana>();
        v->Show();
        // The window must be active before Text1 can take focus.
        QVERIFY(QTest::qWaitForWindowActive(v));
        keys::install(v->Text1, keys::Filters(filters));
        v->Text1->setFocus();
        QVERIFY(v->Text1->hasFocus());
        type(v->Text1, QStringLiteral("12"));
        QTest::keyClick(v->Text1, Qt::Key_Return);
        // With EnterAsTab, Return moves the focus to Text2 without adding anything to Text1;
        // without it the focus stays.
        QCOMPARE(v->Text2->hasFocus(), moves);
        QCOMPARE(v->Text1->text(), QStringLiteral("12"));
    }

    // Tab goes round the window's controls in reading order and from the last back to the first, Shift+Tab the
    // other way, also where a control hands its focus to a part of its own (a tab control to its tab bar, an input
    // to its box), which Qt's own chain of the window keeps where the control was made.
    void tabGoesRoundTheWindow_data()
    {
        QTest::addColumn<bool>("pestanas");
        QTest::newRow("a tab control") << true;
        QTest::newRow("an input that hands its focus to its box") << false;
    }

    void tabGoesRoundTheWindow()
    {
        QFETCH(bool, pestanas);
        class ConPartes : public Form {
        public:
            bool pestanas = false;
            QList<QWidget *> esperados;  // the controls Tab stops at, in reading order
        protected:
            void createControls() override
            {
                auto *layout = new QVBoxLayout(body());
                auto *primera = new QLineEdit(body());
                layout->addWidget(primera);
                QWidget *compuesto = nullptr;
                QWidget *parte = nullptr;
                if (pestanas) {
                    auto *t = new QTabWidget(body());
                    // Made without a parent; addTab gives it one.
                    auto *pagina = new QWidget;
                    parte = new QLineEdit(pagina);
                    t->addTab(pagina, QStringLiteral("Datos"));
                    compuesto = t;
                    esperados = {primera, t->tabBar(), parte};
                } else {
                    compuesto = new QWidget(body());
                    auto *caja = new QLineEdit(compuesto);
                    (new QVBoxLayout(compuesto))->addWidget(caja);
                    // The wrapper takes focus but hands it to its box, so Tab is expected to stop
                    // at the box and never at the wrapper.
                    compuesto->setFocusPolicy(Qt::StrongFocus);
                    compuesto->setFocusProxy(caja);
                    esperados = {primera, caja};
                }
                layout->addWidget(compuesto);
                auto *salir = new QPushButton(QStringLiteral("Salir"), body());
                layout->addWidget(salir);
                esperados << salir;
            }
        };
        // Made with new rather than form<>, and pestanas is set before Show because createControls
        // runs when Show loads the window.
        auto *v = new ConPartes;
        v->pestanas = pestanas;
        v->Show();
        QVERIFY(QTest::qWaitForWindowActive(v));
        QCOMPARE(v->tabChain(), v->esperados);
        const QList<QWidget *> &esperados = v->esperados;
        esperados.first()->setFocus();
        // i runs from 1 to the number of stops, so the last step wraps to the first: with three
        // stops, i = 3 gives stop 0.
        for (int i = 1; i <= esperados.size(); ++i) {
            QTest::keyClick(v->focusWidget(), Qt::Key_Tab);
            QCOMPARE(v->focusWidget(), esperados.at(i % esperados.size()));
        }
        // Shift+Tab from the first stop goes back to the last and then down to the first.
        for (int i = esperados.size() - 1; i >= 0; --i) {
            QTest::keyClick(v->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(v->focusWidget(), esperados.at(i));
        }
        delete v;
    }

    void handlerCanChangeOrSwallowKeys()
    {
        QLineEdit box;
        QList<int> seen;
        // The handler gets the key code by reference: setting it to 0 swallows the key and
        // changing it types another one.
        keys::onKeyPress(&box, [&](int &k) {
            seen.append(k);
            if (k == 'x')
                k = 0;
            else if (k == 'a')
                k = 'b';
        });
        type(&box, QStringLiteral("axc"));
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(box.text(), QStringLiteral("bc"));
        // Return reaches the handler as 13 and adds nothing to the text.
        QCOMPARE(seen, (QList<int>{'a', 'x', 'c', 13}));
    }

    void filtersWorkInEditableComboBox()
    {
        QComboBox combo;
        combo.setEditable(true);
        // Installed on the combo box itself, the filter also applies to what is typed into its
        // editable field.
        keys::install(&combo, keys::UpperCase);
        type(&combo, QStringLiteral("cambio aceite"));
        QCOMPARE(combo.currentText(), QStringLiteral("CAMBIO ACEITE"));
    }
};

TALLER_TEST_MAIN(TestForm)
#include "tst_form.moc"
