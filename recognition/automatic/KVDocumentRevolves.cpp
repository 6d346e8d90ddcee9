// KVDocument's revolve creation: the profile sketched with a centre line along the axis, then
// the host revolve (boss or cut) through the automatic recognition manager; and the manager's
// revolve calls on the sketch being edited, which leave no sketch behind when the host refuses.
#include "document/KVDocument.h"

#include "core/KVAPP.h"
#include "geometry/FRBox.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/ISketch.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "recognition/families/RevolveGeometry.h"

#include <cmath>

namespace {

constexpr double kErrorFeatureCountCode = 1004;
constexpr LONG kDeleteOption = 2;

// Two points on the axis under the profile, ordered along the axis direction; a short piece
// of the axis from the point when the face gives none.
void CentreLineOf(const MOD_FACE& face, const FRUnitVector& direction, const FRPosition& point, FRPosition& start,
                  FRPosition& end) {
    if (GetAxisSegmentOfFace(face, direction, point, start, end) == 1) return;
    const FRBox box = face.get_box();
    const double length = box.empty() ? 0.01 : std::max(box.low().distance(box.high()), 1e-4);
    start = box.empty() ? point : box.low().project(point, direction);
    end = start + FRVector(direction) * length;
}

}  // namespace

int KVDocument::CreateSketchForRevolve(const MOD_FACE& profileFace, const FRPosition& axisStart,
                                       const FRPosition& axisEnd) {
    CAutomaticRecogMgr* manager = GetRefPlaneMgr();
    if (manager == nullptr || profileFace.isNULL() || axisStart.distance(axisEnd) <= 0.0) return 0;
    // The profile of a revolve lies in a plane through the axis, which is seldom a face of the
    // part: the sketch is drawn on a plane through the face.
    if (manager->CreateSketchOnFaceAlternate(profileFace, 0) != 1) {
        manager->DiscardRevolveSketch();
        return 0;
    }
    if (manager->CreateSketchCentreLine(axisStart, axisEnd) != 1) {
        manager->DiscardRevolveSketch();
        return 0;
    }
    return 1;
}

int KVDocument::CreateRevolveProtrusion(const MOD_FACE& profileFace, const FRUnitVector& axisDirection,
                                        const FRPosition& axisPoint, double angle) {
    CAutomaticRecogMgr* manager = GetRefPlaneMgr();
    if (manager == nullptr) return 0;
    FRPosition start;
    FRPosition end;
    CentreLineOf(profileFace, axisDirection, axisPoint, start, end);
    if (CreateSketchForRevolve(profileFace, start, end) != 1) return 0;
    return manager->CreateBossRevolveFromSketch(angle, 1, 0.0, 0);
}

int KVDocument::CreateRevolveDepression(const MOD_FACE& profileFace, const FRUnitVector& axisDirection,
                                        const FRPosition& axisPoint, double angle, double secondAngle) {
    CAutomaticRecogMgr* manager = GetRefPlaneMgr();
    if (manager == nullptr) return 0;
    FRPosition start;
    FRPosition end;
    CentreLineOf(profileFace, axisDirection, axisPoint, start, end);
    if (CreateSketchForRevolve(profileFace, start, end) != 1) return 0;
    const bool twoWays = secondAngle > 0.0;
    return manager->CreateCutRevolveFromSketch(angle, twoWays ? 0 : 1, twoWays ? secondAngle : 0.0, 0);
}

// ---- the manager's revolves of the open sketch ------------------------------------------------

int CAutomaticRecogMgr::DiscardRevolveSketch() {
    IModelDoc* document = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    if (document == nullptr) return 0;
    CComPtr<ISketch> open;
    if (document->GetActiveSketch(&open) == S_OK && open) document->InsertSketch();
    IFeature* last = nullptr;
    if (m_pDocument->GetLastFeature(last) == 0 || last == nullptr) return 0;
    CComPtr<IFeature> newest;
    newest.Attach(last);
    CComBSTR type;
    CComBSTR name;
    if (newest->GetTypeName(&type) != S_OK || newest->GetName(&name) != S_OK) return 0;
    if (type.ToWString() != hostapi::kTypeSketch) return 0;
    document->ClearSelection(hostapi::kClearWholeSelection);
    VARIANT_BOOL selected = VARIANT_FALSE;
    if (document->SelectByID(name, CComBSTR(L"SKETCH"), 0.0, 0.0, 0.0, VARIANT_FALSE, 0, &selected) != S_OK ||
        selected == VARIANT_FALSE)
        return 0;
    VARIANT_BOOL deleted = VARIANT_FALSE;
    document->DeleteSelection(kDeleteOption, &deleted);
    return deleted != VARIANT_FALSE ? 1 : 0;
}

namespace {

int CreateRevolveOfSketch(KVDocument* document, CAutomaticRecogMgr& manager, bool cut, double angle, int oneDirection,
                          double secondAngle) {
    IModelDoc* model = document != nullptr ? document->GetModelDoc() : nullptr;
    if (model == nullptr) return 0;
    CComPtr<IFeatureManager> features;
    if (model->GetFeatureManager(&features) != S_OK || !features) {
        manager.DiscardRevolveSketch();
        return 0;
    }
    const LONG type = oneDirection == 1 ? hostapi::kRevolveOneDirection : hostapi::kRevolveTwoDirections;
    const double second = oneDirection == 1 ? 0.0 : secondAngle;
    const int countBefore = KVDocument::m_bPerformFeatCountCheck == 1 ? manager.CountHostFeatures() : 0;
    CComPtr<IFeature> made;
    const HRESULT status = cut ? features->FeatureRevolveCut(angle, 0, second, type, 0, 0, 1, &made)
                               : features->FeatureRevolve(angle, 0, second, type, 0, 1, 0, 1, &made);
    if (status != S_OK || !made) {
        manager.DiscardRevolveSketch();
        document->m_nErrorCode = static_cast<int>(kErrorFeatureCountCode);
        return 0;
    }
    document->SetCurrentFeatureName();
    if (KVDocument::m_bPerformFeatCountCheck != 1) return 1;
    if (manager.CountHostFeatures() == countBefore + 1) return 1;
    if (KVDocument::m_bAllowFailedFeatureCreation == 1) {
        document->m_nErrorCode = 0;
        return 1;
    }
    document->m_nErrorCode = static_cast<int>(kErrorFeatureCountCode);
    return 0;
}

}  // namespace

int CAutomaticRecogMgr::CreateBossRevolveFromSketch(double angle, int oneDirection, double secondAngle, int) {
    return CreateRevolveOfSketch(m_pDocument, *this, false, angle, oneDirection, secondAngle);
}

int CAutomaticRecogMgr::CreateCutRevolveFromSketch(double angle, int oneDirection, double secondAngle, int) {
    return CreateRevolveOfSketch(m_pDocument, *this, true, angle, oneDirection, secondAngle);
}
