// Controls holding their values in memory: buttons and radio groups, edits, list boxes,
// combo boxes, progress bars and the tree control with its notifications and layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classlib/CButton.h"
#include "platform/classlib/CComboBox.h"
#include "platform/classlib/CEdit.h"
#include "platform/classlib/CListBox.h"
#include "platform/classlib/CProgressCtrl.h"
#include "platform/classlib/CStatic.h"
#include "platform/classlib/CTreeCtrl.h"
#include "platform/classlib/UserInput.h"
#include "platform/classlib/tests/TestPrinting.h"

namespace {

/// A parent that records the notifications of its controls.
class Panel : public CWnd {
public:
    // Entries are in order of arrival. Commands read "command id/code"; tree notifications carry
    // the action or the item's data.
    std::vector<std::wstring> log;
    // While set, the panel vetoes every selection change a tree asks about.
    bool refuseSelection = false;

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // A command from a control carries the control's window in lParam; menu and accelerator
        // commands have zero there and are not logged.
        if (lParam != 0) log.push_back(L"command " + std::to_wstring(LOWORD(wParam)) + L"/" + std::to_wstring(HIWORD(wParam)));
        return CWnd::OnCommand(wParam, lParam);
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // Both pointers look at the same memory, since NMTREEVIEW begins with an NMHDR. The tree
        // fields may be read only after the code shows that a tree sent the notification.
        auto* tree = reinterpret_cast<NMTREEVIEW*>(lParam);
        // The tree asks before it changes the selection. TRUE in the result refuses the change,
        // while the TRUE returned only says that the notification was handled.
        if (header->code == TVN_SELCHANGING) {
            log.push_back(L"changing");
            *pResult = refuseSelection ? TRUE : FALSE;
            return TRUE;
        }
        // The action tells what caused the change: 0 for a program call, 1 for the mouse, 2 for
        // the keyboard.
        if (header->code == TVN_SELCHANGED) log.push_back(L"changed " + std::to_wstring(tree->action));
        // For a deletion the item's data comes in itemOld.
        if (header->code == TVN_DELETEITEM) log.push_back(L"deleted " + std::to_wstring(tree->itemOld.lParam));
        if (header->code == NM_CLICK) log.push_back(L"click");
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
};

class ClasslibControls : public ::testing::Test {
protected:
    void SetUp() override {
        // Controls need an existing parent, so a failure here stops the test before any control is
        // created.
        ASSERT_TRUE(panel.CreateEx(0, L"Panel", nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr));
    }
    Panel panel;
};

TEST_F(ClasslibControls, AutomaticRadioButtonsUncheckTheirGroupOnly) {
    CButton a, b, c, other;
    // WS_GROUP starts a group that runs until the next button with that style: a and b form one
    // group, c and other the second.
    ASSERT_TRUE(a.Create(L"a", BS_AUTORADIOBUTTON | WS_GROUP, CRect(), &panel, 1));
    ASSERT_TRUE(b.Create(L"b", BS_AUTORADIOBUTTON, CRect(), &panel, 2));
    ASSERT_TRUE(c.Create(L"c", BS_AUTORADIOBUTTON | WS_GROUP, CRect(), &panel, 3));
    ASSERT_TRUE(other.Create(L"d", BS_AUTORADIOBUTTON, CRect(), &panel, 4));
    AfxPressButton(panel, 1);
    AfxPressButton(panel, 3);
    // Pressing b clears a, which shares its group, and leaves c alone.
    AfxPressButton(panel, 2);
    EXPECT_EQ(a.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(b.GetCheck(), BST_CHECKED);
    EXPECT_EQ(c.GetCheck(), BST_CHECKED) << "a button of another group keeps its check";
    EXPECT_EQ(panel.log, (std::vector<std::wstring>{L"command 1/0", L"command 3/0", L"command 2/0"}));

    // This call works on the id range 1 to 4 and ignores the groups, so it also clears b and c.
    panel.CheckRadioButton(1, 4, 4);
    EXPECT_EQ(panel.GetCheckedRadioButton(1, 4), 4);
    EXPECT_EQ(c.GetCheck(), BST_UNCHECKED);
}

TEST_F(ClasslibControls, CheckBoxesToggleAndPushButtonsHaveNoCheck) {
    CButton box, three, push;
    ASSERT_TRUE(box.Create(L"box", BS_AUTOCHECKBOX, CRect(), &panel, 1));
    ASSERT_TRUE(three.Create(L"three", BS_AUTO3STATE, CRect(), &panel, 2));
    ASSERT_TRUE(push.Create(L"push", BS_PUSHBUTTON, CRect(), &panel, 3));
    AfxPressButton(panel, 1);
    EXPECT_EQ(box.GetCheck(), BST_CHECKED);
    AfxPressButton(panel, 1);
    EXPECT_EQ(box.GetCheck(), BST_UNCHECKED);
    AfxPressButton(panel, 2);
    // The first press checks the box and the second moves it on to the third state.
    AfxPressButton(panel, 2);
    EXPECT_EQ(three.GetCheck(), BST_INDETERMINATE);
    box.SetCheck(BST_INDETERMINATE);
    EXPECT_EQ(box.GetCheck(), BST_CHECKED) << "a two-state box has no third state";
    // The call is accepted but leaves the state as it was, because a push button keeps no check.
    push.SetCheck(BST_CHECKED);
    EXPECT_EQ(push.GetCheck(), BST_UNCHECKED);
    push.SetState(TRUE);
    EXPECT_TRUE(push.GetState() & BST_PUSHED);
    // An invented handle value. The button only has to store it and hand it back, so no real
    // bitmap is needed.
    auto image = reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(0x4321));
    EXPECT_EQ(push.SetBitmap(image), nullptr);
    EXPECT_EQ(push.GetBitmap(), image);
}

TEST_F(ClasslibControls, EditsNotifyChangesAndReplaceTheSelection) {
    CEdit edit;
    ASSERT_TRUE(edit.Create(0, CRect(), &panel, 5));
    // Setting the text counts as the first of the two change notifications; replacing the
    // selection is the second.
    edit.SetWindowText(L"hello world");
    edit.SetSel(0, 5);
    edit.ReplaceSel(L"goodbye");
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, L"goodbye world");
    int start = 0;
    int end = 0;
    edit.GetSel(start, end);
    // The selection is left empty just after the inserted text, and "goodbye" has seven
    // characters.
    EXPECT_EQ(start, 7);
    EXPECT_EQ(end, 7);
    EXPECT_TRUE(edit.GetModify());
    // Only this one entry is counted, so other notifications from the edit do not disturb the
    // test.
    EXPECT_EQ(std::count(panel.log.begin(), panel.log.end(), L"command 5/768"), 2) << "EN_CHANGE for each change";
}

