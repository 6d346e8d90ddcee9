// The spline solids of SplineFixtures.h, built with OpenCASCADE.
#include "tests/support/SplineFixtures.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <Geom_BSplineCurve.hxx>
#include <ShapeUpgrade_ShapeDivideClosed.hxx>
#include <Standard_Failure.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TopoDS.hxx>
#include <gp_Vec.hxx>

#include <stdexcept>

namespace testsupport {

// Draws the outline of the bottom face in the plane z = 0, three straight edges and the spline,
// and sweeps it up by thickness.
kernel::Shape plateWithSplineSide(double length, double width, double thickness, double bulge) {
  try {
    // The array counts from 1. The points run from the corner at x = length back to x = 0, so that
    // the spline carries on the outline's direction: for length 0.1, width 0.05 and bulge 0.01
    // they are (0.1, 0.05), (0.05, 0.06) and (0, 0.05).
    Handle(TColgp_HArray1OfPnt) through = new TColgp_HArray1OfPnt(1, 3);
    through->SetValue(1, gp_Pnt(length, width, 0));
    through->SetValue(2, gp_Pnt(length / 2, width + bulge, 0));
    through->SetValue(3, gp_Pnt(0, width, 0));
    // Standard_False asks for an open curve, not a periodic one; 1e-9 is the distance within which
    // two of the points would count as the same.
    GeomAPI_Interpolate interpolation(through, Standard_False, 1e-9);
    interpolation.Perform();
    if (!interpolation.IsDone()) throw std::runtime_error("plateWithSplineSide: no spline");
    BRepBuilderAPI_MakeWire wire;
    // Each edge starts where the one before it ended, because the wire takes an edge only if it
    // connects to what is already there.
    wire.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(length, 0, 0)).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(length, 0, 0), gp_Pnt(length, width, 0)).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(interpolation.Curve()).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(0, width, 0), gp_Pnt(0, 0, 0)).Edge());
    const TopoDS_Face face = BRepBuilderAPI_MakeFace(wire.Wire()).Face();
    BRepPrimAPI_MakePrism prism(face, gp_Vec(0, 0, thickness));
    return kernel::Shape::fromOcc(prism.Shape());
  } catch (const Standard_Failure& failure) {
    // Standard_Failure is no std::exception, so it is turned into one here. The runtime_error
    // thrown inside the try is not caught by this handler and keeps its message.
    throw std::runtime_error(std::string("plateWithSplineSide: ") + failure.GetMessageString());
  }
}

kernel::Shape splitClosedFaces(const kernel::Shape& shape) {
  try {
    ShapeUpgrade_ShapeDivideClosed divide(shape.occ());
    // One split point per closed face gives two pieces.
    divide.SetNbSplitPoints(1);
    divide.Perform();
    return kernel::Shape::fromOcc(divide.Result());
  } catch (const Standard_Failure& failure) {
    throw std::runtime_error(std::string("splitClosedFaces: ") + failure.GetMessageString());
  }
}

kernel::Shape asSplines(const kernel::Shape& shape, bool splitClosed) {
  try {
    // The split comes first, so the conversion meets the halves and not the closed face. The copy
    // keeps the result from sharing geometry with the caller's shape. An error from
    // splitClosedFaces passes through with that function's name in it.
    BRepBuilderAPI_NurbsConvert convert((splitClosed ? splitClosedFaces(shape) : shape).occ(), /*Copy=*/Standard_True);
    if (!convert.IsDone()) throw std::runtime_error("asSplines: the conversion failed");
    return kernel::Shape::fromOcc(convert.Shape());
  } catch (const Standard_Failure& failure) {
    throw std::runtime_error(std::string("asSplines: ") + failure.GetMessageString());
  }
}

}  // namespace testsupport
