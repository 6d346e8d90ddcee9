// Features of a host document made from bodies and faces: surface features holding a body's
// faces ("RefSurface"), thickens of them, delete-face features; and the face deletion and the
// bodies from faces that the body interface offers.
#pragma once

#include "platform/host/HostConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IBody2.h"
#include "platform/host/detail/Entities.h"
#include "platform/host/detail/FeatureData.h"
#include "platform/host/detail/PartModel.h"

#include <string>
#include <vector>

namespace hoststandin::detail {

/// A surface feature: a copy of a body's faces (a closed shell for a solid body) kept beside
/// the part's solids; it changes none of them.
class SurfaceBodyDefinition : public FeatureDefinition {
public:
    explicit SurfaceBodyDefinition(kernel::Shape surface) : m_surface(std::move(surface)) {}
    std::wstring TypeName() const override { return hostapi::kTypeReferenceSurface; }
    std::wstring DefaultBaseName() const override { return L"Surface-Imported"; }
    LONG SelectionType() const override { return hostapi::kSelectReferenceSurface; }
    std::wstring SelectionTypeName() const override { return hostapi::kSelectNameReferenceSurface; }
    const kernel::Shape& Surface() const { return m_surface; }
    /// A temporary body of the surface's faces.
    CComPtr<IDispatch> FeatureObject(const std::shared_ptr<HostState>& state) const override;

private:
    kernel::Shape m_surface;
};

struct ThickenArguments {
    double thickness = 0.0;
    LONG side = hostapi::kThickenSideOne;
    bool fill = false;
    bool merge = true;
    bool featureScope = true;
    bool autoSelect = true;
    /// With a scope of chosen bodies (featureScope, not autoSelect): the bodies it acts on, each
    /// by a face of it.
    std::vector<EntityReference> scopeBodies = {};
};

class ThickenDefinition : public FeatureDefinition {
public:
    ThickenDefinition(bool cut, CComPtr<HostFeature> surface, ThickenArguments arguments);

    std::wstring TypeName() const override { return m_cut ? hostapi::kTypeThickenCut : hostapi::kTypeThicken; }
    std::wstring DefaultBaseName() const override { return m_cut ? L"Thicken-Cut" : L"Thicken"; }
    kernel::Status ApplyTracked(std::vector<kernel::Shape>& solids, kernel::ShapeHistory& history) const override;
    kernel::Status Apply(std::vector<kernel::Shape>& solids) const override;
    std::unique_ptr<FeatureDefinition> Clone() const override;
    CComPtr<IDispatch> DefinitionObject(HostFeature& feature) const override;
    std::vector<HostFeature*> ReferencedFeatures() const override;
    std::vector<HostFeature*> AbsorbedFeatures() const override { return ReferencedFeatures(); }
    bool AddsMaterial() const override { return !m_cut; }

    ThickenArguments& Arguments() { return m_arguments; }
    const ThickenArguments& Arguments() const { return m_arguments; }
    HostFeature* Surface() const { return m_surface; }

private:
    bool m_cut;
    CComPtr<HostFeature> m_surface;
    ThickenArguments m_arguments;
};

class DeleteFaceDefinition : public FeatureDefinition {
public:
    DeleteFaceDefinition(std::vector<EntityReference> faces, LONG option);

    std::wstring TypeName() const override { return hostapi::kTypeDeleteFace; }
    std::wstring DefaultBaseName() const override { return L"Delete Face"; }
    kernel::Status ApplyTracked(std::vector<kernel::Shape>& solids, kernel::ShapeHistory& history) const override;
    kernel::Status Apply(std::vector<kernel::Shape>& solids) const override;
    std::unique_ptr<FeatureDefinition> Clone() const override;
    CComPtr<IDispatch> DefinitionObject(HostFeature& feature) const override;
    std::vector<kernel::Shape> ReferencedEntities() const override { return m_used; }

    const std::vector<EntityReference>& Faces() const { return m_faces; }
    LONG& Option() { return m_option; }
    LONG Option() const { return m_option; }

private:
    std::vector<EntityReference> m_faces;
    LONG m_option;
    mutable std::vector<kernel::Shape> m_used;
};

/// The body behind a body wrapper loses the faces (wrappers of its own): healed, or open
/// without healing; only a temporary body changes so. done 1 when it did.
/// With patch (healing only), an opening the neighbours cannot close is closed by a planar patch.
HRESULT DeleteFacesOfBody(EntityBase& body, const std::vector<CComPtr<IUnknown>>& faces, bool heal, SHORT* done,
                          bool patch = false);

/// The body behind a body wrapper with the faces tilted about their hinge edges (wrappers of
/// its own); only a temporary body changes so.
HRESULT DraftFacesOfBody(EntityBase& body, const std::vector<CComPtr<IUnknown>>& faces,
                         const std::vector<CComPtr<IUnknown>>& hinges, double angle, const kernel::Vector& pull,
                         SHORT* done);

/// A temporary body of copies of the faces (wrappers of faces of any bodies) sewn together.
HRESULT BodyFromFaces(const std::shared_ptr<HostState>& state, const std::vector<CComPtr<IUnknown>>& faces,
                      IBody2** body);

}  // namespace hoststandin::detail
