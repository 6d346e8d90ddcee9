// sqliteDatabase_c: the thin wrapper over the host's database access library. Every wrapper
// shares one process-wide interface, loaded from the host's folder on first need.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CObject.h"
#include "platform/hostdb/ISQLiteDatabase.h"

#include <memory>
#include <string>
#include <vector>

class KORVAXFUNC_API sqliteDatabase_c : public CObject {
    DECLARE_DYNAMIC(sqliteDatabase_c)
public:
    /// Loads the host library when no wrapper has yet.
    sqliteDatabase_c();
    ~sqliteDatabase_c() override;

    /// Asks the interface to open the file (read-only); open as soon as asked. m_bOpen.
    bool Open(const std::wstring& path);
    bool IsOpen() const { return m_bOpen; }
    void Close();
    /// A copy of the process-wide interface; null when the host library could not be loaded.
    std::shared_ptr<ISQLiteDatabase> GetInterface() const;

    bool TableExists(const std::wstring& name);
    bool Execute(const std::wstring& sql);
    bool BeginTransaction();
    bool CommitTransaction();
    bool RollbackTransaction();

private:
    bool m_bOpen = false;
    bool m_bAvailable = false;
};

/// Loads "zqtSqlite.dll" from the folder of the running program into database; 1 when its
/// entry point gave an interface. The library stays loaded.
int LoadSQLiteInterface(std::shared_ptr<ISQLiteDatabase>* database);
