// EAFRRevParam: the revolve parameters; AFRRevFeature and the revolved chains.
#include "platform/kernel/OperationBounds.h"
#include "platform/engine/AFRRevFeature.h"

#include "platform/engine/detail/RevolveRecogniser.h"
#include "platform/engine/detail/SketchRegion.h"
#include "platform/host/IFace2.h"
#include "platform/modeler/detail/HostBridge.h"

#include <algorithm>
#include <vector>

// Holds the numbers of a revolve and finds revolves and coaxial face chains in lists of host
// faces. FacesOf first narrows a list to the kernel faces of one body. Recognise passes these to
// FindRevolve and turns the answer into parameters, a half-section sketch and its sheet body; init
// and init2 differ in the flag they give it. The chain function passes the faces to ChainOfSeeds
// instead, and Append turns the resulting kernel faces back into host faces.
EAFRRevParam::EAFRRevParam(const FRUnitVector& axis, const FRPosition& axisPoint, double angle,
                           const FRPosition& centre1, const FRPosition& centre2)
    : m_axis{axis.x(), axis.y(), axis.z()},
      m_axisPoint{axisPoint.x(), axisPoint.y(), axisPoint.z()},
      m_angle(angle),
      m_centre1{centre1.x(), centre1.y(), centre1.z()},
      m_centre2{centre2.x(), centre2.y(), centre2.z()} {}

EAFRRevParam& EAFRRevParam::operator=(const EAFRRevParam& other) {
    std::copy(other.m_axis, other.m_axis + 3, m_axis);
    std::copy(other.m_axisPoint, other.m_axisPoint + 3, m_axisPoint);
    m_angle = other.m_angle;
    std::copy(other.m_centre1, other.m_centre1 + 3, m_centre1);
    std::copy(other.m_centre2, other.m_centre2 + 3, m_centre2);
    return *this;
}

int EAFRRevParam::getAxis(FRUnitVector& axis) const {
    const FRUnitVector value(m_axis[0], m_axis[1], m_axis[2]);
    // A default-built record has an all-zero axis, and that marks it as not set. The caller's axis
    // is left untouched then.
    if (value.x() == 0.0 && value.y() == 0.0 && value.z() == 0.0) return 0;
    axis = value;
    return 1;
}

int EAFRRevParam::getAxisRefPos(FRPosition& point) const {
    FRUnitVector axis;
    // The origin is a valid point, so a zero point can't mean "not set"; the axis decides for it,
    // as it does for both centres.
    if (!getAxis(axis)) return 0;
    point = FRPosition(m_axisPoint);
    return 1;
}

int EAFRRevParam::getRevAngle(double& angle) const {
    // The angle has its own test: zero or less gives 0 and leaves the caller's variable as it was.
    if (m_angle <= 0.0) return 0;
    angle = m_angle;
    return 1;
}

int EAFRRevParam::getCentre1(FRPosition& centre) const {
    FRUnitVector axis;
    if (!getAxis(axis)) return 0;
    centre = FRPosition(m_centre1);
    return 1;
}

int EAFRRevParam::getCentre2(FRPosition& centre) const {
    FRUnitVector axis;
    if (!getAxis(axis)) return 0;
    centre = FRPosition(m_centre2);
    return 1;
}

// ---- AFRRevFeature and the revolved chains: recognition through the revolve rules ----

namespace {

/// The body of the first listed face and the kernel faces of that body among the listed ones.
struct FacesOfBody {
    MOD_FACE first;
    kernel::Shape solid;
    MOD_BODY body;
    std::vector<kernel::Shape> faces;
};

// The first non-null face that has a body picks the body for the whole list. With A1 and A2 on one
// body and B1 on another, the list null, A1, B1, A2, A1 gives first = A1 and faces = A1, A2.
FacesOfBody FacesOf(const AFRList<IFace*>& list) {
    FacesOfBody out;
    for (int i = 0; i < list.num_entry(); ++i) {
        IFace* face = list[i];
        if (face == nullptr) continue;
        const MOD_FACE wrapped(face);
        const MOD_BODY body = wrapped.body();
        if (body.isNULL()) continue;
        if (out.body.isNULL()) {
            out.body = body;
            out.first = wrapped;
            out.solid = mil::detail::ShapeOf(body.data());
        } else if (!(body == out.body)) {
            continue;
        }
        const kernel::Shape shape = mil::detail::ShapeOf(face);
        // A face without a kernel shape is left out here though it may already have set the body,
        // so callers test faces for being empty as well as the solid for being null.
        if (!shape.isNull() && std::find(out.faces.begin(), out.faces.end(), shape) == out.faces.end())
            out.faces.push_back(shape);
    }
    return out;
}

FRPosition PositionOf(const kernel::Point& p) { return FRPosition(p.x, p.y, p.z); }

void Append(AFRList<IFace*>& list, const MOD_BODY& body, const std::vector<kernel::Shape>& faces) {
    for (const kernel::Shape& face : faces) {
        CComPtr<IFace2> host = mil::detail::FaceOfBody(body.data(), face);
        // A kernel face with no host face on the body is skipped, so the list can grow by fewer
        // entries than faces holds.
        if (host) list.push(static_cast<IFace*>(host.p));
    }
}

}  // namespace

