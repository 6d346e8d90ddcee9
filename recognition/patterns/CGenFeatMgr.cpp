// CGenFeatMgr: the generic extrude and revolve builders over the engine's Ifr features.
#include "recognition/patterns/CGenFeatMgr.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "feature_tree/CPFTreeMgr.h"
#include "features/CIfrExtrudeFeature.h"
#include "features/CIfrRevolveFeature2.h"
#include "features/CSketch.h"
#include "features/CSketchEntity.h"
#include "geometry/FRBox.h"
#include "geometry/FRConstants.h"
#include "modeler/PartLinks.h"
#include "platform/engine/IfrFeature.h"

#include <memory>

namespace {

// Fits an engine extrusion or revolve to faces or edges of a body and turns it into a sketch-based
// description. The extrude entry point chooses a builder from flags, type code and list counts;
// the builders differ only in volume type and in the callable they hand to BuildExtrude, which
// runs the common sequence. The revolve follows the same order in one method: fit, gather solid
// and linked faces, build the description, suppress the feature in the body, then fill the
// caller's outputs. That order must hold, because suppression is the step that alters the body.
// The linked faces come from the active document's parallel tree, so fitting fails when that tree
// has no body.
constexpr int kBossExtrude = 0;
constexpr int kCutExtrude = 1;
// The revolve codes do not overlap the extrude codes, so a code handed to the wrong Create method
// yields null instead of a feature of the other kind.
constexpr int kBossRevolve = 5;
constexpr int kCutRevolve = 6;

// Open interval of FR_RESABS around 1. On the dot product of two unit vectors it means "same
// direction"; callers negate the product to test for opposite directions.
bool IsOne(double value) { return value > 1.0 - FR_RESABS && value < 1.0 + FR_RESABS; }

/// The first entry, or null for a missing or empty list.
template <class T>
T First(AFRList<T>* list) {
    // A null result can also mean that the first entry itself is null, so callers test the pointer
    // even after checking the count.
    return list != nullptr && list->num_entry() > 0 ? (*list)[0] : nullptr;
}

// A missing list counts as zero entries, so a positive count also proves that the list pointer can
// be dereferenced.
int Count(const AFRList<IFace*>* list) { return list != nullptr ? list->num_entry() : 0; }
int Count(const AFRList<IEdge*>* list) { return list != nullptr ? list->num_entry() : 0; }

/// The parallel tree's body of the active document; null without one.
MOD_BODY TreeBody() {
    // The document is looked up through the application at each call, so the result depends on
    // which document is active at that moment.
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    CPFTreeMgr* tree = nullptr;
    MOD_BODY body;
    // The body is filled only when the tree lookup returns 1 with a non-null manager; otherwise
    // the default-constructed body is returned, which callers detect with isNULL.
    if (document != nullptr && document->GetParallelFeatureTreeMgr(tree) == 1 && tree != nullptr) tree->GetBody(body);
    return body;
}

/// The low and high corners of the face's box projected onto the axis, ordered along it.
bool AxisSegmentOfFaceBox(const MOD_FACE& face, const FRPosition& axisPoint, const FRUnitVector& axis,
                          FRPosition& start, FRPosition& end) {
    const FRBox box = face.get_box();
    if (box.empty() == 1 || FRVector(axis).len() == 0.0) return false;
    // Signed distances along the axis from axisPoint. With axisPoint at the origin, axis (0,0,1)
    // and corners (1,0,2) and (4,0,7) they are 2 and 7, giving the segment (0,0,2) to (0,0,7).
    // With axis (0,0,-1) they are -2 and -7, so the segment starts at (0,0,7) and ends at (0,0,2).
    const double low = (box.low() - axisPoint) % axis;
    const double high = (box.high() - axisPoint) % axis;
    // Equal projections would give a centre line of zero length, which has no direction.
    if (low == high) return false;
    start = axisPoint + (low < high ? low : high) * axis;
    end = axisPoint + (low < high ? high : low) * axis;
    return true;
}

}  // namespace

// The document pointer is stored without taking ownership; the destructor does not delete it.
CGenFeatMgr::CGenFeatMgr(KVDocument* document) : m_pDocument(document) {}

CGenFeatMgr::~CGenFeatMgr() = default;

