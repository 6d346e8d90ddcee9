// The sampling conventions shared by the surface fits: the parameter box of a face's surface,
// point and unit normal at a parameter pair, and grids over the box (v in the outer loop, both
// ends included, steps accumulated by repeated addition).
#pragma once

#include "geometry/FRParBox.h"
#include "geometry/FRParPosition.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MOD_SURFACE.h"

namespace simgeom::detail {

/// The face's surface and its parameter box; false when either cannot be had.
inline bool FaceSurface(const MOD_FACE& face, MOD_SURFACE& surface, FRParBox& box) {
    if (face.isNULL()) return false;
    surface = face.geometry();
    return surface.notNULL() && surface.getUVRange(box) != 0;
}

inline bool Evaluate(const MOD_SURFACE& surface, double u, double v, FRPosition& point, FRUnitVector& normal) {
    return surface.getPositionNNormal(FRParPosition(u, v), point, normal) != 0;
}

inline bool Evaluate(const MOD_SURFACE& surface, const FRParPosition& uv, FRPosition& point, FRUnitVector& normal) {
    return surface.getPositionNNormal(uv, point, normal) != 0;
}

/// Calls visit(row, column, point, normal) for the points u = umin + (first + j)·du and
/// v = vmin + (first + i)·dv, with du and dv the box's sides over (divisions), for i below nv and
/// j below nu; false at the first failed evaluation or when visit answers false.
template <class Visit>
bool VisitGrid(const MOD_SURFACE& surface, const FRParBox& box, int nu, int nv, int divisionsU, int divisionsV,
               int first, Visit&& visit) {
    const FRParPosition low = box.low();
    const FRParPosition high = box.high();
    const double du = (high.u - low.u) / divisionsU;
    const double dv = (high.v - low.v) / divisionsV;
    double v = low.v;
    for (int k = 0; k < first; ++k) v += dv;
    for (int i = 0; i < nv; ++i) {
        double u = low.u;
        for (int k = 0; k < first; ++k) u += du;
        for (int j = 0; j < nu; ++j) {
            FRPosition point;
            FRUnitVector normal;
            if (!Evaluate(surface, u, v, point, normal) || !visit(i, j, point, normal)) return false;
            u += du;
        }
        v += dv;
    }
    return true;
}

/// The 10 × 10 check grid over the whole box.
template <class Visit>
bool VisitCheckGrid(const MOD_SURFACE& surface, const FRParBox& box, Visit&& visit) {
    return VisitGrid(surface, box, 10, 10, 9, 9, 0, visit);
}

}  // namespace simgeom::detail
