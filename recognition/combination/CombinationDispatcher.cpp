// The one entry through which the parallel feature tree merges recognised extrudes (coplanar,
// else stacked) and revolves into one feature.
#include "recognition/combination/ExtrudeCombination.h"
#include "recognition/combination/detail/ExtrudeRecords.h"

#include "recognition/combination/CombinedFeatureData.h"

#include <memory>

using namespace combinationdetail;

int CombineExtrudeOrRevolveFeatures(KVFeature* seed, CObList& members, int& stackFlag, double& stackSpan,
                                    MOD_FACE& profileFace, MOD_BODY& profileSheet, int& coplanarDone,
                                    CCombinedCoplanarExtrFeatData*& data, KVFeature*& resultSeed) {
    resultSeed = seed;
    coplanarDone = 0;
    data = nullptr;
    if (seed == nullptr || !IsRecognisedFeatureObject(seed)) return 0;
    const int type = seed->GetType();
    if (type == KVFeatureBossRevolve || type == KVFeatureCutRevolve)
        return CombineRevolveFeatures(seed, members, profileFace, profileSheet) != 0 ? 1 : 0;
    if (!IsExtrudeType(type)) return 0;

    MODENT_LIST faces;
    int* rawCodes = nullptr;
    int count = 0;
    int accepted = ClassifyExtrudeStartPlanes(seed, members, faces, rawCodes, count);
    const std::unique_ptr<int[]> codes(rawCodes);
    const int consistent = AreStartPlaneCodesConsistent(count, codes.get());
    if (accepted == 0 && consistent == 1) accepted = CollectProfileFacesInStartPlane(seed, members, faces, codes.get());
    if (accepted == 1 && consistent == 1) {
        // Profiles in the seed's plane that cannot form one sketch are refused outright: no
        // stack is looked for among them.
        if (ValidateCombinedProfileFaces(seed, members, faces) == 0) return 0;
        if (MergeCoplanarExtrudes(seed, members, data, codes.get()) == 0) return 0;
        coplanarDone = 1;
        return 1;
    }
    return CombineStackedExtrudes(seed, members, stackFlag, stackSpan, resultSeed) != 0 ? 1 : 0;
}
