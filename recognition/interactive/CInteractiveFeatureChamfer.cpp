// CInteractiveFeature: the interactive chamfer. The engine recognises the chamfers of the
// selected faces on a marked copy of the working body, chains them and takes them off that copy;
// the suppressed chains give the chamfer's distance, angle and type and a point on each edge to
// chamfer again. Also the selection and body copies the chamfer and fillet recognisers share.
#include "recognition/interactive/CInteractiveFeature.h"

#include "core/CKVFeatureControls.h"
#include "core/CKVKorvathModelDocOperationControls.h"
#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "features/CIfrCflChamferFeature.h"
#include "geometry/FRConstants.h"
#include "modeler/AttributeMarkers.h"
#include "modeler/KVAttributes.h"
#include "platform/engine/CflEngine.h"
#include "platform/engine/CflGeom.h"
#include "platform/host/IEdge.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/windows/MessageBox.h"
#include "recognition/automatic/CLocalFeatureRecogMgr.h"
#include "recognition/chamfil/CFilletManager.h"
#include "recognition/interactive/ChamfilEngineLists.h"

#include <cmath>

namespace {

constexpr int kChamferCode = KVFeatureChamfer;
constexpr int kDifferingChainsQuestion = 32992;
constexpr int kCaptionProduct = 26000;

// The attribute type of the deletion mark is defined before this recogniser's first mark.
bool g_chamferAttributeTypePending = true;

CKVKorvathModelDocOperationControls* OperationControls() {
    return CKVFeatureControls::GetInstance()->GetOperationControls();
}

bool LocalEditRecognition() { return OperationControls()->IsLocalEditRecognition() == 1; }

/// A chamfer or fillet made again on the body without it must give the part back to this share
/// of its volume.
constexpr double kMadeAgainTolerance = 1e-6;

// The list holds bare pointers, so each entry is cast back to FRPosition before it is deleted. Use
// this only while the list still owns its points: once a chamfer feature has taken them, the list
// is cleared without deleting.
void DeletePositions(AFR_Lin_List& points) {
    for (int i = 0; i < points.num_entry(); ++i) delete static_cast<FRPosition*>(points[i]);
    points.clear();
}

/// The first face of the body, in its face order, through the point of the selected face
/// nearest the origin and on the selected face's surface; null when none is.
MOD_FACE FaceOnRecognitionBody(const MODENT_LIST& bodyFaces, const MOD_FACE& selected) {
    // Faces of a copied body are different entities, so the match is made by geometry. The point
    // test separates faces that share one surface, and the surface test rejects a neighbour that
    // merely touches the point along a common edge.
    const FRPosition point = selected.get_closest_point(FRPosition(0.0, 0.0, 0.0));
    for (int i = 0; i < bodyFaces.num_ents(); ++i) {
        const MOD_FACE candidate(bodyFaces[i]);
        if (candidate.isOnFace(point, 0) == 1 && candidate.geometry_is_same(selected) == 1) return candidate;
    }
    return MOD_FACE();
}

/// Yes to the question of the string, asked with no icon.
bool AnswerYes(int question) {
    CString caption;
    CString text;
    CResourceSwitch resources;
    caption.LoadString(kCaptionProduct);
    text.LoadString(static_cast<UINT>(question));
    // Any result other than Yes counts as no, including the zero MessageBoxW returns when it
    // fails.
    return MessageBoxW(nullptr, text.GetString(), caption.GetString(), MB_YESNO | MB_TASKMODAL) == IDYES;
}

/// Takes chain i out of the list and frees it.
void DropChain(AFRList<CflChain*>& chains, int i) {
    // The chain leaves the caller's list before it is freed, so the list never holds a dangling
    // pointer. The next chain then sits at index i, so a caller walking the list must not advance
    // after this call.
    AFRList<CflChain*> dropped;
    dropped.push(chains[i]);
    chains.remove(i);
    CflDeleteChains(dropped);
}

}  // namespace

