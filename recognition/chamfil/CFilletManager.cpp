// CFilletManager: the engine calls of the chamfer and fillet stage, the chains it drops before
// suppression, the feature objects made from the chains, and the creation pass.
#include "recognition/chamfil/CFilletManager.h"

#include "core/KVAPP.h"
#include "core/KVProgressHook.h"
#include "core/KVStartupGlobals.h"
#include "document/KVDocument.h"
#include "document/KVUnmadeFeatures.h"
#include "features/CVRFilletEdgeData.h"
#include "features/ChamfilEdgePoint.h"
#include "features/KVFeature.h"
#include "geometry/FRConstants.h"
#include "modeler/PartLinks.h"
#include "platform/engine/CflEngine.h"
#include "platform/engine/CflGeom.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/automatic/detail/DocumentAccess.h"
#include "recognition/chamfil/CExtendedChamfilData.h"
#include "recognition/interactive/CInteractiveFeature.h"

#include <vector>

using namespace automaticdetail;

namespace {

// Finds the chamfers and fillets of a working body, groups them into chains, takes the chains out
// of the body and turns them into entries of the document's common feature list. The calls build
// on each other: SetBody, Recognize, ChainFeatures, Suppress, ConstructChamfilObjects, with
// m_Features and m_Chains carrying the engine objects between them. Chains refused before
// suppression move to m_DroppedChains and stay owned until DeleteEngineLists. CreateInModeller
// needs none of the engine objects: it works from the saved list position and the stage tags of
// the entries.
constexpr const char* kRecordAttribute = "Korvax";

// Record keys are unique for the whole process: a key left on an engine feature from an
// earlier run never names a record of a later one.
std::int64_t g_nextRecordKey = 1;

// Gives 0 for a null feature and for one without geometry. The casts of GetGeom() to a concrete
// class further down stand behind a test of this kind, which is what makes them valid.
int GeometryKind(const CflFeature* feature) {
    const CflGeom* geometry = feature != nullptr ? feature->GetGeom() : nullptr;
    return geometry != nullptr ? geometry->GetGeomType() : 0;
}

// Asks where the feature lies, not what shape it has: true does not promise that GetGeom() is
// non-null or of a certain class.
bool HasEdgeGeometry(const CflFeature* feature) {
    return feature != nullptr && feature->GetTopolType() == CFL_EDGE_TOPOLOGY;
}

bool IsVariableLeaf(const CflLeafChain* leaf) { return leaf != nullptr && leaf->GetLeafType() == CFL_LEAF_VARIABLE_RADIUS; }

/// The radius sample at one of the five even steps along the edge, from whatever number of
/// samples the engine took.
double SampleAt(const double* samples, int count, int step) {
    if (count <= 0) return 0.0;
    if (count == 5) return samples[step];
    // Integer division takes the sample at or just below the even step, and step 4 lands on the
    // last sample. Nine samples give indices 0, 2, 4, 6, 8; three give 0, 0, 1, 1, 2.
    return samples[(count - 1) * step / 4];
}

// Follows the index rule of SampleAt, so that a radius and a position read at the same step belong
// together when both arrays have the same length.
CflSample PositionAt(const CflSample* samples, int count, int step) {
    if (count <= 0) return {};
    if (count == 5) return samples[step];
    return samples[(count - 1) * step / 4];
}

// The lists hold untyped pointers, so the caller must pick the delete helper that matches what was
// pushed; a wrong cast here would delete an object as another type.
void DeletePositions(AFR_Lin_List& points) {
    for (int i = 0; i < points.num_entry(); ++i) delete static_cast<FRPosition*>(points[i]);
    points.clear();
}

void DeleteEdgePoints(AFR_Lin_List& points) {
    for (int i = 0; i < points.num_entry(); ++i) delete static_cast<ChamfilEdgePoint*>(points[i]);
    points.clear();
}

void DeleteVariableRecords(AFR_Lin_List& records) {
    for (int i = 0; i < records.num_entry(); ++i) delete static_cast<CVRFilletEdgeData*>(records[i]);
    records.clear();
}

// Frees the inner lists but not the points in them: CollectFilletLeafData puts the same point into
// the flat list too, and DeleteEdgePoints frees it from there. Deleting it here as well would free
// it twice.
void DeleteLists(AFR_Lin_List& lists) {
    for (int i = 0; i < lists.num_entry(); ++i) delete static_cast<AFR_Lin_List*>(lists[i]);
    lists.clear();
}

ChamfilEdgePoint* NewEdgePoint(const CflEdgeFeature* edge) { return NewChamfilEdgePoint(*edge); }

/// The angle across the edge the two faces share (as MOD_COEDGE::edge_mid_convexity gives
/// it); value stays when they share none.
void CommonEdgeConvexity(const MOD_FACE& first, const MOD_FACE& second, double& value) {
    const MOD_COEDGE coedge = first.find_common_coedge(second);
    if (coedge.isNULL()) return;
    double angle = 0.0;
    coedge.edge_mid_convexity(angle);
    value = angle;
}

// Both ends are open, so a value exactly one tolerance away from the target does not match.
bool StrictlyWithin(double value, double target, double tolerance) {
    return target - tolerance < value && value < target + tolerance;
}

}  // namespace

// The caller owns the new point. Once it has been pushed into a list, it is freed through
// DeleteEdgePoints unless the manager has taken the feature.
ChamfilEdgePoint* NewChamfilEdgePoint(const CflEdgeFeature& edge) {
    auto* point = new ChamfilEdgePoint;
    point->m_Point = edge.GetPoint();
    // The limit is widened by FR_RESABS so that an edge of exactly the limit length still counts
    // as short despite rounding.
    point->m_bShortEdge = edge.GetLength() < kChamfilShortEdgeLength + FR_RESABS ? 1 : 0;
    return point;
}

CFilletManager::CFilletManager(KVDocument* document) : m_pDocument(document) {}

CFilletManager::CFilletManager() = default;

// Releases what a run has left behind, so a manager may be destroyed at any stage of the work.
CFilletManager::~CFilletManager() {
    DeleteRecords();
    DeleteEngineLists();
}

