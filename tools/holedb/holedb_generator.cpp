// Builds the hole-standards database from the plain-text table file of tools/holedb: each
// "table NAME" line starts a table, its "columns NAME:TYPE ..." line gives the columns
// (TEXT, REAL or INTEGER), and every further line is one row of values separated by "|".
// Blank lines and comment lines ("#" and a blank) are skipped. The database is written to a
// temporary file beside the output and renamed over it only when complete.
//
//   holedb_generator TABLES.txt OUTPUT.zqtedb
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ReadTables lets only TEXT, REAL or INTEGER through as the type, which WriteTable copies into the
// SQL as it stands.
struct Column {
    std::string name;
    std::string type;
};

// Rows keep their values as text. ReadTables ensures that each row has one value per column and
// that number columns convert in full; WriteTable relies on both.
struct Table {
    std::string name;
    std::vector<Column> columns;
    std::vector<std::vector<std::string>> rows;
    int line = 0;
};

// The carriage return counts as blank, so a file with Windows line ends reads the same.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Names end up inside SQL statements. Letters, digits and underscores leave no room for a quote
// character, which is why Quoted can do without escaping.
bool IsIdentifier(const std::string& name) {
    if (name.empty()) return false;
    // The cast matters: isalnum is undefined for a negative char.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return !std::isdigit(static_cast<unsigned char>(name.front()));
}

/// "#" alone or followed by a blank: "#10" is a value (an inch screw size), not a comment.
bool IsComment(const std::string& line) { return line == "#" || line.rfind("# ", 0) == 0; }

std::string Quoted(const std::string& identifier) { return "\"" + identifier + "\""; }

bool Fail(const std::string& file, int line, const std::string& why) {
    std::cerr << file << ":" << line << ": " << why << "\n";
    return false;
}

// Rows and columns belong to the table started last. Reading stops at the first error and may
// leave tables half filled, so the caller must not use them after false.
bool ReadTables(const std::string& file, std::vector<Table>& tables) {
    std::ifstream in(file);
    if (!in) return Fail(file, 0, "cannot be read");
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        const std::string trimmed = Trim(text);
        if (trimmed.empty() || IsComment(trimmed)) continue;
        // The keywords are tested before rows, so a row whose first value begins with "table " or
        // "columns " would be taken for a heading.
        if (trimmed.rfind("table ", 0) == 0) {
            Table table;
            table.name = Trim(trimmed.substr(6));
            table.line = line;
            if (!IsIdentifier(table.name)) return Fail(file, line, "not a table name: " + table.name);
            tables.push_back(table);
            continue;
        }
        if (tables.empty()) return Fail(file, line, "a row before any table");
        Table& table = tables.back();
        if (trimmed.rfind("columns ", 0) == 0) {
            if (!table.columns.empty()) return Fail(file, line, "the columns of " + table.name + " are given twice");
            std::istringstream words(trimmed.substr(8));
            std::string word;
            while (words >> word) {
                const auto colon = word.find(':');
                // Without a colon the whole word becomes the name and the type stays empty, which
                // the check below refuses.
                Column column{word.substr(0, colon), colon == std::string::npos ? "" : word.substr(colon + 1)};
                if (!IsIdentifier(column.name) ||
                    (column.type != "TEXT" && column.type != "REAL" && column.type != "INTEGER"))
                    return Fail(file, line, "not a column NAME:TEXT|REAL|INTEGER: " + word);
                table.columns.push_back(column);
            }
            continue;
        }
        if (table.columns.empty()) return Fail(file, line, "a row of " + table.name + " before its columns");
        std::vector<std::string> values;
        std::string value;
        std::istringstream fields(trimmed);
        while (std::getline(fields, value, '|')) values.push_back(Trim(value));
        // getline yields no field after a final separator: "M3|2.5|" gives two values, and the
        // empty third is added here.
        if (!trimmed.empty() && trimmed.back() == '|') values.push_back({});
        if (values.size() != table.columns.size())
            return Fail(file, line, "a row of " + table.name + " with " + std::to_string(values.size()) +
                                        " values for " + std::to_string(table.columns.size()) + " columns");
        for (std::size_t c = 0; c < values.size(); ++c) {
            if (table.columns[c].type == "TEXT") continue;
            // used receives the number of characters converted, so a number followed by other text
            // is caught: "2.5mm" converts 3 of 5 characters and is refused.
            std::size_t used = 0;
            try {
                if (table.columns[c].type == "REAL") (void)std::stod(values[c], &used);
                else (void)std::stoll(values[c], &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // The test for 0 is needed for an empty value, whose size is 0 as well; a number
            // column therefore cannot be left blank.
            if (used == 0 || used != values[c].size())
                return Fail(file, line, "not a number for " + table.columns[c].name + ": " + values[c]);
        }
        table.rows.push_back(values);
    }
    return true;
}

// SQLite allocates the error text, so it is released with sqlite3_free, which accepts null.
bool Run(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK) return true;
    std::cerr << "holedb_generator: " << (error != nullptr ? error : "error") << " in: " << sql << "\n";
    sqlite3_free(error);
    return false;
}

