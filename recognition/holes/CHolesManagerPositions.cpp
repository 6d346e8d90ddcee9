// CHolesManager: where a matched hole enters the part (the position search along its chain and
// the tests of its entry faces), the part faces and the volume of a hole, the filling of one
// hole in the working body with its safety checks, the cutting of a hole back into a body, and
// the intersection tests used before a hole object is made.
#include "recognition/holes/CHolesManager.h"

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "geometry/FRConstants.h"
#include "modeler/PartLinks.h"
#include "platform/com/CComPtr.h"
#include "platform/com/CComVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/engine/AFRCompoundHoles.h"
#include "platform/engine/FRHoleChain.h"
#include "platform/engine/FRHoleFeature.h"
#include "platform/engine/FRHoleRecognition.h"
#include "platform/host/IBody2.h"
#include "platform/host/IModelDoc.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MOD_SURFACE.h"
#include "recognition/automatic/detail/DocumentAccess.h"
#include "recognition/holes/CGenHolesManager.h"
#include "recognition/interactive/CInteractiveFeature.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

// Both flags are static, so all managers share them, and each call of GetHolePos overwrites them.
// They describe the last face it tested. CheckPointOnFace and CanFillLater read the slanted flag,
// so they must run before the position of another hole is looked up.
int CHolesManager::s_bNonPlanarEntry = 0;
int CHolesManager::s_bSlantedEntry = 0;

namespace {

/// Directions of hole geometry closer than this to parallel are parallel.
constexpr double kParallel = 1e-6;
// How far behind the tested point a ray starts, so that a face lying right at the point is in
// front of the ray and not at its origin.
constexpr double kRayBack = 1e-4;
// Step along the axis that lifts the probe of supportFaceCheck off the support plane.
constexpr double kSupportProbe = 0.001;
/// Volumes that differ by less than this share of the body's volume are equal.
constexpr double kVolumeShare = 1e-6;

// Opposite directions count as parallel too, because the absolute value of the dot product is
// compared with 1. The limit is an angle of about 0.08 degrees: at 0.05 degrees the cosine falls
// short of 1 by 3.8e-7 and passes, at 1 degree by 1.5e-4 and fails. A vector without length is
// parallel to nothing.
bool Parallel(const FRVector& a, const FRVector& b) {
    const FRUnitVector u = normalise(a);
    const FRUnitVector v = normalise(b);
    if (u == FRNullUnitVector || v == FRNullUnitVector) return false;
    return std::fabs(std::fabs(u % v) - 1.0) < kParallel;
}

FRPosition PointOf(const double xyz[3]) { return FRPosition(xyz[0], xyz[1], xyz[2]); }

// True while a feature is being edited or recognition runs in a mode other than 0.
// SuppressHoleAutomatic then skips its volume checks, and CanFillLater refuses to put the fill
// off.
bool EditOrInteractive() {
    CKVFeatureControls* controls = CKVFeatureControls::GetInstance();
    return controls->GetOperationControls()->IsDoingEditFeature() == 1 ||
           controls->GetPropertyPageControls()->GetRecognitionMode() != 0;
}

/// The end points of the edges of every face of the chain.
std::vector<FRPosition> ChainVertices(FRHoleChain* chain) {
    // A vertex appears once for every edge and face that meets there. The duplicates do no harm,
    // because the vertex test ignores points of the same chain.
    std::vector<FRPosition> points;
    AFRList<IFace*> faces;
    chain->GetFeatureFaces(faces, 0);
    for (int i = 0; i < faces.num_entry(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.isNULL()) continue;
        MODENT_LIST edges;
        face.all_edges(edges);
        for (int e = 0; e < edges.num_ents(); ++e) {
            const MOD_EDGE edge(edges[e]);
            points.push_back(edge.start_pos());
            points.push_back(edge.end_pos());
        }
    }
    return points;
}

// Compared exactly, without a tolerance, so only points whose three coordinates are all zero are
// left out of the vertex test.
bool AtOrigin(const FRPosition& p) { return p.x() == 0.0 && p.y() == 0.0 && p.z() == 0.0; }

}  // namespace

