// The finding of draft groups: coplanar faces by angle and by distance, one group per slant of
// a neutral face, the order of the hand-over, and the interactive draft recogniser's refusals.
#include "recognition/families/tests/FamilyTestSupport.h"

#include "features/CIfrDraftFeature.h"
#include "platform/host/IModeler.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/families/CDraftsManager.h"
#include "tests/support/DraftFixtures.h"
#include "tests/support/Fixtures.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using familytest::FamilyFixture;

// Lengths are in metres, as the 5e-4 for 0.5 mm in the cases below shows; the block measures 80 by
// 50 by 20 mm.
constexpr double kLength = 0.08;
constexpr double kWidth = 0.05;
constexpr double kHeight = 0.02;

class DraftGroups : public FamilyFixture {
protected:
    /// The face of the body whose planar normal is the given one.
    static MOD_FACE FaceWithNormal(const MOD_BODY& body, const FRUnitVector& normal) {
        // The dot product is signed, so a face looking the opposite way does not match. The bound
        // of 1e-9 on the cosine allows about 4.5e-5 radians of tilt. The first match wins, and a
        // null face is returned when there is none, which the tests have to check for.
        MODENT_LIST faces;
        body.all_faces(faces);
        for (int i = 0; i < faces.num_ents(); ++i) {
            const MOD_FACE face(faces[i]);
            if (face.surf_type() == MIL_PLANE && (face.planar_normal() % normal) > 1.0 - 1e-9) return face;
        }
        return {};
    }
    // Makes a separate solid through the host's modeler from two opposite corners; the document's
    // working body is not involved.
    MOD_BODY Box(double x0, double y0, double z0, double x1, double y1, double z1) {
        CComPtr<IModeler> modeler;
        m_host.Application()->GetModeler(&modeler);
        CComPtr<IBody2> box;
        modeler->CreateBox(x0, y0, z0, x1, y1, z1, &box);
        return MOD_BODY(box.p);
    }
};

TEST_F(DraftGroups, FacesAreCoplanarOnlyWhenTheirPlanesAreOneWithinTheDistanceTolerance) {
    Open(testsupport::cube(0.01));
    const MOD_BODY near = Box(0, 0, 0, 0.01, 0.01, 0.01);
    struct Case {
        const char* what;
        double x, topOffset;
        FRUnitVector secondNormal;
        int coplanar;
    };
    // The two 0.5 mm cases belong together. Seen from the first box, the offset is an angle of
    // about 0.025 radians at 20 mm but only 2.5e-5 at 20 m, so a test by angle alone could accept
    // the far pair; the distance between the planes has to refuse it. In the fourth case the
    // second box's bottom lies at z = 0.01, exactly the first box's top plane, with the opposite
    // normal.
    const Case cases[] = {
        {"one plane, far apart", 20.0, 0.0, FRUnitVector(0, 0, 1), 1},
        {"parallel planes 0.5 mm apart, 20 m away", 20.0, 5e-4, FRUnitVector(0, 0, 1), 0},
        {"parallel planes 0.5 mm apart, side by side", 0.02, 5e-4, FRUnitVector(0, 0, 1), 0},
        {"the plane from the other side", 20.0, 0.01, FRUnitVector(0, 0, -1), 1},
        {"a face across the plane", 20.0, 0.0, FRUnitVector(1, 0, 0), 0},
    };
    const MOD_FACE top = FaceWithNormal(near, FRUnitVector(0, 0, 1));
    ASSERT_TRUE(top.notNULL());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second box stands topOffset higher; "from the other side" takes the bottom face of
        // a box standing on the first one's top plane.
        const MOD_BODY other = Box(c.x, 0, c.topOffset, c.x + 0.01, 0.01, 0.01 + c.topOffset);
        const MOD_FACE second = FaceWithNormal(other, c.secondNormal);
        ASSERT_TRUE(second.notNULL());
        EXPECT_EQ(AreFacesCoplanar(top, second), c.coplanar);
    }
}

