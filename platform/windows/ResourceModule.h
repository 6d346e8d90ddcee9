// Resource libraries: the string tables and the dialog and bitmap ids that the add-in takes
// from KVRESU and KVTRESU.
//
// A resource library is a UTF-8 text file, loaded by LoadLibraryW / LoadLibraryExW like a
// module. Its first line is "korvath-resources 1"; then each line is one of
//   <id><TAB><text>      a string (id 1..65535; \t, \n, \r and \\ escape the text)
//   dialog<TAB><id>      a dialog template id
//   menu<TAB><id>        a menu template id
//   bitmap<TAB><id>      a bitmap id, 16 x 16 pixels of 24 bits
//   bitmap<TAB><id><TAB><width>x<height>x<bits>   a bitmap of that size and depth
//                        (1 to 4096 pixels; 1, 4, 8, 16, 24 or 32 bits per pixel)
// with empty lines and lines beginning with '#' ignored. A malformed line makes the load
// fail with ERROR_BAD_FORMAT and a message naming the file and line on standard error.
#pragma once

#include "platform/windows/WinTypes.h"

/// Copies string `id` of the module into the buffer, cut to bufferMax - 1 characters and
/// terminated; answers the characters copied, or 0 when the module has no such string (the
/// buffer then holds an empty text). With bufferMax 0 the buffer receives a read-only
/// pointer to the string, valid while the module stays loaded, and the answer is its length.
int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int bufferMax);

namespace winplatform {

/// Whether the module declares a dialog template with that id.
BOOL ModuleHasDialog(HINSTANCE module, UINT id);

/// Whether the module declares a menu template with that id.
BOOL ModuleHasMenu(HINSTANCE module, UINT id);

/// Whether the module declares a bitmap with that id.
BOOL ModuleHasBitmap(HINSTANCE module, UINT id);

/// The size and depth the module declares for the bitmap; FALSE when it has none of that id.
BOOL GetModuleBitmapFormat(HINSTANCE module, UINT id, LONG& width, LONG& height, WORD& bitsPerPixel);

} // namespace winplatform
