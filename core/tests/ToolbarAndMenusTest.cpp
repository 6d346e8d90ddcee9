// The add-in's toolbar in the host: its bitmaps, title and buttons, the update states its
// buttons report, its removal; and the edit-feature pop-up menu items on a rebuilt part.
#include "core/tests/AppCoreTestSupport.h"

#include "core/KVToolBars.h"
#include "platform/classlib/Gdi.h"

#include <cstdint>
#include <map>

namespace {

using appcoretest::AppCoreEnvironment;

class Toolbar : public AppCoreEnvironment {
protected:
    void SetUp() override {
        // The base fixture comes first, then the part, then Start, so that start-up finds an
        // active document.
        AppCoreEnvironment::SetUp();
        OpenPlate();
        ASSERT_EQ(Start(), 1);
    }

    /// The update function a button's command names after its "@", run as the host runs it.
    static int RunUpdate(const std::wstring& command) {
        static const std::map<std::wstring, int (*)()> kExports = {
            {L"UI_OnUpdate_TB_ExtractFeatures", &UI_OnUpdate_TB_ExtractFeatures},
            {L"UI_OnUpdate_TB_Options", &UI_OnUpdate_TB_Options},
        };
        // For "UI_OnOptions@UI_OnUpdate_TB_Options,Options" the "@" is at 12 and the comma at 35,
        // so the name is the 22 characters from 13 on.
        const std::size_t at = command.find(L'@');
        const std::size_t comma = command.find(L',');
        // A separator's empty command ends here; -1 cannot be confused with the states 0 and 1.
        if (at == std::wstring::npos || comma == std::wstring::npos) return -1;
        const auto found = kExports.find(command.substr(at + 1, comma - at - 1));
        return found != kExports.end() ? found->second() : -1;
    }
};

TEST_F(Toolbar, CreationGivesTheHostTheBitmapsTheTitleAndThreeButtons) {
    KVToolBars toolbar(m_host.Application());
    toolbar.CreateInHost();
    ASSERT_EQ(m_host.Toolbars().size(), 1u);
    const hoststandin::Toolbar& shown = m_host.Toolbars()[0];
    EXPECT_EQ(shown.module, L"KORVAX.DLL");
    EXPECT_EQ(shown.title, L"Korvath");
    EXPECT_EQ(shown.menuPosition, -1);
    EXPECT_EQ(shown.documentTypes, 2);
    EXPECT_NE(shown.id, 0);
    EXPECT_EQ(toolbar.GetToolbarId(), shown.id);
    // The host takes the bitmap as a LONG, which is brought to pointer size before it becomes a
    // handle again.
    const auto bitmapOf = [](LONG handle) {
        return classlib::GetBitmapResourceId(reinterpret_cast<HBITMAP>(static_cast<std::uintptr_t>(handle)));
    };
    // Compared by resource number, since handle values differ from one load to the next.
    EXPECT_EQ(bitmapOf(shown.smallBitmap), 225u);
    EXPECT_EQ(bitmapOf(shown.largeBitmap), 229u);

    ASSERT_EQ(shown.buttons.size(), 3u);
    EXPECT_EQ(shown.buttons[0].index, 0);
    EXPECT_EQ(shown.buttons[0].command,
              L"UI_OnExtractFeatures@UI_OnUpdate_TB_ExtractFeatures,Recognise Features\n"
              L"Recognise the features of the part");
    EXPECT_EQ(shown.buttons[1].index, 1);
    // The separator takes an index of its own, which is why the options button is number 2.
    EXPECT_EQ(shown.buttons[1].command, L"") << "a separator";
    EXPECT_EQ(shown.buttons[2].index, 2);
    EXPECT_EQ(shown.buttons[2].command, L"UI_OnOptions@UI_OnUpdate_TB_Options,Options\nKorvath options");
}

TEST_F(Toolbar, TheButtonsAreOnForAPartAndOffWithoutADocument) {
    KVToolBars toolbar(m_host.Application());
    toolbar.CreateInHost();
    ASSERT_EQ(m_host.Toolbars().size(), 1u);
    // A copy, so the commands stay usable whatever closing the document does to the host's own
    // list.
    const auto buttons = m_host.Toolbars()[0].buttons;
    // Button 1 is left out: the separator has no update function.
    for (const std::size_t button : {std::size_t{0}, std::size_t{2}}) {
        SCOPED_TRACE(button);
        EXPECT_EQ(RunUpdate(buttons[button].command), 1);
    }
    ASSERT_TRUE(m_host.CloseDocument(L"Plate"));
    for (const std::size_t button : {std::size_t{0}, std::size_t{2}}) EXPECT_EQ(RunUpdate(buttons[button].command), 0);
}

TEST_F(Toolbar, OnlyRemovalTakesTheToolbarOutOfTheHost) {
    const ULONG before = HostReferences();
    {
        KVToolBars toolbar(m_host.Application());
        // The object holds one host reference for as long as it lives, given back at the end of
        // this block.
        EXPECT_EQ(HostReferences(), before + 1);
        toolbar.CreateInHost();
    }
    EXPECT_EQ(HostReferences(), before);
    ASSERT_EQ(m_host.Toolbars().size(), 1u);
    EXPECT_FALSE(m_host.Toolbars()[0].removed) << "destroying the object leaves the toolbar";

    KVToolBars toolbar(m_host.Application());
    toolbar.CreateInHost();
    // The second object gets its own entry beside the one left behind, so the removal below has a
    // wrong toolbar it could hit.
    ASSERT_EQ(m_host.Toolbars().size(), 2u);
    m_host.ClearCallLog();
    toolbar.RemoveFromHost();
    EXPECT_EQ(m_host.CallCount("IZanthec::RemoveToolbar"), 1u);
    EXPECT_TRUE(m_host.Toolbars()[1].removed);
    EXPECT_FALSE(m_host.Toolbars()[0].removed);
}

TEST_F(Toolbar, ShowAndHideRequestsChangeNothing) {
    auto* toolbar = new KVToolBars(m_host.Application());
    toolbar->CreateInHost();
    g_pKVApp->SetToolBar(toolbar);
    m_host.ClearCallLog();
    g_pKVApp->ShowKVToolbar();
    g_pKVApp->HideKVToolbar();
    // The empty log shows that neither request reaches the host at all.
    EXPECT_TRUE(m_host.CallLog().empty());
    EXPECT_FALSE(m_host.Toolbars()[0].removed);
    // The application's pointer is taken back before the delete, so it is not left pointing at a
    // dead toolbar.
    g_pKVApp->SetToolBar(nullptr);
    delete toolbar;
}

TEST_F(Toolbar, CreatingTwiceLoadsTheBitmapsAfreshWithoutKeepingTheFirstOnes) {
    const int live = classlib::LiveGdiObjectCount();
    {
        KVToolBars toolbar(m_host.Application());
        toolbar.CreateInHost();
        toolbar.CreateInHost();
        // Each creation loads a small and a large bitmap. Two more live objects, not four, show
        // that the second creation let the first pair go.
        EXPECT_EQ(classlib::LiveGdiObjectCount(), live + 2);
    }
    EXPECT_EQ(classlib::LiveGdiObjectCount(), live);
}

// ---- the edit-feature pop-up menu items ----------------------------------------------------------

class EditFeatureMenus : public AppCoreEnvironment {};

TEST_F(EditFeatureMenus, TheItemsOfARebuiltPartsFacesStartLocalRecognitionThroughTheLoader) {
    const auto part = testsupport::blockWithRectangularPocket(0.08, 0.06, 0.03, 0.04, 0.02, 0.01);
    ASSERT_TRUE(m_host.OpenPartFromShape(part, L"Pocket").ok());
    ASSERT_EQ(Start(), 1);
    ASSERT_EQ(g_pKVApp->ExtractFeatures(), 1);
    g_pKVApp->AddEditFeaturePopUpMenus();

    struct Expected {
        LONG selection;
        const wchar_t* item;
        // Without the module name, which the check puts in front:
        // KORVAX.DLL@OnExtractHole@OnExtractEditMenuUpdate, for example.
        const wchar_t* callback;
    };
    // Compared by index, so the order in which the items are added counts too. Merging back is
    // listed twice, once for each selection type.
    const Expected expected[] = {
        {hostapi::kSelectFace, L"Korvath@Merge Back into Solid", L"@OnMergeBackIntoSolid@OnMergeBackIntoSolid_Update"},
        {hostapi::kSelectBodyFeature, L"Korvath@Merge Back into Solid",
         L"@OnMergeBackIntoSolid@OnMergeBackIntoSolid_Update"},
        {hostapi::kSelectFace, L"Korvath@Extract ...@Hole", L"@OnExtractHole@OnExtractEditMenuUpdate"},
        {hostapi::kSelectFace, L"Korvath@Extract ...@Fillet", L"@OnExtractFillet@OnExtractEditMenuUpdate"},
        {hostapi::kSelectFace, L"Korvath@Extract ...@Chamfer", L"@OnExtractChamfer@OnExtractEditMenuUpdate"},
        {hostapi::kSelectFace, L"Korvath@Extract ...@Edge Flange", L"@OnExtractEdgeFlange@OnExtractEditMenuUpdate"},
        {hostapi::kSelectFace, L"Korvath@Extract ...@Hem Flange", L"@OnExtractHem@OnExtractEditMenuUpdate"},
        {hostapi::kSelectFace, L"Korvath@Extract ...@Revolve", L"@OnExtractRevolve@OnExtractEditMenuUpdate"},
    };
    const auto& items = m_host.PopupMenuItems();
    // Stops on a mismatch, because the loop indexes the expected table by the host's count.
    ASSERT_EQ(items.size(), std::size(expected));
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].documentType, hostapi::kDocumentPart);
        EXPECT_EQ(items[i].selectionType, expected[i].selection);
        EXPECT_EQ(items[i].item, expected[i].item);
        EXPECT_EQ(items[i].callback, std::wstring(L"KORVAX.DLL") + expected[i].callback);
    }

    // Switched on and then shut down, the same eight items leave again.
    CKVFeatureControls::GetInstance()->SetEditFeaturePopUpMenus(1);
    EXPECT_EQ(UnInitializeApp(), 1);
    EXPECT_TRUE(m_host.PopupMenuItems().empty());
}

} // namespace
