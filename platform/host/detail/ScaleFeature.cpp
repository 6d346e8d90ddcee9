// Scales: every solid of the part scaled through the kernel about the origin or about the
// solids' centroid; the document's scale call and the scale's definition data.
#include "platform/host/detail/ScaleFeature.h"

#include "platform/host/IModelDoc2.h"
#include "platform/host/IScaleFeatureData.h"
#include "platform/host/detail/Entities.h"
#include "platform/host/detail/HostDocument.h"
#include "platform/host/detail/KindDataValues.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/TransformShape.h"

#include <cmath>

namespace hoststandin::detail {

namespace {

// InsertScale turns its arguments into ScaleValues, has RefusalOf judge them and adds a
// ScaleDefinition to the part. Applying that definition picks the centre, scales the solids
// together as one compound and then finds each solid's image through the shape history. ScaleData,
// the definition data, owns a definition whose factors can be set later, so the values are judged
// again whenever the scale is applied.
class ScaleData final : public FeatureData<IScaleFeatureData, ScaleDefinition> {
public:
    ScaleData(std::shared_ptr<HostState> state, HostFeature& feature, std::unique_ptr<ScaleDefinition> definition)
        : FeatureData(std::move(state), feature, std::move(definition), "IScaleFeatureData") {}

    HOSTSTANDIN_KIND_REAL(ScaleFactorX, factorX)
    HOSTSTANDIN_KIND_REAL(ScaleFactorY, factorY)
    HOSTSTANDIN_KIND_REAL(ScaleFactorZ, factorZ)
    HOSTSTANDIN_KIND_FLAG(Uniform, uniform)
    HOSTSTANDIN_KIND_FLAG(AboutCentroid, aboutCentroid)
};

kernel::Error Refused(const std::string& message) {
    return kernel::makeError(kernel::ErrorCode::InvalidArgument, message);
}

// The finite test turns away NaN and infinity; zero and negative factors fail the comparison.
bool Positive(double factor) { return std::isfinite(factor) && factor > 0.0; }

}  // namespace

// A uniform scale is judged by factorX alone, and the other two factors are ignored whatever they
// hold.
std::string RefusalOf(const ScaleValues& values) {
    if (!Positive(values.factorX)) return "a scale factor must be positive";
    if (!values.uniform) {
        if (!Positive(values.factorY) || !Positive(values.factorZ)) return "a scale factor must be positive";
        // The kernel scales alike along every axis only.
        const double x = values.factorX;
        // The allowance is relative to factorX: at a factor of 2 the others may differ by up to
        // 2e-12, which absorbs rounding but no intended difference.
        if (std::abs(values.factorY - x) > 1e-12 * x || std::abs(values.factorZ - x) > 1e-12 * x)
            return "a scale with different factors along the axes is not offered";
    }
    return {};
}

kernel::Status ScaleDefinition::Apply(std::vector<kernel::Shape>& solids) const {
    kernel::ShapeHistory history;
    return ApplyTracked(solids, history);
}

// The solids and the caller's history are changed in the last steps only, so an error on the way
// leaves both as they were.
kernel::Status ScaleDefinition::ApplyTracked(std::vector<kernel::Shape>& solids, kernel::ShapeHistory& history) const {
    if (const std::string refusal = RefusalOf(m_values); !refusal.empty()) return Refused(refusal);
    if (solids.empty()) return Refused("a scale needs a body to scale");
    kernel::Point centre{0.0, 0.0, 0.0};
    if (m_values.aboutCentroid) {
        // The centroid is that of the solids taken together, so the gaps between them scale as
        // well. About the origin with factor 2, a solid from x = 1 to 2 ends up from 2 to 4.
        auto properties = kernel::massProperties(CompoundOf(solids));
        if (!properties) return properties.error();
        centre = properties->centroid;
    }
    auto scaling = kernel::Transform::scaling(centre, m_values.factorX);
    if (!scaling) return scaling.error();
    kernel::Shape whole = CompoundOf(solids);
    // A history of this step alone is needed to look up the images; it joins the caller's once
    // they are found.
    kernel::ShapeHistory own;
    auto scaled = kernel::transformShape(whole, *scaling, &own);
    if (!scaled) return scaled.error();
    std::vector<kernel::Shape> result;
    for (const kernel::Shape& solid : solids) {
        const std::vector<kernel::Shape> images = own.images(solid);
        // Each solid must have exactly one image, which keeps the result in the order and number
        // of the input.
        if (images.size() != 1) return kernel::makeError(kernel::ErrorCode::OperationFailed, "a scaled solid was lost");
        result.push_back(images.front());
    }
    history.append(own);
    solids = std::move(result);
    return {};
}

std::unique_ptr<FeatureDefinition> ScaleDefinition::Clone() const { return std::make_unique<ScaleDefinition>(*this); }

CComPtr<IDispatch> ScaleDefinition::DefinitionObject(HostFeature& feature) const {
    return MakeFeatureData<ScaleData>(feature, *this);
}

// ---- the document's scale call --------------------------------------------------------------------

HRESULT HostDocument::InsertScale(double factorX, double factorY, double factorZ, SHORT uniform, SHORT aboutCentroid) {
    HOSTSTANDIN_ENTER(*m_state, "IModelDoc2::InsertScale");
    if (FAILED(Live())) return E_FAIL;
    return GuardedCall([&]() -> HRESULT {
        m_part->lastFailure.clear();
        ScaleValues values;
        values.factorX = factorX;
        values.factorY = factorY;
        values.factorZ = factorZ;
        values.uniform = uniform != 0;
        values.aboutCentroid = aboutCentroid != 0;
        // Refused values never become a feature; the reason goes to lastFailure and the call
        // returns S_FALSE.
        if (const std::string refusal = RefusalOf(values); !refusal.empty()) {
            m_part->lastFailure = refusal;
            return S_FALSE;
        }
        if (m_part->AddGeometryFeature(std::make_unique<ScaleDefinition>(values)) == nullptr) return S_FALSE;
        m_part->selection.clear();
        return S_OK;
    });
}

}  // namespace hoststandin::detail
