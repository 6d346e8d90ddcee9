// The interactive recognition driver on parts of the host stand-in: one request from each of
// its sources (the default page, the older page, the dialog and an edit-feature run) reaches
// the recogniser of its type and registers the feature; refused requests restore the part and
// tell why; the base feature of the selection and the face tests of the page's sequences.
#include "core/tests/InteractiveApiTestSupport.h"

#include "core/CKVFeatureControls.h"
#include "core/CKVPropertyPageControls.h"
#include "core/KVDebugVariables.h"
#include "core/KorvaxFuncEntryPoints.h"
#include "platform/classlib/CStringList.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "features/CIfrExtrudeFeature.h"
#include "features/CIfrFeature.h"
#include "features/CIfrLoftFeat.h"
#include "features/CIfrSweepFeat.h"
#include "features/KVFeature.h"
#include "feature_tree/CPFTreeMgr.h"
#include "modeler/PartLinks.h"
#include "platform/host/IPartDoc.h"
#include "platform/modeler/MILDefs.h"
#include "tests/support/DraftFixtures.h"
#include "platform/windows/MessageBox.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "ui/CZqApiUndoHandler.h"
#include "recognition/interactive/CIAFeat.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"
#include "tests/support/ChamFilFixtures.h"
#include "tests/support/Fixtures.h"
#include "tests/support/FormFixtures.h"
#include "tests/support/HostSessionSupport.h"
#include "tests/support/PatternFixtures.h"
#include "ui/CKVNewPropertyPage.h"
#include "ui/CPropertyPageDialog.h"
#include "verification/CEditFeatureRecognMgr.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using appcoretest::SameVolume;
using Ray = appcoretest::FacePick;

// The boss top lies at 0.02 + 0.015 = 0.035, centred at x = 0.05 and y = 0.04. The ray used by
// many tests, from (0.05, 0.04, 0.1) straight down, therefore meets the boss top first.
kernel::Shape BossOnBlock() { return testsupport::blockWithRectangularBoss(0.1, 0.08, 0.02, 0.04, 0.03, 0.015); }
// The hole runs through the middle of the plate. A ray that starts at (0.05, 0.04, 0.025) is on
// the hole's axis below the plate top at 0.03, so going along x it meets the cylinder wall.
kernel::Shape HoleInPlate() { return testsupport::plateWithThroughHole(0.1, 0.08, 0.03, 0.01); }
/// The front top edge rounded (5 mm) and the back top edge bevelled (4 mm).
kernel::Shape RoundAndBevel() { return testsupport::blockWithFilletedAndChamferedEdges(0.1, 0.06, 0.04, 0.005, 0.004); }

// The switch is a debug variable and not a member of the fixture, so it keeps its value until it
// is set back; the older-page case and TearDown both rely on this helper for that.
void SetOldPageSwitch(int value) { SetDebugVariable(L"KV_OLD_PROPERTY_PAGE", value); }
CKVPropertyPageControls* Page() { return CKVFeatureControls::GetInstance()->GetPropertyPageControls(); }

class InteractiveDriver : public appcoretest::InteractiveApiEnvironment {
protected:
    // The page switch and the static failure bubble outlive a test. Resetting them here also
    // covers a test body that a failed ASSERT ended before its own clean-up, and the base class
    // tears down last.
    void TearDown() override {
        SetOldPageSwitch(0);
        CInteractiveRecogMgr::s_LastFailureBubble = {};
        appcoretest::InteractiveApiEnvironment::TearDown();
    }

    /// Opens the part and makes its document as a command does, outside the API.
    KVDocument* OpenDocument(const kernel::Shape& shape, const std::wstring& title) {
        m_volume = OpenPart(shape, title);
        // Both API flags are cleared before createDoc, so the document is made on the command path
        // whatever an earlier step left in them.
        g_bNewApiDocument = 0;
        KVDocument::m_IsApiCall = 0;
        KVDocument* document = g_pKVApp->createDoc();
        // A document that cannot be made and one whose body cannot be initialised both come back
        // as null, so one ASSERT in the caller covers both failures.
        if (document == nullptr || document->InitBody() == 0) return nullptr;
        return document;
    }

    /// Picks the faces in the host and hands them to the shared selection set.
    void Pick(const std::vector<Ray>& rays) {
        // The host selection has to exist before it is read, because the shared set is filled from
        // the host and not from the rays themselves.
        Select(rays);
        ASSERT_EQ(g_pKVApp->GetSelectionSet()->ReadHostSelection(), 1);
    }

    // The volume of the part as imported, set by OpenDocument. Tests compare with it to see that a
    // refused request changed nothing, or that a created feature gave the part back.
    double m_volume = 0.0;
};

