// The tree's view window and its multi-selection control on a recognised part: the items the
// view shows, the clicks' selection and the selection list's order, the keys the control lets
// through, the context menu offered for a selection, the commands forwarded to the tree (a
// combination journalled and replayed to the same tree) and the re-highlight of the selection.
#include "feature_tree/tests/OlderHostTreeFixture.h"

#include "core/CResourceSwitch.h"
#include "core/KVDebugVariables.h"
#include "core/KVJournalManager.h"
#include "feature_tree/CNewPFTreeCtrl.h"
#include "feature_tree/CPFTreeDialog.h"
#include "feature_tree/CPFTreeFeat.h"
#include "feature_tree/CPFTreeMgr.h"
#include "feature_tree/CPFTreeView.h"
#include "platform/classlib/CDC.h"
#include "platform/classlib/CImageList.h"
#include "platform/classlib/CMenu.h"
#include "platform/kernel/Primitives.h"
#include "platform/windows/MessageBox.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"
#include "tests/support/Fixtures.h"
#include "tests/support/PatternFixtures.h"
#include "tests/support/TreeNodeSummary.h"
#include "tools/KorvaxFuncLoader.h"

#include "platform/host/IPartDoc.h"
#include "platform/host/ISelectionMgr.h"

#include <optional>

namespace {

// Both the plain plate and the pocketed source body are built from these three sizes, so the two
// bodies differ by the pockets alone.
constexpr double kPlateLength = 0.1;
constexpr double kPlateWidth = 0.04;
constexpr double kPlateThickness = 0.01;

// Drives the view and its control with window messages, as a user would, and reads the result back
// from the control, the selection list and the recorded message boxes. Rows are the common
// currency: after OpenPocketRow row 0 is the document, row 1 is Base-Body and rows 2 to 4 are
// Cut-Extrude1 to Cut-Extrude3, so row 3 is Cut-Extrude2.
class TreeView : public treetest::OlderHostTreeFixture {
protected:
    void SetUp() override {
        OlderHostTreeFixture::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so the failure has to be
        // asked for here before going on.
        if (HasFatalFailure()) return;
        winplatform::SetInteractionMode(winplatform::InteractionMode::Scripted);
        // MessageTexts returns everything recorded since the last clear, so each test has to start
        // from an empty record.
        winplatform::ClearMessageBoxRecords();
        // The menu checks compare with this baseline and not with zero, so that menus alive before
        // the test do not count against it.
        m_menusBefore = classlib::LiveMenuCount();
    }
    void TearDown() override {
        // m_tree is null when the test never asked for its tree. A test that has already destroyed
        // the view comes through here again, which the tree accepts: a repeated removal returns 1.
        if (m_tree != nullptr) m_tree->DestroyTreeView();
        OlderHostTreeFixture::TearDown();
    }

    /// The document's tree, whose view the test's end destroys.
    CPFTreeMgr& Tree() {
        // The qualified name is needed: a plain Tree() would call this function again without end.
        CPFTreeMgr& tree = OlderHostTreeFixture::Tree();
        m_tree = &tree;
        return tree;
    }

    /// Three equal pockets in a row on a plate, recognised on a part that holds the plate
    /// alone, with the tree and its view in a pane.
    void OpenPocketRow() {
        // The plate is what the part shows, while the pocketed body comes from a second part and
        // serves only as the body to recognise. The assertions here leave only this function, so
        // callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
        auto plate = kernel::makeBox({0, 0, 0}, kPlateLength, kPlateWidth, kPlateThickness);
        ASSERT_TRUE(plate.ok());
        auto source = host.OpenPartFromShape(
            testsupport::plateWithPocketGrid(kPlateLength, kPlateWidth, kPlateThickness, 1, 3, 0.025, 0.01, 0.004),
            L"source");
        ASSERT_TRUE(source.ok());
        CComQIPtr<IPartDoc> sourcePart(source->p);
        CComPtr<IBody2> sourceBody;
        ASSERT_EQ(sourcePart->GetBody(&sourceBody), S_OK);
        // A copy keeps the working body apart from sourceBody, whose reference is released when
        // this function returns.
        const MOD_BODY work = MOD_BODY(sourceBody.p).copy();
        // Opening the part comes before any use of document, manager or Tree().
        Open(*plate);
        // The document, the recogniser and the tree are all given the same body, and all three
        // before the recognition runs.
        document->m_WorkingBody = work;
        ASSERT_NE(afr_initialize(work.data(), "ZRV_KV_"), 0);
        Tree().SetBody(work);
        ASSERT_EQ(manager->RecognizeBasicFeatures(), 1);
        CObList& list = document->GetFeatureList();
        // The list is handed over with its tail as the starting position. The flag before the last
        // argument is 0 when the document has no base features and 1 otherwise.
        ASSERT_EQ(Tree().BuildTree(list.GetTailPosition(), list, document->m_WorkingBody, document->m_BaseFeatureList,
                                   document->m_BaseFeatureList.IsEmpty() ? 0 : 1, nullptr),
                  1);
        // The view comes last, when the nodes it shows have been built.
        ASSERT_EQ(Tree().CreateTreeView(), 1);
        ASSERT_NE(View(), nullptr);
    }

    CPFTreeView* View() { return Tree().GetTreeView(); }
    // There is no null check, so call this only while the tree has a view: not before
    // CreateTreeView and not after DestroyTreeView.
    CNewPFTreeCtrl& Ctrl() { return View()->GetTreeCtrl(); }

