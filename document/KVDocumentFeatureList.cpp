// KVDocument: the automatic manager's reference-plane list and its system planes, local
// re-recognition, the host's auto-save around an operation, the editing of the common and
// base feature lists, the naming of host features and of the imported base feature, and the
// mapping of faces onto a body through stored points.
#include "document/KVDocument.h"

#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "document/CDisplayManager.h"
#include "document/KVJournalBlock.h"
#include "features/CFeature.h"
#include "features/CIfrFeature.h"
#include "features/KVFeature.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/IFeature.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "recognition/automatic/CLocalFeatureRecogMgr.h"
#include "recognition/interactive/CReferencePlaneFeature.h"

#include <string>

namespace {

/// The host's integer user preference of the auto-save interval.
constexpr LONG kAutoSavePreference = 3;
constexpr UINT kBaseBodyNameId = 25128;

// An empty result stands for a null feature or a failed call. It equals no type name, so the walks
// below simply move past such a feature.
std::wstring TypeOf(IFeature* feature) {
    CComBSTR type;
    if (feature == nullptr || FAILED(feature->GetTypeName(&type))) return {};
    return type.ToWString();
}

CString NameOf(IFeature* feature) {
    CComBSTR name;
    if (feature == nullptr || FAILED(feature->GetName(&name))) return CString();
    return CString(name.ToWString().c_str());
}

// Any code other than S_OK ends the walk, success codes such as S_FALSE included. The result then
// is a null pointer, which the loops use as their stop condition.
CComPtr<IFeature> NextOf(IFeature* feature) {
    CComPtr<IFeature> next;
    if (feature == nullptr || feature->GetNextFeature(&next) != S_OK) return {};
    return next;
}

// The comparison is exact, with no tolerance: mapEFFaces uses it to tell an unset point from a
// real one, and a point 1e-9 away counts as real.
bool IsOrigin(const FRPosition& p) { return p.x() == 0.0 && p.y() == 0.0 && p.z() == 0.0; }

}  // namespace

// Finds the first feature of type RefPlane, then takes it and the two features after it without
// checking their types again. The lists run in step: the first plane gets normal Z, the second Y,
// the third X, all through the origin. If the tree ends early, fewer are added. Nothing is cleared
// first, so a second call appends the planes again.
int KVDocument::AddSysPlanestoRefPlaneList() {
    CAutomaticRecogMgr* manager = GetRefPlaneMgr();
    if (manager == nullptr || !m_pModelDoc) return 1;
    CComPtr<IFeature> plane;
    if (m_pModelDoc->GetFirstFeature(&plane) != S_OK) plane.Release();
    while (plane && TypeOf(plane) != L"RefPlane") plane = NextOf(plane);
    // A part without a reference plane has no system planes to list.
    const FRUnitVector normals[] = {FRUnitVector(0, 0, 1), FRUnitVector(0, 1, 0), FRUnitVector(1, 0, 0)};
    for (const FRUnitVector& normal : normals) {
        if (!plane) break;
        auto* feature = new CReferencePlaneFeature(FRPosition(0, 0, 0), normal, this);
        feature->SetName(NameOf(plane));
        manager->GetReferencePlaneList().AddTail(feature);
        plane = NextOf(plane);
    }
    return 1;
}

// The list owns its planes. Each is unlinked before it is deleted, so the list never holds a dead
// pointer.
int KVDocument::DeleteRefPlanesList() {
    CAutomaticRecogMgr* manager = m_pAutomaticRecogMgr;
    if (manager == nullptr) return 1;
    CObList& planes = manager->GetReferencePlaneList();
    while (!planes.IsEmpty()) delete planes.RemoveHead();
    return 1;
}

// Runs the normal recognition with chamfer, fillet and rib recognition switched off, then puts
// back all five saved switches, so changes the run makes to the other three are undone too.
// m_bRecognizeAutomaticFeatures is not among them and stays 1.
int KVDocument::RecognizeLocalFeaturesInModeller() {
    const int basic = m_bRecognizeBasicFeatures;
    const int holes = m_bRecognizeHoles;
    const int revolves = m_bRecognizeRevolves;
    const int chamfersFillets = m_bRecognizeChamFil;
    const int ribs = m_bRecoginzeRibFeatures;
    m_bRecognizeChamFil = 0;
    m_bRecoginzeRibFeatures = 0;
    m_bRecognizeAutomaticFeatures = 1;
    GetDisplayManager()->ReInitDisplayManager();
    if (CAutomaticRecogMgr* manager = GetRefPlaneMgr()) manager->ReInitAutomaticRecogMgr();
    // Stays set across the whole recognition call and is cleared only after it returns, so code
    // reached from there can tell a local run from a full one.
    m_bLocalRecognition = 1;
    DisablePartNotifications();
    DestroyGraphicsView();
    NotifyPFTreeMgrOnTailClearUndo();
    TailClearUndo();
    if (CAutomaticRecogMgr* manager = GetRefPlaneMgr()) manager->AddPassSeparator();
    RecognizeFeaturesInModeller();
    m_bRecognizeBasicFeatures = basic;
    m_bRecognizeHoles = holes;
    m_bRecognizeRevolves = revolves;
    m_bRecognizeChamFil = chamfersFillets;
    m_bRecoginzeRibFeatures = ribs;
    m_bLocalRecognition = 0;
    if (m_pLocalRecogMgr != nullptr) m_pLocalRecogMgr->GetLocalFaceList().clear();
    m_nStage = KvStageWait;
    return 1;
}

