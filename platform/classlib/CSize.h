// CSize: an extent (cx, cy) over the Windows SIZE record.
#pragma once

#include "platform/classlib/AfxDefs.h"

// Adds value arithmetic to the Windows SIZE record and no fields of its own. The operators treat
// cx and cy separately and clamp nothing, so an extent may go negative: (5, 3) - (7, 1) gives (-2,
// 2).
class CSize : public SIZE {
public:
    constexpr CSize() : SIZE{0, 0} {}
    constexpr CSize(int initCX, int initCY) : SIZE{initCX, initCY} {}
    constexpr CSize(SIZE initSize) : SIZE(initSize) {}

    constexpr bool operator==(const SIZE& other) const { return cx == other.cx && cy == other.cy; }
    constexpr bool operator!=(const SIZE& other) const { return !(*this == other); }
    void operator+=(SIZE other) { cx += other.cx; cy += other.cy; }
    void operator-=(SIZE other) { cx -= other.cx; cy -= other.cy; }
    constexpr CSize operator+(SIZE other) const { return CSize(cx + other.cx, cy + other.cy); }
    constexpr CSize operator-(SIZE other) const { return CSize(cx - other.cx, cy - other.cy); }
    constexpr CSize operator-() const { return CSize(-cx, -cy); }
};