    /// The item of a visible row: 0 the root, 1 to 4 the nodes.
    HTREEITEM Row(int row) {
        // The visible items are read anew on each call, so a row number means the tree as it
        // stands now: with the root collapsed only row 0 is left. A row past the end fails the
        // test and gives null instead of reading beyond the vector. Negative rows are not checked
        // for.
        std::vector<HTREEITEM> visible = Ctrl().VisibleItems();
        EXPECT_LT(row, static_cast<int>(visible.size()));
        return row < static_cast<int>(visible.size()) ? visible[static_cast<std::size_t>(row)] : nullptr;
    }
    CPoint LabelOf(int row) {
        CRect rect;
        // TRUE asks for the rectangle of the text alone. The point two pixels inside its left
        // edge, at half height, therefore hits the label and not the expand button, and it is in
        // client coordinates as the mouse messages expect.
        Ctrl().GetItemRect(Row(row), &rect, TRUE);
        return CPoint(rect.left + 2, (rect.top + rect.bottom) / 2);
    }
    // SendMessage returns after the handler has run, so the effect can be checked on the next line
    // without pumping messages.
    void Send(UINT message, CPoint at, UINT keys) {
        ::SendMessageW(Ctrl().GetSafeHwnd(), message, keys, MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
    }
    // The label is looked up again for the release, so the button-up follows the item if the
    // button-down moved it.
    void Click(int row, UINT keys = 0) {
        Send(WM_LBUTTONDOWN, LabelOf(row), keys);
        Send(WM_LBUTTONUP, LabelOf(row), keys);
    }
    // The button-down is enough: the control selects the item and offers its menu while handling
    // it, so no release is sent.
    void RightClick(int row, UINT keys = 0) { Send(WM_RBUTTONDOWN, LabelOf(row), keys); }
    // With a zero high word and a zero lParam the message looks like a menu pick, and the command
    // has run when this returns.
    void Command(UINT id) { ::SendMessageW(Ctrl().GetSafeHwnd(), WM_COMMAND, id, 0); }

    /// The rows whose items are selected.
    std::vector<int> SelectedRows() {
        // The result is in row order whatever the order of the clicks, and selected items hidden
        // below a collapsed parent are left out. Use SelectionNames where the order of selection
        // matters.
        std::vector<int> rows;
        std::vector<HTREEITEM> visible = Ctrl().VisibleItems();
        for (std::size_t i = 0; i < visible.size(); ++i)
            if (Ctrl().IsSelected(visible[i])) rows.push_back(static_cast<int>(i));
        return rows;
    }
    /// The names of the selection list, in its order.
    std::vector<std::wstring> SelectionNames() {
        std::vector<std::wstring> names;
        CObList& list = View()->GetSelectionList();
        // GetNext returns the element at the position and then moves the position on, to null
        // after the last one. An empty list has a null head, so the loop is skipped. The cast is
        // unchecked and relies on the list holding tree nodes only.
        for (POSITION at = list.GetHeadPosition(); at != nullptr;) {
            CString name;
            static_cast<CPFTreeFeat*>(list.GetNext(at))->GetNodeName(name);
            names.emplace_back(name.GetString());
        }
        return names;
    }
    std::vector<std::wstring> MessageTexts() {
        std::vector<std::wstring> texts;
        // Texts come in the order in which the boxes were shown, so comparing the whole vector
        // also proves that no further box appeared.
        for (const auto& record : winplatform::MessageBoxRecords()) texts.push_back(record.text);
        return texts;
    }
    std::wstring Text(UINT id) {
        // The object is not used by name, but it has to stay alive while LoadString runs. Expected
        // texts are fetched by id so that the tests do not depend on their wording.
        CResourceSwitch resources;
        CString text;
        text.LoadString(id);
        return text.GetString();
    }
    // The tree last handed out by Tree(), null until the first call. TearDown uses it to tell
    // whether there may be a view to destroy.
    CPFTreeMgr* m_tree = nullptr;
    int m_menusBefore = 0;
};

TEST_F(TreeView, PaintingTheViewRedrawsTheTreeControlErasedFirstAndAtOnce) {
    ASSERT_NO_FATAL_FAILURE(OpenPocketRow());
    const HWND view = View()->GetSafeHwnd();
    const HWND tree = Ctrl().GetSafeHwnd();
    // Opening the view may have painted both windows already, so the logs are emptied to count
    // only what follows.
    classlib::ClearPaintLog(view);
    classlib::ClearPaintLog(tree);
    // The host asks the view to paint; the tree control is repainted within that paint.
    View()->Invalidate(FALSE);
    // UpdateWindow paints at once without a message loop. Only the view was invalidated by the
    // test, so whatever the tree's log shows was caused by the view's paint.
    View()->UpdateWindow();
    EXPECT_EQ(classlib::GetPaintLog(view), (std::vector<UINT>{WM_PAINT}));
    EXPECT_EQ(classlib::GetPaintLog(tree), (std::vector<UINT>{WM_ERASEBKGND, WM_PAINT}));
    EXPECT_FALSE(classlib::NeedsPaint(tree));
    EXPECT_FALSE(classlib::NeedsPaint(view));
    // Each paint of the view redraws the control again; the tree itself is unchanged.
    ::SendMessageW(view, WM_PAINT, 0, 0);
    // Each paint of the view adds an erase and a paint to the tree's log: two entries from before
    // and two from this one make four.
    EXPECT_EQ(classlib::GetPaintLog(tree).size(), 4u);
    // Five items are the root and its four nodes.
    EXPECT_EQ(Ctrl().GetCount(), 5u);
    EXPECT_TRUE(SelectedRows().empty());
}

TEST_F(TreeView, TheViewShowsTheDocumentAsRootAndAnItemPerShownNodeWithTheNodeAsData) {
    ASSERT_NO_FATAL_FAILURE(OpenPocketRow());
    // The view lives in a tab of the part's feature-manager pane, the current one.
    std::vector<hoststandin::FeatureMgrTabRecord> tabs = host.FeatureMgrTabs(title);
    ASSERT_EQ(tabs.size(), 1u);
    EXPECT_EQ(tabs[0].title, Text(26029));
    EXPECT_TRUE(tabs[0].hasBitmap);
    EXPECT_TRUE(tabs[0].current);
    EXPECT_EQ(tabs[0].viewWindow, View()->GetSafeHwnd());
    EXPECT_EQ(::GetParent(View()->GetSafeHwnd()), tabs[0].window);
    CNewPFTreeCtrl& tree = Ctrl();
    EXPECT_EQ(tree.GetDlgCtrlID(), CPFTreeView::IDC_TREE);
    EXPECT_EQ(tree.GetParent(), View());
    HTREEITEM root = tree.GetRootItem();
    EXPECT_EQ(std::wstring(tree.GetItemText(root).GetString()), title);
    std::vector<std::wstring> labels;
    // Walks the root's direct children. The item data is the node's address, so comparing the
    // node's own name with the label shows that each item points at the node it displays.
    for (HTREEITEM item = tree.GetChildItem(root); item != nullptr; item = tree.GetNextSiblingItem(item)) {
        labels.emplace_back(tree.GetItemText(item).GetString());
        CString name;
        reinterpret_cast<CPFTreeFeat*>(tree.GetItemData(item))->GetNodeName(name);
        EXPECT_EQ(std::wstring(name.GetString()), labels.back());
    }
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"Base-Body", L"Cut-Extrude1", L"Cut-Extrude2", L"Cut-Extrude3"}));
    // Every item shows the pair of images of its node's type, the root the part's.
    CImageList* images = tree.GetImageList(TVSIL_NORMAL);
    ASSERT_EQ(images, View()->GetImageList());
    ASSERT_EQ(images->GetImageCount(), 48);
    EXPECT_EQ(images->GetImageWidth(), 16);
    EXPECT_EQ(images->GetImageHeight(), 18);
    // Goes from an item to its two image indices and on to the bitmap ids, so the checks do not
    // depend on where an image sits in the list.
    auto bitmapsOf = [&](HTREEITEM item) {
        int normal = -1;
        int selected = -1;
        tree.GetItemImage(item, normal, selected);
        return std::make_pair(images->GetImageBitmapId(normal), images->GetImageBitmapId(selected));
    };
    EXPECT_EQ(bitmapsOf(root), std::make_pair(UINT{242}, UINT{280}));
    HTREEITEM cut = tree.GetNextSiblingItem(tree.GetChildItem(root));
    EXPECT_EQ(bitmapsOf(cut), std::make_pair(UINT{237}, UINT{272})) << "a cut extrude's pair";
    EXPECT_EQ(bitmapsOf(tree.GetChildItem(root)), std::make_pair(UINT{241}, UINT{277})) << "the imported body's";
    // The images are the bitmaps' pixels, black left transparent; a pair's two images differ.
    int normal = -1;
    int selected = -1;
    tree.GetItemImage(cut, normal, selected);
    const std::vector<COLORREF>* normalPixels = images->GetImagePixels(normal);
    const std::vector<COLORREF>* selectedPixels = images->GetImagePixels(selected);
    ASSERT_TRUE(normalPixels != nullptr && selectedPixels != nullptr);
    ASSERT_EQ(normalPixels->size(), 16u * 18u);
    EXPECT_EQ(std::count(normalPixels->begin(), normalPixels->end(), RGB(0, 0, 0)), 0) << "black is the mask colour";
    // Masked pixels read as CLR_NONE. Of the 16 by 18, that is 288, pixels more than 200 must have
    // a colour, which a partly loaded bitmap would miss.
    EXPECT_GT(std::count_if(normalPixels->begin(), normalPixels->end(), [](COLORREF c) { return c != CLR_NONE; }), 200)
        << "the bitmap covers the whole image";
    EXPECT_NE(*normalPixels, *selectedPixels);
    CString origin;
    EXPECT_EQ(View()->GetNodeOriginText(reinterpret_cast<CObject*>(tree.GetItemData(tree.GetChildItem(root))), origin), 1);
    EXPECT_EQ(std::wstring(origin.GetString()), Text(32860)) << "the base body is the imported body";
    // Without a node there is no origin to tell, which the result 0 reports.
    EXPECT_EQ(View()->GetNodeOriginText(nullptr, origin), 0);
    CRect client;
    View()->GetClientRect(&client);
    ::SendMessageW(View()->GetSafeHwnd(), WM_SIZE, 0, MAKELPARAM(180, 300));
    // The size message carries the width 180 in its low word and the height 300 in its high word.
    // It is sent straight to the view, and the control has to take exactly that size.
    CRect covered;
    tree.GetWindowRect(&covered);
    EXPECT_EQ(covered.Width(), 180);
    EXPECT_EQ(covered.Height(), 300);
    // The handle is kept so that the window itself can be checked after the view is gone. From the
    // next line on, neither tree nor Ctrl() may be used.
    const HWND tab = tabs[0].window;
    Tree().DestroyTreeView();
    EXPECT_EQ(Tree().GetTreeView(), nullptr);
    EXPECT_EQ(Tree().HasTreeView(), 0);
    EXPECT_TRUE(host.FeatureMgrTabs(title).empty()) << "the tab is removed";
    EXPECT_FALSE(::IsWindow(tab));
    EXPECT_EQ(Tree().DestroyTreeView(), 1) << "and a second removal changes nothing";
}