// Pairs each end of the chain with its extent point and its end faces, picks the end to enter by
// and lets GetHolePos judge it. Returns 1 with position and direction set. The direction is
// already written before the search, so it means nothing when the result is 0.
int CHolesManager::GetCorrectHolePosition(FRHoleChain* chain, void*& handle, int& number, FRPosition& position,
                                          FRUnitVector& direction) {
    if (chain == nullptr) return 0;
    double axisValues[3] = {};
    chain->GetFeatureChainAxis(axisValues);
    FRUnitVector axis(axisValues[0], axisValues[1], axisValues[2]);
    const CString name = GetCompHoleName(handle, number);
    double templateDirection[3] = {};
    bool against = false;
    // The number counts from 1 and the engine's index from 0. If the template has no direction,
    // against stays false and the ends keep their order.
    if (afr_get_comphole_dir(handle, number - 1, templateDirection) != 0) {
        const double d = FRUnitVector(templateDirection[0], templateDirection[1], templateDirection[2]) % axis;
        // True when the dot product is -1 within the tolerance, that is when the template points
        // opposite to the chain: (0,0,-1) against an axis of (0,0,1) gives -1.
        against = d > -1.0 - FR_KERN_RESABS && d < FR_KERN_RESABS - 1.0;
    }
    double lower[3] = {};
    double upper[3] = {};
    chain->GetChainLowerMaxExtent(lower);
    chain->GetChainUpperMaxExtent(upper);
    AFRList<IFace*> ends1;
    AFRList<IFace*> ends2;
    chain->GetChainEndFaces1(ends1);
    chain->GetChainEndFaces2(ends2);

    // The lower extent belongs to the first end faces and the upper one to the second. Point and
    // faces of an end must always be exchanged together, or a point would be tested on faces of
    // the other end.
    FRPosition entryPoint = PointOf(lower);
    FRPosition farPoint = PointOf(upper);
    AFRList<IFace*>* entryFaces = &ends1;
    AFRList<IFace*>* farFaces = &ends2;
    // Only this template is turned round; for other names an opposite direction changes nothing.
    if (against && name == CString(L"HW_Near_Under_Far_Sink_CboreHole")) {
        std::swap(entryPoint, farPoint);
        std::swap(entryFaces, farFaces);
        axis = -axis;
    }
    direction = axis;

    // Only a simple through hole may be entered from either end. Every other hole goes straight to
    // the entry end at the bottom.
    if (name == CString(L"Simple Hole") && chain->GetChainType() == FR_CHAIN_THROUGH) {
        // Which end is tried first: a planar end is the likelier entry.
        enum { EntryThenFar, FarOnly, FarThenEntry } order = EntryThenFar;
        // With one face at each end, a planar entry face keeps the entry first. If only the far
        // face is planar, the far end alone is tried, with no way back to the entry. If neither is
        // planar, the default order stays.
        if (entryFaces->num_entry() == 1 && farFaces->num_entry() == 1) {
            if (IsPlanarFace(MOD_FACE((*entryFaces)[0])) == 1)
                order = EntryThenFar;
            else if (IsPlanarFace(MOD_FACE((*farFaces)[0])) == 1)
                order = FarOnly;
        } else if (farFaces->num_entry() < entryFaces->num_entry()) {
            // The end with fewer faces goes first: three faces at the entry and one at the far end
            // start with the far end, while equal counts keep the entry first.
            order = FarThenEntry;
        }
        const auto tryEntry = [&] { return GetHolePos(*entryFaces, axis, entryPoint, position); };
        const auto tryFar = [&] {
            if (GetHolePos(*farFaces, axis, farPoint, position) == 0) return 0;
            // Coming in from the far end means running the other way along the axis. It is turned
            // only after success, so a failed far try leaves the direction right for the entry.
            direction = -axis;
            return 1;
        };
        switch (order) {
            case EntryThenFar:
                return tryEntry() == 1 ? 1 : tryFar();
            case FarOnly:
                return tryFar();
            case FarThenEntry:
                return tryFar() == 1 ? 1 : tryEntry();
        }
    }
    return GetHolePos(*entryFaces, axis, entryPoint, position);
}

