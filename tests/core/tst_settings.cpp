/*
 * Tests the settings module. It covers reading comma-separated, optionally quoted records from
 * .cfx files in the program folder, converting text to and from a one-byte code page, and storing
 * the database path and two outside program paths. It also covers loading and saving the ten
 * numbering patterns held in globals. Each test gets a fresh temporary folder as program folder in
 * init, which cleanup clears, and all ten patterns start empty. The byte helpers write and read
 * files raw, so assertions compare exact file contents rather than parsed values.
 */
#include "core/settings.h"
#include "testmain.h"

#include <QTest>

#include <memory>

namespace {

// The exact bytes loadConf writes when conf.cfx is missing: one record of ten quoted patterns
// ending in CR LF, in the order setPatterns assigns the globals. The ñ of Año is one byte, the one
// the ansi test pairs with ñ.
const QByteArray kDefaultConf = "\"AR&A\xF1o&/&Mes&/&\",\"AL&A\xF1o&/&Mes&/&\",\"A&A\xF1o&/&Mes&/&\","
                                "\"EN&A\xF1o&/&Mes&/&\",\"FV&A\xF1o&/&Mes&/&\",\"FL/&\",\"FR&A\xF1o&/&Mes&/&\","
                                "\"ODT/&\",\"A\xF1o&/&Mes&/&\",\"PG&Mes&/&\"\r\n";

// QVERIFY in a void helper marks the running test failed and returns from the helper only; if the
// open fails, nothing is written.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// The array order fixes which global is slot i, the order patterns(), saveConf and loadConf use
// (see saveWritesOneRecordInOrder). value(i) gives an empty string past the list's end, so
// setPatterns({}) empties all ten.
void setPatterns(const QStringList &values)
{
    QString *globals[10] = {&NumAlbVentas, &NumAlbaranesODT, &NumArticulos, &NumEntradas, &NumFacVentas,
                            &NumFacLibres, &NumFacturasODT,  &NumODT,       &NumRecibos,  &NumPartes};
    for (int i = 0; i < 10; ++i)
        *globals[i] = values.value(i);
}

// tenOf("x") gives x1 to x10, so each slot holds a distinct value and any mix-up of order shows in
// the comparison.
QStringList tenOf(const QString &stem)
{
    QStringList list;
    for (int i = 1; i <= 10; ++i)
        list << stem + QString::number(i);
    return list;
}

}  // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readRecordValues_data();
    void readRecordValues();
    void readRecordValuesOfMissingFile();
    void ansi_data();
    void ansi();

    void databasePathWithCommasAndBlanksRoundTrips();
    void rutaMissingOrEmptyReadsEmpty_data();
    void rutaMissingOrEmptyReadsEmpty();
    void outsideProgramPaths();
    void valueOutsideCodePageIsRefused();

    void missingConfIsCreatedWithDefaults();
    void anoRoundTripsAsOneByte();
    void secondRecordWins();
    void emptyConfLeavesPatternsAndFile();
    void shortLastRecordKeepsMissingPatterns();
    void onlyShortRecordKeepsMissingPatterns();
    void unquotedValuesAreTrimmed();
    void saveWritesOneRecordInOrder();
    void saveRefusesDoubleQuote();
    void unwritableFolderKeepsDefaultsInForce();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // rutaFile, confFile and the Autodata and Tasacciones files all resolve inside this folder.
    settings::setProgramFolder(m_dir->path());
    setPatterns({});
}

void TestSettings::cleanup()
{
    // The program folder is cleared before the directory is removed, so no settings call is left
    // pointing at the deleted folder.
    settings::setProgramFolder(QString());
    m_dir.reset();
}

