// The recognition of an edited feature's faces run by the document's stage machine: extrudes
// named by all their faces with no end face marked, faces recognised one feature after the
// other around a single face, and an edge flange edited by its wall face.
#include "core/tests/InteractiveApiTestSupport.h"

#include "core/CKVFeatureControls.h"
#include "core/CResourceSwitch.h"
#include "core/KVDebugVariables.h"
#include "document/KVDocument.h"
#include "modeler/PartLinks.h"
#include "features/CIfrCflChamferFeature.h"
#include "features/CflFilletFeatureVR.h"
#include "features/IfrCflFilletFeature.h"
#include "features/KVFeature.h"
#include "platform/classlib/CStringList.h"
#include "platform/classlib/ModalDriver.h"
#include "platform/classlib/UserInput.h"
#include "platform/windows/MessageBox.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"
#include "recognition/sheetmetal/CIfrSheetMetalEdgeFlange.h"
#include "tests/support/Fixtures.h"
#include "tests/support/FormFixtures.h"
#include "tests/support/PatternFixtures.h"
#include "tests/support/HostSessionSupport.h"
#include "verification/CEFPromptHandler.h"
#include "verification/CEditFeatureRecognMgr.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using appcoretest::SameVolume;

CKVKorvathModelDocOperationControls* OperationControls() {
    return CKVFeatureControls::GetInstance()->GetOperationControls();
}

/// The face of the body that holds the point; null when none does.
MOD_FACE FaceAt(const MOD_BODY& body, const FRPosition& p) {
    MODENT_LIST faces;
    body.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.isOnFace(p, 0) == 1) return face;
    }
    return MOD_FACE();
}

/// The number of the body's faces that link to a face of the part.
int LinkedFaceCount(const MOD_BODY& body) {
    MODENT_LIST faces;
    body.all_faces(faces);
    int count = 0;
    for (int i = 0; i < faces.num_ents(); ++i)
        if (GetPartLinkFace(MOD_FACE(faces[i])).notNULL()) ++count;
    return count;
}

/// Keeps the local-recognition prompt setting and its remembered answer, setting others if
/// given, and puts the kept ones back when it goes.
class KeptPrompt {
public:
    explicit KeptPrompt(CKVFeatureControls& options)
        : m_options(options),
          m_prompt(options.GetEFLocalRecognitionPrompt()),
          m_answer(options.GetEFLocalRecognitionPromptOption()) {}
    KeptPrompt(CKVFeatureControls& options, int prompt, int answer) : KeptPrompt(options) {
        options.SetEFLocalRecognitionPrompt(prompt);
        options.SetEFLocalRecognitionPromptOption(answer);
    }
    KeptPrompt(const KeptPrompt&) = delete;
    KeptPrompt& operator=(const KeptPrompt&) = delete;
    ~KeptPrompt() {
        m_options.SetEFLocalRecognitionPrompt(m_prompt);
        m_options.SetEFLocalRecognitionPromptOption(m_answer);
    }

private:
    CKVFeatureControls& m_options;
    int m_prompt;
    int m_answer;
};

class EditFeatureRecognition : public appcoretest::InteractiveApiEnvironment {
protected:
    void TearDown() override {
        CKVFeatureControls::GetInstance()->SetRecognitionOrder(m_defaultOrder);
        OperationControls()->Reset();
        appcoretest::InteractiveApiEnvironment::TearDown();
    }

    /// Opens the part and makes its document as the edit command finds it.
    KVDocument* OpenDocument(const kernel::Shape& shape, const std::wstring& title) {
        m_volume = OpenPart(shape, title);
        g_bNewApiDocument = 0;
        KVDocument::m_IsApiCall = 0;
        KVDocument* document = g_pKVApp->createDoc();
        if (document == nullptr || document->InitBody() == 0) return nullptr;
        CKVFeatureControls::GetInstance()->GetRecognitionOrder(m_defaultOrder);
        return document;
    }

    /// Hands the faces at the points to the edit as the edited feature's faces.
    bool SetEditedFaces(KVDocument& document, const std::vector<FRPosition>& points) {
        for (const FRPosition& p : points) {
            const MOD_FACE face = FaceAt(document.m_WorkingBody, p);
            if (face.isNULL()) return false;
            document.m_EditFaces.push(face);
        }
        return true;
    }

    void SetOrder(const std::vector<const wchar_t*>& names) {
        if (names.empty()) return;
        CStringList order;
        for (const wchar_t* name : names) order.AddTail(CString(name));
        CKVFeatureControls::GetInstance()->SetRecognitionOrder(order);
    }

    /// The edit's recognition stage, as the interactive stage of an edit run leads to it.
    static void RunEditStages(KVDocument& document) {
        OperationControls()->SetDoingEditFeature(1);
        winplatform::ClearMessageBoxRecords();
        document.m_nStage = KvStageInteractive;
        EXPECT_EQ(document.ProcessNextStage(), 1);
        EXPECT_EQ(document.m_nStage, KvStageWait);
    }

    double m_volume = 0.0;
    CStringList m_defaultOrder;
};

