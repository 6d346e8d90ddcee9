// The affine transform value; plain arithmetic, no kernel calls.
#include "platform/kernel/Transform.h"

#include <cmath>

namespace kernel {
namespace {

// Represents an affine transform as twelve numbers, three rows of four, where columns 0 to 2 hold
// the linear part and column 3 the offset. The factories start from this identity and overwrite
// what they need, returning an error for input that defines no transform. The accepted transforms
// are rotations, mirrors, uniform scales, translations and their products, which is what lets one
// scale factor and one mirror flag describe the linear part.
constexpr std::array<double, 12> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

// Row-major access: row 1, column 3 is element 7, the y offset.
double at(const std::array<double, 12>& m, int row, int column) { return m[row * 4 + column]; }

// Expands the linear part along its first row and ignores the offsets. A rotation gives 1, a
// mirror -1 and a scaling by 2 gives 8.
double determinant(const std::array<double, 12>& m) {
  return at(m, 0, 0) * (at(m, 1, 1) * at(m, 2, 2) - at(m, 1, 2) * at(m, 2, 1)) -
         at(m, 0, 1) * (at(m, 1, 0) * at(m, 2, 2) - at(m, 1, 2) * at(m, 2, 0)) +
         at(m, 0, 2) * (at(m, 1, 0) * at(m, 2, 1) - at(m, 1, 1) * at(m, 2, 0));
}

}  // namespace

Transform::Transform() : m_values(kIdentity) {}

Transform Transform::translation(const Vector& offset) {
  Transform t;
  t.m_values[3] = offset.x;
  t.m_values[7] = offset.y;
  t.m_values[11] = offset.z;
  return t;
}

Result<Transform> Transform::rotation(const Axis& axis, double angle) {
  // Written as a negated comparison so that a NaN length is refused as well as zero.
  if (!(axis.direction.length() > 0.0)) return makeError(ErrorCode::InvalidArgument, "a rotation needs an axis direction");
  if (!std::isfinite(angle)) return makeError(ErrorCode::InvalidArgument, "a rotation needs a finite angle");
  const Vector k = axis.direction.normalized();
  const double c = std::cos(angle), s = std::sin(angle), r = 1.0 - c;
  // Rodrigues' rotation matrix about k, then moved to turn about the axis' origin.
  const double m[3][3] = {{c + k.x * k.x * r, k.x * k.y * r - k.z * s, k.x * k.z * r + k.y * s},
                          {k.y * k.x * r + k.z * s, c + k.y * k.y * r, k.y * k.z * r - k.x * s},
                          {k.z * k.x * r - k.y * s, k.z * k.y * r + k.x * s, c + k.z * k.z * r}};
  Transform t;
  const Point o = axis.origin;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) t.m_values[row * 4 + column] = m[row][column];
    const double image = m[row][0] * o.x + m[row][1] * o.y + m[row][2] * o.z;
    const double own = row == 0 ? o.x : row == 1 ? o.y : o.z;
    // This offset keeps the axis' origin in place. For a quarter turn about z through (1, 0, 0),
    // the matrix takes that point to (0, 1, 0), so the offset is (1, -1, 0) and the sum is (1, 0,
    // 0) again.
    t.m_values[row * 4 + 3] = own - image;
  }
  return t;
}

Result<Transform> Transform::mirror(const Plane& plane) {
  if (!(plane.normal.length() > 0.0)) return makeError(ErrorCode::InvalidArgument, "a mirror needs a plane normal");
  const Vector n = plane.normal.normalized();
  const double nn[3] = {n.x, n.y, n.z};
  const double o[3] = {plane.origin.x, plane.origin.y, plane.origin.z};
  // The plane's signed distance from the coordinate origin along the unit normal. For the plane x
  // = 3 it is 3, so the x row becomes -1 with offset 6, and x = 1 goes to 5.
  const double offset = dot(Vector{o[0], o[1], o[2]}, n);
  Transform t;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column)
      t.m_values[row * 4 + column] = (row == column ? 1.0 : 0.0) - 2.0 * nn[row] * nn[column];
    t.m_values[row * 4 + 3] = 2.0 * offset * nn[row];
  }
  return t;
}

Result<Transform> Transform::scaling(const Point& centre, double factor) {
  if (!std::isfinite(factor) || factor <= 0.0) return makeError(ErrorCode::InvalidArgument, "a scaling needs a positive factor");
  Transform t;
  const double c[3] = {centre.x, centre.y, centre.z};
  for (int row = 0; row < 3; ++row) {
    t.m_values[row * 4 + row] = factor;
    // Keeps the centre fixed: with centre 10 and factor 2 the offset is -10, and 10 maps to 20 -
    // 10 = 10.
    t.m_values[row * 4 + 3] = c[row] * (1.0 - factor);
  }
  return t;
}

// Applies this transform first and next second, so the matrix product has next on the left;
// swapping a and b would reverse the order.
Transform Transform::then(const Transform& next) const {
  Transform out;
  const auto& a = next.m_values;
  const auto& b = m_values;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column) {
      // The unwritten fourth row (0, 0, 0, 1) adds next's own offset to the last column alone.
      // Moving by 1 in x and then scaling by 2 about the origin gives offset 0 + 2 * 1 = 2.
      double sum = column == 3 ? at(a, row, 3) : 0.0;
      for (int k = 0; k < 3; ++k) sum += at(a, row, k) * at(b, k, column);
      out.m_values[row * 4 + column] = sum;
    }
  }
  return out;
}

Point Transform::apply(const Point& p) const {
  const auto& m = m_values;
  return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
          m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
}

// A vector has no position, so the offsets are left out; its length changes with the scale.
Vector Transform::apply(const Vector& v) const {
  const auto& m = m_values;
  return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
          m[8] * v.x + m[9] * v.y + m[10] * v.z};
}

// A uniform scale s multiplies volume by s cubed, so a determinant of 8 or -8 gives 2.
double Transform::scaleFactor() const { return std::cbrt(std::abs(determinant(m_values))); }

bool Transform::isMirror() const { return determinant(m_values) < 0.0; }

Result<Transform> Transform::fromValues(const std::array<double, 12>& values) {
  for (double v : values)
    if (!std::isfinite(v)) return makeError(ErrorCode::InvalidArgument, "a transform needs finite values");
  // The columns of a rotation times a scale s are orthogonal and all s long.
  double scale2 = 0.0;
  // The squared length of the first column is the reference that the other columns are measured
  // against.
  for (int row = 0; row < 3; ++row) scale2 += at(values, row, 0) * at(values, row, 0);
  if (!(scale2 > 0.0)) return makeError(ErrorCode::InvalidArgument, "a transform needs a non-degenerate matrix");
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) {
      double product = 0.0;
      for (int row = 0; row < 3; ++row) product += at(values, row, a) * at(values, row, b);
      const double expected = a == b ? scale2 : 0.0;
      // Equal indices test a column's length and unequal ones test a right angle. The tolerance
      // grows with the scale: 4e-9 for a scale of 2. The determinant's sign is not tested, so
      // mirrors pass.
      if (std::fabs(product - expected) > 1e-9 * scale2)
        return makeError(ErrorCode::InvalidArgument, "a transform must be a rotation or mirror times a uniform scale");
    }
  Transform t;
  t.m_values = values;
  return t;
}

}  // namespace kernel
