// The numbering settings window and the last stored number of a prefix.
#include "application.h"
#include "configinf.h"
#include "database.h"
#include "fixture.h"
#include "programa.h"
#include "menu.h"
#include "numbering.h"
#include "scriptedmodal.h"
#include "settings.h"
#include "testmain.h"
#include "documentnumbers.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TestConfigInf : public QObject, public ProgramaEnPrueba {
    Q_OBJECT

    QByteArray conf()
    {
        // Reads the stored settings file whole. A missing or unreadable file gives an empty array,
        // so before-and-after comparisons still work when nothing has been written yet.
        QFile f(settings::confFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        // The rest of the setup runs only when the program could be prepared. Otherwise init
        // returns early and leaves the defaults and date unset.
        if (!prepararPrograma())
            return;
        QVERIFY(settings::loadConf());  // the ten defaults
        RutaBD = programa->databasePath();
        // A fixed day makes the expanded patterns predictable. With 9 April 2008, the year part
        // expands to 08 and the month to 04, as the expected "OT08-" and "AR08/04/00003" show.
        numbering::setToday(QDate(2008, 4, 9));
    }

    void cleanup() { terminar(); }

    void opensFromTheMenuWithTheCurrentPatterns()
    {
        ScriptedModal script;
        Menu *menu = form<Menu>();
        menu->Show();
        // Triggering this menu item opens the numbering window. The menu stays disabled until
        // Command6 closes that window.
        menu->menuItem(QStringLiteral("mConfFact"))->trigger();
        ConfigInf *w = form<ConfigInf>();
        QVERIFY(w->isVisible());
        QVERIFY(!menu->isEnabled());
        QCOMPARE(w->TxtArt->text(), QStringLiteral("A&Año&/&Mes&/&"));
        QCOMPARE(w->txtPartesG->text(), QStringLiteral("PG&Mes&/&"));
        w->Command6->click();
        QVERIFY(menu->isEnabled());
        script.verifyDone();
    }

    void savingWritesOneRecordOfTenAndTakesEffectAtOnce()
    {
        ScriptedModal script;
        ConfigInf *w = form<ConfigInf>();
        w->Show();
        w->TxtOdt->setText(QStringLiteral("OT&Año&-&"));
        w->TxtRec->clear();
        // Saving writes the patterns to the file and also updates the global pattern variables at
        // once. No restart or reload is needed.
        w->CmdGuardar->click();
        QVERIFY(w->isVisible());  // the window stays open, no message
        QCOMPARE(NumODT, QStringLiteral("OT&Año&-&"));
        // The file holds one line of ten double-quoted patterns, separated by commas and ending in
        // CRLF, in a fixed order in the ANSI encoding. The cleared receipt field is kept as "" in
        // the ninth slot, not dropped.
        QCOMPARE(conf(), settings::toAnsi(QStringLiteral(
                             "\"AR&Año&/&Mes&/&\",\"AL&Año&/&Mes&/&\",\"A&Año&/&Mes&/&\",\"EN&Año&/&Mes&/&\","
                             "\"FV&Año&/&Mes&/&\",\"FL/&\",\"FR&Año&/&Mes&/&\",\"OT&Año&-&\",\"\",\"PG&Mes&/&\"\r\n")));
        // The separators are removed and the year field is replaced by the two-digit year. So
        // "OT&Año&-&" becomes "OT08-".
        QCOMPARE(ExpandirPatron(NumODT), QStringLiteral("OT08-"));
        script.verifyDone();
    }

    void leavingWithoutSavingKeepsTheOldPatterns()
    {
        ScriptedModal script;
        const QByteArray antes = conf();
        ConfigInf *w = form<ConfigInf>();
        w->Show();
        w->TxtFac->setText(QStringLiteral("X&"));
        w->Command6->click();
        QCOMPARE(NumFacVentas, QStringLiteral("FV&Año&/&Mes&/&"));
        QCOMPARE(conf(), antes);
        // Reopening the window reloads the stored patterns, so the discarded edit of TxtFac no
        // longer shows.
        w->Show();
        QCOMPARE(w->TxtFac->text(), QStringLiteral("FV&Año&/&Mes&/&"));
        script.verifyDone();
    }

    void aPatternWithADoubleQuoteIsRefused()
    {
        ScriptedModal script;
        const QByteArray antes = conf();
        ConfigInf *w = form<ConfigInf>();
        w->Show();
        w->TxtAlb->setText(QStringLiteral("A\"B&"));
        // The expected prompt must be registered before the click, because the click shows the
        // refusal while saving.
        script.expect([](const modal::Prompt &p) { return p.icon == modal::Critical; }, modal::Ok);
        w->CmdGuardar->click();
        QCOMPARE(NumAlbVentas, QStringLiteral("AR&Año&/&Mes&/&"));
        QCOMPARE(conf(), antes);
        script.verifyDone();
    }

    // The refusal names what the file cannot hold in that pattern.
    void aRefusedPatternIsRefusedForItsOwnReason_data()
    {
        QTest::addColumn<QString>("patron");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<QString>("noDice");
        // Each row gives the text the refusal must contain and a text it must not contain. This
        // checks that only the actual reason is reported.
        QTest::newRow("double quote") << "A\"B&" << "comillas dobles" << "Windows-1252";
        QTest::newRow("outside Windows-1252") << QStringLiteral("ΑΒ&Año&/&") << QStringLiteral("Windows-1252 (Α Β)")
                                              << "comillas";
        QTest::newRow("emoji") << QStringLiteral("R🔧&") << QStringLiteral("Windows-1252 (🔧)") << "comillas";
    }

    void aRefusedPatternIsRefusedForItsOwnReason()
    {
        QFETCH(QString, patron);
        QFETCH(QString, motivo);
        QFETCH(QString, noDice);
        ScriptedModal script;
        const QByteArray antes = conf();
        ConfigInf *w = form<ConfigInf>();
        w->Show();
        w->TxtAlb->setText(patron);
        script.expect([&](const modal::Prompt &p) {
            return p.icon == modal::Critical && p.text.contains(motivo) && !p.text.contains(noDice);
        }, modal::Ok, QStringLiteral("a refusal that says ") + motivo);
        w->CmdGuardar->click();
        QCOMPARE(NumAlbVentas, QStringLiteral("AR&Año&/&Mes&/&"));
        QCOMPARE(conf(), antes);
        script.verifyDone();
    }

    void aFailedWriteKeepsTheOldPatterns()
    {
        ScriptedModal script;
        QFile::remove(settings::confFile());
        QVERIFY(QDir().mkdir(settings::confFile()));  // a folder where the file should be: cannot be written
        ConfigInf *w = form<ConfigInf>();
        w->Show();
        w->TxtOdt->setText(QStringLiteral("NUEVO/&"));
        script.expect([](const modal::Prompt &p) { return p.icon == modal::Critical; }, modal::Ok);
        w->CmdGuardar->click();
        // The write failed, so the global pattern keeps its default value "ODT/&" rather than the
        // value typed into the field.
        QCOMPARE(NumODT, QStringLiteral("ODT/&"));
        script.verifyDone();
    }

    void lastNumber_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("next");
        QTest::newRow("none") << QStringList{} << "ODT/&" << "ODT/00001";
        // The counter is chosen by the greatest number stored, not by insertion order. Here 12 is
        // the greatest, so the next is 13.
        QTest::newRow("greatest counter") << QStringList{"ODT/00007", "ODT/00012", "ODT/00009"} << "ODT/&" << "ODT/00013";
        // Counters are compared as numbers. Text order would rank "ODT/99999" above "ODT/100000"
        // and give 100000 again. The padding to five digits is only a minimum width.
        QTest::newRow("past five digits") << QStringList{"ODT/99998", "ODT/99999", "ODT/100000"} << "ODT/&" << "ODT/100001";
        // Only numbers that match the prefix expanded for the current month count. "AR08/03/00057"
        // is ignored, so the next number is 00003.
        QTest::newRow("other months do not count") << QStringList{"AR08/03/00057", "AR08/04/00002"} << "AR&Año&/&Mes&/&"
                                                   << "AR08/04/00003";
        QTest::newRow("quote in the pattern") << QStringList{"O'B/00004"} << "O'B/&" << "O'B/00005";
        // "%" and "_" in a pattern match only themselves. "AXB/00041" is not counted for "A%B/&"
        // or "A_B/&".
        QTest::newRow("percent does not widen") << QStringList{"AXB/00041", "A%B/00002"} << "A%B/&" << "A%B/00003";
        QTest::newRow("underscore does not widen") << QStringList{"AXB/00041"} << "A_B/&" << "A_B/00001";
        // Prefixes are matched case-sensitively, so "odt/00041" does not count for "ODT/&".
        QTest::newRow("case of the prefix counts") << QStringList{"odt/00041"} << "ODT/&" << "ODT/00001";
    }

    void lastNumber()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, pattern);
        QFETCH(QString, next);
        // A separate connection to the same database file stores the numbers that newNumber will
        // then read.
        auto db = Database::open(programa->databasePath());
        for (const QString &n : stored)
            db->execute(QStringLiteral("insert into ODTS (NODT) values (?)"), {n});
        QCOMPARE(newNumber(db, QStringLiteral("ODTS"), QStringLiteral("NODT"), pattern), next);
    }
};

TALLER_TEST_MAIN(TestConfigInf)
#include "tst_configinf.moc"
