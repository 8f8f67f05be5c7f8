#include "recordset.h"

#include "refusal.h"

#include "listreading.h"
#include "format.h"
#include "jetsql.h"
#include "readerpool.h"
#include "readmemory.h"
#include "sqlstatement.h"
#include "valuetext.h"
#include "preparedstatement.h"

#include "countworker.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <sqlite3.h>

namespace {

// The query without its final ORDER BY: the order changes no count, and without it SQLite counts from the
// index alone. A query that limits its rows keeps everything.
QString withoutFinalOrder(const QString &sql)
{
    const int at = SqlStatement::of(sql)->orderAt();
    return at < 0 ? sql : sql.left(at);
}

// How a long list is read: its first rows at once, then further rows in order with the same statement while
// they are reached, up to a few thousand; rows far ahead (a jump to the end, a scroll bar dragged down) come
// from a short query of their own that steps past the rows in between without reading their values, so the
// memory a list takes stays the same whatever its length. Its count comes from the count worker. The first rows
// are what a grid shows and measures its columns by (64 rows): a search that matches few rows of a long list
// passes many rows to find each of them, so none is read before it is wanted. Past them, once the list is shown (the
// event loop free again), rows that come cheaply are read on up to ReadyRows (a list of a few screens is then
// whole without a count); a reading that costs more stops there.
constexpr int FirstRows = listreading::FirstRows;
constexpr int ReadyRows = 256;
constexpr int ReadyBudget = 200;  // microseconds of the thread's processor time
constexpr int PrefixRows = 4096;  // rows kept in order from the first
constexpr int JumpRows = 512;     // further than this past the rows read is a jump
constexpr int PageRows = 128;
constexpr int KeptPages = 8;

// The query, for reading a stretch of its rows with two more values bound last (LIMIT, OFFSET).
BoundSql paged(const BoundSql &query)
{
    QString body = query.sql.trimmed();
    while (body.endsWith(QLatin1Char(';')))
        body.chop(1);
    if (withoutFinalOrder(body).size() == body.size() && body.contains(QLatin1String("LIMIT"), Qt::CaseInsensitive))
        return {QStringLiteral("SELECT * FROM (") + body + QStringLiteral(") LIMIT ? OFFSET ?"), query.values};
    return {body + QStringLiteral(" LIMIT ? OFFSET ?"), query.values};
}

// The statement with the rowid of each table of its FROM read after its own columns, so that a write finds again the
// very stored row it read, whatever the statement selects (a column of equal values in two rows is no way to tell
// them apart). None for a view or a subquery, which have no stored rows of their own, nor for a table named twice
// (SQLite names the same table for the columns of both); none at all when a row of the statement is not one stored
// row of each table (DISTINCT, GROUP BY, an aggregate, UNION): such a record set is not written through. Every
// index holds the rowid, so a list read from an index alone still is.
BoundSql withRowids(const Database &db, const BoundSql &statement, int &added)
{
    added = 0;
    const auto model = SqlStatement::of(statement.sql);
    const SqlStatement::RowSource &source = model->rowSource();
    if (!source.single || source.from < 0)
        return statement;
    QString ids;
    for (const SqlStatement::Table &t : source.tables) {
        const int named = int(std::count_if(source.tables.cbegin(), source.tables.cend(), [&](const SqlStatement::Table &o) {
            return o.name.compare(t.name, Qt::CaseInsensitive) == 0;
        }));
        // A table without rowid (the words tables) has none to read.
        if (t.name.isEmpty() || named > 1 || !db.hasTable(t.name) || !isRowKey(db.handle(), t.name, QStringLiteral("rowid")))
            continue;
        ids += QStringLiteral(", %1.rowid").arg(jetsql::quoteName(t.alias.isEmpty() ? t.name : t.alias));
        ++added;
    }
    if (added == 0)
        return statement;
    return SqlStatement::changed(statement, {{source.from, source.from, ids + QLatin1Char(' '), {}}});
}

Recordset::WriteWatch &writeWatch()
{
    static Recordset::WriteWatch watch;
    return watch;
}

}  // namespace

void Recordset::setWriteWatch(WriteWatch watch)
{
    writeWatch() = std::move(watch);
}

Recordset::Recordset(std::shared_ptr<Database> db, const QString &sql, const QVariantList &params, QObject *parent)
    : QObject(parent), m_db(std::move(db)), m_sql(sql)
{
    m_statement = withRowids(*m_db, {jetsql::translate(sql), params}, m_rowids);
    load();
    m_db->addRecordset(this);
}

Recordset::~Recordset()
{
    countworker::cancel(m_countJob);
    closeCursor();
    closePageCursor();
    m_db->removeCursor(this);
    m_db->removeRecordset(this);
}

void Recordset::noteBeforeChange()
{
    if (m_before || !m_open || m_db->isClosed() || !m_db->inUserAction())
        return;
    Before b;
    b.mode = m_mode;
    b.index = m_index;
    b.onDeleted = m_onDeleted;
    b.indexBeforeAdd = m_indexBeforeAdd;
    b.original = m_original;
    if (!m_onDeleted && m_index >= 0 && (m_index < m_rows.size() || m_index < knownCount()))
        b.current = rowAt(m_index);
    m_before = std::move(b);
    m_db->noteChanged(this);
}

