// The editable history on the plate: a boss on its top and a cut into the boss. Definitions
// changed through their data objects, suppression, rollback, freezing, deletion with absorbed
// features and children, parents, children and body starts, and the feature walk.
#include "platform/host/tests/FeatureTestSupport.h"

#include "platform/host/IExtrudeFeatureData.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/IPartDoc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using hosttest::Extrusion;
using hosttest::FeatureName;
using hosttest::FeatureTypeName;

namespace {

// Edits a part's feature history and checks that the solid and the links between features follow.
// Each test builds the same boss and pocket on the plate, changes features by name, and reads back
// flags, names or the volume, which is compared with a sum of plate, boss and pocket. Definitions
// are changed in three steps: fetch the data object, set its values, hand it back through Modify.
// The helpers check the HRESULT and return the call's own flag separately, because an edit can be
// refused with S_OK.
constexpr double kPi = std::numbers::pi;
constexpr double kBossHeight = 0.01;
constexpr double kCutRadius = 0.005;
// The boss's top lies at z = 0.02, so the pocket's floor is at 0.015, still inside the boss. The
// depth of 0.008 used later stays inside it too.
constexpr double kCutDepth = 0.005;

class HistoryTest : public hosttest::FeatureTest {
protected:
    /// Extrude1, a 0.02 x 0.04 boss on the top, from Sketch1; Cut-Extrude1, a round pocket in
    /// the boss's top, from Sketch2.
    void BuildBossWithCut() {
        SketchOnTop();
        Rectangle(0.01, 0.01, 0.03, 0.05, kThickness);
        Extrusion boss;
        boss.depth1 = kBossHeight;
        ASSERT_EQ(Boss(boss), S_OK) << Failure();
        // The middle of the boss, so the ray meets its top before the plate. This puts Sketch2 on
        // a face made by Extrude1, the link that the parent, suppression and deletion tests rely
        // on.
        ASSERT_TRUE(SelectFromAbove(0.02, 0.03));
        ASSERT_EQ(document->InsertSketch(), S_OK);
        // The height must be that of the boss's top, 0.02, for the circle to lie in the sketch's
        // plane.
        Circle({0.02, 0.03, kThickness + kBossHeight}, kCutRadius);
        Extrusion cut;
        cut.depth1 = kCutDepth;
        ASSERT_EQ(Cut(cut), S_OK) << Failure();
    }
    double BossVolume() const { return 0.02 * 0.04 * kBossHeight; }
    // About 3.927e-7 at the default depth. The depth is a parameter because tests deepen the
    // pocket or run it through the whole part.
    double CutVolume(double depth = kCutDepth) const { return kPi * kCutRadius * kCutRadius * depth; }

