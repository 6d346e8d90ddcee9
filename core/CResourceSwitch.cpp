// The resource-module scopes over the class library's current resource module.
#include "core/CResourceSwitch.h"

#include "core/KVAPP.h"
#include "platform/classlib/AfxResource.h"

HINSTANCE CResourceSwitch::s_hOuterHandle = nullptr;
int CResourceSwitch::s_nActive = 0;

namespace {

/// Without an application object there is no library to switch to: the current module stays.
void MakeCurrent(HINSTANCE (KVAPP::*getter)() const) {
    if (g_pKVApp != nullptr) AfxSetResourceHandle((g_pKVApp->*getter)());
}

} // namespace

CResourceSwitch::CResourceSwitch() : m_hSaved(AfxGetResourceHandle()) {
    // The outermost switch is told by the count of active ones, not by a null outer handle:
    // the module current before it may itself be null.
    if (s_nActive++ == 0) {
        s_hOuterHandle = m_hSaved;
        m_hSaved = nullptr;
    }
    MakeCurrent(&KVAPP::GetResourceHandle);
}

CResourceSwitch::~CResourceSwitch() {
    if (--s_nActive > 0) {
        AfxSetResourceHandle(m_hSaved);
    } else {
        AfxSetResourceHandle(s_hOuterHandle);
        s_hOuterHandle = nullptr;
    }
}

HINSTANCE CResourceSwitch::GetOuterHandle() { return s_hOuterHandle; }

CHostResourceSwitch::CHostResourceSwitch() : m_hSaved(AfxGetResourceHandle()) {
    if (CResourceSwitch::s_nActive > 0) AfxSetResourceHandle(CResourceSwitch::s_hOuterHandle);
}

CHostResourceSwitch::~CHostResourceSwitch() { AfxSetResourceHandle(m_hSaved); }

CTestResourceSwitch::CTestResourceSwitch() : m_hSaved(AfxGetResourceHandle()) {
    MakeCurrent(&KVAPP::GetTestResourceHandle);
}

CTestResourceSwitch::~CTestResourceSwitch() { AfxSetResourceHandle(m_hSaved); }