CIfrExtrudeFeature* CGenFeatMgr::CreateExtrudeFeature(IBody** body, AFRList<IFace*>* endFaces, AFRList<IFace*>* faces,
                                                      AFRList<IEdge*>* edges, int* endFaceFlag, int* edgeFlag,
                                                      int* keepFlag, int* type, MODENT_LIST* featureFaces,
                                                      MOD_BODY* featureBody) {
    // The pointers dereferenced without a further test are required here. The three flags are
    // optional, and a missing flag reads as clear.
    if (body == nullptr || *body == nullptr || type == nullptr || featureFaces == nullptr || featureBody == nullptr)
        return nullptr;
    const bool endFace = endFaceFlag != nullptr && *endFaceFlag != 0;
    const bool keep = keepFlag != nullptr && *keepFlag != 0;
    const bool fromEdges = edgeFlag != nullptr && *edgeFlag != 0;
    // The builder from end faces runs only when its result is kept: with the keep flag clear
    // another builder gives the result, and a discarded feature taken out of the body would
    // leave that builder working on a body without it.
    if (keep) {
        // On this path the edge flag plays no part: the face and edge counts decide between the
        // builders. With the keep flag clear, it is the end-face flag and the end faces that are
        // ignored.
        if (!endFace) return nullptr;
        return CreateExtrudeFromEndFaces(*body, endFaces, faces, edges, *type, *featureFaces, *featureBody);
    }
    if (fromEdges) return CreateExtrudeFromEdges(*body, edges, *type, *featureFaces, *featureBody);
    return CreateExtrudeFromFaces(*body, faces, *type, *featureFaces, *featureBody);
}

CIfrExtrudeFeature* CGenFeatMgr::CreateExtrudeFromEndFaces(IBody* body, AFRList<IFace*>* endFaces,
                                                           AFRList<IFace*>* faces, AFRList<IEdge*>* edges, int type,
                                                           MODENT_LIST& featureFaces, MOD_BODY& featureBody) {
    if (type != kBossExtrude && type != kCutExtrude) return nullptr;
    const bool boss = type == kBossExtrude;
    // Exactly one of the two lists may hold entries. Both filled is ambiguous and both empty
    // leaves no profile, so either case falls through to null.
    if (Count(faces) > 0 && Count(edges) == 0)
        return boss ? BossExtrudeBetweenEndFaces(body, faces, endFaces, featureFaces, featureBody)
                    : CutExtrudeBetweenEndFaces(body, faces, endFaces, featureFaces, featureBody);
    if (Count(faces) == 0 && Count(edges) > 0)
        return boss ? BossExtrudeFromEdgesUpToFace(body, edges, endFaces, featureFaces, featureBody)
                    : CutExtrudeFromEdgesUpToFace(body, edges, endFaces, featureFaces, featureBody);
    return nullptr;
}

CIfrExtrudeFeature* CGenFeatMgr::CreateExtrudeFromFaces(IBody* body, AFRList<IFace*>* faces, int type,
                                                        MODENT_LIST& featureFaces, MOD_BODY& featureBody) {
    if (type == kBossExtrude) return BossExtrudeFromFace(body, faces, featureFaces, featureBody);
    if (type == kCutExtrude) return CutExtrudeFromFace(body, faces, featureFaces, featureBody);
    return nullptr;
}

CIfrExtrudeFeature* CGenFeatMgr::CreateExtrudeFromEdges(IBody* body, AFRList<IEdge*>* edges, int type,
                                                        MODENT_LIST& featureFaces, MOD_BODY& featureBody) {
    if (type == kBossExtrude) return BossExtrudeFromEdges(body, edges, featureFaces, featureBody);
    if (type == kCutExtrude) return CutExtrudeFromEdges(body, edges, featureFaces, featureBody);
    return nullptr;
}

