// CString operations.
#include "platform/classlib/CString.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "platform/classlib/AfxResource.h"
#include "platform/classlib/CException.h"
#include "platform/classlib/detail/FormatEngine.h"
#include "platform/windows/ResourceModule.h"
#include "platform/windows/TextConversion.h"

namespace {

// Turns a signed position or count into an offset from 0 to size: with size 5, -3 gives 0 and 9
// gives 5. The negative test must come before the cast, which would turn -3 into a huge number and
// so into 5.
std::size_t ClampIndex(int index, std::size_t size) {
    if (index < 0) return 0;
    return std::min(static_cast<std::size_t>(index), size);
}

// Lets a null pointer stand for empty text throughout the class. The view owns nothing and is good
// only while the caller's text stays in place.
std::wstring_view View(LPCTSTR text) { return text != nullptr ? std::wstring_view(text) : std::wstring_view(); }

int Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

bool IsIn(wchar_t ch, std::wstring_view set) { return set.find(ch) != std::wstring_view::npos; }

} // namespace

CString::CString(LPCTSTR text) : m_text(View(text)) {}

// Copies exactly length characters without looking for a terminator, so the text must hold at
// least that many.
CString::CString(LPCTSTR text, int length) {
    if (text != nullptr && length > 0) m_text.assign(text, static_cast<std::size_t>(length));
}

CString::CString(const char* utf8) {
    if (utf8 != nullptr) m_text = winplatform::Utf8ToWide(utf8);
}

CString::CString(wchar_t ch, int repeat) {
    if (repeat > 0) m_text.assign(static_cast<std::size_t>(repeat), ch);
}

CString::CString(std::wstring_view text) : m_text(text) {}

CString& CString::operator=(LPCTSTR text) {
    // The text may point into this string.
    std::wstring copy(View(text));
    m_text.swap(copy);
    return *this;
}

CString& CString::operator=(wchar_t ch) {
    m_text.assign(1, ch);
    return *this;
}

// Valid positions run from 0 to length - 1; the position of the terminator throws as well.
wchar_t CString::GetAt(int index) const {
    if (index < 0 || index >= GetLength()) AfxThrowInvalidArgException();
    return m_text[static_cast<std::size_t>(index)];
}

void CString::SetAt(int index, wchar_t ch) {
    if (index < 0 || index >= GetLength()) AfxThrowInvalidArgException();
    m_text[static_cast<std::size_t>(index)] = ch;
}

// Orders by character value, not by language rules. The view is made from c_str(), so this string
// counts only up to its first zero character.
int CString::Compare(LPCTSTR other) const { return Sign(View(m_text.c_str()).compare(View(other))); }

