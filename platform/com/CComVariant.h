// CComVariant: a VARIANT that clears itself, so a BSTR, an interface reference or an array it
// holds is freed on every path.
#pragma once

#include "platform/com/CComBSTR.h"
#include "platform/com/Variant.h"

#include <string>
#include <string_view>

class CComVariant : public tagVARIANT {
public:
    CComVariant() { VariantInit(this); }
    /// VT_BOOL (VARIANT_TRUE or VARIANT_FALSE). A VARIANT_BOOL value is a SHORT and gives VT_I2.
    CComVariant(bool value);
    CComVariant(SHORT value);
    CComVariant(int value);
    CComVariant(double value);
    /// VT_BSTR copies of the text.
    CComVariant(const wchar_t* text);
    CComVariant(std::wstring_view text);
    CComVariant(const std::wstring& text) : CComVariant(std::wstring_view(text)) {}
    CComVariant(const OLECHAR* text);
    CComVariant(const CComBSTR& text);
    /// VT_DISPATCH / VT_UNKNOWN holding one more reference (a null pointer is allowed).
    CComVariant(IDispatch* object);
    CComVariant(IUnknown* object);
    /// VT_ARRAY | element type, holding a copy of the array.
    CComVariant(SAFEARRAY* array);
    CComVariant(const VARIANT& other);
    CComVariant(const CComVariant& other) : CComVariant(static_cast<const VARIANT&>(other)) {}
    CComVariant(CComVariant&& other) noexcept;
    ~CComVariant() { Clear(); }

    CComVariant& operator=(const CComVariant& other);
    CComVariant& operator=(CComVariant&& other) noexcept;
    CComVariant& operator=(const VARIANT& other);

    HRESULT Clear() { return VariantClear(this); }
    /// Deep copy of source into this VARIANT.
    HRESULT Copy(const VARIANT* source) { return VariantCopy(this, source); }
    /// Takes over source's content without copying; source becomes VT_EMPTY.
    HRESULT Attach(VARIANT* source);
    /// Moves the content into target (cleared first); this VARIANT becomes VT_EMPTY.
    HRESULT Detach(VARIANT* target);
    /// Converts in place, or from source when given.
    HRESULT ChangeType(VARTYPE vt, const VARIANT* source = nullptr);

    /// Same type and equal value: content for strings, identity of the pointer for interfaces.
    bool operator==(const CComVariant& other) const;
};

// Arrays of CComVariant are handed to calls that take VARIANT arrays.
static_assert(sizeof(CComVariant) == sizeof(VARIANT));
