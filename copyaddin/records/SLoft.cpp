// The loft record.
#include "copyaddin/records/SLoft.h"

#include "copyaddin/frame/FeatureQueries.h"
#include "copyaddin/records/RecordSupport.h"
#include "copyaddin/frame/HostArrays.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IFeature.h"
#include "platform/host/ILoftFeatureData.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/ISketch.h"

#include <memory>

namespace {

/// A definition entry taken as a sketch: refused (false) unless it is a sketch feature; the
/// sketch is read when the feature gives one.
bool ReadEntry(IDispatch* entry, SSketch& record) {
    // The query yields null for an entry that is null or not a feature, and both are refused.
    CComQIPtr<IFeature> feature(entry);
    if (!feature) return false;
    const std::wstring type = FeatureTypeName(feature);
    if (type != hostapi::kTypeSketch && type != hostapi::kType3DSketch) return false;
    CComPtr<IDispatch> object;
    feature->GetFeatureObject(&object);
    CComQIPtr<ISketch> sketch(object.p);
    if (sketch) record.ReadHostSketch(sketch);
    return true;
}

int Flag(VARIANT_BOOL value) { return value != VARIANT_FALSE ? 1 : 0; }

}  // namespace

// Accepts only a narrow kind of loft: a boss that starts the body, with exactly two sketch
// profiles, tangency types 0 or 1 and no guide curves. Anything else returns null. On success the
// caller owns the record.
SFeature* SLoft::Capture(IFeature* feature) {
    if (feature == nullptr) return nullptr;
    // The loft that starts the part's body.
    SHORT base = 0;
    if (feature->IsBodyStart(&base) != S_OK || base == 0) return nullptr;
    CComPtr<IDispatch> definition = traxel::DefinitionObject(feature);
    CComQIPtr<ILoftFeatureData> data(definition.p);
    if (!data) return nullptr;
    // Access has to be granted before the definition is read, and the object stays in scope until
    // the function returns.
    const traxel::SelectionAccess<ILoftFeatureData> access(data, traxel::HostActiveDocument());
    if (!access.Granted()) return nullptr;

    // Presetting to -1 means a count that cannot be read is not treated as several bodies.
    LONG bodies = -1;
    data->GetFeatureScopeBodiesCount(&bodies);
    if (bodies > 1) return nullptr;
    VARIANT_BOOL boss = VARIANT_FALSE;
    data->GetIsBossFeature(&boss);
    if (boss == VARIANT_FALSE) return nullptr;
    LONG count = -1;
    data->GetProfileCount(&count);
    // The preset -1 also ends here, so a failed read is refused like a wrong count.
    if (count != 2) return nullptr;
    auto record = std::make_unique<SLoft>();
    CComVariant entries;
    if (data->GetProfiles(&entries) != S_OK) return nullptr;
    const auto list = traxel::DispatchArray<IDispatch>(entries);
    // Checks that the array really delivered both profiles, since entries may be fewer than the
    // count promises.
    if (static_cast<LONG>(list.size()) != count) return nullptr;
    for (const CComPtr<IDispatch>& entry : list) {
        auto sketch = std::make_unique<SSketch>();
        // Returning early is clean because the unique_ptr releases the record and the profiles
        // already added.
        if (!ReadEntry(entry, *sketch)) return nullptr;
        record->profiles.push_back(std::move(sketch));
    }
    SHORT startType = -1, endType = -1;
    data->GetStartTangencyType(&startType);
    data->GetEndTangencyType(&endType);
    // A failed read leaves -1, which is refused along with the unsupported types.
    if ((startType != 0 && startType != 1) || (endType != 0 && endType != 1)) return nullptr;
    record->startTangency = startType;
    record->endTangency = endType;
    // Each length keeps -1.0 if its read fails; unlike the tangency types, that does not refuse
    // the loft.
    record->startLength = record->endLength = -1.0;
    data->GetStartTangentLength(&record->startLength);
    data->GetEndTangentLength(&record->endLength);
    VARIANT_BOOL startReversed = VARIANT_FALSE, endReversed = VARIANT_FALSE;
    data->GetStartTangentReversed(&startReversed);
    data->GetEndTangentReversed(&endReversed);
    record->startReversed = Flag(startReversed);
    record->endReversed = Flag(endReversed);
    SHORT guides = -1;
    data->GetGuideCurvesCount(&guides);
    if (guides >= 1) return nullptr;

    VARIANT_BOOL keep = VARIANT_FALSE, smoothing = VARIANT_FALSE, close = VARIANT_FALSE, merge = VARIANT_FALSE,
                 thin = VARIANT_FALSE;
    data->GetMaintainTangency(&keep);
    data->GetAdvancedSmoothing(&smoothing);
    data->GetClose(&close);
    data->GetMergeResult(&merge);
    record->maintainTangency = Flag(keep);
    record->advancedSmoothing = Flag(smoothing);
    record->closed = Flag(close);
    record->merge = Flag(merge);
    CComPtr<IDispatch> centre;
    // The centre line is optional, so the result of ReadEntry is ignored here, whereas a refused
    // profile ends the capture.
    if (data->GetCenterLine(&centre) == S_OK && centre) ReadEntry(centre, record->centreLine);
    data->GetNumberOfSections(&record->sections);
    data->GetThinFeature(&thin);
    record->thin = Flag(thin);
    SHORT thinType = -1;
    data->GetThinWallType(&thinType);
    record->thinType = thinType;
    data->GetWallThickness(VARIANT_TRUE, &record->thickness1);
    data->GetWallThickness(VARIANT_FALSE, &record->thickness2);
    return record.release();
}

