// The host's database access library: the interface its entry point "GetSQLiteInterface"
// hands out, over one SQLite database file opened for reading, and the result sets of its
// queries (every row read at once; columns by name).
#pragma once

#include <memory>
#include <string>
#include <vector>

class ISQLiteResultSet {
public:
    virtual ~ISQLiteResultSet() = default;
    virtual int rowCount() const = 0;
    /// The named column of the current row; empty for a missing column or a null.
    virtual std::wstring text(const std::wstring& column) const = 0;
    /// The named column as a number; defaultValue for a missing column or a null.
    virtual int integer(const std::wstring& column, int defaultValue) const = 0;
    virtual double real(const std::wstring& column, double defaultValue) const = 0;
    /// Makes row (from 0) the current row; a row out of range leaves the current row as it was.
    virtual void moveToRow(int row) = 0;
};

class ISQLiteDatabase {
public:
    virtual ~ISQLiteDatabase() = default;
    /// Opens the file at the Windows path, read-only (closing one opened before).
    virtual void open(std::wstring path) = 0;
    virtual void close() = 0;
    /// Whether the open database has a table of that name.
    virtual bool tableExists(std::wstring name) = 0;
    /// The rows of the statement; null when it cannot run (no database, an error, a database
    /// that is not one or is locked).
    virtual std::shared_ptr<ISQLiteResultSet> query(std::wstring sql) = 0;
    /// Runs a statement that gives no rows; whether it ran.
    virtual bool execute(std::wstring sql) = 0;
    virtual bool beginTransaction() = 0;
    virtual bool commitTransaction() = 0;
    virtual bool rollbackTransaction() = 0;
    /// As query, with the texts bound to the statement's parameters (?1, ?2, ... in order).
    virtual std::shared_ptr<ISQLiteResultSet> query(std::wstring sql, std::vector<std::wstring> parameters) = 0;
};

/// The entry point's signature: fills the pointer with a new interface; non-zero on success.
using GetSQLiteInterfaceFunction = int (*)(std::shared_ptr<ISQLiteDatabase>* database);
