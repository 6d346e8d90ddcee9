// The feature editing command on parts of the host stand-in, the faces picked along rays as a
// user picks them: the checks that tell whether later features are tied to the faces, the
// copy of those followers through the copy add-in, their re-creation after the edit, and the
// refusal that leaves the part as it was when a follower cannot come back.
#include "core/tests/InteractiveApiTestSupport.h"

#include "core/CKVFeatureControls.h"
#include "core/CKVKorvathModelDocOperationControls.h"
#include "document/KVDocument.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/ISketch.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/ISketchPoint.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/windows/MessageBox.h"
#include "platform/windows/TextConversion.h"
#include "tests/support/Fixtures.h"
#include "verification/FaceUtilities.h"
#include "verification/KVFeatureCopier.h"
#include "verification/ReferenceFeatureCheck.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/IMoveFaceFeatureData.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using appcoretest::FacePick;
using appcoretest::SameVolume;

/// The pocket of plateWithHoleAndPocket(0.1, 0.06, 0.01, 0.005, 0.02, 0.02, 0.005): its floor
/// seen from above, then its four walls seen from inside it.
const std::vector<FacePick> kPocketPicks = {
    {0.075, 0.03, 0.02, 0, 0, -1},   {0.075, 0.03, 0.0075, -1, 0, 0}, {0.075, 0.03, 0.0075, 1, 0, 0},
    {0.075, 0.03, 0.0075, 0, -1, 0}, {0.075, 0.03, 0.0075, 0, 1, 0},
};

class EditCommandTest : public appcoretest::InteractiveApiEnvironment {
protected:
    void SetUp() override {
        appcoretest::InteractiveApiEnvironment::SetUp();
        m_volume = OpenPart(testsupport::plateWithHoleAndPocket(0.1, 0.06, 0.01, 0.005, 0.02, 0.02, 0.005), kTitle);
        g_bNewApiDocument = 0;
        KVDocument::m_IsApiCall = 0;
        winplatform::ClearMessageBoxRecords();
    }
    void TearDown() override {
        CKVFeatureControls::GetInstance()->GetOperationControls()->Reset();
        CKVFeatureControls::GetInstance()->SetFeaturesCopiedForEdit(0);
        g_pKVApp->removeDoc();
        appcoretest::InteractiveApiEnvironment::TearDown();
    }

    /// A sketch holding one point, on the face the ray from above meets first.
    void SketchOnFaceFromAbove(double x, double y) {
        m_model->ClearSelection(hostapi::kClearWholeSelection);
        VARIANT_BOOL selected = VARIANT_FALSE;
        ASSERT_EQ(m_model->SelectByRay(x, y, 0.05, 0, 0, -1, 0.0001, hostapi::kSelectFace, VARIANT_FALSE, 0, &selected),
                  S_OK);
        ASSERT_NE(selected, VARIANT_FALSE);
        ASSERT_EQ(m_model->InsertSketch(), S_OK);
        CComPtr<ISketchPoint> point;
        ASSERT_EQ(m_model->CreateSketchPoint(0.001, 0.001, 0, &point), S_OK);
        ASSERT_EQ(m_model->InsertSketch(), S_OK);
        m_model->ClearSelection(hostapi::kClearWholeSelection);
    }

    std::vector<std::wstring> Types() const {
        std::vector<std::wstring> types;
        for (const auto& record : m_host.FeatureHistory(kTitle)) types.push_back(record.typeName);
        return types;
    }
    std::vector<std::wstring> Names() const {
        std::vector<std::wstring> names;
        for (const auto& record : m_host.FeatureHistory(kTitle)) names.push_back(record.name);
        return names;
    }
    /// The selected faces as the document of the command collects them.
    MODENT_LIST SelectedFaces() {
        MODENT_LIST faces;
        KVDocument* document = g_pKVApp->createDoc();
        if (document != nullptr) document->GetAllSelFaces(faces);
        return faces;
    }

