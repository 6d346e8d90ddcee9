// The wall analysis of the interactive edge flange: the wall as a rib of the engine, each wall
// face's neighbour, the two bends suppressed one side after the other, the inner side from the
// convexity of the sharp edges, and the flange's faces carried onto the parallel tree's body.
#include "recognition/sheetmetal/EdgeFlangeWallAnalysis.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "feature_tree/CPFTreeMgr.h"
#include "geometry/FRConstants.h"
#include "modeler/AFRList.h"
#include "modeler/PartLinks.h"
#include "platform/com/CComPtr.h"
#include "platform/engine/FRRibControls.h"
#include "platform/engine/FRRibFeature.h"
#include "platform/engine/RfrRibs.h"
#include "platform/host/IFace2.h"
#include "platform/host/ISurface.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MOD_LOOP.h"
#include "recognition/families/CRibsManager.h"
#include "recognition/sheetmetal/EdgeFlangeBendSuppression.h"

#include <cmath>

namespace {

// Finds the two wall faces of an edge flange from a selected face, takes the bends off both sides
// and decides which side is the inner one. AnalyzeEdgeFlangeWallsAndBends drives it: the wall is
// read as an engine rib, each wall face is followed to its one onward neighbour, and the flange's
// faces are looked up on the parallel tree's body. That lookup must come before the suppression,
// which removes the bend faces. Two Side records carry the faces, edges, points and radii between
// the steps, and the results are checked against the thickness before success is reported.
constexpr int kConvex = MIL_CONVEX;

/// The engine's ribs, released whatever way the analysis ends.
struct EngineRibs {
    // The rib pointers are good as long as this object lives; RecognizeEdgeFlangeWallsAndThickness
    // therefore copies the faces out of the rib into its own lists.
    AFRList<FRRibFeature*> ribs;
    ~EngineRibs() { RfrCleanupList(ribs); }
};

// Where a neighbour of the wall leads: Cylinder into a bend, Plane into flat sheet. Other is not
// counted by FindWallEndNeighbour, neither for nor against a match.
enum class Leads { Plane, Cylinder, Other };

/// What the face's surface is, as the host answers and else as the modeler layer types it.
Leads SurfaceOf(const MOD_FACE& face) {
    CComPtr<ISurface> surface;
    if (face.data() != nullptr && SUCCEEDED(face.data()->GetSurface(&surface)) && surface) {
        SHORT answer = 0;
        if (SUCCEEDED(surface->IsPlane(&answer)) && answer != 0) return Leads::Plane;
        // Reset so that a value left by a failed plane query cannot pass for the cylinder's
        // answer.
        answer = 0;
        if (SUCCEEDED(surface->IsCylinder(&answer)) && answer != 0) return Leads::Cylinder;
    }
    // Reached when the host gives no surface and also when it says neither plane nor cylinder, so
    // a face of the cone family can still count as Cylinder here.
    switch (face.surf_type()) {
        case MIL_PLANE: return Leads::Plane;
        case MIL_CONE_FAMILY: return Leads::Cylinder;
        default: return Leads::Other;
    }
}

// A null face leaves the list empty, which is how the callers later tell a side without a bend.
void SetSingle(MODENT_LIST& list, const MOD_FACE& face) {
    list.clear();
    if (face.notNULL()) list.add(face.data());
}

bool Listed(const MODENT_LIST& list, const MOD_FACE& face) { return face.notNULL() && list.find(face.data()) != 0; }

MOD_FACE First(const MODENT_LIST& list) { return list.num_ents() > 0 ? MOD_FACE(list[0]) : MOD_FACE(); }

/// A refusal once the inner side's points were handed over: none is left to the caller.
int Refuse(EdgeFlangeWalls& walls) {
    // Needed once the points sit in walls; before that the Side destructors delete them.
    DeleteEdgePoints(walls.edgePoints);
    return 0;
}

/// One side as the bend suppression sees it.
struct Side {
    MODENT_LIST wall;
    MODENT_LIST bend;
    MODENT_LIST plane;
    // Owned by the side until they are handed to walls; whoever takes the records must clear this
    // list, or the destructor deletes them a second time.
    AFR_Lin_List points;
    MODENT_LIST edges;
    int convexity = 8;
    double angle = 0.0;
    double radius = 0.0;
    MOD_BODY body;

