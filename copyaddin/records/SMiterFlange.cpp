// The miter flange record.
#include "copyaddin/records/SMiterFlange.h"

#include "copyaddin/frame/FeatureQueries.h"
#include "copyaddin/frame/HostArrays.h"
#include "copyaddin/frame/StoredPoints.h"
#include "copyaddin/records/RecordSupport.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IEdge.h"
#include "platform/host/ICustomBendAllowance.h"
#include "platform/host/IFeature.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/IMiterFlangeFeatureData.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/ISketch.h"

#include <memory>

namespace {

/// The first sub-feature that is a sketch, read into the record (left empty without one); 0
/// when a sketch was found and could not be read.
int ReadMiterProfile(IFeature* feature, SSketch& sketch) {
    // Walks the sub-features in the host's order and stops at the first one of the sketch type
    // whose object answers as ISketch. A sketch-typed entry that gives no ISketch is passed over,
    // and running out of entries still answers 1, so Capture goes on with an empty profile.
    CComPtr<IFeature> sub;
    feature->GetFirstSubFeature(&sub);
    while (sub) {
        if (FeatureTypeName(sub) == hostapi::kTypeSketch) {
            CComPtr<IDispatch> object;
            sub->GetFeatureObject(&object);
            CComQIPtr<ISketch> host(object.p);
            if (host) return sketch.ReadHostSketch(host) != 0 ? 1 : 0;
        }
        CComPtr<IFeature> next;
        sub->GetNextSubFeature(&next);
        sub = next;
    }
    return 1;
}

}  // namespace

SFeature* SMiterFlange::Capture(IFeature* feature) {
    if (feature == nullptr) return nullptr;
    CComPtr<IDispatch> definition = traxel::DefinitionObject(feature);
    CComQIPtr<IMiterFlangeFeatureData> data(definition.p);
    if (!data) return nullptr;
    auto record = std::make_unique<SMiterFlange>();
    {
        // The access object lives for this inner block: the definition is read inside it, and its
        // destructor runs before ReadMiterProfile turns to the feature itself.
        const traxel::SelectionAccess<IMiterFlangeFeatureData> access(data, traxel::HostActiveDocument());
        if (!access.Granted()) return nullptr;
        // Starts at -1 so that a call which leaves it unwritten is refused by the test below, like
        // a flange with no edges.
        LONG count = -1;
        data->GetEdgeCount(&count);
        if (count < 1) return nullptr;
        CComVariant edges;
        if (data->GetEdges(&edges) != S_OK) return nullptr;
        const auto list = traxel::DispatchArray<IDispatch>(edges);
        // The list has to hold as many entries as the host counted: with a count of 3 and 2
        // entries the record would describe a shorter flange, so nothing is captured.
        if (static_cast<LONG>(list.size()) != count || !list.front()) return nullptr;
        for (const CComPtr<IDispatch>& entry : list) {
            CComQIPtr<IEdge> edge(entry.p);
            if (!edge) return nullptr;
            record->edgePoints.push_back(GetEdgeMidPoint(edge));
        }
        VARIANT_BOOL defaultRadius = VARIANT_FALSE, trim = VARIANT_FALSE;
        // Both start at -1, which is what the record keeps if the host writes nothing; Create
        // turns a reliefType of -1 into 1 before the insertion.
        LONG position = -1, kind = -1;
        data->GetUseDefaultBendRadius(&defaultRadius);
        data->GetBendRadius(&record->bendRadius);
        data->GetPositionType(&position);
        data->GetTrimSideBends(&trim);
        data->GetGap(&record->gap);
        data->GetStartOffset(&record->startOffset);
        data->GetEndOffset(&record->endOffset);
        data->GetUseReliefRatio(&record->useReliefRatio);
        data->GetReliefType(&record->reliefStyle);
        data->GetReliefRatio(&record->reliefRatio);
        data->GetReliefWidth(&record->reliefWidth);
        data->GetReliefDepth(&record->reliefDepth);
        data->GetReliefKind(&kind);
        record->useDefaultRadius = defaultRadius != VARIANT_FALSE ? 1 : 0;
        record->positionType = position;
        record->trimSideBends = trim != VARIANT_FALSE ? 1 : 0;
        record->reliefType = kind;
        // Starts as 1, the default allowance, so the flange's own one is fetched only after the
        // host has answered 0. In the other case record->allowance stays null and Create passes
        // that null on.
        SHORT defaultAllowance = 1;
        data->GetUseDefaultBendAllowance(&defaultAllowance);
        if (defaultAllowance == 0 && data->GetCustomBendAllowance(&record->allowance) != S_OK) return nullptr;
    }
    if (ReadMiterProfile(feature, record->profile) == 0) return nullptr;
    // Ownership passes to the caller here; on each earlier return the unique_ptr has deleted the
    // half-filled record.
    return record.release();
}

void SMiterFlange::ForgetCreation() {
    SFeature::ForgetCreation();
    profile.ForgetCreation();
}

int SMiterFlange::Create() {
    IModelDoc* model = GetTargetModelDoc();
    if (model == nullptr || HasSheetMetalFeature(model) == 0 || edgePoints.empty()) return 0;
    // Taken before the first change to the target, so that fail can go back to the state before
    // the profile sketch was drawn when a later step does not succeed.
    const traxel::TargetCheckpoint checkpoint;
    auto fail = [&] {
        checkpoint.Restore();
        ForgetCreation();
        return 0;
    };
    int loose = 1;
    bool first = true;
    // The edges are found before the sketch is drawn: a flange on fewer edges is none.
    for (const FRPosition& point : edgePoints) {
        if (traxel::RecordSelMgr().SelectEdgeAtPoint(model, point, first ? 1 : 0, loose) == 0) return fail();
        first = false;
    }
    // The pass above only proves that the edges exist. Now the profile is selected, and the edges
    // are picked a second time after it, this time with 0 for the first one too, where the pass
    // above gave it 1.
    if (profile.Create() == 0 || profile.Select(false) == 0) return fail();
    for (const FRPosition& point : edgePoints)
        if (traxel::RecordSelMgr().SelectEdgeAtPoint(model, point, 0, loose) == 0) return fail();
    CComPtr<IFeatureManager> manager = traxel::TargetFeatureManager();
    if (!manager) return fail();
    if (reliefType == -1) reliefType = 1;
    const int allowFailed = traxel::AllowFailedCreation();
    const int before = traxel::TargetFeatureCount();
    CComPtr<IFeature> made;
    const HRESULT status = manager->InsertSheetMetalMiterFlange(
        static_cast<SHORT>(useDefaultRadius), bendRadius, gap, useReliefRatio, reliefStyle, reliefRatio, reliefWidth,
        reliefDepth, reliefType, static_cast<SHORT>(trimSideBends), positionType, startOffset, endOffset,
        allowance.p, &made);
    const int outcome = traxel::FeatureOutcome(status, made, before, allowFailed);
    const int result = traxel::FinishCreation(*this, outcome, checkpoint, m_nCreated);
    if (result == 0) ForgetCreation();
    return result;
}