TEST_F(EditFeatureRecognition, AnExtrudeNamedByAllItsFacesFindsItsEndFaceItself) {
    struct Case {
        const char* name;
        kernel::Shape (*shape)();
        std::vector<FRPosition> points;  ///< on the edited feature's faces
        int result;
        int typeCode;  ///< of the registered feature, 0 for none
        std::vector<const wchar_t*> order = {};
    };
    const auto pocket = [] { return testsupport::plateWithHoleAndPocket(0.1, 0.06, 0.01, 0.005, 0.02, 0.02, 0.005); };
    const auto boss = [] { return testsupport::blockWithRectangularBoss(0.1, 0.08, 0.02, 0.04, 0.03, 0.015); };
    const std::vector<FRPosition> pocketFaces = {FRPosition(0.075, 0.03, 0.005), FRPosition(0.065, 0.03, 0.0075),
                                                 FRPosition(0.085, 0.03, 0.0075), FRPosition(0.075, 0.02, 0.0075),
                                                 FRPosition(0.075, 0.04, 0.0075)};
    const std::vector<FRPosition> bossFaces = {FRPosition(0.05, 0.04, 0.035), FRPosition(0.03, 0.04, 0.0275),
                                               FRPosition(0.07, 0.04, 0.0275), FRPosition(0.05, 0.025, 0.0275),
                                               FRPosition(0.05, 0.055, 0.0275)};
    const Case cases[] = {
        {"a pocket's floor and walls: a cut extrude", pocket, pocketFaces, 1, KVFeatureCutExtrude},
        {"a boss's top and walls: a boss extrude", boss, bossFaces, 1, KVFeatureBossExtrude, {L"Boss Extrude"}},
        // The walls alone leave no face whose neighbours were all given: no cap, no end face.
        {"a pocket's walls without its floor", pocket,
         {pocketFaces[1], pocketFaces[2], pocketFaces[3], pocketFaces[4]}, 0, 0},
        // A boss asked of a pocket's faces: the face recogniser sees the volume grow the wrong way.
        {"a pocket's faces with boss extrudes alone", pocket, pocketFaces, 0, 0, {L"Boss Extrude"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVDocument* document = OpenDocument(c.shape(), L"EndFace" + std::to_wstring(&c - cases));
        ASSERT_NE(document, nullptr);
        ASSERT_TRUE(SetEditedFaces(*document, c.points));
        SetOrder(c.order);
        RunEditStages(*document);
        EXPECT_EQ(CKVFeatureControls::GetInstance()->GetEditFeatureRecognized(), c.result);
        if (c.typeCode != 0) {
            ASSERT_EQ(document->GetFeatureList().GetCount(), 1);
            auto* feature = static_cast<CInteractiveFeature*>(document->GetFeatureList().GetTail());
            EXPECT_EQ(feature->GetType(), c.typeCode);
            EXPECT_TRUE(winplatform::MessageBoxRecords().empty());
        } else {
            EXPECT_EQ(document->GetFeatureList().GetCount(), 0);
            EXPECT_EQ(winplatform::MessageBoxRecords().size(), 1u);
        }
        // Recognised and created again, the edited part is the imported part.
        EXPECT_TRUE(SameVolume(m_volume, testsupport::HostPartVolume(m_model)));
        CKVFeatureControls::GetInstance()->SetRecognitionOrder(m_defaultOrder);
        OperationControls()->Reset();
        g_pKVApp->removeDoc();
    }
}

// The host's progress bar steps through the recognition order while the modules run, one position
// per entry until a module recognises the faces, and is set to its end and ended with the run,
// whatever way the run ends. Local recognition starts it again over its own steps. A position the
// host refuses ends the walk over the modules.
TEST_F(EditFeatureRecognition, TheEditsRecognitionShowsTheHostsProgressBarAndEndsIt) {
    struct Case {
        const char* name;
        bool local;          ///< one face of the holed plate, recognised locally by the answer given before
        int moduleNames;     ///< KV_DIRECT_EDIT_MODULE_PROGRESS
        bool refused;        ///< the host refuses the first position
        int result;
        int starts;
    };
    const Case cases[] = {
        {"the modules find a cut extrude", false, 0, false, 1, 1},
        {"with the module names in the title", false, 1, false, 1, 1},
        {"a refused position: no module runs", false, 0, true, 0, 1},
        {"local recognition starts the bar again", true, 0, false, 1, 2},
    };
    const std::vector<FRPosition> pocketFaces = {FRPosition(0.075, 0.03, 0.005), FRPosition(0.065, 0.03, 0.0075),
                                                 FRPosition(0.085, 0.03, 0.0075), FRPosition(0.075, 0.02, 0.0075),
                                                 FRPosition(0.075, 0.04, 0.0075)};
    CKVFeatureControls* options = CKVFeatureControls::GetInstance();
    const KeptPrompt kept(*options);
    CString title;
    {
        CResourceSwitch resources;
        ASSERT_TRUE(title.LoadString(33306));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVDocument* document =
            c.local ? OpenDocument(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.01), L"Progress" + std::to_wstring(&c - cases))
                    : OpenDocument(testsupport::plateWithHoleAndPocket(0.1, 0.06, 0.01, 0.005, 0.02, 0.02, 0.005),
                                   L"Progress" + std::to_wstring(&c - cases));
        ASSERT_NE(document, nullptr);
        ASSERT_TRUE(SetEditedFaces(*document, c.local ? std::vector<FRPosition>{FRPosition(0.01, 0.01, 0.01)} : pocketFaces));
        options->SetEFLocalRecognitionPrompt(0);
        options->SetEFLocalRecognitionPromptOption(c.local ? 1 : 0);
        CStringList order;
        options->GetRecognitionOrder(order);
        SetDebugVariable(L"KV_DIRECT_EDIT_MODULE_PROGRESS", c.moduleNames);
        if (c.refused) m_host.FailCall("IUserProgressBar::UpdateProgress", E_FAIL, hoststandin::FailureMode::Once);
        const hoststandin::UserProgressBarRecord before = m_host.UserProgressBar();

        RunEditStages(*document);
        SetDebugVariable(L"KV_DIRECT_EDIT_MODULE_PROGRESS", 0);
        m_host.ClearFailures();
        EXPECT_EQ(options->GetEditFeatureRecognized(), c.result);
        const hoststandin::UserProgressBarRecord& bar = m_host.UserProgressBar();
        EXPECT_FALSE(bar.shown) << "ended with the run";
        EXPECT_EQ(bar.starts - before.starts, c.starts);
        EXPECT_EQ(bar.ends - before.ends, 1);
        const std::vector<LONG> positions(bar.positions.begin() + static_cast<long>(before.positions.size()),
                                          bar.positions.end());
        const std::vector<std::wstring> titles(bar.titles.begin() + static_cast<long>(before.titles.size()),
                                               bar.titles.end());
        ASSERT_FALSE(positions.empty());
        EXPECT_EQ(positions.back(), bar.upper) << "set to its end before it is ended";
        if (c.local) {
            // Over the local steps; the walk ends at the step that leaves no single face.
            EXPECT_LE(static_cast<LONG>(positions.size() - 1), bar.upper);
            for (std::size_t i = 0; i + 1 < positions.size(); ++i) EXPECT_EQ(positions[i], static_cast<LONG>(i + 1));
            EXPECT_EQ(titles.size(), positions.size() - 1);
            for (const std::wstring& t : titles) EXPECT_EQ(t, std::wstring(title.GetString()));
        } else if (c.refused) {
            EXPECT_EQ(bar.upper, static_cast<LONG>(order.GetCount())) << "over the recognition order";
            EXPECT_EQ(positions.size(), 1u) << "the walk ended at the refusal";
            EXPECT_TRUE(titles.empty());
        } else {
            EXPECT_EQ(bar.upper, static_cast<LONG>(order.GetCount())) << "over the recognition order";
            // One position per entry tried, the cut extrude's the last.
            EXPECT_EQ(titles.size(), positions.size() - 1);
            CString last;
            POSITION at = order.GetHeadPosition();
            for (std::size_t i = 0; i < titles.size() && at != nullptr; ++i) {
                last = order.GetNext(at);
                EXPECT_EQ(positions[i], static_cast<LONG>(i + 1));
                const CString expected = c.moduleNames != 0 ? title + CString(L" for module ") + last : title;
                EXPECT_EQ(titles[i], std::wstring(expected.GetString()));
            }
            EXPECT_EQ(std::wstring(last.GetString()), L"Cut Extrude");
        }
        OperationControls()->Reset();
        g_pKVApp->removeDoc();
    }
}

TEST_F(EditFeatureRecognition, TheEndFaceIsTheOneFaceTheCapsSideFacesAllReach) {
    KVDocument* document =
        OpenDocument(testsupport::plateWithHoleAndPocket(0.1, 0.06, 0.01, 0.005, 0.02, 0.02, 0.005), L"EndFaceOnly");
    ASSERT_NE(document, nullptr);
    const MOD_BODY& body = document->m_WorkingBody;
    const MOD_FACE floor = FaceAt(body, FRPosition(0.075, 0.03, 0.005));
    const MOD_FACE wall = FaceAt(body, FRPosition(0.065, 0.03, 0.0075));
    const MOD_FACE top = FaceAt(body, FRPosition(0.01, 0.01, 0.01));
    const MOD_FACE hole = FaceAt(body, FRPosition(0.03, 0.03, 0.005));
    ASSERT_TRUE(floor.notNULL() && wall.notNULL() && top.notNULL() && hole.notNULL());
    MODENT_LIST walls;
    for (const FRPosition& p : {FRPosition(0.065, 0.03, 0.0075), FRPosition(0.085, 0.03, 0.0075),
                                FRPosition(0.075, 0.02, 0.0075), FRPosition(0.075, 0.04, 0.0075)})
        walls.push(FaceAt(body, p));
    struct Case {
        const char* name;
        std::vector<MOD_FACE> faces;
        int found;
        MOD_FACE end;
        MOD_FACE cap;
    };
    const Case cases[] = {
        {"the floor alone", {floor}, 1, top, floor},
        {"the walls and then the floor", {MOD_FACE(walls[0]), MOD_FACE(walls[1]), MOD_FACE(walls[2]),
                                          MOD_FACE(walls[3]), floor}, 1, top, floor},
        // Not every neighbour of the floor was given: no face is the cap.
        {"the floor and one wall", {wall, floor}, 0, MOD_FACE(), MOD_FACE()},
        // The face across the hole's wall borders many others besides: it bounds no band.
        {"the hole's wall", {hole}, 0, MOD_FACE(), MOD_FACE()},
        {"nothing", {}, 0, MOD_FACE(), MOD_FACE()},
    };
    CInteractiveFeature feature(document->GetInteractiveFeatureManager());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MODENT_LIST faces;
        for (const MOD_FACE& face : c.faces) faces.push(face);
        MOD_FACE end;
        MOD_FACE cap;
        EXPECT_EQ(feature.FindExtrudeEndFace(faces, end, &cap), c.found);
        EXPECT_TRUE(end == c.end);
        if (c.found == 1) { EXPECT_TRUE(cap == c.cap); }
    }
    g_pKVApp->removeDoc();
}

