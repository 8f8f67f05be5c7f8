// A file made by an earlier version of the program brought up to the template "Nueva" (built from
// resources/schema.sql): the tables and columns it lacks are added when it is opened, before any window reads it;
// its indexes follow (createIndexesIfMissing, indexes.h) and its tables of words (addWordIndexIfMissing,
// wordindex.h). Nothing is ever dropped, renamed or rewritten: a table the file lacks is made as the template makes
// it (its columns in the template's order, with its indexes); columns are only ever appended to a table
// (docs/schema.md), so a table lacks the template's columns after its own last one, and each is added at its end
// with its declared type, collation and default (the rows already there read that default); a table or column the
// template does not have stays as it is.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

class Database;

namespace schemaupgrade {

// What the template holds, as its file has it.
struct Table {
    QString name;
    QString sql;                // its CREATE TABLE statement
    QStringList columns;        // in their order
    QStringList definitions;    // for each column, what ALTER TABLE ... ADD COLUMN takes: name, type, collation, default
};
struct Index {
    QString name;
    QString table;
    QString sql;
};
struct Template {
    QList<Table> tables;        // in the order the template makes them
    QList<Index> indexes;
    bool isEmpty() const { return tables.isEmpty(); }
};

// The template of the program folder ("Nueva" in settings::programFolder()), read once and again only when that
// file changes; empty when it cannot be read. Safe from any thread: the start-up reads it ahead on its work thread.
std::shared_ptr<const Template> programTemplate();
// The template in a given file (empty when it cannot be read).
Template readTemplate(const QString &path);

// What a file lacks of the template: its tables, and the columns to add to the tables it has, each as
// (table, definition), in the template's order. The tables of words of the word index are left to it (they are
// filled from the names already there: wordindex::addMissing). Read in one statement on the file's tables;
// the columns of a table are asked only where its statement differs from the template's.
struct Missing {
    QStringList tables;
    QList<std::pair<QString, QString>> columns;
    bool isEmpty() const { return tables.isEmpty() && columns.isEmpty(); }
};
Missing missing(Database &db, const Template &model);

// Gives the file what it lacks of the template, all in one transaction that holds the file's write lock (looked at
// again under it: another workstation may have given it meanwhile), stored at once, within a running user action
// too. A file that lacks nothing is only read. True when something was added; throws DbError when the file
// cannot take it (a read-only file, a file another program holds): then nothing was added.
bool upgrade(const std::shared_ptr<Database> &db, const Template &model);
// The same for the file at path, to the template of the program folder: both roads that open a file run it (the
// start-up and the open action), before the tables of words and the indexes.
bool upgrade(const QString &path);

}  // namespace schemaupgrade
