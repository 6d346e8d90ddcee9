// The engine's loft call and records: a base loft recognised from its two end faces, the
// ruled loft the engine tells from the geometry (each side face joins an edge of the one
// profile to the matching edge of the other by straight lines).
#pragma once

#include "modeler/AFRList.h"
#include "platform/engine/AFRDefs.h"
#include "platform/engine/FROutcome.h"
#include "platform/host/IEntity.h"
#include "platform/host/IFace.h"
#include "platform/modeler/MOD_BODY.h"

#include <cstddef>
#include <vector>

class AFR_API QLMLoftControls {
public:
    /// 1: the loft must be the whole body; 0: it may stand on the rest of it.
    void setBodyCompareFlag(unsigned char compare) { m_compareBody = compare; }
    unsigned char getBodyCompareFlag() const { return m_compareBody; }

private:
    unsigned char m_compareBody = 1;
};

/// The parameters of a loft. Callers read two of its values by their place in the record.
class AFR_API QLMLoftParameter {
public:
    int m_profileCount = 0;
    int m_ruled = 0;
    double m_tolerance = 0.0;
    int m_closed = 0;
    int m_guideCurveCount = 0;  ///< offset 20: a loft along guide curves
    double m_startTangent[3] = {0.0, 0.0, 0.0};
    double m_endTangent[3] = {0.0, 0.0, 0.0};
    double m_startNormal[3] = {0.0, 0.0, 0.0};
    double m_endNormal[3] = {0.0, 0.0, 0.0};
    double m_startWeight = 0.0;
    double m_endWeight = 0.0;
    int m_twisted = 0;
    int m_tangencyConditions = 0;  ///< offset 140: a loft with end tangency conditions

    /// The number of guide curves the loft runs along (0 for none).
    int GetGuideCurveCount() const { return m_guideCurveCount; }
    /// Non-zero when the loft has tangency conditions at its ends.
    int GetTangencyConditions() const { return m_tangencyConditions; }
};

static_assert(offsetof(QLMLoftParameter, m_guideCurveCount) == 20);
static_assert(offsetof(QLMLoftParameter, m_tangencyConditions) == 140);

/// One profile of a loft: the curves of its outer loop, as the host edges that carry them
/// (each an IEntity of the body the loft was found in), one reference each.
class AFR_API QLMLoftProfileData {
public:
    QLMLoftProfileData() = default;
    QLMLoftProfileData(const QLMLoftProfileData&) = delete;
    QLMLoftProfileData& operator=(const QLMLoftProfileData&) = delete;
    AFRList<IEntity*>& GetCurveList() { return m_curves; }

private:
    AFRList<IEntity*> m_curves;
};

class AFR_API QLMLoftFeature {
public:
    QLMLoftFeature();
    virtual ~QLMLoftFeature();
    QLMLoftFeature(const QLMLoftFeature&) = delete;
    QLMLoftFeature& operator=(const QLMLoftFeature&) = delete;

    /// The profiles in loft order; the loft keeps them.
    AFRList<QLMLoftProfileData*> GetProfileList() const;
    /// Never null for a loft the engine found.
    QLMLoftParameter* GetLoftParamters() { return &m_parameter; }
    /// One point of three reals per profile, where one ruling joins them; the loft keeps them.
    double** GetProfilePoints() { return m_pointRows.data(); }
    /// The volume of the loft.
    MOD_BODY GetFeatureSolid() const { return m_solid; }

    // What the recogniser sets while it builds the record.
    void AddProfile(QLMLoftProfileData* profile, const double point[3]);
    void SetFeatureSolid(const MOD_BODY& solid) { m_solid = solid; }

private:
    std::vector<QLMLoftProfileData*> m_profiles;
    std::vector<std::vector<double>> m_points;
    std::vector<double*> m_pointRows;
    QLMLoftParameter m_parameter;
    MOD_BODY m_solid;
};

/// The lofts between the listed faces of one body (two planar end faces), appended to lofts
/// (the caller deletes them). Not ok for faces that are not two planar faces of one solid, or
/// when no ruled loft joins them.
AFR_API FROutcome FRRecognizeBaseLoftsFromEndFaces(const AFRList<IFace*>& faces, AFRList<QLMLoftFeature*>& lofts,
                                                   const QLMLoftControls& controls);