TEST_F(ClasslibControls, ListBoxItemsSelectionAndSearch) {
    CListBox list;
    ASSERT_TRUE(list.Create(LBS_NOTIFY | LBS_SORT, CRect(), &panel, 6));
    list.AddString(L"pear");
    list.AddString(L"Apple");
    list.AddString(L"banana");
    // The sorted list was Apple, banana, pear. With zebra forced to the front, each of them moves
    // down by one.
    EXPECT_EQ(list.InsertString(0, L"zebra"), 0) << "inserting never sorts";
    CString text;
    list.GetText(1, text);
    EXPECT_EQ(text, L"Apple");
    // A start of -1 searches from the first item. FindString accepts a prefix in any case;
    // FindStringExact ignores case too but needs the whole text.
    EXPECT_EQ(list.FindString(-1, L"BAN"), 2);
    EXPECT_EQ(list.FindStringExact(-1, L"PEAR"), 3);
    EXPECT_EQ(list.FindStringExact(-1, L"pea"), LB_ERR);
    EXPECT_EQ(list.FindString(3, L"z"), 0) << "the search wraps round";

    EXPECT_EQ(list.SetCurSel(2), 2);
    EXPECT_TRUE(panel.log.empty()) << "a programmatic selection does not notify";
    list.SetItemData(2, 77);
    // Removing item 0 shifts "banana" from 2 to 1, and its item data must travel with it.
    list.DeleteString(0);
    EXPECT_EQ(list.GetCurSel(), 1) << "the selection moves with its item";
    EXPECT_EQ(list.GetItemData(1), 77u);
    // This deletes the selected item itself; the selection is dropped, not passed to a neighbour.
    list.DeleteString(1);
    EXPECT_EQ(list.GetCurSel(), LB_ERR);
    // Clearing the selection with -1 also returns LB_ERR, so that value alone does not mean a
    // failure.
    EXPECT_EQ(list.SetCurSel(-1), LB_ERR);
    EXPECT_EQ(list.SetCurSel(9), LB_ERR);
    EXPECT_EQ(list.GetText(9, nullptr), LB_ERR);
    // Selects as a user would, so unlike SetCurSel it sends the selection notification, code 1.
    AfxSelectListItem(list, 0);
    EXPECT_EQ(panel.log, (std::vector<std::wstring>{L"command 6/1"}));
    list.ResetContent();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(ClasslibControls, MultipleSelectionListsCountSelectedItems) {
    CListBox list;
    ASSERT_TRUE(list.Create(LBS_EXTENDEDSEL, CRect(), &panel, 7));
    for (const wchar_t* name : {L"holes", L"ribs", L"drafts", L"fillets"}) list.AddString(name);
    EXPECT_EQ(list.SetCurSel(1), LB_ERR) << "single selection only";
    list.SetSel(1);
    list.SetSel(3);
    EXPECT_EQ(list.GetSelCount(), 2);
    int selected[4] = {};
    // The indexes come back in ascending order, and the first argument limits how many are written
    // to the buffer.
    EXPECT_EQ(list.GetSelItems(4, selected), 2);
    EXPECT_EQ(selected[0], 1);
    EXPECT_EQ(selected[1], 3);
    // An index of -1 applies the state to every item.
    list.SetSel(-1, FALSE);
    EXPECT_EQ(list.GetSelCount(), 0);
}

TEST_F(ClasslibControls, ComboBoxTextFollowsTheSelection) {
    CComboBox combo;
    ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST, CRect(), &panel, 8));
    combo.AddString(L"first");
    combo.AddString(L"second");
    combo.SetItemDataPtr(1, &panel);
    EXPECT_EQ(combo.SetCurSel(1), 1);
    CString text;
    combo.GetWindowText(text);
    EXPECT_EQ(text, L"second");
    EXPECT_EQ(combo.GetItemDataPtr(1), &panel);
    combo.GetLBText(0, text);
    EXPECT_EQ(text, L"first");
    // The prefix is matched without regard to case, and the item found is selected, still without
    // a notification.
    EXPECT_EQ(combo.SelectString(-1, L"FI"), 0);
    EXPECT_TRUE(panel.log.empty());
    AfxSelectListItem(combo, 1);
    EXPECT_EQ(panel.log, (std::vector<std::wstring>{L"command 8/1"}));
    // The deleted string was the selected one, so both the selection and the text shown must go.
    combo.DeleteString(1);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    combo.GetWindowText(text);
    EXPECT_TRUE(text.IsEmpty());
}

