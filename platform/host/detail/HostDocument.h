// The host's document object: the COM face of a PartModel, with its model view. Its
// feature creation (planes, sketches, extrusions) lives in HostDocumentFeatures.cpp.
#pragma once

#include "platform/host/IModelDoc2.h"
#include "platform/host/ICustomBendAllowance.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/detail/BlendFeatures.h"
#include "platform/host/detail/BodyFeatures.h"
#include "platform/host/detail/DraftShellFeatures.h"
#include "platform/host/detail/Extrusion.h"
#include "platform/host/detail/CosmeticThreadFeature.h"
#include "platform/host/detail/HoleWizardFeature.h"
#include "platform/host/detail/HostObject.h"
#include "platform/host/detail/ModelView.h"
#include "platform/host/detail/PartModel.h"
#include "platform/host/detail/RevolveFeature.h"
#include "platform/host/detail/Sketch.h"

#include <array>

namespace hoststandin::detail {

struct RibValues;
struct SweepValues;

class HostDocument final : public HostEventObject<IModelDoc2, IPartDoc> {
public:
    HostDocument(std::shared_ptr<HostState> state, std::shared_ptr<PartModel> part);

    /// The document behind an interface the host handed out; null for any other object.
    static HostDocument* From(IUnknown* object);

    const std::shared_ptr<PartModel>& Part() const { return m_part; }
    HostModelView& View() const { return *m_view; }
    /// Fires "about to close" to the document's sinks, then retires the document.
    void Close();

    /// Only a part answers IPartDoc.
    HRESULT QueryInterface(REFIID iid, void** object) override;

