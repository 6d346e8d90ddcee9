// CInteractiveFeature: the extrude named by two faces, the feature's cap (or floor) and the
// face it stands on (or opens into). The feature is cut out of a copy of the body by deleting
// the cap with its side faces (and the faces of its holes); its solid must be a straight prism
// between two caps that are translates of each other, and the description carries a profile
// sketch of its own on a plane built beyond the feature, from which the host extrude starts at
// the end face.
#include "recognition/interactive/CInteractiveFeature.h"

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "features/CIfrExtrudeFeature.h"
#include "features/CSketch.h"
#include "modeler/FacePredicates.h"
#include "platform/engine/FROutcome.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "verification/FaceInteriorPoint.h"

#include <cmath>

namespace {

/// Free-form, torus, cylinder or cone, sphere, plane.
constexpr int kAllowedKinds[] = {4, 3, 1, 2, 0};

int Report(CInteractiveFeature& feature, const char* key) {
    // The extrude messages serve boss and cut alike.
    return feature.ReportRecognitionError(KVFeatureBossExtrude, KeyOutcome(key));
}

/// The faces across the face's outer loop, and those across its inner loops.
void SplitAdjacentFacesByLoop(const MOD_FACE& face, MODENT_LIST& outer, MODENT_LIST& inner) {
    MODENT_LIST loops;
    face.all_loops(loops);
    for (int i = 0; i < loops.num_ents(); ++i) {
        const MOD_LOOP loop(static_cast<IUnknown*>(loops[i]));
        if (loop.isNULL()) continue;
        loop.all_adjacent_faces(loop.is_external() == 1 ? outer : inner);
    }
}

/// The modeller's own surface kind of the face is one of the five.
bool IsModelerKindAllowed(const MOD_FACE& face) {
    if (face.isNULL()) return false;
    const int kind = face.surf_type();
    for (const int allowed : kAllowedKinds)
        if (kind == allowed) return true;
    return false;
}

bool Contains(const MODENT_LIST& list, const MOD_FACE& face) {
    for (int i = 0; i < list.num_ents(); ++i)
        if (MOD_FACE(list[i]) == face) return true;
    return false;
}

}  // namespace

int CInteractiveFeature::IsSideFaceBand(const MOD_FACE& selectedFace, const MOD_FACE& endFace,
                                        const MODENT_LIST& sideFaces) {
    int counted = 0;
    for (int i = 0; i < sideFaces.num_ents(); ++i) {
        const MOD_FACE side(sideFaces[i]);
        if (side.isNULL()) continue;
        if (side.AreConnected(selectedFace, 0) == 0 || side.AreConnected(endFace, 0) == 0) return 0;
        ++counted;
    }
    if (counted == 0) return 0;
    for (int i = 0; i < sideFaces.num_ents(); ++i) {
        const MOD_FACE side(sideFaces[i]);
        if (side.isNULL()) continue;
        MODENT_LIST across;
        MODENT_LIST inner;
        side.get_adjacent_faces(across, &inner, nullptr);
        for (int j = 0; j < across.num_ents(); ++j) {
            const MOD_FACE next(across[j]);
            if (next.isNULL() || Contains(sideFaces, next) || next == selectedFace || next == endFace) continue;
            return 0;
        }
    }
    return 1;
}

namespace {

/// Gives the face of body that lies on from and has its geometry the host identifier of from.
void HandOverFaceId(const MOD_FACE& from, const MOD_BODY& body) {
    LONG id = -1;
    if (from.isNULL()) return;
    from.data()->GetFaceId(&id);
    const FRPosition point = from.getPointOnFace();
    MODENT_LIST faces;
    body.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.isNULL()) continue;
        const double distance = face.get_closest_point(point).distance(point);
        if (-FR_KERN_RESABS < distance && distance < FR_KERN_RESABS && face.geometry_is_same(from) == 1) {
            face.data()->SetFaceId(id);
            return;
        }
    }
}

}  // namespace

