// KVAPP: the one application object of KorvaxFunc, and the application global through which
// the rest of the library reaches it. It lives from InitializeApp to the shut-down and owns
// what lives as long as the add-in: resource libraries, settings, thin documents, journal,
// limits, the copy add-in binding, the hole-standards access, UI data, the shared selection
// set and the current part document of the running command.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CMapStringToOb.h"
#include "platform/classlib/CObject.h"
#include "platform/classlib/CRect.h"
#include "platform/classlib/CString.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IAttributeDef.h"
#include "platform/host/IEntity.h"
#include "platform/host/IFeature.h"
#include "platform/host/IUsageLog.h"
#include "platform/host/IZanthec.h"

#include <cstdio>
#include <string>

class AFR_Lin_List;
class MODENT_LIST;
struct IComponent;
struct IBody;
struct IEdge;
struct IFace;
struct IModelDoc;
struct IModelDoc2;
class CBodyDiffOptions;
class CHoleWizardDb;
class CInteractiveSelectionSet;
class KVAppLimits;
class KVDocument;
class KVFeatureCopier;
class KVJournalManager;
class KVThinDocManager;
class KVThinDocument;
class KVToolBars;
class MOD_FACE;
class ui_GlobalUiData;
class ui_GraphicsView;
class KVFaceColorMgr;
class CIAFeat;
class CWnd;
class CPFTreeDialog;

class KORVAXFUNC_API KVAPP : public CObject {
    DECLARE_DYNAMIC(KVAPP)
public:
    KVAPP();
    ~KVAPP() override;

    /// Loads the localised resource library named by the environment object and keeps its
    /// handle; null, after a message box naming the file, when it does not load.
    HINSTANCE loadResources();
    /// The same for the test resource library.
    HINSTANCE loadTestResources();

    /// The resource library, null until loaded.
    HINSTANCE GetResourceHandle() const;
    /// The test resource library, null unless loaded.
    HINSTANCE GetTestResourceHandle() const;

    /// Deletes every registered setting and empties the settings map.
    void CleanupSettingsData();

    /// Every registered setting by its case-sensitive setting name. The map owns them.
    static CMapStringToOb gSettingsMap;

    // ---- host, settings table, option commands and macro journal -----------------------------

    /// The host application given at start-up (not counted by the caller); null before.
    IZanthec* GetZanthec() const;
    /// Keeps the host application, with a reference of the application's own (start-up's
    /// first step).
    void SetZanthec(IZanthec* host);
    /// The writer of the host's macro journal lines; owned.
    KVJournalManager* GetJournalManager() const;

    /// Registers the 35 integer settings and 7 dialog rectangles with their defaults; 1.
    int RegisterApplicationSettings();
    /// Loads the settings at start-up into the option flags, writing back each one that no
    /// hive holds (or holds out of its range); creates the options object on the way. 1.
    int LoadSettingsFromRegistryDuringInit();
    /// A hook of the map stage; does nothing. 1.
    int DumpSettingsData();