TEST_F(ClasslibControls, ProgressPositionsStayInTheRange) {
    CProgressCtrl bar;
    ASSERT_TRUE(bar.Create(0, CRect(), &panel, 9));
    bar.SetRange32(10, 20);
    // SetPos returns the position before the call. That is already 10, because setting the range
    // pulled the initial position up to its lower end; 50 is then cut to 20.
    EXPECT_EQ(bar.SetPos(50), 10);
    EXPECT_EQ(bar.GetPos(), 20);
    // Sent as a raw message to show that the limit is applied there too and not just in the member
    // function.
    bar.SendMessage(PBM_SETPOS, 5);
    EXPECT_EQ(bar.GetPos(), 10);
    bar.SetStep(4);
    bar.SetPos(18);
    // 18 + 4 = 22 lies 2 past the upper end, so the bar restarts 2 above the lower end, at 12.
    bar.StepIt();
    EXPECT_EQ(bar.GetPos(), 12) << "past the end the bar starts again";
    int low = 0;
    int high = 0;
    bar.GetRange(low, high);
    EXPECT_EQ(low, 10);
    EXPECT_EQ(high, 20);
}

TEST_F(ClasslibControls, StaticsKeepTheirImage) {
    CStatic picture;
    ASSERT_TRUE(picture.Create(L"", SS_BITMAP, CRect(), &panel, 10));
    auto first = reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(0x10));
    auto second = reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(0x20));
    EXPECT_EQ(picture.SetBitmap(first), nullptr);
    // Each call hands back the image it replaces, so the caller can take care of it.
    EXPECT_EQ(picture.SetBitmap(second), first);
    EXPECT_EQ(picture.GetBitmap(), second);
}

