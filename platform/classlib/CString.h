// CString: the class library's wide string, a growing value type with the familiar
// search, edit and printf-style formatting operations.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "platform/classlib/AfxDefs.h"

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString(LPCTSTR text);  // null gives an empty string
    CString(LPCTSTR text, int length);
    CString(const char* utf8);  // narrow text is UTF-8 on this platform
    CString(wchar_t ch, int repeat = 1);
    explicit CString(std::wstring_view text);

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(LPCTSTR text);
    CString& operator=(wchar_t ch);

    // Size and access
    int GetLength() const { return static_cast<int>(m_text.size()); }
    BOOL IsEmpty() const { return m_text.empty() ? TRUE : FALSE; }
    void Empty() { m_text.clear(); }
    /// Throws CInvalidArgException for an index outside the string.
    wchar_t GetAt(int index) const;
    void SetAt(int index, wchar_t ch);
    wchar_t operator[](int index) const { return GetAt(index); }
    operator LPCTSTR() const { return m_text.c_str(); }
    LPCTSTR GetString() const { return m_text.c_str(); }
    const std::wstring& str() const { return m_text; }

    // Comparison: Compare is ordinal, CompareNoCase folds case character by character.
    int Compare(LPCTSTR other) const;
    int CompareNoCase(LPCTSTR other) const;

    // Concatenation
    CString& operator+=(const CString& other);
    CString& operator+=(LPCTSTR text);
    CString& operator+=(wchar_t ch);
    void Append(LPCTSTR text);
    void AppendChar(wchar_t ch) { m_text.push_back(ch); }

    // Extraction: counts and positions are clamped to the string.
    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;

    // Searching: -1 when nothing is found.
    int Find(wchar_t ch, int start = 0) const;
    int Find(LPCTSTR sub, int start = 0) const;
    int ReverseFind(wchar_t ch) const;
    int FindOneOf(LPCTSTR charSet) const;

    // Editing
    /// Replaces every occurrence; returns how many were replaced.
    int Replace(wchar_t oldChar, wchar_t newChar);
    int Replace(LPCTSTR oldText, LPCTSTR newText);
    /// Removes every occurrence of the character; returns how many were removed.
    int Remove(wchar_t ch);
    /// Inserts at the index (clamped); returns the new length.
    int Insert(int index, wchar_t ch);
    int Insert(int index, LPCTSTR text);
    /// Deletes up to count characters from the index; returns the new length.
    int Delete(int index, int count = 1);
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    CString& Trim();
    CString& Trim(wchar_t target);
    CString& Trim(LPCTSTR targets);
    CString& TrimLeft();
    CString& TrimLeft(wchar_t target);
    CString& TrimLeft(LPCTSTR targets);
    CString& TrimRight();
    CString& TrimRight(wchar_t target);
    CString& TrimRight(LPCTSTR targets);
    /// The next token delimited by any of the characters, from start on; start moves past it
    /// and becomes -1 (with an empty result) when no token is left.
    CString Tokenize(LPCTSTR delimiters, int& start) const;

    // Direct buffer access: write at most minLength characters (plus terminator), then call
    // ReleaseBuffer.
    LPTSTR GetBuffer(int minLength);
    LPTSTR GetBuffer() { return GetBuffer(0); }
    LPTSTR GetBufferSetLength(int length);
    /// Ends buffer access; -1 takes the length up to the first terminator.
    void ReleaseBuffer(int newLength = -1);

    // Formatting with printf rules over wide strings (%s and %ls wide, %hs narrow, %d, %f,
    // %g, %x, %%...). The result grows as needed.
    void Format(LPCTSTR format, ...);
    void AppendFormat(LPCTSTR format, ...);
    void FormatV(LPCTSTR format, va_list args);
    void AppendFormatV(LPCTSTR format, va_list args);

    /// Loads a string-table text from the current resource module; FALSE (and empty) when
    /// the module has no such string.
    BOOL LoadString(UINT id);

private:
    std::wstring m_text;
};

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, LPCTSTR b);
bool operator==(LPCTSTR a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, LPCTSTR b);
bool operator!=(LPCTSTR a, const CString& b);
bool operator<(const CString& a, const CString& b);
bool operator<(const CString& a, LPCTSTR b);
bool operator<(LPCTSTR a, const CString& b);
bool operator>(const CString& a, const CString& b);
bool operator>(const CString& a, LPCTSTR b);
bool operator>(LPCTSTR a, const CString& b);
bool operator<=(const CString& a, const CString& b);
bool operator<=(const CString& a, LPCTSTR b);
bool operator<=(LPCTSTR a, const CString& b);
bool operator>=(const CString& a, const CString& b);
bool operator>=(const CString& a, LPCTSTR b);
bool operator>=(LPCTSTR a, const CString& b);

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, LPCTSTR b);
CString operator+(LPCTSTR a, const CString& b);
CString operator+(const CString& a, wchar_t b);
CString operator+(wchar_t a, const CString& b);
