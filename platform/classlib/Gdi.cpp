// The GDI object table behind brushes and bitmaps.
#include "platform/classlib/Gdi.h"

#include <cstdint>
#include <map>

#include "platform/windows/ResourceModule.h"

namespace {

struct GdiObject {
    bool isBitmap = false;
    COLORREF color = 0;
    UINT bitmapId = 0;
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
    if (module == nullptr || !winplatform::ModuleHasBitmap(module, id)) return nullptr;
    GdiObject bitmap;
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
