// The headless property-manager page: a page built with groups and controls, and the user's
// actions on it reaching the handler with the notifications and answers the host sends.
#include "platform/host/PropertyManagerPage.h"
#include "platform/host/tests/FeatureTestSupport.h"

#include <string>
#include <vector>

namespace {

/// A handler that writes down every notification and answers as told.
class RecordingHandler : public korvath::com::ComObject<IPropertyManagerPage2Handler6> {
public:
    // Kept in order of arrival. The tests compare the whole list, so a missing, extra or reordered
    // notification fails them.
    std::vector<std::wstring> heard;
    // Returned from OnPageClose. An answer of 1 keeps the page open after OK, but does not stop a
    // close for the parent-closed reason.
    LONG closeAnswer = 0;
    bool refuse = false;
    // Handed to the host as the item text of each accepted pick; a test reads it back through
    // BoxTexts.
    std::wstring text = L"Face";

    // The reason is logged as a number: the tests see 1 for OK and for Close(VARIANT_TRUE), 2 for
    // Cancel and 3 for a closed parent.
    LONG OnPageClose(LONG reason) override { return Hear(L"close " + std::to_wstring(reason), closeAnswer); }
    LONG AfterPageClose() override { return Hear(L"after close", 0); }
    HRESULT OnPageHelp(VARIANT_BOOL* handled) override {
        *handled = VARIANT_TRUE;
        Hear(L"help", 0);
        return E_FAIL;
    }
    LONG OnPageBack() override { return Hear(L"back", 0); }
    LONG OnPageNext() override { return Hear(L"next", 0); }
    LONG OnPageHelpTopics() override { return Hear(L"topics", 0); }
    LONG OnPageUndo() override { return Hear(L"undo", 0); }
    LONG OnPageRedo() override { return Hear(L"redo", 0); }
    LONG OnCheckBox(LONG id, VARIANT_BOOL checked) override {
        // Compares with VARIANT_FALSE because VARIANT_TRUE is -1, not 1; any non-zero value is
        // logged as on.
        return Hear(L"check " + std::to_wstring(id) + (checked != VARIANT_FALSE ? L" on" : L" off"), 0);
    }
    LONG OnOption(LONG id) override { return Hear(L"option " + std::to_wstring(id), 0); }
    LONG OnButton(LONG id) override { return Hear(L"button " + std::to_wstring(id), 0); }
    LONG OnComboSelection(LONG id, LONG item) override {
        return Hear(L"combo " + std::to_wstring(id) + L" " + std::to_wstring(item), 0);
    }
    LONG OnListSelection(LONG id, LONG item) override {
        return Hear(L"list " + std::to_wstring(id) + L" " + std::to_wstring(item), 0);
    }
    LONG OnSelectionListChanged(LONG id, LONG count) override {
        return Hear(L"box " + std::to_wstring(id) + L" " + std::to_wstring(count), 0);
    }
    // Logs the attempt before deciding, so a refused pick still leaves its submit line. A refusal
    // clears accept, returns 1 and leaves itemText alone; otherwise itemText gets a newly
    // allocated BSTR, which by COM convention the caller frees, and accept stays as the caller set
    // it.
    LONG OnSubmitSelection(LONG id, IDispatch* selection, LONG type, BSTR* itemText, VARIANT_BOOL* accept) override {
        Hear(L"submit " + std::to_wstring(id) + L" " + std::to_wstring(type), 0);
        if (selection == nullptr || refuse) {
            *accept = VARIANT_FALSE;
            return 1;
        }
        *itemText = SysAllocString(text.c_str());
        return 0;
    }
    LONG OnActiveXControlCreated(LONG id, VARIANT_BOOL status) override {
        return Hear(L"activex " + std::to_wstring(id) + (status != VARIANT_FALSE ? L" on" : L" off"), 0);
    }

private:
    // Passes the answer straight through, so an override can record and reply in one expression.
    LONG Hear(std::wstring what, LONG answer) {
        heard.push_back(std::move(what));
        return answer;
    }
};

// Builds one page with a control of each kind the tests act on, shows it, and keeps both ends of
// it: the handler that hears the host and the user object that plays the person at the page.
class PropertyManagerPage : public hosttest::FeatureTest {
protected:
    void SetUp() override {
        FeatureTest::SetUp();
        handler = korvath::com::MakeComObject<RecordingHandler>();
        // Starts at a non-zero value so that the later check for 0 proves the call wrote it.
        LONG error = -1;
        ASSERT_EQ(hoststandin::CreatePropertyManagerPage(host.Application(), CComBSTR(L"Recognise"), 0, handler.p, &page,
                                                         &error),
                  S_OK);
        ASSERT_EQ(error, 0);
        // The group has to exist before the first Add, which places its controls inside it.
        page->AddGroupBox(100, CComBSTR(L"Mode"), 8, &group);
        first = Add<IPropertyManagerPageOption>(101, hostapi::kPageControlOption);
        second = Add<IPropertyManagerPageOption>(102, hostapi::kPageControlOption);
        first->SetStyle(1);
        // Option 101 starts checked, so a later choice of 102 has something to switch off.
        first->SetChecked(VARIANT_TRUE);
        check = Add<IPropertyManagerPageCheckbox>(302, hostapi::kPageControlCheckbox);
        combo = Add<IPropertyManagerPageCombobox>(403, hostapi::kPageControlCombobox);
        // Items are numbered from zero: Boss is 0 and Cut is 1, which makes 2 the first index
        // without an item.
        combo->AddItem(CComBSTR(L"Boss"));
        combo->AddItem(CComBSTR(L"Cut"));
        faces = Add<IPropertyManagerPageSelectionbox>(406, hostapi::kPageControlSelectionbox);
        const LONG onlyFaces[] = {hostapi::kPageFilterFaces};
        faces->SetSelectionFilters(1, onlyFaces);
        // The two boxes carry different marks, 4 here and 8 below, because a selection made by
        // code names its box only through the mark. The tests rely on 16 belonging to neither.
        faces->SetMark(4);
        single = Add<IPropertyManagerPageSelectionbox>(408, hostapi::kPageControlSelectionbox);
        single->SetSelectionFilters(1, onlyFaces);
        single->SetSingleEntityOnly(VARIANT_TRUE);
        single->SetMark(8);
        button = Add<IPropertyManagerPageButton>(502, hostapi::kPageControlButton);
        // Showing comes before asking for the current user object, which stands for the page on
        // display.
        ASSERT_EQ(page->Show(), S_OK);
        user = hoststandin::PropertyManagerPageUser::Current();
        ASSERT_TRUE(user.IsOpen());
        // Drops anything reported while the page was built and shown, so each test's expected list
        // starts with its own first action.
        handler->heard.clear();
    }

