// CInteractiveFeature: the variable-radius branch of the interactive fillet. Each suppressed
// edge of the fillet is sampled (three radii, the direction they run, their end positions and
// the sharp edge); the samples must rise or fall steadily along each edge and agree where two
// edges meet, and then make one variable-radius fillet.
#include "recognition/interactive/CInteractiveFeature.h"

#include "core/CKVFeatureControls.h"
#include "core/CKVKorvathModelDocOperationControls.h"
#include "core/CResourceSwitch.h"
#include "features/CVRFilletEdgeData.h"
#include "features/CflFilletFeatureVR.h"
#include "geometry/FRConstants.h"
#include "platform/engine/CflChain.h"
#include "platform/engine/CflFeature.h"
#include "platform/engine/CflGeom.h"
#include "platform/engine/FROutcome.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/windows/MessageBox.h"

#include <cmath>
#include <memory>

namespace {

// Turns the engine's fillet chains into one variable-radius fillet feature. BuildVariableFillet
// drives the work: it refuses chains with a mitre triangle, has GetVariableFilletSamples turn edge
// features into CVRFilletEdgeData records, lets CheckVariableFilletContinuity compare the records
// of touching edges, and gives the list to a new CflFilletFeatureVR. The records are raw pointers
// shared by these steps through one list, so each refusal after sampling has begun must free them.
// While a feature is being edited, the user must also agree to a mix of chains with and without
// variable edges.
constexpr int kFilletCode = KVFeatureFillet;
constexpr int kMixedChainsQuestion = 32993;
constexpr int kCaptionProduct = 26000;

// A null feature or one without geometry gives 0, so callers can compare the kind without a null
// test of their own.
int GeometryKind(const CflFeature* feature) {
    const CflGeom* geometry = feature != nullptr ? feature->GetGeom() : nullptr;
    return geometry != nullptr ? geometry->GetGeomType() : 0;
}

bool Near(double a, double b) { return std::fabs(a - b) < FR_RESABS; }

// The cast gives delete the real record type, which it needs to run the destructor. Clearing the
// list afterwards leaves no dangling pointers in it.
void DeleteRecords(AFR_Lin_List& records) {
    for (int i = 0; i < records.num_entry(); ++i) delete static_cast<CVRFilletEdgeData*>(records[i]);
    records.clear();
}

bool EditingFeature() {
    return CKVFeatureControls::GetInstance()->GetOperationControls()->IsDoingEditFeature() == 1;
}

}  // namespace

// One variable edge anywhere in the given chains is enough for 1. To learn about a single chain,
// pass a list holding just that chain, as BuildVariableFillet does.
int CInteractiveFeature::HasVariableRadiusFillet(const AFRList<CflChain*>& chains) {
    for (int c = 0; c < chains.num_entry(); ++c) {
        if (chains[c] == nullptr) continue;
        const AFRList<CflLeafChain*> leaves = chains[c]->GetLeafChains();
        for (int l = 0; l < leaves.num_entry(); ++l) {
            if (leaves[l] == nullptr) continue;
            const AFRList<CflFeature*> features = leaves[l]->GetFeatures();
            for (int i = 0; i < features.num_entry(); ++i)
                if (features[i] != nullptr && features[i]->GetTopolType() == CFL_EDGE_TOPOLOGY &&
                    GeometryKind(features[i]) == CFL_VARIABLE_EDGE_FILLET)
                    return 1;
        }
    }
    return 0;
}

// The test needs at least two chains and two features in total. Two chains of one feature each are
// searched, while a single chain of five features gives 0 at once.
int CInteractiveFeature::HasMitreTriangleInChains(const AFRList<CflChain*>& chains) {
    if (chains.num_entry() <= 1) return 0;
    int count = 0;
    for (int c = 0; c < chains.num_entry(); ++c)
        if (chains[c] != nullptr) count += chains[c]->GetFeatures().num_entry();
    if (count <= 1) return 0;
    for (int c = 0; c < chains.num_entry(); ++c) {
        if (chains[c] == nullptr) continue;
        const AFRList<CflFeature*> features = chains[c]->GetFeatures();
        for (int i = 0; i < features.num_entry(); ++i)
            if (HasMitreTriangle(features[i]) == 1) return 1;
    }
    return 0;
}

