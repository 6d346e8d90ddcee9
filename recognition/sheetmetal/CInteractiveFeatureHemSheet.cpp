// CInteractiveFeature: a measured hem taken off a copy of the body, by a cut with the sheet
// across where the hem leaves the sheet, else by deleting its faces (its outline imprinted first
// on the faces it shares with the sheet) and healing the body.
#include "recognition/interactive/CInteractiveFeature.h"

#include "core/KVAPP.h"
#include "geometry/FRBox.h"
#include "geometry/FRConstants.h"
#include "geometry/FRParBox.h"
#include "modeler/AttributeMarkers.h"
#include "platform/engine/FRSheetUtil.h"
#include "platform/host/IZanthec.h"
#include "platform/modeler/MILSetup.h"
#include "platform/modeler/MOD_CURVE.h"
#include "recognition/sheetmetal/HemRecognition.h"

#include <algorithm>
#include <vector>

namespace {

constexpr LONG kHealingDeletion = 2;
constexpr double kImprintMargin = 1e-6;

/// 1 when a face of the body carries the delete-faces mark.
bool HoldsMarkedFace(const MOD_BODY& body) {
    MODENT_LIST faces;
    body.all_faces(faces);
    const int count = std::min(faces.num_ents(), body.num_faces());
    for (int i = 0; i < count; ++i)
        if (HasDelFacesMark(MOD_FACE(faces[i]))) return true;
    return false;
}

/// The host's face deletion with healing on the temporary body, in place: done when the call
/// succeeds and says so.
bool DeleteHealing(MOD_BODY& body, const MODENT_LIST& faces) {
    if (body.isNULL() || faces.num_ents() == 0) return false;
    std::vector<IFace2*> array;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        // One null face refuses the whole deletion before the host is called, so the body is still
        // unchanged.
        if (face.isNULL()) return false;
        array.push_back(face.data());
    }
    SHORT done = 1;
    const HRESULT status =
        body.data()->DeleteFaces(static_cast<LONG>(array.size()), array.data(), kHealingDeletion, &done);
    // Stricter than SUCCEEDED: a status such as S_FALSE counts as failure, and so does a done of
    // 0.
    return status == S_OK && done != 0;
}

}  // namespace

// The normal is the cross product of the two directions leaving p1, so the points must not lie on
// one line. For (1,0,0), (0,0,0) and (0,1,0) it is (0,0,1). surface keeps its old value on
// failure.
int CreatePlaneThroughPoints(FRPosition p0, FRPosition p1, FRPosition p2, MOD_SURFACE& surface) {
    const FRUnitVector normal = normalise((p0 - p1) * (p2 - p1));
    MOD_SURFACE made;
    MIL_MODELER::mil_modeler.CreatePlaneSurface(p0, normal, made);
    if (made.isNULL()) return 0;
    surface = made;
    return 1;
}

int IsPointOnFaceEdge(const MOD_FACE& face, const FRPosition& point) {
    MODENT_LIST edges;
    face.all_edges(edges);
    const int count = std::min(edges.num_ents(), face.num_edges());
    for (int i = 0; i < count; ++i)
        if (MOD_EDGE(edges[i]).is_on_edge(point) == 1) return 1;
    return 0;
}

// count goes in as the number of points and comes out as the number kept, so kept needs room for
// all the points. Their order is preserved, and finding none still returns 1.
int FilterPointsOnFaceEdges(MOD_FACE face, const FRPosition* points, FRPosition* kept, int& count) {
    int found = 0;
    for (int i = 0; i < count; ++i)
        if (IsPointOnFaceEdge(face, points[i]) == 1) kept[found++] = points[i];
    count = found;
    return 1;
}