void Recordset::rereadAfterUndo()
{
    if (!m_open || m_db->isClosed()) {
        m_before.reset();
        return;
    }
    // As it was before the action (as it is now when the action did not change it): what the user typed and has
    // not stored yet is kept on top of what the file holds, a new row pending at the end, a change pending on its
    // row, and the same row current.
    Before b;
    if (m_before) {
        b = std::move(*m_before);
        m_before.reset();
    } else {
        b.mode = m_mode;
        b.index = m_index;
        b.onDeleted = m_onDeleted;
        b.indexBeforeAdd = m_indexBeforeAdd;
        b.original = m_original;
        if (!m_onDeleted && m_index >= 0 && m_index < m_rows.size())
            b.current = m_rows.at(m_index);
    }
    int key = -1;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).rowKey && m_columns.at(i).table == m_columns.value(0).table)
            key = i;
    }
    try {
        load();
    } catch (const DbError &) {
        // The file cannot be read now: the list is left empty rather than showing rows that are not stored.
        closeCursor();
        m_rows.clear();
        m_total = 0;
        m_index = 0;
        m_mode = EditNone;
        m_original.clear();
        emit rowsChanged();
        emit currentChanged();
        return;
    }
    // The row of the file that stood at `index` with these stored values: there when it still does, else looked
    // for by its rowid; -1 when it is gone.
    auto rowOf = [&](int index, const QVariantList &stored) -> int {
        if (stored.size() != m_columns.size())
            return -1;
        if (index >= 0 && hasPosition(index + 1)) {
            const QVariantList &there = rowAt(index);
            if (key >= 0 ? there.at(key) == stored.at(key) : there == stored)
                return index;
        }
        if (key < 0 || stored.at(key).isNull())
            return -1;
        fetchAll();
        for (int r = 0; r < m_rows.size(); ++r)
            if (m_rows.at(r).at(key) == stored.at(key))
                return r;
        return -1;
    };
    // Stands on a position as a move would, before the first or after the last row included.
    auto standAt = [&](int index) {
        if (index < 0) {
            m_index = -1;
            m_onDeleted = false;
        } else if (hasPosition(index + 1)) {
            moveTo(index);
        } else {
            ensureCount();
            m_index = m_total;
            m_onDeleted = false;
        }
    };
    if (b.mode == EditAdd && !b.current.isEmpty() && b.current.size() == m_columns.size()) {
        fetchAll();
        m_indexBeforeAdd = b.indexBeforeAdd >= 0 && b.indexBeforeAdd < m_rows.size() ? b.indexBeforeAdd : -2;
        QVariantList pending = b.current;
        if (key >= 0)
            pending[key] = QVariant();  // a rowid read back from an undone insert is not the row's
        m_rows.append(pending);
        ++m_total;
        m_known = m_total;
        m_original = QVariantList(m_columns.size());
        m_mode = EditAdd;
        m_onDeleted = false;
        m_index = m_rows.size() - 1;
    } else if (b.mode == EditInProgress && b.current.size() == m_columns.size()) {
        const int r = rowOf(b.index, b.original);
        if (r >= 0) {
            fetchAll();
            m_original = m_rows.at(r);
            for (int i = 0; i < b.current.size(); ++i) {
                if (b.current.at(i) != b.original.value(i))
                    m_rows[r][i] = b.current.at(i);
            }
            m_mode = EditInProgress;
            m_onDeleted = false;
            m_index = r;
        } else {
            standAt(b.index);
        }
    } else if (!b.current.isEmpty()) {
        const int r = rowOf(b.index, b.current);
        standAt(r >= 0 ? r : b.index);
    } else {
        standAt(b.index);
        if (b.onDeleted && b.index >= 0) {
            m_index = b.index;
            m_onDeleted = true;
        }
    }
    emit rowsChanged();
    emit currentChanged();
}

void Recordset::closeCursor() const
{
    m_held = false;
    sqlite3_finalize(m_pin);
    m_pin = nullptr;
    if (!m_cursor)
        return;
    sqlite3_finalize(m_cursor);
    m_cursor = nullptr;
}

void Recordset::fetchUntil(int count) const
{
    if (!m_cursor)
        return;
    const int n = int(m_columns.size());
    while (m_rows.size() < count) {
        const int rc = sqlite3_step(m_cursor);
        if (rc == SQLITE_ROW) {
            m_rows.append(rowValues(m_cursor, n));
            m_known = std::max(m_known, int(m_rows.size()));
        } else {
            const std::optional<DbError> why =
                rc == SQLITE_DONE ? std::nullopt : std::optional<DbError>(DbError::fromEngine(sqlite3_db_handle(m_cursor)));
            closeCursor();
            // The rows that could not be read are not in the list: it ends with the last row read.
            allRead();
            if (why)
                throw *why;
            return;
        }
    }
    // Past the rows kept in order, further rows come from short queries of their own (a list held on the file as
    // it was reads on in order).
    if (m_cursor && !m_held && m_rows.size() >= PrefixRows)
        closeCursor();
}

void Recordset::pauseReading() const
{
    closeCursor();
    closePageCursor();
}

void Recordset::allRead() const
{
    m_all = true;
    countworker::cancel(m_countJob);
    m_countJob.reset();
    closePageCursor();
    m_pages.clear();
    m_pageUse.clear();
    m_total = int(m_rows.size());
    m_known = m_total;
    if (!m_planKey.isEmpty() && !m_db->isClosed())
        readmemory::rememberCount(m_db->handle(), m_planKey, m_statement.values, m_total);
    m_db->removeCursor(this);
    announceCount();
}

