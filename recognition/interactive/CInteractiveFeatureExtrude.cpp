// CInteractiveFeature: the selection-driven extrude. The dispatcher reads what the selection
// holds and hands it to one of four recognisers: profile faces extruded one by one, a profile
// face up to an end face, edges that bound the profile on a planar face, or such edges up to
// an end face. Each leaves the feature solid (or one tool body per profile face), the start
// face and the body without the feature; the shape-based recogniser turns that into the
// extrude description afterwards. Also the profile-face validation and the planar face of a
// set of edges.
#include "recognition/interactive/CInteractiveFeature.h"

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "feature_tree/CPFTreeMgr.h"
#include "features/ProfileFaceChecks.h"
#include "geometry/FRConstants.h"
#include "modeler/FacePredicates.h"
#include "modeler/PartLinks.h"
#include "modeler/SurfaceClassification.h"
#include "platform/com/CComPtr.h"
#include "platform/engine/FROutcome.h"
#include "platform/engine/IfrFeature.h"
#include "platform/engine/VFeature.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFace2.h"
#include "platform/host/ISurface.h"
#include "platform/host/IVertex.h"
#include "platform/host/IEdge.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_LOOP.h"

#include <cmath>
#include <vector>

namespace {

/// The profile checks compare unit normals and directions to this.
constexpr double kProfileTolerance = 1e-6;
/// A body rebuilt from its feature must keep its volume to this fraction of it: the boolean
/// noise of a sound result lies far below, a feature reaching out of the body far above.
constexpr double kRelativeVolumeTolerance = 1e-7;

/// What the interactive request selected, as the shared selection set holds it.
struct RequestSelection {
    MODENT_LIST faces;
    MODENT_LIST edges;
    MODENT_LIST endFaces;
    int type = 0;
};

CInteractiveSelectionSet* SharedSelection() { return g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr; }

KVDocument* CurrentDocument() { return g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr; }

bool EditingFeature() {
    return CKVFeatureControls::GetInstance()->GetOperationControls()->IsDoingEditFeature() == 1;
}

/// The faces and edges come from the request's own source. A repetition carries them over to
/// its match but no end face, and takes the kind the user chose on the page (or in the open
/// dialog while a created feature is edited); otherwise the shared set gives all.
bool ReadSelection(const CInteractiveFeature& feature, RequestSelection& selection) {
    if (feature.GetUdfMode() == 1) {
        if (feature.GetSelectedEntities(selection.faces, selection.edges) == 0) return false;
        selection.endFaces = MODENT_LIST();
        return feature.GetUserInterfaceType(selection.type) == 1;
    }
    CInteractiveSelectionSet* shared = SharedSelection();
    if (shared == nullptr) return false;
    if (feature.GetSelectedEntities(selection.faces, selection.edges) == 0) return false;
    shared->GetMarkedFaces(selection.endFaces);
    selection.type = shared->GetFeatureType();
    return true;
}

/// While a feature edit runs, 0 forces a boss and 1 a cut.
void ApplyRequestedKind(int requestedKind, int& type) {
    if (!EditingFeature()) return;
    if (requestedKind == 0) type = 0;
    if (requestedKind == 1) type = 1;
}

int ErrorTypeCode(int type) { return type == 0 ? KVFeatureBossExtrude : KVFeatureCutExtrude; }

int VolumeType(int boss) { return boss == 1 ? VOLUME_PROTRUSION : VOLUME_DEPRESSION; }

/// The one feature of an engine list of the volume type with a solid; null otherwise.
VFeature* SingleFeatureOf(void* list, int volumeType) {
    auto* features = static_cast<AFR_Lin_List*>(list);
    if (features == nullptr || features->num_entry() != 1) return nullptr;
    auto* feature = static_cast<VFeature*>(features->mloc(0));
    if (feature == nullptr || feature->GetType() != volumeType || feature->GetSolid().isNULL()) return nullptr;
    return feature;
}

/// Gives the engine list back whatever the outcome.
struct EngineList {
    void* list = nullptr;
    ~EngineList() {
        if (list != nullptr) afr_delete_Gen_Faces(list);
    }
};

/// The body's edge through the middle of edge (itself when it is one); null when none.
MOD_EDGE SameEdgeOn(const MOD_BODY& body, const MOD_EDGE& edge) {
    MODENT_LIST edges;
    body.all_edges(edges);
    const FRPosition middle = edge.mid_pos();
    for (int i = 0; i < edges.num_ents(); ++i) {
        MOD_EDGE candidate(static_cast<IUnknown*>(edges[i]));
        if (candidate == edge) return candidate;
    }
    for (int i = 0; i < edges.num_ents(); ++i) {
        MOD_EDGE candidate(static_cast<IUnknown*>(edges[i]));
        if (candidate.mid_pos().distance(middle) < FR_RESABS) return candidate;
    }
    return {};
}

MOD_BODY TreeBodyCopy() {
    KVDocument* document = CurrentDocument();
    if (document == nullptr) return {};
    CPFTreeMgr* tree = nullptr;
    document->GetParallelFeatureTreeMgr(tree);
    if (tree == nullptr) return {};
    MOD_BODY body;
    tree->GetBody(body);
    return body.isNULL() ? MOD_BODY() : body.copy();
}

/// The body minus (boss) or plus (cut) a copy of the solid, in place.
int TakeFeatureAway(MOD_BODY& body, const MOD_BODY& solid, int boss) {
    return boss == 1 ? body.subtract(solid.copy()) : body.unite(solid.copy());
}

/// The host says the face is a plane (answer 1), or its analytic classification does.
bool IsPlaneForProfile(const MOD_FACE& face) {
    if (face.isNULL()) return false;
    CComPtr<ISurface> surface;
    if (face.data()->GetSurface(&surface) == S_OK && surface) {
        SHORT plane = 0;
        if (surface->IsPlane(&plane) == S_OK && plane == 1) return true;
    }
    CSimGeomSurface* none = nullptr;
    return RecognizeFaceGeometry(face, 0, none) == 1;
}

/// The start point of the first edge of the face's first loop; false at a null entity.
bool FirstLoopPoint(const MOD_FACE& face, FRPosition& point) {
    const MOD_LOOP loop = face.loop();
    if (loop.isNULL()) return false;
    const MOD_COEDGE coedge = loop.start();
    if (coedge.isNULL()) return false;
    const MOD_EDGE edge = coedge.edge();
    if (edge.isNULL()) return false;
    point = edge.start_pos();
    return true;
}

/// The start points of the coedges of the face's outer loop; false at a null entity.
/// Where the coedge starts, read from the vertex there: faces that share a vertex give the same
/// point to the last digit, which the ends of their curves need not.
FRPosition CoedgeStartVertexPoint(const MOD_COEDGE& coedge) {
    const FRPosition start = coedge.start_pos();
    const MOD_EDGE edge = coedge.edge();
    if (edge.data() == nullptr) return start;
    FRPosition nearest = start;
    double best = -1.0;
    for (int end = 0; end < 2; ++end) {
        CComPtr<IVertex> vertex;
        double point[3] = {};
        const HRESULT found = end == 0 ? edge.data()->GetStartVertex(&vertex) : edge.data()->GetEndVertex(&vertex);
        if (FAILED(found) || !vertex || FAILED(vertex->GetPoint(point))) continue;
        const FRPosition candidate(point[0], point[1], point[2]);
        const double distance = candidate.distance(start);
        if (best < 0.0 || distance < best) {
            best = distance;
            nearest = candidate;
        }
    }
    return nearest;
}

bool OuterLoopPoints(const MOD_FACE& face, std::vector<FRPosition>& points) {
    if (face.isNULL()) return false;
    const MOD_LOOP loop = face.external_loop();
    if (loop.isNULL()) return false;
    MODENT_LIST coedges;
    loop.all_coedges(coedges);
    for (int i = 0; i < coedges.num_ents(); ++i) {
        MOD_COEDGE coedge(static_cast<IUnknown*>(coedges[i]));
        if (coedge.isNULL()) return false;
        points.push_back(CoedgeStartVertexPoint(coedge));
    }
    return true;
}

bool ExactlyEqual(const FRPosition& a, const FRPosition& b) { return a.x() == b.x() && a.y() == b.y() && a.z() == b.z(); }

/// The face's two faces across its first edge's coedge.
void FacesOfEdge(const MOD_EDGE& edge, MOD_FACE& first, MOD_FACE& second) {
    const MOD_COEDGE coedge = edge.coedge();
    if (coedge.isNULL()) return;
    first = coedge.face();
    const MOD_COEDGE partner = coedge.partner();
    if (partner.notNULL()) second = partner.face();
}

}  // namespace

