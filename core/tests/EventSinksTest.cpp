// Host event sinks and thin documents: connecting through the host's connection points and
// disconnecting, the handler's identity and answers, the part's close event deleting its thin
// document (and so its own sink) after the event call has returned, the thin document list,
// its redraw journal block, and the view and mouse sinks.
#include "core/tests/AppCoreTestSupport.h"

#include "core/CControlItem.h"
#include "core/KVThinDocManager.h"
#include "core/KVThinDocument.h"
#include "core/zqxMouseEvents.h"
#include "core/zqxThinPartEvents.h"
#include "core/zqxViewEvents.h"
#include "platform/classlib/CWnd.h"
#include "platform/classlib/DialogTemplate.h"
#include "platform/classlib/Gdi.h"
#include "platform/com/ComObject.h"
#include "platform/com/SafeArray.h"
#include "platform/host/DPartDocEvents.h"
#include "platform/host/IMouse.h"
#include "platform/host/IModelView.h"
#include "ui/CKVNewPropertyPage.h"
#include "ui/ui_GraphicsView.h"
#include "verification/KVFeatureCopier.h"

#include <array>

namespace {

using appcoretest::AppCoreEnvironment;

constexpr UINT kDialogTemplate = 7401;

// Registers an empty dialog template around each test. The dialogs are locals of the tests, so
// none is left when TearDown() runs.
class EventSinks : public AppCoreEnvironment {
protected:
    void SetUp() override {
        AppCoreEnvironment::SetUp();
        AfxRegisterDialogTemplate(kDialogTemplate, DialogTemplate{});
    }
    void TearDown() override {
        AppCoreEnvironment::TearDown();
        AfxUnregisterDialogTemplate(kDialogTemplate);
    }
};

/// A sink with one handler of its own, to read the answers the handler gives the host.
class AnsweringSink : public CControlItem {
public:
    // Takes no parameters and answers TRUE, which differs from the 0 that an event without a
    // handler gets.
    BOOL OnAnswer() { return TRUE; }
    DECLARE_EVENTSINK_MAP()
};

// Binds event 5 alone, for whatever control id. Event 6 stays unbound, and the answer test uses it
// as the contrary case.
BEGIN_EVENTSINK_MAP(AnsweringSink, CControlItem)
    ON_EVENT(AnsweringSink, AFX_ANY_CONTROL_ID, 5, OnAnswer)
END_EVENTSINK_MAP()

/// An object without class information.
class Plain : public korvath::com::ComObject<IUnknown> {};

/// Calls the handler of a sink connected to a part as the host would, with the result VARIANT given.
HRESULT InvokeHandler(CCmdTarget& sink, DISPID id, VARIANT& result) {
    // Asking the sink for the source interface gives its event handler, the same way in for the
    // host. The smart pointer gives the reference back on return, so the helper leaves the sink's
    // count as it was.
    CComPtr<IDispatch> handler;
    if (FAILED(sink.ExternalQueryInterface(korvath::com::uuidof<DPartDocEvents>(), reinterpret_cast<void**>(&handler))))
        return E_FAIL;
    // An empty argument list, matching the parameterless handler bound to event 5.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    return handler->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr);
}

TEST_F(EventSinks, ASinkConnectsToThePartsEventsAndLeavesThemWhenItGoes) {
    const std::wstring title = OpenPlate();
    CComPtr<IModelDoc> part = m_host.FindDocument(title);
    // Made on the heap because its life is governed by its reference count and ended with
    // Destroy().
    auto* sink = new AnsweringSink;
    EXPECT_EQ(sink->Connect(part), 1);
    EXPECT_EQ(m_host.DocumentSinkCount(title), 1u);

    // The handler stands for the source interface.
    IDispatch* handler = nullptr;
    ASSERT_EQ(sink->ExternalQueryInterface(korvath::com::uuidof<DPartDocEvents>(), reinterpret_cast<void**>(&handler)),
              S_OK);
    EXPECT_EQ(sink->m_dwRef, 3);  // the creator, the host's advice, and this query
    // Gives back the reference from the query, which leaves two: the creator's and the host's
    // advice. Disconnect() then drops the advice, down to 1.
    handler->Release();

    sink->Disconnect();
    EXPECT_EQ(m_host.DocumentSinkCount(title), 0u);
    // A second call has to be harmless: the count stays at 1, so the advice is not released twice.
    sink->Disconnect();
    EXPECT_EQ(sink->m_dwRef, 1);
    sink->Destroy();
}

TEST_F(EventSinks, ASourceWithoutClassInformationIsNotConnected) {
    CComPtr<Plain> plain = korvath::com::MakeComObject<Plain>();
    AnsweringSink sink;
    // Connecting looks to the source for its class information; a source that has none is answered
    // with 0.
    EXPECT_EQ(sink.Connect(plain), 0);
}

TEST_F(EventSinks, TheHandlerAnswersWithTheBoundHandlersResult) {
    CComPtr<IModelDoc> part = m_host.FindDocument(OpenPlate());
    AnsweringSink sink;
    ASSERT_EQ(sink.Connect(part), 1);
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(InvokeHandler(sink, 5, result), S_OK);
    EXPECT_EQ(result.vt, VT_BOOL);
    // The variant carries the handler's BOOL as it is, 1, and not VARIANT_TRUE, which is -1. A
    // comparison with VARIANT_TRUE would fail.
    EXPECT_EQ(result.boolVal, 1);

    // Filled with another type and value first, so that it shows whether the call writes the
    // result. The unbound event 6 still succeeds and turns VT_I4 77 into VT_BOOL 0.
    result.vt = VT_I4;
    result.lVal = 77;
    EXPECT_EQ(InvokeHandler(sink, 6, result), S_OK);
    EXPECT_EQ(result.vt, VT_BOOL);
    EXPECT_EQ(result.boolVal, 0);

    VariantInit(&result);
    // A result passed in as VT_NULL is left alone, even though event 5 has a handler with an
    // answer.
    result.vt = VT_NULL;
    EXPECT_EQ(InvokeHandler(sink, 5, result), S_OK);
    EXPECT_EQ(result.vt, VT_NULL);
}

TEST_F(EventSinks, EachActivePartGetsOneThinDocumentWithAConnectedSink) {
    const std::wstring title = OpenPlate();
    ASSERT_EQ(Start(), 1);
    // The copy add-in keeps a sink on every part too: it is unloaded, so that only the main
    // library's sinks count.
    ASSERT_EQ(g_pKVApp->GetFeatureCopier()->Unload(), 1);
    KVThinDocManager* manager = g_pKVApp->GetThinDocManager();
    // The part was open before Start(), so start-up itself has given the active part its thin
    // document.
    EXPECT_EQ(manager->GetCount(), 1);
    // The notification comes again for the same part and must add neither a second thin document
    // nor a second sink.
    OnActiveDocChangeNotify();
    EXPECT_EQ(manager->GetCount(), 1);
    EXPECT_EQ(m_host.DocumentSinkCount(title), 1u);

    KVThinDocument* thin = nullptr;
    ASSERT_EQ(manager->GetFirstThinDoc(thin), 1);
    EXPECT_EQ(thin->GetModelDoc(), m_host.FindDocument(title).p);
    EXPECT_EQ(manager->IsModelAlreadyExisting(thin->GetModelDoc()), 1);
    KVThinDocument* found = nullptr;
    EXPECT_EQ(manager->FindThinDoc(thin->GetModelDoc(), found), 1);
    EXPECT_EQ(found, thin);
    // Adding an entry the list already holds is answered with 1, like a success, but the count
    // stays at 1.
    EXPECT_EQ(manager->AddThinDocument(thin), 1);
    EXPECT_EQ(manager->GetCount(), 1);
}

TEST_F(EventSinks, ClosingAPartDeletesItsThinDocumentAfterTheCloseEventReturns) {
    const std::wstring title = OpenPlate();
    ASSERT_EQ(Start(), 1);
    KVModelessDlg dialog(kDialogTemplate, nullptr);
    ASSERT_TRUE(dialog.Create(kDialogTemplate, nullptr));
    ASSERT_EQ(IsModelessDialogOpen(), 1);

    // The sink's handler removes the thin document, whose end lets go of the sink itself.
    EXPECT_TRUE(m_host.CloseDocument(title));
    EXPECT_EQ(g_pKVApp->GetThinDocManager()->GetCount(), 0);
    EXPECT_EQ(IsModelessDialogOpen(), 0);
    UnInitializeApp();
    // After shut-down the number of live host objects must be back at its starting value; a
    // reference kept by the sink or the thin document would show here.
    EXPECT_EQ(hoststandin::HostController::LiveObjectCount(), m_liveObjectsAtStart);
}

TEST_F(EventSinks, RemovingAThinDocumentTheListDoesNotHoldLeavesIt) {
    OpenPlate();
    ASSERT_EQ(Start(), 1);
    KVThinDocManager* manager = g_pKVApp->GetThinDocManager();
    // Wraps the same model as the thin document already listed, but is another object. Removing it
    // answers 0, so the list goes by the object and not by the model behind it.
    auto* stranger = new KVThinDocument(m_host.ActiveDocument());
    EXPECT_EQ(manager->RemoveThinDocument(stranger), 0);
    EXPECT_EQ(manager->RemoveThinDocument(nullptr), 0);
    EXPECT_EQ(manager->AddThinDocument(nullptr), 0);
    EXPECT_EQ(manager->GetCount(), 1);
    // Still whole: the caller owns it.
    EXPECT_EQ(stranger->GetModelDoc(), m_host.ActiveDocument().p);
    // The refused removal left ownership with the test, so it has to delete the object itself.
    delete stranger;
}

TEST_F(EventSinks, RedrawAllWritesItsBlockOnlyOutsideAReplay) {
    ASSERT_EQ(Start(), 1);
    KVThinDocManager* manager = g_pKVApp->GetThinDocManager();
    // With no parts there is nothing to redraw, so the block is written for the call itself and
    // its #IF section is empty.
    ASSERT_EQ(manager->GetCount(), 0);
    const std::size_t before = m_host.MacroLines().size();
    EXPECT_EQ(manager->RedrawAll(), 1);
    const std::vector<std::wstring> lines(m_host.MacroLines().begin() + static_cast<long>(before),
                                          m_host.MacroLines().end());
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"'Korvath Block Activate Part", L"#IF KORVAX_ENABLE_ZQAPI_CALLS THEN",
                                                 L"#END IF", L"'Korvath Block Activate Doc"}));

    // Marks a macro as being replayed. RedrawAll() still answers 1, but the journal must not grow,
    // or a replay would record itself.
    g_pKVApp->GetJournalManager()->SetMacroRunStatus();
    const std::size_t during = m_host.MacroLines().size();
    EXPECT_EQ(manager->RedrawAll(), 1);
    EXPECT_EQ(m_host.MacroLines().size(), during);
    // Ends the replay state again, so that it does not reach into shut-down.
    g_pKVApp->GetJournalManager()->ResetMacroRunStatus();
}