class ClasslibTree : public ClasslibControls {
protected:
    void SetUp() override {
        ClasslibControls::SetUp();
        ASSERT_TRUE(tree.Create(TVS_HASBUTTONS | TVS_LINESATROOT | TVS_CHECKBOXES, CRect(0, 0, 300, 300), &panel, 20));
        // The seventh argument is the item's data. The values 1 to 4 let the log name a deleted
        // item after its handle is gone.
        root = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, L"Part", 0, 0, 0, 0, 1, TVI_ROOT, TVI_LAST);
        holes = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, L"Holes", 0, 0, 0, 0, 2, root, TVI_LAST);
        fillets = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, L"Fillets", 0, 0, 0, 0, 3, root, TVI_LAST);
        hole = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, L"Hole1", 0, 0, 0, 0, 4, holes, TVI_LAST);
        // Forgets whatever creation and filling sent, so each test sees only its own
        // notifications.
        panel.log.clear();
    }
    // Destroyed before the panel, its parent, because the panel is a member of the base fixture.
    CTreeCtrl tree;
    HTREEITEM root = nullptr;
    HTREEITEM holes = nullptr;
    HTREEITEM fillets = nullptr;
    HTREEITEM hole = nullptr;
};

TEST_F(ClasslibTree, NavigationFollowsParentsChildrenAndSiblings) {
    EXPECT_EQ(tree.GetCount(), 4u);
    EXPECT_EQ(tree.GetRootItem(), root);
    EXPECT_EQ(tree.GetChildItem(root), holes);
    EXPECT_EQ(tree.GetNextSiblingItem(holes), fillets);
    EXPECT_EQ(tree.GetPrevSiblingItem(fillets), holes);
    EXPECT_EQ(tree.GetNextSiblingItem(fillets), nullptr);
    EXPECT_EQ(tree.GetParentItem(hole), holes);
    EXPECT_EQ(tree.GetParentItem(root), nullptr);
    EXPECT_TRUE(tree.ItemHasChildren(holes));
    EXPECT_FALSE(tree.ItemHasChildren(fillets));
    EXPECT_EQ(tree.GetItemText(hole), L"Hole1");
    EXPECT_EQ(tree.GetItemData(fillets), 3u);
    // A handle the tree did not give out must yield an empty text, so handles have to be checked
    // before they are used.
    EXPECT_EQ(tree.GetItemText(reinterpret_cast<HTREEITEM>(static_cast<UINT_PTR>(0x99))), L"");
}

TEST_F(ClasslibTree, InsertionPlacesFirstSortedOrAfterASibling) {
    HTREEITEM first = tree.InsertItem(L"Chamfers", root, TVI_FIRST);
    // Sorted insertion stops before the first sibling with a greater text. The siblings are
    // Chamfers, Holes, Fillets at this point, so Drafts lands before Holes even though the list as
    // a whole is not in order.
    HTREEITEM sorted = tree.InsertItem(L"Drafts", root, TVI_SORT);
    // A sibling's handle as the last argument means "directly after this one", which puts Bosses
    // ahead of Drafts.
    HTREEITEM after = tree.InsertItem(L"Bosses", root, first);
    std::vector<CString> order;
    for (HTREEITEM item = tree.GetChildItem(root); item != nullptr; item = tree.GetNextSiblingItem(item)) {
        order.push_back(tree.GetItemText(item));
    }
    EXPECT_EQ(order, (std::vector<CString>{L"Chamfers", L"Bosses", L"Drafts", L"Holes", L"Fillets"}));
    (void)sorted;
    (void)after;
    // An unknown parent makes the insertion fail with null instead of falling back to the root
    // level.
    EXPECT_EQ(tree.InsertItem(L"orphan", reinterpret_cast<HTREEITEM>(static_cast<UINT_PTR>(0x7)), TVI_LAST), nullptr);
}

