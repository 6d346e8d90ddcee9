// make_sample_part: writes the bundled sample parts as STEP files (millimetres):
//   plate-with-hole           100 x 60 x 10 mm plate, 10 mm through hole at the centre
//   plate-with-hole-and-pocket the same plate, the hole at a quarter of its length and a
//                              20 x 20 x 5 mm blind pocket at three quarters
//   block-with-boss           80 x 60 x 20 mm block, 30 x 20 x 10 mm boss at the centre of its top
//   plate-with-holes          120 x 80 x 8 mm plate with a 3 x 2 grid of 8 mm through holes
// With one argument it writes the plate with a hole, as it always did.
#include "platform/kernel/Boolean.h"
#include "platform/kernel/Primitives.h"
#include "platform/kernel/StepIO.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kernel::Axis;
using kernel::Point;
using kernel::Result;
using kernel::Shape;
using kernel::Vector;

/// A through drill of radius along z at (x, y), a little longer than the thickness.
Result<Shape> Drill(double x, double y, double radius, double thickness) {
    return kernel::makeCylinder(Axis{Point{x, y, -0.001}, Vector{0, 0, 1}}, radius, thickness + 0.002);
}

/// The shape, or the first error of the steps, through out.
Result<Shape> Cut(const Result<Shape>& body, const Result<Shape>& tool) {
    if (!body) return body;
    if (!tool) return tool;
    return kernel::cut(*body, *tool);
}

Result<Shape> PlateWithHole() {
    return Cut(kernel::makeBox(Point{0, 0, 0}, 0.100, 0.060, 0.010), Drill(0.050, 0.030, 0.005, 0.010));
}

Result<Shape> PlateWithHoleAndPocket() {
    const auto plate = Cut(kernel::makeBox(Point{0, 0, 0}, 0.100, 0.060, 0.010), Drill(0.025, 0.030, 0.005, 0.010));
    // The pocket's tool rises above the top face so that the top is cut cleanly.
    return Cut(plate, kernel::makeBox(Point{0.065, 0.020, 0.005}, 0.020, 0.020, 0.006));
}

Result<Shape> BlockWithBoss() {
    const auto block = kernel::makeBox(Point{0, 0, 0}, 0.080, 0.060, 0.020);
    const auto boss = kernel::makeBox(Point{0.025, 0.020, 0.020}, 0.030, 0.020, 0.010);
    if (!block) return block;
    if (!boss) return boss;
    return kernel::fuse(*block, *boss);
}

Result<Shape> PlateWithHoles() {
    Result<Shape> plate = kernel::makeBox(Point{0, 0, 0}, 0.120, 0.080, 0.008);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) plate = Cut(plate, Drill(0.030 + 0.030 * i, 0.025 + 0.030 * j, 0.004, 0.008));
    return plate;
}

struct Sample {
    const char* name;
    Result<Shape> (*make)();
};

const Sample kSamples[] = {
    {"plate-with-hole", PlateWithHole},
    {"plate-with-hole-and-pocket", PlateWithHoleAndPocket},
    {"block-with-boss", BlockWithBoss},
    {"plate-with-holes", PlateWithHoles},
};

void Usage() {
    std::fprintf(stderr, "usage: make_sample_part [SAMPLE] OUTPUT.step\n       samples:");
    for (const Sample& sample : kSamples) std::fprintf(stderr, " %s", sample.name);
    std::fprintf(stderr, "\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        Usage();
        return 1;
    }
    const std::string name = argc == 3 ? argv[1] : "plate-with-hole";
    const char* output = argv[argc - 1];
    for (const Sample& sample : kSamples) {
        if (name != sample.name) continue;
        const auto part = sample.make();
        if (!part) {
            std::fprintf(stderr, "make_sample_part: %s\n", part.error().message.c_str());
            return 1;
        }
        const auto written = kernel::writeStep({*part}, output, kernel::StepUnit::Millimetre);
        if (!written) {
            std::fprintf(stderr, "make_sample_part: %s\n", written.error().message.c_str());
            return 1;
        }
        return 0;
    }
    Usage();
    return 1;
}
