// Scope objects that make a resource module current for one block and restore the former one
// when the block ends, however it ends. They nest in strict last-in, first-out order.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/windows/WinTypes.h"

/// Makes the application's resource library current. The outermost switch keeps the module
/// that was current before it (the host's own), which CHostResourceSwitch brings back.
class KORVAXFUNC_API CResourceSwitch {
public:
    CResourceSwitch();
    ~CResourceSwitch();
    CResourceSwitch(const CResourceSwitch&) = delete;
    CResourceSwitch& operator=(const CResourceSwitch&) = delete;

    /// The module that was current when the outermost switch began; null while none is active.
    static HINSTANCE GetOuterHandle();

private:
    friend class CHostResourceSwitch;

    HINSTANCE m_hSaved = nullptr;  ///< null for the outermost switch

    static HINSTANCE s_hOuterHandle;
    static int s_nActive;  ///< switches alive
};

/// Inside a CResourceSwitch block, makes the host's module current again, around host calls
/// that load the host's own resources. Outside such a block it changes nothing.
class KORVAXFUNC_API CHostResourceSwitch {
public:
    CHostResourceSwitch();
    ~CHostResourceSwitch();
    CHostResourceSwitch(const CHostResourceSwitch&) = delete;
    CHostResourceSwitch& operator=(const CHostResourceSwitch&) = delete;

private:
    HINSTANCE m_hSaved = nullptr;
};

/// Makes the application's test resource library current (developer commands).
class KORVAXFUNC_API CTestResourceSwitch {
public:
    CTestResourceSwitch();
    ~CTestResourceSwitch();
    CTestResourceSwitch(const CTestResourceSwitch&) = delete;
    CTestResourceSwitch& operator=(const CTestResourceSwitch&) = delete;

private:
    HINSTANCE m_hSaved = nullptr;
};
