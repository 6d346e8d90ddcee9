// The sheet-metal stages' fixed face on an add-in started as the loader starts it, so that the
// application's shared selection set is present: an empty base-face list, a curved base face
// and a plane one.
#include "core/tests/AppCoreTestSupport.h"

#include "document/CInteractiveSelectionSet.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IPartDoc.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "tests/support/Fixtures.h"

namespace {

class SheetMetalStages : public appcoretest::AppCoreEnvironment {
protected:
    void SetUp() override {
        m_savedSwitches = {KVDocument::m_bRecognizeSheetMetal, KVDocument::m_bRecognizeAutoHemBends,
                           KVDocument::m_bRecognizeAutoEdgeBends, KVDocument::m_bRecognizeSketchedBends};
        AppCoreEnvironment::SetUp();
        ASSERT_EQ(Start(), 1);
        const auto opened =
            m_host.OpenPartFromShape(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005), L"Plate");
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        g_pKVApp->OneTimeInitOnPartPresent();
        document = g_pKVApp->createDoc();
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(document->InitBody(), 1);
        manager = document->GetRefPlaneMgr();
        ASSERT_NE(manager, nullptr);
        selection = g_pKVApp->GetSelectionSet();
        ASSERT_NE(selection, nullptr) << "a started application has its selection set";
        KVDocument::m_bRecognizeSheetMetal = 1;
        KVDocument::m_bRecognizeAutoHemBends = 1;
        KVDocument::m_bRecognizeAutoEdgeBends = 0;
        KVDocument::m_bRecognizeSketchedBends = 1;
        winplatform::ClearMessageBoxRecords();
    }

    void TearDown() override {
        if (selection != nullptr) selection->Clear();
        if (g_pKVApp != nullptr) g_pKVApp->removeDoc();
        AppCoreEnvironment::TearDown();
        KVDocument::m_bRecognizeSheetMetal = m_savedSwitches[0];
        KVDocument::m_bRecognizeAutoHemBends = m_savedSwitches[1];
        KVDocument::m_bRecognizeAutoEdgeBends = m_savedSwitches[2];
        KVDocument::m_bRecognizeSketchedBends = m_savedSwitches[3];
    }

    /// The first face of the part's body of that surface kind; null when there is none.
    MOD_FACE PartFaceOfKind(mil_surf_type kind) {
        CComQIPtr<IPartDoc> part(document->GetModelDoc());
        CComPtr<IBody2> hostBody;
        if (part) part->GetBody(&hostBody);
        MODENT_LIST faces;
        MOD_BODY(hostBody.p).all_faces(faces);
        for (int i = 0; i < faces.num_ents(); ++i) {
            MOD_FACE face(faces[i]);
            if (face.surf_type() == kind) return face;
        }
        return MOD_FACE();
    }

    /// The number of "SheetMetal" features of the part's history.
    int SheetMetalFeatureCount() {
        int count = 0;
        CComPtr<IFeature> feature;
        document->GetModelDoc()->GetFirstFeature(&feature);
        while (feature) {
            CComBSTR type;
            feature->GetTypeName(&type);
            if (type.ToWString() == L"SheetMetal") ++count;
            CComPtr<IFeature> next;
            feature->GetNextFeature(&next);
            feature = next;
        }
        return count;
    }

    KVDocument* document = nullptr;
    CAutomaticRecogMgr* manager = nullptr;
    CInteractiveSelectionSet* selection = nullptr;

private:
    std::vector<int> m_savedSwitches;
};

TEST_F(SheetMetalStages, AnEmptyBaseFaceListFailsBothStagesAndLeavesTheBody) {
    MODENT_LIST baseFaces;
    ASSERT_EQ(selection->GetBaseFaces(baseFaces), 0);
    const MOD_BODY before = document->m_WorkingBody;
    EXPECT_EQ(manager->RecognizeSketchedBends(0), 0);
    EXPECT_EQ(manager->RecognizeAutoHemEdgeBends(), 0);
    EXPECT_EQ(document->m_WorkingBody, before);
    EXPECT_EQ(document->m_nErrorCode, 0);
    EXPECT_TRUE(MessageTexts().empty());
}

// Only a plane base face lets the flange stage run; on a plate it finds no flange and succeeds.
TEST_F(SheetMetalStages, OnlyAPlaneBaseFaceLetsTheFlangeStageRun) {
    struct Case {
        const char* name;
        mil_surf_type kind;
        bool stageShown;
        int result;
    };
    const Case cases[] = {{"the hole's wall", MIL_CONE_FAMILY, false, 0}, {"a plane face", MIL_PLANE, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selection->Clear();
        KVCancelDialog::GetInstance().SetStageMessage(0);
        const MOD_FACE face = PartFaceOfKind(c.kind);
        ASSERT_TRUE(face.notNULL());
        MODENT_LIST baseFaces;
        baseFaces.add(face);
        ASSERT_EQ(selection->SetBaseFaces(baseFaces), 1);
        EXPECT_EQ(manager->RecognizeAutoHemEdgeBends(), c.result);
        EXPECT_EQ(KVCancelDialog::GetInstance().GetStageIndex() != 0, c.stageShown);
        EXPECT_EQ(document->m_nErrorCode, 0);
    }
}

// The part converted to sheet metal before the stages (as the pipeline's part test leaves it)
// has the conversion taken back by a stage that recognises nothing; the flange stage, which
// finds no flange on a plate, rebuilds the part from the working body as it stands.
TEST_F(SheetMetalStages, AStageThatRecognisesNothingTakesTheConversionBack) {
    for (int sketched : {0, 1}) {
        SCOPED_TRACE(sketched == 1 ? "sketched bends" : "hems and edge flanges");
        selection->Clear();
        VARIANT_BOOL selected = VARIANT_FALSE;
        document->GetModelDoc()->SelectByRay(0.01, 0.01, 1.0, 0, 0, -1, 0.0, hostapi::kSelectFace, VARIANT_FALSE, 0,
                                             &selected);
        ASSERT_NE(selected, VARIANT_FALSE) << "the top face is the sheet's fixed face";
        int bends = -1;
        ASSERT_EQ(document->IsSheetMetalPart(0, bends), 5);
        EXPECT_EQ(bends, 0) << "a flat plate has no bend";
        ASSERT_EQ(SheetMetalFeatureCount(), 1);
        // The fixed face as the selection set holds it: a face of the working body, linked to
        // the part's.
        MOD_FACE working;
        MODENT_LIST faces;
        document->m_WorkingBody.all_faces(faces);
        for (int i = 0; i < faces.num_ents() && working.isNULL(); ++i)
            if (MOD_FACE(faces[i]).surf_type() == MIL_PLANE) working = MOD_FACE(faces[i]);
        ASSERT_TRUE(working.notNULL());
        MODENT_LIST baseFaces;
        baseFaces.add(working);
        ASSERT_EQ(selection->SetBaseFaces(baseFaces), 1);
        const MOD_BODY before = document->m_WorkingBody;
        const double volume = before.volume();
        EXPECT_EQ(sketched == 1 ? manager->RecognizeSketchedBends(0) : manager->RecognizeAutoHemEdgeBends(),
                  sketched == 1 ? 0 : 1);
        EXPECT_EQ(SheetMetalFeatureCount(), 0);
        if (sketched == 1) { EXPECT_EQ(document->m_WorkingBody, before); }
        EXPECT_NEAR(document->m_WorkingBody.volume(), volume, volume * 1e-9);
    }
}

}  // namespace
