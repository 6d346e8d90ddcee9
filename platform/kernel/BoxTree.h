// A tree of axis-aligned boxes for finding, among many faces or wires, the few a ray or a point
// may meet: each node holds the box round its children, so that a query passes over whole
// branches whose box it cannot meet and costs about the logarithm of the number of boxes.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace kernel::detail {

/// An axis-aligned box: its corners of least and greatest coordinates.
struct AxisBox {
  std::array<double, 3> lo{};
  std::array<double, 3> hi{};
};

class BoxTree {
public:
  BoxTree() = default;
  /// The tree of the boxes, each known by its index in boxes.
  explicit BoxTree(std::vector<std::pair<int, AxisBox>> boxes) : m_items(std::move(boxes)) {
    if (!m_items.empty()) build(0, m_items.size());
  }

  bool empty() const { return m_items.empty(); }

  /// The indices, in ascending order, of the boxes that mayMeet does not rule out; mayMeet is
  /// asked of the boxes round whole branches too, and must rule out a box only when it rules
  /// out every box inside it.
  template <class MayMeet>
  std::vector<int> candidates(MayMeet&& mayMeet) const {
    std::vector<int> found;
    if (m_nodes.empty()) return found;
    std::vector<std::size_t> stack{0};
    while (!stack.empty()) {
      const Node& node = m_nodes[stack.back()];
      stack.pop_back();
      if (!mayMeet(node.box)) continue;
      if (node.left == 0) {
        for (std::size_t i = node.first; i < node.first + node.count; ++i)
          if (mayMeet(m_items[i].second)) found.push_back(m_items[i].first);
        continue;
      }
      stack.push_back(node.left);
      stack.push_back(node.right);
    }
    std::sort(found.begin(), found.end());
    return found;
  }

private:
  static constexpr std::size_t kLeafSize = 4;

  struct Node {
    AxisBox box;
    std::size_t left = 0;  ///< 0 for a leaf (the root is never a child)
    std::size_t right = 0;
    std::size_t first = 0;
    std::size_t count = 0;
  };

  std::size_t build(std::size_t first, std::size_t last) {
    const std::size_t index = m_nodes.size();
    m_nodes.emplace_back();
    AxisBox round = m_items[first].second;
    for (std::size_t i = first + 1; i < last; ++i)
      for (int k = 0; k < 3; ++k) {
        round.lo[k] = std::min(round.lo[k], m_items[i].second.lo[k]);
        round.hi[k] = std::max(round.hi[k], m_items[i].second.hi[k]);
      }
    m_nodes[index].box = round;
    if (last - first <= kLeafSize) {
      m_nodes[index].first = first;
      m_nodes[index].count = last - first;
      return index;
    }
    // Split at the median of the boxes' centres along the longest side.
    int axis = 0;
    for (int k = 1; k < 3; ++k)
      if (round.hi[k] - round.lo[k] > round.hi[axis] - round.lo[axis]) axis = k;
    const std::size_t middle = first + (last - first) / 2;
    std::nth_element(m_items.begin() + static_cast<std::ptrdiff_t>(first),
                     m_items.begin() + static_cast<std::ptrdiff_t>(middle),
                     m_items.begin() + static_cast<std::ptrdiff_t>(last), [axis](const auto& a, const auto& b) {
                       return a.second.lo[axis] + a.second.hi[axis] < b.second.lo[axis] + b.second.hi[axis];
                     });
    const std::size_t left = build(first, middle);
    const std::size_t right = build(middle, last);
    m_nodes[index].left = left;
    m_nodes[index].right = right;
    return index;
  }

  std::vector<std::pair<int, AxisBox>> m_items;
  std::vector<Node> m_nodes;
};

}  // namespace kernel::detail