// Appends a record for each edge feature it accepts, across all chains and leaves. A refusal stops
// at once and leaves the records made so far in the list, so the caller must free them whatever
// the result. The connected argument decides whether an edge feature without a sharp edge is
// skipped or refused.
int CInteractiveFeature::GetVariableFilletSamples(const AFRList<CflChain*>& chains, AFR_Lin_List& records,
                                                  unsigned char& flag, int& vertexOrConstant, int connected) {
    for (int c = 0; c < chains.num_entry(); ++c) {
        if (chains[c] == nullptr) continue;
        const AFRList<CflLeafChain*> leaves = chains[c]->GetLeafChains();
        for (int l = 0; l < leaves.num_entry(); ++l) {
            flag = 0;
            const AFRList<CflFeature*> features =
                leaves[l] != nullptr ? leaves[l]->GetFeatures() : AFRList<CflFeature*>();
            for (int i = 0; i < features.num_entry(); ++i) {
                const CflFeature* feature = features[i];
                if (feature == nullptr) continue;
                // Held by a unique_ptr so that the many early returns and continues below free the
                // unfinished record.
                auto record = std::make_unique<CVRFilletEdgeData>();
                // This comes before the topology test, so an unsuppressed vertex feature also ends
                // the sampling.
                if (feature->IsSuppressed() == 0)
                    return ReportRecognitionError(kFilletCode, KeyOutcome("KV_SUPPRESSION_ERROR"));
                // A vertex feature only raises this mark; the next line skips it, and it gets no
                // record.
                if (feature->GetTopolType() == CFL_VERTEX_TOPOLOGY) vertexOrConstant = 1;
                if (feature->GetTopolType() != CFL_EDGE_TOPOLOGY) continue;
                const int kind = GeometryKind(feature);
                if (kind == CFL_VARIABLE_EDGE_FILLET) {
                    const auto* variable = static_cast<const CflVariableEdgeFillet*>(feature->GetGeom());
                    // Three radius samples and the positions of the first and last are read
                    // whatever the count; fewer than three are no variable fillet to rebuild.
                    if (variable->GetNumSamples() < 3)
                        return ReportRecognitionError(kFilletCode, KeyOutcome("KV_UNKNOWN_ERROR"));
                    record->m_bVariable = 1;
                    const double* radii = variable->GetRadiusSamples();
                    // The sign of a radius is dropped, so samples -2, -3, -4 are stored as 2, 3, 4
                    // and can be compared with those of other edges.
                    for (int s = 0; s < 3; ++s) record->m_Radii[s] = std::fabs(radii[s]);
                    const CflSample* positions = variable->GetPositionSamples();
                    record->m_StartPoint = FRPosition(positions[0][0], positions[0][1], positions[0][2]);
                    record->m_EndPoint = FRPosition(positions[2][0], positions[2][1], positions[2][2]);
                    // Unlike the other refusals in this loop, this one returns 0 without reporting
                    // an error.
                    if (record->IsMonotonic() == 0) return 0;
                    const FRUnitVector direction = variable->GetDirection();
                    record->m_Direction[0] = direction.x();
                    record->m_Direction[1] = direction.y();
                    record->m_Direction[2] = direction.z();
                } else if (kind == CFL_CONST_EDGE_FILLET) {
                    const auto* constant = static_cast<const CflConstEdgeFillet*>(feature->GetGeom());
                    const double radius = std::fabs(constant->GetRadius());
                    record->m_bVariable = 0;
                    // A constant radius is stored as three equal samples, so the continuity check
                    // can treat both kinds alike: a constant 4 agrees with a neighbour running 2,
                    // 3, 4.
                    record->m_Radii[0] = record->m_Radii[1] = record->m_Radii[2] = radius;
                    vertexOrConstant = 1;
                }
                const CflTreeData* tree = feature->GetTreeData();
                if (tree == nullptr) return ReportRecognitionError(kFilletCode, KeyOutcome("KV_UNKNOWN_ERROR"));
                const AFRList<IEdge*> edges = tree->GetEdgeList();
                if (edges.num_entry() == 0) {
                    // For connected chains an edge feature without a sharp edge is left out and
                    // its record freed; otherwise the whole request fails.
                    if (connected != 0) continue;
                    return ReportRecognitionError(kFilletCode, KeyOutcome("KV_UNKNOWN_ERROR"));
                }
                if (edges[0] == nullptr) return ReportRecognitionError(kFilletCode, KeyOutcome("KV_UNKNOWN_ERROR"));
                record->m_Edge = MOD_EDGE(edges[0]);
                const AFRList<CflEdgeFeature*> edgeFeatures = tree->GetEdgeFeatures();
                if (edgeFeatures.num_entry() == 0)
                    return ReportRecognitionError(kFilletCode, KeyOutcome("KV_UNKNOWN_ERROR"));
                // Each non-null edge feature overwrites the point, so the last one's point is
                // kept.
                for (int e = 0; e < edgeFeatures.num_entry(); ++e)
                    if (edgeFeatures[e] != nullptr) record->m_SamplePoint = edgeFeatures[e]->GetPoint();
                record->SetLinearFlag();
                // Ownership passes to the list here; from now on DeleteRecords is what frees the
                // record.
                records.push(record.release());
            }
        }
    }
    return 1;
}

