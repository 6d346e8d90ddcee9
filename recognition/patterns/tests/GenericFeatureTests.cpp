// The generic extrude and revolve builders on real parts: every builder from the faces, edges
// and end faces of a boss, a pocket, a cylindrical boss and a blind hole, each description
// created in the host on the body it left (the imported part again); the inputs that fit
// nothing; a body that a refused or discarded builder leaves as it was; the revolve axis test
// and the revolved chain.
#include "recognition/automatic/tests/AutomaticTestSupport.h"

#include "feature_tree/CPFTreeMgr.h"
#include "features/CIfrExtrudeFeature.h"
#include "features/CIfrRevolveFeature2.h"
#include "features/CSketch.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "platform/modeler/tests/ModelerTestSupport.h"
#include "recognition/patterns/CGenFeatMgr.h"
#include "tests/support/Fixtures.h"
#include "tests/support/FormFixtures.h"
#include "tests/support/LoopEdges.h"
#include "platform/kernel/Primitives.h"

#include <cmath>
#include <functional>
#include <memory>

namespace {

using automatictest::AutomaticFixture;

// Runs the generic extrude and revolve builders on small parts and checks both the body they leave
// and the description they return. Start opens a part, gives its body to the parallel tree and
// keeps a copy, work, from which the builders take the feature. A builder that succeeds must
// change the volume of work by that of the feature and report faces of the tree's body.
// RebuildsThePart then puts the changed body into the host, creates the description on it and
// compares the volume with the one Start recorded. Inputs that do not fit must return null and
// leave the body as it was. Start must come before the other helpers, and a test that opens one
// part per case takes the fixture down and sets it up again in between.
constexpr double kPi = 3.14159265358979323846;

/// Boss block: 0.1 x 0.06 x 0.02 with a 0.03 x 0.02 boss 0.01 high; pocket block: the same
/// block with a 0.04 x 0.03 pocket 0.008 deep.
kernel::Shape BossBlock() { return testsupport::blockWithRectangularBoss(0.1, 0.06, 0.02, 0.03, 0.02, 0.01); }
// The pocket's floor lies at z = 0.02 - 0.008 = 0.012 and its rim at 0.02; on the boss block the
// boss ends at 0.02 + 0.01 = 0.03. The tests pick faces by these heights, so a changed dimension
// must be followed there.
kernel::Shape PocketBlock() { return testsupport::blockWithRectangularPocket(0.1, 0.06, 0.02, 0.04, 0.03, 0.008); }
constexpr double kBossVolume = 0.03 * 0.02 * 0.01;
constexpr double kPocketVolume = 0.04 * 0.03 * 0.008;
/// A 0.1 x 0.1 x 0.01 plate with a square boss of foot 0.02, 0.01 high, its walls drafted 5 degrees.
const double kDraft = 5.0 * 3.14159265358979323846 / 180.0;
kernel::Shape DraftedBoss() { return testsupport::plateWithDraftedBoss(0.1, 0.1, 0.01, 0.02, 0.01, kDraft); }
// Side of the boss's square top. Each of two opposite walls leans in by 0.01 * tan(5 degrees),
// about 0.000875, so the foot of 0.02 shrinks to about 0.01825.
const double kDraftTop = 0.02 - 2 * 0.01 * std::tan(kDraft);
// Volume of a frustum, h / 3 * (A + B + sqrt(A * B)); for two squares the root is the product of
// their sides. It comes to about 3.66e-6. The constants computed with std::tan are initialised in
// the order they are written, so this one must stay below kDraftTop.
const double kDraftedBossVolume = 0.01 / 3 * (0.02 * 0.02 + kDraftTop * kDraftTop + 0.02 * kDraftTop);

using testsupport::LoopEdges;

// The builders take lists of raw IFace pointers, so each wrapper is reduced to the pointer it
// holds.
AFRList<IFace*> Faces(std::initializer_list<MOD_FACE> faces) {
    AFRList<IFace*> list;
    for (const MOD_FACE& face : faces) list.add(static_cast<IFace*>(face.data()));
    return list;
}

// Keeps the two things that Start prepares and the checks share: the body copy that the builders
// change, and the volume the rebuilt part must reach again.
class GenericFeatures : public AutomaticFixture {
protected:
    // Empties work before the base fixture goes down, so the copy is let go while the host and
    // document of this pass are still there.
    void TearDown() override {
        work = MOD_BODY();
        AutomaticFixture::TearDown();
    }

