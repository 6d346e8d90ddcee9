// Helpers over host faces, bodies, sketches and the feature tree.
#include "verification/FaceUtilities.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "geometry/FRConstants.h"
#include "modeler/HostObjectArrays.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/IEdge.h"
#include "platform/host/IEntity.h"
#include "platform/host/IFace.h"
#include "platform/host/IFeature.h"
#include "platform/host/ILoop2.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/ISketch.h"
#include "platform/host/ISketchPoint.h"
#include "platform/host/ISurface.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MOD_LOOP.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// A null feature and a failed call both give the empty string, which equals none of the type names
// compared below, so the tree walk simply passes over such a feature.
std::wstring TypeNameOf(IFeature* feature) {
    if (feature == nullptr) return {};
    CComBSTR name;
    if (feature->GetTypeName(&name) != S_OK) return {};
    return name.ToWString();
}

MOD_FACE FaceAt(const MODENT_LIST& list, int i) { return MOD_FACE(static_cast<IUnknown*>(list[i])); }

// Null when there is no application object, no host or no open document, so callers test the
// result before use. The smart pointer holds the reference, and callers release nothing.
CComPtr<IModelDoc> ActiveDocument() {
    CComPtr<IModelDoc> document;
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    if (host != nullptr) host->GetActiveDocument(&document);
    return document;
}

// Any failure on the way to the answer reads as "not a cylinder", so a face without a readable
// surface never becomes a candidate.
bool IsCylinder(IFace* face) {
    CComPtr<ISurface> surface;
    if (face == nullptr || face->GetSurface(&surface) != S_OK || !surface) return false;
    SHORT answer = 0;
    return surface->IsCylinder(&answer) == S_OK && answer == 1;
}

// A null face gives a null entity and so 0. The host must both succeed and report the entity as
// selected; a succeeding call that selected nothing still gives 0.
int SelectFace(const MOD_FACE& face, int append) {
    CComQIPtr<IEntity> entity(static_cast<IUnknown*>(face.data()));
    VARIANT_BOOL selected = VARIANT_FALSE;
    return entity && entity->Select(append != 0 ? -1 : 0, 0, &selected) == S_OK && selected != 0 ? 1 : 0;
}

}  // namespace

// Walks the tree from its newest feature backwards, so the first decisive type settles the answer.
// With Imported, ProcessBends and then a cut, position 0 is the cut, which decides nothing, and
// position 1 answers 1. With ProcessBends followed by FlatPattern, position 0 ends the walk and
// the answer is 0.
int IsProcessBendsAfterBaseBody() {
    const CComPtr<IModelDoc> document = ActiveDocument();
    LONG count = 0;
    if (!document || document->GetFeatureCount(&count) != S_OK || count == 0) return 0;
    // The loop has no bound of its own: it ends when the host has no feature at the position.
    for (LONG position = 0;; ++position) {
        CComPtr<IFeature> feature;
        if (document->GetFeatureFromEnd(position, &feature) != S_OK || !feature) break;
        const std::wstring type = TypeNameOf(feature);
        if (type == L"Imported" || type == L"BaseBody" || type == L"FlatPattern") break;
        if (type == L"ProcessBends") return 1;
    }
    return 0;
}

// A face without a partner leaves no gap in the result, so indices of the result need not line up
// with those of first. Nothing marks a face of second as taken, so two faces of first can find the
// same one.
MODENT_LIST MatchFacesByPoint(const MODENT_LIST& first, const MODENT_LIST& second) {
    MODENT_LIST matched;
    for (int i = 0; i < first.num_ents(); ++i) {
        const MOD_FACE a = FaceAt(first, i);
        if (a.isNULL()) continue;
        const FRPosition p = a.getPointOnFace();
        for (int k = 0; k < second.num_ents(); ++k) {
            const MOD_FACE b = FaceAt(second, k);
            if (b.isNULL() || b.isOnFace(p, 0) != 1) continue;
            // Holding the point is not enough, since a different face may pass through it. The
            // second test asks for coinciding face points or for the same geometry.
            if ((b.getPointOnFace() - p).len() < FR_KERN_RESABS || a.geometry_is_same(b) == 1) {
                matched.push(b);
                break;
            }
        }
    }
    return matched;
}

