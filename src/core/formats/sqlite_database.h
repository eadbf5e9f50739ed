#pragma once
// SQLite, the engine and file of the GeoPackage: one owner for an open
// database and one for a prepared statement. Values always travel as bound
// parameters; only names of tables and columns, which SQL cannot bind, are
// written into the statement's text, quoted by QuotedIdentifier.
//
// Every failure throws SqliteError with SQLite's result code and text; the
// GeoPackage turns it into the user's message, which names the file.

#include "core/base/errors.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace prevod {

class SqliteError : public InOutError {
public:
    SqliteError(int code, const std::string& text)
        : InOutError(text)
        , code_(code)
    {
    }
    // The extended result code (SQLITE_BUSY, SQLITE_CORRUPT, ...).
    int Code() const { return code_; }
    // The primary result code, without its extension.
    int PrimaryCode() const { return code_ & 0xff; }

private:
    int code_;
};

// A name of a table or column as SQL text: in double quotes, a double quote
// inside doubled.
std::string QuotedIdentifier(std::string_view name);

class SqliteStatement {
public:
    SqliteStatement() = default;
    SqliteStatement(sqlite3* database, std::string_view sql);
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();

    // Parameters are counted from 1, as SQLite counts them. A text or blob
    // is copied by SQLite, so it need not outlive the call.
    void Bind(int index, double value);
    void Bind(int index, std::int64_t value);
    void Bind(int index, std::string_view text);
    void BindBlob(int index, const void* data, std::size_t size);
    // Bound without a copy: the bytes must stay as they are until the
    // statement has run.
    void BindStatic(int index, std::string_view text);
    void BindStaticBlob(int index, const void* data, std::size_t size);
    void BindNull(int index);

    // The next row: true when there is one, false when the statement is done.
    bool Step();
    // Runs a statement that returns no rows to its end and makes it ready
    // for the next values.
    void Run();
    void Reset();

    // Columns are counted from 0.
    bool IsNull(int column) const;
    std::int64_t Integer(int column) const;
    double Real(int column) const;
    // The column as text (a number is given as SQLite writes it); valid until
    // the next Step or Reset.
    std::string_view Text(int column) const;
    std::span<const std::uint8_t> Blob(int column) const;

    // The rowid of the last row the statement's database inserted.
    friend std::int64_t LastInsertRowid(const SqliteStatement& statement);

private:
    void Check(int result) const;

    sqlite3_stmt* statement_ = nullptr;
    sqlite3* database_ = nullptr;
};

class SqliteDatabase {
public:
    enum class Access {
        ReadOnly, // an existing file, never written
        ReadWrite, // an existing file
        Create, // created when missing
    };

    SqliteDatabase(const std::string& path, Access access);
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;
    ~SqliteDatabase();

    // Runs statements that take no values: definitions, pragmas,
    // transactions.
    void Execute(const std::string& sql);
    SqliteStatement Prepare(std::string_view sql);
    // The single integer a query such as "PRAGMA application_id" gives.
    std::int64_t QueryInteger(std::string_view sql);
    // True when the schema holds a table, view or virtual table of the name.
    bool HasTable(std::string_view name);
    std::int64_t LastInsertRowid() const;
    sqlite3* Handle() const { return database_; }

private:
    sqlite3* database_ = nullptr;
};

} // namespace prevod
