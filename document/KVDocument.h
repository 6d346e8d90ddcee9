// KVDocument: the working object of one recognition command on one host part document: its
// host interfaces, the bodies recognition works on, the recognised-feature lists, the stage
// machine, the per-document managers; and the recognition switches that the whole library
// reads as class-wide members.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "document/KVDocumentServicesData.h"
#include "geometry/FRPosition.h"
#include "geometry/FRTransf.h"
#include "platform/classlib/CArray.h"
#include "platform/classlib/CObList.h"
#include "platform/classlib/CObject.h"
#include "platform/classlib/CString.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IPartDoc.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"

#include <string>

class CAutomaticRecogMgr;
class MOD_FACE;
struct IEdge;
class CBaseFeature;
class CChamFilManager;
class CDraftsManager;
class CFilletManager;
class CGenFeatMgr;
class CGenHolesManager;
class CHolesManager;
class CIAFeat;
class CInteractiveFeatureManager;
class CInteractiveRecogMgr;
class CLocalFeatureRecogMgr;
class CLoftManager;
class CMassPropManager;
class CMultiBodyMgr;
class CPatternMgr;
class CPFTreeMgr;
class CRevolvesMgr;
class CRibsManager;
class CStep2;
class CSweepManager;
class CUdfRecogMgr;
class CViewStateSaver;
class CZqApiUndoHandler;
class FEAT_SET;
class KVDocumentSettings;
class KVFeature;
class KVRestoreAfterBDiffDlg;
class KVSelectionManager;
class MOD_FACE;
class ui_GraphicsView;
struct IFace;
struct IFace2;
// ---- used by the document services block
class CDisplayManager;
class CFeatHighLighter;
class CFeature;
class CIfrFeature;
class CProgressIndicatorInKV;
class FRUnitVector;
class FRVector;
class KVFaceColorMgr;
class KVPartColorMgr;
class MOD_EDGE;
struct IBody;
struct IEdge;
struct IEntity;

/// The stage code of the document's stage machine. Any other value ends a run of the machine.
enum KvStage_e : int {
    KvStageStart = 0,
    KvStageRecognizeInModeller = 1,
    KvStageMapFeatures = 3,
    KvStageDisplayFeatures = 4,
    KvStageInteractive = 5,
    KvStageRecognizeEditedFeature = 6,
    KvStageWait = 7,
    KvStageTerminate = 8,
    KvStageBodyDiff = 9,
    KvStageShowPFTree = 10,
    KvStageLocalRecognition = 11,
    KvStagePropertyManagerUI = 13,
};

/// The document error code (KVDocument::m_nErrorCode), one value at a time.
enum KVDocumentError : int {
    KVErrorNone = 0,
    KVErrorCancelled = 1,
    KVErrorSketchFaceNotSelectable = 1001,
    KVErrorSketchEntitySetUp = 1002,
    KVErrorSketchEntityRefused = 1003,
    KVErrorFeatureNotCreated = 1004,
    KVErrorSubtractionFailed = 1005,
    KVErrorUnionFailed = 1006,
    KVErrorException = 1009,
    KVErrorBodyCheckFailed = 1010,
    KVErrorVolumeType = 9999,
};

/// Sheet-metal state of the part, written by the sheet-metal detection.
struct KVSheetMetalInfo {
    int m_bIsSheetMetal = 0;
    int m_nBendCount = 0;
    /// A value of the host sheet-metal feature's definition.
    double m_dValue = 0.0;
    /// A point on the fixed face.
    FRPosition m_FixedFacePoint;
    int m_bDataExtracted = 0;
    unsigned char m_bFlag = 0;
};

/// 1 while the map stage creates the features, else 0; the application's host event handler
/// reads it.
KORVAXFUNC_API extern int g_bFeatureCreationRunning;
/// The stage order of recognition in the modeller: 1 selects the developers' order (ribs,
/// bends, basic features, chamfers and fillets), any other value the standard order.
KORVAXFUNC_API extern int g_nDebugStageOrder;

/// The log names of the recognised features, the common list's first (its generic entries
/// named as the fillet or chamfer they are), joined by ","; "None" when none has a name.
KORVAXFUNC_API CString BuildRecognizedFeatureList(CObList& baseFeatures, CObList& commonFeatures);
/// The number of features the mapping record reports: the entries of the common list that are
/// not pass separators, and 1 more for a base feature.
KORVAXFUNC_API int CountCreatedFeatures(CObList& commonFeatures, int baseCount);
/// The feature type codes the base-feature recognition tries, in order, by the switches; their
/// number.
KORVAXFUNC_API int BaseFeatureTypeCodes(int (&codes)[3]);

class KORVAXFUNC_API KVDocument : public CObject {
    DECLARE_DYNAMIC(KVDocument)
public:
    // ==== the document object: construction, accessors, small operations (KVDocument.cpp) ====

    /// A document without a host document; only its parallel feature tree manager is built.
    KVDocument();
    /// The document of one host part: keeps the model document (with a reference of its own)
    /// as its original and its working document, and builds the per-document managers.
    explicit KVDocument(IModelDoc* modelDoc);
    /// Removes the system's attributes from the body, deletes the dialogs and managers, frees
    /// the feature lists and the undo list, and releases every host interface it holds.
    ~KVDocument() override;

    /// The working host document (not counted): the part, or the fresh part made for the result.
    IModelDoc* GetModelDoc() const;
    /// The host document the document was built for (not counted).
    IModelDoc* GetOriginalModelDoc() const;
    /// IModelDoc2 of the working document, queried on first use; null without a working
    /// document or when the query fails.
    IModelDoc2* GetModelDoc2();
    /// The fresh part document made for the result (not counted), or null.
    IModelDoc* GetFreshPartDocument() const;
    /// The part-level interface of the working document (queried when body initialisation has
    /// not set it); null for other documents.
    IPartDoc* GetPartDoc();

