// Feature type codes and host feature names.
#include "modeler/HostFeatureHelpers.h"

#include "platform/com/Bstr.h"
#include "platform/com/CComPtr.h"

namespace {

/// text = what the host's string query gives (emptied first); 1 when not empty.
template <class Query>
int ReadFeatureText(IFeature* feature, CString& text, Query query) {
    // Emptied before the null test, so no failure path leaves an earlier feature's text behind.
    text.Empty();
    if (feature == nullptr) return 0;
    BSTR value = nullptr;
    if (SUCCEEDED(query(feature, &value)) && value != nullptr) text = CString(korvath::com::BstrToWString(value).c_str());
    // The string belongs to this function and is freed after its text has been copied.
    // SysFreeString accepts null, so the failure paths need no test of their own.
    SysFreeString(value);
    return text.IsEmpty() ? 0 : 1;
}

} // namespace

int GetFeatureTypeMaterialFlag(int type, int& adds) {
    switch (type) {
    case 1:
    case 5:
    case 9:
    case 10:
    case 11:
    case 12:
    case 14:
        adds = 1;
        return 1;
    case 2:
    case 6:
    case 7:
    case 8:
        adds = 0;
        return 1;
    default:
        return 0;
    }
}

int GetFeatureTypeName(IFeature*& feature, CString& text) {
    return ReadFeatureText(feature, text, [](IFeature* f, BSTR* value) { return f->GetTypeName(value); });
}

int GetFeatureName(IFeature*& feature, CString& text) {
    return ReadFeatureText(feature, text, [](IFeature* f, BSTR* value) { return f->GetName(value); });
}

int IsSameFeature(IFeature*& a, IFeature*& b) {
    if (a == nullptr || b == nullptr) return 0;
    if (a == b) return 1;
    // Unequal pointers may still be two interfaces of one COM object, so the identity of the
    // objects is compared, which CComPtr does through their IUnknown pointers.
    return CComPtr<IFeature>(a).IsEqualObject(b) ? 1 : 0;
}