TEST_F(TreeView, ATabTheHostRefusesLeavesTheViewWithoutAWindowAndItsSelectionListServingTheCommands) {
    // The named host call returns E_FAIL until ClearFailures, so this has to come before
    // CreateTreeView.
    host.FailCall("IModelDoc2::AddFeatureMgrView", E_FAIL);
    // OpenPocketRow cannot be used here because it asserts that the view is created. A plain plate
    // is enough, as no items are looked at.
    auto plate = kernel::makeBox({0, 0, 0}, kPlateLength, kPlateWidth, kPlateThickness);
    ASSERT_TRUE(plate.ok());
    Open(*plate);
    EXPECT_EQ(Tree().CreateTreeView(), 0);
    // The failed creation leaves a view object without a window. HasTreeView therefore does not
    // tell whether items can be shown; the window handle does.
    EXPECT_EQ(Tree().HasTreeView(), 1);
    ASSERT_NE(Tree().GetTreeView(), nullptr);
    EXPECT_EQ(Tree().GetTreeView()->GetSafeHwnd(), nullptr);
    EXPECT_TRUE(host.FeatureMgrTabs(title).empty());
    EXPECT_EQ(Tree().RefreshTreeItems(), 0);
    EXPECT_EQ(Tree().MapTreeItemFacesToHighlightBody(), 0) << "no items without a window";
    host.ClearFailures();
    // Destroying works without a window too, and removes the object that the failed creation left.
    EXPECT_EQ(Tree().DestroyTreeView(), 1);
    EXPECT_EQ(Tree().GetTreeView(), nullptr);
}