    // Option setters: each refuses a value outside its listed values (0, nothing changes);
    // otherwise it keeps the option, stores its setting, brings the options object's copy of
    // the option in step where it has one, journals its playback command unless a replayed
    // command is running, and returns 1.
    int SetAutomaticFROption(int value);
    int SetInteractiveFROption(int value);
    int SetCreateNewPartOption(int value);
    int SetRecognizeSheetMetalOption(int value);
    int SetRecognizeBaseFlangeOption(int value);
    int SetRecognizeSketchBendOption(int value);
    int SetRecognizeAutoHemBendOption(int value);
    int SetRecognizeAutoEdgeBendOption(int value);
    int SetRecognizeBasicFeaturesOption(int value);
    int SetRecognizeChamfilOption(int value);
    int SetRecoginzeRibFeatures(int value);
    int SetRecognizeHolesOption(int value);
    int SetExtractFeaturesOnOpenPartOption(int value);
    int SetAddRemoveVolumesOption(int value);
    int SetAddConstraintsToSketchOption(int value);
    int SetAllowFailedFeatureCreationOption(int value);
    int SetBodyCheckOption(int value);
    int SetFeatureIntrusionCheckOption(int value);
    int SetEFLocalRecognitionPrompt(int value);
    /// 0, 1 or 2; 2 is taken as 0.
    int SetEFLocalRecognitionPromptOption(int value);
    int SetEnableAutoDimOption(int value);
    /// 0, 1 or 2, written straight to the registry value "DimensionScheme".
    int SetDimensionScheme(int value);
    int SetHorizontalPlacement(int value);
    int SetVerticalPlacement(int value);
    int SetPerformBodyDiffOption(int value);
    /// No setting: flag and journal line only.
    int SetProceedWithBodyDiffOption(int value);
    /// No setting: the body-difference status and journal line only.
    int SetBodyDiffStatus(int value);
    int SetAllowWizardHoleRecognition(int value);
    int SetCombineFilletsAutomatic(int value);
    int SetCombineChamfersAutomatic(int value);
    int SetCombineHolesAutomatic(int value);
    /// Switches automatic recognition over; 1.
    int ToggleAutomaticFROption();
    /// Switches interactive recognition over; 1.
    int ToggleInteractiveFROption();
    /// Refreshes m_bExtractFeaturesOnOpenPart from the registry when a value is stored there,
    /// and returns it.
    int GetExtractFeaturesOnOpenPartOption();
    /// The interactive feature dialog's saved rectangle and its setting "uiCIAFeatDlg_c"; no
    /// journal line. 1.
    int SetIAFeatDialogPosition(CRect rect);
    /// 1 from construction; a recognition ends only while it is 1.
    int GetBodyDiffStatus() const;

    /// Master switch of journaling (1 at load): while 0 no journal line is written.
    static int m_bControlJournaling;
    /// Recognise a part when it is opened (1 at load).
    static int m_bExtractFeaturesOnOpenPart;

    // ---- start-up and shut-down, engine and modeler set-up, documents and notifications -------

    /// Start-up with the host application (which the object keeps with a reference of its
    /// own): 1, or 0 when there is no host or the resource library does not load. A start-up
    /// that stops leaves no setting registered.
    int startApp(IZanthec* host);
    /// Shut-down: modeler, resource libraries, Traxel, settings, engine session, in this order.
    void terminateApp();
    /// 1 while the host runs a regression test (host command 99996), else 0.
    int CheckRegressionMode(IZanthec*& host);
    /// Reads the KV_ environment switches; 1.
    int CheckEnvironment();
    /// The tolerance of the analytic curve and surface classification; 1.
    int initSimGeom();
    /// The extrude draft-angle limits 0.1 and 89.9 degrees; 0 without a limits object.
    int initAppLimits();
    /// The leading real number of the host's revision text into the host revision; 0 without one.
    int GetZQRevisionNumber();
    /// m_bZQDataBase := whether the host's hole-standards database file was found; that value.
    int SetZQDataBase();
    /// The gate of the recognition API; 1.
    int SetAPICallValue(int value);
    int GetAPICallValue() const;
    /// The running host application; there is no running-object table here, so always null.
    IUnknown* isZanthecRunning();
    /// The running host, or a new "ZqtPart.Document" automation object; null, after the
    /// message "IDP_FAILED_TO_CREATE", when none can be made.
    IDispatch* startZanthec();

    /// Engine set-up: version text, notification callback, control states and value, and the
    /// compound-hole templates; 1.
    int initAFR();
    /// Modeler-layer set-up: notification callback and the relaxed body check; 1.
    int initMIL();
    /// Engine control 3 := 1 for option 1, else 0; 1.
    int setResetFeatureIntrusionOption(int option);
    /// m_bRelaxBodyCheck and modeler control 0 := 1 unless the option is 1 (body check on); 1.
    int setResetBodyCheckOption(int option);

