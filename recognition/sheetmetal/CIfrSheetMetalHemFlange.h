// CIfrSheetMetalHemFlange: a recognised sheet-metal hem (type 26) with its kind, bend radius,
// angle and length, the point on the edge it runs along and the point and normal of the sheet
// face that a conversion keeps fixed; it creates itself as the host's hem.
#pragma once

#include "features/CIfrFeature.h"
#include "geometry/FRPosition.h"
#include "geometry/FRVector.h"
#include "platform/modeler/MODENT_LIST.h"

#include <array>

class KORVAXFUNC_API CIfrSheetMetalHemFlange : public CIfrFeature {
public:
    /// Hem kinds.
    enum { kOpen = 0, kClosed = 1, kTeardrop = 2, kRolled = 3 };

    /// Empty points and faces; no type code.
    CIfrSheetMetalHemFlange();
    /// Type code 26.
    CIfrSheetMetalHemFlange(const FRPosition& edgePoint, const FRPosition& facePoint, double bendRadius,
                            double flangeLength, double angle, int hemKind, const FRVector& faceNormal);
    ~CIfrSheetMetalHemFlange() override;

    /// Converts the part to sheet metal first when the document has not, selects the edge by
    /// its point and inserts the hem.
    int CreateInModeller() override;
    int GetFeatureFaces(MODENT_LIST& faces) override;
    int AddFeatureFaces(MODENT_LIST& faces) override;

    /// The values of the host's hem call in their order: kind, 1, 0, length, twice the radius,
    /// then radius and angle for an open hem, angle and radius for the others, and 0.05.
    std::array<double, 8> HostHemValues() const;

    double GetBendRadius() const { return m_dBendRadius; }
    double GetAngle() const { return m_dAngle; }
    double GetFlangeLength() const { return m_dFlangeLength; }
    int GetHemKind() const { return m_nHemKind; }
    const FRPosition& GetEdgePoint() const { return m_EdgePoint; }
    const FRPosition& GetFacePoint() const { return m_FacePoint; }
    const FRVector& GetFaceNormal() const { return m_FaceNormal; }

private:
    double m_dBendRadius = 0.0;
    double m_dAngle = 0.0;
    double m_dFlangeLength = 0.0;
    int m_nHemKind = 0;
    FRPosition m_EdgePoint;
    FRPosition m_FacePoint;
    FRVector m_FaceNormal;
    MODENT_LIST m_Faces;
};
