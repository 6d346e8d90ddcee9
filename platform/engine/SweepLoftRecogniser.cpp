// The engine's sweep and loft calls over the swept forms (detail/SweptForms.h): the records
// with the host faces, edges and curves of the body, the path elements as curves of temporary
// edge bodies, and the end profiles as sheet bodies.
#include "platform/engine/QLMLoft.h"
#include "platform/engine/QLMSweep.h"

#include "platform/engine/detail/BodyEdit.h"
#include "platform/engine/detail/SweptForms.h"
#include "platform/host/IEdge.h"
#include "platform/host/ILoop2.h"
#include "platform/kernel/Topology.h"
#include "platform/modeler/detail/HostBridge.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRep_Builder.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Shell.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

// ---- records ----

QLMSweepSketch::QLMSweepSketch(const MOD_BODY& wire, ICurve* curve, const double start[3], const double end[3])
    : m_wire(wire), m_curve(curve), m_start{start[0], start[1], start[2]}, m_end{end[0], end[1], end[2]} {}

QLMSweepFeature::QLMSweepFeature() = default;

// The feature owns the path elements given to AddSketch. A caller must neither delete them nor add
// the same one twice.
QLMSweepFeature::~QLMSweepFeature() {
    for (QLMSweepSketch* sketch : m_sketches) delete sketch;
}

// Each call builds a new list, but the elements in it still belong to the feature and are gone
// once it is deleted.
AFRList<QLMSweepSketch*> QLMSweepFeature::GetSketchList() const {
    AFRList<QLMSweepSketch*> list;
    for (QLMSweepSketch* sketch : m_sketches) list.push(sketch);
    return list;
}

void QLMSweepFeature::AddSketch(QLMSweepSketch* sketch) { m_sketches.push_back(sketch); }

void QLMSweepFeature::SetEnds(const double start[3], const double end[3]) {
    for (int i = 0; i < 3; ++i) {
        m_start[i] = start[i];
        m_end[i] = end[i];
    }
}

void QLMSweepFeature::SetProfiles(const MOD_BODY& start, const MOD_BODY& end) {
    m_startProfile = start;
    m_endProfile = end;
}

// Appends to the caller's list without clearing it and returns the number of faces of this record,
// not the length of the list: with 2 entries already there and 5 faces here, the list ends at 7
// and the result is 5.
int CutSweepFeatureInfo::GetFeatureFace(AFRList<IFace*>& faces) const {
    for (int i = 0; i < m_faces.num_entry(); ++i) faces.push(m_faces[i]);
    return m_faces.num_entry();
}

int CutSweepFeatureInfo::GetPathCoedges(AFRList<ICoEdge*>& coedges) const {
    for (int i = 0; i < m_path.num_entry(); ++i) coedges.push(m_path[i]);
    return m_path.num_entry();
}

QLMLoftFeature::QLMLoftFeature() = default;

QLMLoftFeature::~QLMLoftFeature() {
    for (QLMLoftProfileData* profile : m_profiles) delete profile;
}

AFRList<QLMLoftProfileData*> QLMLoftFeature::GetProfileList() const {
    AFRList<QLMLoftProfileData*> list;
    for (QLMLoftProfileData* profile : m_profiles) list.push(profile);
    return list;
}

// Takes ownership of the profile and copies three coordinates from the point, so the caller's
// array may go out of scope afterwards. The order of the calls is the order of the profiles.
void QLMLoftFeature::AddProfile(QLMLoftProfileData* profile, const double point[3]) {
    m_profiles.push_back(profile);
    m_points.emplace_back(point, point + 3);
    // The rows are raw pointers into the stored points, so they are rebuilt from m_points after
    // each addition rather than extended.
    m_pointRows.clear();
    for (auto& p : m_points) m_pointRows.push_back(p.data());
    m_parameter.m_profileCount = static_cast<int>(m_profiles.size());
}

// ---- calls ----

