// The shared face, coedge and point tests on real faces: parallel, opposed and square faces,
// outward and inward cone faces, faces with holes, neighbours, connected coedge chains, the
// extent of a face along a line, and point coincidence.
#include "modeler/FacePredicates.h"

#include "platform/modeler/tests/ModelerTestSupport.h"

#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using modelertest::CylindricalFace;
using modelertest::FaceWhere;
using modelertest::PlanarFace;

// The block has one corner at the origin: the fixture looks for its bottom at z = 0, its top at z
// = kHeight and its front at y = 0, and the extent test expects x to run from 0 to kLength.
constexpr double kLength = 0.1;
constexpr double kWidth = 0.08;
constexpr double kHeight = 0.04;

/// A block with a pocket 0.04 x 0.03, 0.02 deep, in its top face.
class PocketBlock : public modelertest::PartFixture {
protected:
    // Opens the part and then looks its faces up by normal and point. A failed assertion here is
    // fatal, so googletest skips the test body and the tests can use the four faces without
    // checking them for null.
    void SetUp() override {
        Open(testsupport::blockWithRectangularPocket(kLength, kWidth, kHeight, 0.04, 0.03, 0.02));
        top = PlanarFace(body, FRZAxis, FRPosition(0, 0, kHeight));
        bottom = PlanarFace(body, -FRZAxis, FRPosition(0, 0, 0));
        // The floor lies at z = 0.04 - 0.02 = 0.02 and has the same normal as the top, so only the
        // height of the point tells the two apart. The point itself is under the block's corner,
        // outside the pocket: it fixes the plane and need not lie on the face.
        floor = PlanarFace(body, FRZAxis, FRPosition(0, 0, kHeight - 0.02));
        front = PlanarFace(body, -FRYAxis, FRPosition(0, 0, 0));
        ASSERT_TRUE(top.notNULL() && bottom.notNULL() && floor.notNULL() && front.notNULL());
    }
    // The faces are emptied before the base class tears the part down. As members they would
    // otherwise keep their contents until the fixture is destroyed, which happens after TearDown.
    void TearDown() override {
        top = bottom = floor = front = MOD_FACE();
        PartFixture::TearDown();
    }

    MOD_FACE top, bottom, floor, front;
};

// Parallel means that the normals point the same way, opposed that they point opposite ways, and
// the combined test accepts either. Top and floor both face +z and count as parallel although they
// are 0.02 apart, so distance plays no part. Square faces such as top and front fail the combined
// test, and so does a null face.
TEST_F(PocketBlock, ParallelAndOpposedFaces) {
    EXPECT_EQ(AreFacesParallel(top, floor), 1);
    EXPECT_EQ(AreFacesOpposed(top, floor), 0);
    EXPECT_EQ(AreFacesParallelOrOpposed(top, floor), 1);
    EXPECT_EQ(AreFacesOpposed(top, bottom), 1);
    EXPECT_EQ(AreFacesParallel(top, bottom), 0);
    EXPECT_EQ(AreFacesParallelOrOpposed(top, bottom), 1);
    EXPECT_EQ(AreFacesParallelOrOpposed(top, front), 0);
    EXPECT_EQ(AreFacesParallelOrOpposed(top, MOD_FACE()), 0);
}

TEST_F(PocketBlock, FaceSquareToAnAxisTurnedAwayFromItsNormal) {
    struct Case {
        double angle;
        int square;
    };
    // 1 - cos(angle) reaches 1e-6 near 0.0014 rad.
    for (const Case& c : {Case{0.0, 1}, Case{0.001, 1}, Case{0.002, 0}, Case{M_PI / 2, 0}}) {
        // Sine and cosine give a unit axis tilted from z towards x. At 0.001 rad its cosine falls
        // short of 1 by about 5e-7 and the face still counts as square; at 0.002 rad it falls
        // short by about 2e-6 and the face does not.
        const FRUnitVector axis(std::sin(c.angle), 0.0, std::cos(c.angle));
        EXPECT_EQ(IsFaceSquareToAxis(axis, top), c.square) << c.angle;
        // The reversed axis must give the same answer: only the line of the axis counts, not which
        // way it points along the face's normal.
        EXPECT_EQ(IsFaceSquareToAxis(-axis, top), c.square) << c.angle;
    }
    EXPECT_EQ(IsFaceSquareToAxis(FRZAxis, MOD_FACE()), 0);
}