// The position is always the point passed in; the faces only decide whether it is accepted and
// what the entry flags say. The search stops at the first face square to the axis. If there is
// none, the result is still 1, with the slanted flag set from the last face.
int CHolesManager::GetHolePos(AFRList<IFace*> entryFaces, FRUnitVector axis, FRPosition point, FRPosition& position) {
    if (entryFaces.num_entry() == 0 || axis == FRNullUnitVector) return 0;
    s_bNonPlanarEntry = 0;
    s_bSlantedEntry = 0;
    m_bSupportFaceFailure = 0;
    int result = 0;
    const int count = entryFaces.num_entry();
    for (int i = 0; i < count; ++i) {
        MOD_FACE face(entryFaces[i]);
        // The support test applies only when the end has a single face. A failure is recorded in
        // the member, so that it can be told apart from an end without faces, which also gives 0.
        if (count == 1 && supportFaceCheck(face, axis, point) == 0) {
            m_bSupportFaceFailure = 1;
            return 0;
        }
        s_bNonPlanarEntry = IsPlanarFace(face) == 1 ? 0 : 1;
        const FRUnitVector normal = normalise(face.normal(point));
        // A normal within the hole tolerance of the axis either way is square to it.
        s_bSlantedEntry = normal == FRNullUnitVector || Parallel(normal, axis) ? 0 : 1;
        position = point;
        result = 1;
        if (s_bSlantedEntry == 0) return 1;
    }
    return result;
}

// Returns 0 only for a plane square to the axis whose own defining point lies on the axis through
// point; null faces, other surfaces and slanted planes pass with 1.
int CHolesManager::supportFaceCheck(MOD_FACE& face, FRUnitVector& axis, FRPosition& point) {
    if (face.isNULL()) return 1;
    FRPosition planePoint;
    FRUnitVector normal;
    if (face.get_analytic_plane_params(planePoint, normal) == 0) return 1;
    if (!Parallel(normal, axis)) return 1;
    // Lifting the probe off the plane gives the vector a length even when both points coincide.
    // With the axis along z and point at the origin, a plane point at the origin gives
    // (0,0,0.001), which is parallel and returns 0; one at (5,0,0) gives (5,0,0.001), which is not
    // and returns 1.
    const FRPosition probe = planePoint + axis * kSupportProbe;
    const FRVector towards = probe - point;
    return Parallel(towards, axis) ? 0 : 1;
}

// Looks for the point on the end faces of both sides, among planes, faces of the cone family and
// surfaces not yet classified.
int CHolesManager::CheckPointOnFace(FRHoleChain* chain, const FRPosition& point) {
    if (chain == nullptr) return 0;
    for (int side = 0; side < 2; ++side) {
        AFRList<IFace*> faces;
        if (side == 0)
            chain->GetChainEndFaces1(faces);
        else
            chain->GetChainEndFaces2(faces);
        for (int i = 0; i < faces.num_entry(); ++i) {
            const MOD_FACE face(faces[i]);
            if (face.isNULL()) continue;
            const mil_surf_type type = face.surf_type();
            if ((type == MIL_PLANE || type == MIL_CONE_FAMILY || type == MIL_TO_BE_CLASSIFIED) &&
                face.isOnFace(point, 0) == 1)
                return 1;
        }
    }
    // On a slanted entry the point is accepted even if no end face holds it. This relies on the
    // flag that the last GetHolePos left, which must have been for the same chain.
    return s_bSlantedEntry == 1 ? 1 : 0;
}

