// CIfrFaceExtrudeFeature with the accessors and creation steps both descriptions share, and
// CIfrBossExtrudeFeature and CIfrCutExtrudeFeature: creation in the host, the cut's
// re-evaluation of its end condition, the exchange of the two faces and cloning. Then the
// sketch-based CIfrExtrudeFeature and its boss and cut kinds.
#include "features/CIfrExtrudeFeature.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "features/CSketch.h"
#include "features/HostHistoryRollback.h"
#include "features/RibProfileSketch.h"
#include "geometry/FRConstants.h"
#include "geometry/FRParPosition.h"
#include "modeler/FacePredicates.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFeature.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/IZanthec.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_SURFACE.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "recognition/interactive/CInteractiveFeature.h"

#include <cmath>
#include <vector>

namespace {

constexpr int kUpToSurface = 4;
constexpr int kUpToVertex = 2;
constexpr int kRayCount = 25;

// A new array of count faces copied from faces; 0 at the first empty face (the rest stay empty).
int CopyFaceArray(MOD_FACE* const& faces, int count, MOD_FACE*& target) {
    // The old array goes first, so faces must not be the target array itself. With a count of 0
    // the target becomes null and the result is still 1.
    delete[] target;
    target = count > 0 ? new MOD_FACE[static_cast<std::size_t>(count)] : nullptr;
    for (int i = 0; i < count; ++i) {
        if (faces == nullptr || faces[i].isNULL()) return 0;
        target[i] = faces[i];
    }
    return 1;
}

// Gives null when there is no application object; the callers test the result before they use it.
KVDocument* CurrentDocument() { return g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr; }

// Leaves the manager's reverse flag at 0 on every way out of a creation.
class ReverseFlagReset {
public:
    // The manager is not owned and may be null. Copying is deleted because a temporary copy would
    // clear the flag too early, when the copy is destroyed.
    explicit ReverseFlagReset(CAutomaticRecogMgr* manager) : m_pManager(manager) {}
    ~ReverseFlagReset() {
        if (m_pManager != nullptr) m_pManager->m_bReverseDirection = 0;
    }
    ReverseFlagReset(const ReverseFlagReset&) = delete;
    ReverseFlagReset& operator=(const ReverseFlagReset&) = delete;

private:
    CAutomaticRecogMgr* m_pManager;
};

}  // namespace

// ---- CIfrFaceExtrudeFeature ----------------------------------------------------------------------

CIfrFaceExtrudeFeature::~CIfrFaceExtrudeFeature() {
    delete[] m_pProfileFaces;
    delete[] m_pEndFaces;
    m_pProfileFaces = nullptr;
    m_pEndFaces = nullptr;
    // The description owns its sketch and both face arrays. The arrays come from new[] and need
    // delete[], while the sketch is a single object.
    delete m_pOwnSketch;
    m_pOwnSketch = nullptr;
}

int CIfrFaceExtrudeFeature::GetStartFace(MOD_FACE& face) {
    face = m_ProfileFace;
    return 1;
}

int CIfrFaceExtrudeFeature::GetEndFace(MOD_FACE& face) {
    face = m_EndFace;
    return 1;
}

int CIfrFaceExtrudeFeature::SetExtrudeDepth(double depth) {
    // A negative depth is refused and the earlier depth stays; 0.0 is accepted.
    if (depth < 0.0) return 0;
    m_dDepth = depth;
    return 1;
}

int CIfrFaceExtrudeFeature::SetProfileFace(MOD_FACE face) {
    m_ProfileFace = face;
    return 1;
}

int CIfrFaceExtrudeFeature::AllocProfileFaces(MOD_FACE* const& faces) {
    // The array is sized by m_nProfileCount, so the count has to be set before this call, and
    // faces must hold at least that many entries.
    return CopyFaceArray(faces, m_nProfileCount, m_pProfileFaces);
}

int CIfrFaceExtrudeFeature::AllocEndFaces(MOD_FACE* const& faces) {
    return CopyFaceArray(faces, m_nProfileCount, m_pEndFaces);
}

int CIfrFaceExtrudeFeature::GetProfileFaces(MOD_FACE*& faces) {
    // Hands out the description's own array, not a copy. The caller must not delete it, and the
    // pointer goes stale with the next AllocProfileFaces or with the description.
    if (m_pProfileFaces == nullptr) return 0;
    faces = m_pProfileFaces;
    return 1;
}

