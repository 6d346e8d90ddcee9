// korvath_hole_benchmark: times the engine's hole recognition on a 5 mm plate with N through
// holes of 3 mm radius, 10 mm apart (N = 10, 100, 1000, or the counts given as arguments):
// recognition of the hole features, their chaining, the compound-hole extraction against a
// simple-hole template (whose check reads every member) and the feature solids; then the
// suppression of every hole in one call (and of one chain at a time, as the hole stage fills them),
// and the face-by-face comparison of the part with its copy.
// It prints each time and the time per n log n, which
// stays level when the recognition grows no worse than n log n. Not a test: build it in Release
// and run it by hand.
#include "geometry/AFR_Lin_List.h"
#include "platform/engine/AFRCompoundHoles.h"
#include "platform/engine/AFREngine.h"
#include "platform/engine/BodyComparison.h"
#include "platform/engine/FRHoleRecognition.h"
#include "platform/host/HostController.h"
#include "platform/host/IBody2.h"
#include "platform/host/IPartDoc.h"
#include "platform/kernel/Boolean.h"
#include "platform/kernel/Primitives.h"
#include "platform/modeler/MOD_BODY.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr double kThickness = 0.005;
constexpr double kHoleRadius = 0.003;
constexpr double kPitch = 0.010;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

/// The plate of count holes in rows of ceil(sqrt(count)), one cut with all drills at once.
kernel::Result<kernel::Shape> Plate(int count) {
    int columns = 1;
    while (columns * columns < count) ++columns;
    const int rows = (count + columns - 1) / columns;
    auto plate = kernel::makeBox({0, 0, 0}, kPitch * (columns + 1), kPitch * (rows + 1), kThickness);
    if (!plate) return plate;
    std::vector<kernel::Shape> drills;
    for (int k = 0; k < count; ++k) {
        auto drill = kernel::makeCylinder(
            {{kPitch * (k % columns + 1), kPitch * (k / columns + 1), -kThickness}, {0, 0, 1}}, kHoleRadius,
            3 * kThickness);
        if (!drill) return drill;
        drills.push_back(*drill);
    }
    auto all = kernel::fuseAll(drills);
    if (!all) return all;
    return kernel::cut(*plate, *all);
}

unsigned char CheckSimpleHole(void* chain) {
    FRHoleFeature* hole = nullptr;
    double far = 0, near = 0, half = 0, length = 0;
    return afr_get_hole_in_chain(chain, 0, hole) && afr_get_hole_params(hole, far, near, half, length) &&
                   std::fabs(far - near) < 1e-4 && length > 1e-4
               ? 1
               : 0;
}