// Shoots one ray at the body along the direction and returns 1 if it hits anything. A missing
// document, a body without the needed interface and a failed call all count as no hit.
int CHolesManager::CheckPointOnFace(IBody*& body, const FRUnitVector& direction, const FRPosition& point) {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    IModelDoc* model = document != nullptr ? document->GetModelDoc() : nullptr;
    CComQIPtr<IBody2> hostBody(body);
    if (model == nullptr || !hostBody) return 0;
    const FRUnitVector d = normalise(direction);
    const FRPosition start = point - d * kRayBack;
    const double origin[3] = {start.x(), start.y(), start.z()};
    const double along[3] = {d.x(), d.y(), d.z()};
    CComVariant bodies;
    // The type is set together with the array, so the variant's destructor destroys the array, and
    // with it the reference that storing the body adds.
    bodies.vt = VT_ARRAY | VT_DISPATCH;
    bodies.parray = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
    LONG index = 0;
    SafeArrayPutElement(bodies.parray, &index, static_cast<IDispatch*>(hostBody.p));
    LONG hits = 0;
    if (FAILED(model->IntersectRays(bodies, 1, origin, along, 1, 2, 0.0, 0.0, &hits))) return 0;
    return hits > 0 ? 1 : 0;
}

// Finds the tree body's faces that correspond to the chain's faces, first by position and, if that
// yields nothing, by their part links. Matches are appended, and both the fallback and the
// returned count look at the whole list, so the caller should pass it in empty.
int CHolesManager::GetFeatureFaces(FRHoleChain* chain, MODENT_LIST& faces) {
    if (chain == nullptr || m_pDocument == nullptr) return 0;
    AFRList<IFace*> chainFaces;
    chain->GetFeatureFaces(chainFaces, 0);
    MOD_BODY tree;
    automaticdetail::TreeBody(*m_pDocument, tree);
    if (tree.isNULL()) return 0;
    // The tree body's faces and their boxes are gathered once a stage: a point is only tried
    // on the faces whose box holds it.
    if (m_StageBody.isNULL() || m_TreeFaceBoxes.size() != static_cast<std::size_t>(m_TreeFaces.num_ents())) {
        m_TreeFaces.clear();
        m_TreeFaceBoxes.clear();
        tree.all_faces(m_TreeFaces);
        for (int t = 0; t < m_TreeFaces.num_ents(); ++t) {
            FRBox box = MOD_FACE(m_TreeFaces[t]).get_box();
            // The box of a flat face has no thickness in one direction; without the margin,
            // rounding could put a point of that face outside it.
            box.expand(FR_RESABS);
            m_TreeFaceBoxes.push_back(box);
        }
    }
    for (int i = 0; i < chainFaces.num_entry(); ++i) {
        const MOD_FACE face(chainFaces[i]);
        if (face.isNULL()) continue;
        const FRPosition p = face.getPointOnFace();
        for (int t = 0; t < m_TreeFaces.num_ents(); ++t) {
            const FRBox& box = m_TreeFaceBoxes[static_cast<std::size_t>(t)];
            // The box only spares the costlier isOnFace test. An empty box says nothing about the
            // face, so that face is tested anyway.
            if (!box.empty() && (box >> p) == 0) continue;
            const MOD_FACE candidate(m_TreeFaces[t]);
            // The loop does not stop at the first match, so a point on the border of several tree
            // faces brings in each of them.
            if (candidate.isOnFace(p, 0) == 1) faces.add(candidate.data());
        }
    }
    if (faces.num_ents() == 0) {
        for (int i = 0; i < chainFaces.num_entry(); ++i) {
            const MOD_FACE face(chainFaces[i]);
            if (face.isNULL()) continue;
            const MOD_FACE linked = FindBodyFaceLinkedTo(tree, GetPartLinkFace(face));
            if (linked.notNULL()) faces.add(linked.data());
        }
    }
    return faces.num_ents();
}

// Returns 1 in every case, so success shows only in solid, which is null when no solid could be
// made.
int CHolesManager::GetChainFeatureSolid(FRHoleChain* chain, MOD_BODY& solid) {
    solid = MOD_BODY();
    if (chain == nullptr) return 1;
    AFRList<FRHoleChain*> one;
    one.push(chain);
    // The engine makes the solid from the chain's profiles, so these are generated before it is
    // asked for.
    FRHoleChainGenerateProfiles(one);
    IBody* made = chain->GetChainFeatureSolid();
    // Without a solid from the engine, one is derived from the faces.
    if (made == nullptr) return GetChainFeatureSolid2(chain, solid);
    CComQIPtr<IBody2> body(made);
    solid = MOD_BODY(body.p);
    if (solid.notNULL()) solid.removeRedundantTopology();
    return 1;
}

