// The host feature tree: its deletion after the origin sketch (system planes stay), the
// failure of the multi-selection, all but one feature, the last feature and its names, and
// the walks over imported, suppressed and rolled-back features.
#include "document/tests/ServicesTestSupport.h"

#include <algorithm>

#include "document/UnsupportedFeatureEntry.h"
#include "modeler/AttributeMarkers.h"
#include "platform/classlib/CButton.h"
#include "platform/classlib/ModalDriver.h"
#include "platform/classlib/UserInput.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/host/IFace.h"
#include "platform/com/CComBSTR.h"
#include "tests/support/Fixtures.h"
#include "recognition/combination/CMultiBodyMgr.h"
#include "ui/CUnsupportedFeaturesDlg.h"
#include "verification/KVFeatureCopier.h"

namespace {

using servicestest::DocumentServices;

// These are the type names, in history order, of what a part has before its first real feature.
// The plate adds one imported feature to them, so its untouched history has five entries.
const std::vector<std::wstring> kSystemFeatures = {L"RefPlane", L"RefPlane", L"RefPlane", L"OriginProfileFeature"};

// Base of the suites in this file. Tests extend the history with marker features, call the
// document and then read the host's own history and call log, so a method's answer is checked
// against what really happened in the tree.
class FeatureTree : public DocumentServices {
protected:
    /// Adds a feature without geometry at the end of the history.
    void AddMarker(const std::wstring& type, const std::wstring& name) {
        ASSERT_TRUE(m_host.AddMarkerFeature(m_title, L"", type, name));
    }
};

TEST_F(FeatureTree, DeletingTheCompleteTreeKeepsTheSystemPlanesAndTheOrigin) {
    AddMarker(L"CosmeticThread", L"Thread1");
    // Four system features, the imported one and the thread make six. Unlike
    // DeleteCompleteFeatureTree, which leaves a cosmetic thread standing,
    // DeleteCompleteFeatureTree2 removes it too.
    ASSERT_EQ(HistoryTypes().size(), 6u);
    EXPECT_EQ(m_document->DeleteCompleteFeatureTree2(), 1);
    EXPECT_EQ(HistoryTypes(), kSystemFeatures);
}

TEST_F(FeatureTree, NothingAfterTheOriginSketchDeletesNothing) {
    ASSERT_EQ(m_document->DeleteCompleteFeatureTree2(), 1);
    // The first deletion made host calls of its own, so the log is cleared to let the zero counts
    // below speak for the second call alone. Having nothing to delete still counts as success and
    // answers 1.
    m_host.ClearCallLog();
    EXPECT_EQ(m_document->DeleteCompleteFeatureTree2(), 1);
    EXPECT_EQ(HistoryTypes(), kSystemFeatures);
    EXPECT_EQ(m_host.CallCount("IModelDoc::MultiSelect"), 0u);
    EXPECT_EQ(m_host.CallCount("IModelDoc::DeleteSelection"), 0u);
}

TEST_F(FeatureTree, AFailedSelectionDeletesNothingAndAnswersZero) {
    // The host is told to fail the selection. The deletion works on whatever is selected, so it
    // must not be requested after this, and the imported feature must still end the history.
    m_host.FailCall("IModelDoc::MultiSelect", E_FAIL);
    EXPECT_EQ(m_document->DeleteCompleteFeatureTree2(), 0);
    m_host.ClearFailures();
    EXPECT_EQ(HistoryTypes().back(), L"Imported");
    EXPECT_EQ(m_host.CallCount("IModelDoc::DeleteSelection"), 0u);
}

TEST_F(FeatureTree, AllButOneKeepsOnlyTheKeptFeature) {
    AddMarker(L"CosmeticThread", L"Thread1");
    AddMarker(L"CosmeticThread", L"Thread2");
    const CComPtr<IFeature> keep = Feature(L"Thread1");
    ASSERT_TRUE(keep);
    // The kept feature stands between two others that go: the imported feature before it and
    // Thread2 after it. This shows that the selection skips it and does not stop there.
    EXPECT_EQ(m_document->DeleteCompleteFeatureTreeExceptThis(keep.p), 1);
    std::vector<std::wstring> expected = {L"Front Plane", L"Top Plane", L"Right Plane", L"Origin", L"Thread1"};
    EXPECT_EQ(HistoryNames(), expected);
}

TEST_F(FeatureTree, AllButOneDeletesTheLastFeatureWhenTheKeptOneIsBeforeTheOrigin) {
    // The kept feature is a system plane: counted as one of the features after the origin,
    // it made the selection lose the last of them, or the only one, which then survived.
    for (const bool onlyOneFollows : {false, true}) {
        SCOPED_TRACE(onlyOneFollows ? "one feature after the origin" : "two features after the origin");
        if (onlyOneFollows) {
            // The first round has already emptied the tree down to the system features, so this
            // call has nothing left to remove. With Thread1 added, the second round has one
            // feature after the origin, where the first had the imported feature and Thread1.
            ASSERT_EQ(m_document->DeleteCompleteFeatureTree2(), 1);
        }
        AddMarker(L"CosmeticThread", L"Thread1");
        const CComPtr<IFeature> keep = Feature(L"Top Plane");
        ASSERT_TRUE(keep);
        EXPECT_EQ(m_document->DeleteCompleteFeatureTreeExceptThis(keep.p), 1);
        EXPECT_EQ(HistoryTypes(), kSystemFeatures);
    }
}

TEST_F(FeatureTree, TheLastFeatureNamesTheNewestHostFeature) {
    CString name;
    CString type;
    ASSERT_EQ(m_document->GetLastFeatureName(name, type), 1);
    // The imported feature's name was given by the host, so it is read from the host's history and
    // not written here as a constant.
    EXPECT_EQ(std::wstring(name), m_host.FeatureHistory(m_title).back().name);
    EXPECT_EQ(std::wstring(type), L"Imported");

    AddMarker(L"CosmeticThread", L"Thread1");
    ASSERT_EQ(m_document->GetLastFeatureName(name, type), 1);
    EXPECT_EQ(std::wstring(name), L"Thread1");
    EXPECT_EQ(std::wstring(type), L"CosmeticThread");
}

// The history ends with Thread1 and then the flat pattern, and the answer is Thread1: a flat
// pattern in last place is passed over.
TEST_F(FeatureTree, AFlatPatternAtTheEndGivesTheFeatureBeforeIt) {
    AddMarker(L"CosmeticThread", L"Thread1");
    AddMarker(hostapi::kTypeFlatPattern, L"Flat-Pattern1");
    CString name;
    CString type;
    ASSERT_EQ(m_document->GetLastFeatureName(name, type), 1);
    EXPECT_EQ(std::wstring(name), L"Thread1");
}

TEST_F(FeatureTree, InAnEditFeatureRunTheLastFeatureIsTheLastNotRolledBack) {
    AddMarker(L"CosmeticThread", L"Thread1");
    AddMarker(L"CosmeticThread", L"Thread2");
    AddMarker(L"CosmeticThread", L"Thread3");
    // Rolling back before Thread2 takes Thread3 with it, which leaves Thread1 as the newest
    // feature still in effect. The edit-feature switch is what makes the search respect this.
    ASSERT_TRUE(m_host.RollBackBefore(m_title, L"Thread2"));
    CKVKorvathModelDocOperationControls* controls = CKVFeatureControls::GetInstance()->GetOperationControls();
    controls->SetDoingEditFeature(1);
    CString name;
    CString type;
    const int found = m_document->GetLastFeatureName(name, type);
    // The switch belongs to a shared object, so it is put back before the assertion, which would
    // leave the test at once on failure.
    controls->SetDoingEditFeature(0);
    ASSERT_EQ(found, 1);
    EXPECT_EQ(std::wstring(name), L"Thread1");
}

// When the host cannot give a name, the method must answer 0, so that a caller does not take an
// unfilled name for a real one.
TEST_F(FeatureTree, AFailingNameRequestGivesNoLastFeatureName) {
    m_host.FailCall("IFeature::GetName", E_FAIL);
    CString name;
    CString type;
    EXPECT_EQ(m_document->GetLastFeatureName(name, type), 0);
    m_host.ClearFailures();
}

TEST_F(FeatureTree, ARenamedFeatureIsFoundByItsName) {
    const CComPtr<IFeature> imported = Feature(m_host.FeatureHistory(m_title).back().name);
    ASSERT_TRUE(imported);
    EXPECT_EQ(m_document->KVSetFeatureName(imported.p, CString(L"Solid-A")), 1);
    IFeature* found = nullptr;
    CString wanted(L"Solid-A");
    ASSERT_EQ(m_document->GetFeatureByName(wanted, found), 1);
    CComPtr<IFeature> owned;
    // The pointer comes back with a reference that the caller has to release. Attach takes it over
    // without adding another, so the smart pointer's release balances it.
    owned.Attach(found);
    // Two interface pointers to one object need not be equal as addresses, so COM identity is
    // compared.
    EXPECT_TRUE(owned.IsEqualObject(imported.p));
    CString missing(L"NoSuchFeature");
    EXPECT_EQ(m_document->GetFeatureByName(missing, found), 0);
    // The variable still held the feature of the successful search, so null here proves that a
    // miss clears the output.
    EXPECT_EQ(found, nullptr);
}

// ---- imported, suppressed and rolled-back features ------------------------------------------

struct BodyFeatureState {
    const wchar_t* type;
    bool suppressed;
    bool rolledBack;
    // The answer is 0 for nothing found, 1 for a suppressed body feature and 2 for a rolled-back
    // one. A feature that is both gives 2.
    int expected;
};

// It joins the part fixture with the table of states, so each row runs on a freshly set up part
// with a single added feature called Probe.
class SuppressedOrRolledBack : public FeatureTree, public ::testing::WithParamInterface<BodyFeatureState> {};

TEST_P(SuppressedOrRolledBack, TheWalkReportsBodyFeaturesOnly) {
    const BodyFeatureState& state = GetParam();
    AddMarker(state.type, L"Probe");
    if (state.suppressed) {
        ASSERT_TRUE(m_host.SetFeatureSuppressed(m_title, L"Probe", true));
    }
    if (state.rolledBack) {
        // The rollback bar goes directly before Probe, which makes Probe itself the rolled-back
        // feature and leaves the imported one in effect.
        ASSERT_TRUE(m_host.RollBackBefore(m_title, L"Probe"));
    }
    EXPECT_EQ(m_document->DoesSuppressedOrRolledBackBodyFeaturesExists(m_model), state.expected);
}

INSTANTIATE_TEST_SUITE_P(
    BodyFeatures, SuppressedOrRolledBack,
    ::testing::Values(BodyFeatureState{L"CosmeticThread", false, false, 0},
                      BodyFeatureState{L"CosmeticThread", true, false, 1},
                      BodyFeatureState{L"CosmeticThread", false, true, 2},
                      BodyFeatureState{L"CosmeticThread", true, true, 2},
                      // Suppressed, but of a type that is no body feature.
                      BodyFeatureState{L"Attribute", true, false, 0}));

TEST_F(FeatureTree, ANullDocumentHasNoSuppressedFeatures) {
    // Null gives the same answer as a part without such features, so callers cannot tell the two
    // apart by the result.
    EXPECT_EQ(m_document->DoesSuppressedOrRolledBackBodyFeaturesExists(nullptr), 0);
}

TEST_F(FeatureTree, OnlyTheImportedNodeAllowsOneFinalFeatureAfterIt) {
    EXPECT_EQ(m_document->DoesImportedNodeExist(), 1);
    EXPECT_EQ(m_document->DoesOnlyImportedNodeExist(), 1);
    AddMarker(L"CosmeticThread", L"Thread1");
    // One feature after the imported one is tolerated and the answer stays 1; the second one,
    // added below, turns it to 0.
    EXPECT_EQ(m_document->DoesOnlyImportedNodeExist(), 1);
    AddMarker(L"CosmeticThread", L"Thread2");
    EXPECT_EQ(m_document->DoesOnlyImportedNodeExist(), 0);
}

// Seven features are added and four are listed. The two lock types and the fillet are left out.
// The folder whose name ends in the end tag gets category 0, while the ordinary folder gets 2.
TEST_F(FeatureTree, UnsupportedFeaturesAreListedByCategory) {
    AddMarker(L"Blend", L"Loft1");
    AddMarker(L"LockFeature", L"Lock1");
    AddMarker(L"LockFeatureFolder", L"LockFolder1");
    AddMarker(L"Wrap", L"Wrap1");
    AddMarker(L"Fillet", L"Fillet1");
    AddMarker(L"FtrFolder", L"Folder1___EndTag___");
    AddMarker(L"FtrFolder", L"Folder2");
    // The list holds plain pointers to entries allocated for it, so each filled list has to go
    // through DeleteUnSupportedFeatures, which also empties it.
    CObList entries;
    ASSERT_EQ(m_document->GetUnsupportedFeaturesList(entries), 4);
    std::vector<std::pair<std::wstring, int>> listed;
    for (POSITION position = entries.GetHeadPosition(); position != nullptr;) {
        const auto* entry = static_cast<UnsupportedFeatureEntry*>(entries.GetNext(position));
        listed.emplace_back(entry->m_strName, entry->m_nCategory);
    }
    const std::vector<std::pair<std::wstring, int>> expected = {
        {L"Loft1", 1}, {L"Wrap1", 2}, {L"Folder1___EndTag___", 0}, {L"Folder2", 2}};
    EXPECT_EQ(listed, expected);
    m_document->DeleteUnSupportedFeatures(entries);
    EXPECT_TRUE(entries.IsEmpty());
}

TEST_F(FeatureTree, TheImportedBaseFeatureIsMadeOutsideAnEditRunWithTheGraphicsUpdatesPutBack) {
    MOD_BODY body;
    ASSERT_EQ(m_document->GetActivePartBody(body), 1);
    // The request is given a copy, so the new base feature does not share the body that the part
    // itself is using.
    const MOD_BODY copy = body.copy();
    // This class-wide setting is not among the switches the shared fixture saves, so the test
    // keeps the old value and puts it back at the end.
    const int savedVisibility = KVDocument::m_bVisibilityControl;
    KVDocument::m_bVisibilityControl = 1;
    constexpr LONG kGraphicsUpdates = 221;
    VARIANT_BOOL set = VARIANT_FALSE;
    // The updates are turned off beforehand. Otherwise a method that merely left them on could not
    // be told from one that restores the earlier state.
    m_model->SetToggle(kGraphicsUpdates, 0, &set);
    CKVKorvathModelDocOperationControls* controls = CKVFeatureControls::GetInstance()->GetOperationControls();
    struct Case {
        int editing;
        std::size_t made;
    };
    // In an edit run no feature is made and yet the answer is 1, so the result alone does not tell
    // whether the history grew. The call count and the history length do.
    for (const Case c : {Case{1, 0}, Case{0, 1}}) {
        SCOPED_TRACE(c.editing);
        const std::size_t before = HistoryTypes().size();
        controls->SetDoingEditFeature(c.editing);
        m_host.ClearCallLog();
        const int result = m_document->CreateImportedBaseFeature(copy.data());
        controls->SetDoingEditFeature(0);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(m_host.CallCount("IPartDoc::CreateFeatureFromBody"), c.made);
        EXPECT_EQ(HistoryTypes().size(), before + c.made);
        // The updates were switched on for the request and are off again.
        EXPECT_EQ(m_host.CallCount("IModelDoc::SetToggle"), 2u);
        // The start value is neither on nor off, so a request that writes nothing cannot pass for
        // updates being off.
        SHORT updates = -1;
        m_model->GetToggle(kGraphicsUpdates, &updates);
        EXPECT_EQ(updates, 0);
    }
    KVDocument::m_bVisibilityControl = savedVisibility;
}

/// The entries of the list as (name, category), in list order.
std::vector<std::pair<std::wstring, int>> EntriesOf(const CObList& entries) {
    // The entries are copied out as plain pairs and the list is left untouched, so the caller
    // still has to hand it to DeleteUnSupportedFeatures.
    std::vector<std::pair<std::wstring, int>> listed;
    for (POSITION position = entries.GetHeadPosition(); position != nullptr;) {
        const auto* entry = static_cast<const UnsupportedFeatureEntry*>(entries.GetNext(position));
        listed.emplace_back(entry->m_strName, entry->m_nCategory);
    }
    return listed;
}

TEST_F(FeatureTree, HolesSurfacesAndSheetMetalAreListedAsTheMultibodyChecksFindThem) {
    // The twelve values not given here become zero. The older kind of hole instead gets -1 in all
    // places but its first three.
    std::array<double, 14> plain{0.004, 0.004};
    std::array<double, 14> legacy;
    legacy.fill(-1.0);
    legacy[0] = 0.004;
    legacy[1] = 0.004;
    legacy[2] = 0;
    ASSERT_TRUE(hostentitytest::HoleWizardHoleAt(m_model, FRPosition(0.02, 0.02, 0.01), hostapi::kHolePlain, -1,
                                                 L"M4", static_cast<SHORT>(hostapi::kHoleEndBlind), plain));
    ASSERT_TRUE(hostentitytest::HoleWizardHoleAt(m_model, FRPosition(0.08, 0.02, 0.01), hostapi::kHoleLegacy, -1,
                                                 L"", static_cast<SHORT>(hostapi::kHoleEndBlind), legacy));
    const std::vector<std::wstring> names = HistoryNames();
    // The two holes were added last, wizard hole first, so its name is next to last. It must be
    // read before the markers below are added, because they would shift the position.
    const std::wstring wizardHole = names[names.size() - 2];
    // Kinds the checks refuse: a surface nothing is built on, a sheet metal and a hole
    // without definitions.
    AddMarker(L"RefSurface", L"Surface1");
    AddMarker(L"SheetMetal", L"Sheet-Metal1");
    AddMarker(L"HoleWzd", L"Hole9");
    struct Case {
        int database;
        std::vector<std::pair<std::wstring, int>> expected;
    };
    // The expected order is that of the history, so the wizard hole comes first when it is listed.
    // The marker hole has category 1 and the others 2. The older hole appears in neither case.
    const Case cases[] = {
        {1, {{L"Surface1", 2}, {L"Sheet-Metal1", 2}, {L"Hole9", 1}}},
        // Without the hole-standards database the wizard hole cannot be rebuilt; the older one can.
        {0, {{wizardHole, 2}, {L"Surface1", 2}, {L"Sheet-Metal1", 2}, {L"Hole9", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.database);
        // The switch is set before the listing, since the same unchanged history gives three
        // entries with it on and four with it off.
        KVAPP::m_bZQDataBase = c.database;
        CObList entries;
        EXPECT_EQ(m_document->GetUnsupportedFeaturesList(entries), static_cast<int>(c.expected.size()));
        EXPECT_EQ(EntriesOf(entries), c.expected);
        m_document->DeleteUnSupportedFeatures(entries);
    }
}

/// A sheet bent once, converted to sheet metal by the host with its floor leg fixed, as the
/// active part of the document.
class SheetMetalPart : public FeatureTree {
protected:
    // The sheet is built with this thickness and the extracted value is compared with it, so both
    // must use the one constant.
    static constexpr double kThickness = 0.002;

    // The base set-up runs first because it starts the add-in. The bent part is then opened over
    // it, and title, document and model are all moved to that part; otherwise the inherited
    // helpers would go on reading the previous one.
    void SetUp() override {
        FeatureTree::SetUp();
        const auto opened =
            m_host.OpenPartFromShape(testsupport::bentSheet(0.05, 0.03, 0.02, kThickness, 0.004), L"Bent");
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        m_title = L"Bent";
        CComPtr<IModelDoc> part = m_host.ActiveDocument();
        VARIANT_BOOL selected = VARIANT_FALSE;
        // The ray starts one metre below the part and runs along +y, so it meets the floor's outer
        // face at y = 0. The face has to be selected before the conversion, which takes it as the
        // fixed one.
        part->SelectByRay(0.01, -1.0, 0.01, 0, 1, 0, 0.0, hostapi::kSelectFace, VARIANT_FALSE, 0, &selected);
        ASSERT_NE(selected, VARIANT_FALSE);
        CComQIPtr<IPartDoc> partDoc(part);
        SHORT converted = 0;
        ASSERT_EQ(partDoc->InsertConvertToSheetMetal(0.0, nullptr, 0.5, -1.0, 1, 0.05, 1, &converted), S_OK);
        ASSERT_EQ(converted, 1);
        // The document is made after the conversion, while the bent part is active, and m_model is
        // then taken from it so that the two refer to the same part.
        m_document = g_pKVApp->createDoc();
        ASSERT_NE(m_document, nullptr);
        m_model = m_document->GetModelDoc2();
    }
};

// A sheet metal marker without definitions is listed with category 2 elsewhere in these tests.
// Here the host made the features from a real face and bend, and the list stays empty.
TEST_F(SheetMetalPart, ASheetMetalWithItsFixedFaceIsNotListed) {
    // Every feature of the conversion is one the system rebuilds.
    CObList entries;
    EXPECT_EQ(m_document->GetUnsupportedFeaturesList(entries), 0);
    EXPECT_EQ(EntriesOf(entries), (std::vector<std::pair<std::wstring, int>>{}));
    m_document->DeleteUnSupportedFeatures(entries);
}

TEST_F(SheetMetalPart, TheSheetMetalDataComeFromTheHostFeature) {
    // The extraction does two things that are checked separately: it fills the document's sheet
    // metal data and it marks the fixed face on the body.
    ASSERT_EQ(m_document->ExtractSheetmetalData(), 1);
    const KVSheetMetalInfo& sheet = m_document->m_SheetMetal;
    EXPECT_EQ(sheet.m_bIsSheetMetal, 1);
    EXPECT_EQ(sheet.m_bDataExtracted, 1);
    EXPECT_NEAR(sheet.m_dValue, kThickness, 1e-12);
    // The fixed face is the floor's outer face, y = 0: marked, and the point lies on it.
    MOD_BODY body;
    ASSERT_EQ(m_document->GetActivePartBody(body), 1);
    MODENT_LIST faces;
    body.all_faces(faces);
    int marked = 0;
    // The loop goes on after a hit, so a second marked face would be counted and break the
    // expected total of one.
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (!IsSheetMetalFixedFace(face)) continue;
        ++marked;
        EXPECT_EQ(face.isOnFace(sheet.m_FixedFacePoint, 0), 1);
    }
    EXPECT_EQ(marked, 1);
    EXPECT_NEAR(sheet.m_FixedFacePoint.y(), 0.0, 1e-9);
}

TEST_F(SheetMetalPart, TheMarkedFixedFaceBecomesTheOnlySelection) {
    CComPtr<ISelectionMgr> selection;
    m_document->GetModelDoc()->GetSelectionManager(&selection);
    ASSERT_TRUE(selection);
    const auto selected = [&] {
        LONG count = 0;
        selection->GetSelectedObjectCount(&count);
        return count;
    };
    // Nothing marked yet: whatever is selected stays.
    VARIANT_BOOL picked = VARIANT_FALSE;
    m_document->GetModelDoc()->SelectByID(CComBSTR(L"Top Plane"), CComBSTR(L"PLANE"), 0, 0, 0, VARIANT_FALSE, 0,
                                          &picked);
    ASSERT_NE(picked, VARIANT_FALSE);
    // The extraction has not run, so no face carries the mark and the call must leave the plane
    // selected.
    m_document->SynchronizeSheetMetalFixedFace();
    EXPECT_EQ(selected(), 1);

    ASSERT_EQ(m_document->ExtractSheetmetalData(), 1);
    m_document->SynchronizeSheetMetalFixedFace();
    ASSERT_EQ(selected(), 1);
    CComPtr<IDispatch> object;
    // The count is 1 both before and after, so it cannot show the change. The selected object,
    // numbered from 1, is therefore fetched and asked for its face interface, which a plane does
    // not have.
    selection->GetSelectedObject(1, &object);
    CComQIPtr<IFace> face(object.p);
    ASSERT_TRUE(face) << "the plane is no longer selected";
    EXPECT_TRUE(IsSheetMetalFixedFace(MOD_FACE(face.p)));
}

TEST_F(FeatureTree, APartWithoutSheetMetalKeepsItsSheetMetalData) {
    // The answer is 1 although there is no sheet metal: it means that nothing went wrong. Callers
    // have to read m_bIsSheetMetal to learn whether there are data.
    ASSERT_EQ(m_document->ExtractSheetmetalData(), 1);
    EXPECT_EQ(m_document->m_SheetMetal.m_bIsSheetMetal, 0);
    EXPECT_EQ(m_document->m_SheetMetal.m_bDataExtracted, 0);
}

class FeatureCopy : public FeatureTree {
protected:
    void TearDown() override {
        // The API flag is class-wide and not among the switches the shared fixture saves. Left on,
        // it would make later copies refuse without showing the dialog.
        KVDocument::m_IsApiCall = 0;
        FeatureTree::TearDown();
    }
    /// The imported base feature of the part (referenced).
    CComPtr<IFeature> ImportedFeature() {
        // The base feature is accepted under either of two type names, and the first match in the
        // history is returned. Callers assert on the result because it is null when there is none.
        for (const auto& feature : m_host.FeatureHistory(m_title))
            if (feature.typeName == L"Imported" || feature.typeName == L"BaseBody") return Feature(feature.name);
        return {};
    }
    /// Every feature of the part is rolled forward.
    bool NothingRolledBack() {
        // Each feature is asked for its own state, so one left behind the rollback bar is enough
        // to fail the check.
        for (const auto& feature : m_host.FeatureHistory(m_title)) {
            SHORT rolledBack = 0;
            Feature(feature.name)->IsRolledBack(&rolledBack);
            if (rolledBack != 0) return false;
        }
        return true;
    }
};

TEST_F(FeatureCopy, OnlyAnImportedBaseFeatureIsCopiedFrom) {
    CComPtr<IFeature> plane = Feature(L"Top Plane");
    ASSERT_TRUE(plane);
    m_host.ClearCallLog();
    IBody* body = nullptr;
    EXPECT_EQ(m_document->CopyExistingFeatsNGetFeatSuppressedBody(plane, body), 0);
    EXPECT_EQ(body, nullptr);
    // The refusal has to come before the history is moved: a plane is turned away without a
    // rollback that would need undoing.
    EXPECT_EQ(m_host.CallCount("IFeatureManager::EditRollback"), 0u);
}

TEST_F(FeatureCopy, TheUnsupportedFeaturesAreShownByCategoryAndTheUserMayStop) {
    AddMarker(L"Blend", L"Loft1");
    AddMarker(L"Wrap", L"Wrap1");
    AddMarker(L"FtrFolder", L"Folder1___EndTag___");
    CComPtr<IFeature> imported = ImportedFeature();
    ASSERT_TRUE(imported);
    struct Case {
        const char* name;
        int answer;
        int result;
    };
    // Stopping refuses the part; going on reaches the copy add-in, which copies the features
    // after the base feature with the unsupported ones suppressed around the copy. The loft
    // (kind 1) offers the choice: the dialog opens with it on, and a click on the other radio
    // button turns it off; the copier holds the last choice whatever the answer.
    KVFeatureCopier* copier = g_pKVApp->GetFeatureCopier();
    ASSERT_NE(copier, nullptr);
    // Both answers run on the same part. The first round leaves the option at 0, so finding it at
    // 1 when the second dialog opens shows that opening sets it anew.
    for (const Case c : {Case{"stop", IDCANCEL, 0}, Case{"go on", IDOK, 1}}) {
        SCOPED_TRACE(c.name);
        CString allNames;
        CString kindOne;
        int shown = 0;
        // The value -1 is no valid option, so it would reveal a dialog that never opened.
        int optionAtOpening = -1;
        bool onChecked = false;
        const std::size_t journalFrom = m_host.MacroLines().size();
        // The driver stands in for the user: it is called with the open dialog, reads its texts
        // and presses its buttons. It lasts for one round, so each round counts its own dialogs.
        CModalDriverScope driver([&](CWnd& window) {
            ++shown;
            window.GetDlgItemText(CUnsupportedFeaturesDlg::IDC_ALL_NAMES, allNames);
            window.GetDlgItemText(CUnsupportedFeaturesDlg::IDC_KIND_ONE_NAMES, kindOne);
            onChecked = window.IsDlgButtonChecked(CUnsupportedFeaturesDlg::IDC_OPTION_ON) == BST_CHECKED;
            // The option is read before the click below changes it, which is why it must show the
            // value set at opening.
            optionAtOpening = copier->GetUnsupportedFeaturesOption();
            AfxPressButton(window, CUnsupportedFeaturesDlg::IDC_OPTION_OFF);
            AfxPressButton(window, c.answer);
            return c.answer;
        });
        IBody* body = nullptr;
        EXPECT_EQ(m_document->CopyExistingFeatsNGetFeatSuppressedBody(imported, body), c.result);
        EXPECT_EQ(shown, 1);
        // The end tag folder is in the list with category 0 but is not shown to the user. The
        // second text holds just the category 1 entry, the loft.
        EXPECT_EQ(std::wstring(allNames), L"Loft1\r\nWrap1\r\n");
        EXPECT_EQ(std::wstring(kindOne), L"Loft1\r\n");
        EXPECT_TRUE(onChecked);
        EXPECT_EQ(optionAtOpening, 1);
        EXPECT_EQ(copier->GetUnsupportedFeaturesOption(), 0) << "the click reached the copier";
        const std::vector<std::wstring> journal(m_host.MacroLines().begin() + static_cast<std::ptrdiff_t>(journalFrom),
                                                m_host.MacroLines().end());
        const auto has = [&](const wchar_t* text) {
            return std::any_of(journal.begin(), journal.end(),
                               [&](const std::wstring& line) { return line.find(text) != std::wstring::npos; });
        };
        // The journal must hold both states of the option, the 1 it opened with and the 0 after
        // the click. Searching only the lines added in this round keeps the first round from
        // satisfying the second.
        EXPECT_TRUE(has(L"m_bUnsupportedFeaturesOption 1"));
        EXPECT_TRUE(has(L"m_bUnsupportedFeaturesOption 0"));
        // The body of the base feature is handed back, and the history is rolled forward again.
        EXPECT_NE(body, nullptr);
        // This holds for the stopped round as well, so a refusal by the user must also leave the
        // history rolled forward.
        EXPECT_TRUE(NothingRolledBack());
        EXPECT_TRUE(winplatform::MessageBoxRecords().empty());
    }
}

TEST_F(FeatureCopy, WithoutTheCopyAddInNothingIsCopiedOrPasted) {
    KVFeatureCopier* copier = g_pKVApp->GetFeatureCopier();
    ASSERT_NE(copier, nullptr);
    // Unloading makes IsNULL answer 1. The copier object itself stays, so copy and paste can still
    // be called on it and have to refuse by themselves.
    ASSERT_EQ(copier->Unload(), 1);
    ASSERT_EQ(copier->IsNULL(), 1);
    CComPtr<IFeature> imported = ImportedFeature();
    ASSERT_TRUE(imported);
    const std::vector<std::wstring> before = HistoryNames();
    // The value is lowered first so that the check below can show that a paste which did nothing
    // does not raise it.
    g_pKVApp->SetAPICallValue(0);
    EXPECT_EQ(copier->CopyFeature(imported, 3), 0);
    EXPECT_EQ(copier->PasteFeatures(), 0);
    // The gate opens only when the features came back.
    EXPECT_EQ(g_pKVApp->GetAPICallValue(), 0);
    EXPECT_EQ(HistoryNames(), before);
    g_pKVApp->SetAPICallValue(1);
}

// The loft alone would bring up the dialog in an interactive run. With the API flag set the method
// must answer 0 without any window.
TEST_F(FeatureCopy, AnApiCallWithUnsupportedFeaturesIsRefusedWithoutAsking) {
    AddMarker(L"Blend", L"Loft1");
    CComPtr<IFeature> imported = ImportedFeature();
    ASSERT_TRUE(imported);
    KVDocument::m_IsApiCall = 1;
    int shown = 0;
    CModalDriverScope driver([&](CWnd& window) {
        ++shown;
        // The driver would accept the dialog if one opened, so the 0 below can only come from the
        // refusal and not from a cancelled dialog.
        AfxPressButton(window, IDOK);
        return IDOK;
    });
    IBody* body = nullptr;
    EXPECT_EQ(m_document->CopyExistingFeatsNGetFeatSuppressedBody(imported, body), 0);
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(winplatform::MessageBoxRecords().empty());
}

TEST_F(FeatureCopy, TheUnsupportedFeaturesAreSuppressedAroundTheCopyByName) {
    AddMarker(L"Blend", L"Loft1");
    AddMarker(L"Wrap", L"Wrap1");
    CMultiBodyMgr* manager = m_document->GetMultiBodyMgr();
    ASSERT_NE(manager, nullptr);
    CObList entries;
    ASSERT_EQ(m_document->GetUnsupportedFeaturesList(entries), 2);
    // The array receives referenced pointers in the order of the entries and must have room for
    // each of them. The references belong to the caller, who releases them below.
    IFeature* features[2] = {};
    ASSERT_EQ(manager->GetSuppressableFeatures(entries, features), 1);
    int count = 2;
    // The state is read through a fresh lookup by name, so it is the part's feature that is
    // checked and not just the pointer in the array.
    const auto suppressed = [&](const wchar_t* name) {
        SHORT state = 0;
        Feature(name)->IsSuppressed(&state);
        return state != 0;
    };
    // The last argument chooses the direction: 0 suppresses and 2 brings the features back.
    EXPECT_EQ(manager->SuppressFeatures(features, count, 0), 1);
    EXPECT_TRUE(suppressed(L"Loft1"));
    EXPECT_TRUE(suppressed(L"Wrap1"));
    // Suppressing again changes nothing; unsuppressing brings both back.
    m_host.ClearCallLog();
    EXPECT_EQ(manager->SuppressFeatures(features, count, 0), 1);
    // Features already in the wanted state are skipped, so the second call answers 1 without a
    // single suppression request to the host.
    EXPECT_EQ(m_host.CallCount("IFeature::SetSuppression"), 0u);
    EXPECT_EQ(manager->SuppressFeatures(features, count, 2), 1);
    EXPECT_FALSE(suppressed(L"Loft1"));
    EXPECT_FALSE(suppressed(L"Wrap1"));
    for (IFeature* feature : features) feature->Release();

    // A name the part does not have leaves its slot empty and answers 0.
    entries.AddTail(new UnsupportedFeatureEntry(L"Missing1", 2));
    IFeature* three[3] = {};
    // The answer 0 does not mean an empty array: the first two slots are filled as before and just
    // the third, for the missing name, stays null. That is why the release loop below checks each
    // pointer.
    EXPECT_EQ(manager->GetSuppressableFeatures(entries, three), 0);
    EXPECT_EQ(three[2], nullptr);
    for (IFeature* feature : three)
        if (feature != nullptr) feature->Release();
    // This also disposes of the entry added by hand above, which became part of the list with
    // AddTail.
    m_document->DeleteUnSupportedFeatures(entries);
}

}  // namespace
