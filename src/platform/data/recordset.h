// A record set: the rows of one query held in memory with a current row, in the manner the windows expect
// of it (positions from 1, a pending new row, edits written back to the base table of each column).
//
// Reading. The first rows (listreading::read: 64 the grid shows and measures its columns by, one more to tell that
// more follow) are read at once; once the event loop is free again (the list painted) the list reads on up to 256
// rows while that costs under 0,2 ms of the thread's processor time, so a short list is whole without a count and the
// grid grows to it. Further rows come in order from the same statement up to 4 096 rows; a row more than 512 past
// those read, or past 4 096, comes from a page of its own (eight pages of 128 rows kept), so a list's memory does not
// grow with its length (recordset.cpp says how).
//
// Counting. The count is asked of the count worker (countworker.h) once the list has stayed as it is for CountDelayMs;
// one made before for the same statement, values and state of the file is taken at once (readmemory::countMade). A
// record set read again (the next key) drops its count, interrupting it (sqlite3_interrupt) when it runs, and with it
// the reading of the last rows that the worker does after a long count (above 4 608 rows, which a jump to the end would
// read as a page of its own: listreading::readTail, kept by keepTail), since either would slow the new reading down.
// RecordCount, EOF, MoveLast, the grid's Rows() and going to the end finish the count first: they wait for the worker
// when it is counting that list, or count on the program's connection when it has not started. A count the worker
// cannot see (this connection has written in the open action) runs on the program's own connection.
//
// Before this connection writes, every record set still reading takes its remaining rows, so a list never mixes the
// file before and after a change (Database::drainCursors). A held list (holdBeforeWrite: in the write-ahead log,
// while the action has written nothing yet) goes on reading them on a reader of the pool that sees the file as it
// was, its count taken in the same view. A record set about to be edited holds the rows up to the one edited (all of
// them for a far row read on its own, and for a new row appended at the end).
//
// Writing. Each changed column is written to the base table SQLite reports for it, on the very stored row the record
// set read: by the rowid of each table of its FROM, read after its own columns (SqlStatement::rowSource says which
// tables have one; recordset.cpp, withRowids), never by the values the statement selects (two unpaid invoices both
// hold paid 0). No rowid is read of a table without rowid (the words tables: their own key serves); a row with no
// rowid read is refused ("Este conjunto de registros no se puede modificar"). AddNew appends a pending row; Update
// stores it and reads back its rowid; CancelUpdate removes it. A pending row is stored only by an explicit Update,
// which its window calls after checking it; a move made while a row is pending (Move*, Find, AddNew, Requery, Close,
// a data control's Refresh), by the window itself, another window or code, drops the change instead. A value that
// is not of its column's kind (text in a number or date column) is refused before it is written
// (valuetext::refusal).
#pragma once

#include "boundsql.h"
#include "columns.h"
#include "database.h"
#include "decimal.h"
#include "readmemory.h"

#include <QHash>
#include <QObject>
#include <QVariant>
#include <QVector>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>

namespace countworker {
struct Job;
}
namespace listreading {
struct Tail;
}

class Recordset : public QObject {
    Q_OBJECT
public:
    enum EditMode { EditNone, EditInProgress, EditAdd };
    enum FindStart { FromCurrent, FromFirst };

    // Runs the query now. Throws DbError.
    Recordset(std::shared_ptr<Database> db, const QString &sql, const QVariantList &params = {},
              QObject *parent = nullptr);
    ~Recordset() override;

    std::shared_ptr<Database> database() const { return m_db; }
    QString source() const { return m_sql; }
    QString translatedSource() const { return m_statement.sql; }

    // Shape. The fields are the statement's own columns; the rowids the record set reads after them to write each
    // row back to the very stored row it came from are none of them.
    int fieldCount() const { return m_fields; }
    const ColumnInfo &column(int i) const { return m_columns.at(i); }
    int fieldIndex(const QString &name) const;  // case-insensitive; -1 when absent
    QString fieldName(int i) const { return m_columns.at(i).name; }