    // IModelDoc
    HRESULT GetTitle(BSTR* title) override;
    HRESULT SetTitle(BSTR title, VARIANT_BOOL* renamed) override;
    HRESULT GetPathName(BSTR* path) override;
    HRESULT GetType(LONG* type) override;
    HRESULT IsViewOnly(SHORT* viewOnly) override;
    HRESULT GetFirstFeature(IFeature** feature) override;
    HRESULT GetFeatureCount(LONG* count) override;
    HRESULT GetFeatureByPosition(LONG position, IFeature** feature) override;
    HRESULT GetFeatureByName(BSTR name, IFeature** feature) override;
    HRESULT GetFeatureFromEnd(LONG position, IFeature** feature) override;
    HRESULT GetActiveSketch(ISketch** sketch) override;
    HRESULT GetSelectionManager(ISelectionMgr** selection) override;
    HRESULT ClearSelection(LONG mode) override;
    HRESULT SelectByID(BSTR name, BSTR type, double x, double y, double z, VARIANT_BOOL append, LONG mark,
                       VARIANT_BOOL* selected) override;
    HRESULT MultiSelect(VARIANT objects, VARIANT_BOOL append, LONG* count) override;
    HRESULT SelectByRay(double x, double y, double z, double directionX, double directionY, double directionZ,
                        double radius, LONG type, VARIANT_BOOL append, LONG mark, VARIANT_BOOL* selected) override;
    HRESULT DeselectByID(BSTR name, BSTR type, double x, double y, double z, VARIANT_BOOL* deselected) override;
    HRESULT HideSelection() override;
    HRESULT DeleteSelection(LONG options, VARIANT_BOOL* deleted) override;
    HRESULT ForceRebuild(LONG option, VARIANT_BOOL* succeeded) override;
    HRESULT GraphicsRedraw() override;
    HRESULT ViewZoomToFit() override;
    HRESULT GetActiveView(IModelView** view) override;
    HRESULT ViewWireframe() override;
    HRESULT ViewHiddenLinesGreyed() override;
    HRESULT ViewHiddenLinesRemoved() override;
    HRESULT ViewShaded() override;
    HRESULT GetToggle(LONG preference, SHORT* value) override;
    HRESULT SetToggle(LONG preference, SHORT value, VARIANT_BOOL* succeeded) override;
    /// A path ending in ".zqtprt" saves the host's own part file (PartFile.h), the whole
    /// history, which HostController::OpenPart opens again; saved is false, and nothing is
    /// written, for a part holding a feature the part file cannot hold. Any other path exports
    /// the solids as STEP.
    HRESULT SaveAs(BSTR path, VARIANT_BOOL* saved) override;
    HRESULT IntersectRays(VARIANT bodies, LONG bodyCount, const double* origins, const double* directions,
                          LONG rayCount, LONG mode, double radius, double offset, LONG* hitCount) override;
    HRESULT GetRayIntersectionsPoints(double* records) override;
    HRESULT GetPartBox(double* values) override;
    HRESULT CreatePlaneAtOffset(double distance, SHORT flip, IFeature** plane) override;
    HRESULT CreatePlaneThroughPoints(const double* first, const double* second, const double* third, SHORT option,
                                     IFeature** plane) override;
    HRESULT CreatePlaneParallelAtPoint(double x, double y, double z, IFeature** plane) override;
    HRESULT BlankRefGeom() override;
    HRESULT UnblankRefGeom() override;
    HRESULT InsertSketch() override;
    HRESULT EditSketch() override;
    HRESULT CreateSketchPoint(double x, double y, double z, ISketchPoint** point) override;
    HRESULT CreateSketchLine(double x1, double y1, double z1, double x2, double y2, double z2,
                             ISketchSegment** segment) override;
    HRESULT CreateSketchCentreLine(double x1, double y1, double z1, double x2, double y2, double z2) override;
    HRESULT CreateSketchArc(double centreX, double centreY, double centreZ, double startX, double startY, double startZ,
                            double endX, double endY, double endZ, SHORT direction, ISketchSegment** segment) override;
    HRESULT CreateSketchCircle(double centreX, double centreY, double centreZ, double x, double y, double z,
                               ISketchSegment** segment) override;
    HRESULT CreateSketchEllipse(double centreX, double centreY, double centreZ, double majorX, double majorY,
                                double majorZ, double minorX, double minorY, double minorZ,
                                ISketchSegment** segment) override;
    HRESULT CreateSketchEllipticArc(double centreX, double centreY, double centreZ, double majorX, double majorY,
                                    double majorZ, double minorX, double minorY, double minorZ, double startX,
                                    double startY, double startZ, double endX, double endY, double endZ,
                                    ISketchSegment** segment) override;
    HRESULT CreateSketchSpline(LONG count, const double* points, ISketchSegment** segment) override;
    HRESULT CreateSketchSplineFromParameters(const LONG* header, const double* knots, const double* controls,
                                             ISketchSegment** segment) override;
    HRESULT CreateSketchSplineFromParameterArrays(VARIANT header, VARIANT knots, VARIANT controls,
                                                  ISketchSegment** segment) override;
    HRESULT GetSketchEntityAt(double x, double y, double z, IDispatch** entity) override;
    HRESULT SketchTrim(LONG mode, LONG reserved, double x, double y, VARIANT_BOOL* trimmed) override;
    HRESULT AddRelation(BSTR relation, VARIANT_BOOL* added) override;
    HRESULT AddDimension(double x, double y, double z, VARIANT_BOOL* added) override;
    HRESULT InsertBossExtrusion(SHORT oneDirection, SHORT flipSide, SHORT reverseDirection, LONG endCondition1,
                                LONG endCondition2, double depth1, double depth2, SHORT draft1, SHORT draft2,
                                SHORT draftOutward1, SHORT draftOutward2, double draftAngle1, double draftAngle2,
                                SHORT option14, SHORT option15) override;
    HRESULT InsertCutExtrusion(SHORT oneDirection, SHORT flipSide, SHORT reverseDirection, LONG endCondition1,
                               LONG endCondition2, double depth1, double depth2, SHORT draft1, SHORT draft2,
                               SHORT draftOutward1, SHORT draftOutward2, double draftAngle1, double draftAngle2,
                               SHORT option14, SHORT option15, LONG option16) override;
    HRESULT GetFeatureManager(IFeatureManager** manager) override;
    // IModelDoc: fillets and chamfers (BlendFeatures.cpp)
    HRESULT FeatureFillet(double radius, SHORT propagate, SHORT uniformRadius, LONG option4, SHORT option5,
                          LONG option6, LONG count, const double* radii, SHORT option9, SHORT option10,
                          SHORT option11, LONG option12, const double* reserved, LONG* result) override;
    HRESULT InsertFeatureChamfer(double distance, double angle, SHORT flip) override;
    // IModelDoc: drafts and shells (DraftShellFeatures.cpp)
    HRESULT InsertDraft(double angle, SHORT reverse, SHORT option3, LONG propagation, SHORT option5) override;
    HRESULT InsertFeatureShell(double thickness, SHORT outward) override;
    HRESULT InsertOffsetSurface(double distance, SHORT flip) override;
    // IModelDoc: thickens (BodyFeatures.cpp)
    HRESULT FeatureBossThicken(double thickness, LONG side, LONG option, SHORT fill) override;
    HRESULT FeatureCutThicken(double thickness, LONG side, LONG option, SHORT fill) override;
    // more sketch entities (SketchEntityCalls.cpp)
    HRESULT Create3PointArc(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                            double z3, ISketchSegment** segment) override;
    HRESULT CreateSketchParabola(double focusX, double focusY, double focusZ, double apexX, double apexY, double apexZ,
                                 double startX, double startY, double startZ, double endX, double endY, double endZ,
                                 ISketchSegment** segment) override;
    HRESULT AddSketchSplinePoint(LONG remaining, double x, double y, double z, VARIANT_BOOL* added) override;
    // ribs, lofts, patterns and reference geometry (RibFeature.cpp, SweepLoftFeatures.cpp,
    // PatternFeatures.cpp, ReferenceGeometry.cpp)
    HRESULT InsertRib(SHORT twoSided, SHORT reverseThicknessSide, double thickness, LONG referenceEdge,
                      SHORT flipSide, SHORT drafted, SHORT draftOutward, double draftAngle) override;
    HRESULT InsertRib2(SHORT twoSided, SHORT reverseThicknessSide, double thickness, LONG referenceEdge,
                       SHORT flipSide, SHORT drafted, SHORT draftOutward, double draftAngle,
                       SHORT normalToSketch) override;
    HRESULT InsertLoft(SHORT closed, SHORT keepTangency, SHORT forceNonRational, double toleranceFactor,
                       SHORT startMatching, SHORT endMatching, SHORT thin, double thickness1, double thickness2,
                       SHORT thinType) override;
    HRESULT FeatureLinearPattern(LONG count1, double spacing1, LONG count2, double spacing2, VARIANT_BOOL reverse1,
                                 VARIANT_BOOL reverse2, BSTR dimension1, BSTR dimension2) override;
    HRESULT FeatureCircularPattern(LONG count, double spacing, VARIANT_BOOL reverse, BSTR dimension) override;
    HRESULT InsertAxis(VARIANT_BOOL* inserted) override;
    // sheet metal (SheetMetalFeatures.cpp)
    HRESULT InsertSheetMetalBaseFlange(double thickness, SHORT reverse, double radius, double depth1, double depth2,
                                       SHORT flipExtrude, LONG endCondition1, LONG endCondition2,
                                       LONG direction) override;
    HRESULT CreateEdgeFlangeSketch(double angle, SHORT reverse, ISketch** sketch) override;
    HRESULT InsertSheetMetalEdgeFlange(IDispatch* edge, ISketch* sketch, LONG options, double angle, double radius,
                                       LONG position, double offset, LONG reliefType, double reliefRatio,
                                       double reliefWidth, double reliefDepth, IFeature** feature) override;
    HRESULT InsertSheetMetalEdgeFlange(IDispatch* edge, ISketch* sketch, LONG options, double angle, double radius,
                                       LONG position, double offset, LONG reliefType, double reliefRatio,
                                       double reliefWidth, double reliefDepth, IDispatch* allowance,
                                       IFeature** feature) override;
    HRESULT InsertSheetMetalHem(LONG kind, LONG position, SHORT reverse, double length, double gap, double first,
                                double second, double miterGap) override;
    HRESULT InsertSheetMetalHem(LONG kind, LONG position, SHORT reverse, double length, double gap, double first,
                                double second, double miterGap, IDispatch* allowance, IFeature** feature) override;
    HRESULT InsertSketch2(VARIANT_BOOL rebuild) override;
    HRESULT Insert3DSketch() override;
    HRESULT Insert3DSketch2(SHORT rebuild) override;
    HRESULT DeleteSketchRelation(BSTR relation, LONG index, VARIANT_BOOL* deleted) override;
    HRESULT ShowNamedView(BSTR name, LONG view, VARIANT_BOOL* shown) override;
    // IModelDoc2
    HRESULT ClearUndoList() override;
    HRESULT EditRebuild(VARIANT_BOOL* succeeded) override;
    HRESULT EditDelete() override;
    HRESULT RemoveSectionView(VARIANT_BOOL* removed) override;
    HRESULT HoldDocument(LONG mode) override;
    HRESULT ReleaseDocument() override;
    HRESULT FeatureFillet2(LONG options, double radius, LONG type, LONG overflow, LONG count, const double* radii,
                           LONG reserved, const double* reservedValues, LONG controlPoints,
                           const double* controlRadii, LONG* status) override;
    HRESULT GetExtension(IModelDocExtension** extension) override;
    // editing a definition and undo records (HostDocumentEditing.cpp)
    HRESULT EditDefinition(VARIANT_BOOL* opened) override;
    HRESULT StartUndoRecord() override;
    HRESULT EndUndoRecord(BSTR name, VARIANT_BOOL* ended) override;
    // The feature-manager pane's tabs (FeatureManagerTab.cpp).
    HRESULT AddFeatureMgrView(void* bitmap, void* view, BSTR title, VARIANT_BOOL* added) override;
    HRESULT ActivateFeatureMgrView(void* view, VARIANT_BOOL* shown) override;
    // Holds and the document's integer settings (HostDocumentEditing.cpp).
    HRESULT GetDocumentSetting(LONG setting, LONG* value) override;
    HRESULT SetDocumentSetting(LONG setting, LONG value, VARIANT_BOOL* done) override;
    HRESULT Parameter(BSTR name, IDimension** dimension) override;
    // Scales (ScaleFeature.cpp).
    HRESULT InsertScale(double factorX, double factorY, double factorZ, SHORT uniform, SHORT aboutCentroid) override;
    // The linear pattern and the rebuild with options (HostDocumentRequests.cpp).
    HRESULT FeatureLinearPattern2(LONG count1, double spacing1, SHORT reverse1, LONG count2, double spacing2,
                                  SHORT reverse2, SHORT geometryPattern, SHORT varySketch) override;
    HRESULT ForceRebuild2(SHORT changedOnly, SHORT keepSelection, SHORT redraw, VARIANT_BOOL* succeeded) override;
    // Thin extrusions and revolves with their feature (ThinExtrusion.cpp).
    HRESULT InsertBossExtrusionThin(SHORT oneDirection, SHORT flipSide, SHORT reverseDirection, LONG endCondition1,
                                    LONG endCondition2, double depth1, double depth2, SHORT draft1, SHORT draft2,
                                    SHORT draftOutward1, SHORT draftOutward2, double draftAngle1, double draftAngle2,
                                    SHORT option14, SHORT option15, double thickness1, double thickness2,
                                    double capStart, LONG type, LONG option, SHORT capEnds, double capEnd) override;
    HRESULT InsertCutExtrusionThin(SHORT oneDirection, SHORT flipSide, SHORT reverseDirection, LONG endCondition1,
                                   LONG endCondition2, double depth1, double depth2, SHORT draft1, SHORT draft2,
                                   SHORT draftOutward1, SHORT draftOutward2, double draftAngle1, double draftAngle2,
                                   SHORT option14, SHORT option15, double thickness1, double thickness2,
                                   double capStart, LONG type, LONG option, SHORT capEnds, double capEnd) override;
    HRESULT InsertRevolve(double angle, SHORT reverse, double secondAngle, LONG type, LONG merge,
                          IFeature** feature) override;
    HRESULT InsertRevolveCut(double angle, SHORT reverse, double secondAngle, LONG type, LONG merge,
                             IFeature** feature) override;
    HRESULT DeActivateFeatureMgrView(void* view, VARIANT_BOOL* hidden) override;
    HRESULT DeleteFeatureMgrView(void* view) override;

