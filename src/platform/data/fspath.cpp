/*
 * Gives std::filesystem the file QFile names: UTF-16 text on Windows, QFile::encodeName bytes
 * elsewhere.
 */
#include "fspath.h"

#include <QFile>
#include <string>

std::filesystem::path fsPath(const QString &fileName)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(fileName.toStdU16String());
#else
    const QByteArray bytes = QFile::encodeName(fileName);
    return std::filesystem::path(std::string(bytes.constData(), std::size_t(bytes.size())));
#endif
}
