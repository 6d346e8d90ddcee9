// Planar intersection routines. They work on the 3-D types with z = 0 and turn
// vectors about the z axis with rotation transforms.
#include "geometry/FRPlanarIntersection.h"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "geometry/FRConstants.h"
#include "geometry/FRTransf.h"

namespace {

// Finds where segments, circles and arcs meet in the plane. The routines return a code for the
// kind of meeting and write the points as x, y pairs to out, with their number in *n. Arc routines
// first intersect the full circles, then keep the points that TestPointOnArc accepts. This switch
// is shared by all callers and, when it is not 0, lets LineArcXn and ArcArcXn stop at a shared end
// point before any circle is computed. The last two functions, a nearness test and a polygon area,
// stand apart from that scheme.
int g_trivialIntersection = 1;

FRPosition toPosition(const double* p) { return FRPosition(p[0], p[1], 0.0); }

// The bound itself does not count as near, and a NaN is near nothing.
bool near(double a, double b) { return std::fabs(a - b) < FR_RESABS; }

/// Each coordinate within the tolerance.
bool samePoint(const double* a, const double* b) { return near(a[0], b[0]) && near(a[1], b[1]); }

double distance(const double* a, const double* b) { return toPosition(a).distance(toPosition(b)); }

// Point k takes slots 2k and 2k + 1, so a routine that can report two points needs an out of four
// doubles.
void writePoint(double* out, int k, const FRPosition& p) {
  out[2 * k] = p.x();
  out[2 * k + 1] = p.y();
}

void writePoint(double* out, int k, const double* p) {
  out[2 * k] = p[0];
  out[2 * k + 1] = p[1];
}

FRVector turned(const FRVector& v, double angle) { return v * GetRotateTransf(angle, FRZAxis); }

/// acos with its argument clamped to [-1, 1]: rounding near a tangency must not give NaN.
double clampedAcos(double x) {
  if (x > 1.0) x = 1.0;
  if (x < -1.0) x = -1.0;
  return std::acos(x);
}

/// On the segment a-b: near its line, and the distances to its ends add up to its length.
bool onSegment(const double* pt, const double* a, const double* b) {
  const FRPosition p = toPosition(pt);
  const FRPosition pa = toPosition(a);
  const FRPosition pb = toPosition(b);
  // The sum of distances below hardly reacts to a sideways offset: 0.001 beside the middle of a
  // segment of length 10 adds only about 2e-7. That is why the distance to the line is tested
  // first.
  if (!(p.distance(p.project(pa, pb - pa)) < FR_RESABS)) return false;
  // A point on the line but d beyond an end adds 2d to the sum, so the overshoot allowed is half
  // the tolerance.
  return near(p.distance(pa) + p.distance(pb), pa.distance(pb));
}

/// Keeps, in order at the front of out, the m points that pass the test; returns how many.
template <typename Test>
int retainPoints(double* out, int m, Test&& test) {
  int kept = 0;
  for (int j = 0; j < m; ++j) {
    if (!test(out + 2 * j)) continue;
    const double x = out[2 * j];
    const double y = out[2 * j + 1];
    // kept never exceeds j, so this slot has already been tested and no unread point is
    // overwritten. Slots behind the kept points keep their old contents.
    out[2 * kept] = x;
    out[2 * kept + 1] = y;
    ++kept;
  }
  return kept;
}

}  // namespace

void SetInt2dTrivialIntersection(int on) { g_trivialIntersection = on; }

int GetInt2dTrivialIntersection() { return g_trivialIntersection; }

double atan3(double y, double x) {
  double angle = std::atan2(y, x);
  // Brings the angle from atan2's range to one full turn from 0: direction (0, -1) gives 3/2 pi
  // instead of -pi/2. An angle a hair below 0 is left alone, so that rounding does not throw
  // direction 0 to the far end of the turn.
  if (angle < -FR_RESNOR) angle += FR_PI_2;
  return angle;
}

double AngleBetweenVectors(double x1, double y1, double x2, double y2) {
  // The first angle minus the second, not reduced to half a turn: 170 degrees against -170 degrees
  // gives 340 degrees, not -20.
  return std::atan2(y1, x1) - std::atan2(y2, x2);
}

