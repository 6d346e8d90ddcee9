// The current resource module, one per process (the user-interface thread is the only one).
#include "platform/classlib/AfxResource.h"

namespace {
HINSTANCE g_resourceModule = nullptr;
}

HINSTANCE AfxGetResourceHandle() { return g_resourceModule; }

void AfxSetResourceHandle(HINSTANCE module) { g_resourceModule = module; }
