// CflFeature, one chamfer or fillet face the engine found, with what it knows of it: the face and
// its spring coedges (CflFeatureData), its geometry (CflGeom.h), and, per sharp edge the blend
// stands for, a CflEdgeFeature in its CflTreeData. Until the feature is suppressed its edge
// features describe the sharp edge its supports would make; once it is suppressed they name the
// sharp edge of the suppressed body and the faces that meet there. Where a blend stood on another
// blend that went in a later step of the same suppression (a round along a rounded corner), its
// sharp edge is gone from the body in turn: the edge and the faces that went are then null while
// point and length still say where the edge is to be made again. Features belong to the engine:
// CflDeleteFeatures (CflEngine.h) frees them.
#pragma once

#include "geometry/FRPosition.h"
#include "modeler/AFRList.h"
#include "platform/com/CComPtr.h"
#include "platform/engine/CflGeom.h"
#include "platform/engine/FRObject.h"
#include "platform/host/ICoEdge.h"
#include "platform/host/IEdge.h"
#include "platform/host/IFace.h"
#include "platform/modeler/MOD_FACE.h"

#include <memory>
#include <vector>

namespace enginestandin::detail {
struct FeatureState;
class CflAccess;
}  // namespace enginestandin::detail

/// The topology type codes (CflFeature::GetTopolType).
enum CFL_TOPOL_TYPE {
    CFL_EDGE_TOPOLOGY = 1,    ///< a blend along an edge
    CFL_VERTEX_TOPOLOGY = 2,  ///< a blend where edge blends meet at a vertex
};

/// One sharp edge a blend stands for.
class AFR_API CflEdgeFeature {
public:
    /// The sharp edge in the suppressed body; null before suppression. Not counted: it lives as
    /// long as the feature.
    IEdge* GetEdge() const { return m_edge; }
    /// The two supports: faces of the body recognised, or once suppressed the faces of the
    /// suppressed body that meet at the sharp edge.
    MOD_FACE GetFace1() const { return m_face1; }
    MOD_FACE GetFace2() const { return m_face2; }
    /// A point of each support where the blend springs from it.
    FRPosition GetFacePoint1() const { return m_facePoint1; }
    FRPosition GetFacePoint2() const { return m_facePoint2; }
    /// 1 or 2: the support a chamfer's distance and angle are measured on.
    int GetPrimarySupport() const { return m_primarySupport; }
    /// A point of the sharp edge, half-way along it.
    FRPosition GetPoint() const { return m_point; }
    /// The length of the sharp edge.
    double GetLength() const { return m_length; }

private:
    friend class enginestandin::detail::CflAccess;
    CComPtr<IEdge> m_edge;
    MOD_FACE m_face1;
    MOD_FACE m_face2;
    FRPosition m_facePoint1;
    FRPosition m_facePoint2;
    int m_primarySupport = 1;
    FRPosition m_point;
    double m_length = 0.0;
};

class AFR_API CflTreeData {
public:
    CflTreeData() = default;
    CflTreeData(const CflTreeData&) = delete;
    CflTreeData& operator=(const CflTreeData&) = delete;
    ~CflTreeData();

    /// The edge features, in order along the blend; none for a vertex blend.
    AFRList<CflEdgeFeature*> GetEdgeFeatures() const;
    /// The sharp edges of the suppressed body, one per edge feature; empty before suppression.
    AFRList<IEdge*> GetEdgeList() const;

private:
    friend class enginestandin::detail::CflAccess;
    std::vector<std::unique_ptr<CflEdgeFeature>> m_edgeFeatures;
};

class AFR_API CflFeatureData {
public:
    /// The blend face, a face of the body recognised.
    MOD_FACE GetFace() const { return m_face; }
    /// The blend face's coedges along which it springs from its first and from its second
    /// support (MOD_COEDGE::owner_face_partner gives the support).
    AFRList<ICoEdge*> GetSpringCoedges1() const;
    AFRList<ICoEdge*> GetSpringCoedges2() const;
    /// 1 for a blend that meets a support at an angle instead of tangentially; the engine finds
    /// none such, so 0.
    int IsCliff() const { return 0; }

private:
    friend class enginestandin::detail::CflAccess;
    MOD_FACE m_face;
    std::vector<CComPtr<ICoEdge>> m_springs1;
    std::vector<CComPtr<ICoEdge>> m_springs2;
};

class AFR_API CflFeature : public FRObject {
public:
    ~CflFeature() override;

    /// CFL_EDGE_TOPOLOGY or CFL_VERTEX_TOPOLOGY.
    int GetTopolType() const { return m_topolType; }
    CflGeom* GetGeom() const { return m_geom.get(); }
    CflTreeData* GetTreeData() const { return m_treeData.get(); }
    CflFeatureData* GetFeatureData() const { return const_cast<CflFeatureData*>(&m_featureData); }
    /// 1 once CflSuppressChamfils took the feature out of a body.
    int IsSuppressed() const { return m_suppressed ? 1 : 0; }
    /// The blends this one meets along an edge at an angle (a mitre), not tangentially.
    AFRList<CflFeature*> GetMitterFeatures() const;

private:
    friend class enginestandin::detail::CflAccess;
    CflFeature();

    int m_topolType = CFL_EDGE_TOPOLOGY;
    std::unique_ptr<CflGeom> m_geom;
    std::unique_ptr<CflTreeData> m_treeData;
    CflFeatureData m_featureData;
    bool m_suppressed = false;
    std::vector<CflFeature*> m_mitres;
    std::unique_ptr<enginestandin::detail::FeatureState> m_state;
};
