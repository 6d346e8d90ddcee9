// The shell record.
#include "copyaddin/records/SShell.h"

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

// Carries a shell from the source part to the target, with each opened face kept as a point on it.
// Capture reads the definition while it holds access to the selections, and gives up with null as
// soon as one value can't be read. Create selects the faces at the stored points one after
// another, then has the host shell the body with the stored thickness and direction. The
// clear-selection flag ties the calls together: it is 1 for the first face and 0 for the following
// ones.
SShell::SShell(std::vector<FRPosition> removed, double thickness, int direction, std::vector<FRPosition> ownFaces,
               std::vector<double> ownThicknesses)
    : m_removed(std::move(removed)), m_thickness(thickness), m_nDirection(direction), m_ownFaces(std::move(ownFaces)),
      m_ownThicknesses(std::move(ownThicknesses)) {}

SFeature* SShell::Capture(IFeature* feature) {
    CComPtr<IDispatch> definition = traxel::DefinitionObject(feature);
    CComQIPtr<IShellFeatureData> data(definition.p);
    CComPtr<IModelDoc> active = traxel::HostActiveDocument();
    if (!data || !active) return nullptr;
    traxel::SelectionAccess<IShellFeatureData> access(data, active);
    if (!access.Granted()) return nullptr;
    LONG direction = 0, removedCount = 0, ownCount = 0;
    double thickness = 0.0;
    if (data->GetDirection(&direction) != S_OK || data->GetRemovedFaceCount(&removedCount) != S_OK ||
        data->GetThickness(&thickness) != S_OK || data->GetMultiThicknessFaceCount(&ownCount) != S_OK)
        return nullptr;
    // The host keeps no faces of a thickness of their own.
    if (ownCount > 0) return nullptr;
    std::vector<FRPosition> removed;
    if (removedCount > 0) {
        CComVariant faces;
        // The count is compared because a face without a point would go unnoticed: with three
        // removed faces and two points, the copy would stay closed at one of them.
        if (data->GetRemovedFaces(&faces) != S_OK || !traxel::FacePoints(faces, removed) ||
            static_cast<LONG>(removed.size()) != removedCount)
            return nullptr;
    }
    return new SShell(removed, thickness, direction, {}, {});
}

int SShell::Create() {
    if (m_nCreated == 1) return 1;
    const int allowFailed = traxel::AllowFailedCreation();
    const traxel::TargetCheckpoint checkpoint;
    IModelDoc2* document = GetTargetDocument();
    if (document == nullptr) return 0;
    const SSelMgr selection = traxel::RecordSelMgr();
    for (const FRPosition& point : m_removed) {
        // Three points go in with the flag at 1, 0, 0, so the faces gather in one selection.
        const int found = traxel::SelectFaceAt(point, m_nClearSelection, 1);
        m_nClearSelection = 0;
        // A shell open at fewer faces than the source's is another part.
        if (found == 0) {
            checkpoint.Restore();
            // Back to 1, or a second try would add its faces to whatever is selected then.
            m_nClearSelection = 1;
            return 0;
        }
    }
    // With no face to open, the loop never ran and nothing was cleared: a face left selected by
    // the user would be taken as one to remove.
    if (m_removed.empty()) document->ClearSelection(hostapi::kClearWholeSelection);
    IModelDoc* model = GetTargetModelDoc();
    if (model == nullptr) return 0;
    const HRESULT status = model->InsertFeatureShell(m_thickness, static_cast<SHORT>(m_nDirection));
    const int outcome = traxel::CountOutcome(status, checkpoint.CountBefore(), allowFailed);
    const int result = traxel::FinishCreation(*this, outcome, checkpoint, m_nCreated);
    if (result == 0) m_nClearSelection = 1;
    return result;
}