    // Gives a null pointer for a name the part does not have, which Has relies on. The other
    // helpers call straight through the result, so they need a name that exists.
    CComPtr<IFeature> Feature(const wchar_t* name) {
        CComPtr<IFeature> feature;
        document->GetFeatureByName(CComBSTR(name), &feature);
        return feature;
    }
    std::vector<std::wstring> Names(const VARIANT& features) {
        std::vector<std::wstring> names;
        // Keeps the order the host gives, so comparing with a list also checks order and that
        // there are no extra entries.
        for (const auto& feature : hosttest::Elements<IFeature>(features)) names.push_back(FeatureName(feature));
        return names;
    }
    std::vector<std::wstring> ParentsOf(const wchar_t* name) {
        CComVariant parents;
        EXPECT_EQ(Feature(name)->GetParents(&parents), S_OK);
        return Names(parents);
    }
    std::vector<std::wstring> ChildrenOf(const wchar_t* name) {
        CComVariant children;
        EXPECT_EQ(Feature(name)->GetChildren(&children), S_OK);
        return Names(children);
    }
    CComQIPtr<IExtrudeFeatureData> DataOf(const wchar_t* name) {
        CComPtr<IDispatch> data;
        EXPECT_EQ(Feature(name)->GetDefinition(&data), S_OK);
        // The query yields a null pointer when the definition is not extrusion data.
        return CComQIPtr<IExtrudeFeatureData>(data.p);
    }
    bool Modify(const wchar_t* name, IExtrudeFeatureData* data) {
        VARIANT_BOOL modified = VARIANT_FALSE;
        // S_OK is expected even where a test wants the change refused; the refusal shows in the
        // flag. A data object from another feature fails the HRESULT instead, so that case cannot
        // go through this helper.
        EXPECT_EQ(Feature(name)->ModifyDefinition(data, document, nullptr, &modified), S_OK);
        return modified != VARIANT_FALSE;
    }
    SHORT Suppress(const wchar_t* name, LONG action) {
        // Starts at -1, neither of the answers 0 and 1, so a call that leaves the value unwritten
        // cannot pass for an answer.
        SHORT done = -1;
        EXPECT_EQ(Feature(name)->SetSuppression(action, &done), S_OK);
        return done;
    }
    // Takes the query as a member pointer, so one helper serves the suppressed, rolled-back,
    // frozen and body-start flags, which share a signature.
    SHORT Flag(const wchar_t* name, HRESULT (IFeature::*query)(SHORT*)) {
        SHORT value = -1;
        EXPECT_EQ((Feature(name)->*query)(&value), S_OK);
        return value;
    }
    LONG ErrorOf(const wchar_t* name) {
        LONG error = -1;
        Feature(name)->GetErrorCode(&error);
        return error;
    }
    // Positions that refer to no feature, such as the end of the history, are given an empty name.
    SHORT Rollback(LONG position, const wchar_t* name) {
        CComPtr<IFeatureManager> manager;
        document->GetFeatureManager(&manager);
        SHORT done = -1;
        EXPECT_EQ(manager->EditRollback(position, CComBSTR(name), &done), S_OK);
        return done;
    }
    bool DeleteSelected(const wchar_t* name, LONG options) {
        // DeleteSelection takes no name and works on the selection, so the feature has to be
        // selected first.
        EXPECT_TRUE(SelectByName(name, L"BODYFEATURE"));
        VARIANT_BOOL deleted = VARIANT_FALSE;
        EXPECT_EQ(document->DeleteSelection(options, &deleted), S_OK);
        return deleted != VARIANT_FALSE;
    }
    bool Has(const wchar_t* name) { return Feature(name) != nullptr; }
};

TEST_F(HistoryTest, ChangedDepthThroughTheDefinitionRebuildsTheCut) {
    BuildBossWithCut();
    CComQIPtr<IExtrudeFeatureData> data = DataOf(L"Cut-Extrude1");
    ASSERT_TRUE(data);
    double depth = 0.0;
    ASSERT_EQ(data->GetDepth(1, &depth), S_OK);
    EXPECT_DOUBLE_EQ(depth, kCutDepth);
    LONG end = -1;
    data->GetEndCondition(1, &end);
    EXPECT_EQ(end, hostapi::kEndBlind);

    // The data object is a copy: changing it changes nothing until it is given back.
    ASSERT_EQ(data->SetDepth(1, 0.008), S_OK);
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), PlateVolume() + BossVolume() - CutVolume(), 1e-9));
    ASSERT_TRUE(Modify(L"Cut-Extrude1", data));
    // The pocket now removes about 6.283e-7 instead of 3.927e-7.
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), PlateVolume() + BossVolume() - CutVolume(0.008), 1e-9));
    EXPECT_EQ(FaceCount(), 14);  // the plate's 7, the boss's 5 more, the pocket's wall and floor
    // Fetched afresh, so the depth read below comes from the feature and not from the object the
    // test changed itself.
    CComQIPtr<IExtrudeFeatureData> again = DataOf(L"Cut-Extrude1");
    again->GetDepth(1, &depth);
    EXPECT_DOUBLE_EQ(depth, 0.008);

    // Through all: the cut now runs through the boss and the plate.
    ASSERT_EQ(again->SetEndCondition(1, hostapi::kEndThroughAll), S_OK);
    ASSERT_TRUE(Modify(L"Cut-Extrude1", again));
    // The cut is 0.01 + 0.01 = 0.02 long and removes about 1.571e-6. The sum holds only while the
    // circle stays clear of the plate's own hole.
    EXPECT_TRUE(testsupport::relativelyNear(
        Volume(), PlateVolume() + BossVolume() - CutVolume(kBossHeight + kThickness), 1e-9));
}

