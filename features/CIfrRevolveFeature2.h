// CIfrBossRevolveFeature2 and CIfrCutRevolveFeature2: a revolve re-created in the host from a
// profile sketch made beforehand (it carries the centre line the host revolves about), an
// angle, the axis and a direction flag. The generic revolve builder makes them; the face-based
// revolve descriptions of the recognisers are CIfrBossRevolveFeature and CIfrCutRevolveFeature.
#pragma once

#include "features/CIfrFeature.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"

class CSketch;

/// What the two kinds share: the sketch (owned), the angle, the axis and the reverse flag.
class KORVAXFUNC_API CIfrSketchRevolveFeature : public CIfrFeature {
public:
    /// Deletes the sketch.
    ~CIfrSketchRevolveFeature() override;
    CIfrSketchRevolveFeature(const CIfrSketchRevolveFeature&) = delete;
    CIfrSketchRevolveFeature& operator=(const CIfrSketchRevolveFeature&) = delete;

    CSketch* GetProfileSketch() const { return m_pSketch; }
    double GetAngle() const { return m_dAngle; }
    const FRPosition& GetAxisPoint() const { return m_AxisPoint; }
    const FRUnitVector& GetAxisDirection() const { return m_AxisDirection; }
    int GetReverseFlag() const { return m_bReverse; }

protected:
    /// Takes ownership of the sketch.
    CIfrSketchRevolveFeature(CSketch* sketch, double angle, const FRPosition& axisPoint,
                             const FRUnitVector& axisDirection, int reverse);
    /// The sketch created and selected, then the host's boss (cut false) or cut revolve of it.
    /// 1 when the host made the feature (or made it with an error that failed creations are
    /// allowed to have); otherwise 0, with what was drawn for it taken out of the history.
    int CreateRevolution(bool cut);

private:
    FRUnitVector m_AxisDirection;
    FRPosition m_AxisPoint;
    double m_dAngle = 0.0;
    CSketch* m_pSketch = nullptr;
    int m_bReverse = 0;
};

class KORVAXFUNC_API CIfrBossRevolveFeature2 : public CIfrSketchRevolveFeature {
public:
    CIfrBossRevolveFeature2(CSketch* sketch, double angle, const FRPosition& axisPoint,
                            const FRUnitVector& axisDirection, int reverse);
    ~CIfrBossRevolveFeature2() override;
    int CreateInModeller() override;
};

class KORVAXFUNC_API CIfrCutRevolveFeature2 : public CIfrSketchRevolveFeature {
public:
    CIfrCutRevolveFeature2(CSketch* sketch, double angle, const FRPosition& axisPoint,
                           const FRUnitVector& axisDirection, int reverse);
    ~CIfrCutRevolveFeature2() override;
    int CreateInModeller() override;
};
