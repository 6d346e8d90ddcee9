// The application's settings table: the integer settings that KVAPP registers under "General",
// with their defaults, ranges and the value a start that finds none of them stored uses. The
// options object looks its settings up here to tell a stored value outside its range.
#pragma once

#include "core/KorvaxFuncExport.h"

namespace kvsettings {

struct ApplicationIntegerSetting {
    const wchar_t* name;
    int defaultValue;  ///< the registered default
    int low;           ///< both bounds belong to the range
    int high;
    /// What a start uses and writes back when no hive holds the setting: the default, or the
    /// value that replaces it on a first start.
    int absentValue;
};

/// The integer setting of that name in the application's table; null for any other name.
KORVAXFUNC_API const ApplicationIntegerSetting* FindApplicationIntegerSetting(const wchar_t* name);

} // namespace kvsettings
