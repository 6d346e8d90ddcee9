// CSweepSketchInfo: what the sweep manager keeps of one sketch of a recognised sweep: the
// engine's sketch, whether its curve is straight, and for a curve that is not a line the
// spline it was read as. Records are kept by value in a CArray; every copy owns a copy of the
// spline arrays, so each array is freed once, by the record that holds it.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRPosition.h"
#include "platform/classlib/CArray.h"

#include <memory>

class QLMSweepSketch;

class KORVAXFUNC_API CSweepSketchInfo {
public:
    /// No sketch, not straight, no spline.
    CSweepSketchInfo() = default;
    /// The sketch (not owned), not yet analysed: not straight, no spline.
    explicit CSweepSketchInfo(QLMSweepSketch* sketch);
    CSweepSketchInfo(const CSweepSketchInfo& other);
    CSweepSketchInfo& operator=(const CSweepSketchInfo& other);
    CSweepSketchInfo(CSweepSketchInfo&&) noexcept = default;
    CSweepSketchInfo& operator=(CSweepSketchInfo&&) noexcept = default;
    ~CSweepSketchInfo() = default;

    QLMSweepSketch* GetSketch() const { return m_pSketch; }
    unsigned char IsStraight() const { return m_bStraight; }
    void SetStraight(unsigned char straight) { m_bStraight = straight; }

    /// The spline of a curve that is not a line: the header (values per point, order, point
    /// count and a fourth value), the knots (point count + order of them), the control-point
    /// coordinates (point count x values per point) and the points (point count). The record
    /// takes them over; a line has none. Without a header the other arrays are dropped, since
    /// nothing would say how long they are.
    void SetSpline(std::unique_ptr<int[]> header, std::unique_ptr<double[]> knots,
                   std::unique_ptr<double[]> controlPoints, std::unique_ptr<FRPosition[]> points);

    /// Null when the curve is a line.
    const int* GetSplineHeader() const { return m_pHeader.get(); }
    const double* GetKnots() const { return m_pKnots.get(); }
    const double* GetControlPoints() const { return m_pControlPoints.get(); }
    const FRPosition* GetPoints() const { return m_pPoints.get(); }
    /// The header's point count; 0 without a spline.
    int GetPointCount() const { return m_pHeader != nullptr ? m_pHeader[2] : 0; }

private:
    QLMSweepSketch* m_pSketch = nullptr;
    unsigned char m_bStraight = 0;
    std::unique_ptr<int[]> m_pHeader;
    std::unique_ptr<double[]> m_pKnots;
    std::unique_ptr<double[]> m_pControlPoints;
    std::unique_ptr<FRPosition[]> m_pPoints;
};

/// Empties the records and adds one per sketch of the list, in order; stops at the first null
/// sketch, keeping the records already added. 1 when every sketch has its record, else 0.
template <class SketchList>
int RebuildSweepSketchRecords(CArray<CSweepSketchInfo, const CSweepSketchInfo&>& records, const SketchList& sketches) {
    records.RemoveAll();
    const int count = sketches.num_entry();
    for (int i = 0; i < count; ++i) {
        QLMSweepSketch* sketch = sketches.mloc(i);
        if (sketch == nullptr) return 0;
        CSweepSketchInfo working;
        working = CSweepSketchInfo(sketch);
        records.Add(working);
    }
    return records.GetSize() == count ? 1 : 0;
}