// Works in two rounds: the first gathers the cylindrical neighbours of all the faces into one
// list, the second demands that each face touches each entry. If A touches cylinders c1 and c2 but
// B touches only c1, B fails on c2 and the answer is 0. Fewer than two faces have nothing to share
// and give 0.
int AreCylindricalNeighboursShared(const AFRList<IFace*>& faces) {
    if (faces.num_entry() < 2) return 0;
    MODENT_LIST candidates;
    for (int i = 0; i < faces.num_entry(); ++i) {
        IFace* face = faces[i];
        if (face == nullptr) continue;
        MODENT_LIST neighbours;
        MOD_FACE(face).GetAdjFaces(neighbours);
        for (int k = 0; k < neighbours.num_ents(); ++k) {
            const MOD_FACE neighbour = FaceAt(neighbours, k);
            if (neighbour.notNULL() && IsCylinder(neighbour.data())) candidates.add(neighbour);
        }
    }
    if (candidates.num_ents() == 0) return 0;
    for (int i = 0; i < faces.num_entry(); ++i) {
        IFace* face = faces[i];
        if (face == nullptr) continue;
        const MOD_FACE own(face);
        for (int k = 0; k < candidates.num_ents(); ++k)
            if (own.AreConnected(FaceAt(candidates, k), 0) == 0) return 0;
    }
    return 1;
}

int SelectBodyFaceAtPoint(const FRPosition& point, const MOD_BODY& body, int append) {
    // The origin serves as "no point", matching what the interior point helpers return on failure,
    // so it is refused before any face is searched.
    if (point == FRPosition(0, 0, 0) || body.isNULL()) return 0;
    MODENT_LIST faces;
    body.all_faces(faces);
    // The exact pass goes over all faces before the tolerant one starts. In a single pass, a face
    // early in the list that is merely within FR_RESABS would win over a later one that holds the
    // point exactly.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < faces.num_ents(); ++i) {
            const MOD_FACE face = FaceAt(faces, i);
            if (face.isNULL() || face.isOnFace(point, 0) != 1) continue;
            const FRPosition closest = face.get_closest_point(point);
            if (closest == FRPosition(0, 0, 0)) continue;
            const double distance = (closest - point).len();
            if ((pass == 0 ? distance == 0.0 : std::fabs(distance) < FR_RESABS) && SelectFace(face, append) == 1) return 1;
        }
    }
    return 0;
}

// For (3, 0, 4) the length is 5 and the result (0.6, 0, 0.8).
FRUnitVector MakeUnitVector(const FRVector& vector) {
    const double length = vector.len();
    // A vector of no length has no direction: dividing by its length would give components
    // that are no numbers.
    if (!(length > 0.0) || !std::isfinite(length)) return FRUnitVector(0, 0, 0);
    FRUnitVector unit(0, 0, 0);
    unit = FRUnitVector(vector.x() / length, vector.y() / length, vector.z() / length);
    return unit;
}

// The return value does not tell whether an edge was shared, so a caller that needs to know must
// give angle a recognisable value beforehand.
int GetCommonEdgeConvexity(const MOD_FACE& a, const MOD_FACE& b, double& angle) {
    const MOD_COEDGE coedge = a.find_common_coedge(b);
    if (coedge.notNULL()) coedge.edge_mid_convexity(angle);
    return 1;
}

int IsPointOnFaceEdge(IFace* face, const FRPosition& point) {
    if (face == nullptr) return 0;
    VARIANT edges;
    VariantInit(&edges);
    if (face->GetEdges(&edges) != S_OK) return 0;
    int result = 0;
    for (const CComPtr<IEdge>& edge : HostObjectsOf<IEdge>(edges)) {
        if (!edge) continue;
        double closest[3] = {};
        double parameter = 0.0;
        if (edge->GetClosestPoint(point.x(), point.y(), point.z(), closest, &parameter) != S_OK) continue;
        if ((FRPosition(closest) - point).len() < FR_RESABS) {
            result = 1;
            // Leaves the loop instead of returning, so that the edge array is still cleared below.
            break;
        }
    }
    VariantClear(&edges);
    return result;
}

