// The export ordinals of the developer commands. This platform's libraries export by name
// only, so the loader binds a command asked for by its ordinal through this table: the
// ordinal gives the name, the name the command.
#pragma once

#include <cstddef>
#include <string_view>

struct DeveloperCommandExport {
    const char* name;
    int ordinal;
};

inline constexpr DeveloperCommandExport kDeveloperCommandExports[] = {
    {"UI_OnCreateDraftBase", 1001},
    {"UI_OnDumpSurfaceInfo", 1002},
    {"UI_OnPutBackAll", 1003},
    {"UI_OnSurfaceType", 1004},
    {"UI_OnCurveType", 1005},
    {"UI_OnCreateBodyFromFaces", 1006},
    {"UI_OnCreateSimpleHole", 1007},
    {"UI_OnDeleteFacesNHeal", 1008},
    {"UI_OnDumpMassProperties", 1009},
    {"UI_OnChamfer", 1010},
    {"UI_OnChangeFaceColor", 1011},
    {"UI_OnBuildSheetBody", 1012},
    {"UI_OnExtractChamfersFillets", 1013},
    {"UI_OnCreateFillet", 1014},
    {"UI_OnExtractAll", 1015},
    {"UI_OnCheckAssert", 1016},
    {"UI_OnRecognizeBaseBody", 1017},
    {"UI_OnShowVertexChamfils", 1018},
    {"UI_OnShowChamfils", 1019},
    {"UI_OnShowFilletChains", 1020},
    {"UI_OnCreateBoxBody", 1021},
    {"UI_OnExtractBasicFeatures", 1022},
    {"UI_OnDisplayFeatName", 1023},
    {"UI_OnSelectFeatureByName", 1024},
    {"UI_OnDisplayBodyExtents", 1025},
    {"UI_OnUnMatchedFaces", 1026},
    {"UI_OnHighlightFilletChains", 1027},
    {"UI_OnDebugSettings", 1028},
    {"UI_OnGetSelectedFeatureBody", 1029},
    {"UI_OnDisplayAFRVersionInfo", 1030},
    {"UI_OnDeleteBlends", 1031},
    {"UI_OnBreakSolid", 1032},
    {"UI_OnPerformBodyDiffTestApp", 1033},
    {"UI_OnDummy1", 1101},
    {"UI_OnDummy2", 1102},
    {"UI_OnDummy3", 1103},
    {"UI_OnDummy4", 1104},
    {"UI_OnDummy5", 1105},
    {"UI_OnDummy6", 1106},
    {"UI_OnDummy7", 1107},
    {"UI_OnDummy8", 1108},
    {"UI_OnDummy9", 1109},
    {"UI_OnDummy10", 1110},
    {"UI_zqdatecode", 1111},
    {"UI_OnTestPattern", 1112},
    {"OnDebug_TestPart", 29},
    {"OnDebug_KorvathVariable", 30},
    {"OnDebug_DumpSolid", 31},
};

inline constexpr std::size_t kDeveloperCommandCount = sizeof kDeveloperCommandExports / sizeof kDeveloperCommandExports[0];

/// The name exported under the ordinal; null for an ordinal no developer command has.
inline const char* DeveloperCommandName(int ordinal) {
    for (const DeveloperCommandExport& entry : kDeveloperCommandExports)
        if (entry.ordinal == ordinal) return entry.name;
    return nullptr;
}

/// The ordinal of the exported name; 0 for a name that is no developer command.
inline int DeveloperCommandOrdinal(std::string_view name) {
    for (const DeveloperCommandExport& entry : kDeveloperCommandExports)
        if (name == entry.name) return entry.ordinal;
    return 0;
}
