// KVDocument: the working object of one recognition command on one host part document,
// and the recognition switches that the whole library reads as class-wide members.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CObject.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IModelDoc2.h"
#include "document/KVDocumentFeatureData.h"

class CMultiBodyMgr;
class ui_GraphicsView;
class CBaseFeature;
class CString;
class FRPosition;
class MOD_FACE;
struct IFace;
struct IFace2;
struct IFeature;

class KORVAXFUNC_API KVDocument : public CObject {
    DECLARE_DYNAMIC(KVDocument)
public:
    /// A document without a host document.
    KVDocument();
    /// The document of one host part: keeps the model document (with a reference of its own)
    /// as its original and its working document, and builds its managers.
    explicit KVDocument(IModelDoc* modelDoc);
    /// Releases the host documents and deletes the managers.
    ~KVDocument() override;

    /// The working host document (not counted): the part, or the fresh part made for the result.
    IModelDoc* GetModelDoc() const;
    /// The host document the document was built for (not counted).
    IModelDoc* GetOriginalModelDoc() const;
    /// IModelDoc2 of the working document, queried on first use; null when refused.
    IModelDoc2* GetModelDoc2();
    /// The fresh part document made for the result (not counted), or null.
    IModelDoc* GetFreshPartDocument() const;
    /// The host's answer whether the working document is open view-only (1); 0 when the
    /// host call fails.
    SHORT IsZQDocumentViewOnly();
    /// Prepares the part's body for recognition; 1 when the document is ready. The body
    /// preparation belongs to the document's recognition, which this document does not hold
    /// yet: it refuses, and nothing of the part changes.
    int InitBody();
    /// Runs the document's recognition; it ends at once, with the recognition over.
    int RecognizeFeatures();
    /// Empties the document's undo list.
    void ClearUndoList();
    /// The attribute counter, then adds 1 to it.
    int GetNextAttributeID();
    /// Moves the cancel dialog's progress bar; 1.
    int UpdateProgress(int position);
    /// Polls the cancel dialog; when cancel was pressed, the cancel flag and error code 1. The
    /// cancel flag.
    int IsAFRCancelRequested();
    /// Always 0.
    int IsAFRStopRequested();
    /// Destroys the graphics view when the document has one; 1.
    int DestroyGraphicsView();
    ui_GraphicsView* GetGraphicsView() const;
    CMultiBodyMgr* GetMultiBodyMgr() const;

    /// Document error code: 0 none, 1 cancelled, 1001 to 1010 creation and body failures.
    int m_nErrorCode = 0;
    /// 1 once the document made a fresh part document for the result.
    int m_bFreshPartCreated = 0;
    /// Keep the fresh part when the command ends; a recognition page clears it.
    int m_bRestoreOnClose = 1;
    /// The engine's count of items of the running stage.
    int m_nPotentialFeatureCount = 0;
    /// The user cancelled the current recognition.
    int m_bCancelled = 0;

    // Recognition switches (0 off, 1 on), one per process. Start-up overwrites the
    // settings-backed ones with the loaded settings; the option commands change them.
    static int m_bRecognizeAutomaticFeatures;
    static int m_bRecognizeInteractiveFeatures;
    static int m_bRecognizeBasicFeatures;
    static int m_bRecognizeHoles;
    static int m_bRecognizeChamFil;
    static int m_bRecoginzeRibFeatures;
    static int m_bRecognizeDrafts;
    static int m_bRecognizeRevolves;
    static int m_bRecognizeSheetMetal;
    static int m_bRecognizeSketchedBends;
    static int m_bRecognizeAutoHemBends;
    static int m_bRecognizeAutoEdgeBends;
    static int m_bRecognizeBaseFlange;
    static int m_bCombineFilletsAutomatic;
    static int m_bCombineChamfersAutomatic;
    static int m_bCombineHolesAutomatic;
    static int m_bAllowWizardHoleRecognition;
    static int m_bAddRemoveVolumes;
    static int m_bAllowFailedFeatureCreation;
    static int m_bPerformFeatCountCheck;
    static int m_bPerformFeatureIntrusionCheck;
    static int m_bPerformBodyCheck;
    static int m_bPerformBodyDiff;
    static int m_bProceedWithBodyDiff;
    static int m_bPerformMassPropertiesCheck;
    static int m_bCreateFreshPartDocument;
    static int m_bRestorePartOnError;
    static int m_bDumpStatistics;
    static int m_bVisibilityControl;
    static int m_bChange_ViewSettings;
    static int m_bDumpBodyBeforeEachStage;
    static int m_bAddConstraintsToSketch;
    static int m_bAutoConstrainAll;
    static int m_bMapCylindricalHolesAsSimpleHoles;
    static int m_bShowRecognizedFeatures;
    static int m_bClearUndoList;
    static int m_bIsToolBarActive;
    static int m_bPropertyPageActive;
    static int m_bKVTreeEnabled;
    static int m_bGenerateFeatInfo;
    /// Host part notifications are acted upon; cleared while the document changes the part.
    static bool m_bArePartNotificationsEnabled;
    /// Recognition runs for an API caller: no dialogs, no cancel dialog, quiet refusals.
    static int m_IsApiCall;
    /// Index of the chosen body of a multibody part; -1 while none is chosen.
    static int m_nAcitveBodyIndex;
    /// 2 when a hole creation failed during an edit-feature run.
    static int m_bEditFeatureFailedStatus;

private:
    CComPtr<IModelDoc> m_pOriginalModelDoc;
    CComPtr<IModelDoc> m_pModelDoc;
    CComPtr<IModelDoc2> m_pModelDoc2;
    int m_nNextAttributeID = 0;
    ui_GraphicsView* m_pGraphicsView = nullptr;
    CMultiBodyMgr* m_pMultiBodyMgr = nullptr;

public:
    // ---- recognised features: the feature list, the creation helpers the feature objects
    // call, and the managers they work through ------------------------------------------------