TEST_F(EditFeatureRecognition, OneFaceWithAnInnerLoopOrBlendsAroundItIsRecognisedLocally) {
    struct Case {
        const char* name;
        kernel::Shape (*shape)();
        std::vector<FRPosition> points;
        int applicable;
        int sheetMetal = 0;
    };
    const auto holePlate = [] { return testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.01); };
    const auto roundedTop = [] { return testsupport::blockWithFilletedTopEdges(0.1, 0.06, 0.04, 0.005); };
    const auto bevelledTop = [] { return testsupport::plateWithChamferedOutline(0.1, 0.06, 0.01, 0.002); };
    const auto pocket = [] { return testsupport::plateWithHoleAndPocket(0.1, 0.06, 0.01, 0.005, 0.02, 0.02, 0.005); };
    const FRPosition plateTop(0.01, 0.01, 0.01);
    // Half-way round the round along the front top edge.
    const FRPosition frontRound(0.05, 0.005 - 0.005 * std::sqrt(0.5), 0.035 + 0.005 * std::sqrt(0.5));
    const Case cases[] = {
        {"a face with a hole through it", holePlate, {plateTop}, 1},
        {"the same face of a sheet-metal part", holePlate, {plateTop}, 0, 1},
        {"two side faces", holePlate, {FRPosition(0.0, 0.03, 0.005), FRPosition(0.1, 0.03, 0.005)}, 0},
        {"a top with rounds along its edges", roundedTop, {FRPosition(0.05, 0.03, 0.04)}, 1},
        {"one of those rounds: a fillet itself", roundedTop, {frontRound}, 0},
        {"the bottom under the rounds", roundedTop, {FRPosition(0.05, 0.03, 0.0)}, 0},
        {"a top with bevels along its edges", bevelledTop, {FRPosition(0.05, 0.03, 0.01)}, 1},
        {"a pocket's floor among square walls", pocket, {FRPosition(0.075, 0.03, 0.005)}, 0},
        {"nothing", holePlate, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVDocument* document = OpenDocument(c.shape(), L"Applicable" + std::to_wstring(&c - cases));
        ASSERT_NE(document, nullptr);
        ASSERT_TRUE(SetEditedFaces(*document, c.points));
        document->m_SheetMetal.m_bIsSheetMetal = c.sheetMetal;
        const int linked = LinkedFaceCount(document->m_WorkingBody);
        CEditFeatureRecognMgr manager(document->GetInteractiveRecogMgr());
        EXPECT_EQ(manager.IsLocalRecognitionApplicable(document->m_EditFaces), c.applicable);
        // Looking at the faces around changes nothing of the body they lie on.
        EXPECT_EQ(LinkedFaceCount(document->m_WorkingBody), linked);
        document->m_SheetMetal.m_bIsSheetMetal = 0;
        g_pKVApp->removeDoc();
    }
}

