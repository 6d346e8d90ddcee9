// CRibsManager: the automatic rib stage on both paths, the older path's creation pass, and the
// reference index and validation of engine ribs.
#include "recognition/families/CRibsManager.h"

#include "core/KVStartupGlobals.h"
#include "document/KVDocument.h"
#include "feature_tree/CPFTreeMgr.h"
#include "features/CIfrRibFeature.h"
#include "features/CRibFeature.h"
#include "geometry/FRConstants.h"
#include "modeler/FacePredicates.h"
#include "modeler/PartLinks.h"
#include "platform/engine/RfrRibs.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/families/RibFeatureData.h"
#include "recognition/interactive/CInteractiveFeature.h"

#include <cmath>
#include <vector>

#include "core/KVAPP.h"
#include "recognition/automatic/detail/DocumentAccess.h"
#include "recognition/automatic/detail/ScratchCreation.h"

namespace {

// The angle limits are in radians. The draft limit of 0.5236 is 30 degrees.
constexpr double kFullTurn = 6.2831853071796;
constexpr double kHalfTurn = 3.1415926535898;
constexpr double kAutomaticMaxThickness = 10.0;
constexpr double kAutomaticMaxDraft = 0.5235987755983;

/// The queued rib of the rib id (first match), or null.
FRRibFeature* QueuedRib(AFRList<FRRibFeature*>& queue, int id) {
    // Ids are not assumed unique: the first match in queue order wins, and null slots are skipped.
    for (int i = 0; i < queue.num_entry(); ++i)
        if (queue[i] != nullptr && queue[i]->GetRibFeatureID() == id) return queue[i];
    return nullptr;
}

double Thickness(FRRibFeature* rib) { return rib->GetRibParam().GetRibThickness(nullptr, nullptr); }

/// How far the volume of a rib made again may lie from the body's before it was taken out
/// (relative): the rebuilt part's own tolerance.
constexpr double kMadeAgainTolerance = 1e-6;

/// Whether the host makes the rib's entry again on the body it was taken out of, giving back
/// the volume the body had before; true where no scratch part can be made to tell.
bool MadeAgain(KVDocument* document, KVFeature* entry, const MOD_BODY& body, const MOD_BODY& before) {
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    // Without a document or a host the trial cannot run, and the rib is given the benefit of the
    // doubt.
    if (document == nullptr || host == nullptr) return true;
    std::vector<KVFeature*> failed;
    double rebuilt = 0.0;
    // A false return means the trial itself could not be set up, which counts as a pass. A rib the
    // host fails to build is reported through the failed list instead, and that does reject it.
    if (!automaticdetail::CreateInScratchPart(*document, *host, body, {entry}, failed, rebuilt)) return true;
    const double volume = before.volume();
    // The tolerance scales with the body: at a volume of 2000 the rebuilt volume may differ by at
    // most 0.002.
    return failed.empty() && std::fabs(rebuilt - volume) <= kMadeAgainTolerance * std::fabs(volume);
}

}  // namespace

CRibsManager::CRibsManager(KVDocument* const document) : m_pDocument(document) {}

// The object lists hold plain pointers, so emptying them deletes no rib object. The engine's
// records are released last, after the lists that may point to them have been emptied.
CRibsManager::~CRibsManager() {
    m_SuppressedRibObjects.RemoveAll();
    m_RibObjects.RemoveAll();
    m_RibsToSuppress.clear();
    RfrCleanupList(m_RecognizedRibs);
    RfrCleanupList(m_LocalRibs);
}

int CRibsManager::ReInitRibsManager() {
    m_WorkingBody = MOD_BODY();
    m_UnsuppressedCopy = MOD_BODY();
    m_SuppressedBody = MOD_BODY();
    m_SuppressedRibObjects.RemoveAll();
    m_RibObjects.RemoveAll();
    m_RibsToSuppress.clear();
    // Nothing refers to the engine's records once the stage has filed its ribs: they are
    // released here, not left until the manager goes.
    RfrCleanupList(m_RecognizedRibs);
    m_nRibsCount = 0;
    return 1;
}

int CRibsManager::InitAFRRibs() { return 1; }

int CRibsManager::SetCopyBodyFlag(int flag) {
    m_bCopyBody = flag;
    return 1;
}

