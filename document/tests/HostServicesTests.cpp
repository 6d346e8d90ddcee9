// The document's services on the host document: the fresh part document and its failure, the
// journal blocks around host requests, the fully-constrained-sketch check, the section view,
// the body's volume and face count.
#include "document/tests/ServicesTestSupport.h"

#include "core/SettingsRegistry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace {

using servicestest::DocumentServices;

// Whole journal lines are compared here, on top of the shared services fixture, which supplies the
// open part: m_model and m_title stand for it on the host side, m_document for the code under
// test.
class HostServices : public DocumentServices {
protected:
    std::vector<std::wstring> JournalLines() const { return m_host.MacroLines(); }

    // Counts exact matches only: a line that merely contains the text is not found, so a result of
    // 0 says nothing about longer lines.
    std::size_t CountLines(const std::wstring& line) const {
        const auto& lines = m_host.MacroLines();
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }
};

TEST_F(HostServices, TheFreshPartBecomesTheWorkingDocument) {
    // Taken before the request, because GetModelDoc answers with the fresh part afterwards; only
    // the address is compared later.
    IModelDoc* original = m_document->GetModelDoc();
    const std::size_t documents = m_host.DocumentCount();
    ASSERT_EQ(m_document->CreateFreshPartDoc(), 1);
    EXPECT_EQ(m_document->m_bFreshPartCreated, 1);
    EXPECT_EQ(m_host.DocumentCount(), documents + 1);
    EXPECT_NE(m_document->GetModelDoc(), original);
    EXPECT_EQ(m_document->GetOriginalModelDoc(), original);
    EXPECT_EQ(m_document->GetFreshPartDocument(), m_document->GetModelDoc());
    // The working interfaces follow the new document.
    CComQIPtr<IModelDoc2> fresh(m_document->GetModelDoc());
    EXPECT_EQ(m_document->GetModelDoc2(), fresh.p);
    EXPECT_NE(m_document->GetPartDoc(), nullptr);
    // A journal block writes its name line at the start and again at the end, so one request gives
    // two equal lines, while the assignment inside it appears once.
    EXPECT_EQ(CountLines(L"'Korvath Block NewPart"), 2u);
    EXPECT_EQ(CountLines(L"Set Part = zqApp.ActiveDoc"), 1u);
}

TEST_F(HostServices, ASecondFreshPartRequestMakesNoDocumentAndNoJournalLine) {
    ASSERT_EQ(m_document->CreateFreshPartDoc(), 1);
    // Both counts are taken after the first request, so its own document and journal lines are not
    // charged to the second. The second still returns 1: having a fresh part already counts as
    // success.
    const std::size_t documents = m_host.DocumentCount();
    const std::size_t lines = m_host.MacroLines().size();
    EXPECT_EQ(m_document->CreateFreshPartDoc(), 1);
    EXPECT_EQ(m_host.DocumentCount(), documents);
    EXPECT_EQ(m_host.MacroLines().size(), lines);
}

TEST_F(HostServices, AFreshPartTheHostDoesNotMakeLeavesTheWorkingDocumentAsItWas) {
    IModelDoc* original = m_document->GetModelDoc();
    m_host.FailCall("IZanthec::NewPart", E_FAIL);
    EXPECT_EQ(m_document->CreateFreshPartDoc(), 0);
    m_host.ClearFailures();
    // The flag has to stay 0 after a failure. Once a fresh part exists, a further request makes no
    // document, and the retry at the end of this test must make one.
    EXPECT_EQ(m_document->m_bFreshPartCreated, 0);
    EXPECT_EQ(m_document->GetModelDoc(), original);
    EXPECT_EQ(m_document->GetFreshPartDocument(), nullptr);
    EXPECT_EQ(CountLines(L"Set Part = zqApp.ActiveDoc"), 0u);
    // A later request still makes the document.
    EXPECT_EQ(m_document->CreateFreshPartDoc(), 1);
    EXPECT_NE(m_document->GetModelDoc(), original);
}