// Keeps the current interval in m_nSavedAutoSave and writes 0 to the host. Calls do not nest: a
// second call before RestoreAutoSave would read that 0 and overwrite the saved interval with it.
int KVDocument::SaveAndDisableAutoSave() {
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    if (host == nullptr) return 1;
    LONG saved = 0;
    host->GetUserPreferenceIntegerValue(kAutoSavePreference, &saved);
    m_Services.m_nSavedAutoSave = static_cast<int>(saved);
    VARIANT_BOOL set = VARIANT_FALSE;
    host->SetUserPreferenceIntegerValue(kAutoSavePreference, 0, &set);
    return 1;
}

int KVDocument::RestoreAutoSave() {
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    if (host == nullptr) return 1;
    VARIANT_BOOL set = VARIANT_FALSE;
    host->SetUserPreferenceIntegerValue(kAutoSavePreference, m_Services.m_nSavedAutoSave, &set);
    return 1;
}

int KVDocument::CleanupCommonFeatureList() {
    while (!m_CommonFeatureList.IsEmpty()) delete m_CommonFeatureList.RemoveTail();
    return 1;
}

int KVDocument::ReplaceFeatureInFeatList(CFeature*, CFeature*) { return 0; }

// The new object takes the old one's exact place, so creation order is kept. On a 0 return nothing
// has changed and the caller still holds both objects. Unless deleteOld is 1, the old object
// passes back to the caller.
int KVDocument::ReplaceFeatureInFeatList2(CObject* oldObject, CObject* newObject, int deleteOld) {
    if (oldObject == nullptr || newObject == nullptr) return 0;
    const POSITION position = m_CommonFeatureList.Find(oldObject);
    if (position == nullptr) return 0;
    m_CommonFeatureList.SetAt(position, newObject);
    if (deleteOld == 1) delete oldObject;
    return 1;
}

// Objects absent from the common list are skipped and not deleted. With deleteThem at 1 the
// caller's list still holds the deleted pointers afterwards, so it may only be emptied, not read
// through.
int KVDocument::RemoveFeaturesFromFeatList(CObList& objects, int deleteThem) {
    if (objects.IsEmpty()) return 0;
    for (POSITION position = objects.GetHeadPosition(); position != nullptr;) {
        CObject* object = objects.GetNext(position);
        const POSITION found = m_CommonFeatureList.Find(object);
        if (found == nullptr) continue;
        if (deleteThem == 1) delete object;
        m_CommonFeatureList.RemoveAt(found);
    }
    return 1;
}

// However many base features there were, one remains. An empty list returns 0 and does not take
// newBase, which stays with the caller.
int KVDocument::ReplaceBaseFeature(CIfrFeature* newBase, int deleteOld) {
    if (m_BaseFeatureList.IsEmpty()) return 0;
    if (deleteOld == 1)
        for (POSITION position = m_BaseFeatureList.GetHeadPosition(); position != nullptr;)
            delete m_BaseFeatureList.GetNext(position);
    m_BaseFeatureList.RemoveAll();
    m_BaseFeatureList.AddHead(newBase);
    return 1;
}

// Returns 1 whether or not the host accepted the name; the renamed flag is not passed on.
int KVDocument::KVSetFeatureName(IFeature* feature, CString name) {
    if (feature == nullptr) return 1;
    const CComBSTR bstrName(static_cast<LPCTSTR>(name));
    VARIANT_BOOL renamed = VARIANT_FALSE;
    feature->SetName(bstrName, &renamed);
    return 1;
}

int KVDocument::SetImportedFeatureName() {
    if (!m_pModelDoc) return 1;
    CComPtr<IFeature> feature;
    if (m_pModelDoc->GetFirstFeature(&feature) != S_OK) feature.Release();
    while (feature) {
        const std::wstring type = TypeOf(feature);
        if (type == L"Imported" || type == L"BaseBody") break;
        feature = NextOf(feature);
    }
    if (!feature) return 1;
    CString name;
    {
        // The name is loaded while the add-in's resources are active, and the host's are switched
        // in before the rename calls into it. The block ends both switches, in reverse order,
        // before the journal entry is recorded.
        CResourceSwitch resources;
        name.LoadString(kBaseBodyNameId);
        CHostResourceSwitch hostResources;
        KVSetFeatureName(feature, name);
    }
    KVJournalBlock::RecordEmpty(L"ForceRebuild");
    return 1;
}

// points[i] belongs to faces[i], and faces beyond the last point are ignored. The result can be
// shorter than the input, so its indices need not match those of faces.
MODENT_LIST KVDocument::mapEFFaces(MOD_BODY body, MODENT_LIST faces, CArray<FRPosition, FRPosition&>& points) {
    MODENT_LIST result;
    MODENT_LIST bodyFaces;
    body.all_faces(bodyFaces);
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < faces.num_ents() && i < static_cast<int>(points.GetSize()); ++i) {
            const MOD_FACE given(faces[i]);
            const FRPosition& point = points[i];
            for (int j = 0; j < bodyFaces.num_ents(); ++j) {
                const MOD_FACE candidate(bodyFaces[j]);
                if (candidate.isOnFace(point, 0) != 1) continue;
                // The first pass measures from the candidate's closest point to the stored one.
                // The second takes a sample point that does not depend on the stored point, so a
                // candidate sampled elsewhere can only be accepted by the geometry comparison.
                const FRPosition q = pass == 0 ? candidate.get_closest_point(point) : candidate.getPointOnFace();
                if (IsOrigin(point) || IsOrigin(q)) continue;
                const double distance = (q - point).len();
                if ((distance > -FR_KERN_RESABS && distance < FR_KERN_RESABS) || given.geometry_is_same(candidate) == 1) {
                    // A face the first pass found is not listed again by the second.
                    result.add(candidate);
                    break;
                }
            }
        }
        // The second pass runs only when the counts differ. With three faces and two points the
        // first pass finds at most two, so the second always follows.
        if (result.num_ents() == faces.num_ents()) break;
    }
    return result;
}