// Has to come before SetBody, which reads the flag; a later change does not affect a body already
// set. The value 1 asks for a copy, other values do not.
int CFilletManager::SetCopyBodyFlag(int flag) {
    m_bCopyBody = flag;
    return 1;
}

int CFilletManager::SetStageFlag(int flag) {
    m_bStageFlag = flag;
    return 1;
}

// Suppress modifies the working body, so the copy keeps the caller's body out of that; with the
// flag at another value the given body is stored as it is. A null body is refused and the earlier
// one stays, whereas a failed copy gives 0 and leaves the working body null.
int CFilletManager::SetBody(const MOD_BODY& body) {
    if (body.isNULL()) return 0;
    m_WorkingBody = m_bCopyBody == 1 ? body.copy() : body;
    return m_WorkingBody.notNULL() ? 1 : 0;
}

// Hands out the working body in its present state: before Suppress it still has its chamfers and
// fillets, and after ReInitFilletManager it is null, with 1 returned in both cases.
int CFilletManager::GetSuppressedBody(MOD_BODY& body) {
    body = m_WorkingBody;
    return 1;
}

int CFilletManager::GetChamfilCount(int&) { return 1; }

// Taking the array by reference with its size lets the compiler refuse a buffer of another length.
int CFilletManager::GetCounts(int (&counts)[kChamFilCountSize]) const {
    for (int i = 0; i < kChamFilCountSize; ++i) counts[i] = m_Counts[i];
    return 1;
}

// Adds to four neighbouring counters from the offset on: chamfers, fillets in total, constant
// fillets, variable fillets. A vertex blend counts in the total alone, so two edge chamfers, one
// constant fillet and one vertex blend add 2, 2, 1 and 0. The counters are added to and not set,
// which lets Suppress sum over its chains and makes the reset in Recognize necessary.
void CFilletManager::CountFeatures(const AFRList<CflFeature*>& features, int offset, bool suppressedOnly) {
    for (int i = 0; i < features.num_entry(); ++i) {
        CflFeature* feature = features[i];
        if (feature == nullptr || (suppressedOnly && feature->IsSuppressed() == 0)) continue;
        switch (GeometryKind(feature)) {
        case CFL_EDGE_CHAMFER:
        case CFL_VERTEX_CHAMFER:
            ++m_Counts[offset + 0];
            break;
        case CFL_CONST_EDGE_FILLET:
            ++m_Counts[offset + 1];
            ++m_Counts[offset + 2];
            break;
        case CFL_VARIABLE_EDGE_FILLET:
            ++m_Counts[offset + 1];
            ++m_Counts[offset + 3];
            break;
        case CFL_VERTEX_BLEND:
            ++m_Counts[offset + 1];
            break;
        default:
            break;
        }
    }
}

// Expects m_Features to be empty, as ReInitFilletManager and DeleteEngineLists leave it: the new
// features are appended and the whole list is then counted. The result is 0 for a null working
// body and also when nothing was found.
int CFilletManager::Recognize() {
    if (m_WorkingBody.isNULL()) return 0;
    CflChamferControls chamfer;
    // Angles are handed over in radians: 6 degrees becomes about 0.105, and 89.9999 degrees stays
    // just below PI / 2.
    chamfer.SetMinEdgeAngle(6.0 * PI / 180.0);
    chamfer.SetMaxEdgeAngle(89.9999 * PI / 180.0);
    chamfer.SetMaxWidth(20000.0);
    chamfer.SetWidthRatio(1.05);
    chamfer.SetMaxAngle(PI - 0.75);
    chamfer.SetMaxCurvature(0.01);
    CflFilletControls fillet;
    // A fillet standing alone is held to a tighter limit, about 104 degrees, than one in a chain,
    // about 174 degrees.
    fillet.SetMaxAngleIsolated(PI / 2.0 + 0.25);
    fillet.SetMaxAngleChain(PI - 0.1);
    fillet.SetDiffCurvature(0.001);
    fillet.SetMinCurvature(0.001);
    fillet.SetFilletTol(0.01);
    // Where the engine takes three samples, steps 0, 2 and 4 of SampleAt fall on samples 0, 1 and
    // 2, which is enough for the start, middle and end radii that the code below relies on.
    fillet.SetNumSamples(3);
    fillet.SetNumCurvatureSamples(3);

    for (int& count : m_Counts) count = 0;
    AFRList<CflFeature*> found;
    CflRecognizeFilletsAndChamfers(m_WorkingBody.data(), found, &fillet, &chamfer);
    for (int i = 0; i < found.num_entry(); ++i)
        if (found[i] != nullptr) m_Features.add(found[i]);
    CountFeatures(m_Features, kChamfersRecognized, false);
    return m_Features.num_entry() > 0 ? 1 : 0;
}

// Groups the features into chains and then gives the chained features a record that ties the
// engine's face to a face of the document's tree body. Feature objects are later given these tree
// faces, so this has to run before the collecting methods ask for them.
int CFilletManager::ChainFeatures() {
    if (m_Features.num_entry() > 0) CflChainChamfils(m_Features, m_Chains, nullptr);
    m_Counts[kChamFilChains] = m_Chains.num_entry();

    // A manager without its own document works on the active one. If there is none either, the
    // records are still made, but without a face.
    KVDocument* document = m_pDocument != nullptr ? m_pDocument : GetActiveKVDocument();
    MOD_BODY treeBody;
    if (document != nullptr) TreeBody(*document, treeBody);
    MODENT_LIST treeFaces;
    if (treeBody.notNULL()) treeBody.all_faces(treeFaces);
    for (int c = 0; c < m_Chains.num_entry(); ++c) {
        const AFRList<CflFeature*> features = m_Chains[c]->GetFeatures();
        for (int i = 0; i < features.num_entry(); ++i) {
            CflFeature* feature = features[i];
            if (feature == nullptr) continue;
            auto record = std::make_unique<CExtendedChamfilData>();
            // The engine's face and the tree body's faces belong to different bodies and cannot be
            // compared directly. Both are traced to the part face they are linked to, and the
            // first tree face with the same part face is taken.
            const MOD_FACE partFace = GetPartLinkFace(feature->GetFeatureData()->GetFace());
            if (partFace.notNULL()) {
                for (int f = 0; f < treeFaces.num_ents(); ++f) {
                    MOD_FACE candidate(treeFaces[f]);
                    if (GetPartLinkFace(candidate) == partFace) {
                        record->SetFeatureFace(candidate);
                        break;
                    }
                }
            }
            const std::int64_t key = g_nextRecordKey++;
            // The engine feature carries just the number, while the record stays owned by
            // m_Records; FindRecord brings the two together again. A feature whose face found no
            // partner gets its record too, with a null face in it.
            feature->GetAttrib()->AddValue(kRecordAttribute, key);
            m_Records[key] = std::move(record);
        }
    }
    return 1;
}

