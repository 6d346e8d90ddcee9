// The sheet-metal record.
#include "copyaddin/records/SSheetMetal.h"

#include "copyaddin/frame/FeatureQueries.h"
#include "copyaddin/frame/StoredPoints.h"
#include "copyaddin/frame/TRXApp.h"
#include "copyaddin/records/RecordSupport.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IFace2.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/ISheetMetalFeatureData.h"

// Carries the sheet-metal defaults of a part from the source to the target, with the fixed face
// kept as a point on it. Capture reads the values from the feature's definition and gives them to
// this constructor, which derives autoRelief from the relief type: 0 for kReliefNone, 1 for
// anything else, the unread -1 included. Create finds the face again by its point, and the
// conversion works on that selection.
SSheetMetal::SSheetMetal(double thickness_, double bendRadius_, int reliefType_, double reliefRatio_,
                         int allowanceType_, double allowance_, const FRPosition& fixedFacePoint_, double kFactor_)
    : autoRelief(reliefType_ != hostapi::kReliefNone ? 1 : 0),
      reliefType(reliefType_),
      reliefRatio(reliefRatio_),
      thickness(thickness_),
      allowanceType(allowanceType_),
      allowance(allowance_),
      bendRadius(bendRadius_),
      fixedFacePoint(fixedFacePoint_),
      kFactor(kFactor_) {}

SFeature* SSheetMetal::Capture(IFeature* feature) {
    if (feature == nullptr) return nullptr;
    CComPtr<IDispatch> definition = traxel::DefinitionObject(feature);
    CComQIPtr<ISheetMetalFeatureData> data(definition.p);
    if (!data) return nullptr;
    // Held in a named object until the function returns, so the fixed face is read and its point
    // worked out while the access lasts.
    const traxel::SelectionAccess<ISheetMetalFeatureData> access(data, traxel::HostActiveDocument());
    if (!access.Granted()) return nullptr;
    double thickness = 0.0, radius = 0.0, ratio = 0.0, allowance = 0.0, kFactor = 0.0;
    LONG relief = -1, allowanceType = -1;
    data->GetThickness(&thickness);
    data->GetBendRadius(&radius);
    data->GetAutoReliefType(&relief);
    data->GetReliefRatio(&ratio);
    data->GetBendAllowanceType(&allowanceType);
    data->GetBendAllowance(&allowance);
    CComPtr<IDispatch> fixed;
    data->GetFixedFace(&fixed);
    CComQIPtr<IFace2> face(fixed.p);
    if (!face) return nullptr;
    int error = 0;
    const FRPosition point = GetPointOnFace(face, error);
    if (error != 0) return nullptr;
    data->GetKFactor(&kFactor);
    return new SSheetMetal(thickness, radius, relief, ratio, allowanceType, allowance, point, kFactor);
}

int SSheetMetal::Create() {
    IModelDoc* model = GetTargetModelDoc();
    if (model == nullptr) return 0;
    // A target that is sheet metal already keeps its own sheet.
    if (HasSheetMetalFeature(model) == 1) return 1;
    // The conversion takes the selected face as its fixed one, so an older selection must not be
    // mixed in.
    model->ClearSelection(hostapi::kClearWholeSelection);
    if (TRXApp::GetDocument() == nullptr) return 0;
    if (traxel::RecordSelMgr().SelectFaceAtPointChecked(GetTargetDocument(), fixedFacePoint, 1, 0) == 0) return 0;
    CComQIPtr<IPartDoc> part(model);
    if (!part) return 0;
    // The HRESULT of the conversion is not looked at; this flag alone decides. Starting at 0, it
    // reports failure when the host leaves it unwritten.
    SHORT converted = 0;
    // The face selected; the captured allowance as the gap; the host's standard relief ratio.
    part->InsertConvertToSheetMetal(bendRadius, nullptr, kFactor, allowance, autoRelief, 0.05, 1, &converted);
    return converted != 0 ? 1 : 0;
}
