// The host's document object: the COM face of a PartModel, with its model view. Its
// feature creation (planes, sketches, extrusions) lives in HostDocumentFeatures.cpp.
#pragma once

#include "platform/host/IModelDoc2.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/detail/Extrusion.h"
#include "platform/host/detail/HostObject.h"
#include "platform/host/detail/ModelView.h"
#include "platform/host/detail/PartModel.h"
#include "platform/host/detail/Sketch.h"

namespace hoststandin::detail {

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
    HRESULT SaveAs(BSTR path, VARIANT_BOOL* saved) override;
    HRESULT IntersectRays(VARIANT bodies, LONG bodyCount, const double* origins, const double* directions,
                          LONG rayCount, LONG mode, double radius, double offset, LONG* hitCount) override;
    HRESULT CreatePlaneAtOffset(double distance, SHORT flip, IFeature** plane) override;
    HRESULT CreatePlaneThroughPoints(const double* first, const double* second, const double* third, SHORT option,
                                     IFeature** plane) override;
    HRESULT CreatePlaneParallelAtPoint(double x, double y, double z, IFeature** plane) override;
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
    // IModelDoc2
    HRESULT ClearUndoList() override;
    HRESULT EditRebuild(VARIANT_BOOL* succeeded) override;
    HRESULT EditDelete() override;
    HRESULT RemoveSectionView(VARIANT_BOOL* removed) override;
    // editing a definition and undo records (HostDocumentEditing.cpp)
    HRESULT EditDefinition(VARIANT_BOOL* opened) override;
    HRESULT StartUndoRecord() override;
    HRESULT EndUndoRecord(BSTR name, VARIANT_BOOL* ended) override;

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

    /// Selects the entity of the kind ("FACE", "EDGE", "VERTEX") picked at point.
    bool PickAt(const std::wstring& type, const kernel::Point& point, bool append, LONG mark);
    /// What SelectByID selects for that name (a feature) or, with no name, that kind at the
    /// point; null when nothing is there.
    CComPtr<IDispatch> Find(const std::wstring& name, const std::wstring& type, const kernel::Point& point,
                            LONG& selectionType, kernel::Point& where);
    /// An extrusion of the kind from the sketch being edited or the selected sketch; S_FALSE
    /// (and the reason in the part's lastFailure) when it cannot be made.
    HRESULT CreateExtrusion(ExtrusionKind kind, const ExtrusionArguments& arguments, bool merge, IFeature** feature);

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

    std::shared_ptr<PartModel> m_part;
    CComPtr<HostModelView> m_view;
};

}  // namespace hoststandin::detail