TEST_F(PocketBlock, PlanarFacesAndTheirNeighbours) {
    EXPECT_TRUE(IsPlanarFace(top));
    EXPECT_FALSE(IsPlanarFace(MOD_FACE()));
    // The floor's one loop runs round the four planar pocket walls; the top has two loops.
    EXPECT_EQ(HasOnlyPlanarNeighbours(floor), 1);
    // Each face of this block is planar, so the 0 comes from the top's second loop, the rim of the
    // pocket, and not from a curved neighbour.
    EXPECT_EQ(HasOnlyPlanarNeighbours(top), 0);
    EXPECT_EQ(HasOnlyPlanarNeighbours(MOD_FACE()), 0);

    MODENT_LIST faces;
    faces.add(floor);
    MODENT_LIST adjacent;
    EXPECT_EQ(CollectAdjacentFaces(faces, adjacent), 1);
    EXPECT_EQ(adjacent.num_ents(), 4);
    // The floor stays in the list and the result list is not emptied between the calls, so the
    // four pocket walls come up a second time. The count of 8 instead of 12 shows that they are
    // held once.
    faces.add(bottom);
    EXPECT_EQ(CollectAdjacentFaces(faces, adjacent), 1);
    // The bottom's four neighbours are the block's sides, none of them a pocket wall.
    EXPECT_EQ(adjacent.num_ents(), 8);
}

TEST_F(PocketBlock, CoedgesOfALoopCloseIntoAConnectedChain) {
    MODENT_LIST coedges;
    ASSERT_EQ(front.loop().all_coedges(coedges), 4);
    // The flag starts at the opposite of the expected answer here and in the two checks below, so
    // a call that never wrote it would fail the test.
    bool connected = false;
    CheckCoedgeChainConnected(coedges, connected);
    EXPECT_TRUE(connected);

    // The removal works on a copy of the list. With one of the four coedges gone the rest no
    // longer run round the loop, and the chain has to be reported as broken.
    MODENT_LIST open = coedges;
    ASSERT_EQ(open.remove(1), 1);
    connected = true;
    CheckCoedgeChainConnected(open, connected);
    EXPECT_FALSE(connected);

    // An empty list counts as not connected, and the call has to write that answer over the true
    // set here.
    connected = true;
    CheckCoedgeChainConnected(MODENT_LIST(), connected);
    EXPECT_FALSE(connected);
}

TEST_F(PocketBlock, ExtentOfAFaceAlongALine) {
    // The origin is well off the face, at y = -1 and z = 0.5. The ends are returned on the line
    // through it, so they keep its y and z and take only x from the face: 0 and 0.1.
    const FRPosition origin(0.0, -1.0, 0.5);
    FRPosition first;
    FRPosition last;
    ASSERT_TRUE(GetFaceExtentAlongLine(top, origin, FRXAxis, first, last));
    EXPECT_TRUE(first == FRPosition(0.0, -1.0, 0.5));
    EXPECT_TRUE(last == FRPosition(kLength, -1.0, 0.5));
    // Against the box's diagonal the two ends swap.
    ASSERT_TRUE(GetFaceExtentAlongLine(top, origin, -FRXAxis, first, last));
    EXPECT_TRUE(first == FRPosition(kLength, -1.0, 0.5));
    EXPECT_TRUE(last == FRPosition(0.0, -1.0, 0.5));
    // The top is flat: along z its box has no extent to order.
    EXPECT_FALSE(GetFaceExtentAlongLine(top, origin, FRZAxis, first, last));
    // A null direction and a null face are refused with false like the flat case above, so a
    // caller must test the return value before using the two ends.
    EXPECT_FALSE(GetFaceExtentAlongLine(top, origin, FRNullVector, first, last));
    EXPECT_FALSE(GetFaceExtentAlongLine(MOD_FACE(), origin, FRXAxis, first, last));
}