// b wins unless a is larger by more than the tolerance, so the result can fall short of the true
// maximum by that much.
double max1(double a, double b) { return a > b + FR_RESABS ? a : b; }

// Solves a·t² + b·t + c = 0. The return value tells the outcome: 0 for no root, 1 for two distinct
// roots, 2 for a single one, which then stands in both t[0] and t[1].
int roots(double a, double b, double c, double* t, int* n) {
  const double tol = FR_RESABS;
  if (std::fabs(a) < tol) {
    if (std::fabs(b) < tol) {
      *n = 0;
      return 0;
    }
    *n = 1;
    if (b != 0.0) t[0] = -c / b;
    // A linear equation has its one root; going on would divide by a = 0.
    if (a == 0.0) {
      t[1] = t[0];
      return 2;
    }
  }
  if (std::fabs(b) < tol && a != 0.0) {
    // Without a linear term the equation is t² = q, which has no real root for a clearly negative
    // q.
    const double q = -c / a;
    if (q < -tol) {
      *n = 0;
      return 0;
    }
    if (q > 0.0) {
      *n = 2;
      t[0] = std::sqrt(q);
      t[1] = -std::sqrt(q);
    }
  }
  if (std::fabs(c) < tol) {
    *n = 2;
    t[0] = 0.0;
    if (a != 0.0) t[1] = -b / a;
  }
  const double discriminant = b * b - 4.0 * a * c;
  if (discriminant < -tol) {
    *n = 0;
    return 0;
  }
  if (std::fabs(discriminant) < tol) {
    // A small discriminant does not prove a double root when a is small too: a = 1e-6 with a
    // discriminant of 1e-10 puts the roots 1e-5 / 1e-6 = 10 apart. So the distance of the roots
    // decides.
    if (discriminant > 0.0 && a != 0.0) {
      t[0] = (-b + std::sqrt(discriminant)) / (2.0 * a);
      t[1] = (-b - std::sqrt(discriminant)) / (2.0 * a);
      if (std::fabs(t[0] - t[1]) >= tol) return 1;
    }
    // A discriminant slightly below 0 also ends here and counts as a touch; its square root is
    // never taken.
    t[0] = t[1] = -b / (2.0 * a);
    return 2;
  }
  if (a == 0.0) return 0;
  t[0] = (-b + std::sqrt(discriminant)) / (2.0 * a);
  t[1] = (-b - std::sqrt(discriminant)) / (2.0 * a);
  return 1;
}

// Codes: 0 no common point, 1 a crossing within both segments, 2 a shared end, 5 a collinear
// overlap given by its two ends, 6 a crossing of the lines outside a segment, 7 parallel lines
// apart.
int LineLineXn(const double* p1, const double* p2, const double* q1, const double* q2, int* n,
               double* out) {
  const double tol = FR_RESABS;
  *n = 0;
  const double dx = p2[0] - p1[0], dy = p2[1] - p1[1];
  const double ex = q2[0] - q1[0], ey = q2[1] - q1[1];
  const double wx = q1[0] - p1[0], wy = q1[1] - p1[1];
  // Cross products that solve p1 + v·d = q1 + u·e. For (0, 0)-(4, 0) and (1, -1)-(1, 3), den is 16
  // and nu and nv are both 4, so u = v = 0.25 and the point is (1, 0).
  const double den = dx * ey - ex * dy;
  const double nu = wx * dy - dx * wy;
  const double nv = wx * ey - ex * wy;

  if ((std::fabs(nu) < tol || std::fabs(nv) < tol) && std::fabs(den) < tol) {
    // den grows with the segment lengths, so short segments can make it tiny at a clear angle. The
    // cross product of the unit directions depends on the angle alone.
    const FRVector directionCross = normalise(FRVector(dx, dy, 0.0)) * normalise(FRVector(ex, ey, 0.0));
    if (!near(directionCross.z(), 0.0)) return 0;
    // A segment of no length has no direction for the projection in onSegment.
    if (samePoint(p1, p2) || samePoint(q1, q2)) return 0;
    const double* ends[4] = {p1, p2, q1, q2};
    int retained = 0;
    for (const double* end : ends) {
      // The overlap is bounded by the ends that lie on both segments: 0 to 4 and 2 to 6 on the x
      // axis keep 4 and then 2, which gives code 5. An end common to both is written once.
      if (!onSegment(end, p1, p2) || !onSegment(end, q1, q2)) continue;
      bool seen = false;
      for (int k = 0; k < retained && !seen; ++k) {
        seen = toPosition(out + 2 * k) == toPosition(end);
      }
      if (!seen) writePoint(out, retained++, end);
    }
    *n = retained;
    if (retained == 1) return 2;
    if (retained == 2) return 5;
    return 0;
  }
  if (std::fabs(den) < tol) return 7;

  // Shared ends are settled before the division, so they get code 2 and the exact input
  // coordinates rather than a computed crossing.
  if (samePoint(p1, q1) || samePoint(p1, q2)) {
    *n = 1;
    writePoint(out, 0, p1);
    return 2;
  }
  if (samePoint(p2, q1) || samePoint(p2, q2)) {
    *n = 1;
    writePoint(out, 0, p2);
    return 2;
  }

  const double u = nu / den;  // on the second segment
  const double v = nv / den;  // on the first segment
  // The tolerance applies to fractions of the segment, so the slack in length grows with the
  // segment.
  const bool outside = u < -tol || u > 1.0 + tol || v < -tol || v > 1.0 + tol;
  // Code 6 still delivers the crossing of the two infinite lines, with a count of 1.
  const int code = outside ? 6 : 1;
  FRPosition point(p1[0] + v * dx, p1[1] + v * dy, 0.0);
  // Near an end of the first segment the second one places the crossing better.
  if (code == 1 && !near(u, 0.0) && !near(u, 1.0) && (near(v, 0.0) || near(v, 1.0))) {
    point = FRPosition(q1[0] + u * ex, q1[1] + u * ey, 0.0);
  }
  *n = 1;
  writePoint(out, 0, point);
  return code;
}

