// Colour handlers with device contexts and brushes, and bitmaps from the resource module.
#include <gtest/gtest.h>

#include "platform/classlib/CButton.h"
#include "platform/classlib/CDC.h"
#include "platform/classlib/CGdiObject.h"
#include "platform/classlib/CImageList.h"
#include "platform/classlib/CTreeCtrl.h"
#include "platform/classlib/CListBox.h"
#include "platform/classlib/CWnd.h"
#include "platform/classlib/tests/ResourceFixture.h"

namespace {

class ColouredPanel : public CWnd {
public:
    CBrush m_activeBrush{RGB(0x82, 0x82, 0xFF)};
    UINT m_lastKind = 99;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
        m_lastKind = nCtlColor;
        HBRUSH brush = CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
        if (nCtlColor == CTLCOLOR_LISTBOX && pWnd != nullptr && pWnd->GetDlgCtrlID() == 1167) {
            pDC->SetBkColor(RGB(0x82, 0x82, 0xFF));
            return m_activeBrush;
        }
        return brush;
    }
    BOOL OnEraseBkgnd(CDC* pDC) {
        pDC->FillSolidRect(nullptr, GetSysColor(COLOR_BTNFACE));
        return TRUE;
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ColouredPanel, CWnd)
    ON_WM_CTLCOLOR()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

TEST(ClasslibGdi, ColourHandlersReceiveTheContextTheControlAndTheKind) {
    int liveBefore = classlib::LiveGdiObjectCount();
    {
        ColouredPanel panel;
        ASSERT_TRUE(panel.CreateEx(0, L"Panel", nullptr, WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
        CListBox active;
        CListBox other;
        ASSERT_TRUE(active.Create(0, CRect(), &panel, 1167));
        ASSERT_TRUE(other.Create(0, CRect(), &panel, 1143));
        CDC* dc = active.GetDC();
        ASSERT_NE(dc, nullptr);
        LRESULT brush = panel.SendMessage(WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc->GetSafeHdc()),
                                          reinterpret_cast<LPARAM>(active.m_hWnd));
        EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), static_cast<HBRUSH>(panel.m_activeBrush));
        EXPECT_EQ(dc->GetBkColor(), RGB(0x82, 0x82, 0xFF));
        EXPECT_EQ(panel.m_lastKind, CTLCOLOR_LISTBOX);
        EXPECT_EQ(panel.SendMessage(WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc->GetSafeHdc()),
                                    reinterpret_cast<LPARAM>(other.m_hWnd)),
                  0);
        EXPECT_EQ(dc->GetWindow(), &active);
        EXPECT_EQ(active.ReleaseDC(dc), 1);

        CDC* panelDC = panel.GetDC();
        EXPECT_EQ(panel.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(panelDC->GetSafeHdc())), TRUE);
        EXPECT_EQ(panelDC->GetLastFillColor(), GetSysColor(COLOR_BTNFACE));
        panel.ReleaseDC(panelDC);
        COLORREF colour = 0;
        ASSERT_TRUE(classlib::GetBrushColor(panel.m_activeBrush, colour));
        EXPECT_EQ(colour, RGB(0x82, 0x82, 0xFF));
        EXPECT_EQ(classlib::LiveGdiObjectCount(), liveBefore + 1);
    }
    EXPECT_EQ(classlib::LiveGdiObjectCount(), liveBefore) << "the brush went with its owner";
}

TEST(ClasslibGdi, BrushHandlesAreDeletedOnceAndStockBrushesNever) {
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    EXPECT_TRUE(DeleteObject(white));
    EXPECT_FALSE(DeleteObject(white));
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    EXPECT_EQ(face, GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_FALSE(DeleteObject(face));
}

TEST(ClasslibGdi, BitmapsComeFromTheCurrentResourceModule) {
    ScopedResourceModule resources("bitmap\t344\n");
    CBitmap up;
    CBitmap missing;
    EXPECT_TRUE(up.LoadBitmap(344));
    EXPECT_FALSE(missing.LoadBitmap(345));
    EXPECT_EQ(classlib::GetBitmapResourceId(up), 344u);

    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, L"Panel", nullptr, WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    CButton button;
    ASSERT_TRUE(button.Create(L"", BS_PUSHBUTTON | BS_BITMAP, CRect(), &parent, 1322));
    button.SetBitmap(up);
    EXPECT_EQ(classlib::GetBitmapResourceId(button.GetBitmap()), 344u);
}

TEST(ClasslibGdi, AnImageListNumbersItsBitmapsInOrderAndATreeHoldsItWithoutOwningIt) {
    ScopedResourceModule resources("bitmap\t344\nbitmap\t346\n");
    CImageList images;
    CBitmap first;
    CBitmap second;
    CBitmap missing;
    ASSERT_TRUE(first.LoadBitmap(344));
    ASSERT_TRUE(second.LoadBitmap(346));
    EXPECT_EQ(images.Add(&first, 0), -1) << "no list yet";
    ASSERT_TRUE(images.Create(16, 18, ILC_COLOR32, 8, 4));
    EXPECT_FALSE(images.Create(16, 18, ILC_COLOR32, 8, 4)) << "created once";
    EXPECT_EQ(images.Add(&first, 0), 0);
    EXPECT_EQ(images.Add(&second, 0), 1);
    EXPECT_EQ(images.Add(&missing, 0), -1) << "a bitmap object without a bitmap";
    EXPECT_EQ(images.GetImageCount(), 2);
    EXPECT_EQ(images.GetImageBitmapId(1), 346u);
    EXPECT_EQ(images.GetImageBitmapId(2), 0u);

    CTreeCtrl tree;
    EXPECT_EQ(tree.SetImageList(&images, TVSIL_NORMAL), nullptr);
    EXPECT_EQ(tree.GetImageList(TVSIL_NORMAL), &images);
    EXPECT_EQ(tree.GetImageList(TVSIL_STATE), nullptr);
    EXPECT_EQ(tree.SetImageList(nullptr, TVSIL_NORMAL), &images);
    EXPECT_TRUE(images.DeleteImageList());
    EXPECT_EQ(images.GetImageCount(), 0);
}

} // namespace
