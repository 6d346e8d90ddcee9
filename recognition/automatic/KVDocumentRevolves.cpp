// KVDocument's revolve creation: the profile sketched with a centre line along the axis, then
// the host revolve (boss or cut) through the automatic recognition manager; and the manager's
// revolve calls on the sketch being edited, which leave no sketch behind when the host refuses.
#include "document/KVDocument.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MOD_EDGE.h"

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
#include "recognition/interactive/CReferencePlaneFeature.h"

#include <cmath>
#include <string>

namespace {

// Builds a revolve in the host in two steps, first a profile sketch with its centre line, then the
// boss or cut made from it. CreateRevolveProtrusion and CreateRevolveDepression find the axis
// segment, note the feature count, call CreateSketchForRevolve and then the manager, whose two
// revolve calls share CreateRevolveOfSketch. The count has to be taken before the sketch is drawn,
// because DiscardRevolveSketch uses it to decide how much of the history to take back.
// CreateSketchForRibs2 draws a rib's profile through the same manager.
constexpr double kErrorFeatureCountCode = 1004;
constexpr LONG kDeleteOption = 2;

// A null document counts as 0 features.
LONG FeatureCountOf(IModelDoc* document) {
    LONG count = 0;
    if (document != nullptr) document->GetFeatureCount(&count);
    return count;
}

// Two points on the axis under the profile, ordered along the axis direction; a short piece
// of the axis from the point when the face gives none.
void CentreLineOf(const MOD_FACE& face, const FRUnitVector& direction, const FRPosition& point, FRPosition& start,
                  FRPosition& end) {
    if (GetAxisSegmentOfFace(face, direction, point, start, end) == 1) return;
    // Without a segment from the face, the length is the diagonal of its box, so a box of 0.03 by
    // 0.04 by 0 gives 0.05. The minimum of 1e-4 keeps the two ends apart, since
    // CreateSketchForRevolve refuses an axis of no length.
    const FRBox box = face.get_box();
    const double length = box.empty() ? 0.01 : std::max(box.low().distance(box.high()), 1e-4);
    start = box.empty() ? point : box.low().project(point, direction);
    end = start + FRVector(direction) * length;
}

}  // namespace

int KVDocument::CreateSketchForRevolve(const MOD_FACE& profileFace, const FRPosition& axisStart,
                                       const FRPosition& axisEnd) {
    CAutomaticRecogMgr* manager = GetRefPlaneMgr();
    // These cases are refused before anything is drawn, so there is nothing to discard.
    if (manager == nullptr || profileFace.isNULL() || axisStart.distance(axisEnd) <= 0.0) return 0;
    // The profile of a revolve lies in a plane through the axis, which is seldom a face of the
    // part: the sketch is drawn on a plane through the face.
    const LONG before = FeatureCountOf(GetModelDoc());
    // The sketch has to be open before the centre line can go into it. If either step fails,
    // whatever was added since the count was taken is removed, so callers need no cleanup after a
    // 0.
    if (manager->CreateSketchOnFaceAlternate(profileFace, 0) != 1 ||
        manager->CreateSketchCentreLine(axisStart, axisEnd) != 1) {
        manager->DiscardRevolveSketch(before);
        return 0;
    }
    // The profile is tied down and checked as a revolve's: a gap the check finds is repaired.
    manager->FixAllSketchSegments();
    manager->FinishSketch();
    CheckActiveSketch(manager, GetModelDoc(), hostapi::kSketchCheckRevolve);
    return 1;
}

int KVDocument::CreateSketchForRibs2(const MOD_FACE& face, const MODENT_LIST& edges) {
    CAutomaticRecogMgr* manager = GetRefPlaneMgr();
    // A 0 from opening the sketch ends the method before any drawing. Once it is open the method
    // returns 1, even if none of the edges was straight.
    if (manager == nullptr || manager->OpenSketchOnFacePlane(face) == 0) return 0;
    // A rib's profile is drawn of the straight edges alone.
    for (int i = 0; i < edges.num_ents(); ++i) {
        const MOD_EDGE edge(static_cast<IUnknown*>(edges[i]));
        if (edge.isNULL() || edge.analytic_type() != MIL_LINE) continue;
        manager->CreateSketchLine(edge.start_pos(), edge.end_pos());
    }
    manager->FixAllSketchSegments();
    manager->FixAllSketchPoints();
    manager->FinishSketch();
    return 1;
}

int KVDocument::CreateRevolveProtrusion(const MOD_FACE& profileFace, const FRUnitVector& axisDirection,
                                        const FRPosition& axisPoint, double angle) {
    CAutomaticRecogMgr* manager = GetRefPlaneMgr();
    if (manager == nullptr) return 0;
    FRPosition start;
    FRPosition end;
    CentreLineOf(profileFace, axisDirection, axisPoint, start, end);
    const LONG before = FeatureCountOf(GetModelDoc());
    if (CreateSketchForRevolve(profileFace, start, end) != 1) return 0;
    const int made = manager->CreateBossRevolveFromSketch(angle, 1, 0.0, 0);
    // Only a refused revolve needs this cleanup, because CreateSketchForRevolve has already tidied
    // up after its own failures. The earlier count covers the sketch and also a plane made for it.
    if (made == 0) manager->DiscardRevolveSketch(before);
    return made;
}

