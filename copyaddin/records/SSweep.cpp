// The sweep record.
#include "copyaddin/records/SSweep.h"

#include "copyaddin/frame/FeatureQueries.h"
#include "copyaddin/records/RecordSupport.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IFeature.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/ISketch.h"
#include "platform/host/ISweepFeatureData.h"

#include <memory>

namespace {

/// The host sketch behind a definition entry: a sketch feature whose segments a sweep takes.
CComPtr<ISketch> SketchOfEntry(IDispatch* entry) {
    // A null entry gives a null pointer here, so a sweep without a path or profile entry ends in
    // the same refusal as one with an entry of another kind.
    CComQIPtr<IFeature> feature(entry);
    if (!feature) return nullptr;
    const std::wstring type = FeatureTypeName(feature);
    if (type != hostapi::kTypeSketch && type != hostapi::kType3DSketch) return nullptr;
    CComPtr<IDispatch> object;
    if (feature->GetFeatureObject(&object) != S_OK) return nullptr;
    CComQIPtr<ISketch> sketch(object.p);
    if (!sketch || SketchSegmentsSupported(sketch) == 0) return nullptr;
    return CComPtr<ISketch>(sketch.p);
}

/// Reads the host sketch into the 3-D member when it is a 3-D sketch, else into the planar one.
bool ReadSketch(ISketch* sketch, S3DSketch& spatial, int& is3D, SSketch& planar) {
    // Starts at 0, so a sketch whose kind cannot be read is treated as planar.
    SHORT spatialFlag = 0;
    sketch->Is3D(&spatialFlag);
    // The flag is kept in the record because ProfileRecord and PathRecord use it later to pick the
    // member that was filled here.
    is3D = spatialFlag != 0 ? 1 : 0;
    return is3D == 1 ? spatial.ReadHostSketch(sketch) != 0 : planar.ReadHostSketch(sketch) != 0;
}

// VARIANT_TRUE is -1, so a plain cast would store -1; this gives 1, the value the record's flags
// use.
int Flag(VARIANT_BOOL value) { return value != VARIANT_FALSE ? 1 : 0; }

}  // namespace

// Checks the cheap limits first and reads the two sketches last, so a sweep that cannot be copied
// is refused before its sketches are read. The record is held by a unique_ptr until the end, which
// frees it on each early return.
SFeature* SSweep::Capture(IFeature* feature) {
    if (feature == nullptr) return nullptr;
    const std::wstring type = FeatureTypeName(feature);
    auto record = std::make_unique<SSweep>();
    // A feature of another type gets kind 0, for which Create calls no insertion.
    record->kind = type == hostapi::kTypeSweep ? 1 : type == hostapi::kTypeSweepCut ? 2 : 0;
    CComPtr<IDispatch> definition = traxel::DefinitionObject(feature);
    CComQIPtr<ISweepFeatureData> data(definition.p);
    if (!data) return nullptr;
    // Held until Capture returns, so the path, the profile and their sketches are all read while
    // access is granted.
    const traxel::SelectionAccess<ISweepFeatureData> access(data, traxel::HostActiveDocument());
    if (!access.Granted()) return nullptr;

    SHORT twist = -1;
    data->GetTwistControlType(&twist);
    if (twist == 3) return nullptr;
    LONG bodies = -1;
    SHORT guides = -1;
    data->GetFeatureScopeBodiesCount(&bodies);
    data->GetGuideCurvesCount(&guides);
    if (bodies > 1 || guides > 0) return nullptr;
    SHORT startTwist = -1, endTwist = -1;
    LONG alignment = -1;
    data->GetStartTwistType(&startTwist);
    data->GetEndTwistType(&endTwist);
    data->GetPathAlignment(&alignment);
    // The value starts at -1, so an alignment that could not be read is refused too. The start and
    // end twist types below start at -1 and are refused in the same way.
    if (alignment != 0) return nullptr;
    if ((startTwist != 0 && startTwist != 1) || (endTwist != 0 && endTwist != 1)) return nullptr;

    CComPtr<IDispatch> pathEntry, profileEntry;
    data->GetPath(&pathEntry);
    data->GetProfile(&profileEntry);
    CComPtr<ISketch> pathSketch = SketchOfEntry(pathEntry);
    CComPtr<ISketch> profileSketch = SketchOfEntry(profileEntry);
    // Both sketches are required; a path made of a model edge, for example, is no sketch feature
    // and ends here.
    if (!pathSketch || !profileSketch) return nullptr;

    VARIANT_BOOL smoothing = VARIANT_FALSE, alignEnds = VARIANT_FALSE, scope = VARIANT_FALSE,
                 autoSelect = VARIANT_FALSE, thin = VARIANT_FALSE, tangency = VARIANT_FALSE, merge = VARIANT_FALSE,
                 propagate = VARIANT_FALSE, smoothFaces = VARIANT_FALSE;
    data->GetAdvancedSmoothing(&smoothing);
    data->GetAlignEndFaces(&alignEnds);
    data->GetFeatureScope(&scope);
    data->GetAutoSelect(&autoSelect);
    // The argument picks the side: VARIANT_TRUE fills the first thickness and VARIANT_FALSE the
    // second.
    data->GetWallThickness(VARIANT_TRUE, &record->thickness1);
    data->GetWallThickness(VARIANT_FALSE, &record->thickness2);
    data->GetThinFeature(&thin);
    data->GetMaintainTangency(&tangency);
    data->GetMergeResult(&merge);
    data->GetTangentPropagation(&propagate);
    SHORT thinType = -1;
    data->GetThinWallType(&thinType);
    // Replaces the member's default of 0.0, so an angle that was not read can be told from a real
    // zero.
    record->twistAngle = -1.0;
    data->GetTwistAngle(&record->twistAngle);
    data->GetMergeSmoothFaces(&smoothFaces);

    record->twistControl = twist;
    record->startTwist = startTwist;
    record->endTwist = endTwist;
    record->pathAlignment = 0;
    record->advancedSmoothing = Flag(smoothing);
    record->alignEndFaces = Flag(alignEnds);
    // Scope and automatic selection read as off are passed on as on: a scope left off with no
    // bodies chosen would limit the sweep to none.
    record->scope = Flag(scope) == 0 ? 1 : Flag(scope);
    // Flag gives only 0 or 1, so this member and scope are both 1 whatever the host reported.
    record->autoSelect = Flag(autoSelect) == 0 ? 1 : Flag(autoSelect);
    record->thin = Flag(thin);
    record->tangency = Flag(tangency);
    record->merge = Flag(merge);
    record->tangentPropagation = Flag(propagate);
    record->thinType = thinType;
    record->mergeSmoothFaces = Flag(smoothFaces);

    if (!ReadSketch(profileSketch, record->profile3D, record->profileIs3D, record->profile)) return nullptr;
    if (!ReadSketch(pathSketch, record->path3D, record->pathIs3D, record->path)) return nullptr;
    return record.release();
}

