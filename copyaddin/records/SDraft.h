// SDraft: the record of a draft ("Draft"): its type, angle and flags, a point on its neutral
// face or direction-of-pull face, and one point on each face it tilts or each parting line.
#pragma once

#include "copyaddin/records/SFeature.h"
#include "geometry/FRPosition.h"

#include <vector>

struct IFace2;
struct IFeature;

class SDraft : public SFeature {
public:
    SDraft(int type, const FRPosition& reference, std::vector<FRPosition> points, double angle, int reverse,
           int partingLine, int propagation, int typeThree);
    static SFeature* Capture(IFeature* feature);
    /// The reference face with mark 1, then each face (mark 2) or parting-line edge (mark 4);
    /// 1 only when every one was found.
    int SelectEntities();
    int Create() override;
    int GetType() const override { return 14; }
    CString GetSelectionType() const override { return CString(L"BODYFEATURE"); }
    int DraftType() const { return m_nType; }
    const std::vector<FRPosition>& Points() const { return m_points; }

private:
    int m_nType;
    FRPosition m_reference;
    std::vector<FRPosition> m_points;
    double m_angle;
    int m_nReverse;
    int m_nPartingLine;
    int m_nPropagation;
    int m_nTypeThree;
    int m_nLast = 0;
};

/// The mean of the two corners of the face's box.
int GetFaceBoxMidPoint(IFace2* face, FRPosition& point);