int CIfrFaceExtrudeFeature::GetEndFaces(MOD_FACE*& faces) {
    if (m_pEndFaces == nullptr) return 0;
    faces = m_pEndFaces;
    return 1;
}

int CIfrFaceExtrudeFeature::SetDraftFlag(int draftFlag) {
    m_bDraft = draftFlag;
    return 1;
}

int CIfrFaceExtrudeFeature::GetDraftFlag(int& draftFlag) {
    draftFlag = m_bDraft;
    return 1;
}

int CIfrFaceExtrudeFeature::SetFaceAngle(double faceAngle) {
    m_dFaceAngle = faceAngle;
    return 1;
}

int CIfrFaceExtrudeFeature::GetFaceAngle(double& faceAngle) {
    faceAngle = m_dFaceAngle;
    return 1;
}

int CIfrFaceExtrudeFeature::GetDepth(double& depth) {
    depth = m_dDepth;
    return 1;
}

int CIfrFaceExtrudeFeature::SetUpToVertex(int upToVertex) {
    m_bUpToVertex = upToVertex;
    // The flag and the end condition are set together: 1 gives end condition 2 (kUpToVertex), any
    // other value gives 0. This overwrites an end condition stored earlier, including
    // kUpToSurface.
    m_iEndCondition = upToVertex == 1 ? 2 : 0;
    return 1;
}

int CIfrFaceExtrudeFeature::GetUpToVertex(int& upToVertex) {
    upToVertex = m_bUpToVertex;
    return 1;
}

int CIfrFaceExtrudeFeature::SetUpToFace(MOD_FACE face) {
    m_UpToFace = face;
    return 1;
}

int CIfrFaceExtrudeFeature::GetUpToFace(MOD_FACE& face) {
    face = m_UpToFace;
    return 1;
}

int CIfrFaceExtrudeFeature::SetFeatureBody(MOD_BODY body) {
    m_FeatureBody = body;
    return 1;
}

int CIfrFaceExtrudeFeature::GetFeatureBody(MOD_BODY& body) {
    body = m_FeatureBody;
    return 1;
}

int CIfrFaceExtrudeFeature::SetEndFace(MOD_FACE face) {
    m_EndFace = face;
    return 1;
}

int CIfrFaceExtrudeFeature::SetOwnSketch(CSketch* sketch) {
    // The description takes the sketch over. Passing the sketch it already holds must not delete
    // it, or the member would be left pointing at a destroyed object.
    if (sketch != m_pOwnSketch) delete m_pOwnSketch;
    m_pOwnSketch = sketch;
    return 1;
}

int CIfrFaceExtrudeFeature::SetOwnSketchFlag(int ignored) {
    m_bOwnSketch = 1;
    return 1;
}

void CIfrFaceExtrudeFeature::CopyDescriptionTo(CIfrFaceExtrudeFeature& copy) {
    copy.m_ProfileFace = m_ProfileFace;
    copy.m_bDraft = m_bDraft;
    copy.m_dFaceAngle = m_dFaceAngle;
    copy.m_dDepth = m_dDepth;
    copy.m_bUpToVertex = m_bUpToVertex;
    copy.m_UpToFace = m_UpToFace;
    copy.m_FeatureBody = m_FeatureBody;
    copy.m_EndFace = m_EndFace;
    copy.m_bMultiProfile = m_bMultiProfile;
    copy.m_nProfileCount = m_nProfileCount;
    // The count was copied above because the Alloc calls size their arrays by the copy's own
    // count. The copy gets arrays of its own, so each destructor deletes a different one. End
    // faces are left out for an up-to-vertex extrude.
    if (m_bMultiProfile == 1 && m_nProfileCount > 1) {
        if (m_pProfileFaces != nullptr) copy.AllocProfileFaces(m_pProfileFaces);
        if (m_bUpToVertex == 0 && m_pEndFaces != nullptr) copy.AllocEndFaces(m_pEndFaces);
    }
}

