// The GDI object table behind brushes and bitmaps.
#include "platform/classlib/Gdi.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <tuple>
#include <utility>

#include "platform/windows/ResourceModule.h"

namespace {

// Keeps brushes, pens, bitmaps and the palette as plain records in one handle table, and window
// contexts with the lines drawn through them in a second one. Creating functions go through Add,
// which issues the handle, and later calls look the handle up again, so an unknown or deleted one
// is detected instead of dereferenced. LineTo combines a context's pen, raster operation and
// position into a line recorded under the window. The screen's context is a fixed handle outside
// the tables, accepted by the palette calls and GetDIBits. Both tables are shared by the whole
// program and are not locked.
struct GdiObject {
    bool isBitmap = false;
    bool isPen = false;
    int penWidth = 0;
    COLORREF color = 0;
    UINT bitmapId = 0;
    LONG width = 0;
    LONG height = 0;
    WORD bitsPerPixel = 0;
    bool stock = false;
};

struct GdiTable {
    std::map<HGDIOBJ, GdiObject> objects;
    std::map<int, HBRUSH> stockBrushes;
    // Handles only count upwards and are not reused after deletion, so a stale handle does not
    // come to mean a newer object.
    std::uintptr_t nextHandle = 0x70000;
    // Counts objects that DeleteObject can still remove; stock objects are left out, so a caller
    // that cleans up after itself brings it back to where it was.
    int live = 0;
};

/// A context of a window's client area.
struct WindowDc {
    HWND window = nullptr;
    HGDIOBJ pen = nullptr;
    int rop = R2_COPYPEN;
    POINT position{};
};

struct DrawingTable {
    std::map<HDC, WindowDc> contexts;
    // Keyed by window and not by context, so the lines remain after ReleaseDC and those from
    // several contexts of one window form a single sequence.
    std::map<HWND, std::vector<classlib::DrawnLine>> lines;
    std::uintptr_t nextHandle = 0x5D0000;
};

DrawingTable& Drawing() {
    static auto* table = new DrawingTable;
    return *table;
}

// The screen's context is not in this map, so pen, raster and line calls on it fail as they do for
// an unknown context. The pointer holds until the context is released.
WindowDc* FindWindowDc(HDC dc) {
    auto& contexts = Drawing().contexts;
    const auto found = contexts.find(dc);
    return found != contexts.end() ? &found->second : nullptr;
}

// Never freed: handles may be deleted by objects that outlive every static.
GdiTable& Table() {
    static auto* table = new GdiTable;
    return *table;
}

HGDIOBJ Add(const GdiObject& object) {
    GdiTable& table = Table();
    auto handle = reinterpret_cast<HGDIOBJ>(table.nextHandle);
    table.nextHandle += 16;
    table.objects[handle] = object;
    if (!object.stock) ++table.live;
    return handle;
}

// The pointer refers into the table and is valid until the bitmap is deleted; adding other objects
// does not move it.
const GdiObject* FindBitmap(HGDIOBJ handle) {
    const GdiTable& table = Table();
    const auto found = table.objects.find(handle);
    return found != table.objects.end() && found->second.isBitmap ? &found->second : nullptr;
}

/// The one context of the screen.
HDC ScreenDC() { return reinterpret_cast<HDC>(static_cast<std::uintptr_t>(0x5C0EE)); }

constexpr UINT GDI_ERROR_ANSWER = 0xFFFFFFFFu;

} // namespace

COLORREF GetSysColor(int index) {
    switch (index) {
        case COLOR_WINDOW: return RGB(255, 255, 255);
        case COLOR_WINDOWTEXT:
        case COLOR_BTNTEXT: return RGB(0, 0, 0);
        case COLOR_HIGHLIGHT: return RGB(0, 120, 215);
        case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
        case COLOR_BTNFACE: return RGB(240, 240, 240);
        case COLOR_GRAYTEXT: return RGB(109, 109, 109);
        case COLOR_SCROLLBAR: return RGB(200, 200, 200);
        case COLOR_BACKGROUND: return RGB(0, 0, 0);
        default: return RGB(0, 0, 0);
    }
}

