// CIfrSweepFeat: the description of one recognised boss or cut sweep: a profile sketch, a
// path (a planar sketch, or an embedded 3-D sketch for a spatial path) and one tangency flag
// per joint of consecutive path segments. Creating it draws both sketches, selects them with
// the marks the host's sweep expects (4 the path, 1 the profile) and asks for the sweep.
#pragma once

#include "features/C3DSketch.h"
#include "features/CIfrFeature.h"
#include "geometry/FRPosition.h"
#include "modeler/AFRList.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_FACE.h"

#include <vector>

class CSketch;
class QLMSweepSketch;

class KORVAXFUNC_API CIfrSweepFeat : public CIfrFeature {
public:
    /// Boss sweep (kind 1), sweep type 0, planar path not set, no sketches, no flags.
    CIfrSweepFeat();
    /// Deletes the profile sketch and the planar path sketch.
    ~CIfrSweepFeat() override;
    CIfrSweepFeat(const CIfrSweepFeat&) = delete;
    CIfrSweepFeat& operator=(const CIfrSweepFeat&) = delete;

    /// A new profile sketch from the face's loops; false for a null face.
    bool SetProfileFace(MOD_FACE face);
    int SetSweepType(int sweepType);
    int GetSweepType() const { return m_iSweepType; }
    /// 0 for a null array, else 1.
    int SetStartPoint(const double* point);
    int SetEndPoint(const double* point);
    const double* GetStartPoint() const { return m_StartPoint; }
    const double* GetEndPoint() const { return m_EndPoint; }

    /// Appends one flag per joint of consecutive engine path elements (1 tangent in either
    /// sense); 0 for an empty list or at the first null element, else 1.
    int ComputeTangencyFromSweepSketches(AFRList<QLMSweepSketch*> sketches);
    /// The same from host path coedges; 0 for an empty list.
    int ComputeTangencyFromCoedges(MODENT_LIST coedges);
    const std::vector<int>& GetTangencyFlags() const { return m_TangencyFlags; }

    /// Draws the profile and path sketches, selects them and asks the host for the sweep; 0
    /// when the host made none (a multibody part then falls back to the base body).
    int CreateInModeller() override;
    /// A sweep description with copies of every parameter and sketch.
    int Clone(CIfrFeature*& clone) override;

    C3DSketch& Get3DPathSketch() { return m_PathSketch3D; }
    const C3DSketch& Get3DPathSketch() const { return m_PathSketch3D; }
    CSketch* GetPathSketch() const { return m_pPathSketch; }
    /// Deletes the planar path sketch (when the path is planar) and forgets it.
    void DeletePathSketch();
    CSketch* GetProfileSketch() const { return m_pProfileSketch; }

    // Set by the sweep manager while it builds the path.
    unsigned char m_b3DPath = 0;
    CSketch* m_pPathSketch = nullptr;
    int m_iSweepKind = 1;

private:
    /// Selects the sketch feature at position from the end with mark 1, added to the
    /// selection; 1 when the host selected it.
    int SelectProfileAt(long position);

    C3DSketch m_PathSketch3D;
    std::vector<int> m_TangencyFlags;
    double m_StartPoint[3] = {0.0, 0.0, 0.0};
    double m_EndPoint[3] = {0.0, 0.0, 0.0};
    int m_iSweepType = 0;
    CSketch* m_pProfileSketch = nullptr;
};