// Passes the reset on to every sketch the loft owns, since Create draws them as part of the loft
// and they have to be forgotten together.
void SLoft::ForgetCreation() {
    SFeature::ForgetCreation();
    for (const auto& profile : profiles) profile->ForgetCreation();
    guideCurves.ForgetCreation();
    centreLine.ForgetCreation();
}

// Draws the sketches first, then selects them by role, then calls the host's loft, which works on
// that selection. A failure in any step undoes the whole attempt.
int SLoft::Create() {
    if (m_nCreated == 1) return 1;
    const traxel::TargetCheckpoint checkpoint;
    // Restores the target to the checkpoint taken before the first sketch, then clears the
    // creation marks so that the record agrees with the model again.
    auto fail = [&] {
        checkpoint.Restore();
        ForgetCreation();
        return 0;
    };
    if (profiles.empty()) return fail();
    for (const auto& profile : profiles)
        if (profile->Create() == 0) return fail();
    // Empty sketches mean the loft has no guide curve or centre line, so they are neither drawn
    // nor selected.
    const bool guided = !guideCurves.GetEntityList().IsEmpty();
    const bool centred = !centreLine.GetEntityList().IsEmpty();
    // A guide curve or centre line that cannot be drawn would make a different loft.
    if (guided && guideCurves.Create() == 0) return fail();
    if (centred && centreLine.Create() == 0) return fail();
    // The first profile starts a new selection and the later ones extend it, so two profiles pass
    // false and then true.
    bool append = false;
    for (const auto& profile : profiles) {
        profile->SelectWithMark(1, append);
        append = true;
    }
    // The marks tell the host each sketch's role: 1 for profiles, 2 for guide curves, 4 for the
    // centre line.
    if (guided) guideCurves.SelectWithMark(2, true);
    if (centred) centreLine.SelectWithMark(4, true);
    IModelDoc* model = GetTargetModelDoc();
    if (model == nullptr) return fail();
    const int allowFailed = traxel::AllowFailedCreation();
    // Counted after the sketches are drawn, so that they are not mistaken for the loft when the
    // outcome is judged by the feature count.
    const int before = traxel::TargetFeatureCount();
    // The host's loft call takes the values it varies: the tangent lengths and reversals, the
    // scope and the automatic selection, which it does not take, stay the host's own, and the
    // loft starts the part, so there is nothing to merge with.
    const HRESULT status = model->InsertLoft(static_cast<SHORT>(closed), static_cast<SHORT>(maintainTangency), 0,
                                             sections, startTangency, endTangency, static_cast<SHORT>(thin),
                                             thickness1, thickness2, thinType);
    const int outcome = traxel::CountOutcome(status, before, allowFailed);
    const int result = traxel::FinishCreation(*this, outcome, checkpoint, m_nCreated);
    // The sketches were marked as created above and must be reset too when the loft itself fails.
    if (result == 0) ForgetCreation();
    return result;
}