// The record stays owned by the map, so the pointer is good until DeleteRecords. Null comes back
// for a null feature, for one without a key and for a key that the map does not know.
CExtendedChamfilData* CFilletManager::FindRecord(CflFeature* feature) const {
    if (feature == nullptr) return nullptr;
    std::int64_t key = 0;
    if (feature->GetAttrib()->GetValue(kRecordAttribute, key) == 0) return nullptr;
    const auto found = m_Records.find(key);
    return found != m_Records.end() ? found->second.get() : nullptr;
}

// A feature without a record, or with a record without a face, adds nothing. The face list can
// therefore be shorter than the list of points collected beside it and must not be matched to it
// by index.
void CFilletManager::AppendRecordFace(CflFeature* feature, MODENT_LIST& faces) const {
    const CExtendedChamfilData* record = FindRecord(feature);
    if (record == nullptr) return;
    MOD_FACE face;
    record->GetFeatureFace(face);
    if (face.notNULL()) faces.add(face);
}

// Expects five samples and judges the profile by its start, middle and end. Profiles that rise or
// fall through the middle are accepted, for example 0.001, 0.002, 0.003.
bool CFilletManager::IsRadiusProfileAccepted(const double* samples) {
    const double r0 = samples[0];
    const double r2 = samples[2];
    const double r4 = samples[4];
    // Two equal radii among the three mean a constant stretch or a profile that comes back to its
    // start, and both are refused.
    if (std::fabs(r0 - r2) < 1e-6 || std::fabs(r0 - r4) < 1e-6 || std::fabs(r2 - r4) < 1e-6) return false;
    // Refuses a peak in the middle, then a valley: 0.001, 0.003, 0.002 fails here because the end
    // lies more than 2e-4 below the middle, and 0.003, 0.001, 0.002 fails on the next line because
    // both ends lie above it.
    if (r0 < r2 + 2e-4 && r4 < r2 - 2e-4) return false;
    if (r0 >= r2 + 2e-4 && r4 > r2 + 2e-4) return false;
    return true;
}

// The chain is moved, not deleted, so that its engine objects are still released by
// DeleteEngineLists. Later chains move down by one, so a loop that drops chain c must look at
// index c again.
void CFilletManager::DropChain(int index) {
    CflChain* chain = m_Chains[index];
    m_Chains.remove(index);
    m_DroppedChains.push(chain);
    ++m_Counts[kDeletedChamFilChains];
}

// Takes out chains that the later steps cannot turn into features: those the engine marks as not
// rebuilt, fillets with an unsuitable radius profile, and a vertex chamfer standing alone. The
// chains are gathered first and dropped at the end, so that the indices hold during the scan.
void CFilletManager::RemoveUnsupportedChains() {
    std::vector<CflChain*> dropped;
    for (int c = 0; c < m_Chains.num_entry(); ++c) {
        CflChain* chain = m_Chains[c];
        if (chain == nullptr) continue;
        const int type = chain->GetFeatureType();
        if (type == CFL_CHAIN_NOT_REBUILT) {
            dropped.push_back(chain);
        } else if (type == CFL_CHAIN_FILLET) {
            const AFRList<CflLeafChain*> leaves = chain->GetLeafChains();
            bool drop = false;
            for (int l = 0; l < leaves.num_entry() && !drop; ++l) {
                if (!IsVariableLeaf(leaves[l])) continue;
                const AFRList<CflFeature*> features = leaves[l]->GetFeatures();
                for (int i = 0; i < features.num_entry(); ++i) {
                    CflFeature* feature = features[i];
                    if (!HasEdgeGeometry(feature) || GeometryKind(feature) != CFL_VARIABLE_EDGE_FILLET) continue;
                    const auto* variable = static_cast<const CflVariableEdgeFillet*>(feature->GetGeom());
                    const int count = variable->GetNumSamples();
                    const double* radii = variable->GetRadiusSamples();
                    const double samples[5] = {SampleAt(radii, count, 0), SampleAt(radii, count, 1),
                                               SampleAt(radii, count, 2), SampleAt(radii, count, 3),
                                               SampleAt(radii, count, 4)};
                    // Fewer than three samples cannot tell start, middle and end apart. One
                    // refused feature is enough to drop the whole chain, since a chain is
                    // suppressed and rebuilt as a unit.
                    if (count < 3 || !IsRadiusProfileAccepted(samples)) {
                        drop = true;
                        break;
                    }
                }
            }
            if (drop) dropped.push_back(chain);
        } else if (type == CFL_CHAIN_CHAMFER) {
            const AFRList<CflFeature*> features = chain->GetFeatures();
            // A vertex chamfer beside other features keeps its chain; the test below concerns a
            // chain of a single feature.
            if (features.num_entry() > 1) continue;
            for (int i = 0; i < features.num_entry(); ++i)
                if (GeometryKind(features[i]) == CFL_VERTEX_CHAMFER) {
                    dropped.push_back(chain);
                    break;
                }
        }
    }
    for (CflChain* chain : dropped) {
        // The position is looked up anew because earlier drops have shifted the list.
        int at = 0;
        if (m_Chains.find(chain, &at)) DropChain(at);
    }
}

// Reads the points that Suppress kept, since the blend faces themselves are gone when the entries
// are made. Features without a kept point are passed over.
std::vector<FRPosition> CFilletManager::BlendPoints(CflChain* chain) const {
    std::vector<FRPosition> points;
    const AFRList<CflFeature*> features = chain->GetFeatures();
    for (int i = 0; i < features.num_entry(); ++i) {
        const auto found = m_BlendPoints.find(features[i]);
        if (found != m_BlendPoints.end()) points.push_back(found->second);
    }
    return points;
}

