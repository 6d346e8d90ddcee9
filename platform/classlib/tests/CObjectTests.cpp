// Run-time class information across a three-level hierarchy, creation by record, and the
// class library's exceptions.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/classlib/CException.h"
#include "platform/classlib/CObject.h"

namespace {

// Builds a small class tree, with Polygon and Circle under Shape and Square under Polygon, and
// checks the runtime records that the macros attach to it. Each record points to that of its base,
// and kind tests follow those links upward from the object's own class. Classes declared with
// DYNCREATE can also be made from their record, while those with DYNAMIC only identify themselves.
class Shape : public CObject {
    DECLARE_DYNAMIC(Shape)
};
class Polygon : public Shape {
    DECLARE_DYNCREATE(Polygon)
public:
    int corners = 3;
};
class Square : public Polygon {
    DECLARE_DYNCREATE(Square)
public:
    // Polygon's initializer sets corners to 3 before this body runs, so a 4 read later proves that
    // Square's own constructor was used.
    Square() { corners = 4; }
};
class Circle : public Shape {
    DECLARE_DYNAMIC(Circle)
};

// The second argument must be the direct base, as it becomes the record's base link, and each
// macro must match the DECLARE form used in the class.
IMPLEMENT_DYNAMIC(Shape, CObject)
IMPLEMENT_DYNCREATE(Polygon, Shape)
IMPLEMENT_DYNCREATE(Square, Polygon)
IMPLEMENT_DYNAMIC(Circle, Shape)

TEST(ClasslibRuntimeClass, KindFollowsTheHierarchyUpwardOnly) {
    Square square;
    // Looking through a CObject reference shows that the answer depends on the object's real
    // class, not on the static type.
    const CObject& object = square;
    EXPECT_STREQ(object.GetRuntimeClass()->m_lpszClassName, "Square");
    EXPECT_TRUE(object.IsKindOf(RUNTIME_CLASS(Square)));
    EXPECT_TRUE(object.IsKindOf(RUNTIME_CLASS(Polygon)));
    EXPECT_TRUE(object.IsKindOf(RUNTIME_CLASS(Shape)));
    EXPECT_TRUE(object.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(object.IsKindOf(RUNTIME_CLASS(Circle)));

    Polygon polygon;
    EXPECT_FALSE(polygon.IsKindOf(RUNTIME_CLASS(Square))) << "a base is not of its derived kind";
    EXPECT_FALSE(polygon.IsKindOf(nullptr));
    Circle circle;
    EXPECT_TRUE(circle.IsKindOf(RUNTIME_CLASS(Shape)));
    // The walk from Circle passes Shape and CObject and never meets its sibling Polygon.
    EXPECT_FALSE(circle.IsKindOf(RUNTIME_CLASS(Polygon)));
}

TEST(ClasslibRuntimeClass, RecordsNameTheirBaseAndSize) {
    const CRuntimeClass* square = RUNTIME_CLASS(Square);
    EXPECT_EQ(square->m_pBaseClass, RUNTIME_CLASS(Polygon));
    EXPECT_EQ(RUNTIME_CLASS(Polygon)->m_pBaseClass, RUNTIME_CLASS(Shape));
    EXPECT_EQ(RUNTIME_CLASS(Shape)->m_pBaseClass, RUNTIME_CLASS(CObject));
    // The null base of CObject is what ends the upward walk.
    EXPECT_EQ(RUNTIME_CLASS(CObject)->m_pBaseClass, nullptr);
    EXPECT_EQ(square->m_nObjectSize, static_cast<int>(sizeof(Square)));
    EXPECT_EQ(square->m_wSchema, 0xFFFFu);
    EXPECT_TRUE(square->IsDerivedFrom(RUNTIME_CLASS(Shape)));
    EXPECT_FALSE(RUNTIME_CLASS(Shape)->IsDerivedFrom(RUNTIME_CLASS(Square)));
}

TEST(ClasslibRuntimeClass, OnlyCreatableClassesAreCreatedByRecord) {
    // The caller owns the object that CreateObject returns, hence the unique_ptr.
    std::unique_ptr<CObject> created(RUNTIME_CLASS(Square)->CreateObject());
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->IsKindOf(RUNTIME_CLASS(Square)));
    EXPECT_EQ(static_cast<Square*>(created.get())->corners, 4);
    EXPECT_EQ(RUNTIME_CLASS(Circle)->CreateObject(), nullptr);
    EXPECT_EQ(RUNTIME_CLASS(CObject)->CreateObject(), nullptr);
}

TEST(ClasslibExceptions, InvalidArgumentIsAClassLibraryAndStandardException) {
    try {
        AfxThrowInvalidArgException();
        // Without this line the test would pass when nothing is thrown, since the handler would
        // simply be skipped.
        FAIL() << "nothing thrown";
    } catch (CException& e) {
        EXPECT_TRUE(e.IsKindOf(RUNTIME_CLASS(CInvalidArgException)));
        EXPECT_NE(std::strlen(e.what()), 0u);
    }
    EXPECT_THROW(AfxThrowUserException(), std::exception);
}

} // namespace
