// The hole-standards database access: the file search, opening on demand and querying.
#include "recognition/compound_holes/CKVDbMgr.h"

#include "core/KVAPP.h"
#include "environment/CQBEnvApp.h"
#include "platform/com/Bstr.h"
#include "platform/host/IZanthec.h"
#include "platform/host/IZanthecPreferences.h"
#include "platform/windows/Paths.h"
#include "platform/windows/TextConversion.h"
#include "recognition/compound_holes/sqliteDatabase_c.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Locates the hole-standards database file, opens it through a wrapper object and runs statements
// on it. The search tries three places in order, and each candidate is opened, probed for
// standards and closed again, so success leaves just a path behind. Open must follow before Query
// can return rows. The path and the install root are shared state: the first two places both
// depend on the root, and Open reads the path.
constexpr LONG kHoleStandardsFolderPreference = 52;
// 1 shifted left by 20 is 1,048,576 bytes; a file of exactly that size is still read.
constexpr std::uintmax_t kLargestIniFile = 1u << 20;

// The error_code overload keeps a bad or unreachable path from throwing; such a path simply counts
// as no file.
bool FileExists(const CString& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(winplatform::ToPosixPath(path.str()), error);
}

std::vector<std::wstring> Texts(const std::vector<CString>& parameters) {
    std::vector<std::wstring> texts;
    for (const CString& parameter : parameters) texts.push_back(parameter.str());
    return texts;
}

}  // namespace

// The object owns the wrapper through a raw pointer from here to the destructor, which is why
// copying is disabled.
CKVDbMgr::CKVDbMgr() : m_pDatabase(new sqliteDatabase_c) {}

CKVDbMgr::~CKVDbMgr() {
    Close();
    delete m_pDatabase;
    m_pDatabase = nullptr;
    m_strDbPath.Empty();
    m_strInstallRoot.Empty();
}

// Exceptions from the wrapper stop here and become 0, so callers need only test the answer. The
// result is read back from the wrapper instead of being assumed from a call that returned.
int CKVDbMgr::Open() {
    if (m_strDbPath.IsEmpty() || IsOpen()) return 0;
    try {
        m_pDatabase->Open(m_strDbPath.str());
    } catch (...) {
        return 0;
    }
    return IsOpen();
}

int CKVDbMgr::Close() {
    if (!IsOpen()) return 0;
    m_pDatabase->Close();
    return IsOpen() ? 0 : 1;
}

// The comparison and the call bind tighter than the conditional, so the whole test selects 1 or 0.
int CKVDbMgr::IsOpen() const { return m_pDatabase != nullptr && m_pDatabase->IsOpen() ? 1 : 0; }

std::shared_ptr<ISQLiteResultSet> CKVDbMgr::Query(const CString& sql) { return Query(sql, {}); }

// An empty statement gives null without touching the database; FindSizeInTable relies on this for
// tables it has no statement for.
std::shared_ptr<ISQLiteResultSet> CKVDbMgr::Query(const CString& sql, const std::vector<CString>& parameters) {
    if (sql.IsEmpty()) return nullptr;
    const std::shared_ptr<ISQLiteDatabase> database = m_pDatabase->GetInterface();
    if (database == nullptr) return nullptr;
    return database->query(sql.str(), Texts(parameters));
}

int CKVDbMgr::FindDatabaseFile() { return FindDatabaseFile(g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr); }

// Every attempt may leave its candidate in m_strDbPath, so the path is cleared after each failure;
// a search that fails altogether leaves it empty and Open then refuses. If the install root is not
// found, the ini rule fails as well, and only the host preference remains.
int CKVDbMgr::FindDatabaseFile(IZanthec* host) {
    if (FindInstallRoot() == 1 && TryInstallDatabase() == 1) return 1;
    m_strDbPath.Empty();
    if (TryKitterelDatabase() == 1) return 1;
    m_strDbPath.Empty();
    if (TryHostPreferenceDatabase(host) == 1) return 1;
    m_strDbPath.Empty();
    return 0;
}