    ~Side() { DeleteEdgePoints(points); }
    // The side's own lists go in and come back changed: after a success bend is empty and plane
    // holds the base face.
    int Analyse(MOD_BODY& on) {
        return AnalyzeEdgeFlangeBendSide(on, body, wall, bend, plane, points, edges, convexity, angle, radius);
    }
    bool Done(int result) const { return result == 1 && body.notNULL(); }
};

}  // namespace

MODENT_LIST InnerLoopsOf(const MOD_FACE& face) {
    MODENT_LIST inner;
    if (face.isNULL()) return inner;
    MODENT_LIST loops;
    face.all_loops(loops);
    const MOD_LOOP outer = face.external_loop();
    for (int i = 0; i < loops.num_ents(); ++i) {
        // The outer loop is told by comparison and not by its place in the list, so the order of
        // the loops does not matter.
        const MOD_LOOP loop(loops[i]);
        if (loop != outer) inner.add(loop.data());
    }
    return inner;
}

int ReadEdgeFlangeRibFaces(FRRibFeature* rib, double& thickness, int& ribId, MODENT_LIST& endFaces,
                           MODENT_LIST& shellFaces, MODENT_LIST& supportFaces) {
    if (rib == nullptr) return 0;
    // The identifier is written before the checks and the thickness before its own range check, so
    // both may be set although 0 is returned. The three face lists stay untouched until every
    // check has passed.
    ribId = rib->GetRibFeatureID();
    AFRList<IFace*>& shell = rib->GetRibShellFaces();
    AFRList<IFace*>& ends = rib->GetRibEndFaces();
    AFRList<IFace*>& support = rib->GetRibSupportFaces();
    // Read with the rest, not needed here.
    (void)rib->GetRibOtherFaces();
    (void)rib->GetRibSharedFaces();
    const FRRibParam param = rib->GetRibParam();
    if (param.GetRibDraftAngle() > FR_RESABS) return 0;
    thickness = param.GetRibThickness(nullptr, nullptr);
    // A thickness a hair below zero is let through as rounding; only one beyond the tolerance is
    // refused.
    if (thickness < -FR_RESABS) return 0;
    if (ends.num_entry() != 2 || support.num_entry() != 1) return 0;
    // Null entries are dropped, so a list can come out shorter than the count tested above; the
    // caller notices a missing end face itself.
    const auto fill = [](MODENT_LIST& out, AFRList<IFace*>& from) {
        out.clear();
        for (int i = 0; i < from.num_entry(); ++i)
            if (from[i] != nullptr) out.add(from[i]);
    };
    fill(endFaces, ends);
    fill(shellFaces, shell);
    fill(supportFaces, support);
    return 1;
}