TEST_F(HistoryTest, DefinitionThatDoesNotBuildIsRefusedAndTheOldOneStays) {
    BuildBossWithCut();
    const double before = Volume();
    CComQIPtr<IExtrudeFeatureData> data = DataOf(L"Cut-Extrude1");
    // Not-a-number is turned away by the setter itself, while the negative depth below is accepted
    // there and refused only when the definition is applied.
    EXPECT_EQ(data->SetDepth(1, std::nan("")), E_INVALIDARG);
    ASSERT_EQ(data->SetDepth(1, -0.002), S_OK);
    EXPECT_FALSE(Modify(L"Cut-Extrude1", data));
    EXPECT_FALSE(Failure().empty());
    // Compared almost bit for bit, as a refused change must leave the earlier body in place and
    // not a slightly different rebuild.
    EXPECT_DOUBLE_EQ(Volume(), before);
    EXPECT_EQ(ErrorOf(L"Cut-Extrude1"), hostapi::kFeatureOk);
    double depth = 0.0;
    DataOf(L"Cut-Extrude1")->GetDepth(1, &depth);
    EXPECT_DOUBLE_EQ(depth, kCutDepth);

    // A data object belongs to its own feature.
    CComQIPtr<IExtrudeFeatureData> boss = DataOf(L"Extrude1");
    // Starts true, so the check below proves that the call writes false even when it fails.
    VARIANT_BOOL modified = VARIANT_TRUE;
    EXPECT_EQ(Feature(L"Cut-Extrude1")->ModifyDefinition(boss, document, nullptr, &modified), E_INVALIDARG);
    EXPECT_EQ(modified, VARIANT_FALSE);
    // A sketch has no data object of this kind.
    CComPtr<IDispatch> none;
    // S_FALSE counts as success for SUCCEEDED, so a caller has to test the pointer as well.
    EXPECT_EQ(Feature(L"Origin")->GetDefinition(&none), S_FALSE);
    EXPECT_FALSE(none);
}

TEST_F(HistoryTest, TallerBossKeepsTheCutOnItsSketchPlane) {
    BuildBossWithCut();
    CComQIPtr<IExtrudeFeatureData> data = DataOf(L"Extrude1");
    // The boss's top rises from z = 0.02 to 0.03, while the cut still runs from 0.02 down to
    // 0.015.
    ASSERT_EQ(data->SetDepth(1, 0.02), S_OK);
    ASSERT_TRUE(Modify(L"Extrude1", data));
    // The cut's sketch keeps its plane, so the pocket now starts inside the taller boss.
    EXPECT_EQ(ErrorOf(L"Cut-Extrude1"), hostapi::kFeatureOk);
    // The pocket is now a closed hollow within the boss, yet it removes the same volume as before.
    // The boss counts twice because its height doubled.
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), PlateVolume() + 2 * BossVolume() - CutVolume(), 1e-9));
}