TEST_F(HostServices, PreparingForInteractiveWorkTwiceLeavesOneBaseBody) {
    MOD_BODY body;
    ASSERT_EQ(m_document->GetActivePartBody(body), 1);
    // No recognition pass runs in this test, so the working body is supplied by hand, as a copy of
    // the part's body.
    m_document->m_WorkingBody = body.copy();
    ASSERT_EQ(m_document->PreparePartForIFR(), 1);
    EXPECT_EQ(m_document->m_bInteractivePrepared, 1);
    EXPECT_TRUE(m_document->m_PickBody.notNULL());
    ASSERT_EQ(m_document->PreparePartForIFR(), 1);
    std::wstring working;
    // The title is asked of the working document after both calls, so the history examined is that
    // of whichever document the preparation left in place.
    GetModelDocTitle(m_document->GetModelDoc(), working);
    const std::vector<std::wstring> types = HistoryTypes(working);
    // Exactly one is required: 0 would mean that no base body was made, 2 that the second
    // preparation imported it again.
    EXPECT_EQ(std::count(types.begin(), types.end(), std::wstring(L"Imported")), 1);
    // The flag is a static of the class, so leaving it off would reach beyond this document.
    EXPECT_TRUE(KVDocument::m_bArePartNotificationsEnabled);
}

TEST_F(HostServices, TheRebuiltPartReceivesTheMatchingFacesOfTheImportedOne) {
    CComQIPtr<IPartDoc> imported(m_model);
    m_document->m_pOriginalPartDoc = imported;
    MOD_BODY body;
    ASSERT_EQ(m_document->GetActivePartBody(body), 1);
    // The body is copied before the working document changes. Imported into the fresh part further
    // down, the copy gives both parts the same geometry, so each face has a partner.
    const MOD_BODY copy = body.copy();
    ASSERT_EQ(m_document->CreateFreshPartDoc(), 1);
    std::wstring fresh;
    GetModelDocTitle(m_document->GetModelDoc(), fresh);
    // Without a body in the rebuilt part there is no list to compare.
    EXPECT_EQ(m_document->SetFaceMap(), 0);
    ASSERT_EQ(m_document->CreateImportedBaseFeature(copy.data()), 1);
    ASSERT_EQ(m_document->SetFaceMap(), 1);
    // One pair is expected for each face of the imported body; for the fixture's plate with one
    // hole that makes 7.
    EXPECT_EQ(m_host.FaceMapPairCount(fresh), body.num_faces());
    // Without the imported part's list nothing is compared.
    m_document->m_pOriginalPartDoc.Release();
    EXPECT_EQ(m_document->SetFaceMap(), 0);
}

TEST_F(HostServices, RebuildsAreWrappedInJournalBlocks) {
    EXPECT_EQ(m_document->ForceRebuild(), 1);
    EXPECT_EQ(m_document->EditRebuild(), 1);
    // One rebuild gives four lines: the block name, the opened condition, its end and the block
    // name again. The two rebuilds therefore give eight, in the order of the calls.
    const std::vector<std::wstring> expected = {
        L"'Korvath Block ForceRebuild", L"#IF KORVAX_ENABLE_ZQAPI_CALLS THEN", L"#END IF",
        L"'Korvath Block ForceRebuild", L"'Korvath Block EditRebuild",         L"#IF KORVAX_ENABLE_ZQAPI_CALLS THEN",
        L"#END IF",                     L"'Korvath Block EditRebuild"};
    const auto& lines = m_host.MacroLines();
    // Guards the subtraction below: with fewer than eight lines, the start of the compared range
    // would lie before the beginning of the journal. Lines written before the rebuilds are
    // ignored.
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::wstring>(lines.end() - static_cast<std::ptrdiff_t>(expected.size()), lines.end()),
              expected);
    EXPECT_EQ(m_host.CallCount("IModelDoc::ForceRebuild"), 1u);
    EXPECT_EQ(m_host.CallCount("IModelDoc2::EditRebuild"), 1u);
}

