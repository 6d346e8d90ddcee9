// EAFRSketch, the half-section of a revolve the engine found: a planar region in a half-plane
// through the axis, bounded by one loop.
#pragma once

#include "geometry/FRVector.h"
#include "platform/engine/AFRDefs.h"
#include "platform/modeler/MOD_BODY.h"

#include <memory>

class MODENT_LIST;

namespace enginestandin::detail {
struct SketchRegion;
}

class AFR_API EAFRSketch {
public:
    EAFRSketch(const EAFRSketch&) = delete;
    EAFRSketch& operator=(const EAFRSketch&) = delete;
    ~EAFRSketch();

    /// A new temporary sheet body of the region moved by offset: two faces, the region seen
    /// from one side and from the other, each with the one loop of its boundary. entities is
    /// accepted for the callers' sake (they pass none). Null when the body cannot be made.
    MOD_BODY CreateSheetBody(const MODENT_LIST* entities, const FRVector& offset) const;

    /// For the engine: a sketch of a planar face (kernel shape in region), made by the host
    /// of related.
    EAFRSketch(std::unique_ptr<enginestandin::detail::SketchRegion> region);

private:
    std::unique_ptr<enginestandin::detail::SketchRegion> m_region;
};
