// Body initialisation on real parts (a single solid, no solid, two solids, a body that fails
// its check) with its refusals for command and API callers, the restore of the part after a
// run, the deletion of the feature tree before creation and the graphics view for picking.
#include "document/tests/DocumentTestSupport.h"

#include "platform/classlib/ModalDriver.h"
#include "platform/classlib/UserInput.h"
#include "ui/MultiBodyDlg.h"
#include "ui/ui_GraphicsView.h"

#include "feature_tree/CPFTreeMgr.h"
#include "platform/engine/EngineScript.h"
#include "verification/KVFeatureCopier.h"

namespace {

using documenttest::DocumentFixture;

// Drives body initialisation, the part restore, the feature tree deletion and the graphics view
// against a scripted host, then checks return codes, message boxes, journal lines and the host's
// documents. The fixture opens a part and returns its document object, which most tests then call
// directly; the view-only test goes through the application's command instead. Several switches
// are static members of KVDocument, so tests set the ones they depend on before the call. Journal
// checks remember the macro line count first and look just at what was added after it.
class BodyInitialisation : public DocumentFixture {
protected:
    std::vector<std::wstring> Messages() const { return MessageTexts(); }
};

// The plain successful case: one call of InitBody must fill four bodies, find the imported
// feature, set both part pointers and give the feature tree its body, without showing a message.
TEST_F(BodyInitialisation, ASingleSolidPartGetsItsOriginalSavedAndWorkingBodies) {
    KVDocument* document = OpenDocument(documenttest::PlateWithHoleAndPocket(), L"Plate");
    ASSERT_NE(document, nullptr);
    const double partVolume = PartVolume(document->GetModelDoc());
    ASSERT_EQ(document->InitBody(), 1);

    EXPECT_EQ(document->m_nBodyCount, 1);
    ASSERT_TRUE(document->m_OriginalBody.notNULL());
    ASSERT_TRUE(document->m_WorkingBody.notNULL());
    ASSERT_TRUE(document->m_SavedOriginalBody.notNULL());
    ASSERT_TRUE(document->m_InitialWorkingBody.notNULL());
    // The working and saved bodies are copies: the stages may consume them.
    EXPECT_NE(document->m_WorkingBody, document->m_OriginalBody);
    // These compare body identity, not shape; the volume loop below shows that the separate bodies
    // still have the same size.
    EXPECT_NE(document->m_SavedOriginalBody, document->m_OriginalBody);
    EXPECT_NE(document->m_InitialWorkingBody, document->m_WorkingBody);
    // The tolerance is relative, one part in 10^9 of the part's volume, so it holds whatever the
    // size of the part.
    for (const MOD_BODY* body : {&document->m_OriginalBody, &document->m_WorkingBody, &document->m_SavedOriginalBody,
                                 &document->m_InitialWorkingBody})
        EXPECT_NEAR(body->volume(), partVolume, partVolume * 1e-9);
    EXPECT_EQ(document->m_WorkingBody.num_faces(), document->m_OriginalBody.num_faces());

    ASSERT_TRUE(document->m_pImportedFeature);
    CComBSTR type;
    document->m_pImportedFeature->GetTypeName(&type);
    EXPECT_EQ(type.ToWString(), L"Imported");
    EXPECT_NE(document->m_pPartDoc.p, nullptr);
    // No fresh part has been made at this point, so the original part and the current part are the
    // same document.
    EXPECT_EQ(document->m_pOriginalPartDoc.p, document->m_pPartDoc.p);

    CPFTreeMgr* tree = nullptr;
    document->GetParallelFeatureTreeMgr(tree);
    MOD_BODY treeBody;
    EXPECT_EQ(tree->GetBody(treeBody), 1);
    EXPECT_EQ(Messages(), std::vector<std::wstring>{});
}

TEST_F(BodyInitialisation, TheEngineIsInitialisedOnceForTheProcess) {
    KVDocument* document = OpenDocument(documenttest::PlateWithHoleAndPocket(), L"First");
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->InitBody(), 1);
    EXPECT_TRUE(enginestandin::SessionReady());
    EXPECT_EQ(enginestandin::SessionTag(), "ZRV_KV_");

    enginestandin::ResetEngine();
    document = OpenDocument(documenttest::PlateWithHoleAndPocket(), L"Second");
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->InitBody(), 1);
    EXPECT_FALSE(enginestandin::SessionReady()) << "a second command initialised the engine again";
}

