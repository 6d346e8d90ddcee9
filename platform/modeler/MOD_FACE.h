// MOD_FACE: a value wrapper of a host face with its navigation (body, neighbours, loops,
// edges, common coedges) and geometric queries. Positions in metres; normals point out of
// the material.
#pragma once

#include "geometry/FRBox.h"
#include "platform/modeler/MILFace.h"

class MOD_BODY;
class MOD_COEDGE;
class MOD_ENT;
class MOD_LOOP;
class MOD_SURFACE;
class MODENT_LIST;

class MIL_API MOD_FACE : public MILFace {
public:
    MOD_FACE() = default;
    MOD_FACE(IFace* face);
    /// Queries the object for the face interface.
    explicit MOD_FACE(IUnknown* object);

    bool isNULL() const { return !m_face; }
    bool notNULL() const { return static_cast<bool>(m_face); }
    IFace2* data() const { return m_face; }
    /// The same host face.
    bool operator==(const MOD_FACE& other) const;
    bool operator!=(const MOD_FACE& other) const { return !(*this == other); }

    // ---- navigation ----
    MOD_BODY body() const;
    /// The next face of the body; null after the last.
    MOD_FACE next() const;
    MOD_ENT entity() const;
    int num_loops() const;
    int num_internal_loops() const;
    /// The first (outer) loop.
    MOD_LOOP loop() const;
    MOD_LOOP external_loop() const;
    /// The loops, the outer one first, replacing the list's content; the count.
    int all_loops(MODENT_LIST& loops) const;
    int num_edges() const;
    /// The distinct edges in loop order, replacing the list's content; the count.
    int all_edges(MODENT_LIST& edges) const;
    /// As MILFace::GetAdjFaces.
    int get_adjacent_faces(MODENT_LIST& adjacent, MODENT_LIST* vertexNeighbours,
                           MODENT_LIST* smoothNeighbours) const;
    /// This face's coedge on the first edge it shares with other; null when they share none.
    MOD_COEDGE find_common_coedge(const MOD_FACE& other) const;
    /// This face's coedges on every edge shared with other, replacing the list's content; the count.
    int find_common_coedge_list(const MOD_FACE& other, MODENT_LIST& coedges) const;
    /// 1 when the faces share an edge; adjacent receives the same verdict.
    int IsAdjacent(const MOD_FACE& other, int& adjacent) const;
    /// 1 when the faces share an edge, or (edgesOnly 0) at least a vertex.
    int AreConnected(const MOD_FACE& other, int edgesOnly) const;

    // ---- surface ----
    MOD_SURFACE geometry() const;
    /// The kind of the face's shape: that of its host surface, or, for a surface without an
    /// analytic kind, the plane (0) or cylinder (1) the face is found to lie on; else 4.
    mil_surf_type surf_type() const;
    /// The same; analytic is 1 when the kind was found by examining a surface without an
    /// analytic kind of its own (MOD_SURFACE::type then answers 4), else 0.
    mil_surf_type surf_type(int& analytic) const;
    /// The same kind as surf_type.
    int analytic_type() const;
    /// A point and the unit normal (out of the material) of a planar face; 0 otherwise.
    int get_analytic_plane_params(FRPosition& point, FRUnitVector& normal) const;
    /// A point on the axis, the unit axis and the radius of a cylindrical face (of any
    /// surface that is a cylinder in shape); 0 otherwise.
    int get_analytic_cyl_params(FRPosition& axisPoint, FRUnitVector& axis, double& radius) const;
    /// The defining values of the face's surface: plane (point, normal), cylinder (axis point,
    /// axis, radius), cone (the axis point where the radius is radius, axis, radius,
    /// half-angle), sphere (centre, null, radius), torus (centre, axis, major, minor). 0 for
    /// a surface without an analytic kind.
    int surf_params(FRPosition& point, FRUnitVector& direction, double& value1, double& value2) const;
    /// The normal of a planar face; the null vector for any other face.
    FRUnitVector planar_normal() const;
    /// The face normal at the point of the face nearest p.
    FRUnitVector normal(const FRPosition& p) const;
    /// 1 when the two faces lie on the same surface (the same surface, or analytic surfaces of
    /// one kind with equal values within FR_KERN_RESABS).
    int geometry_is_same(const MOD_FACE& other) const;

    // ---- measures and points ----
    double area(double accuracy = 0.01) const;
    FRBox get_box() const;
    /// A point strictly inside the face; the origin when there is none.
    FRPosition getPointOnFace() const;
    /// The point at the middle of the face's parameter range when it lies on the face, else a
    /// point strictly inside it; the origin when there is none.
    FRPosition get_point_on_face() const;
    /// 1 when p lies on the face (strict 1: only inside, not on an edge).
    int isOnFace(const FRPosition& p, int strict) const;
    FRPosition get_closest_point(const FRPosition& p) const;
    /// Bounds of the face on its surface.
    int GetUVBounds(double& umin, double& umax, double& vmin, double& vmax) const;
    /// The point and face normal at the middle of the parameter range.
    int EvalparametricMidPos(FRPosition& position, FRUnitVector& normal) const;

    /// A temporary sheet body made of a copy of this face (buildBox is accepted for the
    /// callers' sake; the host keeps the box itself). Null for a null face.
    MOD_BODY make_sheet(int buildBox = 1) const;
};
