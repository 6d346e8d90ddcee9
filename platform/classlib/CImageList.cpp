// CImageList: the images' bitmap ids, masks and pixels in the order they were added.
#include "platform/classlib/CImageList.h"

#include "platform/classlib/Gdi.h"

namespace {

/// The bitmap's pixels as colours, row by row from the top; false when they cannot be read.
bool ReadPixels(HBITMAP bitmap, LONG& width, LONG& height, std::vector<COLORREF>& colours) {
    BITMAP format;
    // Sizes that are not positive are refused here because they are cast to unsigned for the
    // buffers below.
    if (GetObjectW(bitmap, sizeof(format), &format) == 0 || format.bmWidth <= 0 || format.bmHeight <= 0) return false;
    width = format.bmWidth;
    height = format.bmHeight;
    const int bits = format.bmBitsPixel;
    // GetDIBits writes the colour table right behind the header, so there is room for the 256
    // entries that 8 bits per pixel can need.
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* header = reinterpret_cast<BITMAPINFO*>(info.data());
    header->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header->bmiHeader.biWidth = width;
    // A positive height asks for rows from the bottom up, which the copy loop relies on.
    header->bmiHeader.biHeight = height;
    header->bmiHeader.biPlanes = 1;
    header->bmiHeader.biBitCount = static_cast<WORD>(bits);
    header->bmiHeader.biCompression = BI_RGB;
    // Rows are padded to whole 32-bit units: 10 pixels of 24 bits are 240 bits, which take 8 units
    // or 32 bytes.
    const std::size_t rowBytes = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    std::vector<BYTE> rows(rowBytes * static_cast<std::size_t>(height));
    HDC screen = GetDC(nullptr);
    const int read = GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), rows.data(), header, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // A partial read counts as failure, so no image is built from missing rows.
    if (read != height) return false;
    colours.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (LONG y = 0; y < height; ++y) {
        // The rows of a device-independent bitmap run from the bottom up.
        const BYTE* row = rows.data() + rowBytes * static_cast<std::size_t>(height - 1 - y);
        for (LONG x = 0; x < width; ++x) {
            COLORREF colour = 0;
            if (bits <= 8) {
                const std::size_t bit = static_cast<std::size_t>(x) * bits;
                // The leftmost pixel is in the highest bits of a byte. With 4 bits and x = 3, bit
                // is 12, so row[1] is shifted by 0 and masked with 15, giving its low half.
                const int index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
                const RGBQUAD& entry = header->bmiColors[index];
                colour = RGB(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
            } else if (bits == 16) {
                const unsigned value = row[x * 2] | (row[x * 2 + 1] << 8);
                // Uncompressed 16-bit pixels hold 5 bits per channel, scaled here to 0 to 255: 31
                // becomes 255 and 16 becomes 131.
                colour = RGB(static_cast<BYTE>(((value >> 10) & 31) * 255 / 31), static_cast<BYTE>(((value >> 5) & 31) * 255 / 31),
                             static_cast<BYTE>((value & 31) * 255 / 31));
            } else {
                // Pixels are 3 or 4 bytes long and start with blue, then green and red; a fourth
                // byte is ignored.
                const BYTE* pixel = row + static_cast<std::size_t>(x) * (bits / 8);
                colour = RGB(pixel[2], pixel[1], pixel[0]);
            }
            colours[static_cast<std::size_t>(y) * width + x] = colour;
        }
    }
    return true;
}

}  // namespace

IMPLEMENT_DYNAMIC(CImageList, CObject)

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
    if (m_bCreated || cx <= 0 || cy <= 0) return FALSE;
    m_bCreated = TRUE;
    m_cx = cx;
    m_cy = cy;
    m_nFlags = nFlags;
    m_nGrow = nGrow;
    // nInitial only reserves memory; the list still starts empty.
    m_Images.reserve(nInitial > 0 ? static_cast<std::size_t>(nInitial) : 0);
    return TRUE;
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask) {
    if (!m_bCreated || pbmImage == nullptr || pbmImage->GetSafeHandle() == nullptr) return -1;
    const auto bitmap = static_cast<HBITMAP>(pbmImage->GetSafeHandle());
    LONG width = 0;
    LONG height = 0;
    std::vector<COLORREF> colours;
    if (!ReadPixels(bitmap, width, height, colours)) return -1;
    const int first = GetImageCount();
    // A bitmap 50 wide with images 16 wide gives 3 images and drops the last 2 columns; one 10
    // wide gives a single image whose columns 10 to 15 stay transparent.
    const LONG count = width / m_cx > 0 ? width / m_cx : 1;
    for (LONG n = 0; n < count; ++n) {
        Image image;
        image.bitmapId = classlib::GetBitmapResourceId(bitmap);
        image.mask = crMask;
        // Everything starts transparent, so the loops copy only pixels that the bitmap covers and
        // that differ from the mask colour.
        image.pixels.assign(static_cast<std::size_t>(m_cx) * static_cast<std::size_t>(m_cy), CLR_NONE);
        for (int y = 0; y < m_cy && y < height; ++y) {
            for (int x = 0; x < m_cx; ++x) {
                const LONG column = n * m_cx + x;
                if (column >= width) break;
                const COLORREF colour = colours[static_cast<std::size_t>(y) * width + column];
                if (colour != crMask)
                    image.pixels[static_cast<std::size_t>(y) * m_cx + x] = colour;
            }
        }
        m_Images.push_back(std::move(image));
    }
    return first;
}

// The pointer leads into the list's own storage: a later Add may move the images and
// DeleteImageList destroys them, so do not keep it across either.
const std::vector<COLORREF>* CImageList::GetImagePixels(int nImage) const {
    if (nImage < 0 || nImage >= GetImageCount()) return nullptr;
    return &m_Images[static_cast<std::size_t>(nImage)].pixels;
}

int CImageList::GetImageCount() const { return static_cast<int>(m_Images.size()); }

UINT CImageList::GetImageBitmapId(int nImage) const {
    if (nImage < 0 || nImage >= GetImageCount()) return 0;
    return m_Images[static_cast<std::size_t>(nImage)].bitmapId;
}

// Size and flags keep their old values until Create, which is possible again from here, sets new
// ones.
BOOL CImageList::DeleteImageList() {
    if (!m_bCreated) return FALSE;
    m_Images.clear();
    m_bCreated = FALSE;
    return TRUE;
}
