// CKVDbMgr: access to the host's hole-standards database: where its file is (the search of
// the install folder, the standard-parts folder of the ini file, and the host's preference),
// opening on demand, closing and querying.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CString.h"
#include "platform/hostdb/ISQLiteDatabase.h"

#include <memory>
#include <vector>

class sqliteDatabase_c;
struct IZanthec;

class KORVAXFUNC_API CKVDbMgr {
public:
    /// Empty texts; creates the wrapper, which loads the host library when needed.
    CKVDbMgr();
    virtual ~CKVDbMgr();
    CKVDbMgr(const CKVDbMgr&) = delete;
    CKVDbMgr& operator=(const CKVDbMgr&) = delete;

    /// 1 when one of the three rules finds the database file, and the file holds a readable
    /// catalogue of standards (one that is empty, corrupt or locked is no database); its path
    /// stays in m_strDbPath. The host-preference rule asks the application's host.
    int FindDatabaseFile();
    /// The same with the host given (null: that rule fails).
    int FindDatabaseFile(IZanthec* host);

    /// 0 without a path or when already open; else opens it, 1 when the wrapper counts as open.
    int Open();
    /// 1 when it was open and is now closed; 0 when it was not open.
    int Close();
    int IsOpen() const;
    /// The rows of the statement, null when there are none to give (call only while open).
    std::shared_ptr<ISQLiteResultSet> Query(const CString& sql);
    /// As Query, with the texts bound to the parameters ?1, ?2, ... in order.
    std::shared_ptr<ISQLiteResultSet> Query(const CString& sql, const std::vector<CString>& parameters);

    const CString& GetDbPath() const { return m_strDbPath; }
    const CString& GetInstallRoot() const { return m_strInstallRoot; }

    /// The whole file as text (UTF-8 read), into text; 1 when the text is not empty. A file
    /// that cannot be opened, is not a regular file, is empty or larger than 1 MiB gives 0.
    static int ReadTextFile(const CString& path, CString& text);
    /// The value of the key "KitterelPartFolder" in the ini text: after the key and one
    /// separator character, up to the line's end (CR or LF) or the end of the text; 1 when
    /// not empty.
    static int FindKitterelPartFolder(const CString& text, CString& folder);

protected:
    int FindInstallRoot();
    int TryInstallDatabase();
    int TryKitterelDatabase();
    int TryHostPreferenceDatabase(IZanthec* host);
    /// 1 when m_strDbPath names an existing file that ends in "zqtedb" and holds a readable
    /// catalogue of standards.
    int CandidateIsDatabase();

    CString m_strDbPath;
    CString m_strInstallRoot;
    sqliteDatabase_c* m_pDatabase = nullptr;
};