int FindPlanarFaceOfEdges(MODENT_LIST edges, MOD_FACE& face) {
    if (edges.num_ents() == 0) return 0;
    MOD_FACE f1;
    MOD_FACE f2;
    FacesOfEdge(MOD_EDGE(static_cast<IUnknown*>(edges[0])), f1, f2);
    const bool p1 = f1.notNULL() && IsPlanarFace(f1);
    const bool p2 = f2.notNULL() && IsPlanarFace(f2);
    MOD_FACE candidate;
    if (edges.num_ents() == 1) {
        if (p1) candidate = f1;
        else if (p2) candidate = f2;
        else return 0;
    } else {
        MOD_FACE g1;
        MOD_FACE g2;
        FacesOfEdge(MOD_EDGE(static_cast<IUnknown*>(edges[1])), g1, g2);
        if (p1 && (f1 == g1 || f1 == g2)) candidate = f1;
        else if (p2 && (f2 == g1 || f2 == g2)) candidate = f2;
        else return 0;
        for (int i = 2; i < edges.num_ents(); ++i) {
            MOD_FACE h1;
            MOD_FACE h2;
            FacesOfEdge(MOD_EDGE(static_cast<IUnknown*>(edges[i])), h1, h2);
            if (!(candidate == h1) && !(candidate == h2)) return 0;
        }
    }
    face = candidate;
    return 1;
}