TEST_F(InteractiveDriver, EachRequestSourceReachesTheRecogniserOfItsTypeAndRegistersTheFeature) {
    // The type is the number the page or dialog uses for its kind (0 boss, 1 cut, 2 fillet, 3
    // chamfer in the rows below), while typeCode is the code the registered feature must carry.
    // The source is run after the pick and brings the type in through its own user interface.
    struct Case {
        const char* name;
        kernel::Shape (*shape)();
        std::vector<Ray> rays;
        int type;
        std::function<void(KVDocument&, int)> source;
        int typeCode;
    };
    // Picks reach the shared selection set before this source runs, so the default page needs
    // nothing but the type.
    const auto defaultPage = [](KVDocument&, int type) { Page()->SetFeatureType(type); };
    // The order matters here: the switch must be on before the page is shown, and the page must
    // exist before it can be given a type and faces.
    const auto oldPage = [](KVDocument& document, int type) {
        SetOldPageSwitch(1);
        ASSERT_EQ(document.GetInteractiveRecogMgr()->ShowPropertyManagerPage(), 1);
        CPropertyPageDialog* page = document.GetInteractiveRecogMgr()->GetOldPage();
        ASSERT_NE(page, nullptr);
        page->SetFeatureType(type);
        // The older page's first box is the host selection with its mark.
        MODENT_LIST faces;
        // The faces are copied out before the host selection and the shared set are cleared. After
        // that the page's first box is the only source of the selection, so the request cannot
        // succeed on leftovers of Pick.
        g_pKVApp->GetSelectionSet()->GetFaces(faces);
        document.ClearSelection2();
        g_pKVApp->GetSelectionSet()->Clear();
        ASSERT_EQ(page->SelectFirstBoxFaces(faces), 1);
        MODENT_LIST boxed;
        ASSERT_EQ(page->GetSelectedFaces(boxed), 1);
    };
    // Page mode 0 turns the request away from the property page to the dialog. The new dialog is
    // handed to the manager and is not deleted here; the mode is set back to 1 at the end of the
    // case.
    const auto dialog = [](KVDocument& document, int type) {
        g_pKVApp->SetPageMode(0);
        auto* iaDialog = new CIAFeat();
        iaDialog->SetFeatureType(type);
        document.GetInteractiveRecogMgr()->SetIAFeatDlg(iaDialog);
    };
    // The fillet ray aims at the middle of the round: its axis is at y = 0.005, z = 0.035, so the
    // point is about y = 0.0015, z = 0.0385, and the ray starts 0.01 further out in both
    // directions. The 4 mm bevel runs from (0.06, 0.036) to (0.056, 0.04), with its middle at
    // (0.058, 0.038).
    const Case cases[] = {
        {"default page, boss", BossOnBlock, {{0.05, 0.04, 0.1, 0, 0, -1}}, 0, defaultPage, KVFeatureBossExtrude},
        {"default page, cut", HoleInPlate, {{0.05, 0.04, 0.025, 1, 0, 0}}, 1, defaultPage, KVFeatureCutExtrude},
        {"older page, cut", HoleInPlate, {{0.05, 0.04, 0.025, 1, 0, 0}}, 1, oldPage, KVFeatureCutExtrude},
        {"dialog, boss", BossOnBlock, {{0.05, 0.04, 0.1, 0, 0, -1}}, 0, dialog, KVFeatureBossExtrude},
        {"default page, fillet", RoundAndBevel, {{0.05, 0.005 - 0.005 * std::sqrt(0.5) - 0.01,
                                                  0.035 + 0.005 * std::sqrt(0.5) + 0.01, 0, 1, -1}},
         2, defaultPage, KVFeatureFillet},
        {"default page, chamfer", RoundAndBevel, {{0.05, 0.058 + 0.01, 0.038 + 0.01, 0, -1, -1}}, 3, defaultPage,
         KVFeatureChamfer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The index of the case goes into the title, so each case opens a part under a name of its
        // own.
        KVDocument* document = OpenDocument(c.shape(), L"Source" + std::to_wstring(&c - cases));
        ASSERT_NE(document, nullptr);
        // The pick comes before the source, because the older page takes its faces from the shared
        // selection set that Pick fills.
        Pick(c.rays);
        c.source(*document, c.type);
        CInteractiveRecogMgr* manager = document->GetInteractiveRecogMgr();
        EXPECT_NE(manager->RecognizeInteractiveFeature(), 0);
        ASSERT_EQ(document->GetFeatureList().GetCount(), 1);
        auto* feature = static_cast<CInteractiveFeature*>(document->GetFeatureList().GetTail());
        EXPECT_EQ(feature->GetType(), c.typeCode);
        EXPECT_EQ(feature->m_bInteractivePass, 1);
        CInteractiveFeature* current = nullptr;
        // The manager's current feature must be the one at the end of the document's list; the two
        // are separate records of the same registration.
        manager->GetInteractiveFeatureManager()->GetCurrent(current);
        EXPECT_EQ(current, feature);
        // The part and the working body have lost the feature, and the undo list keeps the state.
        const double without = document->m_WorkingBody.volume();
        // Comparing with the imported volume shows that something was removed, and comparing
        // working body and host part shows that both lost the same amount.
        EXPECT_FALSE(SameVolume(m_volume, without));
        EXPECT_TRUE(SameVolume(without, testsupport::HostPartVolume(m_model)));
        MOD_BODY undone;
        ASSERT_EQ(document->GetLastBodyFromUndoList(undone), 1);
        EXPECT_TRUE(SameVolume(without, undone.volume()));
        // Created again, the feature gives back the imported part.
        document->m_pSavedListPosition = document->GetFeatureList().GetTailPosition();
        // The creation pass runs with the saved list position at the tail, which is the one
        // feature registered above.
        EXPECT_EQ(manager->CreateInteractiveFeaturesInModeller(), 1);
        EXPECT_TRUE(SameVolume(m_volume, testsupport::HostPartVolume(m_model)));
        // The older-page and dialog sources changed these two settings. They are put back before
        // the next case, which may come from another source, and the document is removed last.
        SetOldPageSwitch(0);
        g_pKVApp->SetPageMode(1);
        g_pKVApp->removeDoc();
    }
}

TEST_F(InteractiveDriver, ARefusedRequestLeavesThePartAndTellsWhy) {
    // The setUp function runs after the pick and the page type are in place, just before the
    // request, so it can switch off a feature of an otherwise complete request.
    struct Case {
        const char* name;
        int type;
        std::function<void()> setUp;
        int bubble;  ///< 1 the failure bubble, 0 none
        int link;    ///< the bubble's link kind
        const wchar_t* message;  ///< the message box text, or null
    };
    // The same boss top is picked in all the rows, so the type or the switch alone causes the
    // refusal. Three rows answer with the bubble; the disabled switch answers with a message box
    // and shows no bubble.
    const Case cases[] = {
        {"base flange: no recogniser", 13, [] {}, 1, 0, nullptr},
        {"loft: not recognised here", 20, [] {}, 1, 0, nullptr},
        {"cut on a boss face", 1, [] {}, 1, 2, nullptr},
        {"interactive recognition off", 0, [] { KVDocument::m_bRecognizeInteractiveFeatures = 0; }, 0, 0,
         L"Interactive Feature Recognition is Disabled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVDocument* document = OpenDocument(BossOnBlock(), L"Refused" + std::to_wstring(&c - cases));
        ASSERT_NE(document, nullptr);
        // The working body is compared with its own volume before the request, apart from the host
        // part, so a change to either of them is noticed.
        const double bodyBefore = document->m_WorkingBody.volume();
        Pick({{0.05, 0.04, 0.1, 0, 0, -1}});
        Page()->SetFeatureType(c.type);
        c.setUp();
        // Message box records and the last bubble are cleared right before the request, so what is
        // read afterwards belongs to this request and not to the opening of the part or an earlier
        // case.
        winplatform::ClearMessageBoxRecords();
        CInteractiveRecogMgr::s_LastFailureBubble = {};
        EXPECT_EQ(document->GetInteractiveRecogMgr()->RecognizeInteractiveFeature(), 0);
        EXPECT_EQ(document->GetFeatureList().GetCount(), 0);
        EXPECT_EQ(document->GetInteractiveFeatureManager()->GetCount(), 0);
        EXPECT_TRUE(SameVolume(m_volume, testsupport::HostPartVolume(m_model)));
        EXPECT_TRUE(SameVolume(bodyBefore, document->m_WorkingBody.volume()));
        const CInteractiveRecogMgr::FailureBubble& bubble = CInteractiveRecogMgr::s_LastFailureBubble;
        EXPECT_EQ(bubble.shown, c.bubble);
        if (c.bubble == 1) {
            EXPECT_EQ(bubble.linkKind, c.link);
            // The callback is set exactly when the link kind is 2: the cut on a boss face offers a
            // link that calls back, while the two types without a recogniser show a bubble with no
            // callback.
            EXPECT_EQ(bubble.callback == L"BubbleTipCallback", c.link == 2);
        }
        const auto boxes = winplatform::MessageBoxRecords();
        if (c.message != nullptr) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.message);
        }
        // The switch is static and the last row turned it off, so it is turned on again for the
        // requests that follow.
        KVDocument::m_bRecognizeInteractiveFeatures = 1;
        g_pKVApp->removeDoc();
    }
}

