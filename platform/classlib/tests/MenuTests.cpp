// Headless menus: building, item states, removal, templates loaded from the resource module,
// and pop-up tracking with the menu picker standing in for the user.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classlib/CMenu.h"
#include "platform/classlib/CWnd.h"
#include "platform/classlib/tests/ResourceFixture.h"

namespace {

// Builds menus by hand or loads them from registered templates, then checks that reading,
// changing, removing and tracking items behave as expected. The fixture makes an owner window for
// each test and compares the number of live menus before and after it, so a leaked menu fails the
// test in teardown. Tracking takes its choice from the picker installed by a CMenuPickerScope.
// When the choice is posted instead of returned, it reaches the owner's command list only after
// AfxPumpMessages has run. The owner accepts ids 100 to 199, which covers the sample's commands.
class CommandLog : public CWnd {
public:
    std::vector<UINT> commands;
    void OnCommandRange(UINT id) { commands.push_back(id); }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CommandLog, CWnd)
    ON_COMMAND_RANGE(100, 199, &CommandLog::OnCommandRange)
END_MESSAGE_MAP()

/// File (100), a separator, a submenu "Pattern" with 110 and 111 (111 grayed), and Close (120).
HMENU MakeSample() {
    // The caller owns the returned menu and must destroy it or attach it to a CMenu. The submenu
    // belongs to it from the MF_POPUP append on and needs no destroy of its own.
    const HMENU menu = CreatePopupMenu();
    const HMENU pattern = CreatePopupMenu();
    AppendMenuW(pattern, MF_STRING, 110, L"Linear");
    AppendMenuW(pattern, MF_STRING | MF_GRAYED, 111, L"Circular");
    AppendMenuW(menu, MF_STRING, 100, L"File");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    // With MF_POPUP the id argument carries the submenu's handle, hence the cast.
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(pattern), L"Pattern");
    AppendMenuW(menu, MF_STRING, 120, L"Close");
    return menu;
}

class ClasslibMenu : public ::testing::Test {
protected:
    void SetUp() override {
        m_liveBefore = classlib::LiveMenuCount();
        ASSERT_TRUE(owner.CreateEx(0, L"Frame", L"Owner", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    }
    // Runs after the locals of the test body are gone, so each attached CMenu has already
    // destroyed its menu when the count is compared.
    void TearDown() override { EXPECT_EQ(classlib::LiveMenuCount(), m_liveBefore) << "a menu was not destroyed"; }
    CommandLog owner;
    int m_liveBefore = 0;
};

TEST_F(ClasslibMenu, ItemsAreReadBackByPositionAndCommandAndSubmenusAreOwned) {
    const HMENU menu = MakeSample();
    EXPECT_EQ(GetMenuItemCount(menu), 4);
    EXPECT_EQ(GetMenuItemID(menu, 0), 100u);
    EXPECT_EQ(GetMenuItemID(menu, 1), 0u);
    // A submenu item has no command id and position 9 has no item. Both answer -1, while the
    // separator answers its id of 0.
    EXPECT_EQ(GetMenuItemID(menu, 2), static_cast<UINT>(-1));
    EXPECT_EQ(GetMenuItemID(menu, 9), static_cast<UINT>(-1));
    const HMENU pattern = GetSubMenu(menu, 2);
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(GetSubMenu(menu, 0), nullptr);
    // By command the submenus are searched too.
    EXPECT_EQ(GetMenuState(menu, 111, MF_BYCOMMAND), MF_GRAYED);
    // For a submenu the bits above the low byte hold its item count: Linear and Circular give 2 <<
    // 8, combined with the MF_POPUP flag.
    EXPECT_EQ(GetMenuState(menu, 2, MF_BYPOSITION), MF_POPUP | (2u << 8));
    EXPECT_EQ(GetMenuState(menu, 999, MF_BYCOMMAND), MENU_ITEM_NOT_FOUND);
    wchar_t text[4] = {};
    // The buffer size counts the terminating null, so a size of 4 leaves room for three characters
    // of "Linear", and the answer is the number copied.
    EXPECT_EQ(GetMenuStringW(menu, 110, text, 4, MF_BYCOMMAND), 3);
    EXPECT_STREQ(text, L"Lin");
    // A submenu that already belongs to a menu, or a menu under itself, cannot be appended.
    EXPECT_FALSE(AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(pattern), L"Again"));
    EXPECT_FALSE(AppendMenuW(pattern, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), L"Loop"));
    EXPECT_FALSE(AppendMenuW(menu, MF_POPUP, 12345, L"Unknown"));
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(IsMenu(pattern)) << "the submenu goes with its menu";
    EXPECT_FALSE(DestroyMenu(menu));
}

