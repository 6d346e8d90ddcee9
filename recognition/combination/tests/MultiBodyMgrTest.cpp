// The multibody manager on real host parts: the solid bodies it collects, the overlap test,
// the document and body checks with their refusal messages, the named bodies and the body
// chosen from the host's selection.
#include "core/tests/AppCoreTestSupport.h"
#include "core/tests/HostEntityTestSupport.h"

#include "platform/com/Bstr.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/IBody2.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IPartDoc.h"
#include "platform/kernel/Primitives.h"
#include "platform/kernel/StepIO.h"
#include "recognition/combination/CMultiBodyMgr.h"
#include "tests/support/TemporaryFolder.h"
#include "document/UnsupportedFeatureEntry.h"
#include "platform/classlib/CObList.h"
#include "platform/host/ISketchSegment.h"
#include "platform/host/IFeature.h"

#include <array>
#include <cwchar>
#include <numbers>

namespace {

using appcoretest::AppCoreEnvironment;

// A cube given by its lowest corner and its edge length in metres. The tests below rely on these
// coordinates when they pick faces and edges by position.
kernel::Shape Box(double x, double y, double z, double size) {
    return kernel::makeBox(kernel::Point{x, y, z}, size, size, size).value();
}

// Opens parts made of several cubes and keeps the title of the open one, by which the host calls
// add, suppress, freeze and close.
class MultiBody : public AppCoreEnvironment {
protected:
    void SetUp() override {
        AppCoreEnvironment::SetUp();
        ASSERT_EQ(Start(), 1);
        // Start-up's own messages (the copy add-in, the hole standards) are not the checks'.
        winplatform::ClearMessageBoxRecords();
    }

    /// Opens the solids, written to one STEP file, as the active part "Bodies".
    void OpenBodies(const std::vector<kernel::Shape>& solids) {
        // The same file name is used for each call, so a test that opens several parts in turn
        // overwrites the earlier file.
        const auto file = m_folder.file("bodies.step");
        ASSERT_TRUE(kernel::writeStep(solids, file).ok());
        ASSERT_TRUE(m_host.OpenPart(file).ok());
        CComPtr<IModelDoc> active = m_host.ActiveDocument();
        BSTR title = nullptr;
        active->GetTitle(&title);
        // The title arrives as a BSTR that the caller has to free, so it is copied before
        // SysFreeString.
        m_title = korvath::com::BstrToWString(title);
        SysFreeString(title);
    }

    // The tests ask for the document again after they have opened another part, instead of keeping
    // the manager of the previous one.
    KVDocument* Document() { return g_pKVApp->createDoc(); }

    testsupport::TemporaryFolder m_folder;
    std::wstring m_title;
};

// A single solid is not collected at all: the count is 0, not 1. The imported feature can still be
// obtained, and its reference must be released by the caller.
TEST_F(MultiBody, APartOfOneBodyCollectsNoneAndNeverOverlaps) {
    OpenPlate();
    CMultiBodyMgr* manager = Document()->GetMultiBodyMgr();
    EXPECT_EQ(manager->GetNumSolidBodies(), 0);
    EXPECT_EQ(manager->areSolidsOverlapping(), 0);
    IFeature* imported = nullptr;
    EXPECT_EQ(manager->GetSingleImportedFeature(imported), 1);
    ASSERT_NE(imported, nullptr);
    BSTR typeName = nullptr;
    imported->GetTypeName(&typeName);
    EXPECT_EQ(korvath::com::BstrToWString(typeName), L"Imported");
    SysFreeString(typeName);
    imported->Release();
}

// In the second case the cubes share the region from 0.005 to 0.01 on each axis. In the third the
// first cube is free and the other two overlap between x = 0.035 and 0.04, so comparing bodies
// with the first one alone would miss it.
TEST_F(MultiBody, OnlyBodiesThatShareVolumeOverlap) {
    struct Case {
        std::vector<kernel::Shape> solids;
        int overlapping;
    };
    const Case cases[] = {
        {{Box(0, 0, 0, 0.01), Box(0.02, 0, 0, 0.01)}, 0},
        {{Box(0, 0, 0, 0.01), Box(0.005, 0.005, 0.005, 0.01)}, 1},
        {{Box(0, 0, 0, 0.01), Box(0.03, 0, 0, 0.01), Box(0.035, 0.005, 0, 0.01)}, 1},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index++);
        OpenBodies(c.solids);
        CMultiBodyMgr* manager = Document()->GetMultiBodyMgr();
        EXPECT_EQ(manager->GetNumSolidBodies(), static_cast<int>(c.solids.size()));
        EXPECT_EQ(manager->areSolidsOverlapping(), c.overlapping);
        // The question is asked twice because the first call must not change what the second one
        // finds.
        EXPECT_EQ(manager->areSolidsOverlapping(), c.overlapping);
        // The part is closed under the title that OpenBodies has just stored, before the next case
        // replaces that title.
        m_host.CloseDocument(m_title);
    }
}