TEST_F(PocketBlock, ExtentAlongANonUnitDirectionIsRefused) {
    // The two points start at values that no extent of this block could give, which lets the last
    // two checks prove that a refused call leaves its outputs alone.
    FRPosition first(7, 7, 7);
    FRPosition last(8, 8, 8);
    // Both a direction that is too long and one that is too short are refused, although each
    // points along x, where the unit axis succeeds. Callers have to normalise first.
    EXPECT_FALSE(GetFaceExtentAlongLine(top, FRPosition(), FRVector(2.0, 0.0, 0.0), first, last));
    EXPECT_FALSE(GetFaceExtentAlongLine(top, FRPosition(), FRVector(0.5, 0.0, 0.0), first, last));
    EXPECT_TRUE(first == FRPosition(7, 7, 7));
    EXPECT_TRUE(last == FRPosition(8, 8, 8));
}

TEST_F(PocketBlock, PointOnTheHostFace) {
    IFace* face = top.data();
    EXPECT_EQ(PointLiesOnHostFace(FRPosition(0.01, 0.01, kHeight), face), 1);
    // A point 1e-5 above the plane is already off the face, so the tolerance of this test is
    // tighter than that.
    EXPECT_EQ(PointLiesOnHostFace(FRPosition(0.01, 0.01, kHeight + 1e-5), face), 0);
    // Inside the pocket's opening the nearest point of the top lies on the pocket's rim.
    EXPECT_EQ(PointLiesOnHostFace(FRPosition(kLength / 2, kWidth / 2, kHeight), face), 0);
    // Without a host face the answer is 0, not a failure that the caller would have to handle
    // separately.
    IFace* none = nullptr;
    EXPECT_EQ(PointLiesOnHostFace(FRPosition(), none), 0);
}

TEST(PointTests, CoincidentAndClosePoints) {
    struct Case {
        FRPosition q;
        int coincident;
        int close;
    };
    // The second point is about 7e-7 away from p and still coincides with it. The third is about
    // 8.7e-5 away, which is only close, and the last, at 2e-4, is neither. The limit for
    // coincidence therefore lies between the second and third points, and the limit for closeness
    // between the third and the last.
    const FRPosition p(1.0, 2.0, 3.0);
    for (const Case& c : {Case{FRPosition(1.0, 2.0, 3.0), 1, 1}, Case{FRPosition(1.0 + 5e-7, 2.0, 3.0 - 5e-7), 1, 1},
                          Case{FRPosition(1.0 + 5e-5, 2.0 + 5e-5, 3.0 + 5e-5), 0, 1},
                          Case{FRPosition(1.0, 2.0, 3.0 + 2e-4), 0, 0}}) {
        EXPECT_EQ(ArePointsCoincident(p, c.q), c.coincident) << c.q.x() << " " << c.q.z();
        EXPECT_EQ(ArePointsClose(p, c.q), c.close) << c.q.x() << " " << c.q.z();
    }
    FRPosition a;
    FRPosition b;
    // The direction has length 2, yet the segment ends 0.1 from p, at z = 3 + 0.1 = 3.1 and not
    // 3.2. Only the heading of the vector counts, not its length.
    ASSERT_TRUE(GetShortSegmentAlong(p, FRVector(0, 0, 2), a, b));
    EXPECT_TRUE(a == p);
    EXPECT_TRUE(b == FRPosition(1.0, 2.0, 3.1));
    // A null vector has no heading, so no segment can be laid along it and the call returns false.
    EXPECT_FALSE(GetShortSegmentAlong(p, FRNullVector, a, b));
}

// ---- plates with holes and bosses -------------------------------------------------------------

class PlateWithHole : public modelertest::PartFixture {
protected:
    void SetUp() override { Open(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.01)); }
};