int MergeCoincidentSketchPoints() {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    IFeature* last = nullptr;
    if (document == nullptr || document->GetLastFeature(last) == 0 || last == nullptr) return 0;
    CComPtr<IFeature> feature;
    // Attach adopts the raw pointer without adding a reference, and the smart pointer then
    // releases it on every way out.
    feature.Attach(last);
    CComPtr<IDispatch> object;
    if (feature->GetFeatureObject(&object) != S_OK || !object) return 0;
    CComQIPtr<ISketch> sketch(object.p);
    const CComPtr<IModelDoc> model = ActiveDocument();
    if (!sketch || !model) return 0;
    LONG contours = 0;
    LONG openEnds = 0;
    LONG status = 0;
    if (sketch->CheckForFeature(15, &contours, &openEnds, &status) != S_OK) return 0;
    // A sketch with no open ends and another status is left alone, before anything is selected or
    // opened for editing.
    if (!(openEnds > 0 || status == 9)) return 0;
    CComQIPtr<IEntity> entity(feature.p);
    VARIANT_BOOL selected = VARIANT_FALSE;
    // EditSketch below takes no argument, so the sketch's feature has to be the selection by then.
    if (!entity || entity->Select(VARIANT_FALSE, 0, &selected) != S_OK || selected == 0) return 0;
    LONG count = 0;
    if (sketch->GetPointCount(&count) != S_OK || count == 0) return 0;
    if (model->EditSketch() != S_OK) return 0;
    VARIANT array;
    VariantInit(&array);
    sketch->GetPoints(&array);
    const std::vector<CComPtr<ISketchPoint>> points = HostObjectsOf<ISketchPoint>(array);
    VariantClear(&array);
    // Marks points already handled, so a point joined to an earlier one starts no group of its
    // own. Three points at one place give two relations, first to second and first to third, and
    // no third relation between the last two.
    std::vector<bool> used(points.size(), false);
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (used[i] || !points[i]) continue;
        used[i] = true;
        double pi[3] = {};
        points[i]->GetCoordinates(pi);
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            if (used[j] || !points[j]) continue;
            double pj[3] = {};
            points[j]->GetCoordinates(pj);
            // Distances are measured from the group's first point, not from the last one joined.
            // With points at 0, 0.7 and 1.4 times the tolerance along a line, the second joins the
            // first, but the third stays alone.
            if ((FRPosition(pi) - FRPosition(pj)).len() >= FR_RESABS) continue;
            used[j] = true;
            VARIANT_BOOL first = VARIANT_FALSE;
            VARIANT_BOOL second = VARIANT_FALSE;
            // The first point replaces the selection and the second is appended, so the relation
            // applies to this pair and not to points left over from an earlier one.
            points[i]->Select(VARIANT_FALSE, 0, &first);
            points[j]->Select(-1, 0, &second);
            VARIANT_BOOL added = VARIANT_FALSE;
            if (first != 0 && second != 0) model->AddRelation(CComBSTR(L"sgMERGEPOINTS"), &added);
        }
    }
    // Counterpart of EditSketch above. No return lies between the two, so this runs even when no
    // pair was joined.
    model->InsertSketch();
    return 1;
}

// Both lists are only added to, so the caller passes them empty if it wants this face's neighbours
// alone. A null face leaves them untouched and still gives 1.
int GetFaceNeighboursByLoopKind(const MOD_FACE& face, MODENT_LIST& outer, MODENT_LIST& inner) {
    if (face.isNULL()) return 1;
    CComPtr<ILoop2> loop;
    face.data()->GetFirstLoop(&loop);
    while (loop) {
        SHORT isOuter = 0;
        loop->IsOuter(&isOuter);
        MOD_LOOP(loop.p).all_adjacent_faces(isOuter != 0 ? outer : inner);
        CComPtr<ILoop2> next;
        if (loop->GetNext(&next) != S_OK) break;
        loop = next;
    }
    return 1;
}

// Finds the nearest outer edge first, then looks among the face's neighbours for the one that
// shares exactly that edge. Edges of holes are never considered, even when they lie closer to the
// point.
int SelectNeighbourAcrossNearestEdge(IFace* face, const FRPosition& point, IModelDoc* document, int append) {
    if (face == nullptr || document == nullptr) return 0;
    const MOD_FACE own(face);
    const MOD_LOOP external = own.external_loop();
    if (external.isNULL()) return 0;
    MODENT_LIST coedges;
    external.all_coedges(coedges);
    MOD_EDGE nearest;
    double best = 0.0;
    for (int i = 0; i < coedges.num_ents(); ++i) {
        const MOD_COEDGE coedge(static_cast<IUnknown*>(coedges[i]));
        const MOD_EDGE edge = coedge.notNULL() ? coedge.edge() : MOD_EDGE();
        FRPosition closest;
        if (edge.isNULL() || edge.getClosestPointOn(point, closest) == 0) continue;
        const double distance = (closest - point).len();
        // The first usable edge is taken whatever its distance; a later one must be closer by more
        // than FR_KERN_RESABS. At a corner, where two edges are equally far, the earlier in loop
        // order therefore stays.
        if (nearest.isNULL() || distance < best - FR_KERN_RESABS) {
            nearest = edge;
            best = distance;
        }
    }
    if (nearest.isNULL()) return 0;
    VARIANT_BOOL picked = VARIANT_FALSE;
    document->SelectByID(CComBSTR(L""), CComBSTR(L"FACE"), point.x(), point.y(), point.z(), VARIANT_FALSE, 0, &picked);
    MODENT_LIST neighbours;
    own.GetAdjFaces(neighbours);
    for (int i = 0; i < neighbours.num_ents(); ++i) {
        const MOD_FACE across = FaceAt(neighbours, i);
        if (across.isNULL()) continue;
        // Each face has its own coedge on a shared edge, so the match is made on the edge beneath
        // it.
        const MOD_COEDGE shared = across.find_common_coedge(own);
        if (shared.notNULL() && shared.edge() == nearest) return SelectFace(across, append);
    }
    return 0;
}
