// The pattern manager on parts whose features the basic stage recognised: instance parameters
// under the transforms the fits ask about, the interactive circular fit against the host's
// numbering of instances, the pattern node's hand-over at creation and its undo and redo,
// mirror plane reuse, the clean-up of a failed creation, and the performance records.
#include "recognition/automatic/tests/AutomaticTestSupport.h"

#include "feature_tree/CCombinedHoleFeature.h"
#include "feature_tree/CPFTreeFeat.h"
#include "feature_tree/CPatternTreeFeat.h"
#include "recognition/holes/CIfrSimpleHole.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/patterns/CCircularPatternFeature.h"
#include "recognition/patterns/CLinearPatternFeature.h"
#include "recognition/patterns/CMirrorPatternFeature.h"
#include "recognition/patterns/CPatternInstanceTrait.h"
#include "recognition/patterns/CPatternMgr.h"
#include "recognition/patterns/CUdfRecogMgr.h"
#include "recognition/patterns/KorvathPatternFeatureParameter.h"
#include "recognition/patterns/detail/PatternHostCalls.h"
#include "tests/support/Fixtures.h"
#include "tests/support/PatternFixtures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>

namespace {

using automatictest::AutomaticFixture;

// Drives the pattern manager from recognised cuts and holes to finished pattern nodes.
// RecogniseCuts opens a part and returns its cut features, NodesOf wraps them in tree nodes, and
// the fits take those nodes or instance traits built on the features. A fit that succeeds gives a
// pattern node with a pattern feature and hides the instance nodes, so tests that use the nodes
// again call Undo first and then delete feature and node separately. The mirror fits also share
// the manager's m_mirrorTraitList, which must hold just the reference pair when the automatic fit
// starts. The remaining tests check the comparison of instance parameters, the host's feature list
// and its usage log.
constexpr double kPi = std::numbers::pi;

/// The record of a turn by angle about the vertical line through (cx, cy), in the layout the
/// fits pass: row-form matrix, translation in elements 3, 7 and 11.
std::array<double, 16> TurnRecord(double cx, double cy, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    // Column form: x' = c x - s y + tx.
    const double tx = cx - (c * cx - s * cy);
    // The translation is the centre minus the turned centre, which keeps the centre in place. For
    // a quarter turn about (0.06, 0.06) it is (0.12, 0), and the centre goes to (-0.06 + 0.12,
    // 0.06 + 0) = (0.06, 0.06).
    const double ty = cy - (s * cx + c * cy);
    // The rotation is written transposed against the column form above, with +s in element 1 and
    // -s in element 4, while the translation stays in 3, 7 and 11. Swapping the two signs would
    // describe the opposite turn.
    return {c, s, 0, tx, -s, c, 0, ty, 0, 0, 1, 0, 0, 0, 0, 1};
}

// The rotation part is the identity, for which row and column form are the same.
// TranslationRecord(0, 0, 0) is the identity record that several tests use.
std::array<double, 16> TranslationRecord(double x, double y, double z) {
    return {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1};
}

// Adds to the automatic fixture the steps from a part to the input of a pattern fit: the
// recognised cuts, a tree node for each, and the centre by which the tests tell the cuts apart.
class PatternManager : public AutomaticFixture {
protected:
    /// Opens the part and recognises its basic features; the cut extrudes found.
    std::vector<KVFeature*> RecogniseCuts(const kernel::Shape& part) {
        Open(part);
        // EXPECT and not ASSERT, because an ASSERT cannot return from a function that gives back a
        // value. The callers assert the number of cuts before they use them.
        EXPECT_EQ(manager->RecognizeBasicFeatures(), 1);
        std::vector<KVFeature*> cuts;
        for (KVFeature* feature : Entries())
            if (feature->GetType() == KVFeatureCutExtrude) cuts.push_back(feature);
        return cuts;
    }

    // Node i stands for feature i. The vector owns the nodes while the CObLists in the tests hold
    // plain pointers to them, so it must outlive those lists and the patterns found from them.
    std::vector<std::unique_ptr<CPFTreeFeat>> NodesOf(const std::vector<KVFeature*>& features) {
        std::vector<std::unique_ptr<CPFTreeFeat>> nodes;
        for (KVFeature* feature : features) nodes.push_back(std::make_unique<CPFTreeFeat>(nullptr, feature, 0, nullptr));
        return nodes;
    }

    // The trait lives only inside this function, so the three coordinates are copied out before
    // the pointer to them goes with it.
    static FRPosition Centre(KVFeature* feature) {
        CPatternInstanceTrait trait(feature, 1);
        const double* p = trait.GetPosition();
        return FRPosition(p[0], p[1], p[2]);
    }