    CHolesManager* GetHolesManager() const { return m_pHolesManager; }
    CDraftsManager* GetDraftsManager() const { return m_pDraftsManager; }
    CRevolvesMgr* GetRevolvesManager() const { return m_pRevolvesMgr; }
    CMultiBodyMgr* GetMultiBodyMgr() const { return m_pMultiBodyMgr; }
    CGenFeatMgr* GetGenFeatMgr() const { return m_pGenFeatMgr; }
    CUdfRecogMgr* GetUdfRecogMgr() const { return m_pUdfRecogMgr; }
    KVSelectionManager* GetSelectionManager() const { return m_pSelectionManager; }
    ui_GraphicsView* GetGraphicsView() const { return m_pGraphicsView; }
    CStep2* GetStep2() const { return m_pResultDialog; }
    CSweepManager* GetSweepManager() const { return m_pSweepManager; }
    CLoftManager* GetLoftManager() const { return m_pLoftManager; }
    CLocalFeatureRecogMgr* GetLocalRecogMgr() const { return m_pLocalRecogMgr; }
    CInteractiveRecogMgr* GetInteractiveRecogMgr() const { return m_pInteractiveRecogMgr; }
    /// The automatic recognition manager, which also keeps the document's reference planes.
    CAutomaticRecogMgr* GetRefPlaneMgr();
    // The family managers that the automatic recognition manager owns (null while a family
    // is not part of this library).
    CRibsManager* GetRibsManager();
    CChamFilManager* GetChamFilManager();
    CGenHolesManager* GetGenHolesManager();
    CPatternMgr* GetPatternManager();
    /// The interactive feature manager held by the interactive recognition manager.
    CInteractiveFeatureManager* GetInteractiveFeatureManager();
    /// The interactive dialog held by the interactive recognition manager, or null.
    CIAFeat* GetIAFeatDlg();
    /// The parallel feature tree manager through the reference; 1.
    int GetParallelFeatureTreeMgr(CPFTreeMgr*& manager);

    /// The common feature list (m_CommonFeatureList).
    CObList& GetFeatureList() { return m_CommonFeatureList; }
    /// The feature object being created in the host; null between creations.
    KVFeature* GetCurrentFeature() const { return m_pCurrentFeature; }
    /// 1.
    int SetCurrentFeature(KVFeature* feature);
    int GetCflFilletFlag() const { return m_bCflFilletCreation; }
    int GetOpenContourFlag() const { return m_bOpenContour; }
    /// 1.
    int SetAfrUpdateFailure(int failure);
    int GetAfrUpdateFailure() const { return m_bAfrUpdateFailure; }
    /// 1.
    int EnablePartNotifications();
    int DisablePartNotifications();
    /// The attribute counter, then adds 1 to it.
    int GetNextAttributeID();
    /// The host's answer whether the working document is open view-only (1); 0 when the
    /// host call fails.
    SHORT IsZQDocumentViewOnly();
    /// Does nothing; 1.
    int PostRecognizeFeatures();
    /// The body of the working document's part; 0 when the part or its body is missing.
    int GetActivePartBody(MOD_BODY& body);
    /// Hands the part's material values to the face colour manager; 0 without the manager
    /// or the part.
    int InitFaceColorManager();
    /// Names the current feature object after the newest host feature (and, in an
    /// edit-feature run, remembers it as the edited feature's name): 1, or 0 without a
    /// current feature or a last host feature.
    int SetCurrentFeatureName();
    /// The last feature of the history, skipping a flat pattern; the caller releases it.
    int GetLastFeature(IFeature*& feature);
    /// Name and type name of that feature; 0 when there is none or it gives no name.
    int GetLastFeatureName(CString& name, CString& typeName);
    /// Clears the selection of the working document; 1.
    int ClearSelection();
    /// Clears the selection of the host's active document.
    void ClearSelection2();
    /// Selects the face of the part body on which the point lies, without the view: with
    /// largest 0 the last such face in body order, else the one of largest area (the first of
    /// equal ones); the face (referenced) is given out. The host's answer to the select; 0 when
    /// no face holds the point.
    int ChamFilPickFace(FRPosition& point, int unused, IFace2*& face, int largest);
    /// 1 when a sketch can be drawn on the face (a planar face).
    int IsSketchMappable(MOD_FACE& face);
    /// A base feature around a new empty engine record; the caller owns it. 0 when an
    /// allocation fails, with feature null.
    int CreateBaseFeatureObject(CBaseFeature*& feature);
    /// Destroys the graphics view when the document has one; 1.
    int DestroyGraphicsView();

    // ==== the stage machine (KVDocumentStages.cpp) ==============================================

    /// Runs stage handlers until one leaves the stage code at 7 (wait); 2, 12 and codes above
    /// 13 store 7. 1.
    int ProcessNextStage();
    /// Entry of recognition after body initialisation: stops (recognition over) while the
    /// host's "Fully Constrained Sketch" setting is on; otherwise takes the mass properties
    /// when asked and runs the stage machine. 0.
    int RecognizeFeatures();
    /// Entry of the recognition of an edited feature: as RecognizeFeatures, with features
    /// re-created in the same part. 0.
    int EditFeature();
    int ProcessStartStage();
    int ProcessMapFeaturesStage();
    int ProcessDisplayFeaturesStage();
    int PostProcessDisplayFeaturesStage();
    int ProcessInteractiveFeaturesStage();
    int ProcessRecogEditStage();
    int ProcessTerminateStage();
    int ProcessBodyDiffStage();
    int ProcessShowPFTreeStage(KvStage_e stageAfterTree);
    int ProcessPropertyManagerUIStage();
    /// Reopens the definition of the edited feature (with dimensions and relations added); 1.
    int PopUpEditDefinition();

    // Cancel and progress of the automatic stages.
    /// Opens the cancel dialog (none for an API call) and polls it once; 1.
    int StartAFRCancel();
    /// Polls the cancel dialog; when cancel was pressed, the cancel flag and error code 1. The
    /// cancel flag.
    int IsAFRCancelRequested();
    /// Always 0.
    int IsAFRStopRequested();
    /// Closes the cancel dialog unless it was cancelled; 1.
    int EndAFRCancel();
    /// Moves the cancel dialog's progress bar while it is shown; 1.
    int UpdateProgress(int position);

    // ==== body initialisation and part restore (KVDocumentBody.cpp) ===========================

    /// Chooses the imported body to recognise and sets up the original, saved, working and
    /// initial working bodies: 1 when the document is ready, 0 when refused or failed.
    int InitBody();
    /// Brings the part back after a run (copied features pasted again, base body restored,
    /// or the fresh part document discarded) while m_bRestorePartOnError is 1; 1.
    int RestorePartStatus();
    /// Deletes the host feature tree before creation, keeping the system planes in the
    /// reference-plane list; the result of the second deletion (1 when skipped).
    int DeleteFeatureTree();
    /// Leaves the sketch the host opened on a fresh part and deletes its tree, when the host
    /// opens one; 1.
    int ProcessNewPartDocument();
    /// Copies document settings from the original to the working (fresh) document; 0 at the
    /// first failure or without either document.
    int TransferSettingsAcrossZQDocument();
    /// Copies a real-valued user preference of the original document to the working one; the
    /// host's answer of the set call.
    int TransferUserPrefDouble(int preference);
    /// 1 when the graphics view exists afterwards.
    int CreateGraphicsView();
    /// The sheet-metal check of feature editing: 1 when the sheet-metal definition after the
    /// edited feature is gone or was handled.
    int isSheetMetalDeleted(IFeature*& feature, IModelDoc2*& document, int& flag);

