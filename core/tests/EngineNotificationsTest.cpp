// The engine and modeler set-up of the application object, and the engine's notification
// callback: the progress sequences of its stages, chains and holes on the current document's
// cancel dialog, cancel, the host objects it hands out, and messages without a document.
#include "core/tests/AppCoreTestSupport.h"

#include "core/KVEngineNotifications.h"
#include "platform/engine/FROutcome.h"
#include "platform/host/IPartDoc.h"
#include "platform/modeler/MILSetup.h"
#include "platform/modeler/MOD_BODY.h"
#include "tests/support/TemporaryFolder.h"

#include <cstring>
#include <filesystem>
#include <initializer_list>

namespace {

using appcoretest::AppCoreEnvironment;

class EngineSetUp : public AppCoreEnvironment {};

TEST_F(EngineSetUp, TheConstructorSetsTheEngineAndModelerControls) {
    // The flag is static and may carry a value from another test, so it is set before the
    // constructor runs. The modeler control checked at the end has to agree with it.
    KVAPP::m_bRelaxBodyCheck = 0;
    KVAPP application;
    // Pairs of engine control number and the state expected after construction.
    const std::pair<int, int> expected[] = {{0, 1},   {1, 0},   {2, 0},   {4, 1},   {300, 1}, {304, 1},
                                            {301, 0}, {302, 0}, {303, 0}, {305, 0}, {306, 0}};
    for (const auto& [control, state] : expected) EXPECT_EQ(enginestandin::ControlState(control), state) << control;
    // The constructor leaves control 3 alone, so it has no state yet;
    // setResetFeatureIntrusionOption gives it one in the next test.
    EXPECT_EQ(enginestandin::ControlState(3), -1);
    EXPECT_DOUBLE_EQ(enginestandin::ControlValue(410), 0.02);
    EXPECT_GT(std::strlen(application.GetEngineVersion()), 0u);
    const std::vector<std::string> templates = enginestandin::TemplateNames(application.GetCompoundHoleTemplateList());
    ASSERT_EQ(templates.size(), 39u);
    EXPECT_EQ(templates.front(), "Simple Hole");
    EXPECT_EQ(templates.back(), "HW_NearSink_FarSink_PipeTapHole");
    EXPECT_EQ(mil_get_control_state(MIL_RELAXED_BODY_CHECK), 0);
}

TEST_F(EngineSetUp, TheOptionSettersPassTheirValuesOn) {
    KVAPP application;
    application.setResetFeatureIntrusionOption(1);
    EXPECT_EQ(enginestandin::ControlState(3), 1);
    // The option values are 1 and 2, not a boolean: 1 switches control 3 on and 2 switches it off.
    application.setResetFeatureIntrusionOption(2);
    EXPECT_EQ(enginestandin::ControlState(3), 0);

    // The sense is reversed here: option 0 turns the relaxed check on and option 1 turns it off.
    // The static flag and the modeler control have to change together.
    application.setResetBodyCheckOption(0);
    EXPECT_EQ(KVAPP::m_bRelaxBodyCheck, 1);
    EXPECT_EQ(mil_get_control_state(MIL_RELAXED_BODY_CHECK), 1);
    application.setResetBodyCheckOption(1);
    EXPECT_EQ(KVAPP::m_bRelaxBodyCheck, 0);
    EXPECT_EQ(mil_get_control_state(MIL_RELAXED_BODY_CHECK), 0);
}

/// A started application with a current document on the plate: the engine's messages arrive
/// as during that document's recognition.
class EngineNotifications : public AppCoreEnvironment {
protected:
    void SetUp() override {
        AppCoreEnvironment::SetUp();
        // The plate must be open before createDoc, which answers null without an active document.
        OpenPlate();
        ASSERT_EQ(Start(), 1);
        m_document = g_pKVApp->createDoc();
        ASSERT_NE(m_document, nullptr);
    }

    // Message numbers are counted per module, so the same number means different messages in
    // different modules and has to be turned into the engine's code first.
    static int Code(const FRMessageModule& module, int number) { return module.MessageCode(number); }

    /// The progress shown after each of count messages of one code.
    static std::vector<int> ProgressOf(int code, int count) {
        std::vector<int> shown;
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(enginestandin::Notify(code), 1);
            shown.push_back(KVCancelDialog::GetInstance().GetProgressPos());
        }
        return shown;
    }

    // Sends the address of its own copy of the count. The pointer is good only during the call, so
    // the callback has to read the value before it returns.
    static unsigned char NotifyCount(int code, int count) { return enginestandin::Notify(code, &count); }

