// The B-spline definition of a face's surface.
#include "platform/host/detail/SurfaceSplineData.h"

#include "platform/host/detail/HostTearOff.h"

#include <BRep_Tool.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopoDS.hxx>

namespace hoststandin::detail {
namespace {

// Hands out a face's B-spline surface as plain numbers through a COM interface. A caller reads the
// seven header values first, sizes its arrays from them, and then fetches knots and poles. Both
// calls obtain the face afresh and go through SplineOf, which strips trimming but converts
// nothing: a plane or cylinder, like a kernel failure, ends as a null handle and so as S_FALSE.
Handle(Geom_BSplineSurface) SplineOf(const kernel::Shape& face) {
    if (face.isNull() || face.occ().ShapeType() != TopAbs_FACE) return nullptr;
    try {
        Handle(Geom_Surface) surface = BRep_Tool::Surface(TopoDS::Face(face.occ()));
        while (auto trimmed = Handle(Geom_RectangularTrimmedSurface)::DownCast(surface)) surface = trimmed->BasisSurface();
        return Handle(Geom_BSplineSurface)::DownCast(surface);
    } catch (const Standard_Failure&) {
        return nullptr;
    }
}

class SplineData final : public HostTearOff<ISurfaceSplineData> {
public:
    SplineData(IUnknown* surface, std::shared_ptr<HostState> state, std::function<kernel::Shape()> face)
        : HostTearOff(surface, std::move(state)), m_face(std::move(face)) {}

    HRESULT GetBSplineSurfaceHeader(LONG* header) override {
        HOSTSTANDIN_ENTER(*m_state, "ISurfaceSplineData::GetBSplineSurfaceHeader");
        if (header == nullptr) return E_POINTER;
        // The caller's array needs room for seven values. Clearing it first means that an S_FALSE
        // answer leaves zeros rather than old contents.
        for (int i = 0; i < 7; ++i) header[i] = 0;
        return GuardedCall([&]() -> HRESULT {
            Handle(Geom_BSplineSurface) spline = SplineOf(m_face());
            if (spline.IsNull()) return S_FALSE;
            // The order, not the degree: a cubic direction gives 4.
            header[0] = spline->UDegree() + 1;
            header[1] = spline->VDegree() + 1;
            header[2] = spline->NbUPoles();
            header[3] = spline->NbVPoles();
            // Numbers per pole: x, y, z, and a weight when either direction is rational. It must
            // agree with the stride used for the control points.
            header[4] = spline->IsURational() || spline->IsVRational() ? 4 : 3;
            header[5] = spline->IsUPeriodic() ? 1 : 0;
            header[6] = spline->IsVPeriodic() ? 1 : 0;
            return S_OK;
        });
    }

    HRESULT GetBSplineSurfaceData(double* uKnots, double* vKnots, double* controlPoints) override {
        HOSTSTANDIN_ENTER(*m_state, "ISurfaceSplineData::GetBSplineSurfaceData");
        if (uKnots == nullptr || vKnots == nullptr || controlPoints == nullptr) return E_POINTER;
        return GuardedCall([&]() -> HRESULT {
            Handle(Geom_BSplineSurface) spline = SplineOf(m_face());
            if (spline.IsNull()) return S_FALSE;
            // A non-periodic knot sequence with repeats has poles + degree + 1 entries, so 5 poles
            // of degree 3 need 9. The caller's arrays must hold as many.
            TColStd_Array1OfReal u(1, spline->NbUPoles() + spline->UDegree() + 1);
            TColStd_Array1OfReal v(1, spline->NbVPoles() + spline->VDegree() + 1);
            // A periodic surface's knot sequence is longer; only closed, non-periodic ones fit.
            if (spline->IsUPeriodic() || spline->IsVPeriodic()) return S_FALSE;
            spline->UKnotSequence(u);
            spline->VKnotSequence(v);
            // The kernel's arrays count from 1 and the caller's from 0.
            for (int i = u.Lower(); i <= u.Upper(); ++i) uKnots[i - u.Lower()] = u(i);
            for (int i = v.Lower(); i <= v.Upper(); ++i) vKnots[i - v.Lower()] = v(i);
            const bool rational = spline->IsURational() || spline->IsVRational();
            const int stride = rational ? 4 : 3;
            for (int j = 1; j <= spline->NbVPoles(); ++j)
                for (int i = 1; i <= spline->NbUPoles(); ++i) {
                    // The u index runs fastest. With 4 poles along u and a stride of 3, pole (2,
                    // 3) starts at 3 * (2 * 4 + 1) = 27.
                    double* point = controlPoints + stride * ((j - 1) * spline->NbUPoles() + (i - 1));
                    const gp_Pnt pole = spline->Pole(i, j);
                    point[0] = pole.X();
                    point[1] = pole.Y();
                    point[2] = pole.Z();
                    // The coordinates above are not multiplied by the weight; it stands beside
                    // them as a fourth number.
                    if (rational) point[3] = spline->Weight(i, j);
                }
            return S_OK;
        });
    }

private:
    // A function rather than a stored shape, so each call works on the face as it is at that time.
    std::function<kernel::Shape()> m_face;
};

}  // namespace

HRESULT QuerySurfaceSplineData(IUnknown* surface, const std::shared_ptr<HostState>& state,
                               std::function<kernel::Shape()> face, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = static_cast<ISurfaceSplineData*>(new SplineData(surface, state, std::move(face)));
    return S_OK;
}

}  // namespace hoststandin::detail