TEST_F(ClasslibTree, VisibleWalkSkipsCollapsedBranches) {
    std::vector<HTREEITEM> visible;
    for (HTREEITEM item = tree.GetFirstVisibleItem(); item != nullptr; item = tree.GetNextVisibleItem(item)) visible.push_back(item);
    // The root starts collapsed, so nothing below it counts as visible.
    EXPECT_EQ(visible, (std::vector<HTREEITEM>{root}));
    tree.Expand(root, TVE_EXPAND);
    // Showing an item opens its collapsed ancestors, here Holes, which was still closed.
    tree.EnsureVisible(hole);
    visible.clear();
    for (HTREEITEM item = tree.GetFirstVisibleItem(); item != nullptr; item = tree.GetNextVisibleItem(item)) visible.push_back(item);
    EXPECT_EQ(visible, (std::vector<HTREEITEM>{root, holes, hole, fillets}));
    EXPECT_EQ(tree.GetLastVisibleItem(), fillets);
    // The step back from Fillets goes into the open branch and reaches Hole1, not the sibling
    // Holes.
    EXPECT_EQ(tree.GetPrevVisibleItem(fillets), hole);
    EXPECT_TRUE(tree.GetItemState(holes, TVIS_EXPANDED));
    EXPECT_TRUE(panel.log.empty()) << "TVM_EXPAND does not notify";
}

TEST_F(ClasslibTree, SelectionNotifiesAndTheParentMayRefuse) {
    // The item sits in a collapsed branch, so selecting it has to open Holes as well.
    EXPECT_TRUE(tree.SelectItem(hole));
    EXPECT_EQ(tree.GetSelectedItem(), hole);
    EXPECT_TRUE(tree.GetItemState(hole, TVIS_SELECTED));
    EXPECT_TRUE(tree.GetItemState(holes, TVIS_EXPANDED)) << "selecting shows the item";
    EXPECT_EQ(panel.log, (std::vector<std::wstring>{L"changing", L"changed 0"}));
    EXPECT_TRUE(tree.SelectItem(hole));
    EXPECT_EQ(panel.log.size(), 2u) << "selecting the selected item again sends nothing";

    panel.refuseSelection = true;
    // The panel vetoes the change, so the call fails and the old selection stays.
    EXPECT_FALSE(tree.SelectItem(fillets));
    EXPECT_EQ(tree.GetSelectedItem(), hole);
    panel.refuseSelection = false;

    // A selected item may not stay hidden in a closed branch. The veto is lifted just above, so
    // the panel lets this move happen.
    tree.Expand(holes, TVE_COLLAPSE);
    EXPECT_EQ(tree.GetSelectedItem(), holes) << "a collapse moves a hidden selection to the collapsed item";
    EXPECT_FALSE(tree.GetItemState(hole, TVIS_SELECTED));
}

TEST_F(ClasslibTree, DeletingAnItemDeletesItsSubtreeWithANotificationEach) {
    tree.SelectItem(hole);
    panel.log.clear();
    EXPECT_TRUE(tree.DeleteItem(holes));
    // Children are reported before their parent: Hole1 has data 4 and Holes has 2. The selection
    // inside the branch is lost without a selection notification.
    EXPECT_EQ(panel.log, (std::vector<std::wstring>{L"deleted 4", L"deleted 2"}));
    EXPECT_EQ(tree.GetCount(), 2u);
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
    EXPECT_EQ(tree.GetChildItem(root), fillets);
    // The handle went stale with the first deletion, and using it again must be refused rather
    // than followed.
    EXPECT_FALSE(tree.DeleteItem(holes)) << "a deleted handle is no item";
    EXPECT_TRUE(tree.DeleteAllItems());
    EXPECT_EQ(tree.GetCount(), 0u);
    EXPECT_EQ(tree.GetRootItem(), nullptr);
}

TEST_F(ClasslibTree, CheckBoxesTextAndState) {
    EXPECT_FALSE(tree.GetCheck(hole)) << "new items of a check-box tree are unchecked";
    EXPECT_TRUE(tree.SetCheck(hole));
    EXPECT_TRUE(tree.GetCheck(hole));
    tree.SetCheck(hole, FALSE);
    EXPECT_FALSE(tree.GetCheck(hole));
    // Long enough to show that the text is not cut to a fixed buffer size.
    std::wstring longName(1000, L'n');
    tree.SetItemText(fillets, longName.c_str());
    EXPECT_EQ(tree.GetItemText(fillets).GetLength(), 1000);
    tree.SetItemState(fillets, TVIS_BOLD, TVIS_BOLD);
    // The mask asks for two state bits, and only the bold one is set on this item.
    EXPECT_EQ(tree.GetItemState(fillets, TVIS_BOLD | TVIS_SELECTED), TVIS_BOLD);
    int image = 0;
    int selectedImage = 0;
    tree.SetItemImage(fillets, 3, 4);
    ASSERT_TRUE(tree.GetItemImage(fillets, image, selectedImage));
    EXPECT_EQ(image, 3);
    EXPECT_EQ(selectedImage, 4);
    // Fillets was renamed to a run of n above, so Holes sorts first. Under its old name Fillets
    // would have come first.
    tree.SortChildren(root);
    EXPECT_EQ(tree.GetChildItem(root), holes);
}