    KVDocument* m_document = nullptr;
};

TEST_F(EngineNotifications, StageItemsMoveTheProgressUpToNinety) {
    EXPECT_EQ(NotifyCount(Code(FRAFRCallBack, 4), 10), 1);
    EXPECT_EQ(m_document->m_nPotentialFeatureCount, 10);
    // Ten items make a share of 100 / 10 = 10 each. Once the progress reaches 90 further items no
    // longer move it, so the eleventh message changes nothing.
    EXPECT_EQ(ProgressOf(Code(FRCommonCallBack, 2), 11),
              (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 90, 90}));
    EXPECT_EQ(enginestandin::Notify(Code(FRCommonCallBack, 3)), 1);
    EXPECT_EQ(KVCancelDialog::GetInstance().GetProgressPos(), 92);
    // The progress may also go backwards: this message drops it from 92 to 2.
    EXPECT_EQ(enginestandin::Notify(Code(FRAFRCallBack, 0)), 1);
    EXPECT_EQ(KVCancelDialog::GetInstance().GetProgressPos(), 2);
}

TEST_F(EngineNotifications, RibProgressStartsAtFive) {
    EXPECT_EQ(NotifyCount(Code(FRRibCallBack, 4), 40), 1);
    EXPECT_EQ(KVCancelDialog::GetInstance().GetProgressPos(), 5);
    // The figures agree with a share of 100 / 40 = 2.5 counted before each step: 0, 2.5, 5, 7.5
    // and 10, shown as whole numbers and never below 5.
    EXPECT_EQ(ProgressOf(Code(FRRibCallBack, 5), 5), (std::vector<int>{5, 5, 5, 7, 10}));
}

TEST_F(EngineNotifications, ChainProgressStepsByWholeShares) {
    EXPECT_EQ(NotifyCount(Code(FRCFLCallBack, 12), 3), 1);
    // The figures agree with a start at 40 and a whole share of 50 / 3 = 16. The limit is tested
    // before the step, so 88 still moves on to 104, and only then does the progress stop.
    EXPECT_EQ(ProgressOf(Code(FRCFLCallBack, 6), 5), (std::vector<int>{56, 72, 88, 104, 104}));
    // No chains: the progress goes to 90 and the step stays as it was; 90 still counts as below
    // 90 (within the tolerance), so one more step is taken.
    EXPECT_EQ(NotifyCount(Code(FRCFLCallBack, 12), 0), 1);
    EXPECT_EQ(ProgressOf(Code(FRCFLCallBack, 6), 2), (std::vector<int>{106, 106}));
    EXPECT_EQ(enginestandin::Notify(Code(FRCFLCallBack, 13)), 1);
    EXPECT_EQ(KVCancelDialog::GetInstance().GetProgressPos(), 90);
}

TEST_F(EngineNotifications, HoleProgressRunsToFortyThenToNinety) {
    EXPECT_EQ(NotifyCount(Code(FRHoleCallBack, 7), 4), 1);
    // Each of the four holes adds 10, from 10 up to the limit of 40, where the fourth message has
    // no effect. The second pass goes on from 40 and shares the remaining 50 among five holes,
    // again 10 each.
    EXPECT_EQ(ProgressOf(Code(FRHoleCallBack, 1), 4), (std::vector<int>{20, 30, 40, 40}));
    EXPECT_EQ(NotifyCount(Code(FRHoleCallBack, 8), 5), 1);
    EXPECT_EQ(ProgressOf(Code(FRHoleCallBack, 6), 5), (std::vector<int>{50, 60, 70, 80, 90}));
}

TEST_F(EngineNotifications, FixedStepsShowTheirOwnPercentages) {
    // These percentages are set outright, whatever was shown before: the fourth step goes from 40
    // back to 5.
    const std::pair<int, int> steps[] = {{Code(FRAFRCallBack, 1), 5},  {Code(FRCFLCallBack, 8), 25},
                                         {Code(FRCFLCallBack, 9), 40}, {Code(FRCFLCallBack, 10), 5},
                                         {Code(FRCFLCallBack, 11), 20}};
    for (const auto& [code, percent] : steps) {
        EXPECT_EQ(enginestandin::Notify(code), 1);
        EXPECT_EQ(KVCancelDialog::GetInstance().GetProgressPos(), percent) << code;
    }
}

