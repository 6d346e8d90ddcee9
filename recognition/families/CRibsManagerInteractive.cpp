// CRibsManager: interactive rib and rib-network recognition on a marked copy of a body, their
// re-recognition from the faces of a body, and the faces to highlight.
#include "recognition/families/CRibsManager.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "feature_tree/CPFTreeMgr.h"
#include "features/CIfrRibFeature.h"
#include "features/CSketch.h"
#include "features/CSketchEntity.h"
#include "geometry/FRConstants.h"
#include "modeler/AttributeMarkers.h"
#include "modeler/KVAttributes.h"
#include "modeler/PartLinks.h"
#include "platform/engine/RfrRibs.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_CURVE.h"
#include "platform/modeler/MOD_ENT.h"
#include "platform/modeler/MOD_SURFACE.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/families/RibFeatureData.h"
#include "ui/CPropertyPageDialog.h"

namespace {

// A right angle, the mark against which RecognizeAsRibNWInteractive compares the edge angle of a
// network's top face to set the side flag.
constexpr double kHalfPi = 1.5707963267949;
// RecognizeAsRibInteractive writes these two limits into the members on each call, so thickness or
// draft limits held there before do not carry over. The draft limit is a quarter of pi.
constexpr double kInteractiveMaxThickness = 10.0;
constexpr double kInteractiveMaxDraft = 0.78539816339745;

/// The body of the active document's parallel feature tree; null without one.
MOD_BODY TreeBody() {
    // Each step allows for the one before to be missing: without a document the tree stays null,
    // and without a tree the body is returned as constructed, which MapToTreeBody tests with
    // isNULL.
    KVDocument* document = GetActiveKVDocument();
    CPFTreeMgr* tree = nullptr;
    if (document != nullptr) document->GetParallelFeatureTreeMgr(tree);
    MOD_BODY body;
    if (tree != nullptr) tree->GetBody(body);
    return body;
}

/// Appends each face's counterpart on the tree body (by the source its part link names).
int MapToTreeBody(const MODENT_LIST& faces, MODENT_LIST& out) {
    // The result is the total in out, including what the caller had put there, so without a tree
    // body it is simply the old count.
    const MOD_BODY tree = TreeBody();
    if (tree.isNULL()) return out.num_ents();
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE source = GetPartLinkFace(MOD_FACE(faces[i]));
        // A face without a source, or whose source has no counterpart on the tree body, is passed
        // over, so out can grow by fewer entries than faces holds.
        const MOD_FACE onTree = source.isNULL() ? MOD_FACE() : FindBodyFaceLinkedTo(tree, source);
        if (onTree.notNULL()) out.push(onTree);
    }
    return out.num_ents();
}

void AddAll(AFRList<IFace*>& from, MODENT_LIST& to) {
    for (int i = 0; i < from.num_entry(); ++i) to.add(MOD_FACE(from[i]));
}

}  // namespace

// Only the passed controls are written; the members of the manager stay as they are. The caller
// therefore sets the members first and hands them in, which keeps the two in step.
int CRibsManager::SetRibControls(const double& maxThickness, const double& maxDraft,
                                 const unsigned char& endFacesWithInternalLoops, const unsigned char& asymmetricSides,
                                 FRRibControls& controls) {
    controls.SetMaxAllowedRibThickness(maxThickness);
    controls.SetMaxAllowedDraftAngle(maxDraft);
    controls.SetConsiderEndFacesWithInternalLoops(endFacesWithInternalLoops);
    controls.SetAllowAsymmetricSides(asymmetricSides);
    return 1;
}

// The member queue is emptied and refilled from ribs, so anything queued earlier is dropped, and
// the engine works on the queue rather than on ribs. The answer is the flag of the first entry
// alone, even when several ribs were passed.
int CRibsManager::SuppressRib(IBody*& body, AFRList<FRRibFeature*>& ribs) {
    m_RibsToSuppress.clear();
    for (int i = 0; i < ribs.num_entry(); ++i) m_RibsToSuppress.add(ribs[i]);
    const FROutcome outcome = RfrSuppressRibs(body, m_RibsToSuppress, nullptr);
    // The size is tested after the engine call and before entry 0 is read, which also covers an
    // empty ribs list.
    if (!outcome.ok() || m_RibsToSuppress.num_entry() == 0) return 0;
    return m_RibsToSuppress[0]->IsSuppressed();
}

