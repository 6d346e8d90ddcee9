// The imported-body record.
#include "copyaddin/records/SImported.h"

#include "copyaddin/frame/FeatureQueries.h"
#include "copyaddin/frame/HostArrays.h"
#include "copyaddin/frame/StoredPoints.h"
#include "copyaddin/records/RecordSupport.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IBody2.h"
#include "platform/host/IDeleteFaceFeatureData.h"
#include "platform/host/IDraftFeatureData.h"
#include "platform/host/IFace2.h"
#include "platform/host/IFeature.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IModelDocExtension.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/IShellFeatureData.h"

// Carries a body over by value: it is copied while the source model is rolled back to the feature,
// then handed to the target part as a new feature. Capture builds the record and discards it when
// no copy was obtained, and Create later needs only the stored copy.
SImported::SImported(IBody2* body) {
    if (body != nullptr) body->Copy(&m_body);
}

SFeature* SImported::Capture(IFeature* feature) {
    if (feature == nullptr) return nullptr;
    // The body as the feature left it: later features change what the part shows now.
    const std::wstring name = FeatureName(feature);
    CComPtr<IModelDoc> active = traxel::HostActiveDocument();
    CComPtr<IFeatureManager> manager;
    if (!active || active->GetFeatureManager(&manager) != S_OK || !manager) return nullptr;
    SHORT done = 0;
    // Both the status and the done flag must confirm the rollback; otherwise the body read below
    // could include later features.
    if (manager->EditRollback(hostapi::kRollAfterFeature, CComBSTR(name.c_str()), &done) != S_OK || done == 0)
        return nullptr;
    CComPtr<IBody2> body;
    GetFeatureBody(feature, &body);
    SImported* record = body ? new SImported(body) : nullptr;
    done = 0;
    // Runs whether or not a body was found, so the source model is not left rolled back. The copy
    // has already been taken.
    manager->EditRollback(hostapi::kRollToEnd, CComBSTR(L""), &done);
    if (record != nullptr && !record->HasBody()) {
        delete record;
        record = nullptr;
    }
    return record;
}

int SImported::Create() {
    // A repeated call must not add a second body.
    if (m_nCreated == 1) return 1;
    const traxel::TargetCheckpoint checkpoint;
    CComQIPtr<IPartDoc> part(GetTargetModelDoc());
    if (!part || !m_body) return 0;
    CComPtr<IFeature> made;
    const HRESULT status = part->CreateFeatureFromBody(m_body, &made);
    const int outcome = traxel::FeatureOutcome(status, made, checkpoint.CountBefore(), 0);
    made.Release();
    return traxel::FinishCreation(*this, outcome, checkpoint, m_nCreated);
}
