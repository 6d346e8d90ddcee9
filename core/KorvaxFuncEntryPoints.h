// The plain exported functions that the add-in loader calls: the start and end of the
// application, the host events it passes on, the menu and toolbar commands with their update
// handlers, and a few queries. Each forwards to the application object.
//
// Update handlers answer 0 (disabled), 1 (enabled), 2 (disabled and checked) or 3 (enabled
// and checked).
#pragma once

#include "core/KorvaxFuncExport.h"

struct IModelDoc;
struct IZanthec;

extern "C" {

/// Creates and starts the application object. The host reference is the caller's, released
/// here before returning. 1 when the application runs (also when it ran already), 0 when
/// start-up stopped, which leaves no application object.
KORVAXFUNC_API int InitializeApp(IZanthec* host, int cookie);
/// Shut-down: the pop-up menus, the active modeless dialog, the application object. 1.
KORVAXFUNC_API int UnInitializeApp();
/// Shut-down without removing the menus. 1.
KORVAXFUNC_API int OnAppDestroy();

KORVAXFUNC_API int OnBeginRecordNotify();
KORVAXFUNC_API int OnEndRecordNotify();
KORVAXFUNC_API int OnBeginTranslationNotify(const wchar_t* fileName, int option);
/// After the host translated a neutral file: hands the kernel-format files to the open
/// handling. 0.
KORVAXFUNC_API int OnEndTranslationNotify(const wchar_t* fileName, int status, bool gate, bool recognise);
KORVAXFUNC_API int OnDocumentNew(const wchar_t* documentName, int option);
/// A document was opened: follows it and recognises it on open, unless the host marks the file
/// as one to leave alone. 0.
KORVAXFUNC_API int OnDocumentOpen(const wchar_t* documentName, bool gate, bool recognise);
KORVAXFUNC_API int OnNonNativeDocumentOpen(const wchar_t* documentName, bool gate, bool recognise);
KORVAXFUNC_API void OnActiveDocChangeNotify();
/// The host is about to edit a feature: runs the edit instead. 1 when it succeeded, else 0.
KORVAXFUNC_API int OnFeatureEditPreNotify(IModelDoc* document);
KORVAXFUNC_API int OnNewPartSelectionNotify();
KORVAXFUNC_API int OnPartDestroy();
KORVAXFUNC_API int OnRegen();
KORVAXFUNC_API int OnRegenPostNotify();

KORVAXFUNC_API void UI_OnExtractFeatures();
KORVAXFUNC_API void UI_OnEditFeature();
KORVAXFUNC_API void UI_OnAutomaticFROption();
KORVAXFUNC_API void UI_OnInteractiveFROption();
KORVAXFUNC_API int UI_OnOptions();

KORVAXFUNC_API int UI_OnAutomaticFROptionUpdate();
KORVAXFUNC_API int UI_OnInteractiveFROptionUpdate();
KORVAXFUNC_API int UI_OnExtractUpdate();
KORVAXFUNC_API int UI_OnOptionsUpdate();
KORVAXFUNC_API int UI_OnUpdate_TB_ExtractFeatures();
KORVAXFUNC_API int UI_OnUpdate_TB_Options();
KORVAXFUNC_API int UI_OnUpdate_ToolBar();

KORVAXFUNC_API int FC_IsDoingEditFeature();
KORVAXFUNC_API int KVDoc_IsKVTreeEnabled();
KORVAXFUNC_API int KVDoc_IsPropPageActive();
KORVAXFUNC_API int KVDoc_IsToolBarActive();
/// Stores the value in the toolbar switch and returns it.
KORVAXFUNC_API int KVDoc_SetToolBarActive(int value);
/// 1 while the copy add-in Traxel is not bound.
KORVAXFUNC_API int FeatureCopier_IsNULL();

/// The link of the interactive recognition failure bubble was clicked: the help topic of the
/// current document's last failure, when it has one.
KORVAXFUNC_API void OnBubbleTipUrlClick();

}  // extern "C"
