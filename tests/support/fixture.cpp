#include "fixture.h"

#include "platform/database.h"
#include "platform/form.h"

#include <QDir>
#include <QFile>

namespace {

const QString templateSource = QStringLiteral(TALLER_PROGRAM_DIR "/Nueva");

}  // namespace

TempProgram::TempProgram()
{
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
    for (const QString &target : {templatePath(), databasePath()}) {
        if (!QFile::copy(templateSource, target)) {
            m_error = QStringLiteral("cannot copy the template to ") + target;
            return;
        }
        QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner | QFile::ReadOwner);
    }
    // The report templates lie in the program folder too.
    const QDir built(QStringLiteral(TALLER_PROGRAM_DIR));
    for (const QString &name : built.entryList({QStringLiteral("*.rpt")}, QDir::Files)) {
        if (!QFile::copy(built.filePath(name), folder() + QLatin1Char('/') + name)) {
            m_error = QStringLiteral("cannot copy the report template ") + name;
            return;
        }
    }
    if (programFolderHook())
        programFolderHook()(folder());
}

TempProgram::~TempProgram()
{
    FormRegistry::clear();
    Database::closeAll();
    if (programFolderHook())
        programFolderHook()(QString());
}

QString TempProgram::folder() const
{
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
    static std::function<void(const QString &)> hook;
    return hook;
}
