// korvath_benchmark: times the recognition and rebuild of a 200 x 200 x 5 mm plate through the
// recognition API, as the recognize command runs it, against one OpenCASCADE boolean cut of the
// same features through the kernel, and prints both times and their ratio, with the time the
// creation of the features in the host took, in all and per feature. Two parts come in N x N
// grids: through holes (N = 4, 8, 16 by default), and 5 x 5 x 3 mm blind pockets (N = 5, 10, 14,
// 20 by default). A plate of through holes alone is one extrusion and becomes a single base
// extrude; its second row adds a small blind pocket between the first holes, so every hole goes
// through the recognition stages and is rebuilt as a cut of its own, as every pocket of the
// pocket grid is. Not a test: build it in Release and run it by hand.
//
//   korvath_benchmark                       both grids at their default sizes
//   korvath_benchmark N ... [--pockets N ...]  the hole grids, then the pocket grids, given
//   korvath_benchmark ... --holes            holes recognised as holes, rebuilt as hole-wizard
//                                            holes (the last column counts them)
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
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double kPlateSize = 0.200;
constexpr double kThickness = 0.005;
constexpr double kHoleRadius = 0.003;
constexpr double kPocketSide = 0.003;
constexpr double kPocketDepth = 0.002;
constexpr double kGridPocketSide = 0.005;
constexpr double kGridPocketDepth = 0.003;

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

/// The tools of the pocket grid: count x count blind square pockets from the top face.
std::vector<kernel::Shape> Pockets(int count) {
    std::vector<kernel::Shape> pockets;
    const double pitch = kPlateSize / (count + 1);
    for (int i = 1; i <= count; ++i)
        for (int j = 1; j <= count; ++j)
            pockets.push_back(kernel::makeBox(kernel::Point{pitch * i - kGridPocketSide / 2,
                                                            pitch * j - kGridPocketSide / 2,
                                                            kThickness - kGridPocketDepth},
                                              kGridPocketSide, kGridPocketSide, kGridPocketDepth + 0.001)
                                  .value());
    return pockets;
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
    int features = 0;  ///< holes and pockets cut into the plate
    std::size_t wizardHoles = 0;  ///< hole-wizard holes of the rebuilt part
    double kernelCut = 0.0;
    double rebuild = 0.0;
    double creation = 0.0;  ///< the part of the rebuild that creates the features in the host
    int recognised = 0;
    int created = 0;
    std::size_t cuts = 0;
    double volumeDifference = 0.0;
    bool ok = false;
};

/// The plate cut by the tools, recognised and rebuilt.
/// --holes: holes go through the hole stage and come back as hole-wizard holes.
bool g_holes = false;

Timing Run(const korvathtools::KorvaxFuncEntries& entry, int count, const std::vector<kernel::Shape>& drills) {
    Timing timing;
    timing.features = static_cast<int>(drills.size());
    const auto plate = kernel::makeBox(kernel::Point{0, 0, 0}, kPlateSize, kPlateSize, kThickness).value();

    // The reference: the plate cut by all the tools in one boolean operation.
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
    korvathtools::PrepareApiDocument(
        entry, g_holes ? static_cast<short>(korvathtools::kAdvancedFlags | korvathtools::kWizardHolesAdvancedFlag)
                       : korvathtools::kAdvancedFlags);
    entry.setPerformanceOptions(0);
    timing.recognised = entry.recognizeFeatureAutomatic(
        g_holes ? korvathtools::kRecognitionFlags | korvathtools::kRecognizeHolesFlag : korvathtools::kRecognitionFlags);
    const auto creation = std::chrono::steady_clock::now();
    timing.created = entry.createFeatures(korvathtools::kCreationFlags);
    timing.creation = Seconds(creation);
    timing.rebuild = Seconds(start);

    CComPtr<IModelDoc> rebuilt = host.ActiveDocument();
    if (rebuilt) {
        const std::wstring rebuiltTitle = korvathtools::TitleOf(rebuilt);
        for (const auto& feature : host.FeatureHistory(rebuiltTitle))
            if (feature.typeName == L"Cut") ++timing.cuts;
            else if (feature.typeName == L"HoleWzd") ++timing.wizardHoles;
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

/// The grid sizes asked for: the hole grids, then after --pockets the pocket grids; both
/// defaults when nothing is given.
struct Sizes {
    std::vector<int> holes;
    std::vector<int> pockets;
};

Sizes ReadSizes(int argc, char** argv) {
    Sizes sizes;
    bool pockets = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--holes") == 0) {
            g_holes = true;
            continue;
        }
        if (std::strcmp(argv[i], "--pockets") == 0) {
            pockets = true;
            continue;
        }
        (pockets ? sizes.pockets : sizes.holes).push_back(std::atoi(argv[i]));
    }
    if (sizes.holes.empty() && sizes.pockets.empty()) sizes = {{4, 8, 16}, {5, 10, 14, 20}};
    return sizes;
}

/// One row of the table; false when the run failed.
bool PrintRow(const char* part, int count, const Timing& timing) {
    const double ratio = timing.kernelCut > 0.0 ? timing.rebuild / timing.kernelCut : 0.0;
    const std::string grid = std::to_string(count) + "x" + std::to_string(count);
    const double perFeature = timing.features > 0 ? 1000.0 * timing.creation / timing.features : 0.0;
    std::printf("%-13s %7s %8d %12.3f %12.3f %8.1f %10.3f %10.2f %6zu %6s %12.2g", part, grid.c_str(),
                timing.features, timing.kernelCut, timing.rebuild, ratio, timing.creation, perFeature, timing.cuts,
                timing.created == 1 ? "yes" : "no", timing.volumeDifference);
    if (g_holes) std::printf(" %9zu", timing.wizardHoles);
    std::printf("\n");
    std::fflush(stdout);
    return timing.ok && timing.created == 1;
}

}  // namespace

int main(int argc, char** argv) {
    const Sizes sizes = ReadSizes(argc, argv);

    winplatform::SetInteractionMode(winplatform::InteractionMode::Scripted);
    const korvathtools::AddInEnvironment environment;
    korvathtools::KorvaxFuncEntries entry;
    if (const char* missing = entry.Find(LoadLibraryW(korvathtools::KorvaxFuncPath().c_str()))) {
        std::fprintf(stderr, "korvath_benchmark: cannot load the main library or its entry point %s\n", missing);
        return 1;
    }

    std::printf("%-13s %7s %8s %12s %12s %8s %10s %10s %6s %6s %12s", "part", "grid", "features", "kernel cut s",
                "rebuild s", "ratio", "creation s", "ms/feature", "cuts", "made", "volume diff");
    if (g_holes) std::printf(" %9s", "hole wzd");
    std::printf("\n");
    int result = 0;
    for (int count : sizes.holes) {
        if (count < 1) continue;
        if (!PrintRow("holes", count, Run(entry, count, Drills(count)))) result = 1;
        std::vector<kernel::Shape> tools = Drills(count);
        tools.push_back(Pocket(count));
        if (!PrintRow("holes+pocket", count, Run(entry, count, tools))) result = 1;
    }
    for (int count : sizes.pockets) {
        if (count < 1) continue;
        if (!PrintRow("pockets", count, Run(entry, count, Pockets(count)))) result = 1;
    }
    return result;
}