// Lowers and compares one character at a time. When the common part is equal the shorter text
// comes first: "abc" against "ABCD" matches for three characters and then gives -1.
int CString::CompareNoCase(LPCTSTR other) const {
    std::wstring_view a(m_text);
    std::wstring_view b = View(other);
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto ca = static_cast<wint_t>(std::towlower(static_cast<wint_t>(a[i])));
        auto cb = static_cast<wint_t>(std::towlower(static_cast<wint_t>(b[i])));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

CString& CString::operator+=(const CString& other) {
    m_text += other.m_text;
    return *this;
}

CString& CString::operator+=(LPCTSTR text) {
    Append(text);
    return *this;
}

CString& CString::operator+=(wchar_t ch) {
    m_text.push_back(ch);
    return *this;
}

void CString::Append(LPCTSTR text) {
    // The text may lie inside this string, whose storage can move as it grows, so it is copied
    // first.
    std::wstring copy(View(text));
    m_text += copy;
}

CString CString::Left(int count) const {
    return CString(std::wstring_view(m_text).substr(0, ClampIndex(count, m_text.size())));
}

// Takes the last count characters: for "hello" and 2 the part starts at 5 - 2 = 3 and gives "lo".
CString CString::Right(int count) const {
    std::size_t n = ClampIndex(count, m_text.size());
    return CString(std::wstring_view(m_text).substr(m_text.size() - n));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
    std::size_t start = ClampIndex(first, m_text.size());
    // The count is cut to what remains after start: Mid(3, 10) of "hello" gives min(5, 2) = 2
    // characters, "lo".
    std::size_t n = std::min(ClampIndex(count, m_text.size()), m_text.size() - start);
    return CString(std::wstring_view(m_text).substr(start, n));
}

int CString::Find(wchar_t ch, int start) const {
    if (start < 0 || start > GetLength()) return -1;
    std::size_t pos = m_text.find(ch, static_cast<std::size_t>(start));
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

// A start equal to the length is allowed. Empty or null sub is found at start itself, so searching
// "abc" from 3 gives 3, not -1.
int CString::Find(LPCTSTR sub, int start) const {
    if (start < 0 || start > GetLength()) return -1;
    std::size_t pos = m_text.find(View(sub), static_cast<std::size_t>(start));
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(wchar_t ch) const {
    std::size_t pos = m_text.rfind(ch);
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(LPCTSTR charSet) const {
    std::wstring_view set = View(charSet);
    if (set.empty()) return -1;
    std::size_t pos = m_text.find_first_of(set);
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int CString::Replace(wchar_t oldChar, wchar_t newChar) {
    int count = 0;
    for (wchar_t& c : m_text) {
        if (c == oldChar) {
            c = newChar;
            ++count;
        }
    }
    return count;
}

// Builds the new text beside the old one, so inserted text is not searched again and hits do not
// overlap. Replacing "aa" by "b" in "aaa" finds one hit at 0, goes on from 2 and gives "ba".
int CString::Replace(LPCTSTR oldText, LPCTSTR newText) {
    std::wstring from(View(oldText));
    std::wstring to(View(newText));
    // An empty search text would match at every position without moving pos, and the loop would
    // not end.
    if (from.empty()) return 0;
    std::wstring result;
    int count = 0;
    std::size_t pos = 0;
    for (std::size_t hit; (hit = m_text.find(from, pos)) != std::wstring::npos; pos = hit + from.size()) {
        result.append(m_text, pos, hit - pos);
        result += to;
        ++count;
    }
    if (count == 0) return 0;
    result.append(m_text, pos, std::wstring::npos);
    m_text.swap(result);
    return count;
}

int CString::Remove(wchar_t ch) {
    auto newEnd = std::remove(m_text.begin(), m_text.end(), ch);
    // std::remove only moves the kept characters forward; what lies behind newEnd is the number
    // removed, and must still be erased.
    int count = static_cast<int>(m_text.end() - newEnd);
    m_text.erase(newEnd, m_text.end());
    return count;
}

// A negative index inserts at the front and one past the end appends. The answer is the new
// length.
int CString::Insert(int index, wchar_t ch) {
    m_text.insert(ClampIndex(index, m_text.size()), 1, ch);
    return GetLength();
}

int CString::Insert(int index, LPCTSTR text) {
    std::wstring copy(View(text));
    m_text.insert(ClampIndex(index, m_text.size()), copy);
    return GetLength();
}

int CString::Delete(int index, int count) {
    // The count is not reduced when a negative index moves to 0, so Delete(-2, 3) removes the
    // first three characters. A count beyond the end stops at the end.
    if (index < 0) index = 0;
    if (count > 0 && index < GetLength()) {
        m_text.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
    }
    return GetLength();
}

CString& CString::MakeUpper() {
    for (wchar_t& c : m_text) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return *this;
}

CString& CString::MakeLower() {
    for (wchar_t& c : m_text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return *this;
}

CString& CString::MakeReverse() {
    std::reverse(m_text.begin(), m_text.end());
    return *this;
}

// With the right end cut first, the erase at the front has less text to shift.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(wchar_t target) { return TrimRight(target).TrimLeft(target); }
CString& CString::Trim(LPCTSTR targets) { return TrimRight(targets).TrimLeft(targets); }

CString& CString::TrimLeft() {
    std::size_t n = 0;
    while (n < m_text.size() && std::iswspace(static_cast<wint_t>(m_text[n]))) ++n;
    m_text.erase(0, n);
    return *this;
}

CString& CString::TrimLeft(wchar_t target) {
    std::size_t n = 0;
    while (n < m_text.size() && m_text[n] == target) ++n;
    m_text.erase(0, n);
    return *this;
}

// Each character in targets counts singly, in any order; null or empty targets remove nothing.
CString& CString::TrimLeft(LPCTSTR targets) {
    std::wstring_view set = View(targets);
    std::size_t n = 0;
    while (n < m_text.size() && IsIn(m_text[n], set)) ++n;
    m_text.erase(0, n);
    return *this;
}

CString& CString::TrimRight() {
    std::size_t n = m_text.size();
    while (n > 0 && std::iswspace(static_cast<wint_t>(m_text[n - 1]))) --n;
    m_text.resize(n);
    return *this;
}

CString& CString::TrimRight(wchar_t target) {
    std::size_t n = m_text.size();
    while (n > 0 && m_text[n - 1] == target) --n;
    m_text.resize(n);
    return *this;
}

CString& CString::TrimRight(LPCTSTR targets) {
    std::wstring_view set = View(targets);
    std::size_t n = m_text.size();
    while (n > 0 && IsIn(m_text[n - 1], set)) --n;
    m_text.resize(n);
    return *this;
}

// Returns the next piece and moves start behind it, skipping empty pieces. For "a,,b" and "," the
// calls give "a" with start 2, then "b" with start 4, then an empty string with start -1. A
// returned token is never empty, so start == -1 marks the end.
CString CString::Tokenize(LPCTSTR delimiters, int& start) const {
    std::wstring_view set = View(delimiters);
    if (start < 0 || start >= GetLength()) {
        start = -1;
        return CString();
    }
    std::size_t first = m_text.find_first_not_of(set, static_cast<std::size_t>(start));
    if (first == std::wstring::npos) {
        start = -1;
        return CString();
    }
    std::size_t last = m_text.find_first_of(set, first);
    if (last == std::wstring::npos) last = m_text.size();
    // Steps over one delimiter. At the end of the text start becomes the length, which makes the
    // next call report the end.
    start = static_cast<int>(last == m_text.size() ? last : last + 1);
    return CString(std::wstring_view(m_text).substr(first, last - first));
}

// Gives direct access to the characters, growing the string with zeros when needed but not
// shrinking it. The padding counts in GetLength until ReleaseBuffer cuts it off, and the pointer
// is lost once another change moves the storage.
LPTSTR CString::GetBuffer(int minLength) {
    if (minLength > GetLength()) m_text.resize(static_cast<std::size_t>(minLength), L'\0');
    return m_text.data();
}

// Sets the length exactly, cutting or padding with zeros; a negative length empties the string.
LPTSTR CString::GetBufferSetLength(int length) {
    m_text.resize(length > 0 ? static_cast<std::size_t>(length) : 0, L'\0');
    return m_text.data();
}

// Ends direct writing. A negative length means the text runs up to its first zero character; a
// given length can shorten the string but not extend it.
void CString::ReleaseBuffer(int newLength) {
    std::size_t length = newLength < 0 ? std::wcslen(m_text.c_str())
                                       : std::min(static_cast<std::size_t>(newLength), m_text.size());
    m_text.resize(length);
}

void CString::Format(LPCTSTR format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormat(LPCTSTR format, ...) {
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
}

void CString::FormatV(LPCTSTR format, va_list args) {
    // The arguments may point into this string: format into a fresh one.
    std::wstring result;
    classlib::detail::AppendFormatV(result, format, args);
    m_text.swap(result);
}

void CString::AppendFormatV(LPCTSTR format, va_list args) {
    // Formatted apart, since an argument may point into m_text, which the append can move.
    std::wstring result;
    classlib::detail::AppendFormatV(result, format, args);
    m_text += result;
}

BOOL CString::LoadString(UINT id) {
    // Cleared first, so a failed load leaves an empty string and not the old text.
    m_text.clear();
    // With no buffer the module hands out its own copy of the text, whatever its length.
    const wchar_t* text = nullptr;
    int length = LoadStringW(AfxGetResourceHandle(), id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || text == nullptr) return FALSE;
    // The length is passed on because string resources are stored by length and need not end in a
    // zero.
    m_text.assign(text, static_cast<std::size_t>(length));
    return TRUE;
}

bool operator==(const CString& a, const CString& b) { return a.str() == b.str(); }
bool operator==(const CString& a, LPCTSTR b) { return a.Compare(b) == 0; }
// The operands are swapped, which does not matter for equality; the ordering operators below must
// turn their sign test round, so a < b becomes b.Compare(a) > 0.
bool operator==(LPCTSTR a, const CString& b) { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) { return !(a == b); }
bool operator!=(const CString& a, LPCTSTR b) { return !(a == b); }
bool operator!=(LPCTSTR a, const CString& b) { return !(a == b); }
bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
bool operator<(const CString& a, LPCTSTR b) { return a.Compare(b) < 0; }
bool operator<(LPCTSTR a, const CString& b) { return b.Compare(a) > 0; }
bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
bool operator>(const CString& a, LPCTSTR b) { return a.Compare(b) > 0; }
bool operator>(LPCTSTR a, const CString& b) { return b.Compare(a) < 0; }
bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
bool operator<=(const CString& a, LPCTSTR b) { return a.Compare(b) <= 0; }
bool operator<=(LPCTSTR a, const CString& b) { return b.Compare(a) >= 0; }
bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
bool operator>=(const CString& a, LPCTSTR b) { return a.Compare(b) >= 0; }
bool operator>=(LPCTSTR a, const CString& b) { return b.Compare(a) <= 0; }

// Works on a copy of the left operand, so neither input changes; the other forms do the same.
CString operator+(const CString& a, const CString& b) {
    CString result(a);
    result += b;
    return result;
}
CString operator+(const CString& a, LPCTSTR b) {
    CString result(a);
    result += b;
    return result;
}
CString operator+(LPCTSTR a, const CString& b) {
    CString result(a);
    result += b;
    return result;
}
CString operator+(const CString& a, wchar_t b) {
    CString result(a);
    result += b;
    return result;
}
CString operator+(wchar_t a, const CString& b) {
    CString result(a);
    result += b;
    return result;
}
