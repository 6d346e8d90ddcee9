// The rib records: parameters, profile with its open edges, and the rib itself.
#include "platform/engine/FRRibFeature.h"

#include "platform/engine/detail/RibFinder.h"

#include <algorithm>

// Keeps the values and objects that describe one rib, handing parameters out by copy and the
// profile and its edges as plain pointers. The profile holds its edges twice: one vector owns
// them, the other lists them in the order callers see. Reordering touches the second alone, so
// edge pointers already handed out stay valid while the profile lives.
FRRibParam::FRRibParam(double thickness, double smallest, double largest, double draftAngle,
                       const FRPosition& midPoint, const FRUnitVector& midNormal)
    : m_thickness(thickness),
      m_smallest(smallest),
      m_largest(largest),
      m_draftAngle(draftAngle),
      m_midPoint(midPoint),
      m_midNormal(midNormal) {}

double FRRibParam::GetRibThickness(double* smallest, double* largest) const {
    if (smallest != nullptr) *smallest = m_smallest;
    if (largest != nullptr) *largest = m_largest;
    return m_thickness;
}

void FRRibParam::GetRibMidPlane(FRPosition& point, FRUnitVector& normal) const {
    point = m_midPoint;
    normal = m_midNormal;
}

FRRibProfileEdge::FRRibProfileEdge(IEdge* edge, double startWidth, double middleWidth, double endWidth)
    : m_edge(edge), m_widths{startWidth, middleWidth, endWidth} {}

void FRRibProfileEdge::GetRibWidth(double& w0, double& w1, double& w2) const {
    w0 = m_widths[0];
    w1 = m_widths[1];
    w2 = m_widths[2];
}

FRRibProfile::FRRibProfile(const MOD_BODY& profileBody, std::vector<std::unique_ptr<FRRibProfileEdge>> openEdges)
    : m_body(profileBody), m_owned(std::move(openEdges)) {
    // Reads the member, since openEdges was moved from above.
    for (const auto& edge : m_owned) m_order.push_back(edge.get());
}

FRRibProfile::~FRRibProfile() = default;

int FRRibProfile::GetRibOpenEdgeList(AFRList<FRRibProfileEdge*>& edges) const {
    // Appends without clearing, so the returned count can be less than the list's length.
    for (FRRibProfileEdge* edge : m_order) edges.push(edge);
    return static_cast<int>(m_order.size());
}

void FRRibProfile::SetRibOpenEdgeList(const AFRList<FRRibProfileEdge*>& edges) {
    std::vector<FRRibProfileEdge*> order;
    for (int i = 0; i < edges.num_entry(); ++i) {
        FRRibProfileEdge* edge = edges[i];
        // Ownership is tested by address, without dereferencing the caller's pointer. With own
        // edges a, b, c, the input c, null, a gives the order c, a; b stays owned and a later call
        // can list it again. A repeated edge is kept twice.
        const bool own = std::any_of(m_owned.begin(), m_owned.end(), [&](const auto& owned) { return owned.get() == edge; });
        if (edge != nullptr && own) order.push_back(edge);
    }
    m_order = std::move(order);
}

FRRibFeature::FRRibFeature() : m_shape(std::make_unique<enginestandin::detail::RibShape>()) {}

// Defined here because destroying m_shape needs the complete RibShape, which the header only
// forward-declares.
FRRibFeature::~FRRibFeature() = default;

void FRRibFeature::SetRibProfile(std::unique_ptr<FRRibProfile> profile) { m_profile = std::move(profile); }
