// The body under construction of a part document: B-spline surfaces trimmed by loops of
// B-spline curves in their parameter space, made into a sheet and added to the part.
#include "platform/host/detail/BodyBuilder.h"

#include "platform/host/HostConstants.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/detail/Entities.h"
#include "platform/host/detail/HostDocument.h"
#include "platform/host/detail/HostTearOff.h"
#include "platform/kernel/Shape.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepLib.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include <cmath>
#include <optional>
#include <vector>

namespace hoststandin::detail {
namespace {

// Builds a sheet body step by step and adds it to a part document. CreateBSplineSurface checks and
// stores surfaces in m_surfaces and hands out their numbers, AddTrimmingLoop attaches boundary
// curves to a surface by that number, CreateTrimmedSheet sews the trimmed faces into m_sheet, and
// CreateBodyFeature passes that sheet to the document. The calls must come in this order, since
// each step works on what the one before it stored in the builder. Flat knot vectors pass through
// ReadKnots first, because the geometry classes take distinct knots with multiplicities.
constexpr LONG kMostControlPoints = 10000;
// Knots no further apart than this count as one knot, so rounding noise neither splits a multiple
// knot nor reads as a decrease.
constexpr double kKnotTolerance = 1e-12;

/// A flat knot vector as distinct knots and multiplicities; nullopt when it decreases or
/// holds a value that is no number.
struct Knots {
    std::vector<double> values;
    std::vector<int> multiplicities;
};

// Walks the flat vector once and compares each value with the last distinct knot. For example 0,
// 0, 0, 1, 1, 1 gives values {0, 1} and multiplicities {3, 3}, which suits order 3 with 3 control
// points.
std::optional<Knots> ReadKnots(const double* flat, int count) {
    Knots knots;
    for (int i = 0; i < count; ++i) {
        const double value = flat[i];
        // This has to come before the comparisons: a NaN makes both of them false and would be
        // stored as a new knot.
        if (!std::isfinite(value)) return std::nullopt;
        if (!knots.values.empty() && value < knots.values.back() - kKnotTolerance) return std::nullopt;
        if (!knots.values.empty() && std::abs(value - knots.values.back()) <= kKnotTolerance)
            ++knots.multiplicities.back();
        else {
            knots.values.push_back(value);
            knots.multiplicities.push_back(1);
        }
    }
    // A single distinct knot spans no parameter range, so no curve or surface can be made on it.
    if (knots.values.size() < 2) return std::nullopt;
    return knots;
}

// The kernel arrays count from 1, hence the shift by one. ReadKnots guarantees at least two
// entries, so the array is never empty.
TColStd_Array1OfReal KnotValues(const Knots& knots) {
    TColStd_Array1OfReal values(1, static_cast<int>(knots.values.size()));
    for (std::size_t i = 0; i < knots.values.size(); ++i) values.SetValue(static_cast<int>(i) + 1, knots.values[i]);
    return values;
}

TColStd_Array1OfInteger KnotMultiplicities(const Knots& knots) {
    TColStd_Array1OfInteger values(1, static_cast<int>(knots.multiplicities.size()));
    for (std::size_t i = 0; i < knots.multiplicities.size(); ++i)
        values.SetValue(static_cast<int>(i) + 1, knots.multiplicities[i]);
    return values;
}

// Order is degree plus one, so the least allowed is a straight line of degree 1. The upper limit
// also keeps later sums and products of counts within a LONG.
bool ValidCounts(LONG order, LONG points) { return order >= 2 && points >= order && points <= kMostControlPoints; }

// A surface holds one loop, whose curves lie in the surface's own parameter space. An empty loop
// means the surface is not trimmed yet.
struct TrimmedSurface {
    Handle(Geom_BSplineSurface) surface;
    std::vector<Handle(Geom2d_BSplineCurve)> loop;
};

class BodyBuilder final : public HostTearOff<IBodyBuilder, HostDocument> {
public:
    explicit BodyBuilder(HostDocument& document) : HostTearOff(&document, document.State()) {}

