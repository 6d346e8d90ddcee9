// Readable failure messages for class-library values in GoogleTest.
#pragma once

#include <ostream>

#include "platform/classlib/CRect.h"
#include "platform/classlib/CString.h"
#include "platform/windows/TextConversion.h"

// Lets GoogleTest show these values in failure messages: text as quoted UTF-8, a rectangle as
// left, top, right and bottom, a point as (x, y) and a size as [width x height].
inline void PrintTo(const CString& text, std::ostream* os) {
    *os << '"' << winplatform::WideToUtf8(text.GetString()) << '"';
}
inline void PrintTo(const CRect& rect, std::ostream* os) {
    *os << "(" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << ")";
}
inline void PrintTo(const CPoint& point, std::ostream* os) { *os << "(" << point.x << ", " << point.y << ")"; }
inline void PrintTo(const CSize& size, std::ostream* os) { *os << "[" << size.cx << " x " << size.cy << "]"; }
