// Boss and cut extrusions of a host document: the fifteen values of the extrusion calls, the
// bounds their end conditions run to, their feature scope, and the feature that sweeps the
// regions of its sketch and unites them with the part or cuts them from it (a cut flipped to
// its other side takes away what lies outside the regions).
#pragma once

#include "platform/host/HostFeatureTypes.h"
#include "platform/host/detail/FeatureData.h"
#include "platform/host/detail/PartModel.h"
#include "platform/host/detail/ThinWall.h"

#include <string>

namespace hoststandin::detail {

struct ExtrusionDirection {
    LONG endCondition = 0;
    double depth = 0.0;
    bool draft = false;
    bool draftOutward = false;
    double draftAngle = 0.0;
};

/// What an end condition up to a surface or a vertex runs to, or a start from a surface starts on.
struct ExtrusionBound {
    enum class Kind { None, Plane, Face, Vertex };
    Kind kind = Kind::None;
    kernel::Plane plane;
    kernel::Shape face;
    kernel::Point point;
    std::wstring description;  ///< the plane's name, "face", "vertex"
    CComPtr<HostFeature> feature;  ///< the reference plane of a plane bound, when there is one
};

/// The fifteen values every extrusion call takes (see IModelDoc::InsertBossExtrusion).
struct ExtrusionArguments {
    bool oneDirection = true;
    bool flipSide = false;
    bool reverse = false;
    ExtrusionDirection first;
    ExtrusionDirection second;
    /// Where the first direction starts (the calls with a start condition): from the sketch
    /// plane, from the surface of start, or from the sketch plane moved by startOffset along
    /// the extrusion (against it when flipStartOffset is set).
    LONG startCondition = 0;
    double startOffset = 0.0;
    bool flipStartOffset = false;
    ExtrusionBound start;
    /// The feature scope: with featureScope set and autoSelect cleared the extrusion acts on
    /// the bodies of scopeBodies alone (a face of each, found again after a rebuild); otherwise
    /// on every body of the part.
    bool featureScope = true;
    bool autoSelect = true;
    std::vector<EntityReference> scopeBodies;
    /// The wall of a thin extrusion.
    ThinWall thinWall;
};

ExtrusionArguments ReadExtrusionArguments(SHORT oneDirection, SHORT flipSide, SHORT reverseDirection,
                                          LONG endCondition1, LONG endCondition2, double depth1, double depth2,
                                          SHORT draft1, SHORT draft2, SHORT draftOutward1, SHORT draftOutward2,
                                          double draftAngle1, double draftAngle2);

/// Why the values cannot make an extrusion; empty when they can.
std::string RefusalOf(const ExtrusionArguments& arguments);

enum class ExtrusionKind { Base, Boss, Cut };

class ExtrusionDefinition : public FeatureDefinition {
public:
    ExtrusionDefinition(ExtrusionKind kind, CComPtr<HostFeature> sketch, ExtrusionArguments arguments,
                        ExtrusionBound firstBound, ExtrusionBound secondBound, bool merge);

    std::wstring TypeName() const override;
    std::wstring DefaultBaseName() const override;
    kernel::Status ApplyTracked(std::vector<kernel::Shape>& solids, kernel::ShapeHistory& history) const override;
    kernel::Status Apply(std::vector<kernel::Shape>& solids) const override;
    HostFeature* ProfileSketch() const override { return m_sketch; }
    kernel::Result<FeatureTool> PatternTool(const std::vector<kernel::Shape>& solids) const override;
    std::unique_ptr<FeatureDefinition> Clone() const override;
    CComPtr<IDispatch> DefinitionObject(HostFeature& feature) const override;
    std::vector<kernel::Shape> ReferencedEntities() const override;
    bool AddsMaterial() const override { return m_kind != ExtrusionKind::Cut; }

    ExtrusionKind Kind() const { return m_kind; }
    const ExtrusionArguments& Arguments() const { return m_arguments; }
    ExtrusionArguments& MutableArguments() { return m_arguments; }
    void SetMerge(bool merge) { m_merge = merge; }
    const ExtrusionBound& FirstBound() const { return m_firstBound; }
    const ExtrusionBound& SecondBound() const { return m_secondBound; }
    bool Merge() const { return m_merge; }

private:
    /// The solid the regions sweep out, both directions together (for a flipped cut, what the
    /// extent sweeps out beside them).
    kernel::Result<kernel::Shape> SweptSolid(const std::vector<kernel::Shape>& solids) const;
    /// Unites tool with solids or cuts it from them.
    kernel::Status Combine(const kernel::Shape& tool, std::vector<kernel::Shape>& solids,
                           kernel::ShapeHistory& history) const;
    /// The sweep of the regions as given.
    kernel::Result<kernel::Shape> SweepRegions(const std::vector<kernel::Shape>& regions,
                                               const std::vector<kernel::Shape>& solids) const;

    ExtrusionKind m_kind;
    CComPtr<HostFeature> m_sketch;
    ExtrusionArguments m_arguments;
    ExtrusionBound m_firstBound;
    ExtrusionBound m_secondBound;
    bool m_merge;
};

}  // namespace hoststandin::detail
