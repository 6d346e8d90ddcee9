// CComBSTR: owns one BSTR and frees it when it goes, so a string handed to or taken from a COM
// call is freed on every path.
#pragma once

#include "platform/com/Bstr.h"

#include <cstddef>
#include <string>
#include <string_view>

class CComBSTR {
public:
    BSTR m_str = nullptr;

    CComBSTR() = default;
    CComBSTR(const wchar_t* text);
    CComBSTR(std::wstring_view text);
    CComBSTR(const std::wstring& text) : CComBSTR(std::wstring_view(text)) {}
    CComBSTR(const OLECHAR* text);
    CComBSTR(const CComBSTR& other);
    CComBSTR(CComBSTR&& other) noexcept;
    ~CComBSTR();

    CComBSTR& operator=(const CComBSTR& other);
    CComBSTR& operator=(CComBSTR&& other) noexcept;
    CComBSTR& operator=(const wchar_t* text);
    CComBSTR& operator=(std::wstring_view text);
    CComBSTR& operator=(const std::wstring& text) { return *this = std::wstring_view(text); }
    CComBSTR& operator=(const OLECHAR* text);

    operator BSTR() const { return m_str; }
    /// For an out parameter: frees the string held, then gives the address to fill. An in/out
    /// parameter takes &m_str instead.
    BSTR* operator&();

    /// A new BSTR with the same content (embedded nulls kept); the caller frees it.
    BSTR Copy() const;
    /// Stores a copy in *out; E_POINTER for null, E_OUTOFMEMORY when the copy fails.
    HRESULT CopyTo(BSTR* out) const;
    /// Takes ownership of text, freeing what was held.
    void Attach(BSTR text);
    /// Gives up ownership: the caller frees the result.
    BSTR Detach();
    void Empty();

    UINT Length() const { return SysStringLen(m_str); }
    UINT ByteLength() const { return SysStringByteLen(m_str); }
    bool operator!() const { return m_str == nullptr; }

    std::wstring ToWString() const { return korvath::com::BstrToWString(m_str); }

    /// Content comparison; a null string equals the empty one.
    bool operator==(const CComBSTR& other) const;
    bool operator==(const wchar_t* text) const;
    bool operator==(std::nullptr_t) const { return m_str == nullptr; }
};
