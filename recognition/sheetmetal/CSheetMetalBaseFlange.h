// CSheetMetalBaseFlange: a recognised sheet-metal base flange, the boss extrude that starts a
// sheet-metal part. Its constructor reads the cross-section: an open bent sheet of constant
// thickness (an L, U or Z section) becomes one open chain of lines with sharp corners plus a
// thickness and a bend radius; anything else a flat plate from the face's outline. Creation
// draws that sketch in the host and asks the host for its base flange.
#pragma once

#include "features/CIfrExtrudeFeature.h"
#include "features/CSketch.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_FACE.h"

#include <vector>

class IModelDoc;

class KORVAXFUNC_API CSheetMetalBaseFlange : public CIfrBossExtrudeFeature {
public:
    /// depth is the distance between the profile and the end face; type code 21.
    CSheetMetalBaseFlange(double depth, MOD_FACE profileFace, MOD_FACE endFace, MOD_BODY body);
    ~CSheetMetalBaseFlange() override;

    /// The profile sketch in the host, then the host's base flange from it. 1 when the host
    /// built it (the document then knows the part as converted to sheet metal), else 0.
    int CreateInModeller() override;
    /// The profile sketch made in the host and left selected; 0 when neither face sketch can
    /// be drawn.
    int CreateProfileSketch();
    /// 0 when the selected sketch holds a closed contour, else 1 (also when nothing can be
    /// asked).
    int CheckSelectedSketch(IModelDoc* model);

    int IsOpenProfile() const { return m_bOpenProfile; }
    /// -1.0 unless the section is an open bent sheet.
    double GetSheetThickness() const { return m_dSheetThickness; }
    double GetBendRadius() const { return m_dBendRadius; }
    int GetReverse() const { return m_bReverse; }
    const CSketch& GetProfileSketch() const { return m_ProfileSketch; }

private:
    /// One loop's coedges in loop order, walked cyclically by index.
    using Ring = std::vector<MOD_COEDGE>;

    void AnalyzeProfile(const MOD_FACE& face);
    /// The first of the shortest coedges; 0 for an empty list.
    static int FindShortestCoedge(const std::vector<MOD_COEDGE>& coedges, MOD_COEDGE& shortest);
    /// 1 when the two walls beside the thickness coedge run parallel round at least one bend
    /// and close on a cap of the same length.
    int IsConstantThicknessProfile(const Ring& ring, int thickness) const;
    /// The wall's straight coedges as lines meeting where their neighbours' tangent lines meet;
    /// sets the bend radius and the reverse flag. 0 when a bend cannot be flattened so.
    int AddWallLines(const std::vector<MOD_COEDGE>& wall, const MOD_COEDGE& thickness);
    void SetReverseFromThicknessEdge(const MOD_COEDGE& firstWall, const MOD_COEDGE& thickness);
    /// The wall walked may be either face of the sheet: the bend radius becomes the inner one
    /// and the thickness side the one the sheet lies on, so that the host's flange is the part.
    void OrientToTheSheet(const MOD_FACE& face, double thickness);

    CSketch m_ProfileSketch;
    int m_bOpenProfile = 0;
    double m_dSheetThickness = -1.0;
    double m_dBendRadius = 0.0;
    int m_bReverse = 1;
    /// The direction flag that puts the thickness of an open profile on the sheet's side.
    int m_bThicknessSide = 1;
    /// Centre and middle of the bend arc whose radius was kept.
    FRPosition m_BendCentre;
    FRPosition m_BendMiddle;
};

/// The distance from the straight coedge before a bend of the radius to the corner where its
/// line meets the line of the straight coedge after the bend. 0 when the two run back on each
/// other.
KORVAXFUNC_API int ComputeBendSetback(const MOD_COEDGE& before, const MOD_COEDGE& after, double radius,
                                      double& setback);

/// True for a face of exactly four edges whose first loop turns square at each of its first
/// three corners (chords end minus start with a dot product below 2.5e-6 in size).
KORVAXFUNC_API bool IsRectangularFace(const MOD_FACE& face);