// Both statements grow in one loop to keep the columns in step. Columns d:REAL and n:INTEGER give
// ("d" REAL, "n" INTEGER) and VALUES (?, ?).
bool WriteTable(sqlite3* db, const Table& table) {
    std::string create = "CREATE TABLE " + Quoted(table.name) + " (";
    std::string insert = "INSERT INTO " + Quoted(table.name) + " VALUES (";
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        create += (c ? ", " : "") + Quoted(table.columns[c].name) + " " + table.columns[c].type;
        insert += (c ? ", ?" : "?");
    }
    // The table must exist before the insert is prepared, because SQLite resolves table names
    // while preparing.
    if (!Run(db, create + ")")) return false;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        std::cerr << "holedb_generator: " << sqlite3_errmsg(db) << "\n";
        return false;
    }
    bool ok = true;
    for (const auto& row : table.rows) {
        // A statement that has been stepped must be reset before it takes new values; on the first
        // row this does nothing. Old bindings survive a reset, but each row binds every parameter
        // again.
        sqlite3_reset(statement);
        for (std::size_t c = 0; c < row.size(); ++c) {
            // SQLite counts parameters from 1.
            const int index = static_cast<int>(c + 1);
            const std::string& type = table.columns[c].type;
            if (type == "REAL") sqlite3_bind_double(statement, index, std::stod(row[c]));
            else if (type == "INTEGER") sqlite3_bind_int64(statement, index, std::stoll(row[c]));
            else sqlite3_bind_text(statement, index, row[c].c_str(), static_cast<int>(row[c].size()), SQLITE_TRANSIENT);
        }
        if (sqlite3_step(statement) != SQLITE_DONE) {
            std::cerr << "holedb_generator: " << sqlite3_errmsg(db) << " in a row of " << table.name << "\n";
            ok = false;
            break;
        }
    }
    // Reached after a failed row too: sqlite3_close refuses to close a connection that still has
    // an open statement.
    sqlite3_finalize(statement);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: holedb_generator TABLES.txt OUTPUT.zqtedb\n";
        return 2;
    }
    std::vector<Table> tables;
    // The tables are read in full before anything is written, so a faulty table file leaves an
    // existing output untouched.
    if (!ReadTables(argv[1], tables)) return 1;

    const std::filesystem::path output(argv[2]);
    std::filesystem::path temporary = output;
    temporary += ".tmp";
    std::error_code ignored;
    // SQLite would open a leftover file from an interrupted run and CREATE TABLE would fail on the
    // tables already in it.
    std::filesystem::remove(temporary, ignored);
    if (output.has_parent_path()) std::filesystem::create_directories(output.parent_path(), ignored);

    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(temporary.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    if (!ok) std::cerr << "holedb_generator: cannot create " << temporary << "\n";
    // One transaction for everything spares a separate commit for each row.
    ok = ok && Run(db, "BEGIN");
    // After the first failure the remaining tables are skipped, and so is the commit.
    for (const Table& table : tables) ok = ok && WriteTable(db, table);
    ok = ok && Run(db, "COMMIT");
    // SQLite can hand back a connection even when opening failed, so the handle decides here, not
    // ok. Closing comes before the rename so that the file is finished when it takes its final
    // name.
    if (db != nullptr) sqlite3_close(db);
    if (ok) {
        // rename clears the error code on success, so an earlier ignored error cannot be mistaken
        // for a failure here.
        std::filesystem::rename(temporary, output, ignored);
        ok = !ignored;
        if (!ok) std::cerr << "holedb_generator: cannot replace " << output << ": " << ignored.message() << "\n";
    }
    if (!ok) std::filesystem::remove(temporary, ignored);
    return ok ? 0 : 1;
}