TEST_F(EventSinks, RedrawAllRedrawsEveryPartAndActivatesTheCommandsPart) {
    OpenPlate(L"First");
    ASSERT_EQ(Start(), 1);
    OpenPlate(L"Second");
    // The second part was opened after start-up, so its thin document comes with this notification
    // and brings the list to two.
    OnActiveDocChangeNotify();
    ASSERT_EQ(g_pKVApp->GetThinDocManager()->GetCount(), 2);
    // Makes the first part active before createDoc(), so that the command belongs to a part other
    // than the last one in the list. Otherwise the order of activation could not be told.
    m_host.ActivateDocument(L"First");
    ASSERT_NE(g_pKVApp->createDoc(), nullptr);
    // Drops the calls made while setting up, among them the activation just above, so that the
    // counts belong to RedrawAll() alone.
    m_host.ClearCallLog();
    g_pKVApp->GetThinDocManager()->RedrawAll();
    EXPECT_EQ(m_host.CallCount("IModelDoc::GraphicsRedraw"), 2u);
    // The command's part first, then the last thin document, which stays active.
    EXPECT_EQ(m_host.CallCount("IZanthec::ActivateDocument"), 2u);
    BSTR title = nullptr;
    m_host.ActiveDocument()->GetTitle(&title);
    EXPECT_EQ(korvath::com::BstrToWString(title), L"Second");
    // The title string is handed to the caller, which has to free it.
    SysFreeString(title);
}

