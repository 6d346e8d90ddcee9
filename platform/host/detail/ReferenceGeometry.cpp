// Reference axes and 3-D sketches: the axis through the selection, its IRefAxis, and the
// document calls that open and close 3-D sketches.
#include "platform/host/detail/ReferenceGeometry.h"

#include "platform/host/IRefAxis.h"
#include "platform/host/detail/Entities.h"
#include "platform/host/detail/HostDocument.h"
#include "platform/host/detail/Sketch.h"
#include "platform/host/detail/Values.h"
#include "platform/kernel/EdgeGeometry.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/PointQueries.h"

namespace hoststandin::detail {

namespace {

class RefAxisObject final : public HostObject<IRefAxis> {
public:
    RefAxisObject(std::shared_ptr<HostState> state, kernel::Point first, kernel::Point second)
        : HostObject(std::move(state)), m_first(first), m_second(second) {}

    HRESULT GetRefAxisParams(double* values) override {
        HOSTSTANDIN_ENTER(*m_state, "IRefAxis::GetRefAxisParams");
        if (values == nullptr) return E_POINTER;
        Store(m_first, values);
        Store(m_second, values + 3);
        return S_OK;
    }

private:
    kernel::Point m_first;
    kernel::Point m_second;
};

kernel::Shape ShapeOf(IUnknown* object, EntityBase::Kind kind) {
    EntityBase* entity = EntityOf(object);
    if (entity == nullptr || entity->GetKind() != kind || FAILED(entity->Resolve())) return {};
    return entity->Shape();
}

/// The point a selected sketch point or vertex stands for.
std::optional<kernel::Point> PointOfSelected(IUnknown* object, CComPtr<HostFeature>& sketch) {
    if (const SketchItem* item = SketchItem::From(object); item != nullptr && item->Ref().point) {
        const SketchDefinition* definition = item->LiveSketch();
        if (definition == nullptr) return std::nullopt;
        const SketchPointData* point = definition->FindPoint(item->Ref().id);
        if (point == nullptr) return std::nullopt;
        sketch = item->SketchFeature();
        return point->position;
    }
    const kernel::Shape vertex = ShapeOf(object, EntityBase::kVertex);
    if (vertex.isNull()) return std::nullopt;
    auto point = kernel::vertexPoint(vertex);
    if (!point) return std::nullopt;
    return *point;
}

}  // namespace

ReferenceAxisDefinition::ReferenceAxisDefinition(kernel::Point first, kernel::Point second,
                                                 std::vector<CComPtr<HostFeature>> parents)
    : m_first(first), m_second(second), m_parents(std::move(parents)) {}

CComPtr<IDispatch> ReferenceAxisDefinition::FeatureObject(const std::shared_ptr<HostState>& state) const {
    return CComPtr<IDispatch>(new RefAxisObject(state, m_first, m_second));
}

std::vector<HostFeature*> ReferenceAxisDefinition::ReferencedFeatures() const {
    std::vector<HostFeature*> parents;
    for (const auto& parent : m_parents) parents.push_back(parent.p);
    return parents;
}

kernel::Axis ReferenceAxisDefinition::Axis() const { return kernel::Axis{m_first, (m_second - m_first).normalized()}; }

std::optional<kernel::Axis> AxisOfSelected(IUnknown* object) {
    if (auto* feature = dynamic_cast<HostFeature*>(static_cast<IUnknown*>(object))) {
        if (auto* axis = dynamic_cast<const ReferenceAxisDefinition*>(&feature->Definition()))
            return axis->Axis();
        return std::nullopt;
    }
    const kernel::Shape edge = ShapeOf(object, EntityBase::kEdge);
    if (edge.isNull()) return std::nullopt;
    auto info = kernel::curveInfo(edge);
    if (!info || info->kind != kernel::CurveKind::Line) return std::nullopt;
    const kernel::Vector direction = info->edgeReversed ? -info->direction : info->direction;
    return kernel::Axis{info->origin, direction.normalized()};
}

// ---- the document's calls ------------------------------------------------------------------------------

HRESULT HostDocument::InsertAxis(VARIANT_BOOL* inserted) {
    if (inserted != nullptr) *inserted = VARIANT_FALSE;
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::InsertAxis");
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        m_part->lastFailure.clear();
        std::vector<kernel::Point> points;
        std::vector<CComPtr<HostFeature>> parents;
        std::optional<kernel::Axis> line;
        for (const SelectedObject& selected : m_part->selection) {
            CComPtr<HostFeature> sketch;
            if (auto point = PointOfSelected(selected.object, sketch)) {
                points.push_back(*point);
                if (sketch && std::find(parents.begin(), parents.end(), sketch) == parents.end())
                    parents.push_back(sketch);
                continue;
            }
            if (auto edgeAxis = AxisOfSelected(selected.object)) {
                line = edgeAxis;
                continue;
            }
            const kernel::Shape face = ShapeOf(selected.object, EntityBase::kFace);
            auto info = face.isNull() ? kernel::Result<kernel::SurfaceInfo>(kernel::makeError(
                                            kernel::ErrorCode::InvalidArgument, "no face"))
                                      : kernel::surfaceInfo(face);
            if (info && info->kind == kernel::SurfaceKind::Cylinder) {
                line = kernel::Axis{info->origin, info->axis.normalized()};
                continue;
            }
            m_part->lastFailure = "an axis runs through two points, along a straight edge or a cylindrical face";
            return S_OK;
        }
        kernel::Point first;
        kernel::Point second;
        if (points.size() == 2 && !line) {
            first = points[0];
            second = points[1];
            if (kernel::distance(first, second) <= kernel::kLinearTolerance) {
                m_part->lastFailure = "the two points of an axis coincide";
                return S_OK;
            }
        } else if (points.empty() && line) {
            first = line->origin;
            second = line->origin + line->direction;
        } else {
            m_part->lastFailure = "an axis runs through two points, along a straight edge or a cylindrical face";
            return S_OK;
        }
        HostFeature* made =
            m_part->AddFeature(std::make_unique<ReferenceAxisDefinition>(first, second, std::move(parents)));
        m_part->Select(static_cast<IFeature*>(made), hostapi::kSelectReferenceAxis, 0, first, false);
        if (inserted != nullptr) *inserted = VARIANT_TRUE;
        return S_OK;
    });
}

HRESULT HostDocument::Insert3DSketch() {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::Insert3DSketch");
    return Toggle3DSketch();
}

HRESULT HostDocument::Insert3DSketch2(SHORT) {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc::Insert3DSketch2");
    return Toggle3DSketch();
}

HRESULT HostDocument::Toggle3DSketch() {
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        if (HostFeature* open = m_part->openSketch) {
            CComPtr<HostFeature> keep(open);
            CloseSketch();
            m_part->Select(static_cast<IFeature*>(open), hostapi::kSelectSketch, 0, {}, false);
            return S_OK;
        }
        HostFeature* sketch =
            m_part->AddFeature(std::make_unique<SketchDefinition>(SketchFrame::Spatial(), nullptr, kernel::Shape{}));
        m_part->openSketch = sketch;
        m_part->selection.clear();
        return S_OK;
    });
}

}  // namespace hoststandin::detail
