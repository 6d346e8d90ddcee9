// CInteractiveFeature: the interactive fillet. The engine recognises the fillets of the marked
// faces of a copy of the working body, chains them and takes them off that copy; the chains'
// mitres are checked, and the suppressed chains give one constant-radius fillet (one radius, or
// one per edge for several chains) or, through the variable-radius branch, a variable fillet.
#include "recognition/interactive/CInteractiveFeature.h"

#include "core/CKVFeatureControls.h"
#include "core/CKVKorvathModelDocOperationControls.h"
#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "features/ChamfilEdgePoint.h"
#include "features/IfrCflFilletFeature.h"
#include "geometry/FRConstants.h"
#include "modeler/AttributeMarkers.h"
#include "platform/engine/CflEngine.h"
#include "platform/engine/CflGeom.h"
#include "platform/host/ISurface.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "platform/modeler/MOD_SURFACE.h"
#include "recognition/chamfil/CFilletManager.h"
#include "recognition/interactive/ChamfilEngineLists.h"

#include <vector>

namespace {

constexpr int kFilletCode = KVFeatureFillet;

// The attribute type of the deletion mark is defined before this recogniser's first mark.
bool g_filletAttributeTypePending = true;

CKVKorvathModelDocOperationControls* OperationControls() {
    return CKVFeatureControls::GetInstance()->GetOperationControls();
}

// A null feature, or one without geometry, gives 0. Callers test the kind before they cast the
// geometry to a concrete type, so this check is what makes those casts valid.
int GeometryKind(const CflFeature* feature) {
    const CflGeom* geometry = feature != nullptr ? feature->GetGeom() : nullptr;
    return geometry != nullptr ? geometry->GetGeomType() : 0;
}

/// The features of every chain, chain after chain.
std::vector<CflFeature*> FeaturesOf(const AFRList<CflChain*>& chains) {
    std::vector<CflFeature*> features;
    for (int c = 0; c < chains.num_entry(); ++c) {
        // Null chains and null features are dropped here, so HasInvalidFilletMitre can dereference
        // each entry without a test of its own.
        if (chains[c] == nullptr) continue;
        const AFRList<CflFeature*> list = chains[c]->GetFeatures();
        for (int i = 0; i < list.num_entry(); ++i)
            if (list[i] != nullptr) features.push_back(list[i]);
    }
    return features;
}

// Deletes the points themselves. The list stores them untyped, so each is cast back to the type it
// was pushed as before the delete. Call it for one list only: the per-leaf lists hold the same
// pointers.
void DeleteEdgePoints(AFR_Lin_List& points) {
    for (int i = 0; i < points.num_entry(); ++i) delete static_cast<ChamfilEdgePoint*>(points[i]);
    points.clear();
}

// Deletes the inner lists but not what they hold, because the points in them are also in the flat
// list that DeleteEdgePoints clears.
void DeleteLists(AFR_Lin_List& lists) {
    for (int i = 0; i < lists.num_entry(); ++i) delete static_cast<AFR_Lin_List*>(lists[i]);
    lists.clear();
}

// A missing surface or a failed IsPlane call counts as not planar, so such a face drops out of the
// neighbours ShareNeighbourFaces compares.
bool IsPlanarSurface(const MOD_FACE& face) {
    const MOD_SURFACE surface = face.geometry();
    SHORT plane = 0;
    return surface.notNULL() && surface.data()->IsPlane(&plane) == S_OK && plane != 0;
}

}  // namespace

// Gives 1 when the planar faces around the given faces are each connected to every one of them.
// Two faces that both touch planes P and Q, and no other plane, give 1; if one of them also
// touches a plane R that the other does not reach, the result is 0. Fewer than two faces, or no
// planar neighbour, also give 0. The result decides whether a fillet feature without edges is
// tolerated when the parameters are collected.
int ShareNeighbourFaces(const AFRList<IFace*>& faces) {
    if (faces.num_entry() <= 1) return 0;
    MODENT_LIST around;
    for (int i = 0; i < faces.num_entry(); ++i)
        if (faces[i] != nullptr) MOD_FACE(faces[i]).GetAdjFaces(around);
    MODENT_LIST kept;
    for (int i = 0; i < around.num_ents(); ++i)
        if (IsPlanarSurface(MOD_FACE(around[i]))) kept.add(around[i]);
    if (kept.num_ents() == 0) return 0;
    for (int k = 0; k < kept.num_ents(); ++k)
        for (int i = 0; i < faces.num_entry(); ++i)
            if (faces[i] != nullptr && MOD_FACE(kept[k]).AreConnected(MOD_FACE(faces[i]), 0) == 0) return 0;
    return 1;
}