void Recordset::announceCount() const
{
    if (knownCount() == m_announced)
        return;
    m_announced = knownCount();
    auto *self = const_cast<Recordset *>(this);
    // Told from the event loop: the grid may be drawing the very row whose reading taught it.
    QMetaObject::invokeMethod(self, [self] { emit self->countChanged(); }, Qt::QueuedConnection);
}

int Recordset::knownCount() const
{
    return m_total >= 0 ? m_total : m_known;
}

int Recordset::RecordCount() const
{
    ensureCount();
    return m_total;
}

void Recordset::readFrom(int offset, int limit, const std::function<bool(sqlite3_stmt *)> &each) const
{
    PreparedStatement st;
    sqlite3 *h = m_db->handle();
    st.stmt = paged(m_read).prepare(h, {limit, offset});
    if (!st.stmt)
        throw DbError::fromEngine(h);
    int rc;
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
        if (!each(st.stmt))
            return;
    }
    if (rc != SQLITE_DONE)
        throw DbError::fromEngine(h);
}

const QVariantList *Recordset::pageRow(int index) const
{
    const int page = index / PageRows;
    auto it = m_pages.find(page);
    if (it == m_pages.end()) {
        sqlite3 *h = m_db->handle();
        // A page right after the last one read goes on with the same statement (a list read to its end through
        // the grid costs one pass); any other starts a statement at its first row.
        if (!m_pageCursor || m_pageCursorAt != page * PageRows) {
            closePageCursor();
            m_pageCursor = paged(m_read).prepare(h, {-1, page * PageRows});
            if (!m_pageCursor)
                throw DbError::fromEngine(h);
            m_pageCursorAt = page * PageRows;
        }
        QVector<QVariantList> rows;
        rows.reserve(PageRows);
        const int n = int(m_columns.size());
        std::optional<DbError> why;
        while (rows.size() < PageRows) {
            const int rc = sqlite3_step(m_pageCursor);
            if (rc == SQLITE_ROW) {
                rows.append(rowValues(m_pageCursor, n));
                ++m_pageCursorAt;
            } else {
                if (rc != SQLITE_DONE)
                    why = DbError::fromEngine(h);
                closePageCursor();
                break;
            }
        }
        const int reached = page * PageRows + int(rows.size());
        m_known = std::max(m_known, reached);
        while (m_pages.size() >= KeptPages && !m_pageUse.isEmpty())
            m_pages.remove(m_pageUse.takeFirst());
        it = m_pages.insert(page, std::move(rows));
        m_pageUse.append(page);
        if (why) {
            // The rows that could not be read are not in the list: it ends with the last row read, as it does when
            // the rows are read in order.
            cutAt(reached);
            throw *why;
        }
    } else if (m_pageUse.last() != page) {
        m_pageUse.removeOne(page);
        m_pageUse.append(page);
    }
    const int at = index - page * PageRows;
    return at < it->size() ? &it->at(at) : nullptr;
}

void Recordset::cutAt(int rows) const
{
    if (m_all || (m_total >= 0 && m_total <= rows))
        return;
    countworker::cancel(m_countJob);
    m_countJob.reset();
    m_total = rows;
    m_known = rows;
    for (auto p = m_pages.begin(); p != m_pages.end();) {
        const int first = p.key() * PageRows;
        if (first >= rows) {
            m_pageUse.removeOne(p.key());
            p = m_pages.erase(p);
            continue;
        }
        if (first + p->size() > rows)
            p->resize(rows - first);
        ++p;
    }
    announceCount();
}

void Recordset::closePageCursor() const
{
    sqlite3_finalize(m_pageCursor);
    m_pageCursor = nullptr;
    m_pageCursorAt = -1;
}

const QVariantList &Recordset::rowAt(int index) const
{
    if (index >= 0 && index >= m_rows.size() && !m_all) {
        if (m_cursor && (m_held || index < m_rows.size() + JumpRows))
            fetchUntil(index + 1);
        if (index >= m_rows.size() && !m_all) {
            if (const QVariantList *row = pageRow(index))
                return *row;
        }
    }
    if (index < 0 || index >= m_rows.size())
        throw DbError(QStringLiteral("No se puede leer la fila %1 del conjunto de registros").arg(index + 1));
    return m_rows.at(index);
}

void Recordset::fetchAll() const
{
    if (m_all)
        return;
    if (m_cursor) {
        fetchUntil(std::numeric_limits<int>::max());
        return;
    }
    // The rows kept in order end here: the rest through one query from that point.
    const int n = int(m_columns.size());
    try {
        readFrom(int(m_rows.size()), -1, [&](sqlite3_stmt *st) {
            m_rows.append(rowValues(st, n));
            return true;
        });
    } catch (const DbError &) {
        allRead();
        throw;
    }
    allRead();
}

void Recordset::holdBeforeWrite() const
{
    if (m_all || (m_held && m_cursor))
        return;
    if (!m_cursor && m_db->usesWal() && m_db->writtenNothingYet() && holdOnReader())
        return;
    fetchAll();
}

