// korvath: the command-line program. For now it shows the geometry value library at work;
// it grows into the host and loader stand-in that runs recognition on a part.
#include <cstdio>
#include <cstring>

#include "geometry/FRBox.h"
#include "geometry/FRConstants.h"
#include "geometry/FRPosition.h"
#include "geometry/FRSpatialIntersection.h"
#include "geometry/FRTransf.h"
#include "geometry/FRUnitVector.h"

namespace {

void Print(const char* label, const FRPosition& p) {
    std::printf("  %-34s (%.6f, %.6f, %.6f)\n", label, p.x(), p.y(), p.z());
}

int RunDemo() {
    std::printf("TRXUtils at work\n");
    const FRPosition corner(0.1, 0.0, 0.0);
    const FRTransf quarterTurn = GetRotateTransf(FR_PI_by_2, FRVector(0, 0, 1));
    Print("(0.1, 0, 0) turned 90 deg about z:", corner * quarterTurn);
    const FRTransf mirror = GetReflectTransf(FRPosition(0, 0, 0.05), FRZAxis);
    Print("(0, 0, 0.01) mirrored in z = 0.05:", FRPosition(0, 0, 0.01) * mirror);

    FRPosition hit;
    if (FRIntersectLinePlane(FRPosition(0.02, 0.03, 1.0), FRUnitVector(0, 0, -1),
                             FRPosition(0, 0, 0.01), FRZAxis, hit)) {
        Print("ray down onto the plate top:", hit);
    }
    FRBox plate(FRPosition(0, 0, 0), FRPosition(0.1, 0.06, 0.01));
    plate.offset(0.005);
    Print("plate box grown by 5 mm, low:", plate.low());
    Print("plate box grown by 5 mm, high:", plate.high());
    return 0;
}

void Usage(std::FILE* out) {
    std::fprintf(out, "usage: korvath demo\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "demo") == 0) return RunDemo();
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        Usage(stdout);
        return 0;
    }
    Usage(stderr);
    return 2;
}