namespace {

/// Step 6 of the segment-circle classification, shared by both forms. t1 <= t2 + tol.
/// oneEndCode is the code of a segment that touches the circle with one end only.
int classifySegmentParameters(double t1, double t2, const FRPosition& a, const FRPosition& b,
                              int oneEndCode, int* n, double* out) {
  const double tol = FR_RESABS;
  // t is 0 at a and 1 at b, so this accepts the segment with a little slack at both ends.
  auto inside = [tol](double t) { return t > -tol && t < 1.0 + tol; };
  auto at = [&](double t) { return interpolate(t, a, b); };

  if ((t1 < -tol && t2 < -tol) || (t1 > 1.0 + tol && t2 > 1.0 + tol)) {
    *n = 0;
    return 0;
  }
  if (inside(t1) && inside(t2)) {
    *n = 2;
    writePoint(out, 0, at(t1));
    writePoint(out, 1, at(t2));
    return 1;
  }
  // The circle begins where the segment stops, or ends where it starts: only that end touches, and
  // the caller chooses the code.
  if ((near(t1, 1.0) && t2 > 1.0 + tol) || (t1 < -tol && near(t2, 0.0))) {
    *n = 1;
    writePoint(out, 0, near(t1, 1.0) ? at(t1) : at(t2));
    return oneEndCode;
  }
  // Both crossings of the line lie beyond the ends, so the whole segment is inside the circle and
  // has no point on it.
  if (t1 < -tol && t2 > 1.0 + tol) {
    *n = 0;
    return 4;
  }
  // One point lies inside the segment.
  if (near(t1, 0.0)) {
    writePoint(out, 0, at(t1));
    *n = 1;
    if (near(t2, 1.0)) {
      writePoint(out, 1, at(t2));
      *n = 2;
    }
  } else if (near(t2, 1.0)) {
    writePoint(out, 0, at(t2));
    *n = 1;
  } else if (t1 > tol && t1 < 1.0 - tol && t2 > 1.0 - tol) {
    // The segment starts outside the circle and enters it at t1.
    writePoint(out, 0, at(t1));
    *n = 1;
  } else if (t2 > tol && t2 < 1.0 - tol && t1 < tol) {
    // The segment starts inside and leaves at t2: from (0, 0) to (2, 0) with the unit circle at
    // the origin, t1 = -0.5 and t2 = 0.5, so the point is (1, 0).
    writePoint(out, 0, at(t2));
    *n = 1;
  } else {
    // Only a parameter exactly on a tolerance bound gets here: report no point rather
    // than a count with nothing written.
    *n = 0;
  }
  return 1;
}

}  // namespace

