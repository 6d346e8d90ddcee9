// The run settings kept steady around creation: the two document settings and the host's
// auto-save, the system planes of the reference-plane list, and the editing of the common
// feature list.
#include "document/tests/ServicesTestSupport.h"

#include "document/KVDocumentSettings.h"
#include "features/CIfrFeature.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "recognition/interactive/CReferencePlaneFeature.h"

namespace {

using servicestest::DocumentServices;

// The helpers read and write the toggles on the model itself, past KVDocumentSettings, so the
// tests compare what the host holds and not what the class under test reports.
class RunSettings : public DocumentServices {
protected:
    SHORT DocumentSetting(LONG setting) {
        // Starts outside 0 and 1, so a read that leaves it untouched fails the comparisons instead
        // of passing for a switched-off toggle.
        SHORT value = -1;
        m_model->GetToggle(setting, &value);
        return value;
    }
    void SetDocumentSetting(LONG setting, SHORT value) {
        VARIANT_BOOL set = VARIANT_FALSE;
        m_model->SetToggle(setting, value, &set);
    }
};

// a goes into the auto-solve toggle and b into the dimension prompt. The test flips the prompt
// with 1 - user.b, which needs b to be 0 or 1.
struct UserSettings {
    SHORT a;
    SHORT b;
};

class DocumentSettings : public RunSettings, public ::testing::WithParamInterface<UserSettings> {};

// SaveSettings both remembers the toggles and forces auto-solve to 1 and the prompt to 0. With {0,
// 1} the pair goes from 0, 1 to 1, 0 and back to 0, 1; with {1, 0} the forced values equal the
// user's own.
TEST_P(DocumentSettings, RestoringGivesBackTheUsersOwnValues) {
    const UserSettings user = GetParam();
    SetDocumentSetting(KVDocumentSettings::kAutoSolveSetting, user.a);
    SetDocumentSetting(KVDocumentSettings::kDimensionPromptSetting, user.b);
    KVDocumentSettings settings(m_document);
    ASSERT_EQ(settings.SaveSettings(), 1);
    EXPECT_EQ(DocumentSetting(KVDocumentSettings::kAutoSolveSetting), 1);
    EXPECT_EQ(DocumentSetting(KVDocumentSettings::kDimensionPromptSetting), 0);
    ASSERT_EQ(settings.RestoreSettings(), 1);
    EXPECT_EQ(DocumentSetting(KVDocumentSettings::kAutoSolveSetting), user.a);
    EXPECT_EQ(DocumentSetting(KVDocumentSettings::kDimensionPromptSetting), user.b);
    // A second restore puts the same values back.
    SetDocumentSetting(KVDocumentSettings::kDimensionPromptSetting, 1 - user.b);
    // For user.b = 0 the prompt has just been set to 1, so this holds only if the first restore
    // left the remembered values in place.
    ASSERT_EQ(settings.RestoreSettings(), 1);
    EXPECT_EQ(DocumentSetting(KVDocumentSettings::kDimensionPromptSetting), user.b);
}

// The four pairs cover each toggle both when it already has the forced value and when saving has
// to change it.
INSTANTIATE_TEST_SUITE_P(UserValues, DocumentSettings,
                         ::testing::Values(UserSettings{0, 0}, UserSettings{0, 1}, UserSettings{1, 0}, UserSettings{1, 1}));

TEST_F(RunSettings, RestoringWithoutSavingChangesNothing) {
    SetDocumentSetting(KVDocumentSettings::kDimensionPromptSetting, 0);
    KVDocumentSettings settings(m_document);
    // The setup write above goes through SetToggle too; clearing the log leaves the count below to
    // RestoreSettings alone.
    m_host.ClearCallLog();
    EXPECT_EQ(settings.RestoreSettings(), 1);
    EXPECT_EQ(m_host.CallCount("IModelDoc::SetToggle"), 0u);
    EXPECT_EQ(DocumentSetting(KVDocumentSettings::kDimensionPromptSetting), 0);
}

TEST_F(RunSettings, AutoSaveIsOffDuringTheOperationAndBackAfterIt) {
    IZanthec* host = m_host.Application();
    VARIANT_BOOL set = VARIANT_FALSE;
    // Preference 3 is the value the auto-save pair works on. It is set to 10 first so that the way
    // to 0 and back to 10 can be told from an unset preference.
    host->SetUserPreferenceIntegerValue(3, 10, &set);
    ASSERT_EQ(m_document->SaveAndDisableAutoSave(), 1);
    LONG value = -1;
    host->GetUserPreferenceIntegerValue(3, &value);
    EXPECT_EQ(value, 0);
    ASSERT_EQ(m_document->RestoreAutoSave(), 1);
    host->GetUserPreferenceIntegerValue(3, &value);
    EXPECT_EQ(value, 10);
}

TEST_F(RunSettings, TheSystemPlanesAreTheFirstPlaneAndTheTwoAfterIt) {
    // A reference to the document's own list, so the later calls on the document show up in it
    // without fetching it again.
    CObList& planes = m_document->GetRefPlaneMgr()->GetReferencePlaneList();
    // Emptied first, so that the three planes counted below all come from
    // AddSysPlanestoRefPlaneList.
    m_document->DeleteRefPlanesList();
    ASSERT_EQ(m_document->AddSysPlanestoRefPlaneList(), 1);
    ASSERT_EQ(planes.GetCount(), 3);
    const std::wstring names[] = {L"Front Plane", L"Top Plane", L"Right Plane"};
    const FRUnitVector normals[] = {FRUnitVector(0, 0, 1), FRUnitVector(0, 1, 0), FRUnitVector(1, 0, 0)};
    POSITION position = planes.GetHeadPosition();
    for (int i = 0; i < 3; ++i) {
        // The list hands out base pointers; the cast relies on it holding nothing but
        // reference-plane features. GetNext also moves position on to the next entry.
        auto* plane = static_cast<CReferencePlaneFeature*>(planes.GetNext(position));
        EXPECT_EQ(std::wstring(plane->GetName()), names[i]);
        FRUnitVector normal;
        plane->GetNormal(normal);
        // Two unit vectors give 1.0 when they point the same way; a plane with its normal reversed
        // would give -1.0 and fail.
        EXPECT_EQ(normal % normals[i], 1.0);
    }
    EXPECT_EQ(m_document->DeleteRefPlanesList(), 1);
    EXPECT_TRUE(planes.IsEmpty());
}

TEST_F(RunSettings, AReplacedEntryIsTheFirstOfItsOccurrences) {
    auto* twice = new KVFeature;
    auto* other = new KVFeature;
    CObList& list = m_document->GetFeatureList();
    list.AddTail(twice);
    list.AddTail(other);
    list.AddTail(twice);
    auto* replacement = new KVFeature;
    // The list goes from twice, other, twice to replacement, other, twice: the search stops at the
    // first match and leaves the later one.
    EXPECT_EQ(m_document->ReplaceFeatureInFeatList2(twice, replacement, 0), 1);
    EXPECT_EQ(list.GetHead(), replacement);
    EXPECT_EQ(list.GetTail(), twice);
    EXPECT_EQ(m_document->ReplaceFeatureInFeatList2(nullptr, replacement, 0), 0);

    CObList removed;
    removed.AddTail(twice);
    // With 0 as the second argument the entry leaves the list but the object lives on, so the test
    // has to delete it. The local list still holds the pointer then, which does no harm because
    // CObList does not delete its elements.
    EXPECT_EQ(m_document->RemoveFeaturesFromFeatList(removed, 0), 1);
    EXPECT_EQ(list.GetCount(), 2);
    delete twice;  // kept alive by the removal without deletion
    CObList empty;
    EXPECT_EQ(m_document->RemoveFeaturesFromFeatList(empty, 1), 0);
}

TEST_F(RunSettings, TheBaseFeatureIsReplacedOnlyInANonEmptyList) {
    auto* base = new CIfrFeature;
    // On an empty list the call is refused and base is not stored, so the same pointer can be
    // offered again once the list has an entry.
    EXPECT_EQ(m_document->ReplaceBaseFeature(base, 1), 0);
    EXPECT_TRUE(m_document->m_BaseFeatureList.IsEmpty());
    m_document->m_BaseFeatureList.AddTail(new KVFeature);
    EXPECT_EQ(m_document->ReplaceBaseFeature(base, 1), 1);
    ASSERT_EQ(m_document->m_BaseFeatureList.GetCount(), 1);
    EXPECT_EQ(m_document->m_BaseFeatureList.GetHead(), base);
}

TEST_F(RunSettings, TheImportedFeatureTakesTheBaseBodyName) {
    // Taken as a starting count, because the setup may have written macro lines already; the
    // naming has to add exactly four.
    const std::size_t lines = m_host.MacroLines().size();
    ASSERT_EQ(m_document->SetImportedFeatureName(), 1);
    // back() is the newest entry of the history, so the imported feature has to be the last one
    // there.
    EXPECT_EQ(m_host.FeatureHistory(m_title).back().typeName, L"Imported");
    EXPECT_EQ(m_host.FeatureHistory(m_title).back().name, L"Base-Body");
    EXPECT_EQ(m_host.MacroLines().size(), lines + 4);
}

}  // namespace