// Returns 0 when a chain consists of a single vertex blend, with no edge fillet beside it to take
// a radius or an edge from. A vertex blend in a longer chain passes. The test runs before
// suppression, so a refused request leaves the copied body as it was.
int CInteractiveFeature::CheckFilletVertexChains(const AFRList<CflChain*>& chains) {
    for (int c = 0; c < chains.num_entry(); ++c) {
        if (chains[c] == nullptr) continue;
        const AFRList<CflFeature*> features = chains[c]->GetFeatures();
        if (features.num_entry() == 1 && GeometryKind(features[0]) == CFL_VERTEX_BLEND) return 0;
    }
    return 1;
}

// Compares only the first edge in each feature's tree data, both ends against both ends, and gives
// 1 on the first coinciding pair. Missing features, tree data or edges give 0, which the mitre
// checks below treat as an invalid mitre.
int CInteractiveFeature::AreMitreEdgesAdjacent(const CflFeature* feature, const CflFeature* other) {
    if (feature == nullptr || other == nullptr || feature->GetTreeData() == nullptr || other->GetTreeData() == nullptr)
        return 0;
    const AFRList<IEdge*> mine = feature->GetTreeData()->GetEdgeList();
    const AFRList<IEdge*> theirs = other->GetTreeData()->GetEdgeList();
    if (mine.num_entry() == 0 || theirs.num_entry() == 0 || mine[0] == nullptr || theirs[0] == nullptr) return 0;
    const MOD_EDGE first(mine[0]);
    const MOD_EDGE second(theirs[0]);
    for (const FRPosition& p : {first.start_pos(), first.end_pos()})
        for (const FRPosition& q : {second.start_pos(), second.end_pos()})
            if (p == q) return 1;
    return 0;
}

// Looks for three features that mitre with one another: if A has neighbours B and C, and B lists C
// as a neighbour too, the result is 1. A itself appears among B's neighbours and is skipped,
// otherwise it could be mistaken for the third corner. With fewer than two neighbours no triangle
// can close.
int CInteractiveFeature::HasMitreTriangle(const CflFeature* feature) {
    if (feature == nullptr) return 0;
    const AFRList<CflFeature*> neighbours = feature->GetMitterFeatures();
    if (neighbours.num_entry() <= 1) return 0;
    for (int m = 0; m < neighbours.num_entry(); ++m) {
        if (neighbours[m] == nullptr) continue;
        const AFRList<CflFeature*> theirs = neighbours[m]->GetMitterFeatures();
        for (int q = 0; q < theirs.num_entry(); ++q)
            if (theirs[q] != feature && neighbours.find(theirs[q]) != 0) return 1;
    }
    return 0;
}

// The check for a single chain: it asks only that mitred features touch at an edge end, and lets
// triangles through, unlike HasInvalidFilletMitre.
int CInteractiveFeature::HasInvalidMitreInFirstChain(const AFRList<CflChain*>& chains) {
    if (chains.num_entry() == 0 || chains[0] == nullptr) return 0;
    const AFRList<CflFeature*> features = chains[0]->GetFeatures();
    for (int i = 0; i < features.num_entry(); ++i) {
        if (features[i] == nullptr) continue;
        const AFRList<CflFeature*> neighbours = features[i]->GetMitterFeatures();
        for (int m = 0; m < neighbours.num_entry(); ++m)
            if (AreMitreEdgesAdjacent(features[i], neighbours[m]) == 0) return 1;
    }
    return 0;
}

// The stricter check for several chains: a triangle of mitres is refused even when the edges of
// its features meet.
int CInteractiveFeature::HasInvalidFilletMitre(const AFRList<CflChain*>& chains) {
    for (const CflFeature* feature : FeaturesOf(chains)) {
        if (HasMitreTriangle(feature) == 1) return 1;
        const AFRList<CflFeature*> neighbours = feature->GetMitterFeatures();
        for (int m = 0; m < neighbours.num_entry(); ++m)
            if (AreMitreEdgesAdjacent(feature, neighbours[m]) == 0) return 1;
    }
    return 0;
}