// Drops a perpendicular from the centre to the line and turns it both ways onto the circle. The
// count has to be 0 on entry, as LineArcXn and IsOnLine have it, because the returns of 0 ahead of
// the classification do not write it.
int LineCircleXn(const double* p1, const double* p2, const double* c, double r, int* n, double* out) {
  const double tol = FR_RESABS;
  const FRPosition a = toPosition(p1);
  const FRPosition b = toPosition(p2);
  const FRPosition centre = toPosition(c);
  const FRPosition foot = centre.project(a, b - a);
  const double h = (foot - centre).len();
  if (h > r + tol) return 0;

  double theta = 0.0;
  FRVector base = foot - centre;
  if (near(h, r)) {
    theta = 0.0;
  } else if (std::fabs(h) < tol) {
    theta = FR_PI_by_2;
    // The line runs through the centre, so foot - centre has no usable direction. A vector across
    // the segment replaces it, and a quarter turn each way leads back onto the line.
    base = static_cast<const FRVector&>(FRZAxis) * (b - a);
  } else {
    double k = h / r;
    if (k > 1.0) k = 1.0;
    if (k < -1.0) k = -1.0;
    // The cosine of the angle is h / r: with h = 3 and r = 5, k is 0.6 and the sine 0.8, so theta
    // is about 0.927.
    theta = std::atan2(std::sqrt(1.0 - k * k), k);
  }
  const FRPosition first = centre + r * normalise(turned(base, theta));
  const FRPosition second = centre + r * normalise(turned(base, -theta));

  double t1 = 0.0;
  double t2 = 0.0;
  // The fractions are taken from x unless the segment is nearly vertical, then from y, to keep the
  // divisor away from 0.
  if (std::fabs(b.x() - a.x()) > tol) {
    t1 = (first.x() - a.x()) / (b.x() - a.x());
    t2 = (second.x() - a.x()) / (b.x() - a.x());
  } else if (std::fabs(b.y() - a.y()) > tol) {
    t1 = (first.y() - a.y()) / (b.y() - a.y());
    t2 = (second.y() - a.y()) / (b.y() - a.y());
  }
  // classifySegmentParameters relies on this order.
  if (t1 > t2 + tol) std::swap(t1, t2);

  if (near(t1, t2)) {
    if (t1 > -tol && t1 < 1.0 + tol) {
      *n = 1;
      writePoint(out, 0, interpolate(t1, a, b));
      return 3;
    }
    return 0;
  }
  return classifySegmentParameters(t1, t2, a, b, 2, n, out);
}

int LineCircleXnOld(const double* p1, const double* p2, const double* c, double r, int* n,
                    double* out) {
  const double tol = FR_RESABS;
  const FRPosition a = toPosition(p1);
  const FRPosition b = toPosition(p2);
  const FRPosition centre = toPosition(c);
  // Coefficients of |a + t·(b - a) - centre|² = r². For (0, 0)-(4, 0) with centre (2, 0) and r = 1
  // they are 16, -16 and 3, with roots 0.75 and 0.25.
  double qa = (a - b) % (a - b);
  double qb = 2.0 * ((a - centre) % (b - a));
  double qc = (a - centre) % (a - centre) - r * r;
  if (std::fabs(qa) > tol && std::fabs(qb) > tol && std::fabs(qc) > tol) {
    // Dividing all three by one number keeps the roots but brings the coefficients closer to the
    // absolute tolerances used in roots.
    const double scale = max1(max1(qa, qb), qc);
    qa /= scale;
    qb /= scale;
    qc /= scale;
  }
  double t[2] = {0.0, 0.0};
  const int kind = roots(qa, qb, qc, t, n);
  if (kind == 0) return 0;
  if (kind == 2) {
    if (t[0] > -tol && t[0] < 1.0 + tol) {
      *n = 1;
      writePoint(out, 0, interpolate(t[0], a, b));
      return 3;
    }
    return 0;
  }
  const double lo = std::fmin(t[0], t[1]);
  const double hi = std::fmax(t[0], t[1]);
  // A segment that touches with one end only gets code 1 here, where LineCircleXn gives 2.
  return classifySegmentParameters(lo, hi, a, b, 1, n, out);
}

