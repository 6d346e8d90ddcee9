// AutoDimension and AutoRelation: finishing the profile sketches of the rebuilt features in
// the host's active document, by the user's automatic-dimension scheme and placements, with
// concentric relations between arcs round one centre, and fixed relations on points and then
// segments while a sketch is still under-defined.
#pragma once

#include "core/KorvaxFuncExport.h"

struct IModelDoc;
struct ISketch;
struct ISketchSegment;

class KORVAXFUNC_API AutoDimension {
public:
    AutoDimension();
    /// The scheme option (0, 1 or 2) of each direction and the placement options (1 above or
    /// right, anything else below or left), turned into the host's values.
    AutoDimension(int horizontalScheme, int verticalScheme, int horizontalPlacement, int verticalPlacement);
    virtual ~AutoDimension();

    /// Every profile sketch of the active document; 0 without an active document.
    int DimensionAllProfileSketches();
    /// The profile sketches under the selected features; 0 without an active document or its
    /// selection manager.
    int DimensionSelectedFeatureSketches();
    /// 0 when the sketch does not offer the host's entity interface.
    int DimensionSketch(IModelDoc* document, ISketch* sketch);

    int HorizontalScheme() const { return m_nHorizontalScheme; }
    int VerticalScheme() const { return m_nVerticalScheme; }
    int HorizontalPlacement() const { return m_nHorizontalPlacement; }
    int VerticalPlacement() const { return m_nVerticalPlacement; }

private:
    int m_nHorizontalScheme;
    int m_nVerticalScheme;
    int m_nHorizontalPlacement;
    int m_nVerticalPlacement;
    int m_nEntitiesToDimension;
};

class KORVAXFUNC_API AutoRelation {
public:
    AutoRelation() = default;
    virtual ~AutoRelation() = default;

    /// Concentric and (with the host's toggle 11 on) fixed relations on every profile sketch
    /// of the active document; 0 without an active document.
    int ApplyToProfileSketches();
};

KORVAXFUNC_API void FixSketchPointsWhileUnderDefined(ISketch* sketch, IModelDoc* document);
KORVAXFUNC_API void FixUnderDefinedSketch(ISketch* sketch, IModelDoc* document);
KORVAXFUNC_API void FixSketchPointsUntilDefined(ISketch* sketch, IModelDoc* document);
KORVAXFUNC_API void FixSketchSegmentsUntilDefined(ISketch* sketch, IModelDoc* document);
/// 1 when it put a concentric relation on arcs of the sketch.
KORVAXFUNC_API int AddConcentricRelations(ISketch* sketch, IModelDoc* document);
KORVAXFUNC_API int HasConcentricRelation(ISketchSegment* segment);
/// 1, or 0 when the sketch offers no feature interface or shows no dimension.
KORVAXFUNC_API int VisitSketchDisplayDimensions(ISketch* sketch, IModelDoc* document);