    static constexpr const wchar_t* kTitle = L"Pocketed";
    double m_volume = 0.0;
};

TEST_F(EditCommandTest, WithNothingSelectedTheCommandDoesNothing) {
    const std::vector<std::wstring> before = Names();
    EXPECT_EQ(g_pKVApp->EditFeature(), 0);
    EXPECT_EQ(Names(), before);
    EXPECT_EQ(g_pKVApp->GetCurrentActiveDocument(), nullptr);
    // The command's own edit operation ends with it.
    EXPECT_EQ(CKVFeatureControls::GetInstance()->GetOperationControls()->IsDoingEditFeature(), 0);
}

TEST_F(EditCommandTest, ChildFeaturesAreTheLaterFeaturesBuiltOnTheEditedFaces) {
    struct Case {
        const char* name;
        double sketchX;  ///< where a later sketch stands (from above); 0 for no sketch
        double sketchY;
        int children;
    };
    const Case cases[] = {
        {"no later feature", 0.0, 0.0, 0},
        {"a sketch on the top face beside the pocket", 0.03, 0.05, 0},
        {"a sketch on the pocket's floor", 0.075, 0.03, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring title = L"Children" + std::to_wstring(&c - cases);
        OpenPart(testsupport::plateWithHoleAndPocket(0.1, 0.06, 0.01, 0.005, 0.02, 0.02, 0.005), title);
        if (c.sketchX != 0.0) SketchOnFaceFromAbove(c.sketchX, c.sketchY);
        Select(kPocketPicks);
        MODENT_LIST faces = SelectedFaces();
        ASSERT_EQ(faces.num_ents(), 5);
        EXPECT_EQ(g_pKVApp->hasChildFeatures(faces, 1), c.children);
        // The check selects nothing of its own and leaves no sketch open.
        CComPtr<ISketch> open;
        m_model->GetActiveSketch(&open);
        EXPECT_FALSE(open);
        EXPECT_EQ(testsupport::HostFeatureCount(m_model) > 0, true);
        g_pKVApp->removeDoc();
    }
}

TEST_F(EditCommandTest, OffsetSurfacesAndMoveFacesOnThePocketAreTiedToIt) {
    struct Case {
        const char* name;
        /// Picks the faces of the feature (mark 1) and its direction's reference (mark 2).
        std::vector<FacePick> faces;
        std::vector<FacePick> reference;
        bool offsetSurface;  ///< else a move face
        LONG moveType;
        int tied;
    };
    const FacePick floor = kPocketPicks.front();
    const FacePick top{0.03, 0.05, 0.05, 0, 0, -1};
    const FacePick leftEnd{-0.05, 0.03, 0.005, 1, 0, 0};
    const Case cases[] = {
        {"an offset surface of the pocket's floor", {floor}, {}, true, 0, 1},
        {"an offset surface of the top", {top}, {}, true, 0, 0},
        {"a move of the left end", {leftEnd}, {}, false, hostapi::kMoveFaceOffset, 0},
        {"a move of the top along the floor's normal", {top}, {floor}, false, hostapi::kMoveFaceTranslate, 1},
        {"a move of the left end along a pocket wall's normal", {leftEnd}, {kPocketPicks[1]}, false,
         hostapi::kMoveFaceTranslate, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring title = L"Tied" + std::to_wstring(&c - cases);
        OpenPart(testsupport::plateWithHoleAndPocket(0.1, 0.06, 0.01, 0.005, 0.02, 0.02, 0.005), title);
        m_model->ClearSelection(hostapi::kClearWholeSelection);
        auto pick = [&](const FacePick& p, LONG mark) {
            VARIANT_BOOL selected = VARIANT_FALSE;
            m_model->SelectByRay(p.x, p.y, p.z, p.dx, p.dy, p.dz, 0.0001, hostapi::kSelectFace, VARIANT_TRUE, mark,
                                 &selected);
            return selected != VARIANT_FALSE;
        };
        for (const FacePick& p : c.faces) ASSERT_TRUE(pick(p, c.offsetSurface ? 0 : 1));
        for (const FacePick& p : c.reference) ASSERT_TRUE(pick(p, 2));
        if (c.offsetSurface) {
            ASSERT_EQ(m_model->InsertOffsetSurface(0.001, 0), S_OK);
        } else {
            CComQIPtr<IModelDoc2> document(m_model);
            CComPtr<IFeatureManager> manager;
            ASSERT_EQ(document->GetFeatureManager(&manager), S_OK);
            CComPtr<IFeature> made;
            ASSERT_EQ(manager->InsertMoveFace(c.moveType, 0, 0.0, 0.002, nullptr, nullptr, &made), S_OK);
        }
        CComPtr<IFeature> newest;
        m_model->GetFeatureFromEnd(0, &newest);
        Select(kPocketPicks);
        MODENT_LIST faces = SelectedFaces();
        ASSERT_EQ(faces.num_ents(), 5);
        EXPECT_EQ(ReferenceFeatureTouchesFaces(newest, faces), c.tied);
        EXPECT_EQ(g_pKVApp->hasChildFeatures(faces, 1), c.tied);
        g_pKVApp->removeDoc();
    }
}

TEST_F(EditCommandTest, APocketWithoutFollowersIsRecognisedAgainAndNothingIsCopied) {
    Select(kPocketPicks);
    EXPECT_EQ(g_pKVApp->EditFeature(), 1);
    EXPECT_TRUE(winplatform::MessageBoxRecords().empty());
    const std::vector<std::wstring> types = Types();
    EXPECT_NE(std::find(types.begin(), types.end(), L"Cut"), types.end());
    EXPECT_TRUE(SameVolume(m_volume, testsupport::HostPartVolume(m_model)));
    EXPECT_EQ(g_pKVApp->GetFeatureCopier()->GetLastPasteResult(), -1);
}

// The hole's wall alone: the hole module finds it on the body the edit recognises on and the
// hole is made again, the part as it was.
TEST_F(EditCommandTest, AHolesWallIsRecognisedAgainAsAHole) {
    const std::vector<std::wstring> before = Types();
    Select({{0.025, 0.03, 0.005, 1, 0, 0}});
    EXPECT_EQ(g_pKVApp->EditFeature(), 1);
    EXPECT_TRUE(winplatform::MessageBoxRecords().empty());
    std::wstring listed;
    for (const std::wstring& type : Types()) listed += type + L" ";
    EXPECT_GT(Types().size(), before.size()) << winplatform::WideToUtf8(listed);
    EXPECT_TRUE(SameVolume(m_volume, testsupport::HostPartVolume(m_model)));
}

TEST_F(EditCommandTest, AFollowerBuiltOnThePocketIsCopiedAndCreatedAgainAfterIt) {
    SketchOnFaceFromAbove(0.075, 0.03);
    const std::vector<std::wstring> before = Types();
    ASSERT_EQ(before.back(), L"ProfileFeature");
    Select(kPocketPicks);
    EXPECT_EQ(g_pKVApp->EditFeature(), 1);
    const std::vector<std::wstring> after = Types();
    // The pocket comes back as a cut on its own sketch, and the follower after it: the old one
    // is deleted, the one pasted is the last feature.
    const auto cut = std::find(after.begin(), after.end(), L"Cut");
    ASSERT_NE(cut, after.end());
    EXPECT_EQ(after.back(), L"ProfileFeature");
    EXPECT_EQ(std::count(after.begin(), after.end(), L"ProfileFeature"), 2);
    EXPECT_EQ(g_pKVApp->GetFeatureCopier()->GetLastPasteResult(), 1);
    EXPECT_TRUE(SameVolume(m_volume, testsupport::HostPartVolume(m_model)));
    for (const auto& record : m_host.FeatureHistory(kTitle)) EXPECT_FALSE(record.rolledBack) << record.name;
}

TEST_F(EditCommandTest, AFollowerTheCopyCannotCarryLeavesThePartAsItWas) {
    // A sketch on the pocket's floor ties the later features to it; a fillet after it is of a
    // kind the copy add-in cannot capture yet.
    SketchOnFaceFromAbove(0.075, 0.03);
    ASSERT_TRUE(m_host.AddMarkerFeature(kTitle, L"", L"Fillet", L"Fillet9"));
    const std::vector<std::wstring> before = Names();
    Select(kPocketPicks);
    winplatform::ClearMessageBoxRecords();
    EXPECT_EQ(g_pKVApp->EditFeature(), 0);
    EXPECT_EQ(Names(), before);
    EXPECT_TRUE(SameVolume(m_volume, testsupport::HostPartVolume(m_model)));
    for (const auto& record : m_host.FeatureHistory(kTitle)) EXPECT_FALSE(record.rolledBack) << record.name;
    const auto boxes = winplatform::MessageBoxRecords();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes.front().text.find(L"The part is left as it was."), std::wstring::npos);
    EXPECT_EQ(CKVFeatureControls::GetInstance()->GetFeaturesCopiedForEdit(), 0);
}

TEST_F(EditCommandTest, AFollowerThatCannotBeCreatedAgainLeavesThePartAsItWas) {
    // The copy takes the sketch on the pocket's floor, but its point cannot be drawn again.
    SketchOnFaceFromAbove(0.075, 0.03);
    const std::vector<std::wstring> before = Names();
    Select(kPocketPicks);
    winplatform::ClearMessageBoxRecords();
    m_host.FailCall("ISketch::GetTransform", E_FAIL);
    EXPECT_EQ(g_pKVApp->EditFeature(), 0);
    m_host.ClearFailures();
    EXPECT_EQ(g_pKVApp->GetFeatureCopier()->GetLastPasteResult(), 0);
    // The cut the edit made is gone with its sketch and plane, the imported body holds the
    // pocket again, and the follower stands where it stood.
    EXPECT_EQ(Names(), before);
    EXPECT_TRUE(SameVolume(m_volume, testsupport::HostPartVolume(m_model)));
    for (const auto& record : m_host.FeatureHistory(kTitle)) EXPECT_FALSE(record.rolledBack) << record.name;
    const auto boxes = winplatform::MessageBoxRecords();
    ASSERT_FALSE(boxes.empty());
    // (The failing host call also troubles the edit's own recognition, which says so first.)
    EXPECT_NE(boxes.back().text.find(L"could not all be re-created"), std::wstring::npos);
    EXPECT_EQ(CKVFeatureControls::GetInstance()->GetFeaturesCopiedForEdit(), 0);
}

TEST_F(EditCommandTest, FeaturesTheEditCannotCarryRefuseItAndOnlySomeAreNamed) {
    struct Case {
        const char* type;
        const char* name;
        int refused;
        const wchar_t* said;  ///< the message, empty for none
    };
    const Case cases[] = {
        {"Fillet", "Fillet7", 0, L""},
        // A loft is refused without a word; a kind the edit knows nothing of is named.
        {"Blend", "Loft7", 1, L""},
        {"Wrap", "Wrap7", 1, L"These features of the part cannot be re-created after the edit:\r\nWrap7\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const std::wstring title = L"Unsupported" + std::to_wstring(&c - cases);
        OpenPart(testsupport::plateWithHoleAndPocket(0.1, 0.06, 0.01, 0.005, 0.02, 0.02, 0.005), title);
        ASSERT_TRUE(m_host.AddMarkerFeature(title, L"", std::wstring(c.type, c.type + std::strlen(c.type)),
                                            std::wstring(c.name, c.name + std::strlen(c.name))));
        KVDocument* document = g_pKVApp->createDoc();
        ASSERT_NE(document, nullptr);
        winplatform::ClearMessageBoxRecords();
        EXPECT_EQ(g_pKVApp->checkForUnsupportedFeatures(document), c.refused);
        const auto boxes = winplatform::MessageBoxRecords();
        if (std::wstring(c.said).empty()) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes.front().text, c.said);
        }
        g_pKVApp->removeDoc();
    }
}

