// Reference counting of ComObject and the CComPtr / CComQIPtr smart pointers.
#include "platform/com/CComPtr.h"
#include "platform/com/ComObject.h"
#include "platform/com/tests/TestObjects.h"

#include <gtest/gtest.h>

using comtest::Cube;
using comtest::IColour;
using comtest::IShape;
using comtest::ISolid;
using comtest::RefCountOf;
using korvath::com::MakeComObject;

namespace {

// Follows the reference count of Cube objects through raw interface calls and then through the
// smart pointers. The fixture's check runs once the locals of a test body are destroyed, so a
// reference too many shows up as a Cube still alive. The expected counts are running totals: each
// depends on the pointers in scope at that line, so adding or moving a holder changes the numbers
// after it. Both groups of tests use the same fixture under different names.
class ComObjectFixture : public testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(Cube::s_alive, 0) << "a reference was leaked or lost"; }
};

using ComObjectCounting = ComObjectFixture;

TEST_F(ComObjectCounting, LastReleaseDeletesTheObject) {
    // A new object starts with a count of zero, so the first AddRef returns 1; objects from
    // MakeComObject already have their first reference.
    Cube* cube = new Cube;
    EXPECT_EQ(cube->AddRef(), 1u);
    EXPECT_EQ(cube->AddRef(), 2u);
    EXPECT_EQ(cube->Release(), 1u);
    EXPECT_EQ(Cube::s_alive, 1);
    EXPECT_EQ(cube->Release(), 0u);
    EXPECT_EQ(Cube::s_alive, 0);
}

TEST_F(ComObjectCounting, QueryAnswersListedInterfacesTheirBasesAndOneIdentity) {
    CComPtr<Cube> cube = MakeComObject<Cube>();
    IUnknown* viaSolid = nullptr;
    IUnknown* viaColour = nullptr;
    ASSERT_EQ(static_cast<ISolid*>(cube)->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&viaSolid)), S_OK);
    ASSERT_EQ(static_cast<IColour*>(cube)->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&viaColour)), S_OK);
    // COM requires a single IUnknown address per object, whichever interface is asked; object
    // comparison relies on it.
    EXPECT_EQ(viaSolid, viaColour);

    IShape* shape = nullptr;
    ASSERT_EQ(viaColour->QueryInterface(&shape), S_OK);
    EXPECT_EQ(shape->Corners(), 8);
    IColour* colour = nullptr;
    ASSERT_EQ(shape->QueryInterface(&colour), S_OK);
    EXPECT_EQ(colour->Rgb(), 0xFF0000);
    // One reference from the smart pointer and four from the successful queries make five.
    EXPECT_EQ(RefCountOf(cube), 5u);
    viaSolid->Release();
    viaColour->Release();
    shape->Release();
    colour->Release();
    EXPECT_EQ(RefCountOf(cube), 1u);
}

TEST_F(ComObjectCounting, FailedQueryLeavesTheOutPointerNullAndTheCountAlone) {
    CComPtr<Cube> cube = MakeComObject<Cube>();
    // A dummy non-null value, so that the null found afterwards must have been written by the
    // failed query.
    IDispatch* dispatch = reinterpret_cast<IDispatch*>(0x1234);
    EXPECT_EQ(cube->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), E_NOINTERFACE);
    EXPECT_EQ(dispatch, nullptr);
    EXPECT_EQ(cube->QueryInterface(IID_IDispatch, nullptr), E_POINTER);
    EXPECT_EQ(RefCountOf(cube), 1u);
}

using SmartPointer = ComObjectFixture;

// Each holder counts once: cube, a and b make three, and the move into c keeps it at three.
// Dropping a leaves two, and base brings it back to three before the block ends.
TEST_F(SmartPointer, CopyMoveAndAssignBalanceReferences) {
    CComPtr<Cube> cube = MakeComObject<Cube>();
    {
        CComPtr<ISolid> a(cube);
        EXPECT_EQ(RefCountOf(cube), 2u);
        CComPtr<ISolid> b = a;
        EXPECT_EQ(RefCountOf(cube), 3u);
        CComPtr<ISolid> c = std::move(b);
        EXPECT_EQ(b.p, nullptr);
        EXPECT_EQ(RefCountOf(cube), 3u);
        c = c.p;  // self-assignment keeps the object alive
        c = static_cast<CComPtr<ISolid>&>(c);
        EXPECT_EQ(RefCountOf(cube), 3u);
        a = nullptr;
        EXPECT_EQ(RefCountOf(cube), 2u);
        CComPtr<IShape> base = c;
        EXPECT_EQ(RefCountOf(cube), 3u);
    }
    EXPECT_EQ(RefCountOf(cube), 1u);

    CComPtr<Cube> other = MakeComObject<Cube>();
    CComPtr<ISolid> holder(cube);
    // Assigning a raw pointer adds a reference to the new object and releases the old one, so the
    // count falls on cube and rises on other.
    holder = other.p;
    EXPECT_EQ(RefCountOf(cube), 1u);
    EXPECT_EQ(RefCountOf(other), 2u);
}

