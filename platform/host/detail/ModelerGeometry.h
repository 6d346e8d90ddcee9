// The free geometry the host's modeler makes: planes as surfaces, straight and circular curves;
// and the modeler object itself, which the application and the part documents hand out.
#pragma once

#include "platform/com/CComPtr.h"
#include "platform/host/ICurve.h"
#include "platform/host/IModeler.h"
#include "platform/host/ISurface.h"
#include "platform/host/detail/HostState.h"

#include <memory>

namespace hoststandin::detail {

/// The host's modeler (HostApplication.cpp).
CComPtr<IModeler> MakeModeler(std::shared_ptr<HostState> state);

HRESULT PlanarSurface(const std::shared_ptr<HostState>& state, const double* point, const double* normal,
                      ISurface** surface);
HRESULT LineCurve(const std::shared_ptr<HostState>& state, const double* point, const double* direction,
                  ICurve** curve);
HRESULT ArcCurve(const std::shared_ptr<HostState>& state, const double* centre, const double* normal, double radius,
                 const double* start, const double* end, ICurve** curve);

}  // namespace hoststandin::detail
