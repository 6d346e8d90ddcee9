// The hem record.
#include "copyaddin/records/SHemFlange.h"

#include "copyaddin/frame/FeatureQueries.h"
#include "copyaddin/frame/HostArrays.h"
#include "copyaddin/frame/StoredPoints.h"
#include "copyaddin/records/RecordSupport.h"
#include "platform/host/IEdge.h"
#include "platform/host/IFeature.h"
#include "platform/host/IHemFeatureData.h"
#include "platform/host/IModelDoc.h"

#include <memory>

// Copies a hem into a record that stands on its own and builds it again from that record in the
// target part. Capture reduces each hem edge to its midpoint, and Create finds the edges again by
// those points, so no live edge is held between the two. Capture gives null as soon as one edge is
// missing, and Create goes back to its checkpoint when an edge cannot be selected.
SFeature* SHemFlange::Capture(IFeature* feature) {
    if (feature == nullptr) return nullptr;
    CComPtr<IDispatch> definition = traxel::DefinitionObject(feature);
    CComQIPtr<IHemFeatureData> data(definition.p);
    if (!data) return nullptr;
    const traxel::SelectionAccess<IHemFeatureData> access(data, traxel::HostActiveDocument());
    if (!access.Granted()) return nullptr;
    LONG count = -1;
    data->GetHemEdgeCount(&count);
    if (count < 1) return nullptr;
    CComVariant edges;
    if (data->GetHemEdges(&edges) != S_OK) return nullptr;
    const auto list = traxel::DispatchArray<IDispatch>(edges);
    // The list must be as long as the count the host gave, or the record would stand for only some
    // of the hem's edges.
    if (static_cast<LONG>(list.size()) != count || !list.front()) return nullptr;
    // The smart pointer frees the half-filled record on the null returns below; release() at the
    // end hands it to the caller.
    auto record = std::make_unique<SHemFlange>();
    for (const CComPtr<IDispatch>& entry : list) {
        CComQIPtr<IEdge> edge(entry.p);
        if (!edge) return nullptr;
        record->edgePoints.push_back(GetEdgeMidPoint(edge));
    }
    VARIANT_BOOL reverse = VARIANT_FALSE;
    LONG position = -1, kind = -1;
    data->GetReverse(&reverse);
    data->GetPosition(&position);
    data->GetType(&kind);
    data->GetLength(&record->length);
    data->GetGap(&record->gap);
    data->GetAngle(&record->angle);
    data->GetRadius(&record->radius);
    data->GetMiterGap(&record->miterGap);
    SHORT defaultAllowance = 1;
    data->GetUseDefaultBendAllowance(&defaultAllowance);
    // The preset of 1 makes a setting that was not read count as the default, which leaves the
    // allowance null. A custom allowance that cannot be fetched ends the capture instead of
    // passing for the default.
    if (defaultAllowance == 0 && data->GetCustomBendAllowance(&record->allowance) != S_OK) return nullptr;
    record->reverse = reverse != VARIANT_FALSE ? 1 : 0;
    record->position = position;
    record->kind = kind;
    return record.release();
}

int SHemFlange::Create() {
    IModelDoc* model = GetTargetModelDoc();
    if (model == nullptr || HasSheetMetalFeature(model) == 0 || edgePoints.empty()) return 0;
    // Taken before the first selection, so that fail() can bring the target back to this state.
    const traxel::TargetCheckpoint checkpoint;
    auto fail = [&] {
        checkpoint.Restore();
        ForgetCreation();
        return 0;
    };
    int loose = 1;
    bool first = true;
    for (const FRPosition& point : edgePoints) {
        if (traxel::RecordSelMgr().SelectEdgeAtPoint(model, point, first ? 1 : 0, loose) == 0) return fail();
        first = false;
    }
    const int allowFailed = traxel::AllowFailedCreation();
    // Read before the insertion, because CountOutcome needs the earlier count to judge what the
    // call did.
    const int before = traxel::TargetFeatureCount();
    // The host's call gives an open hem's radius before its angle, every other kind's after it.
    const double firstValue = kind == 0 ? radius : angle;
    const double secondValue = kind == 0 ? angle : radius;
    CComPtr<IFeature> made;
    const HRESULT status = model->InsertSheetMetalHem(kind, position, static_cast<SHORT>(reverse), length, gap,
                                                      firstValue, secondValue, miterGap, allowance.p, &made);
    const int outcome = traxel::CountOutcome(status, before, allowFailed);
    const int result = traxel::FinishCreation(*this, outcome, checkpoint, m_nCreated);
    if (result == 0) ForgetCreation();
    return result;
}
