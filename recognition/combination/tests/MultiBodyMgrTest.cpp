// The multibody manager on real host parts: the solid bodies it collects, the overlap test,
// the document and body checks with their refusal messages, the named bodies and the body
// chosen from the host's selection.
#include "core/tests/AppCoreTestSupport.h"

#include "platform/com/Bstr.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/IBody2.h"
#include "platform/host/IPartDoc.h"
#include "platform/kernel/Primitives.h"
#include "platform/kernel/StepIO.h"
#include "recognition/combination/CMultiBodyMgr.h"
#include "tests/support/TemporaryFolder.h"

#include <cwchar>

namespace {

using appcoretest::AppCoreEnvironment;

kernel::Shape Box(double x, double y, double z, double size) {
    return kernel::makeBox(kernel::Point{x, y, z}, size, size, size).value();
}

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
        const auto file = m_folder.file("bodies.step");
        ASSERT_TRUE(kernel::writeStep(solids, file).ok());
        ASSERT_TRUE(m_host.OpenPart(file).ok());
        CComPtr<IModelDoc> active = m_host.ActiveDocument();
        BSTR title = nullptr;
        active->GetTitle(&title);
        m_title = korvath::com::BstrToWString(title);
        SysFreeString(title);
    }

    KVDocument* Document() { return g_pKVApp->createDoc(); }

    testsupport::TemporaryFolder m_folder;
    std::wstring m_title;
};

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
        EXPECT_EQ(manager->areSolidsOverlapping(), c.overlapping);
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
    EXPECT_EQ(manager->GetMultiBodyNamesAndFeats(3, names, bodies, features), 0);
    EXPECT_EQ(names, nullptr);
    ASSERT_EQ(manager->GetMultiBodyNamesAndFeats(2, names, bodies, features), 2);
    EXPECT_EQ(std::wstring(names[0].GetString()), L"Imported1");
    EXPECT_EQ(std::wstring(names[1].GetString()), L"Imported2");

    // A face of the second body, picked from above, chooses that body.
    CComPtr<IModelDoc> part = m_host.ActiveDocument();
    VARIANT_BOOL selected = VARIANT_FALSE;
    part->SelectByRay(0.025, 0.005, 0.05, 0, 0, -1, 0.0001, hostapi::kSelectFace, VARIANT_FALSE, 0, &selected);
    ASSERT_NE(selected, VARIANT_FALSE);
    IBody2* body = nullptr;
    IFeature* feature = nullptr;
    KVDocument::m_nAcitveBodyIndex = -1;
    EXPECT_EQ(manager->GetSelectedBodyAndFeature(names, features, body, feature), 1);
    EXPECT_EQ(KVDocument::m_nAcitveBodyIndex, 1);
    EXPECT_EQ(body, bodies[1]);
    EXPECT_EQ(feature, features[1]);
    KVDocument::m_nAcitveBodyIndex = -1;

    for (int i = 0; i < 2; ++i) {
        bodies[i]->Release();
        features[i]->Release();
    }
    delete[] names;
    delete[] bodies;
    delete[] features;
}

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

    ASSERT_TRUE(m_host.SetFeatureSuppressed(m_title, L"Imported2", true));
    EXPECT_EQ(manager->ValidateMultiBodies(), 0);
    EXPECT_EQ(MessageTexts().size(), 1u);
}

TEST_F(MultiBody, FrozenFeaturesAndFeaturesOnTwoBodiesAreRefused) {
    OpenBodies({Box(0, 0, 0, 0.01), Box(0.02, 0, 0, 0.01)});
    CMultiBodyMgr* manager = Document()->GetMultiBodyMgr();
    // A fillet of an edge of each body is built on both of them.
    CComPtr<IModelDoc> part = m_host.ActiveDocument();
    VARIANT_BOOL selected = VARIANT_FALSE;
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
    ASSERT_TRUE(m_host.FreezeThrough(m_title, L""));
    EXPECT_EQ(manager->ValidateMultiBodies(), 1);
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(MultiBody, AnApiCallSeesTheRefusalWithoutAMessage) {
    OpenBodies({Box(0, 0, 0, 0.01), Box(0.02, 0, 0, 0.01)});
    ASSERT_TRUE(m_host.AddMarkerFeature(m_title, L"", L"CombineBodies", L"Combine1"));
    KVDocument::m_IsApiCall = 1;
    EXPECT_EQ(Document()->GetMultiBodyMgr()->DoInvalidBodyRMultiParentRBodyOpExist(nullptr), 0);
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(MultiBody, AFolderPassesOnlyWhenItsNameEndsWithTheEndTag) {
    OpenPlate();
    struct Case {
        const wchar_t* name;
        int passes;
    };
    const Case cases[] = {{L"Holes___EndTag___", 1}, {L"___EndTag___", 1}, {L"Holes", 0}, {L"EndTag___", 0}};
    CMultiBodyMgr* manager = Document()->GetMultiBodyMgr();
    for (const Case& c : cases) {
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

} // namespace
