// Drafts and shells of a host document: the faces their calls select (a neutral face and the
// faces to draft; the faces a shell removes) and their values, and the features that tilt or
// hollow the part with them.
#pragma once

#include "platform/host/HostFeatureTypes.h"
#include "platform/host/detail/FeatureData.h"
#include "platform/host/detail/PartModel.h"

#include <string>
#include <vector>

namespace hoststandin::detail {

struct DraftArguments {
    double angle = 0.0;
    bool reverse = false;
    LONG propagation = 0;
    /// A parting-line draft: the faces beside its parting lines, on the side the pull runs to,
    /// tilted about those lines from the direction of pull (the normal of its planar face,
    /// turned round by reverse).
    bool partingLine = false;
};

class DraftDefinition : public FeatureDefinition {
public:
    /// neutral: the neutral face, or the face whose normal is the direction of pull of a
    /// parting-line draft; faces: the faces to draft, or its parting-line edges.
    DraftDefinition(DraftArguments arguments, EntityReference neutral, std::vector<EntityReference> faces);

    std::wstring TypeName() const override { return hostapi::kTypeDraft; }
    kernel::Status ApplyTracked(std::vector<kernel::Shape>& solids, kernel::ShapeHistory& history) const override;
    kernel::Status Apply(std::vector<kernel::Shape>& solids) const override;
    std::unique_ptr<FeatureDefinition> Clone() const override;
    CComPtr<IDispatch> DefinitionObject(HostFeature& feature) const override;
    std::vector<kernel::Shape> ReferencedEntities() const override { return m_used; }

    const DraftArguments& Arguments() const { return m_arguments; }
    DraftArguments& MutableArguments() { return m_arguments; }
    const EntityReference& Neutral() const { return m_neutral; }
    std::vector<EntityReference>& Faces() { return m_faces; }
    const std::vector<EntityReference>& Faces() const { return m_faces; }

private:
    /// The parting-line draft of solids.
    kernel::Status ApplyPartingLine(std::vector<kernel::Shape>& solids, kernel::ShapeHistory& history) const;

    DraftArguments m_arguments;
    EntityReference m_neutral;
    std::vector<EntityReference> m_faces;
    mutable std::vector<kernel::Shape> m_used;
};

struct ShellArguments {
    double thickness = 0.0;
    bool outward = false;
};

class ShellDefinition : public FeatureDefinition {
public:
    ShellDefinition(ShellArguments arguments, std::vector<EntityReference> removed);

    std::wstring TypeName() const override { return hostapi::kTypeShell; }
    kernel::Status ApplyTracked(std::vector<kernel::Shape>& solids, kernel::ShapeHistory& history) const override;
    kernel::Status Apply(std::vector<kernel::Shape>& solids) const override;
    std::unique_ptr<FeatureDefinition> Clone() const override;
    CComPtr<IDispatch> DefinitionObject(HostFeature& feature) const override;
    std::vector<kernel::Shape> ReferencedEntities() const override { return m_used; }

    const ShellArguments& Arguments() const { return m_arguments; }
    ShellArguments& MutableArguments() { return m_arguments; }
    const std::vector<EntityReference>& Removed() const { return m_removed; }

private:
    ShellArguments m_arguments;
    std::vector<EntityReference> m_removed;
    mutable std::vector<kernel::Shape> m_used;
};

}  // namespace hoststandin::detail
