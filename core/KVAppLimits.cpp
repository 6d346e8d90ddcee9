// The application limits.
#include "core/KVAppLimits.h"

// Keeps the two extrude draft angles as independent values: each setter changes only its own
// bound, so they can be called in either order.
IMPLEMENT_DYNAMIC(KVAppLimits, CObject)

KVAppLimits::KVAppLimits() = default;

KVAppLimits::~KVAppLimits() = default;

double KVAppLimits::GetExtrudeFeatureMinimumDraftAngle() const { return m_dMinimumDraftAngle; }

double KVAppLimits::GetExtrudeFeatureMaximumDraftAngle() const { return m_dMaximumDraftAngle; }

int KVAppLimits::SetExtrudeFeatureMinimumDraftAngle(double angle) {
    m_dMinimumDraftAngle = angle;
    return 1;
}

int KVAppLimits::SetExtrudeFeatureMaximumDraftAngle(double angle) {
    m_dMaximumDraftAngle = angle;
    return 1;
}