int CIfrFaceExtrudeFeature::ExchangeOpposedFaces() {
    FRPosition profilePoint;
    FRPosition endPoint;
    FRUnitVector profileNormal;
    FRUnitVector endNormal;
    // Both faces must be planar, as the test below needs a normal from each.
    if (m_ProfileFace.get_analytic_plane_params(profilePoint, profileNormal) == 0 ||
        m_EndFace.get_analytic_plane_params(endPoint, endNormal) == 0)
        return 0;
    // The planes must face opposite ways: normals (0,0,1) and (0,0,-1) give a product of -1, and
    // adding 1 gives 0, which passes. Perpendicular planes give 1 and are refused.
    if (!(std::fabs((profileNormal % endNormal) + 1.0) < 1e-6)) return 0;
    // The draft is worked out with the faces already in their new roles, end face first, but
    // before the swap. When it fails, both faces are still where they were.
    if (m_bDraft == 1 && GetExtrudeDraftFromEndFaces(m_EndFace, m_ProfileFace, m_bDraft, m_dFaceAngle) == 0) return 0;
    std::swap(m_ProfileFace, m_EndFace);
    return 1;
}

// Makes what has to exist in the host before the profile is drawn. The result has three values: 1
// when a reference or the own sketch is ready, 0 when a step failed, and -1 when this extrude
// needs neither. Callers must therefore test for 0 and not treat the result as true or false.
int CIfrFaceExtrudeFeature::PrepareReferenceOrOwnSketch(KVDocument* document, CAutomaticRecogMgr* manager,
                                                    CComPtr<IFeature>& reference) {
    if (m_iEndCondition == kUpToSurface) {
        // The reference for an up-to-surface extrude: a plane on a planar end face, else a surface.
        if (m_EndFace.isNULL()) return 0;
        IFeature* made = nullptr;
        const int done = IsPlanarFace(m_EndFace) ? manager->CreateReferencePlane(m_EndFace, made)
                                                 : manager->CreateReferenceSurface(m_EndFace, 0, made);
        // Attach takes over the reference that the manager handed out without adding another, so
        // the smart pointer releases it once, also on the failing way out.
        reference.Attach(made);
        return done == 1 && reference ? 1 : 0;
    }
    if (m_bOwnSketch != 1) return -1;
    if (m_ProfileFace.isNULL() || m_EndFace.isNULL()) return 0;
    if (m_pOwnSketch == nullptr || m_pOwnSketch->CreateInModeller() != 1) return 0;
    // The own sketch is selected by its host name in the active document, then the face at the
    // up-to point is added.
    CString name;
    CString typeName;
    // The name is read straight after the sketch was created, while it is still the newest
    // feature. A feature made in between would be selected in its place.
    document->GetLastFeatureName(name, typeName);
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    CComPtr<IModelDoc> active;
    if (host != nullptr && host->GetActiveDocument(&active) == S_OK && active) {
        VARIANT_BOOL selected = VARIANT_FALSE;
        active->SelectByID(CComBSTR(name.GetString()), CComBSTR(L"SKETCH"), 0.0, 0.0, 0.0, VARIANT_FALSE, 0,
                           &selected);
    }
    if (manager->SelectFaceAtPosition(m_UpToPoint, 1) == 0) return 0;
    // The flag is written in both cases, so a value left from earlier cannot turn this extrude
    // round. The caller's ReverseFlagReset puts it back to 0 when the creation ends.
    manager->m_bReverseDirection = m_bOwnSketchReverse == 1 ? 1 : 0;
    return 1;
}

// Draws the profile in two attempts: the normal sketch first, then the alternate way if the
// manager does not report 1. secondUsed tells the caller that the alternate way was taken, which
// the boss needs to know for its direction. It is meaningful only when the result is 1.
int CIfrFaceExtrudeFeature::DrawProfileSketch(CAutomaticRecogMgr* manager, int reverseArcs, bool& secondUsed) {
    secondUsed = false;
    // A multi-profile description with a single face is drawn like a plain one, from m_ProfileFace
    // and without the face array.
    if (m_bMultiProfile == 0 || m_nProfileCount <= 1) {
        if (manager->CreateSketchOnFace(m_ProfileFace, reverseArcs) == 1) return 1;
        if (manager->CreateSketchOnFaceAlternate(m_ProfileFace, 0) != 1) return 0;
    } else {
        if (m_pProfileFaces == nullptr) return 0;
        if (manager->CreateSketchOnFaces(m_nProfileCount, m_pProfileFaces, reverseArcs) == 1) return 1;
        if (manager->CreateSketchOnFacesPlane(m_nProfileCount, m_pProfileFaces, 0) != 1) return 0;
    }
    secondUsed = true;
    return 1;
}

