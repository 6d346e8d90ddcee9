// The generic builders on real solids opened in the host stand-in: extrusions from a boss's
// top, a pocket's floor, their edges and up to end faces, a drafted boss, revolutions from
// the faces of a cylindrical boss and a blind hole, the revolved chain of a counterbore, the
// volume features of the edge and end-face builders, their suppression in place, and the
// inputs that fit no feature.
#include "platform/engine/ZRVFRLib.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "platform/modeler/tests/ModelerTestSupport.h"

#include "tests/support/Fixtures.h"
#include "tests/support/FormFixtures.h"
#include "tests/support/LoopEdges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr double kPi = 3.14159265358979323846;

using testsupport::LoopEdges;

// The afrGF_ builders take their edges as a MODENT_LIST, while LoopEdges and the Extrude calls use
// lists of raw IEdge pointers; this wraps each pointer in a MOD_EDGE, in the same order.
MODENT_LIST Entities(const AFRList<IEdge*>& edges) {
    MODENT_LIST list;
    for (int i = 0; i < edges.num_entry(); ++i) list.add(MOD_EDGE(edges[i]));
    return list;
}

// Each test opens a part and then works on a copy of it, so a suppression changes work while body
// stays as it was opened and can serve as the reference.
class Builders : public modelertest::PartFixture {
protected:
    // Work lets go of its copy before the base fixture tears down. The looping tests also call
    // this between cases, and gtest calls it once more at the end, so it must bear being run
    // repeatedly, even before any Start.
    void TearDown() override {
        work = MOD_BODY();
        PartFixture::TearDown();
    }
    // Open has to come first, since the copy is taken from the body it leaves in the fixture.
    // Faces and edges must then be looked up on work, because the suppressions are given work.
    void Start(const kernel::Shape& part) {
        Open(part);
        work = body.copy();
    }
    MOD_BODY work;
};

