// The delete-face record.
#include "copyaddin/records/SDeleteFace.h"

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

// Stores a delete-face feature as one point per face plus the delete option, and replays it on the
// target part. Capture opens the definition for reading and hands it to ReadDefinition, which
// builds the record or gives null. Create runs SelectFaces before DeleteFaces, because the delete
// call gets no faces as arguments and works on the current selection. A failure in either step
// restores the checkpoint taken before the selection.
SDeleteFace::SDeleteFace(std::vector<FRPosition> points, int option) : m_points(std::move(points)), m_nOption(option) {}

SFeature* SDeleteFace::Capture(IFeature* feature) {
    if (feature == nullptr) return nullptr;
    CComPtr<IDispatch> definition = traxel::DefinitionObject(feature);
    CComQIPtr<IDeleteFaceFeatureData> data(definition.p);
    CComPtr<IModelDoc> active = traxel::HostActiveDocument();
    if (!data || !active) return nullptr;
    traxel::SelectionAccess<IDeleteFaceFeatureData> access(data, active);
    if (!access.Granted()) return nullptr;
    return ReadDefinition(data);
}

// The caller owns the new record. A count that is unreadable or not positive gives null, and so
// does a mismatch: 4 faces with 3 points are not recorded.
SDeleteFace* SDeleteFace::ReadDefinition(IDeleteFaceFeatureData* data) {
    LONG count = 0;
    if (data == nullptr || data->GetFaceCount(&count) != S_OK || count <= 0) return nullptr;
    CComVariant faces;
    std::vector<FRPosition> points;
    if (data->GetFaces(&faces) != S_OK || !traxel::FacePoints(faces, points) ||
        static_cast<LONG>(points.size()) != count)
        return nullptr;
    LONG option = 0;
    if (data->GetDeleteOption(&option) != S_OK) return nullptr;
    return new SDeleteFace(points, option);
}

int SDeleteFace::SelectFaces() {
    IModelDoc* target = GetTargetModelDoc();
    if (target == nullptr) return 0;
    // Anything still selected here would be deleted along with the recorded faces.
    if (IModelDoc2* document = GetTargetDocument()) document->ClearSelection(hostapi::kClearWholeSelection);
    const SSelMgr selection = traxel::RecordSelMgr();
    // Deleting fewer faces than were captured would make another part.
    for (const FRPosition& point : m_points)
        if (traxel::SelectFaceAt(point, 0, 0) == 0) return 0;
    return traxel::TargetHasSelection();
}

int SDeleteFace::DeleteFaces() {
    IModelDoc2* document = GetTargetDocument();
    CComPtr<IModelDocExtension> extension;
    if (document == nullptr || document->GetExtension(&extension) != S_OK || !extension) return 0;
    VARIANT_BOOL done = VARIANT_FALSE;
    // S_OK alone is not enough; the host must also report through done that the faces went.
    return extension->DeleteFace(m_nOption, &done) == S_OK && done != VARIANT_FALSE ? 1 : 0;
}

int SDeleteFace::Create() {
    if (m_nCreated == 1) return 1;
    const traxel::TargetCheckpoint checkpoint;
    if (SelectFaces() == 0 || DeleteFaces() == 0) {
        checkpoint.Restore();
        return 0;
    }
    // DeleteFace hands back no feature object, so the outcome is judged from the feature count the
    // checkpoint took.
    const int outcome = traxel::CountOutcome(S_OK, checkpoint.CountBefore(), 0);
    return traxel::FinishCreation(*this, outcome, checkpoint, m_nCreated);
}