int CInteractiveFeature::BuildExtrudeFeatureSolid(MOD_FACE selectedFace, MOD_FACE endFace, int& code) {
    code = 0;
    CInteractiveSelectionSet* selection = g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr;
    const int bossChosen = selection != nullptr && selection->GetFeatureType() == 0 ? 1 : 0;
    m_OriginalBody = m_WorkingBody.copy();
    double before = 0.0;
    GetBodyVolume(m_WorkingBody, before);

    // The side faces lie across the outer boundary, the faces of holes and islands across the
    // inner loops; only the first must reach the end face.
    MODENT_LIST sides;
    MODENT_LIST innerFaces;
    SplitAdjacentFacesByLoop(selectedFace, sides, innerFaces);
    MODENT_LIST deletion;
    deletion.add(sides);
    deletion.add(selectedFace);
    deletion.add(innerFaces);
    if (IsSideFaceBand(selectedFace, endFace, sides) == 0) {
        code = 2;
        return 0;
    }
    for (int i = 0; i < innerFaces.num_ents(); ++i) {
        MODENT_LIST across;
        MOD_FACE(innerFaces[i]).get_adjacent_faces(across, nullptr, nullptr);
        deletion.add(across);
    }
    MOD_BODY healed;
    if (DeleteFacesFromBody(m_WorkingBody, deletion, healed) == 0) {
        code = 3;
        return 0;
    }
    double after = 0.0;
    GetBodyVolume(healed, after);
    const bool added = before > after;
    if ((added && bossChosen == 0) || (!added && bossChosen == 1)) {
        code = 1;
        return 0;
    }
    m_BodyWithoutFeature = healed.copy();
    // While a created feature is edited, the healed end face keeps the host identifier of the
    // face it replaces, so that what refers to that face still finds it.
    if (CKVFeatureControls::GetInstance()->GetOperationControls()->IsDoingEditFeature() == 1 &&
        selectedFace.num_internal_loops() > 0)
        HandOverFaceId(endFace, m_BodyWithoutFeature);
    MOD_BODY solid = added ? m_OriginalBody.copy() : healed.copy();
    if (solid.subtract(added ? healed.copy() : m_OriginalBody.copy()) == 0 || solid.isNULL()) {
        code = 3;
        return 0;
    }
    // The difference keeps the seams of both bodies; the cap analysis wants whole faces.
    solid.removeRedundantTopology();
    m_FeatureSolid = solid;
    m_bBoss = added ? 1 : 0;
    return 1;
}

int CInteractiveFeature::FindCapsInFeatureSolid(MOD_FACE selectedFace, MOD_FACE endFace, MOD_FACE& selectedCap,
                                                MOD_FACE& endCap) {
    const FRPosition point = GetInteriorPointOfFace(static_cast<IFace*>(selectedFace.data()));
    MODENT_LIST faces;
    m_FeatureSolid.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.isNULL()) continue;
        if (face.geometry_is_same(selectedFace) == 1 &&
            face.get_closest_point(point).distance(point) < FR_KERN_RESABS) {
            selectedCap = face;
            continue;
        }
        if (face.geometry_is_same(endFace) == 1) {
            endCap = face;
        } else if (selectedCap.notNULL() && endCap.notNULL()) {
            break;
        }
    }
    if (selectedCap.isNULL() || endCap.isNULL()) return 0;
    return selectedCap.num_internal_loops() == endCap.num_internal_loops() ? 1 : 0;
}

int CInteractiveFeature::GetCheckedOppositeCapFace(MODENT_LIST faces, MOD_FACE& opposite) {
    if (faces.num_ents() != 1) return 0;
    const MOD_FACE face(faces[0]);
    if (!IsModelerKindAllowed(face)) return 0;
    MODENT_LIST adjacent;
    face.get_adjacent_faces(adjacent, nullptr, nullptr);
    if (adjacent.num_ents() == 0) return 0;
    const MOD_FACE side(adjacent[0]);
    MODENT_LIST loops;
    side.all_loops(loops);
    for (int i = 0; i < loops.num_ents(); ++i) {
        MODENT_LIST coedges;
        MOD_LOOP(static_cast<IUnknown*>(loops[i])).all_coedges(coedges);
        for (int j = 0; j < coedges.num_ents(); ++j) {
            const MOD_COEDGE coedge(static_cast<IUnknown*>(coedges[j]));
            if (face.isOnFace(coedge.start_pos(), 0) == 1 || face.isOnFace(coedge.end_pos(), 0) == 1) continue;
            opposite = coedge.owner_face_partner();
            return IsModelerKindAllowed(opposite) ? 1 : 0;
        }
    }
    return 0;
}