// The result is the shell faces and end faces less the shared ones. The shared faces must be
// removed before the mapping, because they are faces of the rib's own body while out receives
// faces of the tree body.
int CRibsManager::GetRibFacesForHiliting(FRRibFeature* rib, MODENT_LIST& out) {
    if (rib == nullptr) return out.num_ents();
    MODENT_LIST faces;
    AddAll(rib->GetRibShellFaces(), faces);
    AddAll(rib->GetRibEndFaces(), faces);
    AFRList<IFace*>& shared = rib->GetRibSharedFaces();
    for (int i = 0; i < shared.num_entry(); ++i) faces.remove(MOD_FACE(shared[i]));
    return MapToTreeBody(faces, out);
}

// Only the first local rib is used: it is validated, its data is read, it is suppressed, and then
// the description is built from the reference index and the queued rib. A null result can also
// come after the suppression, so highlight, featureSolid and the body may have changed by then.
CIfrRibFeature* CRibsManager::RecognizeAsRibInteractive(IBody*& body, AFRList<IFace*>& faces, MODENT_LIST& highlight,
                                                        MOD_BODY& featureSolid) {
    m_dMaxRibThickness = kInteractiveMaxThickness;
    m_dMaxDraftAngle = kInteractiveMaxDraft;
    m_bEndFacesWithInternalLoops = 1;
    m_bAllowAsymmetricSides = 1;
    FRRibControls controls;
    SetRibControls(m_dMaxRibThickness, m_dMaxDraftAngle, m_bEndFacesWithInternalLoops, m_bAllowAsymmetricSides,
                   controls);
    controls.SetComputeMaxThicknessFlag(0);
    AFRList<FRRibFeature*> local;
    RfrRecognizeRibsLocal(body, faces, local, controls);
    // Until the handover to m_LocalRibs at the end, local is what the ribs are released through,
    // so each early exit has to pass through here.
    auto fail = [&]() -> CIfrRibFeature* {
        // The queue may refer to the local ribs: it is emptied with them.
        for (int i = 0; i < local.num_entry(); ++i)
            if (m_RibsToSuppress.find(local[i]) != 0) m_RibsToSuppress.clear();
        RfrCleanupList(local);
        return nullptr;
    };
    if (local.num_entry() == 0) return fail();
    FRRibFeature* rib = local[0];
    // Both checks come before SuppressRib, so a rib rejected here is not taken off the body. The
    // second one ties the rib to the request: each of the given faces has to belong to it.
    if (ValidateRibFeatureForProtrusionFaces(rib) == 0) return fail();
    if (ValidateRibFeature(rib, faces) == 0) return fail();
    rib->SetSuppressFlag(1);
    MOD_BODY ribBody;
    MOD_FACE profileFace;
    double thickness = -1.0;
    double draft = -1.0;
    int side = 0;
    int id = -1;
    FRUnitVector direction;
    MODENT_LIST ribFaces;
    int separate = 0;
    if (GetRibFeatureData(rib, ribBody, profileFace, thickness, draft, side, id, direction, ribFaces, separate) == 0)
        return fail();
    // The faces are collected while the rib still stands on the body, since the next step takes it
    // off.
    GetRibFacesForHiliting(rib, highlight);
    if (SuppressRib(body, local) == 0) return fail();
    featureSolid = rib->GetFeatureSolid();
    long reference = 0;
    const unsigned char separateFlag = static_cast<unsigned char>(separate);
    if (GetRibReferenceIndex(rib, reference, separateFlag, side) == 0) return fail();
    // The thickness is read again because GetRibReferenceIndex may have corrected it; the value
    // from GetRibFeatureData is replaced.
    thickness = rib->GetRibParam().GetRibThickness(nullptr, nullptr);
    auto* description = new CIfrRibFeature(ribBody, profileFace, thickness, draft, side, id, MODENT_LIST(), direction,
                                           MODENT_LIST(), separate, reference);
    description->SetFeatureBody(featureSolid);
    FRRibFeature* queued = nullptr;
    // The queued rib is found by its feature id and the first match ends the search. Without a
    // match queued stays null, and the description is discarded below.
    for (int i = 0; i < m_RibsToSuppress.num_entry() && queued == nullptr; ++i)
        if (m_RibsToSuppress[i]->GetRibFeatureID() == id) queued = m_RibsToSuppress[i];
    MOD_FACE face;
    MODENT_LIST profileCoedges;
    MODENT_LIST openCoedges;
    int closed = 0;
    // The order of the tests matters: the profile is read only from a queued rib that exists and
    // is suppressed.
    const bool usable = queued != nullptr && queued->IsSuppressed() == 1 &&
                        GetRibProfileFaceAndCoedges(queued, face, profileCoedges, openCoedges) == 1;
    if (usable) CheckProfileEdgesConnected(profileCoedges, closed);
    // A profile that closes on itself is refused just like an unreadable one. Nothing owns the
    // description yet, so it is deleted here before the ribs are released.
    if (!usable || closed == 1) {
        delete description;
        return fail();
    }
    // This replaces the profile face given to the constructor with the one read from the
    // suppressed rib.
    description->SetProfileFace(face);
    description->SetProfileCoedges(profileCoedges);
    description->SetOpenCoedges(openCoedges);
    // The local ribs stay while the queue refers to them; those of the recognition before go.
    RfrCleanupList(m_LocalRibs);
    m_LocalRibs = local;
    // The list is emptied without RfrCleanupList, so the ribs live on through m_LocalRibs.
    local.clear();
    return description;
}

