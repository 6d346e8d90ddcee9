// How many defeaturings may run ahead of their turn, in child processes of their own, beside
// the one whose turn it is: the blend suppression's steps and the solids of holes that go by
// deleting their faces share the one limit.
#pragma once

#include <cstddef>
#include <optional>

namespace enginestandin::detail {

/// What a DefeaturingsAheadWithin in force says, else as many as the processors left free by
/// the load over the last minute take, at most four.
std::size_t DefeaturingsAheadRoom();

/// While one lives (on this thread), at most most defeaturings run ahead of their turn beside
/// the one whose turn it is, however many processors are free (0: one after the other).
class DefeaturingsAheadWithin {
public:
    explicit DefeaturingsAheadWithin(std::size_t most);
    ~DefeaturingsAheadWithin();
    DefeaturingsAheadWithin(const DefeaturingsAheadWithin&) = delete;
    DefeaturingsAheadWithin& operator=(const DefeaturingsAheadWithin&) = delete;

private:
    std::optional<std::size_t> m_outer;
};

}  // namespace enginestandin::detail