int CInteractiveFeature::RecognizeExtrudeFromFaces() {
    CInteractiveSelectionSet* selection = g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr;
    if (selection == nullptr || m_WorkingBody.isNULL()) return 0;
    MODENT_LIST selected;
    MODENT_LIST marked;
    MODENT_LIST edges;
    MODENT_LIST carriedEdges;
    if (GetSelectedEntities(selected, carriedEdges) == 0) return 0;
    if (m_bUdfMode == 1) {
        // A repetition carries over no end face: the face across the selected face's side
        // faces stands for it (its kind is checked with the selected face's below).
        MOD_FACE opposite;
        GetCheckedOppositeCapFace(FacesOfWorkingBody(selected), opposite);
        if (opposite.notNULL()) marked.add(opposite);
    } else {
        selection->GetMarkedFaces(marked);
    }
    selection->GetEdges(edges);
    if (edges.num_ents() > 0) return Report(*this, "KV_BOSSCUT_EXTRUDE_INVALID_EDGE_ERROR");
    if (selected.num_ents() != 1 || marked.num_ents() != 1) return 0;
    const MODENT_LIST selectedOnBody = FacesOfWorkingBody(selected);
    const MODENT_LIST endOnBody = FacesOfWorkingBody(marked);
    if (selectedOnBody.num_ents() != 1 || endOnBody.num_ents() != 1)
        return Report(*this, "KV_BOSSCUT_EXTRUDE_INVALID_EXTR_ERROR");
    MOD_FACE selectedFace(selectedOnBody[0]);
    MOD_FACE endFace(endOnBody[0]);
    if (IsFaceSurfaceKindAllowed(selectedFace, 5, kAllowedKinds) == 0 ||
        IsFaceSurfaceKindAllowed(endFace, 5, kAllowedKinds) == 0)
        return Report(*this, "KV_BOSSCUT_EXTRUDE_INVALID_EXTR_ERROR");

    int code = 0;
    if (BuildExtrudeFeatureSolid(selectedFace, endFace, code) == 0) {
        if (code == 1 || code == 2) return Report(*this, "KV_BOSSCUT_EXTRUDE_INVALID_EXTR_ERROR");
        if (code == 3) return Report(*this, "KV_SUPPRESSION_ERROR");
        return 0;
    }
    MOD_FACE selectedCap;
    MOD_FACE endCap;
    if (FindCapsInFeatureSolid(selectedFace, endFace, selectedCap, endCap) == 0)
        return Report(*this, "KV_BOSSCUT_EXTRUDE_INVALID_EXTR_ERROR");
    if (IsPrismBetweenCaps(selectedCap, endCap) == 0) return Report(*this, "KV_BOSSCUT_EXTRUDE_INVALID_EXTR_ERROR");
    FRPosition start(0.0, 0.0, 0.0);
    FRPosition end(0.0, 0.0, 0.0);
    int endsFound = 0;
    const FRUnitVector direction = GetExtrudeDirectionAndEnds(selectedCap, endCap, start, end, &endsFound);
    // The origin of the model is as good an end point as any: only a point not found fails.
    if ((direction.x() == 0.0 && direction.y() == 0.0 && direction.z() == 0.0) || endsFound == 0)
        return Report(*this, "KV_BOSSCUT_EXTRUDE_INVALID_EXTR_ERROR");
    const double depth = GetPointDistance(start, end);
    if (depth == 0.0) return Report(*this, "KV_BOSSCUT_EXTRUDE_INVALID_EXTR_ERROR");
    if (AreCapsTranslated(direction, selectedCap, endCap, start, end) == 0)
        return Report(*this, "KV_BOSSCUT_EXTRUDE_INVALID_EXTR_ERROR");

    // The sketch lies on a plane built beyond the feature, whatever the shape of its caps; the
    // host extrude starts from the end face and runs the depth from there.
    const int boss = selection->GetFeatureType() == 0 ? 1 : 0;
    MOD_FACE sketchFace;
    MOD_BODY carrier;
    int reverse = 0;
    DetermineExtrudeEndCondition(this, depth, direction, selectedCap, endCap, sketchFace, 4.0, boss, carrier,
                                 reverse);
    if (sketchFace.isNULL()) {
        carrier.delete_body();
        carrier = MOD_BODY();
        DetermineExtrudeEndCondition(this, depth, direction, selectedCap, endCap, sketchFace, 100.0, boss, carrier,
                                     reverse);
    }
    if (sketchFace.isNULL()) return Report(*this, "KV_BOSSCUT_EXTRUDE_INVALID_EXTR_ERROR");
    auto* sketch = new CSketch(sketchFace);

    CIfrFaceExtrudeFeature* extrude = nullptr;
    if (selection->GetFeatureType() == 1) extrude = new CIfrCutExtrudeFeature;
    else extrude = new CIfrBossExtrudeFeature;
    extrude->SetDraftFlag(0);
    extrude->SetExtrudeDepth(depth);
    extrude->SetFaceAngle(0.0);
    extrude->SetProfileFace(sketchFace);
    extrude->SetEndFace(endFace);
    extrude->SetFeatureBody(m_FeatureSolid);
    extrude->SetOwnSketchFlag(1);
    extrude->SetOwnSketch(sketch);
    extrude->SetReverseFlag(selection->GetFeatureType() == 1 ? (reverse == 0 ? 1 : 0) : reverse);
    extrude->SetUpToPoint(GetInteriorPointOfFace(static_cast<IFace*>(endFace.data())));
    m_FeatureList.AddTail(extrude);
    m_iType = selection->GetFeatureType() == 1 ? KVFeatureCutExtrude : KVFeatureBossExtrude;
    return 1;
}