// All three outputs are reset first, so a missing document or selection set gives zero counts
// rather than old values. In local edit the faces come from the local recognition manager instead
// of the selection set, but edges are still counted from the selection.
void CInteractiveFeature::GatherChamfilSelection(MODENT_LIST& faces, int& faceCount, int& edgeCount) const {
    faces = MODENT_LIST();
    faceCount = 0;
    edgeCount = 0;
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    CInteractiveSelectionSet* selection = g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr;
    CLocalFeatureRecogMgr* local = document != nullptr ? document->GetLocalRecogMgr() : nullptr;
    if (LocalEditRecognition() && local != nullptr) {
        faces = local->GetLocalFaceList();
        faceCount = faces.num_ents();
    } else if (selection != nullptr) {
        faceCount = selection->GetFaces(faces);
    }
    if (selection == nullptr) return;
    MODENT_LIST edges;
    edgeCount = selection->GetEdges(edges);
    // faceCount was taken before this call, so it leaves out whatever the call adds to the list.
    selection->GetExtraFaces(faces);
}

// The order matters: the original is copied before this method sets its marks, the recognition
// body is copied while they are set so that it carries them, and only then is the working body
// cleared. The caller keeps attributeTypePending between calls, so the type is defined once, on
// the first face ever marked.
void CInteractiveFeature::CopyBodiesWithMarkedFaces(const MODENT_LIST& faces, bool& attributeTypePending) {
    m_OriginalBody = m_WorkingBody.copy();
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (attributeTypePending) {
            DefineDelFacesAttribType(face.entity());
            attributeTypePending = false;
        }
        SetDelFacesMark(face);
    }
    m_BodyWithoutFeature = m_WorkingBody.copy();
    ClearDelFacesMarks(m_WorkingBody);
}

// Returns 1 when the recognised features may stand. On failure it deletes them all and drops the
// recognition body, so no half-accepted result remains. The early return also protects local edit,
// where the document's feature list holds the same pointers that would be deleted here.
int CInteractiveFeature::CheckChamfilMadeAgain(int typeCode) {
    // While a created feature is edited the part is meant to change (the user may even have
    // made chains of several sizes one chamfer), and the edit compares the rebuilt part itself.
    if (OperationControls()->IsDoingEditFeature() == 1 || LocalEditRecognition() || m_FeatureList.IsEmpty()) return 1;
    std::vector<KVFeature*> entries;
    for (POSITION at = m_FeatureList.GetHeadPosition(); at != nullptr;)
        entries.push_back(static_cast<KVFeature*>(m_FeatureList.GetNext(at)));
    // Both conditions must hold: the rehearsal has to succeed before its volume means anything.
    // With a share of 1e-6, a part of volume 2,000,000 may differ by about 2.
    double rebuilt = 0.0;
    if (RehearseChamfilEntries(m_BodyWithoutFeature, entries, rebuilt) &&
        IsVolumeWithin(m_WorkingBody.volume(), rebuilt, kMadeAgainTolerance))
        return 1;
    while (!m_FeatureList.IsEmpty()) delete m_FeatureList.RemoveHead();
    m_BodyWithoutFeature = MOD_BODY();
    return ReportRecognitionError(typeCode, KeyOutcome("KV_SUPPRESSION_ERROR"));
}

// Picks the support face closer to position and asks the host edge whether the chamfer is flipped
// against it. With distances 0 and 3 face1 is used; on a tie it is face2. If the edge or either
// face is null, type keeps the value the caller gave it.
void CInteractiveFeature::GetChamferTypeFlag(IEdge*& edge, const MOD_FACE& face1, const MOD_FACE& face2,
                                             const FRPosition& position, int& type) {
    if (edge == nullptr || face1.isNULL() || face2.isNULL()) return;
    const double d1 = face1.get_closest_point(position).distance(position);
    const double d2 = face2.get_closest_point(position).distance(position);
    const MOD_FACE& nearer = d2 > d1 ? face1 : face2;
    SHORT answer = 0;
    edge->GetChamferFlip(nearer.data(), &answer);
    type = answer == 1 ? 1 : 0;
}

