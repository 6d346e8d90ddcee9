// The developer commands that the add-in loader binds by name and offers to developers. Each
// takes no argument, runs one developer operation on the active part, and returns nothing
// (OnDebug_DumpSolid alone answers). An exception that leaves an operation is reported with
// the warning "The command stopped on an unexpected error." and the command returns normally.
#pragma once

#include "core/KorvaxFuncExport.h"

extern "C" {

KORVAXFUNC_API void UI_OnCreateDraftBase();
KORVAXFUNC_API void UI_OnDumpSurfaceInfo();
KORVAXFUNC_API void UI_OnPutBackAll();
KORVAXFUNC_API void UI_OnSurfaceType();
KORVAXFUNC_API void UI_OnCurveType();
KORVAXFUNC_API void UI_OnCreateBodyFromFaces();
KORVAXFUNC_API void UI_OnCreateSimpleHole();
KORVAXFUNC_API void UI_OnDeleteFacesNHeal();
KORVAXFUNC_API void UI_OnDumpMassProperties();
KORVAXFUNC_API void UI_OnChamfer();
KORVAXFUNC_API void UI_OnChangeFaceColor();
KORVAXFUNC_API void UI_OnBuildSheetBody();
KORVAXFUNC_API void UI_OnExtractChamfersFillets();
KORVAXFUNC_API void UI_OnCreateFillet();
KORVAXFUNC_API void UI_OnExtractAll();
KORVAXFUNC_API void UI_OnCheckAssert();
KORVAXFUNC_API void UI_OnRecognizeBaseBody();
KORVAXFUNC_API void UI_OnShowVertexChamfils();
KORVAXFUNC_API void UI_OnShowChamfils();
KORVAXFUNC_API void UI_OnShowFilletChains();
KORVAXFUNC_API void UI_OnCreateBoxBody();
KORVAXFUNC_API void UI_OnExtractBasicFeatures();
KORVAXFUNC_API void UI_OnDisplayFeatName();
KORVAXFUNC_API void UI_OnSelectFeatureByName();
KORVAXFUNC_API void UI_OnDisplayBodyExtents();
KORVAXFUNC_API void UI_OnUnMatchedFaces();
KORVAXFUNC_API void UI_OnHighlightFilletChains();
KORVAXFUNC_API void UI_OnDebugSettings();
KORVAXFUNC_API void UI_OnGetSelectedFeatureBody();
KORVAXFUNC_API void UI_OnDisplayAFRVersionInfo();
KORVAXFUNC_API void UI_OnDeleteBlends();
KORVAXFUNC_API void UI_OnBreakSolid();
KORVAXFUNC_API void UI_OnPerformBodyDiffTestApp();
/// Asks which creation path the automatic pipeline takes and writes "isold.txt" beside the
/// add-in loader.
KORVAXFUNC_API void UI_OnDummy1();
KORVAXFUNC_API void UI_OnDummy2();
KORVAXFUNC_API void UI_OnDummy3();
KORVAXFUNC_API void UI_OnDummy4();
KORVAXFUNC_API void UI_OnDummy5();
KORVAXFUNC_API void UI_OnDummy6();
KORVAXFUNC_API void UI_OnDummy7();
KORVAXFUNC_API void UI_OnDummy8();
KORVAXFUNC_API void UI_OnDummy9();
KORVAXFUNC_API void UI_OnDummy10();
/// Shows the host's date code, "Zanthera Version : %d"; 0 without the application.
KORVAXFUNC_API int UI_zqdatecode();
KORVAXFUNC_API void UI_OnTestPattern();
/// The developer's part test: does nothing.
KORVAXFUNC_API void OnDebug_TestPart();
/// The dialog of the named debug switches; one dialog object for the life of the process.
KORVAXFUNC_API void OnDebug_KorvathVariable();
/// Writes the kept intermediate bodies when no document is active (1), else a copy of the
/// active part's body (0), as numbered part files; the host's status when it has no part body.
KORVAXFUNC_API int OnDebug_DumpSolid();

}  // extern "C"
