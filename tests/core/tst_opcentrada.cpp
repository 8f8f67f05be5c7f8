/*
 * Exercises OpcEntrada, an input box whose kind (text, integer, decimal, date, time) sets its mask
 * and decides which keys it lets through, and which checks its value when the focus leaves it.
 * Before each test, init builds a new window with two boxes and a button and puts the focus on the
 * button; cleanup deletes the window and clears the date fixed through the static setToday, which
 * the relative-date tests depend on. Message boxes go through ScriptedModal, which answers the
 * expected ones and counts what was shown, except in the one test that lets a real QMessageBox
 * open. A refusal reaches the test in one of two ways: as a message with the focus kept in the
 * box, or, with AllowMsgBox off, as the ErrorValidacion signal with the focus moving on.
 * Properties also make a full round trip through PropertyBag.
 */
#include "opcentrada.h"
#include "scriptedmodal.h"
#include "testmain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

// Two validated boxes and a button on a window, driven as the user drives them: type into the first box,
// then leave it for the second one (Tab), the button (click) or by Enter.
class TestOpcEntrada : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    // The three widgets are children of the window through its layout and die with it, so these
    // pointers hold only between init and cleanup.
    OpcEntrada *a = nullptr;
    OpcEntrada *b = nullptr;
    QPushButton *button = nullptr;

    // Types the text key by key; letters beyond ASCII come as the keyboard sends them, with their text.
    static void typeKeys(QWidget *box, const QString &text)
    {
        // ASCII characters go through keyClick; any other character, for example ñ, is sent as an
        // unknown key that carries that character as its text.
        for (const QChar c : text) {
            if (c.unicode() < 128)
                QTest::keyClick(box, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    // The focus checks below depend on the window being active, so callers verify this result.
    bool showWindow()
    {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }

    // Puts the focus into the first box as Tab would and types the keys.
    void typeIntoA(const QString &keys)
    {
        // TabFocusReason makes this count as entering from the keyboard, which is when
        // SelectWhenFocus selects the text. Keys go to the inner edit, which is where the box
        // handles them.
        a->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(a->MaskEd(), keys);
    }

    // Tab in the inner edit starts the check on leaving; when the value passes, the focus moves on
    // to b.
    void leaveA() { QTest::keyClick(a->MaskEd(), Qt::Key_Tab); }

    // The focus lands on the inner edit, not on the OpcEntrada itself, so both checks compare
    // against MaskEd.
    bool focusInA() const { return QApplication::focusWidget() == a->MaskEd(); }
    bool focusInB() const { return QApplication::focusWidget() == b->MaskEd(); }

private slots:
    void init()
    {
        // setToday is static, so a date fixed by an earlier test would otherwise carry over into
        // this one.
        OpcEntrada::setToday(QDate());
        window = std::make_unique<QWidget>();
        auto *layout = new QHBoxLayout(window.get());
        a = new OpcEntrada;
        a->setObjectName(QStringLiteral("OpcA"));
        b = new OpcEntrada;
        b->setObjectName(QStringLiteral("OpcB"));
        button = new QPushButton(QStringLiteral("Guardar"));
        layout->addWidget(a);
        layout->addWidget(b);
        layout->addWidget(button);
        QVERIFY(showWindow());
        // Starting with the focus on the button makes entering a a real change of focus, so
        // GotFocus and the selection on entering happen.
        button->setFocus();  // the window gave the focus to the first box
    }

    void cleanup()
    {
        // Deleting the window also deletes the boxes and the button, so a, b and button dangle
        // until the next init.
        window.reset();
        OpcEntrada::setToday(QDate());
    }

    // ---- Properties

    void newBoxDefaults()
    {
        QCOMPARE(a->TypeInput(), 0);
        QCOMPARE(a->MinNum().toDouble(), 0.0);
        // The default upper bound is the largest 32-bit int; the default lower bound is 0.
        QCOMPARE(a->MaxNum().toDouble(), 2147483647.0);
        QCOMPARE(a->MinDate(), QVariant(QString()));
        QCOMPARE(a->MaxDate(), QVariant(QString()));
        QCOMPARE(a->MinDateVar(), 0);
        QCOMPARE(a->MaxDateVar(), 0);
        QVERIFY(a->AllowEmpty());
        QVERIFY(a->SelectWhenFocus());
        QVERIFY(a->AllowMsgBox());
        QCOMPARE(a->LUCase(), 0);
        QCOMPARE(a->Dec(), 2);
        QCOMPARE(a->Mask(), QString());
        QCOMPARE(a->Text(), QString());
    }

    void typeInputGivesTheMaskAndEmptiesTheBox_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("empty");
        QTest::addColumn<QString>("filled");
        QTest::newRow("date") << int(OpcEntrada::TipoFecha) << "##/##/####" << "__/__/____" << "12/05/2008";
        QTest::newRow("time") << int(OpcEntrada::TipoHora) << "##:##" << "__:__" << "09:30";
        QTest::newRow("integer") << int(OpcEntrada::TipoEntero) << "" << "" << "12";
    }
    void typeInputGivesTheMaskAndEmptiesTheBox()
    {
        QFETCH(int, kind);
        QFETCH(QString, mask);
        QFETCH(QString, empty);
        QFETCH(QString, filled);
        a->setText(QStringLiteral("abc"));
        QSignalSpy changes(a, &OpcEntrada::Change);
        // Changing the kind sets the mask and empties the box; the integer kind has no mask, so
        // its box becomes empty.
        a->setTypeInput(kind);
        QCOMPARE(a->Mask(), mask);
        QCOMPARE(a->Text(), empty);
        a->setText(filled);
        QCOMPARE(a->Text(), filled);
        // Setting the kind the box already has keeps the text, and none of these calls emits
        // Change.
        a->setTypeInput(kind);  // the same kind again changes nothing
        QCOMPARE(a->Text(), filled);
        QCOMPARE(changes.count(), 0);
    }

    void numericBoundsKeepTheirOrder()
    {
        // Bounds never cross: a minimum set above the maximum drags the maximum with it (100 then
        // 150 gives 150 and 150), and a maximum set below the minimum drags the minimum (10 then 5
        // gives 5 and 5).
        a->setMaxNum(100);
        a->setMinNum(150);
        QCOMPARE(a->MinNum().toDouble(), 150.0);
        QCOMPARE(a->MaxNum().toDouble(), 150.0);
        a->setMinNum(10);
        a->setMaxNum(5);
        QCOMPARE(a->MinNum().toDouble(), 5.0);
        QCOMPARE(a->MaxNum().toDouble(), 5.0);
        // Text that is not a number clears the bound to an empty value, which means no bound.
        a->setMaxNum(QStringLiteral("abc"));
        QCOMPARE(a->MaxNum(), QVariant(QString()));
        a->setMinNum(QStringLiteral("1,5"));
        QCOMPARE(a->MinNum().toDouble(), 1.0);  // a text box reads its bounds as plain numbers
        a->setTypeInput(OpcEntrada::TipoDecimal);
        // The bound is read again when the kind changes, so "1,5", read as 1 by a text box,
        // becomes 1.5 for a decimal box.
        QCOMPARE(a->MinNum().toDouble(), 1.5);
        a->setTypeInput(OpcEntrada::TipoEntero);
        a->setMinNum(QStringLiteral("2,5"));
        QCOMPARE(a->MinNum().toInt(), 2);  // halves go to the even number
        // Setting 0 or a negative number of decimals is ignored and leaves 2, while 3 is accepted.
        a->setDec(0);
        QCOMPARE(a->Dec(), 2);
        a->setDec(-1);
        QCOMPARE(a->Dec(), 2);
        a->setDec(3);
        QCOMPARE(a->Dec(), 3);
    }

    void relativeDates_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("expected");
        // Each row is a relative code, the day fixed as today, and the date expected. Code 3 from
        // 10/02/2008 gives 29/02 in the leap year; code 6 from 31/12/2008 crosses into 2009; code
        // 11 from 03/04/2008 gives 29/04, one day before April ends on the 30th.
        QTest::newRow("1 today") << 1 << QDate(2008, 5, 12) << QDate(2008, 5, 12);
        QTest::newRow("2 first of month") << 2 << QDate(2008, 5, 12) << QDate(2008, 5, 1);
        QTest::newRow("3 last of January") << 3 << QDate(2008, 1, 31) << QDate(2008, 1, 31);
        QTest::newRow("3 last of leap February") << 3 << QDate(2008, 2, 10) << QDate(2008, 2, 29);
        QTest::newRow("4 first of year") << 4 << QDate(2008, 6, 15) << QDate(2008, 1, 1);
        QTest::newRow("5 last of year") << 5 << QDate(2008, 6, 15) << QDate(2008, 12, 31);
        QTest::newRow("6 tomorrow") << 6 << QDate(2008, 12, 31) << QDate(2009, 1, 1);
        QTest::newRow("7 yesterday") << 7 << QDate(2008, 3, 1) << QDate(2008, 2, 29);
        QTest::newRow("9 last of previous month") << 9 << QDate(2008, 3, 10) << QDate(2008, 2, 29);
        QTest::newRow("10 first of next month") << 10 << QDate(2008, 1, 31) << QDate(2008, 2, 1);
        QTest::newRow("11 day before month end") << 11 << QDate(2008, 4, 3) << QDate(2008, 4, 29);
        QTest::newRow("13 end of previous year") << 13 << QDate(2008, 6, 15) << QDate(2007, 12, 31);
        QTest::newRow("14 start of next year") << 14 << QDate(2008, 6, 15) << QDate(2009, 1, 1);
        QTest::newRow("15 30 December") << 15 << QDate(2008, 6, 15) << QDate(2008, 12, 30);
    }
    void relativeDates()
    {
        QFETCH(int, code);
        QFETCH(QDate, today);
        QFETCH(QDate, expected);
        OpcEntrada::setToday(today);
        // The same code is set as the upper bound and then as the lower bound; both give the same
        // date, so neither bound moves the other.
        a->setMaxDateVar(code);
        QCOMPARE(a->MaxDate().toDate(), expected);
        a->setMinDateVar(code);
        QCOMPARE(a->MinDate().toDate(), expected);
    }

    void dateBoundsKeepTheirOrder()
    {
        OpcEntrada::setToday(QDate(2008, 5, 12));
        // A relative code replaces the fixed lower date, and setting the code back to 0 empties
        // the bound rather than restoring 01/02/2008.
        a->setMinDate(QStringLiteral("01/02/2008"));
        a->setMinDateVar(2);
        QCOMPARE(a->MinDate().toDate(), QDate(2008, 5, 1));
        a->setMinDateVar(0);  // the fixed date went with the relative code
        QCOMPARE(a->MinDate(), QVariant(QString()));

        // Code 5 makes the upper bound 31/12/2008; a later fixed lower date of 01/03/2009 is
        // expected to stay as set without moving that relative upper bound.
        a->setMaxDateVar(5);
        a->setMinDate(QDate(2009, 3, 1));
        QCOMPARE(a->MinDate().toDate(), QDate(2009, 3, 1));
        QCOMPARE(a->MaxDate().toDate(), QDate(2008, 12, 31));

        // Between fixed dates the order is kept: a lower date of 15/01/2009 pushes the upper bound
        // up to it, an upper date of 10/01/2009 then pulls the lower bound down, and text that is
        // not a date empties the bound.
        b->setMaxDate(QStringLiteral("31/12/2008"));
        b->setMinDate(QStringLiteral("15/01/2009"));
        QCOMPARE(b->MaxDate().toDate(), QDate(2009, 1, 15));
        b->setMaxDate(QStringLiteral("10/01/2009"));
        QCOMPARE(b->MinDate().toDate(), QDate(2009, 1, 10));
        b->setMaxDate(QStringLiteral("no date"));
        QCOMPARE(b->MaxDate(), QVariant(QString()));
    }

    // A fixed lower date after the new one while a relative upper date lies before it: each bound would move
    // the other for ever. The bounds settle on the new date.
    void crossedDateBoundsSettle()
    {
        // Worked dates: the fixed lower bound is 01/06/2008, then code 1 makes the upper bound
        // 12/05/2008, then the lower bound is set to 20/05/2008. The calls must return, leaving
        // 20/05 below and 12/05 above.
        OpcEntrada::setToday(QDate(2008, 5, 12));
        a->setMinDate(QDate(2008, 6, 1));
        a->setMaxDateVar(1);
        a->setMinDate(QDate(2008, 5, 20));
        QCOMPARE(a->MinDate().toDate(), QDate(2008, 5, 20));
        QCOMPARE(a->MaxDate().toDate(), QDate(2008, 5, 12));
    }

    // Saving writes each property whose value differs from its default, under the property's name; loading
    // reads them back (the defaults for those missing) and gives a control that saves the same set again.
    void propertiesSurviveSavingAndLoading_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QStringList>("guardadas");  // the names the set holds
        // Even a new text box writes Mask and MaxLength, since its state differs from the defaults
        // the saving compares against.
        QTest::newRow("a new text box") << "nuevo" << QStringList{"Mask", "MaxLength"};
        // The date mask and its length are the defaults; the cursor stands after the text typed.
        QTest::newRow("a date box") << "fecha" << QStringList{"SelStart", "Text", "TypeInput"};
        QTest::newRow("bounds and flags") << "limites"
                                          << QStringList{"AllowEmpty", "AllowMsgBox", "Dec", "LUCase", "Mask", "MaxLength",
                                                         "MaxNum", "MinNum", "SelectWhenFocus", "TypeInput"};
        QTest::newRow("relative dates as stored") << "relativas"
                                                  << QStringList{"MaxDateVar", "MinDate", "MinDateVar", "SelStart", "Text", "TypeInput"};
        QTest::newRow("colours, pointer, state") << "aspecto"
                                                 << QStringList{"BackColor", "Enabled", "ForeColor", "Mask", "MaxLength", "MousePointer",
                                                                "SelStart", "Text"};
    }

    void propertiesSurviveSavingAndLoading()
    {
        QFETCH(QString, caso);
        QFETCH(QStringList, guardadas);
        // Each case builds its source box inside the window and saves it, loads the saved set into
        // a fresh box, and saves that box again.
        OpcEntrada origen(window.get());
        if (caso == QLatin1String("fecha")) {
            origen.setTypeInput(OpcEntrada::TipoFecha);
            origen.setText(QStringLiteral("15/04/2008"));
        } else if (caso == QLatin1String("limites")) {
            origen.setTypeInput(OpcEntrada::TipoDecimal);
            origen.setMinNum(QStringLiteral("1,5"));
            origen.setMaxNum(250);
            origen.setAllowEmpty(false);
            origen.setAllowMsgBox(false);
            origen.setSelectWhenFocus(false);
            origen.setLUCase(1);
            origen.setDec(3);
        } else if (caso == QLatin1String("relativas")) {
            origen.setTypeInput(OpcEntrada::TipoFecha);
            origen.setMaxDateVar(5);
            origen.setMinDate(QStringLiteral("01/01/2000"));  // after the relative upper bound: moves the stored one
            origen.setMinDateVar(2);
            origen.setMinDate(QStringLiteral("01/02/2008"));
        } else if (caso == QLatin1String("aspecto")) {
            origen.setBackColor(0x00FFFF);
            // Any value with the high bit set must round-trip unchanged like any other colour.
            origen.setForeColor(0x800000FF);
            origen.setMousePointer(11);
            // Disabling the inner edit is what makes the box save Enabled.
            origen.MaskEd()->setEnabled(false);
            origen.setText(QStringLiteral("ABC"));
        }
        PropertyBag guardado;
        origen.UserControl_WriteProperties(guardado);
        // Names are compared after sorting both lists, and the names actually written go into the
        // failure message.
        QStringList nombres = guardado.values().keys();
        nombres.sort();
        guardadas.sort();
        QVERIFY2(nombres == guardadas, qPrintable(nombres.join(QLatin1Char(','))));

        OpcEntrada copia(window.get());
        copia.UserControl_ReadProperties(guardado);
        PropertyBag otraVez;
        copia.UserControl_WriteProperties(otraVez);
        // A second save of the loaded box must equal the first set exactly, values included.
        QCOMPARE(otraVez.values(), guardado.values());
        QCOMPARE(copia.TypeInput(), origen.TypeInput());
        QCOMPARE(copia.Text(), origen.Text());
        QCOMPARE(copia.MinNum(), origen.MinNum());
        QCOMPARE(copia.MaxNum(), origen.MaxNum());
        QCOMPARE(copia.MinDate(), origen.MinDate());
        QCOMPARE(copia.MaxDate(), origen.MaxDate());
        QCOMPARE(copia.BackColor(), origen.BackColor());
        // The back colour must reach the inner edit's Base palette colour when loaded, not only
        // the property.
        QCOMPARE(copia.MaskEd()->palette().color(QPalette::Base), origen.MaskEd()->palette().color(QPalette::Base));
        QCOMPARE(copia.MaskEd()->isEnabled(), origen.MaskEd()->isEnabled());
    }

    // A saved set that lacks a property gives its default: a date box saved without its mask gets the date mask;
    // a number saved with a point is read with the decimal comma; the bounds come back as stored.
    void loadingFillsTheDefaults()
    {
        PropertyBag bolsa;
        // The set holds the type, a point-written minimum and Dec 0, but no mask: loading must
        // give the date mask, its empty text and a length of 10. Dec 0 is accepted here although
        // setDec refuses it.
        bolsa.WriteProperty(QStringLiteral("TypeInput"), 3, 0);
        bolsa.WriteProperty(QStringLiteral("MinNum"), QStringLiteral("1.5"), 0);
        bolsa.WriteProperty(QStringLiteral("Dec"), 0, 2);
        OpcEntrada c(window.get());
        c.UserControl_ReadProperties(bolsa);
        QCOMPARE(c.Mask(), QStringLiteral("##/##/####"));
        QCOMPARE(c.Text(), QStringLiteral("__/__/____"));
        QCOMPARE(c.MaxLength(), 10);
        QCOMPARE(c.Dec(), 0);
        PropertyBag otra;
        c.UserControl_WriteProperties(otra);
        // The minimum is written back with the decimal comma, and MaxNum is absent from the set,
        // as the fallback "ninguno" shows.
        QCOMPARE(otra.values().value(QStringLiteral("MinNum")).toString(), QStringLiteral("1,5"));
        QCOMPARE(otra.values().value(QStringLiteral("MaxNum"), QStringLiteral("ninguno")).toString(), QStringLiteral("ninguno"));
        c.setTypeInput(OpcEntrada::TipoTexto);
        c.setMinNum(7);
        // InitProperties puts back every default checked here, whatever was set before.
        c.UserControl_InitProperties();
        QCOMPARE(c.TypeInput(), 0);
        QCOMPARE(c.MinNum(), QVariant(0));
        QCOMPARE(c.MaxNum(), QVariant(2147483647));
        QVERIFY(c.AllowEmpty() && c.AllowMsgBox() && c.SelectWhenFocus());
        QCOMPARE(c.Dec(), 2);
    }

    void accessibleNameReachesTheInnerBox()
    {
        // The name set on the box is passed on to the inner edit, which is the widget that takes
        // the focus.
        a->setAccessibleName(QStringLiteral("Fecha Entrada:"));
        QCOMPARE(a->accessibleName(), QStringLiteral("Fecha Entrada:"));
        QCOMPARE(a->MaskEd()->accessibleName(), QStringLiteral("Fecha Entrada:"));
    }

    // ---- Keys

    void keyFilter_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("luCase");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("after");
        const int text = OpcEntrada::TipoTexto, integer = OpcEntrada::TipoEntero, decimal = OpcEntrada::TipoDecimal;
        // Worked cases: "12,345" stops at two decimals as 12,34; in "1,2,3" the second comma is
        // refused and 3 becomes the second decimal, giving 1,23. For integers, "-" flips the sign
        // of what is already there, so two of them give 12 back, and a digit after the sign is
        // still added at the end (-123).
        QTest::newRow("text as typed") << text << 0 << "" << "Abc" << "Abc";
        QTest::newRow("text upper case") << text << 1 << "" << "abcñ" << "ABCÑ";
        QTest::newRow("text lower case") << text << 2 << "" << "ABCÑ" << "abcñ";
        QTest::newRow("integer digits only") << integer << 0 << "" << "1a2.3,4 5" << "12345";
        QTest::newRow("integer minus on empty box") << integer << 0 << "" << "-5" << "-5";
        QTest::newRow("integer minus changes the sign") << integer << 0 << "12" << "-" << "-12";
        QTest::newRow("integer minus twice") << integer << 0 << "12" << "--" << "12";
        QTest::newRow("integer minus then digit at the end") << integer << 0 << "12" << "-3" << "-123";
        QTest::newRow("decimal point becomes comma") << decimal << 0 << "" << "12.5" << "12,5";
        QTest::newRow("decimal two places at most") << decimal << 0 << "" << "12,345" << "12,34";
        QTest::newRow("decimal second separator") << decimal << 0 << "" << "1,2,3" << "1,23";
        QTest::newRow("decimal letters refused") << decimal << 0 << "" << "1x2" << "12";
        QTest::newRow("decimal minus") << decimal << 0 << "12,5" << "-" << "-12,5";
        QTest::newRow("decimal minus back") << decimal << 0 << "-12,5" << "-" << "12,5";
    }
    void keyFilter()
    {
        QFETCH(int, kind);
        QFETCH(int, luCase);
        QFETCH(QString, before);
        QFETCH(QString, keys);
        QFETCH(QString, after);
        a->setTypeInput(kind);
        a->setLUCase(luCase);
        a->setText(before);
        // No selection on entering, and the caret at the end, so the keys are added to the text
        // already there.
        a->setSelectWhenFocus(false);
        a->setFocus(Qt::TabFocusReason);
        a->MaskEd()->end(false);
        typeKeys(a->MaskEd(), keys);
        QCOMPARE(a->Text(), after);
    }

    void decimalPlacesFullEvenWithTheTextSelected()
    {
        a->setTypeInput(OpcEntrada::TipoDecimal);
        a->setText(QStringLiteral("12,34"));
        typeIntoA(QString());
        QCOMPARE(a->SelLength(), 5);  // the whole text is selected on entering
        // With the whole text selected, a new digit would replace it, but the two full decimals
        // still refuse the key, and the text stays 12,34.
        QTest::keyClicks(a->MaskEd(), QStringLiteral("9"));
        QCOMPARE(a->Text(), QStringLiteral("12,34"));
    }

    void signChangePutsTheCaretAtTheEnd()
    {
        a->setTypeInput(OpcEntrada::TipoEntero);
        a->setText(QStringLiteral("12"));
        a->setSelectWhenFocus(false);
        a->setFocus(Qt::TabFocusReason);
        // With the caret at the start, the sign still goes in front, and the caret ends after the
        // last digit: position 3 in "-12".
        a->MaskEd()->home(false);
        QTest::keyClick(a->MaskEd(), '-');
        QCOMPARE(a->Text(), QStringLiteral("-12"));
        QCOMPARE(a->SelStart(), 3);
    }

    void keyPressSeesAcceptedKeysOnly()
    {
        a->setTypeInput(OpcEntrada::TipoEntero);
        QList<int> seen;
        // The handler gets the key by reference: x never reaches it, 7 is set to 0 and dropped,
        // and the sign change arrives as 0 once it is done, which leaves "-1".
        connect(a, &OpcEntrada::KeyPress, this, [&](int &key) {
            seen << key;
            if (key == '7')
                key = 0;  // the window drops it
        });
        typeIntoA(QStringLiteral("1x7-"));
        QCOMPARE(seen, (QList<int>{'1', '7', 0}));
        QCOMPARE(a->Text(), QStringLiteral("-1"));
    }

    void changeComesFromTypingOnly()
    {
        a->setTypeInput(OpcEntrada::TipoFecha);
        QSignalSpy changes(a, &OpcEntrada::Change);
        // setText never emits Change; one digit typed gives exactly one.
        a->setText(QStringLiteral("12/05/2008"));
        QCOMPARE(changes.count(), 0);
        a->setText(QString());
        typeIntoA(QStringLiteral("1"));
        QCOMPARE(changes.count(), 1);
        a->setText(QString());

        b->setTypeInput(OpcEntrada::TipoEntero);
        b->setText(QStringLiteral("5"));
        QSignalSpy signChanges(b, &OpcEntrada::Change);
        b->setFocus(Qt::TabFocusReason);
        // A sign change by '-' also counts as one Change, even with the box's text selected on
        // entering.
        QTest::keyClick(b->MaskEd(), '-');
        QCOMPARE(signChanges.count(), 1);
    }

    void enterMovesToTheNextControl_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("text") << int(OpcEntrada::TipoTexto);
        QTest::newRow("integer") << int(OpcEntrada::TipoEntero);
        QTest::newRow("date") << int(OpcEntrada::TipoFecha);
    }
    void enterMovesToTheNextControl()
    {
        QFETCH(int, kind);
        a->setTypeInput(kind);
        QList<int> seen;
        connect(a, &OpcEntrada::KeyPress, this, [&](int &key) { seen << key; });
        typeIntoA(QString());
        // Enter moves the focus to the next box and reaches KeyPress as 0; the text, empty or the
        // empty date mask, stays as it was.
        QTest::keyClick(a->MaskEd(), Qt::Key_Return);
        QVERIFY(focusInB());
        QCOMPARE(seen, QList<int>{0});
        QCOMPARE(a->Text(), kind == OpcEntrada::TipoFecha ? QStringLiteral("__/__/____") : QString());
    }

    void enteringSelectsTheWholeText()
    {
        a->setTypeInput(OpcEntrada::TipoFecha);
        a->setText(QStringLiteral("12/05/2008"));
        QSignalSpy gotFocus(a, &OpcEntrada::GotFocus);
        a->setFocus(Qt::TabFocusReason);
        // Entering by Tab selects all ten characters and emits GotFocus once.
        QCOMPARE(a->SelStart(), 0);
        QCOMPARE(a->SelLength(), 10);
        QCOMPARE(gotFocus.count(), 1);
        // The typing replaces the selection from the start and fills the mask position by
        // position, leaving the last two places empty.
        QTest::keyClicks(a->MaskEd(), QStringLiteral("010109"));  // typing replaces the whole date
        QCOMPARE(a->Text(), QStringLiteral("01/01/09__"));
    }

    // ---- The check on leaving

    void dateCompletion_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString invalid = QStringLiteral("La fecha no es válida");
        // Six digits are read as day, month and two-digit year: 00 to 29 fall in the 2000s and 30
        // to 99 in the 1900s (29 gives 2029, 30 gives 1930, 45 gives 1945). Eight digits carry the
        // full year. A refused date leaves the empty mask.
        QTest::newRow("six digits") << "311224" << "31/12/2024" << "";
        QTest::newRow("six digits 2008") << "120508" << "12/05/2008" << "";
        QTest::newRow("eight digits") << "12052008" << "12/05/2008" << "";
        QTest::newRow("45 is 1945") << "050545" << "05/05/1945" << "";
        QTest::newRow("29 is 2029") << "050529" << "05/05/2029" << "";
        QTest::newRow("30 is 1930") << "010130" << "01/01/1930" << "";
        QTest::newRow("leap day") << "29022008" << "29/02/2008" << "";
        QTest::newRow("untouched") << "" << "__/__/____" << "";
        QTest::newRow("four digits") << "1205" << "__/__/____" << invalid;
        QTest::newRow("31 February") << "31022008" << "__/__/____" << invalid;
        QTest::newRow("month 13") << "011308" << "__/__/____" << invalid;
        QTest::newRow("day 00") << "000108" << "__/__/____" << invalid;
    }
    void dateCompletion()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(QString, message);
        a->setTypeInput(OpcEntrada::TipoFecha);
        ScriptedModal script;
        // An answer is queued only when a message is expected; with none queued, any message box
        // shows up in the count.
        if (!message.isEmpty())
            script.answer(modal::Ok);
        typeIntoA(typed);
        // The spies start after the typing, so they see only what leaving the box does.
        QSignalSpy changes(a, &OpcEntrada::Change);
        QSignalSpy lost(a, &OpcEntrada::LostFocus);
        leaveA();
        QCOMPARE(a->Text(), text);
        QCOMPARE(changes.count(), 0);  // the completion is no change of the user's
        if (message.isEmpty()) {
            QCOMPARE(script.count(), 0);
            QVERIFY(focusInB());
            QCOMPARE(lost.count(), 1);
        } else {
            // Exactly one message, with the Information icon and the OK button only.
            QCOMPARE(script.texts(), QStringList{message});
            QCOMPARE(script.shown().constFirst().icon, int(modal::Information));
            QCOMPARE(script.shown().constFirst().buttons, int(modal::OkOnly));
            QVERIFY(focusInA());
            QCOMPARE(lost.count(), 0);
        }
    }

    // A date typed with a one-digit day is written with two, so that it fits the box.
    void sevenDigitDate()
    {
        a->setTypeInput(OpcEntrada::TipoFecha);
        ScriptedModal script;
        // Seven digits, 1052008: the day is taken as one digit and written as 01, giving
        // 01/05/2008.
        typeIntoA(QStringLiteral("1052008"));
        leaveA();
        QCOMPARE(a->Text(), QStringLiteral("01/05/2008"));
        QVERIFY(focusInB());
    }

    void refusedDateKeepsTheFocusUntilCorrected()
    {
        a->setTypeInput(OpcEntrada::TipoFecha);
        ScriptedModal script;
        script.answer(modal::Ok, QStringLiteral("La fecha no es válida"));
        typeIntoA(QStringLiteral("3102"));
        leaveA();
        QVERIFY(focusInA());
        // After the refusal the box holds the empty date mask and selects it again, so the retyped
        // 280208 fills the whole date.
        QCOMPARE(a->SelLength(), 10);  // the emptied box is selected again
        QTest::keyClicks(a->MaskEd(), QStringLiteral("280208"));
        leaveA();
        QVERIFY(focusInB());
        QCOMPARE(a->Text(), QStringLiteral("28/02/2008"));
        // Checks that the one queued answer was used.
        script.verifyDone();
    }

    void emptyBox_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("allowEmpty");
        QTest::addColumn<bool>("allowMsgBox");
        QTest::addColumn<bool>("refused");
        // An empty box is refused only when AllowEmpty is off and message boxes are allowed; with
        // AllowMsgBox off it is passed without a message, and the focus moves on.
        QTest::newRow("date allowed") << int(OpcEntrada::TipoFecha) << true << true << false;
        QTest::newRow("date not allowed") << int(OpcEntrada::TipoFecha) << false << true << true;
        QTest::newRow("text not allowed") << int(OpcEntrada::TipoTexto) << false << true << true;
        QTest::newRow("time not allowed") << int(OpcEntrada::TipoHora) << false << true << true;
        QTest::newRow("not allowed, no message box") << int(OpcEntrada::TipoFecha) << false << false << false;
    }
    void emptyBox()
    {
        QFETCH(int, kind);
        QFETCH(bool, allowEmpty);
        QFETCH(bool, allowMsgBox);
        QFETCH(bool, refused);
        a->setTypeInput(kind);
        a->setAllowEmpty(allowEmpty);
        a->setAllowMsgBox(allowMsgBox);
        QSignalSpy errors(a, &OpcEntrada::ErrorValidacion);
        ScriptedModal script;
        if (refused)
            script.answer(modal::Ok, QStringLiteral("No puede dejar los datos en blanco"));
        typeIntoA(QString());
        leaveA();
        QCOMPARE(focusInA(), refused);
        QCOMPARE(errors.count(), 0);  // an empty box is never reported through the event
        script.verifyDone();
    }

    void timeBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // Hours 24 and minute 60 are refused, but unlike a refused date, the text stays as typed;
        // three digits leave the mask's last place empty and are refused too.
        QTest::newRow("09:30") << "0930" << "09:30" << true;
        QTest::newRow("23:59") << "2359" << "23:59" << true;
        QTest::newRow("00:00") << "0000" << "00:00" << true;
        QTest::newRow("hour 24") << "2400" << "24:00" << false;
        QTest::newRow("minute 60") << "2460" << "24:60" << false;
        QTest::newRow("three digits") << "093" << "09:3_" << false;
    }
    void timeBox()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(bool, valid);
        a->setTypeInput(OpcEntrada::TipoHora);
        ScriptedModal script;
        if (!valid)
            script.answer(modal::Ok, QStringLiteral("La hora no es válida"));
        typeIntoA(typed);
        leaveA();
        QCOMPARE(a->Text(), text);
        QCOMPARE(focusInB(), valid);
        script.verifyDone();
    }

    // Refusals reported through ErrorValidacion: the code and the message, nothing shown, the focus moves on.
    void refusalCodes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariant>("minimum");
        QTest::addColumn<QVariant>("maximum");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        const int integer = OpcEntrada::TipoEntero, decimal = OpcEntrada::TipoDecimal;
        // An empty string as a bound means no bound on that side.
        const QVariant none = QString();
        // Codes: 1 is above the only upper bound, 2 is below the only lower bound, 3 is outside a
        // range with both bounds. The messages, spaces included, are compared exactly. With bounds
        // set, leading zeros are dropped ("007" becomes "7") and "-0" becomes "0"; without bounds
        // "007" is kept.
        QTest::newRow("integer above both") << integer << QVariant(0) << QVariant(100) << "150" << "3"
                                            << "Rango  0... 100" << "150";
        QTest::newRow("integer leading zeros") << integer << QVariant(0) << QVariant(100) << "007" << ""
                                               << "" << "7";
        QTest::newRow("integer above the only bound") << integer << none << QVariant(100) << "150" << "1"
                                                      << "El numero debe ser igual o menor que 100" << "150";
        QTest::newRow("integer below the only bound") << integer << QVariant(10) << none << "5" << "2"
                                                      << "El numero debe ser igual o mayor que  10" << "5";
        QTest::newRow("integer negative bound") << integer << QVariant(-5) << QVariant(5) << "-9" << "3"
                                                << "Rango -5... 5" << "-9";
        QTest::newRow("integer negative by default") << integer << QVariant(0) << QVariant(2147483647) << "-12"
                                                     << "3" << "Rango  0... 2147483647" << "-12";
        // A lone minus is not a number inside 0..100, so it is refused with the range code and
        // kept as typed.
        QTest::newRow("integer lone minus") << integer << QVariant(0) << QVariant(100) << "-" << "3"
                                            << "Rango  0... 100" << "-";
        QTest::newRow("integer minus zero") << integer << QVariant(0) << QVariant(100) << "-0" << "" << "" << "0";
        QTest::newRow("integer without bounds") << integer << none << none << "007" << "" << "" << "007";
        QTest::newRow("decimal above the only bound") << decimal << none << QVariant(100) << "150,5" << "1"
                                                      << "El numero debe ser igual o menor que  100" << "150,5";
        // The bound appears in the message with a point, 12.5, although the box shows numbers with
        // a comma.
        QTest::newRow("decimal below the only bound") << decimal << QVariant(12.5) << none << "12,25" << "2"
                                                      << "El numero debe ser igual o mayor que  12.5" << "12,25";
        QTest::newRow("decimal within") << decimal << QVariant(0) << QVariant(100) << "99,99" << "" << ""
                                        << "99,99";
    }
    void refusalCodes()
    {
        QFETCH(int, kind);
        QFETCH(QVariant, minimum);
        QFETCH(QVariant, maximum);
        QFETCH(QString, typed);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, text);
        a->setTypeInput(kind);
        a->setMinNum(minimum);
        a->setMaxNum(maximum);
        // With message boxes off, a refusal is reported only through ErrorValidacion, and the
        // focus always moves on, as checked below.
        a->setAllowMsgBox(false);
        QSignalSpy errors(a, &OpcEntrada::ErrorValidacion);
        ScriptedModal script;
        // The text is set directly and the box is entered without typing, so the check on leaving
        // judges text that never went through the key filter.
        a->setText(typed);
        typeIntoA(QString());
        leaveA();
        QVERIFY(focusInB());
        QCOMPARE(a->Text(), text);
        if (code.isEmpty()) {
            QCOMPARE(errors.count(), 0);
        } else {
            QCOMPARE(errors.count(), 1);
            QCOMPARE(errors.at(0).at(0).toString(), code);
            QCOMPARE(errors.at(0).at(1).toString(), message);
        }
    }

    void dateBounds_data()
    {
        QTest::addColumn<QVariant>("minimum");
        QTest::addColumn<int>("minimumCode");
        QTest::addColumn<QVariant>("maximum");
        QTest::addColumn<int>("maximumCode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        const QVariant none = QString();
        // Codes: 4 is before the lower date, 5 is after the upper date, 6 is outside both. With
        // today fixed at 12/05/2008, code 1 gives today, and codes 2 and 3 give 01/05/2008 to
        // 31/05/2008. The messages, capitals included, are compared exactly.
        QTest::newRow("before today") << none << 1 << none << 0 << "110508" << "4"
                                      << "La fecha debe ser igual o mayor que 12/05/2008";
        QTest::newRow("today") << none << 1 << none << 0 << "120508" << "" << "";
        QTest::newRow("after the fixed upper date") << none << 0 << QVariant("31/12/2008") << 0 << "010109" << "5"
                                                    << "La Fecha debe ser igual o menor que 31/12/2008";
        QTest::newRow("outside both") << QVariant("01/01/2008") << 0 << QVariant("31/12/2008") << 0 << "010109"
                                      << "6" << "Rango: 01/01/2008 ... 31/12/2008";
        QTest::newRow("within both") << QVariant("01/01/2008") << 0 << QVariant("31/12/2008") << 0 << "311208"
                                     << "" << "";
        QTest::newRow("this month") << none << 2 << none << 3 << "010608" << "6"
                                    << "Rango: 01/05/2008 ... 31/05/2008";
    }
    void dateBounds()
    {
        QFETCH(QVariant, minimum);
        QFETCH(int, minimumCode);
        QFETCH(QVariant, maximum);
        QFETCH(int, maximumCode);
        QFETCH(QString, typed);
        QFETCH(QString, code);
        QFETCH(QString, message);
        OpcEntrada::setToday(QDate(2008, 5, 12));
        a->setTypeInput(OpcEntrada::TipoFecha);
        a->setMinDateVar(minimumCode);
        a->setMaxDateVar(maximumCode);
        // The rows expect an empty fixed date, set after a relative code, to leave that code's
        // bound in place.
        a->setMinDate(minimum);
        a->setMaxDate(maximum);

        // Shown in a message box, the focus coming back ...
        {
            ScriptedModal script;
            if (!code.isEmpty())
                script.answer(modal::Ok, message);
            typeIntoA(typed);
            leaveA();
            QCOMPARE(focusInA(), !code.isEmpty());
            script.verifyDone();
        }
        // ... or raised as the event, the focus moving on.
        a->setAllowMsgBox(false);
        // For the second pass the focus goes back to the button and the box is emptied, so the
        // same keys are typed into a fresh box.
        button->setFocus();
        a->setText(QString());
        QSignalSpy errors(a, &OpcEntrada::ErrorValidacion);
        ScriptedModal script;
        typeIntoA(typed);
        leaveA();
        QVERIFY(focusInB());
        if (code.isEmpty()) {
            QCOMPARE(errors.count(), 0);
        } else {
            QCOMPARE(errors.count(), 1);
            QCOMPARE(errors.at(0).at(0).toString(), code);
            QCOMPARE(errors.at(0).at(1).toString(), message);
        }
    }

    void canfocusTagSkipsTheCheck_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("checked");
        // A control whose Tag property is "canfocus", in any capitals, takes the focus without the
        // box being checked, so "99" stays in the date mask.
        QTest::newRow("canfocus") << "canfocus" << false;
        QTest::newRow("CanFocus") << "CanFocus" << false;
        QTest::newRow("other tag") << "salir" << true;
        QTest::newRow("no tag") << "" << true;
    }
    void canfocusTagSkipsTheCheck()
    {
        QFETCH(QString, tag);
        QFETCH(bool, checked);
        // Only a non-empty tag is set; the "no tag" row leaves the button without the property.
        if (!tag.isEmpty())
            button->setProperty("Tag", tag);
        a->setTypeInput(OpcEntrada::TipoFecha);
        ScriptedModal script;
        if (checked)
            script.answer(modal::Ok, QStringLiteral("La fecha no es válida"));
        typeIntoA(QStringLiteral("99"));
        button->setFocus(Qt::TabFocusReason);
        QCOMPARE(focusInA(), checked);
        QCOMPARE(a->Text(), checked ? QStringLiteral("__/__/____") : QStringLiteral("99/__/____"));
        script.verifyDone();
    }

    void sameNameSkipsTheCheck()
    {
        // When the control that takes the focus has the box's own object name, nothing is checked
        // and no message appears.
        b->setObjectName(a->objectName());
        a->setTypeInput(OpcEntrada::TipoFecha);
        ScriptedModal script;
        typeIntoA(QStringLiteral("99"));
        leaveA();
        QVERIFY(focusInB());
        QCOMPARE(script.count(), 0);
    }

    // A click on a button while the box holds a refused value does not reach the button.
    void clickAfterRefusalIsSwallowed()
    {
        a->setTypeInput(OpcEntrada::TipoFecha);
        QSignalSpy clicked(button, &QPushButton::clicked);
        ScriptedModal script;
        script.answer(modal::Ok, QStringLiteral("La fecha no es válida"));
        typeIntoA(QStringLiteral("1205"));
        // The click moves the focus, which starts the check; the refused date takes the focus
        // back, and the click must neither emit clicked nor leave the button pressed.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(focusInA());
        QCOMPARE(clicked.count(), 0);
        QVERIFY(!button->isDown());
        script.verifyDone();

        // The refused box was emptied and selected again, so these six digits make the whole date;
        // a click after that goes through.
        QTest::keyClicks(a->MaskEd(), QStringLiteral("120508"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(QApplication::focusWidget(), button);
    }

    // Two boxes that both refuse to be left empty: leaving the first one does not set them arguing.
    void twoRefusingBoxesDoNotLoop()
    {
        // Refused on leaving, a takes the focus back from b, which is empty too; exactly one
        // message is expected, not one from each box in turn.
        a->setAllowEmpty(false);
        b->setAllowEmpty(false);
        ScriptedModal script;
        script.answer(modal::Ok, QStringLiteral("No puede dejar los datos en blanco"));
        typeIntoA(QString());
        leaveA();
        QVERIFY(focusInA());
        QCOMPARE(script.count(), 1);
        script.verifyDone();
    }

    // With the real message box: the box opening and closing is no leaving of the input box.
    void realMessageBoxShowsOnce()
    {
        // No scripted handler is installed, so the real message box opens.
        QVERIFY(!modal::handler());
        a->setTypeInput(OpcEntrada::TipoFecha);
        typeIntoA(QStringLiteral("1205"));
        QStringList shown;
        QTimer closer;
        // A zero-interval timer fires inside the message box's own event loop, records its text
        // and clicks its first button; it keeps firing until it is stopped, which it is after the
        // window is active again.
        connect(&closer, &QTimer::timeout, this, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                shown << box->text();
                box->buttons().constFirst()->click();
            }
        });
        closer.start(0);
        leaveA();
        // Once the box closes, the window's focus widget is the inner edit again.
        QCOMPARE(window->focusWidget(), a->MaskEd());
        // Bringing the window back into focus must not run the check a second time, so only one
        // text is recorded.
        QVERIFY(showWindow());  // the window active again: the focus is back in the box, no second check
        closer.stop();
        QCOMPARE(shown, QStringList{QStringLiteral("La fecha no es válida")});
        QVERIFY(focusInA());
        QCOMPARE(a->Text(), QStringLiteral("__/__/____"));
    }

    void closingTheWindowChecksNothing()
    {
        a->setTypeInput(OpcEntrada::TipoFecha);
        ScriptedModal script;
        typeIntoA(QStringLiteral("1205"));
        // Closing the window, and later deleting it, must run no check even though the box holds
        // an incomplete date.
        window->close();
        QCOMPARE(script.count(), 0);
        QVERIFY(showWindow());
        typeIntoA(QStringLiteral("99"));
        window.reset();
        QCOMPARE(script.count(), 0);
    }

    void hidingTheBoxChecksNothing()
    {
        a->setTypeInput(OpcEntrada::TipoFecha);
        ScriptedModal script;
        typeIntoA(QStringLiteral("1205"));
        // Hiding the focused box must run no check either.
        a->hide();
        QCOMPARE(script.count(), 0);
    }
};

TALLER_TEST_MAIN(TestOpcEntrada)
#include "tst_opcentrada.moc"