// Finds the chains of an earlier run by place: the engine objects of that run need not exist any
// more, but a point that lay on one of its blend faces still lies on the same face when it is
// recognised again. One such point drops the chain.
void CFilletManager::RemoveExcludedChains() {
    if (m_Excluded.empty()) return;
    for (int c = 0; c < m_Chains.num_entry();) {
        bool excluded = false;
        const AFRList<CflFeature*> features = m_Chains[c] != nullptr ? m_Chains[c]->GetFeatures() : AFRList<CflFeature*>();
        for (int i = 0; i < features.num_entry() && !excluded; ++i) {
            if (features[i] == nullptr) continue;
            const MOD_FACE face = features[i]->GetFeatureData()->GetFace();
            if (face.isNULL()) continue;
            for (const FRPosition& point : m_Excluded)
                if (face.get_closest_point(point).distance(point) < FR_RESABS * 1e-3) {
                    excluded = true;
                    break;
                }
        }
        if (excluded) DropChain(c);
        else ++c;
    }
}

// Needs the m_Constructed list of the run that made the entries. The entries are compared by
// address and not read, so they may already be deleted. The points take effect at the next
// Suppress; DeleteEngineLists leaves them in place, whereas ReInitFilletManager discards them.
int CFilletManager::ExcludeChainsOf(const std::vector<KVFeature*>& entries) {
    for (KVFeature* entry : entries)
        for (const auto& [constructed, points] : m_Constructed)
            if (constructed == entry) m_Excluded.insert(m_Excluded.end(), points.begin(), points.end());
    return 1;
}

void CFilletManager::RemoveChainsWithoutFeatures() {
    // A chain that could give no feature object must stay in the body: once suppressed, its
    // volume would be lost.
    for (int c = 0; c < m_Chains.num_entry();) {
        CflChain* chain = m_Chains[c];
        const AFRList<CflLeafChain*> leaves = chain != nullptr ? chain->GetLeafChains() : AFRList<CflLeafChain*>();
        bool usable = leaves.num_entry() > 0;
        // A chain is usable here only if it gave leaves, so it is not null at this point. Fillet
        // chains pass on having a leaf, while chamfers go through a trial collection.
        if (usable && chain->GetFeatureType() == CFL_CHAIN_CHAMFER) {
            AFR_Lin_List points;
            double distance = -1.0;
            double angle = -1.0;
            FRPosition position;
            IEdge* edge = nullptr;
            MODENT_LIST faces;
            int type = 0;
            // This is the collector that ConstructChainObjects uses later, so a chamfer chain
            // without points is noticed while its volume is still in the body. Just the number of
            // points matters, and they are freed again below.
            CollectChamferData(leaves, points, distance, angle, position, edge, faces, type);
            usable = points.num_entry() > 0;
            DeletePositions(points);
        }
        if (usable) ++c;
        else DropChain(c);
    }
}

// Drops a fillet chain of a single face when a neighbour that is not a plane borders it along
// separate edges. If a curved wall meets the blend on two edges with no common end point, the
// chain goes; if the two edges meet in a vertex, they form one continuous border and this
// neighbour does not count against it.
void CFilletManager::RemoveSingleFaceFilletsOnCurvedNeighbours() {
    for (int c = 0; c < m_Chains.num_entry();) {
        CflChain* chain = m_Chains[c];
        bool remove = false;
        const AFRList<IFace*> chainFaces = chain != nullptr ? chain->GetFeatureFaces() : AFRList<IFace*>();
        if (chain != nullptr && chainFaces.num_entry() == 1 && chain->GetFeatureType() == CFL_CHAIN_FILLET &&
            chainFaces[0] != nullptr) {
            const MOD_FACE face(chainFaces[0]);
            MODENT_LIST adjacent;
            face.get_adjacent_faces(adjacent, nullptr, nullptr);
            for (int a = 0; a < adjacent.num_ents() && !remove; ++a) {
                const MOD_FACE neighbour(adjacent[a]);
                if (neighbour.isNULL() || neighbour.surf_type() == MIL_PLANE) continue;
                MODENT_LIST shared;
                // One shared edge is the ordinary case of a blend beside a curved face and is no
                // reason to drop the chain.
                if (face.find_common_coedge_list(neighbour, shared) <= 1) continue;
                int firstIndex = -1;
                for (int s = 0; s < shared.num_ents(); ++s)
                    if (shared[s] != nullptr) {
                        firstIndex = s;
                        break;
                    }
                if (firstIndex < 0) continue;
                const MOD_COEDGE firstCoedge(CComQIPtr<ICoEdge>(shared[firstIndex]).p);
                const FRPosition p1 = firstCoedge.start_pos();
                const FRPosition p2 = firstCoedge.end_pos();
                bool touching = false;
                // The other edges are compared with the first one, not with each other; a single
                // end point in common is enough for the neighbour to pass.
                for (int s = firstIndex + 1; s < shared.num_ents() && !touching; ++s) {
                    if (shared[s] == nullptr) continue;
                    const MOD_COEDGE other(CComQIPtr<ICoEdge>(shared[s]).p);
                    const FRPosition start = other.start_pos();
                    const FRPosition end = other.end_pos();
                    touching = start == p1 || start == p2 || end == p1 || end == p2;
                }
                if (!touching) remove = true;
            }
        }
        if (remove) DropChain(c);
        else ++c;
    }
}

