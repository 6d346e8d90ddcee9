// CIfrWizardHole: construction, the values the kinds share, the hole-wizard call with its
// placement (entered face or reference plane), the further placement points, and the probe
// that decides whether the hole comes out of the part at its far end.
#include "recognition/holes/CIfrWizardHole.h"
#include "features/BrokenFeature.h"

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "features/CSketch.h"
#include "geometry/FRConstants.h"
#include "geometry/FRTransf.h"
#include "modeler/HostSketchHelpers.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/com/CComVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IBody2.h"
#include "platform/host/IEntity.h"
#include "platform/host/IFace.h"
#include "platform/host/IFeature.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/ISketchPoint.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/host/IZanthec.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/holes/CHoleProfile.h"

#include <cmath>
#include <vector>

namespace {

constexpr int kErrorHoleNotCreated = 1004;
constexpr double kPi = 3.1415926535898;
/// How far beyond the far end the probe's rays start, and how far inside their ring.
constexpr double kProbeOffset = 0.001;
// The start and direction buffers in ComputeEndCondition have 150 doubles: two sets of 25 rays
// with three coordinates each. Raising this count without enlarging those buffers would write past
// their end.
constexpr int kRingPoints = 25;
/// Length units code of inches in the options.
constexpr int kInches = 3;

// A template name has to equal one of these entries exactly, case included. A match makes the
// end-condition probe fire a second set of rays outward from the ring.
const wchar_t* const kFarSinkTemplates[] = {
    L"HW_Far_Sink_Hole",
    L"HW_NF_Sink_Hole",
    L"HW_Far_Sink_CboreHole",
    L"HW_Near_Far_Sink_CboreHole",
    L"HW_Under_Far_Sink_CboreHole",
    L"HW_Near_Under_Far_Sink_CboreHole",
    L"HW_CboreHead_FarSink_CSinkHole",
    L"HW_FarSink_PipeTapHole",
    L"HW_NearSink_FarSink_PipeTapHole",
};

// Without feature controls the answer is 1, the same as for units other than inches.
int StandardOfLengthUnit() {
    CKVFeatureControls* controls = CKVFeatureControls::GetInstance();
    return controls != nullptr && controls->GetLengthUnit() == kInches ? 0 : 1;
}

// Null when the application, its host or an active document is absent, so callers test the result
// before using it.
CComPtr<IModelDoc> ActiveModel() {
    CComPtr<IModelDoc> model;
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    if (host != nullptr) host->GetActiveDocument(&model);
    return model;
}

/// The part's one body of the current document, or null.
CComPtr<IBody2> PartBodyOf(KVDocument* document) {
    CComPtr<IBody2> body;
    IPartDoc* part = document != nullptr ? document->GetPartDoc() : nullptr;
    if (part != nullptr) part->GetBody(&body);
    return body;
}

/// The number of hits of the rays with the body; -1 when the host does not answer.
LONG CountRayHits(IModelDoc* model, IBody2* body, const double* origins, const double* directions, LONG rays,
                  LONG option) {
    CComVariant bodies;
    bodies.vt = VT_ARRAY | VT_DISPATCH;
    bodies.parray = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
    LONG index = 0;
    // SafeArrayPutElement takes its own reference to the body, which goes when the variant
    // destroys the array. The caller's reference is left as it was.
    SafeArrayPutElement(bodies.parray, &index, static_cast<IDispatch*>(body));
    LONG hits = 0;
    // Callers compare the count with zero, so the -1 of a failed call has the same effect as a ray
    // that meets nothing.
    if (FAILED(model->IntersectRays(bodies, 1, origins, directions, rays, option, 0.0, 0.0, &hits))) return -1;
    return hits;
}

/// The selected face of the model's selection (index 1) and its normal at point.
bool SelectedFaceNormal(IModelDoc* model, const FRPosition& point, FRUnitVector& normal) {
    // normal is written on success alone; each false return leaves it as the caller had it.
    CComPtr<ISelectionMgr> selection;
    if (model->GetSelectionManager(&selection) != S_OK || !selection) return false;
    CComPtr<IDispatch> object;
    if (selection->GetSelectedObject(1, &object) != S_OK || !object) return false;
    CComQIPtr<IFace> face(object.p);
    if (!face) return false;
    normal = MOD_FACE(face.p).normal(point);
    return true;
}

// The sign of the dot product is dropped, so a face looking towards or away from the axis passes
// alike: normal (0,0,-1) with axis (0,0,1) gives 1. A face tilted by 60 degrees gives 0.5 and
// fails. Both vectors must have unit length.
bool NormalToAxis(const FRUnitVector& normal, const FRUnitVector& axis) {
    const double d = std::fabs(normal % axis);
    return d > 1.0 - FR_RESABS && d < 1.0 + FR_RESABS;
}


}  // namespace

