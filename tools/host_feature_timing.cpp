// host_feature_timing: times one feature added to a plate of many holes in the host stand-in:
// a 200 x 200 x 5 mm plate with an N x N grid of through holes (N = 3, 10, 32, or the sizes
// given as arguments) opened as a part, then one hole-wizard hole placed between the holes,
// one fillet on an outer edge of the plate, and a rebuild of the whole history, each timed.
// Not a test: build it in Release and run it by hand.
#include "platform/com/CComBSTR.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostController.h"
#include "platform/host/IFeature.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/IModelDoc2.h"
#include "platform/kernel/Boolean.h"
#include "platform/kernel/Primitives.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double kPlateSize = 0.200;
constexpr double kThickness = 0.005;
constexpr double kHoleRadius = 0.002;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

/// The plate with count x count through holes, pitch apart from the first at one pitch in.
kernel::Shape Plate(int count) {
    std::vector<kernel::Shape> drills;
    const double pitch = kPlateSize / (count + 1);
    for (int i = 1; i <= count; ++i)
        for (int j = 1; j <= count; ++j)
            drills.push_back(kernel::makeCylinder(kernel::Axis{kernel::Point{pitch * i, pitch * j, -0.001},
                                                               kernel::Vector{0, 0, 1}},
                                                  kHoleRadius, kThickness + 0.002)
                                 .value());
    const kernel::Shape plate = kernel::makeBox(kernel::Point{}, kPlateSize, kPlateSize, kThickness).value();
    return kernel::cut(plate, kernel::fuseAll(drills).value()).value();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {3, 10, 32};
    std::printf("%8s %14s %14s %14s\n", "holes", "hole wizard s", "fillet s", "rebuild s");
    for (int count : sizes) {
        if (count < 1) continue;
        hoststandin::HostController host;
        auto opened = host.OpenPartFromShape(Plate(count), L"grid");
        if (!opened) {
            std::fprintf(stderr, "the plate of %d holes did not open: %s\n", count * count, opened.error().message.c_str());
            return 1;
        }
        CComPtr<IModelDoc> document = *opened;
        CComPtr<IFeatureManager> manager;
        document->GetFeatureManager(&manager);
        // One hole between the first four holes of the grid.
        const double pitch = kPlateSize / (count + 1);
        VARIANT_BOOL selected = VARIANT_FALSE;
        document->SelectByRay(1.5 * pitch, 1.5 * pitch, 1.0, 0, 0, -1, 0.0, hostapi::kSelectFace, VARIANT_FALSE, 0,
                              &selected);
        auto start = std::chrono::steady_clock::now();
        CComPtr<IFeature> hole;
        const HRESULT holeMade = manager->HoleWizard(hostapi::kHoleLegacy, -1, -1, CComBSTR(L""), hostapi::kHoleEndThroughAll,
                                                     0.001, kThickness, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                     &hole);
        const double holeTime = Seconds(start);
        // One fillet on the plate's edge along x at the bottom front.
        document->SelectByID(CComBSTR(L""), CComBSTR(L"EDGE"), kPlateSize / 2, 0, 0, VARIANT_FALSE, 0, &selected);
        CComQIPtr<IModelDoc2> document2(document.p);
        LONG status = 0;
        start = std::chrono::steady_clock::now();
        const HRESULT filletMade = document2->FeatureFillet2(hostapi::kFilletUniformRadius, 0.001, hostapi::kFilletConstant,
                                                             0, 0, nullptr, 0, nullptr, 0, nullptr, &status);
        const double filletTime = Seconds(start);
        VARIANT_BOOL rebuilt = VARIANT_FALSE;
        start = std::chrono::steady_clock::now();
        document->ForceRebuild(1, &rebuilt);
        const double rebuildTime = Seconds(start);
        if (holeMade != S_OK || filletMade != S_OK || rebuilt == VARIANT_FALSE) {
            std::fprintf(stderr, "%d holes: a feature was not made: %s\n", count * count,
                         host.LastCreationFailure(L"grid").c_str());
            return 1;
        }
        std::printf("%8d %14.3f %14.3f %14.3f\n", count * count, holeTime, filletTime, rebuildTime);
    }
    return 0;
}
