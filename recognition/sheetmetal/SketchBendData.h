// The record of one sketched bend that the host found on a converted part: its angle, radius
// and direction, the part's fixed face with a point on it, the bend line in model coordinates
// and the order in which the host bends.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRPosition.h"
#include "platform/classlib/CObject.h"
#include "platform/modeler/MOD_FACE.h"

#include <vector>

/// The record by value, as a bend object copies it.
struct KORVAXFUNC_API SketchBendData {
    /// Radians.
    double m_dAngle = 0.0;
    double m_dRadius = 0.0;
    /// Passed to the host unchanged.
    short m_nDirection = 0;
    /// The face the bend line is drawn on (the part's fixed face).
    MOD_FACE m_Face;
    FRPosition m_FacePoint;
    /// Start then end of each bend line in turn, in model coordinates. Held by value: a copy
    /// of the record owns its own points.
    std::vector<FRPosition> m_BendLinePoints;
    void* m_pData = nullptr;
    /// The host's bend order; records are sorted by it, largest first.
    int m_nOrder = 0;
};

/// The record as the lists of recognised bends hold it: whoever takes it from a list deletes it.
class KORVAXFUNC_API CSketchBendData : public CObject, public SketchBendData {
public:
    CSketchBendData() = default;
    explicit CSketchBendData(const SketchBendData& data) : SketchBendData(data) {}
    ~CSketchBendData() override = default;
};
