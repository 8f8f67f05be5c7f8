/*
 * Tests the tax-number helpers. LetraNIF computes the control letter of a personal number.
 * ValidarNIF checks a number together with its letter. ValidarCIF checks an entity or foreigner's
 * code and upper-cases it in place. Each case runs under a ScriptedModal and queues an OK only
 * when a box is expected; afterwards checkMessage confirms that the single box was that critical
 * OK message with the application's title, or that no box appeared at all.
 */
#include "taxnumber.h"
#include "scriptedmodal.h"
#include "testmain.h"

#include <QTest>

// Tax-number checks: each case gives the answer and the one message it shows ("" for none).
class TestNif : public QObject {
    Q_OBJECT

    // Answers the message the case expects and checks that it was the only one, a critical OK box.
    void checkMessage(ScriptedModal &script, const QString &message)
    {
        // With no message expected, the recorded list must be empty, so any box shown anyway fails
        // the case.
        if (message.isEmpty()) {
            QCOMPARE(script.texts(), QStringList());
            return;
        }
        QCOMPARE(script.texts(), QStringList{message});
        QCOMPARE(script.shown().constFirst().icon, int(modal::Critical));
        QCOMPARE(script.shown().constFirst().buttons, int(modal::OkOnly));
        QCOMPARE(script.shown().constFirst().title, modal::applicationTitle());
    }

private slots:
    void letraNif_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("soloLetra");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("message");
        // The letter is picked by the number modulo 23: 12345678 leaves 14 and gives Z, 1234567
        // leaves 19 and gives L, and 23 leaves 0 and gives T. With soloLetra false, the digits
        // come back in front of the letter.
        QTest::newRow("letter only") << "12345678" << true << "Z" << "";
        QTest::newRow("number and letter") << "12345678" << false << "12345678Z" << "";
        QTest::newRow("seven digits") << "1234567" << true << "L" << "";
        QTest::newRow("remainder 0 gives T") << "0000023" << true << "T" << "";
        QTest::newRow("remainder 22 gives E") << "0000022" << true << "E" << "";
        // Fewer than seven digits, or empty text, shows a message. A number too large for 32 bits,
        // or a negative one, gives empty text without any message.
        QTest::newRow("six digits") << "123456" << false << ""
                                    << "No se puede calcular el NIF porque faltan dígitos";
        QTest::newRow("empty") << "" << false << "" << "No se han introducido datos";
        QTest::newRow("beyond 32 bits") << "12345678901" << false << "" << "";
        QTest::newRow("negative") << "-1234567" << false << "" << "";
    }
    void letraNif()
    {
        QFETCH(QString, numero);
        QFETCH(bool, soloLetra);
        QFETCH(QString, result);
        QFETCH(QString, message);
        ScriptedModal script;
        // An answer is queued only for a case that expects a box, and it is the OK that box
        // offers.
        if (!message.isEmpty())
            script.answer(modal::Ok);
        QCOMPARE(LetraNIF(numero, soloLetra), result);
        checkMessage(script, message);
    }

    void validarNif_data()
    {
        QTest::addColumn<QString>("nif");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("message");
        const QString wrong = QStringLiteral("El NIF introducido no es correcto");
        // Letter case is ignored. A well-formed number with the wrong letter is refused silently,
        // while text not shaped as digits followed by a letter shows the "not correct" message.
        QTest::newRow("correct") << "12345678Z" << true << "";
        QTest::newRow("lower-case letter") << "12345678z" << true << "";
        QTest::newRow("seven digits") << "1234567L" << true << "";
        QTest::newRow("wrong letter, no message") << "12345678A" << false << "";
        QTest::newRow("starts with a letter") << "X1234567L" << false << wrong;
        QTest::newRow("number part too short") << "123456Z" << false << wrong;
        QTest::newRow("empty") << "" << false << wrong;
        QTest::newRow("number beyond 32 bits") << "123456789012Z" << false << wrong;
        QTest::newRow("negative number") << "-1234567L" << false << wrong;
    }
    void validarNif()
    {
        QFETCH(QString, nif);
        QFETCH(bool, valid);
        QFETCH(QString, message);
        ScriptedModal script;
        if (!message.isEmpty())
            script.answer(modal::Ok);
        QCOMPARE(ValidarNIF(nif), valid);
        checkMessage(script, message);
    }

    void validarCif_data()
    {
        QTest::addColumn<QString>("cif");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("afterwards");
        QTest::addColumn<QString>("message");
        const QString notCif = QStringLiteral("El dato introducido no corresponde a un CIF");
        const QString badLetter = QStringLiteral("la letra introducida no corresponde a un CIF");
        const QString badControl = QStringLiteral("El cif no es correcto, el dígito de control no coincide");
        // For digits 1234567, the 1st, 3rd, 5th and 7th are doubled and their digits summed
        // (2+6+1+5 = 14), and the others are added (2+4+6 = 12). The total 26 gives the control 10
        // − 6 = 4 as a digit, or D as a letter, so B takes 4 and P takes D.
        QTest::newRow("digit control") << "B12345674" << true << "B12345674" << "";
        QTest::newRow("letter control") << "P1234567D" << true << "P1234567D" << "";
        QTest::newRow("digit where a letter is due") << "P12345674" << false << "P12345674" << badControl;
        QTest::newRow("letter where a digit is due") << "A1234567D" << false << "A1234567D" << badControl;
        // X, Y and Z stand for 0, 1 and 2 in front of the digits and take the personal letter:
        // 11234567 modulo 23 leaves 10, giving X for Y, and 21234567 leaves 1, giving R for Z.
        QTest::newRow("personal letter for X") << "X1234567L" << true << "X1234567L" << "";
        QTest::newRow("foreigner's number with Y") << "Y1234567X" << true << "Y1234567X" << "";
        QTest::newRow("foreigner's number with Z") << "Z1234567R" << true << "Z1234567R" << "";
        QTest::newRow("Y with X's letter") << "Y1234567L" << false << "Y1234567L" << badControl;
        // K and L use the personal letter of their seven digits alone: 505000 modulo 23 leaves 12,
        // giving N.
        QTest::newRow("K takes the personal letter of its digits") << "K1234567L" << true << "K1234567L" << "";
        QTest::newRow("L takes the personal letter of its digits") << "L0505000N" << true << "L0505000N" << "";
        QTest::newRow("M with a company's letter control") << "M1234567D" << false << "M1234567D" << badControl;
        // In 0505000 the doubled positions are all zero and 5+5+0 = 10. A sum that is a multiple
        // of ten gives the control 0, written J as a letter.
        QTest::newRow("sum multiple of ten gives J") << "Q0505000J" << true << "Q0505000J" << "";
        QTest::newRow("zero sum gives J") << "Q0000000J" << true << "Q0000000J" << "";
        QTest::newRow("zero sum digit control") << "A00000000" << true << "A00000000" << "";
        // Ten characters get as far as the control check and fail there. Eight characters, or a
        // non-digit among the digits, are refused as no CIF at all.
        QTest::newRow("ten characters") << "B123456745" << false << "B123456745" << badControl;
        // The argument is upper-cased in place even when the check then fails, as the afterwards
        // column shows.
        QTest::newRow("upper-cased in place") << "b12345674" << true << "B12345674" << "";
        QTest::newRow("wrong control, still upper-cased") << "p12345674" << false << "P12345674" << badControl;
        QTest::newRow("eight characters") << "B1234567" << false << "B1234567" << notCif;
        QTest::newRow("letter among the digits") << "B12A45674" << false << "B12A45674" << notCif;
        QTest::newRow("sign among the digits") << "B-1234564" << false << "B-1234564" << notCif;
        // The entity letters of today: each with the controls it may carry.
        QTest::newRow("J (civil society), digit") << "J12345674" << true << "J12345674" << "";
        QTest::newRow("J (civil society), letter") << "J1234567D" << true << "J1234567D" << "";
        QTest::newRow("U, digit") << "U12345674" << true << "U12345674" << "";
        QTest::newRow("V, letter") << "V1234567D" << true << "V1234567D" << "";
        QTest::newRow("C, D, F, G take a letter too") << "G1234567D" << true << "G1234567D" << "";
        QTest::newRow("N, letter") << "N1234567D" << true << "N1234567D" << "";
        // N accepts only the letter form of the control.
        QTest::newRow("N, digit") << "N12345674" << false << "N12345674" << badControl;
        QTest::newRow("R, letter") << "R1234567D" << true << "R1234567D" << "";
        QTest::newRow("W, letter") << "W1234567D" << true << "W1234567D" << "";
        QTest::newRow("H, digit") << "H12345674" << true << "H12345674" << "";
        // Letters outside the entity set are reported with the bad-letter message.
        QTest::newRow("I is no entity letter") << "I12345674" << false << "I12345674" << badLetter;
        QTest::newRow("T is no entity letter") << "T12345674" << false << "T12345674" << badLetter;
        QTest::newRow("O is no entity letter") << "O12345674" << false << "O12345674" << badLetter;
    }
    void validarCif()
    {
        QFETCH(QString, cif);
        QFETCH(bool, valid);
        QFETCH(QString, afterwards);
        QFETCH(QString, message);
        ScriptedModal script;
        if (!message.isEmpty())
            script.answer(modal::Ok);
        // The call rewrites the variable it is given, so the variable is compared again after the
        // call.
        QCOMPARE(ValidarCIF(cif), valid);
        QCOMPARE(cif, afterwards);
        checkMessage(script, message);
    }
};

TALLER_TEST_MAIN(TestNif)
#include "tst_nif.moc"
