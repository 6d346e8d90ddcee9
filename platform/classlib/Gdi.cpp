// The GDI object table behind brushes and bitmaps.
#include "platform/classlib/Gdi.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>

#include "platform/windows/ResourceModule.h"

namespace {

struct GdiObject {
    bool isBitmap = false;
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
    std::uintptr_t nextHandle = 0x70000;
    int live = 0;
};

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
    if (it == table.objects.end() || it->second.stock) return FALSE;
    table.objects.erase(it);
    --table.live;
    return TRUE;
}

HANDLE LoadImageW(HINSTANCE module, LPCWSTR name, UINT type, int, int, UINT) {
    const auto id = reinterpret_cast<std::uintptr_t>(name);
    if (type != IMAGE_BITMAP || id == 0 || id > 0xFFFF) return nullptr;
    return LoadBitmapW(module, static_cast<UINT>(id));
}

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
    if (object != DEFAULT_PALETTE) return nullptr;
    static const HGDIOBJ palette = [] {
        GdiObject stock;
        stock.stock = true;
        return Add(stock);
    }();
    return palette;
}

HDC GetDC(HWND window) { return window == nullptr ? ScreenDC() : nullptr; }

int ReleaseDC(HWND window, HDC dc) { return window == nullptr && dc == ScreenDC() ? 1 : 0; }

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
    if (dc != ScreenDC()) return nullptr;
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
    const std::size_t rowBytes = ((static_cast<std::size_t>(bitmap->width) * bitmap->bitsPerPixel + 31) / 32) * 4;
    if (bits == nullptr) {
        header.biWidth = bitmap->width;
        header.biHeight = bitmap->height;
        header.biPlanes = 1;
        if (header.biBitCount == 0) header.biBitCount = bitmap->bitsPerPixel;
        if (header.biCompression == BI_RGB && header.biBitCount == bitmap->bitsPerPixel)
            header.biSizeImage = static_cast<DWORD>(rowBytes * static_cast<std::size_t>(bitmap->height));
        return 1;
    }
    if (header.biBitCount != bitmap->bitsPerPixel || header.biCompression != BI_RGB) return 0;
    if (bitmap->bitsPerPixel <= 8) {
        const int colours = 1 << bitmap->bitsPerPixel;
        for (int i = 0; i < colours; ++i) {
            const auto level = static_cast<BYTE>(i * 255 / (colours - 1));
            info->bmiColors[i] = RGBQUAD{level, level, level, 0};
        }
    }
    const UINT height = static_cast<UINT>(bitmap->height);
    if (start >= height) return 0;
    const UINT rows = std::min(lines, height - start);
    auto* out = static_cast<BYTE*>(bits);
    for (UINT r = 0; r < rows; ++r)
        for (std::size_t k = 0; k < rowBytes; ++k)
            out[r * rowBytes + k] = static_cast<BYTE>(bitmap->bitmapId + 3 * (start + r) + 5 * k);
    return static_cast<int>(rows);
}

namespace classlib {

BOOL GetBrushColor(HBRUSH brush, COLORREF& color) {
    auto it = Table().objects.find(brush);
    if (it == Table().objects.end() || it->second.isBitmap) return FALSE;
    color = it->second.color;
    return TRUE;
}

UINT GetBitmapResourceId(HBITMAP bitmap) {
    auto it = Table().objects.find(bitmap);
    return (it != Table().objects.end() && it->second.isBitmap) ? it->second.bitmapId : 0;
}

int LiveGdiObjectCount() { return Table().live; }

} // namespace classlib