/// A dialog that keeps the values the active-dialog commands bring it.
class ValueDialog : public KVModelessDlg {
public:
    ValueDialog() : KVModelessDlg(kDialogTemplate, nullptr) {}
    void SetValue(int value) override { values.push_back(value); }
    std::vector<int> values;
};

/// A dialog that picks by area in the view.
class AreaDialog : public KVModelessDlg {
public:
    AreaDialog() : KVModelessDlg(kDialogTemplate, nullptr) {}
    // Answering 1 asks for the view's mouse input; a drag then ends in OnViewMouseUp() with the
    // rectangle drawn.
    int WantsViewMouseInput() override { return 1; }
    void OnViewMouseUp(UINT, CRect* rect) override { rectangles.push_back(*rect); }
    std::vector<CRect> rectangles;
};

/// A window that counts the private command 2003 posted to it.
class CommandWindow : public CWnd {
public:
    void OnViewRepainted() { ++repaints; }
    int repaints = 0;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CommandWindow, CWnd)
    ON_COMMAND(2003, &CommandWindow::OnViewRepainted)
END_MESSAGE_MAP()

TEST_F(EventSinks, AHookAttachedToTheHostViewTakesItsWindowAndFollowsItsTransform) {
    const std::wstring title = OpenPlate();
    CComPtr<IModelView> view;
    ASSERT_EQ(m_host.FindDocument(title)->GetActiveView(&view), S_OK);
    ui_GraphicsView hook;
    // A null view is refused with 0 and must leave the hook fit for the real attachment that
    // follows.
    EXPECT_EQ(hook.Attach(nullptr), 0);
    ASSERT_EQ(hook.Attach(view), 1);
    EXPECT_EQ(m_host.ViewSinkCount(title), 1u);
    const HWND window = hook.GetWindowHandle();
    ASSERT_TRUE(IsWindow(window));
    // Attaching does two things to the host's window: it makes the hook findable by window handle
    // and puts the hook's own window procedure in place. Both are undone by Detach() below.
    EXPECT_EQ(ui_GraphicsView::FromWindow(window), &hook);
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&GraphicsViewWndProc));
    // The front view at scale 1: identity rows, no translation.
    const auto& state = hook.GetViewState();
    EXPECT_DOUBLE_EQ(state[0], 1.0);
    EXPECT_DOUBLE_EQ(state[4], 1.0);
    EXPECT_DOUBLE_EQ(state[8], 1.0);
    EXPECT_DOUBLE_EQ(state[1], 0.0);
    EXPECT_DOUBLE_EQ(state[12], 1.0);

    ASSERT_EQ(view->SetScale(2.5), S_OK);
    // Makes the hook read the transform again after the scale was changed on the host's side; the
    // rotation flag has to stay set.
    hook.UpdateViewTransform();
    EXPECT_DOUBLE_EQ(hook.GetViewState()[12], 2.5);
    EXPECT_DOUBLE_EQ(hook.GetViewTransform().get_scaling_part(), 2.5);
    EXPECT_EQ(hook.GetViewTransform().get_rotate_flag(), 1);

    // A drag over the host's view window reaches a dialog that picks by area.
    AreaDialog dialog;
    ASSERT_TRUE(dialog.Create(kDialogTemplate, nullptr));
    // Starts the drag at its lower right corner. The window takes the capture, so that it keeps
    // getting the mouse until the button is released.
    EXPECT_EQ(SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 150)), 0);
    EXPECT_EQ(GetCapture(), window);
    SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(120, 90));
    // The rubber band consists of four lines, one for each side of the rectangle. Releasing the
    // button has to take them off again.
    EXPECT_EQ(classlib::GetXorLinesShown(window).size(), 4u);
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(120, 90));
    EXPECT_TRUE(classlib::GetXorLinesShown(window).empty());
    ASSERT_EQ(dialog.rectangles.size(), 1u);
    // The drag went from (200, 150) to (120, 90), up and to the left, yet the dialog gets ordered
    // corners: left 120, top 90, right 200, bottom 150.
    EXPECT_EQ(dialog.rectangles[0], CRect(120, 90, 200, 150));
    EXPECT_EQ(GetCapture(), nullptr);
    dialog.DestroyWindow();

    // Everything the attachment did is checked in turn: the host's sink, the window lookup, the
    // window procedure and the kept view.
    hook.Detach();
    EXPECT_EQ(m_host.ViewSinkCount(title), 0u);
    EXPECT_EQ(ui_GraphicsView::FromWindow(window), nullptr);
    EXPECT_NE(GetWindowLongPtrW(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&GraphicsViewWndProc));
    EXPECT_EQ(hook.GetHostView(), nullptr);
}