TEST_F(ClasslibMenu, EnableAndCheckAnswerThePreviousStateOrNotFound) {
    CMenu menu;
    ASSERT_TRUE(menu.Attach(MakeSample()));
    // The answer is the state before the call: 111 starts out grayed, so enabling it answers
    // MF_GRAYED, and graying File answers MF_ENABLED.
    EXPECT_EQ(menu.EnableMenuItem(111, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(menu.EnableMenuItem(0, MF_BYPOSITION | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(menu.GetMenuState(100, MF_BYCOMMAND), MF_GRAYED);
    EXPECT_EQ(menu.CheckMenuItem(120, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(menu.CheckMenuItem(120, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(menu.EnableMenuItem(555, MF_BYCOMMAND | MF_GRAYED), MENU_ITEM_NOT_FOUND);
    // The sample's positions run from 0 to 3, so 7 names no item.
    EXPECT_EQ(menu.CheckMenuItem(7, MF_BYPOSITION | MF_CHECKED), MENU_ITEM_NOT_FOUND);
    CString label;
    EXPECT_EQ(menu.GetMenuString(2, label, MF_BYPOSITION), 7);
    EXPECT_EQ(label, CString(L"Pattern"));
}

TEST_F(ClasslibMenu, RemoveKeepsASubmenuAliveAndDeleteDestroysIt) {
    CMenu menu;
    ASSERT_TRUE(menu.Attach(MakeSample()));
    // Fetched before the removal, because afterwards position 2 holds Close and the submenu can no
    // longer be reached through the menu.
    const HMENU pattern = ::GetSubMenu(menu, 2);
    // Removal detaches the submenu without destroying it, so nothing owns it until the append
    // below hands it back. Without that append the test would have to destroy it itself.
    ASSERT_TRUE(menu.RemoveMenu(2, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(pattern));
    EXPECT_EQ(menu.GetMenuItemCount(), 3);
    EXPECT_TRUE(menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(pattern), L"Pattern")) << "it may be appended again";
    ASSERT_TRUE(menu.RemoveMenu(110, MF_BYCOMMAND)) << "by command inside the submenu";
    EXPECT_EQ(GetMenuItemCount(pattern), 1);
    EXPECT_FALSE(menu.RemoveMenu(110, MF_BYCOMMAND));
    // The append put the submenu at the end, so the order is File 0, separator 1, Close 2, Pattern
    // 3. Deleting position 3 destroys the submenu and leaves Close at position 2.
    ASSERT_TRUE(menu.DeleteMenu(3, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(pattern));
    EXPECT_EQ(menu.GetMenuItemCount(), 3);
    EXPECT_EQ(menu.GetMenuItemID(2), 120u);
}

TEST_F(ClasslibMenu, TemplatesLoadOnlyWhenTheModuleDeclaresThem) {
    MenuTemplate layout;
    // The layout has one top-level popup, so the loaded menu counts a single item and the four
    // entries of "Context" are reached through GetSubMenu(0).
    layout.items = {classlib::MenuPopup(L"Context", {classlib::MenuCommand(100, L"File"), classlib::MenuSeparator(),
                                                    classlib::MenuPopup(L"More", {classlib::MenuCommand(110, L"Linear")}),
                                                    classlib::MenuCommand(120, L"Close", MF_GRAYED)})};
    // Both ids get the same layout, but the module's table below lists only 900, so 901 is laid
    // out without being declared.
    AfxRegisterMenuTemplate(900, layout);
    AfxRegisterMenuTemplate(901, layout);
    {
        // The module is current only until this block ends, when the destructor puts the previous
        // resource handle back.
        ScopedResourceModule resources("menu\t900\n");
        CMenu loaded;
        ASSERT_TRUE(loaded.LoadMenu(900));
        EXPECT_EQ(loaded.GetMenuItemCount(), 1);
        CMenu* popup = loaded.GetSubMenu(0);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup, loaded.GetSubMenu(0)) << "one wrapper per handle";
        const auto snapshot = classlib::SnapshotMenu(*popup);
        ASSERT_EQ(snapshot.size(), 4u);
        EXPECT_EQ(snapshot[0].id, 100u);
        EXPECT_EQ(snapshot[1].flags, MF_SEPARATOR);
        ASSERT_EQ(snapshot[2].items.size(), 1u);
        EXPECT_EQ(snapshot[2].items[0].id, 110u);
        EXPECT_EQ(snapshot[3].flags, MF_GRAYED);
        // Declared by the module but never laid out, or laid out but not declared: no menu.
        CMenu missing;
        EXPECT_FALSE(missing.LoadMenu(901));
        EXPECT_FALSE(missing.LoadMenu(902));
    }
    // Layout 900 is still registered here, so the load can fail only for want of a current module.
    CMenu noModule;
    EXPECT_FALSE(noModule.LoadMenu(900)) << "no resource module is current";
    AfxUnregisterMenuTemplate(900);
    AfxUnregisterMenuTemplate(901);
}

TEST_F(ClasslibMenu, TrackingAnswersTheUsersPickOnlyWhenTheMenuOffersIt) {
    struct Case {
        const char* name;
        UINT pick;
        UINT expected;
    };
    // An expected 0 means that nothing was chosen, which is the outcome for a grayed item, an
    // absent id and the separator alike.
    const Case cases[] = {
        {"a top-level command", 100, 100},
        {"a command of a submenu", 110, 110},
        {"a grayed command", 111, 0},
        {"a command the menu does not hold", 150, 0},
        {"the separator's id", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMenu menu;
        ASSERT_TRUE(menu.Attach(MakeSample()));
        std::vector<std::vector<classlib::MenuSnapshotItem>> shown;
        // The picker writes through the pointer to the snapshot list, so the list is declared
        // first and outlives the scope.
        CMenuPickerScope user(classlib::PickCommand(c.pick, &shown));
        EXPECT_EQ(static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, 10, 20, &owner)), c.expected);
        ASSERT_EQ(shown.size(), 1u);
        // Only the top level is counted: File, separator, Pattern and Close. Linear and Circular
        // are nested in Pattern's own entry.
        EXPECT_EQ(shown[0].size(), 4u);
        // Without TPM_RETURNCMD the pick reaches the owner as WM_COMMAND once messages are pumped.
        owner.commands.clear();
        // Here the result only tells whether something was chosen, not which command: picking 110
        // answers TRUE, picking 111 answers FALSE.
        EXPECT_EQ(menu.TrackPopupMenu(TPM_RIGHTBUTTON, 10, 20, &owner), c.expected != 0 ? TRUE : FALSE);
        EXPECT_TRUE(owner.commands.empty()) << "the command is posted, not sent";
        AfxPumpMessages();
        EXPECT_EQ(owner.commands, c.expected != 0 ? std::vector<UINT>{c.expected} : std::vector<UINT>{});
    }
}

TEST_F(ClasslibMenu, TrackingRefusesAMenuBarAWindowlessOwnerAndByDefaultDismisses) {
    CMenu bar;
    ASSERT_TRUE(bar.CreateMenu());
    bar.AppendMenu(MF_STRING, 100, L"File");
    // Both menus below hold command 100 enabled, so a refusal comes from the kind of menu or from
    // the owner, not from the pick.
    CMenuPickerScope user(classlib::PickCommand(100));
    EXPECT_FALSE(bar.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner));
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, 100, L"File");
    // Never created, so it has no window handle to own the menu.
    CWnd none;
    EXPECT_FALSE(popup.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &none));
    EXPECT_FALSE(popup.TrackPopupMenu(TPM_RETURNCMD, 0, 0, nullptr));
    {
        // An empty picker replaces the outer one for this block only. The outer one is back once
        // the block ends, and the same call then answers 100.
        CMenuPickerScope nobody{AfxMenuPicker{}};
        EXPECT_EQ(popup.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 0) << "the default user dismisses the menu";
    }
    EXPECT_EQ(popup.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 100) << "the scope gave back the picker before";
}

}  // namespace