    // IPartDoc
    HRESULT GetBody(IBody2** body) override;
    HRESULT GetBodyCount(LONG* count) override;
    HRESULT GetBodies(VARIANT* bodies) override;
    HRESULT CreateFeatureFromBody(IBody2* body, IFeature** feature) override;
    HRESULT CreateReferencePlane(double x, double y, double z, double normalX, double normalY, double normalZ,
                                 IFeature** plane) override;
    HRESULT CreateBaseExtrusion(SHORT oneDirection, SHORT flipSide, SHORT reverseDirection, LONG endCondition1,
                                LONG endCondition2, double depth1, double depth2, SHORT draft1, SHORT draft2,
                                SHORT draftOutward1, SHORT draftOutward2, double draftAngle1, double draftAngle2,
                                SHORT option14, SHORT option15) override;
    HRESULT GetMaterialPropertyValues(double* values) override;
    HRESULT SetMaterialPropertyValues(const double* values) override;
    HRESULT SetFaceMap(LONG count, VARIANT originalFaces, VARIANT faces, IPartDoc* original,
                       VARIANT_BOOL* applied) override;
    HRESULT UpdateFinalBaseBody() override;
    HRESULT InsertConvertToSheetMetal(double radius, IDispatch* fixedFace, double kFactor, double gap, SHORT reliefs,
                                      double reliefRatio, SHORT keepBody, SHORT* converted) override;
    // IPartDoc: history order (FeatureReorder.cpp)
    HRESULT ReorderFeature(BSTR feature, BSTR after, VARIANT_BOOL* moved) override;
    // IPartDoc: revolves (RevolveFeature.cpp)
    HRESULT FeatureRevolve(double angle, SHORT reverse, double secondAngle, LONG type) override;
    HRESULT FeatureRevolveCut(double angle, SHORT reverse, double secondAngle, LONG type) override;
    // IPartDoc: bodies as features (BodyFeatures.cpp)
    HRESULT CreateFeatureFromBody2(IBody2* body, SHORT asSurface, IFeature** feature) override;
    // IPartDoc: the modeler (ModelerGeometry.cpp)
    HRESULT GetModeler(IModeler** modeler) override;
    // IPartDoc: thin revolves (ThinExtrusion.cpp)
    HRESULT FeatureRevolveThin(double angle, SHORT reverse, double secondAngle, LONG type, double thickness1,
                               double thickness2, LONG thinType) override;
    HRESULT FeatureRevolveThinCut(double angle, SHORT reverse, double secondAngle, LONG type, double thickness1,
                                  double thickness2, LONG thinType) override;