TEST_F(PlateWithHole, OnlyTheTwoPiercedFacesBothHaveInnerLoops) {
    const MOD_FACE top = PlanarFace(body, FRZAxis, FRPosition(0, 0, 0.01));
    const MOD_FACE bottom = PlanarFace(body, -FRZAxis, FRPosition(0, 0, 0));
    const MOD_FACE side = PlanarFace(body, -FRXAxis, FRPosition(0, 0, 0));
    ASSERT_TRUE(top.notNULL() && bottom.notNULL() && side.notNULL());
    // The hole cuts through both large faces, so each of them has the hole's rim as an inner loop
    // beside its outer one, while the side has only its outer loop.
    MODENT_LIST pair;
    pair.add(top);
    pair.add(bottom);
    EXPECT_TRUE(BothFacesHaveInnerLoops(pair));
    // Adding a third face turns the answer to false even though the pierced pair is still in the
    // list.
    MODENT_LIST three = pair;
    three.add(side);
    EXPECT_FALSE(BothFacesHaveInnerLoops(three));
    // One pierced face is not enough: the side in second place makes the pair fail.
    MODENT_LIST mixed;
    mixed.add(top);
    mixed.add(side);
    EXPECT_FALSE(BothFacesHaveInnerLoops(mixed));
}

TEST_F(PlateWithHole, HoleWallIsAnInwardConeFaceAndThePlateAPlane) {
    // The kinds seen in these tests are 0 for an inward wall, 1 for an outward one, 2 for a plane
    // and 3 alongside a false return. The starting value -1 is none of them, so the first check
    // also proves that the call wrote its result. A cylinder counts as a cone face here.
    int kind = -1;
    EXPECT_TRUE(ClassifyPlaneOrConeFace(CylindricalFace(body), kind));
    EXPECT_EQ(kind, 0);
    EXPECT_TRUE(ClassifyPlaneOrConeFace(PlanarFace(body, FRZAxis, FRPosition(0, 0, 0.01)), kind));
    EXPECT_EQ(kind, 2);
    // The variable still holds 2 from the plane. A refused face must overwrite it with 3, so that
    // a stale kind is not taken for a result.
    EXPECT_FALSE(ClassifyPlaneOrConeFace(MOD_FACE(), kind));
    EXPECT_EQ(kind, 3);
}

class BlockWithBoss : public modelertest::PartFixture {
protected:
    // The boss rises 0.03 from a block 0.02 thick, which puts its top at z = 0.05, the height used
    // below to find that face.
    void SetUp() override { Open(testsupport::blockWithCylindricalBoss(0.1, 0.08, 0.02, 0.015, 0.03)); }
};

TEST_F(BlockWithBoss, BossWallIsAnOutwardConeFace) {
    int kind = -1;
    EXPECT_TRUE(ClassifyPlaneOrConeFace(CylindricalFace(body), kind));
    EXPECT_EQ(kind, 1);
    EXPECT_FALSE(IsPlanarFace(CylindricalFace(body)));
    // The boss's top meets only the cylinder.
    EXPECT_EQ(HasOnlyPlanarNeighbours(PlanarFace(body, FRZAxis, FRPosition(0, 0, 0.05))), 0);
}

/// A host face that answers like the real one, except that every surface request after the
/// first fails: the face's kind is known, and then its axis cannot be had.
class FaceLosingItsSurface : public IFace2 {
public:
    // The smart pointer takes a reference of its own on the real face, so the forwarding calls
    // stay valid for as long as this object lives.
    explicit FaceLosingItsSurface(IFace2* real) : m_real(real) {}

