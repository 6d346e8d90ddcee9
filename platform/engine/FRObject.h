// FRObject, the base of the engine's result records, and FRAttribSet, the named 64-bit values a
// caller hangs on a record (such as the address of a record of its own) for as long as the
// record lives.
#pragma once

#include "platform/engine/AFRDefs.h"

#include <cstdint>
#include <map>
#include <string>

class AFR_API FRAttribSet {
public:
    /// Sets the value of name, replacing one it had; 0 for a null name, else 1.
    int AddValue(const char* name, std::int64_t value);
    /// 1 with the value of name; 0, value untouched, when name has none.
    int GetValue(const char* name, std::int64_t& value) const;
    /// 1 when name had a value, which is gone now; else 0.
    int RemoveValue(const char* name);

private:
    std::map<std::string, std::int64_t> m_values;
};

class AFR_API FRObject {
public:
    FRObject() = default;
    FRObject(const FRObject&) = delete;
    FRObject& operator=(const FRObject&) = delete;
    virtual ~FRObject();

    /// The record's own attribute set; it lives as long as the record.
    FRAttribSet* GetAttrib() { return &m_attributes; }
    const FRAttribSet* GetAttrib() const { return &m_attributes; }

private:
    FRAttribSet m_attributes;
};