    template <class I>
    CComPtr<I> Add(LONG id, LONG kind) {
        CComPtr<IPropertyManagerPageControl> control;
        group->AddControl(id, kind, CComBSTR(L"caption"), 2, 3, nullptr, &control);
        CComQIPtr<I> typed(control.p);
        EXPECT_TRUE(typed) << "control " << id;
        return CComPtr<I>(typed.p);
    }

    // Held by its concrete type so that tests can read the log and change the answers while the
    // host talks to the interface.
    CComPtr<RecordingHandler> handler;
    CComPtr<IPropertyManagerPage2> page;
    CComPtr<IPropertyManagerPageGroup> group;
    CComPtr<IPropertyManagerPageOption> first, second;
    CComPtr<IPropertyManagerPageCheckbox> check;
    CComPtr<IPropertyManagerPageCombobox> combo;
    CComPtr<IPropertyManagerPageSelectionbox> faces, single;
    CComPtr<IPropertyManagerPageButton> button;
    hoststandin::PropertyManagerPageUser user{nullptr};
};

TEST_F(PropertyManagerPage, AControlAnswersOnlyTheInterfaceOfItsKind) {
    // CComQIPtr queries on construction and stays null when the object does not offer the
    // interface.
    CComQIPtr<IPropertyManagerPageCheckbox> notACheck(combo.p);
    EXPECT_FALSE(notACheck);
    CComQIPtr<IPropertyManagerPageControl> generic(combo.p);
    ASSERT_TRUE(generic);
    LONG id = 0;
    generic->GetID(&id);
    EXPECT_EQ(id, 403);
}

TEST_F(PropertyManagerPage, UserActionsReachTheHandlerAndChangeWhatThePageShows) {
    EXPECT_TRUE(user.ChooseOption(102));
    EXPECT_TRUE(user.IsChecked(102));
    EXPECT_FALSE(user.IsChecked(101)) << "options of one set exclude each other";
    EXPECT_TRUE(user.Check(302, true));
    EXPECT_TRUE(user.ChooseItem(403, 1));
    EXPECT_EQ(user.CurrentItem(403), 1);
    EXPECT_FALSE(user.ChooseItem(403, 2)) << "no such item";
    EXPECT_TRUE(user.PressButton(502));
    button->SetEnabled(VARIANT_FALSE);
    EXPECT_FALSE(user.PressButton(502)) << "a disabled button cannot be pressed";
    check->SetVisible(VARIANT_FALSE);
    EXPECT_FALSE(user.Check(302, false)) << "a hidden check box cannot be clicked";
    // Four lines for the four actions that succeeded: the missing item, the disabled button and
    // the hidden check box must leave no trace.
    EXPECT_EQ(handler->heard, (std::vector<std::wstring>{L"option 102", L"check 302 on", L"combo 403 1", L"button 502"}));
}

TEST_F(PropertyManagerPage, APickedFaceIsSubmittedSelectedUnderTheBoxMarkAndCounted) {
    // The first ray goes down from z = 1 and meets the top, the second goes up from z = -1 and
    // meets the bottom. They are two different faces, so the count reaches 2.
    ASSERT_TRUE(user.PickFaceByRay(0.01, 0.01, 1.0, 0, 0, -1, 406));
    ASSERT_TRUE(user.PickFaceByRay(0.01, 0.01, -1.0, 0, 0, 1, 406));
    EXPECT_EQ(user.BoxCount(406), 2);
    EXPECT_EQ(user.FocusedBox(), 406);
    // Each pick is offered to the handler first and counted only after it accepts, hence submit
    // before box every time.
    EXPECT_EQ(handler->heard, (std::vector<std::wstring>{L"submit 406 2", L"box 406 1", L"submit 406 2", L"box 406 2"}));
    // A single-entity box keeps only its last face; the other box keeps its own.
    ASSERT_TRUE(user.PickFaceByRay(-1.0, 0.03, 0.005, 1, 0, 0, 408));
    // Comes from the opposite side to the ray before it, so it meets another face; a count of 1
    // then means replacement, not a repeated pick.
    ASSERT_TRUE(user.PickFaceByRay(1.0, 0.03, 0.005, -1, 0, 0, 408));
    EXPECT_EQ(user.BoxCount(408), 1);
    EXPECT_EQ(user.BoxCount(406), 2);
    EXPECT_EQ(user.BoxTexts(408), std::vector<std::wstring>{L"Face"});
    // Refused and missed picks change nothing.
    handler->refuse = true;
    EXPECT_FALSE(user.PickFaceByRay(0.01, 0.01, 1.0, 0, 0, -1, 406));
    // At x = 5 and y = 5 the downward ray passes beside the model and meets no face.
    EXPECT_FALSE(user.PickFaceByRay(5.0, 5.0, 1.0, 0, 0, -1, 406));
    EXPECT_EQ(user.BoxCount(406), 2);
    // Clearing empties this box alone; the face in box 408 must survive.
    EXPECT_TRUE(user.ClearBox(406));
    EXPECT_EQ(user.BoxCount(406), 0);
    EXPECT_EQ(user.BoxCount(408), 1);
}

TEST_F(PropertyManagerPage, AnEntitySelectedByCodeUnderABoxMarkReachesTheHandlerWithTheBoxCount) {
    struct Case {
        double x, y, z, dx, dz;
        LONG mark;
        std::vector<std::wstring> heard;
    };
    // The rows run in order against one page and build on each other: the second repeats the
    // first's face, and the third expects a count of 2 because the first is still selected.
    // Reordering them changes the expected lines.
    const Case cases[] = {
        {0.01, 0.01, 1.0, 0, -1, 4, {L"box 406 1"}},   // the top into the faces box
        {0.01, 0.01, 1.0, 0, -1, 4, {}},               // the same face again changes nothing
        {0.01, 0.01, -1.0, 0, 1, 4, {L"box 406 2"}},   // the bottom joins it
        {-1.0, 0.03, 0.005, 1, 0, 8, {L"box 408 1"}},  // a side, with another box's mark
        {1.0, 0.03, 0.005, -1, 0, 16, {}},             // a mark no box holds
        {0.03, -1.0, 0.005, 0, 0, 0, {}},              // no mark at all
    };
    for (const Case& c : cases) {
        handler->heard.clear();
        VARIANT_BOOL selected = VARIANT_FALSE;
        // A row stores only dx and dz. When both are 0, as in the last row, the ray runs along y
        // with dy = 1; with dx = 1 or dz = -1, dy stays 0.
        const double dy = c.dx == 0 && c.dz == 0 ? 1.0 : 0.0;
        ASSERT_EQ(document->SelectByRay(c.x, c.y, c.z, c.dx, dy, c.dz, 0.0001, hostapi::kSelectFace, VARIANT_TRUE, c.mark,
                                        &selected),
                  S_OK);
        // The selection itself must succeed in every row, including those with mark 16 or 0, so an
        // empty log means the page stayed silent and not that the ray missed.
        ASSERT_EQ(selected, VARIANT_TRUE) << "mark " << c.mark;
        EXPECT_EQ(handler->heard, c.heard) << "mark " << c.mark;
    }
    // Only the top and bottom count; the repeated face and the selections under other marks added
    // nothing.
    EXPECT_EQ(user.BoxCount(406), 2);
    // The user's own pick is told once, and a closed page hears nothing more.
    handler->heard.clear();
    // Empties the box first, so the pick below counts from 0 to 1 and a single box line shows that
    // it was not reported a second time as a selection by code.
    ASSERT_TRUE(user.ClearBox(406));
    ASSERT_TRUE(user.PickFaceByRay(0.01, 0.01, 1.0, 0, 0, -1, 406));
    EXPECT_EQ(handler->heard, (std::vector<std::wstring>{L"box 406 0", L"submit 406 2", L"box 406 1"}));
    ASSERT_TRUE(user.PressCancel());
    // Removes the lines the cancel itself produced, leaving only what arrives after the close.
    handler->heard.clear();
    VARIANT_BOOL selected = VARIANT_FALSE;
    // Uses mark 4, which did reach the handler while the page was open, so the silence comes from
    // the close.
    document->SelectByRay(0.01, 0.01, -1.0, 0, 0, 1, 0.0001, hostapi::kSelectFace, VARIANT_TRUE, 4, &selected);
    EXPECT_EQ(handler->heard, std::vector<std::wstring>{});
}

TEST_F(PropertyManagerPage, OkClosesUnlessTheHandlerKeepsThePageOpen) {
    handler->closeAnswer = 1;
    EXPECT_FALSE(user.PressOk());
    EXPECT_TRUE(user.IsOpen());
    handler->closeAnswer = 0;
    EXPECT_TRUE(user.PressOk());
    EXPECT_FALSE(user.IsOpen());
    // Asks afresh as well, since the object held by the test could differ from what the host now
    // shows.
    EXPECT_FALSE(hoststandin::PropertyManagerPageUser::Current().IsOpen());
    // Both presses ask the handler, but the refused one stops there; only the close that went
    // through is followed by after close.
    EXPECT_EQ(handler->heard, (std::vector<std::wstring>{L"close 1", L"close 1", L"after close"}));
    EXPECT_FALSE(user.PressCancel()) << "a closed page takes no more actions";
}

TEST_F(PropertyManagerPage, CancelAndOtherReasonsCloseWhateverTheHandlerAnswersAndDisabledButtonsDoNothing) {
    page->EnableButton(hostapi::kPageButtonNext, VARIANT_FALSE);
    EXPECT_FALSE(user.PressNext());
    EXPECT_TRUE(user.PressBack());
    EXPECT_TRUE(user.PressUndo());
    // The same answer that holds the page open on OK; for this reason the host asks but closes
    // anyway.
    handler->closeAnswer = 1;
    EXPECT_TRUE(user.Close(hostapi::kPageCloseParentClosed));
    EXPECT_EQ(handler->heard, (std::vector<std::wstring>{L"back", L"undo", L"close 3", L"after close"}));
}

TEST_F(PropertyManagerPage, AnUnknownProgIdCreatesNoHostedControl) {
    CComPtr<IPropertyManagerPageActiveX> control = Add<IPropertyManagerPageActiveX>(2000, hostapi::kPageControlActiveX);
    // Starts as true so that the false expected below must have been written by SetClassID.
    VARIANT_BOOL ok = VARIANT_TRUE;
    control->SetClassID(CComBSTR(L"NO.SUCH.CONTROL.1"), nullptr, &ok);
    EXPECT_EQ(ok, VARIANT_FALSE);
    CComPtr<IUnknown> object;
    control->GetControlObject(&object);
    EXPECT_FALSE(object);
    // Showing the page again gives the host a chance to report hosted controls, and the log must
    // stay empty.
    page->Show();
    EXPECT_TRUE(handler->heard.empty()) << "no control was created, so none is reported";
}

}  // namespace

