// CIfrLoftFeat: the profile sketches built from the engine's profile curves, the creation of
// the loft in the host with its check against the recognised body, and the copy.
#include "features/CIfrLoftFeat.h"

#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "features/CSketch.h"
#include "features/CSketchEntity.h"
#include "features/HostHistoryRollback.h"
#include "geometry/FRConstants.h"
#include "modeler/CurveClassification.h"
#include "modeler/HostToggles.h"
#include "modeler/SimGeomCurve.h"
#include "modeler/SimGeomNumerics.h"
#include "platform/host/IEdge.h"
#include "platform/host/IZanthec.h"
#include "platform/modeler/MOD_CURVE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/windows/MessageBox.h"

#include <cmath>
#include <memory>

namespace {

// Turns the curves of each loft profile into a planar sketch, then has the host draw the sketches
// and loft through them. Curves are sampled first, a plane is fitted to the samples, and an end
// face lying at the profile's point replaces the curve-built sketch with its own. The first face
// matched also supplies the reference body that the finished part is measured against. Sketches
// and profile points arrive through separate calls, and both must be in place before creation,
// which works on the smaller of the two counts. The feature owns its sketches, so a clone gets its
// own copies.
constexpr unsigned kFixedRelationToggle = 11;
// A fraction of the reference volume, not an absolute volume: 0.03 lets the part differ by 3
// percent.
constexpr double kLoftVolumeTolerance = 0.03;
constexpr UINT kCaptionId = 26000;
constexpr UINT kMismatchQuestionId = 33325;

// The curve's points at its B-curve's control-point count of equal parameter steps over its
// edge; a curve that gives fewer than two such points is sampled at its two ends.
std::vector<FRPosition> SampleProfileCurve(const MOD_CURVE& curve, const MOD_EDGE& edge, const int* header) {
    const double low = edge.start_param();
    const double high = edge.end_param();
    // At least two points are needed, since the step below divides by count - 1. With a count of 5
    // over parameters 0 to 2, the samples fall at 0, 0.5, 1, 1.5 and 2, both ends included.
    const int count = header != nullptr && header[2] >= 2 ? header[2] : 2;
    std::vector<FRPosition> points(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) curve.eval_position(low + k * (high - low) / (count - 1), points[k]);
    return points;
}

// One profile curve into the sketch; its samples are appended to samples. The axis of an
// analytic curve with one replaces direction and point.
void AddProfileCurve(CSketch& sketch, IEntity* entity, std::vector<FRPosition>& samples, FRUnitVector& direction,
                     FRPosition& point) {
    // An entity that is not an edge, or an edge without a curve, is skipped silently. The profile
    // then goes on with its remaining curves.
    CComQIPtr<IEdge> hostEdge(entity);
    if (!hostEdge) return;
    const MOD_EDGE edge(hostEdge.p);
    const MOD_CURVE curve = edge.curve();
    if (curve.isNULL()) return;
    int* header = nullptr;
    double* knots = nullptr;
    double* coefficients = nullptr;
    curve.getBCurveParams(header, knots, coefficients);
    // The three arrays belong to this function from here on and are released on every return,
    // after any spline has been constructed from them.
    std::unique_ptr<int[]> ownedHeader(header);
    std::unique_ptr<double[]> ownedKnots(knots);
    std::unique_ptr<double[]> ownedCoefficients(coefficients);
    const std::vector<FRPosition> points = SampleProfileCurve(curve, edge, header);
    // Samples are collected before the curve is classified, so analytic curves count in the plane
    // fit as well.
    samples.insert(samples.end(), points.begin(), points.end());
    CSimGeomCurve* analytic = nullptr;
    if (RecognizeHostCurveGeometry(curve.data(), 1, analytic) != 0 && analytic != nullptr) {
        std::unique_ptr<CSimGeomCurve> owned(analytic);
        // When the sketch does not take the analytic curve, control falls through and the same
        // curve is added as a spline or a line.
        if (sketch.AddSimGeomEntity(owned.get()) == 1) {
            owned->GetAxis(direction, point);
            return;
        }
    }
    // The same test as in SampleProfileCurve, so a spline receives exactly header[2] points.
    // Otherwise there are just two samples, and they become the ends of a line.
    if (header != nullptr && header[2] >= 2)
        sketch.AddEntity(new CSketchSpline(header, knots, coefficients, points.data()));
    else
        sketch.AddEntity(new CSketchLine(points.front(), points.back(), nullptr));
}

// Exact comparison suits its use here: the zero direction is a marker assigned as such, not the
// result of a calculation.
bool IsNullVector(const FRUnitVector& v) { return v.x() == 0.0 && v.y() == 0.0 && v.z() == 0.0; }

}  // namespace