    /// Selects the entity of the kind ("FACE", "EDGE", "VERTEX") picked at point.
    bool PickAt(const std::wstring& type, const kernel::Point& point, bool append, LONG mark);
    /// The sketch point (or segment) of the part within the pick tolerance of point, the
    /// nearest; null when none is.
    CComPtr<IDispatch> FindSketchItem(bool point, const kernel::Point& at, LONG& selectionType) const;
    /// What SelectByID selects for that name (a feature) or, with no name, that kind at the
    /// point; null when nothing is there.
    CComPtr<IDispatch> Find(const std::wstring& name, const std::wstring& type, const kernel::Point& point,
                            LONG& selectionType, kernel::Point& where);
    /// An extrusion of the kind from the sketch being edited or the selected sketch; S_FALSE
    /// (and the reason in the part's lastFailure) when it cannot be made.
    HRESULT CreateExtrusion(ExtrusionKind kind, const ExtrusionArguments& arguments, bool merge, IFeature** feature);
    /// The sketch a new feature is built on: the sketch being edited (closed now) or else the
    /// selected sketch; null when there is neither.
    CComPtr<HostFeature> TakeProfileSketch();

    // ---- fillets and chamfers (BlendFeatures.cpp) ----
    /// A fillet of the selected edges and faces (radii: one per item, or per vertex of the
    /// edges for a variable fillet, with controlPoints radii of each edge in controlRadii);
    /// S_FALSE (and why in lastFailure) when it cannot be made. result receives 1 when it was
    /// made.
    HRESULT CreateFillet(const FilletArguments& arguments, LONG count, const double* radii, LONG controlPoints,
                         const double* controlRadii, LONG* result, IFeature** feature);
    /// A chamfer of the selected edges and faces, or of the selected vertex.
    HRESULT CreateChamfer(const ChamferArguments& arguments, IFeature** feature);

