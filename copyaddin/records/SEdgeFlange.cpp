// The edge flange record.
#include "copyaddin/records/SEdgeFlange.h"

#include "copyaddin/frame/FeatureQueries.h"
#include "copyaddin/frame/StoredPoints.h"
#include "copyaddin/records/RecordSupport.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IEdge.h"
#include "platform/host/IEdgeFlangeFeatureData.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/ISketch.h"

#include <memory>

namespace {

// Records an edge flange of a sheet-metal part and inserts it again along the matching edge.
// Capture reads the values while it holds selection access, then walks the sub-features for the
// profile sketch. Create works in a fixed order: find the edge, open the flange sketch, draw the
// profile, insert the flange. OptionBits packs the recorded flags into the one argument the
// insertion takes for them. Once the checkpoint exists, a failed step closes any open sketch,
// restores the target and forgets what was made.
int Flag(VARIANT_BOOL value) { return value != VARIANT_FALSE ? 1 : 0; }

/// The first sub-feature that is a sketch, read into the record; 1 when what was read (or an
/// empty record) is a closed profile.
int ReadFlangeProfile(IFeature* feature, SSketch& sketch) {
    CComPtr<IFeature> sub;
    feature->GetFirstSubFeature(&sub);
    // A sketch feature whose object is no ISketch is passed over and the walk goes on; a sketch
    // that can't be read fails at once.
    while (sub) {
        if (FeatureTypeName(sub) == hostapi::kTypeSketch) {
            CComPtr<IDispatch> object;
            sub->GetFeatureObject(&object);
            CComQIPtr<ISketch> host(object.p);
            if (host) {
                if (sketch.ReadHostSketch(host) == 0) return 0;
                break;
            }
        }
        CComPtr<IFeature> next;
        sub->GetNextSubFeature(&next);
        sub = next;
    }
    return sketch.IsClosedChain();
}

}  // namespace

SFeature* SEdgeFlange::Capture(IFeature* feature) {
    if (feature == nullptr) return nullptr;
    CComPtr<IDispatch> definition = traxel::DefinitionObject(feature);
    CComQIPtr<IEdgeFlangeFeatureData> data(definition.p);
    if (!data) return nullptr;
    auto record = std::make_unique<SEdgeFlange>();
    {
        // The access object lives to the end of this block, so it is gone before the sub-features
        // are walked. The early returns inside the block end it too.
        const traxel::SelectionAccess<IEdgeFlangeFeatureData> access(data, traxel::HostActiveDocument());
        if (!access.Granted()) return nullptr;
        VARIANT_BOOL defaultRadius = VARIANT_FALSE;
        data->GetUseDefaultBendRadius(&defaultRadius);
        record->useDefaultRadius = Flag(defaultRadius);
        data->GetBendRadius(&record->bendRadius);
        data->GetBendAngle(&record->angle);
        LONG lengthEnd = -1;
        data->GetLengthEndType(&lengthEnd);
        // End type 1 is the one kind recorded. An unread type stays -1 and is refused with the
        // rest.
        if (lengthEnd != 1) return nullptr;
        record->lengthEndType = lengthEnd;
        VARIANT_BOOL reverse = VARIANT_FALSE, trim = VARIANT_FALSE, offset = VARIANT_FALSE;
        LONG dimension = -1, position = -1;
        data->GetLengthReverseDirection(&reverse);
        data->GetLengthDistance(&record->lengthDistance);
        data->GetLengthDimensionType(&dimension);
        data->GetPositionType(&position);
        data->GetTrimSideBends(&trim);
        data->GetUsePositionOffset(&offset);
        // The insertion call in Create has no argument for a position offset, so such a flange
        // would come out in another place.
        if (offset != VARIANT_FALSE) return nullptr;
        record->lengthReverse = Flag(reverse);
        record->lengthDimensionType = dimension;
        record->positionType = position;
        record->trimSideBends = Flag(trim);
        VARIANT_BOOL defaultRelief = VARIANT_FALSE, useRatio = VARIANT_FALSE;
        LONG relief = -1, tear = -1;
        data->GetUseDefaultBendRelief(&defaultRelief);
        data->GetAutoReliefType(&relief);
        data->GetUseReliefRatio(&useRatio);
        data->GetReliefRatio(&record->reliefRatio);
        data->GetReliefWidth(&record->reliefWidth);
        data->GetReliefDepth(&record->reliefDepth);
        data->GetReliefTearType(&tear);
        record->useDefaultRelief = Flag(defaultRelief);
        record->reliefType = relief;
        record->useReliefRatio = Flag(useRatio);
        record->tearType = tear;
        CComPtr<IDispatch> edgeObject;
        data->GetEdge(&edgeObject);
        CComQIPtr<IEdge> edge(edgeObject.p);
        if (!edge) return nullptr;
        record->edgePoint = GetEdgeMidPoint(edge);
        // Starting at 1 makes an unread flag count as the default allowance, which leaves the
        // allowance null. A flag of 0 asks for the custom one, and failing to get it rejects the
        // record.
        SHORT defaultAllowance = 1;
        data->GetUseDefaultBendAllowance(&defaultAllowance);
        if (defaultAllowance == 0 && data->GetCustomBendAllowance(&record->allowance) != S_OK) return nullptr;
    }
    if (ReadFlangeProfile(feature, record->profile) == 0) return nullptr;
    // Ownership passes to the caller here; on the earlier returns the unique_ptr deletes the
    // record.
    return record.release();
}

