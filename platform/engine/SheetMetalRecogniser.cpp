// The engine's sheet-metal recognisers over the sheet reading (detail/SheetAnalysis.h): the
// flange records with the host faces and coedges of the body, their recreation outlines, and
// the cuts that take the flanges off the body.
#include "platform/engine/SMFRRecogManager.h"

#include "platform/engine/detail/BodyEdit.h"
#include "platform/engine/detail/MiterFlangeAnalysis.h"
#include "platform/engine/detail/SheetAnalysis.h"
#include "platform/host/IEdge.h"
#include "platform/host/ILoop2.h"
#include "platform/kernel/EdgeGeometry.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/Refind.h"
#include "platform/kernel/Topology.h"
#include "platform/modeler/detail/AttributeStore.h"
#include "platform/modeler/detail/HostBridge.h"

#include <Standard_Failure.hxx>

#include <algorithm>
#include <exception>
#include <optional>

// ---- records ----

FRSketchLine::FRSketchLine(const double start[3], const double end[3])
    : FRSketchEntity(FR_SKETCH_LINE), m_start{start[0], start[1], start[2]}, m_end{end[0], end[1], end[2]} {}

void FRSketchLine::GetData(double start[3], double end[3]) const {
    for (int i = 0; i < 3; ++i) {
        start[i] = m_start[i];
        end[i] = m_end[i];
    }
}

FRSketchCircle::FRSketchCircle(const double centre[3], const double start[3], const double end[3],
                               const double middle[3])
    : FRSketchEntity(FR_SKETCH_CIRCLE) {
    // The order centre, start, end, middle is the storage order, and GetData hands the points back
    // in it as p1 to p4.
    const double* points[4] = {centre, start, end, middle};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i) m_points[k][i] = points[k][i];
}

void FRSketchCircle::GetData(double p1[3], double p2[3], double p3[3], double p4[3]) const {
    double* out[4] = {p1, p2, p3, p4};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i) out[k][i] = m_points[k][i];
}

FRSketchEllipse::FRSketchEllipse(const double points[6][3]) : FRSketchEntity(FR_SKETCH_ELLIPSE) {
    for (int k = 0; k < 6; ++k)
        for (int i = 0; i < 3; ++i) m_points[k][i] = points[k][i];
}

void FRSketchEllipse::GetData(double points[6][3]) const {
    for (int k = 0; k < 6; ++k)
        for (int i = 0; i < 3; ++i) points[k][i] = m_points[k][i];
}

FRSketchSpline::FRSketchSpline(const int header[4], std::vector<double> knots, std::vector<double> coefficients)
    : FRSketchEntity(FR_SKETCH_SPLINE),
      m_header{header[0], header[1], header[2], header[3]},
      m_knots(std::move(knots)),
      m_coefficients(std::move(coefficients)) {
    // The third header value counts coefficient points of three numbers each. The array is cut or
    // padded with zeros to fit: a count of 4 gives exactly 12 numbers, and a negative count gives
    // none.
    m_coefficients.resize(static_cast<std::size_t>(3 * std::max(0, m_header[2])), 0.0);
}

// Either array may be null, so a caller can fetch the header first and size its buffers
// afterwards. The coefficients need three numbers per point of the third header value; the knots
// are copied in the number the constructor received.
void FRSketchSpline::GetData(int header[4], double* knots, double* coefficients) const {
    for (int i = 0; i < 4; ++i) header[i] = m_header[i];
    if (knots != nullptr) std::copy(m_knots.begin(), m_knots.end(), knots);
    if (coefficients != nullptr) std::copy(m_coefficients.begin(), m_coefficients.end(), coefficients);
}

// The entities are appended as plain pointers that the sketch still owns. The return value counts
// this sketch's entities, not the length of the list, which may have held others before.
int FRSketch::GetSketchEntityList(AFRList<FRSketchEntity*>& entities) const {
    for (const auto& entity : m_entities) entities.push(entity.get());
    return static_cast<int>(m_entities.size());
}

void FRSketch::SetNormal(const double normal[3]) {
    for (int i = 0; i < 3; ++i) m_normal[i] = normal[i];
}

SMFRFeature::SMFRFeature(int type) : m_type(type) {}
SMFRFeature::~SMFRFeature() = default;