TEST(FaceUtilities, AVectorOfNoLengthHasNoDirection) {
    const FRUnitVector none = MakeUnitVector(FRVector(0, 0, 0));
    EXPECT_EQ(none.x(), 0.0);
    EXPECT_EQ(none.y(), 0.0);
    EXPECT_EQ(none.z(), 0.0);
    const FRUnitVector unit = MakeUnitVector(FRVector(0, 3, 4));
    EXPECT_DOUBLE_EQ(unit.y(), 0.6);
    EXPECT_DOUBLE_EQ(unit.z(), 0.8);
}

TEST_F(EditCommandTest, ProcessBendsCountOnlyAfterTheNewestBaseBody) {
    EXPECT_EQ(IsProcessBendsAfterBaseBody(), 0);
    ASSERT_TRUE(m_host.AddMarkerFeature(kTitle, L"", L"ProcessBends", L"Process-Bends1"));
    EXPECT_EQ(IsProcessBendsAfterBaseBody(), 1);
    ASSERT_TRUE(m_host.AddMarkerFeature(kTitle, L"", L"FlatPattern", L"Flat-Pattern1"));
    EXPECT_EQ(IsProcessBendsAfterBaseBody(), 0);
}

// The host's application toggle 97 is off while the edit runs and has its old value again
// after every way the edit ends: made, not recognised, or undone for a follower that cannot
// come back.
TEST_F(EditCommandTest, TheRunsToggleHasItsOldValueAgainWhateverWayTheEditEnds) {
    struct Case {
        const char* name;
        bool sketch;       ///< a follower on the pocket's floor
        bool walls;        ///< only the walls selected
        const char* fail;  ///< a host call that fails, or null
        int result;
    };
    const Case cases[] = {
        {"made", false, false, nullptr, 1},
        {"not recognised", false, true, nullptr, 0},
        {"undone for its follower", true, false, "ISketch::GetTransform", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenPart(testsupport::plateWithHoleAndPocket(0.1, 0.06, 0.01, 0.005, 0.02, 0.02, 0.005),
                 L"Toggle" + std::to_wstring(&c - cases));
        if (c.sketch) SketchOnFaceFromAbove(0.075, 0.03);
        if (c.walls) Select({kPocketPicks.begin() + 1, kPocketPicks.end()});
        else Select(kPocketPicks);
        m_host.SetToggle(97, 1);
        const std::size_t switched = m_host.CallCount("IZanthec::SetToggle");
        if (c.fail != nullptr) m_host.FailCall(c.fail, E_FAIL);
        EXPECT_EQ(g_pKVApp->EditFeature(), c.result);
        m_host.ClearFailures();
        EXPECT_EQ(m_host.Toggle(97), 1);
        // Switched off for the run and back on (the run sets other toggles as well).
        EXPECT_GE(m_host.CallCount("IZanthec::SetToggle") - switched, 2u);
        CKVFeatureControls::GetInstance()->GetOperationControls()->Reset();
        CKVFeatureControls::GetInstance()->SetFeaturesCopiedForEdit(0);
        g_pKVApp->removeDoc();
    }
}

// The deletion after an edit starts past the followers; a flat pattern at the end of a sheet
// metal history moves it one further back. Sheet-metal kinds are not followers.
TEST_F(EditCommandTest, AFlatPatternAtTheEndOfTheHistoryIsSeenFromWhereTheFollowersStart) {
    CComQIPtr<IModelDoc2> model(m_model.p);
    ASSERT_TRUE(model);
    CComPtr<IFeature> body;
    for (LONG position = 0; !body; ++position) {
        CComPtr<IFeature> feature;
        if (m_model->GetFeatureFromEnd(position, &feature) != S_OK || !feature) break;
        CComBSTR type;
        feature->GetTypeName(&type);
        if (type.m_str != nullptr && std::u16string(type.m_str) == u"Imported") body = feature;
    }
    ASSERT_TRUE(body);
    IFeature* bodyFeature = body;
    EXPECT_EQ(g_pKVApp->getNumberOfFeatsAfterSelectedBody(bodyFeature), 0);
    ASSERT_TRUE(m_host.AddMarkerFeature(kTitle, L"", L"ProcessBends", L"Process-Bends1"));
    ASSERT_TRUE(m_host.AddMarkerFeature(kTitle, L"", L"Fillet", L"Fillet1"));
    ASSERT_TRUE(m_host.AddMarkerFeature(kTitle, L"", L"FlatPattern", L"Flat-Pattern1"));
    EXPECT_EQ(g_pKVApp->getNumberOfFeatsAfterSelectedBody(bodyFeature), 1);
    IModelDoc2* document = model;
    int position = 0;
    EXPECT_EQ(g_pKVApp->isFlatPatternIncluded(document, position), 1);
    position = 1;
    EXPECT_EQ(g_pKVApp->isFlatPatternIncluded(document, position), 1);
    ASSERT_TRUE(m_host.AddMarkerFeature(kTitle, L"", L"Chamfer", L"Chamfer1"));
    position = 0;
    EXPECT_EQ(g_pKVApp->isFlatPatternIncluded(document, position), 0);
    EXPECT_EQ(g_pKVApp->getNumberOfFeatsAfterSelectedBody(bodyFeature), 2);
}

TEST_F(EditCommandTest, FacesMatchByTheirPointsOrTheirGeometry) {
    Select(kPocketPicks);
    MODENT_LIST faces = SelectedFaces();
    ASSERT_EQ(faces.num_ents(), 5);
    MODENT_LIST floorOnly;
    floorOnly.add(static_cast<IUnknown*>(faces[0]));
    MODENT_LIST walls;
    for (int i = 1; i < 5; ++i) walls.add(static_cast<IUnknown*>(faces[i]));
    // Each wall finds itself; the floor is none of the walls.
    const MODENT_LIST matched = MatchFacesByPoint(walls, faces);
    ASSERT_EQ(matched.num_ents(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(MOD_FACE(static_cast<IUnknown*>(matched[i])) == MOD_FACE(static_cast<IUnknown*>(walls[i])));
    EXPECT_EQ(MatchFacesByPoint(floorOnly, walls).num_ents(), 0);
}

}  // namespace

namespace {

// A hole edited by its wall is made again as one step the user can undo, named "KV Resize
// Feature"; a pocket made again as a cut extrude leaves no step of its own, the host's undo
// list cleared.
TEST_F(EditCommandTest, AHoleEditIsOneNamedUndoStepAndAPocketEditLeavesNone) {
    struct Case {
        const char* name;
        std::vector<FacePick> picks;
        bool named;
    };
    const Case cases[] = {
        {"a hole's wall", {{0.025, 0.03, 0.005, 1, 0, 0}}, true},
        {"a pocket", kPocketPicks, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring title = L"Undo" + std::to_wstring(&c - cases);
        const double volume =
            OpenPart(testsupport::plateWithHoleAndPocket(0.1, 0.06, 0.01, 0.005, 0.02, 0.02, 0.005), title);
        const int clears = m_host.UndoListClearCount(title);
        Select(c.picks);
        EXPECT_EQ(g_pKVApp->EditFeature(), 1);
        const std::vector<std::wstring> steps = m_host.UndoRecords(title);
        if (c.named) {
            EXPECT_EQ(steps, (std::vector<std::wstring>{L"KV Resize Feature"}));
            EXPECT_FALSE(m_host.IsUndoRecordOpen(title));
        } else {
            EXPECT_TRUE(steps.empty());
            EXPECT_GT(m_host.UndoListClearCount(title), clears);
        }
        EXPECT_TRUE(SameVolume(volume, testsupport::HostPartVolume(m_model)));
    }
}

}  // namespace