// Width and angles come from the first suppressed edge chamfer, the edge, position and type from
// the first edge feature, and every edge feature adds one point. An error can return after points
// were pushed, so the caller must free them in that case too. Distance and angle are written only
// at the end, so a refused chain leaves the caller's values as they were.
int CInteractiveFeature::GetChamferChainParameters(const AFRList<CflChain*>& chains, AFR_Lin_List& points,
                                                   double& distance, double& angle, int& type, FRPosition& position,
                                                   IEdge*& edge) {
    double width = 0.0;
    double angle1 = 0.0;
    double angle2 = 0.0;
    bool geometrySeen = false;
    bool edgeTaken = false;
    bool curvedSupport = false;
    int support = 0;
    int unsuppressed = 0;
    for (int c = 0; c < chains.num_entry(); ++c) {
        if (chains[c] == nullptr) continue;
        const AFRList<CflFeature*> features = chains[c]->GetFeatures();
        for (int i = 0; i < features.num_entry(); ++i) {
            const CflFeature* feature = features[i];
            if (feature == nullptr) continue;
            // An unsuppressed feature is still on the body, so it gives neither dimensions nor
            // points.
            if (feature->IsSuppressed() == 0) {
                ++unsuppressed;
                continue;
            }
            const CflTreeData* tree = feature->GetTreeData();
            const CflGeom* geometry = feature->GetGeom();
            // A vertex chamfer has no width and angles of its own: the first edge chamfer gives them.
            if (!geometrySeen && geometry != nullptr && geometry->GetGeomType() == CFL_EDGE_CHAMFER) {
                const auto* chamfer = static_cast<const CflEdgeChamfer*>(geometry);
                width = chamfer->GetWidth();
                angle1 = chamfer->GetAngle1();
                angle2 = chamfer->GetAngle2();
                geometrySeen = true;
            }
            const AFRList<CflEdgeFeature*> edges =
                tree != nullptr ? tree->GetEdgeFeatures() : AFRList<CflEdgeFeature*>();
            // An edge chamfer without edge features leaves nothing to chamfer again and is an
            // error; other topologies, such as a vertex patch, are just skipped.
            if (edges.num_entry() == 0) {
                if (feature->GetTopolType() == CFL_EDGE_TOPOLOGY)
                    return ReportRecognitionError(kChamferCode, KeyOutcome("KV_UNKNOWN_ERROR"));
                continue;
            }
            for (int e = 0; e < edges.num_entry(); ++e) {
                const CflEdgeFeature* edgeFeature = edges[e];
                if (edgeFeature == nullptr) continue;
                if (!edgeTaken) {
                    edgeTaken = true;
                    edge = edgeFeature->GetEdge();
                    support = edgeFeature->GetPrimarySupport();
                    position = support == 1 ? edgeFeature->GetFacePoint1() : edgeFeature->GetFacePoint2();
                    const MOD_FACE face1 = edgeFeature->GetFace1();
                    const MOD_FACE face2 = edgeFeature->GetFace2();
                    // Only the supports of the first edge feature are examined; either one being
                    // of kind 2 or 3 makes the method refuse the chain further down.
                    for (const MOD_FACE* face : {&face1, &face2}) {
                        const int kind = face->notNULL() ? face->analytic_type() : -1;
                        if (kind == 2 || kind == 3) curvedSupport = true;
                    }
                    // The support number is a fallback that survives only when GetChamferTypeFlag
                    // returns early on a null edge or face. Equal angles mean a symmetric chamfer,
                    // which has no side to flip, so its type is 0.
                    type = support;
                    if (std::fabs(angle1 - angle2) < FR_RESABS) type = 0;
                    else GetChamferTypeFlag(edge, face1, face2, position, type);
                }
                // Each point is a heap copy owned by the list until DeletePositions frees it or a
                // chamfer feature takes it over.
                points.push(new FRPosition(edgeFeature->GetPoint()));
            }
        }
        if (unsuppressed == chains.num_entry())
            return ReportRecognitionError(kChamferCode, KeyOutcome("KV_SUPPRESSION_ERROR"));
    }
    // The sum stays zero when no edge chamfer was seen, and the division below would then be by
    // sin(0).
    const double sum = angle1 + angle2;
    if (sum == 0.0 || curvedSupport) return ReportRecognitionError(kChamferCode, KeyOutcome("KV_UNKNOWN_ERROR"));
    // Law of sines in the triangle whose base is the chamfer width, with the two angles at its
    // ends: each setback lies opposite the other angle. For width 2 and angles of 30 and 60
    // degrees, d1 is 2 * 0.866 / 1 = 1.732 and d2 is 2 * 0.5 / 1 = 1.
    const double d1 = width * std::sin(angle2) / std::sin(sum);
    const double d2 = width * std::sin(angle1) / std::sin(sum);
    // Distance and angle must come from the same support, the one that also supplied position. For
    // any other support number both keep the caller's values.
    if (support == 1) {
        angle = angle1;
        distance = d1;
    } else if (support == 2) {
        angle = angle2;
        distance = d2;
    }
    return 1;
}