// Collects one edge point per engine edge and a single radius for the whole fillet. Each point
// goes into the flat list and, if asked for, into the list of its leaf chain, so both hold the
// same pointer. On failure the error is already reported, and the caller has to free what was
// collected up to then.
int CInteractiveFeature::GetFilletChainParameters(const AFRList<CflChain*>& chains, AFR_Lin_List& points,
                                                  double& radius, unsigned char& flag, AFR_Lin_List* perLeafLists,
                                                  int connected) {
    for (int c = 0; c < chains.num_entry(); ++c) {
        if (chains[c] == nullptr) continue;
        const AFRList<CflLeafChain*> leaves = chains[c]->GetLeafChains();
        for (int l = 0; l < leaves.num_entry(); ++l) {
            AFR_Lin_List* leafPoints = nullptr;
            if (perLeafLists != nullptr) {
                // The list is pushed before the leaf is examined, so a null or empty leaf still
                // gets its own list and the lists stay in step with the leaves.
                leafPoints = new AFR_Lin_List;
                perLeafLists->push(leafPoints);
            }
            flag = 0;
            const AFRList<CflFeature*> features =
                leaves[l] != nullptr ? leaves[l]->GetFeatures() : AFRList<CflFeature*>();
            for (int i = 0; i < features.num_entry(); ++i) {
                const CflFeature* feature = features[i];
                if (feature == nullptr) continue;
                // Edge data is wanted only from fillets that were really taken off the body; one
                // feature left in place fails the whole request. GetMultiChainFilletParameters
                // skips such a feature instead.
                if (feature->IsSuppressed() == 0)
                    return ReportRecognitionError(kFilletCode, KeyOutcome("KV_SUPPRESSION_ERROR"));
                if (feature->GetTopolType() != CFL_EDGE_TOPOLOGY) continue;
                // The sign of the engine's radius is dropped, so -3 and 3 both give 3. With
                // several constant fillets the last one read sets the radius.
                if (GeometryKind(feature) == CFL_CONST_EDGE_FILLET)
                    radius = std::fabs(static_cast<const CflConstEdgeFillet*>(feature->GetGeom())->GetRadius());
                const CflTreeData* tree = feature->GetTreeData();
                if (tree == nullptr) return ReportRecognitionError(kFilletCode, KeyOutcome("KV_UNKNOWN_ERROR"));
                const AFRList<CflEdgeFeature*> edges = tree->GetEdgeFeatures();
                if (edges.num_entry() == 0) {
                    // When the selected faces share their planar neighbours, a feature may have no
                    // edges of its own and is passed over; otherwise that is an error.
                    if (connected != 0) continue;
                    return ReportRecognitionError(kFilletCode, KeyOutcome("KV_UNKNOWN_ERROR"));
                }
                for (int e = 0; e < edges.num_entry(); ++e) {
                    if (edges[e] == nullptr) continue;
                    ChamfilEdgePoint* point = NewChamfilEdgePoint(*edges[e]);
                    points.push(point);
                    if (leafPoints != nullptr) leafPoints->push(point);
                }
            }
            // The count runs over the leaves read so far, so an empty leaf fails only if no
            // earlier one gave a point.
            if (points.num_entry() == 0) return ReportRecognitionError(kFilletCode, KeyOutcome("KV_UNKNOWN_ERROR"));
        }
    }
    return 1;
}