// The filters run first because a suppressed chain can no longer be left in the body. The result
// is 1 even if no chain was taken out; GetCounts shows how many features were handed over and how
// many were really suppressed.
int CFilletManager::Suppress() {
    RemoveUnsupportedChains();
    RemoveExcludedChains();
    RemoveChainsWithoutFeatures();
    CflSuppressionControls controls;
    controls.SetVolumeIntrusionOption(1);
    RemoveSingleFaceFilletsOnCurvedNeighbours();
    // Counted after the filters, so the numbers cover just what is passed to the engine.
    for (int c = 0; c < m_Chains.num_entry(); ++c)
        if (m_Chains[c] != nullptr) CountFeatures(m_Chains[c]->GetFeatures(), kChamfersToSuppress, false);
    // The blend faces go with the suppression: where they lay is kept first.
    m_BlendPoints.clear();
    for (int c = 0; c < m_Chains.num_entry(); ++c) {
        const AFRList<CflFeature*> features = m_Chains[c] != nullptr ? m_Chains[c]->GetFeatures() : AFRList<CflFeature*>();
        for (int i = 0; i < features.num_entry(); ++i) {
            if (features[i] == nullptr) continue;
            const MOD_FACE face = features[i]->GetFeatureData()->GetFace();
            if (face.notNULL()) m_BlendPoints[features[i]] = face.getPointOnFace();
        }
    }
    if (m_WorkingBody.notNULL() && m_Chains.num_entry() > 0) {
        // Taking a chain out of the body is a modelling operation each: a long run says how
        // far it got.
        int count = 0;
        // Null chains are left out, so that the progress total matches the chains there are to
        // settle.
        for (int c = 0; c < m_Chains.num_entry(); ++c)
            if (m_Chains[c] != nullptr) ++count;
        KVStageProgress progress("chamfers and fillets", count);
        // The lambda captures nothing and gets the progress object through the context pointer, so
        // that object has to live until the suppression call below returns.
        controls.SetProgress(
            [](int settled, int, int suppressed, void* context) {
                static_cast<KVStageProgress*>(context)->Step(settled, suppressed);
            },
            &progress);
        CflSuppressChamfils(m_WorkingBody.data(), m_Chains, &controls);
    }
    // This time features that the engine did not suppress are skipped, so the difference from the
    // earlier count is what stayed in the body.
    for (int c = 0; c < m_Chains.num_entry(); ++c)
        if (m_Chains[c] != nullptr) CountFeatures(m_Chains[c]->GetFeatures(), kChamfersSuppressed, true);
    // Merging comes after the count, which needs the chains as they were suppressed. The kept
    // blend points are keyed by feature and not by chain, so they are found whichever chain a
    // feature ends up in.
    if (m_Chains.num_entry() > 0) CflMergeChainsForRecreation(m_Chains, nullptr);
    return 1;
}

// ---- feature objects ----------------------------------------------------------------------------

int CFilletManager::ConstructChamfilObjects() {
    // Works as all or nothing: either the chains give their entries and the result is 1, or the
    // list returns to its former length and the result is 0.
    if (m_Chains.num_entry() == 0) return 0;
    KVDocument* document = m_pDocument != nullptr ? m_pDocument : GetActiveKVDocument();
    if (document == nullptr || InteractiveRecogMgr(*document) == nullptr) return 0;
    CObList& list = CommonFeatureList(*document);
    const INT_PTR before = list.GetCount();
    // Entries of an earlier run are forgotten here, so ExcludeChainsOf has to be called before
    // this point if it is to find them.
    m_Constructed.clear();
    bool complete = true;
    for (int c = m_Chains.num_entry() - 1; c >= 0 && complete; --c) {
        if (m_Chains[c] == nullptr) continue;
        const INT_PTR start = list.GetCount();
        complete = ConstructChainObjects(m_Chains[c]);
        if (!complete) break;
        // The points go to each entry that the chain has just added, found by walking back from
        // the tail. A chain split into a picked and an unpicked fillet adds two entries with the
        // same points, so excluding either one excludes the chain.
        const std::vector<FRPosition> points = BlendPoints(m_Chains[c]);
        POSITION at = list.GetTailPosition();
        for (INT_PTR i = list.GetCount(); i > start && at != nullptr; --i) {
            auto* entry = static_cast<KVFeature*>(list.GetPrev(at));
            m_Constructed.emplace_back(entry, points);
        }
    }
    if (complete) return 1;
    // Cleared before the entries are deleted below, as it would otherwise keep pointers to them.
    m_Constructed.clear();
    // A suppressed chain gave no entry: the whole run is given up, so that the stage keeps the
    // body with every chamfer and fillet in it.
    while (list.GetCount() > before) delete static_cast<KVFeature*>(list.RemoveTail());
    return 0;
}

// The caller has already made sure that the document, its manager and the chain exist; they are
// used here without a test. False can also mean that part of the chain's entries was added, and
// the caller then removes them by list length.
bool CFilletManager::ConstructChainObjects(CflChain* chain) {
    KVDocument* document = m_pDocument != nullptr ? m_pDocument : GetActiveKVDocument();
    CInteractiveRecogMgr* manager = InteractiveRecogMgr(*document);
    const AFRList<CflLeafChain*> leaves = chain->GetLeafChains();

    if (chain->GetFeatureType() == CFL_CHAIN_CHAMFER) {
        double distance = -1.0;
        double angle = -1.0;
        FRPosition position;
        IEdge* edge = nullptr;
        AFR_Lin_List points;
        MODENT_LIST faces;
        int chamferType = 0;
        CollectChamferData(leaves, points, distance, angle, position, edge, faces, chamferType);
        const bool made = points.num_entry() > 0 && manager->AddChamferFeature(points, distance, angle, position,
                                                                               chamferType, document, edge, faces) == 1;
        // After a result of 1 the points are left to the feature; otherwise they still belong to
        // this method and must be freed. The fillet branches below follow the same rule.
        if (!made) DeletePositions(points);
        return made;
    }

    if (leaves.num_entry() == 0) return false;
    int picked = 0;
    int unpicked = 0;
    bool variable = false;
    for (int l = 0; l < leaves.num_entry(); ++l) {
        if (leaves[l] == nullptr) continue;
        if (leaves[l]->GetChainPick() != 0) ++picked;
        else ++unpicked;
        if (IsVariableLeaf(leaves[l])) variable = true;
    }

    // One variable leaf sends the whole chain this way, constant fillets included, so this test
    // has to come before the split by pick.
    if (variable) {
        AFR_Lin_List records;
        MODENT_LIST faces;
        int mixed = 0;
        CollectVariableRadiusData(leaves, records, faces, mixed);
        const bool made = records.num_entry() > 0 &&
                          manager->AddVariableRadiusFilletFeature(records, faces, document, mixed) == 1;
        if (!made) DeleteVariableRecords(records);
        return made;
    }

    // An entry has a single pick flag, so a mixed chain becomes two: first the leaves with pick 1,
    // then those with pick 0.
    if (picked > 0 && unpicked > 0) {
        for (const unsigned char pick : {static_cast<unsigned char>(1), static_cast<unsigned char>(0)}) {
            AFR_Lin_List points;
            MODENT_LIST faces;
            double radius = 0.0;
            CollectFilletSideData(leaves, pick, points, radius, faces);
            const bool made =
                points.num_entry() > 0 && manager->AddFilletFeature(points, radius, pick, document, faces, nullptr) == 1;
            // If the second side fails, the first side's entry is already in the list; just the
            // points of the failing side are freed here.
            if (!made) {
                DeleteEdgePoints(points);
                return false;
            }
        }
        return true;
    }

    AFR_Lin_List points;
    AFR_Lin_List perLeaf;
    MODENT_LIST faces;
    double radius = 0.0;
    // The leaves agree at this point, so the absence of unpicked ones settles the flag for the
    // chain.
    const unsigned char pick = unpicked == 0 ? 1 : 0;
    CollectFilletLeafData(leaves, points, radius, faces, &perLeaf);
    const bool made =
        points.num_entry() > 0 && manager->AddFilletFeature(points, radius, pick, document, faces, &perLeaf) == 1;
    if (!made) {
        DeleteLists(perLeaf);
        DeleteEdgePoints(points);
    }
    return made;
}

