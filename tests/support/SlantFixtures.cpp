// Blocks cut by slanted planes.
#include "tests/support/SlantFixtures.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <stdexcept>
#include <string>

namespace testsupport {

namespace {

TopoDS_Shape CutOne(const TopoDS_Shape& from, const TopoDS_Shape& tool, const std::string& name) {
    BRepAlgoAPI_Cut cut(from, tool);
    if (!cut.IsDone()) throw std::runtime_error(name + ": the cut failed");
    TopExp_Explorer it(cut.Shape(), TopAbs_SOLID);
    if (!it.More()) throw std::runtime_error(name + ": no solid");
    const TopoDS_Shape solid = it.Current();
    it.Next();
    if (it.More()) throw std::runtime_error(name + ": more than one solid");
    return solid;
}

}  // namespace

kernel::Shape blockWithPassageThroughSlantedStep(bool pocketAtFoot) {
    const std::string name = "blockWithPassageThroughSlantedStep";
    TopoDS_Shape part = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(0.08, 0.04, 0.03)).Shape();

    // The step's section in the plane x = 0.02: the slanted line z = 0.05 - y carried past the
    // block on both ends, closed beyond its corner.
    BRepBuilderAPI_MakePolygon section;
    section.Add(gp_Pnt(0.02, 0.01, 0.04));
    section.Add(gp_Pnt(0.02, 0.05, 0.0));
    section.Add(gp_Pnt(0.02, 0.05, 0.04));
    section.Close();
    if (!section.IsDone()) throw std::runtime_error(name + ": the section is no polygon");
    const TopoDS_Shape step =
        BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(section.Wire()).Face(), gp_Vec(0.07, 0, 0)).Shape();
    part = CutOne(part, step, name);

    // A triangle has no two walls facing each other that could be a slot's.
    BRepBuilderAPI_MakePolygon foot;
    foot.Add(gp_Pnt(0.04, 0.025, -0.01));
    foot.Add(gp_Pnt(0.05, 0.025, -0.01));
    foot.Add(gp_Pnt(0.045, 0.033, -0.01));
    foot.Close();
    if (!foot.IsDone()) throw std::runtime_error(name + ": the passage's section is no polygon");
    const TopoDS_Shape passage =
        BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(foot.Wire()).Face(), gp_Vec(0, 0, 0.05)).Shape();
    part = CutOne(part, passage, name);
    if (pocketAtFoot) {
        const TopoDS_Shape pocket =
            BRepPrimAPI_MakeBox(gp_Pnt(0.035, 0.02, -0.01), gp_Pnt(0.043, 0.036, 0.005)).Shape();
        part = CutOne(part, pocket, name);
    }
    if (!BRepCheck_Analyzer(part).IsValid()) throw std::runtime_error(name + ": the solid is not valid");
    return kernel::Shape::fromOcc(part);
}

kernel::Shape blockWithTrimmedBoss(bool throughBlock) {
    const std::string name = "blockWithTrimmedBoss";
    const TopoDS_Shape block = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(0.06, 0.04, 0.02)).Shape();
    // The round's seam lies on the side the cut takes off: where it lies on the side that
    // stays, the kernel's face merging throws as it joins the round back into one cylinder.
    const TopoDS_Shape boss =
        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0.03, 0.02, 0.02), gp::DZ(), gp::DY()), 0.01, 0.015).Shape();
    BRepAlgoAPI_Fuse fuse(block, boss);
    if (!fuse.IsDone()) throw std::runtime_error(name + ": the fuse failed");
    TopExp_Explorer first(fuse.Shape(), TopAbs_SOLID);
    if (!first.More()) throw std::runtime_error(name + ": no solid");
    TopoDS_Shape part = first.Current();

    // The cut's plane in (y, z): y = 0.027 - (z - 0.02) * 0.002 / 0.015.
    const auto y = [](double z) { return 0.027 - (z - 0.02) * 0.002 / 0.015; };
    const double low = throughBlock ? -0.01 : 0.02;
    const double from = throughBlock ? 0.005 : -0.01;
    BRepBuilderAPI_MakePolygon section;
    section.Add(gp_Pnt(from, y(low), low));
    section.Add(gp_Pnt(from, y(0.05), 0.05));
    section.Add(gp_Pnt(from, 0.05, 0.05));
    section.Add(gp_Pnt(from, 0.05, low));
    section.Close();
    if (!section.IsDone()) throw std::runtime_error(name + ": the section is no polygon");
    const TopoDS_Shape cut =
        BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(section.Wire()).Face(), gp_Vec(0.07 - from, 0, 0)).Shape();
    part = CutOne(part, cut, name);
    if (!BRepCheck_Analyzer(part).IsValid()) throw std::runtime_error(name + ": the solid is not valid");
    return kernel::Shape::fromOcc(part);
}

}  // namespace testsupport