int CInteractiveFeature::RecognizeChamfer() {
    CflChamferControls controls;
    // Angles are passed in radians, so 6 degrees becomes about 0.105.
    controls.SetMinEdgeAngle(6.0 * PI / 180.0);
    controls.SetMaxEdgeAngle(89.9999 * PI / 180.0);
    // This is the width of a 45 degree chamfer with setbacks of 490, about 693.
    controls.SetMaxWidth(490.0 * std::sqrt(2.0));
    controls.SetMaxAngle(PI - 0.75);
    controls.SetMaxCurvature(0.01);
    controls.SetWidthRatio(0.001);
    controls.SetGenerateFaceDiagMessMapFlag(1);
    CflInteractiveControls interactive;
    interactive.SetLocalPropagation(0);
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;

    MODENT_LIST selected;
    int faceCount = 0;
    int edgeCount = 0;
    GatherChamfilSelection(selected, faceCount, edgeCount);
    // Any selected edge refuses the request, even when faces are selected as well.
    if ((faceCount == 0 && edgeCount == 0) || edgeCount > 0)
        return ReportRecognitionError(kChamferCode, KeyOutcome("KV_SELECTION_ERROR"));
    // The selection may lie on another copy of the part's body: the marks go on the working body's faces.
    const MODENT_LIST faces = FacesOfWorkingBody(selected);
    if (faces.num_ents() == 0) return ReportRecognitionError(kChamferCode, KeyOutcome("KV_SELECTION_ERROR"));

    CopyBodiesWithMarkedFaces(faces, g_chamferAttributeTypePending);
    MODENT_LIST bodyFaces;
    m_BodyWithoutFeature.all_faces(bodyFaces);
    // A mark left on the body handed to the host would make its face part of a later request.
    ClearDelFacesMarks(m_BodyWithoutFeature);
    // The engine must be given faces of the recognition body, since that is the body the chains
    // are suppressed on later. A selected face with no counterpart there is left out.
    AFRList<IFace*> engineFaces;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.isNULL()) continue;
        const MOD_FACE found = FaceOnRecognitionBody(bodyFaces, face);
        if (found.notNULL()) engineFaces.add(static_cast<IFace*>(found.data()));
    }

    ChamfilEngineLists engine;
    const FROutcome recognised = CflRecognizeChamfersLocal(engineFaces, engine.features, &controls, &interactive);
    if (!recognised.ok() || engine.features.num_entry() == 0) return ReportRecognitionError(kChamferCode, recognised);

    int edgeFeatures = 0;
    int vertexFeatures = 0;
    for (int i = 0; i < engine.features.num_entry(); ++i) {
        const int topology = engine.features[i]->GetTopolType();
        if (topology == CFL_EDGE_TOPOLOGY) ++edgeFeatures;
        else if (topology == CFL_VERTEX_TOPOLOGY) ++vertexFeatures;
    }
    // One vertex chamfer with only one or two edge chamfers is refused; with three, as at a full
    // box corner, recognition goes on.
    if (vertexFeatures == 1 && (edgeFeatures == 1 || edgeFeatures == 2))
        return ReportRecognitionError(kChamferCode, KeyOutcome("KV_VERTEX_ERROR"));

    CflChainChamfils(engine.features, engine.chains, nullptr);
    const bool editing = OperationControls()->IsDoingEditFeature() == 1;
    // Outside editing a single chain gets past this point, so the comparison of chains below runs
    // only while a feature is edited.
    if (engine.chains.num_entry() > 1 && !editing)
        return ReportRecognitionError(kChamferCode, KeyOutcome("KV_MORE_THAN_ONE_ERROR"));
    // Suppression has to come before the parameters are read, because GetChamferChainParameters
    // ignores features that are not suppressed.
    if (!CflSuppressChamfils(m_BodyWithoutFeature.data(), engine.chains, nullptr).ok())
        return ReportRecognitionError(kChamferCode, KeyOutcome("KV_SUPPRESSION_ERROR"));

    double distance = 0.0;
    double angle = 0.0;
    int type = 1;
    FRPosition position;
    IEdge* edge = nullptr;
    AFR_Lin_List points;
    // Each pass turns the chains left in engine.chains into one feature. In local edit, chains of
    // another size wait in engine.deferred and return for the next pass; the reference chain is
    // used up each time, so the list shrinks. Otherwise there is one pass.
    do {
        engine.deferred.clear();
        const bool local = LocalEditRecognition();
        if (engine.chains.num_entry() > 1) {
            double referenceDistance = 0.0;
            double referenceAngle = 0.0;
            int referenceType = 1;
            bool referenceUnusable = false;
            AFR_Lin_List scratch;
            // The header does not advance i, because dropping or deferring a chain moves the next
            // one into its place.
            for (int i = 0; i < engine.chains.num_entry() && engine.chains.num_entry() > 1;) {
                AFRList<CflChain*> one;
                one.push(engine.chains[i]);
                // The first chain with a nonzero distance and angle becomes the reference that
                // later chains are compared with.
                if (i == 0 || referenceUnusable) {
                    GetChamferChainParameters(one, scratch, referenceDistance, referenceAngle, referenceType, position,
                                              edge);
                    DeletePositions(scratch);
                    referenceUnusable =
                        std::fabs(referenceDistance) < FR_RESABS || std::fabs(referenceAngle) < FR_RESABS;
                    ++i;
                    continue;
                }
                // Starting from zero matters: a chain that GetChamferChainParameters refuses
                // leaves d and a at zero and is dropped by the test below.
                double d = 0.0;
                double a = 0.0;
                int t = 1;
                GetChamferChainParameters(one, scratch, d, a, t, position, edge);
                DeletePositions(scratch);
                if (std::fabs(d) < FR_RESABS || std::fabs(a) < FR_RESABS) {
                    // A chain whose parameters come out zero is left out of the feature.
                    DropChain(engine.chains, i);
                    continue;
                }
                // Distance and angle may differ by less than FR_RESABS, but the type must be
                // equal. Setbacks of 2 and 3 at the same angle therefore count as different
                // chamfers.
                if (std::fabs(d - referenceDistance) < FR_RESABS && std::fabs(a - referenceAngle) < FR_RESABS &&
                    t == referenceType) {
                    ++i;
                    continue;
                }
                // The question is asked at most once: Yes ends the comparison and keeps all
                // remaining chains in one feature, while No ends recognition with no feature
                // added.
                if (!local) {
                    if (!AnswerYes(kDifferingChainsQuestion)) {
                        DeletePositions(points);
                        return 0;
                    }
                    break;
                }
                engine.deferred.push(engine.chains[i]);
                engine.chains.remove(i);
            }
        }
        if (!CflMergeChainsForRecreation(engine.chains, nullptr).ok() || engine.chains.num_entry() == 0) {
            DeletePositions(points);
            return ReportRecognitionError(kChamferCode, KeyOutcome("KV_UNKNOWN_ERROR"));
        }
        // This reads the merged chains afresh, replacing the position and edge that the comparison
        // loop left from whichever chain it read last.
        if (GetChamferChainParameters(engine.chains, points, distance, angle, type, position, edge) == 0) {
            DeletePositions(points);
            return 0;
        }
        // The feature is built before the chains are freed, as its values were read from them.
        auto* chamfer = new CIfrCflChamferFeature(points, distance, angle, type, position, edge, 0);
        CflDeleteChains(engine.chains);
        m_iType = KVFeatureChamfer;
        // In local edit the same object goes into both the document's list and m_FeatureList, so
        // deleting it through one leaves the other dangling.
        if (local && document != nullptr) document->GetFeatureList().AddTail(chamfer);
        m_FeatureList.AddTail(chamfer);
        if (local) {
            engine.chains.add(engine.deferred);
            engine.deferred.clear();
        }
        // The chamfer owns its points now.
        points.clear();
    } while (engine.chains.num_entry() > 0 && LocalEditRecognition());
    return CheckChamfilMadeAgain(kChamferCode);
}