TEST_F(EditFeatureRecognition, TheRememberedAnswerSendsOneFaceToLocalRecognitionInPlaceOfTheModules) {
    struct Case {
        const char* name;
        int answer;  ///< the remembered answer of the prompt
        int result;
        int editedType;
        int localEdit;  ///< the operation controls' local-edit flag afterwards
    };
    const Case cases[] = {
        {"recognise locally: the hole of the face", 1, 1, 7, 1},
        // The modules take the face for what it is: a top is no feature of its own.
        {"through the modules", 0, 0, 21, 0},
    };
    CKVFeatureControls* options = CKVFeatureControls::GetInstance();
    const KeptPrompt kept(*options);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVDocument* document = OpenDocument(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.01),
                                            L"Local" + std::to_wstring(&c - cases));
        ASSERT_NE(document, nullptr);
        ASSERT_TRUE(SetEditedFaces(*document, {FRPosition(0.01, 0.01, 0.01)}));
        // No prompt: the answer given before decides.
        options->SetEFLocalRecognitionPrompt(0);
        options->SetEFLocalRecognitionPromptOption(c.answer);
        RunEditStages(*document);
        EXPECT_EQ(options->GetEFLocalRecognitionPromptOption(), c.answer);
        EXPECT_EQ(options->GetEditFeatureRecognized(), c.result);
        EXPECT_EQ(OperationControls()->GetEditedFeatureType(), c.editedType);
        EXPECT_EQ(OperationControls()->IsLocalEditRecognition(), c.localEdit);
        if (c.result == 1) { EXPECT_GE(document->GetFeatureList().GetCount(), 1); }
        EXPECT_TRUE(SameVolume(m_volume, testsupport::HostPartVolume(m_model)));
        OperationControls()->Reset();
        g_pKVApp->removeDoc();
    }
}

