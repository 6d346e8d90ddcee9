// CAutomaticRecogMgr: construction, the count of host features and the feature-count check,
// reference planes and surfaces, face selection and the reference-plane list. The host
// creation of profile sketches and extrudes is in CAutomaticRecogMgrCreation.cpp and beside it.
#include "recognition/automatic/CAutomaticRecogMgr.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "platform/engine/FEAT_SET.h"
#include "recognition/chamfil/CFilletManager.h"
#include "recognition/holes/CGenHolesManager.h"
#include "recognition/holes/CHolesManager.h"
#include "recognition/patterns/CPatternMgr.h"
#include "recognition/families/CRibsManager.h"
#include "modeler/FacePredicates.h"
#include "modeler/HostObjectArrays.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFace2.h"
#include "platform/host/IPartDoc.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/sheetmetal/CAutoBendsManager.h"
#include "recognition/interactive/CReferencePlaneFeature.h"
#include "recognition/sheetmetal/CSketchedBendsManager.h"

#include <vector>

namespace {

// Document error code for a host creation that Finish does not accept.
constexpr int kErrorFeatureCount = 1004;

CComVariant DispatchArray(const std::vector<IDispatch*>& objects) {
    CComVariant array;
    array.vt = VT_ARRAY | VT_DISPATCH;
    // SafeArrayPutElement takes its own reference on each object, so the caller's references stay
    // with the caller.
    array.parray = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(objects.size()));
    for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i)
        SafeArrayPutElement(array.parray, &i, objects[static_cast<std::size_t>(i)]);
    return array;
}

std::wstring NameOf(IFeature* feature) {
    CComBSTR name;
    if (feature != nullptr) feature->GetName(&name);
    return name.ToWString();
}

}  // namespace

// ---- CFeatureCountCheck ----------------------------------------------------------------------

CFeatureCountCheck::CFeatureCountCheck(KVDocument* document) : m_pDocument(document) {
    // The object must be constructed before the host call it guards, because the count taken here
    // is the baseline that Finish compares with.
    m_bCounting = document != nullptr && KVDocument::m_bPerformFeatCountCheck == 1;
    if (m_bCounting) m_nBefore = document->GetRefPlaneMgr()->CountHostFeatures();
}

// While counting, the feature count decides and made is ignored: from 12 features, 13 is accepted,
// but 12 or 14 is not. Without a document the result is just made, and no error code is written.
int CFeatureCountCheck::Finish(bool made) {
    if (m_pDocument == nullptr) return made ? 1 : 0;
    const bool grew = m_bCounting ? m_pDocument->GetRefPlaneMgr()->CountHostFeatures() == m_nBefore + 1 : made;
    if (grew) return 1;
    // Tolerating a failed creation works only while counting. The result is then 1 although
    // nothing may have been made, so callers must still test their own pointer.
    if (m_bCounting && KVDocument::m_bAllowFailedFeatureCreation != 0) {
        m_pDocument->m_nErrorCode = 0;
        return 1;
    }
    m_pDocument->m_nErrorCode = kErrorFeatureCount;
    return 0;
}

// ---- CAutomaticRecogMgr ----------------------------------------------------------------------

CAutomaticRecogMgr::CAutomaticRecogMgr(KVDocument* document) : m_pDocument(document) {
    // The hole and rib managers are the family managers of this library; their creation
    // pass is the manager's own.
    m_pSketchedBendsManager = new CSketchedBendsManager(document);
    m_pAutoBendsManager = new CAutoBendsManager(document);
    m_pHolesManager = new CHolesManager(document);
    m_pFilletManager = new CFilletManager(document);
    m_pPatternMgr = new CPatternMgr(document);
    m_pRibsManager = new CRibsManager(document);
    m_pGenHolesManager = new CGenHolesManager(document);
}

// Each pointer is nulled right after its manager is deleted, so a getter used during the later
// deletions returns null instead of a dangling pointer. The feature sets and reference planes go
// last, after all the managers.
CAutomaticRecogMgr::~CAutomaticRecogMgr() {
    delete m_pSketchedBendsManager;
    m_pSketchedBendsManager = nullptr;
    delete m_pAutoBendsManager;
    m_pAutoBendsManager = nullptr;
    delete m_pHolesManager;
    m_pHolesManager = nullptr;
    delete m_pFilletManager;
    m_pFilletManager = nullptr;
    delete m_pPatternMgr;
    m_pPatternMgr = nullptr;
    delete m_pRibsManager;
    m_pRibsManager = nullptr;
    // The null test is for the ReInitGenHolesManager call, which has to run while the manager
    // still exists; delete alone would accept null.
    if (m_pGenHolesManager != nullptr) m_pGenHolesManager->ReInitGenHolesManager();
    delete m_pGenHolesManager;
    m_pGenHolesManager = nullptr;
    // The older path's feature sets, the last one first.
    while (m_FeatureSets.num_entry() > 0) delete static_cast<FEAT_SET*>(m_FeatureSets.pop());
    while (!m_ReferencePlanes.IsEmpty()) delete static_cast<CReferencePlaneFeature*>(m_ReferencePlanes.RemoveHead());
}

