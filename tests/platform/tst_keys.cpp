// The key code of a key press, one function for the boxes' hook and the input control, with their differences
// said as rules.
#include "keys.h"
#include "testmain.h"

#include <QKeyEvent>
#include <QTest>

// Each row of the data is built into a key event and passed to keys::keyCode twice: once with the
// default rules and once with the input control's options.
class TestKeys : public QObject {
    Q_OBJECT
private slots:
    // The "gancho" column is what the default rules should return and "control" is what the input
    // control's options should return; -1 marks a key that gives no code under those rules.
    void keyCodes_data()
    {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("modificadores");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("gancho");    // the boxes' hook (the default rules)
        QTest::addColumn<int>("control");   // the input control (Escape passes, Ctrl+letter 1-26, AltGr types)
        const int ctrl = int(Qt::ControlModifier);
        // AltGr reaches the event as Ctrl+Alt. Under the default rules it falls with the Ctrl
        // combinations and gives -1, while altGrTypes lets its typed character through.
        const int altGr = int(Qt::ControlModifier | Qt::AltModifier);
        QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << "\r" << 13 << 13;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << 0 << "\r" << 13 << 13;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 0 << "\b" << 8 << 8;
        // Escape gives 27 to the hook but -1 to the control, because the control passes
        // escapeTypes as false.
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << "\x1b" << 27 << -1;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << 0 << "\t" << -1 << -1;
        QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << "" << -1 << -1;
        QTest::newRow("an arrow") << int(Qt::Key_Left) << 0 << "" << -1 << -1;
        QTest::newRow("a letter") << int(Qt::Key_A) << 0 << "a" << int('a') << int('a');
        QTest::newRow("a capital") << int(Qt::Key_A) << int(Qt::ShiftModifier) << "A" << int('A') << int('A');
        // Ñ gives its Latin-1 code, 0xf1 (241), under both rule sets.
        QTest::newRow("ñ") << int(Qt::Key_Ntilde) << 0 << "ñ" << 0xf1 << 0xf1;
        QTest::newRow("a digit") << int(Qt::Key_5) << 0 << "5" << int('5') << int('5');
        // With controlLetters, Ctrl+letter gives the letter's place in the alphabet: C is 3 and V
        // is 22. The default rules give -1.
        QTest::newRow("Ctrl+C") << int(Qt::Key_C) << ctrl << "\x03" << -1 << 3;
        QTest::newRow("Ctrl+V") << int(Qt::Key_V) << ctrl << "\x16" << -1 << 22;
        // Only letters map to 1-26, so Ctrl+5 gives -1 under both rule sets even though its text
        // is "5".
        QTest::newRow("Ctrl+5") << int(Qt::Key_5) << ctrl << "5" << -1 << -1;
        QTest::newRow("AltGr+2 (@)") << int(Qt::Key_At) << altGr << "@" << -1 << int('@');
        QTest::newRow("F2") << int(Qt::Key_F2) << 0 << "" << -1 << -1;
    }

    void keyCodes()
    {
        QFETCH(int, tecla);
        QFETCH(int, modificadores);
        QFETCH(QString, texto);
        QFETCH(int, gancho);
        QFETCH(int, control);
        // The event is built rather than sent, so keyCode sees only its key, modifiers and text.
        const QKeyEvent e(QEvent::KeyPress, tecla, Qt::KeyboardModifiers(modificadores), texto);
        QCOMPARE(keys::keyCode(&e), gancho);
        // These options are the control's differences from the defaults: Escape yields no code,
        // Ctrl+letter gives 1-26, and AltGr types its character.
        QCOMPARE(keys::keyCode(&e, {.escapeTypes = false, .controlLetters = true, .altGrTypes = true}), control);
    }
};

TALLER_TEST_MAIN(TestKeys)
#include "tst_keys.moc"