TEST_F(EditFeatureRecognition, ThePromptAsksOnlyAboutAFaceThatCanBeRecognisedLocally) {
    struct Case {
        const char* name;
        FRPosition point;
        bool doNotAsk;  ///< the box ticked before the answer
        int button;     ///< pressed in the prompt, 0 when it must not open
        int result;
        int editedType;
        int promptAfter;
    };
    const FRPosition top(0.01, 0.01, 0.01);
    const Case cases[] = {
        {"recognise locally", top, false, CEFPromptHandler::IDC_LOCALLY, 1, 7, 1},
        {"recognise as one feature", top, false, CEFPromptHandler::IDC_MODULES, 0, 21, 1},
        {"recognise locally and do not ask again", top, true, CEFPromptHandler::IDC_LOCALLY, 1, 7, 0},
        // A side face has no inner loop and no blend around it: nothing to ask.
        {"a side face", FRPosition(0.0, 0.03, 0.005), false, 0, 0, 21, 1},
    };
    CKVFeatureControls* options = CKVFeatureControls::GetInstance();
    const KeptPrompt kept(*options);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVDocument* document = OpenDocument(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.01),
                                            L"Prompt" + std::to_wstring(&c - cases));
        ASSERT_NE(document, nullptr);
        ASSERT_TRUE(SetEditedFaces(*document, {c.point}));
        options->SetEFLocalRecognitionPrompt(1);
        options->SetEFLocalRecognitionPromptOption(0);
        int shown = 0;
        CModalDriverScope driver([&](CWnd& window) {
            ++shown;
            if (c.doNotAsk) AfxPressButton(window, CEFPromptHandler::IDC_DO_NOT_ASK);
            AfxPressButton(window, c.button);
            return IDCANCEL;
        });
        RunEditStages(*document);
        EXPECT_EQ(shown, c.button != 0 ? 1 : 0);
        EXPECT_EQ(options->GetEFLocalRecognitionPromptOption(), c.button == CEFPromptHandler::IDC_LOCALLY ? 1 : 0);
        EXPECT_EQ(options->GetEFLocalRecognitionPrompt(), c.promptAfter);
        EXPECT_EQ(options->GetEditFeatureRecognized(), c.result);
        EXPECT_EQ(OperationControls()->GetEditedFeatureType(), c.editedType);
        EXPECT_TRUE(SameVolume(m_volume, testsupport::HostPartVolume(m_model)));
        OperationControls()->Reset();
        g_pKVApp->removeDoc();
    }
}

TEST_F(EditFeatureRecognition, TheHemModuleRecognisesAHemFromItsWallAndCreatesItAgain) {
    // A sheet with an open hem folded back over the top of its base at x = 0.1.
    const double pi = 3.14159265358979323846;
    KVDocument* document =
        OpenDocument(testsupport::bentSheet(0.1, 0.04, 0.002, 0.003, pi, 0.02), L"EditedHem");
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(SetEditedFaces(*document, {FRPosition(0.09, 0.02, 0.01)}));
    SetOrder({L"Hem"});
    RunEditStages(*document);
    EXPECT_EQ(CKVFeatureControls::GetInstance()->GetEditFeatureRecognized(), 1);
    EXPECT_EQ(OperationControls()->GetEditedFeatureType(), 16);
    ASSERT_EQ(document->GetFeatureList().GetCount(), 1);
    auto* feature = static_cast<CInteractiveFeature*>(document->GetFeatureList().GetTail());
    EXPECT_EQ(feature->GetType(), KVFeatureHemFlange);
    EXPECT_TRUE(winplatform::MessageBoxRecords().empty());
    bool hem = false;
    for (const auto& record : m_host.FeatureHistory(L"EditedHem")) hem = hem || record.typeName == L"Hem";
    EXPECT_TRUE(hem) << m_host.DescribeHistory(L"EditedHem").c_str();
    EXPECT_TRUE(SameVolume(m_volume, testsupport::HostPartVolume(m_model)));
    CKVFeatureControls::GetInstance()->SetRecognitionOrder(m_defaultOrder);
    OperationControls()->Reset();
    g_pKVApp->removeDoc();
}

}  // namespace

