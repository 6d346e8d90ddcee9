// CflFilletFeatureVR: a recognised variable-radius fillet, one edge record per blended edge;
// it picks the edges again in the host and gives the host the radius at every distinct vertex
// of the chain in the order the edges meet them.
#pragma once

#include "features/CIfrFeature.h"
#include "geometry/AFR_Lin_List.h"

#include <vector>

class CVRFilletEdgeData;

class KORVAXFUNC_API CflFilletFeatureVR : public CIfrFeature {
public:
    /// records: CVRFilletEdgeData pointers, which the fillet takes over. flag non-zero: the host
    /// call's first argument is 1.
    CflFilletFeatureVR(const AFR_Lin_List& records, char flag, int word);
    /// Deletes the records.
    ~CflFilletFeatureVR() override;
    CflFilletFeatureVR(const CflFilletFeatureVR&) = delete;
    CflFilletFeatureVR& operator=(const CflFilletFeatureVR&) = delete;

    const AFR_Lin_List& GetEdgeRecords() const { return m_EdgeRecords; }
    AFR_Lin_List& GetEdgeRecords() { return m_EdgeRecords; }
    char GetFlag() const { return m_cFlag; }
    /// 1 when the recognised chain mixes constant-radius edges in.
    int GetMixedRadiusFlag() const { return m_nMixedRadius; }
    void SetMixedRadiusFlag(int flag) { m_nMixedRadius = flag; }
    /// 1 for a fillet the interactive recognition built.
    int GetInteractiveMark() const { return m_nSpare; }
    void SetInteractiveMark(int mark) { m_nSpare = mark; }
    /// 1 when two of the recognised edges meet end to end.
    int GetAdjoiningFlag() const { return m_nWord; }

    /// A fillet with copies of the records and every value; 1.
    int Clone(CIfrFeature*& clone) override;
    /// 0 without a current document, when no edge could be picked, when the host refuses the
    /// fillet or when the feature-count check fails.
    int CreateInModeller() override;
    /// The radii at the vertices of the picked edges, in the order the host takes them, from
    /// the edges' end points (p, q) in the order of the records; an entry with no edge is left
    /// out. Where neither end of an edge is a sample point, against (one answer of
    /// CheckEdgeDirection per edge, when given) says which way the samples run along it, else
    /// the nearer sample point decides. Exposed for the creation and its checks.
    static std::vector<double> VertexRadii(const std::vector<const CVRFilletEdgeData*>& records,
                                           const std::vector<std::pair<FRPosition, FRPosition>>& ends,
                                           const std::vector<int>* against = nullptr);
    /// The radius half-way along each edge, as the one control point of that edge, when some
    /// edge's middle radius is not the mean of its end radii (the host's law between two end
    /// radii passes through their mean); else none.
    static std::vector<double> ControlRadii(const std::vector<const CVRFilletEdgeData*>& records);

private:
    char m_cFlag = 0;
    AFR_Lin_List m_EdgeRecords;
    int m_nWord = 0;
    int m_nMixedRadius = 0;
    int m_nSpare = 0;
};
