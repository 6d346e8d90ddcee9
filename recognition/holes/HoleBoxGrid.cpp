// The grid of hole boxes.
#include "recognition/holes/HoleBoxGrid.h"

#include <algorithm>
#include <cmath>

namespace {

// More than the interval tolerance by which boxes that miss each other still meet.
constexpr double kPad = 1e-5;
// A box covering more cells than this is kept apart and checked against every box.
constexpr std::int64_t kMostCells = 512;
// Cells along one axis at most.
constexpr std::int64_t kMostAlong = std::int64_t(1) << 20;

// Both build and near call this before range, because only finite corners can be turned into cell
// indices. The empty test comes first, so the ranges of an empty box are not read.
bool Bounded(const FRBox& box) {
    if (box.empty()) return false;
    const FRInterval ranges[3] = {box.x_range(), box.y_range(), box.z_range()};
    for (const FRInterval& r : ranges)
        if (!r.bounded() || !std::isfinite(r.start_pt()) || !std::isfinite(r.end_pt())) return false;
    return true;
}

double Along(const FRPosition& p, int axis) { return axis == 0 ? p.x() : axis == 1 ? p.y() : p.z(); }

}  // namespace

// Each coordinate is mixed into the shifted result of the one before, so cells with the same
// numbers in another order tend to hash apart. The casts to unsigned let the arithmetic wrap. A
// collision costs only time, as the map still compares whole cells.
std::size_t HoleBoxGrid::CellHash::operator()(const Cell& c) const {
    std::uint64_t h = static_cast<std::uint64_t>(c.x) * 0x9E3779B97F4A7C15ULL;
    h ^= static_cast<std::uint64_t>(c.y) + 0x7F4A7C159E3779B9ULL + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(c.z) + 0x94D049BB133111EBULL + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h);
}

void HoleBoxGrid::clear() {
    m_built = false;
    m_cells.clear();
    m_everywhere.clear();
    m_all.clear();
    m_count[0] = m_count[1] = m_count[2] = 0;
}

// Works in two passes: the first gathers numbers, sizes and the hull, the second files the boxes.
// They can't be merged, because range needs the final origin, cell size and counts.
void HoleBoxGrid::build(const std::vector<std::pair<int, FRBox>>& boxes) {
    clear();
    m_built = true;
    // The cell: the middle size of the boxes, so that a box covers a few cells.
    std::vector<double> sizes;
    FRBox hull;
    bool anyBounded = false;
    for (const auto& [number, box] : boxes) {
        m_all.push_back(number);
        if (!Bounded(box)) continue;
        const FRPosition low = box.low(), high = box.high();
        double size = 0.0;
        for (int a = 0; a < 3; ++a) size = std::max(size, Along(high, a) - Along(low, a));
        sizes.push_back(size);
        hull = anyBounded ? (hull | box) : box;
        anyBounded = true;
    }
    std::sort(m_all.begin(), m_all.end());
    m_all.erase(std::unique(m_all.begin(), m_all.end()), m_all.end());
    // No bounded box means no cell size can be derived, so each number goes with every answer and
    // the counts stay zero.
    if (!anyBounded) {
        m_everywhere = m_all;
        return;
    }
    // Takes the upper median, so one huge box doesn't coarsen the grid: sizes 1, 2, 3 and 50 give
    // index 2, hence 3.
    std::nth_element(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2), sizes.end());
    // The lower limit keeps the cell size above zero when the boxes are mere points, since range
    // divides by it.
    m_cell = std::max(sizes[sizes.size() / 2] + 2 * kPad, 4 * kPad);
    hull.expand(2 * kPad);
    const FRPosition low = hull.low(), high = hull.high();
    for (int a = 0; a < 3; ++a) m_origin[a] = Along(low, a);
    // Coarsens the cells of a very long grid. An extent of 2097150 raises the cell to at least 2,
    // which gives at most 1048575 + 1 cells, exactly kMostAlong. Three such axes still multiply to
    // 2^60, within 64 bits.
    for (int a = 0; a < 3; ++a)
        m_cell = std::max(m_cell, (Along(high, a) - Along(low, a)) / static_cast<double>(kMostAlong - 1));
    // The extra cell takes points on the upper edge: an extent of 30 with cells of 10 needs index
    // 3, so the count is 4.
    for (int a = 0; a < 3; ++a)
        m_count[a] = std::max<std::int64_t>(
            1, static_cast<std::int64_t>(std::ceil((Along(high, a) - Along(low, a)) / m_cell)) + 1);
    for (const auto& [number, box] : boxes) {
        std::int64_t from[3], to[3];
        if (!Bounded(box) || !range(box, from, to)) {
            m_everywhere.push_back(number);
            continue;
        }
        const std::int64_t cells = (to[0] - from[0] + 1) * (to[1] - from[1] + 1) * (to[2] - from[2] + 1);
        // A box of 8 by 8 by 8 cells is still filed; one of 9 by 8 by 8, 576 cells, is not.
        if (cells > kMostCells) {
            m_everywhere.push_back(number);
            continue;
        }
        for (std::int64_t x = from[0]; x <= to[0]; ++x)
            for (std::int64_t y = from[1]; y <= to[1]; ++y)
                for (std::int64_t z = from[2]; z <= to[2]; ++z) m_cells[Cell{x, y, z}].push_back(number);
    }
}

bool HoleBoxGrid::range(const FRBox& box, std::int64_t low[3], std::int64_t high[3]) const {
    const FRPosition from = box.low(), to = box.high();
    for (int a = 0; a < 3; ++a) {
        // The pad is applied when filing and again when asking, so a box and a query that only
        // just miss each other still share a cell.
        const double l = std::floor((Along(from, a) - kPad - m_origin[a]) / m_cell);
        const double h = std::floor((Along(to, a) + kPad - m_origin[a]) / m_cell);
        if (h < 0.0 || l > static_cast<double>(m_count[a] - 1)) return false;
        low[a] = l < 0.0 ? 0 : static_cast<std::int64_t>(l);
        high[a] = std::min(m_count[a] - 1, static_cast<std::int64_t>(h));
    }
    return true;
}

std::vector<int> HoleBoxGrid::near(const FRBox& box) const {
    if (!Bounded(box)) return m_all;
    std::int64_t from[3], to[3];
    // These numbers have no cells, so a search of the grid alone would miss them.
    std::vector<int> found = m_everywhere;
    if (range(box, from, to)) {
        const std::int64_t cells = (to[0] - from[0] + 1) * (to[1] - from[1] + 1) * (to[2] - from[2] + 1);
        if (cells > static_cast<std::int64_t>(m_cells.size())) {
            // Larger than the filed part of the grid: walking the filed cells is the shorter way.
            for (const auto& [cell, numbers] : m_cells)
                if (cell.x >= from[0] && cell.x <= to[0] && cell.y >= from[1] && cell.y <= to[1] &&
                    cell.z >= from[2] && cell.z <= to[2])
                    found.insert(found.end(), numbers.begin(), numbers.end());
        } else {
            for (std::int64_t x = from[0]; x <= to[0]; ++x)
                for (std::int64_t y = from[1]; y <= to[1]; ++y)
                    for (std::int64_t z = from[2]; z <= to[2]; ++z)
                        if (auto at = m_cells.find(Cell{x, y, z}); at != m_cells.end())
                            found.insert(found.end(), at->second.begin(), at->second.end());
        }
    }
    // A box filed in several cells is found several times, and the map has no fixed order; sorting
    // cures both.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}