HBRUSH GetSysColorBrush(int index) {
    GdiTable& table = Table();
    auto it = table.stockBrushes.find(index);
    if (it != table.stockBrushes.end()) return it->second;
    GdiObject brush;
    brush.color = GetSysColor(index);
    // The flag makes DeleteObject refuse the brush, which matters because the cached handle is
    // given to every later caller asking for this index.
    brush.stock = true;
    auto handle = static_cast<HBRUSH>(Add(brush));
    table.stockBrushes[index] = handle;
    return handle;
}

HBRUSH CreateSolidBrush(COLORREF color) {
    GdiObject brush;
    brush.color = color;
    return static_cast<HBRUSH>(Add(brush));
}

HBITMAP LoadBitmapW(HINSTANCE module, UINT id) {
    GdiObject bitmap;
    // The format is read before anything is added, so a failed load leaves no handle behind to
    // delete.
    if (module == nullptr ||
        !winplatform::GetModuleBitmapFormat(module, id, bitmap.width, bitmap.height, bitmap.bitsPerPixel))
        return nullptr;
    bitmap.isBitmap = true;
    bitmap.bitmapId = id;
    return static_cast<HBITMAP>(Add(bitmap));
}

BOOL DeleteObject(HGDIOBJ object) {
    GdiTable& table = Table();
    auto it = table.objects.find(object);
    // A second deletion of the same handle ends here too, so the live count drops once per object.
    if (it == table.objects.end() || it->second.stock) return FALSE;
    table.objects.erase(it);
    --table.live;
    return TRUE;
}

HANDLE LoadImageW(HINSTANCE module, LPCWSTR name, UINT type, int, int, UINT) {
    // MAKEINTRESOURCE stores the id in the pointer value itself, so name is never read as text; a
    // value above 0xFFFF would be a real string and is refused.
    const auto id = reinterpret_cast<std::uintptr_t>(name);
    if (type != IMAGE_BITMAP || id == 0 || id > 0xFFFF) return nullptr;
    return LoadBitmapW(module, static_cast<UINT>(id));
}

// The row size here differs from GetDIBits: 10 pixels at 4 bits take (40 + 15) / 16 = 3 words, so
// bmWidthBytes is 6, while the rows GetDIBits copies are padded to 8 bytes.
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer) {
    const GdiObject* bitmap = FindBitmap(object);
    if (bitmap == nullptr || buffer == nullptr || size < static_cast<int>(sizeof(BITMAP))) return 0;
    BITMAP info;
    info.bmWidth = bitmap->width;
    info.bmHeight = bitmap->height;
    // A device-dependent bitmap's rows are padded to whole 16-bit words.
    info.bmWidthBytes = ((bitmap->width * bitmap->bitsPerPixel + 15) / 16) * 2;
    info.bmPlanes = 1;
    info.bmBitsPixel = bitmap->bitsPerPixel;
    std::memcpy(buffer, &info, sizeof info);
    return static_cast<int>(sizeof info);
}

HGDIOBJ GetStockObject(int object) {
    if (object == BLACK_PEN) {
        // Made once, on the first request, and the same handle is answered from then on.
        static const HGDIOBJ pen = [] {
            GdiObject stock;
            stock.stock = true;
            stock.isPen = true;
            stock.penWidth = 1;
            stock.color = RGB(0, 0, 0);
            return Add(stock);
        }();
        return pen;
    }
    if (object != DEFAULT_PALETTE) return nullptr;
    static const HGDIOBJ palette = [] {
        GdiObject stock;
        stock.stock = true;
        return Add(stock);
    }();
    return palette;
}

HDC GetDC(HWND window) {
    if (window == nullptr) return ScreenDC();
    if (!IsWindow(window)) return nullptr;
    DrawingTable& drawing = Drawing();
    auto dc = reinterpret_cast<HDC>(drawing.nextHandle);
    drawing.nextHandle += 16;
    // Each call makes a separate context, so two contexts of one window do not share pen, mode or
    // position, and each needs its own ReleaseDC.
    drawing.contexts[dc] = WindowDc{window, GetStockObject(BLACK_PEN), R2_COPYPEN, POINT{}};
    return dc;
}

