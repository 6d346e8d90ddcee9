// FRAttribSet and FRObject.
#include "platform/engine/FRObject.h"

int FRAttribSet::AddValue(const char* name, std::int64_t value) {
    // Must come before the map access, which builds a std::string key from name; that is undefined
    // for null.
    if (name == nullptr) return 0;
    m_values[name] = value;
    return 1;
}

int FRAttribSet::GetValue(const char* name, std::int64_t& value) const {
    if (name == nullptr) return 0;
    const auto found = m_values.find(name);
    if (found == m_values.end()) return 0;
    value = found->second;
    return 1;
}

int FRAttribSet::RemoveValue(const char* name) {
    if (name == nullptr) return 0;
    return m_values.erase(name) > 0 ? 1 : 0;
}

// The attribute values go with the record, but an object whose address one holds is not freed.
FRObject::~FRObject() = default;