TEST_F(DraftGroups, ANeutralFaceWithTwoSlantsGivesOneGroupPerSlantThatAreNeverMerged) {
    Open(testsupport::blockWithTwoDraftAngles(kLength, kWidth, kHeight, 0.1, 0.2));
    CDraftsManager& drafts = *document->GetDraftsManager();
    // The manager forms its groups from this list, so it has to be filled before
    // CreateDraftSelectionLists is called.
    document->m_WorkingBody.all_faces(drafts.GetFacesToExamine());
    ASSERT_EQ(drafts.CreateDraftSelectionLists(), 1);
    const MOD_FACE bottom = FaceWithNormal(document->m_WorkingBody, FRUnitVector(0, 0, -1));
    std::vector<int> bottomGroups;
    for (int g = 0; g < drafts.GetGroupCount(); ++g)
        if (drafts.GetGroupNeutralFace(g) == bottom) bottomGroups.push_back(g);
    ASSERT_EQ(bottomGroups.size(), 2u);
    // Rounding to six decimals keeps floating-point noise from making one angle look like two: 0.1
    // and 0.1000000001 become the same entry, while slants of 0.1 and 0.2 stay apart.
    std::set<double> angles;
    for (int g : bottomGroups) {
        ASSERT_EQ(drafts.GetGroupDraftFaces(g).num_ents(), 1);
        MOD_FACE face(drafts.GetGroupDraftFaces(g)[0]);
        MOD_FACE neutral = bottom;
        angles.insert(std::round(drafts.GetAngleBetweenFaces(neutral, face) * 1e6) / 1e6);
    }
    EXPECT_EQ(angles.size(), 2u);
    // Groups of one neutral face are never merged with each other; each slanted face stays in
    // a group of its own (here the top face's, the bottom's being dropped as their equals).
    drafts.MergeGroups();
    for (int g = 0; g < drafts.GetGroupCount(); ++g) EXPECT_LE(drafts.GetGroupDraftFaces(g).num_ents(), 1);
    // The limit of one face per group would also hold if a slanted face had been lost, so the
    // total is checked as well: two slants must leave two faces.
    int kept = 0;
    for (int g = 0; g < drafts.GetGroupCount(); ++g) kept += drafts.GetGroupDraftFaces(g).num_ents();
    EXPECT_EQ(kept, 2);
    // The hand-over takes the largest group first, the lower index among equals.
    const std::vector<int> order = drafts.OrderGroups();
    // Besides proving that no group is left out, this guards the loop below, which compares each
    // group with the one before it.
    ASSERT_EQ(static_cast<int>(order.size()), drafts.GetGroupCount());
    for (std::size_t k = 1; k < order.size(); ++k)
        EXPECT_GE(drafts.GetGroupDraftFaces(order[k - 1]).num_ents(), drafts.GetGroupDraftFaces(order[k]).num_ents());
}

// ---- the interactive draft recogniser -------------------------------------------------------------

class InteractiveDraft : public DraftGroups {
protected:
    /// Selects the faces with these normals as the faces to draft and the face with the neutral
    /// normal as the marked face, then recognises a draft on a new interactive feature.
    int Recognise(const std::vector<FRUnitVector>& drafted, const std::vector<FRUnitVector>& neutral,
                  const std::vector<FRUnitVector>& edgesOfFaces = {}) {
        MODENT_LIST faces;
        MODENT_LIST marked;
        MODENT_LIST edges;
        for (const FRUnitVector& n : drafted) faces.push(FaceOf(n));
        for (const FRUnitVector& n : neutral) marked.push(FaceOf(n));
        // An entry here names a face, and the first edge of that face is what gets selected.
        for (const FRUnitVector& n : edgesOfFaces) {
            MODENT_LIST all;
            FaceOf(n).all_edges(all);
            edges.push(all[0]);
        }
        // Several selections are tried within one test, so what the previous call selected must go
        // first.
        selection->Clear();
        selection->SetFaces(faces);
        selection->SetMarkedFaces(marked);
        selection->SetEdges(edges);
        feature = std::make_unique<CInteractiveFeature>(document->GetInteractiveFeatureManager());
        MOD_BODY working = document->m_WorkingBody;
        feature->SetWorkingBody(working);
        return feature->RecognizeDraft();
    }
    MOD_FACE FaceOf(const FRUnitVector& normal) { return FaceWithNormal(document->m_WorkingBody, normal); }

    // Kept in the fixture so that a test can examine the outcome after Recognise returns; the next
    // call replaces it.
    std::unique_ptr<CInteractiveFeature> feature;
};