int FindWallEndNeighbour(const MOD_FACE& wall, const MODENT_LIST& excluded, MOD_FACE& cylindrical, MOD_FACE& planar) {
    if (wall.isNULL()) return 0;
    cylindrical = MOD_FACE();
    planar = MOD_FACE();
    // The faces round a hole through the wall do not lead anywhere.
    MODENT_LIST aroundHoles;
    const MODENT_LIST inner = InnerLoopsOf(wall);
    for (int i = 0; i < inner.num_ents(); ++i) {
        MODENT_LIST faces;
        MOD_LOOP(static_cast<IUnknown*>(inner[i])).all_adjacent_faces(faces);
        aroundHoles.add(faces);
    }
    MODENT_LIST adjacent;
    wall.get_adjacent_faces(adjacent, nullptr, nullptr);
    MODENT_LIST cylinders;
    MODENT_LIST planes;
    for (int i = 0; i < adjacent.num_ents(); ++i) {
        const MOD_FACE face(adjacent[i]);
        if (face.isNULL()) return 0;
        if (Listed(excluded, face) || Listed(aroundHoles, face)) continue;
        const Leads kind = SurfaceOf(face);
        if (kind == Leads::Cylinder) cylinders.add(face.data());
        else if (kind == Leads::Plane) planes.add(face.data());
    }
    // Exactly one way on is accepted. On a four-sided wall with three rims excluded, a bend as the
    // fourth neighbour gives 1 + 0 and passes; a bend and a plane together give 2 and are refused.
    if (cylinders.num_ents() + planes.num_ents() != 1) return 0;
    if (cylinders.num_ents() == 1) cylindrical = MOD_FACE(cylinders[0]);
    else planar = MOD_FACE(planes[0]);
    return 1;
}

int RecognizeEdgeFlangeWallsAndThickness(MOD_BODY& body, MODENT_LIST& selected, MODENT_LIST& selectedWall,
                                         MODENT_LIST& selectedBend, MODENT_LIST& selectedPlane, MODENT_LIST& otherWall,
                                         MODENT_LIST& otherBend, MODENT_LIST& otherPlane, MODENT_LIST& rimFaces,
                                         double& thickness) {
    if (body.isNULL()) return 0;
    AFRList<IFace*> faces;
    for (int i = 0; i < selected.num_ents(); ++i) {
        const MOD_FACE face(selected[i]);
        if (face.notNULL()) faces.add(static_cast<IFace*>(face.data()));
    }
    FRRibControls controls;
    controls.SetMaxAllowedRibThickness(100.0);
    // This is 30 degrees in radians. It bounds what the recogniser may return;
    // ReadEdgeFlangeRibFaces afterwards refuses any draft beyond FR_RESABS.
    controls.SetMaxAllowedDraftAngle(0.5235987755983);
    // Cut-outs through the wall show up as inner loops on its faces, and such a wall has to be
    // recognised too.
    controls.SetConsiderEndFacesWithInternalLoops(1);
    controls.SetAllowAsymmetricSides(0);
    controls.SetComputeMaxThicknessFlag(0);
    controls.SetSuppressibleOnly(1);
    // A flange's wall is a wall of the sheet: its two faces are the ends of the rib read from it.
    controls.SetSheetWallRibs(1);
    EngineRibs found;
    // Only the ribs it leaves count, not its outcome.
    (void)RfrRecognizeRibsLocal(body.data(), faces, found.ribs, controls);
    // With several ribs it would be unclear which one is the flange's wall, so anything but one
    // ends the analysis.
    if (found.ribs.num_entry() != 1) return 0;

    KVDocument* document = GetActiveKVDocument();
    CRibsManager* ribs = document != nullptr ? document->GetRibsManager() : nullptr;
    if (ribs == nullptr || ribs->ValidateRibFeature(found.ribs[0], faces) == 0) return 0;
    double read = 0.0;
    int ribId = 0;
    MODENT_LIST ends;
    MODENT_LIST shell;
    MODENT_LIST support;
    if (ReadEdgeFlangeRibFaces(found.ribs[0], read, ribId, ends, shell, support) == 0) return 0;
    thickness = read;

    // All selected faces went to the recogniser, but the first alone decides which end of the rib
    // is the selected side.
    const MOD_FACE first = First(selected);
    if (first.isNULL()) return 0;
    MOD_FACE mine;
    MOD_FACE theirs;
    for (int i = 0; i < ends.num_ents(); ++i) {
        const MOD_FACE end(ends[i]);
        if (end.isNULL()) return 0;
        if (end == first) mine = end;
        else theirs = end;
    }
    // When the first selected face is no end of the rib, such as a rim, mine stays null and the
    // selection is refused here.
    if (mine.isNULL() || theirs.isNULL()) return 0;

    MOD_FACE mineBend, minePlane, theirBend, theirPlane;
    if (FindWallEndNeighbour(mine, shell, mineBend, minePlane) == 0 || (mineBend.isNULL() && minePlane.isNULL()))
        return 0;
    if (FindWallEndNeighbour(theirs, shell, theirBend, theirPlane) == 0 || (theirBend.isNULL() && theirPlane.isNULL()))
        return 0;
    // The face lists are written after both sides have been resolved, so a failure leaves them as
    // they were.
    SetSingle(selectedWall, mine);
    SetSingle(selectedBend, mineBend);
    SetSingle(selectedPlane, minePlane);
    SetSingle(otherWall, theirs);
    SetSingle(otherBend, theirBend);
    SetSingle(otherPlane, theirPlane);
    rimFaces = shell;
    return 1;
}

