// CExtendedChamfilData: the record the chamfer and fillet manager keeps per recognised engine
// feature, linking it to the face of the imported part, with the face measures the library
// exports.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRUnitVector.h"
#include "platform/classlib/CObject.h"
#include "platform/modeler/MOD_FACE.h"

class KORVAXFUNC_API CExtendedChamfilData : public CObject {
public:
    CExtendedChamfilData();
    CExtendedChamfilData(double area, int faceType, int simplifiedFaceType);
    ~CExtendedChamfilData() override;

    int SetFaceArea(double area);
    /// 0 when the area was never set (-1.0), else 1 with it.
    int GetFaceArea(double& area) const;
    int SetFaceType(int type);
    int SetSimplifiedFaceType(int type);
    /// 0 when never set (-1), else 1 with the value.
    int GetFaceType(int& type) const;
    int GetSimplifiedFaceType(int& type) const;
    int IsCylinder() const { return m_bCylinder; }
    /// The radius, -1.0 when never set; 1.
    int GetCylinderRadius(double& radius) const;
    /// 0 for a negative radius (the stored one stays), else 1.
    int SetCylinderRadius(double radius);
    int GetAlternateChamferData(double& first, double& second, FRUnitVector& direction, int& value) const;
    int SetAlternateChamferData(double& first, double& second, FRUnitVector& direction, int value);
    int SetFeatureFace(MOD_FACE& face);
    int GetFeatureFace(MOD_FACE& face) const;

private:
    double m_dFaceArea = -1.0;
    int m_iFaceType = -1;
    int m_iSimplifiedFaceType = -1;
    int m_bCylinder = 0;
    double m_dCylinderRadius = -1.0;
    double m_dAlternateFirst = 0.0;
    double m_dAlternateSecond = 0.0;
    FRUnitVector m_AlternateDirection;
    int m_iAlternateValue = 0;
    MOD_FACE m_FeatureFace;
};
