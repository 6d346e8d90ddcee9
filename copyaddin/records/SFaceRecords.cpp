// The draft, delete-face, shell and imported-body records.
#include "copyaddin/records/SFaceRecords.h"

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

// ---- draft -----------------------------------------------------------------------------------

SDraft::SDraft(int type, const FRPosition& reference, std::vector<FRPosition> points, double angle, int reverse,
               int partingLine, int propagation, int typeThree)
    : m_nType(type), m_reference(reference), m_points(std::move(points)), m_angle(angle), m_nReverse(reverse),
      m_nPartingLine(partingLine), m_nPropagation(propagation), m_nTypeThree(typeThree) {}

// Reads the definition once selection access is granted and turns the host's faces and edges into
// points, which SelectEntities later uses to find them again in the target. Null means the draft
// cannot be copied: no definition, no access, a reference that is not a face, a missing point or a
// type not handled below. The caller owns the record it gets.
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
    // A neutral plane that is not a face has no face point to be kept, so the draft is refused
    // whatever its type. A null one passes here, because the parting-line types take their
    // reference from the direction of pull instead.
    if (neutral && !neutralFace) return nullptr;
    // The counts start at -1 so that a getter that fills nothing in leads to a refusal. The array
    // is then not read, and the size comparison below cannot hold, since a list of 0 points is not
    // -1.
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
        // Each face must have given a point: 5 faces with only 4 points refuse the draft instead
        // of copying a smaller one.
        if (error != 0 || !traxel::FacePoints(faces, points) || static_cast<LONG>(points.size()) != faceCount)
            return nullptr;
        // The type is stored as 0, not as the host's constant. SelectEntities tests for that 0 to
        // look for faces; with another value it treats the points as edges.
        return new SDraft(0, reference, points, angle, reverse, 0, propagation, 0);
    }
    if (type == hostapi::kDraftPartingLine || type == hostapi::kDraftStepped) {
        // Here the reference is the face that gives the direction of pull, so a direction given by
        // an edge or another entity cannot be copied.
        CComQIPtr<IFace2> pullFace(pull.p);
        if (!pullFace) return nullptr;
        const FRPosition reference = GetPointOnFace(pullFace, error);
        if (error != 0 || !traxel::EdgeMidPoints(lines, points) || static_cast<LONG>(points.size()) != lineCount)
            return nullptr;
        // The host's own type is kept. The parting-line flag is 1 for both types, and the last
        // argument is 1 for type 3 only; Create passes both on to InsertDraft.
        return new SDraft(type, reference, points, angle, reverse, 1, propagation, type == 3 ? 1 : 0);
    }
    return nullptr;
}

// The selection is cleared first, because InsertDraft is given no faces or edges and works from
// what is selected. A return of 0 can leave part of the entities selected; Create then restores
// its checkpoint.
int SDraft::SelectEntities() {
    IModelDoc* target = GetTargetModelDoc();
    if (target == nullptr) return 0;
    if (IModelDoc2* document = GetTargetDocument()) document->ClearSelection(hostapi::kClearWholeSelection);
    const SSelMgr selection = traxel::RecordSelMgr();
    // A draft of fewer faces or lines than the source had is not the draft copied.
    if (traxel::SelectFaceAt(m_reference, 1, 1) == 0) return 0;
    for (const FRPosition& point : m_points) {
        // Declared inside the loop so that each edge search starts from 0.
        int loose = 0;
        const int found = m_nType == 0 ? traxel::SelectFaceAt(point, 0, 2)
                                       : selection.SelectEdgeAtPointWithMark(target, point, 0, 4, loose);
        if (found == 0) return 0;
    }
    return 1;
}