namespace {

/// The engine call of the builder from one face: exactly one face, not null.
auto FromFace(AFRList<IFace*>* faces) {
    // The lambda captures the list pointer, not its contents. BuildExtrude calls it before
    // returning, so the list need only live as long as the builder call.
    return [faces](VOLUME_TYPE type, IfrExtrusionFeature* feature) {
        if (Count(faces) != 1 || First(faces) == nullptr) return false;
        return ExtrudeFromFace(First(faces), type, feature, IfrExtrusionControls()).ok();
    };
}

/// The engine call of the builder from edges: at least one edge.
auto FromEdges(AFRList<IEdge*>* edges) {
    return [edges](VOLUME_TYPE type, IfrExtrusionFeature* feature) {
        // This test also rejects a null list, which the copy below would otherwise dereference.
        if (Count(edges) == 0) return false;
        const AFRList<IEdge*> copy(*edges);
        return ExtrudeFromEdges(copy, type, feature, IfrExtrusionControls()).ok();
    };
}

/// Between the first face and the first end face: either list holds exactly one face.
auto BetweenEndFaces(AFRList<IFace*>* faces, AFRList<IFace*>* endFaces) {
    return [faces, endFaces](VOLUME_TYPE type, IfrExtrusionFeature* feature) {
        // Rejects only when neither list has exactly one entry. Three faces with one end face pass
        // and the first face is used; two faces with two end faces are refused.
        if (Count(faces) != 1 && Count(endFaces) != 1) return false;
        IFace* face = First(faces);
        IFace* end = First(endFaces);
        if (face == nullptr || end == nullptr) return false;
        return ExtrudeFromEndFaces(face, end, type, feature, IfrExtrusionControls()).ok();
    };
}

/// From the edges up to the first end face: two or more edges or exactly one end face.
auto EdgesUpToFace(AFRList<IEdge*>* edges, AFRList<IFace*>* endFaces) {
    return [edges, endFaces](VOLUME_TYPE type, IfrExtrusionFeature* feature) {
        // One edge with two end faces is refused, since nothing singles out the end face. Two
        // edges with two end faces pass, and the first end face is the limit.
        if (Count(edges) < 2 && Count(endFaces) != 1) return false;
        IFace* end = First(endFaces);
        if (end == nullptr || edges == nullptr) return false;
        const AFRList<IEdge*> copy(*edges);
        return ExtrudeFromEdgesUptoFace(copy, end, type, feature, IfrExtrusionControls()).ok();
    };
}

}  // namespace

// Takes the engine call as a callable so that the order of steps is written once. The engine
// feature lives only for this call, while the returned description belongs to the caller. On every
// null return featureFaces and featureBody are unchanged, since results are gathered in locals
// first.
template <class Run>
CIfrExtrudeFeature* CGenFeatMgr::BuildExtrude(IBody* body, int volumeType, Run run, MODENT_LIST& featureFaces,
                                              MOD_BODY& featureBody) {
    if (body == nullptr) return nullptr;
    const auto type = static_cast<VOLUME_TYPE>(volumeType);
    auto feature = std::make_unique<IfrExtrusionFeature>();
    // False covers both an unsuitable input list and an engine failure; the two are not told
    // apart.
    if (!run(type, feature.get())) return nullptr;
    MODENT_LIST faces;
    MOD_BODY solid;
    if (GetFeatureSolidAndFaces(feature.get(), faces, solid) == 0) return nullptr;
    // The engine's sweep direction is the outward normal of the cap the profile lies in; the
    // extrusion runs against it, which is the direction the description extrudes along.
    const FRUnitVector sweep(feature->GetSweepDir());
    // A cap normal of (0,0,1) gives the extrusion direction (0,0,-1).
    const FRUnitVector direction = normalise(-FRVector(sweep));
    const double draftAngle = feature->GetDraftAngle();
    // The profile sketch is made before the feature comes off the body: suppression is the
    // last step that can fail, and it leaves the body whole when it does.
    CSketch* sketch = nullptr;
    if (BuildExtrudeProfileSketch(feature.get(), sketch) == 0) return nullptr;
    // Owns the sketch until a description takes it over, so a failed suppression does not leak it.
    std::unique_ptr<CSketch> owned(sketch);
    if (!SuppressIfrExtrusionFeature(body, feature.get(), type).ok()) return nullptr;
    const double depth = feature->GetDepth();
    CIfrExtrudeFeature* description = nullptr;
    // Any value other than VOLUME_PROTRUSION becomes a cut; the builders pass only protrusion or
    // depression.
    if (volumeType == VOLUME_PROTRUSION)
        description = new CIfrBossExtrudeFeature2(owned.release(), depth, draftAngle, direction);
    else
        description = new CIfrCutExtrudeFeature2(owned.release(), depth, draftAngle, direction);
    // Faces are appended: entries the caller already had in the list stay there, whereas the
    // feature body is replaced.
    for (int i = 0; i < faces.num_ents(); ++i) featureFaces.add(faces[i]);
    featureBody = solid;
    return description;
}

