// Another program on the same database file: a plain SQLite connection of its own, beside the program's, which
// sees only what has been committed and takes the file's locks as any other program would. The tests read with
// it what is really on disk, and write with it as another workstation.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct sqlite3;

class OtraConexion {
public:
    enum Modo { Escritura, SoloLectura };

    // A statement that meets the file held by another program waits up to `esperaMs`.
    explicit OtraConexion(const QString &ruta, int esperaMs = 5000, Modo modo = Escritura);
    ~OtraConexion();
    OtraConexion(const OtraConexion &) = delete;
    OtraConexion &operator=(const OtraConexion &) = delete;

    // SQLITE_OK when the statements ran.
    int exec(const QString &sql) const;
    // Every row, its values as text (NULL as an empty text), the values bound in order. A statement that fails
    // gives the rows read so far and then one row "error: " followed by the engine's message.
    QList<QStringList> filas(const QString &sql, const QStringList &valores = {}) const;
    // The first column of every row.
    QStringList columna(const QString &sql, const QStringList &valores = {}) const;
    // The first value of the first row; "" when there is none.
    QString texto(const QString &sql, const QStringList &valores = {}) const;
    // That value as a whole number (a stored double such as "99996.0" rounded); 0 when it is none.
    qlonglong numero(const QString &sql, const QStringList &valores = {}) const;

    // The same with one value bound; a null text binds none.
    QStringList columna(const QString &sql, const QString &valor) const { return columna(sql, uno(valor)); }
    QString texto(const QString &sql, const QString &valor) const { return texto(sql, uno(valor)); }
    qlonglong numero(const QString &sql, const QString &valor) const { return numero(sql, uno(valor)); }

    // The connection itself, for what the engine's own calls do (hold a statement open, reopen the file).
    sqlite3 *db = nullptr;

private:
    static QStringList uno(const QString &valor) { return valor.isNull() ? QStringList() : QStringList{valor}; }
};