// ---- reading a chain's data -------------------------------------------------------------------------

int CFilletManager::CollectChamferData(const AFRList<CflLeafChain*>& leafChains, AFR_Lin_List& points,
                                       double& distance, double& angle, FRPosition& position, IEdge*& edge,
                                       MODENT_LIST& faces, int& chamferType) const {
    // Gathers a point per usable edge but just one distance, angle and type, since the chain
    // becomes a single feature. The values come from the first edge feature of a leaf, and a later
    // leaf overwrites those of an earlier one. The caller owns the points and judges success by
    // their number, as both callers here do.
    chamferType = 0;
    bool edgeChosen = false;
    int primary = 1;
    if (leafChains.num_entry() == 0) return 0;
    for (int l = 0; l < leafChains.num_entry(); ++l) {
        if (leafChains[l] == nullptr) continue;
        bool firstGeometry = true;
        const AFRList<CflFeature*> features = leafChains[l]->GetFeatures();
        for (int i = 0; i < features.num_entry(); ++i) {
            CflFeature* feature = features[i];
            if (feature == nullptr) continue;
            const CflTreeData* tree = feature->GetTreeData();
            if (tree == nullptr) continue;
            const AFRList<CflEdgeFeature*> edges = tree->GetEdgeFeatures();
            if (edges.num_entry() == 0) continue;
            // Filled just in the feature from which the chain's edge is chosen. For later features
            // they stay null, and ResolveChamferType then leaves the type as it is.
            MOD_FACE face1;
            MOD_FACE face2;
            for (int e = 0; e < edges.num_entry(); ++e) {
                const CflEdgeFeature* edgeFeature = edges[e];
                if (edgeFeature == nullptr) continue;
                if (!edgeChosen) {
                    edge = edgeFeature->GetEdge();
                    face1 = edgeFeature->GetFace1();
                    face2 = edgeFeature->GetFace2();
                    // A chamfer edge on a sphere or a torus cannot be picked again reliably.
                    const int kind1 = face1.notNULL() ? face1.analytic_type() : -1;
                    const int kind2 = face2.notNULL() ? face2.analytic_type() : -1;
                    // A skipped edge gives no point. If that happens to the whole chain,
                    // RemoveChainsWithoutFeatures sees an empty list and keeps the chamfer in the
                    // body.
                    if (kind1 == 2 || kind1 == 3 || kind2 == 2 || kind2 == 3) continue;
                    edgeChosen = true;
                }
                primary = edgeFeature->GetPrimarySupport();
                // The position lies on the primary support's side, and the same choice selects the
                // matching angle and distance below. The last edge read decides for both.
                position = primary == 1 ? edgeFeature->GetFacePoint1() : edgeFeature->GetFacePoint2();
                points.push(new FRPosition(edgeFeature->GetPoint()));
                AppendRecordFace(feature, faces);
            }
            if (HasEdgeGeometry(feature) && firstGeometry) {
                firstGeometry = false;
                if (GeometryKind(feature) != CFL_EDGE_CHAMFER) continue;
                const auto* chamfer = static_cast<const CflEdgeChamfer*>(feature->GetGeom());
                const double width = chamfer->GetWidth();
                const double a1 = std::fabs(chamfer->GetAngle1());
                const double a2 = std::fabs(chamfer->GetAngle2());
                // With both angles zero, the sine below would be a division by zero.
                if (a1 + a2 == 0.0) return 0;
                // The law of sines in the triangle that the chamfer cuts off: the width is one
                // side, with the two angles at its ends, and each distance lies opposite the other
                // angle. For a width of 2 with 30 and 60 degrees, d1 is 2 * sin 60 / sin 90, about
                // 1.732, and d2 is 1.
                const double d1 = width * std::sin(a2) / std::sin(a1 + a2);
                const double d2 = width * std::sin(a1) / std::sin(a1 + a2);
                if (primary == 1) {
                    angle = a1;
                    distance = d1;
                } else if (primary == 2) {
                    angle = a2;
                    distance = d2;
                }
                // Equal angles mean equal distances, so there are no sides to tell apart and the
                // type stays 0.
                if (StrictlyWithin(a1, a2, FR_RESABS)) chamferType = 0;
                else ResolveChamferType(edge, face1, face2, position, chamferType, angle);
            }
        }
    }
    return 1;
}

void CFilletManager::ResolveChamferType(IEdge* edge, const MOD_FACE& face1, const MOD_FACE& face2,
                                        const FRPosition& position, int& chamferType, double angle) {
    // Without an edge and both faces there is nothing to decide from, and the type stays as the
    // caller set it.
    if (edge == nullptr || face1.isNULL() || face2.isNULL()) return;
    // Stays 0.0 when the faces share no edge; the right-angle test below then fails and the
    // decision goes to GetChamferTypeFlag.
    double convexity = 0.0;
    CommonEdgeConvexity(face1, face2, convexity);
    // The two numbers are PI / 4 and PI / 2: a chamfer at 45 degrees on a square edge is the same
    // seen from either face, so it needs no flag.
    if (StrictlyWithin(angle, 0.78539816339745, FR_KERN_RESABS) &&
        StrictlyWithin(convexity, 1.5707963267949, FR_KERN_RESABS)) {
        chamferType = 0;
        return;
    }
    CInteractiveFeature::GetChamferTypeFlag(edge, face1, face2, position, chamferType);
}

