// The rib record.
#include "copyaddin/records/SRib.h"

#include "copyaddin/records/RecordSupport.h"
#include "copyaddin/records/SSketchEntity.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IModelDocExtension.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/IRibFeatureData.h"
#include "platform/host/ISketch.h"

#include <memory>

// Reads a rib's settings and its profile sketch from a host feature, and later inserts the same
// rib in the target. Capture keeps the half-built record in a unique_ptr, so an early return frees
// it, and the caller owns the raw pointer it finally gets. Create draws and selects the profile
// first, sees to it that a body is there to take the rib, and then passes the stored values to the
// host's insertion. A failed step restores the checkpoint and makes the profile forget its
// creation, so that both go back together.
SFeature* SRib::Capture(IFeature* feature) {
    CComPtr<IDispatch> definition = traxel::DefinitionObject(feature);
    CComQIPtr<IRibFeatureData> data(definition.p);
    if (!data) return nullptr;
    auto record = std::make_unique<SRib>();
    VARIANT_BOOL twoSided = VARIANT_FALSE, reverse = VARIANT_FALSE, flip = VARIANT_FALSE, drafted = VARIANT_FALSE,
                 outward = VARIANT_FALSE, normal = VARIANT_FALSE;
    LONG index = -1;
    data->GetIsTwoSided(&twoSided);
    data->GetReverseThicknessDirection(&reverse);
    data->GetThickness(&record->thickness);
    data->GetReferenceEdgeIndex(&index);
    data->GetFlipSide(&flip);
    data->GetDrafted(&drafted);
    data->GetDraftOutward(&outward);
    data->GetDraftAngle(&record->draftAngle);
    const bool directionRead = data->GetNormalToSketch(&normal) == S_OK;
    // The host's truth values are -1 for true: the insertion takes 1.
    record->twoSided = twoSided != VARIANT_FALSE ? 1 : 0;
    record->reverse = reverse != VARIANT_FALSE ? 1 : 0;
    record->index = index;
    record->flipSide = flip != VARIANT_FALSE ? 1 : 0;
    record->drafted = drafted != VARIANT_FALSE ? 1 : 0;
    record->draftOutward = outward != VARIANT_FALSE ? 1 : 0;
    // Three states are kept: 1 or 0 as the host answers, and -1 when the read did not succeed.
    // Create passes 1 only for 1, so -1 goes to the insertion as 0.
    record->direction = directionRead ? (normal != VARIANT_FALSE ? 1 : 0) : -1;
    CComPtr<IFeature> sub;
    if (feature->GetFirstSubFeature(&sub) != S_OK || !sub) return nullptr;
    CComBSTR type;
    sub->GetTypeName(&type);
    if (type.ToWString() != hostapi::kTypeSketch) return nullptr;
    CComPtr<IDispatch> object;
    sub->GetFeatureObject(&object);
    CComQIPtr<ISketch> sketch(object.p);
    if (!sketch || record->profile.ReadHostSketch(sketch) == 0) return nullptr;
    return record.release();
}

int SRib::Create() {
    if (m_nCreated == 1) return 1;
    // Taken before the profile is drawn, so that it covers the sketch as well as the rib.
    const traxel::TargetCheckpoint checkpoint;
    auto fail = [&] {
        checkpoint.Restore();
        profile.ForgetCreation();
        return 0;
    };
    // The empty-list test also guards the GetHead call below, which needs at least one entity.
    if (profile.Create() == 0 || profile.Select(false) == 0 || profile.GetEntityList().IsEmpty()) return fail();
    const int allowFailed = traxel::AllowFailedCreation();
    CComQIPtr<IPartDoc> part(GetTargetDocument());
    CComPtr<IBody2> single;
    if (!part || part->GetBody(&single) != S_OK || !single) {
        // Among several bodies, the one the profile starts on takes the rib.
        FRPosition start, end;
        auto* first = static_cast<SSketchEntity*>(profile.GetEntityList().GetHead());
        profile.GetEntityEndPoints(first, start, end);
        if (traxel::RecordSelMgr().SelectBodyAtPoint(GetTargetDocument(), start, 1, 1) == 0) return fail();
    }
    IModelDoc* model = GetTargetModelDoc();
    if (model == nullptr) return fail();
    // Counted only now, after the profile is in the target: the sketch is a feature too and would
    // otherwise pass for the rib.
    const int before = traxel::TargetFeatureCount();
    const HRESULT status = model->InsertRib2(static_cast<SHORT>(twoSided), static_cast<SHORT>(reverse), thickness, index,
                                             static_cast<SHORT>(flipSide), static_cast<SHORT>(drafted),
                                             static_cast<SHORT>(draftOutward), draftAngle,
                                             static_cast<SHORT>(direction == 1 ? 1 : 0));
    const int outcome = traxel::CountOutcome(status, before, allowFailed);
    const int result = traxel::FinishCreation(*this, outcome, checkpoint, m_nCreated);
    if (result == 0) profile.ForgetCreation();
    return result;
}
