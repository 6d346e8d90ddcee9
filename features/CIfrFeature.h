// CIfrFeature: the base of the feature descriptions that interactive recognition and several
// automatic stages build; and the boss and cut thicken descriptions, which create a thicken
// in the host from the solid they hold.
#pragma once

#include "features/KVFeature.h"
#include "platform/modeler/MOD_BODY.h"

class KORVAXFUNC_API CIfrFeature : public KVFeature {
public:
    /// Base flag 1.
    CIfrFeature();
    ~CIfrFeature() override;

    /// A plain description creates nothing and succeeds.
    int CreateInModeller() override;
    /// A new plain description with the default data (behind the 116 operations); the
    /// extrude descriptions copy their own data.
    virtual int Clone(CIfrFeature*& clone);

    int SetBaseFlag(int baseFlag);
    int GetBaseFlag(int& baseFlag);

private:
    int m_bBaseFlag = 1;
};

/// The thicken descriptions: identical but for the host call that thickens.
class KORVAXFUNC_API CIfrFeatureBossThicken : public CIfrFeature {
public:
    /// Keeps a separate copy of the solid.
    explicit CIfrFeatureBossThicken(MOD_BODY body);
    /// A copy of the atomic feature's solid.
    explicit CIfrFeatureBossThicken(AFS* afs);
    ~CIfrFeatureBossThicken() override;
    /// Inserts the solid, selects it as a surface and thickens it; with the count check on, a
    /// count that did not grow by one gives error 1004 and 0 (error 0 and 1 when failed
    /// creations are allowed). Without the check, 1.
    int CreateInModeller() override;
    const MOD_BODY& GetThickenBody() const { return m_ThickenBody; }

private:
    MOD_BODY m_ThickenBody;
};

class KORVAXFUNC_API CIfrFeatureCutThicken : public CIfrFeature {
public:
    explicit CIfrFeatureCutThicken(MOD_BODY body);
    explicit CIfrFeatureCutThicken(AFS* afs);
    ~CIfrFeatureCutThicken() override;
    int CreateInModeller() override;
    const MOD_BODY& GetThickenBody() const { return m_ThickenBody; }

private:
    MOD_BODY m_ThickenBody;
};
