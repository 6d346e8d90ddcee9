// The sketched bend record.
#include "copyaddin/records/SSketchedBend.h"

#include "copyaddin/frame/FeatureQueries.h"
#include "copyaddin/records/RecordSupport.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/ICustomBendAllowance.h"
#include "platform/host/IFeature.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/ISketch.h"
#include "platform/host/ISketchedBendFeatureData.h"

#include <memory>

// Capture turns a host sketched bend into a record and Create makes the bend again from it in the
// target part. Capture reads the bend's values and fixed point while it holds access to the
// definition's selections, then reads the bend line's sketch, which it needs to turn the fixed
// point into model coordinates. Create draws that sketch, selects it together with the planar face
// at the fixed point, and inserts the bend. The sketch is a record of its own, so its creation
// state has to be forgotten along with the bend's whenever an attempt fails.
SSketchedBend::~SSketchedBend() = default;

SFeature* SSketchedBend::Capture(IFeature* feature) {
    if (feature == nullptr) return nullptr;
    CComPtr<IDispatch> definition = traxel::DefinitionObject(feature);
    CComQIPtr<ISketchedBendFeatureData> data(definition.p);
    if (!data) return nullptr;
    auto record = std::make_unique<SSketchedBend>();
    // Declared outside the access block because the point can be converted only once the profile
    // has been read, after that block ends.
    FRPosition fixedLocal;
    {
        const traxel::SelectionAccess<ISketchedBendFeatureData> access(data, traxel::HostActiveDocument());
        if (!access.Granted()) return nullptr;
        data->GetBendAngle(&record->bendAngle);
        data->GetBendRadius(&record->bendRadius);
        data->GetPosition(&record->positionType);
        data->GetBendDirection(&record->flip);
        double x = 0.0, y = 0.0, z = 0.0;
        CComPtr<IDispatch> face;
        data->GetFixedPoint(&x, &y, &z, &face);
        fixedLocal = FRPosition(x, y, z);
        SHORT defaultRadius = 0, defaultAllowance = 1;
        data->GetUseDefaultBendRadius(&defaultRadius);
        record->useDefaultRadius = defaultRadius;
        data->GetUseDefaultBendAllowance(&defaultAllowance);
        // The flag starts at 1, so if it cannot be read the allowance stays null and Create passes
        // the default one.
        if (defaultAllowance == 0) {
            CComPtr<ICustomBendAllowance> allowance;
            if (data->GetCustomBendAllowance(&allowance) == S_OK) record->m_allowance = allowance;
        }
    }
    // The bend line's sketch: the first sub-feature that is a sketch.
    CComPtr<IFeature> sub;
    feature->GetFirstSubFeature(&sub);
    while (sub) {
        if (FeatureTypeName(sub) == hostapi::kTypeSketch) {
            CComPtr<IDispatch> object;
            sub->GetFeatureObject(&object);
            CComQIPtr<ISketch> sketch(object.p);
            if (sketch) {
                if (record->profile.ReadHostSketch(sketch) == 0) return nullptr;
                break;
            }
        }
        CComPtr<IFeature> next;
        sub->GetNextSubFeature(&next);
        sub = next;
    }
    // Must come after the profile is read, since the conversion is made by the profile record.
    record->fixedPoint = record->profile.ToModelCoordinates(fixedLocal);
    return record.release();
}

void SSketchedBend::ForgetCreation() {
    SFeature::ForgetCreation();
    profile.ForgetCreation();
}

int SSketchedBend::Create() {
    IModelDoc* model = GetTargetModelDoc();
    if (model == nullptr || HasSheetMetalFeature(model) == 0) return 0;
    const traxel::TargetCheckpoint checkpoint;
    // Gives back 0 so that a failing step can undo the target and leave Create in one statement.
    auto fail = [&] {
        checkpoint.Restore();
        ForgetCreation();
        return 0;
    };
    if (profile.Create() == 0) return fail();
    profile.Select(false);
    // The insertion call gets neither sketch nor face as an argument; it works on what is selected
    // here.
    if (traxel::RecordSelMgr().SelectPlanarFaceAtPoint(model, fixedPoint, 0) == 0) return fail();
    // This changes the record itself, so a later Create also passes 0 in place of 4.
    if (positionType == 4) positionType = 0;
    CComPtr<IFeatureManager> manager = traxel::TargetFeatureManager();
    if (!manager) return fail();
    const int allowFailed = traxel::AllowFailedCreation();
    // Counted after the sketch is drawn, so that the sketch is not taken for the new bend.
    const int before = traxel::TargetFeatureCount();
    CComPtr<IFeature> made;
    const HRESULT status =
        manager->InsertSheetMetalSketchedBend(bendAngle, static_cast<SHORT>(useDefaultRadius), bendRadius, flip,
                                              positionType, GetBendAllowance(), &made);
    const int outcome = traxel::FeatureOutcome(status, made, before, allowFailed);
    if (outcome == 0) return fail();
    const int result = traxel::FinishCreation(*this, outcome, checkpoint, m_nCreated);
    if (result == 0) ForgetCreation();
    return result;
}