// A callee filling an out parameter with a new reference.
HRESULT GiveShape(Cube* from, IShape** out) { return from->QueryInterface(out); }

// The callee stores a new reference without releasing the old pointer, so taking the address of a
// filled CComPtr must release it first.
TEST_F(SmartPointer, AddressOfReleasesTheHeldReference) {
    CComPtr<Cube> first = MakeComObject<Cube>();
    CComPtr<Cube> second = MakeComObject<Cube>();
    CComPtr<IShape> shape;
    ASSERT_EQ(GiveShape(first, &shape), S_OK);
    EXPECT_EQ(RefCountOf(first), 2u);
    // On this second call shape still holds the first cube, whose count drops back to 1.
    ASSERT_EQ(GiveShape(second, &shape), S_OK);
    EXPECT_EQ(RefCountOf(first), 1u);
    EXPECT_EQ(RefCountOf(second), 2u);
}

TEST_F(SmartPointer, AttachDetachCopyToAndComparison) {
    CComPtr<Cube> cube = MakeComObject<Cube>();
    ISolid* raw = cube;
    // Attach adopts a reference without adding one, so it is made by hand here. Without it,
    // adopted would later release a reference that belongs to cube.
    raw->AddRef();
    CComPtr<ISolid> adopted;
    adopted.Attach(raw);
    EXPECT_EQ(RefCountOf(cube), 2u);
    // Detach hands the reference over without releasing it, so the count stays at 2 until it is
    // attached again below.
    ISolid* released = adopted.Detach();
    EXPECT_EQ(adopted.p, nullptr);
    EXPECT_TRUE(!adopted);
    EXPECT_EQ(RefCountOf(cube), 2u);
    adopted.Attach(released);

    ISolid* copy = nullptr;
    ASSERT_EQ(adopted.CopyTo(&copy), S_OK);
    EXPECT_EQ(RefCountOf(cube), 3u);
    copy->Release();

    CComPtr<ISolid> same(cube);
    EXPECT_TRUE(same == adopted);
    EXPECT_FALSE(same != adopted);
    EXPECT_TRUE(same != nullptr);
    EXPECT_TRUE(static_cast<bool>(same));
    CComPtr<IColour> colour(cube);
    // The two pointers have different interface types, so the comparison goes by object identity
    // and not by address.
    EXPECT_TRUE(same.IsEqualObject(colour));
    CComPtr<Cube> stranger = MakeComObject<Cube>();
    EXPECT_FALSE(same.IsEqualObject(static_cast<IColour*>(stranger)));
    // Attaching the pointer already held gives up the older of the two references.
    ISolid* again = cube;
    // With cube, adopted, same and colour the count is 4. This raises it to 5, and Attach brings
    // it back to 4.
    again->AddRef();
    adopted.Attach(again);
    EXPECT_EQ(RefCountOf(cube), 4u);
}

TEST_F(SmartPointer, QIPointerQueriesOnConstructionAndAssignment) {
    CComPtr<Cube> cube = MakeComObject<Cube>();
    CComPtr<IColour> colour(cube);
    {
        // Solid is another interface than colour, so the constructor has to query for it; that
        // reference is the third.
        CComQIPtr<ISolid> solid(colour);
        ASSERT_NE(solid.p, nullptr);
        EXPECT_EQ(solid->Volume(), 1.0);
        EXPECT_EQ(RefCountOf(cube), 3u);
        // A failed query in the constructor is no error: the pointer is simply null and the count
        // does not move.
        CComQIPtr<IDispatch> none(colour.p);
        EXPECT_EQ(none.p, nullptr);
        EXPECT_EQ(RefCountOf(cube), 3u);
        // Assigning an IUnknown queries again and releases the reference held before, so the total
        // stays at 3.
        solid = static_cast<IUnknown*>(colour.p);
        EXPECT_EQ(RefCountOf(cube), 3u);
        CComQIPtr<IColour> plain(colour.p);
        EXPECT_EQ(plain.p, colour.p);
        EXPECT_EQ(RefCountOf(cube), 4u);
        // Assignment follows the same rule as construction: without the interface the pointer ends
        // up null.
        none = colour;
        EXPECT_EQ(none.p, nullptr);
        CComQIPtr<ISolid> copied = solid;
        // The five holders are cube, colour, solid, plain and copied; leaving the block drops the
        // last three.
        EXPECT_EQ(RefCountOf(cube), 5u);
    }
    EXPECT_EQ(RefCountOf(cube), 2u);

    CComPtr<IShape> shape;
    EXPECT_EQ(colour.QueryInterface(&shape), S_OK);
    EXPECT_EQ(shape->Corners(), 8);
    CComPtr<IDispatch> dispatch;
    // Unlike CComQIPtr, this call reports the missing interface through its result as well as by
    // the null pointer.
    EXPECT_EQ(colour.QueryInterface(&dispatch), E_NOINTERFACE);
    EXPECT_EQ(dispatch.p, nullptr);
}

}  // namespace
