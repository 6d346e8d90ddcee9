// The geometry of a tree node: its axis, its solids, the box and body tests the combine command
// makes in the frame of the combination's axis, the selection of its faces in the host, and the
// functions over lists of nodes.
#include "feature_tree/CPFTreeBodyNodes.h"
#include "feature_tree/CPFTreeFeat.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "features/CRevolveVolumeFeature.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/IEntity.h"
#include "platform/host/IModelDoc.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/holes/CIfrWizardHole.h"
#include "recognition/interactive/CInteractiveFeature.h"

#include <cmath>

namespace {

/// Rows of the rotation that takes direction onto the z axis (points as row vectors: p' = p M,
/// so the columns of M are the frame's axes u, v and the direction).
bool AxisFrame(const FRUnitVector& direction, double (&u)[3], double (&v)[3], double (&d)[3]) {
    // The length is measured before dividing, so a zero direction is refused instead of filling
    // the frame with invalid numbers.
    const double length = std::sqrt(direction.x() * direction.x() + direction.y() * direction.y() +
                                    direction.z() * direction.z());
    if (length < 1e-12) return false;
    d[0] = direction.x() / length;
    d[1] = direction.y() / length;
    d[2] = direction.z() / length;
    // u: the x axis made square to d (the y axis when d runs along x), so that an axis along z
    // keeps the frame as it is.
    double seed[3] = {1, 0, 0};
    // The seed must not run nearly parallel to d, or almost nothing would be left of u to
    // normalise. Up to 0.9 the x axis leaves a length of at least about 0.43; above it the y axis
    // leaves at least 0.9.
    if (std::fabs(d[0]) > 0.9) {
        seed[0] = 0;
        seed[1] = 1;
    }
    // Takes out of the seed its part along d. For d = (0.6, 0, 0.8), along is 0.6 and u becomes
    // (0.64, 0, -0.48), of length 0.8, which normalises to (0.8, 0, -0.6).
    const double along = seed[0] * d[0] + seed[1] * d[1] + seed[2] * d[2];
    for (int i = 0; i < 3; ++i) u[i] = seed[i] - along * d[i];
    const double ul = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    for (double& c : u) c /= ul;
    // The cross product d x u makes the frame right-handed. Both factors are unit vectors at right
    // angles, so v needs no normalising; in the example above it is (0, 1, 0).
    v[0] = d[1] * u[2] - d[2] * u[1];
    v[1] = d[2] * u[0] - d[0] * u[2];
    v[2] = d[0] * u[1] - d[1] * u[0];
    return true;
}

// The index is not checked here; callers keep it below num_ents().
MOD_BODY BodyAt(const MODENT_LIST& list, int i) { return MOD_BODY(static_cast<IUnknown*>(list[i])); }

/// A copy of each body of the list; the tests change none of what they are given.
MOD_BODY CopyOf(const MOD_BODY& body) { return body.copy(); }

/// 1 when the two bodies share volume (each is copied first).
int BodiesMeet(const MOD_BODY& first, const MOD_BODY& second) {
    // A null body meets nothing, and it is turned away before it can be copied.
    if (first.isNULL() || second.isNULL()) return 0;
    MOD_BODY common = CopyOf(first);
    return common.intersect(CopyOf(second)) > 0 ? 1 : 0;
}

// Nodes of these types are tested by the boxes of their faces, not by a solid; see BoxesIntersect
// and BodiesIntersect.
bool IsBlendType(int type) {
    return type == KVFeatureFillet || type == KVFeatureChamfer || type == KVFeatureVariableFillet;
}

/// The face boxes of faces, in the frame of the axis: the face's place in its body's face list
/// is the same in an aligned copy of that body.
std::vector<FRBox> AlignedFaceBoxes(const MODENT_LIST& faces, const FRPosition& point, const FRUnitVector& direction) {
    std::vector<FRBox> boxes;
    if (faces.num_ents() == 0) return boxes;
    // The body is taken from the first face alone. Faces of another body are not found in its face
    // list further down and give no box.
    const MOD_BODY owner = MOD_FACE(static_cast<IUnknown*>(faces[0])).body();
    if (owner.isNULL()) return boxes;
    // AlignBodyToAxis puts a moved copy into the variable it is given, so owner still refers to
    // the body in its original place and its faces can be looked up.
    MOD_BODY aligned = owner;
    if (AlignBodyToAxis(aligned, point, direction) == 0) return boxes;
    MODENT_LIST ownerFaces;
    MODENT_LIST alignedFaces;
    owner.all_faces(ownerFaces);
    aligned.all_faces(alignedFaces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        int at = -1;
        if (faces[i] == nullptr || ownerFaces.find(static_cast<IUnknown*>(faces[i]), &at) == 0) continue;
        // The index comes from the original body's list and is used on the copy's list, so it is
        // checked against that second list before use.
        if (at < 0 || at >= alignedFaces.num_ents()) continue;
        boxes.push_back(MOD_FACE(static_cast<IUnknown*>(alignedFaces[at])).get_box());
    }
    return boxes;
}

// Empty boxes on either side are skipped and never count as an overlap. One overlapping pair
// settles the answer.
bool AnyOverlap(const std::vector<FRBox>& first, const std::vector<FRBox>& second) {
    for (const FRBox& a : first) {
        if (a.empty()) continue;
        for (const FRBox& b : second)
            if (!b.empty() && (a && b)) return true;
    }
    return false;
}

}  // namespace