// Resets both the planar and the 3-D members, whichever is in use. Create skips a sketch that is
// marked as created, so one left marked after a restore would not be drawn again.
void SSweep::ForgetCreation() {
    SFeature::ForgetCreation();
    profile.ForgetCreation();
    profile3D.ForgetCreation();
    path.ForgetCreation();
    path3D.ForgetCreation();
    guideCurves.ForgetCreation();
}

int SSweep::Create() {
    if (m_nCreated == 1) return 1;
    const int allowFailed = traxel::AllowFailedCreation();
    // Taken before the sketches are drawn, so that a failure later on goes back to the state
    // before them.
    const traxel::TargetCheckpoint checkpoint;
    auto fail = [&] {
        checkpoint.Restore();
        ForgetCreation();
        return 0;
    };
    // A 3-D sketch record draws a new sketch each time it is asked: only a record not yet made
    // is drawn.
    auto make = [](SFeature& sketch) { return sketch.IsCreated() == 1 ? 1 : sketch.Create(); };
    if (make(ProfileRecord()) == 0 || make(PathRecord()) == 0) return fail();
    // Capture refuses sweeps with guide curves and leaves this member empty, so the guided steps
    // run only when the member was filled by other means.
    const bool guided = !guideCurves.GetEntityList().IsEmpty();
    if (guided && guideCurves.Create() == 0) return fail();
    // The sketches reach the insertion only through the selection, and the marks tell their roles
    // apart: 1 for the profile, 4 for the path, 2 for the guide curves. A changed mark would give
    // a sketch another role.
    ProfileRecord().SelectWithMark(1, false);
    PathRecord().SelectWithMark(4, true);
    if (guided) guideCurves.SelectWithMark(2, true);
    CComPtr<IFeatureManager> manager = traxel::TargetFeatureManager();
    if (!manager) return fail();
    // Counted after the sketches are drawn, so that only the sweep itself can show up as a new
    // feature.
    const int before = traxel::TargetFeatureCount();
    CComPtr<IFeature> made;
    // Stays a failure when kind is 0, since neither branch below then runs.
    HRESULT status = E_FAIL;
    auto s = [](int value) { return static_cast<SHORT>(value); };
    // The two calls differ in one argument: the cut has no merge flag. The rest keep the same
    // order, so a change to one list usually belongs in the other.
    if (kind == 1)
        status = manager->InsertSweep(s(tangentPropagation), s(alignEndFaces), twistControl, s(tangency),
                                      s(advancedSmoothing), startTwist, endTwist, s(thin), thickness1, thickness2,
                                      thinType, pathAlignment, s(merge), s(scope), s(autoSelect), twistAngle,
                                      s(mergeSmoothFaces), &made);
    else if (kind == 2)
        status = manager->InsertCutSweep(s(tangentPropagation), s(alignEndFaces), twistControl, s(tangency),
                                         s(advancedSmoothing), startTwist, endTwist, s(thin), thickness1, thickness2,
                                         thinType, pathAlignment, s(scope), s(autoSelect), twistAngle,
                                         s(mergeSmoothFaces), &made);
    const int outcome = traxel::FeatureOutcome(status, made, before, allowFailed);
    const int result = traxel::FinishCreation(*this, outcome, checkpoint, m_nCreated);
    // The sketches may have been marked as created even though the sweep failed, so they are reset
    // with it.
    if (result == 0) ForgetCreation();
    return result;
}
