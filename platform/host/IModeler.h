// IModeler: the host's modeler, which makes temporary bodies.
#pragma once

#include "platform/com/ComInterfaces.h"

struct IBody2;
struct IFace2;
struct ILoop2;
struct ICurve;
struct ISurface;

struct IModeler : IDispatch {
    KORVATH_DECLARE_IID(IModeler, IDispatch, "{FD379FFD-45F2-4196-B1E7-EFBC955EA580}");

    /// A temporary box between two opposite corners (metres); E_INVALIDARG for a flat box.
    virtual HRESULT CreateBox(double x0, double y0, double z0, double x1, double y1, double z1, IBody2** body) = 0;
    /// A temporary cylinder whose base circle is centred at (x, y, z), rising height along the axis.
    virtual HRESULT CreateCylinder(double x, double y, double z, double axisX, double axisY, double axisZ,
                                   double radius, double height, IBody2** body) = 0;
    /// A temporary cone whose base circle of baseRadius is centred at (x, y, z), rising height
    /// along the axis to a circle of topRadius (0: the apex); E_INVALIDARG for a flat cone or
    /// two equal radii.
    virtual HRESULT CreateCone(double x, double y, double z, double axisX, double axisY, double axisZ,
                               double baseRadius, double height, double topRadius, IBody2** body) = 0;

    // ---- sheets and the bodies made from them -------------------------------------------------

    /// A temporary sheet of copies of the faces (VT_ARRAY | VT_DISPATCH of IFace2 of any bodies),
    /// joined where they share edges.
    virtual HRESULT CreateSheetFromFaces(VARIANT faces, IBody2** sheet) = 0;
    /// A temporary sheet of one face on the surface of face, bounded by the parameter box (which
    /// may reach beyond the face where its surface goes on).
    virtual HRESULT CreateSheetFromSurface(IFace2* face, double uMin, double uMax, double vMin, double vMax,
                                           IBody2** sheet) = 0;
    /// The temporary solid the faces of sheet sweep along direction (three values) by length.
    virtual HRESULT CreateExtrudedBody(IBody2* sheet, const double* direction, double length, IBody2** body) = 0;
    /// The temporary solid the faces of sheet sweep turning by angle (radians, up to a full turn)
    /// about the axis through axisPoint along axisDirection (three values each), counter-clockwise
    /// seen from the axis direction.
    virtual HRESULT CreateRevolvedBody(IBody2* sheet, const double* axisPoint, const double* axisDirection,
                                       double angle, IBody2** body) = 0;
    /// The temporary solid the face inside a planar loop sweeps turning about the axis, and the
    /// two faces where the turn starts and ends (VT_ARRAY | VT_DISPATCH of IFace2 of the solid;
    /// empty for a full turn).
    virtual HRESULT RevolveLoop(ILoop2* loop, const double* axisPoint, const double* axisDirection, double angle,
                                VARIANT* endFaces, IBody2** body) = 0;
    /// A temporary sheet by its topology (bodyKind 2, a sheet, only): entityCount entities of the
    /// kinds 1 vertex, 2 edge, 3 face, 4 shell, 5 body; the two tolerance arrays of entityCount
    /// values are accepted; a point (three values) per vertex, a line (start point and direction,
    /// six values) per edge and a plane (root point and normal, six values) per face, each in the
    /// order of its entities; relationCount relations of parent, child and sense (a face's edges
    /// in the order its boundary runs, sense 1 along the edge or -1 against it; an edge's two
    /// vertices). A face bounded by the same edges as one before it (the back of a two-sided
    /// sheet) adds nothing. S_FALSE and null for a description that does not hold together.
    virtual HRESULT CreateBodyFromTopology(LONG bodyKind, LONG entityCount, const LONG* kinds,
                                           const double* tolerances, const double* edgeTolerances,
                                           const double* points, const double* lines, const double* planes,
                                           LONG relationCount, const LONG* parents, const LONG* children,
                                           const LONG* senses, IBody2** body) = 0;

    // ---- free geometry ----------------------------------------------------------------------
    /// The plane through the point with the normal (three values each; the normal need not be
    /// a unit vector), as a surface whose handle and parameters can be asked for.
    /// E_INVALIDARG, null, for a normal of no length.
    virtual HRESULT CreatePlanarSurface(const double* point, const double* normal, ISurface** surface) = 0;
    /// The straight curve from the point along the vector, as long as the vector.
    /// E_INVALIDARG, null, for a vector of no length.
    virtual HRESULT CreateLine(const double* point, const double* direction, ICurve** curve) = 0;
    /// The arc of the circle round the centre with the normal and the radius from start to end,
    /// counter-clockwise about the normal; a full circle when end is start. E_INVALIDARG, null,
    /// for a normal of no length, a radius that is not positive, or a start or end that lies
    /// off that circle by more than a micrometre.
    virtual HRESULT CreateArc(const double* centre, const double* normal, double radius, const double* start,
                              const double* end, ICurve** curve) = 0;
};
