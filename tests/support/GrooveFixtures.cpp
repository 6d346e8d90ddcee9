// Blocks with a round boss on the top and a round-bottomed groove right across the top; turned
// stocks with a round groove across the top; blocks with a step across the top over grooves.
#include "tests/support/GrooveFixtures.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace testsupport {

// The boss is fused on before the groove is cut, so one cylinder passes through block and boss
// together and both share its wall. Sizes are not checked up front: the fuse, the cut and the
// final validity test are what throw.
kernel::Shape blockWithRoundGroove(const RoundGrooveBlock& b) {
    constexpr const char* fixture = "blockWithRoundGroove";
    const TopoDS_Shape block = BRepPrimAPI_MakeBox(b.length, b.width, b.height).Shape();
    // The boss's foot lies exactly in the block's top plane, so the two solids meet face to face
    // without overlapping.
    const gp_Ax2 foot(gp_Pnt(b.bossX, b.bossY, b.height), gp::DZ());
    TopoDS_Shape boss;
    // OpenCASCADE refuses a cone whose two radii are equal, so a draft of exactly 0 has to take
    // the cylinder.
    if (b.bossDraft == 0.0) {
        boss = BRepPrimAPI_MakeCylinder(foot, b.bossRadius, b.bossHeight).Shape();
    } else {
        // The side leans in by height times the tangent of the draft: radius 0.010, height 0.005
        // and 45 degrees give a top radius of 0.005.
        const double top = b.bossRadius - b.bossHeight * std::tan(b.bossDraft * M_PI / 180.0);
        boss = BRepPrimAPI_MakeCone(foot, b.bossRadius, top, b.bossHeight).Shape();
    }
    BRepAlgoAPI_Fuse fuse(block, boss);
    if (!fuse.IsDone()) throw std::runtime_error(std::string(fixture) + ": the fuse failed");
    // The groove's cylinder reaches past both ends of the block.
    const double past = b.length * 0.1;
    // With a length of 0.1 the cylinder runs from x = -0.01 to 0.11, so its flat ends never
    // coincide with the block's end faces.
    const TopoDS_Shape groove =
        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(-past, b.grooveY, b.grooveZ), gp::DX()), b.grooveRadius, b.length + 2 * past)
            .Shape();
    BRepAlgoAPI_Cut cut(fuse.Shape(), groove);
    if (!cut.IsDone() || !BRepCheck_Analyzer(cut.Shape()).IsValid())
        throw std::runtime_error(std::string(fixture) + ": the groove's cut failed");
    return kernel::Shape::fromOcc(cut.Shape());
}

kernel::Shape turnedStockWithRoundGroove(double bottomRadius, double topRadius, double height, double grooveZ,
                                         double grooveRadius) {
    constexpr const char* fixture = "turnedStockWithRoundGroove";
    const gp_Ax2 foot(gp_Pnt(0, 0, 0), gp::DZ());
    // Equal radii need the cylinder here too, since a cone must have two different ones.
    const TopoDS_Shape stock = bottomRadius == topRadius
                                   ? BRepPrimAPI_MakeCylinder(foot, bottomRadius, height).Shape()
                                   : BRepPrimAPI_MakeCone(foot, bottomRadius, topRadius, height).Shape();
    // Radii of 0.02 and 0.01 give a reach of 0.03, so the groove's tool runs from y = -0.03 to
    // 0.03 and leaves the stock on both sides.
    const double reach = 1.5 * std::max(bottomRadius, topRadius);
    const TopoDS_Shape groove =
        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, -reach, grooveZ), gp::DY()), grooveRadius, 2 * reach).Shape();
    BRepAlgoAPI_Cut cut(stock, groove);
    if (!cut.IsDone() || !BRepCheck_Analyzer(cut.Shape()).IsValid())
        throw std::runtime_error(std::string(fixture) + ": the groove's cut failed");
    return kernel::Shape::fromOcc(cut.Shape());
}

kernel::Shape blockWithStepOverGrooves(const SteppedGrooveBlock& b) {
    constexpr const char* fixture = "blockWithStepOverGrooves";
    TopoDS_Shape shape = BRepPrimAPI_MakeBox(b.length, b.width, b.height).Shape();
    // The tools reach past both ends of the block and above its top.
    const double past = b.width * 0.1;
    // Captures shape by reference and replaces it with each result, so the cuts build up one after
    // another.
    const auto cutAway = [&](double x0, double x1, double z0, double z1) {
        const TopoDS_Shape tool = BRepPrimAPI_MakeBox(gp_Pnt(x0, -past, z0), gp_Pnt(x1, b.width + past, z1)).Shape();
        BRepAlgoAPI_Cut cut(shape, tool);
        if (!cut.IsDone()) throw std::runtime_error(std::string(fixture) + ": a cut failed");
        shape = cut.Shape();
    };
    const double floor = b.height - b.stepDepth;
    cutAway(b.stepFrom, b.stepTo, floor, b.height + past);
    // Each tool ends at the step's floor, so a groove between stepFrom and stepTo opens into the
    // step, while one beside it keeps the material above as a roof. Height 0.020, step 0.002 and
    // groove 0.003 put the tool between z = 0.015 and 0.018.
    for (const double x : b.grooves) cutAway(x, x + b.grooveWidth, floor - b.grooveDepth, floor);
    if (!BRepCheck_Analyzer(shape).IsValid()) throw std::runtime_error(std::string(fixture) + ": the block is not valid");
    return kernel::Shape::fromOcc(shape);
}

}  // namespace testsupport
