// The whole-body recogniser on real solids: which bodies are boss extrudes, with which depth,
// direction and profile, and which are not (a sphere, a blind hole, a boss on a block, no
// body); the extrude codes (boss, cut, base flange) recognise a box, and the requested codes run in order.
#include "features/CIfrExtrudeFeature.h"
#include "platform/host/HostController.h"
#include "platform/host/IBody2.h"
#include "platform/host/IPartDoc.h"
#include "platform/kernel/Primitives.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/interactive/CFeatureRecognizer.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

// These digits are ample, as the areas built from it are compared to one part in a million.
constexpr double kPi = 3.14159265358979;

/// Deletes what the recogniser appended.
struct OwnedResults {
    CObList list;
    ~OwnedResults() {
        while (!list.IsEmpty()) delete list.RemoveHead();
    }
};

// Each test gets a fixture of its own and with it a new host, so parts opened by one test are not
// there in the next.
class FeatureRecognizerTest : public ::testing::Test {
protected:
    /// The modeler body of the solid opened as a part.
    MOD_BODY BodyOf(const kernel::Shape& solid) {
        const auto part = m_host.OpenPartFromShape(solid);
        // An ASSERT cannot be used in a function that returns a value, so a failure is recorded
        // here and a null body returned. Callers therefore assert notNULL before they go on.
        EXPECT_TRUE(part.ok());
        if (!part.ok()) return MOD_BODY();
        // The query leaves the pointer null when the part does not offer this interface, which the
        // condition below tests before using it.
        CComQIPtr<IPartDoc> partDoc((*part).p);
        CComPtr<IBody2> hostBody;
        if (!partDoc || FAILED(partDoc->GetBody(&hostBody)) || !hostBody) return MOD_BODY();
        return MOD_BODY(static_cast<IUnknown*>(hostBody.p));
    }

    hoststandin::HostController m_host;
};

// Each solid goes through the dispatcher with the boss code alone, and the feature is then checked
// for type, depth, end faces and profile. No boss flag is set here; the code is enough.
TEST_F(FeatureRecognizerTest, PrismaticBodiesAreBossExtrudesBetweenTheirEndFaces) {
    struct Case {
        const char* name;
        std::function<kernel::Shape()> solid;
        double depth;
        FRVector axis;  ///< the extrude direction up to its sense
        double profileArea;
        int profileInnerLoops;
    };
    // Rounding a corner takes r * r * (1 - pi / 4) from it, so four corners take (4 - pi) * r * r.
    // With 0.005 that is about 0.0000215 off 0.0048.
    const double r = 0.005;
    const Case cases[] = {
        {"a plate: across its thickness, not its length",
         [] { return kernel::makeBox(kernel::Point{0, 0, 0}, 0.1, 0.06, 0.01).value(); }, 0.01, FRVector(0, 0, 1),
         0.1 * 0.06, 0},
        {"a plate with a through hole: the hole is a loop of the profile",
         [] { return testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005); }, 0.01, FRVector(0, 0, 1),
         0.1 * 0.06 - kPi * 0.005 * 0.005, 1},
        {"a plate with rounded corners", [] { return testsupport::filletedBlock(0.08, 0.06, 0.02, 0.005); }, 0.02,
         FRVector(0, 0, 1), 0.08 * 0.06 - (4.0 - kPi) * r * r, 0},
        {"a stepped block: an L-shaped profile swept across its width",
         [] { return testsupport::blockWithStep(0.08, 0.03, 0.02, 0.03, 0.01); }, 0.03, FRVector(0, 1, 0),
         0.08 * 0.02 - 0.03 * 0.01, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MOD_BODY body = BodyOf(c.solid());
        ASSERT_TRUE(body.notNULL());
        CFeatureRecognizer recognizer;
        recognizer.SetBody(body);
        // The count has to be right as soon as the body is set, before any recognition has run.
        EXPECT_EQ(recognizer.GetFaceCount(), body.num_faces());
        OwnedResults results;
        const int codes[] = {KVFeatureBossExtrude};
        ASSERT_EQ(recognizer.Recognize(results.list, 1, codes), 1);
        ASSERT_EQ(results.list.GetCount(), 1);
        auto* boss = dynamic_cast<CIfrBossExtrudeFeature*>(results.list.GetHead());
        ASSERT_NE(boss, nullptr);
        EXPECT_EQ(boss->GetType(), KVFeatureBossExtrude);
        EXPECT_EQ(boss->GetEndCondition(), 0) << "blind";
        double depth = 0.0;
        boss->GetDepth(depth);
        EXPECT_NEAR(depth, c.depth, 1e-9);
        // Starts at 0 so that the 1 expected below can only have come from the getter.
        int baseFlag = 0;
        boss->GetBaseFlag(baseFlag);
        EXPECT_EQ(baseFlag, 1);

        MOD_FACE profile;
        MOD_FACE end;
        boss->GetStartFace(profile);
        boss->GetEndFace(end);
        ASSERT_TRUE(profile.notNULL() && end.notNULL());
        EXPECT_NEAR(std::fabs(profile.planar_normal() % c.axis), 1.0, 1e-9);
        EXPECT_NEAR(profile.planar_normal() % end.planar_normal(), -1.0, 1e-9) << "opposed end faces";
        EXPECT_NEAR(profile.area(), c.profileArea, c.profileArea * 1e-6);
        EXPECT_EQ(profile.num_internal_loops(), c.profileInnerLoops);
        // The end face lies depth away from the profile face, behind it.
        const double along = (end.getPointOnFace() - profile.getPointOnFace()) % FRVector(profile.planar_normal());
        EXPECT_NEAR(along, -c.depth, 1e-9);
    }
}