// One row of the click table: the clicks to make and the state expected after the last of them.
struct ClickCase {
    const char* name;
    std::vector<std::pair<int, UINT>> clicks;  // row and key flags
    // In row order, as SelectedRows gives them, whereas selection below is in the order of
    // selecting.
    std::vector<int> selected;
    int caret;
    std::vector<std::wstring> selection;  // the view's selection list
    // Expected m_bExtend: 0 after a plain click, 1 after one with ctrl or shift.
    int extend;
    int toggledOff;  // -1: a shift or plain click leaves the flag as it was
};

TEST_F(TreeView, ClicksSelectAsTheTableSaysAndTheSelectionListKeepsTheOrderOfSelection) {
    // The caret stays on the last plainly clicked row, even when a ctrl click has deselected it.
    // Shift selects from that row to the clicked one and drops the rest: after a click on 2 and
    // shift on 4 the rows are 2 to 4, and shift on 1 then leaves 1 and 2. A node that stays
    // selected keeps its place in the list and new ones follow in tree order, hence Cut-Extrude1
    // before Base-Body.
    const ClickCase cases[] = {
        {"plain click replaces", {{2, 0}, {3, 0}}, {3}, 3, {L"Cut-Extrude2"}, 0, -1},
        {"ctrl adds in click order", {{4, 0}, {2, MK_CONTROL}, {3, MK_CONTROL}}, {2, 3, 4}, 4,
         {L"Cut-Extrude3", L"Cut-Extrude1", L"Cut-Extrude2"}, 1, 0},
        {"ctrl on a selected item removes it", {{2, 0}, {3, MK_CONTROL}, {2, MK_CONTROL}}, {3}, 2, {L"Cut-Extrude2"}, 1, 1},
        {"shift selects the range in tree order", {{2, 0}, {4, MK_SHIFT}}, {2, 3, 4}, 2,
         {L"Cut-Extrude1", L"Cut-Extrude2", L"Cut-Extrude3"}, 1, -1},
        {"shift back above the anchor", {{2, 0}, {4, MK_SHIFT}, {1, MK_SHIFT}}, {1, 2}, 2, {L"Cut-Extrude1", L"Base-Body"}, 1, -1},
        {"shift and ctrl act as shift", {{3, 0}, {1, MK_SHIFT | MK_CONTROL}}, {1, 2, 3}, 3,
         {L"Cut-Extrude2", L"Base-Body", L"Cut-Extrude1"}, 1, -1},
        {"the root is selected but has no node", {{0, 0}}, {0}, 0, {}, 0, -1},
    };
    ASSERT_NO_FATAL_FAILURE(OpenPocketRow());
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one view, so the selection of the previous case is removed first.
        Command(pftreecmd::ID_CLEAR_SELECTION);
        Click(1);  // every case starts from one plain click, replaced by its own first click
        for (const auto& [row, keys] : c.clicks) Click(row, keys);
        EXPECT_EQ(SelectedRows(), c.selected);
        EXPECT_EQ(Ctrl().GetSelectedItem(), Row(c.caret));
        EXPECT_EQ(SelectionNames(), c.selection);
        EXPECT_EQ(Ctrl().m_bExtend, c.extend);
        if (c.toggledOff >= 0) {
            EXPECT_EQ(Ctrl().m_bToggledOff, c.toggledOff);
        }
        EXPECT_EQ(Ctrl().m_bClickSelection, 0) << "the view has re-highlighted";
        EXPECT_EQ(Ctrl().GetNotifyFlag(), 1);
        int count = 0;
        // The count covers items and not nodes: for the root case it is 1 although the selection
        // list is empty.
        Ctrl().GetSelectedCount(count);
        EXPECT_EQ(count, static_cast<int>(c.selected.size()));
    }
}

