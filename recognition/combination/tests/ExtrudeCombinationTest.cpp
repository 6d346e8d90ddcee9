// The pieces of the extrude combination: the coplanarity test of two faces, the consistency of
// the start-plane codes, and the dispatcher's refusals and its choice between the coplanar and
// the stacked path, on recognised extrudes built on host boxes.
#include "recognition/automatic/tests/AutomaticTestSupport.h"

#include "features/CIfrExtrudeFeature.h"
#include "platform/kernel/Primitives.h"
#include "recognition/combination/CombinedFeatureData.h"
#include "recognition/combination/ExtrudeCombination.h"
#include "tests/support/RecognisedFeatureObjects.h"

#include <memory>

namespace {

using automatictest::AutomaticFixture;

// The direction names the profile face of a test extrude. A boss takes its foot, facing down, and
// a cut takes its upper end, facing up.
const FRUnitVector kUp(0, 0, 1);
const FRUnitVector kDown(0, 0, -1);

// Opens a block of 0.1 x 0.06 x 0.02, whose top at z = 0.02 is the plane the bosses stand on and
// the cuts start from. The modeler it keeps builds the separate boxes that the face tests compare.
class ExtrudeCombination : public AutomaticFixture {
protected:
    void SetUp() override {
        AutomaticFixture::SetUp();
        auto block = kernel::makeBox({0, 0, 0}, 0.1, 0.06, 0.02);
        ASSERT_TRUE(block.ok());
        Open(*block);
        host.Application()->GetModeler(&modeler);
    }
    void TearDown() override {
        // The interface is let go while the host is still set up. Left to the member's destructor,
        // it would be released only after the base class has torn its part down.
        modeler.Release();
        AutomaticFixture::TearDown();
    }
    MOD_BODY Box(const FRPosition& low, const FRPosition& high) {
        CComPtr<IBody2> box;
        modeler->CreateBox(low.x(), low.y(), low.z(), high.x(), high.y(), high.z(), &box);
        return MOD_BODY(box.p);
    }
    /// A boss standing on z = bottom from (x, 0.02) over 0.01 x 0.01, its foot the profile.
    CInteractiveFeature* Boss(double x, double bottom, double height) {
        return testsupport::AddRecognisedExtrude(*document, *modeler, KVFeatureBossExtrude, {x, 0.02, bottom},
                                                 {x + 0.01, 0.03, bottom + height}, kDown);
    }

    CComPtr<IModeler> modeler;
};

// The test measures an angle and not a distance. A step of 0.01 over a gap of about 2 gives a
// slope near 0.005 and is refused; the same step over 200 gives about 0.00005 and passes.
TEST_F(ExtrudeCombination, FacesAreCoplanarWhenTheLineBetweenTheirFirstPointsLiesInThePlane) {
    struct Case {
        const char* name;
        FRPosition low, high;
        FRUnitVector facing;
        int coplanar;
    };
    // Each face is tested against the top of the box (0, 0, 0)-(1, 1, 1).
    const Case cases[] = {
        {"the same plane facing the other way", {2, 0, 1}, {3, 1, 2}, kDown, 1},
        {"0.01 above, near", {2, 0, 0}, {3, 1, 1.01}, kUp, 0},
        {"0.01 above, 200 away: the test is angular", {200, 0, 0}, {201, 1, 1.01}, kUp, 1},
        {"square to it", {2, 0, 0}, {3, 1, 1}, FRUnitVector(1, 0, 0), 0},
    };
    const MOD_FACE top = testsupport::FaceFacing(Box({0, 0, 0}, {1, 1, 1}), kUp);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MOD_FACE face = testsupport::FaceFacing(Box(c.low, c.high), c.facing);
        // A null face also gives 0, so without this check a failed lookup would pass unnoticed in
        // the cases that expect 0.
        ASSERT_TRUE(face.notNULL());
        EXPECT_EQ(AreFacesCoplanar(top, face), c.coplanar);
    }
    EXPECT_EQ(AreFacesCoplanar(top, MOD_FACE()), 0);
    CComPtr<IBody2> cylinder;
    modeler->CreateCylinder(0, 0, 0, 0, 0, 1, 1, 1, &cylinder);
    MODENT_LIST faces;
    MOD_BODY(cylinder.p).all_faces(faces);
    // The flat caps are skipped by the length of their planar normal, which is zero only for a
    // face that is no plane. The curved side must be refused although the other face is planar.
    for (int i = 0; i < faces.num_ents(); ++i)
        if (MOD_FACE(faces[i]).planar_normal().len() == 0.0) { EXPECT_EQ(AreFacesCoplanar(MOD_FACE(faces[i]), top), 0); }
}