namespace {

/// The type code of an entry of the common list: a local step lists its chamfer and fillet
/// descriptions there directly.
int EntryType(KVFeature* entry) {
    if (dynamic_cast<IfrCflFilletFeature*>(entry) != nullptr) return KVFeatureFillet;
    if (dynamic_cast<CflFilletFeatureVR*>(entry) != nullptr) return KVFeatureVariableFillet;
    if (dynamic_cast<CIfrCflChamferFeature*>(entry) != nullptr) return KVFeatureChamfer;
    return entry->GetType();
}

TEST_F(EditFeatureRecognition, AnEditedFilletOrChamferIsRecognisedAgainThroughTheModulesOrTheLocalSteps) {
    struct Case {
        const char* name;
        kernel::Shape (*shape)();
        std::vector<FRPosition> points;  ///< on the edited feature's faces
        int local;                       ///< the remembered answer: 1 recognise locally
        std::vector<int> typeCodes;      ///< of the registered entries, in list order
    };
    const auto roundAndBevel = [] {
        return testsupport::blockWithFilletedAndChamferedEdges(0.1, 0.06, 0.04, 0.005, 0.004);
    };
    const auto roundedTop = [] { return testsupport::blockWithFilletedTopEdges(0.1, 0.06, 0.04, 0.005); };
    const double s = std::sqrt(0.5);
    const Case cases[] = {
        {"the round of the front top edge", roundAndBevel, {FRPosition(0.05, 0.005 - 0.005 * s, 0.035 + 0.005 * s)}, 0,
         {KVFeatureFillet}},
        {"the bevel of the back top edge", roundAndBevel, {FRPosition(0.05, 0.058, 0.038)}, 0, {KVFeatureChamfer}},
        {"a top with rounds along its edges, locally", roundedTop, {FRPosition(0.05, 0.03, 0.04)}, 1,
         {KVFeatureFillet}},
        // The fillet step takes the round off, the chamfer step then the bevel of what is left. The
        // local steps list their descriptions in the common list, which owns them: the edit's
        // feature that holds them too is deleted afterwards without taking them along.
        {"a top with a round and a bevel, locally", roundAndBevel, {FRPosition(0.05, 0.03, 0.04)}, 1,
         {KVFeatureFillet, KVFeatureChamfer}},
    };
    CKVFeatureControls* options = CKVFeatureControls::GetInstance();
    const KeptPrompt kept(*options);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVDocument* document = OpenDocument(c.shape(), L"Blend" + std::to_wstring(&c - cases));
        ASSERT_NE(document, nullptr);
        ASSERT_TRUE(SetEditedFaces(*document, c.points));
        options->SetEFLocalRecognitionPrompt(0);
        options->SetEFLocalRecognitionPromptOption(c.local);
        RunEditStages(*document);
        EXPECT_EQ(options->GetEditFeatureRecognized(), 1) << "message " << document->m_nRecognitionMessageId;
        std::vector<int> types;
        for (POSITION at = document->GetFeatureList().GetHeadPosition(); at != nullptr;)
            types.push_back(EntryType(static_cast<KVFeature*>(document->GetFeatureList().GetNext(at))));
        EXPECT_EQ(types, c.typeCodes);
        EXPECT_TRUE(winplatform::MessageBoxRecords().empty());
        // Recognised and created again, the edited part is the imported part.
        EXPECT_TRUE(SameVolume(m_volume, testsupport::HostPartVolume(m_model)));
        OperationControls()->Reset();
        g_pKVApp->removeDoc();
    }
}

/// A sheet bent up at x = 0.1 into a flange that leans out by 30 degrees from upright.
struct FlangedSheet {
    static constexpr double kLength = 0.1, kWidth = 0.04, kThickness = 0.002, kRadius = 0.003, kFlange = 0.03;
    static constexpr double kTurn = std::numbers::pi / 3;

    static kernel::Shape Shape() { return testsupport::bentSheet(kLength, kWidth, kThickness, kRadius, kTurn, kFlange); }
    /// Half-way up the inside of the flange's wall.
    static FRPosition Wall() {
        const double along = 0.015;
        return FRPosition(kLength + kRadius * std::sin(kTurn) + along * std::cos(kTurn), kWidth / 2,
                          kThickness + kRadius * (1 - std::cos(kTurn)) + along * std::sin(kTurn));
    }
};

TEST_F(EditFeatureRecognition, TheEdgeFlangeModuleRecognisesAnEditedFlangeByItsWallAndMakesItAgain) {
    KVDocument* document = OpenDocument(FlangedSheet::Shape(), L"EditedFlange");
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(SetEditedFaces(*document, {FlangedSheet::Wall()}));
    SetOrder({L"Edge Flange"});
    // The bend beside the wall would offer local recognition: the modules are asked for.
    CKVFeatureControls* options = CKVFeatureControls::GetInstance();
    {
        const KeptPrompt modules(*options, 0, 0);
        RunEditStages(*document);
    }
    EXPECT_EQ(CKVFeatureControls::GetInstance()->GetEditFeatureRecognized(), 1);
    EXPECT_EQ(OperationControls()->GetEditedFeatureType(), 15);
    ASSERT_EQ(document->GetFeatureList().GetCount(), 1);
    auto* feature = static_cast<CInteractiveFeature*>(document->GetFeatureList().GetTail());
    EXPECT_EQ(feature->GetType(), KVFeatureEdgeFlange);
    auto* flange = dynamic_cast<CIfrSheetMetalEdgeFlange*>(feature->GetFirstFeature());
    ASSERT_NE(flange, nullptr);
    EXPECT_NEAR(flange->GetFlangeAngle(), FlangedSheet::kTurn, 1e-6);
    EXPECT_NEAR(flange->GetBendRadius(), FlangedSheet::kRadius, 1e-9);
    EXPECT_TRUE(winplatform::MessageBoxRecords().empty());
    // Made again in the host as its own edge flange, the part is the part that was edited.
    const auto history = m_host.FeatureHistory(L"EditedFlange");
    EXPECT_EQ(std::count_if(history.begin(), history.end(), [](const auto& r) { return r.typeName == L"EdgeFlange"; }), 1);
    EXPECT_TRUE(SameVolume(m_volume, testsupport::HostPartVolume(m_model)));
    g_pKVApp->removeDoc();
}

}  // namespace

namespace {

/// The modules that take the faces on to their recogniser, in the order of the module list.
std::vector<int> FittingModules(const MODENT_LIST& faces) {
    std::vector<int> modules;
    for (int m = 0; m < CEditFeatureRecognMgr::ModuleCount; ++m)
        if (CEditFeatureRecognMgr::ModuleFitsSelection(static_cast<CEditFeatureRecognMgr::Module>(m), faces) == 1)
            modules.push_back(m);
    return modules;
}

}  // namespace