// The three entity lists are indexed by side: 0 top, 1 bottom, 2 other. AddEntity and the loops
// that fill the records rely on the same numbering.
int SMFRFeature::GetTopEntities(AFRList<SMFREntity*>& entities) const {
    for (const auto& entity : m_entities[0]) entities.push(entity.get());
    return static_cast<int>(m_entities[0].size());
}

int SMFRFeature::GetBottomEntities(AFRList<SMFREntity*>& entities) const {
    for (const auto& entity : m_entities[1]) entities.push(entity.get());
    return static_cast<int>(m_entities[1].size());
}

int SMFRFeature::GetOtherEntities(AFRList<SMFREntity*>& entities) const {
    for (const auto& entity : m_entities[2]) entities.push(entity.get());
    return static_cast<int>(m_entities[2].size());
}

// A null face or a side outside 0 to 2 is ignored without notice, so callers can pass on the
// result of a host lookup unchecked.
void SMFRFeature::AddEntity(int side, const MOD_FACE& face) {
    if (side >= 0 && side < 3 && face.notNULL()) m_entities[side].push_back(std::make_unique<SMFREntity>(face));
}

// The shape starts as an empty reading. RecordOf fills it for edge flanges and hems, while a miter
// flange is given its reading through SetReading.
SMFRFlange::SMFRFlange(int flangeType, double bendRadius, double angle)
    : SMFRFeature(SMFR_FLANGE_FEATURE),
      m_flangeType(flangeType),
      m_bendRadius(bendRadius),
      m_angle(angle),
      m_shape(std::make_unique<enginestandin::detail::SheetFlange>()) {}

SMFRFlange::~SMFRFlange() = default;

int SMFRFlange::GetBaseCoedges(AFRList<ICoEdge*>& coedges) const {
    for (int i = 0; i < m_base.num_entry(); ++i) coedges.push(m_base[i]);
    return m_base.num_entry();
}

// Returns false and leaves the position untouched when the flange has no base coedge.
bool SMFRFlange::GetBaseCoedgeMidPos(double position[3]) const {
    if (m_base.num_entry() == 0) return false;
    for (int i = 0; i < 3; ++i) position[i] = m_baseMiddle[i];
    return true;
}

// Only the first coedge added sets the middle position, so for a flange on several edges the order
// of the calls decides which edge GetBaseCoedgeMidPos speaks for.
void SMFRFlange::AddBaseCoedge(ICoEdge* coedge, const double middle[3]) {
    if (m_base.num_entry() == 0)
        for (int i = 0; i < 3; ++i) m_baseMiddle[i] = middle[i];
    m_base.push(coedge);
}

SMFREdgeFlangeRecreationInfo::SMFREdgeFlangeRecreationInfo(int materialType, double flangeLength,
                                                           std::unique_ptr<FRSketch> sketch)
    : m_materialType(materialType), m_length(flangeLength), m_sketch(std::move(sketch)) {}

SMFREdgeFlange::SMFREdgeFlange(double bendRadius, double angle, std::unique_ptr<SMFREdgeFlangeRecreationInfo> info)
    : SMFRFlange(SMFR_EDGE_FLANGE, bendRadius, angle), m_info(std::move(info)) {}

FRProfileSegment::FRProfileSegment(IDispatch* curve, const double start[3], const double end[3])
    : m_curve(curve), m_start{start[0], start[1], start[2]}, m_end{end[0], end[1], end[2]} {}

// An index out of range gives null. The segment returned still belongs to the profile.
FRProfileSegment* FRPlanarProfile::GetProfileSegment(int i) const {
    return i >= 0 && i < GetNumOfProfileSegments() ? m_segments[static_cast<std::size_t>(i)].get() : nullptr;
}

void FRPlanarProfile::SetPlane(const double point[3], const double normal[3]) {
    for (int i = 0; i < 3; ++i) {
        m_point[i] = point[i];
        m_normal[i] = normal[i];
    }
}

SMFRMiterFlange::SMFRMiterFlange(double bendRadius, double angle) : SMFRFlange(SMFR_MITER_FLANGE, bendRadius, angle) {}
SMFRMiterFlange::~SMFRMiterFlange() = default;

// The flange takes the reading over. Its presence is what makes SuppressFeature choose the miter
// cut.
void SMFRMiterFlange::SetReading(std::unique_ptr<enginestandin::detail::SheetMiterFlange> reading) {
    m_reading = std::move(reading);
}

