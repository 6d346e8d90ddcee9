// CComBSTR: the owning BSTR wrapper.
#include "platform/com/CComBSTR.h"

#include <memory>
#include <utility>

namespace {

// Keeps one BSTR per object and frees it exactly when it is replaced, emptied or destroyed. Copies
// are made by stored length, so embedded nulls survive, and a null string stays null. Assignments
// build the new string first and pass it to Attach, which frees the old one. Moves and Detach hand
// the pointer over and leave null behind.
BSTR CopyOf(BSTR text) { return text == nullptr ? nullptr : SysAllocStringLen(text, SysStringLen(text)); }

}  // namespace

CComBSTR::CComBSTR(const wchar_t* text) : m_str(SysAllocString(text)) {}
CComBSTR::CComBSTR(std::wstring_view text) : m_str(korvath::com::AllocBstr(text)) {}
CComBSTR::CComBSTR(const OLECHAR* text) : m_str(SysAllocString(text)) {}
CComBSTR::CComBSTR(const CComBSTR& other) : m_str(CopyOf(other.m_str)) {}
CComBSTR::CComBSTR(CComBSTR&& other) noexcept : m_str(std::exchange(other.m_str, nullptr)) {}
CComBSTR::~CComBSTR() { SysFreeString(m_str); }

CComBSTR& CComBSTR::operator=(const CComBSTR& other) {
    if (this != std::addressof(other)) Attach(CopyOf(other.m_str));
    return *this;
}

CComBSTR& CComBSTR::operator=(CComBSTR&& other) noexcept {
    // Needs std::addressof: a plain & on other would call the overloaded operator and free its
    // string.
    if (this != std::addressof(other)) Attach(std::exchange(other.m_str, nullptr));
    return *this;
}

CComBSTR& CComBSTR::operator=(const wchar_t* text) {
    Attach(SysAllocString(text));
    return *this;
}

CComBSTR& CComBSTR::operator=(std::wstring_view text) {
    Attach(korvath::com::AllocBstr(text));
    return *this;
}

CComBSTR& CComBSTR::operator=(const OLECHAR* text) {
    // Copy first: text may be our own string.
    Attach(SysAllocString(text));
    return *this;
}

BSTR* CComBSTR::operator&() {
    Empty();
    return &m_str;
}

BSTR CComBSTR::Copy() const { return CopyOf(m_str); }

HRESULT CComBSTR::CopyTo(BSTR* out) const {
    if (out == nullptr) return E_POINTER;
    *out = CopyOf(m_str);
    // A null copy means failure only if there was something to copy.
    return (*out == nullptr && m_str != nullptr) ? E_OUTOFMEMORY : S_OK;
}

void CComBSTR::Attach(BSTR text) {
    // Without this test, attaching the string already held would free it and keep a dangling
    // pointer.
    if (text == m_str) return;
    SysFreeString(m_str);
    m_str = text;
}

BSTR CComBSTR::Detach() { return std::exchange(m_str, nullptr); }

void CComBSTR::Empty() {
    SysFreeString(m_str);
    m_str = nullptr;
}

bool CComBSTR::operator==(const CComBSTR& other) const {
    const UINT length = Length();
    // Null has length 0, so it equals an empty string and the loop never reads through null.
    if (length != other.Length()) return false;
    for (UINT i = 0; i < length; ++i)
        if (m_str[i] != other.m_str[i]) return false;
    return true;
}

bool CComBSTR::operator==(const wchar_t* text) const {
    if (text == nullptr) return Length() == 0;
    return ToWString() == text;
}
