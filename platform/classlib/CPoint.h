// CPoint: a point (x, y) over the Windows POINT record.
#pragma once

#include "platform/classlib/CSize.h"

// Adds constructors, in-place moves and arithmetic to POINT without adding any data. The compound
// operators go through Offset and change the point itself, while the binary ones return a new
// value. Subtracting a SIZE gives another point, but subtracting a POINT gives a CSize.
class CPoint : public POINT {
public:
    constexpr CPoint() : POINT{0, 0} {}
    constexpr CPoint(int initX, int initY) : POINT{initX, initY} {}
    constexpr CPoint(POINT initPoint) : POINT(initPoint) {}
    // Explicit, so that an extent does not silently turn into a position where a CPoint is
    // expected.
    constexpr explicit CPoint(SIZE initSize) : POINT{initSize.cx, initSize.cy} {}

    void Offset(int xOffset, int yOffset) { x += xOffset; y += yOffset; }
    void Offset(POINT point) { Offset(point.x, point.y); }
    void Offset(SIZE size) { Offset(size.cx, size.cy); }
    void SetPoint(int newX, int newY) { x = newX; y = newY; }

    constexpr bool operator==(const POINT& other) const { return x == other.x && y == other.y; }
    constexpr bool operator!=(const POINT& other) const { return !(*this == other); }
    void operator+=(SIZE size) { Offset(size); }
    // Negates both parts so that Offset serves both directions: (10, 10) -= (3, 4) calls
    // Offset(-3, -4) and leaves (7, 6).
    void operator-=(SIZE size) { Offset(-size.cx, -size.cy); }
    void operator+=(POINT point) { Offset(point); }
    void operator-=(POINT point) { Offset(-point.x, -point.y); }
    constexpr CPoint operator+(SIZE size) const { return CPoint(x + size.cx, y + size.cy); }
    constexpr CPoint operator-(SIZE size) const { return CPoint(x - size.cx, y - size.cy); }
    constexpr CPoint operator+(POINT point) const { return CPoint(x + point.x, y + point.y); }
    /// The distance between two points, as an extent.
    constexpr CSize operator-(POINT point) const { return CSize(x - point.x, y - point.y); }
    constexpr CPoint operator-() const { return CPoint(-x, -y); }
};