    /// The current document for the host's active document; null when there is none. A
    /// document that was current before is deleted first.
    KVDocument* createDoc();
    /// Deletes the current document when there is one; 1.
    int removeDoc();
    KVDocument* GetCurrentActiveDocument() const;
    /// Recognition state 2: the document's recognition has ended; 1.
    int SetRecognitionOver();
    /// The recognition command on the active part; 1 when it ran, 0 when refused.
    int ExtractFeatures();
    /// Ends a recognition that is over (state 2, body-difference status 1): redraws the thin
    /// documents when a fresh part was made and removes the document; 1 in every case.
    int PostExtractFeatures();
    /// Recognition when a part is opened (recognise true), after the imported-node check.
    int ExtractFeaturesOnOpenPart(bool gate, bool recognise);
    /// Follows the active host document: thin document, toolbar, one-time part initialisation.
    void initLoadActiveDoc();
    /// A thin document for the active part when there is none for it yet; toolbar state.
    void CheckNCreateThinDocuments();
    /// Hands the host's modeler to the modeler layer; 1.
    int OneTimeInitOnPartPresent();
    void InitializeEditFeatNotify();
    void ShowKVToolbar();
    void HideKVToolbar();
    /// The options command (modal); 1.
    int UserPreferences();
    /// Edits the created feature selected in the active part; 0 when refused.
    int EditFeature();
    /// Puts the eight edit-feature items into the host's pop-up menus of parts.
    void AddEditFeaturePopUpMenus();
    /// Takes the eight items out again, while the options object's pop-up option is on.
    void RemoveEditFeaturePopUpMenus();

    // Host notifications; each catches the class library's exceptions and says so in a box.
    void OnFileNewNotify();
    void OnFileOpenNotify2(bool gate, bool recognise);
    void OnNonNativeFileOpenNotify(bool gate, bool recognise);
    void OnActiveDocChange();
    /// Removes (and deletes) the thin document; the host is about to close its part.
    void OnFileClosePreNotify(KVThinDocument* thinDocument);
    /// Shut-down: terminateApp, then deletes the object and clears the application global.
    void OnAppExitNotify();

    KVThinDocManager* GetThinDocManager() const;
    KVFeatureCopier* GetFeatureCopier() const;
    CHoleWizardDb* GetKVDbMgr() const;
    ui_GlobalUiData* GetGlobUiData() const;
    KVToolBars* GetToolBar() const;
    /// Hands the application a toolbar object, which it neither creates nor deletes.
    void SetToolBar(KVToolBars* toolBar);
    /// The compound-hole template list, by reference so that the engine set-up can fill it.
    AFR_Lin_List*& GetCompoundHoleTemplateList();
    KVAppLimits* GetAppLimits() const;
    CInteractiveSelectionSet* GetSelectionSet() const;
    /// The host's usage-log interface (not counted); null when the host refused it.
    IUsageLog* GetUsageLog() const;
    /// The engine's version text.
    const char* GetEngineVersion() const;
    /// The leading number of the host's revision text; 0 until read.
    double GetZQRevision() const;
    /// The loader's cookie, -5 until InitializeApp stores it; every help request passes it.
    int GetCookie() const;
    void SetCookie(int cookie);
    /// 1 while the host runs a regression test: messages are then not shown.
    int IsRegressionMode() const;
    /// 0 after construction, 1 while a recognition or edit runs, 2 when it is over.
    int GetRecognitionState() const;

    /// Shows the splash window at start-up ("KV_SHOW_SPLASH_SCREEN" "on"); 0 at load.
    static int m_bShowSplashScreen;
    /// The imported-node check before recognition on open; 1 at load.
    static int m_bPerformImportedNodeValidation;
    /// The relaxed body check of the modeler layer; 0 at load.
    static int m_bRelaxBodyCheck;
    /// Whether the host's hole-standards database was found; the constructor sets 0.
    static int m_bZQDataBase;