TEST_F(HistoryTest, SuppressingTakesTheChildrenAlongAndUnsuppressingGivesTheVolumeBack) {
    BuildBossWithCut();
    const double full = Volume();
    const LONG faces = FaceCount();
    // Only the boss is named; the cut follows because its sketch lies on the boss.
    ASSERT_EQ(Suppress(L"Extrude1", hostapi::kSuppress), 1);
    EXPECT_EQ(Flag(L"Extrude1", &IFeature::IsSuppressed), 1);
    EXPECT_EQ(Flag(L"Cut-Extrude1", &IFeature::IsSuppressed), 1);  // built on the boss's face
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), PlateVolume(), 1e-12));

    // The cut alone cannot come back without the boss it is built on.
    ASSERT_EQ(Suppress(L"Cut-Extrude1", hostapi::kUnsuppress), 1);
    EXPECT_EQ(Flag(L"Extrude1", &IFeature::IsSuppressed), 0);
    EXPECT_DOUBLE_EQ(Volume(), full);
    EXPECT_EQ(FaceCount(), faces);

    // Suppressing does not work upwards, so the boss stays when only the cut is taken out.
    ASSERT_EQ(Suppress(L"Cut-Extrude1", hostapi::kSuppress), 1);
    EXPECT_EQ(Flag(L"Extrude1", &IFeature::IsSuppressed), 0);
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), PlateVolume() + BossVolume(), 1e-12));
    // The boss is already active here; what this action brings back is its suppressed child, the
    // cut.
    ASSERT_EQ(Suppress(L"Extrude1", hostapi::kUnsuppressWithChildren), 1);
    EXPECT_DOUBLE_EQ(Volume(), full);
    // An unknown action and a feature that cannot be suppressed both answer 0 with S_OK, and
    // neither is an error code.
    EXPECT_EQ(Suppress(L"Extrude1", 7), 0);
    EXPECT_EQ(Suppress(L"Front Plane", hostapi::kSuppress), 0);
}

TEST_F(HistoryTest, RollbackPositionsMoveWhereTheHistoryEnds) {
    BuildBossWithCut();
    const double full = Volume();
    // Everything from Extrude1 onwards is rolled back, the cut included, which leaves the bare
    // plate.
    ASSERT_EQ(Rollback(hostapi::kRollBeforeFeature, L"Extrude1"), 1);
    EXPECT_EQ(Flag(L"Extrude1", &IFeature::IsRolledBack), 1);
    EXPECT_EQ(Flag(L"Cut-Extrude1", &IFeature::IsRolledBack), 1);
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), PlateVolume(), 1e-12));

    // The end of the history moves forward again, to just behind the boss, so Sketch2 is the first
    // feature still rolled back.
    ASSERT_EQ(Rollback(hostapi::kRollAfterFeature, L"Extrude1"), 1);
    EXPECT_EQ(Flag(L"Extrude1", &IFeature::IsRolledBack), 0);
    EXPECT_EQ(Flag(L"Sketch2", &IFeature::IsRolledBack), 1);
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), PlateVolume() + BossVolume(), 1e-12));

    // Back to where it stood before the last move, then to the end.
    ASSERT_EQ(Rollback(hostapi::kRollToPrevious, L""), 1);
    EXPECT_EQ(Flag(L"Extrude1", &IFeature::IsRolledBack), 1);
    ASSERT_EQ(Rollback(hostapi::kRollToEnd, L""), 1);
    EXPECT_DOUBLE_EQ(Volume(), full);
    EXPECT_EQ(Flag(L"Cut-Extrude1", &IFeature::IsRolledBack), 0);

    // An unknown name and an unknown position are refused, and the history keeps its end, as the
    // full volume below shows.
    EXPECT_EQ(Rollback(hostapi::kRollBeforeFeature, L"NoSuchFeature"), 0);
    EXPECT_EQ(Rollback(5, L"Extrude1"), 0);
    EXPECT_DOUBLE_EQ(Volume(), full);
    // Code 3 rolls back before the named feature as code 0 does.
    ASSERT_EQ(Rollback(hostapi::kRollBeforeNamed, L"Extrude1"), 1);
    EXPECT_EQ(Flag(L"Extrude1", &IFeature::IsRolledBack), 1);
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), PlateVolume(), 1e-12));
    ASSERT_EQ(Rollback(hostapi::kRollToEnd, L""), 1);
    EXPECT_DOUBLE_EQ(Volume(), full);
}

