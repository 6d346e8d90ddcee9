// Named debug switches: integers, 0 at every start, that developers set at run time from the
// debug dialog and that the code tests when it needs them. A program unit registers each
// switch it tests once, during its static initialisation, and keeps the cell it is given.
// Several units may register one name: each gets a cell of its own, and setting the switch
// writes every cell of the name.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CString.h"

#include <vector>

/// Room of the switch table: the number of distinct names it lists.
inline constexpr int KV_MAX_DEBUG_VARIABLES = 100;

/// One switch of the table: its name and the cells of its registrations, in their order.
struct KVDebugVariableEntry {
    CString m_strName;
    std::vector<int*> m_Cells;
};

/// A new cell (value 0) for the switch name, compared exactly. The first registration of a
/// name enters it in the first free slot. A new name finding the table full is not entered:
/// its cell stays 0, since no dialog can set it.
KORVAXFUNC_API int* RegisterDebugVariable(const wchar_t* name);

/// The table's slots, filled from the first without gaps; an empty slot is null.
KORVAXFUNC_API KVDebugVariableEntry* const* GetDebugVariableTable();

/// Writes the value into every cell of the name; 0 when no slot holds the name, else 1.
KORVAXFUNC_API int SetDebugVariable(const wchar_t* name, int value);
