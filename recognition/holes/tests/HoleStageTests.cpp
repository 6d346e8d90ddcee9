// The hole manager's automatic road on plates with holes: a null body is refused before the
// engine, a matched hole that gives no hole object is cut back so that the body keeps all its
// holes (through the stage too, whose holes then remain for the basic features), the cut-back
// reports a failed subtraction, the chain checks and end conditions by chain type, the entry
// position of a chain, and the creation pass over hole feature entries.
#include "document/KVCancelDialog.h"
#include "recognition/automatic/tests/AutomaticTestSupport.h"

#include "platform/engine/AFRCompoundHoles.h"
#include "platform/engine/FRHoleChain.h"
#include "platform/engine/FRHoleFeature.h"
#include "platform/engine/FRHoleLayer.h"
#include "platform/engine/FRHoleRecognition.h"
#include "platform/host/detail/Entities.h"
#include "platform/kernel/OperationBounds.h"
#include "platform/kernel/Primitives.h"
#include "recognition/holes/CHolesManager.h"
#include "recognition/holes/tests/RecordingEntry.h"
#include "recognition/holes/CIfrWizardHole.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"
#include "tests/support/Fixtures.h"
#include "tests/support/HoleFixtures.h"
#include "tests/support/ReferenceSolids.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

using automatictest::AutomaticFixture;

// The numbers are chosen so that a blind hole keeps a floor: cut 0.006 deep into the 0.01 thick
// plate, it ends 0.004 above the bottom face. The filled plate's volume is 0.1 * 0.06 * 0.01 =
// 6e-5, so the relative tolerance 1e-9 used below allows an error of 6e-14.
constexpr double kLength = 0.1;
constexpr double kWidth = 0.06;
constexpr double kThickness = 0.01;
constexpr double kRadius = 0.004;

/// The engine's chains of a body and the compound holes matched on them, freed at the end.
struct EngineHoles {
    AFRList<FRHoleFeature*> features;
    AFRList<FRHoleLayer*> layers;
    AFRList<FRHoleChain*> chains;
    void* handle = nullptr;

    // Runs the engine's steps in their one workable order, since each takes the result of the one
    // before: features from the body, layers from the features, chains from the layers. The
    // manager then matches compound holes on the chains and leaves the result in handle, which the
    // tests pass on to CreateAutomaticHoleFeatures.
    EngineHoles(CHolesManager& manager, const MOD_BODY& body) {
        FRHoleRecognizeFeatures(body.data(), features, FRHoleRecognizerControls());
        FRHoleChainerControls chainer;
        chainer.SetAngleOfWrap(89.0);
        FRHoleChainFeatures(features, layers, chainer);
        // The chains of all layers go into one flat list, so an index given to Chain() runs across
        // layers.
        for (int i = 0; i < layers.num_entry(); ++i) chains.add(layers[i]->GetChains());
        manager.RecognizeCompoundHoleFeature(chains, handle);
    }
    // Chains, layers and features are freed in the reverse of the order they were made in. The
    // tests declare this object after the working body, so it is destroyed while that body still
    // exists.
    ~EngineHoles() {
        FRHoleDeleteChains(chains);
        FRHoleDeleteLayers(layers);
        FRHoleDeleteFeatures(features);
        afr_delete_compholes(handle);
    }
    // The index is not checked here; a test asserts the number of chains before it asks for chain
    // 0.
    FRHoleChain* Chain(int i) { return chains[i]; }
};

class HoleStage : public AutomaticFixture {
protected:
    // Dereferences the manager of the current document, so each test opens its part before the
    // first call.
    CHolesManager& Holes() { return *document->GetHolesManager(); }
};

// GetBodyToProcess is tried with both a null and a real body, so the 0 for the null one is seen to
// come from the body and not from the document's state.
TEST_F(HoleStage, NullBodyIsRefusedBeforeTheEngineIsAsked) {
    Open(testsupport::plateWithBlindHole(kLength, kWidth, kThickness, kRadius, 0.006));
    MOD_BODY out;
    EXPECT_EQ(Holes().RecognizeAutomatic(MOD_BODY(), out), 0);
    EXPECT_TRUE(out.isNULL());
    MOD_BODY chosen;
    EXPECT_EQ(Holes().GetBodyToProcess(MOD_BODY(), chosen), 0);
    EXPECT_EQ(Holes().GetBodyToProcess(document->m_WorkingBody, chosen), 1);
    // The two handles are compared by the entity they point to: a second handle on the same entity
    // would let the stage change the document's body before its result is accepted.
    EXPECT_NE(chosen.data(), document->m_WorkingBody.data()) << "the stage works on a copy";
}