namespace {

class EditFaceMapping : public servicestest::DocumentServices {};

TEST_F(EditFaceMapping, EachFaceIsFoundOnTheNewBodyByItsStoredPoint) {
    MOD_BODY part;
    ASSERT_EQ(m_document->GetActivePartBody(part), 1);
    // The copy lies in the same place as the part, so points stored for the part's faces can be
    // looked up on it unchanged.
    const MOD_BODY copy = part.copy();
    ASSERT_TRUE(copy.notNULL());
    struct Case {
        const char* name;
        FRPosition point;
        bool found;
    };
    // The stored point of the bottom is its corner at the origin: that face is never matched.
    const Case cases[] = {{"top", FRPosition(0.02, 0.02, 0.01), true},
                          {"hole wall", FRPosition(0.045, 0.03, 0.005), true},
                          {"bottom at the origin", FRPosition(0, 0, 0), false},
                          {"front side", FRPosition(0.05, 0.0, 0.005), true}};
    MODENT_LIST faces;
    CArray<FRPosition, FRPosition&> points;
    MODENT_LIST partFaces;
    part.all_faces(partFaces);
    for (const Case& c : cases) {
        MOD_FACE face;
        // The isNULL condition ends the search at the first face that holds the point.
        for (int i = 0; i < partFaces.num_ents() && face.isNULL(); ++i)
            if (MOD_FACE(partFaces[i]).isOnFace(c.point, 0) == 1) face = MOD_FACE(partFaces[i]);
        ASSERT_TRUE(face.notNULL()) << c.name;
        faces.push(face);
        // CArray is declared here with a non-const reference as its argument type, so the const
        // case's point needs a local copy. Faces and points are filled in step: entry i of one
        // belongs to entry i of the other.
        FRPosition point = c.point;
        points.Add(point);
    }
    const MODENT_LIST mapped = m_document->mapEFFaces(copy, faces, points);
    // Unmatched faces leave no gap in the result. Of the four cases the bottom drops out, so the
    // front side, case 3, is expected at index 2.
    std::vector<FRPosition> expected;
    for (const Case& c : cases)
        if (c.found) expected.push_back(c.point);
    ASSERT_EQ(mapped.num_ents(), static_cast<int>(expected.size()));
    MODENT_LIST copyFaces;
    copy.all_faces(copyFaces);
    for (int i = 0; i < mapped.num_ents(); ++i) {
        const MOD_FACE face(mapped[i]);
        EXPECT_EQ(face.isOnFace(expected[static_cast<std::size_t>(i)], 0), 1) << i;
        // The point test alone would also accept a face of the original part, which lies in the
        // same place; comparing with the copy's own faces rules that out.
        bool ofTheCopy = false;
        for (int j = 0; j < copyFaces.num_ents(); ++j) ofTheCopy = ofTheCopy || MOD_FACE(copyFaces[j]) == face;
        EXPECT_TRUE(ofTheCopy) << i;
    }
}

}  // namespace
