// CInteractiveFeature: the interactive hem. The seed faces of the selection are tried in turn:
// each is marked, the hem measured on a marked copy of the working body, its kind decided from
// the bends, its position checked, the part tested for sheet metal, and the hem taken off a copy
// of the body; the hem object carries what the host's hem needs.
#include "recognition/interactive/CInteractiveFeature.h"

#include "core/KVAPP.h"
#include "core/KVDebugVariables.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "feature_tree/CPFTreeMgr.h"
#include "geometry/FRConstants.h"
#include "modeler/AttributeMarkers.h"
#include "modeler/KVAttributes.h"
#include "modeler/PartLinks.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/IModelDoc.h"
#include "platform/modeler/MILDefs.h"
#include "recognition/sheetmetal/CIfrSheetMetalHemFlange.h"
#include "recognition/sheetmetal/HemRecognition.h"

#include <cmath>

namespace {

// RecognizeHemFlange goes on with a test result of 5 or 0 and gives up on others; with a single
// face, a result of 2 first sends it round the other planar faces.
constexpr int kSheetMetalConverted = 5;
constexpr int kSheetMetalSharpBends = 0;
constexpr int kSheetMetalConversionFailed = 2;
constexpr double kNearFaceDistance = 0.01;
constexpr double kOffFaceDistance = 9.99999e-5;
/// A body copy of at most this many faces is small enough to try the seeds the other way round.
constexpr int kSwapFaceLimit = 10;

/// 1 until this recogniser first defines the attribute type of the delete-faces mark.
int g_bHemDelFacesTypeUndefined = 1;

// Nonzero makes RecognizeHemFlange also store the hem's own solid in m_FeatureSolid. The pointer
// is fetched once at start-up but read at each recognition, so a later change of the value takes
// effect.
int* const g_pReRecognizeHemEdgeBase = RegisterDebugVariable(L"RE_RECOGNIZE_HEM_EDGE_BASE");

double DistanceToFace(const MOD_FACE& face, const FRPosition& point) {
    return face.get_closest_point(point).distance(point);
}

/// Everything one pass of the seed loop measures, empty at its start.
struct HemMeasure {
    HemBendGroup inner;
    HemBendGroup outer;
    // Filled for folded hems; a rolled hem leaves it at 0.0, which then becomes its flange length.
    double hemLength = 0.0;
    double thickness = 0.0;
    MODENT_LIST shellFaces;
    // The faces handed to LinkHemFacesToTreeBody: walls and bends of a folded hem, the two roll
    // faces of a rolled one.
    MODENT_LIST faces;
};

/// Picks the face at a point of face, tests the part for sheet metal (the test taken back) and
/// deselects the face again.
int SheetMetalTestAt(KVDocument& document, const MOD_FACE& face) {
    FRPosition point = face.getPointOnFace();
    IFace2* picked = nullptr;
    document.ChamFilPickFace(point, 0, picked, 0);
    if (picked != nullptr) picked->Release();
    int bends = 0;
    // The result is kept until after the deselection, so the pick is undone whatever the test
    // says. The bend count is not used.
    const int result = document.IsSheetMetalPart(1, bends);
    if (IModelDoc* model = document.GetModelDoc()) {
        VARIANT_BOOL done = VARIANT_FALSE;
        model->DeselectByID(CComBSTR(L""), CComBSTR(L"FACE"), point.x(), point.y(), point.z(), &done);
    }
    return result;
}

}  // namespace

// Sorts by the inner bend's angle, in radians, once a rolled hem is ruled out. With both bends at
// PI, an inner radius of 2.0 gives an open hem and one within FR_KERN_RESABS of zero a closed one.
// An inner angle of 5*PI/4 (about 3.93) gives a teardrop. On a return of 0 kind keeps its old
// value, so callers must test the result first.
int DecideHemKind(int rolled, double innerAngle, double outerAngle, double innerRadius, int& kind) {
    if (rolled == 1) {
        kind = CIfrSheetMetalHemFlange::kRolled;
        return 1;
    }
    const auto aboutHalfTurn = [](double a) { return PI - FR_RESABS < a && a < PI + FR_RESABS; };
    if (aboutHalfTurn(innerAngle)) {
        // An inner half turn needs an outer half turn to match; the teardrop case below does not
        // look at the outer angle.
        if (!aboutHalfTurn(outerAngle)) return 0;
        kind = -FR_KERN_RESABS < innerRadius && innerRadius < FR_KERN_RESABS ? CIfrSheetMetalHemFlange::kClosed
                                                                             : CIfrSheetMetalHemFlange::kOpen;
        return 1;
    }
    // Both ends are kept clear by FR_RESABS, so the half-turn range above and this one cannot
    // overlap, and a turn of 3*PI/2 or more is refused.
    if (PI + FR_RESABS < innerAngle && innerAngle < 3 * PI / 2 - FR_RESABS) {
        kind = CIfrSheetMetalHemFlange::kTeardrop;
        return 1;
    }
    return 0;
}