// Skips the stage and calls the creation step directly on the engine's matches, to check entry and
// filled body for one hole of each shape. The counterbored hole has two cylinders but must still
// give a single entry.
TEST_F(HoleStage, MatchedHolesBecomeHoleEntriesAndAreFilledInTheBodyHandedOn) {
    struct Case {
        const char* name;
        kernel::Shape part;
    };
    const Case cases[] = {
        {"blind", testsupport::plateWithBlindHole(kLength, kWidth, kThickness, kRadius, 0.006)},
        {"through", testsupport::plateWithThroughHole(kLength, kWidth, kThickness, kRadius)},
        {"counterbored", testsupport::plateWithCounterboredHole(kLength, kWidth, kThickness, kRadius, 0.006, 0.003)},
    };
    const double plate = kLength * kWidth * kThickness;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.part);
        // The chains refer to faces of the body they were recognised on, so recognition and
        // creation must be given this same copy.
        MOD_BODY working = document->m_WorkingBody.copy();
        EngineHoles holes(Holes(), working);
        int found = 0;
        Holes().GetHolesCount(found);
        // The count is read after EngineHoles has run the matching; without a match, the creation
        // step below would have nothing to work on.
        ASSERT_GE(found, 1);
        MOD_BODY out;
        EXPECT_EQ(Holes().CreateAutomaticHoleFeatures(working, holes.handle, out), 1);
        ASSERT_TRUE(out.notNULL());
        // A blind hole left open would lower the volume by pi * 0.004^2 * 0.006, about 3.0e-7, far
        // more than the 6e-14 allowed.
        EXPECT_NEAR(out.volume(), plate, 1e-9 * plate) << "the hole is filled in the body handed on";
        EXPECT_EQ(out.check(), 1);
        EXPECT_EQ(Entries().size(), 1u);
        EXPECT_EQ(document->GetInteractiveFeatureManager()->GetCount(), 1);
    }
}