    // ---- host entity attributes, performance log and host queries ------------------------------

    /// Asks the host to define an attribute of that name (no parameters) and the definition to
    /// register itself. The definition, one reference for the caller, or null.
    IAttributeDef* RegisterZRVAttribDef(CString& name);
    /// Registers the next definition, "ZRVKVChamFilAttrib" and the process-wide counter (1 for
    /// the first of the process), and holds it in place of the one held before, even when the
    /// host refused it. 1.
    int InitZRVAttribDefs();
    /// The definition held (not counted); null before the first registration or after a refused one.
    IAttributeDef* GetZRVAttribDef() const;
    /// The name of the entity's attribute of the held definition (instance 0); empty when it has none.
    CString GetZRVAttributeName(IEntity* entity);
    /// The name of the entity's attribute of the held definition. An entity without one first
    /// gets one, named by the string formatId of the resource library formatted with the current
    /// document's next attribute number. Empty when no attribute can be attached: no definition,
    /// no current document, a format that does not take one integer, or a host that keeps
    /// refusing the attribute.
    CString AttachZRVAttribute(IEntity* entity, UINT formatId);
    /// Hands the record to the first operation of the host's usage log when the host granted
    /// one; otherwise the record is dropped. Nothing is reported either way.
    void LogPerformance(CString& record);
    /// 1 as soon as a sub-feature of the feature has the type name "CosmeticThread"; 0 when
    /// none has, and for a null feature.
    int CheckIfSubFeaturePresent(IFeature*& feature);
    /// Asks the system to open the product's web address in the user's browser: 1 when it
    /// was asked, 0 when the request failed.
    int GotoWebSite();

    // ---- the checks before an edit ----------------------------------------------------------

    /// 1 when later host features are tied to the selected faces: a neighbour (two rings) or
    /// a face of the grown region that belongs to a later feature, or a reference feature built
    /// on the faces. Re-selects the faces when the reference check left the selection empty.
    int hasChildFeatures(MODENT_LIST& faces, int unused);
    /// 1 when host features of other kinds than the body and sheet-metal set-up ones come after
    /// the face's owning feature, or the owner holds a cosmetic thread.
    int hasZQFeatures(IFace* const& face);
    /// 1 when the faces' first or second ring of neighbours holds a child-feature face.
    int hasChildFeatures4(const MODENT_LIST& faces);
    /// Appends the neighbours of the faces: ring 0 across their edges, ring 1 at their vertices.
    void adjacentFaces(const MODENT_LIST& faces, MODENT_LIST& result, int ring);
    /// Grows the region of the first selected face pass by pass (into grown) until a pass adds
    /// no face: 1 as soon as it touches a child-feature face.
    int hasChildFeatures3(MODENT_LIST& selected, MODENT_LIST& grown);
    /// The seed face grown into the faces of its feature, appended to faces; 0 when the host
    /// has no active document or selection manager.
    int getFaces(IFace*& seed, MODENT_LIST& faces);
    /// 1 when the faces across a loop's edges hold a child-feature face; else appends them.
    int processLoopList(MODENT_LIST& loops, MODENT_LIST& additions);
    /// 1 when a face's owning feature is of another kind than the body kinds and a bend.
    int hasChildFeatureFace(const MODENT_LIST& faces);
    /// 1 (after a message naming the kind-2 entries) when the document holds features the copy
    /// cannot carry.
    int checkForUnsupportedFeatures(KVDocument* document);
    /// 1 when the face belongs to a child feature, whose type name goes to typeName; with
    /// showMessage, says so and ends the edit first.
    int showParentChildMessage(IFace*& face, std::wstring& typeName, int showMessage);
    /// 1 when a face touching the faces' edges is a child-feature face (with followBends, also
    /// through bends).
    int hasChildFeatures2(MODENT_LIST& faces, int showMessage, int followBends);
    /// 1 when the face has a loop that is not its outer one.
    int hasInnerLoops(IFace* const& face);
    /// 1 when a reference feature, sketch or face feature after the base body is built on the
    /// faces, or the base body holds a cosmetic thread.
    int checkReferenceFeatures(MODENT_LIST& faces);
    /// The number of host features after the body feature, sheet-metal kinds not counted.
    int getNumberOfFeatsAfterSelectedBody(IFeature*& bodyFeature);
    /// 1 when a "FlatPattern" feature lies at or after the position counted from the end.
    int isFlatPatternIncluded(IModelDoc2*& document, int& position);

