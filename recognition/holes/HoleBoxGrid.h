// HoleBoxGrid: the boxes of many holes filed in a uniform grid, so that the holes whose boxes
// may meet a given box are found among the few filed in the cells it covers, not among all.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRBox.h"

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

class KORVAXFUNC_API HoleBoxGrid {
public:
    /// Files the boxes under their numbers, replacing what was filed. A box that is empty,
    /// unbounded or spans many cells is kept apart and comes with every answer.
    void build(const std::vector<std::pair<int, FRBox>>& boxes);
    void clear();
    bool built() const { return m_built; }

    /// The numbers, ascending and each once, of every filed box that meets the box by the
    /// box test (touching and the interval tolerance included), and perhaps of some that do
    /// not; every number when the box is empty or unbounded.
    std::vector<int> near(const FRBox& box) const;

private:
    struct Cell {
        std::int64_t x, y, z;
        bool operator==(const Cell& other) const = default;
    };
    struct CellHash {
        std::size_t operator()(const Cell& c) const;
    };
    /// The cell range the box covers, clamped to the grid; false when it covers none.
    bool range(const FRBox& box, std::int64_t low[3], std::int64_t high[3]) const;

    bool m_built = false;
    double m_origin[3] = {0.0, 0.0, 0.0};
    double m_cell = 1.0;
    std::int64_t m_count[3] = {0, 0, 0};
    std::unordered_map<Cell, std::vector<int>, CellHash> m_cells;
    std::vector<int> m_everywhere;
    std::vector<int> m_all;
};
