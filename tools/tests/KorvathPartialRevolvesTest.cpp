// korvath recognize --revolves on partial solids of revolution: wedges of a cylinder, a cone,
// a torus and a sphere through a quarter, a half and three quarters of a turn, and revolved
// L-sections, some about tilted axes or starting away from the frame's axes. Each comes back
// in place (the shape comparison of the written file with the imported solid finds nothing),
// with exit code 0.
#include "platform/kernel/ShapeComparison.h"
#include "platform/kernel/StepIO.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/tests/KorvathProgram.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using korvathtest::ProgramRun;
using korvathtest::Quoted;

constexpr double kPi = 3.14159265358979323846;

/// Where a part's axis lies: the frame's z axis starting from its x axis, or tilted and
/// turned so that nothing lines up with the frame.
gp_Ax2 Placement(bool tilted) {
    if (!tilted) return gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0));
    return gp_Ax2(gp_Pnt(0.011, -0.007, 0.004), gp_Dir(1, 2, 3), gp_Dir(-3, 0, 1));
}

/// The L-section (radially 10 to 30 mm, 0 to 8 mm high, with a 6 mm wide leg up to 20 mm)
/// in the placement's xz half-plane, turned through angle about its axis.
kernel::Shape RevolvedL(const gp_Ax2& at, double angle) {
    const std::vector<std::pair<double, double>> corners = {
        {0.010, 0.0}, {0.030, 0.0}, {0.030, 0.008}, {0.016, 0.008}, {0.016, 0.020}, {0.010, 0.020}};
    BRepBuilderAPI_MakePolygon polygon;
    for (const auto& [radius, height] : corners)
        polygon.Add(at.Location().Translated(gp_Vec(at.XDirection()) * radius + gp_Vec(at.Direction()) * height));
    polygon.Close();
    const TopoDS_Face section = BRepBuilderAPI_MakeFace(polygon.Wire(), Standard_True).Face();
    return kernel::Shape::fromOcc(BRepPrimAPI_MakeRevol(section, gp_Ax1(at.Location(), at.Direction()), angle).Shape());
}

class KorvathPartialRevolves : public korvathtest::KorvathProgramTest {};

TEST_F(KorvathPartialRevolves, PartialRevolvesRebuildInPlace) {
    struct Kind {
        const char* name;
        std::function<kernel::Shape(const gp_Ax2&, double)> make;
    };
    const Kind kinds[] = {
        {"cylinder",
         [](const gp_Ax2& at, double angle) {
             return kernel::Shape::fromOcc(BRepPrimAPI_MakeCylinder(at, 0.02, 0.015, angle).Shape());
         }},
        {"cone",
         [](const gp_Ax2& at, double angle) {
             return kernel::Shape::fromOcc(BRepPrimAPI_MakeCone(at, 0.02, 0.008, 0.015, angle).Shape());
         }},
        {"torus",
         [](const gp_Ax2& at, double angle) {
             return kernel::Shape::fromOcc(BRepPrimAPI_MakeTorus(at, 0.02, 0.006, angle).Shape());
         }},
        {"sphere",
         [](const gp_Ax2& at, double angle) {
             return kernel::Shape::fromOcc(BRepPrimAPI_MakeSphere(at, 0.02, angle).Shape());
         }},
    };
    struct Case {
        std::string name;
        kernel::Shape part;
    };
    std::vector<Case> cases;
    for (const Kind& kind : kinds)
        for (const int degrees : {90, 180, 270})
            cases.push_back({std::string(kind.name) + " through " + std::to_string(degrees) + " degrees",
                             kind.make(Placement(false), degrees * kPi / 180)});
    for (const Kind& kind : kinds)
        cases.push_back({std::string(kind.name) + " through 90 degrees about a tilted axis",
                         kind.make(Placement(true), kPi / 2)});
    cases.push_back({"L-section through 120 degrees", RevolvedL(Placement(false), 2 * kPi / 3)});
    cases.push_back({"L-section through 120 degrees about a tilted axis", RevolvedL(Placement(true), 2 * kPi / 3)});
    cases.push_back({"L-section turned back 120 degrees", RevolvedL(Placement(false), -2 * kPi / 3)});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto step = testsupport::writeStepFile(m_folder, c.part, "part.step");
        const auto rebuilt = m_folder.file("rebuilt.step");
        std::filesystem::remove(rebuilt);
        const ProgramRun run = Korvath("recognize " + Quoted(step) + " -o " + Quoted(rebuilt) + " --revolves");
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("Centre of mass moved by:"), std::string::npos) << run.out;
        const auto read = kernel::readStepSolids(rebuilt);
        ASSERT_TRUE(read.ok()) << read.error().message;
        ASSERT_EQ(read->size(), 1u);
        const auto again = kernel::readStepSolids(step);
        ASSERT_TRUE(again.ok() && again->size() == 1);
        const auto comparison = kernel::compareShapes(again->front(), read->front());
        ASSERT_TRUE(comparison.ok()) << comparison.error().message;
        EXPECT_TRUE(comparison->same()) << "the centre moved by " << comparison->centreShift << " m\n" << run.out;
    }
}

}  // namespace
