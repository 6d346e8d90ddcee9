// The wrapper over the host's database access library and the loading of that library.
#include "recognition/compound_holes/sqliteDatabase_c.h"

#include "platform/windows/LibraryLoader.h"
#include "platform/windows/Paths.h"

// Forwards database calls to one shared interface held in a function-local static pointer. A
// constructor that finds the pointer empty loads the library to fill it; later wrappers reuse what
// is there. m_bOpen and m_bAvailable belong to each wrapper, but the interface does not, so Open,
// Close and the destruction of one wrapper act on what the others use.
IMPLEMENT_DYNAMIC(sqliteDatabase_c, CObject)

namespace {

std::shared_ptr<ISQLiteDatabase>& ProcessInterface() {
    static std::shared_ptr<ISQLiteDatabase> database;
    return database;
}

}  // namespace

int LoadSQLiteInterface(std::shared_ptr<ISQLiteDatabase>* database) {
    if (database == nullptr) return 0;
    wchar_t program[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    // GetModuleFileNameW answers the buffer size when the path was cut off, so only a smaller
    // length stands for a whole path.
    std::wstring path(program, length < static_cast<DWORD>(MAX_PATH) ? length : 0);
    const std::size_t slash = path.find_last_of(L'\\');
    // Drops the backslash along with the program name, since the next append brings its own:
    // C:\Host\app.exe becomes C:\Host, then C:\Host\zqtSqlite.dll.
    if (slash != std::wstring::npos) path.erase(slash);
    path += L"\\zqtSqlite.dll";

    HMODULE library = LoadLibraryW(path.c_str());
    if (library == nullptr) return 0;
    const auto entry = reinterpret_cast<GetSQLiteInterfaceFunction>(GetProcAddress(library, "GetSQLiteInterface"));
    if (entry == nullptr) {
        FreeLibrary(library);
        return 0;
    }
    if (entry(database) == 0 || *database == nullptr) {
        // The interface is released before the library is unloaded, because its code, destructor
        // included, may live in that library.
        database->reset();
        FreeLibrary(library);
        return 0;
    }
    return 1;
}

sqliteDatabase_c::sqliteDatabase_c() {
    // A failed load leaves the pointer null, so the next wrapper constructed tries again.
    if (ProcessInterface() == nullptr) LoadSQLiteInterface(&ProcessInterface());
    m_bAvailable = ProcessInterface() != nullptr;
}

sqliteDatabase_c::~sqliteDatabase_c() {
    if (ProcessInterface() != nullptr) ProcessInterface()->close();
    m_bOpen = false;
    m_bAvailable = false;
}

bool sqliteDatabase_c::Open(const std::wstring& path) {
    if (m_bAvailable && ProcessInterface() != nullptr) {
        ProcessInterface()->open(path);
        m_bOpen = true;
    }
    return m_bOpen;
}

void sqliteDatabase_c::Close() {
    if (ProcessInterface() == nullptr) return;
    ProcessInterface()->close();
    m_bOpen = false;
}

std::shared_ptr<ISQLiteDatabase> sqliteDatabase_c::GetInterface() const { return ProcessInterface(); }

bool sqliteDatabase_c::TableExists(const std::wstring& name) {
    const auto database = GetInterface();
    return database != nullptr && database->tableExists(name);
}

bool sqliteDatabase_c::Execute(const std::wstring& sql) {
    const auto database = GetInterface();
    return database != nullptr && database->execute(sql);
}

// True means there was an interface to ask, not that the transaction began; commit and rollback
// answer in the same way.
bool sqliteDatabase_c::BeginTransaction() {
    const auto database = GetInterface();
    if (database == nullptr) return false;
    database->beginTransaction();
    return true;
}

bool sqliteDatabase_c::CommitTransaction() {
    const auto database = GetInterface();
    if (database == nullptr) return false;
    database->commitTransaction();
    return true;
}

bool sqliteDatabase_c::RollbackTransaction() {
    const auto database = GetInterface();
    if (database == nullptr) return false;
    database->rollbackTransaction();
    return true;
}
