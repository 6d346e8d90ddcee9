// The two nodes of the parallel feature tree that stand for a body rather than a recognised
// feature: CBasePFTreeFeat, the part's unrecognised rest together with the base features
// recognised from it, and CImportedFeature, the imported body when no base feature was found.
// Each keeps a copy of its body and that body's faces on the tree's own copy of the part.
#pragma once

#include "feature_tree/CPFTreeFeat.h"
#include "platform/classlib/CObList.h"
#include "platform/modeler/MOD_BODY.h"

class KORVAXFUNC_API CBasePFTreeFeat : public CPFTreeFeat {
public:
    /// Copies the body, maps its faces onto the tree's body (with a manager), keeps the base
    /// features (not owned) and wraps the first of them that is a feature; tree type 1.
    CBasePFTreeFeat(CPFTreeMgr* manager, const MOD_BODY& body, const CObList& baseFeatures);

    /// Appends the mapped faces; 1.
    int GetFeatureFaces(MODENT_LIST& faces) override;
    /// From the first base feature: 21 sheet-metal base flange, 27 sweep, 29 loft, 11 extrude,
    /// 10 revolve, else 16.
    int GetType() override;
    /// 1 when the first base feature is a description whose base flag is 1, else 0.
    int GetFeatureStatus() const override;
    int PrepareFeature() override { return 1; }
    /// A copy of the body; 0 without one.
    int GetNodeSolid(MOD_BODY& body) const override;
    /// The body is never tested by its box: 0.
    int BoxesIntersect(const std::vector<FRBox>&, const FRPosition&, const FRUnitVector&) override { return 0; }
    /// A copy of the body, aligned to the axis, against each of the bodies.
    int BodiesIntersect(const MODENT_LIST& bodies, const FRPosition& point, const FRUnitVector& direction) override;

private:
    MOD_BODY m_Body;
    MODENT_LIST m_MappedFaces;
    CObList m_BaseFeatures{10};
};

class KORVAXFUNC_API CImportedFeature : public CPFTreeFeat {
public:
    /// Copies the body and maps its faces onto the tree's body (with a manager); no feature.
    CImportedFeature(CPFTreeMgr* manager, const MOD_BODY& body);

    int GetFeatureFaces(MODENT_LIST& faces) override;
    /// 12.
    int GetType() override { return KVFeatureImportedBody; }
    int PrepareFeature() override { return 1; }
    int GetNodeSolid(MOD_BODY& body) const override;
    int BoxesIntersect(const std::vector<FRBox>&, const FRPosition&, const FRUnitVector&) override { return 0; }
    int BodiesIntersect(const MODENT_LIST& bodies, const FRPosition& point, const FRUnitVector& direction) override;

private:
    MOD_BODY m_Body;
    MODENT_LIST m_MappedFaces;
};