    /// Opens the part; the parallel tree keeps the working body, and work is a copy of it
    /// for the builders to take features out of.
    void Start(const kernel::Shape& part) {
        Open(part);
        CPFTreeMgr* tree = nullptr;
        // The ASSERT macros return from the function they stand in, which is why Start returns
        // void; a failure here ends Start, while the calling test goes on.
        ASSERT_EQ(document->GetParallelFeatureTreeMgr(tree), 1);
        ASSERT_NE(tree, nullptr);
        // The tree gets the working body itself, not the copy: AreTreeFaces later looks the
        // feature faces up in this body.
        ASSERT_EQ(tree->SetBody(document->m_WorkingBody), 1);
        // The builders change the body they are given, so they work on a copy and the document's
        // working body keeps the feature.
        work = document->m_WorkingBody.copy();
        // Read before a builder has run; RebuildsThePart compares the finished part with this
        // value.
        imported = PartBody().volume();
    }

    CGenFeatMgr* Builders() { return document->GetGenFeatMgr(); }

    /// Each feature face is a face of the tree's body.
    testing::AssertionResult AreTreeFaces(const MODENT_LIST& faces) {
        CPFTreeMgr* tree = nullptr;
        document->GetParallelFeatureTreeMgr(tree);
        MOD_BODY treeBody;
        tree->GetBody(treeBody);
        MODENT_LIST all;
        treeBody.all_faces(all);
        // An empty list would pass the loop below without one comparison, so it counts as a
        // failure of its own.
        if (faces.num_ents() == 0) return testing::AssertionFailure() << "no feature faces";
        for (int i = 0; i < faces.num_ents(); ++i)
            if (!all.find(faces[i])) return testing::AssertionFailure() << "feature face " << i << " is not the tree's";
        return testing::AssertionSuccess();
    }

    /// The body left by the builder put into the host's imported feature, then the description
    /// created on it: the part must have the imported volume again.
    testing::AssertionResult RebuildsThePart(KVFeature& description, MOD_BODY& left) {
        // This feature only lends its UpdateImportedBody, which puts the changed body into the
        // host. That must come before the creation, or the description would add its boss or
        // pocket to a part that still has it.
        CInteractiveFeature carrier(nullptr);
        if (carrier.UpdateImportedBody(left) == 0) return testing::AssertionFailure() << "the body was not taken";
        document->SetCurrentFeature(&description);
        if (description.CreateInModeller() != 1)
            return testing::AssertionFailure() << "the creation failed: " << host.LastCreationFailure(title);
        const MOD_BODY part = PartBody();
        // Checked before the volume is read, so a missing or invalid solid is reported as such and
        // not as a wrong volume.
        if (part.isNULL() || part.check() != 1) return testing::AssertionFailure() << "the part is no valid solid";
        return NearlyEqual(part.volume(), imported, 1e-6);
    }