TEST_F(TreeView, ClicksBesideTheItemsDoNothingAndTheButtonClearsTheSelectionAndCollapses) {
    ASSERT_NO_FATAL_FAILURE(OpenPocketRow());
    Click(2);
    Click(3, MK_CONTROL);
    CRect label;
    Ctrl().GetItemRect(Row(3), &label, TRUE);
    // Twenty pixels past the text is still the height of row 3 but no longer its label.
    Send(WM_LBUTTONDOWN, CPoint(label.right + 20, label.CenterPoint().y), 0);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{2, 3})) << "right of a label: nothing";
    Send(WM_LBUTTONDOWN, CPoint(20, 16 * 20), 0);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{2, 3})) << "below the last item: nothing";
    // The anchor is where the plain click was; the ctrl click on row 3 did not move it.
    EXPECT_EQ(Ctrl().GetAnchorItem(), Row(2));

    CRect row;
    // FALSE gives the rectangle of the whole row, needed here only for its middle height. At x = 5
    // the click lands on the expand button, left of the label.
    Ctrl().GetItemRect(Row(0), &row, FALSE);
    Send(WM_LBUTTONDOWN, CPoint(5, row.CenterPoint().y), 0);
    EXPECT_FALSE(Ctrl().GetItemState(Row(0), TVIS_EXPANDED) & TVIS_EXPANDED) << "the button collapses the root";
    EXPECT_EQ(Ctrl().VisibleItems().size(), 1u);
    EXPECT_EQ(Ctrl().GetAnchorItem(), nullptr) << "a click outside the items forgets the anchor";
    // The list is brought up to date by an explicit call before it is read. It is filled from the
    // visible items, and a collapsed root leaves none of the nodes among them.
    EXPECT_EQ(View()->SyncSelectionList(), 1);
    EXPECT_TRUE(SelectionNames().empty()) << "nothing is visible below a collapsed root";
}

TEST_F(TreeView, OnlyTheMovingKeysReachTheTree) {
    ASSERT_NO_FATAL_FAILURE(OpenPocketRow());
    Click(2);
    // Hands the key to PreTranslateMessage directly. TRUE means that the control has dealt with it
    // and that it would not be dispatched any further.
    auto press = [&](WPARAM key) {
        MSG message{};
        message.hwnd = Ctrl().GetSafeHwnd();
        message.message = WM_KEYDOWN;
        message.wParam = key;
        return Ctrl().PreTranslateMessage(&message);
    };
    // Enter, Escape, Space, Delete, keypad plus and keypad minus, as virtual key codes.
    for (WPARAM key : {WPARAM{0x0D}, WPARAM{0x1B}, WPARAM{0x20}, WPARAM{0x2E}, WPARAM{0x6B}, WPARAM{0x6D}}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(press(key)) << "handled by the control";
        EXPECT_EQ(Ctrl().GetSelectedItem(), Row(2));
        EXPECT_TRUE(Ctrl().GetItemState(Row(0), TVIS_EXPANDED) & TVIS_EXPANDED) << "no collapsing by keypad minus";
    }
    // The result is TRUE for the swallowed keys as well, so only the caret shows that this key did
    // reach the tree.
    EXPECT_TRUE(press(VK_DOWN));
    EXPECT_EQ(Ctrl().GetSelectedItem(), Row(3)) << "an arrow moves the caret";
    EXPECT_TRUE(press(VK_HOME));
    EXPECT_EQ(Ctrl().GetSelectedItem(), Row(0));
    EXPECT_FALSE(press('A')) << "other keys take the window's own pre-translation";
}

TEST_F(TreeView, TheHoverFollowsTheMouseOverUnselectedNodesOnlyAndAPreTranslatedClickSelects) {
    ASSERT_NO_FATAL_FAILURE(OpenPocketRow());
    Click(2);
    Send(WM_MOUSEMOVE, LabelOf(3), 0);
    EXPECT_EQ(Ctrl().GetHoverItem(), Row(3));
    Send(WM_MOUSEMOVE, LabelOf(2), 0);
    EXPECT_EQ(Ctrl().GetHoverItem(), nullptr) << "a selected item shows no hover";
    Send(WM_MOUSEMOVE, LabelOf(0), 0);
    EXPECT_EQ(Ctrl().GetHoverItem(), nullptr) << "nor does the root";
    Send(WM_MOUSEMOVE, LabelOf(4), 0);
    ASSERT_EQ(Ctrl().GetHoverItem(), Row(4));
    // A plain click, so row 1 is now the only selected item; the last check of this test builds on
    // it.
    Send(WM_LBUTTONDOWN, LabelOf(1), 0);
    EXPECT_EQ(Ctrl().GetHoverItem(), nullptr) << "a button-down ends the hover";
    // Row 3 is not selected and would normally hover. The move carries no button flag, so the
    // control has to know from the earlier button-down that the button is held.
    Send(WM_MOUSEMOVE, LabelOf(3), 0);
    EXPECT_EQ(Ctrl().GetHoverItem(), nullptr) << "no hover while the button is down";
    Send(WM_LBUTTONUP, LabelOf(1), 0);

    // The message is never dispatched, so the selection checked below was made within the
    // pre-translation itself. Ctrl adds row 4 to row 1.
    MSG message{};
    message.hwnd = Ctrl().GetSafeHwnd();
    message.message = WM_LBUTTONDOWN;
    message.wParam = MK_CONTROL;
    const CPoint at = LabelOf(4);
    message.lParam = MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y));
    EXPECT_TRUE(Ctrl().PreTranslateMessage(&message));
    EXPECT_EQ(SelectedRows(), (std::vector<int>{1, 4}));
    EXPECT_EQ(SelectionNames(), (std::vector<std::wstring>{L"Base-Body", L"Cut-Extrude3"}));
}

