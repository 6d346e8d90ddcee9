// CMap: the class library's map template from keys to values, with iteration in insertion
// order. It frees neither keys nor values.
#pragma once

#include "platform/classlib/CObject.h"
#include "platform/classlib/detail/OrderedMap.h"

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
public:
    /// The block size is accepted for compatibility.
    explicit CMap(INT_PTR nBlockSize = 10) { (void)nBlockSize; }

    INT_PTR GetCount() const { return m_map.Count(); }
    INT_PTR GetSize() const { return m_map.Count(); }
    BOOL IsEmpty() const { return m_map.Count() == 0 ? TRUE : FALSE; }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
        auto* assoc = m_map.Find(key);
        if (assoc == nullptr) return FALSE;
        rValue = assoc->value;
        return TRUE;
    }
    /// The value of the key, added value-initialised when the key is new.
    VALUE& operator[](ARG_KEY key) { return m_map.FindOrAdd(key)->value; }
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { m_map.FindOrAdd(key)->value = newValue; }
    BOOL RemoveKey(ARG_KEY key) { return m_map.Remove(key) ? TRUE : FALSE; }
    void RemoveAll() { m_map.Clear(); }

    POSITION GetStartPosition() const { return m_map.Start(); }
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
        const auto& assoc = m_map.Next(rNextPosition);
        rKey = assoc.key;
        rValue = assoc.value;
    }

private:
    classlib::detail::OrderedMap<KEY, VALUE> m_map;
};
