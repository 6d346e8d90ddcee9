// The boss and cut revolve records.
#include "copyaddin/records/SRevolve.h"

#include "copyaddin/frame/HostArrays.h"
#include "copyaddin/frame/StoredPoints.h"
#include "copyaddin/records/RecordSupport.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IBody2.h"
#include "platform/host/ICurve.h"
#include "platform/host/IEdge.h"
#include "platform/host/IFeature.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IRevolveFeatureData.h"
#include "platform/host/ISketch.h"
#include "platform/host/ISketchSegment.h"

#include <cmath>

namespace {

// A null feature gives an unset name instead of a failed call.
std::wstring TypeNameOf(IFeature* feature) {
    CComBSTR name;
    if (feature != nullptr) feature->GetTypeName(&name);
    return name.ToWString();
}

/// The axis of the definition: its kind and a point on it (and, for a sketch line, its length).
/// 0 when there is no axis entity, or a sketch axis that is no line with a curve.
int ReadRevolveAxis(IRevolveFeatureData* data, RevolveValues& values, bool lineOnly) {
    // The kind is stored before the axis is fetched, because SelectRevolveAxis later branches on
    // it alone. For a kind that is neither edge nor sketch segment, an axis entity is enough for
    // success and no point is read.
    LONG kind = -1;
    data->GetAxisType(&kind);
    values.axisKind = static_cast<int>(kind);
    CComPtr<IDispatch> axis;
    if (data->GetAxis(&axis) != S_OK || !axis) return 0;
    if (kind == hostapi::kSelectEdge) {
        if (CComQIPtr<IEdge> edge(axis.p); edge) values.axisPoint = GetEdgeMidPoint(edge);
    } else if (kind == hostapi::kSelectSketchSegment) {
        CComQIPtr<ISketchSegment> segment(axis.p);
        if (!segment) return 1;
        LONG type = -1;
        // Only a caller passing lineOnly, as the boss revolve does, insists on a straight segment.
        // The cut accepts another segment type as long as it has a curve with a mid-point.
        if (lineOnly && (segment->GetType(&type) != S_OK || type != hostapi::kSegmentLine)) return 0;
        CComPtr<ICurve> curve;
        if (segment->GetCurve(&curve) != S_OK || !curve) return 0;
        FRPosition point;
        if (GetCurveMidPoint(curve, point) == 0) return 0;
        values.axisPoint = point;
        // The length the selection compares: the distance between the segment's ends.
        double a[3] = {}, b[3] = {};
        // Ends at (0, 0, 0) and (0.03, 0.04, 0) give a length of sqrt(0.0009 + 0.0016) = 0.05.
        segment->GetStartPoint(a);
        segment->GetEndPoint(b);
        values.axisLength = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                                      (a[2] - b[2]) * (a[2] - b[2]));
    }
    return 1;
}