namespace {

// a is the radius that goes with small and b the one that goes with big; a may exceed b by less
// than the tolerance.
struct OrderedCircles {
  FRPosition small;
  double a;
  FRPosition big;
  double b;
};

OrderedCircles orderBySize(const double* c1, const double* c2, double r1, double r2) {
  if (r1 < r2 + FR_RESABS) return {toPosition(c1), r1, toPosition(c2), r2};
  return {toPosition(c2), r2, toPosition(c1), r1};
}

FRPosition pointAtAngle(const FRPosition& centre, double radius, double angle) {
  return FRPosition(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle), 0.0);
}

/// Steps 1 to 4, shared by both circle-circle forms: a code, or -1 to go on.
int classifyCircles(const OrderedCircles& k, double g, int* n, double* out, int skipInner) {
  const double tol = FR_RESABS;
  // g is the distance of the centres. Below b - a the small circle lies inside the big one without
  // touching it.
  if (g < k.b - k.a - tol) return 4;
  if (g > k.a + k.b + tol) return 0;
  if (near(g, k.b - k.a) && skipInner == 0) {
    *n = 0;
    if (std::fabs(g) < tol) return 3;
    *n = 1;
    // Touching from inside, the contact lies on the far side of the small centre: radius 5 at (0,
    // 0) and radius 2 at (3, 0) meet at (5, 0).
    const double away = std::atan2(k.small.y() - k.big.y(), k.small.x() - k.big.x());
    writePoint(out, 0, pointAtAngle(k.small, k.a, away));
    return 3;
  }
  if (near(g, k.a + k.b)) {
    *n = 1;
    const double toward = std::atan2(k.big.y() - k.small.y(), k.big.x() - k.small.x());
    writePoint(out, 0, pointAtAngle(k.small, k.a, toward));
    return 3;
  }
  // With skipInner set, the same circle given twice gets past the inner test; it has to stop here
  // because the callers go on to divide by g.
  if (std::fabs(g) < tol && near(k.a, k.b)) {
    *n = 0;
    return 3;
  }
  return -1;
}

}  // namespace

int CircleCircleXn(const double* c1, const double* c2, double r1, double r2, int* n, double* out,
                   int skipInner) {
  const OrderedCircles k = orderBySize(c1, c2, r1, r2);
  const double g = k.small.distance(k.big);
  const int code = classifyCircles(k, g, n, out, skipInner);
  if (code >= 0) return code;

  // Law of cosines for the angle at the small centre. Radii 3 and 4 at distance 5 give (9 + 25 -
  // 16) / 30 = 0.6; with the centres at (0, 0) and (5, 0) the points are (1.8, 2.4) and (1.8,
  // -2.4).
  const double theta = clampedAcos((k.a * k.a + g * g - k.b * k.b) / (2.0 * k.a * g));
  const FRVector toBig = k.big - k.small;
  const FRPosition first = k.small + k.a * normalise(turned(toBig, theta));
  const FRPosition second = k.small + k.a * normalise(turned(toBig, -theta));
  *n = 2;
  writePoint(out, 0, first);
  writePoint(out, 1, second);
  // With skipInner set, an inner touch reaches this point: theta is then near pi and both turns
  // end at the same place.
  if (first == second) {
    *n = 1;
    return 3;
  }
  return 1;
}

