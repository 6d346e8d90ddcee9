// A block with a slanted step and a passage that leaves through it.
#include "tests/support/SlantFixtures.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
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

}  // namespace testsupport