TEST_F(InteractiveDriver, AnEditRunRecognisesTheEditedFacesOnThePickBodyWithoutTheCommonList) {
    KVDocument* document = OpenDocument(BossOnBlock(), L"Edit");
    ASSERT_NE(document, nullptr);
    CComQIPtr<IPartDoc> part(m_model.p);
    CComPtr<IBody2> body;
    ASSERT_EQ(part->GetBody(&body), S_OK);
    // The pick body is taken from the host part, so the volume the working body must return to is
    // the imported one.
    document->m_PickBody = MOD_BODY(body.p);
    Pick({{0.05, 0.04, 0.1, 0, 0, -1}});
    // The edited faces are copied from the shared selection into the document before the edit flag
    // is set; an edit run is then started with its body and its faces both in place.
    g_pKVApp->GetSelectionSet()->GetFaces(document->m_EditFaces);
    CKVFeatureControls::GetInstance()->GetOperationControls()->SetDoingEditFeature(1);
    winplatform::ClearMessageBoxRecords();
    // The top face of a boss is no fillet, chamfer or hole: the edit fails with its message and
    // the working body goes back to the copy of the pick body.
    EXPECT_EQ(document->GetInteractiveRecogMgr()->RecognizeInteractiveFeature(), 0);
    EXPECT_EQ(document->GetFeatureList().GetCount(), 0);
    EXPECT_TRUE(SameVolume(m_volume, document->m_WorkingBody.volume()));
    const auto boxes = winplatform::MessageBoxRecords();
    EXPECT_EQ(boxes.size(), 1u);
    // The operation controls are shared by all documents through the single instance, so the edit
    // flag has to be cleared before another test makes an ordinary request.
    CKVFeatureControls::GetInstance()->GetOperationControls()->Reset();
    g_pKVApp->removeDoc();
}

TEST_F(InteractiveDriver, TheCreationPassOfAnEditRunOpensTheHostUndoRecordOfTheResize) {
    struct Case {
        const char* name;
        bool pickBody;
    };
    const Case cases[] = {{"with the edited part's body", true}, {"without a pick body", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring title = L"Resize" + std::to_wstring(&c - cases);
        KVDocument* document = OpenDocument(BossOnBlock(), title);
        ASSERT_NE(document, nullptr);
        Pick({{0.05, 0.04, 0.1, 0, 0, -1}});
        Page()->SetFeatureType(0);
        // The feature is recognised as an ordinary request first, with the edit flags still down,
        // so that there is something in the list for the creation pass to build.
        ASSERT_NE(document->GetInteractiveRecogMgr()->RecognizeInteractiveFeature(), 0);
        // After recognition the working body has lost the boss, and that body becomes the pick
        // body. In the other case the member is left as the new document has it, and no undo
        // record may be opened.
        if (c.pickBody) document->m_PickBody = document->m_WorkingBody;
        CKVKorvathModelDocOperationControls* controls = CKVFeatureControls::GetInstance()->GetOperationControls();
        // The two flags are raised only now, between recognition and creation, so only the
        // creation pass sees an edit run.
        controls->SetDoingEditFeature(1);
        controls->SetLocalEditRecognition(1);
        document->m_pSavedListPosition = document->GetFeatureList().GetTailPosition();
        EXPECT_EQ(document->GetInteractiveRecogMgr()->CreateInteractiveFeaturesInModeller(), 1);
        // Undo records and handler steps are looked up by document title in the host, which is why
        // the title is kept in a variable of its own.
        EXPECT_EQ(m_host.IsUndoRecordOpen(title), c.pickBody);
        EXPECT_EQ(controls->IsResizeUndoNamePending(), c.pickBody ? 1 : 0);
        // The undo step that gives the edited feature its body back is registered, and the
        // document keeps its handler with a copy of the pick body.
        EXPECT_EQ(m_host.UndoHandlerSteps(title),
                  c.pickBody ? std::vector<std::wstring>{L"KV Resize Feature"} : std::vector<std::wstring>{});
        EXPECT_EQ(document->m_pEditUndoHandler != nullptr, c.pickBody);
        // The check above does not stop the test when it fails, so the pointer is tested again
        // before it is used.
        if (c.pickBody && document->m_pEditUndoHandler != nullptr) {
            ASSERT_NE(document->m_pEditUndoHandler->GetBody(), nullptr);
            // Different pointers with equal volumes show that the handler holds a copy, so later
            // changes to the pick body leave the undo step's body as it was.
            EXPECT_NE(document->m_pEditUndoHandler->GetBody(), document->m_PickBody.data()) << "a copy is kept";
            EXPECT_TRUE(SameVolume(document->m_PickBody.volume(),
                                   MOD_BODY(document->m_pEditUndoHandler->GetBody()).volume()));
        }
        controls->Reset();
        g_pKVApp->removeDoc();
    }
}

/// The face of the body that holds the point; null when none does.
MOD_FACE FaceAt(const MOD_BODY& body, double x, double y, double z) {
    MODENT_LIST faces;
    body.all_faces(faces);
    // The first face in list order that holds the point is returned. A point on an edge belongs to
    // more than one face, so callers should give points inside the face they mean.
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.isOnFace(FRPosition(x, y, z), 0) == 1) return face;
    }
    return MOD_FACE();
}

