// FRRibProfile, the section of a rib in the plane midway between its walls (a sheet body),
// and FRRibProfileEdge, one edge of that section where the rib stands free (not on the faces
// it stands on), with the rib's width between its walls along it.
#pragma once

#include "modeler/AFRList.h"
#include "platform/com/CComPtr.h"
#include "platform/engine/AFRDefs.h"
#include "platform/host/IEdge.h"
#include "platform/modeler/MOD_BODY.h"

#include <memory>
#include <vector>

class AFR_API FRRibProfileEdge {
public:
    FRRibProfileEdge(IEdge* edge, double startWidth, double middleWidth, double endWidth);
    FRRibProfileEdge(const FRRibProfileEdge&) = delete;
    FRRibProfileEdge& operator=(const FRRibProfileEdge&) = delete;

    /// The edge of the profile's sheet body (not counted: the caller takes its own reference).
    IEdge* GetEdge() const { return m_edge.p; }
    /// The width between the rib's walls at the start (w0), the middle (w1) and the end (w2)
    /// of the edge, in the edge's own direction.
    void GetRibWidth(double& w0, double& w1, double& w2) const;

private:
    CComPtr<IEdge> m_edge;
    double m_widths[3];
};

class AFR_API FRRibProfile {
public:
    FRRibProfile(const MOD_BODY& profileBody, std::vector<std::unique_ptr<FRRibProfileEdge>> openEdges);
    FRRibProfile(const FRRibProfile&) = delete;
    FRRibProfile& operator=(const FRRibProfile&) = delete;
    ~FRRibProfile();

    /// The sheet body whose one face is the section; null when the section could not be made.
    MOD_BODY GetProfileBody() const { return m_body; }
    /// Appends the open edges in their current order; their number. The profile keeps them.
    int GetRibOpenEdgeList(AFRList<FRRibProfileEdge*>& edges) const;
    /// A new order (or a subset) of the open edges; entries that are not this profile's own
    /// edges, and null entries, are passed over.
    void SetRibOpenEdgeList(const AFRList<FRRibProfileEdge*>& edges);

private:
    MOD_BODY m_body;
    std::vector<std::unique_ptr<FRRibProfileEdge>> m_owned;
    std::vector<FRRibProfileEdge*> m_order;
};