// Compares each pair of records once. Edges that touch must share an outer radius within
// FR_RESABS; the middle sample takes no part. Touching edges with 2, 3, 4 and 4, 5, 6 agree on 4,
// while 2, 3, 4 beside 5, 6, 7 gives 0. Edges that do not touch are not compared, and adjoining
// becomes 1 as soon as one pair touches.
int CInteractiveFeature::CheckVariableFilletContinuity(const AFR_Lin_List& records, int& adjoining) {
    adjoining = 0;
    if (records.num_entry() == 1) return 1;
    for (int i = 0; i < records.num_entry(); ++i) {
        const auto* first = static_cast<const CVRFilletEdgeData*>(records[i]);
        if (first == nullptr || first->m_Edge.isNULL()) continue;
        for (int j = i + 1; j < records.num_entry(); ++j) {
            const auto* second = static_cast<const CVRFilletEdgeData*>(records[j]);
            if (second == nullptr || second->m_Edge.isNULL()) continue;
            bool touching = false;
            // Both ends of one edge are tried against both ends of the other, because two
            // neighbouring edges may run in opposite directions.
            for (const FRPosition& p : {first->m_Edge.start_pos(), first->m_Edge.end_pos()})
                for (const FRPosition& q : {second->m_Edge.start_pos(), second->m_Edge.end_pos()})
                    if (p == q) touching = true;
            if (!touching) continue;
            adjoining = 1;
            bool common = false;
            for (const double r : {first->m_Radii[0], first->m_Radii[2]})
                for (const double s : {second->m_Radii[0], second->m_Radii[2]})
                    if (Near(r, s)) common = true;
            if (!common) return 0;
        }
    }
    return 1;
}

// Returns a new feature that the caller must take over, or null on a refusal. m_iType changes only
// on success. The records are not freed here after success, as they have gone to the feature's
// constructor.
KVFeature* CInteractiveFeature::BuildVariableFillet(const AFRList<CflChain*>& chains, int connected) {
    // Each chain is tested in a list of its own, since a test of all chains together would hide
    // one without a variable edge. The first such chain settles the answer and ends the loop.
    bool mixed = false;
    if (EditingFeature() && chains.num_entry() > 1) {
        for (int c = 0; c < chains.num_entry() && !mixed; ++c) {
            AFRList<CflChain*> one;
            one.push(chains[c]);
            mixed = HasVariableRadiusFillet(one) == 0;
        }
    }
    if (HasMitreTriangleInChains(chains) == 1) {
        ReportRecognitionError(kFilletCode, KeyOutcome("KV_UNKNOWN_ERROR"));
        return nullptr;
    }
    AFR_Lin_List records;
    unsigned char flag = 0;
    int vertexOrConstant = 0;
    if (GetVariableFilletSamples(chains, records, flag, vertexOrConstant, connected) == 0) {
        DeleteRecords(records);
        return nullptr;
    }
    int adjoining = 0;
    if (CheckVariableFilletContinuity(records, adjoining) == 0) {
        DeleteRecords(records);
        return nullptr;
    }
    // Asked only after sampling and continuity have passed, so the user is not questioned about a
    // fillet that would be refused anyway.
    if (EditingFeature() && mixed) {
        CString caption;
        CString text;
        int answer = IDNO;
        {
            // The block keeps the resource switch alive just for loading the two strings and
            // showing the box.
            CResourceSwitch resources;
            caption.LoadString(kCaptionProduct);
            text.LoadString(kMixedChainsQuestion);
            answer = MessageBoxW(nullptr, text.GetString(), caption.GetString(), MB_YESNO | MB_TASKMODAL);
        }
        if (answer != IDYES) {
            DeleteRecords(records);
            return nullptr;
        }
    }
    auto* fillet = new CflFilletFeatureVR(records, static_cast<char>(flag), adjoining);
    fillet->SetMixedRadiusFlag(vertexOrConstant);
    fillet->SetInteractiveMark(1);
    m_iType = KVFeatureVariableFillet;
    return fillet;
}
