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

// A parent window that answers the colour and erase messages of its children and itself. The
// message map unpacks the raw parameters into the context, the control and the kind before the
// handlers see them.
class ColouredPanel : public CWnd {
public:
    // The handler hands out only the handle, so the brush has to live as long as the panel. It is
    // deleted together with it, which the count at the end of the test checks.
    CBrush m_activeBrush{RGB(0x82, 0x82, 0xFF)};
    // No CTLCOLOR kind has this value, so a changed value shows that the handler ran.
    UINT m_lastKind = 99;
    // The base is asked first and its brush is returned for every control but 1167. The null test
    // has to precede the id lookup. For 1167 the text background and the brush use the same
    // colour, so that text does not stand out in blocks of another colour.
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
        // TRUE tells the sender that the background has been erased and needs no further filling.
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
    // Taken before anything is created, so objects left alive elsewhere do not disturb the
    // comparison.
    int liveBefore = classlib::LiveGdiObjectCount();
    {
        ColouredPanel panel;
        ASSERT_TRUE(panel.CreateEx(0, L"Panel", nullptr, WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
        CListBox active;
        CListBox other;
        // Id 1167 is the one the handler singles out; 1143 takes the path through the base.
        ASSERT_TRUE(active.Create(0, CRect(), &panel, 1167));
        ASSERT_TRUE(other.Create(0, CRect(), &panel, 1143));
        CDC* dc = active.GetDC();
        ASSERT_NE(dc, nullptr);
        // Sent as a list box would send it to its parent, with the context in the first parameter
        // and the control's handle in the second.
        LRESULT brush = panel.SendMessage(WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc->GetSafeHdc()),
                                          reinterpret_cast<LPARAM>(active.m_hWnd));
        EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), static_cast<HBRUSH>(panel.m_activeBrush));
        EXPECT_EQ(dc->GetBkColor(), RGB(0x82, 0x82, 0xFF));
        EXPECT_EQ(panel.m_lastKind, CTLCOLOR_LISTBOX);
        // The base has no brush for the other list box, which arrives as 0.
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
        // The one extra object is the panel's brush, still alive inside this block.
        EXPECT_EQ(classlib::LiveGdiObjectCount(), liveBefore + 1);
    }
    EXPECT_EQ(classlib::LiveGdiObjectCount(), liveBefore) << "the brush went with its owner";
}

