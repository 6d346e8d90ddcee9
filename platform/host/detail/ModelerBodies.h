// The bodies the host's modeler makes beyond boxes and cylinders: sheets of faces or of a
// trimmed surface, solids swept or turned from sheets and loops, and sheets described by their
// topology. Each hands out a temporary body; the IModeler of the application calls them.
#pragma once

#include "platform/host/IBody2.h"
#include "platform/host/IFace2.h"
#include "platform/host/ILoop2.h"
#include "platform/host/detail/HostState.h"

#include <memory>

namespace hoststandin::detail {

HRESULT SheetFromFaces(const std::shared_ptr<HostState>& state, VARIANT faces, IBody2** sheet);
HRESULT SheetFromSurface(const std::shared_ptr<HostState>& state, IFace2* face, double uMin, double uMax, double vMin,
                         double vMax, IBody2** sheet);
HRESULT ExtrudedBody(const std::shared_ptr<HostState>& state, IBody2* sheet, const double* direction, double length,
                     IBody2** body);
HRESULT RevolvedBody(const std::shared_ptr<HostState>& state, IBody2* sheet, const double* axisPoint,
                     const double* axisDirection, double angle, IBody2** body);
HRESULT RevolvedLoop(const std::shared_ptr<HostState>& state, ILoop2* loop, const double* axisPoint,
                     const double* axisDirection, double angle, VARIANT* endFaces, IBody2** body);
HRESULT BodyFromTopology(const std::shared_ptr<HostState>& state, LONG bodyKind, LONG entityCount, const LONG* kinds,
                         const double* points, const double* lines, const double* planes, LONG relationCount,
                         const LONG* parents, const LONG* children, const LONG* senses, IBody2** body);

}  // namespace hoststandin::detail
