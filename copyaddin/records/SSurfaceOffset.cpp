// The offset surface record.
#include "copyaddin/records/SSurfaceOffset.h"

#include "copyaddin/frame/HostArrays.h"
#include "copyaddin/frame/StoredPoints.h"
#include "copyaddin/records/RecordSupport.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IFace.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IOffsetSurfaceFeatureData.h"

// Capture reduces an offset surface to one interior point for each source face, a distance and a
// flip flag, and Create finds the faces again in the target by those points. The faces travel as
// points because the record keeps no host objects. Create works through the selection: it clears
// it, selects a face at each point and then asks the host for the offset. A face that cannot be
// found ends the attempt and puts the target back to its checkpoint. The constructor stores flip
// as 0 or 1, whatever nonzero value it is given.
SSurfaceOffset::SSurfaceOffset(std::vector<FRPosition> facePoints, int flip, double distance)
    : m_facePoints(std::move(facePoints)), m_nFlip(flip != 0 ? 1 : 0), m_dDistance(distance) {}

SFeature* SSurfaceOffset::Capture(IFeature* feature) {
    if (feature == nullptr) return nullptr;
    CComPtr<IDispatch> definition = traxel::DefinitionObject(feature);
    CComQIPtr<IOffsetSurfaceFeatureData> data(definition.p);
    CComPtr<IModelDoc> active = traxel::HostActiveDocument();
    if (!data || !active) return nullptr;
    const traxel::SelectionAccess<IOffsetSurfaceFeatureData> access(data, active);
    if (!access.Granted()) return nullptr;
    LONG count = 0;
    if (data->GetFacesCount(&count) != S_OK || count <= 0) return nullptr;
    CComVariant faces;
    if (data->GetFaces(&faces) != S_OK) return nullptr;
    std::vector<FRPosition> points;
    for (const CComPtr<IDispatch>& object : traxel::DispatchArray<IDispatch>(faces)) {
        CComQIPtr<IFace> face(object.p);
        if (!face) return nullptr;
        points.push_back(GetInteriorPointOnFace(face));
    }
    // A definition that reports three faces but hands over two gives no record, as the copy would
    // lack a face.
    if (static_cast<LONG>(points.size()) != count) return nullptr;
    SHORT flip = 0;
    double distance = 0.0;
    data->GetFlip(&flip);
    data->GetDistance(&distance);
    return new SSurfaceOffset(points, flip, distance);
}

int SSurfaceOffset::Create() {
    if (m_nCreated == 1) return 1;
    IModelDoc* model = GetTargetModelDoc();
    IModelDoc2* document = GetTargetDocument();
    if (model == nullptr || document == nullptr || m_facePoints.empty()) return 0;
    const traxel::TargetCheckpoint checkpoint;
    // Anything left selected would otherwise be offered to the offset along with the stored faces.
    document->ClearSelection(hostapi::kClearWholeSelection);
    // A surface from fewer faces than were captured would be another surface.
    for (const FRPosition& point : m_facePoints) {
        if (traxel::SelectFaceAt(point, 0, 0) == 0) {
            checkpoint.Restore();
            return 0;
        }
    }
    if (traxel::TargetHasSelection() == 0) {
        checkpoint.Restore();
        return 0;
    }
    const HRESULT status = model->InsertOffsetSurface(m_dDistance, static_cast<SHORT>(m_nFlip));
    // The insertion hands back no feature, so the outcome is judged from its status and the
    // feature count held by the checkpoint.
    const int outcome = traxel::CountOutcome(status, checkpoint.CountBefore(), 0);
    return traxel::FinishCreation(*this, outcome, checkpoint, m_nCreated);
}