// Fills the hole by deleting its faces from a copy of their body and subtracts the unfilled body,
// which leaves the plug. solid stays null unless every check passes, and the result is 1 either
// way.
int CHolesManager::GetChainFeatureSolid2(FRHoleChain* chain, MOD_BODY& solid) {
    solid = MOD_BODY();
    if (chain == nullptr) return 1;
    AFRList<IFace*> chainFaces;
    chain->GetFeatureFaces(chainFaces, 0);
    MODENT_LIST faces;
    for (int i = 0; i < chainFaces.num_entry(); ++i)
        if (chainFaces[i] != nullptr) faces.add(static_cast<IUnknown*>(chainFaces[i]));
    if (faces.num_ents() == 0) return 1;
    // The solid the hole's faces bound with the faces round its openings: what deleting them
    // from their body fills in.
    const MOD_BODY body = MOD_FACE(faces[0]).body();
    MOD_BODY filled;
    if (body.isNULL() || DeleteFacesOnMarkedCopy(body, faces, filled) != 1) return 1;
    // Taken before the subtraction, which changes filled. A body of 970 that fills up to 1000
    // makes the hole 30.
    const double hole = filled.volume() - body.volume();
    // Written as a negation so that a volume that is not a number is refused along with zero and
    // negative ones.
    if (!(hole > 0.0) || filled.subtract(body) != 1) return 1;
    // The remaining plug must weigh what the filling added: in that example 30, give or take
    // 0.00097, a millionth of 970.
    if (std::fabs(filled.volume() - hole) > kVolumeShare * std::fabs(body.volume())) return 1;
    filled.removeRedundantTopology();
    solid = filled;
    return 1;
}

// Cuts the solid out of the body. A null solid counts as done, a null body as failed. After a 0
// the body may already have been changed, so the caller has to restore it, as
// SuppressHoleAutomatic does.
int CHolesManager::PutBackFS(MOD_BODY& body, MOD_BODY& solid) {
    if (solid.isNULL()) return 1;
    if (body.isNULL()) return 0;
    const double before = body.volume();
    const double hole = solid.volume();
    // A boolean that reports success is believed only if the volume agrees: cutting 30 out of 1000
    // must leave 970 to within 0.001. The starting volume is read once, so both attempts are held
    // to the same figure.
    const auto cut = [&] { return std::fabs(before - hole - body.volume()) <= kVolumeShare * std::fabs(before); };
    bool done = false;
    try {
        done = body.subtract(solid) == 1 && cut();
        if (!done) done = body.kv_subtract(solid) == 1 && cut();
    } catch (...) {
        // An exception from the modeler is treated as a failed cut and goes no further than this
        // method.
        done = false;
    }
    if (!done) {
        if (m_pDocument != nullptr) m_pDocument->m_nErrorCode = automaticdetail::kErrorSubtract;
        return 0;
    }
    return 1;
}

