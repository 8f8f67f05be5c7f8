// What the lists remember of their earlier readings: one memory per connection and statement (its text as SQLite
// reads it). A list is read again at every key typed into its search box, and searches as you type narrow; what an
// earlier reading of the same statement learnt spares the next one work:
// - the rewritings found for the text (the ordered index read, the statement forced onto an index that begins with the
//   ordering column; the matches first; the rowids first: firstrows finds them, listreading keeps them here), which
//   never change for one text and file;
// - the last reading: its values, the way its first rows came (SQLite's plan or the ordered index read), its count once
//   known, and the rowids of its first rows when it read the rowids first;
// - the counts made, with their values and the state of the file, so that a broad answer read again (the box
//   emptied, a key taken back) is known at once while nothing was written.
//
// One rule says when a search narrows another: every value is the same, or is the pattern of a LIKE that grew by
// letters at its end ("GA%" then "GAR%"), the broader pattern holding no wildcard but its last "%". Its matches are
// then among the other's. Only a value the statement reads as a LIKE's pattern (SqlStatement::likePattern) counts
// as one; a value compared otherwise narrows nothing however it looks ("X055%" lets in more than "X05%" as a bound
// of "<").
//
// The rowids kept spare a narrowing search the whole reading: typing a model's name reads 65 rows by their rowids
// (firstrows::Keys::again) instead of looking up every order of every vehicle of that model once its first letters
// have found the model. A reading the ordered index read answered (the statement forced onto an index that begins
// with the ordering column; listreading.h) keeps no rowids: its rows are not in the rowids' order among rows of one
// ordering value.
#pragma once

#include "boundsql.h"
#include "firstrows.h"

#include <QString>
#include <QVariantList>
#include <QVector>
#include <QtGlobal>
#include <optional>

struct sqlite3;

namespace readmemory {

// A reading's values, each with whether the statement reads it as the pattern of a LIKE.
struct Values {
    QVariantList values;
    QVector<bool> patterns;
};
// The values of a statement in SQLite's form, as its text binds them.
Values valuesOf(const BoundSql &statement);
// The one rule of narrowing (see above).
bool narrows(const Values &now, const Values &before);

// The state of the file as a connection sees it: what other connections committed (PRAGMA data_version) and what
// this one changed (its changes, committed or not). Unknown when it cannot be read.
struct FileState {
    qint64 version = -1;
    qint64 changes = -1;
    bool known() const { return version >= 0; }
    bool operator==(const FileState &) const = default;
};
FileState fileState(sqlite3 *h);

// The rewritings found for a text, kept once found: for the ordered index read and the matches first, which table of
// the statement reads through which index; for the rowids first, their texts (without values). None until kept.
std::optional<firstrows::Forced> walk(sqlite3 *h, const QString &sql);
std::optional<firstrows::Forced> matchesFirst(sqlite3 *h, const QString &sql);
std::optional<firstrows::Keys> keys(sqlite3 *h, const QString &sql);
void keepWalk(sqlite3 *h, const QString &sql, const firstrows::Forced &walk);
void keepMatchesFirst(sqlite3 *h, const QString &sql, const firstrows::Forced &matchesFirst);
void keepKeys(sqlite3 *h, const QString &sql, const firstrows::Keys &keys);

// The way the first rows of a list came.
enum class Way { Unknown, Planned, Walk };

// The last reading of a statement, replacing the one before: its values, its way, and the rowids of its first
// rows when it read the rowids first (fewer than KeysFirstRows when they are the whole list), with the state of
// the file it read them in.
void remember(sqlite3 *h, const QString &sql, const Values &values, Way way, const QVector<qint64> &keys = {},
              FileState state = {});
// Its count once known, when the values are still the last reading's.
void rememberCount(sqlite3 *h, const QString &sql, const QVariantList &values, int count);

// A search that narrows the last reading of its statement expects the way that one took: SQLite's plan only gets
// cheaper as the matches get fewer, so a search expected to take it takes it at once; the ordered index read gets
// dearer, so one that took the ordered index read tries both again (SQLite's plan first, within its small budget). One
// that narrows a reading of few rows (at most CheapRows counted) takes SQLite's plan at once, whatever way that one
// took. Where the ordered index read is the matches first (`sorting` is Way::Walk: SQLite's plan reads along the order)
// the two change places: a search that narrows one the matches first answered expects them, and one that narrows one
// SQLite's plan answered, or few rows, expects nothing (that plan gets dearer; few rows along the order can be many to
// pass).
constexpr int CheapRows = 4000;
Way expectedWay(sqlite3 *h, const QString &sql, const Values &values, Way sorting = Way::Planned);

// The rowids the last reading kept, when the file is as it was and these values narrow that reading's: the
// narrower search's matches are among the broader one's, so its first rowids are among those kept when they are
// the whole list, and are all of them when every one still matches. Empty otherwise.
QVector<qint64> keptKeys(sqlite3 *h, const QString &sql, const Values &values, FileState state);

// A count made of the statement with these values in this state of the file.
std::optional<qint64> countMade(sqlite3 *h, const QString &sql, const QVariantList &values, FileState state);
void keepCount(sqlite3 *h, const QString &sql, const QVariantList &values, FileState state, qint64 count);

// Drops all that is remembered of a connection (it closes: another file may get its place).
void forget(sqlite3 *h);

}  // namespace readmemory