// Without the performance checks only the chamfer module turns a selection away before trying
// it, a selection with a cylindrical face. With them each module looks at the kinds of the
// faces first: the wall of a hole (two circles of one radius) goes to the hole, fillet, hem,
// revolve and extrude modules, a plane to the edge-flange, rib, hem and extrude modules.
TEST_F(EditFeatureRecognition, TheModulesLookAtTheFacesKindsBeforeTryingThemOnlyWithThePerformanceChecks) {
    using M = CEditFeatureRecognMgr;
    KVDocument* document = OpenDocument(testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005), L"Kinds");
    ASSERT_NE(document, nullptr);
    MODENT_LIST wall;
    MODENT_LIST top;
    wall.push(FaceAt(document->m_WorkingBody, FRPosition(0.055, 0.03, 0.005)));
    top.push(FaceAt(document->m_WorkingBody, FRPosition(0.02, 0.02, 0.01)));
    ASSERT_TRUE(MOD_FACE(wall[0]).notNULL() && MOD_FACE(top[0]).notNULL());
    int sameRadius = 0;
    EXPECT_EQ(M::HasCircularEdges(MOD_FACE(wall[0]), sameRadius), 1);
    EXPECT_EQ(sameRadius, 1);

    const std::vector<int> allButChamfers = {M::Holes,        M::Fillets,     M::EdgeFlanges,  M::Hems,
                                             M::BossRevolves, M::CutRevolves, M::Ribs,         M::BossExtrudes,
                                             M::CutExtrudes};
    ASSERT_EQ(SetDebugVariable(L"ENABLE_PERF_CHECKS", 0), 1);
    EXPECT_EQ(FittingModules(wall), allButChamfers);
    std::vector<int> all(M::ModuleCount);
    for (int m = 0; m < M::ModuleCount; ++m) all[m] = m;
    EXPECT_EQ(FittingModules(top), all);

    ASSERT_EQ(SetDebugVariable(L"ENABLE_PERF_CHECKS", 1), 1);
    EXPECT_EQ(FittingModules(wall), (std::vector<int>{M::Holes, M::Fillets, M::Hems, M::BossRevolves, M::CutRevolves,
                                                       M::BossExtrudes, M::CutExtrudes}));
    std::vector<int> plane = FittingModules(top);
    plane.erase(std::remove(plane.begin(), plane.end(), static_cast<int>(M::Chamfers)), plane.end());
    EXPECT_EQ(plane, (std::vector<int>{M::EdgeFlanges, M::Hems, M::Ribs, M::BossExtrudes, M::CutExtrudes}));
    SetDebugVariable(L"ENABLE_PERF_CHECKS", 0);
    g_pKVApp->removeDoc();
}

// The recognition order decides what the faces of a blind hole (its wall and floor) are taken
// for: with the hole module first they are a hole, with the cut extrudes first a cut extrude. The
// wall of a through hole has no end face a cut extrude could start from: it is a hole whatever
// the order. The hole module finds the faces on the copy of the body the edit carried them to.
TEST_F(EditFeatureRecognition, TheFirstModuleOfTheOrderThatRecognisesTheFacesDecidesWhatTheyAre) {
    struct Case {
        const char* name;
        kernel::Shape (*shape)();
        std::vector<FRPosition> faces;
        std::vector<const wchar_t*> order;
        int type;  ///< interactive type recorded for the edit
    };
    const auto blind = [] { return testsupport::plateWithBlindHole(0.1, 0.06, 0.01, 0.005, 0.006); };
    const auto through = [] { return testsupport::plateWithThroughHole(0.1, 0.06, 0.01, 0.005); };
    const std::vector<FRPosition> blindFaces = {FRPosition(0.055, 0.03, 0.007), FRPosition(0.05, 0.03, 0.004)};
    const std::vector<FRPosition> throughWall = {FRPosition(0.055, 0.03, 0.005)};
    const Case cases[] = {
        {"a blind hole, holes first", blind, blindFaces, {L"Hole", L"Cut Extrude"}, 7},
        {"a blind hole, cut extrudes first", blind, blindFaces, {L"Cut Extrude", L"Hole"}, 1},
        {"a through hole, holes first", through, throughWall, {L"Hole", L"Cut Extrude"}, 7},
        {"a through hole, cut extrudes first", through, throughWall, {L"Cut Extrude", L"Hole"}, 7},
    };
    // The modules decide, not local recognition.
    CKVFeatureControls* options = CKVFeatureControls::GetInstance();
    const KeptPrompt modules(*options, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVDocument* document = OpenDocument(c.shape(), L"Order" + std::to_wstring(&c - cases));
        ASSERT_NE(document, nullptr);
        ASSERT_TRUE(SetEditedFaces(*document, c.faces));
        SetOrder(c.order);
        RunEditStages(*document);
        EXPECT_EQ(CKVFeatureControls::GetInstance()->GetEditFeatureRecognized(), 1)
            << "message " << document->m_nRecognitionMessageId;
        EXPECT_EQ(OperationControls()->GetEditedFeatureType(), c.type);
        EXPECT_TRUE(SameVolume(m_volume, testsupport::HostPartVolume(m_model)));
        CKVFeatureControls::GetInstance()->SetRecognitionOrder(m_defaultOrder);
        OperationControls()->Reset();
        g_pKVApp->removeDoc();
    }
}

