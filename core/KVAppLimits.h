// KVAppLimits: the application's limits, the extrude draft angles that recognition accepts.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CObject.h"

class KORVAXFUNC_API KVAppLimits : public CObject {
    DECLARE_DYNAMIC(KVAppLimits)
public:
    /// Leaves both angles for KVAPP::initAppLimits to set.
    KVAppLimits();
    ~KVAppLimits() override;

    /// Radians.
    double GetExtrudeFeatureMinimumDraftAngle() const;
    double GetExtrudeFeatureMaximumDraftAngle() const;
    /// Stores the radians unchecked; 1.
    int SetExtrudeFeatureMinimumDraftAngle(double angle);
    int SetExtrudeFeatureMaximumDraftAngle(double angle);

private:
    double m_dMinimumDraftAngle = 0.0;
    double m_dMaximumDraftAngle = 0.0;
};