// The caller's profile is overwritten in either case, also with an empty one; the return value
// tells whether it holds any segment.
int SMFRMiterFlange::GetPlanarProfile(FRPlanarProfile& profile) const {
    profile = m_profile;
    return m_profile.GetNumOfProfileSegments() > 0 ? 1 : 0;
}

// ---- recognisers ----

namespace {

using enginestandin::detail::SheetFlange;

constexpr int kFailed = 1;

// The key is the only thing that tells one failure from another, since they all share the one
// code. Success is the code 0.
FROutcome Failure(const char* key) {
    FROutcome outcome(kFailed);
    outcome.SetErrorData(key);
    return outcome;
}

// The result may be a null face when the body has no host face for the shape; the callers test for
// that or leave it to AddEntity.
MOD_FACE HostFace(const MOD_BODY& body, const kernel::Shape& face) {
    return MOD_FACE(static_cast<IFace*>(enginestandin::detail::HostFaceOf(body.data(), face).p));
}

void Copy(const kernel::Point& p, double out[3]) {
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
}

// Both managers measure through here. The thickness is written only on success, and the faces
// found are added to whatever the list already holds.
FROutcome Thickness(const MOD_BODY& body, IFace* face, AFRList<IFace*>& faces, double& thickness) {
    const kernel::Shape solid = enginestandin::detail::SolidOfBody(body.data());
    const kernel::Shape shape = enginestandin::detail::ShapeOfEntity(face);
    if (solid.isNull() || shape.isNull()) return Failure("SMFR_NO_SHEET_FACE");
    std::vector<kernel::Shape> behind;
    auto found = enginestandin::detail::SheetThickness(solid, shape, behind);
    if (!found) return Failure("SMFR_NO_THICKNESS");
    thickness = *found;
    for (const kernel::Shape& f : behind)
        if (MOD_FACE host = HostFace(body, f); host.notNULL()) faces.add(static_cast<IFace*>(host.data()));
    return FROutcome(0);
}

/// The coedge of the face on the edge, on the host body.
CComPtr<ICoEdge> CoedgeOn(const MOD_BODY& body, const kernel::Shape& edge, const kernel::Shape& face) {
    CComPtr<IEdge> host = mil::detail::EdgeOfBody(body.data(), edge);
    VARIANT uses;
    VariantInit(&uses);
    if (!host || FAILED(host->GetCoEdges(&uses))) return nullptr;
    // An edge between two faces has a coedge in a loop of each. The one wanted is found by going
    // from coedge to loop to owning face and comparing that with the face asked for; null when
    // none matches.
    for (const CComPtr<ICoEdge>& coedge : mil::detail::TakeArray<ICoEdge>(uses)) {
        CComPtr<ILoop2> loop;
        CComPtr<IFace2> owner;
        if (SUCCEEDED(coedge->GetLoop(&loop)) && loop && SUCCEEDED(loop->GetFace(&owner)) &&
            enginestandin::detail::ShapeOfEntity(owner.p).isSame(face))
            return coedge;
    }
    return nullptr;
}

/// The outline laid across the sheet onto the plane through the edge the flange stands on,
/// parallel to its wall, where the flange's profile is sketched.
std::unique_ptr<FRSketch> OutlineSketch(const SheetFlange& flange) {
    auto sketch = std::make_unique<FRSketch>();
    std::vector<kernel::Point> outline = flange.outline;
    // Each point loses its offset from the edge's plane along the wall normal. With a unit normal
    // along z and the edge at z = 0, (5, 0, 2) becomes (5, 0, 0). When the edge cannot be
    // evaluated, the outline stays where it was read.
    if (auto range = kernel::edgeParameterRange(flange.baseEdge))
        if (auto at = kernel::evaluateEdge(flange.baseEdge, range->middle()))
            for (kernel::Point& p : outline) p = p - flange.wallNormal * kernel::dot(p - at->point, flange.wallNormal);
    const std::size_t n = outline.size();
    for (std::size_t i = 0; i < n; ++i) {
        double a[3], b[3];
        Copy(outline[i], a);
        // The modulo closes the loop: of four points the last joins the first again, giving four
        // lines. An empty outline gives a sketch without lines.
        Copy(outline[(i + 1) % n], b);
        sketch->Add(std::make_unique<FRSketchLine>(a, b));
    }
    const double normal[3] = {flange.wallNormal.x, flange.wallNormal.y, flange.wallNormal.z};
    sketch->SetNormal(normal);
    return sketch;
}

/// The larger radius of the flange's bend, on the outside of it.
double OuterRadius(const SheetFlange& flange) {
    // Only the first face of each side is looked at, and it counts only if it is a cylinder. An
    // inner radius of 1 on a sheet of 2 has an outer cylinder of 3, which wins; without any
    // cylinder the bend radius itself is returned.
    double radius = flange.bendRadius;
    for (const std::vector<kernel::Shape>* side : {&flange.top, &flange.bottom})
        if (!side->empty())
            if (auto info = kernel::surfaceInfo(side->front()); info && info->kind == kernel::SurfaceKind::Cylinder)
                radius = std::max(radius, info->radius);
    return radius;
}

// Angles are in radians. A bend that turns by a third of this value is recorded with a wall angle
// of two thirds of it, 120 degrees for a turn of 60, while a turn of 90 stays 90.
constexpr double kHalfTurn = 3.14159265358979323846;

// Returns a new record that the caller must own at once. Whatever is not an edge flange becomes an
// open hem, whose angle is passed on as read, without the conversion used for edge flanges.
SMFRFlange* RecordOf(const SheetFlange& found, const MOD_BODY& body) {
    std::unique_ptr<SMFRFlange> flange;
    if (found.kind == enginestandin::detail::FlangeKind::Edge) {
        // The material lies on the inside of the edge the flange stands on. An edge flange's
        // angle is the one the wall makes with the base across the bend's inside, not the turn
        // of the bend: the two agree only for a square flange.
        auto info = std::make_unique<SMFREdgeFlangeRecreationInfo>(0, found.length, OutlineSketch(found));
        flange = std::make_unique<SMFREdgeFlange>(found.bendRadius, kHalfTurn - found.angle, std::move(info));
    } else {
        // A hem's length runs from the outside of its fold to its free end.
        flange = std::make_unique<SMFROpenHemFlange>(found.bendRadius, found.angle, found.length + OuterRadius(found));
    }
    // A missing coedge is tolerated here: the flange is still recorded, only without a base.
    // MiterRecordOf is stricter and gives up in that case.
    if (CComPtr<ICoEdge> base = CoedgeOn(body, found.baseEdge, found.baseFace)) {
        double middle[3] = {0.0, 0.0, 0.0};
        if (auto range = kernel::edgeParameterRange(found.baseEdge))
            if (auto at = kernel::evaluateEdge(found.baseEdge, range->middle())) Copy(at->point, middle);
        flange->AddBaseCoedge(base.p, middle);
    }
    const std::vector<kernel::Shape>* sides[3] = {&found.top, &found.bottom, &found.other};
    for (int side = 0; side < 3; ++side)
        for (const kernel::Shape& face : *sides[side]) flange->AddEntity(side, HostFace(body, face));
    // The whole reading is kept with the record, because SuppressFeatures later needs its kernel
    // shapes to find the flange again and cut it.
    flange->Shape() = found;
    return flange.release();
}

/// The flange's faces found again on the solid as it stands now.
std::optional<SheetFlange> FlangeNow(const SheetFlange& flange, const kernel::Shape& current,
                                     const kernel::ShapeHistory& history) {
    // The work is done on a copy, so the record keeps the faces as first read and can be mapped
    // again after further cuts. Only the faces are renewed; the base edge and the outline stay as
    // read.
    SheetFlange now = flange;
    auto map = [&](std::vector<kernel::Shape>& faces) {
        for (kernel::Shape& face : faces) {
            // The history leads from the solid the flange was read on to the current one. A single
            // face that cannot be found makes the whole flange fail, since a cut from a partial
            // set of faces would be wrong.
            auto found = kernel::findCorrespondingEntity(face, current, &history);
            if (!found) return false;
            face = *found;
        }
        return true;
    };
    // The two base faces go through a list only so that the same mapping serves them; their order
    // is kept for reading them back.
    std::vector<kernel::Shape> base{now.baseFace, now.baseBehind};
    if (!map(now.top) || !map(now.bottom) || !map(now.other) || !map(base)) return std::nullopt;
    now.baseFace = base[0];
    now.baseBehind = base[1];
    return now;
}

}  // namespace

