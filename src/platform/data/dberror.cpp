// The errors of the data layer (DbError, declared in database.h): the Spanish sentence the user is shown for each
// result code of SQLite, and the engine's own text kept for support. Apart from database.cpp because it is a table
// of messages that needs nothing of the connection.
#include "database.h"
#include "system.h"

#include <QDir>
#include <sqlite3.h>

// --- errors ----------------------------------------------------------------------------------------------

DbError::DbError(int engineCode, const QString &engineMessage)
    : std::runtime_error(engineMessage.toStdString()), sentence(explain(engineCode, engineMessage)),
      engineText(engineMessage), code(engineCode)
{
    // The base class keeps only the engine's message, while `text` joins the Spanish sentence
    // chosen by explain with that message. Any later change to `sentence` or `engineText` needs
    // another compose() to reach `text`.
    compose();
}

// The extended code is kept so that explain can tell apart subcodes such as
// SQLITE_READONLY_DBMOVED or SQLITE_CONSTRAINT_UNIQUE. Every check in this file masks it with 0xff
// to get back the primary code.
DbError DbError::fromEngine(sqlite3 *db)
{
    // Without a connection there is no error to read, so a misuse code stands in. explain has no
    // case for it and gives its general sentence.
    if (!db)
        return DbError(SQLITE_MISUSE, QStringLiteral("no connection"));
    DbError e(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
    // The operating system's error number lets diskFull() treat an I/O error as a full disk when
    // os::diskFull accepts that number.
    e.systemError = sqlite3_system_errno(db);
    return e;
}

// A failure met outside the engine, given with its user sentence and the system's text. With an
// empty `systemMessage`, `text` is the sentence alone.
DbError DbError::fromFile(const QString &sentence, const QString &systemMessage)
{
    DbError e(sentence);
    e.sentence = sentence;
    e.engineText = systemMessage;
    e.compose();
    return e;
}

namespace {

// What an I/O error of the engine failed at: a write (or a sync of what was written), a read, or something else
// (a lock, a look at the file).
enum class IoStep { Write, Read, Other };

// Only the extended I/O codes listed here are sorted into a write or a read. A bare SQLITE_IOERR,
// or any other subcode, gives Other.
IoStep ioStep(int code)
{
    switch (code) {
    case SQLITE_IOERR_WRITE:
    case SQLITE_IOERR_FSYNC:
    case SQLITE_IOERR_DIR_FSYNC:
    case SQLITE_IOERR_TRUNCATE:
    case SQLITE_IOERR_DELETE:
    case SQLITE_IOERR_SHMSIZE:  // the write-ahead log's index, grown by writing its last byte
        return IoStep::Write;
    case SQLITE_IOERR_READ:
    case SQLITE_IOERR_SHORT_READ:
        return IoStep::Read;
    default:
        return IoStep::Other;
    }
}

}  // namespace

DbError DbError::onOpening(const DbError &failure, const QString &path)
{
    const QString file = QDir::toNativeSeparators(path);
    // Keeps the code, engine text and system error of `failure`, and replaces only the sentence.
    const auto told = [&failure](const QString &sentence) {
        DbError e = failure;
        e.sentence = sentence;
        e.compose();
        return e;
    };
    // Chooses by the primary code, so every extended I/O code reaches the SQLITE_IOERR case.
    switch (failure.code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: {
        // The engine's text goes inside the sentence and the system message is empty. `text`
        // therefore carries no "Detalle técnico" part, and the code is copied back afterwards so
        // that busy() and refusedWrite() still see it.
        DbError e = fromFile(QStringLiteral("El fichero %1 no es una base de datos válida (%2)").arg(file, failure.engineText),
                             QString());
        e.code = failure.code;
        return e;
    }
    case SQLITE_FULL:
    case SQLITE_IOERR:
        // What the engine wrote while opening the file (undoing a save cut short, changing the journal mode) is undone
        // by its next reading, which a failed write leaves in the rollback journal: the file holds what it held.
        if (failure.diskFull())
            return told(QStringLiteral("No se ha podido abrir la base de datos %1. El fichero no se ha modificado. ").arg(file)
                        + explain(SQLITE_FULL));
        // Reached only for an I/O error that is not a full disk.
        switch (ioStep(failure.code)) {
        case IoStep::Write:
            return told(QStringLiteral("No se ha podido abrir la base de datos %1: el disco ha dado un error al escribir en "
                                       "ella. El fichero no se ha modificado. Compruebe el disco e inténtelo de nuevo.")
                            .arg(file));
        case IoStep::Read:
            return told(QStringLiteral("No se ha podido leer la base de datos %1: el disco ha dado un error al leerla. "
                                       "El fichero no se ha modificado. Compruebe el disco e inténtelo de nuevo.")
                            .arg(file));
        case IoStep::Other:
            return told(QStringLiteral("No se ha podido abrir la base de datos %1: el disco ha dado un error. "
                                       "El fichero no se ha modificado. Compruebe el disco e inténtelo de nuevo.")
                            .arg(file));
        }
        // No IoStep value reaches this line, since each case above returns.
        return failure;
    default:
        return failure;
    }
}

QString DbError::explain(int engineCode, const QString &engineMessage)
{
    // Chooses by the primary code, and the extended code is then tested inside a case. For
    // example, SQLITE_READONLY_DBMOVED masks to SQLITE_READONLY and gets its own sentence.
    switch (engineCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("La base de datos está siendo usada por otro programa. Inténtelo de nuevo.");
    case SQLITE_READONLY:
        if (engineCode == SQLITE_READONLY_DBMOVED)
            return QStringLiteral("Otro programa ha sustituido el fichero de la base de datos mientras estaba abierto. "
                                  "Cierre el programa y vuelva a abrirlo.");
        return QStringLiteral("La base de datos es de solo lectura: no se puede guardar nada en ella. "
                              "Compruebe los permisos del fichero y de su carpeta.");
    case SQLITE_FULL:
        return QStringLiteral("No queda espacio en el disco de la base de datos. Libere espacio e inténtelo de nuevo.");
    case SQLITE_IOERR:
        return QStringLiteral("No se ha podido leer o escribir el fichero de la base de datos. "
                              "Compruebe el disco o la conexión de red e inténtelo de nuevo.");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("El fichero de la base de datos está dañado o no es una base de datos del programa. "
                              "Restaure una copia de seguridad.");
    case SQLITE_CANTOPEN:
        return QStringLiteral("No se puede abrir el fichero de la base de datos (o su diario). "
                              "Compruebe que existe y que tiene permiso para usar su carpeta.");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("No tiene permiso para hacer esta operación en la base de datos.");
    case SQLITE_CONSTRAINT:
        // What was refused. The engine names the table and column ("UNIQUE constraint failed: Recibos.NRecibo"):
        // a document number is named as the user knows it.
        if (engineCode == SQLITE_CONSTRAINT_UNIQUE || engineCode == SQLITE_CONSTRAINT_PRIMARYKEY
            || engineMessage.startsWith(QLatin1String("UNIQUE constraint failed"))) {
            static const QList<std::pair<QLatin1String, QString>> numeros = {
                {QLatin1String("NFactura"), QStringLiteral("de factura")},
                {QLatin1String("Id_Fac"), QStringLiteral("de factura")},
                {QLatin1String("Id_Alb"), QStringLiteral("de albarán")},
                {QLatin1String("NAlbaran"), QStringLiteral("de albarán")},
                {QLatin1String("NODT"), QStringLiteral("de orden de trabajo")},
                {QLatin1String("NParte"), QStringLiteral("de parte")},
                {QLatin1String("NRecibo"), QStringLiteral("de recibo")},
                {QLatin1String("NEntrada"), QStringLiteral("de entrada")}};
            // Takes the first column the engine names. For "UNIQUE constraint failed:
            // Recibos.NRecibo", the text after ':' is trimmed to "Recibos.NRecibo", the part after
            // the last '.' is "NRecibo", and the sentence says "de recibo". With several columns
            // ("T.a, T.b"), only the one before the first comma counts.
            const QString columna = engineMessage.section(QLatin1Char(':'), 1).section(QLatin1Char(','), 0, 0).trimmed()
                                        .section(QLatin1Char('.'), -1);
            // The match ignores case, so "nrecibo" finds the same entry. A column not in the list
            // gets the general sentence about a repeated value.
            for (const auto &[nombre, clase] : numeros)
                if (columna.compare(nombre, Qt::CaseInsensitive) == 0)
                    return QStringLiteral("El número ") + clase
                           + QStringLiteral(" ya está en uso en otro documento. Revíselo e inténtelo de nuevo.");
            return QStringLiteral("Ya hay otro registro con el mismo dato, que no puede repetirse. Revíselo e inténtelo de nuevo.");
        }
        if (engineCode == SQLITE_CONSTRAINT_NOTNULL)
            return QStringLiteral("Falta un dato obligatorio. Revíselo e inténtelo de nuevo.");
        if (engineCode == SQLITE_CONSTRAINT_CHECK)
            return QStringLiteral("Un dato tiene un valor que la base de datos no admite. Revíselo e inténtelo de nuevo.");
        if (engineCode == SQLITE_CONSTRAINT_FOREIGNKEY)
            return QStringLiteral("El registro depende de otro que no existe, o otro depende de él. "
                                  "Revíselo e inténtelo de nuevo.");
        return QStringLiteral("Los datos no cumplen una regla de la base de datos. Revíselos e inténtelo de nuevo.");
    case SQLITE_NOMEM:
        return QStringLiteral("No hay memoria suficiente para terminar la operación. Cierre otros programas e inténtelo de nuevo.");
    case SQLITE_INTERRUPT:
    case SQLITE_ABORT:
        return QStringLiteral("La operación se ha interrumpido antes de terminar. Inténtelo de nuevo.");
    case SQLITE_TOOBIG:
        return QStringLiteral("Un dato es demasiado grande para la base de datos.");
    default:
        break;
    }
    // Reached only for primary codes with no case above. A missing table or column is recognised
    // by the start of the engine's message alone.
    if (engineMessage.startsWith(QLatin1String("no such table")) || engineMessage.startsWith(QLatin1String("no such column")))
        return QStringLiteral("La base de datos no tiene la estructura que el programa espera. "
                              "Compruebe que ha abierto la base de datos correcta.");
    return QStringLiteral("La base de datos no ha podido hacer la operación pedida.");
}

bool DbError::busy() const
{
    // Masking counts extended codes such as SQLITE_BUSY_SNAPSHOT as busy.
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

bool DbError::diskFull() const
{
    return (code & 0xff) == SQLITE_FULL || ((code & 0xff) == SQLITE_IOERR && os::diskFull(systemError));
}

bool DbError::refusedWrite() const
{
    // A constraint counts as a refused write. A busy, corrupt or misuse code does not.
    switch (code & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_CONSTRAINT:
        return true;
    default:
        return false;
    }
}

void DbError::addNote(const QString &note)
{
    // An empty note, or one the sentence already holds, is ignored, so calling this twice with the
    // same note adds it once.
    if (note.isEmpty() || sentence.contains(note))
        return;
    // A failure with no sentence starts from its composed text, so what the user was shown stays
    // before the note.
    if (sentence.isEmpty())
        sentence = text;
    sentence += QLatin1Char('\n') + note;
    // The note lands after the sentence and before the technical detail:
    // "sentence\nnote\n\nDetalle técnico: …".
    compose();
}

void DbError::compose()
{
    // With engine text "disk I/O error", `text` is the sentence, a blank line, then "Detalle
    // técnico: disk I/O error". With no engine text, it is the sentence alone.
    text = engineText.isEmpty() ? sentence : sentence + QStringLiteral("\n\nDetalle técnico: ") + engineText;
}
