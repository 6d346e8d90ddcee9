// MOD_BODY: a value wrapper of a host body (of a part, or temporary: a copy or the result of
// a boolean). The operations that change a body replace the wrapped body by a new temporary
// one; the attributes of the faces and edges go with them to what they became.
#pragma once

#include "geometry/FRBox.h"
#include "platform/modeler/MILBody.h"

class MOD_FACE;
class MODENT_LIST;

class MIL_API MOD_BODY : public MILBody {
public:
    MOD_BODY() = default;
    MOD_BODY(IBody* body);
    /// Queries the object for the body interface.
    explicit MOD_BODY(IUnknown* object);

    bool isNULL() const { return !m_body; }
    bool notNULL() const { return static_cast<bool>(m_body); }
    IBody2* data() const { return m_body; }
    bool operator==(const MOD_BODY& other) const;
    bool operator!=(const MOD_BODY& other) const { return !(*this == other); }

    /// An independent temporary copy; every attribute of a face or edge of this body is also
    /// attached to the corresponding face or edge of the copy. Null for a null body.
    MOD_BODY copy() const;
    /// Lets the body go (a temporary body ends with its last holder); the wrapper becomes
    /// null; 1. Attributes stay with whatever still holds the body's faces and edges.
    int delete_body();

    /// The faces (edges) of the body in its stable order, replacing the list's content; the count.
    int all_faces(MODENT_LIST& faces) const;
    int all_edges(MODENT_LIST& edges) const;
    int num_faces() const;
    /// The first face; null for a null body or one without faces.
    MOD_FACE face() const;
    double volume() const;
    /// Centre of mass and volume at unit density; 0 when the host cannot give them.
    int get_mass_properties(FRPosition& centre, double& volume) const;
    /// The axis-aligned box; empty for a null body.
    FRBox get_box() const;
    /// The validity check: 1 for a valid body. Under the relaxed body check (control 0) any
    /// body with faces passes.
    int check() const;
    /// The point of the body nearest p and the face it lies on; 0 for a null body.
    int GetClosestPoint(const FRPosition& p, FRPosition& closest, MOD_FACE& face) const;

    /// This body united with, minus, or in common with tool, in place. 0 on failure, and the
    /// body is then unchanged. subtract fails when nothing would be left.
    int unite(const MOD_BODY& tool);
    int subtract(const MOD_BODY& tool);
    /// Like subtract, but refuses (0, body unchanged) a result that falls apart into pieces.
    int kv_subtract(const MOD_BODY& tool);
    /// subtract for a tool that lies within this body and is bounded mostly by the same faces
    /// (this body with a feature filled in or taken away): much quicker on a large body.
    int subtract_within(const MOD_BODY& tool);
    /// The common volume, in place: the number of solids it has (0 when the bodies share no
    /// volume; the body is then unchanged).
    int intersect(const MOD_BODY& tool);
    /// The number of edges along which the boundaries of the two bodies cross; with a list,
    /// those edges (on a temporary wire body) are put into it.
    int intersection_edges(const MOD_BODY& tool, MODENT_LIST* edges = nullptr) const;
    int removeRedundantTopology() { return RemoveRedundantTopology(); }
    /// Moves the body by the transform record: 16 reals, a 4 x 4 matrix row by row whose 3 x 3
    /// part maps points as row vectors (p' = p M), translation in elements 3, 7 and 11, scale in
    /// 15. The body becomes a moved temporary copy (attributes go with it); 0 and the body
    /// unchanged for a null body or a record that is no rotation or mirror times a scale.
    int transform(const double* record);
    /// Cuts the body by the plane through point with the normal: the solids on the side the
    /// normal points to go into front, those on the other side into back (new temporary bodies,
    /// attributes go with them). 0 and both lists empty when the kernel cannot cut the body.
    int section(const FRPosition& point, const FRUnitVector& normal, MODENT_LIST& front, MODENT_LIST& back) const;
};
