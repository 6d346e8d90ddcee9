// The interactive boss and cut sweep on a started add-in: the requests refused before the
// selection is looked at or for the wrong selection, and the working body left without the
// markers that found the selected faces again on its copy, whatever the outcome.
#include "core/tests/AppCoreTestSupport.h"

#include "document/CInteractiveSelectionSet.h"
#include "modeler/AttributeMarkers.h"
#include "platform/host/IBody2.h"
#include "platform/host/IPartDoc.h"
#include "platform/modeler/tests/ModelerTestSupport.h"
#include "recognition/families/CSweepManager.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "tests/support/FormFixtures.h"

namespace {

// Puts a bar between two parallel end planes into a started add-in and offers its end faces to the
// interactive sweep requests. Each test walks a table of cases: it refills the application's one
// selection set, hands a working body to a new interactive feature and expects the request to
// return 0 with an empty feature list. The body is shared by the cases of a test, so a marker left
// behind by one case is also counted in those after it.
class InteractiveSweeps : public appcoretest::AppCoreEnvironment {
protected:
    void SetUp() override {
        AppCoreEnvironment::SetUp();
        ASSERT_EQ(Start(), 1);
        const auto opened = m_host.OpenPartFromShape(testsupport::slantedBar(0.02, 0.01, 0.03, 0.01, 0.05), L"Bar");
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        // The order matters: the document is created once a part is open, and its body is set up
        // before the body and its faces are read from it.
        g_pKVApp->OneTimeInitOnPartPresent();
        document = g_pKVApp->createDoc();
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(document->InitBody(), 1);
        selection = g_pKVApp->GetSelectionSet();
        ASSERT_NE(selection, nullptr);
        CComQIPtr<IPartDoc> part(document->GetModelDoc());
        CComPtr<IBody2> hostBody;
        if (part) part->GetBody(&hostBody);
        body = MOD_BODY(hostBody.p);
        // The end faces are found by outward normal and a point: downwards through the origin, and
        // upwards at z = 0.05, the last length given to the bar.
        bottom = modelertest::PlanarFace(body, -FRZAxis, FRPosition(0, 0, 0));
        top = modelertest::PlanarFace(body, FRZAxis, FRPosition(0, 0, 0.05));
        ASSERT_TRUE(bottom.notNULL() && top.notNULL());
    }
    void TearDown() override {
        // GoogleTest runs this even when an assertion stopped SetUp halfway, hence the null
        // checks. The handles to the body and its faces are let go before the document is removed
        // and the environment shut down.
        if (selection != nullptr) selection->Clear();
        body = MOD_BODY();
        bottom = top = MOD_FACE();
        if (g_pKVApp != nullptr) g_pKVApp->removeDoc();
        AppCoreEnvironment::TearDown();
    }
    static MODENT_LIST ListOf(std::initializer_list<MOD_FACE> faces) {
        MODENT_LIST list;
        for (const MOD_FACE& face : faces) list.push(face);
        return list;
    }
    int MarkedFaces(const MOD_BODY& solid) {
        MODENT_LIST faces;
        solid.all_faces(faces);
        int marked = 0;
        for (int i = 0; i < faces.num_ents(); ++i)
            if (HasDelFacesMark(MOD_FACE(static_cast<IUnknown*>(faces[i])))) ++marked;
        return marked;
    }

    KVDocument* document = nullptr;
    CInteractiveSelectionSet* selection = nullptr;
    MOD_BODY body;
    MOD_FACE bottom;
    MOD_FACE top;
};

TEST_F(InteractiveSweeps, RefusedRequestsLeaveNoMarkOnTheWorkingBody) {
    struct Case {
        const char* name;
        MODENT_LIST selected;
        MODENT_LIST marked;
        int firstFlag;
        int secondFlag;
        // Every case returns 0, so this tells the refusals apart: false means the feature holds no
        // body without the sweep, true that the request got far enough to store one.
        bool bodiesTaken;
    };
    const Case cases[] = {
        {"both end faces adjacent to the rest", ListOf({bottom}), ListOf({top}), 0, 0, false},
        {"two selected faces", ListOf({bottom, top}), MODENT_LIST(), 1, 1, false},
        // The face deletion that makes the tool body comes with interactive recognition; until
        // then the request is refused after the engine recognised the sweep.
        {"one selected and one marked face", ListOf({bottom}), ListOf({top}), 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selection->Clear();
        selection->CopyFaces(c.selected);
        selection->AddMarkedFaces(c.marked);
        selection->SetFeatureType(17);
        document->m_bSweepFirstEndFaceAdjacency = c.firstFlag;
        document->m_bSweepSecondEndFaceAdjacency = c.secondFlag;
        CInteractiveFeature feature(document->GetInteractiveFeatureManager());
        // The request gets a variable of its own, so the fixture's body handle is not passed on
        // and the marker count below looks at the original faces.
        MOD_BODY working = body;
        feature.SetWorkingBody(working);
        EXPECT_EQ(feature.RecognizeSweep(), 0);
        EXPECT_TRUE(feature.GetFeatureList().IsEmpty());
        EXPECT_EQ(feature.GetBodyWithoutFeature().notNULL(), c.bodiesTaken);
        EXPECT_EQ(MarkedFaces(body), 0);
        EXPECT_EQ(document->GetSweepManager()->GetKeptSweep(), nullptr);
    }
}

TEST_F(InteractiveSweeps, CutSweepNeedsOneEndFaceEachOrShellFacesWithThePageOption) {
    CKVPropertyPageControls* page = CKVFeatureControls::GetInstance()->GetPropertyPageControls();
    struct Case {
        const char* name;
        int shellOption;
        MODENT_LIST selected;
        MODENT_LIST marked;
    };
    // With option 0 the first case lacks a marked end face, and with option 1 the second lacks
    // selected shell faces. The third has one face on each side and is refused for its geometry.
    const Case cases[] = {
        {"end faces, none marked", 0, ListOf({bottom}), MODENT_LIST()},
        {"shell faces, none selected", 1, MODENT_LIST(), ListOf({top})},
        {"end faces of a boss, not of a cut", 0, ListOf({bottom}), ListOf({top})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page->SetTypeSpecificOption(c.shellOption);
        selection->Clear();
        selection->CopyFaces(c.selected);
        selection->AddMarkedFaces(c.marked);
        selection->SetFeatureType(18);
        CInteractiveFeature feature(document->GetInteractiveFeatureManager());
        MOD_BODY working = body;
        feature.SetWorkingBody(working);
        EXPECT_EQ(feature.RecognizeCutSweep(), 0);
        EXPECT_TRUE(feature.GetFeatureList().IsEmpty());
        EXPECT_EQ(MarkedFaces(body), 0);
    }
    // The page controls come from a singleton that outlives the loop, so the option is put back
    // for later tests. The loop uses only non-fatal expectations, so a failed one still reaches
    // this line.
    page->SetTypeSpecificOption(0);
}

}  // namespace