// Cuts the body with a sheet through the two far edges and hands back the piece without the hem.
// The hem is told by its face count and by the delete-faces mark, so a hem face must carry that
// mark before the call; otherwise neither piece qualifies and the result is 0.
int CInteractiveFeature::RemoveHemBySweptSheet(MOD_BODY& body, MOD_EDGE& innerFarEdge, MOD_EDGE& outerFarEdge,
                                               MOD_BODY& result) {
    const FRPosition p0 = innerFarEdge.start_pos();
    const FRPosition p1 = innerFarEdge.end_pos();
    const FRPosition p2 = outerFarEdge.end_pos();
    const FRUnitVector direction = normalise(p1 - p2);

    // The sheet runs from the inner far bend edge across the sheet's end.
    MOD_BODY sheet;
    MIL_MODELER modeler;
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    CComPtr<IModeler> hostModeler;
    if (host != nullptr && SUCCEEDED(host->GetModeler(&hostModeler)) && hostModeler) modeler.init(hostModeler);
    MOD_SURFACE swept;
    if (modeler.CreateSweepSurface(innerFarEdge.curve(), direction, swept) == 1) {
        double u = 0.0, v = 0.0;
        double uMin = 0.0, uMax = 0.0, vMin = 0.0, vMax = 0.0;
        bool first = true;
        for (const FRPosition& corner : {p0, p1, p2}) {
            // A corner the surface cannot parametrise is left out of the range, and the first
            // usable one starts it. Corners with u of 4, 0 and 6 give a range from 0 to 6.
            if (swept.param(corner, u, v) == 0) continue;
            uMin = first ? u : std::min(uMin, u);
            uMax = first ? u : std::max(uMax, u);
            vMin = first ? v : std::min(vMin, v);
            vMax = first ? v : std::max(vMax, v);
            first = false;
        }
        // Without a usable corner the sheet stays null and the cut below is refused.
        if (!first)
            modeler.CreateSheetFromSurface(swept, FRParBox(FRParPosition(uMin, vMin), FRParPosition(uMax, vMax)),
                                           sheet);
    }
    if (body.isNULL()) return 0;

    MOD_BODY pieces[2];
    if (sheet.isNULL() || modeler.CutBodyWithSheet(body, sheet, pieces[0], pieces[1]) == 0) return 0;
    const int counts[2] = {pieces[0].num_faces(), pieces[1].num_faces()};
    int kept = -1;
    // If the first piece is the hem, the second is kept, and the other way round. The second piece
    // is looked at only when the first did not qualify.
    if ((counts[0] == 8 || counts[0] == 6) && HoldsMarkedFace(pieces[0].copy())) kept = 1;
    if (kept < 0 && (counts[1] == 8 || counts[1] == 6 || counts[1] == 10) && HoldsMarkedFace(pieces[1].copy()))
        kept = 0;
    if (kept < 0) return 0;
    result = pieces[kept].copy();
    return result.notNULL() ? 1 : 0;
}

// Sorts the three shell faces by whether they touch the inner far face, then deletes the hem's
// faces in one go or passes on to RemoveHemByImprint. The deletion works on body itself, so body
// may be changed even when 0 is returned; pass a copy if the original is still needed.
int CInteractiveFeature::RemoveHemByFaceDeletion(MOD_BODY& body, MOD_BODY& result, MODENT_LIST shellFaces,
                                                 MOD_FACE innerWall, MOD_FACE outerWall, MOD_FACE innerBendFace,
                                                 MOD_FACE outerBendFace, MOD_EDGE innerFarEdge, MOD_EDGE outerFarEdge,
                                                 MOD_FACE innerFarFace, const unsigned char* rolled) {
    if (body.isNULL() || shellFaces.num_ents() != 3) return 0;
    MODENT_LIST deletion;
    // The walls of a rolled hem are its own bend faces, which are added below in either case. A
    // null rolled counts as not rolled.
    if (rolled == nullptr || *rolled == 0) {
        deletion.push(innerWall);
        deletion.push(outerWall);
    }
    deletion.push(innerBendFace);
    deletion.push(outerBendFace);
    MODENT_LIST touching;
    for (int i = 0; i < shellFaces.num_ents(); ++i) {
        const MOD_FACE shell(shellFaces[i]);
        if (shell.isNULL()) return 0;
        int adjacent = 0;
        shell.IsAdjacent(innerFarFace, adjacent);
        // A shell face that touches the far face also carries part of the sheet, so deleting it
        // whole would take sheet material along. It waits for the imprint, which splits it first.
        if (adjacent == 1) touching.push(shell);
        else deletion.push(shell);
    }
    if (touching.num_ents() == 3) return 0;
    if (touching.num_ents() == 0) {
        // Healing that reports success is not enough; the body must also pass its check before it
        // becomes the result.
        if (!DeleteHealing(body, deletion) || body.check() != 1) return 0;
        result = body;
        return 1;
    }
    return RemoveHemByImprint(body, result, touching, deletion, innerFarEdge, outerFarEdge, innerBendFace,
                              innerFarFace, innerWall);
}