/// Reads a revolve's definition into the values and its profile into the sketch; false when
/// it cannot be copied.
bool CaptureRevolve(IFeature* feature, bool cut, SSketch& profile, RevolveValues& values) {
    CComPtr<IDispatch> definition = traxel::DefinitionObject(feature);
    CComQIPtr<IRevolveFeatureData> data(definition.p);
    if (!data) return false;
    // Asked only for a boss. A cut leaves it 0, so its merge value is stored as read, though
    // CreateRevolve passes no merge for a cut.
    SHORT bodyStart = 0;
    if (!cut) feature->IsBodyStart(&bodyStart);
    CComPtr<IModelDoc> active = traxel::HostActiveDocument();
    if (!active) return false;
    std::vector<FRPosition> points;
    SHORT scope = 0, autoSelect = 0;
    {
        // The access object lives only inside this block, so it is gone before the body lookup and
        // the profile read that follow. Every read of the definition belongs in here.
        traxel::SelectionAccess<IRevolveFeatureData> access(data, active);
        if (!access.Granted()) return false;
        CComVariant contours;
        // A revolve built from chosen contours is refused, since the record has no place for them
        // and would revolve the whole profile instead.
        data->GetContours(&contours);
        if (traxel::ArrayCount(contours) > 0) return false;
        LONG type = -1;
        data->GetType(&type);
        values.type = static_cast<int>(type);
        // Without its axis a revolve cannot be made again as it was.
        if (ReadRevolveAxis(data, values, !cut) == 0) return false;
        SHORT reverse = 0;
        data->GetReverseDirection(&reverse);
        values.reverse = reverse;
        double angle = 0.0;
        // Index 1 is the angle kept as the first and index 0 the second. CreateRevolve passes them
        // in that order, so swapping the indices would exchange the two angles.
        data->GetAngle(1, &angle);
        values.firstAngle = angle;
        // Cleared so that a failed second read gives 0 and not the first angle again.
        angle = 0.0;
        data->GetAngle(0, &angle);
        values.secondAngle = angle;
        SHORT merge = 0;
        data->GetMerge(&merge);
        // A boss that starts a body of its own must not merge when it is made again, whatever the
        // definition says.
        values.merge = bodyStart != 0 ? 0 : merge;
        data->GetFeatureScope(&scope);
        data->GetAutoSelect(&autoSelect);
        LONG count = 0;
        data->GetFeatureScopeBodyCount(&count);
        if (count > 0) {
            // The scope bodies are remembered as one point on each, because the body objects
            // belong to the source document. A body that yields no point is left out of the list.
            CComVariant bodies;
            if (data->GetFeatureScopeBodies(&bodies) == S_OK)
                for (const CComPtr<IBody2>& body : traxel::DispatchArray<IBody2>(bodies)) {
                    FRPosition point;
                    if (body && GetPointOnBody(body, point) == 1) points.push_back(point);
                }
        }
    }
    if (scope == 1) {
        values.scope = 1;
        values.autoSelect = autoSelect;
    } else {
        // With any other scope value the revolve is recorded as limited to its own body: scope 1,
        // automatic selection off, and a single point that replaces those gathered above. If no
        // such point is found, the gathered list stays.
        CComPtr<IBody2> body;
        FRPosition point;
        if (GetFeatureBody(feature, &body) == 1 && body && GetPointOnBody(body, point) == 1) points.assign(1, point);
        values.scope = 1;
        values.autoSelect = 0;
    }
    values.bodyPoints = points;
    // A revolve without its profile would not be the revolve that was copied.
    return traxel::ReadProfileSketch(feature, profile) == 1;
}

// Selects the recorded axis in the target and returns 1 on success. An axis kind that is neither
// edge nor sketch segment selects nothing and still counts as success.
int SelectRevolveAxis(IModelDoc* target, const RevolveValues& values, bool lengthCheck) {
    if (target == nullptr) return 0;
    if (values.axisKind == hostapi::kSelectEdge) {
        int loose = 1;
        return traxel::RecordSelMgr().SelectEdgeAtPointWithMark(target, values.axisPoint, 0, 4, loose);
    }
    if (values.axisKind == hostapi::kSelectSketchSegment) {
        // The axis line lies in the profile sketch, the newest feature of the target.
        CComPtr<IFeature> newest;
        // Index 0 from the end is the last feature, so this must run after the profile is created
        // and before anything else is added to the target.
        if (target->GetFeatureFromEnd(0, &newest) != S_OK || !newest) return 0;
        CComPtr<IDispatch> object;
        newest->GetFeatureObject(&object);
        CComQIPtr<ISketch> sketch(object.p);
        if (!sketch) return 0;
        return traxel::RecordSelMgr().SelectSketchLineAtMidPoint(sketch, values.axisPoint, 4, 1, lengthCheck ? 1 : 0,
                                                                 values.axisLength) != 0
                   ? 1
                   : 0;
    }
    return 1;
}