int CInteractiveFeature::ValidateExtrudeProfileFaces(MODENT_LIST faces) {
    const int count = faces.num_ents();
    for (int i = 0; i < count; ++i)
        if (!IsPlaneForProfile(MOD_FACE(faces[i]))) return -1;
    if (count <= 1) return 1;

    const MOD_FACE first(faces[0]);
    const FRUnitVector normal = first.planar_normal();
    for (int i = 1; i < count; ++i)
        if (std::fabs((normal % MOD_FACE(faces[i]).planar_normal()) - 1.0) > kProfileTolerance) return -2;

    FRPosition p0;
    if (!FirstLoopPoint(first, p0)) return 0;
    for (int i = 1; i < count; ++i) {
        FRPosition pk;
        if (!FirstLoopPoint(MOD_FACE(faces[i]), pk)) return 0;
        if (ExactlyEqual(p0, pk)) continue;
        const FRUnitVector across = normalise(p0 - pk);
        if (std::fabs(normal % across) > kProfileTolerance) return -3;
    }

    bool nested = false;
    for (int i = 0; i < count; ++i)
        if (MOD_FACE(faces[i]).num_internal_loops() != 0) nested = true;
    if (nested) {
        if (CurrentDocument() == nullptr) return 0;
        MODENT_LIST copy;
        copy.add(faces);
        if (CheckProfileFacesDisjoint(copy, 0) != 1) return -4;
    }

    std::vector<FRPosition> firstPoints;
    if (!OuterLoopPoints(first, firstPoints)) return 0;
    for (int i = 1; i < count; ++i) {
        std::vector<FRPosition> otherPoints;
        if (!OuterLoopPoints(MOD_FACE(faces[i]), otherPoints)) return 0;
        for (const FRPosition& c : firstPoints)
            for (const FRPosition& d : otherPoints)
                if (ExactlyEqual(c, d)) return -5;
    }
    return 1;
}