// The copy flag is read here, so SetCopyBodyFlag has to come first. Only a flag of 1 gives the
// stage a working body of its own. The second copy is made regardless of the flag and is the
// result handed back when no rib comes off. A null body returns 0 and leaves both members as they
// were.
int CRibsManager::SetBody(const MOD_BODY& body) {
    if (body.isNULL()) return 0;
    m_WorkingBody = m_bCopyBody == 1 ? body.copy() : body;
    m_UnsuppressedCopy = body.copy();
    return m_WorkingBody.notNULL() ? 1 : 0;
}

int CRibsManager::Recognize() {
    FRRibControls controls;
    controls.m_maxThickness = kAutomaticMaxThickness;
    controls.m_maxDraftAngle = kAutomaticMaxDraft;
    controls.m_suppressibleOnly = 1;
    controls.m_endFacesWithInternalLoops = 0;
    controls.SetComputeMaxThicknessFlag(0);
    // With no working body the engine is not called, and the step still reports success with
    // whatever count the list holds.
    if (m_WorkingBody.notNULL()) RfrRecognizeRibs(m_WorkingBody.data(), m_RecognizedRibs, controls);
    m_nRibsCount = m_RecognizedRibs.num_entry();
    return 1;
}

int CRibsManager::GetSuppressedBody(MOD_BODY& body) const {
    body = m_SuppressedBody;
    return 1;
}

// The meaning depends on the step last run: after Recognize it is the number of recognized ribs,
// after Suppress or Suppress2 the number queued for suppression, including ribs that did not come
// off.
int CRibsManager::GetRibsCount(int& count) const {
    count = m_nRibsCount;
    return 1;
}

int CRibsManager::AddRibFeatureForSuppression(FRRibFeature* rib) {
    m_RibsToSuppress.add(rib);
    return 1;
}

// ---- the current path ----------------------------------------------------------------------------

int CRibsManager::ConstructRibsObjects2() {
    CInteractiveRecogMgr* interactive = m_pDocument != nullptr ? m_pDocument->GetInteractiveRecogMgr() : nullptr;
    if (interactive == nullptr) return 0;
    AFRList<FRRibFeature*> queue;
    CObList features;
    // Suppress2 pairs feature k with queued rib k, so the order of both lists has to be kept. The
    // feature list is replaced below, but the queue is only added to here, so it must be empty
    // beforehand, as ReInitRibsManager leaves it.
    interactive->CreateRibFeatureObjects(m_RecognizedRibs, queue, features);
    for (int i = 0; i < queue.num_entry(); ++i) m_RibsToSuppress.add(queue[i]);
    m_RibFeatures.RemoveAll();
    for (POSITION at = features.GetHeadPosition(); at != nullptr;) m_RibFeatures.AddTail(features.GetNext(at));
    return 1;
}

int CRibsManager::Suppress2() {
    m_nRibsCount = m_RibsToSuppress.num_entry();
    if (m_nRibsCount == 0) {
        m_SuppressedBody = m_UnsuppressedCopy;
        return 1;
    }
    // The index advances in the loop header, so a feature skipped by continue still uses up its
    // queue position and the later pairs stay aligned.
    int k = 0;
    for (POSITION at = m_RibFeatures.GetHeadPosition(); at != nullptr; ++k) {
        auto* feature = static_cast<CInteractiveFeature*>(m_RibFeatures.GetNext(at));
        if (feature == nullptr || k >= m_RibsToSuppress.num_entry() || m_WorkingBody.isNULL()) continue;
        auto* description = dynamic_cast<CIfrRibFeature*>(feature->GetFirstFeature());
        if (description == nullptr) continue;
        // The body as it stands before this rib: it is taken back whenever the rib comes off
        // without being filed, so that no volume is lost and the ribs filed before stay off.
        MOD_BODY before = m_WorkingBody.copy();
        const bool filed = SuppressAndFile(feature, description, m_RibsToSuppress[k]);
        // Checked again here because SuppressAndFile can return false for reasons other than a
        // damaged body, and only a damaged body ends the loop.
        const bool broken = m_WorkingBody.isNULL() || m_WorkingBody.check() != 1;
        // A rib the host cannot make again on the body without it stays in the body, where
        // the stages after this one find what else it may be.
        if (filed && !broken && MadeAgain(m_pDocument, feature, m_WorkingBody, before)) {
            // The rib stays off, so the saved body is no longer needed. On the other branch it
            // becomes the working body and must not be deleted.
            before.delete_body();
            continue;
        }
        // The entry has to go before the body is restored, otherwise the document would list a rib
        // whose volume is still in the body.
        if (filed) RemoveFiled(feature, description);
        m_WorkingBody = before;
        // A rib that broke the body ends the suppression: what came off before stays off.
        if (broken) break;
    }
    // Example with three ribs: the first is filed, the second cannot be made again and is put
    // back, the third breaks the body and is put back. The result is then the body without the
    // first rib only. If nothing was filed, the untouched copy is returned.
    m_SuppressedBody = !m_SuppressedRibObjects.IsEmpty() ? m_WorkingBody : m_UnsuppressedCopy;
    // A rib object that was not filed in the document's list belongs to no one else.
    CObList* filedList = m_pDocument != nullptr ? &m_pDocument->GetFeatureList() : nullptr;
    for (POSITION at = m_RibFeatures.GetHeadPosition(); at != nullptr;) {
        CObject* feature = m_RibFeatures.GetNext(at);
        // Features in the document's list now belong to the document. This also frees the ones
        // RemoveFiled took out again, which is why that method does not delete them.
        if (filedList == nullptr || filedList->Find(feature) == nullptr) delete feature;
    }
    m_RibFeatures.RemoveAll();
    return 1;
}