namespace {

using enginestandin::detail::SweptForm;

constexpr int kFailed = 1;

FROutcome Failure(const char* key) {
    FROutcome outcome(kFailed);
    outcome.SetErrorData(key);
    return outcome;
}

/// The faces as kernel faces of one solid, with that solid's host body.
bool FacesOfOneSolid(const AFRList<IFace*>& faces, std::vector<kernel::Shape>& shapes, MOD_BODY& body,
                     kernel::Shape& solid) {
    // Shapes are appended in the order of the given faces; the callers rely on this when they take
    // shapes[0] and shapes[1] as the first and second end face.
    for (int i = 0; i < faces.num_entry(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.isNULL()) return false;
        const MOD_BODY owner = face.body();
        // The first face decides the body, and each later face must belong to the same one.
        if (body.isNULL()) body = owner;
        else if (owner != body) return false;
        shapes.push_back(enginestandin::detail::ShapeOfEntity(face.data()));
        if (shapes.back().isNull()) return false;
    }
    // For an empty face list the body is still null here; the check for empty shapes then makes
    // the result false.
    solid = enginestandin::detail::SolidOfBody(body.data());
    return !shapes.empty() && !solid.isNull();
}

// Wraps a single face in a shell of its own so that it can stand as a sheet body. MakeShell has to
// come before Add, because a shell without it has nothing to add to. The face is shared with the
// solid, not copied.
MOD_BODY SheetOf(IBody2* related, const kernel::Shape& face) {
    TopoDS_Shell shell;
    BRep_Builder builder;
    builder.MakeShell(shell);
    builder.Add(shell, face.occ());
    return enginestandin::detail::TemporaryBody(related, kernel::Shape::fromOcc(shell));
}

void Copy(const kernel::Point& p, double out[3]) {
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
}

/// The path element of a form: a line or an arc from centre to centre, on an edge body.
QLMSweepSketch* PathElementOf(const SweptForm& form, IBody2* related) {
    // Both kinds of path run from the start centre to the end centre of the form; only the curve
    // between them differs.
    const gp_Pnt a(form.startCentre.x, form.startCentre.y, form.startCentre.z);
    const gp_Pnt b(form.endCentre.x, form.endCentre.y, form.endCentre.z);
    TopoDS_Edge edge;
    if (form.path == enginestandin::detail::SweptPath::Line) {
        // Coinciding centres give no edge, and Edge() then throws a Standard_Failure. Guarded
        // turns that into QLM_KERNEL_FAILURE, while an arc that cannot be made returns null and
        // ends as QLM_NO_PATH.
        edge = BRepBuilderAPI_MakeEdge(a, b).Edge();
    } else {
        const kernel::Vector d = form.axis.direction.normalized();
        const kernel::Vector r = form.startCentre - form.axis.origin;
        // The circle's centre is the start centre projected on the axis. With an axis through
        // (0,0,0) along z and a start centre of (5,0,3), r·d is 3, the centre is (0,0,3) and the
        // radius is 5.
        const kernel::Point centre = form.axis.origin + d * kernel::dot(r, d);
        const gp_Circ circle(gp_Ax2(gp_Pnt(centre.x, centre.y, centre.z), gp_Dir(d.x, d.y, d.z)),
                             kernel::distance(centre, form.startCentre));
        // Standard_True runs the arc from a to b counterclockwise about the axis direction. In the
        // example above, an end centre of (0,5,3) gives a quarter turn; with the axis direction
        // reversed the same two points would give three quarters. The sign of the form's axis
        // therefore decides which way the sweep goes.
        GC_MakeArcOfCircle arc(circle, a, b, Standard_True);
        if (!arc.IsDone()) return nullptr;
        edge = BRepBuilderAPI_MakeEdge(arc.Value()).Edge();
    }
    MOD_BODY wire;
    // CurveOfEdge also fills wire with the edge's body. The element is given both, so the body is
    // kept along with the curve that comes from it.
    CComPtr<ICurve> curve = enginestandin::detail::CurveOfEdge(related, kernel::Shape::fromOcc(edge), wire);
    if (!curve) return nullptr;
    double start[3], end[3];
    Copy(form.startCentre, start);
    Copy(form.endCentre, end);
    return new QLMSweepSketch(wire, curve.p, start, end);
}

// Faces without a host counterpart are left out, so the list may hold fewer entries than the form
// has faces.
void FillFaces(AFRList<IFace*>& list, IBody2* body, const std::vector<kernel::Shape>& faces) {
    for (const kernel::Shape& face : faces) {
        CComPtr<IFace2> host = enginestandin::detail::HostFaceOf(body, face);
        if (host) list.add(static_cast<IFace*>(host.p));
    }
}

e_SweepType TypeOf(const SweptForm& form) {
    return form.path == enginestandin::detail::SweptPath::Line ? SWEEP_EITHER : SWEEP_FOLLOW_PATH;
}

/// A cut sweep's record: the faces of the void, the rail's coedge in the planar side that
/// holds it (the section face) as its path.
CutSweepFeatureInfo* CutInfoOf(const SweptForm& form, const MOD_BODY& body) {
    auto info = std::make_unique<CutSweepFeatureInfo>();
    // The two end faces come first and the sides after them, so a void with four sides gives six
    // faces if each has a host face. The base sweep's record lists its sides only.
    std::vector<kernel::Shape> faces{form.start, form.end};
    faces.insert(faces.end(), form.sides.begin(), form.sides.end());
    FillFaces(info->m_faces, body.data(), faces);
    info->m_solid = enginestandin::detail::TemporaryBody(body.data(), form.solid);
    // The host face is a temporary whose reference lasts until the end of this statement, so the
    // MOD_FACE has to be made from it within the same expression.
    info->m_profile = MOD_FACE(static_cast<IFace*>(enginestandin::detail::HostFaceOf(body.data(), form.start).p));
    info->m_type = TypeOf(form);
    // Without a rail the record is still returned, with an empty path and with no section face or
    // section body set.
    if (!form.rail.isNull()) {
        const kernel::Topology topology(enginestandin::detail::SolidOfBody(body.data()));
        for (const kernel::Coedge& use : topology.coedgesOfEdge(form.rail)) {
            kernel::Point origin;
            kernel::Vector normal;
            // The section face must be both planar and one of the form's sides. An edge of a solid
            // usually borders two faces, so the rail may have a curved side next to it or a face
            // outside the sweep, and these are passed over.
            if (!enginestandin::detail::PlaneOfFace(use.face, origin, normal)) continue;
            if (std::find(form.sides.begin(), form.sides.end(), use.face) == form.sides.end()) continue;
            info->m_section = MOD_FACE(static_cast<IFace*>(enginestandin::detail::HostFaceOf(body.data(), use.face).p));
            info->m_sectionBody = SheetOf(body.data(), use.face);
            // The coedge of the section face on the rail.
            CComPtr<IEdge> edge = mil::detail::EdgeOfBody(body.data(), form.rail);
            VARIANT uses;
            VariantInit(&uses);
            // The kernel coedge has no direct host counterpart here, so the host edge is asked for
            // its coedges and each is traced through its loop to its face. The one whose face is
            // the section face becomes the path.
            if (edge && SUCCEEDED(edge->GetCoEdges(&uses))) {
                for (const CComPtr<ICoEdge>& coedge : mil::detail::TakeArray<ICoEdge>(uses)) {
                    if (enginestandin::detail::ShapeOfEntity(coedge.p).isNull()) continue;
                    CComPtr<ILoop2> loop;
                    CComPtr<IFace2> face;
                    if (SUCCEEDED(coedge->GetLoop(&loop)) && loop && SUCCEEDED(loop->GetFace(&face)) &&
                        enginestandin::detail::ShapeOfEntity(face.p).isSame(use.face)) {
                        info->m_path.push(coedge.p);
                        break;
                    }
                }
            }
            // The first face that qualifies is taken; a second planar side on the same rail would
            // otherwise overwrite the section and add another coedge to the path.
            break;
        }
    }
    // The caller receives ownership. Up to this point the unique_ptr frees the record if a kernel
    // call throws.
    return info.release();
}

// Runs the body of a recognition call and turns kernel and standard exceptions into a failed
// outcome, so that neither kind leaves the engine's interface. Failures the body returns itself
// pass through with their own key.
template <class Call>
FROutcome Guarded(Call call) {
    try {
        return call();
    } catch (const Standard_Failure&) {
        return Failure("QLM_KERNEL_FAILURE");
    } catch (const std::exception&) {
        return Failure("QLM_KERNEL_FAILURE");
    }
}

}  // namespace