SMFRRecogManager::SMFRRecogManager(IBody* body, IFace* clueFace) : m_body(body), m_clue(clueFace) {}
SMFRRecogManager::~SMFRRecogManager() = default;

// The kind is only remembered here and takes effect at the next RecognizeFeatures. The faces
// passed are not used: the search starts from the clue face of the constructor.
FROutcome SMFRRecogManager::SetClueFaces(int kind, int flag, const AFRList<IFace*>&) {
    if (flag != 0) m_kinds.insert(kind);
    else m_kinds.erase(kind);
    return FROutcome(0);
}

FROutcome SMFRRecogManager::ComputeThickness(IFace* face, AFRList<IFace*>& faces, double& thickness) {
    try {
        return Thickness(m_body, face, faces, thickness);
    } catch (const Standard_Failure&) {
        return Failure("SMFR_KERNEL_FAILURE");
    }
}

FROutcome SMFRRecogManager::RecognizeFeatures(double thickness) {
    // A new run deletes the features of the last one, so pointers handed out by
    // GetRecognizedFeatures before it are no longer valid.
    m_features.clear();
    const kernel::Shape solid = enginestandin::detail::SolidOfBody(m_body.data());
    const kernel::Shape clue = enginestandin::detail::ShapeOfEntity(m_clue.data());
    if (solid.isNull() || clue.isNull()) return Failure("SMFR_NO_SHEET_FACE");
    try {
        const kernel::Topology topology(solid);
        for (const SheetFlange& found : enginestandin::detail::FindFlanges(solid, clue, thickness)) {
            const bool edge = found.kind == enginestandin::detail::FlangeKind::Edge;
            // Anything other than an edge flange is asked for as an open hem. With no kinds set,
            // nothing is kept and the outcome is still ok.
            if (!m_kinds.count(edge ? SMFR_CLUE_EDGE_FLANGE : SMFR_CLUE_OPEN_HEM)) continue;
            // A face has one loop for its outline and one more for each hole, so more than one
            // loop on the last top face means a cutout.
            if (m_rejectCutouts && topology.loopsOfFace(found.top.back()).size() > 1) continue;
            m_features.emplace_back(RecordOf(found, m_body));
        }
    } catch (const Standard_Failure&) {
        // Records made before the exception are dropped, so a failed run leaves no partial set of
        // features.
        m_features.clear();
        return Failure("SMFR_KERNEL_FAILURE");
    } catch (const std::exception&) {
        m_features.clear();
        return Failure("SMFR_KERNEL_FAILURE");
    }
    return FROutcome(0);
}

