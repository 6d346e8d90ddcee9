// CIfrLoftFeat: the description of one recognised boss loft: one planar sketch per profile,
// in profile order, and the point at which each is selected. Creating it draws the sketches,
// selects them in order and asks the host for a loft through them, then compares the rebuilt
// part with the body the loft was recognised from.
#pragma once

#include "features/CIfrFeature.h"
#include "modeler/AFRList.h"
#include "platform/classlib/CArray.h"
#include "platform/host/IEntity.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"

#include <vector>

class CSketch;

class KORVAXFUNC_API CIfrLoftFeat : public CIfrFeature {
public:
    CIfrLoftFeat();
    /// Deletes the profile sketches and the points.
    ~CIfrLoftFeat() override;
    CIfrLoftFeat(const CIfrLoftFeat&) = delete;
    CIfrLoftFeat& operator=(const CIfrLoftFeat&) = delete;

    /// Stores the count, then a copy of three reals per profile; 0 for a null array.
    int SetProfilePoints(double** points, int count);
    /// One planar sketch per curve list (the host curves of one profile); a profile that
    /// lies on one of the end faces takes that face's sketch, each face serving one profile.
    /// 0 when there is no profile or a profile's plane cannot be found.
    int BuildProfileSketches(const CArray<AFRList<IEntity*>, const AFRList<IEntity*>&>& curveLists,
                             const MODENT_LIST& endFaces);
    /// 1 when the host made the loft; 0, with the drawn sketches removed again, when there are
    /// fewer than two profiles or the host refused it.
    int CreateInModeller() override;
    /// A loft description with copies of every sketch, point and the reference body.
    int Clone(CIfrFeature*& clone) override;

    int GetProfileCount() const { return m_nProfiles; }
    int GetSketchCount() const { return static_cast<int>(m_ProfileSketches.size()); }
    CSketch* GetProfileSketch(int index) const;
    /// The point of a profile (three reals), or null.
    const double* GetProfilePoint(int index) const;
    const MOD_BODY& GetReferenceBody() const { return m_ReferenceBody; }

private:
    std::vector<double> m_ProfilePoints;
    int m_nProfiles = 0;
    std::vector<CSketch*> m_ProfileSketches;
    MOD_BODY m_ReferenceBody;
};