// Marks carry the selection over to the copy: they are set on the faces of the original, travel
// with the copy, and are looked up there. The entries of marked are faces of the returned copy,
// and the topology clean-up acts on the caller's body itself.
MOD_BODY CRibsManager::MarkedCopy(MOD_BODY& body, MODENT_LIST& faces, AFRList<IFace*>& marked) {
    if (body.isNULL() || body.check() != 1 || faces.num_ents() == 0) return {};
    body.RemoveRedundantTopology();
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.isNULL()) continue;
        DefineDelFacesAttribType(face.entity());
        SetDelFacesMark(face);
    }
    MOD_BODY copy = body.copy();
    // The marks come off the original before the copy is tested, so a failed copy leaves none
    // behind on the caller's body.
    ClearDelFacesMarks(body);
    if (copy.isNULL()) return {};
    MODENT_LIST all;
    copy.all_faces(all);
    for (int i = 0; i < all.num_ents(); ++i) {
        const MOD_FACE face(all[i]);
        if (!HasDelFacesMark(face)) continue;
        marked.add(static_cast<IFace*>(face.data()));
        ClearDelFacesMark(face);
    }
    return copy;
}

// The recognition suppresses the rib it finds, so it runs on the marked copy and the rib stays on
// the caller's body. The highlight list is filled but not passed on; the solid becomes the rib
// body of the result.
CIfrFeature* CRibsManager::RerecognizeAsRib(MOD_BODY& body, MODENT_LIST& faces) {
    AFRList<IFace*> marked;
    MOD_BODY copy = MarkedCopy(body, faces, marked);
    if (copy.isNULL()) return nullptr;
    IBody* host = copy.data();
    MODENT_LIST highlight;
    MOD_BODY solid;
    CIfrRibFeature* rib = RecognizeAsRibInteractive(host, marked, highlight, solid);
    if (rib != nullptr) rib->SetRibBody(solid);
    return rib;
}

int CRibsManager::IsNormalToSketchClicked() {
    KVDocument* document = GetActiveKVDocument();
    CInteractiveRecogMgr* interactive = document != nullptr ? document->GetInteractiveRecogMgr() : nullptr;
    CPropertyPageDialog* page = interactive != nullptr ? interactive->GetOldPage() : nullptr;
    return page != nullptr ? page->GetOptions().m_bRibNormalToSketch : 0;
}

