// Points, sizes and rectangles: the rectangle arithmetic and tests with Windows semantics
// (right and bottom lie outside).
#include <gtest/gtest.h>

#include "platform/classlib/tests/TestPrinting.h"

#include "platform/classlib/CRect.h"

namespace {

// Checks the rectangle classes with small literal coordinates whose results can be worked out by
// hand. Several tests carry one rectangle through a chain of in-place changes, so each expected
// value depends on the calls before it and the order of the lines matters. Operators such as & and
// | are checked by their result, while IntersectRect and UnionRect fill the object they are called
// on and also answer whether the result is non-empty.
TEST(ClasslibRect, MeasuresAndCorners) {
    CRect rect(120, 80, 520, 380);
    EXPECT_EQ(rect.Width(), 400);
    EXPECT_EQ(rect.Height(), 300);
    EXPECT_EQ(rect.Size(), CSize(400, 300));
    EXPECT_EQ(rect.TopLeft(), CPoint(120, 80));
    EXPECT_EQ(rect.BottomRight(), CPoint(520, 380));
    EXPECT_EQ(rect.CenterPoint(), CPoint(320, 230));
    // The middle of -3 and 0 is -1.5, which is cut toward zero to -1; rounding down would give -2.
    EXPECT_EQ(CRect(-3, -3, 0, 0).CenterPoint(), CPoint(-1, -1));
    EXPECT_EQ(CRect(CPoint(1, 2), CSize(3, 4)), CRect(1, 2, 4, 6));
}

TEST(ClasslibRect, EmptyAndNullAreDifferentTests) {
    // Empty means no positive width or height, null means that all four edges are zero. The third
    // row has width 0 - 10 = -10, so it is empty but not null.
    struct Case {
        CRect rect;
        BOOL empty;
        BOOL null;
    } cases[] = {
        {CRect(0, 0, 0, 0), TRUE, TRUE},
        {CRect(5, 5, 5, 10), TRUE, FALSE},
        {CRect(10, 0, 0, 10), TRUE, FALSE},
        {CRect(0, 0, 1, 1), FALSE, FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.rect.IsRectEmpty(), c.empty) << c.rect.left << "," << c.rect.top << "," << c.rect.right;
        EXPECT_EQ(c.rect.IsRectNull(), c.null) << c.rect.left << "," << c.rect.top << "," << c.rect.right;
    }
}

TEST(ClasslibRect, PointsOnTheRightOrBottomEdgeAreOutside) {
    CRect rect(0, 0, 10, 10);
    EXPECT_TRUE(rect.PtInRect(CPoint(0, 0)));
    EXPECT_TRUE(rect.PtInRect(CPoint(9, 9)));
    EXPECT_FALSE(rect.PtInRect(CPoint(10, 5)));
    EXPECT_FALSE(rect.PtInRect(CPoint(5, 10)));
    EXPECT_FALSE(rect.PtInRect(CPoint(-1, 5)));
}

TEST(ClasslibRect, OffsetInflateDeflateAndNormalize) {
    CRect rect(0, 0, 10, 20);
    rect.OffsetRect(5, -5);
    EXPECT_EQ(rect, CRect(5, -5, 15, 15));
    // This undoes the first offset, giving (0, 0, 10, 20) again, and the inflation then moves
    // every edge outward by 2 or 3.
    rect.OffsetRect(CSize(-5, 5));
    rect.InflateRect(2, 3);
    EXPECT_EQ(rect, CRect(-2, -3, 12, 23));
    rect.DeflateRect(2, 3);
    EXPECT_EQ(rect, CRect(0, 0, 10, 20));
    // With four arguments each edge has its own amount, in the order left, top, right, bottom: 10
    // + 3 = 13 and 20 + 4 = 24.
    rect.InflateRect(1, 2, 3, 4);
    EXPECT_EQ(rect, CRect(-1, -2, 13, 24));
    // Moving keeps the size of 14 by 26, so the far corner becomes (114, 226).
    rect.MoveToXY(100, 200);
    EXPECT_EQ(rect, CRect(100, 200, 114, 226));

    CRect swapped(10, 20, 0, 5);
    swapped.NormalizeRect();
    EXPECT_EQ(swapped, CRect(0, 5, 10, 20));
    swapped.SetRectEmpty();
    EXPECT_TRUE(swapped.IsRectNull());
    swapped.SetRect(1, 2, 3, 4);
    EXPECT_EQ(swapped, CRect(1, 2, 3, 4));
}

TEST(ClasslibRect, IntersectionAndUnion) {
    CRect a(0, 0, 10, 10);
    CRect b(5, 5, 15, 15);
    EXPECT_EQ(a & b, CRect(5, 5, 10, 10));
    EXPECT_EQ(a | b, CRect(0, 0, 15, 15));
    CRect apart;
    // Rectangles that do not meet answer FALSE and leave a null rectangle as the result.
    EXPECT_FALSE(apart.IntersectRect(&a, CRect(20, 20, 30, 30)));
    EXPECT_TRUE(apart.IsRectNull());
    CRect joined;
    EXPECT_TRUE(joined.UnionRect(&a, CRect(3, 3, 3, 3)));
    EXPECT_EQ(joined, a) << "an empty rectangle takes no part in a union";
}

TEST(ClasslibRect, ConvertsToAndFromTheWindowsRecords) {
    RECT raw{1, 2, 3, 4};
    CRect rect(raw);
    const RECT* back = rect;
    EXPECT_EQ(back->right, 3);
    EXPECT_TRUE(rect.EqualRect(&raw));
    POINT point{7, 8};
    CPoint cpoint(point);
    cpoint.Offset(1, 1);
    EXPECT_EQ(cpoint, CPoint(8, 9));
    // The difference of two points is a size, whereas adding a point to a rectangle, as below,
    // shifts all its edges.
    EXPECT_EQ(cpoint - CPoint(3, 3), CSize(5, 6));
    EXPECT_EQ(CRect(raw) + CPoint(10, 10), CRect(11, 12, 13, 14));
}

} // namespace
