// CIfrBossRevolveFeature and CIfrCutRevolveFeature (on CIfrRevolveFeature): the description of one recognised revolved
// boss or cut: the revolved volume, the planar profile face, the axis (a direction and a point,
// or two points on it) and the angle; the cut adds a second angle for a cut that runs both
// ways. Created in the host through the document's revolve operations.
#pragma once

#include "features/CIfrFeature.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"

/// Axis given by direction and point, or by two points on it.
enum RevolveAxisMode { RevolveAxisByDirection = 0, RevolveAxisByPoints = 1 };

/// The fields and operations the boss and cut revolve descriptions share.
class KORVAXFUNC_API CIfrRevolveFeature : public CIfrFeature {
public:
    ~CIfrRevolveFeature() override;

    int GetRevolveAngle(double& angle) override;
    /// The profile face becomes the sheet's first face and the feature body the sheet.
    int SetRevolveProfileSheet(MOD_BODY& sheet) override;

    /// 0 and nothing changed for a mode other than 0 or 1.
    int SetAxisMode(int mode);
    int GetAxisMode() const { return m_iAxisMode; }
    int SetAxisPoints(const FRPosition& start, const FRPosition& end);
    int GetProfileFace(MOD_FACE& face);
    int GetFeatureBody(MOD_BODY& body);
    const MOD_BODY& GetAuxiliaryBody() const { return m_AuxiliaryBody; }
    /// Mode 1: the first axis point and the direction to the second; mode 0: the stored axis.
    int GetAxis(FRPosition& point, FRUnitVector& direction);
    void GetAxisPoints(FRPosition& start, FRPosition& end) const {
        start = m_AxisStart;
        end = m_AxisEnd;
    }

protected:
    CIfrRevolveFeature() = default;
    CIfrRevolveFeature(const MOD_BODY& featureBody, const MOD_FACE& profileFace, const MOD_BODY& auxiliaryBody,
                       const FRUnitVector& axisDirection, double angle, const FRPosition& axisPoint);
    /// The feature body is the atomic feature's solid; axis, angle and profile are computed from it.
    explicit CIfrRevolveFeature(AFS* afs);
    /// Every field a clone keeps.
    void CopyRevolveTo(CIfrRevolveFeature& copy) const;
    /// The creation both kinds share: the profile sketched with its axis, then the host revolve
    /// of the kind; secondAngle is used in axis mode 0 only.
    int CreateRevolveInModeller(bool cut, double secondAngle);

    MOD_BODY m_FeatureBody;
    MOD_BODY m_AuxiliaryBody;
    MOD_FACE m_ProfileFace;
    FRUnitVector m_AxisDirection;
    FRPosition m_AxisPoint;
    double m_dAngle = 0.0;
    int m_iAxisMode = RevolveAxisByDirection;
    FRPosition m_AxisStart;
    FRPosition m_AxisEnd;
};

class KORVAXFUNC_API CIfrBossRevolveFeature : public CIfrRevolveFeature {
public:
    /// Null bodies and face, axis direction (0, 0, 0), angle 0, axis mode 0.
    CIfrBossRevolveFeature();
    /// The solid of the engine's atomic feature, with the axis, angle and profile computed from it.
    explicit CIfrBossRevolveFeature(AFS* afs);
    CIfrBossRevolveFeature(const MOD_BODY& featureBody, const MOD_FACE& profileFace, const MOD_BODY& auxiliaryBody,
                           const FRUnitVector& axisDirection, double angle, const FRPosition& axisPoint);
    /// Axis mode 1 with the two axis points.
    CIfrBossRevolveFeature(const MOD_BODY& featureBody, const MOD_FACE& profileFace, const MOD_BODY& auxiliaryBody,
                           const FRUnitVector& axisDirection, double angle, const FRPosition& axisPoint,
                           const FRPosition& axisStart, const FRPosition& axisEnd);
    ~CIfrBossRevolveFeature() override;

    /// Draws the profile with its axis and creates the boss revolve; 1 or 0.
    int CreateInModeller() override;
    /// A copy with every parameter of the description.
    int Clone(CIfrFeature*& clone) override;
};

class KORVAXFUNC_API CIfrCutRevolveFeature : public CIfrRevolveFeature {
public:
    CIfrCutRevolveFeature();
    explicit CIfrCutRevolveFeature(AFS* afs);
    /// secondAngle above 0 makes the cut run both ways; fromProfileLoop 1 when the recogniser
    /// revolved a profile loop of the selection.
    CIfrCutRevolveFeature(const MOD_BODY& featureBody, const MOD_FACE& profileFace, const MOD_BODY& auxiliaryBody,
                          const FRUnitVector& axisDirection, double angle, const FRPosition& axisPoint,
                          double secondAngle, int fromProfileLoop);
    CIfrCutRevolveFeature(const MOD_BODY& featureBody, const MOD_FACE& profileFace, const MOD_BODY& auxiliaryBody,
                          const FRUnitVector& axisDirection, double angle, const FRPosition& axisPoint,
                          const FRPosition& axisStart, const FRPosition& axisEnd);
    ~CIfrCutRevolveFeature() override;

    int CreateInModeller() override;
    /// A copy with every parameter, the second angle and the profile-loop flag included.
    int Clone(CIfrFeature*& clone) override;

    double GetSecondAngle() const { return m_dSecondAngle; }
    int IsFromProfileLoop() const { return m_bFromProfileLoop; }

private:
    unsigned char m_bFromProfileLoop = 0;
    double m_dSecondAngle = 0.0;
};