CIfrLoftFeat::CIfrLoftFeat() { SetType(KVFeatureLoft); }

CIfrLoftFeat::~CIfrLoftFeat() {
    for (CSketch* sketch : m_ProfileSketches) delete sketch;
}

CSketch* CIfrLoftFeat::GetProfileSketch(int index) const {
    if (index < 0 || index >= GetSketchCount()) return nullptr;
    return m_ProfileSketches[static_cast<std::size_t>(index)];
}

// Points lie end to end, three reals each. With two profiles stored the array holds 6 values:
// index 1 gives offset 3, and index 2 would need 9 values, so it returns null.
const double* CIfrLoftFeat::GetProfilePoint(int index) const {
    if (index < 0 || static_cast<std::size_t>(3 * index + 3) > m_ProfilePoints.size()) return nullptr;
    return m_ProfilePoints.data() + 3 * index;
}

int CIfrLoftFeat::SetProfilePoints(double** points, int count) {
    m_nProfiles = count;
    if (points == nullptr) return 0;
    // Filling with zeros first means that a null entry leaves its profile at (0, 0, 0) and the
    // later profiles keep their offsets. A negative count gives an empty array.
    m_ProfilePoints.assign(static_cast<std::size_t>(3 * std::max(count, 0)), 0.0);
    for (int i = 0; i < count; ++i)
        if (points[i] != nullptr) std::copy(points[i], points[i] + 3, m_ProfilePoints.begin() + 3 * i);
    return 1;
}

int CIfrLoftFeat::BuildProfileSketches(const CArray<AFRList<IEntity*>, const AFRList<IEntity*>&>& curveLists,
                                       const MODENT_LIST& endFaces) {
    if (curveLists.GetSize() == 0) return 0;
    // A working copy, so that used faces can be struck off while the caller's list stays as it
    // was.
    MODENT_LIST candidates = endFaces;
    for (INT_PTR profile = 0; profile < curveLists.GetSize(); ++profile) {
        auto sketch = std::make_unique<CSketch>();
        std::vector<FRPosition> samples;
        FRUnitVector direction(0.0, 0.0, 0.0);
        FRPosition point;
        const AFRList<IEntity*>& curves = curveLists.GetAt(profile);
        for (int i = 0; i < curves.num_entry(); ++i) AddProfileCurve(*sketch, curves[i], samples, direction, point);

        FRPosition planePoint;
        FRUnitVector planeNormal;
        if (!samples.empty() &&
            FitPlaneThroughPoints(samples.data(), static_cast<int>(samples.size()), planePoint, planeNormal)) {
            // Signed distance of the axis point from the fitted plane. For a plane through (0, 0,
            // 5) with normal (0, 0, 1), the point (0, 0, 0) gives -5 and is replaced by the
            // plane's own point. A point already in the plane, such as a circle's centre, is kept.
            const double offset = FRVector(point - planePoint) % FRVector(planeNormal);
            if (!(offset > -FR_RESABS && offset < FR_RESABS)) point = planePoint;
            // The axis of an analytic curve may serve as sketch normal only if it is parallel to
            // the plane's normal.
            if (parallel(FRVector(direction), FRVector(planeNormal)) == 0) direction = planeNormal;
            for (int f = 0; f < candidates.num_ents(); ++f) {
                MOD_FACE face(candidates[f]);
                if (face.isNULL() || face.isOnFace(point, 0) == 0) continue;
                // Copied once, from the body of the first face matched. If no profile ever matches
                // a face it stays null, and CreateInModeller skips its comparison.
                if (m_ReferenceBody.isNULL()) m_ReferenceBody = face.body().copy();
                sketch = std::make_unique<CSketch>(face);
                // Removing an entry inside the loop is sound only because the loop ends right
                // after it.
                candidates.remove(f);
                break;
            }
        } else {
            // Without a fitted plane, an axis left by a single curve must not count as the
            // profile's normal. The zero direction makes the test below end the build.
            direction = FRUnitVector(0.0, 0.0, 0.0);
        }
        if (IsNullVector(direction)) return 0;
        sketch->SetPlane(point, direction);
        // Ownership passes to the member list, which the destructor deletes.
        sketch->RemoveMergedEntities();
        m_ProfileSketches.push_back(sketch.release());
    }
    return 1;
}