// Serves one side of a mixed chain by passing over leaves with the other pick. The radius is reset
// for each matching leaf, so the last of them determines what the caller gets. Unlike
// CollectFilletLeafData, this takes points whether or not a radius was found.
int CFilletManager::CollectFilletSideData(const AFRList<CflLeafChain*>& leafChains, unsigned char pick,
                                          AFR_Lin_List& points, double& radius, MODENT_LIST& faces) const {
    if (leafChains.num_entry() == 0) return 0;
    for (int l = 0; l < leafChains.num_entry(); ++l) {
        const CflLeafChain* leaf = leafChains[l];
        if (leaf == nullptr || leaf->GetChainPick() != pick) continue;
        radius = 0.0;
        bool firstGeometry = true;
        const AFRList<CflFeature*> features = leaf->GetFeatures();
        for (int i = 0; i < features.num_entry(); ++i) {
            CflFeature* feature = features[i];
            if (feature == nullptr) continue;
            if (HasEdgeGeometry(feature) && firstGeometry) {
                firstGeometry = false;
                if (GeometryKind(feature) == CFL_CONST_EDGE_FILLET)
                    radius = std::fabs(static_cast<const CflConstEdgeFillet*>(feature->GetGeom())->GetRadius());
            }
            const CflTreeData* tree = feature->GetTreeData();
            if (tree == nullptr) continue;
            const AFRList<CflEdgeFeature*> edges = tree->GetEdgeFeatures();
            for (int e = 0; e < edges.num_entry(); ++e)
                if (edges[e] != nullptr) points.push(NewEdgePoint(edges[e]));
            // A feature that stayed in the body gives its edge points but not its face.
            if (feature->IsSuppressed() == 1) AppendRecordFace(feature, faces);
        }
    }
    return 1;
}

// Fills one flat list of points and, on request, a second list grouped by leaf. Both hold the same
// point objects, so these have one owner and must be freed through one of the two lists.
int CFilletManager::CollectFilletLeafData(const AFRList<CflLeafChain*>& leafChains, AFR_Lin_List& points,
                                          double& radius, MODENT_LIST& faces, AFR_Lin_List* perLeafLists) const {
    for (int l = 0; l < leafChains.num_entry(); ++l) {
        const CflLeafChain* leaf = leafChains[l];
        AFR_Lin_List* leafPoints = nullptr;
        if (perLeafLists != nullptr) {
            // Made before the null test, so that a null leaf gets an empty list and the index in
            // perLeafLists stays the index of the leaf.
            leafPoints = new AFR_Lin_List;
            perLeafLists->push(leafPoints);
        }
        radius = 0.0;
        if (leaf == nullptr) continue;
        bool firstGeometry = true;
        const AFRList<CflFeature*> features = leaf->GetFeatures();
        for (int i = 0; i < features.num_entry(); ++i) {
            CflFeature* feature = features[i];
            if (feature == nullptr) continue;
            if (HasEdgeGeometry(feature) && firstGeometry) {
                firstGeometry = false;
                if (feature->GetGeom() == nullptr) continue;
                if (GeometryKind(feature) == CFL_CONST_EDGE_FILLET)
                    radius = std::fabs(static_cast<const CflConstEdgeFillet*>(feature->GetGeom())->GetRadius());
            }
            const CflTreeData* tree = feature->GetTreeData();
            if (tree == nullptr) continue;
            const AFRList<CflEdgeFeature*> edges = tree->GetEdgeFeatures();
            // The radius is set by the leaf's first edge feature. Until it is positive, a feature
            // is skipped completely, its face included, so a leaf without a constant radius gives
            // no points.
            if (edges.num_entry() == 0 || !(radius > 0.0)) continue;
            for (int e = 0; e < edges.num_entry(); ++e) {
                if (edges[e] == nullptr) continue;
                ChamfilEdgePoint* point = NewEdgePoint(edges[e]);
                points.push(point);
                if (leafPoints != nullptr) leafPoints->push(point);
            }
            if (feature->IsSuppressed() == 1) AppendRecordFace(feature, faces);
        }
    }
    return 1;
}