// ---- construction -----------------------------------------------------------------------------

CIfrWizardHole::CIfrWizardHole(IModelDoc* hostDocument) : m_pHostDocument(hostDocument) {
    // -1.0 marks a value as not set. SelectPlacementFace relies on this when it looks for a
    // positive length.
    for (double& value : m_WizardParameters) value = -1.0;
}

CIfrWizardHole::CIfrWizardHole(const FRPosition& position, const FRUnitVector& direction, int endCondition)
    : m_Position(position), m_iEndCondition(endCondition), m_Direction(direction) {
    for (double& value : m_WizardParameters) value = -1.0;
}

// The standard is fixed by the length unit in force at construction; a later change of units does
// not reach this object.
CIfrWizardHole::CIfrWizardHole(const FRPosition& position, const FRUnitVector& direction, int endCondition,
                               const std::wstring& sizeText, int fastenerType)
    : m_Position(position),
      m_iEndCondition(endCondition),
      m_Direction(direction),
      m_iStandard(StandardOfLengthUnit()),
      m_iFastenerType(fastenerType),
      m_SizeText(sizeText) {
    for (double& value : m_WizardParameters) value = 0.0;
}

// The hole owns its profile, so a profile handed to SetHoleProfile must not be deleted elsewhere
// or shared with a second hole.
CIfrWizardHole::~CIfrWizardHole() {
    delete m_pHoleProfile;
    m_pHoleProfile = nullptr;
}

// Each kind overrides this so that Clone yields its own class. The null document passed here is
// replaced when CopyWizardHoleTo runs.
CIfrWizardHole* CIfrWizardHole::NewOfSameKind() const { return new CIfrWizardHole(nullptr); }

// Members are copied one by one, so a member added to the class must be added here too or clones
// lose it. Values held by a derived kind are not covered; they come from its NewOfSameKind.
void CIfrWizardHole::CopyWizardHoleTo(CIfrWizardHole& target) const {
    target.SetName(const_cast<CIfrWizardHole*>(this)->GetName());
    target.m_Positions = m_Positions;
    target.m_Position = m_Position;
    target.m_ToolBody = m_ToolBody;
    target.m_bFlatBottom = m_bFlatBottom;
    target.m_bMultiplePlacement = m_bMultiplePlacement;
    target.m_bCombined = m_bCombined;
    target.m_bNonPlanarEntry = m_bNonPlanarEntry;
    target.m_bSlantedEntry = m_bSlantedEntry;
    target.m_iEndCondition = m_iEndCondition;
    target.m_iHoleKind = m_iHoleKind;
    // The profile is copied in depth because both destructors delete theirs; a shared pointer
    // would be deleted twice. target must be a different object, otherwise this delete would
    // destroy the source of the copy.
    delete target.m_pHoleProfile;
    target.m_pHoleProfile = m_pHoleProfile != nullptr ? new CHoleProfile(*m_pHoleProfile) : nullptr;
    target.m_pHostDocument = m_pHostDocument;
    target.m_ProfileSheet = m_ProfileSheet;
    target.m_Direction = m_Direction;
    for (int i = 0; i < kWizardParameterCount; ++i) target.m_WizardParameters[i] = m_WizardParameters[i];
    target.m_iGenericType = m_iGenericType;
    target.m_iStandard = m_iStandard;
    target.m_iFastenerType = m_iFastenerType;
    target.m_SizeText = m_SizeText;
    target.m_dDepth = m_dDepth;
    target.m_LowerExtent = m_LowerExtent;
    target.m_UpperExtent = m_UpperExtent;
    target.m_FirstPoint = m_FirstPoint;
    target.m_SecondPoint = m_SecondPoint;
    target.m_TemplateName = m_TemplateName;
    target.m_bFromAtomicFeature = m_bFromAtomicFeature;
}

