// A statement prepared on a SQLite connection that finalizes itself when it goes out of scope: the data layer's
// short readings of one statement (a pragma, a plan, a count) prepare into `stmt` and step it.
#pragma once

#include <sqlite3.h>

struct PreparedStatement {
    sqlite3_stmt *stmt = nullptr;
    PreparedStatement() = default;
    PreparedStatement(const PreparedStatement &) = delete;
    PreparedStatement &operator=(const PreparedStatement &) = delete;
    ~PreparedStatement() { sqlite3_finalize(stmt); }
};