    // ==== recognition in the modeller (KVDocumentRecognition.cpp) =============================

    /// Stage 1: one recognition pass over the working body; the stage result (1 or 0).
    int RecognizeFeaturesInModeller();
    /// The working body as one base feature into m_BaseFeatureList; the recogniser's result,
    /// 0 for an empty working body.
    int RecognizeBaseFeatureInModeller();
    /// Does nothing; 1.
    int AdvCleanupPhase(FEAT_SET* set);
    /// The all-at-once recognition command (KVDocumentRecognizeAll.cpp): after its checks, the
    /// generic hole chains, then the basic features and the base feature; the result summary
    /// modally, and on OK the features created in the host; the part's mass properties
    /// compared before and after. 0 when a check refuses the run, else 1.
    int RecognizeAll();
    /// The name of an engine interaction type (0 to 8), "PROCESSING_ERROR" for other values.
    static const char* AFRTestGetInteractionType(int type);
    /// The sheet-metal conversion of the part: 5 converted, 0 converted with a sharp bend, 2
    /// failure, 3 body changed; the number of bends into bendCount. clearAfterTest 1 deletes
    /// the conversion again.
    int IsSheetMetalPart(int clearAfterTest, int& bendCount);
    /// Makes the face marked as the sheet's fixed one the host's only selection; the selection
    /// stays as it was when no face carries the mark.
    void SynchronizeSheetMetalFixedFace();
    /// Deletes every host "SheetMetal" feature (selected by name as "BODYFEATURE"); 1.
    int ClearSheetMetalFeatures();

    // ==== creation in the modeller (KVDocumentCreation.cpp) ===================================

    /// Creates the recognised features in the host, pass by pass, restoring every host setting
    /// it switched, and writes the two performance records; 1 on success, 0 on failure.
    int CreateFeaturesInModeller();
    /// Creates the base feature; the last creation result.
    int CreateBaseFeatureInModeller();
    /// Clean-up after creation (terminate stage); 1.
    int CleanupFeaturesInModeller();
    /// Deletes every feature object of m_BaseFeatureList and empties it; 1.
    int CleanupBaseFeatureInModeller();
    /// The fillet manager's chamfer and fillet objects and their host attributes; 1.
    int CleanupChamfilFeaturesInModeller();
    /// Do nothing; 1.
    int CleanupIFRFeaturesInModeller();
    int CleanupBasicFeaturesInModeller();
    /// Releases the pass maps of the passes from firstPass (0-based) on and clears the current
    /// pass maps; 1.
    int ClearDependencyLists(int firstPass);
    /// Automatic dimensions and relations on the created sketches, as the options ask.
    void setDimensionsAndRelations();
    /// The automatic manager's basic-feature variant for sheet-metal parts; its result.
    int RecognizeAndSuppressCutExtrudesForSheetMetal();
    /// Walks the common feature list for the developer listing; writes nothing. 1.
    int DumpCommonFeatureListInfo();

    // ==== edge predicates, dimensions and feature dumps (KVDocumentEdgePredicates.cpp) =========

    /// A member test of an edge against a direction.
    using EdgeVectorPredicate = bool (KVDocument::*)(MOD_EDGE&, FRUnitVector&);
    /// Appends the part body's edges that pass the test with the direction; their number. 0 (the
    /// list unchanged) without a part body, for a body without edges, or when the walk fails.
    int GetAllParallelEdgesToUnitVector(EdgeVectorPredicate predicate, FRUnitVector& direction, MODENT_LIST& edges);
    /// True for a straight edge along the direction, either way.
    bool IsEdgeParallelToUnitVector(MOD_EDGE& edge, FRUnitVector& direction);
    /// True for a straight edge whose line lies at the distance from the position (within 1e-6).
    bool IsEdgeAtGivenDistance(MOD_EDGE& edge, double& distance, FRPosition& position);
    /// A dimension of the active sketch's entities at the first and second model positions
    /// (both selected, appending), placed at the third; 1.
    int CreateLinearDimension(FRPosition& first, FRPosition& second, FRPosition& placement, CString& name);
    /// Does nothing; 0.
    int CreateAngularDimension(FRPosition& vertex, FRPosition& first, FRPosition& second, FRPosition& placement,
                               CString& name);
    /// The developer print of an engine feature set of a pass: writes nothing; 0.
    int AFRTestPrintFeatureInfo(int pass, void* featureSet, int featureCount);

    // ==== developer test methods (diagnostics/KVDocumentTests.cpp) ===========================
    // Run on the active part, mostly inside the application's document bracket; 1 when done,
    // 0 when what they need is missing, unless said otherwise.

    /// Does nothing; 0.
    int Create3DCircle(FRPosition point, double radius);
    /// A copy of the body given back the solids of the set's first count features (a depression
    /// united, a protrusion subtracted); the copy is not kept. 0 for another volume type or a
    /// union or subtraction that fails; features the set cannot type are passed over.
    int add_feature_solids_to_original_body(MOD_BODY body, FEAT_SET* set, int count);
    int CreateBoxBody();
    /// The selected edges into a new array the caller frees (delete[]); 0 when any selected
    /// object is not an edge.
    int GetEdgesFromSelectionManager(IEdge**& edges, long& count);
    /// Does nothing; 1.
    int GenerateFilletFeaturesCatalog(CObList& list, IEdge** edges, long count);
    int ShowVertexChamfils();
    int ShowChamfils();
    int HighlightFilletChains();
    int ShowFilletChains();
    int HighlightAdjoiningFaces(MOD_FACE face);
    int RecognizeChamfersFillets();
    /// Writes the view orientations to "orientnew.dat" in the diagnostic folder.
    int DumpOrientationData();
    int CreatePlanes();
    int DisplayFeatName();
    /// Selects nothing; 0.
    int SelectFeatureByNameUIF();
    int CreateRevolvedBaseBody();
    int DisplayBodyExtents();
    /// A simple hole and a hole-wizard hole on the face at point (picked first).
    int CreateModifiedSimpleHole(int a, double depth, FRPosition& point, double b);
    int CreateHWSimpleHole(int a, double depth, FRPosition& point, double b);