// Replaces body with a copy moved so that point lies at the origin and direction runs along z. The
// caller's variable and both optional matrices are written only after the transform has worked; on
// a 0 they keep what they held.
int AlignBodyToAxis(MOD_BODY& body, const FRPosition& point, const FRUnitVector& direction, double* forward,
                    double* inverse) {
    double u[3];
    double v[3];
    double d[3];
    if (body.isNULL() || !AxisFrame(direction, u, v, d)) return 0;
    const double p[3] = {point.x(), point.y(), point.z()};
    double there[16] = {};
    double back[16] = {};
    // Both matrices are stored row after row, four numbers to a row. The frame's axes are the
    // columns of there and the rows of back; as the axes are square to each other and of unit
    // length, this transpose is the inverse rotation.
    for (int row = 0; row < 3; ++row) {
        there[row * 4 + 0] = u[row];
        there[row * 4 + 1] = v[row];
        there[row * 4 + 2] = d[row];
        back[row * 4 + 0] = (row == 0 ? u : row == 1 ? v : d)[0];
        back[row * 4 + 1] = (row == 0 ? u : row == 1 ? v : d)[1];
        back[row * 4 + 2] = (row == 0 ? u : row == 1 ? v : d)[2];
    }
    // Translations: p' = (x - point) M, and back x = p' M^T + point.
    for (int column = 0; column < 3; ++column) {
        // The shift is the rotated point with its sign turned, stored in the last element of each
        // row. For point (0, 0, 5) and direction z the rotation is the identity, there[11] is -5
        // and back[11] is 5, so (2, 3, 5) goes to (2, 3, 0) and back.
        double moved = 0;
        for (int k = 0; k < 3; ++k) moved += p[k] * there[k * 4 + column];
        there[column * 4 + 3] = -moved;
        back[column * 4 + 3] = p[column];
    }
    there[15] = 1;
    back[15] = 1;
    MOD_BODY moved = body.copy();
    if (moved.isNULL() || moved.transform(there) == 0) return 0;
    // Only the caller's variable changes; the body it referred to before is not moved, since the
    // transform ran on a copy.
    body = moved;
    if (forward != nullptr)
        for (int i = 0; i < 16; ++i) forward[i] = there[i];
    if (inverse != nullptr)
        for (int i = 0; i < 16; ++i) inverse[i] = back[i];
    return 1;
}

// Only extrudes and revolves have an axis here; other types, and nodes without a result feature,
// give 0. Mind the argument order: GetSketchPlane and GetRevolveAxis take the point first, the
// revolve feature's GetAxis takes the direction first.
int CPFTreeFeat::GetAxis(FRUnitVector& direction, FRPosition& point) {
    KVFeature* result = nullptr;
    GetResultFeature(result);
    if (result == nullptr) return 0;
    switch (GetType()) {
        case KVFeatureBossExtrude:
        case KVFeatureCutExtrude: return result->GetSketchPlane(point, direction);
        case KVFeatureBossRevolve:
        case KVFeatureCutRevolve:
            // A revolve that doesn't come from the interactive pass answers from its own class. If
            // the flag is set or the cast fails, control falls through to the general
            // GetRevolveAxis.
            if (result->m_bInteractivePass == 0)
                if (auto* revolve = dynamic_cast<CBossRevolveFeature*>(result)) return revolve->GetAxis(direction, point);
            return result->GetRevolveAxis(point, direction);
        default: return 0;
    }
}