TEST_F(HostServices, DuringMacroPlaybackTheRebuildRunsWithoutJournalLines) {
    // The status belongs to the application's journal manager and not to the document, so it is
    // set around this one call and reset before the checks.
    g_pKVApp->GetJournalManager()->SetMacroRunStatus();
    const std::size_t lines = m_host.MacroLines().size();
    EXPECT_EQ(m_document->ForceRebuild(), 1);
    g_pKVApp->GetJournalManager()->ResetMacroRunStatus();
    EXPECT_EQ(m_host.MacroLines().size(), lines);
    EXPECT_EQ(m_host.CallCount("IModelDoc::ForceRebuild"), 1u);
}

// An empty stored value stands for a setting that was not written, which is a different case from
// a stored 0; messages is the number of message boxes expected.
struct ConstrainedSketchCase {
    std::optional<DWORD> stored;
    int expected;
    std::size_t messages;
};

class FullyConstrainedSketch : public HostServices, public ::testing::WithParamInterface<ConstrainedSketchCase> {};

TEST_P(FullyConstrainedSketch, TheHostSettingDecidesAndOnlyOneShowsTheMessage) {
    const ConstrainedSketchCase& value = GetParam();
    if (value.stored) {
        ASSERT_TRUE(m_host.SetHostPreference(L"Fully Constrained Sketch", *value.stored));
    }
    // The records are kept outside the fixture, so boxes shown earlier are dropped before the
    // check counts.
    winplatform::ClearMessageBoxRecords();
    EXPECT_EQ(m_document->CheckFullyConstrainedSketchStatus(), value.expected);
    EXPECT_EQ(winplatform::MessageBoxRecords().size(), value.messages);
}

// A missing setting and a stored 0 both give 0 in silence; a stored 1 gives 1 and one message box.
INSTANTIATE_TEST_SUITE_P(Setting, FullyConstrainedSketch,
                         ::testing::Values(ConstrainedSketchCase{std::nullopt, 0, 0}, ConstrainedSketchCase{0, 0, 0},
                                           ConstrainedSketchCase{1, 1, 1}));

// The result tells the outcomes apart: 0 without a section view and without a question, 1 when the
// user declines, 2 when the view is switched off, and 3 for the last set-up, where a second box
// follows the question.
TEST_F(HostServices, TheSectionViewIsSwitchedOffOnlyWhenTheUserAgrees) {
    EXPECT_EQ(m_document->removeSectionView(), 0);
    EXPECT_TRUE(winplatform::MessageBoxRecords().empty());

    ASSERT_TRUE(m_host.SetSectionView(m_title, true));
    winplatform::QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(m_document->removeSectionView(), 1);
    EXPECT_TRUE(m_host.HasSectionView(m_title));

    // The refusal left the view on, so the same state serves for the second answer; the answer has
    // to be queued before the call that shows the box.
    winplatform::QueueMessageBoxAnswer(IDYES);
    EXPECT_EQ(m_document->removeSectionView(), 2);
    EXPECT_FALSE(m_host.HasSectionView(m_title));

    ASSERT_TRUE(m_host.SetSectionView(m_title, true, true));
    winplatform::ClearMessageBoxRecords();
    winplatform::QueueMessageBoxAnswer(IDYES);
    EXPECT_EQ(m_document->removeSectionView(), 3);
    EXPECT_EQ(winplatform::MessageBoxRecords().size(), 2u);
}

TEST_F(HostServices, ThePartBodyGivesItsVolumeAndFaceCount) {
    double volume = 0.0;
    ASSERT_EQ(m_document->GetMainBodyVolume(volume), 1);
    // The box has 6e-5 and the bore of radius 0.005 takes about 7.854e-7 away, leaving about
    // 5.92146e-5. The tolerance of 1e-9 is far below the bore's share, so a lost hole would fail
    // the check.
    const double expected = 0.1 * 0.06 * 0.01 - 3.14159265358979 * 0.005 * 0.005 * 0.01;
    EXPECT_NEAR(volume, expected, 1e-9);
    // No count can be -1, so a call that does not write its result shows up. The expected 7 are
    // the six sides of the plate and the wall of the bore.
    int faces = -1;
    ASSERT_EQ(m_document->GetMainBodyNoFaces(faces), 1);
    EXPECT_EQ(faces, 7);
    EXPECT_EQ(m_document->DoesBaseFeatureExist(), 1);
}