int CollectEdgeFlangeFeatureFaces(const MOD_FACE& selectedWall, const MOD_FACE& otherWall,
                                  const MODENT_LIST& rimFaces, MODENT_LIST& treeFaces) {
    // The faces are gathered on the working copy first and translated at the end, because
    // treeFaces is both the input with the bends and the output.
    MODENT_LIST set;
    for (int i = 0; i < treeFaces.num_ents(); ++i) set.add(treeFaces[i]);
    if (selectedWall.notNULL()) set.add(selectedWall.data());
    if (otherWall.notNULL()) set.add(otherWall.data());
    // A rim that runs on along the bend is a face of the base sheet as well.
    const MOD_FACE firstBend = First(treeFaces);
    for (int i = 0; i < rimFaces.num_ents(); ++i) {
        const MOD_FACE rim(rimFaces[i]);
        // Stays 0 when no bend was passed in, and then every rim is kept.
        int adjacent = 0;
        if (firstBend.notNULL()) rim.IsAdjacent(firstBend, adjacent);
        if (adjacent != 1) set.add(rim.data());
    }
    const MODENT_LIST inner = InnerLoopsOf(selectedWall);
    for (int i = 0; i < inner.num_ents(); ++i) {
        MODENT_LIST around;
        MOD_LOOP(static_cast<IUnknown*>(inner[i])).all_adjacent_faces(around);
        for (int k = 0; k < around.num_ents(); ++k)
            if (MOD_FACE(around[k]) != selectedWall) set.add(around[k]);
    }

    // Emptied before the tree is looked up, so a missing tree gives 0 and an empty list and not
    // the working copy's bend faces.
    treeFaces.clear();
    KVDocument* document = GetActiveKVDocument();
    CPFTreeMgr* tree = nullptr;
    MOD_BODY treeBody;
    if (document == nullptr || document->GetParallelFeatureTreeMgr(tree) == 0 || tree == nullptr ||
        tree->GetBody(treeBody) == 0 || treeBody.isNULL())
        return 0;
    for (int i = 0; i < set.num_ents(); ++i) {
        // Goes through the part's face: the working copy's face is taken to its link, and the link
        // to the tree body's face. A face without a counterpart is left out, so the count may be
        // smaller than the set.
        const MOD_FACE onTree = FindBodyFaceLinkedTo(treeBody, GetPartLinkFace(MOD_FACE(set[i])));
        if (onTree.notNULL()) treeFaces.add(onTree.data());
    }
    return treeFaces.num_ents();
}

