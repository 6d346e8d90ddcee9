// FRTransf operations, composition, inverse and builders.
#include "geometry/FRTransf.h"

#include <cmath>

#include "geometry/FRConstants.h"

namespace {

// Inside FRTransf members the name GetScalingMatrix finds the getter of the scale factor, so this
// helper, outside the class, reaches the matrix builder.
FRMatrix unitMatrix() { return GetScalingMatrix(1.0); }

FRVector asVector(const FRPosition& p) { return FRVector(p.x(), p.y(), p.z()); }

}  // namespace

FRTransf::FRTransf()
    : m_affine(unitMatrix()), m_translation(), m_scale(1.0), m_rotate(0), m_reflect(0), m_shear(0) {}

// Stores the parts as given. Nothing tests that the flags describe the matrix, yet inverse()
// relies on the shear flag, so the caller must keep them consistent.
FRTransf::FRTransf(const FRMatrix& m, const FRVector& t, double s, unsigned char rotate,
                   unsigned char reflect, unsigned char shear)
    : m_affine(m), m_translation(t), m_scale(s), m_rotate(rotate), m_reflect(reflect), m_shear(shear) {}

FRMatrix FRTransf::affine() const { return m_affine; }
FRVector FRTransf::translation() const { return m_translation; }
// Unlike affine(), which returns a copy, this reference follows later changes and ends with the
// object.
const FRMatrix& FRTransf::get_affine_part() const { return m_affine; }
const FRVector& FRTransf::get_translation_part() const { return m_translation; }
const double& FRTransf::get_scaling_part() const { return m_scale; }
// Returns the scale factor, not a matrix; the value is that of get_scaling_part().
double FRTransf::GetScalingMatrix() const { return m_scale; }
unsigned char FRTransf::get_rotate_flag() const { return m_rotate; }
unsigned char FRTransf::get_reflect_flag() const { return m_reflect; }
unsigned char FRTransf::get_shear_flag() const { return m_shear; }
unsigned char FRTransf::rotate() const { return m_rotate; }
unsigned char FRTransf::reflect() const { return m_reflect; }
unsigned char FRTransf::shear() const { return m_shear; }

// Replaces the matrix alone. The flags are not derived again, so set them as well when the new
// matrix shears, rotates or reflects differently.
void FRTransf::set_affine_part(const FRMatrix& m) { m_affine = m; }
void FRTransf::set_translation_part(const FRVector& t) { m_translation = t; }
void FRTransf::set_scaling_part(const double& s) { m_scale = s; }
void FRTransf::set_rotate_flag(const unsigned char& f) { m_rotate = f; }
void FRTransf::set_reflect_flag(const unsigned char& f) { m_reflect = f; }
void FRTransf::set_shear_flag(const unsigned char& f) { m_shear = f; }

// Exact comparison without tolerance: transforms that differ by rounding are unequal, and a NaN
// makes a transform unequal to itself. The three flags are not compared.
int FRTransf::operator==(const FRTransf& b) const {
  if (m_scale != b.m_scale) return 0;
  for (int i = 0; i < 3; ++i) {
    if (m_translation[i] != b.m_translation[i]) return 0;
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (m_affine.element(i, j) != b.m_affine.element(i, j)) return 0;
    }
  }
  return 1;
}

int FRTransf::operator!=(const FRTransf& b) const { return *this == b ? 0 : 1; }

// b acts after the existing transform. The product is complete before the assignment, so t *= t
// works.
FRTransf& FRTransf::operator*=(const FRTransf& b) { return *this = *this * b; }

// Undoes p·M·s + t by removing t first and then applying the transposed matrix and 1/s. With scale
// 2 and translation (1, 0, 0), the point (3, 0, 0) maps to (7, 0, 0), and (7 - 1) / 2 gives 3
// again. The scale must not be 0.
FRTransf FRTransf::inverse() const {
  // The transpose equals the inverse only for an orthogonal matrix, so a sheared transform yields
  // the identity instead; callers must test the flag if they need to tell the cases apart.
  if (m_shear) return FRTransf();
  const FRTransf t1(m_affine.transpose(), FRVector(), 1.0 / m_scale, m_rotate, m_reflect, 0);
  const FRTransf t0(unitMatrix(), -m_translation, 1.0, 0, 0, 0);
  return t0 * t1;
}

// A null file prints nothing and a null title is left out. The title is not used as a format, so
// percent signs in it are harmless. The flags are not printed.
void FRTransf::debug(const char* title, FILE* f) const {
  if (f == nullptr) return;
  if (title != nullptr) std::fputs(title, f);
  std::fputs("\n Affine part : \n", f);
  for (int i = 0; i < 3; ++i) {
    std::fprintf(f, "%15.6lf %15.6lf %15.6lf\n", m_affine.element(i, 0), m_affine.element(i, 1),
                 m_affine.element(i, 2));
  }
  std::fputs("\n Translation part : \n", f);
  std::fprintf(f, "%15.6lf %15.6lf %15.6lf\n", m_translation.x(), m_translation.y(),
               m_translation.z());
  std::fputs("\n Scaling part : \n", f);
  std::fprintf(f, "%15.6lf\n\n", m_scale);
}

// Applies a first, then b, so a's translation also goes through b's matrix and scale. Moving by
// (1, 0, 0) and then scaling by 2 gives the translation (2, 0, 0); the other order keeps (1, 0,
// 0).
FRTransf operator*(const FRTransf& a, const FRTransf& b) {
  const FRMatrix& mb = b.get_affine_part();
  const double sb = b.get_scaling_part();
  return FRTransf(a.get_affine_part() * mb, (a.get_translation_part() * mb) * sb + b.get_translation_part(),
                  a.get_scaling_part() * sb, a.rotate() | b.rotate(), a.reflect() ^ b.reflect(),
                  a.shear() | b.shear());
}

