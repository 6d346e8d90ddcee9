// ISketch: a sketch of a part: the frame it is drawn in, its segments and points, the plane
// or face it lies on, and the checks and repairs the add-in asks for before a feature is
// built on it. The sketch of a feature is the feature itself: it answers IFeature and IEntity.
// Coordinates here are sketch coordinates (metres): a model point p, taken as a row,
// becomes (p · M) · scale + translation, with M and the rest as GetTransform gives them.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct ISketch : IDispatch {
    KORVATH_DECLARE_IID(ISketch, IDispatch, "{83A33D51-27C5-11CE-BFD4-00400513BB57}");

    virtual HRESULT GetName(BSTR* name) = 0;
    /// 1 for a 3-D sketch (its coordinates are model coordinates), 0 for a sketch on a plane.
    virtual HRESULT Is3D(SHORT* spatial) = 0;
    /// Thirteen values: the rotation row by row (nine), the translation (three), the scale.
    virtual HRESULT GetTransform(double* values) = 0;

    /// VT_ARRAY | VT_DISPATCH of ISketchSegment, in the order they were drawn (empty when none).
    virtual HRESULT GetSegments(VARIANT* segments) = 0;
    virtual HRESULT GetSegmentCount(LONG* count) = 0;
    /// VT_ARRAY | VT_DISPATCH of ISketchPoint: the ends and centres of the segments, the points
    /// splines were drawn through and the single points, each place once.
    virtual HRESULT GetPoints(VARIANT* points) = 0;
    virtual HRESULT GetPointCount(LONG* count) = 0;
    /// What the sketch lies on: hostapi::kSelectReferencePlane and the plane's IFeature, or
    /// hostapi::kSelectFace and the face; S_FALSE with type 0 and null when it is gone.
    virtual HRESULT GetReferenceEntity(LONG* type, IDispatch** entity) = 0;

    /// Checks the sketch for a feature of a kind (hostapi::kSketchCheck...): the closed
    /// contours, the curve ends that meet nothing, and the status (hostapi::kSketchUsable, ...).
    virtual HRESULT CheckForFeature(LONG featureKind, LONG* closedContours, LONG* openEnds, LONG* status) = 0;
    /// Repair mode: while on, MergeNearbyPoints also lets contours close over gaps up to its distance.
    virtual HRESULT SetAutomaticRepair(VARIANT_BOOL on) = 0;
    /// Joins the sketch points closer than distance; merged receives how many points went.
    virtual HRESULT MergeNearbyPoints(double distance, LONG* merged) = 0;
    /// Fixes every point that is not fixed yet with one "sgFIXED" relation; fixed receives how
    /// many points it took.
    virtual HRESULT ConstrainAll(LONG* fixed) = 0;
    /// How far the relations and dimensions define the sketch, counting its degrees of freedom:
    /// hostapi::kSketchOverDefined when a dimension takes none that the fixed relations and the
    /// other dimensions leave,
    /// else hostapi::kSketchUnderDefined while one is left, else hostapi::kSketchFullyDefined.
    virtual HRESULT GetConstraintStatus(LONG* status) = 0;

    /// The sketch's lines, construction lines too with includeConstruction 1: their number, and
    /// twelve values each (VT_ARRAY | VT_R8): 1 for a construction line else 0, then its unit
    /// direction and length and a 0 (sketch coordinates), then its start and its end.
    virtual HRESULT GetLineCount(SHORT includeConstruction, LONG* count) = 0;
    virtual HRESULT GetLines(SHORT includeConstruction, VARIANT* lines) = 0;

    /// Dimensions the sketch automatically: the sizes of its entities, then the horizontal and
    /// vertical distances of its points from the sketch origin, each only while it takes a
    /// degree of freedom that is left. entities 1 (every entity), the schemes
    /// hostapi::kAutoDimension{Baseline,Chain,Ordinate}, the placements kAutoDimensionAbove or
    /// kAutoDimensionBelow; E_INVALIDARG for other values. added receives the number of dimensions.
    virtual HRESULT AutoDimension(LONG entities, LONG horizontalScheme, LONG horizontalPlacement,
                                  LONG verticalScheme, LONG verticalPlacement, LONG* added) = 0;
    /// The dimensions the sketch shows, and the value of one (metres; index from 0).
    virtual HRESULT GetDimensionCount(LONG* count) = 0;
    virtual HRESULT GetDimensionValue(LONG index, double* value) = 0;
};