int ReleaseDC(HWND window, HDC dc) {
    if (window == nullptr) return dc == ScreenDC() ? 1 : 0;
    auto& contexts = Drawing().contexts;
    const auto found = contexts.find(dc);
    // The context must belong to the window given. Whether the window still exists is not asked,
    // so a context can be released after its window is gone.
    if (found == contexts.end() || found->second.window != window) return 0;
    contexts.erase(found);
    return 1;
}

HPEN CreatePen(int style, int width, COLORREF color) {
    if (style != PS_SOLID) return nullptr;
    GdiObject pen;
    pen.isPen = true;
    pen.penWidth = width;
    pen.color = color;
    return static_cast<HPEN>(Add(pen));
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    WindowDc* context = FindWindowDc(dc);
    const auto found = Table().objects.find(object);
    // The context only notes the pen's handle and takes no ownership; the caller still deletes the
    // pen.
    if (context == nullptr || found == Table().objects.end() || !found->second.isPen) return nullptr;
    HGDIOBJ previous = context->pen;
    context->pen = object;
    return previous;
}

int SetROP2(HDC dc, int mode) {
    WindowDc* context = FindWindowDc(dc);
    // Valid modes start at 1, so 0 can only mean failure and is never a previous mode.
    if (context == nullptr || mode < 1 || mode > 16) return 0;
    const int previous = context->rop;
    context->rop = mode;
    return previous;
}

int GetROP2(HDC dc) {
    const WindowDc* context = FindWindowDc(dc);
    return context != nullptr ? context->rop : 0;
}

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
    WindowDc* context = FindWindowDc(dc);
    if (context == nullptr) return FALSE;
    if (previous != nullptr) *previous = context->position;
    context->position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
    WindowDc* context = FindWindowDc(dc);
    // A context can outlive its window, so the window is checked again for every line.
    if (context == nullptr || !IsWindow(context->window)) return FALSE;
    classlib::DrawnLine line;
    line.from = context->position;
    line.to = POINT{x, y};
    const auto pen = Table().objects.find(context->pen);
    // If the selected pen was deleted meanwhile, the line is still recorded, with the colour 0 and
    // width 0 that DrawnLine starts with.
    if (pen != Table().objects.end()) {
        line.color = pen->second.color;
        line.width = pen->second.penWidth;
    }
    line.rop = context->rop;
    Drawing().lines[context->window].push_back(line);
    // The end becomes the next start, so successive calls draw a connected path after one
    // MoveToEx.
    context->position = line.to;
    return TRUE;
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
    if (dc != ScreenDC()) return nullptr;
    // One selection serves the whole program and starts as the default palette. Passing null
    // changes nothing and just reports the current one.
    static HPALETTE selected = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    HPALETTE previous = selected;
    if (palette != nullptr) selected = palette;
    return previous;
}

UINT RealizePalette(HDC dc) { return dc == ScreenDC() ? 0 : GDI_ERROR_ANSWER; }