bool CRibsManager::SuppressAndFile(CInteractiveFeature* feature, CIfrRibFeature* description, FRRibFeature* queued) {
    // The list holds a single rib so that the outcome, and the body check after it, can be blamed
    // on that rib alone.
    AFRList<FRRibFeature*> one;
    one.push(queued);
    const FROutcome outcome = RfrSuppressRibs(m_WorkingBody.data(), one, nullptr);
    // From here on a false return may leave the working body already changed; the caller has to
    // restore its saved copy.
    if (!outcome.ok() || m_WorkingBody.check() != 1) return false;
    int id = -1;
    description->GetRibFeatureID(id);
    // The record is looked up by the id in the description, and everything below reads from that
    // record, not from the queued argument.
    FRRibFeature* rib = QueuedRib(m_RibsToSuppress, id);
    if (rib == nullptr) return false;
    feature->SetFeatureSolid(rib->GetFeatureSolid());
    if (rib->IsSuppressed() == 0) return false;
    MOD_FACE profileFace;
    MODENT_LIST profileCoedges;
    MODENT_LIST openCoedges;
    if (GetRibProfileFaceAndCoedges(rib, profileFace, profileCoedges, openCoedges) == 0) return false;
    description->SetProfileFace(profileFace);
    description->SetProfileCoedges(profileCoedges);
    description->SetOpenCoedges(openCoedges);
    // The two lists receive different objects: the description goes here, the feature that holds
    // it goes to the document. RemoveFiled therefore needs both pointers.
    m_SuppressedRibObjects.AddTail(description);
    if (m_pDocument != nullptr) m_pDocument->GetFeatureList().AddTail(feature);
    int separate = 0;
    description->GetReferenceFlag(separate);
    const unsigned char separateFlag = static_cast<unsigned char>(separate);
    int side = description->m_bDraftOutward;
    // A failure here does not undo the filing, unlike in ConstructRibsObjects, where such a rib
    // gets no object. The draft side and thickness then keep their earlier values.
    if (GetRibReferenceIndex(rib, description->m_iReferenceIndex, separateFlag, side) == 1) {
        description->m_bDraftOutward = side;
        // Read only after the call above, which may have written a new thickness into the rib's
        // parameters.
        description->SetThickness(Thickness(rib));
    }
    return true;
}

void CRibsManager::RemoveFiled(CInteractiveFeature* feature, CIfrRibFeature* description) {
    // Only unlinks the pointers. The feature stays in the stage's own list, and the closing loop
    // of Suppress2 deletes it.
    if (POSITION at = m_SuppressedRibObjects.Find(description)) m_SuppressedRibObjects.RemoveAt(at);
    if (m_pDocument == nullptr) return;
    CObList& list = m_pDocument->GetFeatureList();
    if (POSITION at = list.Find(feature)) list.RemoveAt(at);
}

// ---- the older path ------------------------------------------------------------------------------