// Lets the engine fill one hole in the working body, then checks the filled volume and, for
// partial holes or several end faces, the entry point. It returns 1 if the hole stays filled. In a
// stage the accepted fill is also recorded, which later restores and volumes depend on.
int CHolesManager::SuppressHoleAutomatic(FRHoleChain* chain, const FRPosition& position, const FRUnitVector& direction,
                                         MOD_BODY& solid, MOD_BODY& body) {
    if (chain == nullptr || body.isNULL()) return 0;
    // Inside the hole stage the body the stage started from is the one backup, and the engine's
    // own figure of what it filled stands in for weighing the body before and after, so that a
    // hole costs the same whatever the number of holes round it. Outside it the hole is weighed.
    const bool inStage = m_StageBody.notNULL();
    MOD_BODY backup;
    double v0 = 0.0;
    if (!inStage) {
        backup = body.copy();
        v0 = body.volume();
    }
    AFRList<FRHoleChain*> one;
    one.push(chain);
    FRHoleSuppressFeatures(static_cast<IBody*>(body.data()), one, FRHoleSuppressorControls());
    // The engine left this hole open, so there is nothing to take back.
    if (chain->GetSuppressedFlag() == 0) return 0;
    const auto restore = [&] {
        // The chain has not been recorded yet at this point, so the restored body has the earlier
        // holes filled and this one open.
        if (inStage) RestoreStageBody(body);
        else body = backup;
    };
    double filled = 0.0;
    // Without the engine's figure the gain in volume is weighed. The stage volume already counts
    // earlier fills: from a start of 1000 with 20 filled before, a body now at 1050 gives 30 for
    // this hole.
    if (chain->GetFilledVolume(filled) == 0) filled = body.volume() - (inStage ? StageVolume() : v0);
    if (!EditOrInteractive()) {
        if (filled == 0.0) return 0;
        if (solid.notNULL()) {
            // Only filling too much is refused, since that means material went in beyond the hole.
            // For a body of 1000 and a solid of 30, a fill of 30.5 exceeds the allowance of 0.001
            // and is undone; a fill of 29 is let through.
            const double s = solid.volume();
            // Volumes are compared relative to the body's: a length tolerance means nothing here.
            if (s != 0.0 && filled - s > kVolumeShare * std::fabs(inStage ? StageVolume() : v0)) {
                restore();
                return 0;
            }
        }
    }
    const AFRList<FRHoleFeature*>& features = chain->GetFeatures();
    FRHoleFeature* first = features.num_entry() > 0 ? features[0] : nullptr;
    // For these holes the end faces alone do not settle the entry, so the point must lie on one of
    // them and a ray from it must also hit the filled body.
    if ((first != nullptr && first->IsPartial() == 1) || CheckForMulEndFaces(chain, 0) == 1) {
        int ok = CheckPointOnFace(chain, position);
        if (ok == 1) {
            IBody* hostBody = body.data();
            ok = CheckPointOnFace(hostBody, direction, position);
        }
        if (ok == 0) {
            // A refused hole is opened again by cutting its solid out; the backup is used only
            // when PutBackFS reports failure.
            if (PutBackFS(body, solid) == 0) restore();
            return 0;
        }
    }
    if (inStage) {
        // Recorded only after every check, so the list holds just the fills that are meant to
        // last.
        m_StageFilled.push_back(chain);
        m_dStageFilled += filled;
    }
    return 1;
}

// Tells whether a hole can wait for the common fill in FillPendingHoles. That path checks volumes
// only, so holes that need the entry point checked, namely partial ones and those with several end
// faces, are turned away, as are interacting holes. The slanted flag is the one left by the last
// GetHolePos, so ask right after locating this chain.
bool CHolesManager::CanFillLater(FRHoleChain* chain) {
    if (chain == nullptr || m_StageBody.isNULL() || EditOrInteractive() || s_bSlantedEntry == 1) return false;
    if (chain->IsInteracting()) return false;
    const AFRList<FRHoleFeature*>& features = chain->GetFeatures();
    FRHoleFeature* first = features.num_entry() > 0 ? features[0] : nullptr;
    if (first != nullptr && first->IsPartial() == 1) return false;
    return CheckForMulEndFaces(chain, 0) == 0;
}