void TestSettings::readRecordValues_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("quoted with comma") << QByteArray("\"a,b\",\"c\"\r\n") << QStringList{"a,b", "c"};
    QTest::newRow("empty quoted") << QByteArray("\"\",\"x\"\r\n") << QStringList{"", "x"};
    QTest::newRow("blanks kept inside quotes") << QByteArray("\" a \"\r\n") << QStringList{" a "};
    QTest::newRow("unquoted trimmed") << QByteArray("  ODT/&  ,\tFL/& \r\n") << QStringList{"ODT/&", "FL/&"};
    // Text between a closing quote and the next comma is dropped: "AR&"xyz gives AR&.
    QTest::newRow("rest after closing quote skipped") << QByteArray("\"AR&\"xyz,\"B\"\r\n") << QStringList{"AR&", "B"};
    QTest::newRow("blank before opening quote") << QByteArray("  \"x y\" ,\"z\"\r\n") << QStringList{"x y", "z"};
    // A quote left open swallows commas up to the line end, and the next line starts a fresh
    // value.
    QTest::newRow("no closing quote runs to line end") << QByteArray("\"abc,def\r\n\"g\"\r\n")
                                                       << QStringList{"abc,def", "g"};
    QTest::newRow("trailing comma gives empty value") << QByteArray("\"a\",\r\n") << QStringList{"a", ""};
    // Values of every record come back as one flat list, so the caller cannot see where a record
    // ended.
    QTest::newRow("two records") << QByteArray("\"a\",\"b\"\r\n\"c\"\r\n") << QStringList{"a", "b", "c"};
    QTest::newRow("line feed alone ends a record") << QByteArray("\"a\"\n\"b\"\n") << QStringList{"a", "b"};
    QTest::newRow("no final line end") << QByteArray("\"a\"") << QStringList{"a"};
    QTest::newRow("blank lines hold nothing") << QByteArray("\r\n\"a\"\r\n  \r\n") << QStringList{"a"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    // Bytes are decoded through the code page, so \x80 becomes the euro sign, as the ansi rows
    // show.
    QTest::newRow("windows-1252 bytes") << QByteArray("\"A\xF1o \x80\"\r\n") << QStringList{QStringLiteral("Año €")};
}

void TestSettings::readRecordValues()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    const QString path = m_dir->filePath(QStringLiteral("x.cfx"));
    writeBytes(path, bytes);
    const auto values = settings::readRecordValues(path);
    QVERIFY(values.has_value());
    QCOMPARE(*values, expected);
}

void TestSettings::readRecordValuesOfMissingFile()
{
    // A missing file gives no value, unlike an empty file, which gives an empty list (row "empty
    // file").
    QVERIFY(!settings::readRecordValues(m_dir->filePath(QStringLiteral("none.cfx"))).has_value());
}

void TestSettings::ansi_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << "ODT/&" << QByteArray("ODT/&");
    QTest::newRow("enye") << QStringLiteral("Año") << QByteArray("A\xF1o");
    QTest::newRow("accents") << QStringLiteral("Grúa Ñ") << QByteArray("Gr\xFA" "a \xD1");
    QTest::newRow("euro") << QStringLiteral("€") << QByteArray("\x80");
    QTest::newRow("typographic quotes") << QStringLiteral("‘’“”") << QByteArray("\x91\x92\x93\x94");
    QTest::newRow("oe and y diaeresis") << QStringLiteral("œŸ") << QByteArray("\x9C\x9F");
    // A byte the code page leaves undefined maps to the control character of the same number both
    // ways, so it still round-trips and ok stays true.
    QTest::newRow("undefined byte keeps its control") << QString(QChar(0x81)) << QByteArray("\x81");
}

void TestSettings::ansi()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    bool ok = false;
    // ok reports whether every character fitted the code page; valueOutsideCodePageIsRefused
    // relies on it being false.
    QCOMPARE(settings::toAnsi(text, &ok), bytes);
    QVERIFY(ok);
    QCOMPARE(settings::fromAnsi(bytes), text);
}