    // ==== statistics file (KVDocumentStatistics.cpp) ===========================================

    /// Writes the statistics file while m_bDumpStatistics is 1, replacing the earlier one only
    /// once the new one is complete: 1 when the switch is off or the file was written, 0 when
    /// it cannot be written (an earlier file then stays as it was).
    int DumpStatistics();
    /// Where the statistics file goes: "korvax.sta" in the folder of the diagnostic files,
    /// "<temp>korvax"; empty when that folder cannot be had.
    static std::wstring GetStatisticsFilePath();

    // ==== the document's state, in declaration order ==========================================
    // (The display manager, the colour managers, the highlighter, the progress dialog, the undo
    // list and the saved auto-save value live in the services block below.)

    /// 1 when the hole stage must run a second time (set by hole creation).
    int m_bRepeatHoleRecognition = 0;
    /// Chamfers and fillets are created by the fillet manager's pass.
    int m_bCflFilletCreation = 1;
    /// Profile sketches are drawn as open contours.
    int m_bOpenContour = 1;
    KVSheetMetalInfo m_SheetMetal;
    /// 1 when the part converted to sheet metal before the flange stages.
    int m_bSheetMetalPartConfirmed = 0;
    /// 1 once the part was converted to sheet metal or a base flange was created in it: the
    /// later sheet-metal creations need no conversion.
    int m_bSheetMetalConverted = 0;
    /// The document's own interactive feature list; owned.
    CInteractiveFeatureManager* m_pDocFeatureManager = nullptr;
    /// The feature object being created in the host; not owned.
    KVFeature* m_pCurrentFeature = nullptr;
    /// The host part document the command started on.
    CComPtr<IModelDoc> m_pOriginalModelDoc;
    /// Its part interface (body initialisation).
    CComPtr<IPartDoc> m_pOriginalPartDoc;
    /// The host document features are created in: the original part or the fresh part.
    CComPtr<IModelDoc> m_pModelDoc;
    CComPtr<IModelDoc2> m_pModelDoc2;
    /// Part interface of the working document.
    CComPtr<IPartDoc> m_pPartDoc;
    /// The imported body chosen for recognition.
    MOD_BODY m_OriginalBody;
    /// The body between recognition stages.
    MOD_BODY m_IntermediateBody;
    /// Name of the host feature being edited.
    CString m_strEditedFeatureName;
    /// First element of the part's body list, and its body.
    CComPtr<IBody2> m_pFirstBodyItem;
    MOD_BODY m_FirstBody;
    int m_nNextAttributeID = 0;
    /// Model positions enter the active sketch multiplied by this transform.
    FRTransf m_SketchTransform;
    int m_bAfrUpdateFailure = 0;
    /// The body the recognition stages consume: the display manager's processing copy of the
    /// original body.
    MOD_BODY m_WorkingBody;
    /// Copy of the original body taken at initialisation, to restore the part.
    MOD_BODY m_SavedOriginalBody;
    /// Copy of the working body taken at initialisation.
    MOD_BODY m_InitialWorkingBody;
    /// KVDocumentError.
    int m_nErrorCode = 0;
    /// The message that the last failed interactive recognition prepared, and the string id
    /// of the last message loaded for it.
    CString m_strRecognitionMessage;
    int m_nRecognitionMessageId = 0;
    /// 1 once the document made a fresh part document for the result.
    int m_bFreshPartCreated = 0;
    /// 1 once a page has run the whole-body recognition again: the stage then journals no
    /// recognition of its own, and a cancelled pass takes the body back from the undo list.
    int m_bRepeatRun = 0;
    /// The number of host features that make or change material ahead of the base feature the
    /// run recognises or edits (body initialisation counts them); a base flange cannot come first then.
    long m_nFeaturesBeforeEdited = 0;
    /// Features recognised from the whole working body; owned.
    CObList m_BaseFeatureList{10};
    /// Recognition is driven from the host property-manager page.
    int m_bPropertyPageMode = 0;
    /// View object for interactive picking; owned.
    ui_GraphicsView* m_pGraphicsView = nullptr;
    /// The display stage's result dialog; owned.
    CStep2* m_pResultDialog = nullptr;
    /// The dialog after the body-difference check; owned.
    KVRestoreAfterBDiffDlg* m_pRestoreDialog = nullptr;
    /// Current stage of the stage machine.
    KvStage_e m_nStage = KvStageStart;
    /// View state saved by the start stage; owned.
    CViewStateSaver* m_pViewStateSaver = nullptr;
    /// View display-state word: 2, 4, 8 or 16 for the display mode, plus bits 1 and 32.
    SHORT m_nViewDisplayState = 0;
    /// Mass properties before and after; owned.
    CMassPropManager* m_pMassPropManager = nullptr;
    /// Host document toggles saved while creation runs; owned while it exists.
    KVDocumentSettings* m_pDocumentSettings = nullptr;
    /// How the interactive dialog or page ended: -1 open, 3 OK, 2 cancelled or closed.
    int m_nInteractiveEndCode = 0;
    /// Host feature (imported body node) of the chosen body.
    CComPtr<IFeature> m_pImportedFeature;
    /// The part's body with the copied features rolled back, held for body initialisation.
    CComPtr<IBody2> m_pRolledBackBody;
    /// Every recognised feature object in creation order, pass separators (stage tag 3)
    /// between recognition passes; owned.
    CObList m_CommonFeatureList{10};
    /// Potential number of features, as the engine's notification reports it.
    int m_nPotentialFeatureCount = 0;
    /// 1 when base-feature creation walked a non-empty base feature list.
    int m_bBaseFeatureCreated = 0;
    /// Counters of the older basic path's feature marking.
    int m_nMarkedCountA = 0;
    int m_nMarkedCountB = 0;
    int m_bInteractivePrepared = 0;
    // The per-document managers; owned.
    CInteractiveRecogMgr* m_pInteractiveRecogMgr = nullptr;
    CAutomaticRecogMgr* m_pAutomaticRecogMgr = nullptr;
    CLocalFeatureRecogMgr* m_pLocalRecogMgr = nullptr;
    CUdfRecogMgr* m_pUdfRecogMgr = nullptr;
    CHolesManager* m_pHolesManager = nullptr;
    CSweepManager* m_pSweepManager = nullptr;
    CLoftManager* m_pLoftManager = nullptr;
    CRevolvesMgr* m_pRevolvesMgr = nullptr;
    CMultiBodyMgr* m_pMultiBodyMgr = nullptr;
    CDraftsManager* m_pDraftsManager = nullptr;
    CGenFeatMgr* m_pGenFeatMgr = nullptr;
    /// The last recognition already stored its undo state.
    int m_bUndoStateTaken = 0;
    /// Local recognition is running.
    int m_bLocalRecognition = 0;
    /// Where the interactive creation pass starts in the common feature list.
    POSITION m_pSavedListPosition = nullptr;
    /// Number of solid bodies of the part.
    int m_nBodyCount = 0;
    /// The bodies of a multibody part, m_nBodyCount of them, each with one reference that the
    /// document releases; the array is the document's.
    IBody2** m_ppBodies = nullptr;
    /// Faces carried into the edit-feature run.
    MODENT_LIST m_EditFaces;
    /// Body used by the preparation for interactive recognition.
    MOD_BODY m_PickBody;
    /// The cancel dialog was answered with cancel during the current recognition.
    int m_bCancelled = 0;
    /// Keep the fresh part when the command ends; a recognition page clears it.
    int m_bRestoreOnClose = 1;
    KVSelectionManager* m_pSelectionManager = nullptr;
    /// Stage to run when the parallel-feature-tree stage ends (3 or 5).
    KvStage_e m_nStageAfterTree = KvStageMapFeatures;
    /// The interactive dialog's apply path stored its own undo state.
    int m_bSkipInteractiveUndo = 0;
    /// The same for the property-manager stage.
    int m_bSkipPageUndo = 0;
    CPFTreeMgr* m_pPFTreeMgr = nullptr;
    /// The common feature list holds a delete-faces entry (type 15).
    int m_bHasDeleteFacesFeature = 0;
    /// Text and string id of the last interactive recognition failure.
    CString m_strLastRecognitionError;
    int m_nLastRecognitionErrorId = 0;
    /// 1 while the automatic draft stage makes interactive draft requests.
    int m_bAutoDraftRun = 0;
    /// Host undo handler of an edit-feature run.
    CZqApiUndoHandler* m_pEditUndoHandler = nullptr;
    /// Results of the sweep end-face neighbour tests.
    int m_bSweepEndFacesChecked = 0;
    int m_bSweepFirstEndFaceAdjacency = 1;
    int m_bSweepSecondEndFaceAdjacency = 1;