    HRESULT CreateBSplineSurface(const LONG* description, const double* uKnots, const double* vKnots,
                                 const double* controlPoints, LONG* surface) override {
        if (surface != nullptr) *surface = 0;
        HOSTSTANDIN_ENTER(*m_state, "IBodyBuilder::CreateBSplineSurface");
        if (description == nullptr || uKnots == nullptr || vKnots == nullptr || controlPoints == nullptr ||
            surface == nullptr)
            return E_POINTER;
        const LONG uOrder = description[0];
        const LONG vOrder = description[1];
        const LONG uCount = description[2];
        const LONG vCount = description[3];
        const LONG dimension = description[6];
        // The single counts are checked before they are multiplied: with both at most 10000, the
        // product is at most 100,000,000 and cannot overflow.
        if (!ValidCounts(uOrder, uCount) || !ValidCounts(vOrder, vCount) || dimension != 3 ||
            uCount * vCount > kMostControlPoints)
            return E_INVALIDARG;
        // A flat knot vector has order plus control point count entries, so the caller's array
        // must hold that many: order 4 with 6 points reads 10 values.
        const auto u = ReadKnots(uKnots, static_cast<int>(uOrder + uCount));
        const auto v = ReadKnots(vKnots, static_cast<int>(vOrder + vCount));
        if (!u || !v) return E_INVALIDARG;
        return GuardedCall([&]() -> HRESULT {
            TColgp_Array2OfPnt poles(1, static_cast<int>(uCount), 1, static_cast<int>(vCount));
            for (LONG j = 0; j < vCount; ++j)
                for (LONG i = 0; i < uCount; ++i) {
                    // Points are stored with u running fastest, three numbers each. With uCount 4,
                    // the point at i = 1, j = 2 starts at 3 * (2 * 4 + 1) = 27.
                    const double* p = controlPoints + 3 * (j * uCount + i);
                    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return E_INVALIDARG;
                    poles.SetValue(static_cast<int>(i) + 1, static_cast<int>(j) + 1, gp_Pnt(p[0], p[1], p[2]));
                }
            try {
                Handle(Geom_BSplineSurface) made =
                    new Geom_BSplineSurface(poles, KnotValues(*u), KnotValues(*v), KnotMultiplicities(*u),
                                            KnotMultiplicities(*v), static_cast<int>(uOrder) - 1,
                                            static_cast<int>(vOrder) - 1);
                // The size after this push becomes the surface number. Numbers therefore start at
                // 1, leaving 0 for failure, and stay valid because surfaces are only ever
                // appended.
                m_surfaces.push_back({made, {}});
            } catch (const Standard_Failure&) {
                return E_INVALIDARG;  // knots and orders that make no surface
            }
            *surface = static_cast<LONG>(m_surfaces.size());
            return S_OK;
        });
    }

    HRESULT AddTrimmingLoop(LONG surface, LONG count, const LONG* orders, const LONG* pointCounts, const LONG*,
                            const LONG* knotCounts, const LONG* dimensions, const double* knots,
                            const double* controlPoints) override {
        HOSTSTANDIN_ENTER(*m_state, "IBodyBuilder::AddTrimmingLoop");
        if (orders == nullptr || pointCounts == nullptr || knotCounts == nullptr || dimensions == nullptr ||
            knots == nullptr || controlPoints == nullptr)
            return E_POINTER;
        if (surface < 1 || surface > static_cast<LONG>(m_surfaces.size()) || count < 1 || count > kMostControlPoints)
            return E_INVALIDARG;
        return GuardedCall([&]() -> HRESULT {
            std::vector<Handle(Geom2d_BSplineCurve)> loop;
            // The curves' knots and points lie end to end in two shared arrays, and these offsets
            // mark where the current curve starts. After a curve of order 3 with 5 points, knotAt
            // has moved by 8 and pointAt by 10.
            std::size_t knotAt = 0;
            std::size_t pointAt = 0;
            for (LONG c = 0; c < count; ++c) {
                // The knot count must match exactly, since it also sets the step to the next
                // curve's knots.
                if (!ValidCounts(orders[c], pointCounts[c]) || dimensions[c] != 2 ||
                    knotCounts[c] != orders[c] + pointCounts[c])
                    return E_INVALIDARG;
                const auto curveKnots = ReadKnots(knots + knotAt, static_cast<int>(knotCounts[c]));
                if (!curveKnots) return E_INVALIDARG;
                TColgp_Array1OfPnt2d poles(1, static_cast<int>(pointCounts[c]));
                for (LONG i = 0; i < pointCounts[c]; ++i) {
                    const double* p = controlPoints + pointAt + 2 * i;
                    if (!std::isfinite(p[0]) || !std::isfinite(p[1])) return E_INVALIDARG;
                    poles.SetValue(static_cast<int>(i) + 1, gp_Pnt2d(p[0], p[1]));
                }
                try {
                    loop.push_back(new Geom2d_BSplineCurve(poles, KnotValues(*curveKnots),
                                                           KnotMultiplicities(*curveKnots),
                                                           static_cast<int>(orders[c]) - 1));
                } catch (const Standard_Failure&) {
                    return E_INVALIDARG;
                }
                knotAt += static_cast<std::size_t>(knotCounts[c]);
                pointAt += static_cast<std::size_t>(2 * pointCounts[c]);
            }
            // Stored only once every curve has been accepted, so a refused call leaves the earlier
            // loop as it was. A later accepted call replaces the loop.
            m_surfaces[static_cast<std::size_t>(surface - 1)].loop = std::move(loop);
            return S_OK;
        });
    }

