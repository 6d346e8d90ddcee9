// CMapStringToOb: a map from case-sensitive string keys to CObject pointers. The map does
// not own the objects. Iteration follows insertion order.
#pragma once

#include <string>

#include "platform/classlib/CObject.h"
#include "platform/classlib/CString.h"
#include "platform/classlib/detail/OrderedMap.h"

class CMapStringToOb : public CObject {
    DECLARE_DYNAMIC(CMapStringToOb)
public:
    /// The block size is accepted for compatibility.
    explicit CMapStringToOb(INT_PTR nBlockSize = 10) { (void)nBlockSize; }

    INT_PTR GetCount() const { return m_map.Count(); }
    INT_PTR GetSize() const { return m_map.Count(); }
    BOOL IsEmpty() const { return m_map.Count() == 0 ? TRUE : FALSE; }

    BOOL Lookup(LPCTSTR key, CObject*& rValue) const {
        auto* assoc = m_map.Find(Key(key));
        if (assoc == nullptr) return FALSE;
        rValue = assoc->value;
        return TRUE;
    }
    /// The value of the key, added as null when the key is new.
    CObject*& operator[](LPCTSTR key) { return m_map.FindOrAdd(Key(key))->value; }
    void SetAt(LPCTSTR key, CObject* newValue) { m_map.FindOrAdd(Key(key))->value = newValue; }
    BOOL RemoveKey(LPCTSTR key) { return m_map.Remove(Key(key)) ? TRUE : FALSE; }
    void RemoveAll() { m_map.Clear(); }

    POSITION GetStartPosition() const { return m_map.Start(); }
    void GetNextAssoc(POSITION& rNextPosition, CString& rKey, CObject*& rValue) const {
        const auto& assoc = m_map.Next(rNextPosition);
        rKey = CString(std::wstring_view(assoc.key));
        rValue = assoc.value;
    }

private:
    static std::wstring Key(LPCTSTR key) { return key != nullptr ? std::wstring(key) : std::wstring(); }

    classlib::detail::OrderedMap<std::wstring, CObject*> m_map;
};
