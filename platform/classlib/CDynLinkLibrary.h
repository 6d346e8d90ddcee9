// Extension-library records: a library built on the class library registers itself at
// load (AfxInitExtensionModule, then a CDynLinkLibrary that joins the chain of libraries)
// and ends at unload (AfxTermExtensionModule).
#pragma once

#include "platform/classlib/CCmdTarget.h"

struct AFX_EXTENSION_MODULE {
    BOOL bInitialized = FALSE;
    HMODULE hModule = nullptr;
    HMODULE hResource = nullptr;
};

/// Records the module; FALSE for a null module, so that loading fails.
BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule);
/// Ends the module: deletes the libraries of the chain still recorded for it (all of them
/// with bAll) and marks it uninitialised.
void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll = FALSE);

class CDynLinkLibrary : public CCmdTarget {
    DECLARE_DYNAMIC(CDynLinkLibrary)
public:
    /// Joins the chain at its head.
    explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem = FALSE);
    /// Leaves the chain.
    ~CDynLinkLibrary() override;

    HMODULE m_hModule;
    HMODULE m_hResource;
    BOOL m_bSystem;
    CDynLinkLibrary* m_pNextDLL = nullptr;
};

/// The head of the chain of libraries, newest first; null when none.
CDynLinkLibrary* AfxGetFirstDynLinkLibrary();
