/*
 * Wraps SQLite's C calls so that a failure to open, prepare, bind, step or execute becomes a
 * SqliteError, and destructors release the handles. SqliteDatabase owns the connection and makes
 * statements through Prepare. A statement is bound, stepped and read column by column, then reset
 * before new values are bound. It owns its compiled form but only borrows the connection, which it
 * needs for error texts and rowids.
 */
#include "core/formats/sqlite_database.h"

#include <sqlite3.h>

#include <utility>

namespace prevod {

namespace {

// Prefers the connection's extended code when its low byte agrees with the result: for result 5
// and connection code 261, 261 & 0xff is 5, so 261 is thrown. If they disagree, the result itself
// is thrown. Without a connection, the text comes from the result alone.
[[noreturn]] void ThrowFrom(sqlite3* database, int result)
{
    const int code = database != nullptr ? sqlite3_extended_errcode(database) : result;
    const char* text = database != nullptr ? sqlite3_errmsg(database) : sqlite3_errstr(result);
    // The connection's code belongs to its last failing call, which is this
    // one, unless SQLite reported through the result alone.
    throw SqliteError((code & 0xff) == (result & 0xff) ? code : result, text != nullptr ? text : "");
}

} // namespace

std::string QuotedIdentifier(std::string_view name)
{
    std::string quoted = "\"";
    for (const char c : name) {
        quoted += c;
        // The name a"b becomes "a""b", so a quote inside cannot end the identifier early.
        if (c == '"')
            quoted += '"';
    }
    quoted += '"';
    return quoted;
}

SqliteStatement::SqliteStatement(sqlite3* database, std::string_view sql)
    : database_(database)
{
    const int result
        = sqlite3_prepare_v2(database, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr);
    if (result != SQLITE_OK) {
        // A constructor that throws gets no destructor call, so cleanup happens here; finalizing a
        // null statement does nothing.
        sqlite3_finalize(statement_);
        statement_ = nullptr;
        ThrowFrom(database, result);
    }
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr))
    , database_(other.database_)
{
}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept
{
    if (this != &other) {
        // The statement held so far is finalized before its pointer is overwritten, or it would
        // leak; the self-assignment test keeps it from destroying itself.
        sqlite3_finalize(statement_);
        statement_ = std::exchange(other.statement_, nullptr);
        database_ = other.database_;
    }
    return *this;
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(statement_);
}

void SqliteStatement::Check(int result) const
{
    if (result != SQLITE_OK)
        ThrowFrom(database_, result);
}

void SqliteStatement::Bind(int index, double value)
{
    Check(sqlite3_bind_double(statement_, index, value));
}

void SqliteStatement::Bind(int index, std::int64_t value)
{
    Check(sqlite3_bind_int64(statement_, index, value));
}

void SqliteStatement::Bind(int index, std::string_view text)
{
    Check(sqlite3_bind_text64(
        statement_, index, text.data() != nullptr ? text.data() : "", text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

void SqliteStatement::BindBlob(int index, const void* data, std::size_t size)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes before returning. A null data pointer binds
    // NULL, whatever the size.
    Check(sqlite3_bind_blob64(statement_, index, data, size, SQLITE_TRANSIENT));
}

void SqliteStatement::BindStatic(int index, std::string_view text)
{
    // A null pointer would bind NULL, not an empty text.
    Check(sqlite3_bind_text64(
        statement_, index, text.data() != nullptr ? text.data() : "", text.size(), SQLITE_STATIC, SQLITE_UTF8));
}

void SqliteStatement::BindStaticBlob(int index, const void* data, std::size_t size)
{
    Check(sqlite3_bind_blob64(statement_, index, data, size, SQLITE_STATIC));
}

void SqliteStatement::BindNull(int index)
{
    Check(sqlite3_bind_null(statement_, index));
}

bool SqliteStatement::Step()
{
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    // Reset gives the statement back for reuse; the error is step's.
    sqlite3_reset(statement_);
    ThrowFrom(database_, result);
}

void SqliteStatement::Run()
{
    // Rows, if any come, are discarded. The reset afterwards is needed because SQLite refuses to
    // bind to a statement still in progress; bound values survive it until replaced.
    while (Step()) { }
    Reset();
}

void SqliteStatement::Reset()
{
    sqlite3_reset(statement_);
}

std::int64_t LastInsertRowid(const SqliteStatement& statement)
{
    return sqlite3_last_insert_rowid(statement.database_);
}

bool SqliteStatement::IsNull(int column) const
{
    // Ask this before reading the column as another type: a conversion leaves the reported type
    // undefined.
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

std::int64_t SqliteStatement::Integer(int column) const
{
    return sqlite3_column_int64(statement_, column);
}

double SqliteStatement::Real(int column) const
{
    return sqlite3_column_double(statement_, column);
}

std::string_view SqliteStatement::Text(int column) const
{
    // The text is fetched before its length, since the conversion to UTF-8 can change the byte
    // count.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    if (text == nullptr)
        return {};
    return { text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)) };
}

std::span<const std::uint8_t> SqliteStatement::Blob(int column) const
{
    // SQLite returns null for a zero-length blob as well as for NULL, so both give an empty span;
    // IsNull tells them apart.
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, column));
    if (data == nullptr)
        return {};
    return { data, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)) };
}

SqliteDatabase::SqliteDatabase(const std::string& path, Access access)
{
    int flags = SQLITE_OPEN_READONLY;
    if (access == Access::ReadWrite)
        flags = SQLITE_OPEN_READWRITE;
    else if (access == Access::Create)
        flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // No URI names: a path is a path, whatever characters it holds.
    const int result = sqlite3_open_v2(path.c_str(), &database_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (result != SQLITE_OK) {
        const int code = database_ != nullptr ? sqlite3_extended_errcode(database_) : result;
        // The message is copied into a string because closing the connection frees the original.
        const std::string text = database_ != nullptr ? sqlite3_errmsg(database_) : sqlite3_errstr(result);
        sqlite3_close_v2(database_);
        database_ = nullptr;
        throw SqliteError(code, text);
    }
    sqlite3_extended_result_codes(database_, 1);
    // A file another connection writes is refused at once, never waited for.
    sqlite3_busy_timeout(database_, 0);
}

SqliteDatabase::~SqliteDatabase()
{
    // With close_v2, SQLite puts off the real close until the last statement is finalized, so a
    // statement may outlive this object.
    sqlite3_close_v2(database_);
}

void SqliteDatabase::Execute(const std::string& sql)
{
    // Stops at the first failing statement; those before it keep their effect unless a transaction
    // is rolled back.
    const int result = sqlite3_exec(database_, sql.c_str(), nullptr, nullptr, nullptr);
    if (result != SQLITE_OK)
        ThrowFrom(database_, result);
}

SqliteStatement SqliteDatabase::Prepare(std::string_view sql)
{
    return SqliteStatement(database_, sql);
}

std::int64_t SqliteDatabase::QueryInteger(std::string_view sql)
{
    SqliteStatement statement = Prepare(sql);
    // No row gives 0, and so does a NULL in the first column.
    return statement.Step() ? statement.Integer(0) : 0;
}

bool SqliteDatabase::HasTable(std::string_view name)
{
    // NOCASE ignores case for ASCII letters only, as SQLite does for table names.
    SqliteStatement statement
        = Prepare("SELECT 1 FROM sqlite_master WHERE type IN ('table', 'view') AND name = ?1 COLLATE NOCASE");
    statement.Bind(1, name);
    return statement.Step();
}

std::int64_t SqliteDatabase::LastInsertRowid() const
{
    return sqlite3_last_insert_rowid(database_);
}

} // namespace prevod
