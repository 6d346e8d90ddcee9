// The exported entries of the copy add-in: start-up (InitUserDLL3), the automation object
// (GetAddInObject), the menu commands and the XML commands, all with C linkage and found by
// name, and the module's entry routine.
#pragma once

#include "copyaddin/TraxelExport.h"
#include "platform/com/ComInterfaces.h"
#include "platform/windows/LibraryLoader.h"
#include "platform/windows/WinTypes.h"

struct IZanthec;

extern "C" {

/// Makes the one application object of the process from the host and connects its event
/// sink; 1, or 0 when the object exists already. The menu items come with the first refresh.
TRAXEL_EXPORT int InitUserDLL3(IZanthec* host);
/// A new automation object; 0, its automation IDispatch in *object (the caller's reference).
TRAXEL_EXPORT LONG GetAddInObject(IDispatch** object);

/// The selected features into the clipboard, deleted from the document once captured.
TRAXEL_EXPORT void Cut();
TRAXEL_EXPORT void Copy();
/// The selected features into a new part.
TRAXEL_EXPORT void Export();
/// The clipboard into the active document.
TRAXEL_EXPORT void Paste();
/// The features of a part file the user picks into the active document.
TRAXEL_EXPORT void Merge();
TRAXEL_EXPORT int updateButton();

/// Imports the XML feature file the argument names into a new part; a refused file is named in
/// a message box with its line and value, and nothing is opened.
TRAXEL_EXPORT void OpenXML(const wchar_t* argument, int unused);
/// The first call only says it cannot save; later calls import as OpenXML does.
TRAXEL_EXPORT void SaveAsXML(const wchar_t* argument, int unused);

/// What the last command could not do: the XML file refused, the records a paste could not
/// re-create, the features a capture could not copy (empty when it did everything). Copies at
/// most size - 1 characters and a terminator; the whole length.
TRAXEL_EXPORT int GetLastFailureText(wchar_t* text, int size);
/// Load: records the library with the class library. Unload: shuts the application down.
TRAXEL_EXPORT BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
}
