// The record of one sketch of a recognised sweep.
#include "modeler/CSweepSketchInfo.h"

#include <algorithm>
#include <cstddef>

namespace {

// Copies and takes over the spline arrays of a sketch record. The arrays carry no length of their
// own, so a copy first works the lengths out from the header and then duplicates each array by
// them. Copy assignment goes through the copy constructor, so both follow the same rules. The
// sketch itself is shared: only its pointer is copied.
constexpr int kHeaderSize = 4;

/// The lengths of the spline arrays that a header describes; a negative count reads as none.
struct SplineLengths {
    std::size_t knots = 0;
    std::size_t controlPoints = 0;
    std::size_t points = 0;
};

// A header starting 3, 4, 10 gives 14 knots, 30 control-point coordinates and 10 points. The
// arithmetic is in long long because the sum or product of two ints may not fit an int.
SplineLengths LengthsOf(const int* header) {
    SplineLengths lengths;
    if (header == nullptr) return lengths;
    const long long perPoint = std::max(header[0], 0);
    const long long order = std::max(header[1], 0);
    const long long count = std::max(header[2], 0);
    lengths.knots = static_cast<std::size_t>(count + order);
    lengths.controlPoints = static_cast<std::size_t>(count * perPoint);
    lengths.points = static_cast<std::size_t>(count);
    return lengths;
}

// A null source stays null in the copy. Otherwise the source must hold at least length elements.
template <class T>
std::unique_ptr<T[]> CopyOf(const std::unique_ptr<T[]>& source, std::size_t length) {
    if (source == nullptr) return nullptr;
    auto copy = std::make_unique<T[]>(length);
    std::copy(source.get(), source.get() + length, copy.get());
    return copy;
}

}  // namespace

CSweepSketchInfo::CSweepSketchInfo(QLMSweepSketch* sketch) : m_pSketch(sketch) {}

CSweepSketchInfo::CSweepSketchInfo(const CSweepSketchInfo& other)
    : m_pSketch(other.m_pSketch), m_bStraight(other.m_bStraight) {
    const SplineLengths lengths = LengthsOf(other.m_pHeader.get());
    m_pHeader = CopyOf(other.m_pHeader, kHeaderSize);
    m_pKnots = CopyOf(other.m_pKnots, lengths.knots);
    m_pControlPoints = CopyOf(other.m_pControlPoints, lengths.controlPoints);
    m_pPoints = CopyOf(other.m_pPoints, lengths.points);
}

CSweepSketchInfo& CSweepSketchInfo::operator=(const CSweepSketchInfo& other) {
    // The temporary selects the move assignment, so this does not call itself. If an allocation
    // throws while it is built, this record is still unchanged.
    if (this != &other) *this = CSweepSketchInfo(other);
    return *this;
}

// The arrays must be as long as the header says, since later copies read that many elements.
void CSweepSketchInfo::SetSpline(std::unique_ptr<int[]> header, std::unique_ptr<double[]> knots,
                                 std::unique_ptr<double[]> controlPoints, std::unique_ptr<FRPosition[]> points) {
    m_pHeader = std::move(header);
    if (m_pHeader == nullptr) {
        m_pKnots.reset();
        m_pControlPoints.reset();
        m_pPoints.reset();
        return;
    }
    m_pKnots = std::move(knots);
    m_pControlPoints = std::move(controlPoints);
    m_pPoints = std::move(points);
}