int CKVDbMgr::FindInstallRoot() {
    m_strInstallRoot.Empty();
    CQBEnvApp* environment = AppEnv();
    if (environment == nullptr) return 0;
    const CString& directory = environment->GetQBPath();
    if (directory.IsEmpty()) return 0;
    if (environment->GetQBModuleName().CompareNoCase(L"korvax") != 0) return 0;
    // The loader sits in the "korvax" folder of the install root: only a directory that ends
    // so is cut, never a shorter or differently named one.
    const CString folder(L"korvax\\");
    if (directory.GetLength() <= folder.GetLength()) return 0;
    const CString tail = directory.Right(folder.GetLength());
    if (tail.CompareNoCase(folder) != 0 || directory[directory.GetLength() - folder.GetLength() - 1] != L'\\')
        return 0;
    m_strInstallRoot = environment->GetQBDrive();
    m_strInstallRoot += directory.Left(directory.GetLength() - folder.GetLength());
    return m_strInstallRoot.IsEmpty() ? 0 : 1;
}

int CKVDbMgr::TryInstallDatabase() {
    if (m_strInstallRoot.IsEmpty()) return 0;
    m_strDbPath = m_strInstallRoot;
    // The root keeps its closing backslash, so the relative path is appended without one.
    m_strDbPath += L"data\\databases\\zqbrowser.zqtedb";
    return CandidateIsDatabase();
}

int CKVDbMgr::TryKitterelDatabase() {
    if (m_strInstallRoot.IsEmpty()) return 0;
    CString ini = m_strInstallRoot;
    ini += L"Kitterel\\kitterel.ini";
    CString text;
    if (!FileExists(ini) || ReadTextFile(ini, text) == 0) return 0;
    CString folder;
    if (FindKitterelPartFolder(text, folder) == 0) return 0;
    m_strDbPath = folder;
    m_strDbPath += L"\\lang\\english\\zqbrowser.zqtedb";
    return CandidateIsDatabase();
}

int CKVDbMgr::TryHostPreferenceDatabase(IZanthec* host) {
    if (host == nullptr) return 0;
    IZanthecPreferences* preferences = nullptr;
    if (FAILED(host->QueryInterface(&preferences)) || preferences == nullptr) return 0;
    BSTR value = nullptr;
    const HRESULT status = preferences->GetUserPreferenceStringValue(kHoleStandardsFolderPreference, &value);
    // The interface obtained from QueryInterface is released once the value is read, whether or
    // not the read succeeded.
    preferences->Release();
    const std::wstring folder = SUCCEEDED(status) && value != nullptr ? korvath::com::BstrToWString(value) : std::wstring();
    // The text has been copied into folder by now; SysFreeString accepts null, so the failure path
    // needs no branch.
    SysFreeString(value);
    if (folder.empty()) return 0;
    m_strDbPath = CString(std::wstring_view(folder));
    m_strDbPath += L"\\zqbrowser.zqtedb";
    return CandidateIsDatabase();
}

int CKVDbMgr::CandidateIsDatabase() {
    // The ending is compared with case, so a file ending in ZQTEDB is refused.
    if (m_strDbPath.IsEmpty() || m_strDbPath.GetLength() < 6 || m_strDbPath.Right(6).Compare(L"zqtedb") != 0) return 0;
    if (!FileExists(m_strDbPath)) return 0;
    // A database opened by an earlier search or look-up is another file's, or this one's anew.
    Close();
    if (Open() == 0) return 0;
    const std::shared_ptr<ISQLiteResultSet> standards = Query(L"SELECT Name FROM Standards");
    // An existing file is not enough: the Standards table must be readable and have at least one
    // row.
    const int usable = standards != nullptr && standards->rowCount() > 0 ? 1 : 0;
    Close();
    return usable;
}

int CKVDbMgr::ReadTextFile(const CString& path, CString& text) {
    text.Empty();
    const std::string file = winplatform::ToPosixPath(path.str());
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return 0;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // The size is checked before reading, so an oversized file is never loaded into memory.
    if (error || size == 0 || size > kLargestIniFile) return 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) return 0;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text = CString(std::wstring_view(winplatform::Utf8ToWide(bytes)));
    return text.IsEmpty() ? 0 : 1;
}

int CKVDbMgr::FindKitterelPartFolder(const CString& text, CString& folder) {
    folder.Empty();
    const CString key(L"KitterelPartFolder");
    const int found = text.Find(key);
    if (found < 0) return 0;
    // The extra 1 skips the separator. In "KitterelPartFolder=D:\Parts" the key is found at 0 and
    // is 18 long, so the value starts at 19. Blanks around the separator are not trimmed.
    const int start = found + key.GetLength() + 1;
    if (start >= text.GetLength()) return 0;
    // The value ends at the line's end, whichever line ends the file uses.
    const CString rest = text.Mid(start);
    const int end = rest.FindOneOf(L"\r\n");
    folder = end < 0 ? rest : rest.Left(end);
    return folder.IsEmpty() ? 0 : 1;
}