int CIfrFaceExtrudeFeature::SelectReferenceForEnd(CAutomaticRecogMgr* manager, CComPtr<IFeature>& reference) {
    // Other end conditions need no reference, and 1 lets the creation go on. The planar test has
    // to be the same as in PrepareReferenceOrOwnSketch, because it decides whether the feature
    // made there was a plane or a surface.
    if (m_iEndCondition != kUpToSurface) return 1;
    IFeature* raw = reference.p;
    return IsPlanarFace(m_EndFace) ? manager->SelectReferencePlane(raw) : manager->SelectReferenceSurface(raw);
}

// ---- CIfrBossExtrudeFeature ------------------------------------------------------------------

CIfrBossExtrudeFeature::CIfrBossExtrudeFeature() { SetType(KVFeatureBossExtrude); }

CIfrBossExtrudeFeature::~CIfrBossExtrudeFeature() = default;

int CIfrBossExtrudeFeature::Clone(CIfrFeature*& clone) {
    auto* copy = new CIfrBossExtrudeFeature;
    CopyDescriptionTo(*copy);
    clone = copy;
    return 1;
}

int CIfrBossExtrudeFeature::CreateInModeller() {
    KVDocument* document = CurrentDocument();
    if (document == nullptr) return 0;
    CAutomaticRecogMgr* manager = document->GetRefPlaneMgr();
    // Declared before the first step that can set the reverse flag, so each later return clears
    // it. On the last return the flag is still in force during CreateBossExtrude, as the
    // destructor runs after that call.
    ReverseFlagReset reset(manager);
    CComPtr<IFeature> reference;
    // Only 0 ends the creation; both 1 and -1 go on.
    if (PrepareReferenceOrOwnSketch(document, manager, reference) == 0) return 0;
    if (m_bOwnSketch == 0) {
        bool secondUsed = false;
        if (DrawProfileSketch(manager, 1, secondUsed) == 0) return 0;
        // A sketch made the alternate way needs the extrusion reversed to add material on the same
        // side. The manager's flag carries this to CreateBossExtrude.
        if (secondUsed) manager->m_bReverseDirection = 1;
    }
    if (SelectReferenceForEnd(manager, reference) == 0) return 0;
    // The stored end condition stays as it is: a later creation takes the same path.
    int endCondition = m_iEndCondition;
    if (endCondition == kUpToVertex && m_UpToFace.notNULL()) {
        // The face alone makes the selection: the host takes the profile from the sketch still
        // being edited.
        if (manager->SelectFaceAtPosition(m_UpToPoint, 0) == 0) return 0;
        endCondition = kUpToSurface;
    }
    return manager->CreateBossExtrude(endCondition, m_dDepth, m_bDraft, m_dFaceAngle, m_bOwnSketch);
}

int CIfrBossExtrudeFeature::SwapStartAndEndFaces() {
    // An up-to-vertex boss ends at a vertex or face that belongs to its present direction, so its
    // faces are not exchanged.
    if (m_bUpToVertex == 1) return 0;
    return ExchangeOpposedFaces();
}

// ---- CIfrCutExtrudeFeature -------------------------------------------------------------------

CIfrCutExtrudeFeature::CIfrCutExtrudeFeature() = default;

CIfrCutExtrudeFeature::~CIfrCutExtrudeFeature() = default;

int CIfrCutExtrudeFeature::Clone(CIfrFeature*& clone) {
    auto* copy = new CIfrCutExtrudeFeature;
    CopyDescriptionTo(*copy);
    clone = copy;
    return 1;
}

int CIfrCutExtrudeFeature::CreateInModeller() {
    KVDocument* document = CurrentDocument();
    if (document == nullptr) return 0;
    CAutomaticRecogMgr* manager = document->GetRefPlaneMgr();
    ReverseFlagReset reset(manager);
    CComPtr<IFeature> reference;
    const int prepared = PrepareReferenceOrOwnSketch(document, manager, reference);
    if (prepared == 0) return 0;
    // The end condition is worked out again only when nothing was prepared (-1); an up-to-surface
    // end or an own sketch keeps the stored one. It has to happen before the cut exists, because
    // it probes the body as it stands now.
    const bool reevaluated = prepared == -1 && ReevaluateEndCondition() == 1;
    if (m_bOwnSketch == 0) {
        bool secondUsed = false;
        // The cut draws with reverseArcs 0 where the boss uses 1, and it does not act on
        // secondUsed.
        if (DrawProfileSketch(manager, 0, secondUsed) == 0) return 0;
    }
    // A re-evaluated end condition is 0, 1 or 2, never kUpToSurface, so this call then selects
    // nothing.
    if (SelectReferenceForEnd(manager, reference) == 0) return 0;
    return manager->CreateCutExtrude(m_iEndCondition, m_dDepth, m_bDraft, m_dFaceAngle,
                                     reevaluated ? &m_iSecondEndCondition : nullptr, m_bOwnSketch);
}