unsigned char SetSimpleHoleParams(void* compound) {
    FRHoleFeature* hole = nullptr;
    double far = 0, near = 0, half = 0, length = 0;
    afr_get_comphole_feature(compound, 0, hole);
    const int read = afr_get_hole_params(hole, far, near, half, length);
    afr_set_comphole_params(compound, "HD", 2 * far);
    afr_set_comphole_params(compound, "HT", length);
    return static_cast<unsigned char>(read);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {10, 100, 1000};

    void* templates = new AFR_Lin_List;
    const char* kinds[] = {"CYL"};
    afr_make_user_comphole_templates(templates, "Simple Hole", kinds, 1, CheckSimpleHole, SetSimpleHoleParams, 0);

    std::printf("%8s %8s %10s %8s %8s %9s %11s %11s %15s %7s %10s %6s %12s\n", "holes", "found", "features s", "chain s",
                "match s", "solids s", "recognise s", "suppress s", "us per n log n", "faces", "compare s", "same", "one chain s");
    int result = 0;
    for (int count : counts) {
        if (count < 1) continue;
        const auto plate = Plate(count);
        if (!plate) {
            std::fprintf(stderr, "korvath_hole_benchmark: the plate of %d holes cannot be built: %s\n", count,
                         plate.error().message.c_str());
            result = 1;
            continue;
        }
        hoststandin::HostController host;
        auto document = host.OpenPartFromShape(*plate);
        if (!document) {
            result = 1;
            continue;
        }
        CComQIPtr<IPartDoc> part(document->p);
        CComPtr<IBody2> hostBody;
        part->GetBody(&hostBody);
        MOD_BODY work = MOD_BODY(hostBody.p).copy();

        // The comparison of the part with its copy, face by face.
        const auto compareStart = std::chrono::steady_clock::now();
        SetBodyDiffControls(1e-6, 1e-6, 0, 0, 0, 0, 0, -1.0);
        BodyDiffResult difference;
        CompareBodies(hostBody, work.data(), difference);
        const double compare = Seconds(compareStart);
        const int same = difference.sameCount;
        afr_free_body_diff(difference);

        const auto start = std::chrono::steady_clock::now();
        AFRList<FRHoleFeature*> features;
        AFRList<FRHoleLayer*> layers;
        AFRList<FRHoleChain*> chains;
        FRHoleRecognizeFeatures(work.data(), features, FRHoleRecognizerControls());
        const double featuresTime = Seconds(start);
        auto lap = std::chrono::steady_clock::now();
        FRHoleChainFeatures(features, layers, FRHoleChainerControls());
        for (int i = 0; i < layers.num_entry(); ++i) chains.add(layers[i]->GetChains());
        const double chainTime = Seconds(lap);
        lap = std::chrono::steady_clock::now();
        void* handle = nullptr;
        const double none[3] = {0, 0, 0};
        const int found = afr_extract_compholes(chains, none, handle, templates);
        const double matchTime = Seconds(lap);
        lap = std::chrono::steady_clock::now();
        FRHoleChainGenerateProfiles(chains);
        const double solidsTime = Seconds(lap);
        const double recognise = Seconds(start);

        // The hole stage fills chain after chain in the body it recognised them on: the time of
        // one such call, over the first ten.
        MOD_BODY single = MOD_BODY(hostBody.p).copy();
        AFRList<FRHoleFeature*> singleFeatures;
        AFRList<FRHoleLayer*> singleLayers;
        AFRList<FRHoleChain*> singleChains;
        FRHoleRecognizeFeatures(single.data(), singleFeatures, FRHoleRecognizerControls());
        FRHoleChainFeatures(singleFeatures, singleLayers, FRHoleChainerControls());
        for (int i = 0; i < singleLayers.num_entry(); ++i) singleChains.add(singleLayers[i]->GetChains());
        FRHoleChainGenerateProfiles(singleChains);
        const int tried = std::min(10, singleChains.num_entry());
        const auto singleStart = std::chrono::steady_clock::now();
        for (int i = 0; i < tried; ++i) {
            AFRList<FRHoleChain*> one;
            one.push(singleChains[i]);
            if (!FRHoleSuppressFeatures(single.data(), one, FRHoleSuppressorControls()).ok()) result = 1;
        }
        const double perChain = tried > 0 ? Seconds(singleStart) / tried : 0.0;
        FRHoleDeleteChains(singleChains);
        FRHoleDeleteLayers(singleLayers);
        FRHoleDeleteFeatures(singleFeatures);

        const auto suppressStart = std::chrono::steady_clock::now();
        const FROutcome suppressed = FRHoleSuppressFeatures(work.data(), layers, FRHoleSuppressorControls());
        const double suppress = Seconds(suppressStart);
        if (found != count || !suppressed.ok()) result = 1;

        const double nlogn = count * std::log2(std::max(2, count));
        std::printf("%8d %8d %10.3f %8.3f %8.3f %9.3f %11.3f %11.3f %15.1f %7d %10.3f %6d %12.4f\n", count, found,
                    featuresTime, chainTime, matchTime, solidsTime, recognise, suppress, 1e6 * recognise / nlogn,
                    work.num_faces(), compare, same, perChain);
        std::fflush(stdout);
        afr_delete_compholes(handle);
        FRHoleDeleteChains(chains);
        FRHoleDeleteLayers(layers);
        FRHoleDeleteFeatures(features);
    }
    afr_delete_comphole_templates(templates);
    return result;
}