// Returns the start of the first other edge of the face that runs parallel to the given one. On a
// four-sided wall whose given edge is the bend line, that is a corner of the free end. Directions
// come from the end points, so a curved edge counts by its chord. With no parallel edge the result
// is a default FRPosition.
FRPosition CInteractiveFeature::GetOppositeEdgePoint(MOD_FACE face, MOD_EDGE edge) {
    const FRUnitVector d = normalise(edge.start_pos() - edge.end_pos());
    MODENT_LIST edges;
    face.all_edges(edges);
    for (int i = 0; i < edges.num_ents(); ++i) {
        const MOD_EDGE other(edges[i]);
        if (other == edge) continue;
        const FRUnitVector e = normalise(other.start_pos() - other.end_pos());
        // The absolute value makes the sense of the edges irrelevant: two opposite sides of a loop
        // often give -1, which still means parallel.
        const double dot = std::fabs(d % e);
        if (1.0 - FR_RESABS < dot && dot < 1.0 + FR_RESABS) return other.start_pos();
    }
    return FRPosition();
}

// The limit itself counts as near: 0.01 gives 1, 0.011 gives 0.
int CInteractiveFeature::IsPointNearFace(MOD_FACE face, FRPosition point) {
    return DistanceToFace(face, point) <= kNearFaceDistance ? 1 : 0;
}

int CInteractiveFeature::IsPointOffFace(MOD_FACE face, FRPosition point) {
    return DistanceToFace(face, point) < kOffFaceDistance ? 0 : 1;
}

// Without a document or a tree manager m_FeatureFaces keeps its old content; otherwise it is
// replaced, by an empty list if no face has a counterpart.
void CInteractiveFeature::LinkHemFacesToTreeBody(MODENT_LIST faces) {
    KVDocument* document = GetActiveKVDocument();
    CPFTreeMgr* tree = nullptr;
    if (document == nullptr || document->GetParallelFeatureTreeMgr(tree) == 0 || tree == nullptr) return;
    MOD_BODY treeBody;
    tree->GetBody(treeBody);
    MODENT_LIST linked;
    for (int i = 0; i < faces.num_ents(); ++i) {
        // Two hops join the bodies: from the hem face to the face its part link names, then to the
        // tree body's face linked to that same one.
        const MOD_FACE source = GetPartLinkFace(MOD_FACE(faces[i]));
        // The list keeps no empty entries: a face with no counterpart is left out.
        const MOD_FACE onTree = source.notNULL() && treeBody.notNULL() ? FindBodyFaceLinkedTo(treeBody, source) : MOD_FACE();
        if (onTree.notNULL()) linked.push(onTree);
    }
    m_FeatureFaces = linked;
}