    /// The common feature list (KVFeature pointers in creation order), owned by the document.
    CObList& GetFeatureList();
    /// The feature object a creation pass is creating; null between creations.
    KVFeature* GetCurrentFeature() const;
    void SetCurrentFeature(KVFeature* feature);
    /// The part-level host interface of the working document; null for other documents.
    IPartDoc* GetPartDoc();
    /// The automatic recognition manager, which keeps the document's reference planes.
    CAutomaticRecogMgr* GetRefPlaneMgr();
    CInteractiveFeatureManager* GetInteractiveFeatureManager();
    /// Clears the selection of the working document; 1.
    int ClearSelection();
    /// Clears the selection of the host's active document.
    void ClearSelection2();
    /// Names the current feature object after the newest host feature: 1, or 0 without a
    /// current feature or a name.
    int SetCurrentFeatureName();
    /// The last feature of the history, skipping a flat pattern; the caller releases it.
    int GetLastFeature(IFeature*& feature);
    /// Name and type name of that feature; 0 when there is none or it gives no name.
    int GetLastFeatureName(CString& name, CString& typeName);
    /// Selects the face of the part body on which the point lies (flag 0: the last such face
    /// in face order, else the first) and gives it (referenced); 0 when none.
    int ChamFilPickFace(FRPosition& point, int first, IFace2*& face, int flag);
    /// 1 when a sketch can be drawn on the face (a planar face).
    int IsSketchMappable(MOD_FACE& face);
    /// A base feature around a new empty engine record; the caller owns it. 0 when an
    /// allocation fails, with feature null.
    int CreateBaseFeatureObject(CBaseFeature*& feature);

private:
    KVDocumentFeatureData m_FeatureData;

public:
    // ---- view and face picking of the host part (modeler/KVDocumentPicking.cpp) ---------------

    /// 0 without a host document; otherwise zooms the view to fit, but only while
    /// m_bChange_ViewSettings is set, and 1.
    int ViewZoomToFit();
    /// Selects the face of the part that lies at position: with the view saved and zoomed to
    /// fit, tries up to 24 x 24 orientations (15 degrees about the world y axis after each try,
    /// 15 about the world x axis after each 24) until the host picks a face through the point
    /// whose nearest point is the point itself; a wrong face is deselected. With flag 1 the
    /// selection is cleared before each try and a non-planar face is refused. The view is put
    /// back; the face found stays selected. 1 when one was found, else 0.
    int PickFace(FRPosition& position, int flag);
    /// Picks at point (the selection cleared before and after) and compares the picked face
    /// with face by the host's three-value face answer (each within 1e-4); false when nothing
    /// was picked or the host fails.
    bool PickedFaceMatches(const FRPosition& point, IFace* face);
    /// The same, but 2 when the picked face is not planar; 1 when it matches, else 0.
    int PickedPlanarFaceMatches(const FRPosition& point, IFace* face);
    /// The first of the face's middle point, the modeler's point on it and its other point on
    /// it at which picking selects this face; false when none does.
    bool FindPickablePointOnFace(IFace* face, FRPosition& point);
};