void TestSettings::databasePathWithCommasAndBlanksRoundTrips()
{
    const QString path = QStringLiteral("C:\\Mis datos\\Taller, S.L.\\año 2008.tvx");
    QVERIFY(settings::writeRuta(path));
    // The whole path is written as one quoted value, so its comma stays inside it and ñ takes one
    // byte.
    QCOMPARE(readBytes(settings::rutaFile()), QByteArray("\"C:\\Mis datos\\Taller, S.L.\\a\xF1o 2008.tvx\"\r\n"));
    QCOMPARE(settings::readRuta(), path);
}

void TestSettings::rutaMissingOrEmptyReadsEmpty_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("bytes");
    // A missing file, an empty file and an empty quoted value all read back as an empty string.
    QTest::newRow("missing") << false << QByteArray();
    QTest::newRow("empty file") << true << QByteArray();
    QTest::newRow("empty value") << true << QByteArray("\"\"\r\n");
}

void TestSettings::rutaMissingOrEmptyReadsEmpty()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, bytes);
    if (exists)
        writeBytes(settings::rutaFile(), bytes);
    QCOMPARE(settings::readRuta(), QString());
}

void TestSettings::outsideProgramPaths()
{
    QVERIFY(!settings::readAutodata().has_value());
    QVERIFY(!settings::readTasacciones().has_value());
    QVERIFY(settings::writeAutodata(QStringLiteral("C:\\Autodata\\ad.exe")));
    QVERIFY(settings::writeTasacciones(QStringLiteral("C:\\Guia, 2008\\guia.EXE")));
    QCOMPARE(settings::readAutodata(), std::optional<QString>(QStringLiteral("C:\\Autodata\\ad.exe")));
    QCOMPARE(settings::readTasacciones(), std::optional<QString>(QStringLiteral("C:\\Guia, 2008\\guia.EXE")));
    QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("Autodata.cfx"))));
    QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("Tasacciones.cfx"))));
}

void TestSettings::valueOutsideCodePageIsRefused()
{
    QVERIFY(settings::writeRuta(QStringLiteral("C:\\a.tvx")));
    // A name the code page cannot hold would be read back as another name: refused, old file kept.
    QVERIFY(!settings::writeRuta(QStringLiteral("C:\\Łódź.tvx")));
    QCOMPARE(settings::readRuta(), QStringLiteral("C:\\a.tvx"));
}

void TestSettings::missingConfIsCreatedWithDefaults()
{
    // With no conf.cfx, loadConf succeeds, writes the defaults to the file and puts them in the
    // globals.
    QVERIFY(settings::loadConf());
    QCOMPARE(readBytes(m_dir->filePath(QStringLiteral("conf.cfx"))), kDefaultConf);
    QCOMPARE(NumArticulos, QStringLiteral("A&Año&/&Mes&/&"));
    QCOMPARE(NumRecibos, QStringLiteral("Año&/&Mes&/&"));
    QCOMPARE(settings::patterns(), settings::defaultPatterns());
}

void TestSettings::anoRoundTripsAsOneByte()
{
    setPatterns(tenOf(QStringLiteral("Año&/&")));
    QVERIFY(settings::saveConf());
    const QByteArray bytes = readBytes(settings::confFile());
    // The first value, Año&/&1, starts the file with ñ as the single byte \xF1.
    QVERIFY(bytes.startsWith("\"A\xF1o&/&1\","));
    // ñ never appears in its two-byte UTF-8 form.
    QVERIFY(!bytes.contains("\xC3\xB1"));
    setPatterns({});
    QVERIFY(settings::loadConf());
    QCOMPARE(settings::patterns(), tenOf(QStringLiteral("Año&/&")));
}

// Two whole records are joined in one file, and the values of the later record are the ones
// loaded.
void TestSettings::secondRecordWins()
{
    setPatterns(tenOf(QStringLiteral("first")));
    QVERIFY(settings::saveConf());
    QByteArray bytes = readBytes(settings::confFile());
    setPatterns(tenOf(QStringLiteral("second")));
    QVERIFY(settings::saveConf());
    bytes += readBytes(settings::confFile());
    writeBytes(settings::confFile(), bytes);
    setPatterns({});
    QVERIFY(settings::loadConf());
    QCOMPARE(settings::patterns(), tenOf(QStringLiteral("second")));
}