int KVDocument::CreateRevolveDepression(const MOD_FACE& profileFace, const FRUnitVector& axisDirection,
                                        const FRPosition& axisPoint, double angle, double secondAngle) {
    CAutomaticRecogMgr* manager = GetRefPlaneMgr();
    if (manager == nullptr) return 0;
    FRPosition start;
    FRPosition end;
    CentreLineOf(profileFace, axisDirection, axisPoint, start, end);
    const LONG before = FeatureCountOf(GetModelDoc());
    if (CreateSketchForRevolve(profileFace, start, end) != 1) return 0;
    // A second angle above 0 selects the two-direction form: 0.5 passes 0 and 0.5, while 0 or a
    // negative value passes 1 and 0.0.
    const bool twoWays = secondAngle > 0.0;
    const int made = manager->CreateCutRevolveFromSketch(angle, twoWays ? 0 : 1, twoWays ? secondAngle : 0.0, 0);
    if (made == 0) manager->DiscardRevolveSketch(before);
    return made;
}

// ---- the manager's revolves of the open sketch ------------------------------------------------

int CAutomaticRecogMgr::DiscardRevolveSketch(long featuresBefore) {
    IModelDoc* document = m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr;
    if (document == nullptr) return 0;
    CComPtr<ISketch> open;
    if (document->GetActiveSketch(&open) == S_OK && open) document->InsertSketch();
    int deleted = 0;
    // Features are removed from the newest backwards, with the count read again each time. If the
    // count was 12 before and a plane and a sketch made it 14, the sketch goes first, then the
    // plane, and the loop ends at 12 with 2 returned.
    for (LONG count = FeatureCountOf(document); count > featuresBefore; count = FeatureCountOf(document)) {
        CComPtr<IFeature> newest;
        if (document->GetFeatureFromEnd(0, &newest) != S_OK || !newest) break;
        CComBSTR type;
        CComBSTR name;
        // The name is read before the deletion because it is needed afterwards to find the plane
        // in m_ReferencePlanes.
        if (newest->GetTypeName(&type) != S_OK || newest->GetName(&name) != S_OK) break;
        const bool sketch = type.ToWString() == hostapi::kTypeSketch;
        const bool plane = type.ToWString() == hostapi::kTypeReferencePlane;
        // Anything that is neither a sketch nor a plane stops the cleanup, so other features and
        // all that lies before them stay in the history.
        if (!sketch && !plane) break;
        document->ClearSelection(hostapi::kClearWholeSelection);
        VARIANT_BOOL selected = VARIANT_FALSE;
        document->SelectByID(name, CComBSTR(sketch ? L"SKETCH" : L"PLANE"), 0.0, 0.0, 0.0, VARIANT_FALSE, 0, &selected);
        VARIANT_BOOL gone = VARIANT_FALSE;
        // A failed selection or deletion must end the loop, as the same feature would otherwise be
        // the newest one again on every turn.
        if (selected == VARIANT_FALSE || document->DeleteSelection(kDeleteOption, &gone) != S_OK || gone == VARIANT_FALSE)
            break;
        ++deleted;
        if (!plane) continue;
        // A plane that is gone from the history is no longer one to sketch on.
        for (POSITION p = m_ReferencePlanes.GetHeadPosition(); p != nullptr;) {
            // The position is saved because GetNext moves p on, and RemoveAt needs the entry just
            // read. The list entry is removed before its object is deleted, so the list never
            // holds a dangling pointer.
            const POSITION at = p;
            auto* known = dynamic_cast<KVFeature*>(m_ReferencePlanes.GetNext(p));
            if (known != nullptr && std::wstring(known->GetName().GetString()) == name.ToWString()) {
                m_ReferencePlanes.RemoveAt(at);
                delete known;
                break;
            }
        }
    }
    document->ClearSelection(hostapi::kClearWholeSelection);
    return deleted;
}

namespace {

int CreateRevolveOfSketch(KVDocument* document, CAutomaticRecogMgr& manager, bool cut, double angle, int oneDirection,
                          double secondAngle) {
    IModelDoc* model = document != nullptr ? document->GetModelDoc() : nullptr;
    if (model == nullptr) return 0;
    CComPtr<IFeatureManager> features;
    if (model->GetFeatureManager(&features) != S_OK || !features) return 0;
    const LONG type = oneDirection == 1 ? hostapi::kRevolveOneDirection : hostapi::kRevolveTwoDirections;
    // In the one-direction form any second angle is replaced by 0, whatever the caller passed.
    const double second = oneDirection == 1 ? 0.0 : secondAngle;
    // Counting happens only when the check is switched on; otherwise the 0 is never used, as the
    // method returns before the comparison.
    const int countBefore = KVDocument::m_bPerformFeatCountCheck == 1 ? manager.CountHostFeatures() : 0;
    CComPtr<IFeature> made;
    const HRESULT status = cut ? features->FeatureRevolveCut(angle, 0, second, type, 0, 0, 1, &made)
                               : features->FeatureRevolve(angle, 0, second, type, 0, 1, 0, 1, &made);
    // A good status alone is not enough: the host must also hand back a feature, or the error code
    // is set and 0 returned.
    if (status != S_OK || !made) {
        document->m_nErrorCode = static_cast<int>(kErrorFeatureCountCode);
        return 0;
    }
    document->SetCurrentFeatureName();
    if (KVDocument::m_bPerformFeatCountCheck != 1) return 1;
    // Exactly one more host feature is expected, so from 12 only 13 passes. With any other count
    // m_bAllowFailedFeatureCreation decides: at 1 the error code is cleared and the revolve
    // accepted, otherwise the code is set and the caller gets 0, which makes it discard the
    // sketch.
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
