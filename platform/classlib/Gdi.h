// Colours, brushes, palettes and bitmaps of the headless windows: handles that hold a colour or
// a resource bitmap with the size and depth its module declares. A bitmap's pixels are made up
// from its id when they are asked for, the same every time. Every handle made here must be
// deleted once.
#pragma once

#include "platform/classlib/WinUser.h"

#include <vector>

inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_3DFACE = COLOR_BTNFACE;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

struct HPALETTE__;
using HPALETTE = HPALETTE__*;
struct HPEN__;
using HPEN = HPEN__*;

struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 0;
    WORD bmBitsPixel = 0;
    LPVOID bmBits = nullptr;
};

/// The 40-byte header of a device-independent bitmap.
struct BITMAPINFOHEADER {
    DWORD biSize = 0;
    LONG biWidth = 0;
    LONG biHeight = 0;
    WORD biPlanes = 0;
    WORD biBitCount = 0;
    DWORD biCompression = 0;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};

/// The header followed by the colour table, of as many entries as the bitmap needs.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_RLE8 = 1;
inline constexpr DWORD BI_RLE4 = 2;
inline constexpr DWORD BI_BITFIELDS = 3;
inline constexpr UINT DIB_RGB_COLORS = 0;
inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT LR_DEFAULTCOLOR = 0x0000;
inline constexpr UINT LR_CREATEDIBSECTION = 0x2000;
inline constexpr int DEFAULT_PALETTE = 15;

/// The Windows 10 default colour of a display element.
COLORREF GetSysColor(int index);
/// A stock brush of the element's colour; it is never deleted.
HBRUSH GetSysColorBrush(int index);
HBRUSH CreateSolidBrush(COLORREF color);
/// A bitmap of the module's resources; null when the module declares no such bitmap.
HBITMAP LoadBitmapW(HINSTANCE module, UINT id);
/// Deletes a brush or bitmap made here; FALSE for a stock object or an unknown handle.
BOOL DeleteObject(HGDIOBJ object);

/// A bitmap of the module by its id (MAKEINTRESOURCE); null for another image type or an id
/// the module does not declare. Size and flags are accepted and unused.
HANDLE LoadImageW(HINSTANCE module, LPCWSTR name, UINT type, int width, int height, UINT flags);
/// A bitmap's BITMAP (one plane); 0 for another object or a buffer that is too small.
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
/// Stock objects; only the default palette is kept.
HGDIOBJ GetStockObject(int object);
/// The screen's device context (for a null window), or a new context of a live window's
/// client area (null for an unknown window); released with ReleaseDC.
HDC GetDC(HWND window);
/// 1 when the context was the window's and is now released, else 0.
int ReleaseDC(HWND window, HDC dc);

// Pens and line drawing. A window's context starts with the stock black pen and the copy
// raster operation; the lines drawn on a window are recorded, not shown (see classlib::).
inline constexpr int PS_SOLID = 0;
inline constexpr int BLACK_PEN = 7;
inline constexpr int R2_BLACK = 1;
inline constexpr int R2_NOT = 6;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_COPYPEN = 13;
/// A pen of that style, width and colour; deleted with DeleteObject.
HPEN CreatePen(int style, int width, COLORREF color);
/// Selects a pen into a window's context and answers the one before; null for an unknown
/// context or an object that is no pen.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
/// Sets the raster operation of a window's context and answers the one before; 0 for an
/// unknown context or a mode outside 1 to 16.
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);
/// Moves the context's current position; the one before goes to previous when given.
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
/// Draws a line with the selected pen from the current position to (x, y), which becomes the
/// current position.
BOOL LineTo(HDC dc, int x, int y);
/// The palette the context had; null for an unknown context.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
UINT RealizePalette(HDC dc);
/// Without a pixel buffer: completes the header (size, planes, depth and image size) and
/// answers 1. With one: when the header's depth is the bitmap's and its compression BI_RGB,
/// fills the colour table (8 bits per pixel or fewer) and the rows from start, each padded to
/// 4 bytes, and answers the rows copied. 0 for an unknown bitmap or context.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage);

namespace classlib {
/// The colour of a brush; FALSE for an unknown handle.
BOOL GetBrushColor(HBRUSH brush, COLORREF& color);
/// The resource id of a loaded bitmap, or 0.
UINT GetBitmapResourceId(HBITMAP bitmap);
/// Brushes, pens and bitmaps made and not yet deleted.
int LiveGdiObjectCount();
/// Window contexts got and not yet released.
int LiveWindowDcCount();

/// One line drawn on a window, in its client coordinates.
struct DrawnLine {
    POINT from{};
    POINT to{};
    COLORREF color = 0;
    int width = 0;
    int rop = 0;
};
/// The lines drawn on the window since it was created or last cleared, in order.
std::vector<DrawnLine> GetDrawnLines(HWND window);
void ClearDrawnLines(HWND window);
/// The lines that XOR drawing leaves showing on the window: each XOR line drawn an odd number
/// of times (either way round), once, from the smaller end point; drawing twice erases.
std::vector<DrawnLine> GetXorLinesShown(HWND window);
} // namespace classlib
