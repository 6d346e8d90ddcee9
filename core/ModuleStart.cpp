// The main library's start when the loader loads it, and its end when it is unloaded.
#include "core/ModuleStart.h"

#include "platform/classlib/CDynLinkLibrary.h"

namespace {

AFX_EXTENSION_MODULE g_korvaxFuncModule;
CDynLinkLibrary* g_pDynLinkLibrary = nullptr;

} // namespace

BOOL DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
    if (dwReason == DLL_PROCESS_ATTACH) {
        if (!AfxInitExtensionModule(g_korvaxFuncModule, hInstance)) return 0;
        if (g_pDynLinkLibrary == nullptr) g_pDynLinkLibrary = new CDynLinkLibrary(g_korvaxFuncModule);
    } else if (dwReason == DLL_PROCESS_DETACH) {
        delete g_pDynLinkLibrary;
        g_pDynLinkLibrary = nullptr;
        AfxTermExtensionModule(g_korvaxFuncModule);
    }
    return 1;
}
