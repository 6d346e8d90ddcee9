// FRInterval operations.
#include "geometry/FRInterval.h"

#include <utility>

namespace {

// Absolute, not scaled with the bounds. empty(), scalar() and the ordering operators do not use it
// and compare exactly.
constexpr double kIntervalTolerance = 1e-6;

// Callers join the flags of two operands: with "and" for sums, differences and hulls, with "or"
// for intersections.
eFRIntervalType kindFromBounds(bool boundedBelow, bool boundedAbove) {
  if (boundedBelow && boundedAbove) return FR_INTERVAL_FINITE;
  if (boundedBelow) return FR_INTERVAL_FINITE_BELOW;
  if (boundedAbove) return FR_INTERVAL_FINITE_ABOVE;
  return FR_INTERVAL_INFINITE;
}

/// Exchanges bounded-below-only and bounded-above-only, as a negative factor does.
eFRIntervalType mirrored(eFRIntervalType kind) {
  if (kind == FR_INTERVAL_FINITE_BELOW) return FR_INTERVAL_FINITE_ABOVE;
  if (kind == FR_INTERVAL_FINITE_ABOVE) return FR_INTERVAL_FINITE_BELOW;
  return kind;
}

}  // namespace

// Low above high in the finite kind is exactly what empty() tests for.
FRInterval::FRInterval() : m_low(1.0), m_high(0.0), m_kind(FR_INTERVAL_FINITE) {}

FRInterval::FRInterval(double v) : m_low(v), m_high(v), m_kind(FR_INTERVAL_FINITE) {}

FRInterval::FRInterval(double a, double b)
    : m_low(a <= b ? a : b), m_high(a <= b ? b : a), m_kind(FR_INTERVAL_FINITE) {}

// The operators rely on the bounds not being ordered here: 5 minus the empty 1..0 is stored as
// 5..4 and so stays empty.
FRInterval::FRInterval(double low, double high, eFRIntervalType kind)
    : m_low(low), m_high(high), m_kind(kind) {}

FRInterval::FRInterval(eFRIntervalType kind, const double& low, const double& high)
    : m_low(low), m_high(high), m_kind(kind == FR_INTERVAL_UNKNOWN ? FR_INTERVAL_FINITE : kind) {
  if (m_kind == FR_INTERVAL_FINITE && m_low > m_high) {
    m_low = high;
    m_high = low;
  }
}

eFRIntervalType FRInterval::type() const { return m_kind; }
int FRInterval::finite() const { return m_kind == FR_INTERVAL_FINITE; }
int FRInterval::finite_below() const { return m_kind == FR_INTERVAL_FINITE_BELOW; }
int FRInterval::finite_above() const { return m_kind == FR_INTERVAL_FINITE_ABOVE; }
int FRInterval::infinite() const { return m_kind == FR_INTERVAL_INFINITE; }
int FRInterval::bounded() const { return finite(); }
// True as soon as one side is open, so a half-bounded interval is unbounded() and still bounded on
// its other side.
int FRInterval::unbounded() const { return !bounded(); }
int FRInterval::bounded_below() const { return finite() || finite_below(); }
int FRInterval::bounded_above() const { return finite() || finite_above(); }
int FRInterval::unbounded_below() const { return infinite() || finite_above(); }
int FRInterval::unbounded_above() const { return infinite() || finite_below(); }
// With an open side, one of the two numbers does not count, so low above high means empty for the
// finite kind alone.
int FRInterval::empty() const { return bounded() && m_low > m_high; }
int FRInterval::scalar() const { return bounded() && m_low == m_high; }
double FRInterval::low() const { return m_low; }
double FRInterval::high() const { return m_high; }
double FRInterval::start_pt() const { return m_low; }
double FRInterval::end_pt() const { return m_high; }
double FRInterval::mid_pt() const { return 0.5 * (m_low + m_high); }
// t is not clamped: 2..6 gives 2 at t = 0, 6 at t = 1 and 8 at t = 1.5.
double FRInterval::interpolate(double t) const { return (1.0 - t) * m_low + t * m_high; }

double FRInterval::length() const {
  // Both markers are negative, so they cannot be mistaken for the length of a finite interval,
  // which is at least 0.
  if (empty()) return -1.0;
  if (!bounded()) return -2.0;
  return m_high - m_low;
}

void FRInterval::set_low(double v) { m_low = v; }
void FRInterval::set_high(double v) { m_high = v; }

FRInterval& FRInterval::operator+=(double x) {
  m_low += x;
  m_high += x;
  return *this;
}

