// Guided lofts: the plain loft's cross-sections scaled to meet the guide, lofted again.
#include "platform/kernel/GuidedLoft.h"

#include <BRepAlgoAPI_Section.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <BRepLib_FindSurface.hxx>
#include <Geom_Plane.hxx>
#include <GProp_GProps.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <string>

#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/Loft.h"
#include "platform/kernel/OperationCheck.h"

namespace kernel {

namespace {

// Slack shared by the tests here: crossings closer than this count as one, a guide or ray this
// near a wire touches it, and a guide point or reach no farther than this from the centre is
// refused. That last use keeps the scale factor's numerator and divisor away from zero.
constexpr double kOnBoundary = 1e-6;
/// Cross-sections scaled between two consecutive sections.
constexpr int kStepsBetween = 8;

Error Failed(const std::string& message) { return makeError(ErrorCode::InvalidArgument, message); }

/// The points where shape crosses the plane.
std::vector<gp_Pnt> Crossings(const TopoDS_Shape& shape, const gp_Pln& plane) {
  std::vector<gp_Pnt> points;
  BRepAlgoAPI_Section section(shape, plane, Standard_False);
  section.Approximation(Standard_True);
  section.Build();
  // A failed intersection gives an empty list, as a plane the shape never meets does.
  // loftWithGuide takes exactly one point, so both end in its error.
  if (!section.IsDone()) return points;
  for (TopExp_Explorer it(section.Shape(), TopAbs_VERTEX); it.More(); it.Next()) {
    const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(it.Current()));
    bool seen = false;
    // The same point can come more than once, for instance where two edges of a guide wire meet on
    // the plane. Without this merging such a guide would seem to cross twice and be refused.
    for (const gp_Pnt& q : points) seen = seen || q.Distance(p) <= kOnBoundary;
    if (!seen) points.push_back(p);
  }
  return points;
}

/// The closed wire where the solid crosses the plane; an error unless there is one.
Result<TopoDS_Wire> CrossSection(const TopoDS_Shape& solid, const gp_Pln& plane) {
  BRepAlgoAPI_Section section(solid, plane, Standard_False);
  section.Approximation(Standard_True);
  section.Build();
  if (!section.IsDone()) return Failed("the loft cannot be cut across between its sections");
  Handle(TopTools_HSequenceOfShape) edges = new TopTools_HSequenceOfShape;
  for (TopExp_Explorer it(section.Shape(), TopAbs_EDGE); it.More(); it.Next()) edges->Append(it.Current());
  Handle(TopTools_HSequenceOfShape) wires;
  // The cut's edges come in no set order. With the shared flag false, ends within 1e-6 of each
  // other are joined even when they have no common vertex. More than one resulting wire means
  // separate loops or a gap, and the caller could not tell which one to scale.
  ShapeAnalysis_FreeBounds::ConnectEdgesToWires(edges, 1e-6, Standard_False, wires);
  if (wires.IsNull() || wires->Length() != 1) return Failed("a cross-section of the loft is not one closed loop");
  const TopoDS_Wire wire = TopoDS::Wire(wires->Value(1));
  if (!BRep_Tool::IsClosed(wire)) return Failed("a cross-section of the loft is not closed");
  return wire;
}

/// How far from centre along the direction the wire lies (its farthest crossing of the ray).
Result<double> ReachAlong(const TopoDS_Wire& wire, const gp_Pnt& centre, const gp_Dir& direction, double length) {
  const TopoDS_Edge ray = BRepBuilderAPI_MakeEdge(centre, centre.Translated(gp_Vec(direction) * length));
  BRepExtrema_DistShapeShape distance(ray, wire);
  // The least distance is about zero just when the ray touches the wire, and the solutions are
  // then the points of contact. A larger value would make them mere nearest points, which say
  // nothing about the boundary.
  if (!distance.IsDone() || distance.NbSolution() == 0 || distance.Value() > kOnBoundary)
    return Failed("the guide lies where the loft's cross-section has no boundary towards it");
  double reach = -1.0;
  // A boundary that is not convex can cross the ray several times: with crossings 1, 2 and 3 from
  // the centre, the reach is 3. PointOnShape1 is the point on the ray, the first shape given to
  // the constructor.
  for (int k = 1; k <= distance.NbSolution(); ++k) reach = std::max(reach, centre.Distance(distance.PointOnShape1(k)));
  if (!(reach > kOnBoundary)) return Failed("the loft's cross-section has no boundary towards the guide");
  return reach;
}

}  // namespace