    // The body the builders take features out of; filled by Start and emptied by TearDown.
    MOD_BODY work;
    // Volume of the host's part as Start found it, feature included; 0 until Start has run.
    double imported = 0.0;
};

// Each case names its inputs and the flags that choose the builder, then goes the whole way round:
// feature out, results checked, description created again. For the pocket block the volume of work
// goes from 1.2e-4 - 9.6e-6 = 1.104e-4 up to 1.2e-4; for the boss block it goes from 1.26e-4 down
// to 1.2e-4.
TEST_F(GenericFeatures, EveryExtrudeBuilderTakesItsFeatureOutAndItsDescriptionPutsItBack) {
    // An empty list means that the case does not give this kind of input.
    struct Inputs {
        AFRList<IFace*> faces;
        AFRList<IFace*> endFaces;
        AFRList<IEdge*> edges;
    };
    // The part and its inputs are functions because the faces and edges can be looked up only
    // after Start has opened the part and made work.
    struct Case {
        const char* name;
        std::function<kernel::Shape()> part;
        std::function<Inputs(const MOD_BODY&)> inputs;
        // 1 asks for the extrude that runs up to the end faces; in this table it comes with
        // keepFlag 1 and a filled endFaces list.
        int endFaceFlag;
        // 1 where edges are the only input. The cases that give edges together with an end face
        // leave it 0 and set endFaceFlag instead.
        int edgeFlag;
        int keepFlag;
        // 0 for a boss and 1 for a cut. The class, the sign of the volume change and the depth
        // expected below follow from it.
        int type;
        double volume;
    };
    // The faces the table needs all face up, so the height tells them apart: 0.012 is the pocket's
    // floor, 0.02 the block's top or the drafted boss's top (0.01 + 0.01), 0.03 the boss's top.
    auto face = [](const MOD_BODY& body, double z) { return modelertest::PlanarFace(body, FRZAxis, FRPosition(0, 0, z)); };
    // LoopEdges gets true for the pocket's rim, which is an inner loop of the block's top, and
    // false for the outer loop of the boss's top.
    const Case cases[] = {
        {"boss from its top", BossBlock, [&](const MOD_BODY& b) { return Inputs{Faces({face(b, 0.03)}), {}, {}}; },
         0, 0, 0, 0, kBossVolume},
        {"cut from its floor", PocketBlock, [&](const MOD_BODY& b) { return Inputs{Faces({face(b, 0.012)}), {}, {}}; },
         0, 0, 0, 1, kPocketVolume},
        {"boss from the edges of its top", BossBlock,
         [&](const MOD_BODY& b) { return Inputs{{}, {}, LoopEdges(face(b, 0.03), false)}; }, 0, 1, 0, 0, kBossVolume},
        {"cut from its rim", PocketBlock,
         [&](const MOD_BODY& b) { return Inputs{{}, {}, LoopEdges(face(b, 0.02), true)}; }, 0, 1, 0, 1, kPocketVolume},
        {"cut between its floor and the top", PocketBlock,
         [&](const MOD_BODY& b) { return Inputs{Faces({face(b, 0.012)}), Faces({face(b, 0.02)}), {}}; }, 1, 0, 1, 1,
         kPocketVolume},
        {"cut from its rim up to its floor", PocketBlock,
         [&](const MOD_BODY& b) { return Inputs{{}, Faces({face(b, 0.012)}), LoopEdges(face(b, 0.02), true)}; }, 1, 0,
         1, 1, kPocketVolume},
        {"boss between its top and the block's top", BossBlock,
         [&](const MOD_BODY& b) { return Inputs{Faces({face(b, 0.03)}), Faces({face(b, 0.02)}), {}}; }, 1, 0, 1, 0,
         kBossVolume},
        {"boss from the edges of its top up to the block's top", BossBlock,
         [&](const MOD_BODY& b) { return Inputs{{}, Faces({face(b, 0.02)}), LoopEdges(face(b, 0.03), false)}; }, 1, 0,
         1, 0, kBossVolume},
        {"drafted boss from its top", DraftedBoss, [&](const MOD_BODY& b) { return Inputs{Faces({face(b, 0.02)}), {}, {}}; },
         0, 0, 0, 0, kDraftedBossVolume},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.part());
        // The inputs are taken from work, the same body that is passed as the target, and not from
        // the document's working body.
        Inputs in = c.inputs(work);
        const double before = work.volume();
        IBody* target = static_cast<IBody*>(work.data());
        // The builder takes the flags through non-const pointers, so it gets copies and the const
        // table stays as written.
        int endFaceFlag = c.endFaceFlag, edgeFlag = c.edgeFlag, keepFlag = c.keepFlag, type = c.type;
        MODENT_LIST featureFaces;
        MOD_BODY featureBody;
        std::unique_ptr<CIfrExtrudeFeature> description(Builders()->CreateExtrudeFeature(
            &target, &in.endFaces, &in.faces, &in.edges, &endFaceFlag, &edgeFlag, &keepFlag, &type, &featureFaces,
            &featureBody));
        ASSERT_NE(description, nullptr);
        if (c.type == 0) {
            EXPECT_NE(dynamic_cast<CIfrBossExtrudeFeature2*>(description.get()), nullptr);
        } else {
            EXPECT_NE(dynamic_cast<CIfrCutExtrudeFeature2*>(description.get()), nullptr);
        }
        ASSERT_TRUE(featureBody.notNULL());
        EXPECT_TRUE(NearlyEqual(featureBody.volume(), c.volume, 1e-9));
        // Taking a boss out makes the body smaller by the boss; taking a cut out fills it and
        // makes the body larger by the pocket.
        EXPECT_TRUE(NearlyEqual(work.volume(), before + (c.type == 0 ? -c.volume : c.volume), 1e-9));
        EXPECT_TRUE(AreTreeFaces(featureFaces));
        ASSERT_NE(description->GetProfileSketch(), nullptr);
        EXPECT_NEAR(description->GetDepth(), c.type == 0 ? 0.01 : 0.008, 1e-9);
        // Only the boss's direction is checked on its own. For a cut, a wrong direction would have
        // to show in the rebuilt part's volume.
        if (c.type == 0) {
            EXPECT_NEAR(description->GetDirection().z(), 1.0, 1e-12) << "the boss grows up from the block";
        }
        EXPECT_TRUE(RebuildsThePart(*description, work));
        // The next case needs a new host and document. Ending each pass with SetUp also leaves the
        // fixture up for the TearDown that the test framework calls after the test.
        TearDown();
        SetUp();
    }
}