int GetDIBits(HDC dc, HBITMAP handle, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT) {
    const GdiObject* bitmap = FindBitmap(handle);
    if (dc != ScreenDC() || bitmap == nullptr || info == nullptr) return 0;
    BITMAPINFOHEADER& header = info->bmiHeader;
    // Rows are rounded up to 32-bit units: 10 pixels at 24 bits give (240 + 31) / 32 = 8 units, so
    // 32 bytes.
    const std::size_t rowBytes = ((static_cast<std::size_t>(bitmap->width) * bitmap->bitsPerPixel + 31) / 32) * 4;
    if (bits == nullptr) {
        header.biWidth = bitmap->width;
        header.biHeight = bitmap->height;
        header.biPlanes = 1;
        // A depth the caller has already set is kept, and the image size is written only if that
        // depth and the compression match the bitmap. A caller wanting the native format must
        // therefore pass both fields as 0.
        if (header.biBitCount == 0) header.biBitCount = bitmap->bitsPerPixel;
        if (header.biCompression == BI_RGB && header.biBitCount == bitmap->bitsPerPixel)
            header.biSizeImage = static_cast<DWORD>(rowBytes * static_cast<std::size_t>(bitmap->height));
        return 1;
    }
    // Depth and compression are never converted; a header taken from the query above with both
    // fields 0 passes this test.
    if (header.biBitCount != bitmap->bitsPerPixel || header.biCompression != BI_RGB) return 0;
    if (bitmap->bitsPerPixel <= 8) {
        // The caller must have allocated room for this many entries after the header, for example
        // 256 at 8 bits, since BITMAPINFO itself declares only one.
        const int colours = 1 << bitmap->bitsPerPixel;
        for (int i = 0; i < colours; ++i) {
            // Spreads the entries evenly from black to white: at 4 bits entry 1 is 255 / 15 = 17
            // and entry 15 is 255.
            const auto level = static_cast<BYTE>(i * 255 / (colours - 1));
            info->bmiColors[i] = RGBQUAD{level, level, level, 0};
        }
    }
    const UINT height = static_cast<UINT>(bitmap->height);
    if (start >= height) return 0;
    const UINT rows = std::min(lines, height - start);
    auto* out = static_cast<BYTE*>(bits);
    // The value depends on the absolute row start + r, so reading in bands yields the same bytes
    // as one full read. For id 100, row 2 and byte 3 it is 100 + 6 + 15 = 121; larger sums keep
    // their low 8 bits.
    for (UINT r = 0; r < rows; ++r)
        for (std::size_t k = 0; k < rowBytes; ++k)
            out[r * rowBytes + k] = static_cast<BYTE>(bitmap->bitmapId + 3 * (start + r) + 5 * k);
    return static_cast<int>(rows);
}

namespace classlib {

BOOL GetBrushColor(HBRUSH brush, COLORREF& color) {
    auto it = Table().objects.find(brush);
    if (it == Table().objects.end() || it->second.isBitmap || it->second.isPen) return FALSE;
    color = it->second.color;
    return TRUE;
}

UINT GetBitmapResourceId(HBITMAP bitmap) {
    auto it = Table().objects.find(bitmap);
    return (it != Table().objects.end() && it->second.isBitmap) ? it->second.bitmapId : 0;
}

int LiveGdiObjectCount() { return Table().live; }

int LiveWindowDcCount() { return static_cast<int>(Drawing().contexts.size()); }

std::vector<DrawnLine> GetDrawnLines(HWND window) {
    const auto& lines = Drawing().lines;
    const auto found = lines.find(window);
    return found != lines.end() ? found->second : std::vector<DrawnLine>{};
}

void ClearDrawnLines(HWND window) { Drawing().lines.erase(window); }

std::vector<DrawnLine> GetXorLinesShown(HWND window) {
    const auto key = [](const DrawnLine& line) {
        POINT a = line.from;
        POINT b = line.to;
        // Orders the ends by x, then y, so (5,2) to (1,9) and (1,9) to (5,2) share the key
        // (1,9,5,2) and cancel each other.
        if (b.x < a.x || (b.x == a.x && b.y < a.y)) std::swap(a, b);
        return std::make_tuple(a.x, a.y, b.x, b.y, line.color, line.width);
    };
    std::map<decltype(key(DrawnLine{})), int> counts;
    for (const DrawnLine& line : GetDrawnLines(window)) {
        // Colour and width are part of the key, so a line is erased only by one drawn with an
        // equal pen; lines in other raster modes are ignored.
        if (line.rop == R2_XORPEN) ++counts[key(line)];
    }
    std::vector<DrawnLine> shown;
    for (const auto& [k, count] : counts) {
        // Three drawings leave the line showing, two or four leave nothing. The result follows the
        // order of the keys, not the order of drawing.
        if (count % 2 == 0) continue;
        DrawnLine line;
        line.from = POINT{std::get<0>(k), std::get<1>(k)};
        line.to = POINT{std::get<2>(k), std::get<3>(k)};
        line.color = std::get<4>(k);
        line.width = std::get<5>(k);
        line.rop = R2_XORPEN;
        shown.push_back(line);
    }
    return shown;
}

} // namespace classlib
