// CBossRevolveFeature and CGenHolesChainFeature: the engine-recognised volume features that
// describe a solid of revolution by a planar profile, an axis and an angle: a boss revolve, and
// a generic hole chain, which is also the object of a recognised revolved cut. Both create
// themselves through the document's revolve operations and turn their profile into a sheet.
#pragma once

#include "features/CFeature.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"

/// A sheet of the profile face; 0 (out unchanged) without a face, a loop or a sheet.
KORVAXFUNC_API int BuildRevolveProfileSheet(const MOD_FACE& profileFace, MOD_BODY& out);

class KORVAXFUNC_API CBossRevolveFeature : public CVolumeFeature {
public:
    CBossRevolveFeature();
    explicit CBossRevolveFeature(AFS* afs);
    CBossRevolveFeature(AFS* afs, const MOD_BODY& profileSheet, const MOD_FACE& profileFace,
                        const FRUnitVector& axisDirection, double angle, const FRPosition& axisPoint);
    ~CBossRevolveFeature() override;

    int IsGenericHoleChain() override;
    int ReservedQuery() override;
    /// The boss revolve of the profile through the active document.
    int CreateInModeller() override;
    int CreateModifiedInModeller() override;
    /// The stored solid, else the atomic feature's; 0 without either.
    int GetFeatureSolid(MOD_BODY& solid) override;
    int GetAtomicFeature(AFS*& afs) override;
    int GetRevolveProfileSheet(MOD_BODY& sheet) override;
    int GetRevolveAngle(double& angle) override;
    int Clone(CFeature*& clone) override;

    int GetAxis(FRUnitVector& direction, FRPosition& point);
    int SetAxis(const FRUnitVector& direction, const FRPosition& point);
    int GetProfile(MOD_BODY& sheet, MOD_FACE& face);
    int SetProfile(const MOD_BODY& sheet, const MOD_FACE& face);
    int SetAngle(double angle);

private:
    AFS* m_pAtomicFeature = nullptr;
    double m_dAngle = 0.0;
    FRUnitVector m_AxisDirection;
    FRPosition m_AxisPoint;
    MOD_BODY m_ProfileSheet;
    MOD_FACE m_ProfileFace;
};

class KORVAXFUNC_API CGenHolesChainFeature : public CVolumeFeature {
public:
    CGenHolesChainFeature();
    CGenHolesChainFeature(const MOD_BODY& chainBody, const MOD_FACE& profileFace, const MOD_BODY& profileSheet,
                          const FRUnitVector& axisDirection, double angle, const FRPosition& axisPoint, AFS* afs);
    ~CGenHolesChainFeature() override;

    int IsGenericHoleChain() override;
    int ReservedQuery() override;
    /// The revolved cut of the profile, one direction, through the active document.
    int CreateInModeller() override;
    int CreateModifiedInModeller() override;
    /// The stored solid, else the chain body; 1.
    int GetFeatureSolid(MOD_BODY& solid) override;
    int GetAtomicFeature(AFS*& afs) override;
    int GetRevolveProfileSheet(MOD_BODY& sheet) override;
    int GetRevolveAngle(double& angle) override;
    int Clone(CFeature*& clone) override;

    int GetAxis(FRUnitVector& direction, FRPosition& point);
    int SetAxis(const FRUnitVector& direction, const FRPosition& point);
    int GetProfile(MOD_BODY& sheet, MOD_FACE& face);
    int SetProfile(const MOD_BODY& sheet, const MOD_FACE& face);
    int SetAngle(double angle);
    int SetChainID(int id);
    int GetChainID(int& id);
    int GetChainBody(MOD_BODY& body);

private:
    MOD_BODY m_ChainBody;
    MOD_BODY m_ProfileSheet;
    MOD_FACE m_ProfileFace;
    FRUnitVector m_AxisDirection;
    FRPosition m_AxisPoint;
    double m_dAngle = 0.0;
    int m_iChainId = -1;
    AFS* m_pAtomicFeature = nullptr;
};