// Codes 0, 1 and 2 may be mixed with each other, and so may 3 and 4, but not across the two
// groups. Code 5 beside 0 is refused, and so is an empty list, for which data() may be null and
// must not be read.
TEST_F(ExtrudeCombination, StartPlaneCodesAreConsistentWithinOneGroup) {
    struct Case {
        std::vector<int> codes;
        int consistent;
    };
    const Case cases[] = {
        {{0, 0}, 1}, {{0, 1, 2}, 1}, {{3, 4, 3}, 1}, {{0, 3}, 0}, {{4, 1}, 0}, {{5, 0}, 0}, {{}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AreStartPlaneCodesConsistent(static_cast<int>(c.codes.size()), c.codes.data()), c.consistent)
            << ::testing::PrintToString(c.codes);
    }
}

// A result of 0 needs both paths to refuse. CombineStackedExtrudes returns before it writes its
// outputs when the start faces are coplanar, which is why the span keeps its preset value in these
// cases.
TEST_F(ExtrudeCombination, TheDispatcherMergesCoplanarExtrudesAndRefusesWithoutTryingAStack) {
    struct Case {
        const char* name;
        double secondBottom, secondHeight;
        // The hanging boss reaches from 0.015 to 0.015 + 0.005 = 0.02, so its profile lies in the
        // seed's plane. Only the facing differs, up against the seed's down.
        bool secondHangs;  // below the plane, its profile facing up
        int secondUpToVertex;
        int combined;
    };
    const Case cases[] = {
        {"one plane, one depth", 0.02, 0.005, false, 0, 1},
        {"depths 0.005 and 0.006", 0.02, 0.006, false, 0, 0},
        {"profiles facing each other's way", 0.015, 0.005, true, 0, 0},
        // The codes do not agree, and the stack path finds the start faces coplanar.
        {"one up to a vertex", 0.02, 0.005, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInteractiveFeature* seed = Boss(0.01, 0.02, 0.005);
        CInteractiveFeature* member =
            c.secondHangs ? testsupport::AddRecognisedExtrude(*document, *modeler, KVFeatureBossExtrude,
                                                              {0.05, 0.02, c.secondBottom},
                                                              {0.06, 0.03, c.secondBottom + c.secondHeight}, kUp)
                          : Boss(0.05, c.secondBottom, c.secondHeight);
        static_cast<CIfrFaceExtrudeFeature*>(member->GetFirstFeature())->SetUpToVertex(c.secondUpToVertex);
        CObList members;
        members.AddTail(member);
        // The presets are values that no result has, so an output that was written can be told
        // from one left alone. The flag for coplanar must change from -1 to 0 even on a refusal,
        // whereas the span must stay at -1.
        int stackFlag = -1;
        double span = -1.0;
        MOD_FACE face;
        MOD_BODY sheet;
        int coplanar = -1;
        CCombinedCoplanarExtrFeatData* raw = nullptr;
        KVFeature* result = nullptr;
        EXPECT_EQ(CombineExtrudeOrRevolveFeatures(seed, members, stackFlag, span, face, sheet, coplanar, raw, result),
                  c.combined);
        // The data object comes from the call and belongs to the caller. It is taken over at once
        // so that it is freed at the end of the case; on a refusal the pointer is null.
        const std::unique_ptr<CCombinedCoplanarExtrFeatData> data(raw);
        EXPECT_EQ(coplanar, c.combined);
        EXPECT_EQ(data != nullptr, c.combined == 1);
        EXPECT_EQ(result, seed);
        EXPECT_EQ(span, -1.0) << "no stack was measured";
        if (data != nullptr) {
            // The seed and its one member give two profiles, with one start face and one end face
            // each. The depth is the one they share, not a sum.
            EXPECT_EQ(data->m_nProfileCount, 2);
            EXPECT_EQ(data->m_StartFaces.num_ents(), 2);
            EXPECT_EQ(data->m_EndFaces.num_ents(), 2);
            EXPECT_NEAR(data->m_dDepth, 0.005, 1e-12);
        }
    }
}

// The order matters: the empty selection is tried while the seed is still an extrude, so that only
// the missing members can cause the refusal. The seed's type is changed after that and stays
// changed.
TEST_F(ExtrudeCombination, TheDispatcherRefusesWhatIsNoExtrudeOrRevolveAndAnEmptySelection) {
    CInteractiveFeature* boss = Boss(0.01, 0.02, 0.005);
    CObList none;
    CObList one;
    one.AddTail(Boss(0.05, 0.02, 0.005));
    int stackFlag = 0;
    double span = 0.0;
    MOD_FACE face;
    MOD_BODY sheet;
    int coplanar = 0;
    CCombinedCoplanarExtrFeatData* data = nullptr;
    KVFeature* result = nullptr;
    EXPECT_EQ(CombineExtrudeOrRevolveFeatures(boss, none, stackFlag, span, face, sheet, coplanar, data, result), 0);
    EXPECT_EQ(data, nullptr);
    boss->SetType(KVFeatureFillet);
    EXPECT_EQ(CombineExtrudeOrRevolveFeatures(boss, one, stackFlag, span, face, sheet, coplanar, data, result), 0);
    EXPECT_EQ(CombineExtrudeOrRevolveFeatures(nullptr, one, stackFlag, span, face, sheet, coplanar, data, result), 0);
}

// In z the cuts span 0.016 to 0.020, 0.012 to 0.016 and 0.008 to 0.012. Extents are collected as
// middle, upper, lower, so the lowest value has index 4, and 4 / 2 = 2 picks the second member as
// the new seed.
TEST_F(ExtrudeCombination, AStackOfThreeTakesTheLowestAsSeedAndMeasuresItsWholeLength) {
    // Cuts down from the top along one axis; the seed is the middle one. Their axis (the start
    // face's outward normal, up) makes the deepest the lowest.
    auto cut = [&](double top, double depth) {
        return testsupport::AddRecognisedExtrude(*document, *modeler, KVFeatureCutExtrude, {0.04, 0.02, top - depth},
                                                 {0.05, 0.03, top}, kUp);
    };
    CInteractiveFeature* upper = cut(0.02, 0.004);
    CInteractiveFeature* middle = cut(0.016, 0.004);
    CInteractiveFeature* lower = cut(0.012, 0.004);
    CObList members;
    members.AddTail(upper);
    members.AddTail(lower);
    KVFeature* newSeed = nullptr;
    // OrderStackedExtrudes appends to this list without emptying it, so it must be empty on entry.
    // The members list is only read and can be used again below.
    CObList ordered;
    ASSERT_EQ(OrderStackedExtrudes(middle, members, newSeed, ordered), 1);
    EXPECT_EQ(newSeed, lower);
    ASSERT_EQ(ordered.GetCount(), 2);
    EXPECT_EQ(ordered.GetHead(), upper);
    // The new seed is taken out of the order and the old seed goes to the tail, so the count stays
    // at two.
    EXPECT_EQ(ordered.GetTail(), middle);
    int stackFlag = -1;
    double span = 0.0;
    KVFeature* result = nullptr;
    ASSERT_EQ(CombineStackedExtrudes(middle, members, stackFlag, span, result), 1);
    EXPECT_EQ(result, lower);
    // The span runs from the lowest end at 0.008 to the highest at 0.020. The start face of the
    // lowest cut lies at 0.012, which is 0.004 and 0.008 away from these ends; both exceed 1e-6,
    // so the flag is 1.
    EXPECT_NEAR(span, 0.012, 1e-9);
    EXPECT_EQ(stackFlag, 1) << "neither end of the stack is at the lowest cut's start face";
}

}  // namespace
