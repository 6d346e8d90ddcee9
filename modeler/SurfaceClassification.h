// The classification of faces as analytic surfaces: the face's surface is sampled through the
// modeler layer and seven fits are tried in a fixed order (plane, cylinder, cone, sphere,
// torus, extrusion, revolution); the first that succeeds decides.
#pragma once

#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "geometry/FRVector.h"

class CSimGeomSurface;
class MOD_FACE;

/// The grid counts handed to the revolution fit.
inline constexpr int SimGeomGridU = 10;
inline constexpr int SimGeomGridV = 10;

/// The face classifier code: 0 none, 1 plane, 2 cylinder, 3 cone, 4 sphere, 5 torus,
/// 6 extrusion, 7 revolution (the description objects report 4 for a torus and 5 for a sphere).
/// surface is set to null first; when create is exactly 1 and the code is not 0 it receives a
/// new description, owned by the caller (null when it cannot be allocated).
int RecognizeFaceGeometry(const MOD_FACE& face, unsigned char create, CSimGeomSurface*& surface);

/// Whether the 10 × 10 check grid of the face lies in one plane; then the surface point and
/// normal at the middle of the parameter box.
bool FitPlaneToFace(const MOD_FACE& face, FRPosition& point, FRUnitVector& normal);
/// Whether the face is a cylinder (of radius at most 1e6, within 0.1 % of the radius on the
/// check grid); radiusVector runs from axisPoint to the first sample; outward is 1 when the
/// surface normal there points away from the axis.
bool FitCylinderToFace(const MOD_FACE& face, FRPosition& axisPoint, FRVector& radiusVector, FRUnitVector& axisDirection,
                       unsigned char& outward);
/// Whether the face is a sphere (of radius at most 1e6, within 0.1 % of the radius on the
/// check grid); outward is 1 when the surface normal points away from the centre.
bool FitSphereToFace(const MOD_FACE& face, FRPosition& centre, double& radius, unsigned char& outward);

/// The axis of a description whose type matches the face classifier code: 2 cylinder, 3 cone,
/// 5 torus and 7 revolution give direction and point; 4 (sphere) gives the centre as the point
/// and leaves direction alone. False for a null object, any other code or a mismatched type.
bool GetSurfaceAxis(const CSimGeomSurface* surface, int code, FRUnitVector& direction, FRPosition& point);

/// 7 when the face is a surface of revolution, else 0. surface is written only when create is 1
/// and the face is one.
int RecognizeRevolvedFaceGeometry(const MOD_FACE& face, unsigned char create, CSimGeomSurface*& surface);