AFRRevFeature::~AFRRevFeature() = default;

int AFRRevFeature::Recognise(const AFRList<IFace*>& list, bool fromEdges) {
    // The old result is dropped before any test, so a failed call leaves the feature empty, not
    // holding the previous revolve. A pointer got earlier from getSketch dies here.
    m_parameters = EAFRRevParam();
    m_sketch.reset();
    m_sheet = MOD_BODY();
    const FacesOfBody faces = FacesOf(list);
    // A spent operation budget also gives 0, so the caller can't tell it from faces that make no
    // revolve.
    if (faces.faces.empty() || faces.solid.isNull() || kernel::OperationBudget::spent()) return 0;
    const auto found = enginestandin::detail::FindRevolve(faces.solid, faces.faces, fromEdges);
    if (!found) return 0;
    const kernel::Vector& d = found->axis.direction;
    m_parameters = EAFRRevParam(FRUnitVector(d.x, d.y, d.z), PositionOf(found->axis.point), found->angle,
                                PositionOf(found->centre1), PositionOf(found->centre2));
    auto region = std::make_unique<enginestandin::detail::SketchRegion>();
    region->face = found->profile;
    region->related = faces.first;
    m_sketch = std::make_unique<EAFRSketch>(std::move(region));
    m_sheet = m_sketch->CreateSheetBody(nullptr, FRVector(0.0, 0.0, 0.0));
    // Without a sheet body the parameters and sketch are undone too, which keeps the three members
    // either all set or all empty.
    if (m_sheet.isNULL()) {
        m_parameters = EAFRRevParam();
        m_sketch.reset();
        return 0;
    }
    return 1;
}

int AFRRevFeature::init(const AFRList<IFace*>& faces, const FRPosition*) { return Recognise(faces, false); }

int AFRRevFeature::init2(const AFRList<IFace*>& faces, const FRPosition*, double* angle, const void*, const void*,
                         int) {
    const int found = Recognise(faces, true);
    if (found != 0 && angle != nullptr) m_parameters.getRevAngle(*angle);
    return found;
}

int afrInterGetRevolvedChainFaces(const AFRList<IFace*>& seeds, AFRList<IFace*>& chainFaces, AFRList<IFace*>& endFaces,
                                  AFRList<IFace*>& flatFaces, AFRList<IFace*>&, double axis[3],
                                  const AFRList<IFace*>* stops) {
    const FacesOfBody faces = FacesOf(seeds);
    if (faces.faces.empty() || faces.solid.isNull()) return 0;
    std::vector<kernel::Shape> stopFaces;
    // FacesOf applies its one-body rule to the stops as well: only those on the first body met in
    // that list count.
    if (stops != nullptr) stopFaces = FacesOf(*stops).faces;
    const auto chain = enginestandin::detail::ChainOfSeeds(faces.solid, faces.faces, stopFaces);
    // This is the last way to fail, and it comes before the first Append, so a result of 0 means
    // the caller's lists and axis are unchanged.
    if (!chain) return 0;
    Append(chainFaces, faces.body, chain->revolved);
    Append(endFaces, faces.body, chain->ends);
    Append(flatFaces, faces.body, chain->flats);
    if (axis != nullptr) {
        axis[0] = chain->axis.direction.x;
        axis[1] = chain->axis.direction.y;
        axis[2] = chain->axis.direction.z;
    }
    return 1;
}