    // ==== class-wide switches (0 off, 1 on), one per process ==================================
    // Start-up overwrites the settings-backed ones with the loaded settings; the option
    // commands and the API change them.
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
    /// A failed host feature does not stop creation; no failure message.
    static int m_bAllowFailedFeatureCreation;
    /// The host feature count is compared after each creation.
    static int m_bPerformFeatCountCheck;
    static int m_bPerformFeatureIntrusionCheck;
    static int m_bPerformBodyCheck;
    static int m_bPerformBodyDiff;
    static int m_bProceedWithBodyDiff;
    static int m_bPerformMassPropertiesCheck;
    /// Features are created in a new part document instead of the imported one.
    static int m_bCreateFreshPartDocument;
    /// The part is restored after a run.
    static int m_bRestorePartOnError;
    static int m_bDumpStatistics;
    /// Host graphics updates are switched off during creation.
    static int m_bVisibilityControl;
    /// 1 would save and restore the whole view with a view saver.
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
    /// The once-per-run preparation of creation was done.
    static int once_done;

private:
    /// True when the base-feature shortcut may recognise a converted sheet-metal part.
    bool IsConvertibleSheetMetalPart();
    /// The automatic stages of one pass in their order (KVDocumentRecognition.cpp): 0 when a
    /// stage stopped the pass, with result its answer.
    int RunAutomaticStages(int& result, bool& chamFilStageRan);
    /// The guarded part of creation (KVDocumentCreation.cpp): preparation, base feature, the
    /// pass cycles and the two performance records.
    int CreateFeaturesGuarded(int baseCount, int createdCount, bool& autoSaveSaved);
    /// One cycle of the creation passes from the saved list position; 0 when a pass failed.
    int RunCreationCycle(CAutomaticRecogMgr* automatic);
    /// Releases the body array's references and frees it.
    void ReleaseBodyArray();
    /// Deletes every manager the document built (those of the services block aside).
    void DeleteManagers();
    /// Deletes the process-wide view saver of the start stage when it belongs to this document.
    void DeleteProcessViewStateSaver();
    // What the stages ask of the interactive recognition manager and of verification
    // (KVDocumentStages.cpp).
    /// Opens interactive recognition (the dialog or the page); 1 done, 0 failed.
    int StartInteractiveRecognition();
    /// Recognises the edited feature (its region, or as an ordinary interactive request).
    int RecognizeEditedFeature(bool editedRegion);
    /// Shows the recognition property-manager page; 1 shown, 0 failed.
    int ShowPropertyManagerPage();
    /// Compares the original and the working part bodies and colours the differences; 1 done.
    int CompareBodiesWithOriginal();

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
    /// Keeps the point when picking there selects the face, else moves it to the face's first
    /// pickable point; false when the face has none.
    bool GetPickablePointOnFace(MOD_FACE face, FRPosition& point);

public:
    // ==== document services: face map, host document services, feature-tree deletion, names,
    // the imported body, attributes and display, picking and selection queries, progress,
    // cancel and undo, feature-list editing and run settings, display and colours. Defined in
    // document/KVDocument<Area>.cpp; their state lives in m_Services (the display manager,
    // the colour managers, the highlighter, the progress dialog and the undo list), which the
    // document builds and destroys with itself. =================================================

    // ---- face map (KVDocumentFaceMap.cpp) --------------------------------------------------------

    /// Hands the host the pairs of matching faces of the rebuilt and the imported bodies; 1
    /// when done or nothing to do, 0 when a body list is missing.
    int SetFaceMap();

    // ---- host document services (KVDocumentHostServices.cpp) ------------------------------------

