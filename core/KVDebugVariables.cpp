// The named debug switch table. Entries and cells are made on first registration and live as
// long as the library: the whole process, unless the library is unloaded before it ends.
#include "core/KVDebugVariables.h"

#include <array>
#include <memory>

namespace {

struct SwitchTable {
    std::array<KVDebugVariableEntry*, KV_MAX_DEBUG_VARIABLES> slots{};
    std::vector<std::unique_ptr<KVDebugVariableEntry>> entries;
    std::vector<std::unique_ptr<int>> cells;
};

/// Built on first use, so that registrations made by any unit's static initialisation find it.
SwitchTable& Table() {
    static SwitchTable table;
    return table;
}

KVDebugVariableEntry* Find(const wchar_t* name) {
    for (KVDebugVariableEntry* entry : Table().slots) {
        if (entry == nullptr) break;
        if (entry->m_strName == name) return entry;
    }
    return nullptr;
}

} // namespace

int* RegisterDebugVariable(const wchar_t* name) {
    const wchar_t* text = name != nullptr ? name : L"";
    SwitchTable& table = Table();
    int* cell = table.cells.emplace_back(std::make_unique<int>(0)).get();
    if (KVDebugVariableEntry* entry = Find(text)) {
        entry->m_Cells.push_back(cell);
        return cell;
    }
    for (KVDebugVariableEntry*& slot : table.slots) {
        if (slot != nullptr) continue;
        slot = table.entries.emplace_back(new KVDebugVariableEntry{CString(text), {cell}}).get();
        return cell;
    }
    // A full table refuses the name; the cell stays 0.
    return cell;
}

KVDebugVariableEntry* const* GetDebugVariableTable() { return Table().slots.data(); }

int SetDebugVariable(const wchar_t* name, int value) {
    KVDebugVariableEntry* entry = Find(name != nullptr ? name : L"");
    if (entry == nullptr) return 0;
    for (int* cell : entry->m_Cells) *cell = value;
    return 1;
}
