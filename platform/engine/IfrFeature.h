// The engine's generic builders: an extrusion made from a planar face, from a closed loop of
// edges, between a face and an end face or from edges up to a face; a full revolution from the
// faces that turn about its axis; the suppression of either from a body in place; and the
// faces of the revolved chain through a face. Each feature holds its volume, the faces of the
// body it made and its parameters.
#pragma once

#include "modeler/AFRList.h"
#include "platform/engine/AFRDefs.h"
#include "platform/engine/FROutcome.h"
#include "platform/host/IBody.h"
#include "platform/host/IEdge.h"
#include "platform/host/IFace.h"
#include "platform/modeler/MOD_BODY.h"

#include <memory>
#include <vector>

class AFR_API IfrFeature {
public:
    IfrFeature() = default;
    virtual ~IfrFeature() = default;
    IfrFeature(const IfrFeature&) = delete;
    IfrFeature& operator=(const IfrFeature&) = delete;

    /// The feature's volume; null before a builder filled the feature.
    MOD_BODY GetSolid() const { return m_solid; }
    /// The faces of the body the feature made (host faces of the body it was built from).
    AFRList<IFace*>& GetCreatedFaces() { return m_created; }
    /// A sheet body of the feature's profile (a revolution's section); null for none.
    MOD_BODY GetSheetBody() const { return m_sheet; }

    // What a builder sets while it fills the feature.
    void SetSolid(const MOD_BODY& solid) { m_solid = solid; }
    void SetSheetBody(const MOD_BODY& sheet) { m_sheet = sheet; }

private:
    MOD_BODY m_solid;
    MOD_BODY m_sheet;
    AFRList<IFace*> m_created;
};

class AFR_API IfrExtrusionFeature : public IfrFeature {
public:
    /// The unit outward normal of the cap the profile lies in; the extrusion runs against it,
    /// from that cap back to the face or edges it was built from.
    const double* GetSweepDir() const { return m_sweep; }
    /// The lean of the walls from the sweep direction (radians).
    double GetDraftAngle() const { return m_draft; }
    /// The length along the sweep; 0 for an extrusion up to a face that is not square to it.
    double GetDepth() const { return m_depth; }

    void SetParameters(const double sweep[3], double draftAngle, double depth);

private:
    double m_sweep[3] = {0.0, 0.0, 0.0};
    double m_draft = 0.0;
    double m_depth = 0.0;
};

class AFR_API IfrRevolveFeature : public IfrFeature {
public:
    double GetRevolveAngle() const { return m_angle; }
    const double* GetRefPosOnAxis() const { return m_point; }
    const double* GetRevolveAxis() const { return m_axis; }

    void SetParameters(double angle, const double point[3], const double axis[3]);

private:
    double m_angle = 0.0;
    double m_point[3] = {0.0, 0.0, 0.0};
    double m_axis[3] = {0.0, 0.0, 0.0};
};

class AFR_API IfrExtrusionControls {
public:
    IfrExtrusionControls() = default;
};

/// Each fills the feature (made by the caller) with an extrusion of the volume type
/// (VOLUME_PROTRUSION: material of the body; VOLUME_DEPRESSION: the void against it). Not ok,
/// and the feature left empty, when the inputs are not entities of one solid or no straight
/// (or uniformly drafted) extrusion of that type fits them.
AFR_API FROutcome ExtrudeFromFace(IFace* face, VOLUME_TYPE type, IfrExtrusionFeature* feature,
                                  const IfrExtrusionControls& controls);
AFR_API FROutcome ExtrudeFromEdges(const AFRList<IEdge*>& edges, VOLUME_TYPE type, IfrExtrusionFeature* feature,
                                   const IfrExtrusionControls& controls);
AFR_API FROutcome ExtrudeFromEndFaces(IFace* face, IFace* endFace, VOLUME_TYPE type, IfrExtrusionFeature* feature,
                                      const IfrExtrusionControls& controls);
AFR_API FROutcome ExtrudeFromEdgesUptoFace(const AFRList<IEdge*>& edges, IFace* endFace, VOLUME_TYPE type,
                                           IfrExtrusionFeature* feature, const IfrExtrusionControls& controls);
/// Takes the feature's volume off the body (a protrusion) or fills it in (a depression), in
/// place; the body must be a temporary one that holds the feature. Not ok, the body whole,
/// otherwise.
AFR_API FROutcome SuppressIfrExtrusionFeature(IBody* body, IfrExtrusionFeature* feature, VOLUME_TYPE type);
/// The full revolution that the faces (of one solid) close round.
AFR_API FROutcome RevolveFromFaces(const AFRList<IFace*>& faces, VOLUME_TYPE type, IfrRevolveFeature* feature);
AFR_API FROutcome SuppressIfrRevolveFeature(IBody* body, IfrRevolveFeature* feature, VOLUME_TYPE type);
/// The extrudes the body is built from when it is no single extrusion: a stack of prisms along
/// one direction (each of one or more profiles, straight walls), in the order they are made,
/// each joining what the ones before made; imported receives, as temporary bodies of one solid
/// each made first, the pieces about what the stack cannot hold (faces that run neither along
/// nor across the direction), none when the extrudes make the whole body. What later features
/// select is kept: keptRays holds six numbers each, an origin and a direction, for the face the
/// ray meets first, which stays imported whole, or a null direction for the faces and edges
/// through the origin, which a piece never cuts in two. Not ok, and nothing filled, when no
/// direction gives a stack that makes the body. A layer whose outer wall is a cone about the
/// direction is a drafted extrude (its draft positive inward); given cuts, walls along the
/// direction that trim such a layer come back as a cut extrude after it, cuts receiving 1 for
/// each cut and 0 for each boss, in the order of extrudes. Without cuts, every extrude is a boss.
AFR_API FROutcome IfrBuildExtrudeStack(IBody* body, const std::vector<double>& keptRays,
                                       std::vector<std::unique_ptr<IfrExtrusionFeature>>& extrudes,
                                       std::vector<MOD_BODY>& imported, std::vector<int>* cuts = nullptr);
/// Appends the faces of the revolved chain through the face (the face first); not ok when it
/// does not turn about an axis.
AFR_API FROutcome IfrBuildRevChain(IFace* face, VOLUME_TYPE type, AFRList<IFace*>& faces);