void TestSettings::emptyConfLeavesPatternsAndFile()
{
    // An empty conf.cfx loads without error, changes no pattern (all ten stay empty from init) and
    // is not rewritten: its size stays 0.
    writeBytes(settings::confFile(), QByteArray());
    QVERIFY(settings::loadConf());
    QCOMPARE(settings::patterns(), QStringList(10, QString()));
    QCOMPARE(QFileInfo(settings::confFile()).size(), 0);
}

void TestSettings::shortLastRecordKeepsMissingPatterns()
{
    // The defaults record is followed by a record of three values: slots 0 to 2 take X1 to X3, and
    // the other seven keep the defaults from the first record.
    writeBytes(settings::confFile(), kDefaultConf + "\"X1\",\"X2\",\"X3\"\r\n");
    QVERIFY(settings::loadConf());
    QStringList expected = settings::defaultPatterns();
    expected[0] = QStringLiteral("X1");
    expected[1] = QStringLiteral("X2");
    expected[2] = QStringLiteral("X3");
    QCOMPARE(settings::patterns(), expected);
}

void TestSettings::onlyShortRecordKeepsMissingPatterns()
{
    // With the file's only record short, the slots it does not reach keep what the globals held
    // before loading, here old3 to old10.
    setPatterns(tenOf(QStringLiteral("old")));
    writeBytes(settings::confFile(), "\"new1\",\"new2\"\r\n");
    QVERIFY(settings::loadConf());
    QStringList expected = tenOf(QStringLiteral("old"));
    expected[0] = QStringLiteral("new1");
    expected[1] = QStringLiteral("new2");
    QCOMPARE(settings::patterns(), expected);
}

void TestSettings::unquotedValuesAreTrimmed()
{
    // Unquoted values lose surrounding blanks; the quoted eighth value is kept as written.
    writeBytes(settings::confFile(), " AR&A\xF1o&/& ,AL&,A&,EN&,FV&,FL/&,FR&,\"ODT/&\",  R&  ,PG&\r\n");
    QVERIFY(settings::loadConf());
    QCOMPARE(settings::patterns(),
             (QStringList{QStringLiteral("AR&Año&/&"), "AL&", "A&", "EN&", "FV&", "FL/&", "FR&", "ODT/&", "R&", "PG&"}));
}

void TestSettings::saveWritesOneRecordInOrder()
{
    // A file holding two records is replaced by exactly one, and an empty pattern is written as
    // "".
    writeBytes(settings::confFile(), kDefaultConf + kDefaultConf);
    setPatterns({"1", "2", "A&", "4", "5", "", "7", "8", "R&", "10"});
    QVERIFY(settings::saveConf());
    QCOMPARE(readBytes(settings::confFile()), QByteArray("\"1\",\"2\",\"A&\",\"4\",\"5\",\"\",\"7\",\"8\",\"R&\",\"10\"\r\n"));
}

void TestSettings::saveRefusesDoubleQuote()
{
    QVERIFY(settings::loadConf());
    // A double quote cannot be written inside the quoted form, so saveConf refuses and the file
    // keeps the defaults loaded just before.
    NumODT = QStringLiteral("OD\"T&");
    QVERIFY(!settings::saveConf());
    QCOMPARE(readBytes(settings::confFile()), kDefaultConf);
}

void TestSettings::unwritableFolderKeepsDefaultsInForce()
{
    // A folder that does not exist: loading fails but leaves the defaults in force, and both
    // writes fail.
    settings::setProgramFolder(m_dir->filePath(QStringLiteral("no such folder")));
    QVERIFY(!settings::loadConf());
    QCOMPARE(settings::patterns(), settings::defaultPatterns());
    QVERIFY(!settings::saveConf());
    QVERIFY(!settings::writeRuta(QStringLiteral("C:\\a.tvx")));
}

TALLER_TEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