// Walks the host's feature chain from the first feature to the null that ends it. Without a host
// document it gives 0 both before and after a creation, so a running count check sees no growth.
int CAutomaticRecogMgr::CountHostFeatures() {
    IModelDoc* document = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    if (document == nullptr) return 0;
    int count = 0;
    CComPtr<IFeature> feature;
    document->GetFirstFeature(&feature);
    while (feature) {
        ++count;
        // A fresh pointer each round receives the next feature, and the assignment below releases
        // the one just counted.
        CComPtr<IFeature> next;
        feature->GetNextFeature(&next);
        feature = next;
    }
    return count;
}

// On success the caller owns one reference to the plane and must release it; on every other path
// the output is null.
int CAutomaticRecogMgr::CreateReferencePlane(const MOD_FACE& face, IFeature*& plane) {
    plane = nullptr;
    IPartDoc* part = m_pDocument != nullptr ? m_pDocument->GetPartDoc() : nullptr;
    // Unsuitable input leaves before the count check is made, so the document's error code stays
    // as it was.
    if (part == nullptr || !IsPlanarFace(face)) return 0;
    const FRPosition point = face.getPointOnFace();
    const FRUnitVector normal = face.planar_normal();
    CFeatureCountCheck check(m_pDocument);
    CComPtr<IFeature> created;
    const bool made = part->CreateReferencePlane(point.x(), point.y(), point.z(), normal.x(), normal.y(), normal.z(),
                                                 &created) == S_OK &&
                      created;
    const int result = check.Finish(made);
    // Both tests are needed: the result can be 1 for a tolerated failure, and the host can report
    // a plane that the count check rejects. In that second case the smart pointer releases the
    // plane on return.
    if (result == 1 && made) plane = created.Detach();
    return plane != nullptr ? result : 0;
}

int CAutomaticRecogMgr::SelectReferencePlane(IFeature*& plane) {
    IModelDoc* document = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    if (document == nullptr || plane == nullptr) return 0;
    // Starts false and is the only thing tested afterwards, so a call that fails without writing
    // it counts as not selected.
    VARIANT_BOOL selected = VARIANT_FALSE;
    // The plane is found by its name and the type string, so the coordinates are left at zero.
    document->SelectByID(CComBSTR(NameOf(plane).c_str()), CComBSTR(L"PLANE"), 0.0, 0.0, 0.0, VARIANT_TRUE, 0,
                         &selected);
    return selected != VARIANT_FALSE ? 1 : 0;
}

int CAutomaticRecogMgr::CreateReferenceSurface(const MOD_FACE& face, int flag, IFeature*& surface) {
    surface = nullptr;
    IPartDoc* part = m_pDocument != nullptr ? m_pDocument->GetPartDoc() : nullptr;
    if (part == nullptr || face.isNULL()) return 0;
    // The host receives a sheet body built from the face, not the face itself, and a face that
    // yields no sheet ends here before any feature is counted.
    MOD_BODY sheet = face.make_sheet();
    if (sheet.isNULL()) return 0;
    CFeatureCountCheck check(m_pDocument);
    CComPtr<IFeature> created;
    const bool made = part->CreateFeatureFromBody(sheet.data(), &created) == S_OK && created;
    const int result = check.Finish(made);
    // As with the reference plane, Detach hands the reference to the caller only when the host
    // made the feature and the check accepted it.
    if (result == 1 && made) surface = created.Detach();
    return surface != nullptr ? result : 0;
}

int CAutomaticRecogMgr::SelectReferenceSurface(IFeature*& surface) {
    IModelDoc* document = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    if (document == nullptr || surface == nullptr) return 0;
    VARIANT_BOOL selected = VARIANT_FALSE;
    // The type string must name the kind of feature; the reference plane selection uses the same
    // call with "PLANE".
    document->SelectByID(CComBSTR(NameOf(surface).c_str()), CComBSTR(L"REFSURFACE"), 0.0, 0.0, 0.0, VARIANT_TRUE, 0,
                         &selected);
    return selected != VARIANT_FALSE ? 1 : 0;
}

// Searches the bodies in the host's order and stops at the first face that does not report the
// point as outside. A point on an edge shared by two faces can therefore select whichever comes
// first.
int CAutomaticRecogMgr::SelectFaceAtPosition(const FRPosition& point, int append) {
    IModelDoc* document = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    IPartDoc* part = m_pDocument != nullptr ? m_pDocument->GetPartDoc() : nullptr;
    if (document == nullptr || part == nullptr) return 0;
    CComVariant bodies;
    if (part->GetBodies(&bodies) != S_OK) return 0;
    for (const CComPtr<IDispatch>& held : HostObjectsOf<IDispatch>(bodies)) {
        if (!held) continue;
        const MOD_BODY body(static_cast<IUnknown*>(held.p));
        MODENT_LIST faces;
        body.all_faces(faces);
        for (int f = 0; f < faces.num_ents(); ++f) {
            const MOD_FACE face(faces[f]);
            // Starting from outside makes a face whose classification fails without an answer
            // count as a miss, and the search goes on.
            LONG state = hostapi::kPointOutside;
            face.data()->ClassifyPoint(point.x(), point.y(), point.z(), &state);
            if (state == hostapi::kPointOutside) continue;
            LONG count = 0;
            document->MultiSelect(DispatchArray({static_cast<IDispatch*>(face.data())}),
                                  append != 0 ? VARIANT_TRUE : VARIANT_FALSE, &count);
            // The first hit is final: if the host refuses to select that face, the result is 0 and
            // no further face is tried.
            return count > 0 ? 1 : 0;
        }
    }
    return 0;
}