// ---- rib networks ------------------------------------------------------------------------------

namespace {

/// The walls of the network drawn into the sketch, on the plane of its reference face.
int BuildRibNetworkSketch(FRRibNetworkFeature* network, CSketch*& sketch) {
    // Each wall gives one sketch entity, and a missing profile or a curve other than a line or
    // circle fails the whole sketch. Entities added before the failure stay in it; the caller's
    // fail lambda deletes the sketch with them.
    AFRList<FRThinWalledFeature*> walls;
    network->GetThinWalledFeatures(walls);
    for (int i = 0; i < walls.num_entry(); ++i) {
        FRThinWalledFeatureProfile* profile = walls[i] != nullptr ? walls[i]->GetProfile() : nullptr;
        if (profile == nullptr) return 0;
        const MOD_CURVE curve(profile->GetCurve());
        const FRPosition start(profile->GetStartPoint()[0], profile->GetStartPoint()[1], profile->GetStartPoint()[2]);
        const FRPosition end(profile->GetEndPoint()[0], profile->GetEndPoint()[1], profile->GetEndPoint()[2]);
        const int type = curve.type();
        if (type == MIL_LINE) {
            // A line whose ends coincide has no direction, so it fails the sketch instead of being
            // skipped.
            if (start == end) return 0;
            sketch->AddEntity(new CSketchLine(start, end, nullptr));
        } else if (type == MIL_CIRCLE) {
            FRPosition mid;
            const double a = curve.GetParam(start);
            const double b = curve.GetParam(end);
            curve.eval_position(0.5 * (a + b), mid);
            FRPosition centre;
            sketch->AddEntity(new CSketchCircle(centre, start, end, mid, nullptr));
        } else {
            return 0;
        }
    }
    const MOD_FACE reference(static_cast<IFace*>(network->GetReferenceFace()));
    if (reference.isNULL() || reference.surf_type() != MIL_PLANE) return 0;
    FRPosition point;
    FRUnitVector normal;
    // The plane takes its point from this call but its normal from planar_normal of the face; the
    // normal filled in here is not used.
    reference.get_analytic_plane_params(point, normal);
    sketch->SetPlane(point, reference.planar_normal());
    return 1;
}

// The ten lists of the network are merged into one set, and each given face must be in it. A null
// face fails the test, while an empty faces list passes.
int ValidateRibNetworkFaces(FRRibNetworkFeature* network, AFRList<IFace*>& faces) {
    if (network == nullptr) return 0;
    MODENT_LIST set;
    for (int k = 0; k < 10; ++k) AddAll(network->List(k), set);
    for (int i = 0; i < faces.num_entry(); ++i)
        if (faces[i] == nullptr || set.find(MOD_FACE(faces[i])) == 0) return 0;
    return 1;
}

int GetRibNetworkFacesForHiliting(FRRibNetworkFeature* network, MODENT_LIST& out) {
    MODENT_LIST faces;
    AddAll(network->GetCreatedFaces(), faces);
    if (network->GetReferenceFace() != nullptr) faces.add(MOD_FACE(static_cast<IFace*>(network->GetReferenceFace())));
    return MapToTreeBody(faces, out);
}

}  // namespace

