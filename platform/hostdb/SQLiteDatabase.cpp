// The host's database access library over the SQLite library: the database interface and
// its result sets, and the exported entry point that hands the interface out.
#include "platform/hostdb/ISQLiteDatabase.h"

#include "platform/windows/Paths.h"
#include "platform/windows/TextConversion.h"

#include <sqlite3.h>

#include <map>

namespace {

// Runs SQL over a read-only SQLite connection and hands back results that no longer depend on it.
// A caller gets a database object from the entry point, opens a file and queries it; query
// prepares the statement, binds the texts, lets the result set step it to the end and finalizes it
// before returning. As the cells are copies, a result set stays readable after the database is
// closed or another file is opened. Failures come back as null or false without a message, and
// open reports nothing, so a failed open shows only in later calls.
class ResultSet final : public ISQLiteResultSet {
public:
    explicit ResultSet(sqlite3_stmt* statement) {
        const int columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c) {
            const char* name = sqlite3_column_name(statement, c);
            // When columns share a name the later one takes the entry: SELECT 1 AS a, 2 AS a
            // leaves a at index 1, so reading a gives 2.
            m_columns[winplatform::Utf8ToWide(name != nullptr ? name : "")] = c;
        }
        m_ok = true;
        for (int step = sqlite3_step(statement); m_ok; step = sqlite3_step(statement)) {
            if (step == SQLITE_DONE) break;
            if (step != SQLITE_ROW) {
                // An error part way, such as a lock, fails the whole set: query then returns null
                // rather than the rows read so far.
                m_ok = false;
                break;
            }
            std::vector<sqlite3_value*> row;
            // SQLite's own value lasts only until the next step, so each cell is duplicated; this
            // object owns the copies and frees them in its destructor.
            for (int c = 0; c < columns; ++c) row.push_back(sqlite3_value_dup(sqlite3_column_value(statement, c)));
            m_rows.push_back(std::move(row));
        }
    }
    ~ResultSet() override {
        for (auto& row : m_rows)
            for (sqlite3_value* value : row) sqlite3_value_free(value);
    }
    // A copied set would free the same values twice.
    ResultSet(const ResultSet&) = delete;
    ResultSet& operator=(const ResultSet&) = delete;

    bool ok() const { return m_ok; }
    int rowCount() const override { return static_cast<int>(m_rows.size()); }
    std::wstring text(const std::wstring& column) const override {
        sqlite3_value* value = Cell(column);
        if (value == nullptr) return {};
        const unsigned char* bytes = sqlite3_value_text(value);
        return bytes != nullptr ? winplatform::Utf8ToWide(reinterpret_cast<const char*>(bytes)) : std::wstring();
    }
    int integer(const std::wstring& column, int defaultValue) const override {
        sqlite3_value* value = Cell(column);
        return value != nullptr ? sqlite3_value_int(value) : defaultValue;
    }
    double real(const std::wstring& column, double defaultValue) const override {
        sqlite3_value* value = Cell(column);
        return value != nullptr ? sqlite3_value_double(value) : defaultValue;
    }
    void moveToRow(int row) override {
        if (row >= 0 && row < rowCount()) m_current = row;
    }

private:
    /// The cell of the current row, null for no rows, a missing column or an SQL null.
    sqlite3_value* Cell(const std::wstring& column) const {
        const auto found = m_columns.find(column);
        // m_current starts at 0, so with no rows the test 0 >= 0 stops the lookup before a row is
        // indexed.
        if (found == m_columns.end() || m_current >= rowCount()) return nullptr;
        sqlite3_value* value = m_rows[static_cast<std::size_t>(m_current)][static_cast<std::size_t>(found->second)];
        return value != nullptr && sqlite3_value_type(value) != SQLITE_NULL ? value : nullptr;
    }

    std::map<std::wstring, int> m_columns;
    std::vector<std::vector<sqlite3_value*>> m_rows;
    int m_current = 0;
    bool m_ok = false;
};

class Database final : public ISQLiteDatabase {
public:
    ~Database() override { close(); }

    void open(std::wstring path) override {
        close();
        sqlite3* db = nullptr;
        const std::string file = winplatform::ToPosixPath(path);
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            m_db = db;
        } else if (db != nullptr) {
            // SQLite usually gives out a handle even when opening fails, and that handle still has
            // to be closed.
            sqlite3_close(db);
        }
    }
    void close() override {
        if (m_db != nullptr) sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    bool tableExists(std::wstring name) override {
        const auto rows = query(L"SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1", {name});
        return rows != nullptr && rows->rowCount() > 0;
    }
    std::shared_ptr<ISQLiteResultSet> query(std::wstring sql) override { return query(std::move(sql), {}); }
    bool execute(std::wstring sql) override {
        if (m_db == nullptr) return false;
        return sqlite3_exec(m_db, winplatform::WideToUtf8(sql).c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    bool beginTransaction() override { return execute(L"BEGIN"); }
    bool commitTransaction() override { return execute(L"COMMIT"); }
    bool rollbackTransaction() override { return execute(L"ROLLBACK"); }
    std::shared_ptr<ISQLiteResultSet> query(std::wstring sql, std::vector<std::wstring> parameters) override {
        if (m_db == nullptr) return nullptr;
        sqlite3_stmt* statement = nullptr;
        // Only the first statement of the text is compiled. An empty text gives a null statement,
        // whose first step fails, so the query returns null.
        if (sqlite3_prepare_v2(m_db, winplatform::WideToUtf8(sql).c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            return nullptr;
        }
        bool bound = true;
        for (std::size_t i = 0; i < parameters.size() && bound; ++i) {
            const std::string value = winplatform::WideToUtf8(parameters[i]);
            // SQLite numbers parameters from 1, so parameters[0] goes to ?1. SQLITE_TRANSIENT
            // makes it copy the bytes, as value dies with each pass. One text too many fails to
            // bind and the query returns null; a parameter without a text stays NULL.
            bound = sqlite3_bind_text(statement, static_cast<int>(i + 1), value.c_str(), static_cast<int>(value.size()),
                                      SQLITE_TRANSIENT) == SQLITE_OK;
        }
        std::shared_ptr<ResultSet> rows = bound ? std::make_shared<ResultSet>(statement) : nullptr;
        sqlite3_finalize(statement);
        if (rows == nullptr || !rows->ok()) return nullptr;
        return rows;
    }

private:
    sqlite3* m_db = nullptr;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int GetSQLiteInterface(std::shared_ptr<ISQLiteDatabase>* database) {
    if (database == nullptr) return 0;
    // No exception may leave through the C entry point; if creation throws, the caller's pointer
    // keeps what it held.
    try {
        *database = std::make_shared<Database>();
    } catch (...) {
        return 0;
    }
    return 1;
}
