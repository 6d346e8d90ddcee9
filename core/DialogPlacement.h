// Where the main library's dialogs open and how they remember being moved.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CRect.h"

class CWnd;

/// Opens the dialog where it was last left (saved): centred on the main window the first time,
/// when saved is still at the origin and takes the window's own rectangle. The move this makes
/// is not taken for the user's (ignoreNext becomes 1).
KORVAXFUNC_API void PlaceDialogAtSavedPosition(CWnd& dialog, CRect& saved, int& ignoreNext);
/// Keeps the place the user moved the dialog to in saved and in the dialog setting of that
/// name, except for the one move its own placement made.
KORVAXFUNC_API void KeepDialogPosition(CRect& saved, int& ignoreNext, int x, int y, const wchar_t* setting);