TEST_F(Builders, ABossTopAndAPocketFloorExtrudeToTheirWallsAndComeOff) {
    struct Case {
        const char* name;
        kernel::Shape part;
        // Its z picks the face: 0.02 + 0.01 = 0.03 for the boss top, 0.02 - 0.008 = 0.012 for the
        // pocket floor, 0.01 + 0.01 = 0.02 for the drafted top.
        FRPosition facePoint;
        VOLUME_TYPE type;
        // The sweep starts at the given face and runs towards the foot or the opening: down (-1)
        // from a boss top, up (+1) from a pocket floor.
        double sweepZ;
        double depth;
        double volume;
        double draft;
    };
    const double draft = 5.0 * kPi / 180.0;
    const double t = std::tan(draft);
    // Both sides lean in by 0.01 * tan(5°), about 0.000875, over the height, so the top edge is
    // about 0.01825 against 0.02 at the foot. The drafted volume is then the frustum's, h/3 *
    // (foot² + top² + foot * top), about 3.66e-6 instead of the 4e-6 of a straight boss.
    const double foot = 0.02, top = foot - 2 * 0.01 * t;
    const Case cases[] = {
        {"boss", testsupport::blockWithRectangularBoss(0.1, 0.06, 0.02, 0.03, 0.02, 0.01), FRPosition(0, 0, 0.03),
         VOLUME_PROTRUSION, -1.0, 0.01, 0.03 * 0.02 * 0.01, 0.0},
        {"pocket", testsupport::blockWithRectangularPocket(0.1, 0.06, 0.02, 0.04, 0.03, 0.008), FRPosition(0, 0, 0.012),
         VOLUME_DEPRESSION, 1.0, 0.008, 0.04 * 0.03 * 0.008, 0.0},
        {"drafted boss", testsupport::plateWithDraftedBoss(0.1, 0.1, 0.01, foot, 0.01, draft), FRPosition(0, 0, 0.02),
         VOLUME_PROTRUSION, -1.0, 0.01, 0.01 / 3 * (foot * foot + top * top + foot * top), draft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closes the previous case's part before the next one is opened, since one fixture object
        // serves the whole loop.
        TearDown();
        Start(c.part);
        const double before = work.volume();
        const MOD_FACE face = modelertest::PlanarFace(work, FRZAxis, c.facePoint);
        ASSERT_TRUE(face.notNULL());
        IfrExtrusionFeature feature;
        ASSERT_TRUE(ExtrudeFromFace(static_cast<IFace*>(face.data()), c.type, &feature, IfrExtrusionControls()).ok());
        EXPECT_NEAR(feature.GetSweepDir()[2], c.sweepZ, 1e-12);
        EXPECT_NEAR(feature.GetDepth(), c.depth, 1e-12);
        EXPECT_NEAR(feature.GetDraftAngle(), c.draft, 1e-9);
        ASSERT_TRUE(feature.GetSolid().notNULL());
        EXPECT_NEAR(feature.GetSolid().volume(), c.volume, 1e-12);
        EXPECT_EQ(feature.GetCreatedFaces().num_entry(), 5) << "the face and its four walls";
        // The start face counts among the created faces, so suppression takes it away along with
        // the walls.
        EXPECT_EQ(feature.GetCreatedFaces().find(static_cast<IFace*>(face.data())), 1);

        ASSERT_TRUE(SuppressIfrExtrusionFeature(work.data(), &feature, c.type).ok());
        EXPECT_EQ(work.check(), 1);
        // Six faces are the bare block: the five created ones are gone and the face around them
        // has closed over.
        EXPECT_EQ(work.num_faces(), 6);
        // Taking a boss off loses its volume (6e-6 for the first case), while filling a pocket
        // gains it (9.6e-6).
        EXPECT_NEAR(work.volume(), before + (c.type == VOLUME_PROTRUSION ? -c.volume : c.volume), 1e-12);
        // Once gone, it cannot come off again.
        EXPECT_FALSE(SuppressIfrExtrusionFeature(work.data(), &feature, c.type).ok());
        // The refused second call must also leave the body alone; a volume taken or added twice
        // would show here.
        EXPECT_NEAR(work.volume(), before + (c.type == VOLUME_PROTRUSION ? -c.volume : c.volume), 1e-12);
    }
}

TEST_F(Builders, EdgesAndEndFacesBoundTheExtrusion) {
    Start(testsupport::blockWithRectangularPocket(0.1, 0.06, 0.02, 0.04, 0.03, 0.008));
    const MOD_FACE top = modelertest::PlanarFace(work, FRZAxis, FRPosition(0, 0, 0.02));
    const MOD_FACE floor = modelertest::PlanarFace(work, FRZAxis, FRPosition(0, 0, 0.012));
    // True asks for the loop round the opening. The block's own outline has four edges too, so the
    // count cannot tell them apart; the volumes below do.
    const AFRList<IEdge*> rim = LoopEdges(top, true);
    ASSERT_EQ(rim.num_entry(), 4);
    const double pocket = 0.04 * 0.03 * 0.008;

    IfrExtrusionFeature fromEdges;
    ASSERT_TRUE(ExtrudeFromEdges(rim, VOLUME_DEPRESSION, &fromEdges, IfrExtrusionControls()).ok());
    EXPECT_NEAR(fromEdges.GetSolid().volume(), pocket, 1e-12);
    // Started from its floor the same pocket sweeps upward, so the direction depends on where a
    // builder starts, not only on the volume type.
    EXPECT_NEAR(fromEdges.GetSweepDir()[2], -1.0, 1e-12) << "from the rim down to the floor";
    IfrExtrusionFeature upTo;
    ASSERT_TRUE(
        ExtrudeFromEdgesUptoFace(rim, static_cast<IFace*>(floor.data()), VOLUME_DEPRESSION, &upTo, IfrExtrusionControls())
            .ok());
    EXPECT_NEAR(upTo.GetSolid().volume(), pocket, 1e-12);
    EXPECT_NEAR(upTo.GetDepth(), 0.008, 1e-12);
    IfrExtrusionFeature between;
    ASSERT_TRUE(ExtrudeFromEndFaces(static_cast<IFace*>(floor.data()), static_cast<IFace*>(top.data()),
                                    VOLUME_DEPRESSION, &between, IfrExtrusionControls())
                    .ok());
    EXPECT_NEAR(between.GetSolid().volume(), pocket, 1e-12);

    // The pocket is no boss, and the block's outline closes round the whole block.
    IfrExtrusionFeature wrong;
    // The rim built a depression above, so only the volume type can be the reason for this
    // refusal, and the feature must be left without a solid.
    EXPECT_FALSE(ExtrudeFromEdges(rim, VOLUME_PROTRUSION, &wrong, IfrExtrusionControls()).ok());
    EXPECT_TRUE(wrong.GetSolid().isNULL());
    EXPECT_FALSE(ExtrudeFromFace(static_cast<IFace*>(floor.data()), VOLUME_PROTRUSION, &wrong, IfrExtrusionControls()).ok());
    EXPECT_FALSE(ExtrudeFromFace(nullptr, VOLUME_DEPRESSION, &wrong, IfrExtrusionControls()).ok());
    // Face and type are the pair that fits a pocket, which leaves the null feature as the one
    // thing to refuse.
    EXPECT_FALSE(ExtrudeFromFace(static_cast<IFace*>(floor.data()), VOLUME_DEPRESSION, nullptr, IfrExtrusionControls()).ok());
    AFRList<IEdge*> none;
    EXPECT_FALSE(ExtrudeFromEdges(none, VOLUME_DEPRESSION, &wrong, IfrExtrusionControls()).ok());
}

TEST_F(Builders, TheFacesOfACylindricalBossAndOfABlindHoleRevolve) {
    struct Case {
        const char* name;
        kernel::Shape part;
        VOLUME_TYPE type;
        double radius;
        double height;
    };
    const Case cases[] = {
        {"boss", testsupport::blockWithCylindricalBoss(0.1, 0.06, 0.02, 0.01, 0.015), VOLUME_PROTRUSION, 0.01, 0.015},
        {"blind hole", testsupport::plateWithBlindHole(0.1, 0.06, 0.02, 0.005, 0.012), VOLUME_DEPRESSION, 0.005, 0.012},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        Start(c.part);
        const double before = work.volume();
        const MOD_FACE wall = modelertest::CylindricalFace(work);
        ASSERT_TRUE(wall.notNULL());
        AFRList<IFace*> chain;
        ASSERT_TRUE(IfrBuildRevChain(static_cast<IFace*>(wall.data()), c.type, chain).ok());
        EXPECT_EQ(chain.num_entry(), 2) << "the wall and the disc that closes it";
        IfrRevolveFeature revolve;
        ASSERT_TRUE(RevolveFromFaces(chain, c.type, &revolve).ok());
        EXPECT_NEAR(revolve.GetRevolveAngle(), 2 * kPi, 1e-12);
        // The axis may point either way along z, so only its size is compared.
        EXPECT_NEAR(std::fabs(revolve.GetRevolveAxis()[2]), 1.0, 1e-12);
        // With the axis along z, x is the same at any reference point on it: 0.05, half of the 0.1
        // size. The height of that point is left open.
        EXPECT_NEAR(revolve.GetRefPosOnAxis()[0], 0.05, 1e-9);
        const double volume = kPi * c.radius * c.radius * c.height;
        EXPECT_NEAR(revolve.GetSolid().volume(), volume, 1e-12);
        ASSERT_TRUE(revolve.GetSheetBody().notNULL());
        // The section is a rectangle from the axis to the wall, 0.01 * 0.015 = 1.5e-4 for the
        // boss. Turned fully about the axis it gives area * 2π * radius / 2, which is the πr²h
        // expected above.
        EXPECT_NEAR(revolve.GetSheetBody().face().area(), c.radius * c.height, 1e-12) << "the half section";
        ASSERT_TRUE(SuppressIfrRevolveFeature(work.data(), &revolve, c.type).ok());
        EXPECT_EQ(work.num_faces(), 6);
        EXPECT_NEAR(work.volume(), before + (c.type == VOLUME_PROTRUSION ? -volume : volume), 1e-12);
    }
}

TEST_F(Builders, TheRevolvedChainOfACounterboreHoldsItsRingButNotThePlate) {
    Start(testsupport::plateWithCounterboredHole(0.1, 0.06, 0.02, 0.004, 0.007, 0.006));
    // The part has two cylinders, of radius 0.004 and 0.007, so the wide one is picked by its
    // radius. The return value is tested first because radius means something only for a
    // cylindrical face.
    const MOD_FACE bore = modelertest::FaceWhere(work, [](const MOD_FACE& face) {
        FRPosition point;
        FRUnitVector axis;
        double radius = 0.0;
        return face.get_analytic_cyl_params(point, axis, radius) == 1 && std::fabs(radius - 0.007) < 1e-9;
    });
    ASSERT_TRUE(bore.notNULL());
    AFRList<IFace*> chain;
    ASSERT_TRUE(IfrBuildRevChain(static_cast<IFace*>(bore.data()), VOLUME_DEPRESSION, chain).ok());
    EXPECT_EQ(chain.num_entry(), 3) << "the bore, its floor ring and the hole";
    const MOD_FACE top = modelertest::PlanarFace(work, FRZAxis, FRPosition(0, 0, 0.02));
    EXPECT_EQ(chain.find(static_cast<IFace*>(top.data())), 0);
    AFRList<IFace*> none;
    // A flat face of the plate cannot start a chain, and the refusal must leave the caller's list
    // empty.
    EXPECT_FALSE(IfrBuildRevChain(static_cast<IFace*>(top.data()), VOLUME_DEPRESSION, none).ok());
    EXPECT_EQ(none.num_entry(), 0);
}

TEST_F(Builders, VolumeFeaturesFromEdgesAndEndFacesComeInListsThatAreGivenBack) {
    Start(testsupport::blockWithRectangularBoss(0.1, 0.06, 0.02, 0.03, 0.02, 0.01));
    const MOD_FACE top = modelertest::PlanarFace(work, FRZAxis, FRPosition(0, 0, 0.03));
    const MOD_FACE support = modelertest::PlanarFace(work, FRZAxis, FRPosition(0, 0, 0.02));
    const double boss = 0.03 * 0.02 * 0.01;

    MODENT_LIST ends;
    ends.add(top);
    ends.add(support);
    // Starts null so that the check after the call proves the builder set it. The caller owns what
    // comes back and returns it through afr_delete_Gen_Faces, which also nulls the pointer, ready
    // for the next builder.
    void* list = nullptr;
    ASSERT_EQ(afrGF_CreateSolidFromTwoEndFaces(ends, list, VOLUME_PROTRUSION), 1);
    ASSERT_NE(list, nullptr);
    auto* features = static_cast<AFR_Lin_List*>(list);
    ASSERT_EQ(features->num_entry(), 1);
    // Points into the list, so it must not be read once the list is given back; it is set afresh
    // from the next list below.
    auto* feature = static_cast<VFeature*>(features->mloc(0));
    EXPECT_EQ(feature->GetType(), VOLUME_PROTRUSION);
    EXPECT_NEAR(feature->GetSolid().volume(), boss, 1e-12);
    EXPECT_NEAR(feature->GetLength(), 0.01, 1e-12);
    EXPECT_EQ(afr_delete_Gen_Faces(list), 1);
    EXPECT_EQ(list, nullptr);

    const MODENT_LIST outline = Entities(LoopEdges(top, false));
    ASSERT_EQ(afrGF_RecogniseSweptFeatureFromEdgeList(list, outline, VOLUME_PROTRUSION), 1);
    feature = static_cast<VFeature*>(static_cast<AFR_Lin_List*>(list)->mloc(0));
    EXPECT_NEAR(feature->GetSolid().volume(), boss, 1e-12);
    EXPECT_EQ(feature->GetList()->num_entry(), 5) << "the faces the boss made";
    afr_delete_Gen_Faces(list);

    IFace* supportFace = static_cast<IFace*>(support.data());
    // The outline lies at the boss top and the end face at its foot, so the edges are swept down
    // to the support and enclose the same 6e-6.
    ASSERT_EQ(afrGF_CreateSolidFromEdgesAndEndFace(supportFace, outline, list, VOLUME_PROTRUSION), 1);
    EXPECT_NEAR(static_cast<VFeature*>(static_cast<AFR_Lin_List*>(list)->mloc(0))->GetSolid().volume(), boss, 1e-12);
    afr_delete_Gen_Faces(list);

    // The boss is no depression; and an unknown volume type fits nothing.
    EXPECT_EQ(afrGF_RecogniseSweptFeatureFromEdgeList(list, outline, VOLUME_DEPRESSION), 0);
    EXPECT_EQ(list, nullptr);
    // The same two ends succeeded at the start of the test, so the refusal can come only from the
    // type.
    EXPECT_EQ(afrGF_CreateSolidFromTwoEndFaces(ends, list, 7), 0);
    EXPECT_EQ(list, nullptr);
    EXPECT_NEAR(work.volume(), body.volume(), 1e-15) << "the builders do not change the body";
}

}  // namespace