// NewOfSameKind supplies the class and the kind's own values, then CopyWizardHoleTo fills in the
// shared members. The caller owns the object it receives.
int CIfrWizardHole::Clone(CIfrFeature*& clone) {
    CIfrWizardHole* copy = NewOfSameKind();
    CopyWizardHoleTo(*copy);
    clone = copy;
    return 1;
}

// ---- the kinds' values ---------------------------------------------------------------------------

double CIfrWizardHole::GetRadius() { return m_WizardParameters[0] / 2.0; }
int CIfrWizardHole::IsTaperedHole() { return 0; }

int CIfrWizardHole::GetDepth(double& depth) {
    depth = m_dDepth;
    return 1;
}

int CIfrWizardHole::SetDepth(double depth) { return SetBaseDepth(depth); }

// Writes the member without virtual dispatch, so a kind that overrides SetDepth can call this from
// its override without recursing.
int CIfrWizardHole::SetBaseDepth(double depth) {
    m_dDepth = depth;
    return 1;
}

// The return value does not tell whether the output was written, so a caller has to initialise its
// variable before asking.
int CIfrWizardHole::GetCSinkDiameter(double&) { return 1; }
int CIfrWizardHole::GetCSinkAngle(double&) { return 1; }
int CIfrWizardHole::GetCBoreDiameter(double&) { return 1; }
int CIfrWizardHole::GetCBoreDepth(double&) { return 1; }
int CIfrWizardHole::GetTaperEntryDiameter(double&) { return 1; }
int CIfrWizardHole::SetTaperHoleDiameter(double) { return 1; }
int CIfrWizardHole::GetTaperHoleDiameter(double&) { return 1; }
int CIfrWizardHole::GetDrillAngle(double&) { return 1; }

// ---- plain accessors ---------------------------------------------------------------------------------

int CIfrWizardHole::GetHoleProfile(CHoleProfile*& profile) {
    // The pointer stays the property of the hole and is valid only as long as the hole keeps that
    // profile.
    profile = m_pHoleProfile;
    return 1;
}

int CIfrWizardHole::SetHoleProfile(CHoleProfile* profile) {
    m_pHoleProfile = profile;
    return 1;
}

int CIfrWizardHole::GetHoleBody(MOD_BODY& body) {
    body = m_ProfileSheet;
    return 1;
}

int CIfrWizardHole::SetHoleBody(MOD_BODY body) {
    m_ProfileSheet = body;
    return 1;
}

int CIfrWizardHole::GetDirection(FRUnitVector& direction) {
    direction = m_Direction;
    return 1;
}

int CIfrWizardHole::SetDirection(FRUnitVector direction) {
    m_Direction = direction;
    return 1;
}

void CIfrWizardHole::GetPosition(FRPosition& position) { position = m_Position; }

// destination must have room for fourteen doubles. count is output only and is not read as the
// size of the buffer.
int CIfrWizardHole::GetWizardParameters(double* destination, int& count) {
    if (destination == nullptr) return 0;
    for (int i = 0; i < kWizardParameterCount; ++i) destination[i] = m_WizardParameters[i];
    count = kWizardParameterCount;
    return 1;
}

// source must hold at least fourteen values; a shorter array would be read past its end.
int CIfrWizardHole::SetWizardParameters(const double* source) {
    if (source == nullptr) return 0;
    for (int i = 0; i < kWizardParameterCount; ++i) m_WizardParameters[i] = source[i];
    return 1;
}

// The front point becomes one of the two candidates for the hole's far end in ComputeEndCondition.
// An empty list clears the extent but keeps the earlier first point.
void CIfrWizardHole::SetLowerExtent(const std::vector<FRPosition>& points) {
    m_LowerExtent = points;
    if (!m_LowerExtent.empty()) m_FirstPoint = m_LowerExtent.front();
}

// Works like SetLowerExtent for the other candidate, and likewise keeps the earlier second point
// when the list is empty.
void CIfrWizardHole::SetUpperExtent(const std::vector<FRPosition>& points) {
    m_UpperExtent = points;
    if (!m_UpperExtent.empty()) m_SecondPoint = m_UpperExtent.front();
}