FRInterval& FRInterval::operator-=(double x) {
  m_low -= x;
  m_high -= x;
  return *this;
}

FRInterval& FRInterval::operator*=(double x) {
  // Without this return a factor of 0 would turn the empty 1..0 into the single number 0. The
  // matrix product of FRBox depends on it, since many matrix elements are 0.
  if (empty()) return *this;
  if (x >= 0.0) {
    m_low *= x;
    m_high *= x;
  } else if (x < 0.0) {
    // A negative factor makes the old high the new low, so it is held aside while m_low is still
    // needed: 2..5 times -2 becomes -10..-4.
    const double low = m_high * x;
    m_high = m_low * x;
    m_low = low;
    m_kind = mirrored(m_kind);
  }
  return *this;
}

FRInterval& FRInterval::operator/=(double x) {
  if (empty()) return *this;
  if (x == 0.0) {
    // The bound numbers stay as they were and merely stop counting. An empty interval has already
    // returned above, so it does not become infinite.
    m_kind = FR_INTERVAL_INFINITE;
  } else if (x > 0.0) {
    m_low /= x;
    m_high /= x;
  } else if (x < 0.0) {
    const double low = m_high / x;
    m_high = m_low / x;
    m_low = low;
    m_kind = mirrored(m_kind);
  }
  return *this;
}

FRInterval& FRInterval::operator+=(const FRInterval& b) { return *this = *this + b; }
FRInterval& FRInterval::operator-=(const FRInterval& b) { return *this = *this - b; }
FRInterval& FRInterval::operator|=(const FRInterval& b) { return *this = *this | b; }
FRInterval& FRInterval::operator&=(const FRInterval& b) { return *this = *this & b; }

int FRInterval::operator>>(double x) const {
  if (empty()) return 0;
  // The negated >= also rejects a NaN, for which a plain < would be false. With low 0, x =
  // -0.0000005 passes and x = -0.00001 fails.
  if (!unbounded_below() && !(x >= m_low - kIntervalTolerance)) return 0;
  if (unbounded_above()) return 1;
  return x <= m_high + kIntervalTolerance ? 1 : 0;
}

int FRInterval::operator>>(const FRInterval& b) const {
  // This test comes first so that an empty b lies in everything, even in another empty interval.
  if (b.empty()) return 1;
  if (empty()) return 0;
  // An open side of b can never fit inside a bound of this interval, whatever number b stores
  // there; a side open here needs no test.
  if (bounded_below() && (b.unbounded_below() || b.m_low < m_low - kIntervalTolerance)) return 0;
  if (bounded_above() && (b.unbounded_above() || b.m_high > m_high + kIntervalTolerance)) return 0;
  return 1;
}

int FRInterval::operator<<(const FRInterval& b) const { return b >> *this; }

FRInterval operator+(const FRInterval& a, double x) { return FRInterval(a) += x; }
FRInterval operator+(double x, const FRInterval& a) { return FRInterval(a) += x; }
FRInterval operator-(const FRInterval& a, double x) { return FRInterval(a) -= x; }

FRInterval operator-(double x, const FRInterval& a) {
  return FRInterval(x - a.high(), x - a.low(), a.type());
}

FRInterval operator*(const FRInterval& a, double x) { return FRInterval(a) *= x; }
FRInterval operator*(double x, const FRInterval& a) { return FRInterval(a) *= x; }
FRInterval operator/(const FRInterval& a, double x) { return FRInterval(a) /= x; }

FRInterval operator-(const FRInterval& a) {
  if (a.empty()) return a;
  return FRInterval(-a.high(), -a.low(), mirrored(a.type()));
}

FRInterval operator+(const FRInterval& a, const FRInterval& b) {
  if (a.empty()) return a;
  if (b.empty()) return b;
  // One open operand opens that side of the sum: 1 and upwards plus 2..3 is 3 and upwards.
  return FRInterval(a.low() + b.low(), a.high() + b.high(),
                    kindFromBounds(a.bounded_below() && b.bounded_below(),
                                   a.bounded_above() && b.bounded_above()));
}

FRInterval operator-(const FRInterval& a, const FRInterval& b) {
  if (a.empty()) return a;
  if (b.empty()) return b;
  // The lowest difference takes b's high, so b's flags are crossed as well: 1..4 minus 2..3 is
  // -2..2.
  return FRInterval(a.low() - b.high(), a.high() - b.low(),
                    kindFromBounds(a.bounded_below() && b.bounded_above(),
                                   a.bounded_above() && b.bounded_below()));
}