    CPatternMgr* Patterns() { return document->GetPatternManager(); }
};

// The pockets are turned with the circle, so a neighbour fits onto the first only when its
// orientation is turned back along with its centre.
TEST_F(PatternManager, TurnedInstancesAreTheSameUnderTheTurnAndOnlyUnderIt) {
    const auto cuts = RecogniseCuts(testsupport::plateWithPocketCircle(0.12, 0.12, 0.01, 6, 0.035, 0.012, 0.006, 0.004));
    ASSERT_EQ(cuts.size(), 6u);
    CPatternInstanceTrait first(cuts[0], 1);
    // The cut whose centre lies a sixth of a turn on from the first one's.
    const FRPosition a = Centre(cuts[0]);
    KVFeature* next = nullptr;
    for (KVFeature* cut : cuts) {
        const FRPosition p = Centre(cut);
        const double angle = std::atan2(p.y() - 0.06, p.x() - 0.06) - std::atan2(a.y() - 0.06, a.x() - 0.06);
        // The difference of two atan2 results can lie outside a half turn either way; remainder
        // folds it back. From 150 to -150 degrees the difference is -300, which becomes 60, the
        // sixth of a turn looked for.
        const double turn = std::remainder(angle, 2 * kPi);
        if (std::fabs(turn - kPi / 3) < 1e-6) next = cut;
    }
    ASSERT_NE(next, nullptr);
    CPatternInstanceTrait second(next, 1);
    const FRFeatureParameter* mine = first.GetFeatureParameter();
    const FRFeatureParameter* theirs = second.GetFeatureParameter();
    ASSERT_NE(mine, nullptr);
    struct Case {
        const char* name;
        std::array<double, 16> record;
        unsigned char same;
    };
    const FRPosition b = Centre(next);
    // The record must carry the second cut onto the first, hence the turn by -pi / 3. The
    // translation brings the centres together but leaves the pocket turned by 60 degrees, and the
    // turn by +pi / 3 takes the cut to 120 degrees from the first.
    const Case cases[] = {
        {"the turn back onto the first", TurnRecord(0.06, 0.06, -kPi / 3), 1},
        {"the translation between the centres", TranslationRecord(a.x() - b.x(), a.y() - b.y(), 0), 0},
        {"the turn the wrong way", TurnRecord(0.06, 0.06, kPi / 3), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mine->IsSameUnderTransform(theirs, c.record.data()), c.same);
    }
}

TEST_F(PatternManager, AHoleParameterAndAGeneralOneNeverCompareAsTheSame) {
    const auto cuts = RecogniseCuts(testsupport::plateWithPocketGrid(0.1, 0.05, 0.01, 1, 2, 0.03, 0.01, 0.004));
    ASSERT_EQ(cuts.size(), 2u);
    CPatternInstanceTrait general(cuts[0], 1);
    const PatternHoleData hole{{0, 0, -1}, 0.005, 0};
    // Any six numbers will do here: the parameter is compared only with itself and with one of the
    // other kind.
    const double mass[6] = {1, 2, 3, 4, 5, 6};
    KorvathHolePatternFeatureParameter holeParameter(&hole, mass);
    const auto identity = TranslationRecord(0, 0, 0);
    // Asked both ways round, because the answer comes from the object on the left and each kind
    // has to refuse the other.
    EXPECT_EQ(general.GetFeatureParameter()->IsSameUnderTransform(&holeParameter, identity.data()), 0);
    EXPECT_EQ(holeParameter.IsSameUnderTransform(general.GetFeatureParameter(), identity.data()), 0);
    // Shows that the hole parameter can match at all, so the refusals above are due to the mixed
    // kinds.
    EXPECT_EQ(holeParameter.IsSameUnderTransform(&holeParameter, identity.data()), 1);
}

// A recognised hole gives the solid, position, depth and end condition; each case builds another
// hole from them and changes at most the axis or the diameter. A comparison that looked at the
// solid alone would accept all three.
TEST_F(PatternManager, HolesOfOneSolidMatchUnderATranslationOnlyWithTheSameAxisAndRadius) {
    Open(testsupport::plateWithHoleGrid(0.1, 0.06, 0.01, 0.003, 2, 0.02));
    // Static switches of the document class, set before RecognizeHoles runs so that the hole stage
    // finds them on.
    KVDocument::m_bRecognizeAutomaticFeatures = 1;
    KVDocument::m_bRecognizeHoles = 1;
    ASSERT_EQ(manager->RecognizeHoles(), 1);
    const std::vector<KVFeature*> entries = Entries();
    ASSERT_EQ(entries.size(), 4u);
    auto* real = dynamic_cast<CInteractiveFeature*>(entries[1]);
    ASSERT_NE(real, nullptr);
    auto* realHole = dynamic_cast<CIfrWizardHole*>(real->GetFirstFeature());
    ASSERT_NE(realHole, nullptr);
    MOD_BODY solid;
    ASSERT_EQ(real->GetFeatureSolid(solid), 1);
    // The real hole's own values are read once here, so the first case repeats them unchanged and
    // serves as the control for the other two.
    const double radius = realHole->GetRadius();
    double depth = 0.0;
    realHole->GetDepth(depth);
    FRUnitVector axis;
    realHole->GetDirection(axis);
    FRPosition at;
    realHole->GetPosition(at);

    CPatternInstanceTrait seed(entries[0], 1);
    struct Case {
        const char* name;
        FRUnitVector direction;
        double diameterScale;
        unsigned char same;
    };
    // The solid is the same in every case: only what the hole object says tells them apart.
    const Case cases[] = {
        {"the same hole", axis, 1.0, 1},
        {"an axis across the plate", FRUnitVector(1, 0, 0), 1.0, 0},
        {"another diameter", axis, 1.5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInteractiveFeature other(nullptr);
        other.SetType(KVFeatureHole);
        other.SetFeatureSolid(solid);
        // The constructor takes a diameter, hence twice the radius. The scale 1.5 makes the other
        // hole half as wide again, with axis, place and depth unchanged.
        other.GetFeatureList().AddTail(
            new CIfrSimpleHole(at, c.direction, realHole->GetEndCondition(), 2 * radius * c.diameterScale, depth));
        CPatternInstanceTrait trait(&other, 1);
        const double* from = trait.GetPosition();
        const double* to = seed.GetPosition();
        // Runs from the other hole to the seed, the direction in which the record is applied. With
        // the positions brought together, only axis or radius can still differ.
        const auto onto = TranslationRecord(to[0] - from[0], to[1] - from[1], to[2] - from[2]);
        EXPECT_EQ(seed.GetFeatureParameter()->IsSameUnderTransform(trait.GetFeatureParameter(), onto.data()), c.same);
    }
}

// A merged hole is dropped only when its entry comes from the automatic pass. The entries are made
// by hand, so the two flags are the only difference between the cases.
TEST_F(PatternManager, AHoleThatHoleCombinationMergedTakesNoPartInAutomaticFits) {
    Open(testsupport::plateWithHoleGrid(0.1, 0.06, 0.01, 0.003, 2, 0.02));
    struct Case {
        const char* name;
        int combined;
        int interactivePass;
        bool kept;
    };
    const Case cases[] = {
        {"a single hole", 0, 0, true},
        {"a merged hole of the automatic pass", 1, 0, false},
        {"a merged hole of an interactive pass", 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInteractiveFeature entry(nullptr);
        entry.SetType(KVFeatureHole);
        entry.m_bInteractivePass = c.interactivePass;
        auto* hole = new CIfrSimpleHole(FRPosition(0.04, 0.02, 0.01), FRUnitVector(0, 0, -1), 1, 0.006, 0.01);
        hole->m_bCombined = c.combined;
        entry.GetFeatureList().AddTail(hole);
        // The node is a local object and the list holds only its address, so trimming may unlink
        // it but must not delete it.
        CPFTreeFeat node(nullptr, &entry, 0, nullptr);
        CObList nodes;
        nodes.AddTail(&node);
        // The result is 1 whether or not a node was dropped; the count of the list is what shows
        // the outcome.
        ASSERT_EQ(Patterns()->TrimTreeFeatListForAuto(nodes), 1);
        EXPECT_EQ(nodes.GetCount(), c.kept ? 1 : 0);
    }
}

TEST_F(PatternManager, ACombinedHoleNodeTakesNoPartInAutomaticFits) {
    Open(testsupport::plateWithHoleGrid(0.1, 0.06, 0.01, 0.003, 2, 0.02));
    CInteractiveFeature seed(nullptr);
    seed.SetType(KVFeatureHole);
    seed.GetFeatureList().AddTail(new CIfrSimpleHole(FRPosition(0.04, 0.02, 0.01), FRUnitVector(0, 0, -1), 1, 0.006, 0.01));
    CPFTreeFeat seedNode(nullptr, &seed, 0, nullptr);
    CCombinedHoleFeature combined(nullptr, &seed, &seedNode, FRUnitVector(0, 0, -1));
    // The combined node reports the same type as a plain hole, so the trimming cannot go by the
    // type alone.
    ASSERT_EQ(combined.GetType(), KVFeatureHole);
    CObList nodes;
    // The combined node goes in first. If it were kept, it would be the head of the list, and the
    // check at the end would see it.
    nodes.AddTail(&combined);
    nodes.AddTail(&seedNode);
    ASSERT_EQ(Patterns()->TrimTreeFeatListForAuto(nodes), 1);
    ASSERT_EQ(nodes.GetCount(), 1);
    EXPECT_EQ(nodes.GetHead(), &seedNode) << "only the plain hole node is kept";
}

// The engine may answer a failed mirror fit with an object whose plane means nothing: neither
// road reads a plane from it, and neither makes a mirror. The fit itself never answers so; the
// test states the answer.
TEST_F(PatternManager, AFailedMirrorOutcomeGivesNoMirrorEvenWithAnObject) {
    const auto cuts = RecogniseCuts(testsupport::plateWithMirroredPockets(0.12, 0.06, 0.01, 0.02, 0.008, 0.004, kPi / 6));
    ASSERT_EQ(cuts.size(), 2u);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        // Without a value the engine makes its own fit.
        std::optional<enginestandin::StatedMirror> answer;
        bool mirrored;
    };
    // The first two cases state a failure, once with a plane of NaN and once with no object. The
    // last is the control: the same two pockets do give a mirror, so the refusals come from the
    // stated outcome.
    const Case cases[] = {
        {"failed, with an object of no plane", enginestandin::StatedMirror{1, true, {nan, nan, nan}, {nan, nan, nan}},
         false},
        {"failed, without an object", enginestandin::StatedMirror{1, false, {}, {}}, false},
        {"the engine's own fit", std::nullopt, true},
    };
    const auto nodes = NodesOf(cuts);
    CObList group;
    for (const auto& node : nodes) group.AddTail(node.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stated before either road runs, so both meet the same answer in this pass.
        enginestandin::StateMirrorAnswer(c.answer);
        CPatternInstanceTrait seed(cuts[0], 1);
        CPatternInstanceTrait image(cuts[1], 1);

        // The interactive road: the seed and its image.
        PatternTraitList candidates;
        candidates.push(&image);
        PatternTraitList found;
        CPatternInstanceTrait* seedTrait = &seed;
        std::unique_ptr<CMirrorPatternFeature> mirror(
            Patterns()->RecognitionForMirrorPattern(candidates, seedTrait, found));
        EXPECT_EQ(mirror != nullptr, c.mirrored);
        if (!c.mirrored) {
            EXPECT_EQ(found.num_entry(), 0);
        }
        // The automatic fit below reads its reference pair from this list, so nothing may be left
        // in it from the interactive road. The entries are plain pointers, and the traits they
        // point to end with each pass of the loop.
        Patterns()->m_mirrorTraitList.clear();

        // The automatic road: the two as reference and image, and as the group.
        Patterns()->m_mirrorTraitList.push(&seed);
        Patterns()->m_mirrorTraitList.push(&image);
        // The group has the two traits in the opposite order to the reference pair, so the fit
        // cannot rely on both lists being in step.
        PatternTraitList groupTraits;
        groupTraits.push(&image);
        groupTraits.push(&seed);
        CObList result;
        const int count = Patterns()->AutoRecognitionForMirrorPattern(groupTraits, group, result);
        EXPECT_EQ(count, c.mirrored ? 1 : 0);
        EXPECT_EQ(Patterns()->m_mirrorTraitList.num_entry(), 0) << "emptied after the first fit";
        while (!result.IsEmpty()) {
            auto* node = static_cast<CPatternTreeFeat*>(result.RemoveHead());
            // Undo comes first, because the instance nodes are used again in the next case and
            // must be shown and free of an owner. The feature is then fetched from the node and
            // deleted before the node itself.
            node->Undo();
            delete node->GetPatternFeature();
            delete node;
        }
    }
    // Goes back to the engine's own fit whatever the last case stated, so a reordered table leaves
    // no stated answer for other tests.
    enginestandin::StateMirrorAnswer(std::nullopt);
}

// The engine pairs the group about the plane that pairs most of it, which need not be the plane
// of the reference pair: a pair side by side with it, mirrored in a plane of its own, is paired
// about that plane. The mirror made of those pairs mirrors about it too; about the reference
// pair's plane it put each copy 0.006 off its pocket.
TEST_F(PatternManager, AutomaticMirrorTakesThePlaneItsPairsWereFoundAbout) {
    const auto cuts = RecogniseCuts(testsupport::plateWithPocketPairsMirroredApart(0.01, 0.004));
    ASSERT_EQ(cuts.size(), 4u);
    // The traits are kept here for the whole test, since the manager's list and the group list
    // take only their addresses.
    std::vector<std::unique_ptr<CPatternInstanceTrait>> small, large;
    for (KVFeature* cut : cuts) {
        auto trait = std::make_unique<CPatternInstanceTrait>(cut, 1);
        (Centre(cut).y() < 0.03 ? small : large).push_back(std::move(trait));
    }
    ASSERT_EQ(small.size(), 2u);
    ASSERT_EQ(large.size(), 2u);
    const auto nodes = NodesOf(cuts);
    CObList group;
    for (const auto& node : nodes) group.AddTail(node.get());
    // The small pair is the reference; the large pair comes first in the group.
    Patterns()->m_mirrorTraitList.push(small[0].get());
    Patterns()->m_mirrorTraitList.push(small[1].get());
    PatternTraitList groupTraits;
    // The group starts with the pair that is not the reference, so the plane must come from the
    // pairs found and not from the reference pair or from the order.
    for (const auto& trait : large) groupTraits.push(trait.get());
    for (const auto& trait : small) groupTraits.push(trait.get());
    CObList result;
    ASSERT_GE(Patterns()->AutoRecognitionForMirrorPattern(groupTraits, group, result), 1);
    while (!result.IsEmpty()) {
        auto* node = static_cast<CPatternTreeFeat*>(result.RemoveHead());
        auto* mirror = static_cast<CMirrorPatternFeature*>(node->GetPatternFeature());
        ASSERT_NE(mirror, nullptr);
        // The normal may point either way along x, so only its size is compared.
        EXPECT_NEAR(std::fabs(mirror->GetNormal().x()), 1.0, 1e-9);
        // With the normal along x, the x of its points fixes the plane. A plane that is off by d
        // moves a mirrored copy by 2d, so the 0.006 named above stands for planes 0.003 apart, far
        // more than the tolerance here.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(mirror->GetPoint(i).x(), 0.0475, 1e-9) << "point " << i;
        node->Undo();
        delete mirror;
        delete node;
    }
}

// A default-made parameter must not match even itself, so two instances that could not be
// described never count as equal. The last line is the control, where a described instance matches
// itself under the identity.
TEST_F(PatternManager, AParameterThatDescribesNothingMatchesNothing) {
    const auto cuts = RecogniseCuts(testsupport::plateWithPocketGrid(0.1, 0.05, 0.01, 1, 2, 0.03, 0.01, 0.004));
    ASSERT_EQ(cuts.size(), 2u);
    CPatternInstanceTrait general(cuts[0], 1);
    const KorvathPatternFeatureParameter nothing;
    const KorvathPatternFeatureParameter alsoNothing;
    const auto identity = TranslationRecord(0, 0, 0);
    EXPECT_EQ(nothing.IsSameUnderTransform(&alsoNothing, identity.data()), 0);
    EXPECT_EQ(nothing.IsSameUnderTransform(&nothing, identity.data()), 0);
    EXPECT_EQ(nothing.IsSameUnderTransform(general.GetFeatureParameter(), identity.data()), 0);
    EXPECT_EQ(general.GetFeatureParameter()->IsSameUnderTransform(&nothing, identity.data()), 0);
    EXPECT_EQ(general.GetFeatureParameter()->IsSameUnderTransform(general.GetFeatureParameter(), identity.data()), 1);
}

TEST_F(PatternManager, TheRepetitionSelectionListsAreEmptyOutsideARepetition) {
    // Made directly from the document, with no repetition running, so both selection lists must
    // start empty; the default constructor below has no document either.
    const CUdfRecogMgr repetition(document);
    EXPECT_EQ(repetition.GetDocument(), document);
    EXPECT_EQ(repetition.m_SelectionFaces.num_ents(), 0);
    EXPECT_EQ(repetition.m_SelectionEdges.num_ents(), 0);
    const CUdfRecogMgr alone;
    EXPECT_EQ(alone.GetDocument(), nullptr);
    EXPECT_EQ(alone.m_SelectionFaces.num_ents(), 0);
}

// Six places with numbers 2 and 4 left out give four cuts. Each road reports a centre, an axis, a
// spacing and skipped numbers, and the check turns these back into places and compares them with
// the real cuts.
TEST_F(PatternManager, BothRoadsNumberTheSkippedInstancesOfACircleAsTheHostDoes) {
    const auto cuts =
        RecogniseCuts(testsupport::plateWithPocketCircle(0.12, 0.12, 0.01, 6, 0.035, 0.012, 0.006, 0.004, {2, 4}));
    ASSERT_EQ(cuts.size(), 4u);
    auto nodes = NodesOf(cuts);
    // The host places instance k at the seed turned by k spacings about the axis, and leaves
    // out the skipped ones: those places must be the instances' centres.
    const auto check = [&](CCircularPatternFeature* pattern) {
        ASSERT_NE(pattern, nullptr);
        CObList seeds;
        pattern->GetSeedFeatures(seeds);
        ASSERT_EQ(seeds.GetCount(), 1);
        const FRPosition seed = Centre(static_cast<KVFeature*>(seeds.GetHead()));
        const FRPosition c = pattern->GetCentre();
        std::vector<FRPosition> expected;
        // Instance 0 is the seed itself, since a turn by no spacing leaves it where it is; the
        // numbers of the skipped instances count from there.
        for (int k = 0; k < pattern->GetCount(); ++k) {
            const auto& skipped = pattern->GetSkippedInstances();
            if (std::find(skipped.begin(), skipped.end(), k) != skipped.end()) continue;
            // The turn is right-handed about the pattern's axis. For an axis pointing down it runs
            // the other way in the x-y plane: with a spacing of pi / 3, instance 2 then lies at -2
            // pi / 3.
            const double turn = k * pattern->GetAngularSpacing() * (pattern->GetAxis().z() > 0 ? 1.0 : -1.0);
            const double x = c.x() + (seed.x() - c.x()) * std::cos(turn) - (seed.y() - c.y()) * std::sin(turn);
            const double y = c.y() + (seed.x() - c.x()) * std::sin(turn) + (seed.y() - c.y()) * std::cos(turn);
            expected.push_back(FRPosition(x, y, seed.z()));
        }
        // Six places less two skipped must leave four. With equal numbers and cuts at different
        // places, finding a place for each cut below also means that no place is left over.
        ASSERT_EQ(expected.size(), cuts.size());
        for (KVFeature* cut : cuts) {
            const FRPosition p = Centre(cut);
            EXPECT_TRUE(std::any_of(expected.begin(), expected.end(),
                                    [&](const FRPosition& e) { return e.distance(p) < 1e-7; }))
                << "no instance of the host lands on the cut at " << p.x() << ", " << p.y();
        }
    };
    {
        SCOPED_TRACE("interactive");
        // The first cut is the seed and the others are its candidates; on the automatic road below
        // the nodes go in as one list and the seed is read from the pattern found.
        CPFTreeFeat* seed = nodes[0].get();
        CObList candidates;
        for (std::size_t i = 1; i < nodes.size(); ++i) candidates.AddTail(nodes[i].get());
        int result = 0;
        std::unique_ptr<CPatternTreeFeat> node(Patterns()->RecognizePattern(PatternCircular, seed, candidates, result));
        ASSERT_EQ(result, 1);
        check(dynamic_cast<CCircularPatternFeature*>(node->GetPatternFeature()));
        // The same nodes go into the automatic road next, so they must be shown and without an
        // owner again. The feature is deleted while the node is still there to give it; the node
        // goes at the end of the block.
        node->Undo();
        delete node->GetPatternFeature();
    }
    {
        SCOPED_TRACE("automatic");
        // No seed is named here, so the check asks the pattern for its seed and does not assume
        // nodes[0].
        CObList all;
        for (auto& node : nodes) all.AddTail(node.get());
        CObList found;
        int any = 0;
        ASSERT_EQ(Patterns()->AutoRecognizePattern(PatternCircular, all, any, found), 1);
        std::unique_ptr<CPatternTreeFeat> node(static_cast<CPatternTreeFeat*>(found.GetHead()));
        check(dynamic_cast<CCircularPatternFeature*>(node->GetPatternFeature()));
        node->Undo();
        delete node->GetPatternFeature();
    }
}

// Compares the states of the four instance nodes after the fit, after Undo and after Redo,
// together with the seed's two flags and the state of the pattern node.
TEST_F(PatternManager, UndoShowsTheInstancesAgainAndRedoHidesThemUnderTheSameNode) {
    const auto cuts = RecogniseCuts(testsupport::plateWithPocketGrid(0.12, 0.05, 0.01, 1, 4, 0.025, 0.01, 0.004));
    ASSERT_EQ(cuts.size(), 4u);
    auto nodes = NodesOf(cuts);
    CObList all;
    for (auto& node : nodes) all.AddTail(node.get());
    CObList found;
    int any = 0;
    ASSERT_EQ(Patterns()->AutoRecognizePattern(PatternLinear, all, any, found), 1);
    std::unique_ptr<CPatternTreeFeat> pattern(static_cast<CPatternTreeFeat*>(found.GetHead()));
    // Declared after the node, so it is destroyed before it.
    std::unique_ptr<CPatternFeature> feature(pattern->GetPatternFeature());
    CObList seeds;
    feature->GetSeedFeatures(seeds);
    auto* seed = static_cast<KVFeature*>(seeds.GetHead());
    const auto states = [&] {
        std::vector<int> s;
        // Adds 10 to the state when the pattern node is the owner, so one number shows both. A
        // node that is hidden but has no owner differs from one hidden under the pattern.
        for (auto& node : nodes) s.push_back(node->GetOwner() == pattern.get() ? node->GetState() + 10 : node->GetState());
        return s;
    };
    const auto hiddenBut = [&](KVFeature* shown) {
        std::vector<int> s;
        // The seed stays shown and is not owned by the pattern node; the other cuts are hidden
        // under it, hence the 10.
        for (KVFeature* cut : cuts) s.push_back(cut == shown ? PFTreeShown : PFTreeHidden + 10);
        return s;
    };
    EXPECT_EQ(states(), hiddenBut(seed));
    EXPECT_EQ(seed->IsSuperseded(), 1);
    EXPECT_EQ(seed->IsPatternInstance(), 1);

    EXPECT_EQ(pattern->Undo(), 1);
    // Plain shown states without the 10: Undo must also give up the ownership of the nodes, not
    // only show them.
    EXPECT_EQ(states(), std::vector<int>(4, PFTreeShown));
    EXPECT_EQ(pattern->GetState(), PFTreeRemoved);
    EXPECT_EQ(seed->IsSuperseded(), 0);
    EXPECT_EQ(seed->IsPatternInstance(), 0);
    // A second Undo still answers 1 but must leave the node removed, so the Redo below has a
    // single step to take back.
    EXPECT_EQ(pattern->Undo(), 1) << "a removed node is not undone again";
    EXPECT_EQ(pattern->GetState(), PFTreeRemoved);

    // Redo must bring back the picture from before the Undo, with the same node as owner, and not
    // build a new pattern.
    EXPECT_EQ(pattern->Redo(), 1);
    EXPECT_EQ(states(), hiddenBut(seed));
    EXPECT_EQ(seed->IsSuperseded(), 1);
    EXPECT_EQ(pattern->GetState(), PFTreeShown);
}

// PrepareFeatureIn puts the pattern before its seed in the document's list and takes the other
// instances out. Those features must stay alive, because their tree nodes still point to them.
TEST_F(PatternManager, PreparingAPatternTakesTheInstancesOutOfTheListWithoutDeletingThem) {
    const auto cuts = RecogniseCuts(testsupport::plateWithPocketGrid(0.12, 0.05, 0.01, 1, 3, 0.03, 0.01, 0.004));
    ASSERT_EQ(cuts.size(), 3u);
    auto nodes = NodesOf(cuts);
    CObList all;
    for (auto& node : nodes) all.AddTail(node.get());
    CObList found;
    int any = 0;
    ASSERT_EQ(Patterns()->AutoRecognizePattern(PatternLinear, all, any, found), 1);
    auto* pattern = static_cast<CPatternTreeFeat*>(found.GetHead());
    CPatternFeature* feature = pattern->GetPatternFeature();
    CObList seeds;
    feature->GetSeedFeatures(seeds);
    auto* seed = static_cast<KVFeature*>(seeds.GetHead());
    ASSERT_EQ(pattern->PrepareFeatureIn(document), 1);
    const std::vector<KVFeature*> entries = Entries();
    const auto at = std::find(entries.begin(), entries.end(), feature);
    // Both checks must hold before the iterator after the pattern is read; with the pattern last
    // in the list there would be no element to look at.
    ASSERT_NE(at, entries.end());
    ASSERT_NE(at + 1, entries.end());
    EXPECT_EQ(*(at + 1), seed) << "the pattern comes right before its seed";
    EXPECT_EQ(feature->m_iStageTag, KVStagePatterns);
    EXPECT_EQ(feature->m_bInteractivePass, 0);
    for (KVFeature* cut : cuts) {
        if (cut == seed) continue;
        EXPECT_EQ(std::count(entries.begin(), entries.end(), cut), 0);
    }
    // The instance nodes still read their features (a deleted one would be caught here).
    for (auto& node : nodes) EXPECT_EQ(node->GetType(), KVFeatureCutExtrude);
    // Called again for the same pattern, it must answer 1 and leave the list exactly as it was,
    // with no second entry.
    EXPECT_EQ(pattern->PrepareFeatureIn(document), 1);
    EXPECT_EQ(Entries(), entries) << "the pattern goes into the list once";
    // The list would own the pattern feature, and the node the features it took out.
    document->GetFeatureList().RemoveAt(document->GetFeatureList().Find(feature));
    delete feature;
    delete pattern;
}

TEST_F(PatternManager, AMirrorReusesAReferencePlaneOnlyWhenItIsTheMirrorPlane) {
    Open(testsupport::plateWithPocketGrid(0.1, 0.05, 0.01, 1, 1, 0.03, 0.01, 0.004));
    struct Case {
        const char* name;
        std::array<double, 9> plane;  // three points
        bool reused;
    };
    // The first plane shares x = 0.05 with the mirror but is given by other points, so planes and
    // not points must be compared. The second is 1e-6 off in x over 0.01 in y, which is 1e-4 rad.
    // The third has the same normal but lies 0.01 away.
    const Case cases[] = {
        {"the mirror plane itself, through other points", {0.05, 0.01, 0.0, 0.05, 0.01, 0.002, 0.05, 0.03, 0.004}, true},
        {"a plane turned by 1e-4 rad", {0.05, 0.0, 0.0, 0.05 + 1e-6, 0.01, 0.0, 0.05, 0.0, 0.01}, false},
        {"a parallel plane beside it", {0.06, 0.0, 0.0, 0.06, 0.01, 0.0, 0.06, 0.0, 0.01}, false},
    };
    CObList seeds;
    // The plane x = 0.05 through three points. The seed list is empty, as only the search for a
    // plane is tested and no mirror is created.
    const CMirrorPatternFeature mirror(seeds, FRPosition(0.05, 0.0, 0.0), FRPosition(0.05, 0.02, 0.0),
                                       FRPosition(0.05, 0.0, 0.02));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CComPtr<IFeature> plane;
        ASSERT_EQ(model->CreatePlaneThroughPoints(c.plane.data(), c.plane.data() + 3, c.plane.data() + 6, 1, &plane), S_OK);
        CComBSTR name;
        plane->GetName(&name);
        // The name found must be the new plane's exactly when it is the mirror plane; for the
        // other two cases an empty name or another plane's name is equally right.
        EXPECT_EQ(std::wstring(mirror.FindExistingPlane().GetString()) == name.ToWString(), c.reused);
        // Keeps every feature but the newest, the plane just made, so the next case does not find
        // a plane of this one.
        patterndetail::RemoveFeaturesAfter(*document, patterndetail::HostFeatureCount(*document) - 1);
    }
}

TEST_F(PatternManager, AFailedCreationTakesWhatItMadeOutOfThePart) {
    const auto cuts = RecogniseCuts(testsupport::plateWithPocketGrid(0.12, 0.05, 0.01, 1, 3, 0.03, 0.01, 0.004));
    ASSERT_EQ(cuts.size(), 3u);
    CObList seeds;
    // No host feature is meant to bear this name, so the creation cannot get hold of its seed and
    // has to fail.
    cuts[0]->SetName(L"NoSuchFeature");
    seeds.AddTail(cuts[0]);
    // A direction no edge of the plate runs along: the pattern makes a reference axis first.
    CLinearPatternFeature pattern(seeds, FRUnitVector(1, 1, 0), 3, 0.03);
    // Counted before the creation, so the axis and its sketch count as left over unless they are
    // removed again.
    const int before = patterndetail::HostFeatureCount(*document);
    EXPECT_EQ(pattern.CreateInModeller(), 0);
    EXPECT_EQ(patterndetail::HostFeatureCount(*document), before) << "no axis, sketch or pattern is left";
}

TEST_F(PatternManager, BothRoadsWriteOneRecordWithTheKindOnce) {
    const auto cuts = RecogniseCuts(testsupport::plateWithPocketGrid(0.12, 0.05, 0.01, 1, 3, 0.03, 0.01, 0.004));
    ASSERT_EQ(cuts.size(), 3u);
    auto nodes = NodesOf(cuts);
    // Indexed by the pattern kind itself, so the order of the names must follow the values from
    // PatternLinear to PatternMirror.
    const std::wstring kinds[] = {L"Linear Pattern", L"Rectangular Pattern", L"Circular Pattern", L"Sketch Pattern",
                                  L"Mirror Pattern"};
    for (int kind = PatternLinear; kind <= PatternMirror; ++kind) {
        SCOPED_TRACE(kind);
        // The log is never emptied between the kinds, so each pass compares with the count it
        // started from.
        const std::size_t before = host.UsageLogRecords().size();
        CPFTreeFeat* seed = nodes[0].get();
        CObList candidates;
        candidates.AddTail(nodes[1].get());
        candidates.AddTail(nodes[2].get());
        CObList instances;
        // Whether a pattern was made is not checked: three pockets in a row do not fit each kind,
        // and the record must be written in either case.
        std::unique_ptr<CPatternFeature> made(Patterns()->RecognizeAndAdd(kind, seed, candidates, instances));
        const auto& records = host.UsageLogRecords();
        // Exactly one new record; a second one for the same fit would show here, before its text
        // is compared.
        ASSERT_EQ(records.size(), before + 1);
        EXPECT_EQ(records.back(), L"<KORVATH>CMD:RecognizeFeatures OPTION:Interactive OPTION:" + kinds[kind] +
                                      L"</KORVATH>");
        // There is no pattern node here on which Undo could be called, so the state and owner of
        // the nodes and the two flags of the cuts are set back by hand. Without this the next kind
        // would start from hidden or already used instances.
        for (auto& node : nodes) {
            node->SetState(PFTreeShown);
            node->SetOwner(nullptr);
        }
        for (KVFeature* cut : cuts) {
            cut->SetSuperseded(0);
            cut->SetPatternInstance(0);
        }
    }
}

}  // namespace