int AnalyzeEdgeFlangeWallsAndBends(MOD_BODY& body, MODENT_LIST& selected, EdgeFlangeWalls& walls,
                                   MODENT_LIST& treeFaces) {
    Side mine;
    Side theirs;
    double thickness = 0.0;
    MODENT_LIST rims;
    const int found = RecognizeEdgeFlangeWallsAndThickness(body, selected, mine.wall, mine.bend, mine.plane,
                                                           theirs.wall, theirs.bend, theirs.plane, rims, thickness);
    walls.thickness = thickness;
    if (found == 0) return 0;
    walls.rimFaces = rims;
    // A wall that meets flat sheet on both sides stands on no bend: no edge flange.
    if (mine.bend.num_ents() == 0 && theirs.bend.num_ents() == 0) return 0;

    // The selected side's bend goes first, and CollectEdgeFlangeFeatureFaces measures the rims
    // against that first entry. Both are taken now because the suppression empties the bend lists.
    if (mine.bend.num_ents() > 0) treeFaces.add(mine.bend[0]);
    if (theirs.bend.num_ents() > 0) treeFaces.add(theirs.bend[0]);
    // The count is not tested: treeFaces may come out empty without stopping the analysis.
    CollectEdgeFlangeFeatureFaces(First(mine.wall), First(theirs.wall), rims, treeFaces);

    walls.suppressed = MOD_BODY();
    // The second side is worked on the body the first one gave back, so that in the end both bends
    // are off one body. If the other side cannot go first, the order is swapped and it gets a
    // second try after the selected side.
    if (theirs.Done(theirs.Analyse(body))) {
        if (!mine.Done(mine.Analyse(theirs.body))) return 0;
        walls.suppressed = mine.body;
    } else {
        if (!mine.Done(mine.Analyse(body))) return 0;
        if (!theirs.Done(theirs.Analyse(mine.body))) return 0;
        walls.suppressed = theirs.body;
    }

    // The inner side is the one whose sharp edge is concave, and its bend the tighter one.
    const Side* inner = nullptr;
    const Side* outer = nullptr;
    // The other side is taken as the inner one unless its edge is convex; the selected side must
    // then be convex, and its radius not smaller than the other's beyond the tolerance.
    if (theirs.convexity != kConvex) {
        if (mine.convexity != kConvex || theirs.radius > mine.radius + FR_RESABS) return 0;
        inner = &theirs;
        outer = &mine;
    } else if (mine.convexity == MIL_CONCAVE && mine.radius <= theirs.radius + FR_RESABS) {
        inner = &mine;
        outer = &theirs;
    } else {
        return 0;
    }
    walls.innerWall = First(inner->wall);
    walls.innerBase = First(inner->plane);
    walls.innerSharp = inner->edges.num_ents() > 0 ? MOD_EDGE(static_cast<IUnknown*>(inner->edges[0])) : MOD_EDGE();
    walls.outerWall = First(outer->wall);
    walls.outerBase = First(outer->plane);
    walls.outerSharp = outer->edges.num_ents() > 0 ? MOD_EDGE(static_cast<IUnknown*>(outer->edges[0])) : MOD_EDGE();
    walls.innerRadius = inner->radius;
    // The inner side's points go to the caller; the outer side's go with it.
    DeleteEdgePoints(walls.edgePoints);
    // inner points to const, so the side is picked again as a changeable reference for the
    // handover.
    Side& innerSide = inner == &mine ? mine : theirs;
    for (int i = 0; i < innerSide.points.num_entry(); ++i) walls.edgePoints.push(innerSide.points[i]);
    // Drops the pointers without deleting the records, which now belong to walls. From here on a
    // failure has to leave through Refuse.
    innerSide.points.clear();

    const double outerRadius = outer->radius;
    // The outer side must have a real bend. A zero radius is allowed on the inner side, where the
    // bend may be a sharp corner.
    if (outerRadius > -FR_RESABS && outerRadius < FR_RESABS) return Refuse(walls);
    // Both bends share one axis, so their radii differ by the sheet: an inner radius of 1 and a
    // thickness of 2 call for 3, and a sharp inner corner calls for 2.
    const double expected = inner->radius + walls.thickness;
    if (outerRadius < expected - FR_RESABS || outerRadius > expected + FR_RESABS) return Refuse(walls);
    return 1;
}