TEST_F(HostServices, AModelDocumentsTitleIsTheHostsTitle) {
    // The text left in the string proves that it is overwritten. A null document also returns 1
    // and empties the string instead of keeping the previous title.
    std::wstring title = L"stale";
    EXPECT_EQ(GetModelDocTitle(m_model, title), 1);
    EXPECT_EQ(title, m_title);
    EXPECT_EQ(GetModelDocTitle(nullptr, title), 1);
    EXPECT_TRUE(title.empty());
}

}  // namespace

namespace {

using servicestest::DocumentServices;

// Covers names in both directions: what the fresh part takes over from the imported one, and how
// an edge or a feature is found again by its name.
class FeatureNames : public DocumentServices {
protected:
    /// The names of the document's features, first to last.
    static std::vector<std::wstring> NamesOf(IModelDoc* model) {
        std::vector<std::wstring> names;
        CComPtr<IFeature> feature;
        if (model->GetFirstFeature(&feature) != S_OK) return names;
        while (feature) {
            CComBSTR name;
            feature->GetName(&name);
            names.push_back(name.ToWString());
            // The successor goes into a new, empty pointer: ATL's address operator expects one,
            // and the current feature has to stay alive until the call on it has returned.
            CComPtr<IFeature> next;
            if (feature->GetNextFeature(&next) != S_OK) break;
            feature = next;
        }
        return names;
    }
};

TEST_F(FeatureNames, TheFreshPartTakesTheNamesOfTheImportedPartsFirstFiveFeatures) {
    // A sixth feature, and names that differ from any default name.
    ASSERT_TRUE(m_host.AddMarkerFeature(m_title, L"", L"Attribute", L"Sixth"));
    std::vector<std::wstring> renamed;
    {
        CComPtr<IFeature> feature;
        ASSERT_EQ(m_model->GetFirstFeature(&feature), S_OK);
        for (int i = 0; feature; ++i) {
            const std::wstring name = L"Imported " + std::to_wstring(i);
            VARIANT_BOOL done = VARIANT_FALSE;
            feature->SetName(CComBSTR(name.c_str()), &done);
            renamed.push_back(name);
            CComPtr<IFeature> next;
            if (feature->GetNextFeature(&next) != S_OK) break;
            feature = next;
        }
    }
    // The imported part needs at least one feature more than the five that hand on their names.
    ASSERT_GE(renamed.size(), 6u);
    ASSERT_EQ(m_document->CreateFreshPartDoc(), 1);
    const std::vector<std::wstring> fresh = NamesOf(m_document->GetModelDoc());
    // A fresh part with fewer than five features is compared as far as it goes; the check for more
    // than 0 keeps the loop from passing without comparing anything.
    const std::size_t pairs = std::min<std::size_t>(5, fresh.size());
    ASSERT_GT(pairs, 0u);
    for (std::size_t i = 0; i < pairs; ++i) EXPECT_EQ(fresh[i], renamed[i]) << i;
    // Nothing past the fifth pair is renamed after the imported part.
    for (std::size_t i = 5; i < fresh.size(); ++i) EXPECT_NE(fresh[i], renamed[i]) << i;
    // The imported part keeps its own names.
    EXPECT_EQ(NamesOf(m_document->GetOriginalModelDoc()), renamed);
}

TEST_F(FeatureNames, AnEdgeWithoutAttributeHasNoNameAndNoFeatureLeadsToAnEdge) {
    MOD_BODY body;
    ASSERT_EQ(m_document->GetActivePartBody(body), 1);
    MODENT_LIST edges;
    body.all_edges(edges);
    ASSERT_GT(edges.num_ents(), 0);
    const MOD_EDGE edge(edges[0]);
    CComQIPtr<IEdge> hostEdge(static_cast<IUnknown*>(edge.data()));
    // Starts filled, to show that the look-up empties it. An edge without an attribute is no
    // failure: the result is 1 with an empty name.
    CString name(L"left over");
    ASSERT_EQ(m_document->GetEdgeName(name, hostEdge), 1);
    EXPECT_TRUE(name.IsEmpty());

    // A name the part does not have, and a feature that is no attribute, lead to no edge.
    for (const wchar_t* wanted : {L"No Such Feature", L"Top Plane"}) {
        CString text(wanted);
        // Starts as a valid edge, so the null found afterwards must come from the failed look-up.
        MOD_EDGE found = edge;
        EXPECT_EQ(m_document->GetEdgeByName(text, found), 0) << text.GetString();
        EXPECT_TRUE(found.isNULL());
    }
    // This address is only a marker to be overwritten with null; nothing here reads through it.
    IFeature* feature = reinterpret_cast<IFeature*>(1);
    CString missing(L"No Such Feature");
    EXPECT_EQ(m_document->GetFeatureByName(missing, feature), 0);
    EXPECT_EQ(feature, nullptr);
}

TEST_F(FeatureNames, AnEdgeIsFoundByItsNameOnlyWhileItIsInThePart) {
    const double radius = 0.002;
    // The hole's diameter comes first, 2 * 0.002 = 0.004; the twelve elements that are not listed
    // are zero.
    std::array<double, 14> plain{2 * radius, 0.004};
    struct Case {
        const char* name;
        std::function<bool(const std::wstring& hole)> change;
        int found;
    };
    // Each case names the top edge of a hole of its own, then changes the part.
    const Case cases[] = {
        {"in the part", [](const std::wstring&) { return true; }, 1},
        {"its feature suppressed", [&](const std::wstring& hole) { return m_host.SetFeatureSuppressed(m_title, hole, true); }, 0},
        {"its feature deleted", [&](const std::wstring& hole) { return m_host.DeleteFeature(m_title, hole); }, 0},
        {"its feature rolled back", [&](const std::wstring& hole) { return m_host.RollBackBefore(m_title, hole); }, 0},
    };
    double x = 0.015;
    // Since x grows before each use, the holes lie at 0.025, 0.035, 0.045 and 0.055, and with a
    // radius of 0.002 they stay clear of each other. The roll-back case is last, so no further
    // hole is made in a rolled-back part.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x += 0.01;
        CComPtr<IFeature> hole = hostentitytest::HoleWizardHoleAt(m_model, FRPosition(x, 0.015, 0.01), hostapi::kHolePlain,
                                                                  -1, L"M4", static_cast<SHORT>(hostapi::kHoleEndBlind), plain);
        ASSERT_TRUE(hole);
        CComBSTR holeName;
        hole->GetName(&holeName);
        MOD_BODY body;
        ASSERT_EQ(m_document->GetActivePartBody(body), 1);
        MODENT_LIST edges;
        body.all_edges(edges);
        MOD_EDGE rim;
        for (int i = 0; i < edges.num_ents() && rim.isNULL(); ++i) {
            // The middle of a circular edge lies on the circle, so the top rim is the edge whose
            // middle is at height 0.01 and exactly one radius from the hole's axis. The height
            // rules out a rim at the bottom of the blind hole.
            const FRPosition middle = MOD_EDGE(edges[i]).mid_pos();
            const double off = std::hypot(middle.x() - x, middle.y() - 0.015);
            if (std::abs(middle.z() - 0.01) < 1e-9 && std::abs(off - radius) < 1e-9) rim = MOD_EDGE(edges[i]);
        }
        ASSERT_FALSE(rim.isNULL());
        CComQIPtr<IEntity> entity(static_cast<IUnknown*>(rim.data()));
        // The name has to be attached before the part changes, while the rim is still an edge of
        // its body.
        CString name = g_pKVApp->AttachZRVAttribute(entity, 25030);
        ASSERT_FALSE(name.IsEmpty());

        ASSERT_TRUE(c.change(holeName.ToWString()));
        MOD_EDGE found;
        EXPECT_EQ(m_document->GetEdgeByName(name, found), c.found);
        EXPECT_EQ(found.isNULL(), c.found == 0);
        if (c.found == 1) {
            CComQIPtr<IEdge> expected(static_cast<IUnknown*>(rim.data()));
            // COM guarantees one IUnknown per object, whichever interface it was reached through,
            // so identity is compared there and not by the addresses of the edge pointers.
            EXPECT_TRUE(CComPtr<IUnknown>(static_cast<IUnknown*>(found.data())).IsEqualObject(expected));
        }
    }
}

}  // namespace