int CircleCircleXnOld(const double* c1, const double* c2, double r1, double r2, int* n, double* out,
                      int skipInner) {
  const double tol = FR_RESABS;
  const OrderedCircles k = orderBySize(c1, c2, r1, r2);
  const double g = k.small.distance(k.big);
  const int code = classifyCircles(k, g, n, out, skipInner);
  if (code >= 0) return code;

  const double phi = std::atan2(k.big.y() - k.small.y(), k.big.x() - k.small.x());
  const double q = std::sqrt(g * g + k.a * k.a);
  double theta = 0.0;
  // q compared with b tells on which side of the small centre the common chord lies. Ahead of it,
  // d / a is the cosine itself; behind it, d is measured backwards and the angle is taken from pi.
  if (q - tol > k.b) {
    const double d = (g * g + k.a * k.a - k.b * k.b) / (2.0 * g);
    theta = clampedAcos(d / k.a);
  } else if (q - tol < k.b) {
    const double d = (k.b * k.b - k.a * k.a - g * g) / (2.0 * g);
    theta = FR_PI - clampedAcos(d / k.a);
  }
  auto intoFullTurn = [](double angle) {
    // phi is within half a turn either way and theta between 0 and pi, so adding one turn and
    // removing at most one is enough.
    angle += FR_PI_2;
    if (angle > FR_PI_2 + FR_RESNOR) angle -= FR_PI_2;
    return angle;
  };
  const double first = intoFullTurn(phi + theta);
  const double second = intoFullTurn(phi - theta);
  if (near(first, second)) {
    // The two angles meet where the circles touch: towards the big centre when they touch
    // from outside, away from it when the small one touches from inside.
    *n = 1;
    writePoint(out, 0, pointAtAngle(k.small, k.a, first));
    return 3;
  }
  *n = 2;
  writePoint(out, 0, pointAtAngle(k.small, k.a, first));
  writePoint(out, 1, pointAtAngle(k.small, k.a, second));
  return 1;
}

int TestPointOnArc(const double* pt, const double* s, const double* e, const double* c, int dir) {
  const double eps = FR_RESNOR;
  // The arc's radius is taken from s; a point off that circle is rejected before any angle is
  // looked at.
  if (!(std::fabs(distance(s, c) - distance(pt, c)) <= eps)) return 0;
  // A dir of 1 runs from s to e clockwise, which covers the same points as the counter-clockwise
  // arc from e to s.
  if (dir == 1) std::swap(s, e);
  const double a0 = atan3(s[1] - c[1], s[0] - c[0]);
  double a1 = atan3(e[1] - c[1], e[0] - c[0]);
  double ap = atan3(pt[1] - c[1], pt[0] - c[0]);
  // Angles behind the start move up one turn: for an arc from 270 to 90 degrees the end becomes
  // 450, a point at 0 becomes 360 and is on it, and one at 180 becomes 540 and is not. Coinciding
  // ends make an arc of no length, not a full circle.
  if (a0 - a1 > eps) a1 += FR_PI_2;
  if (a0 - ap > eps) ap += FR_PI_2;
  if (!(a0 - eps < ap && ap < a1 + eps)) return 0;
  if (std::fabs(ap - a1) < eps) {
    // Just short of the end is accepted; at or past it the point has to equal the end position.
    if (a1 > ap) return 1;
    return toPosition(pt) == toPosition(e) ? 1 : 0;
  }
  if (std::fabs(ap - a0) < eps && ap <= a0) return toPosition(pt) == toPosition(s) ? 1 : 0;
  return 1;
}

int LineArcXn(const double* p1, const double* p2, const double* s, const double* e, const double* c,
              int dir, int* n, double* out) {
  // A shared end is the whole answer in this mode: further crossings are not looked for.
  if (GetInt2dTrivialIntersection()) {
    for (const double* end : {p1, p2}) {
      if (samePoint(end, s) || samePoint(end, e)) {
        *n = 1;
        writePoint(out, 0, end);
        return 2;
      }
    }
  }
  int m = 0;
  const int code = LineCircleXn(p1, p2, c, distance(s, c), &m, out);
  // Code 4, a segment wholly inside the circle, means no contact for the arc and becomes 0 as
  // well.
  if (code < 1 || code > 3) {
    *n = 0;
    return 0;
  }
  *n = retainPoints(out, m, [&](const double* p) { return TestPointOnArc(p, s, e, c, dir) == 1; });
  // The code of the full circle is kept even when only one of its two points lies on the arc.
  return *n > 0 ? code : 0;
}

int ArcCircleXn(const double* s, const double* e, const double* c, const double* cc, double cr, int dir,
                int* n, double* out) {
  int m = 0;
  const int code = CircleCircleXn(c, cc, distance(s, c), cr, &m, out, 0);
  auto onArc = [&](const double* p) { return TestPointOnArc(p, s, e, c, dir) == 1; };
  if (code == 1) {
    *n = retainPoints(out, m, onArc);
    return *n > 0 ? 1 : 0;
  }
  if (code == 3) {
    // Touching circles with one centre are the same circle, so the whole arc is common and its two
    // ends stand for it.
    if (samePoint(c, cc)) {
      *n = 2;
      writePoint(out, 0, s);
      writePoint(out, 1, e);
      return 3;
    }
    *n = retainPoints(out, m, onArc);
    return *n > 0 ? 3 : 0;
  }
  return 0;
}