int CInteractiveFeature::RecognizeExtrude(int requestedKind) {
    if (CurrentDocument() == nullptr) return 0;
    RequestSelection selection;
    if (!ReadSelection(*this, selection)) return 0;
    ApplyRequestedKind(requestedKind, selection.type);
    const int errorCode = ErrorTypeCode(selection.type);
    const int typeCode = errorCode;

    const int faceCount = selection.faces.num_ents();
    const int edgeCount = selection.edges.num_ents();
    const int endCount = selection.endFaces.num_ents();
    if (faceCount == 0 && edgeCount == 0) return ReportRecognitionError(errorCode, KeyOutcome("KV_UNKNOWN_ERROR"));
    if (endCount > 1) return ReportRecognitionError(errorCode, KeyOutcome("KV_UNKNOWN_ERROR"));

    MODENT_LIST candidates;
    if (edgeCount > 0) {
        MOD_FACE planar;
        MODENT_LIST edges;
        edges.add(selection.edges);
        if (FindPlanarFaceOfEdges(edges, planar) == 0)
            return ReportRecognitionError(errorCode, KeyOutcome("KV_BOSSCUT_EXTRUDE_INVALID_EDGE_ERROR"));
        const MOD_COEDGE coedge = MOD_EDGE(static_cast<IUnknown*>(selection.edges[0])).coedge();
        const MOD_COEDGE partner = coedge.notNULL() ? coedge.partner() : MOD_COEDGE();
        const MOD_LOOP profileLoop = coedge.notNULL() && coedge.face() == planar ? coedge.loop()
                                     : partner.notNULL()                       ? partner.loop()
                                                                               : MOD_LOOP();
        MODENT_LIST adjacent;
        planar.get_adjacent_faces(adjacent, nullptr, nullptr);
        // Only the faces across the profile loop border the profile.
        for (int i = 0; i < adjacent.num_ents(); ++i) {
            const MOD_FACE face(adjacent[i]);
            const MOD_COEDGE shared = planar.find_common_coedge(face);
            if (shared.notNULL() && profileLoop.notNULL() && shared.loop() == profileLoop) candidates.add(face);
        }
        candidates.add(planar);
    } else {
        candidates.add(selection.faces);
    }

    const MOD_BODY treeBody = TreeBodyCopy();
    int result = 0;
    if (edgeCount == 0 && faceCount >= 1 && endCount == 0) {
        result = RecognizeExtrudeFromProfileFace(requestedKind);
        m_iType = typeCode;
        if (m_FeatureSolidFaces.num_ents() == 0) m_FeatureSolidFaces.add(selection.faces);
        MapFacesByPoint(m_FeatureSolidFaces, treeBody);
        return result;
    }
    if (edgeCount == 0 && faceCount == 1 && endCount == 1) {
        result = RecognizeExtrudeBetweenEndFaces();
        m_iType = typeCode;
        MapConsumedFaces(candidates, treeBody);
        return result;
    }
    if (edgeCount == 0) return 0;
    if (endCount == 0) {
        if (RecognizeExtrudeFromEdges() == 0)
            return ReportRecognitionError(errorCode, KeyOutcome("KV_BOSSCUT_EXTRUDE_INVALID_EDGE_ERROR"));
        m_iType = typeCode;
        MapFacesByPoint(m_EngineFeatureFaces, treeBody);
        return 1;
    }
    result = RecognizeExtrudeFromEdgesAndEndFace();
    m_iType = typeCode;
    MapConsumedFaces(candidates, treeBody);
    return result;
}

void CInteractiveFeature::MapFacesByPoint(const MODENT_LIST& faces, const MOD_BODY& treeBody) {
    if (treeBody.isNULL()) return;
    MODENT_LIST treeFaces;
    treeBody.all_faces(treeFaces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.isNULL()) continue;
        const FRPosition point = face.getPointOnFace();
        for (int j = 0; j < treeFaces.num_ents(); ++j) {
            const MOD_FACE candidate(treeFaces[j]);
            if (candidate.notNULL() && candidate.isOnFace(point, 0) == 1 && candidate.geometry_is_same(face) == 1) {
                m_FeatureFaces.add(candidate);
                break;
            }
        }
    }
}

