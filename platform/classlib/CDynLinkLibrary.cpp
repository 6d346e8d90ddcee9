// Extension-library records and their chain.
#include "platform/classlib/CDynLinkLibrary.h"

// Keeps the records of extension libraries in one linked chain that starts at g_firstLibrary.
// AfxInitExtensionModule has to fill the state before a CDynLinkLibrary is built from it, because
// the constructor copies the handles. AfxTermExtensionModule deletes the matching records, and
// each destructor unlinks its own.
IMPLEMENT_DYNAMIC(CDynLinkLibrary, CCmdTarget)

namespace {
CDynLinkLibrary* g_firstLibrary = nullptr;
}

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule) {
    if (hModule == nullptr) return FALSE;
    // A repeated call succeeds and keeps the handles recorded first.
    if (state.bInitialized) return TRUE;
    state.hModule = hModule;
    state.hResource = hModule;
    state.bInitialized = TRUE;
    return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll) {
    if (!state.bInitialized && !bAll) return;
    CDynLinkLibrary* library = g_firstLibrary;
    while (library != nullptr) {
        // The successor is read first, since the delete may free this record; records must
        // therefore come from new.
        CDynLinkLibrary* next = library->m_pNextDLL;
        if (bAll || library->m_hModule == state.hModule) delete library;
        library = next;
    }
    state.bInitialized = FALSE;
}

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem)
    : m_hModule(state.hModule), m_hResource(state.hResource), m_bSystem(bSystem), m_pNextDLL(g_firstLibrary) {
    g_firstLibrary = this;
}

CDynLinkLibrary::~CDynLinkLibrary() {
    // Walking the links rather than the records lets the head be removed like any other.
    for (CDynLinkLibrary** link = &g_firstLibrary; *link != nullptr; link = &(*link)->m_pNextDLL) {
        if (*link == this) {
            *link = m_pNextDLL;
            break;
        }
    }
}

CDynLinkLibrary* AfxGetFirstDynLinkLibrary() { return g_firstLibrary; }