// Builds the revolve in the target: profile first, then axis and scope bodies are selected, then
// the host makes the feature from that selection. A record already created returns 1 at once and
// touches nothing.
int CreateRevolve(SFeature& record, SSketch& profile, RevolveValues& values, bool cut, int& createdFlag) {
    if (createdFlag == 1) return 1;
    const int allowFailed = traxel::AllowFailedCreation();
    // Taken before the profile sketch is made, so that restoring it also covers the sketch.
    const traxel::TargetCheckpoint checkpoint;
    // The profile must forget its creation along with the restore, or the next attempt would take
    // a removed sketch as present.
    auto fail = [&] {
        checkpoint.Restore();
        profile.ForgetCreation();
        return 0;
    };
    if (profile.Create() == 0 || profile.Select(false) == 0) return fail();
    if (SelectRevolveAxis(SFeature::GetTargetModelDoc(), values, cut) == 0) return fail();
    // A target without several bodies has nothing to choose between, so the recorded scope gives
    // way to automatic selection. Otherwise the bodies are picked by their stored points, under a
    // mark that differs between cut and boss.
    if (traxel::TargetIsMultiBody() == 0) {
        values.scope = 1;
        values.autoSelect = 1;
    } else if (values.scope == 1 && values.autoSelect == 0) {
        traxel::RecordSelMgr().SelectBodiesAtPoints(SFeature::GetTargetDocument(), values.bodyPoints, 1,
                                                    cut ? 1 : hostapi::kMarkScopeBodies);
    }
    CComPtr<IFeatureManager> manager = traxel::TargetFeatureManager();
    if (!manager) return fail();
    // Counted after the profile exists, so the sketch itself is not taken for the new revolve.
    const int before = traxel::TargetFeatureCount();
    CComPtr<IFeature> made;
    const HRESULT status =
        cut ? manager->FeatureRevolveCut(values.firstAngle, static_cast<SHORT>(values.reverse), values.secondAngle,
                                         values.type, 0, static_cast<SHORT>(values.scope),
                                         static_cast<SHORT>(values.autoSelect), &made)
            : manager->FeatureRevolve(values.firstAngle, static_cast<SHORT>(values.reverse), values.secondAngle,
                                      values.type, 0, static_cast<SHORT>(values.merge), static_cast<SHORT>(values.scope),
                                      static_cast<SHORT>(values.autoSelect), &made);
    const int outcome = traxel::FeatureOutcome(status, made, before, allowFailed);
    // Released first, so this function holds no reference to the new feature while FinishCreation
    // works with the checkpoint.
    made.Release();
    const int result = traxel::FinishCreation(record, outcome, checkpoint, createdFlag);
    if (result == 0) profile.ForgetCreation();
    return result;
}

}  // namespace

SBossRevolve::SBossRevolve() = default;

// Returns a new record that the caller owns, or null when the feature is of another type or its
// definition, axis or profile cannot be read.
SFeature* SBossRevolve::Capture(IFeature* feature) {
    if (feature == nullptr || TypeNameOf(feature) != hostapi::kTypeRevolution) return nullptr;
    auto* record = new SBossRevolve;
    if (!CaptureRevolve(feature, false, record->m_profile, record->m_values)) {
        delete record;
        return nullptr;
    }
    return record;
}

int SBossRevolve::ReadAxis(IRevolveFeatureData* data) { return ReadRevolveAxis(data, m_values, true); }
int SBossRevolve::SelectAxis(IModelDoc* target) { return SelectRevolveAxis(target, m_values, false); }
int SBossRevolve::Create() { return CreateRevolve(*this, m_profile, m_values, false, m_nCreated); }

// These defaults matter only for a record not filled by Capture, since a successful CaptureRevolve
// overwrites all three.
SCutRevolve::SCutRevolve() {
    m_values.type = 1;
    m_values.merge = 0;
    m_values.autoSelect = 1;
}

SFeature* SCutRevolve::Capture(IFeature* feature) {
    if (feature == nullptr || TypeNameOf(feature) != hostapi::kTypeRevolvedCut) return nullptr;
    auto* record = new SCutRevolve;
    if (!CaptureRevolve(feature, true, record->m_profile, record->m_values)) {
        delete record;
        return nullptr;
    }
    return record;
}

// The flags are the reverse of the boss record's: reading does not demand a line, and selecting
// also compares the stored length.
int SCutRevolve::ReadAxis(IRevolveFeatureData* data) { return ReadRevolveAxis(data, m_values, false); }
int SCutRevolve::SelectAxis(IModelDoc* target) { return SelectRevolveAxis(target, m_values, true); }
int SCutRevolve::Create() { return CreateRevolve(*this, m_profile, m_values, true, m_nCreated); }