void CInteractiveFeature::MapConsumedFaces(const MODENT_LIST& candidates, const MOD_BODY& treeBody) {
    if (treeBody.isNULL()) return;
    for (int i = 0; i < candidates.num_ents(); ++i) {
        const MOD_FACE source = GetPartLinkFace(MOD_FACE(candidates[i]));
        if (source.isNULL()) continue;
        if (m_BodyWithoutFeature.notNULL() && FindBodyFaceLinkedTo(m_BodyWithoutFeature, source).notNULL()) continue;
        const MOD_FACE onTree = FindBodyFaceLinkedTo(treeBody, source);
        if (onTree.notNULL()) m_FeatureFaces.add(onTree);
    }
}

int CInteractiveFeature::RecognizeExtrudeBetweenEndFaces() {
    RequestSelection selection;
    if (m_WorkingBody.isNULL() || !ReadSelection(*this, selection)) return 0;
    if (selection.faces.num_ents() != 1 || selection.endFaces.num_ents() != 1) return 0;
    const int boss = selection.type == 0 ? 1 : 0;
    const int errorCode = ErrorTypeCode(selection.type);
    const MODENT_LIST profileOnBody = FacesOfWorkingBody(selection.faces);
    const MODENT_LIST endOnBody = FacesOfWorkingBody(selection.endFaces);
    if (profileOnBody.num_ents() != 1 || endOnBody.num_ents() != 1) return 0;
    const MOD_FACE profile(profileOnBody[0]);
    const MOD_FACE end(endOnBody[0]);
    if (profile.num_loops() != 1)
        return ReportRecognitionError(errorCode, KeyOutcome("KV_BOSSCUT_EXTRUDE_UPTOFACE_INTERNAL_LOOP_ERROR"));
    m_StartFace = profile;

    MODENT_LIST ends;
    ends.add(profile);
    ends.add(end);
    EngineList engine;
    if (afrGF_CreateSolidFromTwoEndFaces(ends, engine.list, VolumeType(boss)) != 1) return 0;
    VFeature* feature = SingleFeatureOf(engine.list, VolumeType(boss));
    if (feature == nullptr) return 0;
    m_FeatureSolid = feature->GetSolid().copy();

    // The solid is a feature of the body when taking it away and putting it back gives the
    // body again: a solid reaching out of the material (a boss) or into it (a cut) does not.
    m_bBoss = boss;
    m_OriginalBody = m_WorkingBody.copy();
    MOD_BODY without = m_WorkingBody.copy();
    MOD_BODY test = m_WorkingBody.copy();
    const double before = without.volume();
    if (boss == 1) {
        test.subtract(m_FeatureSolid.copy());
        test.unite(m_FeatureSolid.copy());
    } else {
        test.unite(m_FeatureSolid.copy());
        test.subtract(m_FeatureSolid.copy());
    }
    if (!IsVolumeWithin(before, test.volume(), kRelativeVolumeTolerance)) return 0;
    if (TakeFeatureAway(without, m_FeatureSolid, boss) == 0) return 0;
    m_BodyWithoutFeature = without;

    const FRUnitVector profileNormal = profile.planar_normal();
    const FRUnitVector endNormal = end.planar_normal();
    const double dot = profileNormal % endNormal;
    const bool bothPlanar = FRVector(profileNormal).len() > 0.0 && FRVector(endNormal).len() > 0.0;
    if ((bothPlanar && dot > 1.0 - FR_RESABS && dot < 1.0 + FR_RESABS) || feature->GetLength() == 0.0) {
        m_bHasEndFace = 1;
        m_EndFace = end;
    }
    return 1;
}