    HRESULT CreateTrimmedSheet(SHORT* result) override {
        HOSTSTANDIN_ENTER(*m_state, "IBodyBuilder::CreateTrimmedSheet");
        if (result == nullptr) return E_POINTER;
        *result = 0;
        if (m_surfaces.empty()) return S_FALSE;
        return GuardedCall([&]() -> HRESULT {
            try {
                BRepBuilderAPI_Sewing sewing;
                for (const TrimmedSurface& trimmed : m_surfaces) {
                    // One untrimmed surface stops the whole sheet.
                    if (trimmed.loop.empty()) return S_FALSE;
                    BRepBuilderAPI_MakeWire wire;
                    for (const auto& curve : trimmed.loop) {
                        BRepBuilderAPI_MakeEdge edge(curve, trimmed.surface);
                        if (!edge.IsDone()) return S_FALSE;
                        // An edge made from a parameter-space curve has no curve in space yet; it
                        // is computed here from the surface.
                        BRepLib::BuildCurves3d(edge.Edge());
                        wire.Add(edge.Edge());
                        // The wire takes an edge only if it connects to those already added, so
                        // curves that do not join up end the call here.
                        if (!wire.IsDone()) return S_FALSE;
                    }
                    // The last argument orients the face so that the wire bounds the finite region
                    // inside it.
                    BRepBuilderAPI_MakeFace face(trimmed.surface, wire.Wire(), true);
                    if (!face.IsDone()) return S_FALSE;
                    sewing.Add(face.Face());
                }
                sewing.Perform();
                const TopoDS_Shape sheet = sewing.SewedShape();
                if (sheet.IsNull() || !BRepCheck_Analyzer(sheet).IsValid()) return S_FALSE;
                // Set only after the validity check, so a failed call keeps any sheet made before.
                m_sheet = kernel::Shape::fromOcc(sheet);
            } catch (const Standard_Failure&) {
                return S_FALSE;
            }
            *result = 1;
            return S_OK;
        });
    }

    HRESULT CreateBodyFeature(SHORT* result) override {
        HOSTSTANDIN_ENTER(*m_state, "IBodyBuilder::CreateBodyFeature");
        if (result == nullptr) return E_POINTER;
        *result = 0;
        // Nothing to add until CreateTrimmedSheet has succeeded once on this builder.
        if (m_sheet.isNull()) return S_FALSE;
        CComPtr<IBody2> body = MakeTemporaryBody(m_state, m_sheet);
        CComPtr<IFeature> feature;
        const HRESULT made = static_cast<IPartDoc*>(m_owner.p)->CreateFeatureFromBody(body, &feature);
        if (made != S_OK || !feature) return S_FALSE;
        *result = 1;
        return S_OK;
    }

private:
    // Position i holds surface number i + 1.
    std::vector<TrimmedSurface> m_surfaces;
    kernel::Shape m_sheet;
};

}  // namespace

HRESULT QueryBodyBuilder(HostDocument& document, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // A closed part is turned away just like a document of another type.
    if (document.Part()->type != hostapi::kDocumentPart || document.Part()->closed) return E_NOINTERFACE;
    *object = static_cast<IBodyBuilder*>(new BodyBuilder(document));
    // Each query makes a new builder, so surfaces and sheets are not shared between two queries.
    return S_OK;
}

}  // namespace hoststandin::detail
