// FRParBox operations.
#include "geometry/FRParBox.h"

// Carries the box arithmetic over to the two axes: the u interval and the v interval are each
// worked on alone, with no coupling between them. The free hull, intersection and shift operators
// copy a box and apply the matching compound operator to that copy, so their operands stay
// unchanged. Containment needs both axes to agree.
FRParBox::FRParBox() = default;
FRParBox::FRParBox(const FRInterval& u, const FRInterval& v) : m_u(u), m_v(v) {}
FRParBox::FRParBox(const FRParPosition& p) : m_u(p.u), m_v(p.v) {}
FRParBox::FRParBox(const FRParPosition& a, const FRParPosition& b) : m_u(a.u, b.u), m_v(a.v, b.v) {}

FRParPosition FRParBox::low() const { return FRParPosition(m_u.start_pt(), m_v.start_pt()); }
FRParPosition FRParBox::high() const { return FRParPosition(m_u.end_pt(), m_v.end_pt()); }
FRParPosition FRParBox::mid() const { return FRParPosition(m_u.mid_pt(), m_v.mid_pt()); }
FRInterval FRParBox::u_range() const { return m_u; }
FRInterval FRParBox::v_range() const { return m_v; }
void FRParBox::SetURange(FRInterval r) { m_u = r; }
void FRParBox::SetVRange(FRInterval r) { m_v = r; }

FRParBox& FRParBox::operator|=(const FRParBox& b) {
  m_u |= b.m_u;
  m_v |= b.m_v;
  return *this;
}

// Nothing here clears one range when the other comes out empty, so a test for an empty result has
// to look at both.
FRParBox& FRParBox::operator&=(const FRParBox& b) {
  m_u &= b.m_u;
  m_v &= b.m_v;
  return *this;
}

FRParBox& FRParBox::operator+=(const FRParVector& d) {
  m_u += d.u;
  m_v += d.v;
  return *this;
}

FRParBox& FRParBox::operator-=(const FRParVector& d) {
  m_u -= d.u;
  m_v -= d.v;
  return *this;
}

unsigned char FRParBox::operator>>(const FRParPosition& p) const {
  return (m_u >> p.u) && (m_v >> p.v);
}

unsigned char FRParBox::operator>>(const FRParBox& b) const { return (m_u >> b.m_u) && (m_v >> b.m_v); }

unsigned char FRParBox::operator<<(const FRParBox& b) const { return b >> *this; }

FRParBox operator|(const FRParBox& a, const FRParBox& b) { return FRParBox(a) |= b; }
FRParBox operator&(const FRParBox& a, const FRParBox& b) { return FRParBox(a) &= b; }

// An overloaded && does not short-circuit: both box operands are evaluated before the call.
unsigned char operator&&(const FRParBox& a, const FRParBox& b) {
  return (a.u_range() && b.u_range()) && (a.v_range() && b.v_range());
}

FRParBox operator+(const FRParBox& a, const FRParVector& d) { return FRParBox(a) += d; }
FRParBox operator+(const FRParVector& d, const FRParBox& a) { return FRParBox(a) += d; }
FRParBox operator-(const FRParBox& a, const FRParVector& d) { return FRParBox(a) -= d; }

FRInterval operator%(const FRParDirection& d, const FRParBox& a) {
  // Each range is scaled by its direction component and the two are added: u from 0 to 2, v from 0
  // to 1 and direction (0.6, 0.8) give 0 to 1.2 plus 0 to 0.8, which is 0 to 2.
  return a.u_range() * d.u + a.v_range() * d.v;
}

FRInterval operator%(const FRParBox& a, const FRParDirection& d) { return d % a; }

unsigned char operator<<(const FRParPosition& p, const FRParBox& box) { return box >> p; }