namespace {

/// A handler that asks the host to close the page from inside its button notification.
class ClosingHandler : public RecordingHandler {
public:
    // A plain pointer that holds no reference. The test owns the page, sets this before showing it
    // and clears it before the page goes away.
    IPropertyManagerPage2* page = nullptr;
    // Logs before and after the Close call. If the host closed at once, close 1 would land between
    // the two button lines; a deferred close puts it after them.
    LONG OnButton(LONG id) override {
        RecordingHandler::OnButton(id);
        if (page != nullptr) page->Close(VARIANT_TRUE);
        heard.push_back(L"button returns");
        return 0;
    }
};

/// An older handler that writes down what it hears; every answer is E_FAIL.
class OlderHandler : public korvath::com::ComObject<IPropertyManagerPage2Handler> {
public:
    std::vector<std::wstring> heard;

    HRESULT OnPageClose(LONG reason) override { return Hear(L"close " + std::to_wstring(reason)); }
    HRESULT AfterPageClose() override { return Hear(L"after close"); }
    HRESULT OnPageHelp(VARIANT_BOOL* handled) override {
        *handled = VARIANT_TRUE;
        return Hear(L"help");
    }
    // Answers without logging, like the other one-line E_FAIL overrides here, so a call to it
    // would not show in the expected lists.
    HRESULT OnPreview(LONG, SHORT) override { return E_FAIL; }
    HRESULT OnWhatsNew(LONG, SHORT) override { return E_FAIL; }
    HRESULT OnCheckBox(LONG id, VARIANT_BOOL) override { return Hear(L"check " + std::to_wstring(id)); }
    HRESULT OnOption(LONG id) override { return Hear(L"option " + std::to_wstring(id)); }
    HRESULT OnButton(LONG id) override { return Hear(L"button " + std::to_wstring(id)); }
    HRESULT OnTextboxChanged(LONG, BSTR) override { return E_FAIL; }
    HRESULT OnNumberboxChanged(LONG, double) override { return E_FAIL; }
    HRESULT OnComboSelection(LONG id, LONG item) override {
        return Hear(L"combo " + std::to_wstring(id) + L" " + std::to_wstring(item));
    }
    HRESULT OnListboxSelection(LONG, LONG) override { return E_FAIL; }
    HRESULT OnControlActivated(LONG) override { return E_FAIL; }
    HRESULT OnSelectionListChanged(LONG id, LONG count) override {
        return Hear(L"box " + std::to_wstring(id) + L" " + std::to_wstring(count));
    }
    HRESULT OnGroupExpand(LONG, SHORT) override { return E_FAIL; }
    HRESULT OnGroupCheck(LONG, SHORT) override { return E_FAIL; }
    HRESULT OnSelectionBoxFocus(LONG id) override { return Hear(L"focus " + std::to_wstring(id)); }

private:
    // Returns E_FAIL for each recorded notification, so the test also shows that the page works
    // and closes despite failing answers.
    HRESULT Hear(std::wstring what) {
        heard.push_back(std::move(what));
        return E_FAIL;
    }
};

// Provides the host and document but no page, because the test builds its own around the older
// handler.
class OlderHandlerPage : public hosttest::FeatureTest {};

}  // namespace