    // ---- recognition API ------------------------------------------------------------------------

    /// The host feature that the running edit-feature session edits (not counted), or null.
    IFeature* GetEditedHostFeature() const { return m_pEditedFeature; }
    /// The edited host feature for the session (counted); null lets it go, as when the feature
    /// tree's deletion took it.
    void SetEditedHostFeature(IFeature* feature) { m_pEditedFeature = feature; }

    // ---- developer operations (diagnostics/) -----------------------------------------------------
    // Each works on the host's active part and answers 1 when done, 0 when what it needs (an
    // active document, a part, a body, a picked face or edge, a file) is missing.

    int DebugSettings();
    int ExtractAll();
    int initSettings();
    int RecognizeBaseBody();
    int DisplayAFRVersionInfo();
    int PutBackAll();
    int DumpSurfaceInfo();
    int SurfaceType();
    int CurveType();
    int UnMatchedFaces();
    /// Takes over the body reference it is given.
    int TraverseBodyFaces(IBody* body);
    /// The host's kind of the face's surface (KVFace_e: 0 plane ... 10 swept, 5 other).
    int GetZQSurfaceType(MOD_FACE face);
    /// The analytic surface code (1 plane ... 5 torus) as KVFace_e; 5 for every other code.
    static int MapSimGeomFaceToKVFace(short code);
    int KVAttributeRecreationTest();
    int ChamferEdgeInfo();
    int DisplayFaceStatistics();
    int ComputeAngleOfRevolution();
    int EdgeAngle();
    int TestIsSketchMappable();
    int ExtractChamfersFillets();
    int HighlightFilletChains();
    int ShowVertexChamfils();
    int ShowChamfils();
    int ShowFilletChains();
    int CreateBoxBody();
    int CreateRevolvedBaseBody();
    int CreatePlanes();
    int DisplayFeatName();
    int SelectFeatureByName();
    int DisplayBodyExtents();
    int HighlightAdjoiningFaces();
    int CreateSimpleHole();
    int ExtractBasicFeatures();
    int TestSelectionManager();
    /// One level of the component walk: the component, then its children; their number.
    int TraverseChildren(IComponent* component, IComponent* parent);
    int ModifiedDeleteFacesNHeal();
    int CreateFillet();
    /// Writes the view orientations to "orient.dat" in the diagnostic folder.
    int DumpOrientationData();
    int SelectByEntity();
    int ReplaceImportedNode(IModelDoc* document);
    int TestPatternManager();
    int CreateBodyFromFaces();
    int CreateBodyFromFacesLow(IBody*& body);
    /// The face, loop, coedge and edge dump of the body into the file at path.
    int AnalyseBody(IBody* body, const char* path);
    int AnalyseEdge(IEdge* edge, FILE* file);
    int DeleteFacesNHeal();
    int TestDeleteBlendsAPI();
    /// Writes the part's mass properties to "massprop.txt" in the diagnostic folder.
    int DumpMassProperties();
    int BuildSheetBody();
    int ChangeFaceColor();
    int TestBreakSolid();

    // ---- what the document's stage machine reads ------------------------------------------------