// Fills all waiting holes in one engine call and returns the entries of those that did not stay
// filled. The pending list is empty afterwards in every case.
std::vector<CInteractiveFeature*> CHolesManager::FillPendingHoles(MOD_BODY& body, std::vector<PendingFill>& pending) {
    std::vector<CInteractiveFeature*> open;
    if (pending.empty()) return open;
    // Without a body nothing can be filled, so every entry is reported as open.
    if (body.isNULL()) {
        for (const PendingFill& hole : pending) open.push_back(hole.entry);
        pending.clear();
        return open;
    }
    AFRList<FRHoleChain*> chains;
    for (const PendingFill& hole : pending) chains.push(hole.chain);
    // Read before the loop, because StageVolume grows with each fill recorded there; this way
    // every hole is held to the same limit.
    const double scale = std::fabs(StageVolume());
    FRHoleSuppressFeatures(static_cast<IBody*>(body.data()), chains, FRHoleSuppressorControls());
    // A hole that was filled but does not weigh what its solid does must be opened again: the
    // body is then put back together from the stage's backup with the holes that held.
    bool reopen = false;
    for (const PendingFill& hole : pending) {
        FRHoleChain* chain = hole.chain;
        if (chain->GetSuppressedFlag() == 0) {
            open.push_back(hole.entry);
            continue;
        }
        double filled = 0.0;
        // Weighing the body is no substitute here as it is for a single hole: with several filled
        // at once it would give only their sum. A hole without its own figure therefore does not
        // hold.
        bool holds = chain->GetFilledVolume(filled) == 1 && filled != 0.0;
        if (holds && hole.solid.notNULL()) {
            const double s = hole.solid.volume();
            holds = s == 0.0 || filled - s <= kVolumeShare * scale;
        }
        if (!holds) {
            reopen = true;
            open.push_back(hole.entry);
            continue;
        }
        m_StageFilled.push_back(chain);
        m_dStageFilled += filled;
    }
    // Done once and after the loop, when the record is complete: the body is rebuilt with exactly
    // the holes that held.
    if (reopen) RestoreStageBody(body);
    pending.clear();
    return open;
}

// Starts a stage with a copy of the body as the common backup. Its existence switches
// SuppressHoleAutomatic from a backup per hole to this one, and CanFillLater needs it too.
void CHolesManager::BeginStage(const MOD_BODY& body) {
    m_StageBody = body.copy();
    m_TreeFaces.clear();
    m_TreeFaceBoxes.clear();
    // A negative value means not weighed yet; StageVolume does so when first asked.
    m_dStageVolume = -1.0;
    m_dStageFilled = 0.0;
    m_StageFilled.clear();
}

void CHolesManager::EndStage() {
    // Dropping the backup is what ends the stage, since the other methods test it for null.
    m_StageBody = MOD_BODY();
    m_TreeFaces.clear();
    m_TreeFaceBoxes.clear();
    m_dStageVolume = -1.0;
    m_dStageFilled = 0.0;
    m_StageFilled.clear();
}

// The volume the working body should have now: that of the stage's start plus all recorded fills.
// A start of 1000 with fills of 20 and 30 gives 1050. The start is weighed only once, and the
// figure is meaningful only within a stage.
double CHolesManager::StageVolume() {
    if (m_dStageVolume < 0.0 && m_StageBody.notNULL()) m_dStageVolume = m_StageBody.volume();
    return m_dStageVolume + m_dStageFilled;
}

// Takes a fill out of the record when its hole does not stay filled, so that RestoreStageBody does
// not fill it again. A chain that was never recorded changes nothing.
void CHolesManager::ForgetStageFill(FRHoleChain* chain, MOD_BODY& body) {
    const auto at = std::find(m_StageFilled.begin(), m_StageFilled.end(), chain);
    if (at == m_StageFilled.end()) return;
    m_StageFilled.erase(at);
    double filled = 0.0;
    if (chain->GetFilledVolume(filled) == 1) {
        m_dStageFilled -= filled;
    } else {
        // The sum must be zero first, because StageVolume adds it in. With a start of 1000 and a
        // body of 1020 this gives 20; an old sum of 50 left in place would give -30.
        m_dStageFilled = 0.0;
        m_dStageFilled = body.volume() - StageVolume();
    }
}