TEST_F(MultiBody, TwoPlainBodiesPassTheChecksAndAreNamedAfterTheirFeatures) {
    OpenBodies({Box(0, 0, 0, 0.01), Box(0.02, 0, 0, 0.01)});
    CMultiBodyMgr* manager = Document()->GetMultiBodyMgr();
    EXPECT_EQ(manager->ValidateMultiBodies(), 1);
    EXPECT_EQ(manager->DoInvalidBodyRMultiParentRBodyOpExist(nullptr), 1);
    EXPECT_TRUE(MessageTexts().empty());

    CString* names = nullptr;
    IBody2** bodies = nullptr;
    IFeature** features = nullptr;
    // The count passed in has to match the number of bodies. Three for a part of two gives 0 and
    // leaves the names null, so there is nothing to free after this call.
    EXPECT_EQ(manager->GetMultiBodyNamesAndFeats(3, names, bodies, features), 0);
    EXPECT_EQ(names, nullptr);
    // On success the call creates the three arrays, and the caller owns them along with a
    // reference to each body and feature in them.
    ASSERT_EQ(manager->GetMultiBodyNamesAndFeats(2, names, bodies, features), 2);
    EXPECT_EQ(std::wstring(names[0].GetString()), L"Imported1");
    EXPECT_EQ(std::wstring(names[1].GetString()), L"Imported2");

    // A face of the second body, picked from above, chooses that body.
    CComPtr<IModelDoc> part = m_host.ActiveDocument();
    VARIANT_BOOL selected = VARIANT_FALSE;
    // The ray starts at z = 0.05 and goes straight down. At x = 0.025 it passes the first cube,
    // which ends at 0.01, and meets the top of the second, which covers 0.02 to 0.03.
    part->SelectByRay(0.025, 0.005, 0.05, 0, 0, -1, 0.0001, hostapi::kSelectFace, VARIANT_FALSE, 0, &selected);
    ASSERT_NE(selected, VARIANT_FALSE);
    IBody2* body = nullptr;
    IFeature* feature = nullptr;
    // The index is a static member shared by all documents. It is set to -1 first so that the 1
    // below must come from the call, and set back afterwards so that later tests do not inherit
    // it.
    KVDocument::m_nAcitveBodyIndex = -1;
    EXPECT_EQ(manager->GetSelectedBodyAndFeature(names, features, body, feature), 1);
    EXPECT_EQ(KVDocument::m_nAcitveBodyIndex, 1);
    EXPECT_EQ(body, bodies[1]);
    EXPECT_EQ(feature, features[1]);
    KVDocument::m_nAcitveBodyIndex = -1;

    // The arrays hold raw interface pointers, and delete[] would not release them. Each one is
    // released before its array goes.
    for (int i = 0; i < 2; ++i) {
        bodies[i]->Release();
        features[i]->Release();
    }
    delete[] names;
    delete[] bodies;
    delete[] features;
}