TEST_F(TreeView, TheContextMenuOffersWhatAppliesToTheSelectionAndARightClickOnASelectedItemKeepsIt) {
    ASSERT_NO_FATAL_FAILURE(OpenPocketRow());
    // One cut extrude (type 2): revolve and hole apply, extrude and rib do not.
    RightClick(2);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{2})) << "a right click on an unselected item selects it alone";
    ASSERT_EQ(Ctrl().HasOfferedContextMenu(), 1);
    // Taken by value, because the next right click replaces the control's record.
    const PFTreeContextMenu one = Ctrl().GetLastContextMenu();
    EXPECT_TRUE(one.hasReRecognitions);
    EXPECT_EQ(one.reRecognitions, (std::vector<UINT>{pftreecmd::ID_RERECOGNIZE_AS_REVOLVE, pftreecmd::ID_RERECOGNIZE_AS_HOLE}));
    EXPECT_TRUE(one.hasPatterns) << "a cut extrude in a tree of more than three items";
    EXPECT_EQ(std::count(one.commands.begin(), one.commands.end(), pftreecmd::ID_FEATURE_DETAILS), 0)
        << "the details are never offered";
    EXPECT_EQ(std::count(one.commands.begin(), one.commands.end(), pftreecmd::ID_REQUEST_HOST_VIEW), 1);
    EXPECT_EQ(std::count(one.commands.begin(), one.commands.end(), pftreecmd::ID_COMBINE), 0);

    // Two pockets: combination, no re-recognition; the right click keeps both.
    Click(3, MK_CONTROL);
    RightClick(3);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{2, 3}));
    const PFTreeContextMenu two = Ctrl().GetLastContextMenu();
    EXPECT_FALSE(two.hasReRecognitions);
    EXPECT_EQ(std::count(two.commands.begin(), two.commands.end(), pftreecmd::ID_COMBINE), 1);

    // The root alone: nothing applies and no menu is shown.
    RightClick(0);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{0}));
    // The flag tells about the latest right click only, so the menus offered earlier in this test
    // do not keep it at 1.
    EXPECT_EQ(Ctrl().HasOfferedContextMenu(), 0);
    EXPECT_EQ(classlib::LiveMenuCount(), m_menusBefore) << "every menu loaded was destroyed";
}

TEST_F(TreeView, TheContextMenuIsShownAtTheClickAndTheUsersPickReachesTheTree) {
    ASSERT_NO_FATAL_FAILURE(OpenPocketRow());
    Click(2);
    Click(3, MK_CONTROL);
    const std::vector<std::wstring> before = testsupport::TreeNodeSummaries(Tree());
    std::vector<AfxTrackedMenu> tracked;
    std::vector<std::vector<classlib::MenuSnapshotItem>> shown;
    {
        // The picker chooses the command and also copies the items of each menu into shown.
        const AfxMenuPicker picks = classlib::PickCommand(pftreecmd::ID_COMBINE, &shown);
        // Wraps the picker so that the place, owner and flags of the menu are recorded before the
        // choice is made. It is in force only until the end of the block.
        CMenuPickerScope user([&](const AfxTrackedMenu& menu) {
            tracked.push_back(menu);
            return picks(menu);
        });
        RightClick(3);
    }
    ASSERT_EQ(tracked.size(), 1u);
    EXPECT_EQ(tracked[0].owner, Ctrl().GetSafeHwnd());
    EXPECT_NE(tracked[0].flags & TPM_RIGHTBUTTON, 0u);
    // The label's point is in client coordinates, while a menu is placed in screen coordinates.
    CPoint at = LabelOf(3);
    Ctrl().ClientToScreen(&at);
    EXPECT_EQ(tracked[0].screenPoint.x, at.x);
    EXPECT_EQ(tracked[0].screenPoint.y, at.y);
    // Two pockets: the host view, clear selection, the separator, the patterns and combine.
    ASSERT_EQ(shown.size(), 1u);
    std::vector<UINT> topLevel;
    // Flattens the menu to one number per entry: an entry with items of its own becomes 1, and the
    // separator shows up as 0.
    for (const classlib::MenuSnapshotItem& item : shown[0]) topLevel.push_back(item.items.empty() ? item.id : 1u);
    EXPECT_EQ(topLevel, (std::vector<UINT>{pftreecmd::ID_REQUEST_HOST_VIEW, pftreecmd::ID_CLEAR_SELECTION, 0u, 1u,
                                           pftreecmd::ID_COMBINE}));
    EXPECT_EQ(testsupport::TreeNodeSummaries(Tree()), before) << "the pick is posted and waits for the message pump";
    AfxPumpMessages();
    EXPECT_NE(testsupport::TreeNodeSummaries(Tree()), before) << "the picked combine reached the tree";
    EXPECT_EQ(TreeLines().back(), L"PFTreeCombineRecognition");

    // A command the pruned menu does not offer cannot be picked: one node, no combine.
    const std::vector<std::wstring> combined = testsupport::TreeNodeSummaries(Tree());
    {
        CMenuPickerScope user(classlib::PickCommand(pftreecmd::ID_COMBINE));
        RightClick(1);
    }
    // Pumping gives a command posted by mistake the chance to run before the trees are compared.
    AfxPumpMessages();
    EXPECT_EQ(testsupport::TreeNodeSummaries(Tree()), combined);
    EXPECT_EQ(classlib::LiveMenuCount(), m_menusBefore);
}

