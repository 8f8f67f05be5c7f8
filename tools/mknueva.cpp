// Builds the template database: a fresh SQLite file holding every table and saved query of the schema text.
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: mknueva SCHEMA.sql OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "mknueva: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();

    const std::string out = argv[2];
    // The database is built under OUTPUT.tmp and renamed to OUTPUT only once it is complete, so a
    // failed run leaves any existing OUTPUT untouched.
    const std::string work = out + ".tmp";
    // Removes a side file left by an earlier run, which sqlite3_open would otherwise reopen with
    // its tables still in it.
    std::remove(work.c_str());
    sqlite3 *db = nullptr;
    if (sqlite3_open(work.c_str(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "mknueva: cannot create %s\n", work.c_str());
        return 1;
    }
    char *error = nullptr;
    // Wrapping the whole schema in one transaction commits all its statements in a single write.
    const std::string script = "BEGIN;\n" + text.str() + "\nCOMMIT;";
    if (sqlite3_exec(db, script.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "mknueva: %s\n", error ? error : "error");
        sqlite3_free(error);
        sqlite3_close(db);
        std::remove(work.c_str());
        return 1;
    }
    // VACUUM compacts the finished file, and its result is not checked because the schema is
    // already committed.
    sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    if (std::rename(work.c_str(), out.c_str()) != 0) {
        std::fprintf(stderr, "mknueva: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