// The list takes effect at creation only when m_bMultiplePlacement is 1 as well.
int CIfrWizardHole::SetPositions(const std::vector<FRPosition>& positions) {
    m_Positions = positions;
    return 1;
}

int CIfrWizardHole::SetKind(int kind) {
    m_iHoleKind = kind;
    return 1;
}

// A value other than 0 is provisional, because CreateInModeller runs the probe again and may
// replace it. A 0 stays unless the hole comes from an atomic feature.
int CIfrWizardHole::SetEndCondition(int endCondition) {
    m_iEndCondition = endCondition;
    return 1;
}

// ---- creation ------------------------------------------------------------------------------------------

int CIfrWizardHole::CreateInModeller() {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    CComPtr<IModelDoc> model = ActiveModel();
    if (!model) return 0;
    CComPtr<IFeatureManager> manager;
    if (model->GetFeatureManager(&manager) != S_OK || !manager) return 0;
    CComPtr<ISelectionMgr> selection;
    if (model->GetSelectionManager(&selection) != S_OK || !selection) return 0;
    CComQIPtr<IModelDoc2> complete(model.p);
    if (!complete) return 0;

    // Must run before the end condition is read for the call below. A stored 2 becomes 1 if the
    // rays meet nothing; if the probe has no body to work on, the stored value stands. The radius
    // argument is ignored in this mode.
    if (m_iEndCondition != 0 || m_bFromAtomicFeature == 1) ComputeEndCondition(0.0, 0);

    const double* v = m_WizardParameters;
    CComBSTR size(m_SizeText.c_str());
    CComPtr<IFeature> made;
    const auto end = static_cast<SHORT>(m_iEndCondition);
    if (m_bSlantedEntry == 0) {
        // The wizard call takes its placement from the current selection, so nothing may change
        // the selection between these two statements. The result is not tested here; a call that
        // fails shows up below as a null feature or a nonzero error code.
        SelectPlacementFace();
        manager->HoleWizard(m_iGenericType, m_iStandard, m_iFastenerType, size, end, v[0], v[1], v[2], v[3], v[4], v[5],
                            v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], &made);
    } else {
        // A slanted entry has no face normal to the axis to place the hole on, so a plane made for
        // it is selected instead. IsBodyOnBothSides only fires rays and leaves that selection in
        // place.
        CreatePlacementPlane();
        const auto bothSides = static_cast<SHORT>(IsBodyOnBothSides());
        manager->HoleWizard3(m_iGenericType, m_iStandard, m_iFastenerType, size, end, v[0], v[1], v[2], v[3], v[4],
                             v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], nullptr, bothSides, 0, 0, 0, 0,
                             0, &made);
    }

    if (made && !m_Positions.empty() && m_bMultiplePlacement == 1) {
        // The points are added and the model rebuilt before the error code is read, so that the
        // code reflects the feature with all its instances.
        AddInstancePointsToSketch(made, static_cast<int>(m_Positions.size()), model);
        VARIANT_BOOL rebuilt = VARIANT_FALSE;
        model->ForceRebuild(0, &rebuilt);
    }
    // Starting from -1 makes a missing feature, or an error code that was not delivered, count as
    // a failure.
    LONG error = -1;
    if (made) made->GetErrorCode(&error);
    if (error != 0) {
        // Nothing of a hole the host could not make stays in the part.
        if (made) DeleteBrokenFeature(model, made);
        model->ClearSelection(hostapi::kClearWholeSelection);
        if (document == nullptr) return 0;
        // With this setting a failed hole is reported as 1 with the error cleared, so a return of
        // 1 does not prove that the feature exists.
        if (KVDocument::m_bAllowFailedFeatureCreation == 1) {
            document->m_nErrorCode = 0;
            return 1;
        }
        document->m_nErrorCode = kErrorHoleNotCreated;
        return 0;
    }
    if (document != nullptr) {
        document->SetCurrentFeatureName();
        if (KVDocument::m_bAddConstraintsToSketch == 1) {
            // Fixing the points changes the feature's sketch, hence the rebuild that follows.
            FixFeatureSketchPoints(model, made);
            document->EditRebuild();
        }
    }
    return 1;
}

