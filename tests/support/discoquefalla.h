// A disk that fails when a test says: the engine's own way to the files, wrapped, so that the nth write, sync or read
// of the files a test watches fails as the system fails them on a disk or a share that gives way (EIO: the engine's
// SQLITE_IOERR_WRITE, SQLITE_IOERR_FSYNC and SQLITE_IOERR_READ), or on a full disk (ENOSPC: the engine's SQLITE_FULL
// for a write, SQLITE_IOERR_FSYNC for a sync, and SQLITE_IOERR_SHMSIZE for the write-ahead log's index that cannot
// grow, the system's error beneath each as the engine's sqlite3_system_errno gives it). A failed write writes nothing;
// a failed sync leaves what was written where the system keeps it, as a real one does (a later reading sees it); a
// failed read reads nothing. It is the engine's default while it lives, for every connection opened meanwhile, on any thread. Every
// write, sync and read of the watched files is counted, so that a test can first count the calls an operation makes
// and then fail each of them in turn.
#pragma once

#include <QString>
#include <QStringList>

#include <utility>

class DiscoQueFalla {
public:
    // A write, a sync, a read, or the opening of a file (an opening that fails opens nothing: the engine's "unable to
    // open database file"; the disk gone bad fails no opening).
    enum Llamada { Escritura, Sincronizacion, Lectura, Apertura };

    DiscoQueFalla();
    ~DiscoQueFalla();
    DiscoQueFalla(const DiscoQueFalla &) = delete;
    DiscoQueFalla &operator=(const DiscoQueFalla &) = delete;

    // The files watched: those whose full name begins with `prefijo` (a database's path watches the database, its
    // write-ahead log, its rollback journal and the compaction's copy beside it; a copy's path, the copy and its work
    // file), among those opened while the disk is installed. The counts start again at 0.
    void vigilar(const QString &prefijo);
    // The nth call (from 1) of that kind to a watched file fails; with `enAdelante`, every later write and sync too
    // (the disk has gone bad) until sanar(), and every later read when the call was a read (a disk that takes no
    // more writes is still read, what was written lying where the system keeps it). 0: nothing fails, the calls are
    // only counted.
    // With `lleno` the call fails for want of room, and so does every later write, sync and growth of a log's index
    // when `enAdelante` (the disk is full).
    void fallar(Llamada llamada, int n, bool enAdelante = false, bool lleno = false);
    // The disk is full from now on: every write, sync and growth of a log's index of a watched file fails for want of
    // room until sanar() (reads go on).
    void llenar();
    // Every read of the header alone of the file whose name is the prefix watched (the database, not its journals)
    // fails: a read of less than its first 100 bytes, the program's own look at its journal mode (the engine reads
    // the first 100 bytes, or whole pages), until sanar().
    void fallarCabecera();
    void sanar();
    // The calls of that kind made to the watched files since vigilar().
    int cuenta(Llamada llamada) const;
    // Whether the failure asked for has come.
    bool hafallado() const;
    // Each write and sync counted, in order: "write NAME" or "sync NAME", NAME the file's name after the prefix (the
    // database "", its write-ahead log "-wal", ...). Reads, many more, are counted but not listed.
    QStringList llamadas() const;
    // Each opening counted, in order: NAME as above.
    QStringList aperturas() const;

    // The call at `i` of a list as llamadas() gives it, as fallar() takes it: its kind and which of its kind it is
    // (from 1).
    static std::pair<Llamada, int> enesima(const QStringList &llamadas, qsizetype i);
    // A fault found after that call failed (and, `enAdelante`, every later one), as a test reports it.
    static QString fallo(const QStringList &llamadas, qsizetype i, bool enAdelante, const QString &falta);
};