TEST_F(EventSinks, TheViewSinkKeepsTheViewStateAndTellsTheDialogOfRepaints) {
    const std::wstring title = OpenPlate();
    CComPtr<IModelView> view;
    ASSERT_EQ(m_host.FindDocument(title)->GetActiveView(&view), S_OK);
    ui_GraphicsView hook;
    CommandWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    hook.SetNotifyWindow(window.m_hWnd);
    // The sink is connected by hand and the hook is not attached, so changes to the hook's state
    // can come only from the events fired below.
    auto* sink = new zqxViewEvents(&hook);
    ASSERT_EQ(sink->Connect(view), 1);
    EXPECT_EQ(m_host.ViewSinkCount(title), 1u);

    SAFEARRAY* values = SafeArrayCreateVector(VT_R8, 0, 13);
    for (LONG i = 0; i < 13; ++i) {
        // Each element gets half its index, so that every position has a value of its own: element
        // 3 is 1.5, element 9, the x translation, is 4.5, and element 12, the scale, is 6.0.
        double value = 0.5 * i;
        SafeArrayPutElement(values, &i, &value);
    }
    CComVariant transform(values);
    // The variant is used after this line, so it has to hold its own copy of the array.
    SafeArrayDestroy(values);
    EXPECT_EQ(m_host.FireViewEvent(title, hostapi::kViewEventTransformed, {transform}), S_OK);
    EXPECT_DOUBLE_EQ(hook.GetViewState()[12], 6.0);
    EXPECT_DOUBLE_EQ(hook.GetViewState()[3], 1.5);
    EXPECT_DOUBLE_EQ(hook.GetViewTransform().get_translation_part().x(), 4.5);
    EXPECT_DOUBLE_EQ(hook.GetViewTransform().get_scaling_part(), 6.0);

    ValueDialog dialog;
    ASSERT_TRUE(dialog.Create(kDialogTemplate, nullptr));
    EXPECT_EQ(m_host.FireViewEvent(title, hostapi::kViewEventRepainted), S_OK);
    // The command to the notify window is posted and not sent, so without running the message
    // queue its counter would still be 0.
    AfxPumpMessages();
    ASSERT_EQ(dialog.values.size(), 1u);
    EXPECT_NE(dialog.values[0], 0);
    EXPECT_EQ(window.repaints, 1);
    // Closed before the next events, which are checked only for being answered with S_OK.
    dialog.DestroyWindow();

    EXPECT_EQ(m_host.FireViewEvent(title, hostapi::kViewEventRepaint, {CComVariant(3)}), S_OK);
    EXPECT_EQ(m_host.FireViewEvent(title, hostapi::kViewEventDestroyed), S_OK);
    sink->Destroy();
    EXPECT_EQ(m_host.ViewSinkCount(title), 0u);
    window.DestroyWindow();
}

