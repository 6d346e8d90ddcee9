// Intersections of lines, planes and circles in space, and the same-axis test.
#include "geometry/FRSpatialIntersection.h"

#include <cmath>

#include "geometry/FRConstants.h"

unsigned char IdenticalAxis(FRPosition p1, FRUnitVector d1, FRPosition p2, FRUnitVector d2, double tol) {
  // The absolute value lets opposite directions count as the same axis.
  const double k = std::fabs(d2 % d1);
  // The negated form also rejects NaN. Near 1 the cosine is flat, so the angle allowed is about
  // √(2·FR_RESABS), not FR_RESABS.
  if (!(k > 1.0 - FR_RESABS && k < 1.0 + FR_RESABS)) return 0;
  const double e1 = p1.distance(p1.project(p2, d2));
  const double e2 = p2.distance(p2.project(p1, d1));
  return (e1 < tol || e2 < tol) ? 1 : 0;
}

int FRIntersectLinePlane(const FRPosition& lp, const FRUnitVector& ld, const FRPosition& pp,
                         const FRUnitVector& pn, FRPosition& out) {
  // The line runs along the normal, so the foot of lp on the plane is the meeting point.
  if (parallel(pn, ld) != 0) {
    out = lp.project_on_plane(pp, pn);
    return 1;
  }
  const double along = pn % ld;
  // A line lying in the plane also ends here with 0.
  if (std::fabs(along) < FR_RESABS) return 0;
  const double f = static_cast<const FRVector&>(pn) % (lp - pp);
  // For lp = (0, 0, 5), ld = (0.6, 0, -0.8) and the plane z = 0, f is 5, along is -0.8 and the
  // step 6.25, giving (3.75, 0, 0).
  out = lp + (-f / along) * ld;
  return 1;
}

int FRIntersectPlanePlane(const FRPosition& p1, const FRPosition& p2, const FRUnitVector& u1,
                          const FRUnitVector& u2, FRPosition& point, FRUnitVector& dir) {
  if (u1 == FRNullVector || u2 == FRNullVector) return 0;
  if (parallel(u1, u2) != 0) return 0;
  dir = normalise(u1 * u2);
  if (dir == FRNullVector) return 0;
  // This vector lies in the first plane, square to the common line, so moving from p1 along it
  // stays in that plane until it meets the second.
  const FRVector across = u1 * dir;
  const double b = across % u2;
  if (std::fabs(b) < FR_RESABS) return 0;
  point = p1 + (((p2 - p1) % u2) / b) * across;
  return 1;
}

int FRIntersectCirclePlane(const FRPosition& c, const double& r, const FRUnitVector& cn,
                           const FRPosition& pp, const FRUnitVector& pn, FRPosition* const out) {
  out[0] = out[1] = FRPosition();
  if (cn == FRNullVector || pn == FRNullVector || parallel(cn, pn) != 0) return 0;
  FRPosition q;
  FRUnitVector u;
  // The circle's plane goes first, so q is found by moving from c.
  if (!FRIntersectPlanePlane(c, pp, cn, pn, q, u)) return 0;
  const FRPosition foot = c.project(q, u);
  const double e = (foot - c).len();
  // Tested before e > r so that a line just outside the circle still counts as tangent.
  if (e > r - FR_RESABS && e < r + FR_RESABS) {
    out[0] = out[1] = foot;
    return 1;
  }
  if (e > r) return 0;
  // Equals √(r² - e²): r = 5 and e = 3 give 4.
  const double halfChord = r * std::cos(std::asin(e / r));
  out[0] = foot + halfChord * u;
  out[1] = foot - halfChord * u;
  return 2;
}

unsigned char FRIntersectLineLine(const FRPosition& a, const FRPosition& b, const FRUnitVector& da,
                                  const FRUnitVector& db, FRPosition& out) {
  const FRVector c = da * db;
  // The length is the sine of the angle between the lines; coincident lines return 0 too.
  if (c.len() < FR_RESNOR) return 0;
  // A copy is needed because is_on_plane is not const.
  FRPosition onSecond(b);
  if (!onSecond.is_on_plane(a, normalise(c))) return 0;
  // Follows from da × (b + t·db - a) = 0. The result lies exactly on the second line's
  // parametrisation, not the first's.
  const double t = ((da * (a - b)) % c) / (c % c);
  out = b + t * db;
  return 1;
}
