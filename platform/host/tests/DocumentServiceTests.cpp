// The host's document services the add-in's document relies on: material values of faces and
// parts, the undo history, the section view, the integer user preferences and the face map.
#include "platform/host/tests/HostTestSupport.h"

#include "platform/host/IBody2.h"
#include "platform/host/IFace2.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IModelView.h"
#include "platform/host/IPartDoc.h"
#include "tests/support/Fixtures.h"

#include <array>

namespace {

// Checks host document services by calling the COM interfaces of one open part and comparing the
// answers with what the host controller reports. SetUp opens a plate with a through hole under the
// title Plate and takes its body and first face, so every test starts from a fresh host. The tests
// then act through the model, part, body or face pointer, and use m_host with that title to set up
// or inspect state on the host's side.
class HostDocumentServices : public ::testing::Test {
protected:
    void SetUp() override {
        auto opened = m_host.OpenPartFromShape(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005), L"Plate");
        ASSERT_TRUE(opened.ok());
        m_model = CComQIPtr<IModelDoc2>(opened->p);
        m_part = CComQIPtr<IPartDoc>(opened->p);
        // CComQIPtr is null when the object lacks the asked interface, so this stops the test
        // before the pointers are used.
        ASSERT_TRUE(m_model && m_part);
        ASSERT_EQ(m_part->GetBody(&m_body), S_OK);
        ASSERT_EQ(m_body->GetFirstFace(&m_face), S_OK);
    }

    hoststandin::HostController m_host;
    CComPtr<IModelDoc2> m_model;
    CComPtr<IPartDoc> m_part;
    CComPtr<IBody2> m_body;
    CComPtr<IFace2> m_face;
};

TEST_F(HostDocumentServices, AFaceShowsThePartsValuesUntilItGetsItsOwn) {
    std::array<double, 9> values{};
    // The -1 fill shows that S_FALSE leaves the caller's buffer untouched while the face has no
    // values of its own.
    values.fill(-1.0);
    EXPECT_EQ(m_face->GetMaterialPropertyValues(values.data()), S_FALSE);
    EXPECT_EQ(values[0], -1.0);
    const std::array<double, 9> red{1, 0, 0, 1, 1, 0.5, 0.3, 0, 0};
    ASSERT_EQ(m_face->SetMaterialPropertyValues(red.data()), S_OK);
    EXPECT_EQ(m_face->GetMaterialPropertyValues(values.data()), S_OK);
    EXPECT_EQ(values, red);

    std::array<double, 9> part{};
    ASSERT_EQ(m_part->GetMaterialPropertyValues(part.data()), S_OK);
    // The part's current values are read first and only the third is changed, so the whole array
    // can be compared after the round trip.
    part[2] = 0.25;
    ASSERT_EQ(m_part->SetMaterialPropertyValues(part.data()), S_OK);
    std::array<double, 9> read{};
    m_part->GetMaterialPropertyValues(read.data());
    EXPECT_EQ(read, part);
}

TEST_F(HostDocumentServices, TheSectionViewGoesUnlessTheHostHoldsIt) {
    CComPtr<IModelView> view;
    ASSERT_EQ(m_model->GetActiveView(&view), S_OK);
    LONG state = -1;
    view->GetSectionViewState(0, &state);
    EXPECT_EQ(state, 0);
    ASSERT_TRUE(m_host.SetSectionView(L"Plate", true, true));
    VARIANT_BOOL removed = VARIANT_TRUE;
    // The call answers S_OK even when the host holds the view; only the out flag tells whether it
    // went.
    ASSERT_EQ(m_model->RemoveSectionView(&removed), S_OK);
    EXPECT_EQ(removed, VARIANT_FALSE);
    EXPECT_TRUE(m_host.HasSectionView(L"Plate"));
    ASSERT_TRUE(m_host.SetSectionView(L"Plate", true, false));
    ASSERT_EQ(m_model->RemoveSectionView(&removed), S_OK);
    EXPECT_EQ(removed, VARIANT_TRUE);
    EXPECT_FALSE(m_host.HasSectionView(L"Plate"));
}

TEST_F(HostDocumentServices, UndoHistoryAndPreferencesAreKept) {
    EXPECT_EQ(m_model->ClearUndoList(), S_OK);
    EXPECT_EQ(m_host.UndoListClearCount(L"Plate"), 1);
    LONG value = -1;
    ASSERT_EQ(m_host.Application()->GetUserPreferenceIntegerValue(3, &value), S_OK);
    EXPECT_EQ(value, 0);
    VARIANT_BOOL set = VARIANT_FALSE;
    ASSERT_EQ(m_host.Application()->SetUserPreferenceIntegerValue(3, 15, &set), S_OK);
    m_host.Application()->GetUserPreferenceIntegerValue(3, &value);
    EXPECT_EQ(value, 15);
}

TEST_F(HostDocumentServices, AFaceMapNeedsTwoArraysOfItsCount) {
    CComVariant faces;
    ASSERT_EQ(m_body->GetFaces(&faces), S_OK);
    LONG count = 0;
    m_body->GetFaceCount(&count);
    VARIANT_BOOL applied = VARIANT_FALSE;
    ASSERT_EQ(m_part->SetFaceMap(count, faces, faces, m_part, &applied), S_OK);
    EXPECT_EQ(applied, VARIANT_TRUE);
    EXPECT_EQ(m_host.FaceMapPairCount(L"Plate"), count);
    // One more than the arrays hold: the call still answers S_OK, and the refusal shows in the
    // flag alone.
    ASSERT_EQ(m_part->SetFaceMap(count + 1, faces, faces, m_part, &applied), S_OK);
    EXPECT_EQ(applied, VARIANT_FALSE);
}

TEST_F(HostDocumentServices, EditDeleteRemovesTheSelectedFeature) {
    VARIANT_BOOL selected = VARIANT_FALSE;
    // The imported feature is last in the history, so its name is taken from there.
    const std::wstring imported = m_host.FeatureHistory(L"Plate").back().name;
    m_model->SelectByID(CComBSTR(imported.c_str()), CComBSTR(L"BODYFEATURE"), 0, 0, 0, VARIANT_FALSE, 0, &selected);
    ASSERT_EQ(selected, VARIANT_TRUE);
    EXPECT_EQ(m_model->EditDelete(), S_OK);
    EXPECT_EQ(m_host.FeatureHistory(L"Plate").back().typeName, L"OriginProfileFeature");
    // The deletion left nothing selected, so a second call has nothing to delete.
    EXPECT_EQ(m_model->EditDelete(), S_FALSE);
}

}  // namespace