// The two checks are separate: the marker is refused with a message by one and without any by the
// other. The records are cleared in between so that each count belongs to a single call.
TEST_F(MultiBody, TheFirstRefusingCheckShowsItsOneMessage) {
    OpenBodies({Box(0, 0, 0, 0.01), Box(0.02, 0, 0, 0.01)});
    ASSERT_TRUE(m_host.AddMarkerFeature(m_title, L"", L"Split", L"Split1"));
    CMultiBodyMgr* manager = Document()->GetMultiBodyMgr();
    EXPECT_EQ(manager->DoInvalidBodyRMultiParentRBodyOpExist(nullptr), 0);
    EXPECT_EQ(MessageTexts().size(), 1u);
    winplatform::ClearMessageBoxRecords();
    // "Split" is no feature kind the system rebuilds either, but no earlier check refuses.
    EXPECT_EQ(manager->ValidateMultiBodies(), 0);
    EXPECT_TRUE(MessageTexts().empty());

    // The part was already refused, but silently. With an imported body suppressed, the same call
    // refuses with a message, so this condition is met before the silent one.
    ASSERT_TRUE(m_host.SetFeatureSuppressed(m_title, L"Imported2", true));
    EXPECT_EQ(manager->ValidateMultiBodies(), 0);
    EXPECT_EQ(MessageTexts().size(), 1u);
}

// The two refusals come from different calls. The fillet across both bodies is refused by
// DoInvalidBodyRMultiParentRBodyOpExist, while ValidateMultiBodies accepts the part with that
// fillet still in it once nothing is frozen.
TEST_F(MultiBody, FrozenFeaturesAndFeaturesOnTwoBodiesAreRefused) {
    OpenBodies({Box(0, 0, 0, 0.01), Box(0.02, 0, 0, 0.01)});
    CMultiBodyMgr* manager = Document()->GetMultiBodyMgr();
    // A fillet of an edge of each body is built on both of them.
    CComPtr<IModelDoc> part = m_host.ActiveDocument();
    VARIANT_BOOL selected = VARIANT_FALSE;
    // The points are the middles of the upper front edges of the two cubes, at y = 0 and z = 0.01.
    // The second call passes VARIANT_TRUE to add to the selection; with VARIANT_FALSE it would
    // replace the first edge and the fillet would stand on one body only.
    part->SelectByID(CComBSTR(L""), CComBSTR(L"EDGE"), 0.005, 0.0, 0.01, VARIANT_FALSE, 0, &selected);
    part->SelectByID(CComBSTR(L""), CComBSTR(L"EDGE"), 0.025, 0.0, 0.01, VARIANT_TRUE, 0, &selected);
    LONG result = 0;
    ASSERT_EQ(part->FeatureFillet(0.002, 0, 1, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, nullptr, &result), S_OK)
        << m_host.LastCreationFailure(m_title);
    IModelDoc* model = part;
    EXPECT_EQ(manager->DoMultipleParentFeatExist(model), 1);
    EXPECT_EQ(manager->DoInvalidBodyRMultiParentRBodyOpExist(nullptr), 0);
    EXPECT_EQ(MessageTexts().size(), 1u);
    winplatform::ClearMessageBoxRecords();

    // Frozen up to the first body: the frozen check refuses with its one message.
    ASSERT_TRUE(m_host.FreezeThrough(m_title, L"Imported2"));
    EXPECT_EQ(manager->ValidateMultiBodies(), 0);
    EXPECT_EQ(MessageTexts().size(), 1u);
    winplatform::ClearMessageBoxRecords();
    // An empty name lifts the freeze. The check then passes, which shows that the freeze alone
    // caused the refusal above.
    ASSERT_TRUE(m_host.FreezeThrough(m_title, L""));
    EXPECT_EQ(manager->ValidateMultiBodies(), 1);
    EXPECT_TRUE(MessageTexts().empty());
}

// The static flag changes only how the refusal is reported. The result is still 0, so a caller
// through the API has to look at the return value.
TEST_F(MultiBody, AnApiCallSeesTheRefusalWithoutAMessage) {
    OpenBodies({Box(0, 0, 0, 0.01), Box(0.02, 0, 0, 0.01)});
    ASSERT_TRUE(m_host.AddMarkerFeature(m_title, L"", L"CombineBodies", L"Combine1"));
    KVDocument::m_IsApiCall = 1;
    EXPECT_EQ(Document()->GetMultiBodyMgr()->DoInvalidBodyRMultiParentRBodyOpExist(nullptr), 0);
    EXPECT_TRUE(MessageTexts().empty());
}