TEST_F(FeatureRecognizerTest, BodiesThatAreNoExtrusionRecogniseNothing) {
    struct Case {
        const char* name;
        std::function<kernel::Shape()> solid;
    };
    // Apart from the sphere, each solid has a flat face part of the way up, parallel to its base.
    // The blind hole, 0.004 deep in a plate of 0.01, has such a floor, so the section is not the
    // same at every height and no single sweep makes the body.
    const Case cases[] = {
        {"a sphere", [] { return testsupport::sphere(0.02); }},
        {"a blind hole: its floor is no wall",
         [] { return testsupport::plateWithBlindHole(0.1, 0.06, 0.01, 0.005, 0.004); }},
        {"a boss on a block: two outlines",
         [] { return testsupport::blockWithCylindricalBoss(0.08, 0.06, 0.02, 0.01, 0.01); }},
        {"a pocket with rounded corners: its floor is no wall",
         [] { return testsupport::blockWithRoundedPocket(0.08, 0.06, 0.02, 0.04, 0.03, 0.01, 0.005); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MOD_BODY body = BodyOf(c.solid());
        ASSERT_TRUE(body.notNULL());
        CFeatureRecognizer recognizer;
        recognizer.SetBody(body);
        OwnedResults results;
        const int codes[] = {KVFeatureBossExtrude};
        EXPECT_EQ(recognizer.Recognize(results.list, 1, codes), 0);
        // A refusal must also leave the list untouched, with no half-built feature in it.
        EXPECT_TRUE(results.list.IsEmpty());
    }
}

// Setting a null body is allowed: the face count is then 0, and each of the three codes is tried
// without adding anything.
TEST_F(FeatureRecognizerTest, ANullBodyHasNoFacesAndNothingToRecognise) {
    MOD_BODY none;
    CFeatureRecognizer recognizer;
    recognizer.SetBody(none);
    EXPECT_EQ(recognizer.GetFaceCount(), 0);
    OwnedResults results;
    const int codes[] = {KVFeatureBossRevolve, KVFeatureBossExtrude, KVFeatureBaseFlange};
    EXPECT_EQ(recognizer.Recognize(results.list, 3, codes), 0);
    EXPECT_TRUE(results.list.IsEmpty());
}

// The same box is taken two ways, by size and by a given start face, first by calling the box
// recogniser directly and then through the dispatcher, where depth and area are checked as well.
TEST_F(FeatureRecognizerTest, ABoxIsTakenBetweenItsLargestFacesOrThoseParallelToTheStartFace) {
    MOD_BODY body = BodyOf(kernel::makeBox(kernel::Point{0, 0, 0}, 0.01, 0.02, 0.03).value());
    ASSERT_TRUE(body.notNULL());
    MODENT_LIST faces;
    body.all_faces(faces);
    MOD_FACE across;  // a 10 x 20 face
    // Both the top and the bottom pass this test, so the later one in the list is kept. Either
    // will do, as the start face is only used for what is parallel to it.
    for (int i = 0; i < faces.num_ents(); ++i)
        if (std::fabs(std::fabs(MOD_FACE(faces[i]).planar_normal().z()) - 1.0) < 1e-9) across = MOD_FACE(faces[i]);
    ASSERT_TRUE(across.notNULL());
    struct Case {
        const char* name;
        bool startGiven;
        double depth;
        double area;
    };
    // The largest faces, 0.02 by 0.03, lie 0.01 apart. The faces across z are the smallest, 0.01
    // by 0.02, and lie 0.03 apart, so a start face that was ignored would show in both numbers.
    const Case cases[] = {{"largest faces", false, 0.01, 0.02 * 0.03}, {"parallel to the start face", true, 0.03, 0.01 * 0.02}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFeatureRecognizer recognizer;
        recognizer.SetBody(body);
        // Needed because the recogniser is called directly; in the loop below the boss code given
        // to the dispatcher takes its place.
        recognizer.SetBossFlag(1);
        if (c.startGiven) recognizer.SetStartFace(across);
        CObject* result = nullptr;
        ASSERT_EQ(recognizer.RecognizeExtrudeFromBoxBody(result), 1);
        // Takes ownership at once, so the feature is freed even if the check of its type ends the
        // test.
        std::unique_ptr<CObject> owned(result);
        auto* boss = dynamic_cast<CIfrBossExtrudeFeature*>(result);
        ASSERT_NE(boss, nullptr);
    }
    // Each case once more as the dispatcher runs it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFeatureRecognizer recognizer;
        recognizer.SetBody(body);
        if (c.startGiven) recognizer.SetStartFace(across);
        OwnedResults results;
        const int codes[] = {KVFeatureBossExtrude};
        ASSERT_EQ(recognizer.Recognize(results.list, 1, codes), 1);
        auto* boss = dynamic_cast<CIfrBossExtrudeFeature*>(results.list.GetHead());
        ASSERT_NE(boss, nullptr);
        double depth = 0.0;
        boss->GetDepth(depth);
        EXPECT_NEAR(depth, c.depth, 1e-9);
        MOD_FACE profile;
        boss->GetStartFace(profile);
        EXPECT_NEAR(profile.area(), c.area, c.area * 1e-6);
    }
    // A six-face body with a face of other than four edges is no box.
    MOD_BODY prism = BodyOf(testsupport::blockWithStep(0.08, 0.03, 0.02, 0.03, 0.01));
    CFeatureRecognizer notBox;
    notBox.SetBody(prism);
    CObject* none = nullptr;
    // Only success is ruled out; the value returned for a body that is no box is left open. The
    // pointer must stay null, since nothing here would delete an object.
    EXPECT_NE(notBox.RecognizeExtrudeFromBoxBody(none), 1);
    EXPECT_EQ(none, nullptr);
}

// The tool body reaches from z = 0 to 0.015, while both given faces belong to a larger block from
// 0 to 0.02. The end face thus lies beyond the tool body's own top, and start and end need not be
// faces of the body itself.
TEST_F(FeatureRecognizerTest, AnExtrudeUpToAGivenEndFaceStartsInThePlaneOfTheStartFace) {
    MOD_BODY body = BodyOf(kernel::makeBox(kernel::Point{0, 0, 0}, 0.04, 0.03, 0.015).value());
    MOD_BODY other = BodyOf(kernel::makeBox(kernel::Point{0, 0, 0}, 0.1, 0.08, 0.02).value());
    ASSERT_TRUE(body.notNULL() && other.notNULL());
    MODENT_LIST faces;
    other.all_faces(faces);
    MOD_FACE bottom;  // the start plane z = 0, on another body
    MOD_FACE top;     // the end face
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        // On a box the z part of a normal is -1, 0 or 1, so half is a wide enough line between
        // bottom, walls and top.
        if (face.planar_normal().z() < -0.5) bottom = face;
        if (face.planar_normal().z() > 0.5) top = face;
    }
    ASSERT_TRUE(bottom.notNULL() && top.notNULL());
    // The faces are the same both times; only the requested code makes the feature a boss or a
    // cut.
    for (int boss : {1, 0}) {
        SCOPED_TRACE(boss == 1 ? "boss" : "cut");
        CFeatureRecognizer recognizer;
        recognizer.SetBody(body);
        recognizer.SetStartFace(bottom);
        recognizer.SetEndFace(top);
        OwnedResults results;
        const int codes[] = {boss == 1 ? KVFeatureBossExtrude : KVFeatureCutExtrude};
        ASSERT_EQ(recognizer.Recognize(results.list, 1, codes), 1);
        auto* extrude = dynamic_cast<CIfrFaceExtrudeFeature*>(results.list.GetHead());
        ASSERT_NE(extrude, nullptr);
        EXPECT_EQ(dynamic_cast<CIfrBossExtrudeFeature*>(extrude) != nullptr, boss == 1);
        EXPECT_EQ(extrude->GetEndCondition(), 2) << "up to the face";
        // Starts away from 0 so that the check notices a getter that writes nothing. The
        // comparison is exact because an extrude up to a face reports a plain 0 and no measured
        // length.
        double depth = 1.0;
        extrude->GetDepth(depth);
        EXPECT_EQ(depth, 0.0);
        MOD_FACE profile;
        extrude->GetStartFace(profile);
        ASSERT_TRUE(profile.notNULL());
        EXPECT_NEAR(profile.getPointOnFace().z(), 0.0, 1e-12);
        MOD_FACE upTo;
        extrude->GetUpToFace(upTo);
        // The face that was given comes back, not the tool body's own top at 0.015.
        EXPECT_TRUE(upTo == top);
    }
}

