// The rib descriptions' own rules: the drafted flag of a network, the side its walls grow to,
// the flip of an older-path rib, and which faces count as a rib's.
#include "recognition/families/tests/FamilyTestSupport.h"

#include "features/CIfrRibFeature.h"
#include "features/CRibFeature.h"
#include "features/CSketch.h"
#include "features/CSketchEntity.h"
#include "platform/engine/FRRibFeature.h"
#include "recognition/families/CRibsManager.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "recognition/families/RibFeatureData.h"
#include "tests/support/FormFixtures.h"
#include "tests/support/RevolveFixtures.h"

#include <cmath>

namespace {

using familytest::FamilyFixture;

// Checks the rib classes without running the automatic rib stage. Some tests build a network or an
// older-path rib by hand and read back one derived value, while others open a part and pass its
// edges and faces to the rib manager or to the free helper functions. Parts come from Open, which
// must run before document or its working body is used. Expected values follow from the dimensions
// and directions set in each test.
class RibData : public FamilyFixture {};

TEST_F(RibData, ANetworkStaysDraftedOnceADraftWasSet) {
    CIfrRibNetworkFeature network;
    EXPECT_EQ(network.IsDrafted(), 0);
    EXPECT_EQ(network.GetDraftOutward(), 1);
    network.SetDraftAngle(0.00005);
    EXPECT_EQ(network.IsDrafted(), 0) << "below the tolerance";
    network.SetDraftAngle(0.3);
    network.SetDraftAngle(0.0);
    EXPECT_EQ(network.IsDrafted(), 1);
    EXPECT_EQ(network.GetDraftAngle(), 0.0);
}

TEST_F(RibData, ANetworkFlipsWhenItsWallsGrowAlongTheHostSketchAxis) {
    Open(testsupport::plateWithRib(0.1, 0.06, 0.01, 0.06, 0.004, 0.02));
    struct Case {
        FRUnitVector direction;
        int flip;
    };
    // A sketch of normal +z lies on a host plane whose z axis is -z.
    const Case cases[] = {{FRUnitVector(0, 0, -1), 1}, {FRUnitVector(0, 0, 1), 0}, {FRUnitVector(1, 0, 0), 1}};
    // Compared with the host axis -z, direction -z points the same way and flips, and +z points
    // against it and does not. Direction +x is square to the axis and still flips, so the boundary
    // case belongs to the flipping side.
    for (const Case& c : cases) {
        CIfrRibNetworkFeature network;
        auto* sketch = new CSketch;
        sketch->SetPlane(FRPosition(0, 0, 0.03), FRUnitVector(0, 0, 1));
        // The sketch goes to the network here and is not deleted by the test.
        network.SetProfileSketch(sketch);
        network.SetDirection(c.direction);
        EXPECT_EQ(network.ComputeFlip(), c.flip);
    }
}

TEST_F(RibData, ACloneOfANetworkKeepsItsValuesAndItsWalls) {
    Open(testsupport::plateWithRib(0.1, 0.06, 0.01, 0.06, 0.004, 0.02));
    CIfrRibNetworkFeature network;
    auto* sketch = new CSketch;
    sketch->SetPlane(FRPosition(0, 0, 0.03), FRUnitVector(0, 0, 1));
    sketch->AddEntity(new CSketchLine(FRPosition(0.02, 0.03, 0.03), FRPosition(0.08, 0.03, 0.03), nullptr));
    network.SetProfileSketch(sketch);
    network.SetThickness(0.004);
    network.SetDraftAngle(0.02);
    network.SetDirection(FRUnitVector(0, 0, -1));
    // A fresh network reports 1 for outward draft, so 0 shows that the clone copied the value and
    // did not just keep its default.
    network.SetDraftOutward(0);
    CIfrFeature* cloned = nullptr;
    ASSERT_EQ(network.Clone(cloned), 1);
    // Ownership is taken before the cast and the checks, so the clone is freed even when an
    // assertion ends the test early.
    std::unique_ptr<CIfrFeature> owned(cloned);
    auto* copy = dynamic_cast<CIfrRibNetworkFeature*>(cloned);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetThickness(), 0.004);
    EXPECT_EQ(copy->GetDraftAngle(), 0.02);
    EXPECT_EQ(copy->IsDrafted(), 1);
    EXPECT_EQ(copy->GetDraftOutward(), 0);
    EXPECT_TRUE(copy->GetDirection() == network.GetDirection());
    ASSERT_NE(copy->GetProfileSketch(), nullptr);
    EXPECT_NE(copy->GetProfileSketch(), network.GetProfileSketch()) << "the clone owns a sketch of its own";
    EXPECT_EQ(copy->GetProfileSketch()->GetEntities().GetCount(), 1);
    EXPECT_TRUE(copy->GetProfileSketch()->GetNormal() == sketch->GetNormal());
}