int CInteractiveFeature::RecognizeExtrudeFromEdges() {
    if (CurrentDocument() == nullptr || m_WorkingBody.isNULL()) return 0;
    RequestSelection selection;
    if (!ReadSelection(*this, selection)) return 0;
    MODENT_LIST edges = EdgesOfWorkingBody(selection.edges);
    if (edges.num_ents() == 0 || edges.num_ents() != selection.edges.num_ents()) return 0;
    const int boss = selection.type == 0 ? 1 : 0;
    MOD_FACE planar;
    if (FindPlanarFaceOfEdges(edges, planar) == 0) return 0;
    EngineList engine;
    if (afrGF_RecogniseSweptFeatureFromEdgeList(engine.list, edges, VolumeType(boss)) != 1 || engine.list == nullptr)
        return 0;
    m_StartFace = planar;
    VFeature* feature = SingleFeatureOf(engine.list, VolumeType(boss));
    if (feature == nullptr) return 0;
    m_EngineFeatureFaces = MODENT_LIST();
    AFR_Lin_List* named = feature->GetList();
    for (int i = 0; i < named->num_entry(); ++i) {
        const auto* face = static_cast<const MOD_FACE*>(named->mloc(i));
        if (face != nullptr && face->notNULL()) m_EngineFeatureFaces.add(*face);
    }
    m_FeatureSolid = feature->GetSolid().copy();
    m_FeatureSolidFaces = MODENT_LIST();
    m_FeatureSolid.all_faces(m_FeatureSolidFaces);
    m_bBoss = boss;
    m_OriginalBody = m_WorkingBody.copy();
    MOD_BODY without = m_WorkingBody.copy();
    if (TakeFeatureAway(without, m_FeatureSolid, boss) == 0) return 0;
    m_BodyWithoutFeature = without;
    return 1;
}

int CInteractiveFeature::RecognizeExtrudeFromEdgesAndEndFace() {
    if (m_WorkingBody.isNULL()) return 0;
    // Edges and end face are those of the recognition page, whichever holds them.
    RequestSelection selection;
    if (GetPageSelection(selection.faces, selection.edges, selection.endFaces, selection.type) == 0) return 0;
    MODENT_LIST edges = EdgesOfWorkingBody(selection.edges);
    if (edges.num_ents() == 0 || edges.num_ents() != selection.edges.num_ents()) return 0;
    if (selection.endFaces.num_ents() != 1) return 0;
    const int boss = selection.type == 0 ? 1 : 0;
    MOD_FACE planar;
    if (FindPlanarFaceOfEdges(edges, planar) == 0) return 0;
    const MODENT_LIST endOnBody = FacesOfWorkingBody(selection.endFaces);
    if (endOnBody.num_ents() != 1) return 0;
    const MOD_FACE end(endOnBody[0]);
    if (end.num_loops() < 2) return 0;
    m_StartFace = planar;
    IFace* endFace = static_cast<IFace*>(end.data());
    EngineList engine;
    if (afrGF_CreateSolidFromEdgesAndEndFace(endFace, edges, engine.list, VolumeType(boss)) != 1) return 0;
    VFeature* feature = SingleFeatureOf(engine.list, VolumeType(boss));
    if (feature == nullptr) return 0;
    m_FeatureSolid = feature->GetSolid().copy();
    m_bBoss = boss;
    m_OriginalBody = m_WorkingBody.copy();
    MOD_BODY without = m_WorkingBody.copy();
    if (TakeFeatureAway(without, m_FeatureSolid, boss) == 0) return 0;
    m_BodyWithoutFeature = without;
    m_bHasEndFace = 1;
    m_EndFace = end;
    return 1;
}