    // The face interfaces and their bases are all answered with this object, so a caller that
    // queries again stays on the wrapper and cannot reach the real face's surface by that route.
    // Anything else gets a null pointer and E_NOINTERFACE. A successful query adds a reference,
    // which the caller has to release.
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == korvath::com::uuidof<IDispatch>() || iid == korvath::com::uuidof<IFace>() ||
            iid == korvath::com::uuidof<IFace2>()) {
            *object = static_cast<IFace2*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_references; }
    // Release only counts and does not delete at zero, because the test keeps the object on its
    // stack.
    ULONG Release() override { return --m_references; }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

    HRESULT GetSurface(ISurface** surface) override {
        // The post-increment lets exactly one request through: the first compares 0 > 0 and
        // reaches the real face, the second compares 1 > 0 and fails, as do those after it. The
        // output is set to null on failure so that no caller releases a stale pointer.
        if (m_surfaceRequests++ > 0) {
            *surface = nullptr;
            return E_FAIL;
        }
        return m_real->GetSurface(surface);
    }
    HRESULT GetNextFace(IFace2** next) override { return m_real->GetNextFace(next); }
    HRESULT GetBody(IBody2** body) override { return m_real->GetBody(body); }
    HRESULT GetFeature(IFeature** feature) override { return m_real->GetFeature(feature); }
    HRESULT GetLoopCount(LONG* count) override { return m_real->GetLoopCount(count); }
    HRESULT GetFirstLoop(ILoop2** loop) override { return m_real->GetFirstLoop(loop); }
    HRESULT GetLoops(VARIANT* loops) override { return m_real->GetLoops(loops); }
    HRESULT GetEdgeCount(LONG* count) override { return m_real->GetEdgeCount(count); }
    HRESULT GetEdges(VARIANT* edges) override { return m_real->GetEdges(edges); }
    HRESULT GetAdjacentFaces(VARIANT* faces) override { return m_real->GetAdjacentFaces(faces); }
    HRESULT GetNormal(double* normal) override { return m_real->GetNormal(normal); }
    HRESULT GetNormalAtPoint(double x, double y, double z, double* normal) override {
        return m_real->GetNormalAtPoint(x, y, z, normal);
    }
    HRESULT GetClosestPoint(double x, double y, double z, double* point) override {
        return m_real->GetClosestPoint(x, y, z, point);
    }
    HRESULT GetUVBounds(double* values) override { return m_real->GetUVBounds(values); }
    HRESULT Evaluate(double u, double v, double* point, double* normal) override {
        return m_real->Evaluate(u, v, point, normal);
    }
    HRESULT GetInteriorPoint(double* point) override { return m_real->GetInteriorPoint(point); }
    HRESULT GetArea(double* area) override { return m_real->GetArea(area); }
    HRESULT GetBox(double* values) override { return m_real->GetBox(values); }
    HRESULT IsReversed(SHORT* reversed) override { return m_real->IsReversed(reversed); }
    HRESULT ClassifyPoint(double x, double y, double z, LONG* state) override {
        return m_real->ClassifyPoint(x, y, z, state);
    }
    HRESULT GetMaterialPropertyValues(double* values) override { return m_real->GetMaterialPropertyValues(values); }
    HRESULT SetMaterialPropertyValues(const double* values) override { return m_real->SetMaterialPropertyValues(values); }
    HRESULT GetFaceId(LONG* id) override { return m_real->GetFaceId(id); }
    HRESULT SetFaceId(LONG id) override { return m_real->SetFaceId(id); }
    HRESULT Highlight(VARIANT_BOOL on) override { return m_real->Highlight(on); }

    ULONG References() const { return m_references; }

private:
    CComPtr<IFace2> m_real;
    // The count starts at 1 for the test's own hold on the object, so a balanced user leaves it at
    // 1.
    ULONG m_references = 1;
    int m_surfaceRequests = 0;
};

TEST_F(BlockWithBoss, ConeFaceWhoseAxisCannotBeHadIsNotClassified) {
    const MOD_FACE wall = CylindricalFace(body);
    ASSERT_TRUE(wall.notNULL());
    FaceLosingItsSurface losing(wall.data());
    int kind = -1;
    // The first surface request tells the classifier that this is a cone face, and the next one
    // fails, so the call must give up with kind 3 instead of guessing inward or outward. The
    // temporary MOD_FACE is gone at the end of this statement, so any reference taken on the way
    // must have been returned when the count is read below.
    EXPECT_FALSE(ClassifyPlaneOrConeFace(MOD_FACE(static_cast<IFace*>(&losing)), kind));
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(losing.References(), 1u);
}

}  // namespace