// Fills points and radii in parallel: entry i of one belongs to entry i of the other. A chain of
// radius 2 with two edges followed by a chain of radius 5 with one edge gives three points and the
// radii 2, 2, 5. Any change must push to both lists together.
int CInteractiveFeature::GetMultiChainFilletParameters(const AFRList<CflChain*>& chains, AFR_Lin_List& points,
                                                       std::vector<double>& radii, unsigned char& flag,
                                                       int connected) {
    // Declared outside the loops, so an edge feature that is not a constant fillet takes the
    // radius read last before it.
    double radius = 0.0;
    for (int c = 0; c < chains.num_entry(); ++c) {
        if (chains[c] == nullptr) continue;
        const AFRList<CflLeafChain*> leaves = chains[c]->GetLeafChains();
        for (int l = 0; l < leaves.num_entry(); ++l) {
            flag = 0;
            const AFRList<CflFeature*> features =
                leaves[l] != nullptr ? leaves[l]->GetFeatures() : AFRList<CflFeature*>();
            for (int i = 0; i < features.num_entry(); ++i) {
                const CflFeature* feature = features[i];
                if (feature == nullptr || feature->IsSuppressed() == 0) continue;
                if (feature->GetTopolType() == CFL_EDGE_TOPOLOGY) {
                    if (GeometryKind(feature) == CFL_CONST_EDGE_FILLET)
                        radius = std::fabs(static_cast<const CflConstEdgeFillet*>(feature->GetGeom())->GetRadius());
                    const CflTreeData* tree = feature->GetTreeData();
                    if (tree == nullptr) return ReportRecognitionError(kFilletCode, KeyOutcome("KV_UNKNOWN_ERROR"));
                    const AFRList<CflEdgeFeature*> edges = tree->GetEdgeFeatures();
                    if (edges.num_entry() == 0 && connected == 0)
                        return ReportRecognitionError(kFilletCode, KeyOutcome("KV_UNKNOWN_ERROR"));
                    for (int e = 0; e < edges.num_entry(); ++e) {
                        if (edges[e] == nullptr) continue;
                        points.push(NewChamfilEdgePoint(*edges[e]));
                        radii.push_back(radius);
                    }
                }
                if (feature->GetTopolType() == CFL_VERTEX_TOPOLOGY) flag = 1;
            }
            if (radii.empty()) return ReportRecognitionError(kFilletCode, KeyOutcome("KV_UNKNOWN_ERROR"));
        }
    }
    return 1;
}

// The angle limits are in radians: PI - 0.1 is about 174.3 degrees for chained fillets, and PI /
// 2.0 + 0.5 about 118.6 degrees for isolated ones.
CflFilletControls InteractiveFilletControls() {
    CflFilletControls controls;
    controls.SetMinCurvature(0.00204);
    controls.SetDiffCurvature(0.001);
    controls.SetMaxAngleChain(PI - 0.1);
    controls.SetMaxAngleIsolated(PI / 2.0 + 0.5);
    controls.SetFilletTol(0.01);
    controls.SetGenerateFaceDiagMessMapFlag(1);
    return controls;
}