// The part is opened once for the whole table. That works because each refused call must leave
// work as it was, so the next case starts from the same body and the one value of before holds
// throughout.
TEST_F(GenericFeatures, InputsThatFitNoExtrudeGiveNothingAndLeaveTheBodyAlone) {
    struct Case {
        const char* name;
        bool twoFaces;
        int endFaceFlag;
        int keepFlag;
        int type;
    };
    // Each case spoils one thing in a call that would otherwise fit. The last one has a proper
    // face and flags, but the material around a pocket's floor does not form a boss on it.
    const Case cases[] = {
        {"a type that is neither boss nor cut", false, 0, 0, 2},
        {"two faces for the builder from one face", true, 0, 0, 1},
        {"the keep flag without the end-face flag", false, 0, 1, 1},
        {"a pocket's floor taken for a boss", false, 0, 0, 0},
    };
    Start(PocketBlock());
    const MOD_FACE floor = modelertest::PlanarFace(work, FRZAxis, FRPosition(0, 0, 0.012));
    const MOD_FACE top = modelertest::PlanarFace(work, FRZAxis, FRPosition(0, 0, 0.02));
    const double before = work.volume();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AFRList<IFace*> faces = c.twoFaces ? Faces({floor, top}) : Faces({floor});
        AFRList<IFace*> endFaces;
        AFRList<IEdge*> edges;
        IBody* target = static_cast<IBody*>(work.data());
        int endFaceFlag = c.endFaceFlag, edgeFlag = 0, keepFlag = c.keepFlag, type = c.type;
        MODENT_LIST featureFaces;
        MOD_BODY featureBody;
        EXPECT_EQ(Builders()->CreateExtrudeFeature(&target, &endFaces, &faces, &edges, &endFaceFlag, &edgeFlag,
                                                   &keepFlag, &type, &featureFaces, &featureBody),
                  nullptr);
        // Compared exactly, not within a tolerance: a body that was not touched gives the same
        // number again.
        EXPECT_EQ(work.volume(), before);
        EXPECT_EQ(featureFaces.num_ents(), 0);
        EXPECT_TRUE(featureBody.isNULL());
    }
}

TEST_F(GenericFeatures, AnEndFaceExtrudeThatIsNotKeptNeverTouchesTheBody) {
    // With the keep flag clear the extrude from the floor is the result: the builder between
    // the end faces must not take the pocket out first and leave the other builder a body
    // without it.
    Start(PocketBlock());
    const MOD_FACE floor = modelertest::PlanarFace(work, FRZAxis, FRPosition(0, 0, 0.012));
    const MOD_FACE top = modelertest::PlanarFace(work, FRZAxis, FRPosition(0, 0, 0.02));
    AFRList<IFace*> faces = Faces({floor});
    AFRList<IFace*> endFaces = Faces({top});
    AFRList<IEdge*> edges;
    const double before = work.volume();
    IBody* target = static_cast<IBody*>(work.data());
    int endFaceFlag = 1, edgeFlag = 0, keepFlag = 0, type = 1;
    MODENT_LIST featureFaces;
    MOD_BODY featureBody;
    std::unique_ptr<CIfrExtrudeFeature> cut(Builders()->CreateExtrudeFeature(
        &target, &endFaces, &faces, &edges, &endFaceFlag, &edgeFlag, &keepFlag, &type, &featureFaces, &featureBody));
    ASSERT_NE(cut, nullptr);
    // One filling takes the volume from 1.104e-4 to 1.2e-4. A second one, or none, would be 9.6e-6
    // away, far outside the tolerance.
    EXPECT_TRUE(NearlyEqual(work.volume(), before + kPocketVolume, 1e-9)) << "the pocket filled once";
    EXPECT_TRUE(RebuildsThePart(*cut, work));
}

