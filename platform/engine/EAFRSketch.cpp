// EAFRSketch: the sheet body of a half-section.
#include "platform/engine/EAFRSketch.h"

#include "platform/engine/detail/SketchRegion.h"
#include "platform/modeler/detail/HostBridge.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRep_Builder.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Trsf.hxx>

EAFRSketch::EAFRSketch(std::unique_ptr<enginestandin::detail::SketchRegion> region) : m_region(std::move(region)) {}

EAFRSketch::~EAFRSketch() = default;

// Returns an empty body when the region, its face or its related body is missing, or when Open
// CASCADE throws.
MOD_BODY EAFRSketch::CreateSheetBody(const MODENT_LIST*, const FRVector& offset) const {
    if (!m_region || m_region->face.isNull() || m_region->related.isNULL()) return {};
    try {
        gp_Trsf move;
        move.SetTranslation(gp_Vec(offset.x(), offset.y(), offset.z()));
        // Standard_True duplicates the geometry, so the moved face shares none with the region's
        // face, which stays where it is.
        const TopoDS_Shape front = BRepBuilderAPI_Transform(m_region->face.occ(), move, Standard_True).Shape();
        // The back is a separate copy with its orientation flipped, so the sheet consists of two
        // coincident faces looking opposite ways. Reversing without the copy would leave both
        // sharing the same underlying face.
        const TopoDS_Shape back = BRepBuilderAPI_Copy(front).Shape().Reversed();
        TopoDS_Compound sheet;
        BRep_Builder builder;
        builder.MakeCompound(sheet);
        builder.Add(sheet, front);
        builder.Add(sheet, back);
        CComPtr<IBody2> body = mil::detail::TemporaryBody(m_region->related.data(), kernel::Shape::fromOcc(sheet));
        return MOD_BODY(static_cast<IBody*>(body.p));
    } catch (const Standard_Failure&) {
        return {};
    }
}
