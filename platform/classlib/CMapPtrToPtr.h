// CMapPtrToPtr: a map from pointer keys to pointer values; it frees neither. Iteration
// follows insertion order.
#pragma once

#include "platform/classlib/CObject.h"
#include "platform/classlib/detail/OrderedMap.h"

class CMapPtrToPtr : public CObject {
    DECLARE_DYNAMIC(CMapPtrToPtr)
public:
    /// The block size is accepted for compatibility.
    explicit CMapPtrToPtr(INT_PTR nBlockSize = 10) { (void)nBlockSize; }

    INT_PTR GetCount() const { return m_map.Count(); }
    INT_PTR GetSize() const { return m_map.Count(); }
    BOOL IsEmpty() const { return m_map.Count() == 0 ? TRUE : FALSE; }

    BOOL Lookup(void* key, void*& rValue) const {
        auto* assoc = m_map.Find(key);
        if (assoc == nullptr) return FALSE;
        rValue = assoc->value;
        return TRUE;
    }
    /// The value of the key, added as null when the key is new.
    void*& operator[](void* key) { return m_map.FindOrAdd(key)->value; }
    void SetAt(void* key, void* newValue) { m_map.FindOrAdd(key)->value = newValue; }
    BOOL RemoveKey(void* key) { return m_map.Remove(key) ? TRUE : FALSE; }
    void RemoveAll() { m_map.Clear(); }

    POSITION GetStartPosition() const { return m_map.Start(); }
    void GetNextAssoc(POSITION& rNextPosition, void*& rKey, void*& rValue) const {
        const auto& assoc = m_map.Next(rNextPosition);
        rKey = assoc.key;
        rValue = assoc.value;
    }

private:
    classlib::detail::OrderedMap<void*, void*> m_map;
};
