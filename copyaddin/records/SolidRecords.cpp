// The solid, surface and sheet-metal rows of the record factory.
#include "copyaddin/records/SolidRecords.h"

#include "copyaddin/records/SChamfer.h"
#include "copyaddin/records/SExtrude.h"
#include "copyaddin/records/SDeleteFace.h"
#include "copyaddin/records/SDraft.h"
#include "copyaddin/records/SImported.h"
#include "copyaddin/records/SShell.h"
#include "copyaddin/records/SMoveFace.h"
#include "copyaddin/records/SSketchedBend.h"
#include "copyaddin/records/SSurfaceOffset.h"
#include "copyaddin/records/SThicken.h"
#include "copyaddin/records/SVRFillet.h"
#include "copyaddin/records/SFillet.h"
#include "copyaddin/records/SRevolve.h"
#include "copyaddin/records/SRib.h"
#include "copyaddin/records/SSweep.h"
#include "copyaddin/records/SLoft.h"
#include "copyaddin/records/SSheetMetal.h"
#include "copyaddin/records/SEdgeFlange.h"
#include "copyaddin/records/SHemFlange.h"
#include "copyaddin/records/SMiterFlange.h"
#include "platform/host/HostFeatureTypes.h"

#include <array>
#include <memory>
#include <string_view>

namespace {

using CaptureFunction = SFeature* (*)(IFeature*);
// The name is only a view, so the text must outlive the row. String literals do, and they also let
// the whole table be built at compile time.
struct Row {
    std::wstring_view typeName;
    CaptureFunction capture;
};

// Several names may share one capture: Boss and Extrusion both go to SBossExtrude, Sweep and
// SweepCut both to SSweep. The array takes its length from the rows, so a new row needs no count
// changed. Names are compared whole and with their case.
constexpr std::array kRows = {
    Row{L"Boss", &SBossExtrude::Capture},
    Row{L"Extrusion", &SBossExtrude::Capture},
    Row{L"Cut", &SCutExtrude::Capture},
    Row{L"Revolution", &SBossRevolve::Capture},
    Row{L"RevCut", &SCutRevolve::Capture},
    Row{L"Fillet", &SFillet::Capture},
    Row{L"VarFillet", &SVRFillet::Capture},
    Row{L"Chamfer", &SChamfer::Capture},
    Row{L"Draft", &SDraft::Capture},
    Row{L"DelFace", &SDeleteFace::Capture},
    Row{L"Shell", &SShell::Capture},
    Row{L"Rib", &SRib::Capture},
    Row{L"Imported", &SImported::Capture},
    Row{L"BaseBody", &SImported::Capture},
    Row{L"Thicken", &SThicken::Capture},
    Row{L"ThickenCut", &SThicken::Capture},
    Row{L"Sweep", &SSweep::Capture},
    Row{L"SweepCut", &SSweep::Capture},
    Row{L"Blend", &SLoft::Capture},
    Row{L"SheetMetal", &SSheetMetal::Capture},
    Row{L"EdgeFlange", &SEdgeFlange::Capture},
    Row{L"Hem", &SHemFlange::Capture},
    Row{L"SMMiteredFlange", &SMiterFlange::Capture},
    Row{L"SketchBend", &SSketchedBend::Capture},
    Row{L"SM3dBend", &SSketchedBend::Capture},
    Row{L"MoveFace", &SMoveFace::Capture},
    Row{L"OffsetRefSurface", &SSurfaceOffset::Capture},
};

}  // namespace

// Walks the table from the top and hands the feature on unchecked to the first row whose name
// matches. The record comes back as a bare pointer, and a null may come from the row's own capture
// as well as from a name without a row.
SFeature* CaptureSolidRecord(const std::wstring& typeName, IFeature* feature) {
    for (const Row& row : kRows)
        if (row.typeName == typeName) return row.capture(feature);
    // Reached only when no row matched; LPattern, for example, has none in this table.
    return nullptr;
}