TEST_F(TreeView, TheCommandsReachTheTreeAndTheCombinationJournalledReplaysToTheSameTree) {
    ASSERT_NO_FATAL_FAILURE(OpenPocketRow());
    Click(2);
    Command(pftreecmd::ID_COMBINE);
    EXPECT_TRUE(MessageTexts().empty()) << "combining one node does nothing and says nothing";
    Command(pftreecmd::ID_MIRROR_PATTERN);
    EXPECT_EQ(MessageTexts(), (std::vector<std::wstring>{Text(32871)})) << "a mirror needs two nodes";
    // Cleared after each expected message, so that the next comparison sees only the box of its
    // own command.
    winplatform::ClearMessageBoxRecords();
    Click(3, MK_CONTROL);
    Command(pftreecmd::ID_RERECOGNIZE_AS_HOLE);
    EXPECT_EQ(MessageTexts(), (std::vector<std::wstring>{Text(32853)})) << "a re-recognition needs one node";
    winplatform::ClearMessageBoxRecords();
    Command(pftreecmd::ID_FEATURE_DETAILS);
    EXPECT_EQ(MessageTexts(), (std::vector<std::wstring>{Text(32853)})) << "details of two nodes";
    winplatform::ClearMessageBoxRecords();

    const std::vector<std::wstring> before = testsupport::TreeNodeSummaries(Tree());
    Command(pftreecmd::ID_COMBINE);
    EXPECT_TRUE(MessageTexts().empty());
    const std::vector<std::wstring> combined = testsupport::TreeNodeSummaries(Tree());
    EXPECT_NE(combined, before) << "the two pockets were combined";
    const std::vector<std::wstring> lines = TreeLines();
    // The index size() - 2 below is unsigned and would wrap round with fewer than two lines.
    ASSERT_GE(lines.size(), 2u);
    // The selection is journalled ahead of the command, with each name closed by a > sign.
    EXPECT_EQ(lines[lines.size() - 2], L"PFTreeSelection Cut-Extrude1>Cut-Extrude2>");
    EXPECT_EQ(lines.back(), L"PFTreeCombineRecognition");

    // Replayed on the same part recognised afresh, the journal lines give the same tree.
    Tree().DestroyTreeView();
    ASSERT_NO_FATAL_FAILURE(OpenPocketRow());
    KVJournalManager* journal = g_pKVApp->GetJournalManager();
    // The status is set around both playback calls and reset before the trees are compared. The
    // selection is played first, since the combination works on what is selected.
    journal->SetMacroRunStatus();
    EXPECT_EQ(Tree().PlaybackSelection(L"Cut-Extrude1>Cut-Extrude2>"), 1);
    EXPECT_EQ(Tree().PlaybackCombine(), 1);
    journal->ResetMacroRunStatus();
    EXPECT_EQ(testsupport::TreeNodeSummaries(Tree()), combined);
}

TEST_F(TreeView, TheSelectionIsHighlightedAndTheHostViewRequestFollowsTheRoot) {
    ASSERT_NO_FATAL_FAILURE(OpenPocketRow());
    CPFTreeFeat* first = reinterpret_cast<CPFTreeFeat*>(Ctrl().GetItemData(Row(2)));
    CPFTreeFeat* second = reinterpret_cast<CPFTreeFeat*>(Ctrl().GetItemData(Row(3)));
    // The features rebuilt on the part give the nodes the part's faces to highlight.
    for (KVFeature* feature : Entries()) {
        // Each feature is made the current one before it is created. Linking the faces needs the
        // rebuilt features, and mapping them to the items comes after that.
        document->SetCurrentFeature(feature);
        ASSERT_EQ(feature->CreateInModeller(), 1) << host.LastCreationFailure(title);
    }
    ASSERT_EQ(Tree().LinkFacesToPart(), 1);
    ASSERT_EQ(Tree().MapTreeItemFacesToHighlightBody(), 1) << "through the view's items";
    // With no faces the comparisons below would hold as 0 equals 0, so both nodes must have some.
    ASSERT_GT(first->GetEntities().num_ents(), 0);
    ASSERT_GT(second->GetEntities().num_ents(), 0);
    CComPtr<ISelectionMgr> selection;
    host.ActiveDocument()->GetSelectionManager(&selection);
    auto selected = [&] {
        LONG count = 0;
        selection->GetSelectedObjectCount(&count);
        return count;
    };
    Click(2);
    EXPECT_EQ(selected(), first->GetEntities().num_ents());
    Click(3, MK_CONTROL);
    EXPECT_EQ(selected(), first->GetEntities().num_ents() + second->GetEntities().num_ents());
    Click(2, MK_CONTROL);
    EXPECT_EQ(selected(), second->GetEntities().num_ents()) << "a removing click highlights afresh";
    // The mouse over an unselected node highlights its faces until it moves on.
    auto* third = reinterpret_cast<CPFTreeFeat*>(Ctrl().GetItemData(Row(4)));
    Send(WM_MOUSEMOVE, LabelOf(4), 0);
    EXPECT_GT(host.HighlightedFaceCount(title), 0);
    EXPECT_EQ(host.HighlightedFaceCount(title), third->GetEntities().num_ents());
    EXPECT_EQ(selected(), second->GetEntities().num_ents()) << "the hover selects nothing";
    // Moving to the root ends the hover, as the root has no node whose faces could be highlighted.
    Send(WM_MOUSEMOVE, LabelOf(0), 0);
    EXPECT_EQ(host.HighlightedFaceCount(title), 0);
    Command(pftreecmd::ID_CLEAR_SELECTION);
    EXPECT_EQ(selected(), 0);
    EXPECT_EQ(Ctrl().m_bClearedSelection, 1);
    EXPECT_TRUE(SelectionNames().empty());

    // From here the counts start at zero, so each expected 1 belongs to the request just made.
    host.ClearCallLog();
    Command(pftreecmd::ID_REQUEST_HOST_VIEW);
    EXPECT_EQ(host.CallCount("IModelDoc::ViewZoomToFit") + host.CallCount("IModelDoc::ViewHiddenLinesGreyed"), 0u)
        << "nothing selected, nothing asked";
    Click(2);
    Command(pftreecmd::ID_REQUEST_HOST_VIEW);
    EXPECT_EQ(host.CallCount("IModelDoc::ViewHiddenLinesGreyed"), 1u);
    // Row 2 stays selected and the root joins it. That alone changes the request from greyed
    // hidden lines to zoom to fit.
    Click(0, MK_CONTROL);
    Command(pftreecmd::ID_REQUEST_HOST_VIEW);
    EXPECT_EQ(host.CallCount("IModelDoc::ViewZoomToFit"), 1u);
}