// One recogniser serves all the rows, so they also show that an earlier run does not change what a
// later one finds.
TEST_F(FeatureRecognizerTest, OnlyTheExtrudeCodesRecogniseABoxAndTheCodesRunInOrder) {
    MOD_BODY body = BodyOf(kernel::makeBox(kernel::Point{0, 0, 0}, 0.02, 0.02, 0.02).value());
    ASSERT_TRUE(body.notNULL());
    CFeatureRecognizer recognizer;
    recognizer.SetBody(body);
    EXPECT_EQ(recognizer.GetFaceCount(), 6);
    struct Case {
        const char* name;
        std::vector<int> codes;
        int result;
    };
    // In the third row the revolve finds nothing and the run goes on to the extrude, which
    // succeeds. The flange code would give a boss as well when used alone, yet only one object is
    // expected, so a success leaves nothing for the codes after it.
    const Case cases[] = {
        {"boss revolve alone: a box turns about no axis", {KVFeatureBossRevolve}, 0},
        {"base flange alone: a plain boss while no base flange is asked for", {KVFeatureBaseFlange}, 1},
        {"revolve, extrude, flange", {KVFeatureBossRevolve, KVFeatureBossExtrude, KVFeatureBaseFlange}, 1},
        {"no code", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwnedResults results;
        // With no codes the count is 0 and the vector's data pointer may be null, so the codes
        // must not be read before the count is looked at.
        EXPECT_EQ(recognizer.Recognize(results.list, static_cast<int>(c.codes.size()), c.codes.data()), c.result);
        EXPECT_EQ(results.list.GetCount(), c.result) << "one object at most";
    }
}

}  // namespace