// The tag must be complete and at the end. It may stand alone without a folder name before it, but
// a name that lacks its leading underscores does not pass.
TEST_F(MultiBody, AFolderPassesOnlyWhenItsNameEndsWithTheEndTag) {
    OpenPlate();
    struct Case {
        const wchar_t* name;
        int passes;
    };
    const Case cases[] = {{L"Holes___EndTag___", 1}, {L"___EndTag___", 1}, {L"Holes", 0}, {L"EndTag___", 0}};
    CMultiBodyMgr* manager = Document()->GetMultiBodyMgr();
    for (const Case& c : cases) {
        // The wide name is copied character by character into a narrow string for the trace, which
        // works because these names are plain ASCII.
        SCOPED_TRACE(std::string(c.name, c.name + std::wcslen(c.name)));
        ASSERT_TRUE(m_host.AddMarkerFeature(L"Plate", L"", L"FtrFolder", c.name));
        CComPtr<IFeature> folder;
        CComPtr<IModelDoc> part = m_host.FindDocument(L"Plate");
        part->GetFeatureByName(CComBSTR(c.name), &folder);
        ASSERT_TRUE(folder);
        IFeature* raw = folder;
        EXPECT_EQ(manager->CheckFolderFeature(raw), c.passes);
    }
}

// The same kinds of hole are tried in a part of one body and in a part of two, since the number of
// bodies changes the verdict for some of them. The code and the wizard flag are checked on
// refusals too.
TEST_F(MultiBody, HoleFeaturesAreClassedByFamilyAndRefusedWhereTheyCannotBeRebuilt) {
    using Values = std::array<double, 14>;
    const double drill = 118.0 * std::numbers::pi / 180.0;
    // Entries left out of these lists are zero, while the legacy array is filled with -1 before
    // its first four values are set.
    const Values plain{0.003, 0.004};
    const Values bore{0.003, 0.004, 0.006, 0.001};
    const Values sink{0.003, 0.004, 0.006, std::numbers::pi / 2};
    const Values pipe{0.003, 0.004, 0.003, 0, 0, 0, 0, drill};
    // This differs from the pipe values only in entry 9, which is 2 instead of 0. That entry alone
    // turns the tap through all from accepted to refused in the part of two bodies.
    const Values tapThroughAllThread{0.003, 0.004, 0.003, 0, 0, 0, 0, drill, 0, 2};
    Values legacy;
    legacy.fill(-1.0);
    legacy[0] = 0.003;
    legacy[1] = 0.004;
    legacy[2] = 5;
    legacy[3] = drill;
    struct Case {
        const char* name;
        LONG generic;
        LONG fastener;
        const wchar_t* size;
        SHORT end;
        Values values;
        // A refusal can come before or after the hole is classed. A hole without a size leaves
        // code and wizard at their presets 0 and -1, whereas the refused tap still reports 8 and
        // 1.
        int result;
        int code;  // 0 and -1 as preset
        int wizard;
    };
    const SHORT blind = static_cast<SHORT>(hostapi::kHoleEndBlind);
    const SHORT through = static_cast<SHORT>(hostapi::kHoleEndThroughAll);
    // In a part of one body.
    const Case single[] = {
        {"legacy drilled hole", hostapi::kHoleLegacy, -1, L"", blind, legacy, 1, 0, 0},
        {"plain hole", hostapi::kHolePlain, -1, L"M3", blind, plain, 1, 5, 1},
        {"counterbore", hostapi::kHoleCounterBore, -1, L"M3", blind, bore, 1, 6, 1},
        {"countersink", hostapi::kHoleCounterSink, -1, L"M3", blind, sink, 1, 7, 1},
        {"pipe tap", hostapi::kHolePipeTap, -1, L"1/8", blind, pipe, 1, 9, 1},
        {"tap of the last tap type", hostapi::kHoleTap, 55, L"M3", blind, pipe, 1, 8, 1},
        {"tap through all, thread not blind", hostapi::kHoleTap, 31, L"M3", through, tapThroughAllThread, 1, 8, 1},
        {"far-side countersunk counterbore through all", hostapi::kHoleCounterBore, 15, L"M3", through, bore, 1, 6, 1},
        {"wizard hole without a size", hostapi::kHolePlain, -1, L"", blind, plain, 0, 0, -1},
        {"type of no family", hostapi::kHolePlain, 56, L"M3", blind, plain, 0, 0, -1},
    };
    // Through several bodies a thread that does not end blind and a far-side countersink fail.
    const Case several[] = {
        {"tap through all, thread not blind", hostapi::kHoleTap, 31, L"M3", through, tapThroughAllThread, 0, 8, 1},
        {"tap through all, blind thread", hostapi::kHoleTap, 31, L"M3", through, pipe, 1, 8, 1},
        {"far-side countersunk counterbore through all", hostapi::kHoleCounterBore, 15, L"M3", through, bore, 0, 10, 1},
        {"far-side countersunk counterbore, blind", hostapi::kHoleCounterBore, 15, L"M3", blind, bore, 1, 6, 1},
    };
    // Creates the holes one after another in the same part and checks each as soon as it exists.
    // The part must already be open and active, and top must be the height of the face that takes
    // the holes.
    const auto check = [&](const Case* cases, std::size_t count, double top, double spacing) {
        CComPtr<IModelDoc> part = m_host.ActiveDocument();
        CMultiBodyMgr* manager = Document()->GetMultiBodyMgr();
        for (std::size_t i = 0; i < count; ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(c.name);
            // The holes stand on a grid with three in a row, so that they do not run into each
            // other. With a spacing of 0.012, index 4 gives column 2 and row 2, the point (0.024,
            // 0.024).
            const FRPosition at(spacing * static_cast<double>(i % 3 + 1), spacing * static_cast<double>(i / 3 + 1), top);
            CComPtr<IFeature> hole =
                hostentitytest::HoleWizardHoleAt(part, at, c.generic, c.fastener, c.size, c.end, c.values);
            ASSERT_TRUE(hole) << m_host.LastCreationFailure(m_title);
            IFeature* raw = hole;
            // Both presets are renewed for each hole; otherwise a refusal that writes nothing
            // would show the values of the hole before it.
            int code = 0;
            int wizard = -1;
            EXPECT_EQ(manager->CheckSupportedHoleFeature(raw, code, wizard), c.result);
            EXPECT_EQ(code, c.code);
            EXPECT_EQ(wizard, c.wizard);
        }
    };
    m_title = OpenPlate();
    check(single, std::size(single), 0.01, 0.012);
    // The holes lie at x = 0.01 to 0.03, all in the first cube, which is 0.04 high; the second
    // begins at x = 0.06. The far-side case thus changes from 1 with code 6 to 0 with code 10
    // because the part has two bodies, not because the hole meets both.
    OpenBodies({Box(0, 0, 0, 0.04), Box(0.06, 0, 0, 0.04)});
    check(several, std::size(several), 0.04, 0.01);
}