bool Recordset::holdOnReader() const
{
    sqlite3 *c = readerpool::reader(m_db->handle());
    if (!c)
        return false;
    // A statement of the reader left on its first row takes the reader's view of the file now, before this
    // connection writes, and keeps it: the list's own statement, stepped only when its rows are reached, and its
    // count, made only when it is asked for, read that same view. Nothing is read yet that nobody asks for.
    PreparedStatement pin;
    if (sqlite3_prepare_v2(c, "SELECT 1 FROM sqlite_schema", -1, &pin.stmt, nullptr) != SQLITE_OK
        || sqlite3_step(pin.stmt) != SQLITE_ROW)
        return false;
    PreparedStatement st;
    st.stmt = paged(m_read).prepare(c, {-1, int(m_rows.size())});
    if (!st.stmt)
        return false;
    countworker::cancel(m_countJob);
    m_countJob.reset();
    closePageCursor();
    m_pages.clear();
    m_pageUse.clear();
    m_cursor = std::exchange(st.stmt, nullptr);
    m_pin = std::exchange(pin.stmt, nullptr);
    m_held = true;
    return true;
}

qint64 Recordset::countOn(sqlite3 *h) const
{
    PreparedStatement count;
    count.stmt = countworker::countOf(m_count).prepare(h);
    if (!count.stmt || sqlite3_step(count.stmt) != SQLITE_ROW)
        return -1;
    return sqlite3_column_int64(count.stmt, 0);
}

qint64 Recordset::countHere() const
{
    return countOn(m_db->handle());
}

void Recordset::applyCount(qint64 count) const
{
    if (m_total >= 0 || m_all)
        return;
    // The job stays: it may go on reading the last rows, and is dropped with the list.
    if (count < m_known) {
        // A query that cannot be counted on its own (or that counted another state of the file) is read whole.
        fetchAll();
        return;
    }
    m_total = int(count);
    m_known = m_total;
    if (!m_planKey.isEmpty() && !m_db->isClosed()) {
        readmemory::rememberCount(m_db->handle(), m_planKey, m_statement.values, m_total);
        rememberCount();
    }
    if (!m_cursor && int(m_rows.size()) == m_total)
        allRead();
    announceCount();
}

void Recordset::stopCounting()
{
    ++m_countTicket;
    countworker::cancel(m_countJob);
    m_countJob.reset();
}

void Recordset::ensureCount() const
{
    if (m_total >= 0 || m_all)
        return;
    qint64 n = -1;
    // A list held on the file as it was counts in that view.
    if (m_held && m_cursor) {
        applyCount(countOn(sqlite3_db_handle(m_cursor)));
        return;
    }
    if (m_countJob && countworker::finish(m_countJob, &n)) {
        applyCount(n);
        return;
    }
    m_countState = readmemory::fileState(m_db->handle());
    applyCount(countHere());
}

bool Recordset::rememberedCount()
{
    const std::optional<qint64> made =
        readmemory::countMade(m_db->handle(), m_planKey, m_statement.values, readmemory::fileState(m_db->handle()));
    if (!made)
        return false;
    applyCount(*made);
    return true;
}

void Recordset::rememberCount() const
{
    if (!m_countState.known() || m_total < 0)
        return;
    // Only a count of the state it was asked in (nothing written since) is kept.
    if (!(readmemory::fileState(m_db->handle()) == m_countState))
        return;
    readmemory::keepCount(m_db->handle(), m_planKey, m_statement.values, m_countState, m_total);
}

void Recordset::scheduleCount()
{
    const int ticket = ++m_countTicket;
    if (!QCoreApplication::instance()) {
        startCount();
        return;
    }
    QTimer::singleShot(CountDelayMs, this, [this, ticket] {
        if (ticket != m_countTicket || !m_open || m_all || m_total >= 0 || m_countJob || m_held || m_db->isClosed())
            return;
        try {
            startCount();
        } catch (const DbError &) {
            // Counted when it is asked for.
        }
    });
}

void Recordset::scheduleReadOn()
{
    if (!QCoreApplication::instance()) {
        readOn();
        return;
    }
    const int ticket = m_readOnTicket;
    QTimer::singleShot(0, this, [this, ticket] {
        if (ticket != m_readOnTicket || !m_open || !m_cursor || m_held || m_all || m_db->isClosed())
            return;
        try {
            readOn();
        } catch (const DbError &) {
            // The rest come from short queries of their own when they are reached.
        }
    });
}

void Recordset::readOn()
{
    // On while the rows come cheaply; a reading that costs more stops, and the rest come from short queries of
    // their own when they are reached.
    sqlite3 *c = sqlite3_db_handle(m_cursor);
    const int more = listreading::readOn(m_cursor, int(m_columns.size()), ReadyRows + 1, ReadyBudget, m_rows);
    m_known = std::max(m_known, int(m_rows.size()));
    if (more != SQLITE_ROW) {
        const std::optional<DbError> why =
            more == SQLITE_DONE || more == SQLITE_INTERRUPT ? std::nullopt : std::optional<DbError>(DbError::fromEngine(c));
        closeCursor();
        if (more != SQLITE_INTERRUPT)
            allRead();
        if (why)
            throw *why;
    }
    announceCount();
}

void Recordset::startCount()
{
    m_countState = readmemory::fileState(m_db->handle());
    sqlite3 *h = m_db->handle();
    // What this connection has written and not yet committed, only this connection sees: it counts itself.
    if (sqlite3_txn_state(h, "main") == SQLITE_TXN_WRITE || !QCoreApplication::instance()) {
        applyCount(countHere());
        return;
    }
    countworker::Request request = countworker::requestFor(h, m_count);
    // The last rows of a long list come with the count, so that going to its end finds them.
    auto tail = std::make_shared<listreading::Tail>();
    request.readAfter = [stretch = paged(m_read), tail](sqlite3 *reader, qint64 count) {
        return listreading::readTail(reader, stretch, count, PageRows, *tail);
    };
    request.readAfterAbove = PrefixRows + JumpRows;
    QPointer<Recordset> self(this);
    m_countJob = countworker::submit(
        request,
        [self](qint64 n) {
            if (!self)
                return;
            try {
                self->applyCount(n);
            } catch (const DbError &) {
                // The list ends with the rows it could read.
            }
        },
        [self, tail] {
            if (self)
                self->keepTail(*tail);
        });
}