    /// The host setting "Fully Constrained Sketch" (section "General"); message 25112 when it
    /// is 1. 0 when it cannot be read.
    int CheckFullyConstrainedSketchStatus();
    /// The host's edit-delete of the selection; 1 when the host did it.
    int EditDelete();
    /// The host's trim of the sketch being edited, the four values handed on unchanged (the
    /// trim mode, a reserved value and the point in sketch coordinates); 1 when it trimmed.
    int SketchTrim(long mode, long reserved, double x, double y);
    /// Rebuild requests in the journal blocks "ForceRebuild" and "EditRebuild"; 1.
    int ForceRebuild();
    int EditRebuild();
    /// An extrusion of the active sketch by depth with the fixed argument block; 1.
    int CreateBaseExtrusion(double depth);
    /// The fresh part document that receives the rebuilt features, made once: 1, or 0 (the
    /// working document unchanged) when the host makes none.
    int CreateFreshPartDoc();
    /// Prepares the part for interactive recognition: a copy of the working body becomes the
    /// part's base body and the body to pick on; 1.
    int PreparePartForIFR();
    /// The volume of the part's body; 0 without part or body.
    int GetMainBodyVolume(double& volume);
    /// The number of faces of the part's body; 0 (count untouched) without part or body.
    int GetMainBodyNoFaces(int& count);
    /// Shows the edge's start and end points in a message box; 1.
    int DisplayEdgeData(MOD_EDGE& edge);
    /// Does nothing; 1.
    int DisplayFaceData(MOD_FACE& face);
    /// Counts the body's edges by their convexity at the middle; 1.
    int GetNumberOfConcaveConvexEdgesInBody(MOD_BODY& body, int& concave, int& convex);
    /// 1 when the part has a body.
    int DoesBaseFeatureExist();
    /// Offers to switch a host section view off: 0 none, 1 the user refused, 2 switched off,
    /// 3 the host could not.
    int removeSectionView();
    /// Switches a host section view off without asking.
    void removeSectionView2();

    // ---- host feature-tree deletion (KVDocumentFeatureTree.cpp) ---------------------------------

    /// Deletes every feature after the origin sketch, selected by name; 1.
    int DeleteCompleteFeatureTree();
    /// Deletes the feature before the tree's final one (from the fifth on) with its
    /// sub-features; 0 when the tree has fewer than five features.
    int DeleteLastFeature();
    /// Deletes the tree from the feature on; 1.
    int DeleteFeatureTreeFromFeature(IFeature* feature);
    /// Deletes every feature after the origin sketch through one multi-selection (in an
    /// edit-feature run only the imported base feature); 1 when nothing had to go or the
    /// deletion worked, 0 when the selection or the deletion failed.
    int DeleteCompleteFeatureTree2();
    /// The same for every feature after the origin sketch except keep.
    int DeleteCompleteFeatureTreeExceptThis(IFeature* const& keep);
    /// Deletes, by name, every feature after the origin sketch not named as keep; 0.
    int DeleteFeaturesExceptThis(IFeature* keep);

    // ---- feature and edge names (KVDocumentNames.cpp) -------------------------------------------

    /// The product attribute name of the edge (empty when it carries none); 1.
    int GetEdgeName(CString& name, IEdge* edge);
    /// The live edge whose attribute feature bears the name; 0 with a null edge otherwise.
    int GetEdgeByName(CString& name, MOD_EDGE& edge);
    /// The part's feature of that name (referenced); 0 with null when there is none.
    int GetFeatureByName(CString& name, IFeature*& feature);
    /// Gives the first five features of the working document (and their sub-features) the
    /// names of the imported part's, then an edit-rebuild; 1.
    int TransferInitialFeatureNames();

    // ---- imported body, suppressed and unsupported features (KVDocumentImportedBody.cpp) -------

    /// 1 when some feature is an "Imported" or "BaseBody".
    int DoesImportedNodeExist();
    /// 1 when the tree holds an imported node followed by at most one final other feature.
    int DoesOnlyImportedNodeExist();
    /// 0 none, 1 a body feature is suppressed, 2 one is rolled back; 0 for a null document.
    int DoesSuppressedOrRolledBackBodyFeaturesExists(IModelDoc* document);
    /// The host's imported base feature made from the body; 1 when it was made (and in an
    /// edit-feature run, where nothing is made).
    int CreateImportedBaseFeature(IBody* body);
    /// The features after the origin sketch that cannot be re-created, as
    /// UnsupportedFeatureEntry objects (the list is emptied first); their number.
    int GetUnsupportedFeaturesList(CObList& list);
    /// Deletes every entry and empties the list.
    void DeleteUnSupportedFeatures(CObList& list);
    /// Has the copy add-in copy the features that follow the imported base feature, and gives
    /// the part's body with them rolled back (single-body part; held by the document) in body.
    /// The features that cannot be re-created are shown first (the user may stop). 1 when the
    /// features were copied, 0 otherwise.
    int CopyExistingFeatsNGetFeatSuppressedBody(IFeature* baseFeature, IBody*& body);
    /// The thickness and fixed face of the part's first host "SheetMetal" feature into the
    /// document's sheet-metal record, the fixed face marked and a point on it kept. 1 when the
    /// part's model interface was there (with or without such a feature; without one nothing
    /// changes), 0 when it was not.
    int ExtractSheetmetalData();
    /// Creates the document's interactive features in the host; the manager's answer, 0
    /// without the manager.
    int CreateInteractiveFeatures();

    // ---- attributes and display of features on a body (KVDocumentDisplay.cpp) ------------------

    /// Attaches a product attribute to each selected edge that has none; the name attached
    /// last (empty when none was needed).
    CString AttachFilletAttribOnGetSelectedEdge();
    /// Deletes the chamfer and fillet attribute features; 1.
    int DeleteChamFilFeatureAttributes();
    /// Shows the recognised features: the imported feature takes the processing body when a
    /// pass made features to show, and the faces no longer in the reference body (the working
    /// body, or the given one) are coloured. 0 when showing is off or the part has no body.
    int DisplayFeaturesOnBody();
    int DisplayFeaturesOnBody(MOD_BODY& referenceBody);
    /// Undoes the colouring; 1.
    int CleanupDisplayFeaturesOnBody();
    /// Removes the part links from the initial working body; 1.
    int RemoveAttributesOnBody();

    // ---- picking and host selection queries (KVDocumentSelection.cpp) ---------------------------