// Both features are bare markers in the feature tree with nothing built on them. The null feature
// at the end gives the same 0 as a surface without children.
TEST_F(MultiBody, AReferenceSurfaceWithoutChildrenOrAMarkedSheetMetalIsNotRebuilt) {
    m_title = OpenPlate();
    ASSERT_TRUE(m_host.AddMarkerFeature(m_title, L"", L"RefSurface", L"Surface1"));
    ASSERT_TRUE(m_host.AddMarkerFeature(m_title, L"", L"SheetMetal", L"Sheet-Metal1"));
    CComPtr<IModelDoc> part = m_host.ActiveDocument();
    CMultiBodyMgr* manager = Document()->GetMultiBodyMgr();
    CComPtr<IFeature> surface;
    CComPtr<IFeature> sheet;
    part->GetFeatureByName(CComBSTR(L"Surface1"), &surface);
    part->GetFeatureByName(CComBSTR(L"Sheet-Metal1"), &sheet);
    ASSERT_TRUE(surface && sheet);
    IFeature* raw = surface;
    EXPECT_EQ(manager->DoChildWithRefAsSurfImportedExist(raw), 0);
    raw = sheet;
    // A sheet-metal feature without a definition gives no fixed face.
    EXPECT_EQ(manager->IsValidSheetMetalFeature(raw), 0);
    IFeature* none = nullptr;
    EXPECT_EQ(manager->DoChildWithRefAsSurfImportedExist(none), 0);
}

} // namespace