// A null pointer stands for the identity, as in the other pointer overloads below.
FRTransf operator*(const FRTransf& a, const FRTransf* b) { return b == nullptr ? a : a * *b; }

FRPosition operator*(const FRPosition& p, const FRTransf& t) {
  // The translation comes last and is not scaled; operator* for two transforms and inverse()
  // depend on this order.
  return ((p * t.get_affine_part()) * t.get_scaling_part()) + t.get_translation_part();
}

FRPosition operator*(const FRPosition& p, const FRTransf* t) { return t == nullptr ? p : p * *t; }

FRVector operator*(const FRVector& v, const FRTransf& t) {
  // The translation is left out because a vector has no position.
  return (v * t.get_affine_part()) * t.get_scaling_part();
}

FRVector operator*(const FRVector& v, const FRTransf* t) { return t == nullptr ? v : v * *t; }

FRUnitVector operator*(const FRUnitVector& u, const FRTransf& t) {
  // The scale is left out as well, so an orthogonal matrix keeps the length at 1. No normalise
  // follows, so a shearing matrix can change the length.
  const FRVector mapped = static_cast<const FRVector&>(u) * t.get_affine_part();
  FRUnitVector result;
  result.set_x(mapped.x());
  result.set_y(mapped.y());
  result.set_z(mapped.z());
  return result;
}

FRTransf GetRestoreTransf(const FRMatrix& m, const FRVector& t, double s, unsigned char rotate,
                          unsigned char reflect, unsigned char shear) {
  return FRTransf(m, t, s, rotate, reflect, shear);
}

FRTransf GetTranslateTransf(const FRVector& v) { return FRTransf(unitMatrix(), v, 1.0, 0, 0, 0); }

// The factor goes into the scale part and the matrix stays orthogonal, which lets inverse() work.
FRTransf GetScaleTransf(double k) { return FRTransf(unitMatrix(), FRVector(), k, 0, 0, 0); }

FRTransf GetScaleTransf(double a, double b, double c) {
  // Splits the factors into a common scale and a matrix: (1, 2, 2) gives length 3 and the diagonal
  // 1/3, 2/3, 2/3. At least one factor must be non-zero, or the divisions yield NaN.
  const double length = std::sqrt(a * a + b * b + c * c);
  // The shear flag is set even for three equal factors, so inverse() returns the identity for the
  // result.
  return FRTransf(GetScalingMatrix(a / length, b / length, c / length), FRVector(), length, 0, 0, 1);
}

FRTransf GetRotateTransf(double angle, const FRVector& axis) {
  // A NaN angle also counts as a rotation.
  const unsigned char rotates = angle != 0.0 ? 1 : 0;
  return FRTransf(GetRotationMatrix(angle, axis), FRVector(), 1.0, rotates, 0, 0);
}

FRTransf GetRotateTransf(double angle, const FRPosition& c, const FRUnitVector& axis) {
  const FRTransf toCentre = GetTranslateTransf(asVector(c));
  // Reading left to right, c moves to the origin, the turn is made there, and c moves back.
  return (toCentre.inverse() * GetRotateTransf(angle, axis)) * toCentre;
}

FRTransf GetReflectTransf(const FRVector& n) {
  int zeros = 0;
  for (int i = 0; i < 3; ++i) {
    if (n[i] == 0.0) ++zeros;
  }
  // With two zero components the normal runs along a coordinate axis and the mirror only flips one
  // sign: (0, 0, 1) gives 0, while (1, 1, 0) gives 1.
  const unsigned char rotates = zeros >= 2 ? 0 : 1;
  return FRTransf(GetReflectionMatrix(n), FRVector(), 1.0, rotates, 1, 0);
}

FRTransf GetReflectTransf(const FRPosition& c, const FRUnitVector& n) {
  const FRTransf toCentre = GetTranslateTransf(asVector(c));
  // Carries c to the origin, mirrors there and returns, so points of the plane through c stay
  // fixed.
  return (toCentre.inverse() * GetReflectTransf(n)) * toCentre;
}

FRTransf GetCoordinateTransf(const FRPosition& o, const FRUnitVector& xdir, const FRUnitVector& ydir) {
  // Removes the part of ydir along xdir, which must be a unit vector: (1, 0, 0) and (0.6, 0.8, 0)
  // leave (0, 0.8, 0), normalised to (0, 1, 0). Parallel directions leave nothing to normalise.
  const FRUnitVector y = normalise(ydir - (ydir % xdir) * xdir);
  const FRVector z = xdir * y;
  return FRTransf(FRMatrix(xdir, y, z), o - FRPosition(), 1.0, 1, 0, 0);
}

FRTransf get_transform_to_xy_plane(const FRUnitVector& n, const FRPosition& p) {
  FRTransf t;
  const double a = n.x();
  const double b = n.y();
  const double c = n.z();
  const double r = std::sqrt(b * b + c * c);
  // As r is not negative, the angle stays within ±pi/2. For n = (0.6, 0, 0.8) it is atan2(0.6,
  // 0.8), about 36.9 degrees.
  t = t * GetRotateTransf(std::atan2(a, r), FRYAxis);
  // When the normal runs along x, r is close to 0: the second turn has no defined angle, and the
  // divisions by r would be unusable.
  if (r > FR_RESABS) {
    t = t * GetRotateTransf(-std::atan2(b / r, c / r), FRXAxis);
  }
  t = t * GetTranslateTransf(-asVector(p));
  return FRTransf(t.get_affine_part().transpose(), t.get_translation_part(), t.get_scaling_part(),
                  t.rotate(), t.reflect(), t.shear());
}
