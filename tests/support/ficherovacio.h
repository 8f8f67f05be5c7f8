// A new database file with nothing in it, opened through the data layer: the fixture of a test that makes its own
// tables. An earlier file of that name goes first.
#pragma once

#include "database.h"

#include <QFile>
#include <memory>

inline std::shared_ptr<Database> ficheroVacio(const QString &path)
{
    QFile::remove(path);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return nullptr;
    f.close();
    return Database::open(path);
}