TEST_F(EngineNotifications, AChamferEdgeWithNoManagerToTakeItIsAnsweredAndChangesNothing) {
    const CComPtr<IModelDoc> active = m_host.ActiveDocument();
    CComQIPtr<IPartDoc> part(active.p);
    ASSERT_TRUE(part);
    CComPtr<IBody2> hostBody;
    ASSERT_EQ(part->GetBody(&hostBody), S_OK);
    MODENT_LIST edges;
    MOD_BODY(hostBody.p).all_edges(edges);
    ASSERT_GT(edges.num_ents(), 0);
    // Puts the progress at a known 25, so the check after the edge message can show that the edge
    // did not move it.
    EXPECT_EQ(enginestandin::Notify(Code(FRCFLCallBack, 8)), 1);
    EXPECT_EQ(enginestandin::Notify(Code(FRCFLCallBack, 5), edges[0]), 1);
    EXPECT_EQ(KVCancelDialog::GetInstance().GetProgressPos(), 25);
    EXPECT_EQ(m_document->m_nErrorCode, 0);
    EXPECT_EQ(m_document->GetChamFilManager(), nullptr);
}

TEST_F(EngineNotifications, TheGoMessageAnswersItsValue) {
    // The value 1 lets the engine go on and 2 is answered with 0. The two messages after it, one
    // of them with an unknown code, are simply answered with 1.
    EXPECT_EQ(NotifyCount(Code(FRAFRCallBack, 5), 1), 1);
    EXPECT_EQ(NotifyCount(Code(FRAFRCallBack, 5), 2), 0);
    EXPECT_EQ(enginestandin::Notify(Code(FRZPKCallBack, 3)), 1);
    EXPECT_EQ(enginestandin::Notify(999999), 1);
}

TEST_F(EngineNotifications, ACancelStopsTheEngineAtAnyMessage) {
    KVCancelDialog::GetInstance().MarkCancelling();
    // An unknown code is included because the cancel is looked at before the kind of message
    // matters.
    for (int code : {Code(FRCommonCallBack, 2), Code(FRRibCallBack, 5), Code(FRCFLCallBack, 6), 999999}) {
        // Reset in every round, so that each message has to set the error code itself.
        m_document->m_nErrorCode = 0;
        EXPECT_EQ(enginestandin::Notify(code), 0) << code;
        EXPECT_EQ(m_document->m_nErrorCode, 1);
    }
    // Messages that carry a count are stopped as well.
    EXPECT_EQ(NotifyCount(Code(FRRibCallBack, 4), 3), 0);
}

TEST_F(EngineNotifications, WhileTheDumpIsOnEachBodyOfAnItemOrAStageEndGoesToAPartFile) {
    testsupport::TemporaryFolder folder;
    const std::filesystem::path previousFolder = std::filesystem::current_path();
    // The dump files are looked for in the working folder, so it is moved to an empty temporary
    // one where each new file can be counted.
    std::filesystem::current_path(folder.path());
    const CComPtr<IModelDoc> active = m_host.ActiveDocument();
    CComQIPtr<IPartDoc> part(active.p);
    ASSERT_TRUE(part);
    CComPtr<IBody2> hostBody;
    ASSERT_EQ(part->GetBody(&hostBody), S_OK);
    MOD_BODY body(hostBody.p);
    const auto filesNow = [&folder] {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) count += entry.is_regular_file();
        return count;
    };

    EXPECT_EQ(enginestandin::Notify(Code(FRCommonCallBack, 2), &body), 1);
    EXPECT_EQ(filesNow(), 0u) << "no dump while the switch is off";
    EnableIntermediateSolidDump();
    // Two items give a share of 50, which the next message shows while it also writes a file.
    EXPECT_EQ(NotifyCount(Code(FRAFRCallBack, 4), 2), 1);
    EXPECT_EQ(enginestandin::Notify(Code(FRCommonCallBack, 2), &body), 1);
    EXPECT_EQ(KVCancelDialog::GetInstance().GetProgressPos(), 50) << "the item still counts";
    EXPECT_EQ(enginestandin::Notify(Code(FRCommonCallBack, 2), nullptr), 1) << "an item without a body";
    EXPECT_EQ(enginestandin::Notify(Code(FRCommonCallBack, 3), &body), 1);
    EXPECT_EQ(KVCancelDialog::GetInstance().GetProgressPos(), 92);
    // The switch outlives this test's document, so it is turned off before the remaining checks.
    DisableIntermediateSolidDump();
    // One file for the item with a body and one for the stage end. The message sent before the
    // switch was on and the item without a body add none.
    EXPECT_EQ(filesNow(), 2u);
    EXPECT_EQ(m_host.ActiveDocument().p, active.p) << "the user's part stays active";
    // The old working folder is restored before the temporary one goes out of scope.
    std::filesystem::current_path(previousFolder);
}

