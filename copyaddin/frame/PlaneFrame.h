// The frame of a plane known by a root point and a normal: the point of the plane nearest the
// world origin and two points one unit from it along perpendicular in-plane axes, chosen by
// the arbitrary-axis rule; with the plain vector, matrix and box operations it is built from.
#pragma once

/// Three doubles, used for points and vectors alike.
struct FrameVector {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

/// Three rows of four: the rotation part in the first three entries of each row (column 0 the
/// frame's x axis, column 1 its y axis, column 2 the normal), the translation in the fourth.
struct FrameMatrix {
    double rows[3][4] = {};
};

/// Low x, low y, low z, high x, high y, high z.
struct FrameBox {
    double values[6] = {};
};

/// The origin (root · n) n of the plane and the points one unit along its x and y axes; the
/// result depends only on the plane, not on which root point or normal length gives it. The
/// normal must not be null. Always 1.
int ComputePlaneFrame(const FrameVector& root, const FrameVector& normal, FrameVector& origin,
                      FrameVector& xAxisPoint, FrameVector& yAxisPoint);

/// The world box holding a box whose corners are read as coordinates of the frame of the
/// normal (taken as it is, not normalised). Always 1.
int TransformBoxToPlaneFrame(const FrameBox& box, const FrameVector& normal, FrameBox& result);

void CopyFrameVector(const FrameVector& a, FrameVector& out);
void AddFrameVectors(const FrameVector& a, const FrameVector& b, FrameVector& out);
void ScaleFrameVector(double s, const FrameVector& a, FrameVector& out);
void DotFrameVectors(const FrameVector& a, const FrameVector& b, double& out);
double FrameVectorLength(const FrameVector& a);
/// Divides by the length without testing for a null vector.
void NormalizeFrameVector(const FrameVector& a, FrameVector& out);
/// The frame of a normal near the world z axis: x axis world Y × n.
void SetFrameMatrixAboutWorldY(const FrameVector& n, FrameMatrix& matrix);
/// The frame of every other normal: x axis world Z × n.
void SetFrameMatrixAboutWorldZ(const FrameVector& n, FrameMatrix& matrix);
/// out = translation + rotation · p; p and out may be the same vector.
void TransformFramePoint(const FrameMatrix& matrix, const FrameVector& p, FrameVector& out);
void ResetFrameBox(FrameBox& box);
void ExtendFrameBox(const FrameVector& p, FrameBox& box);
/// The eight corners: low/high in x, then y, then z vary as L L L, L H L, L L H, L H H, H L L, ...
void GetFrameBoxCorners(const FrameBox& box, FrameVector corners[8]);