// The pointers stay valid until the next RecognizeFeatures, Terminate or the end of the manager.
// The return value is the manager's own count, not the length of the list.
int SMFRRecogManager::GetRecognizedFeatures(AFRList<SMFRFeature*>& features) const {
    for (const auto& feature : m_features) features.push(feature.get());
    return static_cast<int>(m_features.size());
}

// The cuts are made one after another on a working solid, and the body is changed once at the end.
// An exception on the way therefore leaves the body as it was.
FROutcome SMFRRecogManager::SuppressFeatures(IBody* hostBody, AFRList<SMFRFeature*>& features) {
    const MOD_BODY body(hostBody);
    const kernel::Shape original = enginestandin::detail::SolidOfBody(body.data());
    if (original.isNull()) return Failure("SMFR_BODY_NOT_ONE_SOLID");
    bool allOff = true;
    int off = 0;
    try {
        kernel::Shape current = original;
        enginestandin::detail::Edit total;
        for (int i = 0; i < features.num_entry(); ++i) {
            auto* flange = dynamic_cast<SMFRFlange*>(features[i]);
            // Ownership is tested by pointer, so a feature of another manager is left alone and
            // counts as not suppressed. The cast before it reads the object, so the listed
            // pointers must still be alive.
            const bool mine = std::any_of(m_features.begin(), m_features.end(),
                                          [&](const auto& owned) { return owned.get() == features[i]; });
            // Earlier cuts may have renewed the faces of this flange, so it is found again on the
            // current solid through the history gathered so far, which is empty for the first one.
            std::optional<SheetFlange> now = flange != nullptr && mine ? FlangeNow(flange->Shape(), current, total.history)
                                                                       : std::nullopt;
            auto edit = now ? enginestandin::detail::CutFlangeOff(current, *now) : std::nullopt;
            if (!edit) {
                allOff = false;
                continue;
            }
            current = edit->result;
            total.result = edit->result;
            // Appending keeps one chain from the original solid to the current one; both the next
            // FlangeNow and the final commit depend on it.
            total.history.append(edit->history);
            ++off;
        }
        // With nothing cut, the commit is left out and the body is not touched.
        if (off > 0 && !enginestandin::detail::CommitInPlace(body.data(), original, total))
            return Failure("SMFR_BODY_NOT_TEMPORARY");
    } catch (const Standard_Failure&) {
        return Failure("SMFR_KERNEL_FAILURE");
    }
    // One flange that stays makes the outcome not ok even though the others are off: of three
    // listed with one refused, two are cut and committed and the failure is still reported.
    return allOff ? FROutcome(0) : Failure("SMFR_FLANGE_NOT_SUPPRESSED");
}