    /// Select (replace 1, after clearing) or add (replace 0) the vertex or edge at the point;
    /// the host's answer.
    int PickVertex(FRPosition& point, int replace);
    int PickEdge(FRPosition& point, int replace);
    /// Selects the planar face that a ray through the point along direction meets there.
    int PickFace(FRPosition& point, FRVector direction);
    /// 1 when the first selected object is a planar face.
    int IsSelectedFacePlanar();
    /// Selects the edge through the point, by the view or else by the body's own edges.
    int ChamFilPickEdge(FRPosition& point, int replace, IEdge* edge);
    /// Selects an edge of the part's body through (or within 1e-4 of) the point; 1 when one
    /// was found.
    int PickEdgeUsingEntity(FRPosition& point, int append);
    /// Selects the face of the part's body nearest the point when it lies on it.
    int PickFaceUsingEntity(FRPosition& point, int append);
    /// Selects the entity (under the visibility bracket); 1 when the host selected it.
    int SelectEntity(IEntity* entity, int append);
    /// Appends every selected face (edge) to the list; the list's count.
    int GetAllSelFaces(MODENT_LIST& faces);
    int GetAllSelEdges(MODENT_LIST& edges);
    /// Deletes the host selection (nothing in an edit-feature run or for an empty one: 1).
    int DeleteSelection(int option);
    /// The one selected host feature (referenced); 0 unless exactly one object is selected.
    int GetSelectedFeature(IFeature*& feature);

    // ---- selecting a host feature by name (KVDocumentSelectByName.cpp) -------------------------

    /// Selects the feature of that name under the selection type its host type name maps to
    /// (after clearing the selection when replace is non-zero, else appending): the host's
    /// answer; 0, with no host call, for a type name without a selection type.
    int SelectFeatureByName(CString& name, CString& typeName, int replace);
    /// "BODYFEATURE", "PLANE", "AXIS", "REFCURVE" or "REFSURFACE" for a host feature type name
    /// (compared exactly); null for any other.
    static const wchar_t* SelectionTypeOfFeatureType(const CString& typeName);

    // ---- progress dialog and undo list (KVDocumentProgress.cpp, KVDocumentUndo.cpp) ------------

    /// Opens the progress dialog; 0 when one is open or a macro plays back.
    int StartProgressIndicatorDlg();
    /// 1 when cancel was pressed (the dialog is then closed) or no dialog is open.
    int IsKVProgressDlgCancelRequested();
    int SetProgressIndicatorState(int messageMode, CString text, int low, int high);
    int SetProgressIndicatorValToMax();
    int UpdateProgressIndicatorValue(int value);
    CProgressIndicatorInKV* GetActiveKVProgressDlg() const;
    /// Closes the progress dialog; 1.
    int EndProgressIndicatorDlg();

    /// Appends a state of the body after a recognition step; 0 when no feature was added since
    /// the last state; 1 without adding in an edit-feature run.
    int AddtoUndoRedoList(IBody* body);
    /// Appends a marker that ends a session of the parallel feature tree.
    int AddPFTreeSessionToUndoRedoList();
    int IsUndoPossible();
    int IsRedoPossible();
    /// One step back (forward): the base body is rebuilt from the state's body.
    int Undo();
    int Redo();
    /// Drops the states after the current one and the features they added.
    int TailClearUndo();
    /// Tells the tree which features TailClearUndo is about to delete; call it first.
    int NotifyPFTreeMgrOnTailClearUndo();
    /// Deletes the features after the current state and restores its counters.
    int ClearExtraFeaturesFromCommonList();
    int GetLastBodyFromUndoList(MOD_BODY& body);
    /// The common-list position of the current state's last feature (null when none).
    int GetLastActiveFeaturePosition(POSITION& position);
    /// Appends the features added between state a and state b (0-based), newest first.
    int GetFeatsSpanningUndoRedoStates(int a, int b, CObList& features);
    /// Appends every element of wrapped to features.
    int GetRecognizedFeatsFromWrapFeats(CObList& wrapped, CObList& features);
    /// Frees every state; 1.
    int CleanupUndoRedoList();
    /// Clears the host's undo history when m_bClearUndoList allows and no edit-feature run
    /// goes on; 1.
    int ClearUndoList();
    /// Steps of the interactive feature list.
    int UndoAnInteractiveFeature();
    int RedoAnInteractiveFeature();
    /// Number of states in the undo list, and the 1-based current index.
    int GetUndoStateCount() const;
    int GetCurrentUndoIndex() const;
    /// Takes every entry of the object out of the common feature list before the object is
    /// deleted elsewhere; the undo states that counted an entry count one fewer. The number of
    /// entries taken out.
    int ForgetDroppedFeature(CObject* feature);

    // ---- feature-list editing, naming and run settings (KVDocumentFeatureList.cpp) -------------

    /// The first "RefPlane" and the two features after it as system planes (normals z, y, x)
    /// of the automatic manager's plane list; 1.
    int AddSysPlanestoRefPlaneList();
    /// Frees every plane of that list; 1.
    int DeleteRefPlanesList();
    /// Stage 11: recognition in the modeller restricted to the local faces; 1.
    int RecognizeLocalFeaturesInModeller();
    /// The host's auto-save preference off for an operation, and back; 1.
    int SaveAndDisableAutoSave();
    int RestoreAutoSave();
    /// Frees every feature of the common feature list; 1.
    int CleanupCommonFeatureList();
    /// 0; does nothing.
    int ReplaceFeatureInFeatList(CFeature* oldFeature, CFeature* newFeature);
    /// Puts newObject in place of the first entry equal to oldObject; 1 when replaced.
    int ReplaceFeatureInFeatList2(CObject* oldObject, CObject* newObject, int deleteOld);
    /// Removes the objects from the common feature list; 0 for an empty list.
    int RemoveFeaturesFromFeatList(CObList& objects, int deleteThem);
    /// Makes newBase the only base feature; 0 when the base-feature list is empty.
    int ReplaceBaseFeature(CIfrFeature* newBase, int deleteOld);
    /// Renames the host feature; 1.
    int KVSetFeatureName(IFeature* feature, CString name);
    /// Gives the imported base feature the base body's name (string 25128); 1.
    int SetImportedFeatureName();
    /// The faces of body on which the stored points of the given faces lie.
    MODENT_LIST mapEFFaces(MOD_BODY body, MODENT_LIST faces, CArray<FRPosition, FRPosition&>& points);

    // ---- display and colours (KVDocumentColors.cpp) ---------------------------------------------

    /// Paints the face pure red (0), green (1) or blue (2); 1 when the colour was set.
    int ChangeFaceColorLow(IFace*& face, FaceColor_e colour, int redraw);
    /// Gives every face of the part the part's colour; 0 on a host failure.
    int SetAllFacesToPartColor();
    /// Puts the original imported body back into the imported base feature; 1.
    int DisplayOriginalBody();

    /// 1 when the shown part carries the recognised features (a pass after the first, a fresh
    /// part document, a local re-recognition, or the first pass in the imported part with an
    /// undo list not of exactly one state): the display then works on the part's body.
    int AreRecognizedFeaturesOnPart();

