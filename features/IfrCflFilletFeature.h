// IfrCflFilletFeature: a recognised constant-radius fillet, or one whose edges carry different
// radii, kept as one point on each of its edges; it picks the edges again in the host and
// fillets them.
#pragma once

#include "features/CIfrFeature.h"
#include "geometry/AFR_Lin_List.h"

#include <vector>

class KVDocument;
class MODENT_LIST;

class KORVAXFUNC_API IfrCflFilletFeature : public CIfrFeature {
public:
    /// edgePoints: ChamfilEdgePoint pointers, one per edge; chainLists (or null): one
    /// AFR_Lin_List* per separate chain holding the same points. The fillet takes over the
    /// points and the inner lists.
    IfrCflFilletFeature(const AFR_Lin_List& edgePoints, double radius, unsigned char propagate,
                        const AFR_Lin_List* chainLists);
    /// The same; the faces and the document of the automatic stage are accepted and not used.
    IfrCflFilletFeature(const AFR_Lin_List& edgePoints, MODENT_LIST& faces, double radius, unsigned char propagate,
                        KVDocument* document, const AFR_Lin_List* chainLists);
    /// One radius per edge point; multi-radius when they differ (RadiiDiffer).
    IfrCflFilletFeature(const AFR_Lin_List& edgePoints, const std::vector<double>& radii, unsigned char propagate);
    /// Deletes the points and the inner chain lists.
    ~IfrCflFilletFeature() override;
    IfrCflFilletFeature(const IfrCflFilletFeature&) = delete;
    IfrCflFilletFeature& operator=(const IfrCflFilletFeature&) = delete;

    /// 1 when one of the first count radii differs from the first by more than FR_RESABS.
    static int RadiiDiffer(int count, const double* radii);

    double GetRadius() const { return m_dRadius; }
    unsigned char GetPropagationFlag() const { return m_bPropagate; }
    /// The engine's pick of the chain at recognition: 1 when every leaf chain of it was picked
    /// (the propagation flag of the host's fillet call).
    unsigned char GetChainPick() const { return m_bPropagate; }
    int IsMultiRadius() const { return m_bMultiRadius; }
    const std::vector<double>& GetRadii() const { return m_Radii; }
    /// The separate chains' point lists (the fillet's).
    const AFR_Lin_List& GetChainLists() const { return m_ChainEdgePoints; }
    /// Appends the point pointers (still the fillet's) to the list; 1.
    int GetChains(AFR_Lin_List& edgePoints) const;

    /// Takes over the other fillet's edge points and chains, appended to its own (with their
    /// radii when this fillet keeps one per edge), and marks this fillet combined; the other
    /// keeps no points. 1; 0 for the fillet itself.
    int TakeChainsFrom(IfrCflFilletFeature& other);
    /// 1 once another fillet's chains were combined into this one.
    int m_bCombined = 0;
    /// A fillet with copies of the points, the radii, the propagation flag and the chains; 1.
    int Clone(CIfrFeature*& clone) override;
    /// Picks the edges at their points and asks the host for the fillet; a point that picks no
    /// edge is left out, with its radius. 0 when the host refuses the fillet or the
    /// feature-count check fails.
    int CreateInModeller() override;

    /// Each chain of the fillet made as a fillet of its own, carried along tangent edges when
    /// it cannot be made alone; 0 at the first chain the host refuses.
    int RecreatePerChain();
    /// While a created feature is edited locally: a fillet the host could not make whole is
    /// taken back and made edge by edge; 1.
    int RecreatePerEdge();

private:
    void DeletePoints();
    static bool LastFeatureFailed(KVDocument& document);
    static void TakeBackLastFeature(KVDocument& document);

    double m_dRadius = 0.0;
    unsigned char m_bPropagate = 0;
    int m_bMultiRadius = 0;
    AFR_Lin_List m_EdgePoints;
    AFR_Lin_List m_ChainEdgePoints;
    std::vector<double> m_Radii;
};