int CIfrLoftFeat::CreateInModeller() {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    if (document == nullptr || host == nullptr) return 0;
    // A profile needs both a place in the count and a sketch: a count of 3 with 2 sketches lofts
    // 2.
    const int profiles = std::min(m_nProfiles, GetSketchCount());
    if (profiles < 2) return 0;
    CComPtr<IModelDoc> active;
    if (host->GetActiveDocument(&active) != S_OK || !active) return 0;
    // This flag is static and so shared beyond this feature. Each return after this point has to
    // put the saved value back.
    const int savedAutoConstrain = KVDocument::m_bAutoConstrainAll;
    KVDocument::m_bAutoConstrainAll = 0;
    const long historyBefore = HostHistoryLength(active);

    short toggle = 0;
    // The toggle is changed only if it could be read and was on, so a user who had it off finds it
    // off afterwards.
    const bool toggleWasOn = GetAppToggle(kFixedRelationToggle, toggle) == S_OK && toggle != 0;
    if (toggleWasOn) SetAppToggle(kFixedRelationToggle, 0);
    for (int i = 0; i < profiles; ++i) {
        m_ProfileSketches[static_cast<std::size_t>(i)]->SetTangencyFlag(0);
        m_ProfileSketches[static_cast<std::size_t>(i)]->CreateInModeller();
    }
    if (toggleWasOn) SetAppToggle(kFixedRelationToggle, 1);

    bool first = true;
    for (int i = 0; i < profiles; ++i) {
        const double* at = GetProfilePoint(i);
        const FRPosition point = at != nullptr ? FRPosition(at[0], at[1], at[2]) : FRPosition();
        // The last argument is 0 for the first profile and 1 for the following ones, so one
        // selection builds up in profile order for the loft.
        m_ProfileSketches[static_cast<std::size_t>(i)]->SelectAtPoint(1, point, first ? 0 : 1);
        first = false;
    }
    if (active->InsertLoft(0, 1, 0, 1.0, 0, 0, 0, 0.0, 0.0, 0) != S_OK) {
        // The sketches are already in the host's history by now, so it is cut back to the length
        // noted before they were drawn.
        TrimHostHistory(active, historyBefore);
        KVDocument::m_bAutoConstrainAll = savedAutoConstrain;
        return 0;
    }

    MOD_BODY part;
    if (document->GetActivePartBody(part) == 1 && part.notNULL() && m_ReferenceBody.notNULL()) {
        FRPosition referenceCentre;
        FRPosition partCentre;
        double referenceVolume = 0.0;
        double partVolume = 0.0;
        const bool measured = m_ReferenceBody.get_mass_properties(referenceCentre, referenceVolume) != 0 &&
                              part.get_mass_properties(partCentre, partVolume) != 0 && referenceVolume != 0.0;
        // If either body cannot be measured, or the reference volume is zero, both values become
        // 1.0. That counts as a mismatch and avoids a division by zero.
        const double d = measured ? referenceCentre.distance(partCentre) : 1.0;
        const double r = measured ? std::fabs(referenceVolume - partVolume) / referenceVolume : 1.0;
        // Both must hold: centres that coincide within FR_RESABS and volumes that nearly agree.
        // Against a reference volume of 100, a part of 97.5 gives 0.025 and passes, while 96 gives
        // 0.04 and raises the question.
        if (!(d > -FR_RESABS && d < FR_RESABS && r <= kLoftVolumeTolerance + FR_RESABS)) {
            CString caption;
            CString question;
            int answer = IDNO;
            {
                // Lives through the string loading and the message box, and ends with this block,
                // before the document is altered.
                CResourceSwitch resources;
                caption.LoadString(kCaptionId);
                question.LoadString(kMismatchQuestionId);
                answer = MessageBoxW(nullptr, question.GetString(), caption.GetString(),
                                     MB_YESNO | MB_ICONWARNING | MB_TASKMODAL);
            }
            if (answer == IDYES) {
                // The user's yes gives up the feature history: the tree is deleted first, then the
                // reference body becomes the base body. The method returns 1 whichever answer is
                // given.
                document->DeleteFeatureTree();
                document->CreateFinalBaseBodyInPlace(m_ReferenceBody);
            }
        }
    }
    KVDocument::m_bAutoConstrainAll = savedAutoConstrain;
    return 1;
}

int CIfrLoftFeat::Clone(CIfrFeature*& clone) {
    auto* copy = new CIfrLoftFeat;
    copy->m_ProfilePoints = m_ProfilePoints;
    copy->m_nProfiles = m_nProfiles;
    // Each sketch is cloned because both objects delete their own; sharing the pointers would
    // delete them twice.
    for (const CSketch* sketch : m_ProfileSketches) copy->m_ProfileSketches.push_back(sketch->Clone());
    if (m_ReferenceBody.notNULL()) copy->m_ReferenceBody = m_ReferenceBody.copy();
    copy->SetType(GetType());
    copy->SetName(GetName());
    int base = 1;
    GetBaseFlag(base);
    copy->SetBaseFlag(base);
    clone = copy;
    return 1;
}