// Only the features go; the kinds and flags set before remain for a later run.
FROutcome SMFRRecogManager::Terminate(IBody*) {
    m_features.clear();
    return FROutcome(0);
}

SMFRIFRRecogManager::SMFRIFRRecogManager(IBody* body, IFace* fixedFace) : m_body(body), m_fixed(fixedFace) {}
SMFRIFRRecogManager::~SMFRIFRRecogManager() = default;

FROutcome SMFRIFRRecogManager::ComputeThickness(IFace* face, AFRList<IFace*>& faces, double& thickness) {
    try {
        return Thickness(m_body, face, faces, thickness);
    } catch (const Standard_Failure&) {
        return Failure("SMFR_KERNEL_FAILURE");
    }
}

FROutcome SMFRIFRRecogManager::SetSheetMetalThickness(double thickness) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    // A refused value leaves the earlier thickness in force.
    if (!(thickness > 0.0)) return Failure("SMFR_NO_THICKNESS");
    m_thickness = thickness;
    return FROutcome(0);
}

namespace {

/// The bend outside the sheet, the one position the miter flange reading gives.
constexpr int kMiterBendOutside = 3;

/// The record of a miter flange read on the body: its values, its profile as lines of host
/// curves, its base coedges and its faces.
std::unique_ptr<SMFRMiterFlange> MiterRecordOf(const enginestandin::detail::SheetMiterFlange& found, const MOD_BODY& body) {
    // The result is null as soon as one profile curve or one base coedge cannot be had, so a
    // record that comes back has them all.
    auto record = std::make_unique<SMFRMiterFlange>(found.bendRadius, found.angle);
    record->SetMiterFlangePosition(kMiterBendOutside);
    record->SetOffsetDistance(found.startOffset, found.endOffset);
    record->SetGapDistance(found.gap);
    FRPlanarProfile profile;
    // Adding to k instead of subtracting from the size keeps an empty profile from wrapping round.
    // Three points give two segments, and the profile is left open.
    for (std::size_t k = 0; k + 1 < found.profile.size(); ++k) {
        auto wire = kernel::makeWire({kernel::LineSegment{found.profile[k], found.profile[k + 1]}});
        if (!wire) return nullptr;
        const std::vector<kernel::Shape> edges = kernel::Topology(*wire).edges();
        // Each curve gets a holder of its own, which is then handed to the record so that it lasts
        // as long as the flange does.
        MOD_BODY holder;
        CComPtr<ICurve> curve = edges.empty() ? nullptr : enginestandin::detail::CurveOfEdge(body.data(), edges.front(), holder);
        if (!curve) return nullptr;
        record->KeepCurveBody(holder);
        double start[3], end[3];
        Copy(found.profile[k], start);
        Copy(found.profile[k + 1], end);
        profile.AddSegment(std::make_shared<FRProfileSegment>(curve.p, start, end));
    }
    // Needs at least one piece and one profile point; both are read without a test. The first
    // piece's direction becomes the normal of the profile plane, so the profile is a section
    // across that piece.
    const enginestandin::detail::MiterFlangePiece& first = found.pieces.front();
    double point[3];
    Copy(found.profile.front(), point);
    const double normal[3] = {first.along.x, first.along.y, first.along.z};
    profile.SetPlane(point, normal);
    record->SetPlanarProfile(profile);
    // The order of the pieces matters: the first one's middle becomes the position that
    // GetBaseCoedgeMidPos gives for the whole flange.
    for (const enginestandin::detail::MiterFlangePiece& piece : found.pieces) {
        CComPtr<ICoEdge> base = CoedgeOn(body, piece.baseEdge, piece.sheet);
        if (!base) return nullptr;
        double middle[3];
        // The middle is taken between the ends of the piece, not from the parameter range of its
        // base edge as in RecordOf. Ends at 0 and 10 give 5.
        Copy(piece.from + (piece.to - piece.from) * 0.5, middle);
        record->AddBaseCoedge(base.p, middle);
        const std::vector<kernel::Shape>* sides[3] = {&piece.top, &piece.bottom, &piece.other};
        for (int side = 0; side < 3; ++side)
            for (const kernel::Shape& face : *sides[side]) record->AddEntity(side, HostFace(body, face));
    }
    record->SetReading(std::make_unique<enginestandin::detail::SheetMiterFlange>(found));
    return record;
}

}  // namespace