TEST_F(BodyInitialisation, TheCommandRefusesAViewOnlyPartBeforeAnyBodyIsTaken) {
    ASSERT_TRUE(m_host.OpenPartFromShape(documenttest::PlateWithHoleAndPocket(), L"Plate").ok());
    m_host.SetViewOnly(L"Plate", true);
    // Opening the part may itself call the host, so the log is emptied here and the GetBody count
    // covers the command alone.
    m_host.ClearCallLog();
    EXPECT_EQ(g_pKVApp->ExtractFeatures(), 0);
    EXPECT_EQ(GetActiveKVDocument(), nullptr);
    EXPECT_EQ(m_host.CallCount("IPartDoc::GetBody"), 0u);
}

TEST_F(BodyInitialisation, RefusedPartsGiveTheirMessageToACommandAndNoneToAnApiCaller) {
    // One row per situation. A row with pick -2 expects no dialog at all, and the last two flags
    // spoil the copying of the other solid in different ways: one removes the add-in, the other
    // adds a feature it cannot copy.
    struct Case {
        const char* name;
        int api;
        int bodyIndex;  ///< the body chosen earlier, -1 for none
        bool twoSolids;
        int expected;
        std::vector<std::wstring> messages;
        bool withoutCopyAddIn = false;
        bool withUncopyableFeature = false;
        int pick = -2;  ///< the body the user picks when asked, -1 to cancel, -2 never asked
    };
    // A command with no body chosen asks the user, who picks one or cancels; an API caller,
    // or a body chosen earlier, is never asked.
    const Case cases[] = {
        {"two solids, none chosen, the user cancels", 0, -1, true, 0, {}, false, false, -1},
        {"two solids, none chosen, the user picks the second", 0, -1, true, 1, {}, false, false, 1},
        {"two solids, none chosen, API", 1, -1, true, 0, {}},
        // The other solid's imported feature is copied back after the chosen one.
        {"two solids, the second chosen", 0, 1, true, 1, {}},
        // A feature of a kind the copy add-in has no record of cannot be copied back.
        {"two solids, the second chosen, a feature the add-in cannot copy", 0, 1, true, 0,
         {L"The features of the part could not be copied.\nThe part cannot be recognised."}, false, true},
        {"two solids, the second chosen, no copy add-in", 0, 1, true, 1, {}, true},
        {"no solid", 0, -1, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.withoutCopyAddIn) {
            // The loop does not load the add-in again itself, so this row stands after the rows
            // that rely on copying.
            ASSERT_EQ(g_pKVApp->GetFeatureCopier()->Unload(), 1);
        }
        winplatform::ClearMessageBoxRecords();
        KVDocument::m_IsApiCall = c.api;
        // Set anew for each row because a pick in the dialog is written to this static. The second
        // row leaves 1 in it; without the reset, the API row after it would start with a body
        // already chosen and would not test the refusal.
        KVDocument::m_nAcitveBodyIndex = c.bodyIndex;
        int asked = 0;
        // Answers any modal dialog opened while the scope lives, which is one pass of the loop.
        // The cast is to a reference, so a dialog of another class throws instead of being
        // answered by mistake.
        CModalDriverScope driver([&](CWnd& window) {
            auto& choice = dynamic_cast<MultiBodyDlg&>(window);
            ++asked;
            EXPECT_EQ(choice.m_Bodies.GetCount(), 2);
            if (c.pick >= 0) AfxSelectListItem(choice.m_Bodies, c.pick);
            AfxPressButton(window, c.pick >= 0 ? IDOK : IDCANCEL);
            return c.pick >= 0 ? IDOK : IDCANCEL;
        });
        const std::size_t linesBefore = m_host.MacroLines().size();
        KVDocument* document = nullptr;
        if (c.twoSolids) {
            document = OpenDocument(documenttest::TwoSeparateBoxes(), L"Boxes");
            if (c.withUncopyableFeature) {
                // Adds a feature of type MoveFace, the kind this row relies on the add-in having
                // no record of.
                ASSERT_TRUE(m_host.AddMarkerFeature(L"Boxes", L"", L"MoveFace", L"Move Face1"));
            }
        } else {
            // The empty part is set up by hand: the host document first, then the per-part
            // initialisation, then the document object made for it.
            m_host.NewDocument(hostapi::kDocumentPart, L"Empty");
            g_pKVApp->OneTimeInitOnPartPresent();
            document = g_pKVApp->createDoc();
        }
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->InitBody(), c.expected);
        EXPECT_EQ(Messages(), c.messages);
        // A pick of -2 expects no question; -1 and 1 both expect exactly one, since cancelling
        // also means the dialog was shown.
        EXPECT_EQ(asked, c.pick != -2 ? 1 : 0);
        if (c.pick >= 0) {
            EXPECT_EQ(KVDocument::m_nAcitveBodyIndex, c.pick);
            bool journalled = false;
            // Searches the lines added in this pass, so a "SetActiveBodyIndex 1" left by an
            // earlier row cannot satisfy the check.
            for (std::size_t i = linesBefore; i < m_host.MacroLines().size(); ++i)
                journalled = journalled || m_host.MacroLines()[i].find(L"SetActiveBodyIndex " + std::to_wstring(c.pick)) !=
                                               std::wstring::npos;
            EXPECT_TRUE(journalled);
        }
        // A copy that failed is a warning.
        for (const auto& record : winplatform::MessageBoxRecords()) {
            if (record.text.find(L"could not be copied") != std::wstring::npos) {
                EXPECT_NE(record.style & MB_ICONWARNING, 0u);
            }
        }
        // The rows that succeed all have two solids and end with the second chosen, by pick or
        // beforehand, so one position check serves them all.
        if (c.expected == 1) {
            EXPECT_EQ(document->m_nBodyCount, 2);
            // The second box starts at x = 0.05.
            EXPECT_NEAR(document->m_OriginalBody.get_box().low().x(), 0.05, 1e-9);
        }
        // The document object goes before its host document is closed, and both go before the next
        // row opens a part under the same name.
        g_pKVApp->removeDoc();
        if (c.twoSolids) m_host.CloseDocument(L"Boxes");
        else m_host.CloseDocument(L"Empty");
    }
}