TEST(ClasslibGdi, BrushHandlesAreDeletedOnceAndStockBrushesNever) {
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    EXPECT_TRUE(DeleteObject(white));
    // The first call has ended the handle's life, so a second delete reports failure.
    EXPECT_FALSE(DeleteObject(white));
    // System colour brushes are shared: asking twice gives the same handle, and a caller cannot
    // delete it.
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    EXPECT_EQ(face, GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_FALSE(DeleteObject(face));
}

TEST(ClasslibGdi, BitmapsComeFromTheCurrentResourceModule) {
    // The module declares bitmap 344 alone, so 345 fails to load.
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
    // The button is given a handle and not the object, so up has to outlive it. Locals are
    // destroyed in reverse order, which takes the button first.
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
    // Add returns the index of the new image, counting from 0. The failed calls before and after
    // use up no number.
    EXPECT_EQ(images.Add(&first, 0), 0);
    EXPECT_EQ(images.Add(&second, 0), 1);
    EXPECT_EQ(images.Add(&missing, 0), -1) << "a bitmap object without a bitmap";
    EXPECT_EQ(images.GetImageCount(), 2);
    EXPECT_EQ(images.GetImageBitmapId(1), 346u);
    // Index 2 is one past the last image and gives 0 instead of a bitmap id.
    EXPECT_EQ(images.GetImageBitmapId(2), 0u);

    CTreeCtrl tree;
    EXPECT_EQ(tree.SetImageList(&images, TVSIL_NORMAL), nullptr);
    EXPECT_EQ(images.GetImagePixels(2), nullptr);
    EXPECT_EQ(tree.GetImageList(TVSIL_NORMAL), &images);
    EXPECT_EQ(tree.GetImageList(TVSIL_STATE), nullptr);
    // SetImageList returns the list that was set before, so passing null detaches it and hands it
    // back. The list can still delete its images afterwards, as the tree never owned them.
    EXPECT_EQ(tree.SetImageList(nullptr, TVSIL_NORMAL), &images);
    EXPECT_TRUE(images.DeleteImageList());
    EXPECT_EQ(images.GetImageCount(), 0);
}

TEST(ClasslibGdi, ImagesHoldTheBitmapsPixelsWithTheMaskColourAndTheUncoveredRowsTransparent) {
    // The third field gives width, height and bits per pixel. Bitmap 345 is 32 wide and so fills
    // two 16-pixel images, while 347 has 8 bits and goes through a colour table.
    ScopedResourceModule resources("bitmap\t344\nbitmap\t345\t32x18x24\nbitmap\t347\t16x18x8\n");
    CBitmap square;  // 16 x 16 in a list of 16 x 18 images
    CBitmap strip;   // two images side by side
    CBitmap grey;
    ASSERT_TRUE(square.LoadBitmap(344));
    ASSERT_TRUE(strip.LoadBitmap(345));
    ASSERT_TRUE(grey.LoadBitmap(347));
    // What the bitmap itself holds, top row first (the device-independent rows run bottom up).
    auto pixelsOf = [](CBitmap& bitmap, LONG& width, LONG& height) {
        BITMAP format;
        GetObjectW(bitmap.GetSafeHandle(), sizeof(format), &format);
        width = format.bmWidth;
        height = format.bmHeight;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height;
        info.bmiHeader.biBitCount = 24;
        // Rows of a device-independent bitmap are padded to four bytes. A width of 16 gives 48
        // bytes with no padding, but a width of 17 needs 51 and takes 52.
        const std::size_t rowBytes = ((static_cast<std::size_t>(width) * 24 + 31) / 32) * 4;
        std::vector<BYTE> rows(rowBytes * static_cast<std::size_t>(height));
        HDC screen = GetDC(nullptr);
        GetDIBits(screen, static_cast<HBITMAP>(bitmap.GetSafeHandle()), 0, static_cast<UINT>(height), rows.data(), &info,
                  DIB_RGB_COLORS);
        ReleaseDC(nullptr, screen);
        std::vector<COLORREF> out;
        for (LONG y = 0; y < height; ++y)
            for (LONG x = 0; x < width; ++x) {
                // Reads the rows in reverse: with a height of 16, y 0 is stored row 15. The bytes
                // lie in the order blue, green, red, so they are swapped when the colour is built.
                const BYTE* p = rows.data() + rowBytes * static_cast<std::size_t>(height - 1 - y) + x * 3;
                out.push_back(RGB(p[2], p[1], p[0]));
            }
        return out;
    };
    LONG width = 0;
    LONG height = 0;
    const std::vector<COLORREF> source = pixelsOf(square, width, height);
    ASSERT_EQ(source.size(), 16u * 16u);
    // The pixel at column 3, row 5, which is index 83. Taking the mask from the bitmap itself
    // guarantees at least one transparent pixel to check.
    const COLORREF mask = source[5 * 16 + 3];

    CImageList images;
    ASSERT_TRUE(images.Create(16, 18, ILC_COLOR32, 8, 4));
    ASSERT_EQ(images.Add(&square, mask), 0);
    const std::vector<COLORREF>* image = images.GetImagePixels(0);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->size(), 16u * 18u);
    // The image has 288 pixels and the bitmap supplies the first 256. The row test must come
    // first, because from row 16 on the index would run past the end of source.
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 16; ++x) {
            const COLORREF got = (*image)[static_cast<std::size_t>(y) * 16 + x];
            if (y >= 16) EXPECT_EQ(got, CLR_NONE) << "row " << y << " lies below the bitmap";
            else if (source[static_cast<std::size_t>(y) * 16 + x] == mask) EXPECT_EQ(got, CLR_NONE);
            else EXPECT_EQ(got, source[static_cast<std::size_t>(y) * 16 + x]) << x << "," << y;
        }

    // The strip adds images 1 and 2 in one call, which is why the grey bitmap below gets index 3.
    EXPECT_EQ(images.Add(&strip, 0), 1) << "the first of the strip's images";
    EXPECT_EQ(images.GetImageCount(), 3);
    const std::vector<COLORREF> stripPixels = pixelsOf(strip, width, height);
    // Index 16 is the first pixel of the strip's right half in the top row. The mask is 0 here, so
    // a black pixel there would be stored as CLR_NONE.
    EXPECT_EQ((*images.GetImagePixels(2))[0], stripPixels[16] == 0 ? CLR_NONE : stripPixels[16])
        << "the second image starts at the strip's 17th column";
    ASSERT_EQ(images.Add(&grey, 0), 3);
    int greyShades = 0;
    // A shade of grey has equal red, green and blue. Black pixels match the mask of 0 and are left
    // out of the count.
    for (COLORREF colour : *images.GetImagePixels(3))
        if (colour != CLR_NONE && GetRValue(colour) == GetGValue(colour) && GetGValue(colour) == GetBValue(colour)) ++greyShades;
    EXPECT_GT(greyShades, 0) << "an 8-bit bitmap's colours come from its grey colour table";
}

} // namespace
