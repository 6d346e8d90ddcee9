// CInteractiveFeature: the sheet-metal edge flange of one selected wall face (the interactive
// edge-flange type), recognised on a marked copy of the working body, taken off it and kept as
// an edge-flange object that creates the host's native edge flange; and the planarity test of
// the selection.
#include "recognition/interactive/CInteractiveFeature.h"

#include "core/KVAPP.h"
#include "core/KVDebugVariables.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "features/CSketch.h"
#include "geometry/FRConstants.h"
#include "modeler/AttributeMarkers.h"
#include "modeler/KVAttributes.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IFace2.h"
#include "platform/host/ISurface.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "recognition/sheetmetal/CIfrSheetMetalEdgeFlange.h"
#include "recognition/sheetmetal/EdgeFlangeBendSuppression.h"
#include "recognition/sheetmetal/EdgeFlangeRemoval.h"
#include "recognition/sheetmetal/EdgeFlangeWallAnalysis.h"

#include <memory>

namespace {

int* g_pRecognizeHemEdgeBase = RegisterDebugVariable(L"RE_RECOGNIZE_HEM_EDGE_BASE");

constexpr int kSheetMetalConverted = 5;
constexpr int kSheetMetalSharpBends = 0;

/// The del-faces mark's type is defined from the first selected face this recogniser marks.
bool g_bDelFacesTypeUndefined = true;

/// The edge points of the analysis, deleted unless a flange object took them over.
struct OwnedEdgePoints {
    AFR_Lin_List& points;
    ~OwnedEdgePoints() { DeleteEdgePoints(points); }
};

/// The face of the body on which a point strictly inside face lies; null when there is none.
MOD_FACE FaceWhereItLay(const MOD_BODY& body, const MOD_FACE& face) {
    if (face.isNULL()) return {};
    const FRPosition inside = face.getPointOnFace();
    MODENT_LIST faces;
    body.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE candidate(faces[i]);
        if (candidate.surf_type() == face.surf_type() && candidate.isOnFace(inside, 1) == 1) return candidate;
    }
    return {};
}

/// The one edge the two faces share; null unless there is exactly one.
MOD_EDGE SharedEdge(const MOD_FACE& wall, const MOD_FACE& base) {
    MODENT_LIST coedges;
    if (wall.isNULL() || base.isNULL() || wall.find_common_coedge_list(base, coedges) != 1) return {};
    return MOD_COEDGE(coedges[0]).edge();
}

/// Filling the wall's cut-outs unites solids with the body, which gives a new body whose
/// faces and edges are not those the analysis found: the walls, bases, sharp edges and rims
/// are found again on it where they lay. The rims round a cut-out are filled away and drop
/// out. False when a wall, base or sharp edge is no longer there.
bool FollowWallsOntoFilledBody(EdgeFlangeWalls& walls, const MOD_BODY& filled) {
    for (MOD_FACE* face : {&walls.innerWall, &walls.innerBase, &walls.outerWall, &walls.outerBase}) {
        *face = FaceWhereItLay(filled, *face);
        if (face->isNULL()) return false;
    }
    walls.innerSharp = SharedEdge(walls.innerWall, walls.innerBase);
    walls.outerSharp = SharedEdge(walls.outerWall, walls.outerBase);
    if (walls.innerSharp.isNULL() || walls.outerSharp.isNULL()) return false;
    MODENT_LIST rims;
    for (int i = 0; i < walls.rimFaces.num_ents(); ++i) {
        const MOD_FACE rim = FaceWhereItLay(filled, MOD_FACE(walls.rimFaces[i]));
        if (rim.notNULL()) rims.add(rim.data());
    }
    walls.rimFaces = rims;
    return true;
}

}  // namespace

int AreFacesPlanar(const MODENT_LIST& faces) {
    if (faces.num_ents() == 0) return 0;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.isNULL()) return 0;
        CComPtr<ISurface> surface;
        SHORT plane = 0;
        if (SUCCEEDED(face.data()->GetSurface(&surface)) && surface && SUCCEEDED(surface->IsPlane(&plane)) &&
            plane != 0)
            continue;
        if (face.surf_type() != MIL_PLANE) return 0;
    }
    return 1;
}