int ArcArcXn(const double* s1, const double* e1, const double* c1, const double* s2, const double* e2,
             const double* c2, int dir1, int dir2, int* n, double* out, int skipInner) {
  if (GetInt2dTrivialIntersection()) {
    // Testing both ends of the first arc against both ends of the second covers all four pairs.
    for (const double* end : {s1, e1}) {
      if (samePoint(end, s2) || samePoint(end, e2)) {
        *n = 1;
        writePoint(out, 0, end);
        return 2;
      }
    }
  }
  int m = 0;
  const int code = CircleCircleXn(c1, c2, distance(s1, c1), distance(s2, c2), &m, out, skipInner);
  auto onFirst = [&](const double* p) { return TestPointOnArc(p, s1, e1, c1, dir1) == 1; };
  auto onSecond = [&](const double* p) { return TestPointOnArc(p, s2, e2, c2, dir2) == 1; };
  auto onBoth = [&](const double* p) { return onFirst(p) && onSecond(p); };
  if (code == 1) {
    *n = retainPoints(out, m, onBoth);
    return *n > 0 ? 1 : 0;
  }
  if (code == 3 && samePoint(c1, c2)) {
    // One circle: the arc ends that lie on the other arc, at most two.
    *n = 0;
    const std::pair<const double*, bool> candidates[4] = {
        {s1, onSecond(s1)}, {e1, onSecond(e1)}, {s2, onFirst(s2)}, {e2, onFirst(e2)}};
    for (const auto& [end, onOther] : candidates) {
      // For counter-clockwise arcs from 0 to 180 and 90 to 270 degrees, e1 and s2 are kept, which
      // bound the common part.
      if (*n >= 2) break;
      if (onOther) writePoint(out, (*n)++, end);
    }
    // Code 3 is returned even if the arcs share nothing, so the count has to be read too.
    return 3;
  }
  if (code == 3) {
    *n = retainPoints(out, m, onBoth);
    return *n > 0 ? 3 : 0;
  }
  return 0;
}

int IsOnLine(double x1, double y1, double x2, double y2, double px, double py) {
  const double tol = FR_RESABS;
  double xlo = x1, xhi = x2, ylo = y1, yhi = y2;
  if (xlo > xhi + tol) std::swap(xlo, xhi);
  if (ylo > yhi + tol) std::swap(ylo, yhi);
  // Limits the point to the segment's bounding box widened by 1; the circle test alone would
  // accept points nearly 2 away.
  if (px < xlo - 1.0 - tol || px > xhi + 1.0 + tol || py < ylo - 1.0 - tol || py > yhi + 1.0 + tol) {
    return 0;
  }
  const double p1[2] = {x1, y1};
  const double p2[2] = {x2, y2};
  const double centre[2] = {px, py};
  int m = 0;
  double points[4];
  // Only a real crossing of the circle of radius 2 around the point counts. For (0, 0)-(10, 0) and
  // (5, 0.5) the line cuts it near x = 3.06 and 6.94, so the result is 1; a mere touch gives 0.
  return LineCircleXn(p1, p2, centre, 2.0, &m, points) == 1 ? 1 : 0;
}

double GetSignedAreaOfPolygon(int count, const FRPosition* pts, const FRUnitVector& normal) {
  if (count <= 2 || pts == nullptr) return 0.0;
  FRVector sum;
  for (int i = 0; i < count; ++i) {
    const FRPosition& p = pts[i];
    // The index wraps to close the polygon, so the first vertex need not be repeated; a repeated
    // one adds a zero cross product.
    const FRPosition& q = pts[(i + 1) % count];
    sum += FRVector(p.x(), p.y(), p.z()) * FRVector(q.x(), q.y(), q.z());
  }
  // Half the sum along the normal: the unit square, counter-clockwise seen from +z, sums to 2 and
  // gives 1 for the normal +z, and -1 when its order is reversed.
  return (static_cast<const FRVector&>(normal) % sum) / 2.0;
}