// Returns 0 after a failure; on success the result is that of the final CheckChamfilMadeAgain. The
// order of the engine calls matters: recognise, chain, suppress, merge, and only then read
// parameters, since the readers expect suppressed features.
int CInteractiveFeature::RecognizeFillet() {
    CflFilletControls controls = InteractiveFilletControls();
    CflInteractiveControls interactive;
    interactive.SetLocalPropagation(0);
    CflSuppressionControls suppression;
    suppression.SetCliffChamfilSuppressionOption(1);
    suppression.SetFlagForCliffFilletRecreationCheck(1);
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;

    MODENT_LIST selected;
    int faceCount = 0;
    int edgeCount = 0;
    GatherChamfilSelection(selected, faceCount, edgeCount);
    if (faceCount == 0 && edgeCount == 0) return ReportRecognitionError(kFilletCode, KeyOutcome("KV_UNKNOWN_ERROR"));
    if (faceCount == 1 && MOD_FACE(selected[0]).notNULL()) {
        // A fillet split into faces on one surface is recognised whole from one of them.
        const MOD_FACE face(selected[0]);
        // Only neighbours across this outer loop are compared, and one on the same surface is
        // enough to switch propagation on.
        const MOD_LOOP loop = face.GetFirstNDGExtLoop();
        MODENT_LIST adjacent;
        if (loop.notNULL()) loop.all_adjacent_faces(adjacent);
        for (int i = 0; i < adjacent.num_ents(); ++i)
            if (MOD_FACE(adjacent[i]).geometry_is_same(face) == 1) {
                interactive.SetLocalPropagation(4);
                break;
            }
    }
    // A single selected edge refuses the request, even if faces were selected with it.
    if (edgeCount > 0) return ReportRecognitionError(kFilletCode, KeyOutcome("KV_UNKNOWN_ERROR"));
    // The selection may lie on another copy of the part's body: the marks go on the working body's faces.
    const MODENT_LIST faces = FacesOfWorkingBody(selected);
    if (faces.num_ents() == 0) return ReportRecognitionError(kFilletCode, KeyOutcome("KV_UNKNOWN_ERROR"));

    // Face pointers of the working body mean nothing on its copy, so the marks carry the selection
    // over: the loop below finds the faces again on the copy by their mark.
    CopyBodiesWithMarkedFaces(faces, g_filletAttributeTypePending);
    MODENT_LIST bodyFaces;
    m_BodyWithoutFeature.all_faces(bodyFaces);
    AFRList<IFace*> engineFaces;
    // Has to run before the marks are cleared, as they are the only link between the selection and
    // the copy's faces.
    for (int i = 0; i < bodyFaces.num_ents(); ++i) {
        const MOD_FACE face(bodyFaces[i]);
        if (HasDelFacesMark(face)) engineFaces.add(static_cast<IFace*>(face.data()));
    }
    // A mark left on the body handed to the host would make its face part of a later request.
    ClearDelFacesMarks(m_BodyWithoutFeature);

    ChamfilEngineLists engine;
    const FROutcome recognised = CflRecognizeFilletsLocal(engineFaces, engine.features, &controls, &interactive);
    if (!recognised.ok() || engine.features.num_entry() == 0) return ReportRecognitionError(kFilletCode, recognised);
    if (!CflChainChamfils(engine.features, engine.chains, nullptr).ok() || engine.chains.num_entry() == 0)
        return ReportRecognitionError(kFilletCode, KeyOutcome("KV_UNKNOWN_ERROR"));
    if (CheckFilletVertexChains(engine.chains) == 0)
        return ReportRecognitionError(kFilletCode, KeyOutcome("KV_VERTEX_ERROR"));
    // Asked before suppression, while the fillet faces are still part of the body and have
    // neighbours to compare.
    const int connected = ShareNeighbourFaces(engineFaces);
    if (!CflSuppressChamfils(m_BodyWithoutFeature.data(), engine.chains, &suppression).ok())
        return ReportRecognitionError(kFilletCode, KeyOutcome("KV_SUPPRESSION_ERROR"));
    // Merging can change the number of chains, so the list is tested for emptiness again and the
    // count that picks the branch below is read only afterwards.
    if (!CflMergeChainsForRecreation(engine.chains, nullptr).ok() || engine.chains.num_entry() == 0)
        return ReportRecognitionError(kFilletCode, KeyOutcome("KV_UNKNOWN_ERROR"));

    KVFeature* fillet = nullptr;
    if (HasVariableRadiusFillet(engine.chains) == 1) {
        fillet = BuildVariableFillet(engine.chains, connected);
        if (fillet == nullptr) return 0;
    } else {
        const int chainCount = engine.chains.num_entry();
        if (chainCount == 1 ? HasInvalidMitreInFirstChain(engine.chains) == 1
                            : HasInvalidFilletMitre(engine.chains) == 1)
            return ReportRecognitionError(kFilletCode, KeyOutcome("KV_UNKNOWN_ERROR"));
        AFR_Lin_List points;
        unsigned char flag = 0;
        // An empty chain list was refused after the merge, so this branch means exactly one chain.
        if (chainCount <= 1) {
            AFR_Lin_List perLeaf;
            double radius = 0.0;
            if (GetFilletChainParameters(engine.chains, points, radius, flag, &perLeaf, connected) == 0) {
                // The error was reported by the collector, so only the cleanup is left: first the
                // per-leaf lists without their contents, then the shared points, once.
                DeleteLists(perLeaf);
                DeleteEdgePoints(points);
                return 0;
            }
            fillet = new IfrCflFilletFeature(points, radius, flag, &perLeaf);
        } else {
            std::vector<double> radii;
            if (GetMultiChainFilletParameters(engine.chains, points, radii, flag, connected) == 0) {
                DeleteEdgePoints(points);
                return ReportRecognitionError(kFilletCode, KeyOutcome("KV_UNKNOWN_ERROR"));
            }
            fillet = new IfrCflFilletFeature(points, radii, flag);
        }
        m_iType = KVFeatureFillet;
    }
    // During local edit recognition the document's list gets the same feature object as this one's
    // list, not a copy.
    if (OperationControls()->IsLocalEditRecognition() == 1 && document != nullptr)
        document->GetFeatureList().AddTail(fillet);
    m_FeatureList.AddTail(fillet);
    // The feature is already in the lists when this check runs, so a failing result does not mean
    // they are empty.
    return CheckChamfilMadeAgain(kFilletCode);
}