TEST_F(HoleStage, AHoleEntryTakesItsHolesAxisAndRadius) {
    // The same blind hole, drilled from the top face and, turned a quarter about x, from a side.
    const kernel::Shape upright = testsupport::plateWithBlindHole(kLength, kWidth, kThickness, kRadius, 0.006);
    struct Case {
        const char* name;
        kernel::Shape part;
        FRUnitVector axis;  // the hole's axis, whichever way the entry runs along it
    };
    // A quarter turn about x carries the z axis onto the y axis, so the second case catches an
    // entry whose direction is fixed to z instead of being taken from its hole.
    const Case cases[] = {
        {"along z", upright, FRUnitVector(0, 0, 1)},
        {"along y", testsupport::referenceRotated(upright, {0, 0, 0}, {1, 0, 0}, 3.14159265358979323846 / 2),
         FRUnitVector(0, 1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.part);
        ASSERT_EQ(manager->RecognizeHoles(), 1);
        EXPECT_EQ(KVCancelDialog::GetInstance().GetStageIndex(), 4) << "the hole stage's text";
        ASSERT_EQ(Entries().size(), 1u);
        auto* entry = dynamic_cast<CInteractiveFeature*>(Entries()[0]);
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(entry->GetFeatureList().GetCount(), 1);
        // The entry's list holds its hole as a plain object; the dynamic cast checks that it
        // really is a wizard hole before its direction is read.
        auto* hole = dynamic_cast<CIfrWizardHole*>(static_cast<CObject*>(entry->GetFeatureList().GetHead()));
        ASSERT_NE(hole, nullptr);
        FRUnitVector holeAxis;
        hole->GetDirection(holeAxis);
        // The dot product of two unit vectors is 1 when they point the same way and -1 when
        // opposite. The absolute value accepts both here, while the next check keeps the sign,
        // because entry and hole must agree on the way they run.
        EXPECT_NEAR(std::fabs(entry->GetHoleDirection() % c.axis), 1.0, 1e-9);
        EXPECT_NEAR(entry->GetHoleDirection() % holeAxis, 1.0, 1e-9) << "the entry runs the way its hole does";
        EXPECT_NEAR(entry->GetHoleRadius(), kRadius, 1e-9);
    }
}

// A count of 2 means two holes each way, hence four entries. The volume is read from the
// document's working body, so the test also shows that RecognizeHoles stores the filled body
// there.
TEST_F(HoleStage, EveryHoleOfAGridBecomesAHoleEntry) {
    Open(testsupport::plateWithHoleGrid(kLength, kWidth, kThickness, 0.003, 2, 0.02));
    ASSERT_EQ(manager->RecognizeHoles(), 1);
    EXPECT_EQ(document->m_nErrorCode, 0);
    const double plate = kLength * kWidth * kThickness;
    EXPECT_NEAR(document->m_WorkingBody.volume(), plate, 1e-9 * plate) << "no hole is left for the basic stage";
    EXPECT_EQ(Entries().size(), 4u);
}

TEST_F(HoleStage, AGridOfHolesIsFilledInOneChangeOfTheBodyWithoutRehearsals) {
    // Holes that meet no other are filled together: the body the stage works on changes once
    // however many holes the grid holds, and no operation of the stage forks the program.
    for (const int count : {2, 5}) {
        SCOPED_TRACE(count);
        Open(testsupport::plateWithHoleGrid(kLength, kWidth, kThickness, 0.002, count, 0.01));
        MOD_BODY working = document->m_WorkingBody.copy();
        hoststandin::detail::EntityBase* entity = hoststandin::detail::EntityOf(working.data());
        ASSERT_NE(entity, nullptr);
        // The entity is resolved before the generation is read, so that the resolving itself
        // cannot be counted as a change of the body.
        ASSERT_TRUE(SUCCEEDED(entity->Resolve()));
        const std::shared_ptr<hoststandin::detail::EntityContext> context = entity->Context();
        // Both counters are read before EngineHoles is built. Recognition is therefore inside the
        // measured span too, and it must neither change the body nor rehearse an operation.
        const unsigned generation = context->Generation();
        const unsigned long rehearsals = kernel::operationsRehearsed();
        EngineHoles holes(Holes(), working);
        MOD_BODY out;
        ASSERT_EQ(Holes().CreateAutomaticHoleFeatures(working, holes.handle, out), 1);
        EXPECT_EQ(Entries().size(), static_cast<std::size_t>(count * count));
        const double plate = kLength * kWidth * kThickness;
        EXPECT_NEAR(out.volume(), plate, 1e-9 * plate) << "every hole is filled";
        EXPECT_EQ(context->Generation(), generation + 1);
        EXPECT_EQ(kernel::operationsRehearsed(), rehearsals);
    }
}

// Follows one hole through the whole round: its solid is taken, the hole is filled, and the solid
// is subtracted again. Comparing with the starting volume shows that the round loses nothing.
TEST_F(HoleStage, FilledHoleIsCutBackAndAFailedCutIsReported) {
    Open(testsupport::plateWithBlindHole(kLength, kWidth, kThickness, kRadius, 0.006));
    const double volume = document->m_WorkingBody.volume();
    MOD_BODY working = document->m_WorkingBody.copy();
    EngineHoles holes(Holes(), working);
    ASSERT_GE(holes.chains.num_entry(), 1);
    FRHoleChain* chain = holes.Chain(0);
    MOD_BODY solid;
    // The solid is taken while the hole is still open in the body; it is needed twice, by the
    // filling and later by the cut that undoes it.
    Holes().GetChainFeatureSolid(chain, solid);
    ASSERT_TRUE(solid.notNULL());
    int one = 1;
    FRPosition position;
    FRUnitVector axis;
    // Position and axis are outputs here and inputs of SuppressHoleAutomatic, so this call has to
    // come first.
    ASSERT_EQ(Holes().GetCorrectHolePosition(chain, holes.handle, one, position, axis), 1);
    ASSERT_EQ(Holes().SuppressHoleAutomatic(chain, position, axis, solid, working), 1);
    EXPECT_GT(working.volume(), volume) << "the hole is filled";

    // Cleared so that the 0 expected after the cut speaks for PutBackFS alone.
    document->m_nErrorCode = 0;
    EXPECT_EQ(Holes().PutBackFS(working, solid), 1);
    EXPECT_NEAR(working.volume(), volume, 1e-9 * volume);
    EXPECT_EQ(document->m_nErrorCode, 0);

    // A second cut of the same solid takes nothing away: the hole is not put back by it.
    EXPECT_EQ(Holes().PutBackFS(working, solid), 0);
    // A failed cut is reported in two ways, by the answer 0 and by this code on the document.
    EXPECT_EQ(document->m_nErrorCode, 1005);
}

TEST_F(HoleStage, AChainsSolidFromItsFacesIsWhatDeletingThemFillsIn) {
    struct Case {
        const char* name;
        kernel::Shape part;
    };
    const Case cases[] = {
        {"blind", testsupport::plateWithBlindHole(kLength, kWidth, kThickness, kRadius, 0.006)},
        {"counterbored", testsupport::plateWithCounterboredHole(kLength, kWidth, kThickness, kRadius, 0.006, 0.003)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.part);
        // The expected volume is what the part lacks of a full plate. For the counterbored part it
        // is pi * (0.006^2 * 0.003 + 0.004^2 * 0.007), about 6.9e-7.
        const double hole = kLength * kWidth * kThickness - body.volume();
        MOD_BODY working = document->m_WorkingBody.copy();
        EngineHoles holes(Holes(), working);
        ASSERT_GE(holes.chains.num_entry(), 1);
        MOD_BODY solid;
        EXPECT_EQ(Holes().GetChainFeatureSolid2(holes.Chain(0), solid), 1);
        ASSERT_TRUE(solid.notNULL());
        EXPECT_NEAR(solid.volume(), hole, 1e-6 * hole);
        EXPECT_EQ(solid.check(), 1);
        EXPECT_NEAR(working.volume(), body.volume(), 1e-12) << "the body the faces lie on stays as it was";
    }
    MOD_BODY none;
    // A null chain also answers 1 and leaves the body null. The answer alone does not say that a
    // solid was made, so a caller has to test the body as well.
    EXPECT_EQ(Holes().GetChainFeatureSolid2(nullptr, none), 1);
    EXPECT_TRUE(none.isNULL());
}

TEST_F(HoleStage, ChainTypesDecideTheTemplatesTheyTakeAndTheirEndCondition) {
    struct Case {
        const char* name;
        kernel::Shape part;
        int chainType;
        int endType;
    };
    // The last two columns pair each chain type with its end condition: 0 for a blind chain, 2 for
    // a through chain.
    const Case cases[] = {
        {"blind", testsupport::plateWithBlindHole(kLength, kWidth, kThickness, kRadius, 0.006), FR_CHAIN_BLIND, 0},
        {"through", testsupport::plateWithThroughHole(kLength, kWidth, kThickness, kRadius), FR_CHAIN_THROUGH, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.part);
        MOD_BODY working = document->m_WorkingBody.copy();
        EngineHoles holes(Holes(), working);
        ASSERT_EQ(holes.chains.num_entry(), 1);
        FRHoleChain* chain = holes.Chain(0);
        EXPECT_EQ(chain->GetChainType(), c.chainType);
        EXPECT_EQ(Holes().GetHoleChainEndType(chain, L"Simple Hole"), c.endType);
        EXPECT_EQ(Holes().CheckEndCondn(chain, L"Simple Hole"), 1);
        EXPECT_EQ(Holes().CheckEndCondn(chain, L"Simple Partial Drilled Hole"), 1);
        EXPECT_EQ(Holes().CheckFarSunkHole(chain, L"HW_Far_Sink_Hole"), 1) << "single end faces, whole features";
        EXPECT_EQ(Holes().CheckForMulEndFaces(chain, 1), 0);

        int one = 1;
        FRPosition position;
        FRUnitVector axis;
        ASSERT_EQ(Holes().GetCorrectHolePosition(chain, holes.handle, one, position, axis), 1);
        EXPECT_NEAR(position.x(), kLength / 2, 1e-9);
        EXPECT_NEAR(position.y(), kWidth / 2, 1e-9);
        EXPECT_NEAR(std::fabs(axis.z()), 1.0, 1e-9);
        // Only a blind hole has a single open end, so only there are the height and the sign of
        // the axis fixed. For the through hole the test accepts either end as the entry.
        if (c.chainType == FR_CHAIN_BLIND) {
            EXPECT_NEAR(position.z(), kThickness, 1e-9) << "a blind hole is entered at its opening";
            EXPECT_LT(axis.z(), 0.0) << "and runs into the material";
        }
        // These flags are static members, so they outlast the call and are shared by all managers;
        // here they are read right after the entry position was worked out on a flat face square
        // to the axis.
        EXPECT_EQ(CHolesManager::s_bSlantedEntry, 0);
        EXPECT_EQ(CHolesManager::s_bNonPlanarEntry, 0);
    }
}

TEST_F(HoleStage, TheSupportTestToleratesRoundOffInTheDirections) {
    Open(testsupport::plateWithBlindHole(kLength, kWidth, kThickness, kRadius, 0.006));
    MODENT_LIST faces;
    body.all_faces(faces);
    MOD_FACE top;
    // The floor of the blind hole is also a flat face looking up, but at z = 0.004. The height of
    // the box's middle is what tells the top face, at 0.01, from it.
    for (int i = 0; i < faces.num_ents(); ++i)
        if ((MOD_FACE(faces[i]).planar_normal() % FRZAxis) > 1.0 - 1e-9 &&
            std::fabs(MOD_FACE(faces[i]).get_box().mid().z() - kThickness) < 1e-9)
            top = MOD_FACE(faces[i]);
    ASSERT_TRUE(top.notNULL());
    FRPosition planePoint;
    FRUnitVector normal;
    ASSERT_EQ(top.get_analytic_plane_params(planePoint, normal), 1);
    struct Case {
        const char* name;
        double tilt;  // of the axis against the plane's normal, radians
        int supported;
    };
    // A point below the plane's own point on the axis is not supported; round-off in the axis
    // changes nothing, a real tilt does.
    const Case cases[] = {{"exact", 0.0, 0}, {"round-off", 1e-6, 0}, {"tilted", 0.01, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sine and cosine keep the axis a unit vector at each tilt. At 1e-6 its cosine with the
        // normal differs from 1 by only 5e-13, at 0.01 by 5e-5, so the two cases lie on either
        // side of the tolerance.
        FRUnitVector axis(std::sin(c.tilt), 0.0, std::cos(c.tilt));
        FRPosition point = planePoint - FRVector(0, 0, 0.005);
        EXPECT_EQ(Holes().supportFaceCheck(top, axis, point), c.supported);
    }
}

TEST_F(HoleStage, TemplateNamesAreMatchedWholeAndCaseSensitively) {
    Open(testsupport::plateWithThroughHole(kLength, kWidth, kThickness, kRadius));
    EXPECT_EQ(Holes().IsPartialDrilledHole(L"Simple Partial Drilled Hole"), 1);
    EXPECT_EQ(Holes().IsPartialDrilledHole(L"simple partial drilled hole"), 0);
    EXPECT_EQ(Holes().IsPartialDrilledHole(L"Simple Partial Drilled Hole "), 0);
    // The odd lower-case d belongs to the name. As names are matched letter by letter, correcting
    // its spelling on one side only would break the match.
    EXPECT_EQ(Holes().IsDrilledHole(L"HW_PipeTapdrilledHole"), 1);
    EXPECT_EQ(Holes().IsDrilledHole(L"Simple Partial Drilled Hole"), 0);
}

using holestest::RecordingEntry;

// The list is built head to tail as 1, 2, 3, 4 and walked from the tail: 4 is the separator and is
// passed over, 3 and 2 are created, and 1, which belongs to another stage, stops the walk.
TEST_F(HoleStage, CreationPassWalksHoleEntriesTowardsTheHead) {
    auto plate = kernel::makeBox({0, 0, 0}, kLength, kWidth, kThickness);
    ASSERT_TRUE(plate.ok());
    Open(*plate);
    std::vector<int> created;
    CObList& list = document->GetFeatureList();
    // Each entry keeps a reference to the vector, not a copy, so the vector shows the order in
    // which entries were created across the whole list.
    auto append = [&](int id, int stage, int answer = 1) {
        auto* entry = new RecordingEntry(created, id, stage, answer);
        list.AddTail(entry);
        return entry;
    };
    RecordingEntry* stop = append(1, KVStageVolume);
    append(2, 8);
    append(3, 8);
    append(4, KVStagePassSeparator);
    document->m_pSavedListPosition = list.GetTailPosition();
    EXPECT_EQ(Holes().CreateInModeller(), 1);
    EXPECT_EQ(created, (std::vector<int>{3, 2})) << "past the separator, the nearer entry first";
    ASSERT_NE(document->m_pSavedListPosition, nullptr);
    EXPECT_EQ(list.GetAt(document->m_pSavedListPosition), stop) << "the cursor rests on what stopped the walk";

    // A failed creation ends the walk where it failed.
    created.clear();
    append(5, 8);
    append(6, 8, 0);
    // The first walk left the cursor on entry 1, so it is set to the tail again. Entry 6 then
    // answers 0, and 5 is never reached although it is of the right stage.
    document->m_pSavedListPosition = list.GetTailPosition();
    EXPECT_EQ(Holes().CreateInModeller(), 0);
    EXPECT_EQ(created, (std::vector<int>{6}));
    // With no cursor there is nothing to walk, and that counts as success.
    document->m_pSavedListPosition = nullptr;
    EXPECT_EQ(Holes().CreateInModeller(), 1);
}

}  // namespace