void Recordset::keepTail(const listreading::Tail &tail)
{
    if (m_all || m_total < 0 || tail.first % PageRows != 0)
        return;
    for (int k = 0; k * PageRows < tail.rows.size(); ++k) {
        const int page = tail.first / PageRows + k;
        if (m_pages.contains(page))
            continue;
        while (m_pages.size() >= KeptPages && !m_pageUse.isEmpty())
            m_pages.remove(m_pageUse.takeFirst());
        m_pages.insert(page, tail.rows.mid(k * PageRows, PageRows));
        m_pageUse.append(page);
    }
}

void Recordset::load()
{
    // The count of what the list held is of no use once it is read again: stopped now, it does not slow this
    // reading down (a count reads much of the file on the other thread).
    stopCounting();
    m_countState = {};
    listreading::Reading r = listreading::read(*m_db, m_statement);

    // The rest as they are reached; the count afterwards, when the first rows do not exhaust the query.
    closeCursor();
    closePageCursor();
    m_columns = std::move(r.columns);
    m_fields = std::max(0, int(m_columns.size()) - m_rowids);
    m_read = std::move(r.read);
    m_count = std::move(r.count);
    m_planKey = std::move(r.statement);
    m_rows = std::move(r.rows);
    m_pages.clear();
    m_pageUse.clear();
    m_all = false;
    m_total = -1;
    m_known = int(m_rows.size());
    m_cursor = std::exchange(r.cursor, nullptr);
    m_db->addCursor(this);
    m_index = 0;  // the first row, or EOF (and BOF) when there is none
    m_onDeleted = false;
    m_mode = EditNone;
    m_original.clear();
    m_open = true;
    try {
        if (m_cursor)
            fetchUntil(FirstRows + 1);
        else if (r.whole)
            allRead();
        ++m_readOnTicket;
        if (m_cursor)
            scheduleReadOn();
        if (!m_all && !rememberedCount())
            scheduleCount();
    } catch (...) {
        closeCursor();
        m_db->removeCursor(this);
        m_open = false;
        throw;
    }
    m_announced = knownCount();
}

int Recordset::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields; ++i) {
        if (m_columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    // A qualified name "Table.Column" finds the column by its origin.
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot > 0) {
        const QString table = name.left(dot), column = name.mid(dot + 1);
        for (int i = 0; i < m_fields; ++i) {
            const ColumnInfo &c = m_columns.at(i);
            if (c.table.compare(table, Qt::CaseInsensitive) == 0 && c.origin.compare(column, Qt::CaseInsensitive) == 0)
                return i;
        }
    }
    return -1;
}

bool Recordset::Eof() const
{
    // Within the rows known to exist no count is needed.
    if (m_total < 0 && m_index < m_known)
        return false;
    ensureCount();
    if (m_total == 0)
        return true;
    return !m_onDeleted && m_index >= m_total;
}

bool Recordset::Bof() const
{
    if (m_total == 0)
        return true;
    return !m_onDeleted && m_index < 0;
}

int Recordset::AbsolutePosition() const
{
    if (!hasCurrent())
        return -1;
    return m_index + 1;
}

void Recordset::setAbsolutePosition(int position)
{
    if (position < 1 || (position > knownCount() && position > RecordCount()))
        throw DbError(QStringLiteral("La posición %1 está fuera del conjunto de registros").arg(position));
    cancelPendingBeforeMove();
    moveTo(position - 1);
}

void Recordset::moveTo(int index)
{
    noteBeforeChange();
    if (index >= 0 && index < knownCount())
        rowAt(index);
    m_onDeleted = false;
    m_index = index;
    emit currentChanged();
}

// A pending row is stored only by an explicit Update(), after its window has checked it. A move made by
// anyone (the window itself, another window, code) while a row is pending drops the change instead.
void Recordset::cancelPendingBeforeMove()
{
    if (m_mode != EditNone)
        CancelUpdate();
}

void Recordset::MoveFirst()
{
    cancelPendingBeforeMove();
    moveTo(0);
}

void Recordset::MoveLast()
{
    cancelPendingBeforeMove();
    ensureCount();
    moveTo(m_total == 0 ? 0 : m_total - 1);
}

void Recordset::MoveNext()
{
    cancelPendingBeforeMove();
    if (Eof())
        throw DbError(QStringLiteral("No hay registro siguiente: el conjunto de registros está al final"));
    moveTo(m_onDeleted ? m_index : m_index + 1);
}

void Recordset::MovePrevious()
{
    cancelPendingBeforeMove();
    if (Bof())
        throw DbError(QStringLiteral("No hay registro anterior: el conjunto de registros está al principio"));
    moveTo(m_index - 1);
}

int Recordset::checkedCurrent() const
{
    if (!m_open)
        throw DbError(QStringLiteral("El conjunto de registros está cerrado"));
    if (m_onDeleted)
        throw DbError(QStringLiteral("El registro actual se ha eliminado"));
    if (!hasCurrent())
        throw DbError(QStringLiteral("No hay registro actual"));
    return m_index;
}