namespace {

using appcoretest::AppCoreEnvironment;

// Works on the single-body plate and holds its part and manager for the whole test. The manager
// belongs to the document and is not freed here.
class MultiBodyHistory : public AppCoreEnvironment {
protected:
    void SetUp() override {
        AppCoreEnvironment::SetUp();
        ASSERT_EQ(Start(), 1);
        winplatform::ClearMessageBoxRecords();
        m_title = OpenPlate();
        m_part = m_host.ActiveDocument();
        m_manager = g_pKVApp->createDoc()->GetMultiBodyMgr();
    }

    /// A reference plane parallel to the plate's top, 2 mm under it.
    CComPtr<IFeature> PlaneInThePlate() {
        VARIANT_BOOL selected = VARIANT_FALSE;
        m_part->SelectByID(CComBSTR(L""), CComBSTR(L"FACE"), 0.07, 0.03, 0.01, VARIANT_FALSE, 0, &selected);
        CComPtr<IFeature> plane;
        // A failed pick and a failed plane both come back as null, so the tests have to check the
        // plane before they use it.
        if (selected == VARIANT_FALSE || m_part->CreatePlaneAtOffset(0.002, 1, &plane) != S_OK) return nullptr;
        return plane;
    }

    /// A closed sketch of a small circle on the selected plane.
    bool SketchCircle() {
        // InsertSketch opens a sketch and, called again, closes it. The second call stands before
        // drawn in the return expression so that the sketch is closed even when the circle could
        // not be made.
        if (m_part->InsertSketch() != S_OK) return false;
        CComPtr<ISketchSegment> circle;
        const bool drawn = m_part->CreateSketchCircle(0.0, 0.0, 0.0, 0.003, 0.0, 0.0, &circle) == S_OK;
        return m_part->InsertSketch() == S_OK && drawn;
    }

    CComPtr<IFeature> Feature(const wchar_t* name) {
        CComPtr<IFeature> feature;
        m_part->GetFeatureByName(CComBSTR(name), &feature);
        return feature;
    }

    std::wstring m_title;
    CComPtr<IModelDoc> m_part;
    CMultiBodyMgr* m_manager = nullptr;
};

// One plane is looked at in three states: bare, carrying a sketch, and carrying a cut made from
// that sketch. Only the last counts as use, so the search has to go past the sketch to the feature
// built from it.
TEST_F(MultiBodyHistory, ReferenceGeometryCountsAsUsedOnlyWhenAFeatureStandsOnIt) {
    CComPtr<IFeature> plane = PlaneInThePlate();
    ASSERT_TRUE(plane) << m_host.LastCreationFailure(m_title);
    EXPECT_EQ(m_manager->DoChildrenFeatExist(plane), 0) << "nothing stands on the plane";
    EXPECT_EQ(m_manager->DoChildrenFeatExist(nullptr), 0);

    VARIANT_BOOL selected = VARIANT_FALSE;
    BSTR planeName = nullptr;
    plane->GetName(&planeName);
    // The plane is selected by name because the sketch goes on whatever is selected when
    // InsertSketch is called.
    m_part->SelectByID(planeName, CComBSTR(L"PLANE"), 0, 0, 0, VARIANT_FALSE, 0, &selected);
    SysFreeString(planeName);
    ASSERT_NE(selected, VARIANT_FALSE);
    ASSERT_TRUE(SketchCircle());
    EXPECT_EQ(m_manager->DoChildrenFeatExist(plane), 0) << "only a sketch stands on it";

    // A cut through the plate from that sketch: the plane now carries a solid feature.
    ASSERT_EQ(m_part->InsertCutExtrusion(0, 0, 0, hostapi::kEndThroughAll, hostapi::kEndThroughAll, 0.0, 0.0, 0, 0, 0,
                                         0, 0.0, 0.0, 0, 0, 0),
              S_OK)
        << m_host.LastCreationFailure(m_title);
    EXPECT_EQ(m_manager->DoChildrenFeatExist(plane), 1);
}

TEST_F(MultiBodyHistory, HoleRefusalsHaveTheirTextsAndTheOthersNone) {
    struct Case {
        int code;
        bool text;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{3, true}, Case{4, true}, Case{5, false}, Case{6, false},
                         Case{7, true}, Case{8, true}, Case{9, true}, Case{10, true}, Case{11, false}}) {
        SCOPED_TRACE(c.code);
        // The text starts out filled, so a code without a message must clear it. Leaving the
        // string alone would fail the cases that expect none.
        CString text(L"left over");
        m_manager->GetHoleWizardErrorMsg(c.code, text);
        EXPECT_EQ(!text.IsEmpty(), c.text);
    }
    CString sinkText;
    CString farText;
    // Code 7 is a plain countersink and code 10 the far-side one in a part of several bodies. They
    // must have different texts so that the user can tell the two refusals apart.
    m_manager->GetHoleWizardErrorMsg(7, sinkText);
    m_manager->GetHoleWizardErrorMsg(10, farText);
    EXPECT_NE(std::wstring(farText.GetString()), std::wstring(sinkText.GetString()));
}