// A record already created returns 1 without touching the target, so a second call does not insert
// a second draft.
int SDraft::Create() {
    if (m_nCreated == 1) return 1;
    const int allowFailed = traxel::AllowFailedCreation();
    // Taken before anything is selected or inserted. It serves both to restore the target and to
    // give the earlier count against which the outcome is judged.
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
    // The reference to the new feature is let go before FinishCreation, which needs only the
    // outcome and the checkpoint.
    made.Release();
    return traxel::FinishCreation(*this, outcome, checkpoint, m_nCreated);
}

// Averages the box corners axis by axis: corners (0, 0, 0) and (4, 2, 6) give (2, 1, 3). The
// result is the centre of the box and need not lie on the face, for instance when the face is
// curved. A null face leaves the box at zero and gives the origin, and the return value is 1 even
// then.
int GetFaceBoxMidPoint(IFace2* face, FRPosition& point) {
    double box[6] = {};
    if (face != nullptr) face->GetBox(box);
    point = FRPosition((box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2);
    return 1;
}

// ---- delete face -----------------------------------------------------------------------------

SDeleteFace::SDeleteFace(std::vector<FRPosition> points, int option) : m_points(std::move(points)), m_nOption(option) {}

SFeature* SDeleteFace::Capture(IFeature* feature) {
    if (feature == nullptr) return nullptr;
    CComPtr<IDispatch> definition = traxel::DefinitionObject(feature);
    CComQIPtr<IDeleteFaceFeatureData> data(definition.p);
    CComPtr<IModelDoc> active = traxel::HostActiveDocument();
    if (!data || !active) return nullptr;
    traxel::SelectionAccess<IDeleteFaceFeatureData> access(data, active);
    if (!access.Granted()) return nullptr;
    // The access object lives until this return is done, so ReadDefinition still works under the
    // granted access.
    return ReadDefinition(data);
}

// Expects the caller to hold selection access already. Unlike the draft, every getter must return
// S_OK here, and a count of zero or less is refused, so a record made here has at least one point.
// The caller owns the result.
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
    if (IModelDoc2* document = GetTargetDocument()) document->ClearSelection(hostapi::kClearWholeSelection);
    const SSelMgr selection = traxel::RecordSelMgr();
    // Deleting fewer faces than were captured would make another part.
    for (const FRPosition& point : m_points)
        if (traxel::SelectFaceAt(point, 0, 0) == 0) return 0;
    return traxel::TargetHasSelection();
}

// The host gets only the option and no faces, so it acts on the current selection: SelectFaces
// must have succeeded directly before. Both the call's status and its flag have to report success.
int SDeleteFace::DeleteFaces() {
    IModelDoc2* document = GetTargetDocument();
    CComPtr<IModelDocExtension> extension;
    if (document == nullptr || document->GetExtension(&extension) != S_OK || !extension) return 0;
    VARIANT_BOOL done = VARIANT_FALSE;
    return extension->DeleteFace(m_nOption, &done) == S_OK && done != VARIANT_FALSE ? 1 : 0;
}

int SDeleteFace::Create() {
    if (m_nCreated == 1) return 1;
    const traxel::TargetCheckpoint checkpoint;
    // The order and the short circuit matter: when a face is missing, DeleteFaces is not called
    // and nothing is deleted with an incomplete selection.
    if (SelectFaces() == 0 || DeleteFaces() == 0) {
        checkpoint.Restore();
        return 0;
    }
    // DeleteFace hands back no feature, so the outcome is judged by the feature count. S_OK can be
    // passed as it stands because a failed deletion has already returned above.
    const int outcome = traxel::CountOutcome(S_OK, checkpoint.CountBefore(), 0);
    return traxel::FinishCreation(*this, outcome, checkpoint, m_nCreated);
}

// ---- shell -----------------------------------------------------------------------------------

SShell::SShell(std::vector<FRPosition> removed, double thickness, int direction, std::vector<FRPosition> ownFaces,
               std::vector<double> ownThicknesses)
    : m_removed(std::move(removed)), m_thickness(thickness), m_nDirection(direction), m_ownFaces(std::move(ownFaces)),
      m_ownThicknesses(std::move(ownThicknesses)) {}