QVariant Recordset::Fields(int i) const
{
    const int row = checkedCurrent();
    if (!isField(i))
        throw DbError(QStringLiteral("No existe el campo %1").arg(i));
    return rowAt(row).at(i);
}

QVariant Recordset::Fields(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("No existe el campo %1").arg(name));
    return Fields(i);
}

QVariant Recordset::rowidOf(const QString &table) const
{
    const QVariantList &row = rowAt(checkedCurrent());
    const int i = rowidColumn(table, row);
    return i < 0 ? QVariant() : row.at(i);
}

QVariant Recordset::value(int position, int field) const
{
    if (position < 1 || !isField(field))
        return QVariant();
    if (position > knownCount() && position > RecordCount())
        return QVariant();
    if (m_all && position > m_rows.size())
        return QVariant();
    return rowAt(position - 1).at(field);
}

void Recordset::beginEdit()
{
    if (m_mode == EditNone) {
        // The row being edited is held with the rows before it; a far row (read on its own) with all of them.
        if (m_index >= int(m_rows.size()))
            fetchAll();
        m_original = m_rows.at(m_index);
        m_mode = EditInProgress;
    }
}

void Recordset::setField(int i, const QVariant &value)
{
    noteBeforeChange();
    const int row = checkedCurrent();
    if (!isField(i))
        throw DbError(QStringLiteral("No existe el campo %1").arg(i));
    if (row >= int(m_rows.size()))
        fetchAll();
    const ColumnInfo &c = m_columns.at(i);
    if (c.table.isEmpty())
        throw DbError(QStringLiteral("El campo %1 no se puede modificar").arg(c.name));
    if (c.rowKey && m_mode != EditAdd)
        throw DbError(QStringLiteral("El campo %1 lo asigna la base de datos").arg(c.name));
    beginEdit();
    m_rows[row][i] = valuetext::forStorage(value, c.kind);
}

void Recordset::setField(const QString &name, const QVariant &value)
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("No existe el campo %1").arg(name));
    setField(i, value);
}

void Recordset::setFieldText(int i, const QString &typed)
{
    if (!isField(i))
        throw DbError(QStringLiteral("No existe el campo %1").arg(i));
    setField(i, valuetext::fromTyped(typed, m_columns.at(i).kind));
}

void Recordset::AddNew()
{
    noteBeforeChange();
    if (!m_open)
        throw DbError(QStringLiteral("El conjunto de registros está cerrado"));
    cancelPendingBeforeMove();
    fetchAll();
    m_indexBeforeAdd = hasCurrent() ? m_index : -2;
    QVariantList row;
    row.reserve(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i)
        row.append(QVariant());
    m_rows.append(row);
    ++m_total;
    m_original = row;
    m_mode = EditAdd;
    m_onDeleted = false;
    m_index = m_rows.size() - 1;
    emit rowsChanged();
    emit currentChanged();
}

QStringList Recordset::baseTables() const
{
    QStringList tables;
    for (int i = 0; i < m_fields; ++i) {
        const ColumnInfo &c = m_columns.at(i);
        if (!c.table.isEmpty() && !tables.contains(c.table, Qt::CaseInsensitive))
            tables.append(c.table);
    }
    return tables;
}

// The WHERE text that finds the stored row of a table the row was read from: by its rowid (its INTEGER PRIMARY KEY
// column, or the rowid read after the fields). A row without one (a table the record set reads no rowid of, a row a
// LEFT JOIN found none of) is not written: a guess could change another row.
QString Recordset::locator(const QString &table, const QVariantList &original, QVariantList &params) const
{
    const int i = rowidColumn(table, original);
    if (i < 0 && !std::any_of(m_columns.cbegin(), m_columns.cend(), [&](const ColumnInfo &c) {
            return c.rowKey && c.table.compare(table, Qt::CaseInsensitive) == 0;
        }))
        throw DbError(QStringLiteral("Este conjunto de registros no se puede modificar"));
    if (i < 0)
        throw DbError(QStringLiteral("No se encuentra el registro que se quiere modificar: "
                                     "otro proceso lo ha cambiado o eliminado"));
    params.append(original.at(i));
    return jetsql::quoteName(m_columns.at(i).origin) + QStringLiteral(" = ?");
}

int Recordset::rowidColumn(const QString &table, const QVariantList &row) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        const ColumnInfo &c = m_columns.at(i);
        if (c.rowKey && c.table.compare(table, Qt::CaseInsensitive) == 0 && !row.value(i).isNull())
            return i;
    }
    return -1;
}

