// SAxis: the clipboard record of a reference axis ("RefAxis"), held by two points. It is
// re-created through two points of a new 3-D sketch, unless the target already holds an axis
// with exactly those two points, which then stands for it.
#pragma once

#include "copyaddin/frame/SPlane.h"
#include "copyaddin/records/SFeature.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"

#include <vector>

struct IFeature;

/// How far behind its root the second point of an axis given by a point and a direction lies.
inline constexpr double AxisDirectionOffset = 0.1;

class SAxis : public SFeature {
public:
    SAxis();
    /// From the first point to the second (kind 1).
    SAxis(const FRPosition& first, const FRPosition& second);
    /// Through the root along the direction (kind 2): the second point lies AxisDirectionOffset
    /// behind the root.
    SAxis(const FRPosition& root, const FRUnitVector& direction);
    /// The XML form: elements "m_axisPoint1" and "m_axisPoint2".
    explicit SAxis(const CString& record);
    SAxis(const SAxis&) = delete;
    /// Copies the axis (not the name, the created or found state).
    SAxis& operator=(const SAxis& source);
    ~SAxis() override;

    int SetTwoPoints(const FRPosition& first, const FRPosition& second);
    void SetPointAndDirection(const FRPosition& root, const FRUnitVector& direction);
    FRPosition GetRootPoint() const { return m_root; }
    FRUnitVector GetDirection() const { return m_direction; }
    void GetPoints(FRPosition& first, FRPosition& second) const {
        first = m_first;
        second = m_second;
    }
    /// 1 for an axis made again through its two points, 0 for one made on its references.
    int IsDefinedByPoints() const { return m_nDefinedByPoints; }
    const std::vector<PlaneReference>& GetReferences() const { return m_references; }
    /// 1 when Create found an axis of the target that stands for the record.
    int IsFound() const { return m_nFound; }
    CString GetExistingAxisName() const { return m_strExistingAxisName; }

    /// The record of the host's axis feature, or null when its axis cannot be read.
    static SAxis* Capture(IFeature* feature);

    int ShowInfo() override;
    int Create() override;
    int GetType() const override { return 1; }
    CString GetSelectionType() const override { return CString(L"AXIS"); }

private:
    /// A 3-D sketch with a point at each end, and the two points selected; 0 at the first step
    /// the host refuses.
    int SelectTwoPoints();
    /// Every stored reference selected in the target; 0 when one is not found.
    int SelectReferences();

    int m_nFound = 0;
    CString m_strExistingAxisName;
    int m_nKind = 1;
    FRPosition m_root;
    FRUnitVector m_direction;
    FRPosition m_first;
    FRPosition m_second;
    int m_nDefinedByPoints = 1;
    /// The entities the axis was built on (defined by references).
    std::vector<PlaneReference> m_references;
};