    // ---- thickens (BodyFeatures.cpp) ----
    /// A thicken or thickened cut of the selected surface feature.
    HRESULT CreateThicken(bool cut, const ThickenArguments& arguments, IFeature** feature);

    // ---- drafts and shells (DraftShellFeatures.cpp) ----
    /// A draft about the selected neutral face (mark 1) of the selected faces (mark 2).
    HRESULT CreateDraft(const DraftArguments& arguments, IFeature** feature);
    /// A parting-line draft of the selected edges, pulled along the normal of the selected face.
    HRESULT CreatePartingLineDraft(const DraftArguments& arguments, IFeature** feature);

    // ---- move faces and offset surfaces (FaceMoveFeatures.cpp) ----
    HRESULT CreateMoveFace(LONG moveType, bool reverse, double angle, double distance, const double* translation,
                           const double* rotation, IFeature** feature);

    // ---- holes (HoleWizardFeature.cpp) ----
    /// A hole-wizard feature placed on the selected planar face or reference plane; S_FALSE
    /// (and why in lastFailure) when it cannot be made.
    HRESULT CreateHoleWizard(const HoleArguments& arguments, IFeature** feature,
                             const SimpleHoleValues* simple = nullptr);
    HRESULT CreateSimpleHole(const SimpleHoleValues& values, IFeature** feature);
    /// A hole-wizard hole at every single point of a 3-D sketch of the history.
    HRESULT PlaceOnSpatialSketch(const HoleArguments& arguments, HostFeature* sketch, IFeature** feature);
    HRESULT CreateCosmeticThread(const CosmeticThreadValues& values, IFeature** feature);

