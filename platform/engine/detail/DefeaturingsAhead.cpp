// The room for defeaturings ahead of their turn.
#include "platform/engine/detail/DefeaturingsAhead.h"

#include "platform/kernel/OperationBounds.h"

#include <algorithm>

namespace enginestandin::detail {

namespace {

/// At most this many defeaturings go ahead of the one whose turn it is; fewer where the
/// processors are busy (by the load over the last minute).
constexpr std::size_t kMostAhead = 4;

/// What a DefeaturingsAheadWithin in force sets.
thread_local std::optional<std::size_t> t_mostAhead;

}  // namespace

std::size_t DefeaturingsAheadRoom() {
    if (t_mostAhead) return *t_mostAhead;
    const std::optional<double> free = kernel::detail::processorsFree();
    if (!free || !(*free >= 1.0)) return 0;
    return std::min(kMostAhead, static_cast<std::size_t>(*free));
}

DefeaturingsAheadWithin::DefeaturingsAheadWithin(std::size_t most) : m_outer(t_mostAhead) { t_mostAhead = most; }

DefeaturingsAheadWithin::~DefeaturingsAheadWithin() { t_mostAhead = m_outer; }

}  // namespace enginestandin::detail
