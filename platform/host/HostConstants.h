// Numbers the host's automation interface speaks in: document types, selection types,
// numbered commands, toggle preferences, event dispatch ids and the codes of geometry queries.
#pragma once

#include "platform/windows/WinTypes.h"

namespace hostapi {

/// Document types (IModelDoc::GetType).
inline constexpr LONG kDocumentNone = 0;
inline constexpr LONG kDocumentPart = 1;
inline constexpr LONG kDocumentAssembly = 2;
inline constexpr LONG kDocumentDrawing = 3;

/// Selection types (ISelectionMgr::GetSelectedObjectType, IEntity::GetSelectionType, pop-up menus).
inline constexpr LONG kSelectNothing = 0;
inline constexpr LONG kSelectEdge = 1;
inline constexpr LONG kSelectFace = 2;
inline constexpr LONG kSelectVertex = 3;
inline constexpr LONG kSelectReferencePlane = 4;
inline constexpr LONG kSelectReferenceAxis = 5;
inline constexpr LONG kSelectSketch = 9;
inline constexpr LONG kSelectSketchSegment = 10;
inline constexpr LONG kSelectSketchPoint = 11;
inline constexpr LONG kSelectBodyFeature = 22;
inline constexpr LONG kSelectReferenceSurface = 24;  ///< a surface feature ("RefSurface")
inline constexpr LONG kSelectSolidBody = 76;

/// Document integer settings (IModelDoc2::GetDocumentSetting): 1 while an add-in's dialog
/// takes the document's picks.
inline constexpr LONG kDocumentSettingAddinPicking = 1;

/// Sketch trim modes (IModelDoc::SketchTrim): back to the nearest crossings.
inline constexpr LONG kSketchTrimClosest = 0;

/// Numbered commands (IZanthec::RunCommand).
/// Shows the web help: the argument is a VT_ARRAY | VT_BSTR of six strings, the result VT_BOOL.
inline constexpr LONG kCommandShowWebHelp = 99995;
/// Whether a regression test runs: an empty (VT_NULL) argument, the result VT_BOOL.
inline constexpr LONG kCommandRegressionMode = 99996;

/// The value IModelDoc::ClearSelection takes to clear the whole selection.
inline constexpr LONG kClearWholeSelection = 1;

/// Dispatch ids of the part-document events (DPartDocEvents).
inline constexpr LONG kPartEventRegenerated = 1;  ///< the part was rebuilt
inline constexpr LONG kPartEventAboutToClose = 2;  ///< the host is about to close the document

/// Dispatch ids of the model-view events (DModelViewEvents).
inline constexpr LONG kViewEventRepaint = 1;       ///< one 32-bit integer
inline constexpr LONG kViewEventTransformed = 2;   ///< one VARIANT holding 13 doubles (VT_ARRAY | VT_R8)
inline constexpr LONG kViewEventDestroyed = 3;     ///< no arguments
inline constexpr LONG kViewEventRepainted = 4;     ///< no arguments

/// Dispatch ids of the mouse events (DMouseEvents).
inline constexpr LONG kMouseEventLeftButtonDown = 4;   ///< three 32-bit integers (x, y, flags)
inline constexpr LONG kMouseEventLeftButtonUp = 10;    ///< three 32-bit integers (x, y, flags)
inline constexpr LONG kMouseEventSelectionMoved = 12;  ///< two 32-bit integers, three doubles

/// Dispatch ids of the application events (DZanthecEvents).
inline constexpr LONG kApplicationEventActiveDocumentAttached = 1;  ///< one string: the document's title
/// A document was opened or made: the document (VT_DISPATCH) and its type (VT_I4).
inline constexpr LONG kApplicationEventDocumentNew = 2;
/// The host lets its add-ins go: no arguments; the application is not to be called afterwards.
inline constexpr LONG kApplicationEventDetach = 3;
inline constexpr LONG kApplicationEventRefreshMenus = 5;            ///< no arguments

/// Error codes of IZanthec::OpenDocument.
inline constexpr LONG kOpenErrorNone = 0;
inline constexpr LONG kOpenErrorFileNotFound = 1;
inline constexpr LONG kOpenErrorReadFailed = 2;
inline constexpr LONG kOpenErrorWrongType = 3;

/// Surface kinds (ISurface::GetKind).
inline constexpr LONG kSurfacePlane = 1;
inline constexpr LONG kSurfaceCylinder = 2;
inline constexpr LONG kSurfaceCone = 3;
inline constexpr LONG kSurfaceSphere = 4;
inline constexpr LONG kSurfaceTorus = 5;
inline constexpr LONG kSurfaceRevolution = 6;
inline constexpr LONG kSurfaceExtrusion = 7;
inline constexpr LONG kSurfaceFreeForm = 8;  ///< B-spline, Bezier, offset and any other surface

/// Curve kinds (ICurve::GetKind).
inline constexpr LONG kCurveLine = 1;
inline constexpr LONG kCurveCircle = 2;
inline constexpr LONG kCurveEllipse = 3;
inline constexpr LONG kCurveFreeForm = 4;

/// Convexity of an edge seen from the material (IEdge::GetConvexity, ICoEdge::GetConvexity).
inline constexpr LONG kEdgeConvex = 1;
inline constexpr LONG kEdgeConcave = 2;
inline constexpr LONG kEdgeSmooth = 3;

/// Where a point lies against a face or a body (IFace::ClassifyPoint, IBody::ClassifyPoint).
inline constexpr LONG kPointInside = 1;
inline constexpr LONG kPointOnBoundary = 2;
inline constexpr LONG kPointOutside = 3;

/// Codes of ray hits (IModelDoc::GetRayIntersectionsPoints).
inline constexpr LONG kRayEnters = 17;
inline constexpr LONG kRayLeaves = 33;

/// Boolean operations between bodies (IBody::Boolean).
inline constexpr LONG kBooleanUnite = 1;
inline constexpr LONG kBooleanSubtract = 2;
inline constexpr LONG kBooleanIntersect = 3;

/// Attribute parameter types (IAttributeDef::AddParameter).
inline constexpr LONG kParameterDouble = 0;
inline constexpr LONG kParameterText = 1;

/// End conditions of one direction of an extrusion (the fifteen-value block of the extrusion calls).
inline constexpr LONG kEndBlind = 0;            ///< by the depth
inline constexpr LONG kEndThroughAll = 1;       ///< through every solid of the part
inline constexpr LONG kEndUpToNext = 2;         ///< up to the next face the profile meets (a cut: where it leaves the material)
inline constexpr LONG kEndUpToVertex = 3;       ///< up to the plane through the selected vertex, parallel to the sketch
inline constexpr LONG kEndUpToSurface = 4;      ///< up to the selected reference plane or face (its surface extended)
inline constexpr LONG kEndOffsetFromSurface = 5;  ///< not offered: such an extrusion is refused
inline constexpr LONG kEndMidPlane = 6;         ///< the depth split evenly to both sides of the sketch

/// Where an extrusion starts (the start-condition argument of the feature-manager calls).
inline constexpr LONG kStartFromSketchPlane = 0;
inline constexpr LONG kStartFromSurface = 1;  ///< from the first selected face or reference plane
inline constexpr LONG kStartFromOffset = 3;   ///< from the sketch plane moved by the start offset
// Where the wall of a thin extrusion lies against its profile.
inline constexpr LONG kThinWallOutside = 0;       ///< thickness1 outside the regions
inline constexpr LONG kThinWallInside = 1;        ///< thickness1 inside them
inline constexpr LONG kThinWallMidPlane = 2;      ///< thickness1, half to each side
inline constexpr LONG kThinWallTwoSides = 3;      ///< thickness1 outside, thickness2 inside

/// What an extrusion's end runs up to or its start starts from (IExtrudeFeatureData::GetEndReference).
inline constexpr LONG kExtrudeReferenceNone = -1;
inline constexpr LONG kExtrudeReferenceVertex = 1;
inline constexpr LONG kExtrudeReferenceFace = 3;
inline constexpr LONG kExtrudeReferenceSurface = 4;  ///< a surface feature: not offered as a bound
inline constexpr LONG kExtrudeReferencePlane = 5;
/// The selection mark of the bodies of a feature scope.
inline constexpr LONG kMarkScopeBodies = 8;

/// How a swept profile turns along its path (the twist control of the sweep calls).
inline constexpr SHORT kSweepFollowPath = 0;
inline constexpr SHORT kSweepKeepNormalConstant = 1;

/// Kinds of bend allowance (ICustomBendAllowance::GetType).
inline constexpr LONG kBendAllowanceKFactor = 2;
/// Automatic reliefs at the ends of bends (ISheetMetalFeatureData::GetAutoReliefType).
inline constexpr LONG kReliefRectangular = 1;
inline constexpr LONG kReliefNone = 4;

/// Sketch segment types (ISketchSegment::GetType).
inline constexpr LONG kSegmentLine = 0;
inline constexpr LONG kSegmentArc = 1;      ///< arcs and full circles
inline constexpr LONG kSegmentEllipse = 2;  ///< ellipses and elliptic arcs
inline constexpr LONG kSegmentSpline = 3;
inline constexpr LONG kSegmentParabola = 4;

/// What a sketch is checked for (ISketch::CheckForFeature).
inline constexpr LONG kSketchCheckAny = 0;           ///< nothing in particular: always usable
inline constexpr LONG kSketchCheckExtrude = 3;       ///< the profile of an extrusion
inline constexpr LONG kSketchCheckCutExtrude = 11;   ///< the profile of a cut extrusion
inline constexpr LONG kSketchCheckRevolve = 13;      ///< a profile and a centre line

/// Statuses of the sketch check.
inline constexpr LONG kSketchUsable = 0;
inline constexpr LONG kSketchNoContour = 1;   ///< no closed contour at all
inline constexpr LONG kSketchFaulty = 2;      ///< open ends, branches or crossing contours (or, for a revolve, no centre line)

/// Constraint states of a sketch (ISketch::GetConstraintStatus).
inline constexpr LONG kSketchUnderDefined = 2;  ///< a degree of freedom is left
inline constexpr LONG kSketchFullyDefined = 3;
inline constexpr LONG kSketchOverDefined = 4;  ///< a dimension takes nothing the fixed relations and other dimensions leave

/// Dimension schemes and placements of ISketch::AutoDimension.
inline constexpr LONG kAutoDimensionBaseline = 1;
inline constexpr LONG kAutoDimensionChain = 2;
inline constexpr LONG kAutoDimensionOrdinate = 3;
inline constexpr LONG kAutoDimensionAbove = 1;   ///< horizontal dimensions above, vertical ones to the right
inline constexpr LONG kAutoDimensionBelow = -1;  ///< below, to the left

/// Feature errors (IFeature::GetErrorCode).
inline constexpr LONG kFeatureOk = 0;
inline constexpr LONG kFeatureRebuildFailed = 1;

// ---- the editable history ----------------------------------------------------------------

/// Suppression actions (IFeature::SetSuppression).
inline constexpr LONG kSuppress = 0;                    ///< the feature and every feature built on it
inline constexpr LONG kUnsuppress = 1;                  ///< the feature alone
inline constexpr LONG kUnsuppressWithChildren = 2;      ///< the feature and every feature built on it

/// Rollback positions (IFeatureManager::EditRollback).
inline constexpr LONG kRollBeforeFeature = 0;  ///< the named feature and everything after it rolled back
inline constexpr LONG kRollToEnd = 1;          ///< nothing rolled back; the name is not needed
inline constexpr LONG kRollToPrevious = 2;     ///< back to where the rollback stood before the last move
inline constexpr LONG kRollBeforeNamed = 3;    ///< as kRollBeforeFeature: the named feature and everything after it
inline constexpr LONG kRollAfterFeature = 4;   ///< everything after the named feature rolled back

/// Options of IModelDoc::DeleteSelection, added together. A deleted feature always takes its
/// sub-features with it.
inline constexpr LONG kDeleteAbsorbed = 1;  ///< also the sketch it is built on, when no other feature uses it
inline constexpr LONG kDeleteChildren = 2;  ///< also every feature built on it

// ---- reference geometry -------------------------------------------------------------------

/// Constraints of a reference plane on each of its references (IFeatureManager::InsertRefPlane,
/// IRefPlaneFeatureData::GetConstraint); kPlaneFlip is added to a distance or an angle to take
/// it the other way.
inline constexpr LONG kPlaneParallel = 1;       ///< parallel to a plane or planar face
inline constexpr LONG kPlanePerpendicular = 2;  ///< square to a line (an edge, an axis, a sketch line)
inline constexpr LONG kPlaneCoincident = 4;     ///< through a point, a line, a plane or a planar face
inline constexpr LONG kPlaneDistance = 8;       ///< parallel to a plane or planar face at the value's distance
inline constexpr LONG kPlaneAngle = 16;         ///< at the value's angle to a plane or planar face, through a line
inline constexpr LONG kPlaneFlip = 128;

/// Draft types (IDraftFeatureData::GetType).
inline constexpr LONG kDraftNeutralPlane = 0;
inline constexpr LONG kDraftPartingLine = 1;
inline constexpr LONG kDraftStepped = 3;  ///< a stepped parting-line draft: not offered

/// Visibility codes of reference geometry (IFeature::GetVisibility).
inline constexpr LONG kVisibilityHidden = 1;
inline constexpr LONG kVisibilityShown = 2;

/// In-place operations of IBody2::Operations: the body becomes itself united with, minus, or in
/// common with the other.
inline constexpr LONG kBodyOperationUnite = 15901;
inline constexpr LONG kBodyOperationSubtract = 15902;
inline constexpr LONG kBodyOperationIntersect = 15903;

// ---- revolves -----------------------------------------------------------------------------

/// Revolve types (the type argument of the revolve calls, IRevolveFeatureData::GetType).
inline constexpr LONG kRevolveOneDirection = 0;   ///< by the first angle
inline constexpr LONG kRevolveMidPlane = 1;       ///< the first angle split evenly to both sides of the sketch
inline constexpr LONG kRevolveTwoDirections = 2;  ///< the first angle one way, the second angle the other

// ---- fillets and chamfers ---------------------------------------------------------------

/// Fillet types (the type argument of IModelDoc2::FeatureFillet2).
inline constexpr LONG kFilletConstant = 0;   ///< one radius, or one per item
inline constexpr LONG kFilletVariable = 1;   ///< radii at the vertices of the edges
inline constexpr LONG kFilletFace = 2;       ///< between face sets: not offered
inline constexpr LONG kFilletFullRound = 3;  ///< not offered

/// Option bits of IModelDoc2::FeatureFillet2, added together.
inline constexpr LONG kFilletPropagate = 1;
inline constexpr LONG kFilletUniformRadius = 2;
inline constexpr LONG kFilletSmoothTransition = 4;
inline constexpr LONG kFilletHelpPoint = 8;    ///< not offered
inline constexpr LONG kFilletHoldLines = 16;   ///< not offered
inline constexpr LONG kFilletRoundCorners = 32;
inline constexpr LONG kFilletKeepFeatures = 128;
inline constexpr LONG kFilletCurvatureContinuous = 256;
inline constexpr LONG kFilletConstantWidth = 512;

/// Chamfer types (IFeatureManager::InsertFeatureChamfer, IChamferFeatureData::GetType).
inline constexpr LONG kChamferAngleDistance = 1;
inline constexpr LONG kChamferDistanceDistance = 2;
inline constexpr LONG kChamferVertex = 3;
/// Added to the type of the feature-manager call: both distances are the first.
inline constexpr LONG kChamferEqualDistance = 16;

/// Option bits of IFeatureManager::InsertFeatureChamfer, added together.
inline constexpr LONG kChamferFlip = 1;
inline constexpr LONG kChamferKeepFeatures = 2;
inline constexpr LONG kChamferPropagate = 4;

// ---- holes ---------------------------------------------------------------------------------

/// Generic hole types of the hole-wizard calls.
inline constexpr LONG kHoleCounterBore = 0;
inline constexpr LONG kHoleCounterSink = 1;
inline constexpr LONG kHolePlain = 2;
inline constexpr LONG kHolePipeTap = 3;
inline constexpr LONG kHoleTap = 4;
inline constexpr LONG kHoleLegacy = 5;  ///< the older kinds 0 to 9, named by value 2 of the call

/// End conditions of the hole-wizard calls.
inline constexpr LONG kHoleEndBlind = 0;       ///< by the depth, from the placement
inline constexpr LONG kHoleEndThroughAll = 1;  ///< out through every body behind the placement
inline constexpr LONG kHoleEndUpToNext = 2;    ///< out of the material it first runs through

// ---- thickens, surfaces and face deletion --------------------------------------------------

/// Sides of a thickening, seen along the surface's normals.
inline constexpr LONG kThickenSideOne = 0;    ///< along them
inline constexpr LONG kThickenSideTwo = 1;    ///< against them
inline constexpr LONG kThickenBothSides = 2;  ///< half the thickness each way

/// Options of IModelDocExtension::DeleteFace.
inline constexpr LONG kDeleteFaceOnly = 0;      ///< no healing: refused for a solid part
inline constexpr LONG kDeleteFaceAndPatch = 1;  ///< the neighbouring faces grown over the gap
inline constexpr LONG kDeleteFaceAndFill = 2;   ///< the same

}  // namespace hostapi