// Makes one record per suppressed edge feature that has edges. Constant fillets in the chain are
// recorded as well, and mixedRadius tells the manager that the chain is not purely variable. The
// caller owns the records until the manager accepts them.
int CFilletManager::CollectVariableRadiusData(const AFRList<CflLeafChain*>& leafChains, AFR_Lin_List& records,
                                              MODENT_LIST& faces, int& mixedRadius) const {
    for (int l = 0; l < leafChains.num_entry(); ++l) {
        if (leafChains[l] == nullptr) continue;
        const AFRList<CflFeature*> features = leafChains[l]->GetFeatures();
        for (int i = 0; i < features.num_entry(); ++i) {
            CflFeature* feature = features[i];
            if (feature == nullptr || feature->IsSuppressed() == 0) continue;
            // A vertex blend has no edge of its own to record, so it contributes its face and the
            // mixed flag.
            if (feature->GetTopolType() == CFL_VERTEX_TOPOLOGY) {
                mixedRadius = 1;
                AppendRecordFace(feature, faces);
                continue;
            }
            if (!HasEdgeGeometry(feature)) continue;
            const CflTreeData* tree = feature->GetTreeData();
            const AFRList<CflEdgeFeature*> edges = tree != nullptr ? tree->GetEdgeFeatures() : AFRList<CflEdgeFeature*>();
            if (edges.num_entry() == 0) continue;
            auto* record = new CVRFilletEdgeData;
            const int kind = GeometryKind(feature);
            if (kind == CFL_VARIABLE_EDGE_FILLET) {
                const auto* variable = static_cast<const CflVariableEdgeFillet*>(feature->GetGeom());
                const int count = variable->GetNumSamples();
                const double* radii = variable->GetRadiusSamples();
                double samples[5];
                // Steps 0, 2 and 4 become the start, middle and end radii. The full set of five is
                // needed further down, where the record decides on its linear flag.
                for (int s = 0; s < 5; ++s) samples[s] = std::fabs(SampleAt(radii, count, s));
                record->m_bVariable = 1;
                record->m_Radii[0] = samples[0];
                record->m_Radii[1] = samples[2];
                record->m_Radii[2] = samples[4];
                const int positions = count;
                // The number of radius samples is used for the positions too, which relies on the
                // engine giving as many of one as of the other. Steps 0 and 4 are the first and
                // the last sample.
                const CflSample start = PositionAt(variable->GetPositionSamples(), positions, 0);
                const CflSample end = PositionAt(variable->GetPositionSamples(), positions, 4);
                record->m_StartPoint = FRPosition(start[0], start[1], start[2]);
                record->m_EndPoint = FRPosition(end[0], end[1], end[2]);
                record->SetLinearFlagFromSamples(samples);
                const FRUnitVector direction = variable->GetDirection();
                record->m_Direction[0] = direction.x();
                record->m_Direction[1] = direction.y();
                record->m_Direction[2] = direction.z();
            } else if (kind == CFL_CONST_EDGE_FILLET) {
                const double radius = std::fabs(static_cast<const CflConstEdgeFillet*>(feature->GetGeom())->GetRadius());
                record->m_bVariable = 0;
                // Three equal radii let a constant fillet sit in the same record list as the
                // variable ones, with m_bVariable at 0 to tell them apart.
                record->m_Radii[0] = record->m_Radii[1] = record->m_Radii[2] = radius;
                mixedRadius = 1;
            }
            record->m_SamplePoint = edges[edges.num_entry() - 1]->GetPoint();
            records.push(record);
            AppendRecordFace(feature, faces);
        }
    }
    return 1;
}

// ---- release, re-initialisation and the creation pass -----------------------------------------------

int CFilletManager::DeleteEngineLists() {
    // The engine objects are released before the lists are emptied, because clearing first would
    // lose the pointers needed for that. Dropped chains are released here as well, since no other
    // method does it.
    if (m_Features.num_entry() > 0) CflDeleteFeatures(m_Features);
    if (m_Chains.num_entry() > 0) CflDeleteChains(m_Chains);
    if (m_DroppedChains.num_entry() > 0) CflDeleteChains(m_DroppedChains);
    m_Features.clear();
    m_Chains.clear();
    m_DroppedChains.clear();
    // The keys are the features just released; a new feature at a reused address could otherwise
    // pick up an old point.
    m_BlendPoints.clear();
    return 1;
}

void CFilletManager::DeleteRecords() { m_Records.clear(); }

// Makes the manager ready for a new run on the same document, as m_pDocument is kept. The copy
// flag goes back to 1, so a caller that wants another value has to set it again before SetBody.
int CFilletManager::ReInitFilletManager() {
    m_bCopyBody = 1;
    m_bStageFlag = 0;
    // Engine objects still held (a run stopped by a cancel) are released, not forgotten.
    DeleteEngineLists();
    DeleteRecords();
    m_WorkingBody = MOD_BODY();
    for (int& count : m_Counts) count = 0;
    m_Constructed.clear();
    m_Excluded.clear();
    m_BlendPoints.clear();
    return 1;
}

int CFilletManager::CreateInModeller() {
    // With no document or no saved position there is nothing to create, which counts as success.
    KVDocument* document = m_pDocument != nullptr ? m_pDocument : GetActiveKVDocument();
    if (document == nullptr) return 1;
    POSITION& saved = SavedListPosition(*document);
    if (saved == nullptr) return 1;
    CObList& list = CommonFeatureList(*document);

    const POSITION last = saved;
    POSITION end = last;
    // Now stands behind the last entry of the run, or is null when that entry is the tail; the
    // creation loop stops at either.
    list.GetNext(end);
    POSITION start = end;
    // Walks back to the beginning of this stage's run. With the entries A, separator, F1, F2 and
    // the saved position on F2, start passes F1 and ends on the separator, the saved position
    // becomes A, and the loop below creates F1 and then F2.
    for (POSITION at = last; at != nullptr;) {
        const POSITION here = at;
        auto* feature = static_cast<KVFeature*>(list.GetPrev(at));
        if (feature == nullptr) continue;
        if (feature->m_bInteractivePass == 1) break;
        // The separator is counted into the run, so that the saved position moves past it and the
        // next pass does not meet it again.
        if (feature->m_iStageTag == KVStagePassSeparator) {
            start = here;
            break;
        }
        if (feature->m_iStageTag != KVStageChamferFillet) break;
        start = here;
    }
    // If the last entry is not of this stage, the run is empty and both branches put the saved
    // position back where it was: on the tail here, or on the entry before end in the other
    // branch.
    if (start == nullptr) {
        saved = list.GetTailPosition();
    } else {
        POSITION before = start;
        list.GetPrev(before);
        // Null when the run began at the head of the list; a further call then returns 1 at once.
        saved = before;
    }

    int result = 1;
    // Creation goes forward, in the order of the list, although the run was found by going
    // backward.
    for (POSITION at = start; at != nullptr && at != end;) {
        auto* feature = static_cast<KVFeature*>(list.GetNext(at));
        if (feature == nullptr || feature->m_iStageTag == KVStagePassSeparator) continue;
        if (feature->m_bInteractivePass == 1 || feature->m_iStageTag != KVStageChamferFillet) break;
        document->SetCurrentFeature(feature);
        // Read before creation can change it; KVNoteIfUnmade gets the old count together with the
        // result.
        const long before = KVHostFeatureCount(*document);
        result = feature->CreateInModeller();
        KVNoteIfUnmade(*document, *feature, result, before);
        // A failure ends the pass unless going on after errors is switched on.
        if (result == 0 && g_bContinueOnError == 0) break;
    }
    // Going on after a failed feature means the pass goes on: whether the failed feature came
    // last must not stop the passes after it.
    if (g_bContinueOnError == 1) result = 1;
    return result;
}
