// The sheet helpers over the kernel: the common of a sheet and a box.
#include "platform/engine/FRSheetUtil.h"

#include "platform/engine/detail/BodyEdit.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shell.hxx>
#include <gp_Pnt.hxx>

int FRSheetUtil::GetBoxSheetIntersection(const FRBox& box, const MOD_BODY& sheet, MOD_BODY& result) {
    if (box.empty() || sheet.isNULL()) return 0;
    const kernel::Shape shape = enginestandin::detail::ShapeOfEntity(sheet.data());
    if (shape.isNull()) return 0;
    const FRPosition low = box.low();
    const FRPosition high = box.high();
    try {
        // The kernel's common of a sheet and a solid: the faces of the sheet inside the solid.
        BRepPrimAPI_MakeBox solid(gp_Pnt(low.x(), low.y(), low.z()), gp_Pnt(high.x(), high.y(), high.z()));
        BRepAlgoAPI_Common inside(shape.occ(), solid.Shape());
        if (!inside.IsDone() || inside.HasErrors()) return 0;
        TopoDS_Shell shell;
        BRep_Builder builder;
        builder.MakeShell(shell);
        int count = 0;
        for (TopExp_Explorer it(inside.Shape(), TopAbs_FACE); it.More(); it.Next(), ++count)
            builder.Add(shell, it.Current());
        if (count == 0) return 0;
        const MOD_BODY piece = enginestandin::detail::TemporaryBody(sheet.data(), kernel::Shape::fromOcc(shell));
        if (piece.isNULL()) return 0;
        result = piece;
        return 1;
    } catch (const Standard_Failure&) {
        return 0;
    }
}
