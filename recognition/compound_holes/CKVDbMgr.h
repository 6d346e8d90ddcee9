// CKVDbMgr: access to the host's hole-standards database: where its file is, and the
// connection to it.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CString.h"

class KORVAXFUNC_API CKVDbMgr {
public:
    /// Empty file and folder texts, no database found yet.
    CKVDbMgr();
    virtual ~CKVDbMgr();
    CKVDbMgr(const CKVDbMgr&) = delete;
    CKVDbMgr& operator=(const CKVDbMgr&) = delete;

    /// 1 when the host's hole-standards database file exists, else 0. The host stand-in
    /// installs no such database, so none is found.
    int FindDatabaseFile();

protected:
    CString m_strDatabaseFile;
    CString m_strDatabaseFolder;
};
