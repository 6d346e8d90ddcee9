// CIfrSweepFeat: the sweep description's data, its path tangency flags, its creation in the
// host and its copy.
#include "features/CIfrSweepFeat.h"

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "features/CSketch.h"
#include "features/HostHistoryRollback.h"
#include "geometry/FRConstants.h"
#include "modeler/HostToggles.h"
#include "platform/com/CComBSTR.h"
#include "platform/engine/QLMSweep.h"
#include "platform/host/IFeature.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/IZanthec.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_CURVE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "verification/FaceUtilities.h"

#include <algorithm>

namespace {

// Draws a sweep's profile and then its path in the host, selects the path first and the profile
// after it, and asks for a boss or cut sweep. The tangency flags are gathered beforehand from the
// path elements and handed to the path sketch when it is drawn. The order of drawing matters,
// because the path is found as the last feature and the profile, if need be, by its place from the
// end. A refused sweep is trimmed back to the history length read at the start.
constexpr unsigned kFixedRelationToggle = 11;
constexpr long kProfilePositionPlanarPath = 2;
constexpr long kProfilePosition3DPath = 1;

// One path element: its curve and its two ends.
struct PathPiece {
    MOD_CURVE curve;
    FRPosition start;
    FRPosition end;
};

// The unit tangent of the piece's curve at the point.
bool TangentAt(const PathPiece& piece, const FRPosition& point, FRUnitVector& tangent) {
    // The point is first turned into a curve parameter, and the tangent is evaluated there. False
    // means there is no curve or the evaluation failed.
    if (piece.curve.isNULL()) return false;
    FRPosition on;
    return piece.curve.eval_position(piece.curve.GetParam(point), on, &tangent) != 0;
}

// 1 when the two pieces meet at a common end where their tangents are parallel either way.
int JointFlag(const PathPiece& a, const PathPiece& b) {
    FRPosition joint;
    // Neighbouring pieces may run in either sense, so all four pairings of ends are tried. The
    // first match wins: two arcs that share both ends are judged only where a ends and b starts.
    if (a.end == b.start) joint = b.start;
    else if (a.start == b.end) joint = a.start;
    else if (a.start == b.start) joint = a.start;
    else if (a.end == b.end) joint = a.end;
    else return 0;
    FRUnitVector ta;
    FRUnitVector tb;
    if (!TangentAt(a, joint, ta) || !TangentAt(b, joint, tb)) return 0;
    // With unit tangents the product is 1 for the same sense and -1 for the opposite one. Rounding
    // can carry it slightly past either value, hence a band on both sides. A square corner gives 0
    // and so flag 0.
    const double d = normalise(FRVector(ta)) % normalise(FRVector(tb));
    const bool along = d > 1.0 - FR_RESABS && d < 1.0 + FR_RESABS;
    const bool against = d > -1.0 - FR_RESABS && d < -1.0 + FR_RESABS;
    return along || against ? 1 : 0;
}

void AppendJointFlags(const std::vector<PathPiece>& pieces, std::vector<int>& flags) {
    // Four pieces give three flags, and one piece or none gives no flag. Writing i + 1 keeps the
    // test valid for an empty vector, where size() - 1 would wrap round. The joint from the last
    // piece back to the first is not flagged.
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) flags.push_back(JointFlag(pieces[i], pieces[i + 1]));
}

FRPosition PositionOf(const double* xyz) { return FRPosition(xyz[0], xyz[1], xyz[2]); }

// Selects the named sketch feature with the mark; 1 when the host selected it.
int SelectSketchByName(IModelDoc* document, const CString& name, long mark, bool append) {
    if (document == nullptr || name.IsEmpty()) return 0;
    // Starts as false, so a call that fails without writing it reads as not selected.
    VARIANT_BOOL selected = VARIANT_FALSE;
    document->SelectByID(CComBSTR(name.GetString()), CComBSTR(L"SKETCH"), 0.0, 0.0, 0.0,
                         append ? VARIANT_TRUE : VARIANT_FALSE, mark, &selected);
    return selected != VARIANT_FALSE ? 1 : 0;
}

}  // namespace

CIfrSweepFeat::CIfrSweepFeat() = default;

CIfrSweepFeat::~CIfrSweepFeat() {
    delete m_pProfileSketch;
    // The path sketch is owned only while the path is planar. m_b3DPath must therefore still match
    // the pointer when this runs.
    if (m_b3DPath == 0) delete m_pPathSketch;
}