    CDisplayManager* GetDisplayManager() const;
    KVFaceColorMgr* GetFaceColorManager() const;
    KVPartColorMgr* GetPartColorManager() const;
    CFeatHighLighter* GetFeatureHighLighter() const;

    // ---- base body, box body, view requests and preparation for mapping
    // (recognition/automatic/KVDocumentBaseBody.cpp, recognition/automatic/KVDocumentViews.cpp) ----

    /// Rebuilds the part's base body feature from the body (the imported base feature's
    /// creation for its host body); that creation's result as a 16-bit value.
    int CreateFinalBaseBodyInPlace(MOD_BODY& body);
    /// A 100 x 100 x 100 test body built in the part from six planar faces; the host body
    /// builder's final answer.
    int CreateBoxImportedBody();
    /// Redraws the working document's graphics; 0 without a host document, else 1.
    int WindowRedraw();
    /// Shows the named view "*Isometric"; 0 without a host document, else 1.
    int ViewIsometric();
    /// Before the features are created: restores the view display state recorded by the
    /// display stage, gives the result a fresh part document (or an emptied feature tree),
    /// and lists the host's system planes as reference planes. 0 without a host document.
    int PreparePartForMapping();
    /// Selects the planar face by picking a point just inside it beside the middle of its
    /// first coedge; the pick's result, 0 for a face that is not planar.
    int PickUptoSurface(const MOD_FACE& face);
    /// +1 when p2 lies at a larger angle from p1 about centre than p3 does (unsigned angles),
    /// else -1.
    int get_arc_sense_n_sensibility(FRPosition centre, FRPosition& p1, FRPosition& p2, FRPosition& p3);
    /// The gate of the automatic hem and edge-flange stage: 1 when automatic and sheet-metal
    /// recognition are both on (the working body is dumped first while the dump switch is on),
    /// else 0 (recognition/automatic/CLocalFeatureRecogMgr.cpp).
    int IsSheetMetalStageEnabled();

    // ---- ellipses of profile sketches (recognition/automatic/KVDocumentSketchEllipses.cpp) ----

    /// The ellipse of the active sketch about centre with the end of its major axis and of its
    /// minor axis (model positions); sketch points at all three. 1, or 0 with error 1002 for a
    /// point off the sketch plane, 1003 when the host refuses the ellipse.
    int CreateEllipseCenN2Pts(FRPosition& centre, FRPosition& majorEnd, FRPosition& minorEnd);
    /// The elliptic arc of that ellipse from start to end; mid is the arc's middle point and
    /// opposite the ellipse's point across the centre from it. All seven get sketch points and
    /// the plane check; errors as above.
    int CreateEllipticArcByCenter(FRPosition& centre, FRPosition& majorEnd, FRPosition& minorEnd, FRPosition& start,
                                  FRPosition& end, FRPosition& mid, FRPosition& opposite);

    // ---- further sketch entities (document/KVDocumentSketchEntities.cpp) ------------------------

    /// The arc of the active sketch from the first model position through the third to the
    /// second; 1 (no plane check, no sketch points; the host's answer is not examined).
    int Create3D3PtArc(FRPosition& first, FRPosition& second, FRPosition& third);
    /// The parabola of the active sketch with its focus and apex, from start to end; sketch
    /// points at all four. 1, or 0 with error 1002 for a point off the sketch plane, 1003 when
    /// the host refuses the curve.
    int CreateParabola(FRPosition& focus, FRPosition& apex, FRPosition& start, FRPosition& end);
    /// A spline of the active sketch through points of the edge's (polynomial) B-spline curve;
    /// 1, or 0 for an edge without curve, a rational spline, or a refused spline.
    int CreateSplineByPoints(MOD_EDGE& edge);

    // ---- revolves (recognition/automatic/KVDocumentRevolves.cpp) ---------------------------------

    /// The profile face sketched with a centre line along the axis (direction and point), then
    /// the boss revolve of the angle in one direction; 1 or 0 (error 1004 from the count check).
    int CreateRevolveProtrusion(const MOD_FACE& profileFace, const FRUnitVector& axisDirection,
                                const FRPosition& axisPoint, double angle);
    /// The same as a cut; a secondAngle above 0 cuts the other way as well.
    int CreateRevolveDepression(const MOD_FACE& profileFace, const FRUnitVector& axisDirection,
                                const FRPosition& axisPoint, double angle, double secondAngle);
    /// The profile face sketched with a centre line from axisStart to axisEnd, left open for the
    /// revolve; 1 or 0.
    int CreateSketchForRevolve(const MOD_FACE& profileFace, const FRPosition& axisStart, const FRPosition& axisEnd);
    /// A rib's sketch on the face's plane of the straight edges of the list (the others are
    /// passed over), tied down; 0 when no sketch opens on the face.
    int CreateSketchForRibs2(const MOD_FACE& face, const MODENT_LIST& edges);

private:
    KVDocumentServicesData m_Services{this};

public:
    // ---- chamfer and fillet edge picks ---------------------------------------------------------

    /// 1 while the chamfer and fillet features pick their edges: ChamFilPickEdge then accepts a
    /// picked edge that passes within 1e-4 of the point (per coordinate) instead of 1e-6.
    int m_bChamFilPickTolerance = 0;

    // ---- sheet-metal creation ------------------------------------------------------------------

    /// 1 after a sketched bend was asked of the host.
    int m_bSketchedBendCreated = 0;
};

/// Fixes the points of the feature's sketch (its first sub-feature, selected by name): the
/// answer of FixActiveSketchPoints; 0 without a feature or a sketch.
KORVAXFUNC_API int FixFeatureSketchPoints(IModelDoc* document, IFeature* feature);
/// As FixFeatureSketchPoints, but fixes only the first point of the feature's sketch; 0 for a
/// null feature.
KORVAXFUNC_API int FixHoleSketchPoint(IModelDoc* document, IFeature* feature);
/// Opens the selected sketch and puts the relation "sgFIXED" on all its points: 1 (also, with
/// nothing done, while automatic dimensions are on); 0 when no sketch opens.
KORVAXFUNC_API int FixActiveSketchPoints(IModelDoc* document);
/// The document's title as the host gives it (empty for a null document); 1.
KORVAXFUNC_API int GetModelDocTitle(IModelDoc* document, std::wstring& title);
/// Frees what the multibody manager allocates for body initialisation: the array of body
/// names, and the feature array after releasing each of its count features; either may be
/// null. 1.
KORVAXFUNC_API int ReleaseBodyAndFeatureArrays(CString* names, IFeature** features, int count);