// Fires a picking ray along the axis from just outside the entry, then checks that the face it
// selected is normal to the axis. If it is not, a face is picked at the placement point itself and
// checked the same way. A ray that selects nothing ends in 0 without the second try.
int CIfrWizardHole::SelectPlacementFace() {
    KVDocument* document = GetActiveKVDocument();
    if (document == nullptr) return 0;
    // SelectedFaceNormal reads selection index 1, so an older selection must be gone before the
    // ray picks.
    document->ClearSelection();
    IModelDoc* model = document->GetModelDoc();
    if (model == nullptr) return 0;

    const FRUnitVector dir = normalise(m_Direction);
    // The depth sets how far outside the entry the ray starts and how wide it picks; a hole
    // whose depth value is not set yet (-1) takes its diameter, so that the ray never starts
    // inside the material or picks with a negative radius.
    double length = m_WizardParameters[1];
    // Writing the test as a negation also catches NaN. With value 1 at -1, no depth and a diameter
    // of 0.01, length becomes 0.01: the ray starts 0.0001 before a planar entry and picks within a
    // radius of 0.001.
    if (!(length > 0.0)) length = m_dDepth > 0.0 ? m_dDepth : m_WizardParameters[0];
    if (!(length > 0.0)) length = kProbeOffset;
    const double back = length * (m_bNonPlanarEntry == 1 ? 0.03 : 0.01);
    // m_Direction must point into the material; subtracting it puts the start outside the part.
    const FRPosition start = m_Position - dir * back;
    VARIANT_BOOL picked = VARIANT_FALSE;
    model->SelectByRay(start.x(), start.y(), start.z(), dir.x(), dir.y(), dir.z(), 0.1 * length, hostapi::kSelectFace,
                       VARIANT_FALSE, 0, &picked);
    int ok = picked != VARIANT_FALSE ? 1 : 0;
    if (ok == 1) {
        FRUnitVector normal;
        // A face whose normal cannot be read is accepted as picked; only a normal known to be off
        // the axis rejects it.
        if (SelectedFaceNormal(model, m_Position, normal) && !NormalToAxis(normal, dir)) {
            ok = 0;
            document->ClearSelection();
            CComBSTR noName(L"");
            CComBSTR type(L"FACE");
            VARIANT_BOOL selected = VARIANT_FALSE;
            model->SelectByID(noName, type, m_Position.x(), m_Position.y(), m_Position.z(), VARIANT_FALSE, 0,
                              &selected);
            if (selected != VARIANT_FALSE) {
                ok = 1;
                if (SelectedFaceNormal(model, m_Position, normal) && !NormalToAxis(normal, dir)) {
                    ok = 0;
                    // A rejected face must not stay selected, or the wizard call would place the
                    // hole on it.
                    document->ClearSelection();
                }
            }
        }
    }
    return ok != 0 ? 1 : 0;
}

int CIfrWizardHole::CreatePlacementPlane() {
    FRPosition p1;
    FRPosition p2;
    FRPosition p3;
    // The three points span the plane normal to the axis, from which the host builds the reference
    // plane.
    ComputeSketchPlanePoints(m_Position, m_Direction, p1, p2, p3);
    CComPtr<IModelDoc> model = ActiveModel();
    if (!model) return 0;
    const double a[3] = {p1.x(), p1.y(), p1.z()};
    const double b[3] = {p2.x(), p2.y(), p2.z()};
    const double c[3] = {p3.x(), p3.y(), p3.z()};
    CComPtr<IFeature> plane;
    if (model->CreatePlaneThroughPoints(a, b, c, -1, &plane) != S_OK || !plane) return 0;
    // The host selects the plane by its name, so the name is fetched from the new feature first.
    CComBSTR name;
    if (plane->GetName(&name) != S_OK) return 0;
    // Leaves the new plane as the sole selection for the wizard call.
    model->ClearSelection(hostapi::kClearWholeSelection);
    CComBSTR type(L"PLANE");
    VARIANT_BOOL selected = VARIANT_FALSE;
    model->SelectByID(name, type, m_Position.x(), m_Position.y(), m_Position.z(), VARIANT_FALSE, 0, &selected);
    return selected != VARIANT_FALSE ? 1 : 0;
}