// Runs the same refusal twice: interactively the text appears in a message box, in regression mode
// it goes to the journal and no box is shown. Nothing in the loop switches regression mode off
// again, so the interactive pass has to come first.
TEST_F(BodyInitialisation, ABodyThatFailsItsCheckIsRefusedWithItsMessageOrJournalLines) {
    for (const bool regression : {false, true}) {
        SCOPED_TRACE(regression ? "regression mode" : "interactive");
        if (regression) {
            // The application is shut down and started again around the switch, so that it starts
            // with the mode already on.
            UnInitializeApp();
            m_host.SetRegressionMode(true);
            ASSERT_EQ(Start(), 1);
        }
        winplatform::ClearMessageBoxRecords();
        KVDocument* document = OpenDocument(documenttest::PlateWithHoleAndPocket(), L"Plate");
        ASSERT_NE(document, nullptr);
        const std::size_t linesBefore = m_host.MacroLines().size();
        // Set after the part is open, so the failure meets the check made by InitBody; it is
        // cleared straight after so that clean-up runs normally.
        m_host.FailCall("IBody::Check", E_FAIL);
        EXPECT_EQ(document->InitBody(), 0);
        m_host.ClearFailures();
        const std::wstring text = L"The body of the part does not pass the body check.\nIt cannot be recognised.";
        if (!regression) {
            EXPECT_EQ(Messages(), std::vector<std::wstring>{text});
        } else {
            EXPECT_TRUE(Messages().empty());
            // The whole list is compared, so an extra line or another order fails too. The message
            // keeps its own line break inside the second entry.
            EXPECT_EQ(MacroLinesFrom(linesBefore),
                      (std::vector<std::wstring>{L"'MSGBOX", L"' " + text, L"' Regression Test WARNING\n'"}));
        }
        g_pKVApp->removeDoc();
    }
}

