// Fillets and chamfers of a host document: what the fillet and chamfer calls select (edges,
// faces standing for their edges, a vertex) and give (radii per item or per vertex,
// distances and angles), and the features that round or bevel the part with them.
#pragma once

#include "platform/host/HostConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/detail/FeatureData.h"
#include "platform/host/detail/PartModel.h"

#include <array>
#include <string>
#include <vector>

namespace hoststandin::detail {

/// An edge or a face a fillet rounds, with its own radius.
struct FilletItem {
    EntityReference entity;
    double radius = 0.0;
    /// A variable fillet's radii between the ends of the edge, at even steps along it from its
    /// start to its end; none when the radius runs straight from one end to the other.
    std::vector<double> controlRadii;
};

/// The radius a variable fillet has at a vertex of its edges.
struct VertexRadius {
    EntityReference vertex;
    double radius = 0.0;
};

struct FilletArguments {
    LONG type = hostapi::kFilletConstant;  ///< kFilletConstant or kFilletVariable
    LONG options = 0;                      ///< hostapi::kFillet... bits
    LONG overflow = 0;
    double radius = 0.0;    ///< the default radius
    bool multiple = false;  ///< each item has its own radius
};

class FilletDefinition : public FeatureDefinition {
public:
    FilletDefinition(FilletArguments arguments, std::vector<FilletItem> items, std::vector<VertexRadius> vertexRadii);

    std::wstring TypeName() const override;
    std::wstring DefaultBaseName() const override;
    kernel::Status ApplyTracked(std::vector<kernel::Shape>& solids, kernel::ShapeHistory& history) const override;
    kernel::Status Apply(std::vector<kernel::Shape>& solids) const override;
    std::unique_ptr<FeatureDefinition> Clone() const override;
    CComPtr<IDispatch> DefinitionObject(HostFeature& feature) const override;
    std::vector<kernel::Shape> ReferencedEntities() const override { return m_used; }

    FilletArguments& Arguments() { return m_arguments; }
    std::vector<FilletItem>& Items() { return m_items; }
    std::vector<VertexRadius>& VertexRadii() { return m_vertexRadii; }
    const FilletArguments& Arguments() const { return m_arguments; }
    const std::vector<FilletItem>& Items() const { return m_items; }
    const std::vector<VertexRadius>& VertexRadii() const { return m_vertexRadii; }

private:
    FilletArguments m_arguments;
    std::vector<FilletItem> m_items;
    std::vector<VertexRadius> m_vertexRadii;
    /// The entities the last Apply found.
    mutable std::vector<kernel::Shape> m_used;
};

struct ChamferArguments {
    LONG type = hostapi::kChamferAngleDistance;
    bool equalDistance = false;
    bool flip = false;
    bool keep = false;
    bool propagate = false;
    double distance = 0.0;
    double angle = 0.0;
    double otherDistance = 0.0;
    std::array<double, 3> vertexDistances{};
};

class ChamferDefinition : public FeatureDefinition {
public:
    ChamferDefinition(ChamferArguments arguments, std::vector<EntityReference> edges, std::vector<EntityReference> faces,
                      std::vector<EntityReference> vertices);

    std::wstring TypeName() const override { return hostapi::kTypeChamfer; }
    kernel::Status ApplyTracked(std::vector<kernel::Shape>& solids, kernel::ShapeHistory& history) const override;
    kernel::Status Apply(std::vector<kernel::Shape>& solids) const override;
    std::unique_ptr<FeatureDefinition> Clone() const override;
    CComPtr<IDispatch> DefinitionObject(HostFeature& feature) const override;
    std::vector<kernel::Shape> ReferencedEntities() const override { return m_used; }

    ChamferArguments& Arguments() { return m_arguments; }
    const ChamferArguments& Arguments() const { return m_arguments; }
    const std::vector<EntityReference>& Edges() const { return m_edges; }
    const std::vector<EntityReference>& Faces() const { return m_faces; }
    const std::vector<EntityReference>& Vertices() const { return m_vertices; }

private:
    ChamferArguments m_arguments;
    std::vector<EntityReference> m_edges;
    std::vector<EntityReference> m_faces;
    std::vector<EntityReference> m_vertices;
    mutable std::vector<kernel::Shape> m_used;
};

/// The values of the feature manager's chamfer call (see IFeatureManager::InsertFeatureChamfer).
ChamferArguments ReadChamferArguments(LONG options, LONG type, double distance, double angle, double otherDistance,
                                      double vertexDistance1, double vertexDistance2, double vertexDistance3);

/// Why the values cannot make a fillet or chamfer; empty when they can.
std::string RefusalOf(const FilletArguments& arguments);
std::string RefusalOf(const ChamferArguments& arguments);

}  // namespace hoststandin::detail
