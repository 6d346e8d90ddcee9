// FRRibNetworkFeature: a rib network the engine found, thin walls of one thickness grown from
// one planar face (its reference face, where their tops lie) towards the faces they stand on:
// its face lists, its walls (FRThinWalledFeature, each with the profile line it is drawn from
// in the reference face's plane), its parameters (FRRibNetworkParams) and its volume. Face
// lists hold host faces of the body it was found in.
#pragma once

#include "modeler/AFRList.h"
#include "platform/com/CComPtr.h"
#include "platform/engine/AFRDefs.h"
#include "platform/host/ICurve.h"
#include "platform/host/IFace.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"

#include <memory>
#include <vector>

namespace enginestandin::detail {
struct NetworkShape;
}

/// The line a wall is drawn from: its curve (on a temporary edge body it keeps) and its ends.
class AFR_API FRThinWalledFeatureProfile {
public:
    FRThinWalledFeatureProfile(const MOD_BODY& edgeBody, ICurve* curve, const double start[3], const double end[3]);
    /// Not counted.
    ICurve* GetCurve() const { return m_curve.p; }
    const double* GetStartPoint() const { return m_start; }
    const double* GetEndPoint() const { return m_end; }

private:
    MOD_BODY m_edgeBody;
    CComPtr<ICurve> m_curve;
    double m_start[3];
    double m_end[3];
};

class AFR_API FRThinWalledFeature {
public:
    explicit FRThinWalledFeature(std::unique_ptr<FRThinWalledFeatureProfile> profile) : m_profile(std::move(profile)) {}
    FRThinWalledFeatureProfile* GetProfile() const { return m_profile.get(); }

private:
    std::unique_ptr<FRThinWalledFeatureProfile> m_profile;
};

class AFR_API FRRibNetworkParams {
public:
    FRRibNetworkParams() = default;
    FRRibNetworkParams(double thickness, double draftAngle, const double direction[3])
        : m_thickness(thickness), m_draft(draftAngle), m_direction{direction[0], direction[1], direction[2]} {}
    double GetThickness() const { return m_thickness; }
    double GetDraftAngle() const { return m_draft; }
    /// The unit direction the walls grow in, from the reference face towards what they stand on.
    const double* GetExtrudeDirection() const { return m_direction; }

private:
    double m_thickness = 0.0;
    double m_draft = 0.0;
    double m_direction[3] = {0.0, 0.0, 0.0};
};

class AFR_API FRRibNetworkFeature {
public:
    FRRibNetworkFeature();
    virtual ~FRRibNetworkFeature();
    FRRibNetworkFeature(const FRRibNetworkFeature&) = delete;
    FRRibNetworkFeature& operator=(const FRRibNetworkFeature&) = delete;

    AFRList<IFace*>& GetShellFaces() { return m_lists[0]; }
    AFRList<IFace*>& GetSideShellFaces() { return m_lists[1]; }
    AFRList<IFace*>& GetOffsetShellFaces() { return m_lists[2]; }
    /// The free ends of the walls.
    AFRList<IFace*>& GetEndFaces() { return m_lists[3]; }
    /// The faces the walls' tops lie in.
    AFRList<IFace*>& GetTopEndFaces() { return m_lists[4]; }
    /// What the walls stand on, across their direction; the bottom and side supports are the
    /// faces of the rest of the body they end against below and beside them.
    AFRList<IFace*>& GetSupportFaces() { return m_lists[5]; }
    AFRList<IFace*>& GetBottomSupportFaces() { return m_lists[6]; }
    AFRList<IFace*>& GetSideSupportFaces() { return m_lists[7]; }
    AFRList<IFace*>& GetFeatureFaces() { return m_lists[8]; }
    /// The faces the network made: its walls, their ends and tops.
    AFRList<IFace*>& GetCreatedFaces() { return m_lists[9]; }
    /// The face the walls are drawn in; null for none.
    IFace2* GetReferenceFace() const { return m_reference.data(); }
    /// Appends the walls (the network keeps them); their number.
    int GetThinWalledFeatures(AFRList<FRThinWalledFeature*>& walls) const;
    FRRibNetworkParams GetRibNetworkParams() const { return m_params; }
    int IsParameterised() const { return m_parameterised; }
    int IsSuppressed() const { return m_suppressed; }
    MOD_BODY GetFeatureSolid() const { return m_solid; }
    void SetFeatureSolid(const MOD_BODY& solid) { m_solid = solid; }

    // What the recogniser sets while it builds the record.
    AFRList<IFace*>& List(int which) { return m_lists[which]; }
    void SetReferenceFace(const MOD_FACE& face) { m_reference = face; }
    void AddWall(std::unique_ptr<FRThinWalledFeature> wall) { m_walls.push_back(std::move(wall)); }
    void SetRibNetworkParams(const FRRibNetworkParams& params) { m_params = params; }
    void SetParameterised(int parameterised) { m_parameterised = parameterised; }
    void SetSuppressed(int suppressed) { m_suppressed = suppressed; }
    enginestandin::detail::NetworkShape& Shape() { return *m_shape; }

private:
    AFRList<IFace*> m_lists[10];
    MOD_FACE m_reference;
    std::vector<std::unique_ptr<FRThinWalledFeature>> m_walls;
    FRRibNetworkParams m_params;
    int m_parameterised = 0;
    int m_suppressed = 0;
    MOD_BODY m_solid;
    std::unique_ptr<enginestandin::detail::NetworkShape> m_shape;
};
