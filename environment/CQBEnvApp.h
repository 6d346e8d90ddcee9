// CQBEnvApp: the environment object that knows where the product is installed. Every run-time
// path (resource libraries, help files) is composed once from the folder of the add-in loader
// module and the language folder the loader names.
#pragma once

#include "environment/KVSHARUExport.h"
#include "platform/classlib/CString.h"

class KVSHARU_API CQBEnvApp {
public:
    /// The singleton: built and initialised when create is 1 and none exists yet; in every
    /// case the current one (null before the first creation).
    static CQBEnvApp* Instance(int create, int integer, CString& language);

    /// Composes every field from the loader module's location; the integer is not used.
    void Init(int integer, CString& language);

    CQBEnvApp(const CQBEnvApp& other);
    CQBEnvApp& operator=(const CQBEnvApp& other);
    /// Destroying the singleton clears the singleton record, so that AppEnv answers null again.
    ~CQBEnvApp();

    const CString& GetQBModuleDllName() const;
    const CString& GetQBModuleName() const;
    /// With its leading dot.
    const CString& GetQBModuleExt() const;
    /// With the colon; empty for a UNC path.
    const CString& GetQBDrive() const;
    /// With leading and trailing backslash.
    const CString& GetQBPath() const;
    /// "..\lang\" + language + "\".
    const CString& GetQBDefDataRelPath() const;
    const CString& GetQBResourceDllName() const;
    const CString& GetQBResourceDllPath() const;
    const CString& GetQBTestResourceDllName() const;
    const CString& GetQBTestResourceDllPath() const;
    const CString& GetQBHelpPath() const;
    const CString& GetWhatsNewPath() const;
    const CString& GetDiagnosticsHelpPath() const;

protected:
    CQBEnvApp();

    void SetQBModuleDllName();
    void SetQBModuleName(const CString& name);
    void SetQBModuleExt(const CString& extension);
    void SetQBDrive(const CString& drive);
    void SetQBPath(const CString& path);
    void SetQBDefDataRelPath(int integer, CString& language);
    void SetQBResourceDllName();
    void SetQBResourceDllPath(const CString& path);
    void SetQBTestResourceDllName();
    void SetQBTestResourceDllPath(const CString& path);
    void SetQBHelpPath(const CString& path);
    void SetWhatsNewPath(const CString& path);
    void SetDiagnosticsHelpPath(const CString& path);

private:
    CString m_moduleDllName;
    CString m_moduleName;
    CString m_moduleExt;
    CString m_drive;
    CString m_path;
    CString m_defDataRelPath;
    CString m_resourceDllName;
    CString m_resourceDllPath;
    CString m_testResourceDllName;
    CString m_testResourceDllPath;
    CString m_helpPath;
    CString m_whatsNewPath;
    CString m_diagnosticsHelpPath;

    static int m_IsEnvObjectCreated;
    static CQBEnvApp* m_envAppInstance;
};

/// The loader's entry: creates the environment object for the language on the first call;
/// later calls answer the same object unchanged. The integer is not used.
KVSHARU_API CQBEnvApp* InitAppEnv(int integer, CString& language);

/// The environment object, or null before InitAppEnv and after DestroyAppEnv.
KVSHARU_API CQBEnvApp* AppEnv();

/// Destroys the environment object when there is one.
KVSHARU_API void DestroyAppEnv();