// Chooses the cut's end condition by probing the host body at the candidate end faces. 1 means
// that m_iEndCondition and m_iSecondEndCondition were set; 0 means that the case does not qualify
// and the stored end condition stays. Unlike the boss, which works on a local copy, this
// overwrites the member.
int CIfrCutExtrudeFeature::ReevaluateEndCondition() {
    KVDocument* document = CurrentDocument();
    if (document == nullptr) return 0;
    IPartDoc* part = document->GetPartDoc();
    CComPtr<IBody2> hostBody;
    if (part == nullptr || part->GetBody(&hostBody) != S_OK || !hostBody || document->GetModelDoc() == nullptr ||
        m_UpToFace.notNULL())
        return 0;
    // A cut with a face angle keeps its stored end condition.
    if (!(std::fabs(m_dFaceAngle) < FR_RESABS)) return 0;
    const MOD_BODY body(hostBody.p);

    std::vector<MOD_FACE> candidates;
    FRUnitVector reference;
    if (m_bFixedDepth != 0) {
        // The point lies one depth from the profile face along the end face's normal. From z = 0
        // with normal (0,0,-1) and depth 0.02 it is at z = -0.02. The body face found there counts
        // only if it lies within FR_RESABS of that point.
        const FRPosition p = m_ProfileFace.getPointOnFace() + FRVector(m_EndFace.planar_normal()) * m_dDepth;
        FRPosition closest;
        MOD_FACE face;
        if (body.GetClosestPoint(p, closest, face) != 0 && std::fabs(closest.distance(p)) < FR_RESABS && face.notNULL())
            candidates.push_back(face);
    } else if (m_bMultiProfile != 0 && m_nProfileCount > 1) {
        if (m_pProfileFaces == nullptr) return 0;
        for (int i = 0; i < m_CombinedEndFaces.num_ents(); ++i) candidates.emplace_back(m_CombinedEndFaces[i]);
        reference = m_pProfileFaces[0].planar_normal();
    } else {
        if (m_EndFace == m_ProfileFace) return 0;
        candidates.push_back(m_EndFace);
    }
    if (candidates.empty()) return 0;

    // state gathers the verdict over the candidates: -1 nothing decided, 1 no material beyond the
    // faces so far, 2 material beyond at least one. Faces without and then with material go -1, 1,
    // 2; in the opposite order the state stays 2.
    int state = -1;
    for (const MOD_FACE& candidate : candidates) {
        if (candidate.isNULL() || !IsPlanarFace(candidate)) return 0;
        if (m_bMultiProfile == 1 || m_nProfileCount > 1) {
            const double dot = candidate.planar_normal() % reference;
            // An end face whose normal points the same way as the first profile face's has no say
            // in the verdict.
            if (dot > 1.0 - FR_RESABS && dot < 1.0 + FR_RESABS) continue;
        }
        const FRPosition q = candidate.get_point_on_face();
        FRPosition closest;
        MOD_FACE face;
        const int found = body.GetClosestPoint(q, closest, face);
        m_bUpToVertex = 0;
        // The candidate's point is no longer on the host body, so there is nothing there to end
        // the cut at. It falls back to end condition 0, and the remaining candidates are not
        // looked at.
        if (!(std::fabs(closest.distance(q)) < FR_KERN_RESABS) || found == 0 || face.isNULL()) {
            m_iEndCondition = 0;
            m_iSecondEndCondition = 0;
            return 1;
        }
        if (FaceHasMaterialBeyond(candidate) == 1) {
            if (state == -1 || state == 1) state = 2;
            // A fixed-depth cut with material beyond its end goes back to 0 and keeps its depth.
            if (m_bFixedDepth != 0 && state == 2) state = 0;
        } else if (state == -1) {
            state = 1;
        }
    }
    // If each candidate was skipped, state is still -1 and the end condition becomes 2.
    m_iEndCondition = state == -1 ? 2 : state;
    m_iSecondEndCondition = 0;
    return 1;
}