TEST_F(GenericFeatures, ASuppressionThatFailsGivesTheBodyBackUnchanged) {
    // The pocket is filled in a second copy, whose faces stay those of the first; a second
    // extrude from the same floor then fits, but there is nothing left to fill in that copy.
    Start(PocketBlock());
    MOD_BODY filled = document->m_WorkingBody.copy();
    // The floor belongs to work while the target is filled. Filling the target therefore leaves
    // this face and the pocket around it intact, and the second call gets a profile that still
    // fits.
    const MOD_FACE floor = modelertest::PlanarFace(work, FRZAxis, FRPosition(0, 0, 0.012));
    AFRList<IFace*> faces = Faces({floor});
    AFRList<IFace*> none;
    AFRList<IEdge*> edges;
    int endFaceFlag = 0, edgeFlag = 0, keepFlag = 0, type = 1;
    IBody* target = static_cast<IBody*>(filled.data());
    MODENT_LIST firstFaces;
    MOD_BODY firstBody;
    std::unique_ptr<CIfrExtrudeFeature> first(Builders()->CreateExtrudeFeature(
        &target, &none, &faces, &edges, &endFaceFlag, &edgeFlag, &keepFlag, &type, &firstFaces, &firstBody));
    ASSERT_NE(first, nullptr);
    // The state after the first filling. The second call must leave these two values exactly as
    // they are; the face count shows a change of faces that leaves the volume the same.
    const double once = filled.volume();
    const int faceCount = filled.num_faces();
    EXPECT_TRUE(NearlyEqual(once, work.volume() + kPocketVolume, 1e-9));

    MODENT_LIST featureFaces;
    MOD_BODY featureBody;
    EXPECT_EQ(Builders()->CreateExtrudeFeature(&target, &none, &faces, &edges, &endFaceFlag, &edgeFlag, &keepFlag,
                                               &type, &featureFaces, &featureBody),
              nullptr);
    EXPECT_EQ(filled.volume(), once);
    EXPECT_EQ(filled.num_faces(), faceCount);
    EXPECT_EQ(featureFaces.num_ents(), 0) << "no feature faces of a feature that did not come off";
    EXPECT_TRUE(featureBody.isNULL());
    EXPECT_EQ(filled.check(), 1);
}

// A single cylindrical wall is the seed. BuildRevolveChain adds the face that closes it, and the
// chain is then the input of CreateRevolveFeature, followed by the same checks as for an extrude.
TEST_F(GenericFeatures, TheRevolvedChainOfABossOrAHoleRevolvesAndItsDescriptionPutsItBack) {
    struct Case {
        const char* name;
        kernel::Shape part;
        int type;
        double volume;
    };
    // Type 5 is the revolved boss and 6 the revolved cut. The volumes are pi * r * r * h: about
    // 4.71e-6 for the boss and 9.42e-7 for the hole.
    const Case cases[] = {
        {"boss", testsupport::blockWithCylindricalBoss(0.1, 0.06, 0.02, 0.01, 0.015), 5, kPi * 0.01 * 0.01 * 0.015},
        {"blind hole", testsupport::plateWithBlindHole(0.1, 0.06, 0.02, 0.005, 0.012), 6, kPi * 0.005 * 0.005 * 0.012},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.part);
        const double before = work.volume();
        MODENT_LIST seeds;
        seeds.add(modelertest::CylindricalFace(work));
        int type = c.type;
        MODENT_LIST chain;
        ASSERT_EQ(Builders()->BuildRevolveChain(&seeds, &type, &chain), 1);
        EXPECT_EQ(chain.num_ents(), 2) << "the wall and the disc that closes it";
        AFRList<IFace*> faces;
        // The chain holds general entities, so each is wrapped as a face again to reach the IFace
        // pointer the builder's list needs.
        for (int i = 0; i < chain.num_ents(); ++i) faces.add(static_cast<IFace*>(MOD_FACE(chain[i]).data()));
        IBody* target = static_cast<IBody*>(work.data());
        MODENT_LIST featureFaces;
        MOD_BODY featureBody;
        std::unique_ptr<CIfrFeature> description(
            Builders()->CreateRevolveFeature(&target, &faces, &type, &featureFaces, &featureBody));
        ASSERT_NE(description, nullptr);
        // The builder returns the base type; the angle and the profile sketch are reached through
        // the revolve class.
        auto* revolve = dynamic_cast<CIfrSketchRevolveFeature*>(description.get());
        ASSERT_NE(revolve, nullptr);
        EXPECT_EQ(description->GetType(), c.type == 5 ? KVFeatureBossRevolve : KVFeatureCutRevolve);
        EXPECT_NEAR(revolve->GetAngle(), 2 * kPi, 1e-12);
        ASSERT_NE(revolve->GetProfileSketch(), nullptr);
        EXPECT_TRUE(NearlyEqual(featureBody.volume(), c.volume, 1e-9));
        EXPECT_TRUE(NearlyEqual(work.volume(), before + (c.type == 5 ? -c.volume : c.volume), 1e-9));
        EXPECT_TRUE(AreTreeFaces(featureFaces));
        EXPECT_TRUE(RebuildsThePart(*description, work));
        TearDown();
        SetUp();
    }
}