// The flags are compared with 1, so a tear type of -1 sets no bit. Default radius together with
// default relief gives 0x01 | 0x80 = 0x81.
long SEdgeFlange::OptionBits() const {
    long bits = 0;
    if (useDefaultRadius == 1) bits |= 0x01;
    if (lengthReverse == 1) bits |= 0x08;
    if (tearType == 1) bits |= 0x10;
    if (trimSideBends == 1) bits |= 0x20;
    if (useReliefRatio == 1) bits |= 0x40;
    if (useDefaultRelief == 1) bits |= 0x80;
    return bits;
}

// The profile is a record with its own creation state, so it has to be reset together with the
// flange before another attempt.
void SEdgeFlange::ForgetCreation() {
    SFeature::ForgetCreation();
    profile.ForgetCreation();
}

int SEdgeFlange::Create() {
    IModelDoc* model = GetTargetModelDoc();
    if (model == nullptr || HasSheetMetalFeature(model) == 0) return 0;
    const traxel::TargetCheckpoint checkpoint;
    auto fail = [&] {
        // The flange's sketch may still be open.
        CComPtr<ISketch> open;
        if (model->GetActiveSketch(&open) == S_OK && open) model->InsertSketch();
        checkpoint.Restore();
        ForgetCreation();
        return 0;
    };
    int loose = 1;
    if (traxel::RecordSelMgr().SelectEdgeAtPoint(model, edgePoint, 1, loose) == 0) return fail();
    CComPtr<IEdge> edge = traxel::RecordSelMgr().GetSelectedEdge(model);
    if (!edge) return fail();
    // The profile sketch on the plane in which the wall stands, drawn from the record.
    CComPtr<ISketch> sketch;
    if (model->CreateEdgeFlangeSketch(angle, 0, &sketch) != S_OK || !sketch) return fail();
    if (model->EditSketch() != S_OK) return fail();
    if (profile.ReadTransform(nullptr) == 0) return fail();
    if (profile.CreateEntities() == 0) return fail();
    const int allowFailed = traxel::AllowFailedCreation();
    // Counted again now that the flange sketch exists, so that the sketch is not mistaken for the
    // new flange. The checkpoint keeps the state from before both.
    const int before = traxel::TargetFeatureCount();
    CComPtr<IFeature> made;
    const HRESULT status = model->InsertSheetMetalEdgeFlange(
        edge, sketch, OptionBits(), angle, bendRadius, positionType, lengthDistance, reliefType, reliefRatio,
        reliefWidth, reliefDepth, allowance.p, &made);
    const int outcome = traxel::FeatureOutcome(status, made, before, allowFailed);
    if (outcome == 0) return fail();
    const int result = traxel::FinishCreation(*this, outcome, checkpoint, m_nCreated);
    if (result == 0) ForgetCreation();
    return result;
}