// Captures shells of a single thickness. All four values must be readable, since a default left in
// place of a failed one would give a different shell.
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
    // No removed faces is a valid case: the shell is then closed all round, and the record keeps
    // an empty list that Create handles separately.
    if (removedCount > 0) {
        CComVariant faces;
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
        // The member is 1 for the first face and 0 for the rest, so three faces are selected with
        // 1, 0, 0 and add up to one selection.
        const int found = traxel::SelectFaceAt(point, m_nClearSelection, 1);
        m_nClearSelection = 0;
        // A shell open at fewer faces than the source's is another part.
        if (found == 0) {
            checkpoint.Restore();
            // Set back to 1 so that another attempt begins with a fresh selection instead of
            // adding to this one.
            m_nClearSelection = 1;
            return 0;
        }
    }
    // Without removed faces the loop never runs and so clears nothing. Whatever was still selected
    // could then be taken by the host as faces to open.
    if (m_removed.empty()) document->ClearSelection(hostapi::kClearWholeSelection);
    IModelDoc* model = GetTargetModelDoc();
    if (model == nullptr) return 0;
    const HRESULT status = model->InsertFeatureShell(m_thickness, static_cast<SHORT>(m_nDirection));
    // InsertFeatureShell returns no feature either, so the count before the call decides whether
    // one was made.
    const int outcome = traxel::CountOutcome(status, checkpoint.CountBefore(), allowFailed);
    const int result = traxel::FinishCreation(*this, outcome, checkpoint, m_nCreated);
    if (result == 0) m_nClearSelection = 1;
    return result;
}

// ---- imported body ---------------------------------------------------------------------------

SImported::SImported(IBody2* body) {
    // A null body or a copy that yields nothing leaves m_body empty; HasBody reports that, and
    // Capture drops such a record.
    if (body != nullptr) body->Copy(&m_body);
}

// Rolls the active part back to just after the feature, copies the body there and rolls forward
// again. The part is changed for a moment, so the steps have to stay in this order.
SFeature* SImported::Capture(IFeature* feature) {
    if (feature == nullptr) return nullptr;
    // The body as the feature left it: later features change what the part shows now.
    const std::wstring name = FeatureName(feature);
    CComPtr<IModelDoc> active = traxel::HostActiveDocument();
    CComPtr<IFeatureManager> manager;
    if (!active || active->GetFeatureManager(&manager) != S_OK || !manager) return nullptr;
    SHORT done = 0;
    // Once this succeeds the part stands rolled back. No path may return before the roll to the
    // end below, or the user's part would stay rolled back.
    if (manager->EditRollback(hostapi::kRollAfterFeature, CComBSTR(name.c_str()), &done) != S_OK || done == 0)
        return nullptr;
    CComPtr<IBody2> body;
    GetFeatureBody(feature, &body);
    // The constructor copies the body at once, while the part is still rolled back, so the record
    // does not depend on the body as it changes afterwards.
    SImported* record = body ? new SImported(body) : nullptr;
    done = 0;
    // Runs whether or not a body was found.
    manager->EditRollback(hostapi::kRollToEnd, CComBSTR(L""), &done);
    if (record != nullptr && !record->HasBody()) {
        delete record;
        record = nullptr;
    }
    return record;
}

int SImported::Create() {
    if (m_nCreated == 1) return 1;
    const traxel::TargetCheckpoint checkpoint;
    CComQIPtr<IPartDoc> part(GetTargetModelDoc());
    // The query for IPartDoc fails when the target is not a part, and an imported body can be
    // created only in a part.
    if (!part || !m_body) return 0;
    CComPtr<IFeature> made;
    const HRESULT status = part->CreateFeatureFromBody(m_body, &made);
    const int outcome = traxel::FeatureOutcome(status, made, checkpoint.CountBefore(), 0);
    made.Release();
    return traxel::FinishCreation(*this, outcome, checkpoint, m_nCreated);
}
