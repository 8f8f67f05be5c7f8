#include "fspath.h"
#include "testmain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <system_error>
#include <utility>

class TstFsPath : public QObject {
    Q_OBJECT
private slots:
    // The standard library's functions reach the file QFile wrote under the same name, and replace one that QFile
    // then reads: what choosing a company file and keeping a copy do with names the user typed.
    void namesTheFileQFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("Taller.mdb");
        QTest::newRow("spaces and accents") << QStringLiteral("Talleres Núñez y Peña.mdb");
        QTest::newRow("outside Latin-1") << QStringLiteral("Taller € Łódź.mdb");
        QTest::newRow("outside the basic plane") << QStringLiteral("Taller \U0001F697.mdb");
    }
    void namesTheFileQFileNames()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString work = dir.filePath(name + QStringLiteral(".parcial"));
        const QString target = dir.filePath(name);
        for (const auto &[file, text] : {std::pair{work, "nuevo"}, std::pair{target, "viejo"}}) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        }
#ifndef Q_OS_WIN
        // The same bytes as QFile gives the system.
        QCOMPARE(QByteArray::fromStdString(fsPath(target).native()), QFile::encodeName(target));
#endif
        QVERIFY(std::filesystem::exists(fsPath(work)));
        std::error_code error;
        std::filesystem::rename(fsPath(work), fsPath(target), error);
        QVERIFY2(!error, error.message().c_str());
        QVERIFY(!QFile::exists(work));
        QFile replaced(target);
        QVERIFY(replaced.open(QIODevice::ReadOnly));
        QCOMPARE(replaced.readAll(), QByteArray("nuevo"));
    }
};

TALLER_TEST_APPLESS_MAIN(TstFsPath)
#include "tst_fspath.moc"