// Returns 1 once the hem object is in m_FeatureList and 0 at the first check that fails. The type
// and the feature list are set after the last check, but the body members, m_FeatureFaces and the
// document's thickness can already have changed when 0 comes back.
int CInteractiveFeature::RecognizeHemFlange(int& /*value*/) {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    CInteractiveSelectionSet* selection = g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr;
    if (document == nullptr || selection == nullptr || m_WorkingBody.isNULL()) return 0;
    MODENT_LIST selectedFaces;
    MODENT_LIST edges;
    MODENT_LIST marked;
    selection->GetFaces(selectedFaces);
    selection->GetEdges(edges);
    selection->GetMarkedFaces(marked);
    // The selection must consist of plain faces: one edge or one marked face is enough to refuse
    // it.
    if (selectedFaces.num_ents() == 0 || edges.num_ents() != 0 || marked.num_ents() != 0) return 0;
    MODENT_LIST faces = FacesOfWorkingBody(selectedFaces);
    // A shorter list means that some selected face has no match in the working body.
    if (faces.num_ents() != selectedFaces.num_ents()) return 0;

    int singleFace = 0;
    if (SelectHemFaces(faces, &singleFace) == 0) return 0;

    // These flags steer the loop. firstSeed moves from the first seed to the second when the first
    // cannot be analysed; swapped lets the order be turned round once, so the outer loop runs at
    // most twice.
    int twoSeeds = faces.num_ents() == 2 ? 1 : 0;
    int firstSeed = 1;
    int swapped = 0;
    int rolled = 0;
    HemMeasure hem;
    MOD_BODY copy;
    MODENT_LIST hemFaces;
    double innerAngle = 0.0;
    double outerAngle = 0.0;
    double flangeLength = 0.0;
    int hemKind = 0;
    unsigned char rolledMarker = 0;
    for (;;) {
        hem = HemMeasure();
        const MOD_FACE seed1 = faces.num_ents() > 0 ? MOD_FACE(faces[0]) : MOD_FACE();
        const MOD_FACE seed2 = twoSeeds == 1 && faces.num_ents() > 1 ? MOD_FACE(faces[1]) : MOD_FACE();
        bool analysed = false;
        while (!analysed) {
            MODENT_LIST seeds;
            const MOD_FACE seed = firstSeed == 1 ? seed1 : seed2;
            if (seed.notNULL()) seeds.push(seed);
            // Also sets rolled, which picks the analysis below. A seed refused here ends the
            // recognition without a try of the second one.
            if (CheckHemSeedFace(seeds, &rolled) == 0) return 0;
            // Both copies are taken before the seed is marked, so they do not carry this pass's
            // mark.
            m_OriginalBody = m_WorkingBody.copy();
            m_BodyWithoutFeature = m_WorkingBody.copy();
            for (int i = 0; i < seeds.num_ents(); ++i) {
                // The attribute type has to exist before the first mark is set; the flag is
                // global, so later recognitions skip this step.
                if (g_bHemDelFacesTypeUndefined == 1) {
                    DefineDelFacesAttribType(MOD_FACE(seeds[i]).entity());
                    g_bHemDelFacesTypeUndefined = 0;
                }
                SetDelFacesMark(MOD_FACE(seeds[i]));
            }
            // Copied after marking: the mark travels with the copy and is how the seed is found
            // again among the copy's faces.
            copy = m_WorkingBody.copy();
            hemFaces.clear();
            MODENT_LIST all;
            copy.all_faces(all);
            for (int i = 0; i < all.num_ents(); ++i)
                if (HasDelFacesMark(MOD_FACE(all[i]))) hemFaces.push(all[i]);

            int result = 0;
            if (rolled == 1) {
                result = AnalyzeRolledHemWallsAndBends(copy.copy(), 1, hemFaces, hem.inner, hem.outer, hem.thickness,
                                                       hem.shellFaces, hem.faces);
                // The rolled analysis leaves both walls null, so the far faces stand in for them
                // in the sheet metal test and the face deletion.
                hem.inner.wall = hem.inner.farFace;
                hem.outer.wall = hem.outer.farFace;
            } else {
                result = AnalyzeHemWallsAndBends(copy, hemFaces, 0, hem.inner, hem.outer, hem.hemLength,
                                                 hem.thickness, hem.shellFaces, hem.faces);
            }
            if (result != 0) {
                analysed = true;
                break;
            }
            // With seeds A and B, a failure on A clears its mark and the loop marks B; a failure
            // on B ends here. Were A's mark left, the next copy would hand both faces to the
            // analysis.
            if (firstSeed != 1) return 0;
            firstSeed = 0;
            ClearDelFacesMarks(m_WorkingBody);
            if (twoSeeds != 1) return 0;
            hem = HemMeasure();
        }

        // The kind, from the bends' angles and the inner radius.
        innerAngle = hem.inner.angle;
        outerAngle = hem.outer.angle;
        if (DecideHemKind(rolled, innerAngle, outerAngle, hem.inner.radius, hemKind) == 0) return 0;
        rolledMarker = hemKind == CIfrSheetMetalHemFlange::kRolled ? 1 : 0;
        // hemLength is the wall's length plus the outer radius. A teardrop drops the radius again:
        // 13 with an outer radius of 3 gives 10, the flat wall alone.
        flangeLength = hemKind == CIfrSheetMetalHemFlange::kTeardrop ? hem.hemLength - hem.outer.radius : hem.hemLength;

        // Where the wall opposite the bend ends: clear of the sheet for an open hem, against it
        // for a teardrop.
        if (hemKind == CIfrSheetMetalHemFlange::kOpen || hemKind == CIfrSheetMetalHemFlange::kTeardrop) {
            // A corner of the inner wall's free end, across from the edge where the wall meets the
            // bend.
            const FRPosition opposite = GetOppositeEdgePoint(hem.inner.wall, hem.inner.nearEdge);
            if (hemKind == CIfrSheetMetalHemFlange::kTeardrop) {
                // On a copy of at most ten faces, a free end more than 0.01 from the inner far
                // face starts one more pass with the seeds reversed. On larger bodies, or after
                // that pass, a teardrop is kept whatever the distance.
                if (swapped == 0 && copy.num_faces() <= kSwapFaceLimit &&
                    IsPointNearFace(hem.inner.farFace, opposite) == 0) {
                    swapped = 1;
                    // The next pass copies the working body again, so the old marks must go first.
                    ClearDelFacesMarks(m_WorkingBody);
                    MODENT_LIST reordered;
                    if (seed2.notNULL()) reordered.push(seed2);
                    if (seed1.notNULL()) reordered.push(seed1);
                    faces = reordered;
                    twoSeeds = 1;
                    continue;
                }
            } else if (IsPointOffFace(hem.inner.farFace, opposite) == 0) {
                return 0;
            }
        }
        break;
    }

    LinkHemFacesToTreeBody(hem.faces);
    const FRPosition edgePoint = hem.inner.farEdge.mid_pos();

    if (document->m_SheetMetal.m_bIsSheetMetal != 1) {
        document->m_SheetMetal.m_dValue = hem.thickness;
        int result = kSheetMetalConversionFailed;
        if (singleFace == 1) {
            result = SheetMetalTestAt(*document, hem.inner.wall);
            if (result == kSheetMetalConversionFailed) {
                // Another planar face of the sheet may serve as the fixed face.
                const MOD_BODY fresh = copy.copy();
                MODENT_LIST all;
                fresh.all_faces(all);
                for (int i = 0; i < all.num_ents() && result == kSheetMetalConversionFailed; ++i) {
                    const MOD_FACE face(all[i]);
                    if (face.surf_type() != MIL_PLANE || face == hem.inner.wall) continue;
                    result = SheetMetalTestAt(*document, face);
                }
            }
        } else {
            int bends = 0;
            result = document->IsSheetMetalPart(1, bends);
        }
        // Reached by both ways of testing. The loop above stops at the first face whose result is
        // not 2, and that result can still be refused here.
        if (result != kSheetMetalConverted && result != kSheetMetalSharpBends) return 0;
    }

    // One known edge is enough to go on; the hem is refused when all four are null.
    if (hem.inner.farEdge.isNULL() && hem.inner.nearEdge.isNULL() && hem.outer.nearEdge.isNULL() &&
        hem.outer.farEdge.isNULL())
        return 0;

    MOD_BODY result;
    // The swept sheet works on its own copy, so the face deletion, tried if it fails, still has
    // the body on which the hem was measured.
    MOD_BODY sweptCopy = copy.copy();
    int removed = RemoveHemBySweptSheet(sweptCopy, hem.inner.farEdge, hem.outer.farEdge, result);
    if (removed == 0)
        removed = RemoveHemByFaceDeletion(copy, result, hem.shellFaces, hem.inner.wall, hem.outer.wall,
                                          hem.inner.bendFace, hem.outer.bendFace, hem.inner.farEdge,
                                          hem.outer.farEdge, hem.inner.farFace, &rolledMarker);
    if (removed == 0 || result.isNULL()) return 0;

    for (int i = 0; i < hemFaces.num_ents(); ++i) ClearSheetMetalFixedFace(MOD_FACE(hemFaces[i]));
    FRPosition facePoint = hem.inner.farFace.getPointOnFace();
    // Starts as the picked point, which stays in use if GetClosestPoint fails.
    double closest[3] = {facePoint.x(), facePoint.y(), facePoint.z()};
    if (hem.inner.farFace.notNULL() &&
        SUCCEEDED(hem.inner.farFace.data()->GetClosestPoint(facePoint.x(), facePoint.y(), facePoint.z(), closest)))
        facePoint = FRPosition(closest[0], closest[1], closest[2]);
    const FRUnitVector faceNormal = hem.inner.farFace.planar_normal();
    auto* flange = new CIfrSheetMetalHemFlange(edgePoint, facePoint, hem.inner.radius, flangeLength, innerAngle,
                                               hemKind, faceNormal);
    if (*g_pReRecognizeHemEdgeBase != 0) {
        // The hem's solid is the working body less the body without the hem. Both operands are
        // copies, as result is still needed below.
        MOD_BODY solid = m_WorkingBody.copy();
        solid.subtract(result.copy());
        m_FeatureSolid = solid;
    }
    // Until here this member held a full copy of the working body, hem included.
    m_BodyWithoutFeature = result;
    SetType(KVFeatureHemFlange);
    // The list takes the pointer; no return lies between the creation of the object and this line,
    // so it cannot be lost on the way.
    m_FeatureList.AddTail(flange);
    return 1;
}