TEST_F(ClasslibTree, RowsAnswerHitTestsAsADrawnTreeWould) {
    tree.Expand(root, TVE_EXPAND);
    CRect label;
    ASSERT_TRUE(tree.GetItemRect(holes, &label, TRUE));
    // Rows are 16 pixels high and the root takes the first, so its first child starts at 16.
    EXPECT_EQ(label.top, 16);
    EXPECT_FALSE(tree.GetItemRect(hole, &label, TRUE)) << "a hidden item has no rectangle";
    // Read again because the failed call above was given the same rectangle.
    ASSERT_TRUE(tree.GetItemRect(holes, &label, TRUE));
    UINT flags = 0;
    EXPECT_EQ(tree.HitTest(label.CenterPoint(), &flags), holes);
    EXPECT_EQ(flags, TVHT_ONITEMLABEL);
    // Ten pixels past the label is still in the item's row, so the item is found and only the flag
    // differs.
    EXPECT_EQ(tree.HitTest(CPoint(label.right + 10, label.top + 2), &flags), holes);
    EXPECT_EQ(flags, TVHT_ONITEMRIGHT);
    // Three visible rows end at 48, so 200 lies below every item.
    EXPECT_EQ(tree.HitTest(CPoint(5, 200), &flags), nullptr);
    EXPECT_EQ(flags, TVHT_NOWHERE);

    // A click on the button expands, a click on the label selects (TVC_BYMOUSE).
    POINT button{label.left - 16 - 19 + 5, label.top + 5};
    // The point is 30 pixels to the left of the label, on the expand button. The label was
    // measured before, and stays valid because opening Holes only moves the rows below it.
    tree.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(static_cast<WORD>(button.x), static_cast<WORD>(button.y)));
    EXPECT_TRUE(tree.GetItemState(holes, TVIS_EXPANDED));
    CPoint centre = label.CenterPoint();
    tree.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(static_cast<WORD>(centre.x), static_cast<WORD>(centre.y)));
    // The button is pressed and released, as in a real click; the click notification is expected
    // as the last log entry.
    tree.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(centre.x), static_cast<WORD>(centre.y)));
    EXPECT_EQ(tree.GetSelectedItem(), holes);
    EXPECT_EQ(CWnd::GetFocus(), &tree);
    EXPECT_EQ(panel.log.back(), L"click");
    // Searched for anywhere in the log because the click entry comes after it.
    EXPECT_NE(std::find(panel.log.begin(), panel.log.end(), L"changed 1"), panel.log.end());
}

TEST_F(ClasslibTree, ArrowKeysMoveTheSelectionThroughVisibleItems) {
    tree.Expand(root, TVE_EXPAND);
    tree.SelectItem(root);
    tree.SendMessage(WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(tree.GetSelectedItem(), holes);
    // Right on a closed item only opens it; once it is open, the same key moves to the first
    // child.
    tree.SendMessage(WM_KEYDOWN, VK_RIGHT);
    EXPECT_TRUE(tree.GetItemState(holes, TVIS_EXPANDED));
    tree.SendMessage(WM_KEYDOWN, VK_RIGHT);
    EXPECT_EQ(tree.GetSelectedItem(), hole);
    // End goes to the last visible item, which is Fillets and not the deepest one.
    tree.SendMessage(WM_KEYDOWN, VK_END);
    EXPECT_EQ(tree.GetSelectedItem(), fillets);
    tree.SendMessage(WM_KEYDOWN, VK_SPACE);
    EXPECT_TRUE(tree.GetCheck(fillets));
    // Fillets has no children to close, so Left moves to its parent, the root.
    tree.SendMessage(WM_KEYDOWN, VK_LEFT);
    EXPECT_EQ(tree.GetSelectedItem(), root);
    EXPECT_EQ(panel.log.back(), L"changed 2");
}

} // namespace
