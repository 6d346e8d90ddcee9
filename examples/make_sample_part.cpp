// make_sample_part: writes the bundled sample part, a 100 x 60 x 10 mm plate with a 10 mm
// through hole at the centre of its top face, as a STEP file (millimetres).
#include "platform/kernel/Boolean.h"
#include "platform/kernel/Primitives.h"
#include "platform/kernel/StepIO.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample_part OUTPUT.step\n");
        return 1;
    }
    const auto plate = kernel::makeBox(kernel::Point{0.0, 0.0, 0.0}, 0.100, 0.060, 0.010);
    const auto drill = kernel::makeCylinder(kernel::Axis{kernel::Point{0.050, 0.030, -0.001}, kernel::Vector{0, 0, 1}},
                                            0.005, 0.012);
    if (!plate || !drill) {
        std::fprintf(stderr, "make_sample_part: %s\n", (!plate ? plate.error() : drill.error()).message.c_str());
        return 1;
    }
    const auto part = kernel::cut(*plate, *drill);
    if (!part) {
        std::fprintf(stderr, "make_sample_part: %s\n", part.error().message.c_str());
        return 1;
    }
    const auto written = kernel::writeStep({*part}, argv[1], kernel::StepUnit::Millimetre);
    if (!written) {
        std::fprintf(stderr, "make_sample_part: %s\n", written.error().message.c_str());
        return 1;
    }
    return 0;
}
