// CIfrSketchBendFeat: one recognised sketched bend, created in the host as a sketched bend along
// a line sketched on the face that stays fixed.
#pragma once

#include "features/CIfrFeature.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/sheetmetal/SketchBendData.h"

#include <vector>

class KORVAXFUNC_API CIfrSketchBendFeat : public CIfrFeature {
public:
    /// Takes angle, radius, direction, face, face point and bend line from the record; the
    /// record's pointer and order are not kept.
    CIfrSketchBendFeat(SketchBendData record, int bendLineCount);
    ~CIfrSketchBendFeat() override;

    /// Converts the part first when the document has not, sketches the bend line on the bend
    /// face (stretched to the face's outer boundary) and asks the host for the sketched bend.
    /// 1, or 0 without a host document or sketch, or when the feature-count check finds no
    /// new feature.
    int CreateInModeller() override;

    /// The first face of the host part's body that passes within the modeller's tolerance of
    /// the middle of the line; null when none does.
    MOD_FACE FindBodyFaceAt(const FRPosition& start, const FRPosition& end) const;
    /// 1 when the point lies on an edge of the face's outer loop.
    static int IsOnOuterLoop(const MOD_FACE& face, const FRPosition& point);
    /// The point moved onto the first outer-loop edge whose nearest point lies along direction
    /// from it: behind it for the start of a line (isStart 1), ahead of it for the end
    /// (isStart 0); unchanged when there is none.
    static FRPosition MoveToOuterLoopEdge(const MOD_FACE& face, const FRUnitVector& direction, const FRPosition& point,
                                          int isStart);

    double GetBendAngle() const { return m_dBendAngle; }
    double GetBendRadius() const { return m_dBendRadius; }
    short GetDirection() const { return m_nDirection; }
    const MOD_FACE& GetBendFace() const { return m_BendFace; }
    const FRPosition& GetFacePoint() const { return m_FacePoint; }
    int GetBendLineCount() const { return m_nBendLineCount; }
    const std::vector<FRPosition>& GetBendLinePoints() const { return m_BendLinePoints; }

private:
    /// Selects the bend face at the face point, fresh; the chamfer-and-fillet picking when the
    /// first conversion needed it or the view pick finds nothing.
    int PickBendFace(bool fallback);

    double m_dBendAngle = 0.0;
    double m_dBendRadius = 0.0;
    short m_nDirection = 0;
    short m_nSecond = 0;
    MOD_FACE m_BendFace;
    FRPosition m_FacePoint;
    int m_nBendLineCount = 0;
    /// Start then end of each line, by value.
    std::vector<FRPosition> m_BendLinePoints;
};