FROutcome QlrRecognizeSweepFeaturesFromEndFaces(const AFRList<IFace*>& faces, QLMSweepFeature*& sweep,
                                                const QLMSweepControls& controls) {
    // Cleared before anything can fail and set only as the last step, so the caller sees null
    // after each failure.
    sweep = nullptr;
    return Guarded([&]() -> FROutcome {
        std::vector<kernel::Shape> shapes;
        MOD_BODY body;
        kernel::Shape solid;
        if (faces.num_entry() != 2 || !FacesOfOneSolid(faces, shapes, body, solid))
            return Failure("QLM_SWEEP_NEEDS_TWO_FACES_OF_ONE_SOLID");
        // The last argument tells this call from the cut variant, which passes false for the same
        // pair of end faces.
        auto form = enginestandin::detail::SweepBetween(solid, shapes[0], shapes[1], true);
        if (!form) return Failure("QLM_NO_SWEEP");
        // The profile's own holes count, not those of a face the sweep merely stands on.
        const bool holed = kernel::Topology(form->start).loopsOfFace(form->start).size() > 1;
        // A face has one outer loop and one more for each hole: a ring-shaped profile has 2 loops
        // and is refused unless the controls allow inner loops.
        if (holed && !controls.GetRecognizeSweepsWithInnerLoops()) return Failure("QLM_SWEEP_INNER_LOOPS");
        auto made = std::make_unique<QLMSweepFeature>();
        QLMSweepSketch* element = PathElementOf(*form, body.data());
        if (element == nullptr) return Failure("QLM_NO_PATH");
        // From here the feature owns the element, and the unique_ptr frees both if a later step
        // throws.
        made->AddSketch(element);
        FillFaces(made->GetCreatedShellFaces(), body.data(), form->sides);
        double start[3], end[3];
        Copy(form->startCentre, start);
        Copy(form->endCentre, end);
        made->SetEnds(start, end);
        made->SetProfiles(SheetOf(body.data(), form->start), SheetOf(body.data(), form->end));
        made->SetSweepType(TypeOf(*form));
        made->SetFeatureSolid(enginestandin::detail::TemporaryBody(body.data(), form->solid));
        sweep = made.release();
        return FROutcome(0);
    });
}