int CInteractiveFeature::RecognizeExtrudeFromProfileFace(int requestedKind) {
    m_bMultiBody = 1;
    if (CurrentDocument() == nullptr || m_WorkingBody.isNULL()) return 0;
    RequestSelection selection;
    if (!ReadSelection(*this, selection)) return 0;
    ApplyRequestedKind(requestedKind, selection.type);
    const int errorCode = ErrorTypeCode(selection.type);
    const MODENT_LIST faces = FacesOfWorkingBody(selection.faces);
    if (faces.num_ents() != selection.faces.num_ents() || faces.num_ents() == 0)
        return ReportRecognitionError(errorCode, KeyOutcome("KV_BOSSCUT_EXTRUDE_INVALID_FACE_ERROR"));

    MODENT_LIST copy;
    copy.add(faces);
    const int valid = ValidateExtrudeProfileFaces(copy);
    if (valid != 1) {
        const char* key = valid == -1                 ? "KV_BOSSCUT_EXTRUDE_NON_PLANAR_FACE_ERROR"
                          : valid == -2 || valid == -3 ? "KV_BOSSCUT_EXTRUDE_NON_COPLANAR_FACES_ERROR"
                          : valid == -4                ? "KV_BOSSCUT_EXTRUDE_NESTING_FACE_ERROR"
                          : valid == -5                ? "KV_BOSSCUT_EXTRUDE_SKETCH_INTERSECTING_ERROR"
                                                       : "KV_BOSSCUT_EXTRUDE_INVALID_FACE_ERROR";
        return ReportRecognitionError(errorCode, KeyOutcome(key));
    }
    m_Direction = MOD_FACE(faces[0]).planar_normal();
    const int boss = selection.type == 0 ? 1 : 0;
    const int count = faces.num_ents();

    // The arrays and their count change together: a second call starts from fresh arrays
    // instead of writing past the first call's.
    std::vector<MOD_BODY> tools;
    std::vector<MOD_FACE> starts;
    MOD_BODY test = m_WorkingBody.copy();
    double before[12] = {};
    if (FAILED(test.data()->GetMassProperties(1.0, before))) return 0;
    SetToolArrays(0, nullptr, nullptr);
    for (int i = 0; i < count; ++i) {
        const MOD_FACE face(faces[i]);
        if (face.isNULL()) return 0;
        IfrExtrusionFeature extrusion;
        if (!ExtrudeFromFace(static_cast<IFace*>(face.data()), static_cast<VOLUME_TYPE>(VolumeType(boss)), &extrusion,
                             IfrExtrusionControls())
                 .ok())
            return ReportRecognitionError(errorCode, KeyOutcome("KV_BOSSCUT_EXTRUDE_INVALID_EXTR_ERROR"));
        const MOD_BODY solid = extrusion.GetSolid();
        m_FeatureSolidFaces = MODENT_LIST();
        if (solid.isNULL()) return 0;
        solid.all_faces(m_FeatureSolidFaces);
        starts.push_back(face);
        tools.push_back(solid.copy());
        SetToolArrays(static_cast<int>(tools.size()), tools.data(), starts.data());
        if (i == 0 && count == 1) {
            m_StartFace = face;
            m_FeatureSolid = solid.copy();
        }
        if (i == 0) {
            m_bBoss = boss;
            m_OriginalBody = m_WorkingBody.copy();
            m_BodyWithoutFeature = m_WorkingBody.copy();
        }
        if (TakeFeatureAway(m_BodyWithoutFeature, tools.back(), boss) == 0)
            return ReportRecognitionError(errorCode, KeyOutcome("KV_SUPPRESSION_ERROR"));
    }

    // A boss lies wholly in the material and a cut wholly outside it: putting the extrusions
    // (back) into the body changes nothing.
    for (const MOD_BODY& tool : tools) {
        const int done = boss == 1 ? test.unite(tool.copy()) : test.subtract(tool.copy());
        if (done == 0) {
            m_BodyWithoutFeature = m_WorkingBody.copy();
            return 0;
        }
    }
    double after[12] = {};
    if (FAILED(test.data()->GetMassProperties(1.0, after))) return 0;
    for (int k = 3; k <= 5; ++k) {
        // A zero on either side gives no ratio: only two zeros agree. A NaN fails the test.
        const bool agree = after[k] == 0.0 ? before[k] == 0.0 : [&] {
            const double ratio = std::fabs(before[k] / after[k]);
            return ratio + FR_RESABS >= 1.0 && ratio - FR_RESABS <= 1.0;
        }();
        if (!agree) {
            m_BodyWithoutFeature = m_WorkingBody.copy();
            return 0;
        }
    }
    return 1;
}

MODENT_LIST CInteractiveFeature::EdgesOfWorkingBody(const MODENT_LIST& edges) const {
    MODENT_LIST mapped;
    for (int i = 0; i < edges.num_ents(); ++i) {
        const MOD_EDGE found = SameEdgeOn(m_WorkingBody, MOD_EDGE(static_cast<IUnknown*>(edges[i])));
        if (found.notNULL()) mapped.add(found);
    }
    return mapped;
}
