// Taking an edge flange off the working copy: its wall's cut-outs filled with the engine's swept
// volumes, its walls drafted square through the host, and its volume scribed by the engine and
// deleted through the host.
#include "recognition/sheetmetal/EdgeFlangeRemoval.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "geometry/AFR_Lin_List.h"
#include "geometry/FRConstants.h"
#include "modeler/AFRList.h"
#include "platform/engine/AFRDefs.h"
#include "platform/engine/FRScriber.h"
#include "platform/engine/VFeature.h"
#include "platform/host/IBody2.h"
#include "platform/host/IEdge.h"
#include "platform/host/IFace2.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_SURFACE.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/sheetmetal/EdgeFlangeWallAnalysis.h"
#include "recognition/sheetmetal/ExtrudeEndFaces.h"

#include <cmath>
#include <vector>

namespace {

// Takes the flange off in three steps, each changing the one body in place: the wall's cut-outs
// are filled, both walls are drafted about their sharp edges, and the faces the engine scribes as
// the flange's volume are deleted. Each step answers 1 or 0 and hands the body on through an
// output argument. Nothing is rolled back: a 0 after the first change leaves the body partly
// worked, so a caller cannot take it for the body it passed in. The drafting needs the sharp
// edges, so the bends must be gone before it runs.
constexpr double kThreeQuarterTurn = 4.7123889803847;
constexpr double kQuarterTurn = 1.5707963267949;
constexpr double kFullTurn = 6.2831853071796;
constexpr int kFaceDeletionHealOrPatch = 2;

/// The engine's swept features, given back whatever way the fill ends.
struct SweptFeatures {
    // Set by the engine and read through a cast in FillWallLoopCutout; the destructor gives it
    // back on the early returns as well.
    void* list = nullptr;
    ~SweptFeatures() {
        if (list != nullptr) afr_delete_Gen_Faces(list);
    }
};

/// The host's normal of a planar face, negated when asked.
bool PullDirection(const MOD_FACE& base, bool negate, double pull[3]) {
    if (base.data() == nullptr || FAILED(base.data()->GetNormal(pull))) return false;
    if (negate)
        for (int i = 0; i < 3; ++i) pull[i] = -pull[i];
    return true;
}

/// One wall drafted by 0 about its sharp edge through the host; the body must stay sound.
bool DraftSquare(MOD_BODY& body, const MOD_FACE& wall, const MOD_EDGE& sharp, const double pull[3]) {
    IFace2* faces[1] = {wall.data()};
    IEdge* hinges[1] = {sharp.data()};
    SHORT done = 0;
    // S_OK is asked for by name, so a mere success code such as S_FALSE counts as a refusal. The
    // soundness check comes after the draft, when the body has already changed.
    const HRESULT status = body.data()->DraftFaces(1, faces, hinges, 0.0, pull, &done);
    return status == S_OK && done != 0 && body.check() == 1;
}

}  // namespace

int FillWallLoopCutout(const MOD_LOOP& loop, MOD_BODY& body) {
    if (loop.isNULL() || body.isNULL()) return 0;
    MODENT_LIST coedges;
    loop.all_coedges(coedges);
    MODENT_LIST edges;
    for (int i = 0; i < coedges.num_ents(); ++i) {
        const MOD_EDGE edge = MOD_COEDGE(static_cast<IUnknown*>(coedges[i])).edge();
        if (edge.notNULL()) edges.add(edge.data());
    }
    MOD_FACE common;
    // Serves as a gate: edges that share no planar face are refused before the engine is asked,
    // and the face found is not used further.
    if (FindPlanarFaceOfEdges(edges, common) == 0) return 0;

    SweptFeatures swept;
    if (afrGF_RecogniseSweptFeatureFromEdgeList(swept.list, edges, VOLUME_DEPRESSION) != 1 || swept.list == nullptr)
        return 0;
    auto* features = static_cast<AFR_Lin_List*>(swept.list);
    // More than one swept feature would leave open which volume belongs to the loop, so exactly
    // one is accepted.
    if (features->num_entry() != 1) return 0;
    const auto* feature = static_cast<const VFeature*>(features->mloc(0));
    if (feature == nullptr || feature->GetType() != VOLUME_DEPRESSION || feature->GetSolid().isNULL()) return 0;

    // The union works on a copy, because the feature itself is given back to the engine when swept
    // goes out of scope.
    MOD_BODY solid = feature->GetSolid().copy();
    MOD_FACE first;
    MOD_FACE second;
    // The three searches are tried in turn and stop at the first that succeeds; its pair of end
    // faces is what the tests below work on.
    if (FindTriangularPrismEndFaces(solid, first, second) == 0 && FindBlockEndFaces(solid, first, second) == 0 &&
        FindExtrudeEndFacesByNeighbourCount(solid, first, second) == 0)
        return 0;
    if (AreSideFacesBetweenEndFaces(solid, first, second, 0) == 0) return 0;
    // Only a straight, undrafted cut-out whose profile can be sketched is filled.
    int drafted = 0;
    double draftAngle = 0.0;
    if (GetExtrudeDraftFromEndFaces(first, second, drafted, draftAngle) == 0 || drafted != 0) return 0;
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (document == nullptr || document->IsSketchMappable(first) != 1) return 0;
    // The solid has the shape of the missing material, so uniting it with the body closes the
    // cut-out.
    if (body.unite(solid) == 0) return 0;
    return 1;
}