    // ---- revolves (RevolveFeature.cpp) ----
    /// A revolve of the kind from the sketch being edited or the selected sketch, about the
    /// selected sketch line or linear edge or else the sketch's centre line; S_FALSE (and the
    /// reason in the part's lastFailure) when it cannot be made.
    HRESULT CreateRevolve(RevolveKind kind, const RevolveArguments& arguments, IFeature** feature);

    // The feature kinds of RibFeature.cpp, SweepLoftFeatures.cpp and PatternFeatures.cpp that
    // the feature manager makes too; each answers S_FALSE (and the reason in the part's
    // lastFailure) when it cannot make its feature.
    HRESULT CreateRib(const RibValues& values);
    HRESULT CreateSweep(const SweepValues& values, SHORT thin, IFeature** feature);
    HRESULT CreateLinearPattern(LONG count1, double spacing1, LONG count2, double spacing2, bool reverse1,
                                bool reverse2, IFeature** feature);
    HRESULT CreateCircularPattern(LONG count, double spacing, bool reverse, IFeature** feature);
    HRESULT CreateMirror(bool geometryPattern, IFeature** feature);
    HRESULT CreateSketchPattern(bool useCentroid, bool geometryPattern, IFeature** feature);
    HRESULT CreateSketchedBend(double angle, SHORT useDefaultRadius, double radius, SHORT direction, SHORT position,
                               IDispatch* allowance, IFeature** feature);
    /// A miter flange keeping the values given by name.
    HRESULT CreateMiterFlange(const std::vector<std::pair<std::string, double>>& values, IDispatch* allowance,
                              IFeature** feature);
    CComPtr<ICustomBendAllowance> MakeBendAllowance() const;
    /// A reference plane on the selected references by the constraints (ReferenceGeometry.cpp).
    HRESULT CreatePlaneOnReferences(const std::array<LONG, 3>& constraints, const std::array<double, 3>& values,
                                    IFeature** plane);

    /// The sketch a feature is built on: the one being edited, which is closed, or else the
    /// first selected; null when there is none.
    CComPtr<HostFeature> SketchToBuildOn();
    /// The selected objects of a selection mark, in the order they were selected.
    std::vector<SelectedObject> SelectedWithMark(LONG mark) const;

private:
    HRESULT Live() const { return m_part->closed ? E_FAIL : S_OK; }
    /// Adds a reference plane and makes it the whole selection.
    HRESULT AddPlane(const kernel::Point& origin, const kernel::Vector& xDirection, const kernel::Vector& normal,
                     IFeature** plane);
    /// The first selected reference plane or planar face as a frame; false when none is.
    bool SelectedPlane(SketchFrame& frame, CComPtr<HostFeature>& planeFeature, kernel::Shape& face) const;
    /// The sketch being edited; null when none is.
    SketchDefinition* EditedSketch() const;
    HRESULT AddSegment(SegmentKind kind, kernel::SketchCurve curve, SHORT direction,
                       std::vector<kernel::Point> splinePoints, bool construction, ISketchSegment** segment);
    /// Closes the sketch being edited; the features built on it are rebuilt when it was edited again.
    void CloseSketch();
    /// Opens a 3-D sketch, or closes the sketch being edited.
    HRESULT Toggle3DSketch();
    /// Shows or hides the selected reference planes and axes.
    HRESULT ShowReferenceGeometry(bool shown);
    /// Opens a sketch on the selected plane or face, or closes the sketch being edited.
    HRESULT ToggleSketch();

    std::shared_ptr<PartModel> m_part;
    CComPtr<HostModelView> m_view;
    /// The points of a spline given point by point, in model coordinates, and how many were
    /// still to come after the last one.
    std::vector<kernel::Point> m_splinePoints;
    LONG m_splinePointsToCome = 0;
    const HostFeature* m_splineSketch = nullptr;
    /// The hits of the last IntersectRays, nine values each.
    std::vector<double> m_rayRecords;
};

}  // namespace hoststandin::detail