// Three outcomes in turn on one document: restore switched off, a run without error, and a failed
// run. The order matters, as the last step empties the part and sets the error code.
TEST_F(BodyInitialisation, RestoringThePartFollowsTheRunsOutcome) {
    KVDocument* document = OpenPrepared(documenttest::PlateWithHoleAndPocket(), L"Plate");
    ASSERT_NE(document, nullptr);
    const double originalVolume = PartVolume(document->GetModelDoc());

    // Switched off: nothing at all, not even the API gate.
    KVDocument::m_bRestorePartOnError = 0;
    // Starts the gate at 0 so that a change shows: the switched-off call must leave it 0, the next
    // one must turn it to 1.
    g_pKVApp->SetAPICallValue(0);
    std::size_t linesBefore = m_host.MacroLines().size();
    EXPECT_EQ(document->RestorePartStatus(), 1);
    EXPECT_EQ(g_pKVApp->GetAPICallValue(), 0);
    EXPECT_TRUE(MacroLinesFrom(linesBefore).empty());

    // A run without error: the journal block is closed, the part kept.
    KVDocument::m_bRestorePartOnError = 1;
    // The line count taken before the first call still serves, since that call was just shown to
    // write nothing.
    EXPECT_EQ(document->RestorePartStatus(), 1);
    EXPECT_EQ(g_pKVApp->GetAPICallValue(), 1);
    EXPECT_EQ(MacroLinesFrom(linesBefore),
              (std::vector<std::wstring>{L"#END IF", L"'Korvath Block Commenting Up To This Line"}));

    // A failed run in the imported part: the base body comes back from the saved copy.
    KVDocument::m_bCreateFreshPartDocument = 0;
    document->m_nErrorCode = KVErrorFeatureNotCreated;
    // Empties the part, as the zero volume confirms, so the volume found after the restore must
    // have been put back by it.
    document->DeleteFeatureTree();
    ASSERT_EQ(PartVolume(document->GetModelDoc()), 0.0);
    linesBefore = m_host.MacroLines().size();
    EXPECT_EQ(document->RestorePartStatus(), 1);
    EXPECT_NEAR(PartVolume(document->GetModelDoc()), originalVolume, originalVolume * 1e-9);
    EXPECT_EQ(SolidFeatureTypes(), std::vector<std::wstring>{L"Imported"});
    EXPECT_EQ(MacroLinesFrom(linesBefore),
              (std::vector<std::wstring>{L"#END IF", L"'Korvath Block Commenting Up To This Line"}));
}

TEST_F(BodyInitialisation, AFailedRunDiscardsTheFreshPartItMade) {
    KVDocument* document = OpenPrepared(documenttest::PlateWithHoleAndPocket(), L"Plate");
    ASSERT_NE(document, nullptr);
    KVDocument::m_bCreateFreshPartDocument = 1;
    ASSERT_EQ(document->CreateFreshPartDoc(), 1);
    ASSERT_EQ(document->m_bFreshPartCreated, 1);
    // Counted with the fresh part already open, so discarding that part brings the number down by
    // exactly one. The last check shows that the part closed was not the original.
    const std::size_t documents = m_host.DocumentCount();
    document->m_nErrorCode = KVErrorFeatureNotCreated;
    EXPECT_EQ(document->RestorePartStatus(), 1);
    EXPECT_EQ(m_host.DocumentCount(), documents - 1);
    EXPECT_EQ(document->GetModelDoc(), nullptr);
    EXPECT_TRUE(m_host.FindDocument(L"Plate"));
}

TEST_F(BodyInitialisation, DeletingTheFeatureTreeKeepsTheSystemPlanesAsReferencePlanes) {
    KVDocument* document = OpenPrepared(documenttest::PlateWithHoleAndPocket(), L"Plate");
    ASSERT_NE(document, nullptr);
    // The solid features must go while the three system planes are recorded. Three after the
    // second deletion as well means the list was rebuilt; appending would have given six.
    EXPECT_EQ(document->DeleteFeatureTree(), 1);
    EXPECT_TRUE(SolidFeatureTypes().empty());
    EXPECT_EQ(document->GetRefPlaneMgr()->GetReferencePlaneList().GetCount(), 3);
    // A second deletion starts the list afresh.
    EXPECT_EQ(document->DeleteFeatureTree(), 1);
    EXPECT_EQ(document->GetRefPlaneMgr()->GetReferencePlaneList().GetCount(), 3);
}

TEST_F(BodyInitialisation, TheGraphicsViewIsMadeOnce) {
    KVDocument* document = OpenPrepared(documenttest::PlateWithHoleAndPocket(), L"Plate");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->CreateGraphicsView(), 1);
    ui_GraphicsView* view = document->GetGraphicsView();
    ASSERT_NE(view, nullptr);
    // A second call still answers 1 but must keep the existing view; the pointer comparison below
    // would catch a replacement.
    EXPECT_EQ(document->CreateGraphicsView(), 1);
    EXPECT_EQ(document->GetGraphicsView(), view);
    // It hooks the host view's window, and gives it back when it goes.
    const HWND window = view->GetWindowHandle();
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(ui_GraphicsView::FromWindow(window), view);
    EXPECT_EQ(document->DestroyGraphicsView(), 1);
    EXPECT_EQ(ui_GraphicsView::FromWindow(window), nullptr);
    EXPECT_TRUE(IsWindow(window));
}

} // namespace