int CInteractiveFeature::RecognizeEdgeFlange(int& /*value*/) {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    CInteractiveSelectionSet* selection = g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr;
    if (document == nullptr || selection == nullptr || m_WorkingBody.isNULL()) return 0;
    MODENT_LIST picked;
    MODENT_LIST pickedEdges;
    MODENT_LIST markedFaces;
    if (selection->GetFaces(picked) != 1 || selection->GetEdges(pickedEdges) != 0 ||
        selection->GetMarkedFaces(markedFaces) != 0)
        return 0;
    if (AreFacesPlanar(picked) == 0) return 0;

    m_OriginalBody = m_WorkingBody.copy();
    m_BodyWithoutFeature = m_WorkingBody.copy();
    // The selection may come from another copy of the part's body: its face on the working body.
    const MODENT_LIST onWorkingBody = FacesOfWorkingBody(picked);
    if (onWorkingBody.num_ents() == 1) {
        const MOD_FACE face(onWorkingBody[0]);
        if (g_bDelFacesTypeUndefined) {
            DefineDelFacesAttribType(face.entity());
            g_bDelFacesTypeUndefined = false;
        }
        SetDelFacesMark(face);
    }
    MOD_BODY working = m_WorkingBody.copy();
    ClearDelFacesMarks(m_WorkingBody);
    MODENT_LIST selected;
    MODENT_LIST all;
    working.all_faces(all);
    for (int i = 0; i < all.num_ents(); ++i) {
        const MOD_FACE face(all[i]);
        if (!HasDelFacesMark(face)) continue;
        selected.add(face.data());
        ClearDelFacesMark(face);
    }

    EdgeFlangeWalls walls;
    OwnedEdgePoints points{walls.edgePoints};
    MODENT_LIST treeFaces;
    if (AnalyzeEdgeFlangeWallsAndBends(working, selected, walls, treeFaces) == 0) return 0;
    if (walls.suppressed.isNULL() || walls.innerWall.isNULL() || walls.innerBase.isNULL() ||
        walls.innerSharp.isNULL() || walls.outerWall.isNULL() || walls.outerBase.isNULL() || walls.outerSharp.isNULL())
        return 0;

    // The sheet's face the conversion keeps fixed: the base face inside the bend.
    FRPosition basePoint;
    FRUnitVector baseNormal;
    walls.innerBase.EvalparametricMidPos(basePoint, baseNormal);
    if (walls.innerBase.isOnFace(basePoint, 0) != 1) basePoint = walls.innerBase.get_point_on_face();
    IFace2* pickedFace = nullptr;
    const int chosen = document->ChamFilPickFace(basePoint, 0, pickedFace, 0);
    CComPtr<IFace2> fixedFace;
    fixedFace.Attach(pickedFace);
    if (chosen == 0) return 0;

    KVSheetMetalInfo& sheet = document->m_SheetMetal;
    if (sheet.m_bIsSheetMetal != 1) {
        sheet.m_dValue = walls.thickness;
        int bends = 0;
        const int converted = document->IsSheetMetalPart(1, bends);
        if (converted != kSheetMetalConverted && converted != kSheetMetalSharpBends) return 0;
    }
    // A part known as sheet metal takes only flanges of its own thickness.
    if (!(walls.thickness > sheet.m_dValue - FR_RESABS && walls.thickness < sheet.m_dValue + FR_RESABS)) return 0;

    // The profile: the inner wall's whole outline, starting along the edge it stands on.
    auto sketch = std::make_unique<CSketch>();
    sketch->SetPlaneFromFace(walls.innerWall);
    MODENT_LIST outline;
    walls.innerWall.all_edges(outline);
    for (int i = 0; i < outline.num_ents(); ++i)
        if (MOD_EDGE(static_cast<IUnknown*>(outline[i])) == walls.innerSharp) sketch->AddEdge(walls.innerSharp);
    for (int i = 0; i < outline.num_ents(); ++i) {
        const MOD_EDGE edge(static_cast<IUnknown*>(outline[i]));
        if (edge != walls.innerSharp) sketch->AddEdge(edge);
    }
    if (sketch->GetEntities().IsEmpty()) return 0;
    m_FeatureFaces = treeFaces;

    MOD_BODY filled = walls.suppressed;
    if (walls.innerWall.num_internal_loops() != 0 &&
        (FillWallInnerLoops(walls.suppressed, walls.innerWall, filled) == 0 || !FollowWallsOntoFilledBody(walls, filled)))
        return 0;
    MOD_BODY straightened;
    double angle = 0.0;
    if (StraightenEdgeFlangeWalls(filled, straightened, walls.innerWall, walls.innerBase, walls.innerSharp,
                                  walls.outerWall, walls.outerBase, walls.outerSharp, angle) == 0 ||
        straightened.isNULL())
        return 0;
    MOD_BODY remaining;
    if (RemoveEdgeFlangeVolume(straightened, remaining, walls.rimFaces, walls.outerWall, walls.outerBase,
                               walls.innerWall, walls.innerBase) == 0 ||
        remaining.isNULL())
        return 0;

    const FRPosition facePoint = walls.innerBase.getPointOnFace();
    CSketch* profile = sketch.release();
    auto* flange = new CIfrSheetMetalEdgeFlange(walls.innerRadius, angle, profile, walls.edgePoints, facePoint, 0);
    // The flange object holds the point records now.
    walls.edgePoints.clear();
    if (*g_pRecognizeHemEdgeBase != 0) {
        MOD_BODY solid = m_WorkingBody.copy();
        if (solid.subtract(remaining.copy()) == 1) m_FeatureSolid = solid;
    }
    m_BodyWithoutFeature = remaining;
    SetType(KVFeatureEdgeFlange);
    m_FeatureList.AddTail(flange);
    return 1;
}
