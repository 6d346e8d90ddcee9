// Colours, brushes and bitmaps of the headless windows: handles that hold a colour or a
// resource bitmap id, never pixels. Every handle made here must be deleted once.
#pragma once

#include "platform/classlib/WinUser.h"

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

/// The Windows 10 default colour of a display element.
COLORREF GetSysColor(int index);
/// A stock brush of the element's colour; it is never deleted.
HBRUSH GetSysColorBrush(int index);
HBRUSH CreateSolidBrush(COLORREF color);
/// A bitmap of the module's resources; null when the module declares no such bitmap.
HBITMAP LoadBitmapW(HINSTANCE module, UINT id);
/// Deletes a brush or bitmap made here; FALSE for a stock object or an unknown handle.
BOOL DeleteObject(HGDIOBJ object);

namespace classlib {
/// The colour of a brush; FALSE for an unknown handle.
BOOL GetBrushColor(HBRUSH brush, COLORREF& color);
/// The resource id of a loaded bitmap, or 0.
UINT GetBitmapResourceId(HBITMAP bitmap);
/// Brushes and bitmaps made and not yet deleted.
int LiveGdiObjectCount();
} // namespace classlib