TEST_F(RibData, AnOlderPathRibFlipsWhenTheProfileTurnsAwayFromTheNegatedDirection) {
    Open(testsupport::plateWithRib(0.1, 0.06, 0.01, 0.06, 0.004, 0.02));
    // A coedge of the part along x: d = start - end runs against it.
    MODENT_LIST edges;
    document->m_WorkingBody.all_edges(edges);
    MOD_COEDGE along;
    for (int i = 0; i < edges.num_ents() && along.isNULL(); ++i) {
        const MOD_EDGE edge(edges[i]);
        const FRVector d = edge.coedge().end_pos() - edge.coedge().start_pos();
        // The length test comes first because a closed edge starts and ends at one point and
        // leaves no direction to normalise. The absolute value accepts an edge running either way
        // along x.
        if (d.len() > 1e-6 && std::fabs(d.normalize().x()) > 1.0 - 1e-9) along = edge.coedge();
    }
    ASSERT_TRUE(along.notNULL());
    MODENT_LIST coedges;
    coedges.push(along);
    const FRVector d = along.start_pos() - along.end_pos();
    const FRUnitVector normal(0, 0, 1);
    // The product is the cross product. For a coedge running towards +x, d points to -x and v = z
    // × -x = -y. For one running the other way both signs turn, and the cases below still hold
    // because they are stated relative to v.
    const FRUnitVector v = (normal * d).normalize();
    struct Case {
        const char* what;
        FRUnitVector direction;
        int flip;
    };
    // The rib direction w is negated inside: v along w gives angle 0, across it a right angle.
    const Case cases[] = {
        {"v along the negated direction", -v, 0},
        {"v at a right angle", FRUnitVector(0, 0, 1), 0},
        {"v along the direction itself", v, 1},
    };
    // Traced: direction -v is negated to v, angle 0, no flip; +z is negated to -z, a right angle
    // to v, no flip; v is negated to -v, angle 180 degrees, flip. Here the right angle falls on
    // the side that does not flip, unlike in the network's rule.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRibFeature rib(MOD_BODY(), MOD_FACE(), 0.004, 0.0, 0, 1, MODENT_LIST(), c.direction, coedges, 0, 0);
        EXPECT_EQ(rib.NeedsFlip(normal), c.flip);
    }
}

