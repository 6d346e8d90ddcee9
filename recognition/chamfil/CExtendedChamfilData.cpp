// CExtendedChamfilData: the per-feature record's accessors.
#include "recognition/chamfil/CExtendedChamfilData.h"

// Stores and hands back the measures and the linked face of one record, passing values out by
// reference and using the int result to say whether there is one. The area and the two face types
// use -1 as the unset mark: their getters then return 0 and leave the caller's variable as it was.
// The radius, the alternate chamfer values and the face come back with 1 even before they are set.
CExtendedChamfilData::CExtendedChamfilData() = default;

CExtendedChamfilData::CExtendedChamfilData(double area, int faceType, int simplifiedFaceType)
    : m_dFaceArea(area), m_iFaceType(faceType), m_iSimplifiedFaceType(simplifiedFaceType) {}

CExtendedChamfilData::~CExtendedChamfilData() = default;

int CExtendedChamfilData::SetFaceArea(double area) {
    m_dFaceArea = area;
    return 1;
}

int CExtendedChamfilData::GetFaceArea(double& area) const {
    if (m_dFaceArea == -1.0) return 0;
    area = m_dFaceArea;
    return 1;
}

int CExtendedChamfilData::SetFaceType(int type) {
    m_iFaceType = type;
    return 1;
}

int CExtendedChamfilData::SetSimplifiedFaceType(int type) {
    m_iSimplifiedFaceType = type;
    return 1;
}

int CExtendedChamfilData::GetFaceType(int& type) const {
    if (m_iFaceType == -1) return 0;
    type = m_iFaceType;
    return 1;
}

int CExtendedChamfilData::GetSimplifiedFaceType(int& type) const {
    if (m_iSimplifiedFaceType == -1) return 0;
    type = m_iSimplifiedFaceType;
    return 1;
}

int CExtendedChamfilData::GetCylinderRadius(double& radius) const {
    radius = m_dCylinderRadius;
    return 1;
}

int CExtendedChamfilData::SetCylinderRadius(double radius) {
    // Refusing negatives keeps the unset mark -1.0 out of reach of callers; 0.0 is accepted as a
    // radius.
    if (radius < 0.0) return 0;
    m_dCylinderRadius = radius;
    return 1;
}

int CExtendedChamfilData::GetAlternateChamferData(double& first, double& second, FRUnitVector& direction,
                                                  int& value) const {
    first = m_dAlternateFirst;
    second = m_dAlternateSecond;
    direction = m_AlternateDirection;
    value = m_iAlternateValue;
    return 1;
}

int CExtendedChamfilData::SetAlternateChamferData(double& first, double& second, FRUnitVector& direction,
                                                  int value) {
    m_dAlternateFirst = first;
    m_dAlternateSecond = second;
    m_AlternateDirection = direction;
    m_iAlternateValue = value;
    return 1;
}

int CExtendedChamfilData::SetFeatureFace(MOD_FACE& face) {
    m_FeatureFace = face;
    return 1;
}

int CExtendedChamfilData::GetFeatureFace(MOD_FACE& face) const {
    // A record without a linked face gives a null face and still 1, so the caller tests the face
    // itself.
    face = m_FeatureFace;
    return 1;
}
