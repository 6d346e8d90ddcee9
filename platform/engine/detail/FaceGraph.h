// The face-adjacency graph the recogniser's rules walk: every face of a solid with its
// surface, and each of its loops as the edges round it, with the face across each edge and
// the convexity of that edge seen from the material.
#pragma once

#include "platform/kernel/Convexity.h"
#include "platform/kernel/FaceGeometry.h"
#include "platform/kernel/Topology.h"

#include <memory>
#include <vector>

namespace enginestandin::detail {

struct LoopEdge {
    kernel::Shape edge;
    int across = -1;  ///< the face on the other side; -1 for a seam or a free edge
    kernel::Convexity convexity = kernel::Convexity::Smooth;
};

struct FaceLoop {
    kernel::Shape wire;
    std::vector<LoopEdge> edges;
};

struct FaceNode {
    kernel::Shape face;
    bool known = false;  ///< the surface could be read
    kernel::SurfaceInfo surface;
    std::vector<FaceLoop> loops;  ///< the outer loop first
    double area = 0.0;
};

class FaceGraph {
public:
    explicit FaceGraph(const kernel::Shape& solid);

    const kernel::Topology& topology() const { return m_topology; }
    int size() const { return static_cast<int>(m_nodes.size()); }
    const FaceNode& node(int face) const { return m_nodes[static_cast<std::size_t>(face)]; }
    /// -1 for a face that is not one of the solid's.
    int indexOf(const kernel::Shape& face) const;

    bool isPlane(int face) const;
    bool isCylinder(int face) const;
    /// The plane's normal out of the material; null for a face that is no plane.
    kernel::Vector planeNormal(int face) const;
    /// The signed distance of the face's plane from origin along direction (a plane only).
    double planeOffset(int face, const kernel::Point& origin, const kernel::Vector& direction) const;
    /// The lowest and highest vertex of the face along direction, measured from origin.
    kernel::Interval extentAlong(int face, const kernel::Point& origin, const kernel::Vector& direction) const;
    /// A plane whose normal is square to direction, or a cylinder whose axis runs along it.
    bool isSquareTo(int face, const kernel::Vector& direction) const;

private:
    kernel::Topology m_topology;
    std::vector<FaceNode> m_nodes;
};

/// The graph of solid, shared by the calls that ask for the graph of the same solid (the same
/// shape, placed and turned the same way) one after another on this thread: the sweep and loft
/// recognisers are asked of one body pair of end faces by pair. The graph built last, and its
/// solid, are kept until the graph of another solid is asked for.
std::shared_ptr<const FaceGraph> SharedGraph(const kernel::Shape& solid);

/// Unit vectors within this of a right angle count as square, of nought as parallel.
inline constexpr double kAngularTolerance = 1e-8;

}  // namespace enginestandin::detail
