// korvath_benchmark: times the recognition and rebuild of a 200 x 200 x 5 mm plate with an
// N x N grid of through holes (N = 4, 8, 16, or the sizes given as arguments) through the
// recognition API, as the recognize command runs it, against one OpenCASCADE boolean cut of
// the same holes through the kernel, and prints both times and their ratio. A plate of through
// holes alone is one extrusion and becomes a single base extrude; the second row of each size
// adds a small blind pocket between the first holes, so every hole goes through the recognition
// stages and is rebuilt as a cut of its own. Not a test: build it in Release and run it by hand.
#include "platform/host/HostController.h"
#include "platform/host/IBody2.h"
#include "platform/host/IPartDoc.h"
#include "platform/kernel/Boolean.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/Primitives.h"
#include "platform/windows/Interaction.h"
#include "platform/windows/LibraryLoader.h"
#include "platform/windows/TextConversion.h"
#include "tools/KorvaxFuncLoader.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double kPlateSize = 0.200;
constexpr double kThickness = 0.005;
constexpr double kHoleRadius = 0.003;
constexpr double kPocketSide = 0.003;
constexpr double kPocketDepth = 0.002;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

/// The drills of the grid: count x count cylinders, a little longer than the plate is thick.
std::vector<kernel::Shape> Drills(int count) {
    std::vector<kernel::Shape> drills;
    const double pitch = kPlateSize / (count + 1);
    for (int i = 1; i <= count; ++i)
        for (int j = 1; j <= count; ++j)
            drills.push_back(kernel::makeCylinder(kernel::Axis{kernel::Point{pitch * i, pitch * j, -0.001},
                                                               kernel::Vector{0, 0, 1}},
                                                  kHoleRadius, kThickness + 0.002)
                                 .value());
    return drills;
}

/// A small blind pocket from the top face, centred between the first four holes of the grid.
kernel::Shape Pocket(int count) {
    const double pitch = kPlateSize / (count + 1);
    const double centre = 1.5 * pitch;
    return kernel::makeBox(kernel::Point{centre - kPocketSide / 2, centre - kPocketSide / 2, kThickness - kPocketDepth},
                           kPocketSide, kPocketSide, kPocketDepth + 0.001)
        .value();
}

struct Timing {
    double kernelCut = 0.0;
    double rebuild = 0.0;
    int recognised = 0;
    int created = 0;
    std::size_t cuts = 0;
    double volumeDifference = 0.0;
    bool ok = false;
};

Timing Run(const korvathtools::KorvaxFuncEntries& entry, int count, bool withPocket) {
    Timing timing;
    const auto plate = kernel::makeBox(kernel::Point{0, 0, 0}, kPlateSize, kPlateSize, kThickness).value();
    std::vector<kernel::Shape> drills = Drills(count);
    if (withPocket) drills.push_back(Pocket(count));

    // The reference: the plate cut by all the holes in one boolean operation.
    auto start = std::chrono::steady_clock::now();
    const auto tools = kernel::fuseAll(drills);
    const auto part = tools ? kernel::cut(plate, *tools) : kernel::Result<kernel::Shape>(tools.error());
    timing.kernelCut = Seconds(start);
    if (!part) {
        std::fprintf(stderr, "korvath_benchmark: the kernel cut failed: %s\n", part.error().message.c_str());
        return timing;
    }
    const double importedVolume = kernel::volume(*part).value();

    hoststandin::HostController host;
    IZanthec* application = host.Application();
    application->AddRef();
    if (entry.initializeApp(application, 1) == 0) return timing;
    const std::wstring title = L"Grid" + std::to_wstring(count);
    if (!host.OpenPartFromShape(*part, title)) {
        entry.unInitializeApp();
        return timing;
    }
    entry.onDocumentOpen(title.c_str(), true, false);

    start = std::chrono::steady_clock::now();
    korvathtools::PrepareApiDocument(entry);
    entry.setPerformanceOptions(0);
    timing.recognised = entry.recognizeFeatureAutomatic(korvathtools::kRecognitionFlags);
    timing.created = entry.createFeatures(korvathtools::kCreationFlags);
    timing.rebuild = Seconds(start);

    CComPtr<IModelDoc> rebuilt = host.ActiveDocument();
    if (rebuilt) {
        const std::wstring rebuiltTitle = korvathtools::TitleOf(rebuilt);
        for (const auto& feature : host.FeatureHistory(rebuiltTitle))
            if (feature.typeName == L"Cut") ++timing.cuts;
        CComQIPtr<IPartDoc> partDoc(rebuilt.p);
        CComPtr<IBody2> body;
        double values[12] = {};
        if (partDoc && SUCCEEDED(partDoc->GetBody(&body)) && body && SUCCEEDED(body->GetMassProperties(1.0, values)))
            timing.volumeDifference = std::fabs(values[3] - importedVolume) / importedVolume;
        else
            timing.volumeDifference = 1.0;
    }
    entry.unInitializeApp();
    timing.ok = true;
    return timing;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {4, 8, 16};

    winplatform::SetInteractionMode(winplatform::InteractionMode::Scripted);
    const korvathtools::AddInEnvironment environment;
    korvathtools::KorvaxFuncEntries entry;
    if (const char* missing = entry.Find(LoadLibraryW(korvathtools::KorvaxFuncPath().c_str()))) {
        std::fprintf(stderr, "korvath_benchmark: cannot load the main library or its entry point %s\n", missing);
        return 1;
    }

    std::printf("%6s %6s %7s %12s %12s %8s %6s %6s %12s\n", "grid", "holes", "pocket", "kernel cut s", "rebuild s",
                "ratio", "cuts", "made", "volume diff");
    int result = 0;
    for (int count : sizes) {
        if (count < 1) continue;
        for (const bool withPocket : {false, true}) {
            const Timing timing = Run(entry, count, withPocket);
            const double ratio = timing.kernelCut > 0.0 ? timing.rebuild / timing.kernelCut : 0.0;
            std::printf("%3dx%-3d %6d %7s %12.3f %12.3f %8.1f %6zu %6s %12.2g\n", count, count, count * count,
                        withPocket ? "yes" : "no", timing.kernelCut, timing.rebuild, ratio, timing.cuts,
                        timing.created == 1 ? "yes" : "no", timing.volumeDifference);
            std::fflush(stdout);
            if (!timing.ok || timing.created != 1) result = 1;
        }
    }
    return result;
}
