// The read-only connections that read a file beside the program's own connection: one pool per connection, for
// the ordered index read of a race (the statement forced onto an index that begins with the ordering column, read
// beside SQLite's plan: listreading.h), for a held list (one that goes on reading the file as it was while this
// connection writes: Recordset::holdBeforeWrite), and for the count worker. A reader is opened when it is first wanted
// and closed with the pool: when the connection closes, or when the file leaves the write-ahead log (no connection of
// this workstation but the program's own may hold it then; Database::leaveLog).
//
// Readers read the file into page caches of their own rather than mapping it (see database.h): 16 MB for each reader
// of an ordered index read, which looks up a vehicle or a client for every order it passes, spread over the whole
// table, and 12 MB for the count worker's reader.
#pragma once

struct sqlite3;

namespace readerpool {

// A reader for an ordered index read or a held list on which no statement is left unfinished, so that its next read
// sees the file as it is now; null when the pool has no room (at most MaxReaders per connection, all of them busy).
// Stepped on the race's thread and then on the caller's, one after the other: it is opened serialized. An ordered index
// read that would have to wait for the file gives way (no busy timeout): SQLite's plan is reading meanwhile.
constexpr int MaxReaders = 4;
sqlite3 *reader(sqlite3 *owner);

// The count worker's reader of the connection's file, stepped on the worker's thread alone; null when it cannot
// be opened. The worker asks for it with every count, and uses it only while the pool is not held (see
// countworker::hold).
sqlite3 *counter(sqlite3 *owner);

// Closes every reader of the connection (a statement still open on one, a list that outlives its file, keeps it
// until that statement finishes); later readings open new ones. The count worker must not be counting on the
// connection's file meanwhile: countworker::hold or countworker::forget first.
void close(sqlite3 *owner);

}  // namespace readerpool