// This and the seven builders after it pair a volume type with an input callable. They can be
// called directly, without the dispatch above; BuildExtrude then checks the body and the callable
// checks the lists.
CIfrExtrudeFeature* CGenFeatMgr::BossExtrudeFromFace(IBody* body, AFRList<IFace*>* faces, MODENT_LIST& featureFaces,
                                                     MOD_BODY& featureBody) {
    return BuildExtrude(body, VOLUME_PROTRUSION, FromFace(faces), featureFaces, featureBody);
}

CIfrExtrudeFeature* CGenFeatMgr::CutExtrudeFromFace(IBody* body, AFRList<IFace*>* faces, MODENT_LIST& featureFaces,
                                                    MOD_BODY& featureBody) {
    return BuildExtrude(body, VOLUME_DEPRESSION, FromFace(faces), featureFaces, featureBody);
}

CIfrExtrudeFeature* CGenFeatMgr::BossExtrudeFromEdges(IBody* body, AFRList<IEdge*>* edges, MODENT_LIST& featureFaces,
                                                      MOD_BODY& featureBody) {
    return BuildExtrude(body, VOLUME_PROTRUSION, FromEdges(edges), featureFaces, featureBody);
}

CIfrExtrudeFeature* CGenFeatMgr::CutExtrudeFromEdges(IBody* body, AFRList<IEdge*>* edges, MODENT_LIST& featureFaces,
                                                     MOD_BODY& featureBody) {
    return BuildExtrude(body, VOLUME_DEPRESSION, FromEdges(edges), featureFaces, featureBody);
}

CIfrExtrudeFeature* CGenFeatMgr::BossExtrudeBetweenEndFaces(IBody* body, AFRList<IFace*>* faces,
                                                            AFRList<IFace*>* endFaces, MODENT_LIST& featureFaces,
                                                            MOD_BODY& featureBody) {
    return BuildExtrude(body, VOLUME_PROTRUSION, BetweenEndFaces(faces, endFaces), featureFaces, featureBody);
}

CIfrExtrudeFeature* CGenFeatMgr::CutExtrudeBetweenEndFaces(IBody* body, AFRList<IFace*>* faces,
                                                           AFRList<IFace*>* endFaces, MODENT_LIST& featureFaces,
                                                           MOD_BODY& featureBody) {
    return BuildExtrude(body, VOLUME_DEPRESSION, BetweenEndFaces(faces, endFaces), featureFaces, featureBody);
}

CIfrExtrudeFeature* CGenFeatMgr::BossExtrudeFromEdgesUpToFace(IBody* body, AFRList<IEdge*>* edges,
                                                              AFRList<IFace*>* endFaces, MODENT_LIST& featureFaces,
                                                              MOD_BODY& featureBody) {
    return BuildExtrude(body, VOLUME_PROTRUSION, EdgesUpToFace(edges, endFaces), featureFaces, featureBody);
}

CIfrExtrudeFeature* CGenFeatMgr::CutExtrudeFromEdgesUpToFace(IBody* body, AFRList<IEdge*>* edges,
                                                             AFRList<IFace*>* endFaces, MODENT_LIST& featureFaces,
                                                             MOD_BODY& featureBody) {
    return BuildExtrude(body, VOLUME_DEPRESSION, EdgesUpToFace(edges, endFaces), featureFaces, featureBody);
}

// Fails when the solid is null, when the engine created no faces, or when the active document has
// no tree body. Both the extrude and the revolve path depend on it before they touch the caller's
// body.
int CGenFeatMgr::GetFeatureSolidAndFaces(IfrFeature* feature, MODENT_LIST& featureFaces, MOD_BODY& featureBody) {
    if (feature == nullptr) return 0;
    const MOD_BODY solid = feature->GetSolid();
    if (solid.isNULL()) return 0;
    AFRList<IFace*>& created = feature->GetCreatedFaces();
    if (created.num_entry() == 0) return 0;
    const MOD_BODY tree = TreeBody();
    if (tree.isNULL()) return 0;
    MODENT_LIST faces;
    for (int i = 0; i < created.num_entry(); ++i) {
        // Two steps link the bodies: from the engine's face to its part face, then from that part
        // face to the tree body's face. The engine's own faces are never handed out.
        const MOD_FACE source = GetPartLinkFace(MOD_FACE(created[i]));
        const MOD_FACE kept = FindBodyFaceLinkedTo(tree, source);
        // A created face without a counterpart is dropped, so the result may be shorter than the
        // engine's list: four created faces with three linked give three faces and still return 1.
        if (kept.notNULL()) faces.add(kept);
    }
    if (faces.num_ents() == 0) return 0;
    for (int i = 0; i < faces.num_ents(); ++i) featureFaces.add(faces[i]);
    featureBody = solid;
    return 1;
}

