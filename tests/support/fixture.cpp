/*
 * Builds a throwaway program folder for one test: the built template database is copied in twice
 * (as the template and as the working file), then the report templates, and the registered hook is
 * told the folder. A failed step stores a message in m_error and returns, so isValid() turns false
 * and no later step runs. On destruction the windows and databases are closed first. Then, unless
 * the test already failed or the check was turned off, the working file's typed columns are
 * scanned through a read-only SQLite connection for values whose storage kind does not fit the
 * declared type. The hook is told "" last.
 */
#include "fixture.h"

#include "platform/data/database.h"
#include "platform/form.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <sqlite3.h>

namespace {

// Fixed when the tests are built: the template file in the built program folder.
const QString templateSource = QStringLiteral(TALLER_PROGRAM_DIR "/Nueva");

}  // namespace

TempProgram::TempProgram()
{
    // The temporary folder itself could not be made; with m_error set, isValid() is false and no
    // file is copied.
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("cannot create a temporary folder: ") + m_dir.errorString();
        return;
    }
    // For looking at a benchmark's or a test's file afterwards: the folder stays and its path is printed.
    if (qEnvironmentVariableIsSet("TALLER_CONSERVAR_CARPETA")) {
        m_dir.setAutoRemove(false);
        qInfo("Carpeta conservada: %s", qPrintable(m_dir.path()));
    }
    if (!QFile::exists(templateSource)) {
        m_error = QStringLiteral("template database missing: ") + templateSource;
        return;
    }
    // Both files come from the same source; the loop stops at the first copy that fails, so the
    // second file may be absent.
    for (const QString &target : {templatePath(), databasePath()}) {
        if (!QFile::copy(templateSource, target)) {
            m_error = QStringLiteral("cannot copy the template to ") + target;
            return;
        }
        // QFile::copy carries the source's permissions over, so a read-only template would give a
        // read-only database; owner read and write are added.
        QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner | QFile::ReadOwner);
    }
    // The report templates lie in the program folder too.
    const QDir built(QStringLiteral(TALLER_PROGRAM_DIR));
    // Only *.rpt files directly in the built folder; when there are none, nothing is copied and it
    // is no error.
    for (const QString &name : built.entryList({QStringLiteral("*.rpt")}, QDir::Files)) {
        if (!QFile::copy(built.filePath(name), folder() + QLatin1Char('/') + name)) {
            m_error = QStringLiteral("cannot copy the report template ") + name;
            return;
        }
    }
    // Reached only when every copy succeeded; the hook may be an empty std::function, so it is
    // tested before the call.
    if (programFolderHook())
        programFolderHook()(folder());
}

TempProgram::~TempProgram()
{
    // Windows and connections go before the file check and before m_dir, a member, removes the
    // folder after this body.
    FormRegistry::clear();
    Database::closeAll();
    // Checked only inside a running test function that has not failed yet, so an earlier failure
    // is not buried under this one.
    if (m_checkKinds && isValid() && QTest::currentTestFunction() && !QTest::currentTestFailed()) {
        const QStringList otros = valuesOfOtherKinds(databasePath());
        if (!otros.isEmpty())
            QTest::qFail(qPrintable(QStringLiteral("values of another kind in the file: ") + otros.join(QStringLiteral("; "))),
                         __FILE__, __LINE__);
    }
    // Told "" before m_dir removes the folder, so the settings stop pointing at it.
    if (programFolderHook())
        programFolderHook()(QString());
}

QString TempProgram::folder() const
{
    // cleanPath drops redundant separators, so every path built from the folder has the same form.
    return QDir::cleanPath(m_dir.path());
}

QString TempProgram::templatePath() const
{
    return folder() + QStringLiteral("/Nueva");
}

QString TempProgram::databasePath() const
{
    return folder() + QStringLiteral("/taller.tvx");
}

QString TempProgram::connectionString() const
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + databasePath();
}

std::function<void(const QString &)> &TempProgram::programFolderHook()
{
    // One hook shared by every fixture, made on first use and empty until someone assigns it.
    static std::function<void(const QString &)> hook;
    return hook;
}

QStringList TempProgram::valuesOfOtherKinds(const QString &databasePath)
{
    QStringList found;
    sqlite3 *db = nullptr;
    // A file that cannot be opened gives an empty list, the same as a file with nothing wrong; the
    // handle is closed either way.
    if (sqlite3_open_v2(QFile::encodeName(databasePath).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return found;
    }
    // Runs one statement and returns every row, each column as text; a statement that fails to
    // prepare gives no rows.
    auto rows = [db](const QString &sql) {
        QList<QStringList> out;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                QStringList row;
                for (int i = 0; i < sqlite3_column_count(st); ++i)
                    row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
                out << row;
            }
        }
        sqlite3_finalize(st);
        return out;
    };
    // Every table of the file except SQLite's own internal ones.
    for (const QStringList &t : rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"))) {
        const QString table = t.at(0);
        // The declared types are upper-cased, so the name tests below ignore case.
        for (const QStringList &c : rows(QStringLiteral("SELECT name, upper(type) FROM pragma_table_info('%1')").arg(table))) {
            const QString col = c.at(0);
            const QString type = c.at(1);
            QString wrong;  // the condition of a value of another kind
            // The first name that matches wins. For amount text, "12.5" passes, while "",
            // "1.134,10" (a comma) and "1.2.3" (two dots) are caught; a date fails when it is not
            // text or date() cannot read it; INT and YESNO want integer storage; DOUBLE and MONEY
            // take integer or real; any other type is not checked.
            if (type.contains(QLatin1String("AMOUNTTEXT")))
                wrong = QStringLiteral("typeof(\"%1\") = 'text' AND (\"%1\" = '' OR \"%1\" GLOB '*[^0-9.-]*' OR \"%1\" GLOB '*.*.*')");
            else if (type.contains(QLatin1String("DATE")))
                wrong = QStringLiteral("typeof(\"%1\") <> 'text' OR date(\"%1\") IS NULL");
            else if (type.contains(QLatin1String("INT")) || type.contains(QLatin1String("YESNO")))
                wrong = QStringLiteral("typeof(\"%1\") <> 'integer'");
            else if (type.contains(QLatin1String("DOUBLE")) || type.contains(QLatin1String("MONEY")))
                wrong = QStringLiteral("typeof(\"%1\") NOT IN ('integer', 'real')");
            else
                continue;
            // NULLs never count; at most three offending values per column are reported, with the
            // column and table names in double quotes.
            const QString sql = QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"%1\" IS NOT NULL AND (%3) LIMIT 3")
                                    .arg(col, table, wrong.arg(col));
            // One line per value, "Table.Column: 'value'".
            for (const QStringList &v : rows(sql))
                found << QStringLiteral("%1.%2: '%3'").arg(table, col, v.at(0));
        }
    }
    sqlite3_close(db);
    return found;
}