TEST_F(HistoryTest, DeletingWithChildrenTakesWhatIsBuiltOnTheFeature) {
    struct Case {
        const char* name;
        LONG options;
        bool cutStays;
        bool sketchStays;
    };
    // The options are bits that can be combined. Sketch1 is absorbed by Extrude1 and goes only
    // with the absorbed bit; Sketch2 and the cut are built on the boss and go with the children
    // bit.
    const Case cases[] = {Case{"alone", 0, true, true}, Case{"with children", hostapi::kDeleteChildren, false, true},
                          Case{"with children and absorbed", hostapi::kDeleteChildren | hostapi::kDeleteAbsorbed,
                               false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case uses the plate that GoogleTest's own SetUp opened. The loop variable is a
        // reference, so its address tells which case is running.
        if (&c != &cases[0]) {
            // A fresh plate for each case.
            document.Release();
            ASSERT_TRUE(host.CloseDocument(L"plate"));
            SetUp();
        }
        BuildBossWithCut();
        ASSERT_TRUE(DeleteSelected(L"Extrude1", c.options));
        EXPECT_FALSE(Has(L"Extrude1"));
        EXPECT_EQ(Has(L"Cut-Extrude1"), c.cutStays);
        // Sketch2 shares the cut's fate because it is itself a child of Extrude1, through the face
        // it was drawn on.
        EXPECT_EQ(Has(L"Sketch2"), c.cutStays);
        EXPECT_EQ(Has(L"Sketch1"), c.sketchStays);
        if (c.cutStays) {
            // Its sketch's plane lies above the plate now: the cut meets nothing and says so.
            EXPECT_EQ(ErrorOf(L"Cut-Extrude1"), hostapi::kFeatureRebuildFailed);
        }
        // The plate alone remains in all three cases. Where the cut stays, it reaches from z =
        // 0.02 down to 0.015 and never gets to the plate's top at 0.01.
        EXPECT_TRUE(testsupport::relativelyNear(Volume(), PlateVolume(), 1e-12));
    }
}

TEST_F(HistoryTest, ParentsAndChildrenFollowWhatEachFeatureIsBuiltOn) {
    BuildBossWithCut();
    // Sketch1 was drawn on the plate's top face, which makes the imported body its parent.
    EXPECT_EQ(ParentsOf(L"Sketch1"), std::vector<std::wstring>{L"Imported1"});
    EXPECT_EQ(ParentsOf(L"Extrude1"), std::vector<std::wstring>{L"Sketch1"});
    EXPECT_EQ(ParentsOf(L"Sketch2"), std::vector<std::wstring>{L"Extrude1"});
    EXPECT_EQ(ParentsOf(L"Cut-Extrude1"), std::vector<std::wstring>{L"Sketch2"});
    // Only direct links are listed: the cut hangs on Sketch2, so it does not appear among the
    // boss's children.
    EXPECT_EQ(ChildrenOf(L"Extrude1"), std::vector<std::wstring>{L"Sketch2"});
    EXPECT_EQ(ChildrenOf(L"Imported1"), std::vector<std::wstring>{L"Sketch1"});
    EXPECT_TRUE(ChildrenOf(L"Cut-Extrude1").empty());
    LONG count = -1;
    Feature(L"Sketch2")->GetChildCount(&count);
    EXPECT_EQ(count, 1);
    Feature(L"Cut-Extrude1")->GetParentCount(&count);
    EXPECT_EQ(count, 1);
}

TEST_F(HistoryTest, FrozenFeaturesKeepWhatTheyMadeAndRefuseChanges) {
    BuildBossWithCut();
    const double full = Volume();
    // Freezing covers the named feature and those before it, so Imported1 is frozen too and the
    // cut behind it is not.
    ASSERT_TRUE(host.FreezeThrough(L"plate", L"Extrude1"));
    EXPECT_EQ(Flag(L"Extrude1", &IFeature::IsFrozen), 1);
    EXPECT_EQ(Flag(L"Imported1", &IFeature::IsFrozen), 1);
    EXPECT_EQ(Flag(L"Cut-Extrude1", &IFeature::IsFrozen), 0);
    EXPECT_DOUBLE_EQ(Volume(), full);

    EXPECT_EQ(Suppress(L"Extrude1", hostapi::kSuppress), 0);
    CComQIPtr<IExtrudeFeatureData> data = DataOf(L"Extrude1");
    // The data object still takes the new depth, being a copy; the freeze takes effect when it is
    // handed back.
    data->SetDepth(1, 0.02);
    EXPECT_FALSE(Modify(L"Extrude1", data));
    EXPECT_FALSE(DeleteSelected(L"Extrude1", 0));
    // Rolling back to before Extrude1 would move the end of the history into the frozen features.
    EXPECT_EQ(Rollback(hostapi::kRollBeforeFeature, L"Extrude1"), 0);
    EXPECT_DOUBLE_EQ(Volume(), full);

    // Features after the freeze still rebuild.
    ASSERT_EQ(Suppress(L"Cut-Extrude1", hostapi::kSuppress), 1);
    EXPECT_TRUE(testsupport::relativelyNear(Volume(), PlateVolume() + BossVolume(), 1e-12));
    // An empty name lifts the freeze, and the suppression refused above then succeeds.
    ASSERT_TRUE(host.FreezeThrough(L"plate", L""));
    EXPECT_EQ(Flag(L"Extrude1", &IFeature::IsFrozen), 0);
    EXPECT_EQ(Suppress(L"Extrude1", hostapi::kSuppress), 1);
}

TEST_F(HistoryTest, BodyStartMarksTheFeaturesThatMadeABodyOfTheirOwn) {
    BuildBossWithCut();
    EXPECT_EQ(Flag(L"Imported1", &IFeature::IsBodyStart), 1);
    // The boss grew on the plate and merged with it, so it adds to a body instead of starting one.
    EXPECT_EQ(Flag(L"Extrude1", &IFeature::IsBodyStart), 0);
    EXPECT_EQ(Flag(L"Cut-Extrude1", &IFeature::IsBodyStart), 0);
    // A boss kept apart from the plate starts a body.
    ASSERT_TRUE(SelectByName(L"Front Plane", L"PLANE"));
    ASSERT_EQ(document->InsertSketch(), S_OK);
    // The plate is 0.1 long and carries the first boss between x = 0.01 and 0.03, so a profile
    // starting at x = 0.2 cannot touch it.
    Rectangle(0.2, 0.0, 0.21, 0.01, 0.0);
    CComPtr<IFeatureManager> manager;
    document->GetFeatureManager(&manager);
    CComPtr<IFeature> apart;
    // Called directly because Boss returns only an HRESULT, while this call hands back the new
    // feature, which can then be asked without knowing its name.
    ASSERT_EQ(manager->CreateBossExtrusion(1, 0, 0, 0, 0, 0.01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, &apart), S_OK);
    SHORT start = 0;
    apart->IsBodyStart(&start);
    EXPECT_EQ(start, 1);
}

TEST_F(HistoryTest, FeatureWalkOfTheRebuiltPartShowsTypesParentsAndSubFeatures) {
    BuildBossWithCut();
    VARIANT_BOOL rebuilt = VARIANT_FALSE;
    ASSERT_EQ(document->ForceRebuild(1, &rebuilt), S_OK);
    EXPECT_EQ(rebuilt, VARIANT_TRUE);
    std::vector<std::wstring> walk;
    CComPtr<IFeature> feature;
    document->GetFirstFeature(&feature);
    while (feature) {
        // Each feature becomes one string: name, type, a "<" before each parent, and the first
        // sub-feature in brackets, as in "Extrude1 Boss <Sketch1 [Sketch1]".
        std::wstring line = FeatureName(feature) + L" " + FeatureTypeName(feature);
        CComVariant parents;
        feature->GetParents(&parents);
        for (const std::wstring& parent : Names(parents)) line += L" <" + parent;
        CComPtr<IFeature> sub;
        feature->GetFirstSubFeature(&sub);
        if (sub) line += L" [" + FeatureName(sub) + L"]";
        walk.push_back(line);
        // The next feature goes into a pointer of its own, so the current one is still held while
        // it is being asked.
        CComPtr<IFeature> next;
        feature->GetNextFeature(&next);
        feature = next;
    }
    // A sketch appears twice: at its own place in the walk, and in brackets as the sub-feature of
    // the extrusion made from it.
    const std::vector<std::wstring> expected{
        L"Front Plane RefPlane",        L"Top Plane RefPlane",
        L"Right Plane RefPlane",        L"Origin OriginProfileFeature",
        L"Imported1 Imported",          L"Sketch1 ProfileFeature <Imported1",
        L"Extrude1 Boss <Sketch1 [Sketch1]", L"Sketch2 ProfileFeature <Extrude1",
        L"Cut-Extrude1 Cut <Sketch2 [Sketch2]"};
    EXPECT_EQ(walk, expected);
}

// A feature moved to follow another stays there only where the part still builds in the new
// order; names not found, a feature moved after itself and a rolled-back history are refused.
TEST_F(HistoryTest, AFeatureIsMovedAfterAnotherOnlyWhereThePartStillBuilds) {
    BuildBossWithCut();
    CComQIPtr<IPartDoc> part(document.p);
    ASSERT_TRUE(part);
    CComPtr<IFeature> plane;
    // Nothing is built on this plane and it depends on no other feature here, so it can move
    // within the history without changing the solid.
    ASSERT_EQ(part->CreateReferencePlane(0, 0, 0.05, 0, 0, 1, &plane), S_OK);
    const std::wstring planeName = FeatureName(plane);
    // Reads the order from the host's own record of the history, not through the feature
    // interfaces.
    const auto order = [&] {
        std::vector<std::wstring> names;
        for (const auto& record : host.FeatureHistory(Title())) names.push_back(record.name);
        return names;
    };
    const auto positionOf = [&](const std::wstring& name) {
        const auto names = order();
        // A name that is not found gives the length of the list, one past the last position.
        return std::find(names.begin(), names.end(), name) - names.begin();
    };
    const auto reorder = [&](const std::wstring& feature, const std::wstring& after) {
        // Starts true, so a refusal counts only if the call really writes false.
        VARIANT_BOOL moved = VARIANT_TRUE;
        EXPECT_EQ(SUCCEEDED(part->ReorderFeature(CComBSTR(feature.c_str()), CComBSTR(after.c_str()), &moved)), true);
        return moved != VARIANT_FALSE;
    };
    const double volume = Volume();

    EXPECT_TRUE(reorder(planeName, L"Sketch1"));
    EXPECT_EQ(positionOf(planeName), positionOf(L"Sketch1") + 1);
    EXPECT_NEAR(Volume(), volume, 1e-12);

    // Taken after the successful move, so that the comparison at the end covers only the refused
    // ones.
    const std::vector<std::wstring> before = order();
    // The cut would run before the sketch it is made from.
    EXPECT_FALSE(reorder(L"Cut-Extrude1", L"Sketch1"));
    EXPECT_FALSE(reorder(L"Nothing", L"Sketch1"));
    EXPECT_FALSE(reorder(L"Cut-Extrude1", L"Cut-Extrude1"));
    ASSERT_EQ(Rollback(hostapi::kRollBeforeFeature, L"Cut-Extrude1"), 1);
    // The same kind of move as the one that worked above; what differs is that the history is
    // rolled back, and this alone has to refuse it.
    EXPECT_FALSE(reorder(planeName, L"Extrude1"));
    ASSERT_EQ(Rollback(hostapi::kRollToEnd, L""), 1);
    // None of the refused moves, nor the rollback and return, may leave a trace in the order, the
    // volume or the cut's state.
    EXPECT_EQ(order(), before);
    EXPECT_NEAR(Volume(), volume, 1e-12);
    EXPECT_EQ(ErrorOf(L"Cut-Extrude1"), hostapi::kFeatureOk);
}

}  // namespace