TEST_F(InteractiveDriver, AnEditedFeatureIsRecognisedAgainFromItsFacesThroughTheStageMachine) {
    // An empty list of points means that the edit hands over no faces, and an empty order leaves
    // the default recognition order in force.
    struct Case {
        const char* name;
        std::vector<FRPosition> points;  ///< on the edited feature's faces
        int result;
        int editedType;  ///< the interactive type the edit gave
        int typeCode;    ///< the registered feature's type code, or 0 for none
        std::vector<const wchar_t*> order = {};  ///< the recognition order, the default when empty
    };
    // The plate is 0.01 thick and the pocket 0.005 deep, so the floor is at z = 0.01 - 0.005 =
    // 0.005; x and y are the pocket's centre.
    const std::vector<FRPosition> pocketFloor = {FRPosition(0.075, 0.03, 0.005)};
    // A recognised edit gives the interactive type 1, the cut. When no module succeeds the edited
    // type is 21 and nothing is registered.
    const Case cases[] = {
        {"the pocket's floor: a cut extrude", pocketFloor, 1, 1, KVFeatureCutExtrude},
        // The order decides which modules are tried: a boss is no cut.
        {"the pocket's floor with boss extrudes alone", pocketFloor, 0, 21, 0, {L"Boss Extrude"}},
        {"nothing selected: no module recognises anything", {}, 0, 21, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVDocument* document =
            OpenDocument(testsupport::plateWithHoleAndPocket(0.1, 0.06, 0.01, 0.005, 0.02, 0.02, 0.005),
                         L"EditRegion" + std::to_wstring(&c - cases));
        ASSERT_NE(document, nullptr);
        // The edit command hands over the edited feature's faces on the working body.
        for (const FRPosition& p : c.points) {
            // The faces are looked up on the working body and pushed straight into the document,
            // so the host selection plays no part in this test.
            const MOD_FACE face = FaceAt(document->m_WorkingBody, p[0], p[1], p[2]);
            ASSERT_TRUE(face.notNULL());
            document->m_EditFaces.push(face);
        }
        CKVKorvathModelDocOperationControls* controls = CKVFeatureControls::GetInstance()->GetOperationControls();
        controls->SetDoingEditFeature(1);
        CStringList defaultOrder;
        // The default order is read before it may be replaced, because the controls keep the order
        // beyond this case; it is written back in the clean-up below.
        CKVFeatureControls::GetInstance()->GetRecognitionOrder(defaultOrder);
        if (!c.order.empty()) {
            CStringList order;
            for (const wchar_t* name : c.order) order.AddTail(CString(name));
            CKVFeatureControls::GetInstance()->SetRecognitionOrder(order);
        }
        winplatform::ClearMessageBoxRecords();
        // The interactive stage of an edit run leads to the recognition of the edited region,
        // then to the creation of what it found.
        document->m_nStage = KvStageInteractive;
        // One call carries the run from the interactive stage to the wait stage. It returns 1 even
        // when the region is not recognised, so the outcome has to be read from the edit flag and
        // the edited type.
        EXPECT_EQ(document->ProcessNextStage(), 1);
        EXPECT_EQ(document->m_nStage, KvStageWait);
        EXPECT_EQ(CKVFeatureControls::GetInstance()->GetEditFeatureRecognized(), c.result);
        EXPECT_EQ(controls->GetEditedFeatureType(), c.editedType);
        if (c.typeCode != 0) {
            ASSERT_EQ(document->GetFeatureList().GetCount(), 1);
            auto* feature = static_cast<CInteractiveFeature*>(document->GetFeatureList().GetTail());
            EXPECT_EQ(feature->GetType(), c.typeCode);
            CInteractiveFeature* current = nullptr;
            document->GetInteractiveFeatureManager()->GetCurrent(current);
            EXPECT_EQ(current, feature);
            EXPECT_TRUE(winplatform::MessageBoxRecords().empty());
        } else {
            // A failed edit has to be visible in two ways: the feature list stays empty and
            // exactly one message box names the reason.
            EXPECT_EQ(document->GetFeatureList().GetCount(), 0);
            const auto boxes = winplatform::MessageBoxRecords();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, L"The edited feature could not be recognised again from its faces.");
        }
        // The edited part stands again as it was imported.
        EXPECT_TRUE(SameVolume(m_volume, testsupport::HostPartVolume(m_model)));
        CKVFeatureControls::GetInstance()->SetRecognitionOrder(defaultOrder);
        // Reset takes the edit flag down again, so the next case starts with controls that know of
        // no edit run.
        controls->Reset();
        g_pKVApp->removeDoc();
    }
}