TEST_F(EngineNotifications, TheModelerHandedOutIsReleasedWhenReturned) {
    // The baseline for leaks: after the modeler has been handed out and returned, the number of
    // live host objects must be the same again.
    const long live = hoststandin::HostController::LiveObjectCount();
    void* modeler = nullptr;
    EXPECT_EQ(enginestandin::Notify(Code(FRCommonCallBack, 8), &modeler), 1);
    EXPECT_NE(modeler, nullptr);
    EXPECT_EQ(enginestandin::Notify(Code(FRCommonCallBack, 10)), 1);
    EXPECT_EQ(hoststandin::HostController::LiveObjectCount(), live);

    // No fresh part was made: the part handed out is null.
    void* part = reinterpret_cast<void*>(1);
    EXPECT_EQ(enginestandin::Notify(Code(FRCommonCallBack, 7), &part), 1);
    EXPECT_EQ(part, nullptr);
    // Returning a part that was never made is still answered with 1.
    EXPECT_EQ(enginestandin::Notify(Code(FRCommonCallBack, 9)), 1);
}

TEST_F(EngineNotifications, AModelerTheHostRefusesIsHandedOutAsNullAndItsReturnIsHarmless) {
    const long live = hoststandin::HostController::LiveObjectCount();
    // S_FALSE is a success code, so a test for failure alone would miss it. Both results must lead
    // to a null modeler.
    for (const HRESULT refusal : {E_FAIL, S_FALSE}) {
        SCOPED_TRACE(refusal);
        // The modeler handed out before goes back when the next request is refused.
        void* granted = nullptr;
        EXPECT_EQ(enginestandin::Notify(Code(FRCommonCallBack, 8), &granted), 1);
        ASSERT_NE(granted, nullptr);
        // Exactly one more live object: the callback side holds the modeler until it is returned
        // or asked for again.
        EXPECT_EQ(hoststandin::HostController::LiveObjectCount(), live + 1);

        m_host.FailCall("IZanthec::GetModeler", refusal);
        m_host.ClearCallLog();
        void* refused = reinterpret_cast<void*>(1);
        EXPECT_EQ(enginestandin::Notify(Code(FRCommonCallBack, 8), &refused), 1);
        EXPECT_EQ(refused, nullptr);
        EXPECT_EQ(m_host.CallCount("IZanthec::GetModeler"), 1u);
        // The count falls back although nobody returned the earlier modeler: the refused request
        // itself released it, so a stale pointer is not kept.
        EXPECT_EQ(hoststandin::HostController::LiveObjectCount(), live);

        // Returning the null modeler, even twice, releases nothing more.
        EXPECT_EQ(enginestandin::Notify(Code(FRCommonCallBack, 10)), 1);
        EXPECT_EQ(enginestandin::Notify(Code(FRCommonCallBack, 10)), 1);
        EXPECT_EQ(hoststandin::HostController::LiveObjectCount(), live);
        // Without this the first request of the next round, which has to be granted, would be
        // refused too.
        m_host.ClearFailures();
    }
    // Once the host grants it again, the next request gets one.
    void* again = nullptr;
    EXPECT_EQ(enginestandin::Notify(Code(FRCommonCallBack, 8), &again), 1);
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(enginestandin::Notify(Code(FRCommonCallBack, 10)), 1);
    EXPECT_EQ(hoststandin::HostController::LiveObjectCount(), live);
}

TEST_F(EngineNotifications, MessagesWithoutACurrentDocumentAreAnsweredQuietly) {
    g_pKVApp->removeDoc();
    // The cancel is marked on purpose: with no current document it is not acted on, and the
    // messages are answered with 1 where the test above expects 0.
    KVCancelDialog::GetInstance().MarkCancelling();
    EXPECT_EQ(NotifyCount(Code(FRAFRCallBack, 4), 3), 1);
    EXPECT_EQ(enginestandin::Notify(Code(FRCommonCallBack, 2)), 1);
    EXPECT_EQ(enginestandin::Notify(Code(FRCFLCallBack, 6)), 1);
    void* part = reinterpret_cast<void*>(1);
    EXPECT_EQ(enginestandin::Notify(Code(FRCommonCallBack, 7), &part), 1);
    // The output is still written without a document, so the engine does not go on with the value
    // it passed in.
    EXPECT_EQ(part, nullptr);
}

TEST_F(EngineNotifications, TheModelerLayerIsAlwaysToldToGoOn) {
    // The answer does not depend on the number; two unrelated values both get 1.
    EXPECT_EQ(OnModelerNotification(1), 1);
    EXPECT_EQ(OnModelerNotification(77), 1);
}

}  // namespace