TEST_F(PropertyManagerPage, ACloseAskedForInsideANotificationFollowsIt) {
    auto closing = korvath::com::MakeComObject<ClosingHandler>();
    CComPtr<IPropertyManagerPage2> own;
    LONG error = -1;
    ASSERT_EQ(hoststandin::CreatePropertyManagerPage(host.Application(), CComBSTR(L"Own"), 0, closing.p, &own, &error), S_OK);
    CComPtr<IPropertyManagerPageControl> control;
    ASSERT_EQ(own->AddControl(505, hostapi::kPageControlButton, CComBSTR(L"Map"), 2, 3, CComBSTR(L"tip"), &control), S_OK);
    EXPECT_EQ(own->Close(VARIANT_TRUE), E_FAIL) << "a page not shown cannot be closed";
    // Set only after the refused Close above and before Show, so the handler can close the page as
    // soon as its button is pressed.
    closing->page = own.p;
    ASSERT_EQ(own->Show(), S_OK);
    // The fixture's own user object was taken for the page shown in SetUp, so the newly shown page
    // needs a fresh one.
    hoststandin::PropertyManagerPageUser ownUser = hoststandin::PropertyManagerPageUser::Current();
    EXPECT_EQ(ownUser.Tip(505), L"tip") << "a control of the page itself";
    ASSERT_TRUE(ownUser.PressButton(505));
    EXPECT_FALSE(ownUser.IsOpen());
    EXPECT_EQ(closing->heard,
              (std::vector<std::wstring>{L"button 505", L"button returns", L"close 1", L"after close"}));
    closing->page = nullptr;
}