    // Position. Positions count from 1; BOF and EOF stand before the first and after the last row.
    // Rows are read from the database as they are reached. A long list learns its count after it shows its
    // first rows (see countChanged); RecordCount, EOF and MoveLast are exact all the same: asking for them
    // finishes the count first.
    int RecordCount() const;
    // The rows known so far without waiting for the count: the count once it is known, else the rows read.
    int knownCount() const;
    bool countKnown() const { return m_total >= 0; }
    // The list is about to be replaced by a new reading: its count, or the reading of its last rows, still running
    // on the other thread stops, so as not to slow that reading down (asked for later, the count is made here).
    void stopCounting();
    // True when the list has at least one row: its first rows tell, without the count.
    bool hasRows() const { return knownCount() > 0; }
    // True when 1 <= position <= RecordCount(); a position among the rows already read (a row the grid shows)
    // answers without the count.
    bool hasPosition(int position) const { return position >= 1 && (position <= knownCount() || position <= RecordCount()); }
    bool Eof() const;
    bool Bof() const;
    // No current row before the first, after the last, or on a row just deleted.
    bool hasCurrent() const { return !m_onDeleted && !Eof() && !Bof(); }
    int AbsolutePosition() const;
    void setAbsolutePosition(int position);
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();

    // Values of the current row (the pending row while adding). Throw DbError with no current row.
    QVariant Fields(int i) const;
    QVariant Fields(const QString &name) const;
    void setField(int i, const QVariant &value);
    void setField(const QString &name, const QVariant &value);
    // An amount, stored exactly: a REAL column holds the nearest binary number of it (money keeps its 4
    // decimals, rounded no further). Only a Decimal chooses these, never a number that converts to one.
    template <std::same_as<Decimal> Amount>
    void setField(int i, Amount amount) { setField(i, QVariant::fromValue(amount)); }
    template <std::same_as<Decimal> Amount>
    void setField(const QString &name, Amount amount) { setField(name, QVariant::fromValue(amount)); }
    // Stores a value typed in Spanish form, converted by the column's kind ("185,6", "1.234,50", "d/m/yyyy";
    // empty text becomes NULL).
    void setFieldText(int i, const QString &typed);
    // The rowid of the stored row of a table that the current row was read from; null when the record set knows
    // none (a table it reads no rowid of, a row a LEFT JOIN found none of, a new row not stored yet).
    QVariant rowidOf(const QString &table) const;
    // A value of any row, by position from 1 (the grid reads through this).
    QVariant value(int position, int field) const;

    // Editing. A pending row (AddNew, or a changed row) is stored only by Update(); a move (Move*, Find,
    // setAbsolutePosition, AddNew, Requery, Close) made while a row is pending drops the change.
    EditMode editMode() const { return m_mode; }
    void AddNew();
    void Update();
    void CancelUpdate();
    void Delete();
    // Runs the query again; the first row becomes current.
    void Requery();
    // Makes current the first row from the current (or the first) row on that meets a criterion such as
    // "Id_Cli = 5" or "Codigo = '0001'". No match leaves EOF.
    bool Find(const QString &criteria, FindStart start = FromCurrent);
    void Close();
    bool isOpen() const { return m_open; }
    // A count is asked of the count worker only once the list has stayed as it is for this long: a list read
    // again meanwhile (the next key) never costs a count. A count already made for the same statement and
    // values in the same state of the file is not made again.
    static constexpr int CountDelayMs = 250;
    // For tests: told of every write made through a record set to a stored row it read (a change or a deletion,
    // not a new row), with the statement and values the record set was opened with.
    using WriteWatch = std::function<void(const QString &source, const QVariantList &params, bool deleted)>;
    static void setWriteWatch(WriteWatch watch);

    // Reads every row still waiting in the database (before this connection writes, or when all are needed).
    void fetchAll() const;
    // Before this connection writes: the list keeps the file as it was for the rows it has not read yet. In the
    // write-ahead log, before the action has written anything, it goes on reading them on a connection of its own
    // that sees the file as it was (so a long list open behind the window that writes costs nothing); elsewhere
    // it reads them all now.
    void holdBeforeWrite() const;
    // After a user action was undone: the record set reads again what the file holds and is put back as it was
    // before the action: the same current row, a new row still pending (as typed, without a rowid), a change
    // still pending on its row. Whatever the action did to it (a row stored, another made current, a pending row
    // dropped) is forgotten, so that doing the same again stores what the window shows.
    void rereadAfterUndo();
    // The user action that changed the record set was stored: what it was before is forgotten.
    void keepChanges() { m_before.reset(); }