Result<Shape> loftWithGuide(const std::vector<Shape>& sections, const Shape& guide) {
  if (sections.size() < 2) return Failed("a guided loft runs through two sections at least");
  if (guide.isNull() || (guide.type() != ShapeType::Wire && guide.type() != ShapeType::Edge))
    return Failed("a loft's guide is a curve");
  // The plain loft is made first because the intermediate cross-sections are cut from it; its own
  // error goes back unchanged.
  auto plain = loft(sections, false);
  if (!plain) return plain;
  auto raw = detail::guarded<Shape>("guided loft", [&]() -> Result<Shape> {
    std::vector<TopoDS_Wire> wires;
    std::vector<gp_Pnt> centres;
    std::vector<gp_Pln> planes;
    for (std::size_t i = 0; i < sections.size(); ++i) {
      const std::string which = "guided loft: section " + std::to_string(i + 1);
      if (sections[i].type() != ShapeType::Face) return Failed(which + " is not a face");
      const TopoDS_Face face = TopoDS::Face(sections[i].occ());
      // The direct children of a face are its boundary wires, so a face with one hole counts two
      // and is refused. Each section then stands for a single wire in the loft.
      int loops = 0;
      for (TopoDS_Iterator it(face); it.More(); it.Next()) ++loops;
      if (loops != 1) return Failed(which + " has holes");
      BRepLib_FindSurface find(face, 1e-7, Standard_True);
      // A null handle covers both a search that found nothing and a surface that is not a plane,
      // so one test serves for both.
      Handle(Geom_Plane) plane = find.Found() ? Handle(Geom_Plane)::DownCast(find.Surface()) : Handle(Geom_Plane)();
      if (plane.IsNull()) return Failed(which + " is not planar");
      GProp_GProps props;
      BRepGProp::SurfaceProperties(face, props);
      wires.push_back(BRepTools::OuterWire(face));
      centres.push_back(props.CentreOfMass());
      planes.push_back(plane->Pln());
    }
    // One normal for all, the sections one after another along it.
    const gp_Dir normal = planes.front().Axis().Direction();
    std::vector<double> heights;
    // IsParallel also accepts opposite directions, so a section may face the other way. Heights
    // are all measured along the first section's normal, which gives the first a height of 0.
    for (std::size_t i = 0; i < planes.size(); ++i) {
      if (!planes[i].Axis().Direction().IsParallel(normal, 1e-9))
        return Failed("the sections of a guided loft lie in parallel planes");
      heights.push_back(gp_Vec(centres.front(), centres[i]).Dot(gp_Vec(normal)));
    }
    // The sections may run with the normal or against it. Heights 0, -1, -3 give a sense of -1 and
    // steps of 1 and 2, which pass; 0, 2, 1, 3 fails at its second step. Equal heights fail too,
    // as each step must exceed 1e-7.
    const double sense = heights.back() > heights.front() ? 1.0 : -1.0;
    for (std::size_t i = 1; i < heights.size(); ++i)
      if (!((heights[i] - heights[i - 1]) * sense > 1e-7))
        return Failed("the sections of a guided loft follow one another along their normal");
    // The guide runs from the first section's boundary to the last one's.
    const TopoDS_Shape& path = guide.occ();
    for (std::size_t end : {std::size_t{0}, sections.size() - 1}) {
      BRepExtrema_DistShapeShape meets(path, wires[end]);
      if (!meets.IsDone() || meets.Value() > kOnBoundary)
        return Failed("a loft's guide runs from the first section's boundary to the last one's");
    }
    const double reachLength = [&] {
      double far = 1.0;
      for (const gp_Pnt& c : centres) far += c.Distance(centres.front());
      return far * 10;
    }();
    // The first flag asks for a solid, and the second, false, for a smooth side instead of ruled
    // strips. Wires must be added in order along the normal: the first section here, then for each
    // gap its scaled cuts followed by the next section. Two sections give 1 + 7 + 1 = 9 wires.
    BRepOffsetAPI_ThruSections thru(Standard_True, Standard_False);
    // The cuts may have other numbers of edges than the sections, so the builder is told to make
    // the wires correspond before it lofts.
    thru.CheckCompatibility(Standard_True);
    thru.AddWire(wires.front());
    for (std::size_t i = 0; i + 1 < sections.size(); ++i) {
      // Steps run from 1 to 7, at 1/8 to 7/8 of the gap, because steps 0 and 8 would repeat the
      // sections themselves.
      for (int step = 1; step < kStepsBetween; ++step) {
        const double t = static_cast<double>(step) / kStepsBetween;
        const gp_Pnt centre = centres[i].Translated(gp_Vec(centres[i], centres[i + 1]) * t);
        const gp_Pln plane(centre, normal);
        const std::vector<gp_Pnt> crossing = Crossings(path, plane);
        if (crossing.size() != 1) return Failed("a loft's guide crosses each plane between its sections once");
        auto across = CrossSection(plain->occ(), plane);
        if (!across) return across.error();
        const gp_Vec towards(centre, crossing.front());
        // This must come before gp_Dir is made below, which throws on a vector of no length.
        if (towards.Magnitude() <= kOnBoundary) return Failed("a loft's guide runs through the sections' centres");
        auto reach = ReachAlong(*across, centre, gp_Dir(towards), reachLength);
        if (!reach) return reach.error();
        gp_Trsf scale;
        // The scale is uniform about a centre in the cutting plane, so the wire stays in that
        // plane. If the guide passes 3 from the centre and the boundary lies 2 away in that
        // direction, the factor is 1.5 and the boundary point moves out to 3.
        scale.SetScale(centre, towards.Magnitude() / *reach);
        BRepBuilderAPI_Transform scaled(*across, scale, Standard_True);
        if (!scaled.IsDone()) return Failed("a cross-section of the guided loft cannot be scaled");
        thru.AddWire(TopoDS::Wire(scaled.Shape()));
      }
      thru.AddWire(wires[i + 1]);
    }
    thru.Build();
    if (!thru.IsDone()) return makeError(ErrorCode::OperationFailed, "the loft could not be made along its guide");
    return Shape::fromOcc(thru.Shape());
  });
  if (!raw) return raw;
  return detail::checkedSolidResult(*raw, "guided loft");
}

}  // namespace kernel