TEST_F(RibData, OnlyEndShellAndSupportFacesCountAsTheRibs) {
    Open(testsupport::channelWithRib(0.1, 0.06, 0.01, 0.005, 0.03, 0.004, 0.02));
    CRibsManager& ribs = *document->GetRibsManager();
    // The copy flag is set before the body is handed over, and Recognize runs only once SetBody
    // has accepted the body.
    ribs.SetCopyBodyFlag(1);
    ASSERT_EQ(ribs.SetBody(document->m_WorkingBody), 1);
    ribs.Recognize();
    ASSERT_EQ(ribs.GetRecognizedRibs().num_entry(), 1);
    FRRibFeature* rib = ribs.GetRecognizedRibs()[0];
    AFRList<IFace*> walls;
    for (int i = 0; i < rib->GetRibShellFaces().num_entry(); ++i) walls.push(rib->GetRibShellFaces()[i]);
    EXPECT_EQ(ribs.ValidateRibFeature(rib, walls), 1);
    AFRList<IFace*> none;
    EXPECT_EQ(ribs.ValidateRibFeature(rib, none), 1) << "an empty selection holds no foreign face";
    // A shared face is tested only if the rib has one, and it must be refused only when it is not
    // listed as an end face as well, because end faces do count.
    if (rib->GetRibSharedFaces().num_entry() > 0) {
        // A shared face that is no end face too is not the rib's.
        AFRList<IFace*> shared;
        const MOD_FACE face(rib->GetRibSharedFaces()[0]);
        bool alsoEnd = false;
        for (int i = 0; i < rib->GetRibEndFaces().num_entry(); ++i) alsoEnd = alsoEnd || MOD_FACE(rib->GetRibEndFaces()[i]) == face;
        shared.push(rib->GetRibSharedFaces()[0]);
        if (!alsoEnd) {
            EXPECT_EQ(ribs.ValidateRibFeature(rib, shared), 0);
        }
    }
    AFRList<IFace*> withNull;
    withNull.push(nullptr);
    EXPECT_EQ(ribs.ValidateRibFeature(rib, withNull), 0);
    EXPECT_EQ(ribs.ValidateRibFeature(nullptr, walls), 0);
    // An undrafted rib needs no reference edge: index 0, thickness as it was.
    long index = 7;
    int side = 0;
    const unsigned char separate = 0;
    const double thickness = rib->GetRibParam().GetRibThickness();
    EXPECT_EQ(ribs.GetRibReferenceIndex(rib, index, separate, side), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(rib->GetRibParam().GetRibThickness(), thickness);
    // This comes after the last use of rib, which is a plain pointer obtained from the manager's
    // list.
    ribs.ReInitRibsManager();
}

TEST_F(RibData, AProfileWhoseEdgesCloseIntoARingIsNoOpenProfile) {
    Open(testsupport::plateWithRib(0.1, 0.06, 0.01, 0.06, 0.004, 0.02));
    MODENT_LIST faces;
    document->m_WorkingBody.all_faces(faces);
    const MOD_FACE face(faces[0]);
    MODENT_LIST loops;
    face.all_loops(loops);
    MODENT_LIST ring;
    // The coedges of a complete loop lead back to their start, which makes the ring case. Its
    // first two alone share one corner and leave two loose ends, which makes the open case.
    MOD_LOOP(loops[0]).all_coedges(ring);
    int flag = 0;
    CheckProfileEdgesConnected(ring, flag);
    EXPECT_EQ(flag, 1);
    MODENT_LIST open;
    open.push(ring[0]);
    open.push(ring[1]);
    // The flag is reset so that the 1 from the ring cannot be mistaken for the result of the open
    // pair.
    flag = 0;
    CheckProfileEdgesConnected(open, flag);
    EXPECT_EQ(flag, 0);
}

// At the corner where a ring sector's top meets its side, the arc of the top leaves the corner
// square to the side's straight edge: the turning angle is measured on the tangents, not on
// the chords (which would make it 45 or 135 degrees).
TEST_F(RibData, TouchingEdgesLeaveTheirCornerAlongTheirTangents) {
    // A right angle in radians, used twice: as the sweep of the sector and as the expected angle
    // at its corners. The corners stay square at any sweep, so a changed sweep needs a constant of
    // its own.
    constexpr double kQuarter = 1.5707963267949;
    Open(testsupport::twoWayRevolvedSector(0.01, 0.02, 0.01, kQuarter, 0.0));
    MODENT_LIST faces;
    document->m_WorkingBody.all_faces(faces);
    MOD_FACE top;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.planar_normal().z() > 0.5) top = face;
    }
    ASSERT_TRUE(top.notNULL());
    MODENT_LIST loops;
    top.all_loops(loops);
    MODENT_LIST coedges;
    MOD_LOOP(loops[0]).all_coedges(coedges);
    ASSERT_EQ(coedges.num_ents(), 4);
    // Counts the pairs actually measured. Two arcs times two straight edges give 4, so the loops
    // cannot pass by finding nothing to compare.
    int corners = 0;
    for (int i = 0; i < coedges.num_ents(); ++i) {
        const MOD_COEDGE arc(coedges[i]);
        if (arc.curve_type() != MIL_CIRCLE) continue;
        for (int j = 0; j < coedges.num_ents(); ++j) {
            const MOD_COEDGE line(coedges[j]);
            if (line.curve_type() == MIL_CIRCLE) continue;
            FRVector along;
            FRVector across;
            ASSERT_TRUE(DirectionsAtTouch(arc, line, along, across));
            double angle = 0.0;
            along.angle(across, angle);
            EXPECT_NEAR(angle, kQuarter, 1e-6);
            ++corners;
        }
    }
    EXPECT_EQ(corners, 4) << "each arc meets both straight edges";
    // The coedges come in loop order, so entries 0 and 2 of four lie opposite each other and share
    // no corner.
    const MOD_COEDGE first(coedges[0]);
    const MOD_COEDGE opposite(coedges[2]);
    FRVector a;
    FRVector b;
    EXPECT_FALSE(DirectionsAtTouch(first, opposite, a, b)) << "opposite edges do not touch";
}

}  // namespace