bool CIfrSweepFeat::SetProfileFace(MOD_FACE face) {
    // A null face leaves the earlier profile sketch in place.
    if (face.isNULL()) return false;
    delete m_pProfileSketch;
    m_pProfileSketch = new CSketch(face);
    return true;
}

int CIfrSweepFeat::SetSweepType(int sweepType) {
    m_iSweepType = sweepType;
    return 1;
}

int CIfrSweepFeat::SetStartPoint(const double* point) {
    if (point == nullptr) return 0;
    // The array must hold at least three values; only the pointer itself is checked.
    std::copy(point, point + 3, m_StartPoint);
    return 1;
}

int CIfrSweepFeat::SetEndPoint(const double* point) {
    if (point == nullptr) return 0;
    std::copy(point, point + 3, m_EndPoint);
    return 1;
}

void CIfrSweepFeat::DeletePathSketch() {
    if (m_b3DPath == 0) delete m_pPathSketch;
    // The pointer is dropped for a spatial path too, though nothing is deleted then.
    m_pPathSketch = nullptr;
}

int CIfrSweepFeat::ComputeTangencyFromSweepSketches(AFRList<QLMSweepSketch*> sketches) {
    const int count = sketches.num_entry();
    if (count == 0) return 0;
    std::vector<PathPiece> pieces;
    int result = 1;
    for (int i = 0; i < count; ++i) {
        QLMSweepSketch* sketch = sketches[i];
        if (sketch == nullptr) {
            // Pieces gathered before the null element still yield their flags: three good elements
            // and then a null append two flags and return 0.
            result = 0;
            break;
        }
        pieces.push_back({MOD_CURVE(sketch->GetCurve()), PositionOf(sketch->GetStartPos()),
                          PositionOf(sketch->GetEndPos())});
    }
    // Flags are appended to those already there, so a second call lengthens the list instead of
    // replacing it.
    AppendJointFlags(pieces, m_TangencyFlags);
    return result;
}

int CIfrSweepFeat::ComputeTangencyFromCoedges(MODENT_LIST coedges) {
    const int count = coedges.num_ents();
    if (count == 0) return 0;
    std::vector<PathPiece> pieces;
    for (int i = 0; i < count; ++i) {
        const MOD_EDGE edge = MOD_COEDGE(coedges[i]).edge();
        // Takes the ends of the edge, not of the coedge, so the coedge's sense is ignored.
        // JointFlag copes with this because it tries every pairing of ends.
        pieces.push_back({edge.curve(), edge.start_pos(), edge.end_pos()});
    }
    AppendJointFlags(pieces, m_TangencyFlags);
    return 1;
}

int CIfrSweepFeat::SelectProfileAt(long position) {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    IModelDoc* model = document != nullptr ? document->GetModelDoc() : nullptr;
    if (model == nullptr) return 0;
    CComPtr<IFeature> candidate;
    if (model->GetFeatureFromEnd(position, &candidate) != S_OK || !candidate) return 0;
    CComBSTR typeName;
    CComBSTR name;
    candidate->GetTypeName(&typeName);
    candidate->GetName(&name);
    // The origin's own feature is never taken for the profile.
    if (typeName.ToWString() == L"OriginProfileFeature") return 0;
    return SelectSketchByName(model, CString(name.ToWString().c_str()), 1, true);
}