// Shoots rays from the face along its normal and compares the number of hits with the number of
// rays. The face must be planar, since one normal serves all the rays; ReevaluateEndCondition
// tests that first.
int CIfrCutExtrudeFeature::FaceHasMaterialBeyond(const MOD_FACE& face) {
    KVDocument* document = CurrentDocument();
    if (document == nullptr) return 0;
    IPartDoc* part = document->GetPartDoc();
    CComPtr<IBody2> hostBody;
    IModelDoc* model = document->GetModelDoc();
    if (part == nullptr || part->GetBody(&hostBody) != S_OK || !hostBody || model == nullptr) return 0;
    const FRUnitVector n = face.planar_normal();
    const FRPosition p0 = face.getPointOnFace();
    std::vector<double> origins;
    std::vector<double> directions;
    auto addRay = [&](const FRPosition& from) {
        origins.insert(origins.end(), {from.x(), from.y(), from.z()});
        directions.insert(directions.end(), {n.x(), n.y(), n.z()});
    };
    double umin = 0.0;
    double umax = 0.0;
    double vmin = 0.0;
    double vmax = 0.0;
    if (face.GetUVBounds(umin, umax, vmin, vmax) != 0) {
        const MOD_SURFACE surface = face.geometry();
        for (int i = 0; i < kRayCount; ++i) {
            // Takes the middle of each of 25 equal steps. For bounds 0 to 1 the values are 0.02,
            // 0.06 and so on up to 0.98. u and v share the index, so the samples run along the
            // diagonal of the parameter box and stay off its borders.
            const double u = umin + (umax - umin) * i / kRayCount + (umax - umin) / (2 * kRayCount);
            const double v = vmin + (vmax - vmin) * i / kRayCount + (vmax - vmin) / (2 * kRayCount);
            FRPosition point;
            const bool onFace = surface.eval_UVparam(FRParPosition(u, v), point) != 0 && face.IsOnFace(point, 0);
            // A sample in a hole or outside the trimmed face is replaced by p0, which keeps the
            // number of rays at 25.
            addRay(onFace ? point : p0);
        }
    } else {
        addRay(p0);
    }
    const LONG rays = static_cast<LONG>(origins.size() / 3);
    CComVariant bodies;
    bodies.vt = VT_ARRAY | VT_DISPATCH;
    bodies.parray = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
    LONG index = 0;
    // For a VT_DISPATCH array SafeArrayPutElement adds its own reference to the body. The
    // CComVariant destroys the array and releases that reference when the method returns.
    SafeArrayPutElement(bodies.parray, &index, static_cast<IDispatch*>(hostBody.p));
    LONG hits = 0;
    model->IntersectRays(bodies, 1, origins.data(), directions.data(), rays, 2, 0.0, 0.0, &hits);
    // One hit per ray is not enough: with 25 rays the result is 1 from 26 hits on.
    return hits > rays ? 1 : 0;
}

int CIfrCutExtrudeFeature::SwapStartAndEndFaces() { return ExchangeOpposedFaces(); }

// ---- CIfrExtrudeFeature and its kinds ---------------------------------------------------------

CIfrExtrudeFeature::CIfrExtrudeFeature(CSketch* sketch, const double& depth, const double& draftAngle,
                                       const FRUnitVector& direction)
    : m_dDepth(depth), m_dDraftAngle(draftAngle), m_pProfileSketch(sketch), m_ExtrudeDirection(direction) {}

CIfrExtrudeFeature::~CIfrExtrudeFeature() {
    // The description owns the sketch it was constructed with, so the caller must not delete it.
    delete m_pProfileSketch;
    m_pProfileSketch = nullptr;
}

int CIfrExtrudeFeature::CreateAndSelectSketch() {
    if (m_pProfileSketch == nullptr || m_pProfileSketch->CreateInModeller() == 0) return 0;
    return m_pProfileSketch->Select();
}

