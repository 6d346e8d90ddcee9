// Bodies the host's modeler makes outside any part: sheets of faces or of a trimmed surface,
// solids swept from sheets and loops, bodies from a description of their topology, and the
// extreme point of a shape along a direction.
#pragma once

#include <vector>

#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"

namespace kernel {

/// A sheet (a shell) of independent copies of the faces, joined where they share edges.
Result<Shape> sheetOfFaces(const std::vector<Shape>& faces);

/// The face on the surface of face bounded by the parameter box (which may reach beyond the
/// face's own bounds where the surface goes on).
Result<Shape> trimmedFace(const Shape& face, const ParameterRange& range);

/// The solid the faces of sheet (a face, a shell or a body's faces) sweep along direction by length.
Result<Shape> extrudeSheet(const Shape& sheet, const Vector& direction, double length);

/// The solid the faces of sheet sweep turning by angle (radians, up to a full turn) about axis,
/// counter-clockwise seen from the axis direction.
Result<Shape> revolveSheet(const Shape& sheet, const Axis& axis, double angle);

/// A planar closed loop turned about an axis: the solid the face inside it sweeps, and that
/// face at the start and at the end of the turn (null for a full turn).
struct RevolvedLoop {
  Shape solid;
  Shape startFace;
  Shape endFace;
};
Result<RevolvedLoop> revolveLoop(const Shape& loop, const Axis& axis, double angle);

/// A body by its topology: entities of the kinds below, joined by parent-child relations in
/// order (a face's children are the edges of its boundary, run with the relation's sense, +1
/// or -1; an edge's children are its start and end vertex), with a point per vertex, a line
/// per edge and a plane per face, each in the order of its entities.
struct TopologyDescription {
  enum Kind { Vertex = 1, Edge = 2, Face = 3, Shell = 4, Body = 5 };
  std::vector<int> kinds;
  std::vector<Point> points;
  std::vector<Axis> lines;     ///< a point and a direction
  std::vector<Plane> planes;   ///< a point and a normal
  struct Relation {
    int parent = 0;
    int child = 0;
    int sense = 0;
  };
  std::vector<Relation> relations;
};
/// The faces of the description as one sheet; a face bounded by the same edges as one before it
/// (its back, in a two-sided sheet) adds nothing. Fails for a description that does not hold
/// together: a relation to an entity that is not there or of the wrong kind, an edge without
/// two vertices or whose line does not pass through them, a face whose edges do not close.
Result<Shape> bodyFromTopology(const TopologyDescription& description);

/// A point of shape that lies farthest along direction.
Result<Point> extremePoint(const Shape& shape, const Vector& direction);

}  // namespace kernel
