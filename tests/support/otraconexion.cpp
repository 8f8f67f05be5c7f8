/*
 * Wraps one raw SQLite connection on a file, opened read-only or read-write with a busy timeout.
 * Every query goes through filas(), which prepares the statement, binds the texts by position,
 * steps through it and reads every column as text; columna, texto and numero narrow that result.
 * Errors are not returned as codes: they come as a last "error: …" row.
 */
#include "otraconexion.h"

#include <QFile>
#include <sqlite3.h>

OtraConexion::OtraConexion(const QString &ruta, int esperaMs, Modo modo)
{
    // Without SQLITE_OPEN_CREATE the file must already exist.
    sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, modo == SoloLectura ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE,
                    nullptr);
    // A statement that meets a lock retries for up to esperaMs before giving SQLITE_BUSY.
    sqlite3_busy_timeout(db, esperaMs);
}

OtraConexion::~OtraConexion()
{
    // The _v2 close defers the real close until every statement on the connection is finalized.
    sqlite3_close_v2(db);
}

int OtraConexion::exec(const QString &sql) const
{
    // Only the result code is kept; any rows the statements produce are dropped.
    return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
}

QList<QStringList> OtraConexion::filas(const QString &sql, const QStringList &valores) const
{
    QList<QStringList> out;
    // sqlite3_errmsg is read when the lambda runs, so it must run right after the failing call.
    const auto error = [&] { out.append({QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db))}); };
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        error();
        return out;
    }
    for (int i = 0; i < valores.size(); ++i) {
        const QByteArray v = valores.at(i).toUtf8();
        // Parameters count from 1; SQLITE_TRANSIENT makes SQLite copy the bytes, because v is gone
        // at the end of each pass.
        sqlite3_bind_text(st, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QStringList fila;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            fila << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)));
        out.append(fila);
    }
    // Any end but SQLITE_DONE (SQLITE_BUSY after the timeout, say) adds the error row after the
    // rows already read.
    if (rc != SQLITE_DONE)
        error();
    sqlite3_finalize(st);
    return out;
}

QStringList OtraConexion::columna(const QString &sql, const QStringList &valores) const
{
    QStringList out;
    for (const QStringList &fila : filas(sql, valores))
        out << fila.value(0);
    return out;
}

QString OtraConexion::texto(const QString &sql, const QStringList &valores) const
{
    // With no rows, value(0) gives an empty list and then an empty text.
    return filas(sql, valores).value(0).value(0);
}

qlonglong OtraConexion::numero(const QString &sql, const QStringList &valores) const
{
    const QString t = texto(sql, valores);
    bool entero = false;
    const qlonglong n = t.toLongLong(&entero);
    return entero ? n : qRound64(t.toDouble());
}