int CIfrWizardHole::IsBodyOnBothSides() {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    CComPtr<IBody2> body = PartBodyOf(document);
    IModelDoc* model = document != nullptr ? document->GetModelDoc() : nullptr;
    if (!body || model == nullptr) return 0;
    const double origin[3] = {m_Position.x(), m_Position.y(), m_Position.z()};
    const FRUnitVector d = normalise(m_Direction);
    const double ahead[3] = {d.x(), d.y(), d.z()};
    const double behind[3] = {-d.x(), -d.y(), -d.z()};
    // One ray is fired each way from the placement point. A failed count of -1 is treated as no
    // body on that side, so both rays must really hit for an answer of 1.
    const LONG forward = CountRayHits(model, body, origin, ahead, 1, 2);
    const LONG backward = CountRayHits(model, body, origin, behind, 1, 2);
    return forward > 0 && backward > 0 ? 1 : 0;
}

void CIfrWizardHole::AddInstancePointsToSketch(IFeature* feature, int count, IModelDoc* model) {
    if (feature == nullptr || model == nullptr) return;
    CComPtr<IFeature> sketch;
    // The wizard feature's first sub-feature is taken to be its placement sketch.
    if (feature->GetFirstSubFeature(&sketch) != S_OK || !sketch) return;
    CComQIPtr<IEntity> entity(sketch.p);
    if (!entity) return;
    VARIANT_BOOL selected = VARIANT_FALSE;
    // EditSketch opens the selected sketch, so the selection has to succeed first.
    if (entity->Select(VARIANT_FALSE, 0, &selected) != S_OK || selected == VARIANT_FALSE) return;
    if (model->EditSketch() != S_OK) return;
    CComQIPtr<IModelDoc2> model2(model);
    FRTransf toSketch;
    // The transform belongs to the active sketch and can be had only while the sketch is open.
    // Without it the points go in with their model coordinates unchanged.
    const int haveTransform = GetActiveSketchTransform(model2, toSketch);
    for (int i = 0; i < count && i < static_cast<int>(m_Positions.size()); ++i) {
        // The wizard call has already put a point at m_Position; adding it again would give two
        // instances in one place.
        if (m_Positions[static_cast<std::size_t>(i)] == m_Position) continue;
        FRPosition point = m_Positions[static_cast<std::size_t>(i)];
        if (haveTransform == 1) point *= toSketch;
        CComPtr<ISketchPoint> made;
        model->CreateSketchPoint(point.x(), point.y(), point.z(), &made);
    }
    // Closes the sketch opened above. The loop has no early return, so the sketch is not left in
    // edit mode.
    model->InsertSketch();
}

// ---- the end-condition probe ---------------------------------------------------------------------------

int CIfrWizardHole::IsFarSinkTemplate() const {
    for (const wchar_t* name : kFarSinkTemplates)
        if (m_TemplateName == name) return 1;
    return 0;
}