// The first case has a face that revolves but the type of an extrude, the second a revolve type
// but a flat face with no axis. Both must return null and leave the body and the face list alone.
TEST_F(GenericFeatures, ARevolveOfAnotherTypeOrOfFacesThatTurnAboutNothingGivesNothing) {
    Start(testsupport::blockWithCylindricalBoss(0.1, 0.06, 0.02, 0.01, 0.015));
    const double before = work.volume();
    const MOD_FACE wall = modelertest::CylindricalFace(work);
    const MOD_FACE top = modelertest::PlanarFace(work, FRZAxis, FRPosition(0, 0, 0.02));
    struct Case {
        const char* name;
        MOD_FACE face;
        int type;
    };
    const Case cases[] = {{"an extrude type", wall, 0}, {"the block's top", top, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AFRList<IFace*> faces = Faces({c.face});
        IBody* target = static_cast<IBody*>(work.data());
        int type = c.type;
        MODENT_LIST featureFaces;
        MOD_BODY featureBody;
        EXPECT_EQ(Builders()->CreateRevolveFeature(&target, &faces, &type, &featureFaces, &featureBody), nullptr);
        EXPECT_EQ(work.volume(), before);
        EXPECT_EQ(featureFaces.num_ents(), 0);
    }
    // The block's top is in no revolved chain.
    MODENT_LIST seeds;
    seeds.add(top);
    MODENT_LIST chain;
    // The chain starts with a face in it, so the count of 0 below shows that the call empties the
    // list and does not merely leave it alone.
    chain.add(wall);
    int type = 5;
    EXPECT_EQ(Builders()->BuildRevolveChain(&seeds, &type, &chain), 0);
    EXPECT_EQ(chain.num_ents(), 0);
}

TEST_F(GenericFeatures, TheRevolveAxisMustLieInTheProfilePlaneThroughOneCornerOfItsBox) {
    // The block's face at x = 0 spans y in [0, 0.06] and z in [0, 0.02]; its normal is -x.
    Start(*kernel::makeBox({0, 0, 0}, 0.1, 0.06, 0.02));
    const MOD_FACE profile = modelertest::PlanarFace(work, FRUnitVector(-1, 0, 0), FRPosition(0, 0, 0));
    ASSERT_TRUE(profile.notNULL());
    struct Case {
        const char* name;
        FRPosition point;
        FRUnitVector direction;
        int result;
        int reverse;
    };
    // About +z, a point of the profile at +y moves towards z x y = -x, the way the normal points,
    // and reverse is 1; about -z it moves the other way and reverse is 0. The line at y = 0.03
    // lies in the plane but meets none of the corners at y = 0 or 0.06. The last axis does pass
    // through a corner, so only the plane test can refuse it.
    const Case cases[] = {
        {"up its edge at y = 0, the profile turning against the axis", {0, 0, 0}, {0, 0, 1}, 1, 1},
        {"down that edge", {0, 0, 0}, {0, 0, -1}, 1, 0},
        {"up its middle, through no corner", {0, 0.03, 0}, {0, 0, 1}, 0, -1},
        {"square to its plane", {0, 0, 0}, {1, 0, 0}, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Neither of the two valid answers, so a refused axis is seen to leave the argument
        // unwritten.
        int reverse = -1;
        EXPECT_EQ(CGenFeatMgr::CheckRevolveAxis(profile, c.direction, c.point, reverse), c.result);
        EXPECT_EQ(reverse, c.reverse);
    }
}

}  // namespace
