// A temporary program folder for one test: the template database "Nueva" next to a fresh database file
// "taller.tvx" made from it. Open databases and windows are dropped when it goes.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <functional>

class TempProgram {
public:
    TempProgram();
    ~TempProgram();
    TempProgram(const TempProgram &) = delete;
    TempProgram &operator=(const TempProgram &) = delete;

    // False when the folder or its files could not be made; error() says why.
    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    // The program folder, the template in it and the database file made from the template.
    QString folder() const;
    QString templatePath() const;
    QString databasePath() const;
    // "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" followed by the database path.
    QString connectionString() const;

    // Told the program folder when a fixture is made, and "" when it goes: the settings module points the
    // program at the folder here.
    static std::function<void(const QString &folder)> &programFolderHook();

    // When the fixture goes, its database file is checked: no number, date or yes/no column holds a value of
    // another kind (text in a number column, a date that is not one). A test that puts such values there on
    // purpose (an older file's data) says so here.
    void allowValuesOfOtherKinds() { m_checkKinds = false; }
    // The values of another kind in a database file, one line each ("Tabla.Columna: 'valor'"); empty when none.
    static QStringList valuesOfOtherKinds(const QString &databasePath);

private:
    QTemporaryDir m_dir;
    QString m_error;
    bool m_checkKinds = true;
};