TEST_F(OlderHandlerPage, AnOlderHandlersPageMarksItsBoxesTellsOfFocusAndShowsAgainAfterAClose) {
    auto handler = korvath::com::MakeComObject<OlderHandler>();
    CComPtr<IPropertyManagerPage2> page;
    LONG error = -1;
    ASSERT_EQ(hoststandin::CreatePropertyManagerPage(host.Application(), CComBSTR(L"Older"), 6, handler.p, &page, &error),
              S_OK);
    ASSERT_EQ(error, 0);
    CComPtr<IPropertyManagerPageGroup> group;
    ASSERT_EQ(page->AddGroupBox(300, CComBSTR(L"Faces"), 12, &group), S_OK);
    CComPtr<IPropertyManagerPageControl> first, second, button;
    group->AddControl(309, hostapi::kPageControlSelectionbox, nullptr, 2, 7, nullptr, &first);
    group->AddControl(314, hostapi::kPageControlSelectionbox, nullptr, 2, 6, nullptr, &second);
    page->AddControl(502, hostapi::kPageControlButton, CComBSTR(L"Recognise"), 2, 3, nullptr, &button);
    CComQIPtr<IPropertyManagerPageSelectionbox> firstBox(first.p), secondBox(second.p);
    ASSERT_TRUE(firstBox && secondBox);
    ASSERT_EQ(page->Show(), S_OK);
    // No SetMark was called on either box; the values read here were assigned by the host, 1 and 2
    // in the order the boxes were added.
    LONG firstMark = 0, secondMark = 0;
    firstBox->GetMark(&firstMark);
    secondBox->GetMark(&secondMark);
    EXPECT_EQ(firstMark, 1) << "the host gives each box a mark of its own";
    EXPECT_EQ(secondMark, 2);
    hoststandin::PropertyManagerPageUser user = hoststandin::PropertyManagerPageUser::Current();
    ASSERT_TRUE(user.FocusBox(314));
    ASSERT_TRUE(user.PickFaceByRay(0.01, 0.01, 1.0, 0, 0, -1, 314)) << "an older handler accepts every pick";
    EXPECT_EQ(user.BoxCount(314), 1);
    EXPECT_EQ(user.BoxCount(309), 0);
    ASSERT_TRUE(user.PressButton(502));
    ASSERT_TRUE(user.PressCancel());
    EXPECT_FALSE(user.IsOpen());
    // No submit line appears between focus and box, as this handler has no such method: the pick
    // is counted without asking. The cancel is logged as reason 2.
    EXPECT_EQ(handler->heard, (std::vector<std::wstring>{L"focus 314", L"box 314 1", L"button 502", L"close 2",
                                                          L"after close"}));
    // Shown again, the page hears its handler again.
    handler->heard.clear();
    ASSERT_EQ(page->Show(), S_OK);
    // Fetched again after the second Show, as the earlier object belonged to the showing that was
    // cancelled.
    user = hoststandin::PropertyManagerPageUser::Current();
    ASSERT_TRUE(user.IsOpen());
    ASSERT_TRUE(user.PressButton(502));
    // Closing by code with VARIANT_TRUE reaches the handler as reason 1, the same as pressing OK.
    ASSERT_EQ(page->Close(VARIANT_TRUE), S_OK);
    EXPECT_EQ(handler->heard, (std::vector<std::wstring>{L"button 502", L"close 1", L"after close"}));
}