// On success the caller owns the new sketch; on failure the pointer is null, whatever it held
// before.
int CGenFeatMgr::BuildExtrudeProfileSketch(IfrExtrusionFeature* feature, CSketch*& sketch) {
    sketch = nullptr;
    if (feature == nullptr) return 0;
    const MOD_BODY solid = feature->GetSolid();
    if (solid.isNULL()) return 0;
    const FRUnitVector sweep(feature->GetSweepDir());
    MODENT_LIST faces;
    solid.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        MOD_FACE face(faces[i]);
        if (face.isNULL()) continue;
        // Keeps only a face whose normal equals the sweep direction. The opposite cap gives -1 and
        // a side wall parallel to the sweep gives 0, so both are skipped. If several faces
        // qualify, the first in the solid's order wins.
        if (!IsOne(face.planar_normal() % sweep)) continue;
        sketch = new CSketch(face);
        return 1;
    }
    return 0;
}

CIfrFeature* CGenFeatMgr::CreateRevolveFeature(IBody** body, AFRList<IFace*>* faces, int* type,
                                               MODENT_LIST* featureFaces, MOD_BODY* featureBody) {
    if (type == nullptr || (*type != kBossRevolve && *type != kCutRevolve)) return nullptr;
    if (body == nullptr || *body == nullptr || featureFaces == nullptr || featureBody == nullptr) return nullptr;
    // Also rules out a null list before it is copied below.
    if (Count(faces) == 0) return nullptr;
    const auto volumeType = *type == kBossRevolve ? VOLUME_PROTRUSION : VOLUME_DEPRESSION;
    auto feature = std::make_unique<IfrRevolveFeature>();
    const AFRList<IFace*> copy(*faces);
    if (!RevolveFromFaces(copy, volumeType, feature.get()).ok()) return nullptr;
    MODENT_LIST found;
    MOD_BODY solid;
    if (GetFeatureSolidAndFaces(feature.get(), found, solid) == 0) return nullptr;

    // The description is made before the feature comes off the body, so that a revolve that
    // cannot be described leaves the body whole.
    const double angle = feature->GetRevolveAngle();
    const FRPosition axisPoint(feature->GetRefPosOnAxis()[0], feature->GetRefPosOnAxis()[1],
                               feature->GetRefPosOnAxis()[2]);
    const FRUnitVector axis(feature->GetRevolveAxis());
    const MOD_BODY sheet = feature->GetSheetBody();
    // The profile is taken from the feature's sheet body, not from the solid; without a sheet body
    // the null face ends the build.
    MOD_FACE profile = sheet.notNULL() ? sheet.face() : MOD_FACE();
    if (profile.isNULL()) return nullptr;
    FRPosition start;
    FRPosition end;
    // Supplies the end points of the sketch's centre line, ordered along the axis direction.
    if (!AxisSegmentOfFaceBox(profile, axisPoint, axis, start, end)) return nullptr;
    int reverse = 0;
    // The reverse flag found here goes into the description along with the unchanged axis, so the
    // axis itself is never flipped.
    if (CheckRevolveAxis(profile, axis, axisPoint, reverse) == 0) return nullptr;
    auto sketch = std::make_unique<CSketch>(profile);
    sketch->AddEntity(new CSketchCenterLine(start, end, sketch.get()));
    // The description takes the released sketch and stays owned here, so it is destroyed if the
    // suppression below fails.
    std::unique_ptr<CIfrFeature> description;
    if (volumeType == VOLUME_DEPRESSION)
        description = std::make_unique<CIfrCutRevolveFeature2>(sketch.release(), angle, axisPoint, axis, reverse);
    else
        description = std::make_unique<CIfrBossRevolveFeature2>(sketch.release(), angle, axisPoint, axis, reverse);

    if (!SuppressIfrRevolveFeature(*body, feature.get(), volumeType).ok()) return nullptr;
    for (int i = 0; i < found.num_ents(); ++i) featureFaces->add(found[i]);
    *featureBody = solid;
    return description.release();
}