int CRibsManager::ConstructRibsObjects() {
    m_RibsToSuppress.clear();
    MOD_BODY treeBody;
    CPFTreeMgr* tree = nullptr;
    if (m_pDocument != nullptr) m_pDocument->GetParallelFeatureTreeMgr(tree);
    if (tree != nullptr) tree->GetBody(treeBody);
    MODENT_LIST treeFaces;
    // With no tree or no tree body this list stays empty, and the objects are created without
    // matched faces.
    if (treeBody.notNULL()) treeBody.all_faces(treeFaces);
    for (int i = 0; i < m_RecognizedRibs.num_entry(); ++i) {
        FRRibFeature* rib = m_RecognizedRibs[i];
        MOD_BODY body;
        MOD_FACE profileFace;
        double thickness = -1.0;
        double draft = -1.0;
        int side = 0;
        int id = -1;
        FRUnitVector direction;
        MODENT_LIST faces;
        int separate = 0;
        if (GetRibFeatureData(rib, body, profileFace, thickness, draft, side, id, direction, faces, separate) == 0)
            continue;
        long reference = 0;
        const unsigned char separateFlag = static_cast<unsigned char>(separate);
        // Only a rib that becomes an object is queued: one suppressed without an object would
        // lose its volume.
        if (GetRibReferenceIndex(rib, reference, separateFlag, side) == 0) continue;
        AddRibFeatureForSuppression(rib);
        // Replaces the value from GetRibFeatureData, because GetRibReferenceIndex may have changed
        // the rib's thickness in the meantime.
        thickness = Thickness(rib);
        auto* object = new CRibFeature(body, profileFace, thickness, draft, side, id, MODENT_LIST(), direction,
                                       MODENT_LIST(), separate, static_cast<int>(reference));
        object->SetType(KVFeatureRib);
        MODENT_LIST matched;
        for (int f = 0; f < faces.num_ents(); ++f) {
            // Rib faces and tree faces are not compared directly. Each is traced through its part
            // link, and they match when both lead to the same source face. The first matching tree
            // face is taken; a rib face without a link is left out.
            const MOD_FACE source = GetPartLinkFace(MOD_FACE(faces[f]));
            if (source.isNULL()) continue;
            for (int t = 0; t < treeFaces.num_ents(); ++t) {
                const MOD_FACE treeFace(treeFaces[t]);
                if (GetPartLinkFace(treeFace) == source) {
                    matched.push(treeFace);
                    break;
                }
            }
        }
        object->AddFeatureFaces(matched);
        m_RibObjects.AddTail(object);
    }
    return 1;
}

int CRibsManager::Suppress() {
    m_nRibsCount = m_RibsToSuppress.num_entry();
    if (m_nRibsCount == 0) {
        m_SuppressedBody = m_UnsuppressedCopy;
        return 1;
    }
    IBody2* host = m_WorkingBody.data();
    // Unlike Suppress2, all queued ribs go to the engine in one call. The outcome is not read
    // here; each rib's own suppressed flag decides below.
    RfrSuppressRibs(host, m_RibsToSuppress, nullptr);
    for (POSITION at = m_RibObjects.GetHeadPosition(); at != nullptr;) {
        auto* object = static_cast<CRibFeature*>(m_RibObjects.GetNext(at));
        int id = -1;
        object->GetRibFeatureId(id);
        FRRibFeature* rib = QueuedRib(m_RibsToSuppress, id);
        if (rib == nullptr || rib->IsSuppressed() == 0) continue;
        MOD_FACE profileFace;
        MODENT_LIST profileCoedges;
        MODENT_LIST openCoedges;
        if (GetRibProfileFaceAndCoedges(rib, profileFace, profileCoedges, openCoedges) == 0) continue;
        // The profile and the solid are known only once the rib is off, so they are filled in here
        // and not when the object is constructed.
        object->SetRibFace(profileFace);
        object->SetRibEdges(profileCoedges);
        object->SetRibCoedges(openCoedges);
        object->SetFeatureSolid(rib->GetFeatureSolid());
        m_SuppressedRibObjects.AddTail(object);
    }
    // With no object to stand for a removed rib, the untouched copy is returned, so no volume goes
    // missing.
    m_SuppressedBody = host != nullptr && !m_SuppressedRibObjects.IsEmpty() ? m_WorkingBody : m_UnsuppressedCopy;
    return 1;
}

