// CComVariant: the self-clearing VARIANT.
#include "platform/com/CComVariant.h"

#include "platform/com/ComInterfaces.h"
#include "platform/com/SafeArray.h"

#include <cstring>
#include <memory>

// Each constructor starts with VariantInit, then sets the type tag and the matching union member,
// so the tag describes what is stored. Strings, arrays and interface references are owned:
// constructors copy or AddRef them, and the destructor gives them back through Clear. Copying goes
// through VariantCopy, while moves, Attach and Detach transfer the raw bits and reset the giver,
// so one owner remains.
CComVariant::CComVariant(bool value) {
    VariantInit(this);
    vt = VT_BOOL;
    // VARIANT_TRUE is -1, not 1, so the bool is mapped explicitly instead of being cast.
    boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

CComVariant::CComVariant(SHORT value) {
    VariantInit(this);
    vt = VT_I2;
    iVal = value;
}

CComVariant::CComVariant(int value) {
    VariantInit(this);
    vt = VT_I4;
    lVal = value;
}

CComVariant::CComVariant(double value) {
    VariantInit(this);
    vt = VT_R8;
    dblVal = value;
}

CComVariant::CComVariant(const wchar_t* text) {
    VariantInit(this);
    vt = VT_BSTR;
    bstrVal = SysAllocString(text);
}

CComVariant::CComVariant(std::wstring_view text) {
    VariantInit(this);
    vt = VT_BSTR;
    bstrVal = korvath::com::AllocBstr(text);
}

CComVariant::CComVariant(const OLECHAR* text) {
    VariantInit(this);
    vt = VT_BSTR;
    bstrVal = SysAllocString(text);
}

CComVariant::CComVariant(const CComBSTR& text) {
    VariantInit(this);
    vt = VT_BSTR;
    bstrVal = text.Copy();
}

CComVariant::CComVariant(IDispatch* object) {
    VariantInit(this);
    vt = VT_DISPATCH;
    pdispVal = object;
    // This reference is balanced by the VariantClear in the destructor.
    if (object != nullptr) object->AddRef();
}

CComVariant::CComVariant(IUnknown* object) {
    VariantInit(this);
    vt = VT_UNKNOWN;
    punkVal = object;
    if (object != nullptr) object->AddRef();
}

CComVariant::CComVariant(SAFEARRAY* array) {
    VariantInit(this);
    VARTYPE elementType = VT_EMPTY;
    SAFEARRAY* copy = nullptr;
    // A failed copy leaves the variant empty rather than holding a borrowed array.
    if (SUCCEEDED(SafeArrayGetVartype(array, &elementType)) && SUCCEEDED(SafeArrayCopy(array, &copy))) {
        // The tag is set only once both calls have succeeded. An array of VT_BSTR (8) gets
        // VT_ARRAY (0x2000) | 8 = 0x2008.
        vt = VT_ARRAY | elementType;
        parray = copy;
    }
}

CComVariant::CComVariant(const VARIANT& other) {
    // VariantCopy clears its destination first, so the tag must be valid before the call; a
    // garbage tag could make it free a garbage pointer.
    VariantInit(this);
    VariantCopy(this, &other);
}

CComVariant::CComVariant(CComVariant&& other) noexcept {
    // The cast assigns only the VARIANT base. A plain *this = other would choose the copying
    // operator=, because a named rvalue reference is an lvalue.
    static_cast<tagVARIANT&>(*this) = other;
    VariantInit(&other);
}

CComVariant& CComVariant::operator=(const CComVariant& other) {
    VariantCopy(this, &other);
    return *this;
}

CComVariant& CComVariant::operator=(CComVariant&& other) noexcept {
    // Without this test a self-move would free the content and end up empty.
    if (this != std::addressof(other)) {
        Clear();
        static_cast<tagVARIANT&>(*this) = other;
        VariantInit(&other);
    }
    return *this;
}

CComVariant& CComVariant::operator=(const VARIANT& other) {
    VariantCopy(this, &other);
    return *this;
}

HRESULT CComVariant::Attach(VARIANT* source) {
    if (source == nullptr) return E_INVALIDARG;
    if (source == this) return S_OK;
    // Clearing comes before the overwrite, which would otherwise leak the old content. If it
    // fails, source is untouched and still owns its content.
    const HRESULT hr = Clear();
    if (FAILED(hr)) return hr;
    static_cast<tagVARIANT&>(*this) = *source;
    VariantInit(source);
    return S_OK;
}

HRESULT CComVariant::Detach(VARIANT* target) {
    if (target == nullptr) return E_POINTER;
    if (target == this) return S_OK;
    // target must already be an initialised VARIANT, since its old content is freed here.
    const HRESULT hr = VariantClear(target);
    if (FAILED(hr)) return hr;
    *target = *this;
    VariantInit(this);
    return S_OK;
}

HRESULT CComVariant::ChangeType(VARTYPE type, const VARIANT* source) {
    return VariantChangeType(this, source != nullptr ? source : this, 0, type);
}

bool CComVariant::operator==(const CComVariant& other) const {
    if (vt != other.vt) return false;
    // By-reference values compare by address, and this test precedes the array test because a tag
    // may carry both flags.
    if (vt & VT_BYREF) return byref == other.byref;
    // Arrays compare by identity, so a variant and its deep copy are unequal.
    if (vt & VT_ARRAY) return parray == other.parray;
    switch (vt) {
        case VT_EMPTY:
        case VT_NULL: return true;
        case VT_I2: return iVal == other.iVal;
        case VT_I4: return lVal == other.lVal;
        case VT_R8: return dblVal == other.dblVal;
        case VT_BOOL: return boolVal == other.boolVal;
        case VT_BSTR: {
            const UINT length = SysStringLen(bstrVal);
            // Comparing by length takes in embedded nulls, and a null BSTR equals an empty one.
            // Three characters compare as 6 bytes.
            return length == SysStringLen(other.bstrVal) &&
                   (length == 0 || std::memcmp(bstrVal, other.bstrVal, length * sizeof(OLECHAR)) == 0);
        }
        case VT_DISPATCH: return pdispVal == other.pdispVal;
        case VT_UNKNOWN: return punkVal == other.punkVal;
        // Types without a case compare unequal, even to themselves.
        default: return false;
    }
}