// Puts the body back to the stage's start with the recorded holes filled, and rebuilds both the
// record and its sum from what the engine really filled this time.
void CHolesManager::RestoreStageBody(MOD_BODY& body) {
    // The holes already taken are filled again in the stage's body in one call; any the engine
    // leaves open there are cut once more by their own objects, which costs no volume.
    body = m_StageBody.copy();
    m_dStageFilled = 0.0;
    if (m_StageFilled.empty() || body.isNULL()) return;
    AFRList<FRHoleChain*> chains;
    for (FRHoleChain* chain : m_StageFilled) chains.push(chain);
    FRHoleSuppressFeatures(static_cast<IBody*>(body.data()), chains, FRHoleSuppressorControls());
    std::vector<FRHoleChain*> kept;
    // One missing figure makes the whole sum worthless, so it is then replaced by weighing the
    // body.
    bool known = true;
    for (FRHoleChain* chain : m_StageFilled) {
        double filled = 0.0;
        if (chain->GetSuppressedFlag() == 0) continue;
        kept.push_back(chain);
        if (chain->GetFilledVolume(filled) == 1) m_dStageFilled += filled;
        else known = false;
    }
    // Holes the engine left open this time drop out of the record, which must match what is filled
    // in the new body.
    m_StageFilled = kept;
    if (!known) {
        // Without the engine's figures the body is weighed once.
        m_dStageFilled = 0.0;
        m_dStageFilled = body.volume() - StageVolume();
    }
}

// The modeler's boolean works on the bodies it is given, so it runs on copies that are deleted
// afterwards, and the caller's bodies stay as they are. If a copy cannot be made, the answer is 0.
int CHolesManager::isHoleIntersectingBody(MOD_BODY& solid, MOD_BODY& body) {
    if (solid.isNULL() || body.isNULL()) return 0;
    MOD_BODY bodyCopy = body.copy();
    MOD_BODY solidCopy = solid.copy();
    const int result = bodyCopy.notNULL() && solidCopy.notNULL() && bodyCopy.intersect(solidCopy) == 1 ? 1 : 0;
    bodyCopy.delete_body();
    solidCopy.delete_body();
    return result;
}

// Returns 1 as soon as vertices of two different holes lie closer together than the tolerance.
// Each hole is represented by the chain of its first feature; holes without one are skipped.
int CHolesManager::CheckIfIntersectionAtVertexPresent(void*& handle) {
    auto* list = static_cast<AFR_Lin_List*>(handle);
    if (list == nullptr) return 0;
    const int count = std::min(m_nHolesCount, list->num_entry());
    // Each chain's vertices are read once and put in cells of the tolerance's size: two
    // vertices within the tolerance lie in the same cell or in neighbouring ones, so a vertex is
    // compared only with those near it, whatever the number of holes.
    const double cell = FR_RESABS > 0.0 ? FR_RESABS : 1e-9;
    const auto cellOf = [&](const FRPosition& p) {
        // Rounded down rather than towards zero, so that all cells have the same width: 0.5 cells
        // goes to cell 0 and -0.5 to cell -1, where cutting off the fraction would put both in 0.
        return std::array<long long, 3>{static_cast<long long>(std::floor(p.x() / cell)),
                                        static_cast<long long>(std::floor(p.y() / cell)),
                                        static_cast<long long>(std::floor(p.z() / cell))};
    };
    struct Vertex {
        FRPosition point;
        int chain;
    };
    std::map<std::array<long long, 3>, std::vector<Vertex>> cells;
    for (int i = 0; i < count; ++i) {
        FRHoleFeature* feature = nullptr;
        if (afr_get_comphole_feature((*list)[i], 0, feature) == 0 || feature == nullptr) continue;
        FRHoleChain* chain = feature->GetChain();
        if (chain == nullptr) continue;
        for (const FRPosition& p : ChainVertices(chain)) {
            if (AtOrigin(p)) continue;
            const auto at = cellOf(p);
            // Looks at the vertex's own cell and the 26 around it. Points at 4.95 and 5.05 cells
            // are only a tenth of a cell apart, yet lie in cells 4 and 5.
            for (long long dx = -1; dx <= 1; ++dx)
                for (long long dy = -1; dy <= 1; ++dy)
                    for (long long dz = -1; dz <= 1; ++dz) {
                        const auto near = cells.find({at[0] + dx, at[1] + dy, at[2] + dz});
                        if (near == cells.end()) continue;
                        for (const Vertex& other : near->second)
                            if (other.chain != i && p.distance(other.point) < FR_RESABS) return 1;
                    }
            // Added only after the comparison, so each pair is compared once, when its later
            // vertex comes up.
            cells[at].push_back({p, i});
        }
    }
    return 0;
}