// A wall without inner loops succeeds with the body unchanged. On a refusal the cut-outs filled
// before it stay filled, and filled is not written.
int FillWallInnerLoops(MOD_BODY& body, MOD_FACE wall, MOD_BODY& filled) {
    const MODENT_LIST inner = InnerLoopsOf(wall);
    for (int i = 0; i < inner.num_ents(); ++i)
        if (FillWallLoopCutout(MOD_LOOP(static_cast<IUnknown*>(inner[i])), body) == 0) return 0;
    filled = body;
    return 1;
}

int StraightenEdgeFlangeWalls(MOD_BODY& body, MOD_BODY& straightened, const MOD_FACE& innerWall,
                              const MOD_FACE& innerBase, const MOD_EDGE& innerSharp, const MOD_FACE& outerWall,
                              const MOD_FACE& outerBase, const MOD_EDGE& outerSharp, double& angle) {
    if (body.isNULL() || innerWall.isNULL() || innerBase.isNULL() || innerSharp.isNULL() || outerWall.isNULL() ||
        outerBase.isNULL() || outerSharp.isNULL())
        return 0;
    // The base faces' normals become the pull directions, which takes a plane on both sides.
    if (innerBase.geometry().type() != MIL_PLANE || outerBase.geometry().type() != MIL_PLANE) return 0;

    const MOD_COEDGE innerCoedge = innerSharp.coedge();
    if (innerCoedge.isNULL()) return 0;
    double innerAngle = 0.0;
    if (innerCoedge.edge_mid_convexity(innerAngle) != MIL_CONCAVE) return 0;
    double innerPull[3] = {};
    // The normal is turned round once the inner angle is three quarter turns or less. At 240
    // degrees (4.189) the difference is +0.524 and it is negated; at 300 degrees (5.236) it is
    // -0.524 and it is kept.
    if (!PullDirection(innerBase, kThreeQuarterTurn - innerAngle >= 0.0, innerPull)) return 0;

    const MOD_COEDGE outerCoedge = outerSharp.coedge();
    if (outerCoedge.isNULL()) return 0;
    double outerAngle = 0.0;
    if (outerCoedge.edge_mid_convexity(outerAngle) != MIL_CONVEX) return 0;
    double outerPull[3] = {};
    // Mirrors the inner test: an outer angle of 120 degrees (2.094) gives -0.524 and negates the
    // normal, one of 60 degrees (1.047) gives +0.524 and keeps it.
    if (!PullDirection(outerBase, kQuarterTurn - outerAngle < 0.0, outerPull)) return 0;

    // Both sides of the bend turn through one angle: the flange's.
    if (std::fabs(outerAngle - (kFullTurn - innerAngle)) >= 1e-6) return 0;
    angle = outerAngle;

    // A flange bent by less than a right angle is drafted from the inside first.
    const bool innerFirst = outerAngle < kQuarterTurn - FR_RESABS;
    if (innerFirst) {
        // The second draft runs on the body as the first left it, and not at all when the first
        // failed.
        if (!DraftSquare(body, innerWall, innerSharp, innerPull) || !DraftSquare(body, outerWall, outerSharp, outerPull))
            return 0;
    } else {
        if (!DraftSquare(body, outerWall, outerSharp, outerPull) || !DraftSquare(body, innerWall, innerSharp, innerPull))
            return 0;
    }
    straightened = body;
    return 1;
}

int RemoveEdgeFlangeVolume(MOD_BODY& body, MOD_BODY& remaining, const MODENT_LIST& rimFaces, const MOD_FACE& outerWall,
                           const MOD_FACE& outerBase, const MOD_FACE& innerWall, const MOD_FACE& innerBase) {
    // Cleared first, so that after a failure remaining is null and not a body from an earlier
    // call.
    remaining = MOD_BODY();
    if (body.isNULL() || outerWall.isNULL() || outerBase.isNULL() || innerWall.isNULL() || innerBase.isNULL()) return 0;

    MODENT_LIST around;
    outerWall.get_adjacent_faces(around, nullptr, nullptr);
    AFRList<IFace*> flange;
    for (int i = 0; i < rimFaces.num_ents(); ++i) flange.add(static_cast<IFace*>(MOD_FACE(rimFaces[i]).data()));
    for (int i = 0; i < around.num_ents(); ++i) {
        const MOD_FACE face(around[i]);
        // Rims and the outer base face are put in by their own lines, so skipping them here keeps
        // them from being listed twice.
        if (face.isNULL() || face == outerBase || rimFaces.find(face.data()) != 0) continue;
        flange.add(static_cast<IFace*>(face.data()));
    }
    flange.add(static_cast<IFace*>(outerWall.data()));
    flange.add(static_cast<IFace*>(outerBase.data()));
    AFRList<IFace*> ends;
    ends.add(static_cast<IFace*>(innerWall.data()));

    FRVolumeFeature volume(flange, ends, VOLUME_PROTRUSION);
    FRScriber scriber;
    if (scriber.ScribeFeature(&volume, FRScribeControls()) != 1) return 0;

    MODENT_LIST doomed;
    // Read after the scribing, since the faces to delete are those of the scribed volume and not
    // the list handed in.
    AFRList<IFace*>& scribed = volume.GetFaces();
    for (int i = 0; i < scribed.num_entry(); ++i)
        if (scribed[i] != nullptr) doomed.add(scribed[i]);
    // The inner wall went in as the closing end and not among the flange faces, so it is added to
    // the deletion by itself.
    if (innerWall.notNULL()) doomed.add(innerWall.data());
    if (DeleteFacesInHost(body, doomed, kFaceDeletionHealOrPatch) != 1 || body.check() != 1) return 0;
    remaining = body;
    return 1;
}