// The outward normal of an end wall on the +x side that leans inwards towards the top. An angle of
// 0 gives (1, 0, 0), and 0.15 gives about (0.989, 0, 0.149). The angle must be the one the block
// was built with, or FaceWithNormal finds nothing.
FRUnitVector Slanted(double angle) { return FRUnitVector(std::cos(angle), 0, std::sin(angle)); }

TEST_F(InteractiveDraft, ADraftedEndAboutTheBottomFaceIsRecognisedAndTakenOff) {
    const double draft = 0.15;
    Open(testsupport::blockWithDraftedEnd(kLength, kWidth, kHeight, draft));
    ASSERT_EQ(Recognise({Slanted(draft)}, {FRUnitVector(0, 0, -1)}), 1);
    EXPECT_EQ(feature->GetType(), KVFeatureDraft);
    auto* description = dynamic_cast<CIfrDraftFeature*>(feature->GetFirstFeature());
    ASSERT_NE(description, nullptr);
    EXPECT_NEAR(description->GetAngle(), draft, 1e-9);
    EXPECT_EQ(description->GetFaceCount(), 2);
    // Taking the draft off must give back the plain block, 0.08 * 0.05 * 0.02 = 8e-5 cubic metres,
    // while the original body below must still have the drafted volume.
    EXPECT_TRUE(NearlyEqual(feature->GetBodyWithoutFeature().volume(), kLength * kWidth * kHeight, 1e-9));
    MOD_BODY original;
    feature->GetOriginalBody(original);
    EXPECT_TRUE(NearlyEqual(original.volume(), document->m_WorkingBody.volume(), 1e-12));
    // Each ray starts just off its face and runs back into it.
    for (int k = 0; k < description->GetFaceCount(); ++k) {
        const FRPosition start = description->GetRayPoint(k);
        const FRUnitVector direction = description->GetRayDirection(k);
        EXPECT_NEAR(direction.len(), 1.0, 1e-9);
        FRPosition closest;
        MOD_FACE onFace;
        // The start is measured against the body without the feature and must lie within 1e-4,
        // that is 0.1 mm, of it.
        feature->GetBodyWithoutFeature().GetClosestPoint(start, closest, onFace);
        EXPECT_LT(closest.distance(start), 1e-4);
    }
}

TEST_F(InteractiveDraft, SelectionsThatAreNoDraftAreRefused) {
    Open(testsupport::blockWithDraftedEnd(kLength, kWidth, kHeight, 0.15));
    const FRUnitVector bottom(0, 0, -1);
    const FRUnitVector top(0, 0, 1);
    const FRUnitVector square(-1, 0, 0);
    struct Case {
        const char* what;
        std::vector<FRUnitVector> drafted, neutral, edges;
    };
    // Each case departs from the selection accepted in the test above, the slanted end with the
    // bottom as its neutral face, so that one rule at a time causes the refusal.
    const std::vector<Case> cases = {
        {"no marked face", {Slanted(0.15)}, {}, {}},
        {"two marked faces", {Slanted(0.15)}, {bottom, top}, {}},
        {"an edge selected too", {Slanted(0.15)}, {bottom}, {bottom}},
        {"a wall square to the neutral face", {square}, {bottom}, {}},
        {"a face that shares no edge with the neutral face", {top}, {bottom}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Recognise(c.drafted, c.neutral, c.edges), 0);
        // A refusal must also leave no half-made feature behind in the list.
        EXPECT_TRUE(feature->GetFeatureList().IsEmpty());
    }
}

TEST_F(InteractiveDraft, CylindricalFacesAreNoDraftFaces) {
    Open(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005));
    MODENT_LIST faces;
    document->m_WorkingBody.all_faces(faces);
    MODENT_LIST neutral;
    MODENT_LIST cylinder;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.surf_type() != MIL_PLANE) cylinder.push(face);
        else if (neutral.num_ents() == 0 && face.planar_normal().z() > 0.5) neutral.push(face);
    }
    // The hole's wall must come as one single face, or the call below would be testing a different
    // selection.
    ASSERT_EQ(cylinder.num_ents(), 1);
    // The check is called directly, without a selection or a recognition run, so the 0 comes from
    // the validation of the faces itself.
    CInteractiveFeature probe(document->GetInteractiveFeatureManager());
    EXPECT_EQ(probe.ValidateDraftFaces(neutral, cylinder), 0);
}

}  // namespace