// Recognition, parameterisation and the sketch all come before the suppression, because they read
// the network as it stands on the body. The feature solid is then found by comparing the body
// before and after.
CIfrRibNetworkFeature* CRibsManager::RecognizeAsRibNWInteractive(IBody*& body, AFRList<IFace*>& faces,
                                                                 MODENT_LIST& highlight, MOD_BODY& featureSolid) {
    FRRibNetworkControls controls;
    controls.SetPerformEndFaceChecks(1);
    controls.SetAllowNonPlanarRibs(1);
    controls.SetAllowAsymmetricSides(1);
    FRRibControls ribControls;
    ribControls.SetComputeMaxThicknessFlag(0);
    controls.SetRibControls(ribControls);
    AFRList<FRRibNetworkFeature*> networks;
    CSketch* sketch = nullptr;
    // The lambda captures sketch by reference, so it deletes nothing while the pointer is null and
    // the sketch once it has been created.
    auto fail = [&]() -> CIfrRibNetworkFeature* {
        delete sketch;
        RfrCleanupList(networks);
        return nullptr;
    };
    if (!RfrRecognizeRibNetworksLocal(body, faces, networks, controls).ok()) return fail();
    // Only an unambiguous result is taken: exactly one network, without side shell faces and with
    // a single top end face.
    if (networks.num_entry() != 1) return fail();
    FRRibNetworkFeature* network = networks[0];
    if (network->GetSideShellFaces().num_entry() != 0) return fail();
    if (network->GetTopEndFaces().num_entry() != 1) return fail();
    int side = 0;
    if (network->GetCreatedFaces().num_entry() > 0) {
        const MOD_FACE top(network->GetTopEndFaces()[0]);
        const MOD_COEDGE shared = top.find_common_coedge(MOD_FACE(network->GetCreatedFaces()[0]));
        // The right angle is the fallback: without a common edge the comparison below fails and
        // the side stays 0. An angle of 1.2 is below about 1.5708 and gives 1, an angle of 1.8
        // gives 0.
        double angle = kHalfPi;
        if (shared.notNULL()) shared.edge_mid_convexity(angle);
        side = angle < kHalfPi - FR_RESABS ? 1 : 0;
    }
    if (!RfrParameterizeRibNetwork(network, FRRibNetworkParameterizationControls()).ok() ||
        network->IsParameterised() == 0)
        return fail();
    const FRRibNetworkParams params = network->GetRibNetworkParams();
    const double* d = params.GetExtrudeDirection();
    const FRUnitVector direction(d[0], d[1], d[2]);
    sketch = new CSketch;
    if (BuildRibNetworkSketch(network, sketch) == 0) return fail();
    GetRibNetworkFacesForHiliting(network, highlight);
    // The membership test runs while the network is still on the body, but its answer is only used
    // after the suppression.
    const int facesBelong = ValidateRibNetworkFaces(network, faces);
    MOD_BODY before = MOD_BODY(body).copy();
    const FROutcome suppressed = RfrSuppressRibNetworks(body, networks, FRRibNetworkSuppressionControls());
    MOD_BODY after = MOD_BODY(body).copy();
    // Subtracting the later copy from the earlier one leaves what the suppression removed: if 100
    // units of volume become 92, before ends up as the solid of 8.
    if (before.isNULL() || after.isNULL() || before.subtract(after) != 1) {
        before.delete_body();
        after.delete_body();
        return fail();
    }
    // From here before is the feature solid, shared with the network and the caller, so only after
    // is deleted.
    network->SetFeatureSolid(before);
    featureSolid = before;
    after.delete_body();
    // The check must follow the suppression, since it is the remaining body that has to be valid.
    const int valid = MOD_BODY(body).check();
    if (!suppressed.ok() || network->IsSuppressed() == 0 || valid != 1 || facesBelong != 1) return fail();
    auto* description = new CIfrRibNetworkFeature;
    description->SetThickness(params.GetThickness());
    description->SetDraftAngle(params.GetDraftAngle());
    description->SetProfileSketch(sketch);
    // The description has the sketch now; clearing the pointer keeps the fail lambda from deleting
    // it as well.
    sketch = nullptr;
    description->SetDirection(direction);
    description->SetSideFlag(side);
    description->SetBody(featureSolid);
    RfrCleanupList(networks);
    return description;
}

CIfrFeature* CRibsManager::RerecognizeAsRibNetwork(MOD_BODY& body, MODENT_LIST& faces) {
    AFRList<IFace*> marked;
    MOD_BODY copy = MarkedCopy(body, faces, marked);
    if (copy.isNULL()) return nullptr;
    IBody* host = copy.data();
    MODENT_LIST highlight;
    MOD_BODY solid;
    CIfrRibNetworkFeature* network = RecognizeAsRibNWInteractive(host, marked, highlight, solid);
    if (network != nullptr) network->SetBody(solid);
    return network;
}