TEST_F(InteractiveDriver, OnlyTheChamferModuleRefusesAnEditedSelectionBeforeTryingItUnlessChecksAreOn) {
    KVDocument* document = OpenDocument(HoleInPlate(), L"Modules");
    ASSERT_NE(document, nullptr);
    MODENT_LIST wall;
    // The hole has its axis at (0.05, 0.04) and a radius of 0.01, so x = 0.06 is on the wall, and
    // z = 0.015 is half the height of the plate. The point for the top lies near a corner, away
    // from the hole.
    wall.push(FaceAt(document->m_WorkingBody, 0.06, 0.04, 0.015));
    MODENT_LIST top;
    top.push(FaceAt(document->m_WorkingBody, 0.01, 0.01, 0.03));
    // FaceAt gives a null face when no face holds the point, and a list of null faces would make
    // the answers below meaningless.
    ASSERT_TRUE(MOD_FACE(wall[0]).notNULL() && MOD_FACE(top[0]).notNULL());
    using M = CEditFeatureRecognMgr;
    struct Case {
        const char* name;
        int checks;  ///< ENABLE_PERF_CHECKS
        const MODENT_LIST* faces;
        M::Module module;
        int fits;
    };
    // With the checks off, a hole is tried even on a plane, and only the chamfer row on the
    // cylinder is refused. With the checks on, the same hole request is refused, while an extrude
    // is accepted on the cylinder.
    const Case cases[] = {
        {"chamfer on a cylinder", 0, &wall, M::Chamfers, 0},
        {"chamfer on a plane", 0, &top, M::Chamfers, 1},
        {"hole on a plane, no checks", 0, &top, M::Holes, 1},
        {"hole on a plane, checks", 1, &top, M::Holes, 0},
        {"rib on a cylinder, checks", 1, &wall, M::Ribs, 0},
        {"revolve on a plane, checks", 1, &top, M::CutRevolves, 0},
        {"extrude, checks", 1, &wall, M::CutExtrudes, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The variable is written for each row, so no row depends on the setting of the one before
        // it.
        SetDebugVariable(L"ENABLE_PERF_CHECKS", c.checks);
        EXPECT_EQ(M::ModuleFitsSelection(c.module, *c.faces), c.fits);
    }
    SetDebugVariable(L"ENABLE_PERF_CHECKS", 0);
    // The module names of the recognition order, and a name of none.
    EXPECT_EQ(M::ModuleOfName(CString(L"Cut Extrude")), M::CutExtrudes);
    EXPECT_EQ(M::ModuleOfName(CString(L"Rib")), M::Ribs);
    EXPECT_EQ(M::ModuleOfName(CString(L"Sweep")), M::NoModule);
    g_pKVApp->removeDoc();
}

TEST_F(InteractiveDriver, RecogniseSimilarRepeatsTheFeatureOnEveryMatchingFaceSet) {
    struct Case {
        const char* name;
        int recognizeSimilar;
        int features;  ///< in the common list afterwards
    };
    const Case cases[] = {{"recognise similar on: one feature per pocket", 1, 3},
                          {"recognise similar off: the picked pocket alone", 0, 1}};
    // One pocket holds 0.01 * 0.01 * 0.005 = 5e-7. Removing a pocket fills it, so the bodies grow:
    // by 1.5e-6 with three features and by 5e-7 with one.
    constexpr double kPocket = 0.01 * 0.01 * 0.005;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three equal pockets in a row, 30 mm apart, centred at x = 20, 50 and 80 mm.
        KVDocument* document = OpenDocument(testsupport::plateWithPocketGrid(0.1, 0.06, 0.01, 1, 3, 0.03, 0.01, 0.005),
                                            L"Similar" + std::to_wstring(&c - cases));
        ASSERT_NE(document, nullptr);
        // As the interactive stage does: the part's body becomes the prepared body, whose faces
        // link to the working body's; the part stays the one the picks are made in.
        const int freshPart = KVDocument::m_bCreateFreshPartDocument;
        // The switch is static, so it is turned off only for the preparation and restored straight
        // after. With it off, the prepared body goes into the part that is already open.
        KVDocument::m_bCreateFreshPartDocument = 0;
        ASSERT_EQ(document->PreparePartForIFR(), 1);
        KVDocument::m_bCreateFreshPartDocument = freshPart;
        // The host keeps the links the prepared body's faces carry through the feature that
        // puts it in place: the part's faces link to the working body's sources.
        CComQIPtr<IPartDoc> part(m_model.p);
        CComPtr<IBody2> partBody;
        ASSERT_EQ(part->GetBody(&partBody), S_OK);
        MODENT_LIST partFaces;
        MOD_BODY(partBody.p).all_faces(partFaces);
        ASSERT_GT(partFaces.num_ents(), 0);
        // Each face of the part is matched by position: a point on it is looked up on the working
        // body, and both faces must then lead to the same link face. The lookup works because the
        // two bodies lie in the same place.
        for (int i = 0; i < partFaces.num_ents(); ++i) {
            const MOD_FACE face(partFaces[i]);
            const FRPosition p = face.getPointOnFace();
            const MOD_FACE working = FaceAt(document->m_WorkingBody, p[0], p[1], p[2]);
            ASSERT_TRUE(working.notNULL());
            EXPECT_TRUE(GetPartLinkFace(face).notNULL());
            EXPECT_EQ(GetPartLinkFace(face), GetPartLinkFace(working));
        }
        // The ray goes down into the first pocket, at x = 0.02, and meets its floor. The other two
        // pockets can enter the list only through the search for similar faces.
        Pick({{0.02, 0.03, 0.05, 0, 0, -1}});
        Page()->SetFeatureType(1);
        Page()->SetRecognizeSimilar(c.recognizeSimilar);
        CInteractiveRecogMgr* manager = document->GetInteractiveRecogMgr();
        EXPECT_NE(manager->RecognizeInteractiveFeature(), 0);
        ASSERT_EQ(document->GetFeatureList().GetCount(), c.features);
        // GetNext returns the current feature and moves the position on, so the loop ends when the
        // position becomes null.
        for (POSITION at = document->GetFeatureList().GetHeadPosition(); at != nullptr;) {
            auto* feature = static_cast<CInteractiveFeature*>(document->GetFeatureList().GetNext(at));
            EXPECT_EQ(feature->GetType(), KVFeatureCutExtrude);
            EXPECT_EQ(feature->m_bInteractivePass, 1);
        }
        // Each feature found by similarity is registered with the manager as well, so its count
        // matches the document's list and not the single pick.
        EXPECT_EQ(manager->GetInteractiveFeatureManager()->GetCount(), c.features);
        // The working body and the part have lost every recognised pocket.
        EXPECT_TRUE(SameVolume(m_volume + c.features * kPocket, document->m_WorkingBody.volume()));
        EXPECT_TRUE(SameVolume(m_volume + c.features * kPocket, testsupport::HostPartVolume(m_model)));
        // Created again, the features give back the imported part.
        document->m_pSavedListPosition = document->GetFeatureList().GetTailPosition();
        EXPECT_EQ(manager->CreateInteractiveFeaturesInModeller(), 1);
        EXPECT_TRUE(SameVolume(m_volume, testsupport::HostPartVolume(m_model)));
        // The option stays on the shared page after the document is gone, so it is cleared for the
        // tests that follow.
        Page()->SetRecognizeSimilar(0);
        g_pKVApp->removeDoc();
    }
}

