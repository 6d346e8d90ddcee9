// The plane frame of a root point and a normal, and the vector operations it uses.
#include "copyaddin/frame/PlaneFrame.h"

#include <cmath>

namespace {

// Builds a repeatable pair of in-plane axes from nothing but a normal, and uses them to place a
// plane's frame points or to carry a box out of that frame. ChooseFrameMatrix picks the world axis
// to cross with the normal, and both public computations go through it, so their axes agree for
// the same unit normal. The matrices hold rotation only; ComputePlaneFrame adds the plane's offset
// afterwards.
constexpr double kNearAxis = 1.0 / 64.0;
constexpr double kLargestSingle = 3.4028234663852886e38;

double Magnitude(double value) { return value > 0.0 ? value : -value; }

/// The frame matrix of a normal by the arbitrary-axis rule.
void ChooseFrameMatrix(const FrameVector& n, FrameMatrix& matrix) {
    // Near the world z axis, Z × n shrinks towards zero length, so world Y is used there. The
    // normal (0, 0, -1) takes the first branch; (0.1, 0, 0.995) takes the second, because 0.1 is
    // not below 0.015625.
    if (Magnitude(n.x) < kNearAxis && Magnitude(n.y) < kNearAxis)
        SetFrameMatrixAboutWorldY(n, matrix);
    else
        SetFrameMatrixAboutWorldZ(n, matrix);
}

void SetColumns(const FrameVector& xAxis, const FrameVector& yAxis, const FrameVector& n, FrameMatrix& matrix) {
    const FrameVector columns[3] = {xAxis, yAxis, n};
    for (int column = 0; column < 3; ++column) {
        matrix.rows[0][column] = columns[column].x;
        matrix.rows[1][column] = columns[column].y;
        matrix.rows[2][column] = columns[column].z;
    }
    for (auto& row : matrix.rows) row[3] = 0.0;
}

}  // namespace

void CopyFrameVector(const FrameVector& a, FrameVector& out) { out = a; }

void AddFrameVectors(const FrameVector& a, const FrameVector& b, FrameVector& out) {
    out = FrameVector{a.x + b.x, a.y + b.y, a.z + b.z};
}

void ScaleFrameVector(double s, const FrameVector& a, FrameVector& out) { out = FrameVector{s * a.x, s * a.y, s * a.z}; }

void DotFrameVectors(const FrameVector& a, const FrameVector& b, double& out) { out = a.x * b.x + a.y * b.y + a.z * b.z; }

double FrameVectorLength(const FrameVector& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

void NormalizeFrameVector(const FrameVector& a, FrameVector& out) {
    const double length = FrameVectorLength(a);
    // The length is taken and the new vector built before the assignment, so a and out may be the
    // same object.
    out = FrameVector{a.x / length, a.y / length, a.z / length};
}

void SetFrameMatrixAboutWorldY(const FrameVector& n, FrameMatrix& matrix) {
    FrameVector xAxis{n.z, 0.0, -n.x};
    NormalizeFrameVector(xAxis, xAxis);
    // This is n × xAxis, which keeps the frame right-handed; n = (0, 0, 1) gives the world axes
    // themselves.
    FrameVector yAxis{-n.x * n.y, n.x * n.x + n.z * n.z, -n.y * n.z};
    NormalizeFrameVector(yAxis, yAxis);
    SetColumns(xAxis, yAxis, n, matrix);
}

void SetFrameMatrixAboutWorldZ(const FrameVector& n, FrameMatrix& matrix) {
    FrameVector xAxis{-n.y, n.x, 0.0};
    NormalizeFrameVector(xAxis, xAxis);
    // Again n × xAxis: n = (1, 0, 0) gives x axis (0, 1, 0) and y axis (0, 0, 1).
    FrameVector yAxis{-n.x * n.z, -n.y * n.z, n.x * n.x + n.y * n.y};
    NormalizeFrameVector(yAxis, yAxis);
    SetColumns(xAxis, yAxis, n, matrix);
}

void TransformFramePoint(const FrameMatrix& matrix, const FrameVector& p, FrameVector& out) {
    const FrameVector in = p;
    double mapped[3];
    for (int row = 0; row < 3; ++row) {
        const double* r = matrix.rows[row];
        mapped[row] = r[3] + r[0] * in.x + r[1] * in.y + r[2] * in.z;
    }
    out = FrameVector{mapped[0], mapped[1], mapped[2]};
}

void ResetFrameBox(FrameBox& box) {
    for (int i = 0; i < 3; ++i) {
        // Low starts above high, so the first point added sets both ends of each axis.
        box.values[i] = kLargestSingle;
        box.values[i + 3] = -kLargestSingle;
    }
}

void ExtendFrameBox(const FrameVector& p, FrameBox& box) {
    const double coordinates[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i) {
        if (box.values[i] > coordinates[i]) box.values[i] = coordinates[i];
        if (box.values[i + 3] < coordinates[i]) box.values[i + 3] = coordinates[i];
    }
}

void GetFrameBoxCorners(const FrameBox& box, FrameVector corners[8]) {
    const double* v = box.values;
    for (int i = 0; i < 8; ++i) {
        // Bit 2 of i selects x, bit 0 y and bit 1 z: corner 6 (binary 110) is high x, low y, high
        // z.
        const bool highX = (i & 4) != 0;
        const bool highY = (i & 1) != 0;
        const bool highZ = (i & 2) != 0;
        corners[i] = FrameVector{highX ? v[3] : v[0], highY ? v[4] : v[1], highZ ? v[5] : v[2]};
    }
}

int ComputePlaneFrame(const FrameVector& root, const FrameVector& normal, FrameVector& origin,
                      FrameVector& xAxisPoint, FrameVector& yAxisPoint) {
    FrameVector n;
    NormalizeFrameVector(normal, n);
    // d is the plane's signed distance from the world origin. Root (3, 4, 5) with normal (0, 0, 2)
    // gives n = (0, 0, 1), d = 5, origin (0, 0, 5) and axis points (1, 0, 5) and (0, 1, 5).
    double d = 0.0;
    DotFrameVectors(root, n, d);
    FrameVector offset;
    ScaleFrameVector(d, n, offset);

    FrameMatrix matrix;
    ChooseFrameMatrix(n, matrix);
    FrameVector local[3] = {{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}};
    for (auto& point : local) TransformFramePoint(matrix, point, point);
    AddFrameVectors(local[0], offset, origin);
    AddFrameVectors(local[1], offset, xAxisPoint);
    AddFrameVectors(local[2], offset, yAxisPoint);
    return 1;
}

int TransformBoxToPlaneFrame(const FrameBox& box, const FrameVector& normal, FrameBox& result) {
    FrameMatrix matrix;
    ChooseFrameMatrix(normal, matrix);
    FrameVector corners[8];
    GetFrameBoxCorners(box, corners);
    FrameBox extent;
    ResetFrameBox(extent);
    // Rotation can make any corner the extreme one, so all eight are mapped. With normal (1, 0,
    // 0), a box from (0, 0, 0) to (1, 2, 3) becomes (0, 0, 0) to (3, 1, 2).
    for (auto& corner : corners) {
        TransformFramePoint(matrix, corner, corner);
        ExtendFrameBox(corner, extent);
    }
    result = extent;
    return 1;
}