// Finds the side of the axis on which the profile lies by comparing the axis with the cross
// product of the face normal and the direction from the axis to the profile. reverse is written
// only when 1 is returned.
int CGenFeatMgr::CheckRevolveAxis(const MOD_FACE& profileFace, const FRUnitVector& axisDirection,
                                  const FRPosition& axisPoint, int& reverse) {
    if (profileFace.isNULL() || FRVector(axisDirection).len() == 0.0) return 0;
    const FRBox box = profileFace.get_box();
    if (box.empty() == 1) return 0;
    const FRUnitVector n = profileFace.planar_normal();
    if (FRVector(n).len() == 0.0) return 0;
    // Drops the component along the normal, moving a point into the plane through axisPoint
    // parallel to the face. Distances from the axis are then measured within that plane.
    auto ontoPlane = [&](const FRPosition& p) { return p - ((p - axisPoint) % n) * n; };
    auto ontoAxis = [&](const FRPosition& p) { return axisPoint + ((p - axisPoint) % axisDirection) * axisDirection; };
    const FRPosition pl = ontoPlane(box.low());
    const FRPosition ph = ontoPlane(box.high());
    // Unit direction from the axis to the corner. A corner on the axis has no such direction, and
    // the code relies on normalise giving a zero-length vector for it.
    const FRUnitVector u = normalise(ph - ontoAxis(ph));
    const FRUnitVector w = normalise(pl - ontoAxis(pl));
    const bool uNull = FRVector(u).len() == 0.0;
    const bool wNull = FRVector(w).len() == 0.0;
    // Both corners on the axis leave no side to choose.
    if (uNull && wNull) return 0;
    // Only a profile with exactly one box corner on the axis tells the side it lies on.
    FRVector c = FRNullVector;
    if (uNull) c = w;
    else if (wNull) c = u;
    // With normal (0,0,1), axis (0,1,0) through the origin and corners (0,0,0) and (3,5,0), c is
    // (1,0,0) and e is (0,1,0), so m is 1 and reverse is 0. With corners (-3,0,0) and (0,5,0), c
    // is (-1,0,0) and e is (0,-1,0), so m is -1 and reverse is 1.
    const FRUnitVector e = normalise(FRVector(n) * c);
    // When neither corner is on the axis c is still null, so the product is null as well. Corners
    // (1,0,0) and (3,5,0) in the example above end here.
    if (FRVector(e).len() == 0.0) return 0;
    const double m = FRVector(axisDirection) % FRVector(e);
    if (IsOne(m)) {
        reverse = 0;
        return 1;
    }
    if (IsOne(-m)) {
        reverse = 1;
        return 1;
    }
    // The axis is not parallel to e, as when it is tilted out of the profile's plane.
    return 0;
}

// Only queries the engine: no feature is built and no body is suppressed. Seeds after the first
// are ignored.
int CGenFeatMgr::BuildRevolveChain(MODENT_LIST* seedFaces, int* type, MODENT_LIST* chainFaces) {
    if (seedFaces == nullptr || seedFaces->num_ents() == 0 || chainFaces == nullptr) return 0;
    // A missing type reads as a cut, unlike in CreateRevolveFeature, where it is refused.
    const auto volumeType = type != nullptr && *type == kBossRevolve ? VOLUME_PROTRUSION : VOLUME_DEPRESSION;
    const MOD_FACE seed(seedFaces->operator[](0));
    if (seed.isNULL()) return 0;
    // Cleared only after the seed has been read, so passing the same list for both arguments still
    // works. Failures before this point leave the list as it was; an engine failure after it
    // leaves the list empty.
    chainFaces->clear();
    AFRList<IFace*> chain;
    if (!IfrBuildRevChain(static_cast<IFace*>(seed.data()), volumeType, chain).ok()) return 0;
    for (int i = 0; i < chain.num_entry(); ++i) chainFaces->add(MOD_FACE(chain[i]));
    return chainFaces->num_ents() > 0 ? 1 : 0;
}