// With no result feature the answer is 0 and the list is left as it came in.
int CPFTreeFeat::GetResultSolids(MODENT_LIST& solids) const {
    KVFeature* result = nullptr;
    GetResultFeature(result);
    return result != nullptr ? result->GetFeatureSolids(solids) : 0;
}

int CPFTreeFeat::GetNodeSolid(MOD_BODY& body) const {
    KVFeature* result = nullptr;
    GetResultFeature(result);
    return result != nullptr ? result->GetFeatureSolid(body) : 0;
}

// The boxes given must already be in the frame of the axis; only this node's faces are brought
// into it here.
int CPFTreeFeat::FaceBoxesIntersect(const std::vector<FRBox>& boxes, const FRPosition& point,
                                    const FRUnitVector& direction) {
    MODENT_LIST faces;
    GetFeatureFaces(faces);
    if (faces.num_ents() == 0) return 0;
    return AnyOverlap(AlignedFaceBoxes(faces, point, direction), boxes) ? 1 : 0;
}

// A coarse test: apart from blends, the node is reduced to one box around its whole aligned solid,
// so a 1 means the boxes overlap, not that the shapes touch.
int CPFTreeFeat::BoxesIntersect(const std::vector<FRBox>& boxes, const FRPosition& point, const FRUnitVector& direction) {
    const int type = GetType();
    if (type == KVFeatureDeleteFaces) return 0;
    // Blends branch off before GetNodeSolid is asked, so the result for them doesn't depend on
    // having a solid.
    if (IsBlendType(type)) return FaceBoxesIntersect(boxes, point, direction);
    MOD_BODY solid;
    if (GetNodeSolid(solid) == 0 || solid.isNULL()) return 0;
    if (AlignBodyToAxis(solid, point, direction) == 0) return 0;
    return AnyOverlap({solid.get_box()}, boxes) ? 1 : 0;
}

// The bodies are expected in the frame of the axis already; each solid of the node is aligned and
// then intersected with them one by one. The first pair that shares volume ends the search.
int CPFTreeFeat::BodiesIntersect(const MODENT_LIST& bodies, const FRPosition& point, const FRUnitVector& direction) {
    if (bodies.num_ents() == 0) return 0;
    const int type = GetType();
    if (type == KVFeatureDeleteFaces) return 0;
    if (IsBlendType(type)) {
        std::vector<FRBox> boxes;
        // A blend is compared box against box, so for it the answer is coarser than the body
        // intersection used below.
        for (int i = 0; i < bodies.num_ents(); ++i) boxes.push_back(BodyAt(bodies, i).get_box());
        return FaceBoxesIntersect(boxes, point, direction);
    }
    MODENT_LIST solids;
    GetResultSolids(solids);
    for (int s = 0; s < solids.num_ents(); ++s) {
        MOD_BODY solid = BodyAt(solids, s);
        // A solid that can't be aligned is left out, and the remaining ones are still tested.
        if (AlignBodyToAxis(solid, point, direction) == 0) continue;
        for (int b = 0; b < bodies.num_ents(); ++b)
            if (BodiesMeet(solid, BodyAt(bodies, b)) != 0) return 1;
    }
    return 0;
}

// One solid of the node whose box lies inside one body's box is enough for a 1; the other solids
// need not fit.
int CPFTreeFeat::BoxInsideBodies(MODENT_LIST bodies, const FRPosition& point, const FRUnitVector& direction) {
    if (bodies.num_ents() == 0) return 0;
    MODENT_LIST solids;
    if (GetResultSolids(solids) == 0 || solids.num_ents() == 0) return 0;
    for (int s = 0; s < solids.num_ents(); ++s) {
        MOD_BODY solid = BodyAt(solids, s);
        if (AlignBodyToAxis(solid, point, direction) == 0) continue;
        // Only boxes are compared, so a solid that sits in a notch of a body can count as inside
        // it without sharing volume.
        const FRBox box = solid.get_box();
        for (int b = 0; b < bodies.num_ents(); ++b)
            if (BodyAt(bodies, b).get_box() >> box) return 1;
    }
    return 0;
}