/// The default recognition page, to hear the mouse sink's reactions.
class ListeningPage : public CKVNewPropertyPage {
public:
    // Makes this object the current page, which is how the mouse sink finds it. The registration
    // ends with the object, as the check after the block shows.
    ListeningPage() { SetInstance(this); }
    void OnViewMouseSelect(int flag) override { selects.push_back(flag); }
    void OnViewMouseRelease() override { ++releases; }
    std::vector<int> selects;
    int releases = 0;
};

TEST_F(EventSinks, TheMouseSinkReachesThePageOnlyWhileOneExists) {
    const std::wstring title = OpenPlate();
    CComPtr<IModelView> view;
    ASSERT_EQ(m_host.FindDocument(title)->GetActiveView(&view), S_OK);
    CComPtr<IMouse> mouse;
    ASSERT_EQ(view->GetMouse(&mouse), S_OK);
    auto* sink = new zqxMouseEvents;
    ASSERT_EQ(sink->Connect(mouse), 1);
    const std::vector<CComVariant> where = {CComVariant(10), CComVariant(20), CComVariant(1)};
    // No page exists yet: the event still has to be answered with S_OK.
    EXPECT_EQ(m_host.FireMouseEvent(title, hostapi::kMouseEventLeftButtonDown, where), S_OK);
    {
        // The block limits the page's life, so that the same connected sink is seen with a page
        // and the lookup is checked once it has gone.
        ListeningPage page;
        EXPECT_EQ(m_host.FireMouseEvent(title, hostapi::kMouseEventLeftButtonDown, where), S_OK);
        EXPECT_EQ(m_host.FireMouseEvent(title, hostapi::kMouseEventLeftButtonUp, where), S_OK);
        EXPECT_EQ(m_host.FireMouseEvent(title, hostapi::kMouseEventSelectionMoved,
                                        {CComVariant(1), CComVariant(2), CComVariant(0.1), CComVariant(0.2),
                                         CComVariant(0.3)}),
                  S_OK);
        // Of the three events fired with the page present, exactly one reaches it as a selection,
        // with flag 1, and exactly one as a release. The earlier event without a page leaves no
        // trace.
        EXPECT_EQ(page.selects, std::vector<int>{1});
        EXPECT_EQ(page.releases, 1);
    }
    EXPECT_EQ(CKVNewPropertyPage::GetInstance(0), nullptr);
    sink->Destroy();
    EXPECT_EQ(m_host.MouseSinkCount(title), 0u);
}

}  // namespace