TEST_F(InteractiveDriver, FacesAlongADirectionAreTakenWithinTheAngularTolerance) {
    KVDocument* document = OpenDocument(BossOnBlock(), L"Along");
    ASSERT_NE(document, nullptr);
    CInteractiveRecogMgr* manager = document->GetInteractiveRecogMgr();
    // No face is picked and no type is set: the collection takes its faces from the document's
    // body and depends only on the direction given.
    struct Case {
        const char* name;
        FRVector direction;
        int count;
    };
    // The block's top and bottom and the boss's top; the four walls across x (block and boss).
    const Case cases[] = {
        {"up", FRVector(0, 0, 1), 3},
        {"down, not of unit length", FRVector(0, 0, -2), 3},
        // A direction taken from a face normal is parallel only within the angular tolerance:
        // the exact comparison with 1 found nothing here.
        {"up, off by a little", FRVector(1e-5, -1e-5, 1), 3},
        {"along x", FRVector(1, 0, 0), 4},
        {"diagonal", FRVector(1, 1, 0), 0},
    };
    // Up and down give the same three faces, so neither the sense nor the length of the direction
    // matters. The direction off by 1e-5 in x and y leans by about 1.4e-5 rad, which makes its
    // cosine fall short of 1 by about 1e-10.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MODENT_LIST faces;
        manager->CollectFacesWithNormalAlong(c.direction, faces);
        EXPECT_EQ(faces.num_ents(), c.count);
    }
    g_pKVApp->removeDoc();
}