    /// 1 (from construction): recognition is driven from a host property-manager page; 0:
    /// from the interactive dialog.
    int GetPageMode() const { return m_bPageMode; }
    /// 0 while a created feature is edited, 1 otherwise.
    void SetPageMode(int mode) { m_bPageMode = mode; }

private:
    /// Deletes whatever start-up made and shut-down would free, so that a stopped start-up
    /// leaves the process as before it.
    void UndoStartUp();
    /// Frees the compound-hole template list through the engine.
    void DeleteCompoundHoleTemplates();
    /// Ends the engine's chamfer-and-fillet session; its outcome is not needed.
    void TerminateEngineSession();
    /// Adds (add true) or removes the edit-feature pop-up menu items.
    void ChangeEditFeaturePopUpMenus(bool add);

    // ---- fields in the application object's order ----------------------------------------------
    KVToolBars* m_pToolBar = nullptr;
    HINSTANCE m_hResourceDll = nullptr;
    HINSTANCE m_hTestResourceDll = nullptr;
    int m_bPartInitDone = 0;
    CComPtr<IAttributeDef> m_pZRVAttribDef;
    ui_GlobalUiData* m_pGlobUiData = nullptr;
    int m_nRecognitionState = 0;
    KVThinDocManager* m_pThinDocManager = nullptr;
    int m_bOnOpenRecognition = 0;
    KVJournalManager* m_pJournalManager = nullptr;
    int m_nBodyDiffStatus = 1;
    AFR_Lin_List* m_pCompoundHoleTemplates = nullptr;
    CComPtr<IUsageLog> m_pUsageLog;
    KVFeatureCopier* m_pFeatureCopier = nullptr;
    CHoleWizardDb* m_pHoleWizardDb = nullptr;
    int m_nCookie = -5;
    /// Held with a reference: the loader releases its own right after start-up.
    CComPtr<IZanthec> m_pZanthec;
    KVDocument* m_pCurrentDocument = nullptr;
    KVAppLimits* m_pAppLimits = nullptr;
    char m_szEngineVersion[32] = {};
    double m_dZQRevision = 0.0;
    int m_bPageMode = 1;
    CComPtr<IFeature> m_pEditedFeature;
    int m_nAPICallValue = 0;
    CInteractiveSelectionSet* m_pSelectionSet = nullptr;
    CBodyDiffOptions* m_pBodyDiffOptions = nullptr;
    SHORT m_nRegressionMode = 0;
    /// Start-up registered the settings, so a stopped start-up must take them back.
    bool m_bSettingsRegistered = false;
    /// The shut-down has run: it does not run again, whatever follows a failed exit.
    bool m_bTerminated = false;
};

/// The host's active document with a reference for the caller; null when there is none.
KORVAXFUNC_API IModelDoc* GetHostActiveDoc(IZanthec* host);
/// The application's current document, or null.
KORVAXFUNC_API KVDocument* GetActiveKVDocument();
/// 1 while a modeless dialog is the active one, else 0.
KORVAXFUNC_API int IsModelessDialogOpen();
/// The current document's graphics view, or null.
KORVAXFUNC_API ui_GraphicsView* GetActiveGraphicsView();
/// The current document's face colour manager, or null.
KORVAXFUNC_API KVFaceColorMgr* GetActiveFaceColorManager();
/// The current document's interactive feature dialog, or null.
KORVAXFUNC_API CIAFeat* GetActiveIAFeatDlg();
/// The window of the current document's parallel feature tree, or null while it shows none.
KORVAXFUNC_API CWnd* GetActivePFTreeWindow();
/// The dialog object of the current document's parallel feature tree, or null.
KORVAXFUNC_API CPFTreeDialog* GetActivePFTreeObject();
KORVAXFUNC_API KVThinDocManager* GetKVThinDocManager();
KORVAXFUNC_API ui_GlobalUiData* GetKVGlobUiData();

/// Keeps the tool-bar option (0 or 1) and its setting "uiIsToolBarActive"; records no journal
/// line. 0 for any other value, else 1.
extern "C" KORVAXFUNC_API int SetToolBarDisplayOption(KVAPP* app, int value);

/// The application global: the single KVAPP, null while there is none.
KORVAXFUNC_API extern KVAPP* g_pKVApp;