namespace {

// Groups the tests in which the host is told to fail certain calls.
class RefusingHost : public EventSinks {};

TEST_F(RefusingHost, ASourceWithoutTheConnectionPointStillConnectsWithoutAdvice) {
    const std::wstring title = OpenPlate();
    m_host.FailCall("IConnectionPointContainer::FindConnectionPoint", CONNECT_E_NOCONNECTION);
    auto* sink = new AnsweringSink;
    // Unlike a source without class information, this one is answered with 1: the source interface
    // is known and only the advice is lacking. The reference count of 1 confirms that the host
    // holds nothing.
    EXPECT_EQ(sink->Connect(m_host.FindDocument(title)), 1);
    EXPECT_EQ(m_host.DocumentSinkCount(title), 0u);
    EXPECT_EQ(sink->m_dwRef, 1);
    sink->Destroy();
}

TEST_F(RefusingHost, AThinDocumentWhoseHostRefusesItsTitleAndActivationAnswersZero) {
    const std::wstring title = OpenPlate();
    // Set before the thin document is built, so that the first title query already fails; the
    // later ones succeed again.
    m_host.FailCall("IModelDoc::GetTitle", E_FAIL, hoststandin::FailureMode::Once);
    KVThinDocument thin(m_host.FindDocument(title));
    m_host.FailCall("IZanthec::ActivateDocument", E_FAIL);
    EXPECT_EQ(thin.ActivateDocument(m_host.Application()), 0);
    // Lifts the failures to show that the object is still usable: redrawing answers 1. The 0 in
    // the last line is then due to the null application alone.
    m_host.ClearFailures();
    EXPECT_EQ(thin.Redraw(), 1);
    EXPECT_EQ(thin.ActivateDocument(nullptr), 0);
}

}  // namespace