int CIfrExtrudeFeature::GetSketchDirectionFlag(short& flag) {
    if (m_pProfileSketch == nullptr) return 0;
    // The host reverses from its sketch's z axis, which runs against the sketch normal on the
    // plane the sketch was created on.
    const FRUnitVector axis =
        m_pProfileSketch->IsCreated() != 0 ? HostSketchAxis(*m_pProfileSketch) : -m_pProfileSketch->GetNormal();
    // Both directions are unit vectors, so the product is 1 when they agree and -1 when they are
    // opposed. Direction (0,0,1) against axis (0,0,-1) gives -1 and flag 1. At an angle in
    // between, flag keeps the caller's value, so it must be set before the call.
    const double d = m_ExtrudeDirection % axis;
    if (1.0 - FR_RESABS < d && d < 1.0 + FR_RESABS) {
        flag = 0;
    } else if (-1.0 - FR_RESABS < d && d < -1.0 + FR_RESABS) {
        flag = 1;
    }
    return 1;
}

int CIfrExtrudeFeature::CreateExtrusion(int boss) {
    KVDocument* document = CurrentDocument();
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    if (document == nullptr || host == nullptr || m_pProfileSketch == nullptr) return 0;
    CComPtr<IModelDoc> active;
    if (host->GetActiveDocument(&active) != S_OK || !active) return 0;
    CComPtr<IFeatureManager> features;
    if (active->GetFeatureManager(&features) != S_OK || !features) return 0;
    // The length is taken before the sketch is drawn, so that trimming back to it removes the
    // sketch as well as anything made after it.
    const long historyBefore = HostHistoryLength(active);
    if (CreateAndSelectSketch() == 0) {
        TrimHostHistory(active, historyBefore);
        return 0;
    }
    // 0 is the value that stays when the boss direction is not parallel to the sketch axis. The
    // sketch has to be created by now, since GetSketchDirectionFlag then reads the axis from the
    // host.
    short directionFlag = 0;
    if (boss == 1) {
        GetSketchDirectionFlag(directionFlag);
    } else {
        directionFlag = m_pProfileSketch->GetSideFlag() != 0 ? 1 : 0;
    }
    // The host takes the sign and the size of the draft apart: -0.1 becomes outward 1 with draft
    // 0.1, while 0.1 becomes outward 0 with the same draft.
    const SHORT outward = m_dDraftAngle < 0.0 ? 1 : 0;
    const double draft = std::fabs(m_dDraftAngle);
    // Walls along the direction are no draft of nought degrees.
    const SHORT drafted = draft > 0.0 ? 1 : 0;
    CComPtr<IFeature> made;
    HRESULT status = S_FALSE;
    if (boss == 1) {
        status = features->CreateBossExtrusion(1, 0, directionFlag, 0, 0, m_dDepth, 0.0, drafted, 0, outward, 0, draft, 0.0,
                                               0, 0, 0, 0, 1, 1, 1, &made);
    } else {
        status = features->CreateCutExtrusion(1, 0, directionFlag, 0, 0, m_dDepth, 0.0, drafted, 0, outward, 0, draft, 0.0,
                                              0, 0, 0, 0, 0, 1, 1, &made);
    }
    // S_FALSE counts as a success code for the SUCCEEDED macro, so the test is against S_OK, and a
    // feature must have come back as well.
    if (status != S_OK || !made) {
        // The sketch drawn for the refused extrusion goes again, and the description is not
        // named after it.
        TrimHostHistory(active, historyBefore);
        return 0;
    }
    document->SetCurrentFeatureName();
    return 1;
}

CIfrBossExtrudeFeature2::CIfrBossExtrudeFeature2(CSketch* sketch, const double& depth, const double& draftAngle,
                                                 const FRUnitVector& direction)
    : CIfrExtrudeFeature(sketch, depth, draftAngle, direction) {}

CIfrBossExtrudeFeature2::~CIfrBossExtrudeFeature2() = default;

int CIfrBossExtrudeFeature2::CreateInModeller() { return CreateExtrusion(1); }

CIfrCutExtrudeFeature2::CIfrCutExtrudeFeature2(CSketch* sketch, const double& depth, const double& draftAngle,
                                               const FRUnitVector& direction)
    : CIfrExtrudeFeature(sketch, depth, draftAngle, direction) {}

CIfrCutExtrudeFeature2::~CIfrCutExtrudeFeature2() = default;

int CIfrCutExtrudeFeature2::CreateInModeller() { return CreateExtrusion(0); }