// On a part of several bodies the edge-flange and hem modules are never tried: the flange's
// wall that a part of one body gives back as an edge flange is recognised as nothing.
TEST_F(EditFeatureRecognition, OnAPartOfSeveralBodiesTheFlangeModulesAreNotTried) {
    KVDocument* document = OpenDocument(FlangedSheet::Shape(), L"ManyBodies");
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(SetEditedFaces(*document, {FlangedSheet::Wall()}));
    SetOrder({L"Edge Flange", L"Hem"});
    // The document counts the bodies of the part when it prepares it.
    document->m_nBodyCount = 2;
    CKVFeatureControls* options = CKVFeatureControls::GetInstance();
    {
        const KeptPrompt modules(*options, 0, 0);
        RunEditStages(*document);
    }
    EXPECT_EQ(CKVFeatureControls::GetInstance()->GetEditFeatureRecognized(), 0);
    EXPECT_EQ(OperationControls()->GetEditedFeatureType(), 21);
    EXPECT_EQ(document->GetFeatureList().GetCount(), 0);
    EXPECT_TRUE(SameVolume(m_volume, testsupport::HostPartVolume(m_model)));
    document->m_nBodyCount = 1;
    g_pKVApp->removeDoc();
}

namespace {

// The revolve and rib modules: a pin standing on a plate is a boss revolve, a blind hole's
// wall and floor a cut revolve and a rib's faces a rib, each when its module is the one the order tries;
// a module that does not fit the faces recognises nothing.
TEST_F(EditFeatureRecognition, TheRevolveAndRibModulesRecogniseTheirOwnFeaturesOnly) {
    struct Case {
        const char* name;
        kernel::Shape (*shape)();
        std::vector<FRPosition> faces;
        std::vector<const wchar_t*> order;
        int type;         ///< interactive type recorded for the edit, 21 for none
        int featureType;  ///< the edited feature's kind, -1 when nothing is recognised
        double removed;   ///< what taking the feature away changes of the part's volume
    };
    const auto pin = [] {
        return testsupport::plateWithStandingForms(0.1, 0.06, 0.01, 0.0, 0.0, 0.004, 0.006, {{0.05, 0.03, 0.0}});
    };
    const auto hole = [] { return testsupport::plateWithBlindHole(0.1, 0.06, 0.01, 0.005, 0.006); };
    const auto rib = [] { return testsupport::plateWithRib(0.1, 0.06, 0.01, 0.06, 0.004, 0.02); };
    const std::vector<FRPosition> pinFaces = {FRPosition(0.054, 0.03, 0.013), FRPosition(0.05, 0.03, 0.016)};
    const std::vector<FRPosition> ribFaces = {FRPosition(0.05, 0.03, 0.03), FRPosition(0.05, 0.028, 0.02),
                                              FRPosition(0.05, 0.032, 0.02), FRPosition(0.02, 0.03, 0.02),
                                              FRPosition(0.08, 0.03, 0.02)};
    const Case cases[] = {
        {"a rib's faces, ribs", rib, ribFaces, {L"Rib"}, 9, KVFeatureRib, -0.06 * 0.004 * 0.02},
        {"a pin, boss revolves", pin, pinFaces, {L"Boss Revolve"}, 5, KVFeatureBossRevolve,
         -std::numbers::pi * 0.004 * 0.004 * 0.006},
        {"a blind hole's wall and floor, cut revolves", hole,
         {FRPosition(0.055, 0.03, 0.007), FRPosition(0.05, 0.03, 0.004)}, {L"Cut Revolve"}, 6, KVFeatureCutRevolve,
         std::numbers::pi * 0.005 * 0.005 * 0.006},
        {"a rib's faces, revolves only", rib, ribFaces, {L"Boss Revolve", L"Cut Revolve"}, 21, -1, 0.0},
    };
    CKVFeatureControls* options = CKVFeatureControls::GetInstance();
    const KeptPrompt modules(*options, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVDocument* document = OpenDocument(c.shape(), L"Module" + std::to_wstring(&c - cases));
        ASSERT_NE(document, nullptr);
        ASSERT_TRUE(SetEditedFaces(*document, c.faces));
        SetOrder(c.order);
        RunEditStages(*document);
        EXPECT_EQ(options->GetEditFeatureRecognized(), c.type != 21 ? 1 : 0)
            << "message " << document->m_nRecognitionMessageId;
        EXPECT_EQ(OperationControls()->GetEditedFeatureType(), c.type);
        CInteractiveFeature* edited = nullptr;
        document->GetInteractiveFeatureManager()->GetCurrent(edited);
        if (c.featureType >= 0) {
            ASSERT_NE(edited, nullptr);
            EXPECT_EQ(edited->GetType(), c.featureType);
            // The feature taken away leaves the part without just its volume.
            EXPECT_TRUE(SameVolume(m_volume + c.removed, edited->GetBodyWithoutFeature().volume()));
        } else {
            EXPECT_EQ(document->GetFeatureList().GetCount(), 0);
            EXPECT_TRUE(SameVolume(m_volume, testsupport::HostPartVolume(m_model)));
        }
        CKVFeatureControls::GetInstance()->SetRecognitionOrder(m_defaultOrder);
        OperationControls()->Reset();
        g_pKVApp->removeDoc();
    }
}

}  // namespace