FROutcome QlrRecognizeCutSweepFeaturesFromEndFaces2(const AFRList<IFace*>& faces, CutSweepFeatureInfo*& info,
                                                    const QLMSweepControls&) {
    info = nullptr;
    return Guarded([&]() -> FROutcome {
        std::vector<kernel::Shape> shapes;
        MOD_BODY body;
        kernel::Shape solid;
        if (faces.num_entry() != 2 || !FacesOfOneSolid(faces, shapes, body, solid))
            return Failure("QLM_SWEEP_NEEDS_TWO_FACES_OF_ONE_SOLID");
        // Takes the same input as the base sweep but asks for a cut. No inner-loop test follows,
        // as the controls are not used here.
        auto form = enginestandin::detail::SweepBetween(solid, shapes[0], shapes[1], false);
        if (!form) return Failure("QLM_NO_SWEEP");
        info = CutInfoOf(*form, body);
        return FROutcome(0);
    });
}

FROutcome QlrRecognizeCutSweepFeaturesFromShellFaces2(const AFRList<IFace*>& faces, CutSweepFeatureInfo*& info,
                                                      const QLMSweepControls&) {
    info = nullptr;
    return Guarded([&]() -> FROutcome {
        std::vector<kernel::Shape> shapes;
        MOD_BODY body;
        kernel::Shape solid;
        // Any number of faces from one upward will do here, since they are sides of the sweep and
        // not its two ends.
        if (!FacesOfOneSolid(faces, shapes, body, solid)) return Failure("QLM_SWEEP_NEEDS_FACES_OF_ONE_SOLID");
        // The end faces are not given but come out of the search, so CutInfoOf can build the same
        // record as for the call from end faces.
        auto form = enginestandin::detail::SweepAlongSides(solid, shapes, false);
        if (!form) return Failure("QLM_NO_SWEEP");
        info = CutInfoOf(*form, body);
        return FROutcome(0);
    });
}

FROutcome FRRecognizeBaseLoftsFromEndFaces(const AFRList<IFace*>& faces, AFRList<QLMLoftFeature*>& lofts,
                                           const QLMLoftControls& controls) {
    return Guarded([&]() -> FROutcome {
        std::vector<kernel::Shape> shapes;
        MOD_BODY body;
        kernel::Shape solid;
        if (faces.num_entry() != 2 || !FacesOfOneSolid(faces, shapes, body, solid))
            return Failure("QLM_LOFT_NEEDS_TWO_FACES_OF_ONE_SOLID");
        auto found = enginestandin::detail::RuledLoftBetween(solid, shapes[0], shapes[1], controls.getBodyCompareFlag() != 0);
        if (!found) return Failure("QLM_NO_LOFT");
        auto loft = std::make_unique<QLMLoftFeature>();
        // The start profile goes first, so it is profile 0 of the loft. The pairs point at the
        // edge lists inside found, which must outlive the loop.
        const std::pair<const std::vector<kernel::Shape>*, kernel::Point> profiles[] = {
            {&found->startEdges, found->startPoint}, {&found->endEdges, found->endPoint}};
        for (const auto& [edges, point] : profiles) {
            auto profile = std::make_unique<QLMLoftProfileData>();
            for (const kernel::Shape& edge : *edges) {
                CComPtr<IEdge> host = mil::detail::EdgeOfBody(body.data(), edge);
                CComQIPtr<IEntity> entity(host.p);
                // One edge without a host entity fails the whole call, as a profile with a gap
                // would not describe the section. The loft and the profiles already added to it
                // are freed on return.
                if (!entity) return Failure("QLM_NO_PROFILE");
                profile->GetCurveList().push(entity.p);
            }
            double xyz[3];
            Copy(point, xyz);
            loft->AddProfile(profile.release(), xyz);
        }
        loft->GetLoftParamters()->m_ruled = 1;
        loft->SetFeatureSolid(enginestandin::detail::TemporaryBody(body.data(), found->solid));
        // Appended only when complete, so a failed call leaves the caller's list as it was.
        lofts.push(loft.release());
        return FROutcome(0);
    });
}