    // Finishes the statements the list is reading with, so that it holds no read open (where the file is
    // shared without WAL, before control goes back to the event loop); rows still to come are read later by
    // short statements of their own. Nothing the list shows or counts changes.
    void pauseReading() const;

signals:
    // The current row changed, or its values were reloaded (move, refresh, AddNew, CancelUpdate, Find).
    void currentChanged();
    // Rows were added, removed or reloaded.
    void rowsChanged();
    // The count became known, or turned out different from what knownCount said, without any row moving.
    void countChanged();

private:
    void load();
    void fetchUntil(int count) const;
    const QVariantList &rowAt(int index) const;
    const QVariantList *pageRow(int index) const;
    void readFrom(int offset, int limit, const std::function<bool(struct sqlite3_stmt *)> &each) const;
    void startCount();
    void scheduleCount();
    // Past the first rows, the rows that come cheaply are read on once the event loop is free again (after the
    // list is painted): a short list is then whole, without a count.
    void scheduleReadOn();
    void readOn();
    // The list ends before `rows`: a row past it could not be read.
    void cutAt(int rows) const;
    bool rememberedCount();
    void rememberCount() const;
    void ensureCount() const;
    void applyCount(qint64 count) const;
    qint64 countHere() const;
    void allRead() const;
    void announceCount() const;
    void closePageCursor() const;
    void keepTail(const listreading::Tail &tail);
    void closeCursor() const;
    bool holdOnReader() const;
    qint64 countOn(struct sqlite3 *h) const;
    // Before the first change inside a user action: what the record set was, to be put back if it fails.
    void noteBeforeChange();
    void moveTo(int index);
    void cancelPendingBeforeMove();
    void beginEdit();
    int checkedCurrent() const;
    void writeRow(int index);
    QString locator(const QString &table, const QVariantList &original, QVariantList &params) const;
    // The column of a row that holds the rowid of the table's stored row it was read from; -1 when none does.
    int rowidColumn(const QString &table, const QVariantList &row) const;
    bool isField(int i) const { return i >= 0 && i < m_fields; }
    QStringList baseTables() const;

    std::shared_ptr<Database> m_db;
    QString m_sql;
    BoundSql m_statement;       // in SQLite's form, with the values it was given
    QVector<ColumnInfo> m_columns;  // the fields, then the rowids read with them (see rowids())
    int m_fields = 0;
    int m_rowids = 0;
    BoundSql m_read;            // what gives the rows, as SQLite reads it
    BoundSql m_count;           // what counts the same rows (the same query, or one that counts them faster)
    QString m_planKey;          // the statement as the memory of readings knows it (readmemory)
    mutable QVector<QVariantList> m_rows;  // the rows read in order from the first; all of them once m_all
    mutable struct sqlite3_stmt *m_cursor = nullptr;  // the query still giving rows in order
    mutable QHash<int, QVector<QVariantList>> m_pages;  // rows far ahead, read by a short query of their own
    mutable QList<int> m_pageUse;                        // pages from the least recently read
    mutable struct sqlite3_stmt *m_pageCursor = nullptr;  // the statement that read the last page, and where it is
    mutable int m_pageCursorAt = -1;
    mutable bool m_all = false;  // every row is in m_rows
    mutable bool m_held = false;  // m_cursor reads on a connection of its own the file as it was before a write
    mutable struct sqlite3_stmt *m_pin = nullptr;  // keeps that connection's view of the file while m_cursor waits
    mutable int m_total = 0;     // -1 while not counted; cut to the rows read when the rest cannot be read
    mutable int m_known = 0;     // rows known to exist
    mutable int m_announced = -1;  // what knownCount said at the last countChanged (or the load)
    mutable std::shared_ptr<countworker::Job> m_countJob;
    int m_countTicket = 0;  // a count scheduled for an earlier reading does not start
    int m_readOnTicket = 0;  // nor a reading on
    mutable readmemory::FileState m_countState;  // the state of the file the count was asked for
    int m_index = -1;          // 0-based index of the current row; -1 BOF, size() EOF
    bool m_onDeleted = false;  // the current row was deleted: it stands just before m_index until a move
    EditMode m_mode = EditNone;
    QVariantList m_original;   // the stored values of the row being edited
    int m_indexBeforeAdd = -1;
    bool m_open = false;
    // As it was before the running user action changed it (see noteBeforeChange).
    struct Before {
        EditMode mode = EditNone;
        int index = 0;
        bool onDeleted = false;
        int indexBeforeAdd = -1;
        QVariantList current;   // the current row (as typed, while a row is pending); empty with none
        QVariantList original;  // the stored values of a row being changed
    };
    std::optional<Before> m_before;
};

// The four navigation buttons of the record windows: 0 first, 1 previous, 2 next, 3 last. Previous and next stop at
// the ends of the list; standing on no row (before the first or after the last) they move only when
// `sinRegistroMueve` is true. A closed or empty list does not move.
void moverRegistro(Recordset *rs, int boton, bool sinRegistroMueve = false);