// Puts a ring of ray starts just beyond the far end, slightly inside the hole's wall, and counts
// how often the rays meet the body. Material there means the hole does not come out of the part at
// that end. Each 0 return comes before anything is written.
int CIfrWizardHole::ComputeEndCondition(double radius, int probeOnly) {
    const double d1 = m_Position.distance(m_FirstPoint);
    const double d2 = m_Position.distance(m_SecondPoint);
    // The extent point farther from the placement marks the far end; on a tie the second point is
    // taken. Moving it on by 0.001 keeps the starts clear of the hole's own end, provided the axis
    // runs from entry to far end.
    FRPosition far = d1 > d2 ? m_FirstPoint : m_SecondPoint;
    const FRUnitVector axis = normalise(m_Direction);
    far = far + axis * kProbeOffset;

    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (document == nullptr || document->GetPartDoc() == nullptr) return 0;
    CComPtr<IBody2> body = PartBodyOf(document);
    IModelDoc* model = document->GetModelDoc();
    if (!body || model == nullptr) return 0;

    // The ring is 2 percent wider than the hole, before each point is moved inward by 0.001. A
    // diameter of 0.01 gives a radius of 0.0051 and starts at 0.0041 from the axis.
    const double r = probeOnly == 1 ? radius * 1.02 : m_WizardParameters[0] / 2.0 * 1.02;
    FRPosition ring[kRingPoints];
    ComputeRingPoints(kRingPoints, r, axis, far, ring);
    // Holes with a far-side sink and legacy tapered holes get 50 rays instead of 25: one set along
    // the axis and one pointing outward.
    const int rays = IsFarSinkTemplate() == 1 || (m_iGenericType == GenericHoleLegacy && IsTaperedHole() == 1)
                         ? 2 * kRingPoints
                         : kRingPoints;
    double starts[150] = {};
    double directions[150] = {};
    for (int i = 0; i < kRingPoints; ++i) {
        const FRUnitVector u = normalise(ring[i] - far);
        ring[i] = ring[i] - u * kProbeOffset;
        starts[3 * i] = ring[i].x(), starts[3 * i + 1] = ring[i].y(), starts[3 * i + 2] = ring[i].z();
        directions[3 * i] = axis.x(), directions[3 * i + 1] = axis.y(), directions[3 * i + 2] = axis.z();
    }
    // The outward rays start from the ring points already moved inward, so this loop must follow
    // the one above. Ray 25 starts where ray 0 does and differs only in direction.
    for (int i = kRingPoints; i < rays; ++i) {
        const FRPosition& from = ring[i - kRingPoints];
        const FRUnitVector out = normalise(from - far);
        starts[3 * i] = from.x(), starts[3 * i + 1] = from.y(), starts[3 * i + 2] = from.z();
        directions[3 * i] = out.x(), directions[3 * i + 1] = out.y(), directions[3 * i + 2] = out.z();
    }
    const LONG n = CountRayHits(model, body, starts, directions, rays, 2);
    // A pure probe has to return here, before m_iEndCondition is touched.
    if (probeOnly != 0) return n > 0 ? 2 : 1;
    if (n <= 0) {
        m_iEndCondition = 1;
    } else if (m_bFromAtomicFeature != 0) {
        // Only the first three values of each array are used, so ray 0, which runs along the axis,
        // decides between 0 and 2. The call may reverse that direction in place, which does no
        // harm because the arrays are not used again.
        m_iEndCondition = CheckBlindEndHits(starts, directions, body) == 1 ? 0 : 2;
    } else {
        m_iEndCondition = 2;
    }
    return 1;
}

int CIfrWizardHole::CheckBlindEndHits(double start[3], double direction[3], IUnknown* body) {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    IModelDoc* model = document != nullptr ? document->GetModelDoc() : nullptr;
    CComQIPtr<IBody2> hostBody(body);
    if (model == nullptr || !hostBody) return 0;
    for (int pass = 0; pass < 2; ++pass) {
        // The reversal stays in the caller's array after the return. A 0 from the first pass
        // leaves the direction as it was.
        if (pass == 1)
            for (int i = 0; i < 3; ++i) direction[i] = -direction[i];
        const LONG n = CountRayHits(model, hostBody, start, direction, 1, 4);
        // Must precede the allocation, since a count of -1 would turn into an enormous vector
        // size.
        if (n <= 0) return 0;
        // Each hit fills nine doubles, and the one at offset 2 tells how the ray crosses the body:
        // index 2 for the first hit, 11 for the second.
        std::vector<double> records(static_cast<std::size_t>(9 * n), 0.0);
        // Reads back the hits of the latest ray call on this model, so no other ray call may come
        // between the two.
        model->GetRayIntersectionsPoints(records.data());
        for (LONG j = 0; j < n; ++j)
            if (records[static_cast<std::size_t>(9 * j + 2)] != static_cast<double>(hostapi::kRayLeaves)) return 0;
    }
    return 1;
}

// Builds two unit vectors normal to the axis and to each other and steps round the circle in equal
// angles; 25 points lie 14.4 degrees apart. For axis (0,0,1), u is (0,1,0) and v is (-1,0,0), so
// point 0 lies at centre plus radius along y. points must have room for n entries, and axis must
// be a unit vector for the comparison with x to work.
int ComputeRingPoints(int n, double radius, const FRVector& axis, const FRPosition& centre, FRPosition* points) {
    const FRVector x(1.0, 0.0, 0.0);
    // An axis along x has a zero cross product with x, which cannot be normalised, so y is used
    // directly.
    const FRUnitVector u = (axis == x || axis == -x) ? FRUnitVector(0.0, 1.0, 0.0) : normalise(axis * x);
    const FRUnitVector v = normalise(axis * u);
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * kPi / n * i;
        points[i] = centre + (radius * std::cos(t)) * FRVector(u) + (radius * std::sin(t)) * FRVector(v);
    }
    return n;
}