TEST_F(InteractiveDriver, NeighbourTestsTellConcaveTangentAndSquareNeighbours) {
    struct Case {
        const char* name;
        kernel::Shape (*shape)();
        FRPosition point;
        int beyondLimit;
        int perpendicular;
    };
    // The boss top and the block top both have square neighbours and differ only in the foot of
    // the boss, a concave edge, which sets the first flag. Tangent rounds set neither flag: they
    // are not concave and do not stand square to the face.
    const Case cases[] = {
        {"boss top: convex square edges", BossOnBlock, FRPosition(0.05, 0.04, 0.035), 0, 1},
        {"block top round the boss: concave edges", BossOnBlock, FRPosition(0.01, 0.01, 0.02), 1, 1},
        {"hole wall: no plane", HoleInPlate, FRPosition(0.04, 0.04, 0.015), 0, 1},
        {"top of a block with rounded corners: tangent neighbours",
         [] { return testsupport::blockWithFilletedTopEdges(0.06, 0.04, 0.02, 0.005); }, FRPosition(0.03, 0.02, 0.02), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVDocument* document = OpenDocument(c.shape(), L"Neighbours" + std::to_wstring(&c - cases));
        ASSERT_NE(document, nullptr);
        // The neighbour tests read the edges around this one face, so the point decides the case.
        // On BossOnBlock, z = 0.035 is the boss top and z = 0.02 the block top around it.
        const MOD_FACE face = FaceAt(document->m_WorkingBody, c.point[0], c.point[1], c.point[2]);
        ASSERT_TRUE(face.notNULL());
        CInteractiveRecogMgr* manager = document->GetInteractiveRecogMgr();
        EXPECT_EQ(manager->HasAdjacentFaceBeyondAngleLimit(face), c.beyondLimit);
        // The perpendicular test is asked only of plane faces, so the value given for the hole
        // wall is not compared.
        if (face.surf_type() == MIL_PLANE) {
            EXPECT_EQ(manager->AreAdjacentFacesPerpendicular(face), c.perpendicular);
        }
        g_pKVApp->removeDoc();
    }
}

TEST_F(InteractiveDriver, DraftAnglesAreCollectedOncePerAngleAndNeverNearZero) {
    KVDocument* document = OpenDocument(testsupport::blockWithTwoDraftAngles(0.06, 0.04, 0.02, 0.1, 0.2), L"Drafts");
    ASSERT_NE(document, nullptr);
    CInteractiveRecogMgr* manager = document->GetInteractiveRecogMgr();
    const MOD_FACE bottom = FaceAt(document->m_WorkingBody, 0.02, 0.02, 0.0);
    ASSERT_TRUE(bottom.notNULL());
    MODENT_LIST neighbours;
    // The neighbours come from the bottom itself, so each of them shares an edge with it, which an
    // angle between the two faces requires.
    bottom.get_adjacent_faces(neighbours, nullptr, nullptr);
    // Each neighbour twice: a repeated angle is not taken again.
    MODENT_LIST twice = neighbours;
    twice.add(neighbours);
    for (int i = 0; i < neighbours.num_ents(); ++i) twice.push(neighbours[i]);
    std::vector<double> angles;
    manager->CollectDraftAngles(bottom, twice, angles);
    ASSERT_EQ(angles.size(), 2u);
    // Sizes are compared in sorted order, because neither the sign of a draft angle nor the order
    // in which the walls are visited is part of what this test fixes.
    std::vector<double> sizes = {std::fabs(angles[0]), std::fabs(angles[1])};
    std::sort(sizes.begin(), sizes.end());
    EXPECT_NEAR(sizes[0], 0.1, 1e-6);
    EXPECT_NEAR(sizes[1], 0.2, 1e-6);
    // An angle counts as present when it is within the kernel's tolerance of an entry, half of
    // that tolerance here. The value 0.15 lies midway between the two drafts and matches neither.
    EXPECT_EQ(manager->IsAngleInList(angles[0] + FR_KERN_RESABS / 2, angles), 1);
    EXPECT_EQ(manager->IsAngleInList(0.15, angles), 0);
    // A face that shares no edge with the bottom meets it at no angle.
    const MOD_FACE top = FaceAt(document->m_WorkingBody, 0.02, 0.02, 0.02);
    ASSERT_TRUE(top.notNULL());
    // Zero is the answer for faces that do not meet, so a caller cannot tell it from a neighbour
    // without draft.
    EXPECT_EQ(manager->DraftAngleBetween(bottom, top), 0.0);
    // Each drafted wall alone meets the bottom at its angle.
    for (double angle : angles) {
        // The angle is passed as it was collected, with its sign, and a fresh list is used for
        // each so that the count belongs to that angle alone.
        MODENT_LIST walls;
        manager->CollectAdjacentFacesAtAngle(bottom, angle, walls);
        EXPECT_EQ(walls.num_ents(), 1);
    }
    g_pKVApp->removeDoc();
}

TEST_F(InteractiveDriver, TheBaseFeatureOfTheSelectionIsTriedForItsKindsAfterTheSweepEndFaceCheck) {
    // Besides the result, a row states the two sweep flags of the document, which show how far the
    // end-face check went.
    struct Case {
        const char* name;
        int type;
        bool marked;  ///< the bottom face picked as the marked face too
        int result;
        int firstAdjacency;
        int endFacesChecked;
    };
    // Of the four rows only the sweep has its end faces checked. The cut sweep has both faces too,
    // yet it clears the adjacency flag, checks nothing and gives no base feature; the chamfer
    // leaves the flag at 1.
    const Case cases[] = {
        {"boss extrude of the whole block", 0, false, 1, 1, 0},
        {"sweep between two end faces that meet their neighbours", 17, true, 1, 1, 1},
        {"cut sweep: recorded only", 18, true, 0, 0, 0},
        {"chamfer: no base feature", 3, false, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVDocument* document = OpenDocument(testsupport::cube(0.02), L"Base" + std::to_wstring(&c - cases));
        ASSERT_NE(document, nullptr);
        // The first ray comes down on the cube's top at z = 0.02. The marked one starts below the
        // cube and goes up to the bottom face, so the two picks are opposite ends of the block.
        std::vector<Ray> rays = {{0.01, 0.01, 0.05, 0, 0, -1}};
        if (c.marked) rays.push_back({0.01, 0.01, -0.05, 0, 0, 1, true});
        Pick(rays);
        // The type is given to the selection set after the pick and not to the page, because the
        // request under test starts from the selection.
        g_pKVApp->GetSelectionSet()->SetFeatureType(c.type);
        CInteractiveRecogMgr* manager = document->GetInteractiveRecogMgr();
        EXPECT_EQ(manager->RecognizeBaseFeatureFromSelection(), c.result);
        // The flag must be down again after the call whether or not a base feature was found.
        EXPECT_EQ(manager->m_bSelectionRecognition, 0);
        EXPECT_EQ(document->m_bSweepFirstEndFaceAdjacency, c.firstAdjacency);
        EXPECT_EQ(document->m_bSweepEndFacesChecked, c.endFacesChecked);
        EXPECT_EQ(document->m_BaseFeatureList.IsEmpty() ? 0 : 1, c.result);
        if (c.result == 1) {
            auto* base = dynamic_cast<CIfrFeature*>(document->m_BaseFeatureList.GetTail());
            ASSERT_NE(base, nullptr);
            // The flag starts at 0, so the value 1 can only have been written by the feature.
            int flag = 0;
            base->GetBaseFlag(flag);
            EXPECT_EQ(flag, 1);
        }
        g_pKVApp->removeDoc();
    }
}

TEST_F(InteractiveDriver, ASweepOrLoftIsTheBaseFeatureOfItsEndFacesOnlyWhenItIsTheWholeBody) {
    // The result is compared twice, with the return value and with the length of the base feature
    // list, so a refused body must leave the list empty.
    struct Case {
        const char* name;
        kernel::Shape (*shape)();
        int type;
        std::vector<Ray> rays;  ///< the selected face, then the marked one
        int result;
        bool (*isItsKind)(CObject*);
    };
    // The lambdas capture nothing, so they convert to the plain function pointer in the table. The
    // refused row has a null pointer there, which is not called because its result is 0.
    const auto isSweep = [](CObject* feature) { return dynamic_cast<CIfrSweepFeat*>(feature) != nullptr; };
    const auto isLoft = [](CObject* feature) { return dynamic_cast<CIfrLoftFeat*>(feature) != nullptr; };
    // The ends of a quarter bend stand square to each other, so one ray runs along y and the other
    // along x, both at half of the height 0.008. The ends of the loft face each other and are met
    // from below and above. In the last row the marked ray lands far from the bar, on the plate.
    const Case cases[] = {
        {"a bar bent round a quarter turn: a sweep",
         [] { return testsupport::curvedBar(0.03, 0.01, 0.008, M_PI / 2); },
         17,
         {{0.035, -1.0, 0.004, 0, 1, 0}, {-1.0, 0.035, 0.004, 1, 0, 0, true}},
         1,
         isSweep},
        {"a square tapering to a smaller square: a loft",
         [] { return testsupport::ruledSquareLoft(0.04, 0.02, 0.03, 0.0); },
         20,
         {{0.0, 0.0, -1.0, 0, 0, 1}, {0.0, 0.0, 1.0, 0, 0, -1, true}},
         1,
         isLoft},
        // The bar's sweep leaves the plate out: as the base feature the plate would be lost.
        {"a bar standing on a plate",
         [] {
             return testsupport::plateWithSlantedBars(0.12, 0.06, 0.01, 0.01, 0.008, 0.006, 0.002, 0.012,
                                                      {{0.02, 0.02}});
         },
         17,
         {{0.031, 0.026, 1.0, 0, 0, -1}, {0.1, 0.05, 1.0, 0, 0, -1, true}},
         0,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVDocument* document = OpenDocument(c.shape(), L"Swept" + std::to_wstring(&c - cases));
        ASSERT_NE(document, nullptr);
        Pick(c.rays);
        g_pKVApp->GetSelectionSet()->SetFeatureType(c.type);
        CInteractiveRecogMgr* manager = document->GetInteractiveRecogMgr();
        EXPECT_EQ(manager->RecognizeBaseFeatureFromSelection(), c.result);
        ASSERT_EQ(document->m_BaseFeatureList.GetCount(), c.result);
        if (c.result == 1) {
            EXPECT_TRUE(c.isItsKind(document->m_BaseFeatureList.GetTail()));
        }
        g_pKVApp->removeDoc();
    }
}

TEST_F(InteractiveDriver, AFeatureSolidIsRecognisedAgainAsTheKindAsked) {
    KVDocument* document = OpenDocument(testsupport::cube(0.02), L"Again");
    ASSERT_NE(document, nullptr);
    CInteractiveFeature feature(document->GetInteractiveFeatureManager());
    // The feature gets a copy, so its solid and the working body that is also passed to the call
    // are separate bodies.
    feature.SetFeatureSolid(document->m_WorkingBody.copy());
    // The list stays empty in all the rows, so the two extrudes are recognised without any face
    // being given.
    MODENT_LIST faces;
    struct Case {
        const char* name;
        KVFeature* feature;
        int kind;
        int result;
        bool boss;
        bool cut;
    };
    // The same cube becomes a boss or a cut by the kind asked for alone. An unsupported kind and a
    // null feature both give 0.
    const Case cases[] = {
        {"boss extrude", &feature, KVFeatureBossExtrude, 1, true, false},
        {"cut extrude", &feature, KVFeatureCutExtrude, 1, false, true},
        {"a revolve is no kind of re-recognition", &feature, KVFeatureBossRevolve, 0, false, false},
        {"no feature", nullptr, KVFeatureBossExtrude, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The output starts as null and stays null when the call is refused, so both casts fail as
        // expected. On success the caller owns the object and deletes it; deleting null does
        // nothing.
        CObject* out = nullptr;
        EXPECT_EQ(RerecognizeFeatureAsKind(c.feature, faces, document->m_WorkingBody, c.kind, out), c.result);
        EXPECT_EQ(dynamic_cast<CIfrBossExtrudeFeature*>(out) != nullptr, c.boss);
        EXPECT_EQ(dynamic_cast<CIfrCutExtrudeFeature*>(out) != nullptr, c.cut);
        delete out;
    }
    g_pKVApp->removeDoc();
}

TEST_F(InteractiveDriver, TheFilletChainFacesOfRoundsAreTheFacesOfTheirChains) {
    // The middle of a round is off both neighbouring faces by the radius times 1 - 0.7071, here
    // about 0.00146. For a rounded top edge at y = 0 the point is therefore (x, s, 0.02 - s).
    const double s = 0.005 * (1.0 - std::sqrt(0.5));  // a round of radius 0.005 half-way round
    struct Case {
        const char* name;
        kernel::Shape (*shape)();
        std::vector<FRPosition> candidates;
        int touched;
        int all;
    };
    // One candidate on the rounded top gives all four rounds of the chain and nothing in touched.
    // Two separate rounds appear in both lists. The plain face is in touched alone, since there is
    // no chain to fill the other list.
    const Case cases[] = {
        // The four rounds of the top meet at its corners: one chain, which all holds.
        {"one round of a top rounded all round",
         [] { return testsupport::blockWithFilletedTopEdges(0.06, 0.04, 0.02, 0.005); },
         {FRPosition(0.03, s, 0.02 - s)}, 0, 4},
        // Each upright round is a chain of its own: the candidates are what there is.
        {"two rounds apart", [] { return testsupport::filletedBlock(0.1, 0.06, 0.04, 0.005); },
         {FRPosition(s, s, 0.02), FRPosition(0.1 - s, s, 0.02)}, 2, 2},
        {"no round", [] { return testsupport::cube(0.02); }, {FRPosition(0.01, 0.01, 0.02)}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVDocument* document = OpenDocument(c.shape(), L"Chains" + std::to_wstring(&c - cases));
        ASSERT_NE(document, nullptr);
        MODENT_LIST candidates;
        for (const FRPosition& p : c.candidates) {
            const MOD_FACE face = FaceAt(document->m_WorkingBody, p.x(), p.y(), p.z());
            ASSERT_TRUE(face.notNULL());
            candidates.add(face);
        }
        MODENT_LIST touched;
        MODENT_LIST all;
        // The call returns 1 even when there is no round at all, so a caller has to look at the
        // lists and not at the result.
        EXPECT_EQ(CollectFilletChainFaces(candidates, touched, all), 1);
        EXPECT_EQ(touched.num_ents(), c.touched);
        EXPECT_EQ(all.num_ents(), c.all);
        g_pKVApp->removeDoc();
    }
}

TEST_F(InteractiveDriver, APointPickAsksForAFilletOfTheRoundsOrTriesEveryNeighbour) {
    // The type and the faces are what the request leaves behind on the page and in the selection
    // set, not what was picked: the pick is a single marked ray on the top face.
    struct Case {
        const char* name;
        kernel::Shape (*shape)();
        Ray picked;
        int type;   ///< the page's type afterwards
        int faces;  ///< the request's faces
        int recognised;  ///< the fillet of the rounds is recognised and listed
    };
    // The rounded top is surrounded by four rounds, so the request turns into a fillet and the
    // type goes from 0 to 2. The boss top has four square walls instead, so the type stays at 0
    // and nothing is registered.
    const Case cases[] = {
        {"the rounds about the top", [] { return testsupport::blockWithFilletedTopEdges(0.06, 0.04, 0.02, 0.005); },
         {0.03, 0.02, 0.05, 0, 0, -1, true}, 2, 4, 1},
        // No round about the boss's top: every neighbour is tried, and the type stays.
        {"no rounds", BossOnBlock, {0.05, 0.04, 0.1, 0, 0, -1, true}, 0, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVDocument* document = OpenDocument(c.shape(), L"PointPick" + std::to_wstring(&c - cases));
        ASSERT_NE(document, nullptr);
        Pick({c.picked});
        // The page starts as a boss request, so a type of 2 afterwards can only come from the
        // rounds that were found.
        Page()->SetFeatureType(0);
        Page()->SetPointSelectionOption(1);
        CInteractiveRecogMgr::s_LastFailureBubble = {};
        // The rounds make one fillet; no neighbour of the boss's top meets it at a draft: that
        // sequence fails and says so once.
        EXPECT_EQ(document->GetInteractiveRecogMgr()->RecognizeInteractiveFeature(), c.recognised);
        EXPECT_EQ(Page()->GetFeatureType(), c.type);
        MODENT_LIST faces;
        // The set now holds the neighbours in place of the picked face: four rounds in one case,
        // four walls of the boss in the other.
        g_pKVApp->GetSelectionSet()->GetFaces(faces);
        EXPECT_EQ(faces.num_ents(), c.faces);
        EXPECT_EQ(document->GetFeatureList().GetCount(), c.recognised);
        if (c.recognised == 1) {
            EXPECT_EQ(static_cast<KVFeature*>(document->GetFeatureList().GetTail())->GetType(), KVFeatureFillet);
        }
        // Exactly one of the two results must show: a listed fillet with no bubble, or a bubble
        // with nothing listed.
        EXPECT_EQ(CInteractiveRecogMgr::s_LastFailureBubble.shown, 1 - c.recognised);
        // The option belongs to the shared page, so it is switched off again before the next case
        // or test uses that page.
        Page()->SetPointSelectionOption(0);
        g_pKVApp->removeDoc();
    }
}

}  // namespace