int CIfrSweepFeat::CreateInModeller() {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    if (document == nullptr || host == nullptr || m_pProfileSketch == nullptr) return 0;
    if (m_b3DPath == 0 && m_pPathSketch == nullptr) return 0;
    CComPtr<IModelDoc> active;
    if (host->GetActiveDocument(&active) != S_OK || !active) return 0;
    const long historyBefore = HostHistoryLength(active);

    short toggle = 0;
    const bool toggleWasOn = GetAppToggle(kFixedRelationToggle, toggle) == S_OK && toggle != 0;
    // Switched off only while the sketches are drawn and restored afterwards. There is no return
    // in between; one added there would leave the user's setting off.
    if (toggleWasOn) SetAppToggle(kFixedRelationToggle, 0);
    m_pProfileSketch->SetTangencyFlag(0);
    m_pProfileSketch->CreateInModellerWithTangency();
    // A profile whose pieces meet only within the tolerance is closed by joining their ends.
    MergeCoincidentSketchPoints();
    long position = kProfilePosition3DPath;
    if (m_b3DPath != 0) {
        // The sketch receives the address of the flag list, so the flags must be complete before
        // it is drawn.
        m_PathSketch3D.SetOwnerFeature(this, &m_TangencyFlags);
        m_PathSketch3D.CreateInModeller();
    } else {
        m_pPathSketch->SetTangencyFlag(1);
        SetType(m_iSweepKind == 2 ? KVFeatureCutSweep : KVFeatureSweep);
        m_pPathSketch->SetOwnerFeature(this, &m_TangencyFlags);
        m_pPathSketch->CreateInModellerWithTangency();
        position = kProfilePositionPlanarPath;
    }
    if (toggleWasOn) SetAppToggle(kFixedRelationToggle, 1);

    CString pathName;
    CString pathType;
    document->ClearSelection();
    // The path was drawn last, so the last feature is the path. This selection replaces whatever
    // was selected, which is why it has to come before the profile is added to it.
    if (document->GetLastFeatureName(pathName, pathType) == 1) SelectSketchByName(active, pathName, 4, false);
    // The profile sketch is the one this description drew when the host named it; otherwise
    // it is looked for one or two places from the end.
    int profileSelected = 0;
    if (m_pProfileSketch->IsCreated() == 1)
        profileSelected = SelectSketchByName(active, m_pProfileSketch->GetSketchName(), 1, true);
    if (profileSelected == 0) profileSelected = SelectProfileAt(position);
    // Tries the other place: 2 and then 1 for a planar path, 1 and then 2 for a spatial one. The
    // result is not checked, as the sweep call below shows whether the selection was usable.
    if (profileSelected == 0)
        SelectProfileAt(position == kProfilePositionPlanarPath ? kProfilePosition3DPath : kProfilePositionPlanarPath);

    CComPtr<IFeatureManager> manager;
    CComPtr<IFeature> made;
    if (active->GetFeatureManager(&manager) == S_OK && manager) {
        const SHORT type = static_cast<SHORT>(m_iSweepType);
        // A kind other than 1 or 2 inserts nothing; made then stays empty and the refusal branch
        // below runs.
        if (m_iSweepKind == 1)
            manager->InsertSweep(0, 0, type, 0, 0, 0, 0, 0, 0.0, 0.0, 0, 0, -1, -1, -1, 0.0, -1, &made);
        else if (m_iSweepKind == 2)
            manager->InsertCutSweep(0, 0, type, 0, 0, 0, 0, 0, 0.0, 0.0, 0, 0, -1, -1, 0.0, -1, &made);
    }
    LONG error = 0;
    // The host can hand back a feature that carries an error, so the feature, the query and the
    // error code must all be good.
    if (!made || made->GetErrorCode(&error) != S_OK || error != 0) {
        // What was drawn for the refused sweep goes again.
        TrimHostHistory(active, historyBefore);
        // The query gives null when the document is not a part, and the body count is then
        // skipped.
        CComQIPtr<IPartDoc> part(active.p);
        LONG bodies = 0;
        if (part && part->GetBodyCount(&bodies) == S_OK && bodies > 1)
            CKVFeatureControls::GetInstance()->GetOperationControls()->SetBaseRebuildInPlace(1);
        return 0;
    }
    document->SetCurrentFeatureName();
    return 1;
}

int CIfrSweepFeat::Clone(CIfrFeature*& clone) {
    auto* copy = new CIfrSweepFeat;
    copy->m_b3DPath = m_b3DPath;
    copy->m_iSweepKind = m_iSweepKind;
    copy->m_iSweepType = m_iSweepType;
    copy->m_TangencyFlags = m_TangencyFlags;
    std::copy(m_StartPoint, m_StartPoint + 3, copy->m_StartPoint);
    std::copy(m_EndPoint, m_EndPoint + 3, copy->m_EndPoint);
    copy->m_PathSketch3D.CopyEntitiesFrom(m_PathSketch3D);
    // Planar and profile sketches are cloned because both objects delete their own. For a spatial
    // path the copy's pointer stays null and the entities of the 3-D sketch are copied instead.
    if (m_b3DPath == 0 && m_pPathSketch != nullptr) copy->m_pPathSketch = m_pPathSketch->Clone();
    if (m_pProfileSketch != nullptr) copy->m_pProfileSketch = m_pProfileSketch->Clone();
    copy->SetType(GetType());
    copy->SetName(GetName());
    int base = 1;
    GetBaseFlag(base);
    copy->SetBaseFlag(base);
    clone = copy;
    return 1;
}