// Splits each touching shell face where the hem leaves the sheet, adds the parts on the hem's side
// to deletion, and then deletes everything at once. deletion arrives with the faces that can go
// whole and grows here.
int CInteractiveFeature::RemoveHemByImprint(MOD_BODY& body, MOD_BODY& result, MODENT_LIST touching,
                                            MODENT_LIST& deletion, MOD_EDGE innerFarEdge, MOD_EDGE outerFarEdge,
                                            MOD_FACE innerBendFace, MOD_FACE innerFarFace, MOD_FACE innerWall) {
    const FRPosition corners[4] = {innerFarEdge.start_pos(), innerFarEdge.end_pos(), outerFarEdge.start_pos(),
                                   outerFarEdge.end_pos()};
    MOD_SURFACE plane;
    // The first three corners fix the dividing plane: both ends of the inner far edge and the
    // start of the outer one.
    if (CreatePlaneThroughPoints(corners[0], corners[1], corners[2], plane) == 0) return 0;
    FRParBox range;
    MOD_BODY sheet;
    if (plane.getUVRange(range) == 0 || MIL_MODELER::mil_modeler.CreateSheetFromSurface(plane, range, sheet) == 0 ||
        sheet.isNULL())
        return 0;
    for (int i = 0; i < touching.num_ents(); ++i) {
        const MOD_FACE shell(touching[i]);
        // Read before the imprint splits the face, because the new parts are recognised by this
        // normal.
        const FRVector normal = shell.planar_normal();
        FRPosition onEdges[4];
        int count = 4;
        FilterPointsOnFaceEdges(shell, corners, onEdges, count);
        // The dividing line across a shell face needs exactly two ends: typically one corner from
        // the inner far edge and one from the outer.
        if (count != 2) return 0;
        FRBox box(onEdges[0], onEdges[1]);
        // Two corners can span a box without width: (0,0,0) and (0,0,2) differ only in z. The
        // margin gives it some extent to intersect the sheet with.
        box.offset(kImprintMargin);
        MOD_BODY strip;
        if (FRSheetUtil::GetBoxSheetIntersection(box, sheet, strip) == 0 || strip.isNULL()) return 0;
        MODENT_LIST faces;
        faces.push(shell);
        MODENT_LIST tools;
        tools.push(strip.face());
        if (MIL_MODELER::mil_modeler.ImprintFaces(faces, tools) == 0) return 0;
        MODENT_LIST adjacent;
        // Asked again after each imprint, since the split changes which faces border the bend.
        innerBendFace.get_adjacent_faces(adjacent, nullptr, nullptr);
        for (int j = 0; j < adjacent.num_ents(); ++j) {
            const MOD_FACE neighbour(adjacent[j]);
            if (neighbour == innerFarFace || neighbour == innerWall) continue;
            // A neighbour of the bend facing the same way as the shell face is taken as its
            // cut-off part. The far face belongs to the sheet, and the inner wall is not this
            // loop's to add.
            if (neighbour.planar_normal() == normal) deletion.push(neighbour);
        }
    }
    // Deletion waits until all touching faces are split, so the hem's faces come off in a single
    // healing step.
    if (!DeleteHealing(body, deletion) || body.check() != 1) return 0;
    result = body;
    return 1;
}