TEST_F(TreeView, AnInsertedNodeBecomesTheCaretAndTheTreesUndoAndRedoFillTheItemsAgain) {
    ASSERT_NO_FATAL_FAILURE(OpenPocketRow());
    auto labels = [&] {
        std::vector<std::wstring> names;
        HTREEITEM root = Ctrl().GetRootItem();
        for (HTREEITEM item = Ctrl().GetChildItem(root); item != nullptr; item = Ctrl().GetNextSiblingItem(item))
            names.emplace_back(Ctrl().GetItemText(item).GetString());
        return names;
    };
    const std::vector<std::wstring> before = labels();
    Click(2);
    Click(3, MK_CONTROL);
    // Called on the tree itself and not as a command, so the view has to follow a change it did
    // not start.
    ASSERT_EQ(Tree().Combine(nullptr, nullptr), 1);
    const std::vector<std::wstring> combined = labels();
    ASSERT_NE(combined, before);
    HTREEITEM caret = Ctrl().GetSelectedItem();
    ASSERT_NE(caret, nullptr) << "the combination's item is the caret";
    const std::wstring caretName = Ctrl().GetItemText(caret).GetString();
    // Absent before and present once afterwards, the caret's name can only belong to the new node.
    EXPECT_EQ(std::count(before.begin(), before.end(), caretName), 0) << caretName << " is the new node";
    EXPECT_EQ(std::count(combined.begin(), combined.end(), caretName), 1);
    EXPECT_TRUE(View()->GetSelectionList().IsEmpty());

    ASSERT_EQ(Tree().Undo(), 1);
    EXPECT_EQ(labels(), before) << "the members are shown again";
    ASSERT_EQ(Tree().Redo(), 1);
    EXPECT_EQ(labels(), combined);
}

TEST_F(TreeView, FacesSelectedInTheHostSelectTheirNodesAndASecondEmptySelectionClearsTheTree) {
    ASSERT_NO_FATAL_FAILURE(OpenPocketRow());
    for (KVFeature* feature : Entries()) {
        document->SetCurrentFeature(feature);
        ASSERT_EQ(feature->CreateInModeller(), 1) << host.LastCreationFailure(title);
    }
    ASSERT_EQ(Tree().LinkFacesToPart(), 1);
    ASSERT_EQ(Tree().MapTreeItemFacesToHighlightBody(), 1);
    auto* third = reinterpret_cast<CPFTreeFeat*>(Ctrl().GetItemData(Row(4)));
    auto* first = reinterpret_cast<CPFTreeFeat*>(Ctrl().GetItemData(Row(2)));
    CPFTreeDialog dialog(document);
    document->ClearSelection();
    ASSERT_EQ(third->SelectFaces(), 1);
    ASSERT_EQ(first->SelectFaces(), 1);
    // The click also highlights its own node in the host, which changes the selection there. That
    // is why the faces are selected once more below.
    Click(3);  // a node selected in the tree before: the host's selection replaces it
    document->ClearSelection();
    ASSERT_EQ(third->SelectFaces(), 1);
    ASSERT_EQ(first->SelectFaces(), 1);
    dialog.OnSelectionChanged();
    EXPECT_EQ(SelectedRows(), (std::vector<int>{2, 4}));
    // The third pocket's faces were selected first, yet the list follows the tree's order here and
    // not the host's.
    EXPECT_EQ(SelectionNames(), (std::vector<std::wstring>{L"Cut-Extrude1", L"Cut-Extrude3"}));
    EXPECT_EQ(Ctrl().GetSelectedItem(), Row(3)) << "the caret stays where it was";

    document->ClearSelection();
    dialog.OnSelectionChanged();
    EXPECT_EQ(SelectedRows(), (std::vector<int>{2, 4})) << "the first empty selection is passed over";
    // Nothing changed in the host between the two calls; it is the second empty notification in a
    // row that clears the tree.
    dialog.OnSelectionChanged();
    EXPECT_TRUE(SelectedRows().empty()) << "the second clears the tree";
    EXPECT_TRUE(SelectionNames().empty());
    // The clear command sets this flag to 1, whereas clearing from the host leaves it at 0.
    EXPECT_EQ(Ctrl().m_bClearedSelection, 0);
}

}  // namespace
