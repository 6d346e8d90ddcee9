// Reading the view transform of a host view event.
#include "modeler/ViewTransformArray.h"

#include "platform/com/SafeArray.h"

#include <algorithm>

namespace {

// One buffer serves all calls: the next successful read overwrites it, so callers copy what they
// want to keep and never free it.
double g_viewTransform[13] = {};

} // namespace

double* ReadViewTransformArray(const VARIANT& value) {
    SAFEARRAY* array = nullptr;
    if (value.vt == (VT_ARRAY | VT_R8))
        array = value.parray;
    else if (value.vt == (VT_BYREF | VT_ARRAY | VT_R8) && value.pparray != nullptr)
        array = *value.pparray;
    // Any other variant type leaves array null and is turned down here.
    if (array == nullptr || SafeArrayGetDim(array) != 1) return nullptr;
    VARTYPE element = VT_EMPTY;
    if (FAILED(SafeArrayGetVartype(array, &element)) || element != VT_R8) return nullptr;
    LONG lower = 0;
    LONG upper = -1;
    if (FAILED(SafeArrayGetLBound(array, 1, &lower)) || FAILED(SafeArrayGetUBound(array, 1, &upper))) return nullptr;
    // Both bounds are inclusive, so 0 to 12 is just enough. Further elements are ignored.
    if (upper - lower + 1 < 13) return nullptr;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data)) || data == nullptr) return nullptr;
    const double* values = static_cast<const double*>(data);
    std::copy(values, values + 13, g_viewTransform);
    // Ends the access begun by SafeArrayAccessData, which keeps the array locked; the copy must
    // come before it.
    SafeArrayUnaccessData(array);
    return g_viewTransform;
}