void Recordset::writeRow(int index)
{
    QVariantList &row = m_rows[index];
    const bool inserting = m_mode == EditAdd;
    for (const QString &table : baseTables()) {
        QStringList names;
        QVariantList values;
        for (int i = 0; i < m_columns.size(); ++i) {
            const ColumnInfo &c = m_columns.at(i);
            if (c.table.compare(table, Qt::CaseInsensitive) != 0 || c.rowKey)
                continue;
            const QVariant &now = row.at(i);
            const QVariant &before = m_original.at(i);
            const bool same = (now.isNull() && before.isNull()) || (!now.isNull() && !before.isNull() && now == before);
            if (inserting ? now.isNull() : same)
                continue;
            // A number or date column never receives a value of another kind: the save is refused instead.
            if (const QString why = valuetext::refusal(now, c.kind); !why.isEmpty())
                throw refusal::Refused(why);
            names.append(jetsql::quoteName(c.origin));
            values.append(now);
        }
        if (inserting) {
            // A joined table without typed values gets no row of its own.
            if (names.isEmpty() && table.compare(m_columns.value(0).table, Qt::CaseInsensitive) != 0
                && baseTables().size() > 1)
                continue;
            QStringList marks;
            for (int k = 0; k < names.size(); ++k)
                marks.append(QStringLiteral("?"));
            const QString sql = names.isEmpty()
                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(jetsql::quoteName(table))
                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(jetsql::quoteName(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
            m_db->executeTranslated(sql, values);
            // Read back what the database gave the row: its rowid and the columns' defaults.
            const qint64 rowid = m_db->lastInsertId();
            QStringList selected;
            QList<int> fields;
            for (int i = 0; i < m_columns.size(); ++i) {
                if (m_columns.at(i).table.compare(table, Qt::CaseInsensitive) == 0) {
                    selected.append(jetsql::quoteName(m_columns.at(i).origin));
                    fields.append(i);
                }
            }
            PreparedStatement st;
            const QByteArray q = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                                     .arg(selected.join(QLatin1Char(',')), jetsql::quoteName(table))
                                     .toUtf8();
            if (sqlite3_prepare_v2(m_db->handle(), q.constData(), -1, &st.stmt, nullptr) == SQLITE_OK) {
                sqlite3_bind_int64(st.stmt, 1, rowid);
                if (sqlite3_step(st.stmt) == SQLITE_ROW) {
                    for (int k = 0; k < fields.size(); ++k)
                        row[fields.at(k)] = columnValue(st.stmt, k);
                }
            }
        } else {
            if (names.isEmpty())
                continue;
            QStringList sets;
            for (const QString &n : names)
                sets.append(n + QStringLiteral(" = ?"));
            QVariantList params = values;
            const QString where = locator(table, m_original, params);
            if (writeWatch())
                writeWatch()(m_sql, m_statement.values, false);
            const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                    .arg(jetsql::quoteName(table), sets.join(QLatin1Char(',')), where);
            if (m_db->executeTranslated(sql, params) == 0)
                throw DbError(QStringLiteral("No se encuentra el registro que se quiere modificar: "
                                             "otro proceso lo ha cambiado o eliminado"));
        }
    }
}

void Recordset::Update()
{
    if (m_mode == EditNone)
        return;
    noteBeforeChange();
    if (m_index >= int(m_rows.size()))
        fetchAll();
    // A write that fails leaves the pending change as it was typed (what was read back is dropped).
    const QVariantList typed = m_rows.at(m_index);
    try {
        writeRow(m_index);
    } catch (...) {
        m_rows[m_index] = typed;
        throw;
    }
    m_mode = EditNone;
    m_original.clear();
    emit currentChanged();
}

void Recordset::CancelUpdate()
{
    if (m_mode != EditNone)
        noteBeforeChange();
    if (m_mode == EditAdd) {
        m_rows.removeAt(m_index);
        --m_total;
        m_mode = EditNone;
        m_original.clear();
        if (m_indexBeforeAdd >= 0 && m_indexBeforeAdd < m_rows.size())
            m_index = m_indexBeforeAdd;
        else
            m_index = 0;
        emit rowsChanged();
        emit currentChanged();
    } else if (m_mode == EditInProgress) {
        m_rows[m_index] = m_original;
        m_mode = EditNone;
        m_original.clear();
        emit currentChanged();
    }
}

void Recordset::Delete()
{
    noteBeforeChange();
    if (m_mode == EditAdd) {
        CancelUpdate();
        return;
    }
    fetchAll();
    const int row = checkedCurrent();
    const QVariantList stored = m_mode == EditInProgress ? m_original : m_rows.at(row);
    const QStringList tables = baseTables();
    if (tables.isEmpty())
        throw DbError(QStringLiteral("Este conjunto de registros no se puede modificar"));
    // The row belongs to the table of the first updatable column.
    QString table = tables.first();
    QVariantList params;
    const QString where = locator(table, stored, params);
    if (writeWatch())
        writeWatch()(m_sql, m_statement.values, true);
    m_db->executeTranslated(QStringLiteral("DELETE FROM %1 WHERE %2").arg(jetsql::quoteName(table), where), params);
    m_mode = EditNone;
    m_original.clear();
    m_rows.removeAt(row);
    --m_total;
    m_index = row;
    m_onDeleted = true;
    emit rowsChanged();
    emit currentChanged();
}

void Recordset::Requery()
{
    noteBeforeChange();
    cancelPendingBeforeMove();
    load();
    emit rowsChanged();
    emit currentChanged();
}

namespace {

// A criterion of Find as the windows write it ("Id_Cli = 5", "Codigo = '0001'", "Nombre like 'GAR*'"), matched
// against the rows in memory: it never becomes SQL, so it is read here, not by the statement's tokens.
struct Criterion {
    QString field;
    QString op;
    QVariant value;
    bool valid = false;
};

Criterion parseCriterion(const QString &criteria)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*\[?([^\]\s=<>!]+)\]?\s*(<=|>=|<>|=|<|>|\blike\b)\s*(.*?)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    Criterion c;
    const auto m = re.match(criteria);
    if (!m.hasMatch())
        return c;
    c.field = m.captured(1);
    c.op = m.captured(2).toLower();
    QString v = m.captured(3);
    if (v.size() >= 2 && (v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))) {
        c.value = v.mid(1, v.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
    } else if (v.size() >= 2 && v.startsWith(QLatin1Char('#')) && v.endsWith(QLatin1Char('#'))) {
        const QStringList parts = v.mid(1, v.size() - 2).split(QLatin1Char('/'));
        if (parts.size() == 3) {
            const QDate d(parts[2].toInt(), parts[0].toInt(), parts[1].toInt());
            c.value = fmt::isoDate(d);
        }
    } else if (!v.isEmpty()) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        c.value = ok ? QVariant(d) : QVariant(v);
    } else {
        return c;
    }
    c.valid = true;
    return c;
}