// The answer follows the present state of the feature tree: the same marker counts while it is
// live and stops counting once suppressed, so the result of an earlier call must not be reused.
TEST_F(MultiBodyHistory, OnlyALiveSurfaceFeatureMakesASheetBody) {
    EXPECT_EQ(m_manager->DoesSurfaceBodyExist(), 0) << "a part of solids alone";
    ASSERT_TRUE(m_host.AddMarkerFeature(m_title, L"", L"RefSurface", L"Surface1"));
    EXPECT_EQ(m_manager->DoesSurfaceBodyExist(), 1);
    ASSERT_TRUE(m_host.SetFeatureSuppressed(m_title, L"Surface1", true));
    EXPECT_EQ(m_manager->DoesSurfaceBodyExist(), 0);
}

TEST_F(MultiBodyHistory, SuppressionActsOnlyOnFeaturesNotInTheAskedStateAndNeedsFeatures) {
    CComPtr<IFeature> plane = PlaneInThePlate();
    ASSERT_TRUE(plane);
    BSTR name = nullptr;
    plane->GetName(&name);
    const std::wstring planeName = korvath::com::BstrToWString(name);
    SysFreeString(name);

    CObList empty;
    IFeature* none[1] = {nullptr};
    EXPECT_EQ(m_manager->GetSuppressableFeatures(empty, none), 0) << "an empty list finds nothing";

    CObList entries;
    entries.AddTail(new UnsupportedFeatureEntry(planeName, 2));
    entries.AddTail(new UnsupportedFeatureEntry(L"Origin", 2));
    IFeature* found[2] = {nullptr, nullptr};
    // The result is 0 as soon as one entry is not found, yet the features that were found are
    // still stored. A caller therefore has to release found[0] even after a failed call, as this
    // test does at its end.
    EXPECT_EQ(m_manager->GetSuppressableFeatures(entries, found), 0) << "the origin stands before the walk";
    ASSERT_NE(found[0], nullptr);
    EXPECT_EQ(found[1], nullptr);
    // The list does not own its entries, so the removed one is deleted by hand. It is the origin,
    // and the plane's entry stays for the loop at the end.
    delete entries.RemoveTail();

    int zero = 0;
    // With a count of zero the call returns 0 although the array holds a feature, so it is the
    // count that decides.
    EXPECT_EQ(m_manager->SuppressFeatures(found, zero, hostapi::kSuppress), 0);
    int one = 1;
    SHORT suppressed = 0;
    // Unsuppressing the feature alone is no action of this call: nothing happens.
    EXPECT_EQ(m_manager->SuppressFeatures(found, one, hostapi::kSuppress), 1);
    found[0]->IsSuppressed(&suppressed);
    EXPECT_EQ(suppressed, 1);
    // The return value alone does not show that something changed. This call gives 1 and the plane
    // stays suppressed, so the state is read back after each step.
    EXPECT_EQ(m_manager->SuppressFeatures(found, one, hostapi::kUnsuppress), 1);
    found[0]->IsSuppressed(&suppressed);
    EXPECT_EQ(suppressed, 1);
    // This action does lift the suppression, and it is the counterpart to kSuppress that callers
    // need to restore a feature.
    EXPECT_EQ(m_manager->SuppressFeatures(found, one, hostapi::kUnsuppressWithChildren), 1);
    found[0]->IsSuppressed(&suppressed);
    EXPECT_EQ(suppressed, 0);
    found[0]->Release();
    while (!entries.IsEmpty()) delete entries.RemoveHead();
}

} // namespace