int CRibsManager::ConstructWrapFeatureObjects() {
    for (POSITION at = m_SuppressedRibObjects.GetHeadPosition(); at != nullptr;) {
        // This step belongs after Suppress, which fills the list with rib objects. Suppress2 fills
        // the same list with descriptions whose features are already in the document's list.
        auto* object = static_cast<KVFeature*>(m_SuppressedRibObjects.GetNext(at));
        object->m_bInteractivePass = 0;
        // CreateInModeller passes this same stage value, so the tag has to be set before that
        // step.
        KVFeature::SetStageTag(object, KVStageRibs);
        if (m_pDocument != nullptr) m_pDocument->GetFeatureList().AddTail(object);
    }
    // Rib objects that were not filed belong to nobody else.
    for (POSITION at = m_RibObjects.GetHeadPosition(); at != nullptr;) {
        CObject* object = m_RibObjects.GetNext(at);
        // Filed objects now belong to the document, so only those absent from the suppressed list
        // are deleted.
        if (m_SuppressedRibObjects.Find(object) == nullptr) delete object;
    }
    m_RibObjects.RemoveAll();
    return 1;
}

int CRibsManager::CreateInModeller() {
    // Without a document there is nothing to create, and that counts as success.
    return m_pDocument == nullptr ? 1 : automaticdetail::CreateStageEntries(*m_pDocument, KVStageRibs);
}

// ---- rib data ------------------------------------------------------------------------------------

int CRibsManager::GetRibReferenceIndex(FRRibFeature* rib, long& referenceIndex, const unsigned char& separateShellFaces,
                                       int& sideFlag) {
    // The index is reset even when the call fails later, so a caller's earlier value does not
    // survive.
    referenceIndex = 0;
    if (rib == nullptr) return 0;
    const int d = rib->GetRibShellFaces().num_entry();
    const double draft = rib->GetRibParam().GetRibDraftAngle();
    const bool drafted = draft > FR_RESABS || draft < -FR_RESABS;
    // Only drafted ribs with at least two shell faces need work, with drafts within FR_RESABS of
    // zero counting as none. Three or more faces, or two with the separate flag at 0, take the
    // long route; two with the flag at 1 take the short one. Any other rib succeeds with index 0
    // and its side flag and thickness untouched.
    const bool caseA = (d > 2 && drafted) || (d == 2 && drafted && separateShellFaces == 0);
    const bool caseB = d == 2 && drafted && separateShellFaces == 1;
    if (!caseA && !caseB) return 1;
    FRRibProfile* profile = rib->GetRibProfile();
    if (profile == nullptr) return 0;
    AFRList<FRRibProfileEdge*> edges;
    profile->GetRibOpenEdgeList(edges);
    // The parameters are taken out, changed and written back to the rib. Callers depend on this
    // side effect when they read the thickness again afterwards.
    auto setThickness = [&](double thickness) {
        FRRibParam param = rib->GetRibParam();
        param.SetRibThickness(thickness);
        rib->SetRibParam(param);
    };
    if (caseB) {
        int result = 0;
        for (int i = 0; i < edges.num_entry(); ++i) {
            double w0 = 0.0, w1 = 0.0, w2 = 0.0;
            edges[i]->GetRibWidth(w0, w1, w2);
            // An edge qualifies when its first and third widths agree: 4, 4.5, 5 is passed over,
            // while 5, 5, 5 sets the thickness to 5. There is no break, so the last qualifying
            // edge wins. If none qualifies the result is 0.
            if (std::fabs(w0 - w2) <= FR_RESABS) {
                setThickness(w1);
                result = 1;
            }
        }
        return result;
    }
    // The neighbour lookup and the index below count positions in this order, so the ordered list
    // is also written back to the profile.
    OrderRibOpenEdgeList(edges);
    profile->SetRibOpenEdgeList(edges);
    const int n = edges.num_entry();
    FRPosition midPoint;
    FRUnitVector midNormal;
    rib->GetRibParam().GetRibMidPlane(midPoint, midNormal);
    int result = 0;
    for (int i = 0; i < n; ++i) {
        double w0 = 0.0, w1 = 0.0, w2 = 0.0;
        edges[i]->GetRibWidth(w0, w1, w2);
        if (std::fabs(w0 - w2) > FR_RESABS) continue;
        setThickness(w1);
        const double k = w2;
        // The index counts from the end of the ordered list: with four edges, position 1 gives 2
        // and position 3 gives 0.
        referenceIndex = n - i - 1;
        result = 1;
        const bool previous = referenceIndex == 0;
        // The neighbour is the next edge, except for the last edge, which has none and uses the
        // one before it. With four edges, position 1 looks at 2 and position 3 looks at 2.
        const int neighbourIndex = previous ? n - 2 : i + 1;
        // This is met when the profile has a single edge, where n - 2 is -1. Thickness and index
        // are already set and the result stays 1, but the side flag keeps the caller's value.
        if (neighbourIndex < 0 || neighbourIndex >= n || neighbourIndex == i) continue;
        FRRibProfileEdge* neighbour = edges[neighbourIndex];
        double n0 = 0.0, n1 = 0.0, n2 = 0.0;
        neighbour->GetRibWidth(n0, n1, n2);
        // The third width is compared for a following neighbour, the first width for a preceding
        // one.
        const double compared = previous ? n0 : n2;
        const MOD_COEDGE c = MOD_EDGE(edges[i]->GetEdge()).coedge();
        const MOD_COEDGE b = MOD_EDGE(neighbour->GetEdge()).coedge();
        FRVector dc;
        FRVector db;
        double angle = 0.0;
        if (c.notNULL() && b.notNULL() && DirectionsAtTouch(c, b, dc, db)) {
            dc.angle(db, angle);
            const FRVector cross = (dc * db).normalize();
            const bool agree = std::fabs(cross.x() - midNormal.x()) < FR_KERN_RESABS &&
                               std::fabs(cross.y() - midNormal.y()) < FR_KERN_RESABS &&
                               std::fabs(cross.z() - midNormal.z()) < FR_KERN_RESABS;
            // The measured angle does not tell which way the profile turns, so the cross product
            // is compared with the mid-plane normal. Looking back to a preceding edge reverses the
            // sense, hence the opposite tests. For a following edge, a quarter turn that agrees
            // with the normal becomes three quarters.
            if ((previous && !agree) || (!previous && agree)) angle = kFullTurn - angle;
        }
        // Beyond a half turn the flag is 1 when the neighbour is narrower, otherwise when it is
        // wider. With k at 5 and a compared width of 4, three quarters of a turn gives 1 and a
        // quarter turn gives 0. If no directions were found the angle is still 0 and the second
        // rule applies.
        if (angle > kHalfTurn + FR_RESABS) sideFlag = compared < k - FR_RESABS ? 1 : 0;
        else sideFlag = compared > k + FR_RESABS ? 1 : 0;
        // The first qualifying edge that has a neighbour settles the result; later edges are not
        // looked at.
        break;
    }
    return result;
}