// Entries that don't offer IEntity are skipped, and the outcome of each selection is not looked
// at. The result is 1 even when no face was selected.
int CPFTreeFeat::SelectFaces() {
    for (int i = 0; i < m_Entities.num_ents(); ++i) {
        CComQIPtr<IEntity> entity(static_cast<IUnknown*>(m_Entities[i]));
        if (!entity) continue;
        VARIANT_BOOL selected = VARIANT_FALSE;
        entity->Select(VARIANT_TRUE, 0, &selected);
    }
    return 1;
}

// Selects by a point lying on each face instead of through the entity itself. Without an
// application, an active document or a model there is nothing to select in, and the result is
// still 1.
int CPFTreeFeat::SelectFacesByPoint() {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    IModelDoc* model = document != nullptr ? document->GetModelDoc() : nullptr;
    if (model == nullptr) return 1;
    for (int i = 0; i < m_Entities.num_ents(); ++i) {
        const MOD_FACE face(static_cast<IUnknown*>(m_Entities[i]));
        if (face.isNULL()) continue;
        const FRPosition at = face.getPointOnFace();
        VARIANT_BOOL selected = VARIANT_FALSE;
        model->SelectByID(CComBSTR(L""), CComBSTR(L"FACE"), at.x(), at.y(), at.z(), VARIANT_TRUE, 0, &selected);
    }
    return 1;
}

int CBasePFTreeFeat::BodiesIntersect(const MODENT_LIST& bodies, const FRPosition& point, const FRUnitVector& direction) {
    if (bodies.num_ents() == 0 || m_Body.isNULL()) return 0;
    // Aligning works on this local variable, so m_Body stays in its own place and can be tested
    // again with another axis.
    MOD_BODY aligned = m_Body;
    if (AlignBodyToAxis(aligned, point, direction) == 0) return 0;
    for (int b = 0; b < bodies.num_ents(); ++b)
        if (BodiesMeet(aligned, BodyAt(bodies, b)) != 0) return 1;
    return 0;
}

// Tests the stored m_Body like the base node does, without looking at the node type or at result
// solids.
int CImportedFeature::BodiesIntersect(const MODENT_LIST& bodies, const FRPosition& point, const FRUnitVector& direction) {
    if (bodies.num_ents() == 0 || m_Body.isNULL()) return 0;
    MOD_BODY aligned = m_Body;
    if (AlignBodyToAxis(aligned, point, direction) == 0) return 0;
    for (int b = 0; b < bodies.num_ents(); ++b)
        if (BodiesMeet(aligned, BodyAt(bodies, b)) != 0) return 1;
    return 0;
}

int CollectIntersectingNodes(const MODENT_LIST& bodies, const CObList& nodes, const FRUnitVector& direction,
                             const FRPosition& point, CObList& out) {
    // The output is emptied before the walk starts, so it must not be the same list as nodes. Hits
    // are added in the order of nodes.
    out.RemoveAll();
    for (POSITION position = nodes.GetHeadPosition(); position != nullptr;) {
        auto* node = dynamic_cast<CPFTreeFeat*>(nodes.GetNext(position));
        if (node != nullptr && node->BodiesIntersect(bodies, point, direction) == 1) out.AddTail(node);
    }
    return out.IsEmpty() ? 0 : 1;
}

// The list is not emptied first, so the faces are added to whatever the caller already has in it.
int CollectNodeFaces(const CObList& nodes, MODENT_LIST& faces) {
    for (POSITION position = nodes.GetHeadPosition(); position != nullptr;)
        if (auto* node = dynamic_cast<CPFTreeFeat*>(nodes.GetNext(position))) node->GetFeatureFaces(faces);
    return 1;
}

// The type is read from the first feature inside an interactive result. A null node, another kind
// of result or a feature that is not a wizard hole gives -1, and two nodes that both give -1
// compare as equal.
int HaveSameHoleGenericType(CPFTreeFeat* first, CPFTreeFeat* second) {
    auto genericType = [](CPFTreeFeat* node) {
        KVFeature* result = nullptr;
        if (node != nullptr) node->GetResultFeature(result);
        auto* interactive = dynamic_cast<CInteractiveFeature*>(result);
        auto* hole = interactive != nullptr ? dynamic_cast<CIfrWizardHole*>(interactive->GetFirstFeature()) : nullptr;
        return hole != nullptr ? hole->GetGenericType() : -1;
    };
    return genericType(first) == genericType(second) ? 1 : 0;
}