FRInterval operator|(const FRInterval& a, const FRInterval& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  // The plain fields are compared whatever the kinds.
  const double low = b.low() < a.low() ? b.low() : a.low();
  const double high = b.high() > a.high() ? b.high() : a.high();
  return FRInterval(low, high,
                    kindFromBounds(a.bounded_below() && b.bounded_below(),
                                   a.bounded_above() && b.bounded_above()));
}

FRInterval operator&(const FRInterval& a, const FRInterval& b) {
  if (a.empty()) return a;
  if (b.empty()) return b;
  double low = a.low();
  double high = a.high();
  // Where a is open its stored number means nothing, so b's bound is taken without comparing. For
  // a up to 10 with a leftover low of 7, and b 3..20, the result is 3..10; comparing the lows
  // would give 7..10.
  if (b.bounded_below()) low = (a.unbounded_below() || b.low() > a.low()) ? b.low() : a.low();
  if (b.bounded_above()) high = (a.unbounded_above() || b.high() < a.high()) ? b.high() : a.high();
  const eFRIntervalType kind = kindFromBounds(a.bounded_below() || b.bounded_below(),
                                              a.bounded_above() || b.bounded_above());
  // Crossed numbers are a conflict only when both bounds count.
  if (kind == FR_INTERVAL_FINITE && low > high) {
    if (low - high > kIntervalTolerance) return FRInterval();
    // Intervals that miss each other by at most the tolerance meet in one point.
    const double mid = (low + high) / 2.0;
    // For example, 0..1 and 1.0000004..2 meet in 1.0000002.
    return FRInterval(mid, mid, kind);
  }
  return FRInterval(low, high, kind);
}

int operator&&(const FRInterval& a, const FRInterval& b) {
  if (a.empty() || b.empty()) return 0;
  if (a.unbounded_below() && b.unbounded_below()) return 1;
  // first is to be the interval that starts lower, so that a single comparison of its high with
  // the other's low decides. If just one is open below, that one goes first and its stored low is
  // not looked at; otherwise the smaller low does.
  const FRInterval* first = &b;
  const FRInterval* second = &a;
  if (a.unbounded_below() != b.unbounded_below()) {
    if (a.unbounded_below()) std::swap(first, second);
  } else if (b.low() > a.low()) {
    std::swap(first, second);
  }
  if (first->unbounded_above()) return 1;
  // second is bounded below at this point, so its low counts. 0..1 overlaps 1.0000005..2 but not
  // 1.00001..2.
  return first->high() + kIntervalTolerance > second->low() ? 1 : 0;
}

int operator<<(double x, const FRInterval& a) { return a >> x; }

// True only if all of a lies left of b. For 0..2 and 1..3 both < and >= give 0, so one cannot be
// replaced by the negation of the other.
int operator<(const FRInterval& a, const FRInterval& b) {
  return a.bounded_above() && b.bounded_below() && a.high() < b.low();
}
int operator<=(const FRInterval& a, const FRInterval& b) {
  return a.bounded_above() && b.bounded_below() && a.high() <= b.low();
}
int operator>(const FRInterval& a, const FRInterval& b) {
  return a.bounded_below() && b.bounded_above() && a.low() > b.high();
}
int operator>=(const FRInterval& a, const FRInterval& b) {
  return a.bounded_below() && b.bounded_above() && a.low() >= b.high();
}
// The forms with a number treat it as a single point: 2..5 > 1 holds, while 2..5 > 3 and 2..5 < 3
// both fail.
int operator<(const FRInterval& a, double x) { return a.bounded_above() && a.high() < x; }
int operator<=(const FRInterval& a, double x) { return a.bounded_above() && a.high() <= x; }
int operator>(const FRInterval& a, double x) { return a.bounded_below() && a.low() > x; }
int operator>=(const FRInterval& a, double x) { return a.bounded_below() && a.low() >= x; }
int operator<(double x, const FRInterval& a) { return a.bounded_below() && x < a.low(); }
int operator<=(double x, const FRInterval& a) { return a.bounded_below() && x <= a.low(); }
int operator>(double x, const FRInterval& a) { return a.bounded_above() && x > a.high(); }
int operator>=(double x, const FRInterval& a) { return a.bounded_above() && x >= a.high(); }

// 0..1 and 5..9 therefore compare equal. FRBox equality goes by corner positions and does not use
// this operator.
int operator==(const FRInterval& a, const FRInterval& b) { return a.type() == b.type(); }
int operator!=(const FRInterval& a, const FRInterval& b) { return a.type() != b.type(); }
