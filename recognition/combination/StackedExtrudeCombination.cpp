// Extrudes lying one behind the other along the seed's axis: the lowest of them along the axis
// becomes the seed, and the stack's length and whether it begins or ends at that seed's start
// face describe the one extrude that replaces them.
#include "recognition/combination/ExtrudeCombination.h"
#include "recognition/combination/detail/ExtrudeRecords.h"

#include "features/CFeature.h"
#include "platform/modeler/MOD_EDGE.h"
#include "recognition/combination/CombinedFeatureData.h"
#include "recognition/interactive/CInteractiveFeature.h"

#include <algorithm>
#include <limits>
#include <vector>

using namespace combinationdetail;

namespace {

/// The extent of the body along the axis (positions measured from root along direction). An
/// extrude's far ends are planar caps square to its axis, whose edges reach them, so the ends
/// of the body's edges give its extent exactly.
bool ExtentAlongAxis(const MOD_BODY& body, const FRPosition& root, const FRUnitVector& direction, double& low,
                     double& high) {
    if (body.isNULL()) return false;
    MODENT_LIST edges;
    body.all_edges(edges);
    low = std::numeric_limits<double>::max();
    high = -std::numeric_limits<double>::max();
    for (int i = 0; i < edges.num_ents(); ++i) {
        const MOD_EDGE edge(static_cast<IUnknown*>(edges[i]));
        for (const FRPosition& p : {edge.start_pos(), edge.end_pos()}) {
            const double x = (p - root) % FRVector(direction);
            low = std::min(low, x);
            high = std::max(high, x);
        }
    }
    return low <= high;
}

bool IsStackableSeed(KVFeature* feature) {
    if (dynamic_cast<CInteractiveFeature*>(feature) != nullptr) return true;
    return dynamic_cast<CFeature*>(feature) != nullptr && IsExtrudeType(feature->GetType());
}

/// Two positions per feature, seed (or new seed) first: its low and high end along the axis.
bool CollectExtents(KVFeature* first, CObList& others, const FRPosition& root, const FRUnitVector& direction,
                    std::vector<double>& extents) {
    std::vector<KVFeature*> features{first};
    for (POSITION position = others.GetHeadPosition(); position != nullptr;)
        features.push_back(static_cast<KVFeature*>(others.GetNext(position)));
    for (KVFeature* feature : features) {
        if (!IsRecognisedFeatureObject(feature)) return false;
        MOD_BODY solid;
        double low = 0.0;
        double high = 0.0;
        if (feature->GetFeatureSolid(solid) == 0 || !ExtentAlongAxis(solid, root, direction, low, high)) return false;
        extents.push_back(low);
        extents.push_back(high);
    }
    return true;
}

}  // namespace

int AreStartFacesCoplanar(KVFeature* seed, CObList& members) {
    if (seed == nullptr || members.IsEmpty()) return 0;
    MODENT_LIST seedFaces;
    if (GetExtrudeStartFaces(seed, seedFaces) == 0 || seedFaces.num_ents() == 0 || seedFaces[0] == nullptr) return 0;
    for (POSITION position = members.GetHeadPosition(); position != nullptr;) {
        MODENT_LIST faces;
        auto* member = static_cast<KVFeature*>(members.GetNext(position));
        if (GetExtrudeStartFaces(member, faces) == 0 || faces.num_ents() == 0 || faces[0] == nullptr) return 0;
        if (AreFacesCoplanar(MOD_FACE(seedFaces[0]), MOD_FACE(faces[0])) == 0) return 0;
    }
    return 1;
}

int OrderStackedExtrudes(KVFeature* seed, CObList& members, KVFeature*& newSeed, CObList& ordered) {
    if (!IsStackableSeed(seed)) return 0;
    FRPosition root;
    FRUnitVector normal;
    if (seed->GetSketchPlane(root, normal) == 0) return 0;
    MOD_FACE start;
    if (dynamic_cast<CFeature*>(seed) != nullptr && (seed->GetStartFace(start) == 0 || start.isNULL())) return 0;
    std::vector<double> extents;
    if (!CollectExtents(seed, members, root, normal, extents)) return 0;
    std::size_t lowest = 0;
    for (std::size_t i = 1; i < extents.size(); ++i)
        if (extents[i] < extents[lowest]) lowest = i;
    for (POSITION position = members.GetHeadPosition(); position != nullptr;) ordered.AddTail(members.GetNext(position));
    newSeed = seed;
    const std::size_t k = lowest / 2;
    if (k != 0) {
        const POSITION at = ordered.FindIndex(static_cast<INT_PTR>(k - 1));
        newSeed = static_cast<KVFeature*>(ordered.GetAt(at));
        ordered.RemoveAt(at);
        ordered.AddTail(seed);
    }
    return 1;
}

int CombineStackedExtrudes(KVFeature* seed, CObList& members, int& stackFlag, double& stackSpan,
                           KVFeature*& resultSeed) {
    if (AreStartFacesCoplanar(seed, members) == 1) return 0;
    CObList ordered;
    KVFeature* newSeed = nullptr;
    if (OrderStackedExtrudes(seed, members, newSeed, ordered) == 0) ordered.RemoveAll();
    resultSeed = newSeed;
    if (ordered.IsEmpty() || !IsStackableSeed(newSeed)) return 0;
    FRPosition root;
    FRUnitVector normal;
    MOD_FACE start;
    if (newSeed->GetSketchPlane(root, normal) == 0 || newSeed->GetStartFace(start) == 0 || start.isNULL()) return 0;
    const double reference = (start.get_closest_point(root) - root) % FRVector(normal);
    std::vector<double> extents;
    if (!CollectExtents(newSeed, ordered, root, normal, extents)) return 0;
    double low = extents[0];
    double high = extents[0];
    for (std::size_t i = 1; i < extents.size(); ++i) {
        low = std::min(low, extents[i]);
        high = std::max(high, extents[i]);
    }
    const double d1 = std::fabs(low - reference);
    const double d2 = std::fabs(high - reference);
    stackFlag = d1 >= 1e-6 && d2 >= 1e-6 ? 1 : 0;
    stackSpan = high - low;
    return 1;
}
