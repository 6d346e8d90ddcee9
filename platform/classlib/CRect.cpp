// CRect operations that are not one-liners.
#include "platform/classlib/CRect.h"

#include <algorithm>

// Finds the overlap and the bounding box of two rectangles, leaving the answer in the object and
// telling whether it is non-empty. The overlap is worked out in a local first, because operator&=
// passes the object itself as an input: (0,0,10,10) and (5,5,20,20) give (5,5,10,10).
BOOL CRect::IntersectRect(const RECT* a, const RECT* b) {
    if (a == nullptr || b == nullptr) {
        SetRectEmpty();
        return FALSE;
    }
    CRect result(std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                 std::min(a->bottom, b->bottom));
    if (result.IsRectEmpty()) {
        SetRectEmpty();
        return FALSE;
    }
    *this = result;
    return TRUE;
}

BOOL CRect::UnionRect(const RECT* a, const RECT* b) {
    CRect first(a);
    CRect second(b);
    // An inverted rectangle counts as empty too, and so does a null pointer, which CRect turns
    // into zeros.
    if (first.IsRectEmpty()) {
        *this = second.IsRectEmpty() ? CRect() : second;
    } else if (second.IsRectEmpty()) {
        *this = first;
    } else {
        *this = CRect(std::min(first.left, second.left), std::min(first.top, second.top),
                      std::max(first.right, second.right), std::max(first.bottom, second.bottom));
    }
    return IsRectEmpty() ? FALSE : TRUE;
}