int CRibsManager::ValidateRibFeatureForProtrusionFaces(FRRibFeature* rib) {
    if (rib == nullptr) return 0;
    AFRList<IFace*>& support = rib->GetRibSupportFaces();
    AFRList<IFace*>& shell = rib->GetRibShellFaces();
    for (int s = 0; s < support.num_entry(); ++s) {
        const MOD_FACE supportFace(support[s]);
        for (int w = 0; w < shell.num_entry(); ++w) {
            const MOD_FACE shellFace(shell[w]);
            int adjacent = 0;
            supportFace.IsAdjacent(shellFace, adjacent);
            // Only support and shell faces that touch each other can reject the rib, so a rib with
            // either list empty passes.
            if (adjacent != 1) continue;
            // Rejection needs both kinds to come back as 1. Starting from 3 means a face whose
            // kind is left unset does not reject the rib.
            int supportKind = 3;
            int shellKind = 3;
            ClassifyPlaneOrConeFace(supportFace, supportKind);
            ClassifyPlaneOrConeFace(shellFace, shellKind);
            if (supportKind == 1 && shellKind == 1) return 0;
        }
    }
    return 1;
}

// Accepts the rib only if each given face is among its end, shell or support faces. A null face
// fails the check, and an empty list passes.
int CRibsManager::ValidateRibFeature(FRRibFeature* rib, AFRList<IFace*>& faces) {
    if (rib == nullptr) return 0;
    MODENT_LIST set;
    for (AFRList<IFace*>* list : {&rib->GetRibEndFaces(), &rib->GetRibShellFaces(), &rib->GetRibSupportFaces()})
        for (int i = 0; i < list->num_entry(); ++i) set.add(MOD_FACE((*list)[i]));
    for (int i = 0; i < faces.num_entry(); ++i) {
        if (faces[i] == nullptr) return 0;
        if (set.find(MOD_FACE(faces[i])) == 0) return 0;
    }
    return 1;
}