FROutcome SMFRIFRRecogManager::RecognizeMiterFlange(IFace* fixedFace, const AFRList<IFace*>& faces, SMFRFeature*& feature,
                                                   unsigned char) {
    // Cleared before the first check, so the caller finds null after each failure.
    feature = nullptr;
    const kernel::Shape solid = enginestandin::detail::SolidOfBody(m_body.data());
    const kernel::Shape fixed = enginestandin::detail::ShapeOfEntity(fixedFace != nullptr ? fixedFace : m_fixed.data());
    if (solid.isNull() || fixed.isNull()) return Failure("SMFR_NO_SHEET_FACE");
    // The thickness starts at 0, so SetSheetMetalThickness must have succeeded before this call.
    if (!(m_thickness > 0.0)) return Failure("SMFR_NO_THICKNESS");
    std::vector<kernel::Shape> seeds;
    for (int i = 0; i < faces.num_entry(); ++i) {
        const kernel::Shape seed = enginestandin::detail::ShapeOfEntity(faces[i]);
        // One face without a kernel shape refuses the whole request instead of searching from the
        // remaining faces.
        if (seed.isNull()) return Failure("SMFR_NO_FEATURE_FACE");
        seeds.push_back(seed);
    }
    try {
        auto found = enginestandin::detail::FindMiterFlange(solid, fixed, m_thickness, seeds);
        if (!found) return Failure("SMFR_MITER_FLANGE_NOT_RECOGNISED");
        std::unique_ptr<SMFRMiterFlange> record = MiterRecordOf(*found, m_body);
        if (!record) return Failure("SMFR_MITER_FLANGE_NOT_RECOGNISED");
        // Ownership passes to the caller only here, when the record is complete.
        feature = record.release();
    } catch (const Standard_Failure&) {
        return Failure("SMFR_KERNEL_FAILURE");
    }
    return FROutcome(0);
}

FROutcome SMFRIFRRecogManager::SuppressFeature(SMFRFeature* feature, IBody*& body) {
    body = nullptr;
    auto* flange = dynamic_cast<SMFRFlange*>(feature);
    const kernel::Shape solid = enginestandin::detail::SolidOfBody(m_body.data());
    if (flange == nullptr || solid.isNull()) return Failure("SMFR_NOTHING_TO_SUPPRESS");
    try {
        std::optional<enginestandin::detail::Edit> edit;
        // The miter case must come first: a miter flange is an SMFRFlange too, but MiterRecordOf
        // leaves its Shape empty, so the ordinary cut would have no faces to work from.
        if (auto* miter = dynamic_cast<SMFRMiterFlange*>(flange); miter != nullptr && miter->Reading() != nullptr) {
            edit = enginestandin::detail::CutMiterFlangeOff(solid, *miter->Reading());
        } else {
            // The history is empty because nothing has been cut in this call; the faces are looked
            // for directly on the manager's solid, which stays unchanged.
            auto now = FlangeNow(flange->Shape(), solid, kernel::ShapeHistory());
            if (now) edit = enginestandin::detail::CutFlangeOff(solid, *now);
        }
        if (!edit) return Failure("SMFR_FLANGE_NOT_SUPPRESSED");
        const MOD_BODY without = enginestandin::detail::TemporaryBody(m_body.data(), edit->result);
        if (without.isNULL()) return Failure("SMFR_FLANGE_NOT_SUPPRESSED");
        // The cut's history is what links the faces of the old solid to those of the new one, so
        // the attributes can follow them onto the copy.
        mil::detail::CarryAttributes(solid, edit->history);
        // The extra reference belongs to the caller and keeps the new body alive when the local
        // holder goes out of scope.
        body = without.data();
        body->AddRef();
    } catch (const Standard_Failure&) {
        return Failure("SMFR_KERNEL_FAILURE");
    }
    return FROutcome(0);
}
