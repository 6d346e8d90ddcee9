// The current resource module: where dialog templates, strings and bitmaps are looked up.
#pragma once

#include "platform/classlib/AfxDefs.h"

/// The module resources are taken from; null until a module is made current.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);
