// The draft record.
#include "copyaddin/records/SDraft.h"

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

// Copies a draft by reading its definition into points and numbers and inserting it again in the
// target. Capture turns a supported draft into a reference point plus a list of points: on faces
// for a neutral-plane draft, on parting-line edges for the parting-line and stepped ones.
// SelectEntities finds those entities again, using m_nType to tell faces from edges. Create must
// select before it inserts, since InsertDraft gets values and flags but no geometry.
SDraft::SDraft(int type, const FRPosition& reference, std::vector<FRPosition> points, double angle, int reverse,
               int partingLine, int propagation, int typeThree)
    : m_nType(type), m_reference(reference), m_points(std::move(points)), m_angle(angle), m_nReverse(reverse),
      m_nPartingLine(partingLine), m_nPropagation(propagation), m_nTypeThree(typeThree) {}

SFeature* SDraft::Capture(IFeature* feature) {
    CComPtr<IDispatch> definition = traxel::DefinitionObject(feature);
    CComQIPtr<IDraftFeatureData> data(definition.p);
    CComPtr<IModelDoc> active = traxel::HostActiveDocument();
    if (!data || !active) return nullptr;
    traxel::SelectionAccess<IDraftFeatureData> access(data, active);
    if (!access.Granted()) return nullptr;
    LONG type = -1;
    double angle = 0.0;
    data->GetType(&type);
    data->GetAngle(&angle);
    CComPtr<IDispatch> neutral;
    data->GetNeutralPlane(&neutral);
    CComQIPtr<IFace2> neutralFace(neutral.p);
    // A neutral plane that is not a face has no point on a face to be found by later, so the draft
    // is refused.
    if (neutral && !neutralFace) return nullptr;
    // The counts start at -1, so a count that was not read can't equal the size of a point list in
    // the checks below.
    LONG faceCount = -1, lineCount = -1, propagation = -1;
    CComVariant faces, lines;
    data->GetFaceCount(&faceCount);
    if (faceCount > 0) data->GetFaces(&faces);
    data->GetPartingLineCount(&lineCount);
    if (lineCount > 0) data->GetPartingLines(&lines);
    CComPtr<IDispatch> pull;
    data->GetDirectionOfPull(&pull);
    data->GetPropagationType(&propagation);
    SHORT reverse = 0;
    data->GetReverseDirection(&reverse);
    int error = 0;
    std::vector<FRPosition> points;
    if (type == hostapi::kDraftNeutralPlane) {
        if (!neutralFace) return nullptr;
        const FRPosition reference = GetPointOnFace(neutralFace, error);
        if (error != 0 || !traxel::FacePoints(faces, points) || static_cast<LONG>(points.size()) != faceCount)
            return nullptr;
        // Type 0 in the record means the neutral-plane kind; SelectEntities tests for it to pick
        // faces instead of edges.
        return new SDraft(0, reference, points, angle, reverse, 0, propagation, 0);
    }
    if (type == hostapi::kDraftPartingLine || type == hostapi::kDraftStepped) {
        // These kinds take their reference from the direction of pull, which has to be a face; an
        // edge there gives null.
        CComQIPtr<IFace2> pullFace(pull.p);
        if (!pullFace) return nullptr;
        const FRPosition reference = GetPointOnFace(pullFace, error);
        if (error != 0 || !traxel::EdgeMidPoints(lines, points) || static_cast<LONG>(points.size()) != lineCount)
            return nullptr;
        return new SDraft(type, reference, points, angle, reverse, 1, propagation, type == 3 ? 1 : 0);
    }
    // Other draft types end here, as does a type that could not be read and is still -1.
    return nullptr;
}

int SDraft::SelectEntities() {
    IModelDoc* target = GetTargetModelDoc();
    if (target == nullptr) return 0;
    if (IModelDoc2* document = GetTargetDocument()) document->ClearSelection(hostapi::kClearWholeSelection);
    const SSelMgr selection = traxel::RecordSelMgr();
    // A draft of fewer faces or lines than the source had is not the draft copied.
    if (traxel::SelectFaceAt(m_reference, 1, 1) == 0) return 0;
    for (const FRPosition& point : m_points) {
        int loose = 0;
        const int found = m_nType == 0 ? traxel::SelectFaceAt(point, 0, 2)
                                       : selection.SelectEdgeAtPointWithMark(target, point, 0, 4, loose);
        if (found == 0) return 0;
    }
    return 1;
}

int SDraft::Create() {
    if (m_nCreated == 1) return 1;
    const int allowFailed = traxel::AllowFailedCreation();
    // Taken before the selection, so its count is the one from before the draft was inserted.
    const traxel::TargetCheckpoint checkpoint;
    if (SelectEntities() == 0) {
        checkpoint.Restore();
        return 0;
    }
    CComPtr<IFeatureManager> manager = traxel::TargetFeatureManager();
    if (!manager) return 0;
    CComPtr<IFeature> made;
    const HRESULT status = manager->InsertDraft(m_angle, static_cast<SHORT>(m_nReverse), static_cast<SHORT>(m_nPartingLine),
                                                m_nPropagation, static_cast<SHORT>(m_nTypeThree),
                                                static_cast<SHORT>(m_nLast), &made);
    const int outcome = traxel::FeatureOutcome(status, made, checkpoint.CountBefore(), allowFailed);
    made.Release();
    return traxel::FinishCreation(*this, outcome, checkpoint, m_nCreated);
}

// Elements 0 to 2 of the box are one corner and 3 to 5 the opposite one: (0, 0, 0) and (4, 2, 6)
// give (2, 1, 3). A null face leaves the box at zero and gives the origin. On a curved face the
// result may lie off the surface.
int GetFaceBoxMidPoint(IFace2* face, FRPosition& point) {
    double box[6] = {};
    if (face != nullptr) face->GetBox(box);
    point = FRPosition((box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2);
    return 1;
}
