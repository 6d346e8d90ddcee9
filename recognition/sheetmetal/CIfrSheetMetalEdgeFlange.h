// CIfrSheetMetalEdgeFlange: a recognised sheet-metal edge flange (type 25) with its bend
// radius, flange angle, profile sketch, the point on the edge it stands on and the point on the
// sheet that a conversion keeps fixed; it creates itself as the host's edge flange.
#pragma once

#include "features/CIfrFeature.h"
#include "geometry/AFR_Lin_List.h"
#include "geometry/FRPosition.h"
#include "platform/modeler/MODENT_LIST.h"

class CSketch;

class KORVAXFUNC_API CIfrSheetMetalEdgeFlange : public CIfrFeature {
public:
    /// Empty lists and points, no sketch; no type code.
    CIfrSheetMetalEdgeFlange();
    /// Takes over the sketch (the caller's pointer becomes null) and the point records of
    /// edgePoints; type code 25.
    CIfrSheetMetalEdgeFlange(double bendRadius, double flangeAngle, CSketch*& profileSketch,
                             const AFR_Lin_List& edgePoints, const FRPosition& facePoint, int positionCode);
    ~CIfrSheetMetalEdgeFlange() override;
    CIfrSheetMetalEdgeFlange(const CIfrSheetMetalEdgeFlange&) = delete;
    CIfrSheetMetalEdgeFlange& operator=(const CIfrSheetMetalEdgeFlange&) = delete;

    /// Converts the part to sheet metal first when the document has not, selects the base
    /// edge by its point, draws the profile on the sketch the host makes on the edge and
    /// inserts the edge flange. Gives up the sketch and the first edge point on success.
    int CreateInModeller() override;
    int GetFeatureFaces(MODENT_LIST& faces) override;
    int AddFeatureFaces(MODENT_LIST& faces) override;

    double GetBendRadius() const { return m_dBendRadius; }
    double GetFlangeAngle() const { return m_dFlangeAngle; }
    const FRPosition& GetFacePoint() const { return m_FacePoint; }
    CSketch* GetProfileSketch() const { return m_pProfileSketch; }
    const AFR_Lin_List& GetEdgePoints() const { return m_EdgePoints; }
    int GetPositionCode() const { return m_nPositionCode; }

    /// The host's material position for a position code: 0 gives 2, 1 gives 1, 2 gives 3,
    /// 3 gives 4, anything else 2.
    static long HostPositionOf(int positionCode);

private:
    double m_dBendRadius = 0.0;
    double m_dFlangeAngle = 0.0;
    FRPosition m_FacePoint;
    CSketch* m_pProfileSketch = nullptr;
    /// FRPosition records, owned.
    AFR_Lin_List m_EdgePoints;
    int m_nPositionCode = 0;
    MODENT_LIST m_Faces;
};