bool likeMatch(const QString &text, const QString &pattern)
{
    // "%" or "*" any run, "_" or "?" one character; everything else stands for itself.
    QString rx;
    for (const QChar ch : pattern) {
        if (ch == QLatin1Char('%') || ch == QLatin1Char('*'))
            rx += QLatin1String(".*");
        else if (ch == QLatin1Char('_') || ch == QLatin1Char('?'))
            rx += QLatin1Char('.');
        else
            rx += QRegularExpression::escape(QString(ch));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(rx),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption)
        .match(text)
        .hasMatch();
}

bool meets(const QVariant &stored, const Criterion &c)
{
    if (c.op == QLatin1String("like"))
        return !stored.isNull() && likeMatch(stored.toString(), c.value.toString());
    if (stored.isNull())
        return false;
    int cmp;
    bool okStored = false;
    const double a = stored.toDouble(&okStored);
    if (c.value.typeId() == QMetaType::Double && okStored) {
        const double b = c.value.toDouble();
        cmp = a < b ? -1 : (a > b ? 1 : 0);
    } else {
        cmp = stored.toString().compare(c.value.toString(), Qt::CaseInsensitive);
        if (c.value.typeId() == QMetaType::Double && !okStored)
            cmp = 1;  // a text never equals a number
    }
    if (c.op == QLatin1String("="))
        return cmp == 0;
    if (c.op == QLatin1String("<>"))
        return cmp != 0;
    if (c.op == QLatin1String("<"))
        return cmp < 0;
    if (c.op == QLatin1String(">"))
        return cmp > 0;
    if (c.op == QLatin1String("<="))
        return cmp <= 0;
    return cmp >= 0;
}

}  // namespace

bool Recordset::Find(const QString &criteria, FindStart start)
{
    const Criterion c = parseCriterion(criteria);
    if (!c.valid)
        throw DbError(QStringLiteral("Criterio de búsqueda no válido: %1").arg(criteria));
    const int field = fieldIndex(c.field);
    if (field < 0)
        throw DbError(QStringLiteral("No existe el campo %1").arg(c.field));
    cancelPendingBeforeMove();
    const int from = start == FromFirst ? 0 : (m_index < 0 ? 0 : m_index);
    for (int r = from; r < m_rows.size(); ++r) {
        if (meets(m_rows.at(r).at(field), c)) {
            moveTo(r);
            return true;
        }
    }
    if (!m_all && c.op == QLatin1String("=") && m_columns.at(field).rowKey && baseTables().size() == 1
        && !m_read.sql.contains(QLatin1String("JOIN"), Qt::CaseInsensitive)
        && !m_read.sql.contains(QLatin1String("UNION"), Qt::CaseInsensitive)) {
        // A rowid of the one table the list reads is in one row at most: a row in memory (the one on screen)
        // that has it is the first.
        for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it) {
            for (int k = 0; k < it->size(); ++k) {
                const int r = it.key() * PageRows + k;
                if (r >= from && meets(it->at(k).at(field), c)) {
                    moveTo(r);
                    return true;
                }
            }
        }
    }
    if (!m_all) {
        // The rest of a long list is looked through once, without keeping its rows.
        int position = std::max(from, int(m_rows.size()));
        int found = -1;
        readFrom(position, -1, [&](sqlite3_stmt *st) {
            if (meets(columnValue(st, field), c)) {
                found = position;
                return false;
            }
            ++position;
            return true;
        });
        if (found >= 0) {
            m_known = std::max(m_known, found + 1);
            moveTo(found);
            return true;
        }
        ensureCount();
    }
    moveTo(m_total);
    return false;
}

void Recordset::Close()
{
    noteBeforeChange();
    countworker::cancel(m_countJob);
    m_countJob.reset();
    closeCursor();
    closePageCursor();
    m_db->removeCursor(this);
    m_open = false;
    m_rows.clear();
    m_pages.clear();
    m_pageUse.clear();
    m_all = true;
    m_total = 0;
    m_known = 0;
    m_mode = EditNone;
    m_original.clear();
    m_index = 0;
    emit rowsChanged();
}

void moverRegistro(Recordset *rs, int boton, bool sinRegistroMueve)
{
    // Moving needs the count only at the end of the rows known to exist: a list whose count is still being made
    // (a long list just opened, its pages not yet read from the disk) moves at once.
    if (!rs || !rs->isOpen() || (!rs->hasRows() && rs->RecordCount() == 0))
        return;
    const bool puede = rs->hasCurrent() || sinRegistroMueve;
    switch (boton) {
    case 0:
        rs->MoveFirst();
        break;
    case 1:
        if (puede && (!rs->hasCurrent() || rs->AbsolutePosition() > 1))
            rs->MovePrevious();
        break;
    case 2:
        if (puede && (!rs->hasCurrent() || rs->hasPosition(rs->AbsolutePosition() + 1)))
            rs->MoveNext();
        break;
    case 3:
        rs->MoveLast();
        break;
    default:
        break;
    }
}
