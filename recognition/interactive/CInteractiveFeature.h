// CInteractiveFeature: one interactive recognition request and its result, and the container
// in which the automatic stages hand a recognised engine feature to the creation passes: the
// feature descriptions it owns (its first one is "the" feature), the feature solid, the body
// without the feature and the part faces of the feature. Its extrude and revolve queries are
// answered by the first description. Also the two extrude helpers that the extrude
// descriptions built from engine atomic features call, and the body volume helper.
#pragma once

#include "features/KVFeature.h"
#include "geometry/AFR_Lin_List.h"
#include "modeler/AFRList.h"
#include "platform/classlib/CObList.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"

#include <vector>

class CflChain;
class CflFeature;
class CflFilletControls;
class CInteractiveFeatureManager;
class FROutcome;
class FRRibFeature;
class FRShellFeature;
struct HemBendGroup;
struct IEdge;
struct IFace;

class KORVAXFUNC_API CInteractiveFeature : public KVFeature {
public:
    /// Type 16, interactive type 0, no bodies, faces or descriptions, interactive flag 1.
    explicit CInteractiveFeature(CInteractiveFeatureManager* manager);
    /// Deletes the owned descriptions and the tool arrays.
    ~CInteractiveFeature() override;
    CInteractiveFeature(const CInteractiveFeature&) = delete;
    CInteractiveFeature& operator=(const CInteractiveFeature&) = delete;

    /// The name of the first description (of the second list when the first is empty);
    /// empty without descriptions.
    CString GetName() override;
    /// Names every description; the object's own name stays. 1.
    int SetName(CString name) override;
    /// Creates every description in the host, the second list's last first, then the first
    /// list's last first; the result of the last creation (0 without descriptions). An earlier
    /// failure does not stop the walk.
    int CreateInModeller() override;
    /// 0 without a feature solid.
    int GetFeatureSolid(MOD_BODY& solid) override;
    int SetFeatureSolid(const MOD_BODY& solid) override;
    /// Appends the feature solid, or every tool body of a multi-body feature; 0 for any other
    /// combination of the multi-body flag and count.
    int GetFeatureSolids(MODENT_LIST& solids) override;
    /// Appends the part faces of the feature (the list is not cleared); 1.
    int GetFeatureFaces(MODENT_LIST& faces) override;
    int AddFeatureFaces(MODENT_LIST& faces) override;
    /// The analytic plane of the first description's start face (extrudes only).
    int GetSketchPlane(FRPosition& point, FRUnitVector& normal) override;
    // Forwarded to the first description for boss and cut extrudes; 0 otherwise.
    int GetStartFace(MOD_FACE& face) override;
    int GetEndFace(MOD_FACE& face) override;
    int SwapStartAndEndFaces() override;
    int SetExtrudeDepth(double depth) override;
    int SetInteractiveType(int interactiveType) override;
    /// Puts the body into the host's imported base feature ("Imported" or "BaseBody"),
    /// journalled as a block: the host's boolean (-1 replaced, 0 not), 0 without such a feature.
    int UpdateImportedBody(MOD_BODY& body) override;
    /// 0 for a null body. Interactive type 1 keeps an independent copy, any other type
    /// shares the body.
    int SetWorkingBody(MOD_BODY& body) override;
    int GetOriginalBody(MOD_BODY& body) override;
    /// 1 without a feature solid (nothing to dump); else the developer dump of the solid.
    int DumpFeatureSolid() override;
    int GetMultiBodyFlag(int flag) override;
    // Forwarded to the first description of a boss or cut revolve; 0 otherwise.
    int GetRevolveAxis(FRPosition& point, FRUnitVector& direction) override;
    int GetRevolveAngle(double& angle) override;
    /// 1 when the revolve description took the sheet.
    int SetRevolveProfileSheet(MOD_BODY& sheet) override;
    /// A new sheet of the revolve's profile face.
    int GetRevolveProfileSheet(MOD_BODY& sheet) override;
    /// The tool-body count, for extrudes only.
    int GetBodyCount(int& count) override;
    int GetStartFaces(int count, MODENT_LIST& faces) override;
    int GetToolBodies(int count, MODENT_LIST& bodies) override;
    int GetEndFaces(int count, MODENT_LIST& faces) override;
    /// A new object of the same manager with the same data and clones of the descriptions; a
    /// copy with tool bodies gets arrays of its own. 1.
    virtual int Clone(CInteractiveFeature*& clone);

    // Recognisers that take faces out of the working body.
    /// The selected faces (no edge) deleted from the body: type 15, nothing to create.
    int RecognizeDeleteFaces() override;
    /// One selected planar or cylindrical face deleted: the change of volume tells a boss
    /// (the body lost material) from a cut, which must be what the selection asks for; the
    /// difference of the bodies becomes the feature solid. No description yet.
    int RecognizeExtrudeFromSingleFace() override;
    /// The shape-based recogniser on the feature solid (or the tool bodies); what it builds is
    /// appended to the descriptions.
    int RecognizeWithFeatureRecognizer(int count, int* types) override;
    /// The selected faces of a thickened boss or thin cut: a thicken description (type 9 or
    /// 8) of the difference of the bodies, kept only when the rebuilt body has the part's
    /// volume.
    int RecognizeThicken() override;

    // Face deletion and tool bodies; out bodies are written only on success.
    /// The faces (of body) deleted from a copy of body, found again through the deletion mark;
    /// the mark is gone from both afterwards.
    int DeleteFacesFromBody(MOD_BODY& body, MODENT_LIST& faces, MOD_BODY& result) override;
    /// The faces removed from a copy without healing.
    int DeleteFacesFromBodyCopy(MOD_BODY& body, MODENT_LIST& faces, MOD_BODY& result) override;
    /// The feature volume of the faces: body minus the body without them for a boss (the
    /// object's boss flag), the body without them minus body for a cut.
    int BuildToolBodyByFaceDeletion(MOD_BODY& body, MODENT_LIST& faces, MOD_BODY& tool) override;
    int BuildToolBodyByFaceDeletion(MOD_BODY& body, MODENT_LIST& faces, int boss, MOD_BODY& tool);
    /// The solid of revolution that fills the first face, a cylinder, a full turn about the
    /// axis given. 1 with the body, 0 without faces or when the host builds none.
    int RevolveProfileFaces(void* context, MODENT_LIST& faces, MOD_BODY& body, FRVector& axisDirection,
                            FRPosition& axisPoint);
    /// Takes the feature out of target: a cut's tool is united into it, a boss's subtracted,
    /// which must then have reduced the volume.
    int ApplyToolBody(MOD_BODY& tool, MOD_BODY& target, int boss) override;
    /// The volume the faces bound: by face deletion, else the body the host knits from the faces.
    int BuildRevolvedToolBody(MOD_BODY& body, MODENT_LIST& faces, int boss, MOD_BODY& tool) override;
    /// The faces deleted from a copy of the host body. 1 with the result.
    int DeleteFacesFromHostBody(IBody2* body, MODENT_LIST& faces, MOD_BODY& result) override;
    /// The body the host knits from the faces, when it is valid. 1 with the result.
    int BuildBodyFromFacesInHost(MOD_BODY& body, MODENT_LIST& faces, MOD_BODY& result) override;
    /// 1 when replacing the tool body of body (a copy the check may change) by the profile face
    /// revolved about the axis by angle leaves the part's volume and its two further mass
    /// properties unchanged. A boss must leave something once its tool body is taken away.
    /// With directionCheck 1 a partial revolve whose start face does not lie on the profile face
    /// is turned the other way round.
    int CheckRevolvedBodyInHost(MOD_BODY& body, MOD_FACE& profileFace, FRVector& axisDirection, double angle,
                                FRPosition& axisPoint, MOD_BODY& tool, int boss, int directionCheck) override;

    /// Leaves the message of the failure key (or of the engine's face diagnosis) for the
    /// feature type code in the active document. Always 0.
    int ReportRecognitionError(int featureTypeCode, const FROutcome& outcome);

    /// Replaces the tool arrays by new arrays of count entries (none for count 0); count and
    /// arrays always change together.
    void SetToolArrays(int count, const MOD_BODY* bodies, const MOD_FACE* startFaces);
    int GetToolCount() const { return m_nBodyCount; }
    const MOD_BODY* GetToolBodyArray() const { return m_pToolBodies; }
    const MOD_FACE* GetToolStartFaceArray() const { return m_pToolStartFaces; }
    void SetMultiBody(int multiBody) { m_bMultiBody = multiBody; }
    const MOD_BODY& GetOriginalBodyHandle() const { return m_OriginalBody; }
    const MODENT_LIST& GetFeatureFaceList() const { return m_FeatureFaces; }

    // Recognisers of the interactive kinds that the interactive recognition builds on this
    // object; each answers non-zero when it recognised a feature. They come with the
    // interactive recognisers and recognise nothing yet.
    /// The extrude that the selection describes, by what it holds: profile faces, one face
    /// and one end face, edges bounding the profile on a planar face, or such edges and one end
    /// face (the marked face). The recogniser leaves the feature's geometry on the object; the
    /// faces of the parallel tree's body that belong to it are appended to the feature faces.
    /// requestedKind 0 or 1 forces a boss or a cut while a feature edit runs; 21 changes
    /// nothing. 1 when an extrude was recognised.
    int RecognizeExtrude(int requestedKind);
    /// The hole-wizard hole of the selected faces, recognised and filled by the document's hole
    /// manager on a copy of the working body (the body without the feature). 1 when a hole
    /// object was kept; nothing is reported here.
    int RecognizeHoleWizard();

    // The extrude recognisers the dispatcher chooses from (CInteractiveFeatureExtrude.cpp).
    /// One profile face and one end face: the extrusion up to the end face, proved by volumes.
    int RecognizeExtrudeBetweenEndFaces() override;
    /// Edges that bound the profile on one planar face: the extrusion behind them.
    int RecognizeExtrudeFromEdges() override;
    /// Such edges and one end face (with an inner loop): the extrusion up to the face.
    int RecognizeExtrudeFromEdgesAndEndFace() override;
    /// One or more coplanar planar faces, each extruded to its walls: one tool body per face,
    /// kept only when the extrusions lie wholly in the material (a boss) or wholly outside it
    /// (a cut).
    int RecognizeExtrudeFromProfileFace(int requestedKind);
    /// The extrude named by two faces: the selected face (the boss's cap or the cut's floor)
    /// and the end face (selected with mark 6) it stands on or opens into. The feature is cut
    /// out by face deletion, its solid must be a straight prism between caps that are translates of each other, and the
    /// description gets a profile sketch of its own. 1 with the description appended.
    int RecognizeExtrudeFromFaces();
    /// The feature solid of the selected face and its side faces deleted and healed; code 1
    /// when the kind asked contradicts the change of volume, 2 when the side faces form no
    /// band between the two faces, 3 when the deletion or a boolean failed. 1 on success.
    int BuildExtrudeFeatureSolid(MOD_FACE selectedFace, MOD_FACE endFace, int& code);
    /// 1 when every side face touches both faces and borders only side faces and the two.
    static int IsSideFaceBand(const MOD_FACE& selectedFace, const MOD_FACE& endFace, const MODENT_LIST& sideFaces);
    /// The faces of the feature solid on the selected face and on the end face; 1 when both
    /// were found with as many inner loops.
    int FindCapsInFeatureSolid(MOD_FACE selectedFace, MOD_FACE endFace, MOD_FACE& selectedCap, MOD_FACE& endCap);
    /// For one face: the face at the far end of its first side face. 1 when found and of an
    /// allowed kind.
    int GetCheckedOppositeCapFace(MODENT_LIST faces, MOD_FACE& opposite);
    /// The face an extrude whose faces these are stands on or opens into, when no face was
    /// marked as its end: the cap (the boss's top or the cut's floor) is the face whose
    /// neighbours are all among the faces (or the one face given), and the end face is the
    /// one face that its side faces all reach. 1 with the end face and, when asked, the cap.
    int FindExtrudeEndFace(const MODENT_LIST& faces, MOD_FACE& endFace, MOD_FACE* cap = nullptr) const;

    // Several profile faces of one boss and the face it stands on (CInteractiveFeatureSelectedFaces.cpp).
    /// Two or more selected faces, no edge and one end face: the boss whose profile faces they
    /// are, taken away by deleting them and their walls; created later through the host from
    /// one sketch and one boss extrude per face. 1 when recognised.
    int RecognizeExtrudeFromSelectedFaces() override;
    /// The unit normal of the end face where a side face meets it, and a point just behind
    /// the end face there; 1 when a side face shares an edge with the end face.
    int GetExtrudeDirectionFromFaces(MOD_FACE& endFace, MODENT_LIST& sideFaces, FRVector& direction,
                                     FRPosition& point) override;
    /// One sketch and one boss extrude per marked face of the profile body; 1 when each was
    /// created (0 also when no face carries the mark).
    int CreateExtrudeFromProfileInHost() override;
    /// 1 when each face around the planar face is a wall of an extrusion along its normal: a
    /// plane square to it, or a cylinder or right extrusion parallel to it, without holes.
    int ValidateExtrudeSideFaces(MOD_FACE& face, MODENT_LIST& sideFaces) override;

    // Cap analysis of the feature solid (CInteractiveFeatureCaps.cpp).
    /// 1 when the feature solid is the two caps and side faces that join them, with straight
    /// lateral edges that are parallel and of one length.
    int IsPrismBetweenCaps(MOD_FACE firstCap, MOD_FACE secondCap);
    /// 1 when the second cap is the first moved along the direction.
    int AreCapsTranslated(FRUnitVector direction, MOD_FACE firstCap, MOD_FACE secondCap, FRPosition start,
                          FRPosition end);
    /// The same from the caps' analytic axes, or by rays from the first cap through the solid.
    int CheckCapTranslation(FRUnitVector direction, MOD_FACE firstCap, MOD_FACE secondCap);
    /// The whole analysis of two faces of the feature solid: 1 when they bound an extrusion,
    /// with its direction and depth (both written as soon as they are known).
    int AnalyseExtrudeBetweenFaces(MOD_FACE first, MOD_FACE second, FRUnitVector& direction, double& depth);
    static double GetPointDistance(FRPosition first, FRPosition second);
    /// The extrude direction (at most 90 degrees from the first cap's normal; the zero vector
    /// when none is found) and a point on each cap, the points expected at the origin on entry.
    /// endsFound, when given, is 1 when both points were found (either may be the origin).
    FRUnitVector GetExtrudeDirectionAndEnds(MOD_FACE firstCap, MOD_FACE secondCap, FRPosition& start, FRPosition& end,
                                            int* endsFound = nullptr);
    /// The two end points by rays from the centre of mass of the solid; 1 when both were found.
    int GetExtrudeEndsByRays(FRUnitVector direction, MOD_FACE firstCap, MOD_FACE secondCap, FRPosition& start,
                             FRPosition& end);
    /// The two end points through a sweep of the face of body; 1 when both were found.
    int GetExtrudeEndsFromSweptCap(FRVector direction, MOD_BODY body, MOD_FACE face, FRPosition& start,
                                   FRPosition& end);

    /// 1 when the faces can be the profile of one sketch; else 0 (a null entity), -1 a face is
    /// not planar, -2 the normals differ, -3 not in one plane, -4 nested faces overlap, -5
    /// two faces touch at a vertex.
    int ValidateExtrudeProfileFaces(MODENT_LIST faces) override;
    int RecognizeShell();
    int RecognizeRibNetwork();
    int RecognizeEdgeFlange(int& value);
    int RecognizeHemFlange(int& value);
    int RecognizeMiterFlange(int& value);
    int RecognizeSketchBends(int& value);
    /// The sketched bends of the part whose fixed face is the one selected face (a plane):
    /// the bend of the smallest order becomes this feature's description (type 24), the
    /// others go to the head of records in ascending order; value gets the sheet-metal code.
    /// 1 on success, else 0 with the conversion taken back.
    int RecognizeSketchBends(CObList& records, int& value);

    /// The extrusion between two end faces: both classified, with as many inner loops and
    /// outer loops of as many edges, planar and parallel. direction runs from first towards
    /// second and is written as soon as it is known; depth is the distance from a point of
    /// first to the plane of second. 1 when the direction is square to both faces, else 0.
    int GetExtrudeBetweenFaces(MOD_FACE first, MOD_FACE second, FRUnitVector& direction, double& depth);

    /// Appends to the feature faces, for each face of the feature solid, the first face of the
    /// parallel tree's body that holds a point of it and has the same geometry.
    void CollectFeatureFacesFromTreeBody();

    /// The descriptions the object owns, first one first.
    CObList& GetFeatureList() { return m_FeatureList; }
    /// The first description, or null.
    KVFeature* GetFirstFeature() const;
    /// For a hole (type 7), the generic hole type of its hole object; -1 otherwise.
    int GetHoleGenericType() const;
    /// For a hole (type 7), 1 when its hole object is a simple or tapered hole; 0 otherwise.
    int IsSimpleHoleFeature() const;
    /// For a cut extrude (type 2), makes its end-condition test look at the opposite side too.
    /// The argument is not used.
    void MarkCutExtrudeEndCheck(int unused);
    /// For a hole (type 7), the simple-hole flag of the first hole object of its list: 1 for a
    /// simple or tapered hole, which one extrusion can make. 0 for any other feature or without
    /// a hole object.
    int GetFirstHoleFlag() const;
    /// For a cut extrude (type 2) whose depth the parallel tree set when it rebuilt it, marks the
    /// first cut description so that its creation keeps that depth (the end condition is
    /// probed at the depth). Nothing for other types or without a cut description.
    void MarkCombinedCut();
    CInteractiveFeatureManager* GetManager() const { return m_pManager; }
    int GetInteractiveType() const { return m_iInteractiveType; }
    const MOD_BODY& GetWorkingBody() const { return m_WorkingBody; }
    /// Gives the working body directly, as the API does.
    void AssignWorkingBody(const MOD_BODY& body) { m_WorkingBody = body; }
    /// The working body with the feature removed: the host's imported body after recognition.
    const MOD_BODY& GetBodyWithoutFeature() const { return m_BodyWithoutFeature; }
    void SetBodyWithoutFeature(const MOD_BODY& body) { m_BodyWithoutFeature = body; }
    /// 1 when the feature adds material (boss, boss revolve, boss thicken, rib), 0 when it
    /// removes it.
    int GetBossFlag() const { return m_bBoss; }
    void SetBossFlag(int boss) { m_bBoss = boss; }
    /// The current type code.
    int GetTypeCode() const { return m_iType; }
    /// 1 when an edit-feature run resized this feature (its host undo record then closes under
    /// its own name), else 0.
    int GetResizeMark() const { return m_bResized; }
    void SetResizeMark(int resized) { m_bResized = resized; }
    /// 1 while the repetition of a recognised feature drives the object: its recognisers then
    /// take their selection from the document's CUdfRecogMgr.
    int GetUdfMode() const { return m_bUdfMode; }
    void SetUdfMode(int udfMode) { m_bUdfMode = udfMode; }
    /// What the request selected, replacing both lists: while a repetition drives the object,
    /// the selection the document's CUdfRecogMgr carried over to the match (faces and edges of
    /// the working body), else the application's interactive selection set. 0 when there is
    /// no such source (no active document, manager or selection set), else 1.
    int GetSelectedEntities(MODENT_LIST& faces, MODENT_LIST& edges) const;
    /// The selection of the recognisers that read the recognition page: while a created
    /// feature is edited the open interactive recognition dialog's lists and kind (0 without a
    /// dialog); else, while KV_OLD_PROPERTY_PAGE is 1, the older page's selection boxes and
    /// kind (0 without a page); else the interactive selection set's faces, edges and marked
    /// faces with the options' kind. 1 when there was a source.
    int GetPageSelection(MODENT_LIST& faces, MODENT_LIST& edges, MODENT_LIST& endFaces, int& type) const;
    /// The selection of the recognisers that read nothing while a created feature is edited:
    /// the older page's boxes and kind while the page is up and KV_OLD_PROPERTY_PAGE is 1,
    /// else the interactive selection set's faces, edges and kind (where the dialog's lists
    /// are put). 0, with both lists empty, while a feature is edited or without a source.
    int GetGatedSelection(MODENT_LIST& faces, MODENT_LIST& edges, int& type) const;
    /// The kind the user chose: the older page's (KV_OLD_PROPERTY_PAGE 1) or the options'
    /// while the page is up, else the open interactive recognition dialog's. 0 when that
    /// source is missing.
    int GetUserInterfaceType(int& type) const;

    /// The boss sweep between the selected face and the face selected with mark 6, and the
    /// cut sweep from its end faces or (with the page option) its side faces: 1 with the body
    /// without the sweep, its tool body and the sweep description set (CInteractiveFeatureSweeps.cpp).
    int RecognizeSweep() override;
    int RecognizeCutSweep() override;
    /// The revolved boss and the revolved cut of the selected faces (with the extra faces
    /// through the programming interface): 1 with the body without the revolve, its tool body
    /// and the revolve description set (CInteractiveFeatureRevolve.cpp).
    int RecognizeBossRevolve() override;
    int RecognizeCutRevolve() override;
    /// The whole body as one boss revolve: its description joins the document's base features,
    /// which must be empty. 1 when stored.
    int RecognizeBossRevolveFromAxis(MOD_BODY& body) override;
    /// The hole-wizard hole of the selected faces (the match's faces during a repetition) and
    /// the hole kind chosen in the interactive recognition dialog, kept when a full turn of
    /// its profile about the hole's axis puts back what the faces bound: type 7 with the hole
    /// object as its description, the hole filled in the body without the feature. The older
    /// recognition page offers no hole kind, so while it is up the request answers 0. Nothing
    /// is reported. 1 when recognised.
    int RecognizeRevolveAroundHole() override;
    /// The cut of selected faces that look like a boss from their axis (a turned-down outside
    /// diameter): the outer loop of a profile through the cut, revolved both ways, must remove
    /// what the cut's tool body fills in. 1 with the two-sided cut revolve described.
    int RecognizeCutRevolveFromLoop();
    /// The tool body of a boss sweep from the body's faces, the created side faces and the
    /// two end faces; 1 when the body without the sweep lost its volume.
    int CompleteBossSweep(const MODENT_LIST& bodyFaces, MODENT_LIST& shellFaces, const MODENT_LIST& endFaces);
    /// The sweep's two end-face lists: the selected and the marked faces; during a repetition
    /// the carried-over faces take the place of the end the document's end-face flags name (of
    /// the first alone with the shell option 1). 0 without a document or selection set.
    int SelectedEndFaces(MODENT_LIST& first, MODENT_LIST& second, int shellOption) const;

private:
    /// The revolve of either kind from the selected faces (boss 1 or cut 0).
    int RecognizeRevolveFromSelection(int boss);
    /// 1 when the type code is one the first description answers for and it exists.
    bool DelegatesExtrude() const;
    /// The faces of the working body that the faces stand for: each face itself when it is
    /// one, else the working body's face through a point of it with the same geometry (the
    /// selection may come from another copy of the part's body).
    MODENT_LIST FacesOfWorkingBody(const MODENT_LIST& faces) const;
    /// The same for edges, found again through their middle points.
    MODENT_LIST EdgesOfWorkingBody(const MODENT_LIST& edges) const;
    /// Appends to the feature faces, for each face, the first face of the tree body that holds
    /// a point of it and has its geometry.
    void MapFacesByPoint(const MODENT_LIST& faces, const MOD_BODY& treeBody);
    /// Appends to the feature faces the tree body's faces linked to the same part faces as the
    /// candidates that the feature took away (those gone from the body without the feature).
    void MapConsumedFaces(const MODENT_LIST& candidates, const MOD_BODY& treeBody);

    CInteractiveFeatureManager* m_pManager = nullptr;
    int m_iInteractiveType = 0;
    MOD_BODY m_WorkingBody;
    MOD_BODY m_OriginalBody;
    MOD_BODY m_FeatureSolid;
    int m_bMultiBody = 0;
    int m_nBodyCount = 0;
    MOD_BODY* m_pToolBodies = nullptr;
    MOD_FACE* m_pToolStartFaces = nullptr;
    FRUnitVector m_Direction;
    MOD_BODY m_BodyWithoutFeature;
    int m_bBoss = 0;
    CObList m_FeatureList;
    CObList m_AuxFeatureList;
    MOD_FACE m_StartFace;
    int m_bHasEndFace = 0;
    MOD_FACE m_EndFace;
    int m_bUdfMode = 0;
    MODENT_LIST m_EngineFeatureFaces;
    MODENT_LIST m_FeatureSolidFaces;
    int m_bCreateFromProfile = 0;
    FRUnitVector m_ProfileDirection;
    FRPosition m_ProfilePoint;
    MOD_BODY m_ProfileBody;
    MODENT_LIST m_FeatureFaces;
    int m_bResized = 0;

public:
    // ---- the draft recogniser (recognition/families/CInteractiveFeatureDraft.cpp) ----
    /// One neutral face (the marked face) and the faces drafted about it (the selected
    /// faces) of the selection: a CIfrDraftFeature, proved by taking the draft off a copy of
    /// the body and putting it back; the body without the draft becomes the body without the
    /// feature. 1 when recognised.
    int RecognizeDraft() override;
    /// The draft of the faces on body (found through their part links); draft receives the
    /// new description, null on failure.
    int RecognizeDraftFromFaces(MOD_BODY& body, MODENT_LIST& neutralFaces, MODENT_LIST& draftFaces,
                                KVFeature*& draft) override;
    /// One planar neutral face; planar or conical faces to draft (a cone meeting the neutral
    /// face along a circle).
    int ValidateDraftFaces(MODENT_LIST& neutralFaces, MODENT_LIST& draftFaces) override;
    /// A point of the face just inside its boundary, beside its first edge.
    int GetPointNearFaceEdge(FRPosition& point, MOD_FACE& face) override;

    // ---- the rib recognisers (recognition/families/CInteractiveFeatureRib.cpp) ----
    /// The rib of the selected faces, through the document's rib manager, on a marked copy of
    /// the working body: its description, its solid and the body without it. 1 when recognised.
    int RecognizeRib() override;

    // ---- the extrude end condition (CInteractiveFeatureEndCondition.cpp) ----
    /// For an end face of more than one outer boundary: the width across it along the
    /// direction, measured by rays on a copy of the working body whose holes in the face are
    /// filled, times factor and halved, into halfWidth (left as it was when the rays do not
    /// find the face's two sides). 0 for a face of one outer boundary or without a working body.
    int GetEndFaceHalfWidth(const MOD_FACE& end, const FRUnitVector& direction, double& factor, double& halfWidth);

    // ---- the hole-wizard recogniser (CInteractiveFeatureHoleWizard.cpp) ----
    /// Half the diameter of the hole RecognizeHoleWizard kept; 0 before.
    double GetHoleRadius() const { return m_dHoleRadius; }
    /// The axis of the feature's hole (the hole-wizard recogniser's, or the hole stage's entry).
    const FRUnitVector& GetHoleDirection() const { return m_Direction; }
    /// The hole stage's entry takes the axis and radius of its hole.
    void SetHoleAxis(const FRUnitVector& direction, double radius) {
        m_Direction = direction;
        m_dHoleRadius = radius;
    }

    // ---- the chamfer recogniser (CInteractiveFeatureChamfer.cpp) ----
    /// The chamfer of the selected faces, recognised and suppressed by the engine on a copy of
    /// the working body, which becomes the body without the feature: one CIfrCflChamferFeature
    /// (type 4), or during local edit recognition one per group of chains of equal distance,
    /// angle and type. Failures are reported with the code 4. 1 when recognised.
    int RecognizeChamfer() override;
    /// The distance, angle (radians, on the primary support), type, support point and first edge
    /// of suppressed chamfer chains, and a point appended to points (new FRPosition, the
    /// caller's) per edge of their suppressed features. Reports its failures (code 4). 1 or 0.
    int GetChamferChainParameters(const AFRList<CflChain*>& chains, AFR_Lin_List& points, double& distance,
                                  double& angle, int& type, FRPosition& position, IEdge*& edge);
    /// The type of an unequal-angle chamfer: the host's answer for the support face nearer the
    /// position (1 when the edge measures its chamfer flipped there, else 0). Left as it was
    /// without an edge or a face.
    static void GetChamferTypeFlag(IEdge*& edge, const MOD_FACE& face1, const MOD_FACE& face2,
                                   const FRPosition& position, int& type);

    // ---- the fillet recogniser (CInteractiveFeatureFillet.cpp) ----
    /// The fillet of the selected faces, recognised and suppressed by the engine on a copy of
    /// the working body, which becomes the body without the feature: one IfrCflFilletFeature
    /// (type 3; one radius per edge for several chains) or one CflFilletFeatureVR (type 23).
    /// Failures are reported with the code 3. 1 when recognised.
    int RecognizeFillet() override;
    /// The edge points (new ChamfilEdgePoint, the caller's) and radius of one suppressed fillet
    /// chain, with the points of each leaf chain in a new list of its own appended to
    /// perLeafLists when it is given. connected: features without edges are passed over.
    /// flag is left 0. Reports its failures (code 3). 1 or 0.
    int GetFilletChainParameters(const AFRList<CflChain*>& chains, AFR_Lin_List& points, double& radius,
                                 unsigned char& flag, AFR_Lin_List* perLeafLists, int connected);
    /// The same over several chains, with the radius current at each point appended to radii
    /// for every point; flag 1 when the last leaf chain holds a suppressed vertex blend.
    int GetMultiChainFilletParameters(const AFRList<CflChain*>& chains, AFR_Lin_List& points,
                                      std::vector<double>& radii, unsigned char& flag, int connected);
    /// 0 when a chain is one vertex blend alone, else 1.
    static int CheckFilletVertexChains(const AFRList<CflChain*>& chains);
    /// 1 when a feature of the first chain meets a mitre neighbour whose edge does not touch its own.
    static int HasInvalidMitreInFirstChain(const AFRList<CflChain*>& chains);
    /// 1 when a feature of the chains closes a mitre triangle, or meets a mitre neighbour whose
    /// edge does not touch its own.
    static int HasInvalidFilletMitre(const AFRList<CflChain*>& chains);
    /// 1 when two of the feature's mitre neighbours are mitre neighbours of each other.
    static int HasMitreTriangle(const CflFeature* feature);
    /// 1 when the first sharp edges of the two suppressed features share an end point.
    static int AreMitreEdgesAdjacent(const CflFeature* feature, const CflFeature* other);

    // ---- the variable-radius fillet (CInteractiveFeatureVariableFillet.cpp) ----
    /// 1 when an edge feature of the chains is a variable-radius fillet.
    static int HasVariableRadiusFillet(const AFRList<CflChain*>& chains);
    /// 1 when the chains are several, hold more than one feature, and one of their features
    /// closes a mitre triangle.
    static int HasMitreTriangleInChains(const AFRList<CflChain*>& chains);
    /// One record (new CVRFilletEdgeData, appended; the caller's) per suppressed edge feature of
    /// the chains: three radius samples, their direction and end positions, the sharp edge and a
    /// point on it. vertexOrConstant is set by a vertex blend or a constant-radius edge. Reports
    /// its failures (code 3), except radii that rise and fall (0 silently). 1 or 0.
    int GetVariableFilletSamples(const AFRList<CflChain*>& chains, AFR_Lin_List& records, unsigned char& flag,
                                 int& vertexOrConstant, int connected);
    /// 0 when two records whose edges share an end point have no end radius in common;
    /// adjoining is 1 when some two records touch. 1 for a single record.
    static int CheckVariableFilletContinuity(const AFR_Lin_List& records, int& adjoining);

private:
    /// The faces of a chamfer or fillet request: the document's local faces in local edit
    /// recognition, else the selection set's; then the extra faces. The counts are those of
    /// the selection before the extra faces.
    void GatherChamfilSelection(MODENT_LIST& faces, int& faceCount, int& edgeCount) const;
    /// The original body and the recognition body (the body without the feature) as copies of
    /// the working body, the second carrying the deletion mark on the faces (of the working
    /// body); the working body keeps no mark.
    void CopyBodiesWithMarkedFaces(const MODENT_LIST& faces, bool& attributeTypePending);
    /// The fillet built from suppressed chains (step by step as the recogniser runs); null
    /// when it failed, having reported.
    KVFeature* BuildVariableFillet(const AFRList<CflChain*>& chains, int connected);
    /// 1 when the recognised chamfers or fillet, made again in a scratch part on the body
    /// without them, give the working body's volume back (not checked while a created feature
    /// is edited); otherwise they are dropped, the failure reported with the type code, and 0.
    int CheckChamfilMadeAgain(int typeCode);

    double m_dHoleRadius = 0.0;

public:
    // ---- the interactive hem (recognition/sheetmetal/CInteractiveFeatureHem*.cpp) ----
    // RecognizeHemFlange (above): one or two selected faces of a hem (its bend face, a wall of
    // the folded-back flange, or both) give a CIfrSheetMetalHemFlange (type 26) of kind 0 open,
    // 1 closed, 2 teardrop or 3 rolled, and the working body without the hem as the body
    // without the feature. Its argument is neither read nor written. 1 when recognised.

    /// The start of the face's first edge (other than edge) that runs parallel to edge; the
    /// origin when there is none.
    FRPosition GetOppositeEdgePoint(MOD_FACE face, MOD_EDGE edge);
    /// 1 when the point lies within 0.01 of the face.
    int IsPointNearFace(MOD_FACE face, FRPosition point);
    /// 0 when the point lies within 9.99999e-5 of the face, else 1.
    int IsPointOffFace(MOD_FACE face, FRPosition point);
    /// With a parallel feature tree: the feature faces become, face by face, the tree body's
    /// faces linked to the same part faces (a null face where none is). Else nothing changes.
    void LinkHemFacesToTreeBody(MODENT_LIST faces);

    // The choice of the seed faces (CInteractiveFeatureHemFaces.cpp).
    /// The one or two seed faces of the user's one or two faces, in faces; singleFace is set to
    /// 1 when one face was selected. Sets the walls-not-parallel flag and may reorder the host
    /// selection (a wall selected before its bend then follows it). 1 on success.
    int SelectHemFaces(MODENT_LIST& faces, int* singleFace);
    /// 1 when the one seed face is four-sided, square-cornered and without holes; rolled is 1
    /// for a cylinder (a rolled hem), else 0.
    int CheckHemSeedFace(MODENT_LIST& seeds, int* rolled);

    // The measurement of a hem (CInteractiveFeatureHemAnalysis.cpp): walls and thickness
    // through the rib recogniser, each bend through the fillet recogniser, the inner bend the
    // concave one, no larger than the outer.
    /// A folded hem from its planar seed (the first hem face): both bend groups, the hem
    /// length (the inner wall's extent plus the outer radius), the thickness, the three shell
    /// faces and the bend faces (other wall, its bend, selected wall, its bend). 1 on success.
    int AnalyzeHemWallsAndBends(MOD_BODY& body, MODENT_LIST& hemFaces, int wallFlag, HemBendGroup& inner,
                                HemBendGroup& outer, double& hemLength, double& thickness, MODENT_LIST& shellFaces,
                                MODENT_LIST& bendFaces);
    /// A rolled hem from its roll face: both groups (bend face, far face, bend edge as far
    /// edge, angle, radius), the thickness, the shell faces and the walls (other, selected).
    int AnalyzeRolledHemWallsAndBends(MOD_BODY body, int wallFlag, MODENT_LIST hemFaces, HemBendGroup& inner,
                                      HemBendGroup& outer, double& thickness, MODENT_LIST& shellFaces,
                                      MODENT_LIST& walls);
    /// 1 when both bend edges' coedges are as long as their partners and, unless the walls are
    /// not parallel, the outer bend edge's coedge on the outer far face is parallel to neither
    /// neighbour in its loop.
    int ValidateRolledHemBendEdges(MOD_FACE outerFarFace, MOD_EDGE innerBendEdge, MOD_EDGE outerBendEdge);
    /// The length of a four-edged wall away from the bend edge (area over the edge's length)
    /// plus radius. 0 for a wall of another number of edges.
    int ComputeHemLength(MOD_FACE wall, MOD_EDGE bendEdge, double radius, double& length);

    // Walls and thickness through the rib recogniser (CInteractiveFeatureHemWalls.cpp).
    /// The rib of the hem faces: the selected wall (the end face that is the first hem face)
    /// and the other wall, each with its cylindrical or planar neighbour outside the shell
    /// faces (with wallFlag, each wall is its own cylindrical neighbour), the three shell faces
    /// and the thickness (written as soon as the rib was read). 1 on success.
    int RecognizeHemWallsAndThickness(MOD_BODY& body, MODENT_LIST& hemFaces, int wallFlag, MODENT_LIST& selectedWall,
                                      MODENT_LIST& selectedCylindrical, MODENT_LIST& selectedPlanar,
                                      MODENT_LIST& otherWall, MODENT_LIST& otherCylindrical, MODENT_LIST& otherPlanar,
                                      MODENT_LIST& shellFaces, double& thickness);
    /// The rib's thickness, its two end faces and its three shell faces, when it is an undrafted
    /// wall with a support. 1 on success.
    int ReadHemRibFeature(FRRibFeature* rib, double& thickness, MODENT_LIST& endFaces, MODENT_LIST& shellFaces);
    /// The wall's one cylindrical or one planar neighbour outside the shell faces. 1 on success.
    int ClassifyHemWallNeighbours(MOD_FACE wall, const MODENT_LIST& shellFaces, MOD_FACE& cylindrical,
                                  MOD_FACE& planar);

    // The bends through the fillet recogniser (CInteractiveFeatureHemBends.cpp).
    /// The bend of a folded hem's wall: its cylindrical neighbour as a fillet, its near and far
    /// spring edges, its kind flag (1 inner, 0 outer), angle and radius; the face beyond the far
    /// edge replaces the planar list. 1 on success.
    int RecognizeHemBend(MOD_BODY body, MODENT_LIST& walls, MODENT_LIST& cylindrical, MODENT_LIST& planar,
                         MODENT_LIST& edges, int& kindFlag, double& angle, double& radius);
    /// The one bend face as a constant-radius fillet: its spring edges, the one against the
    /// wall first, its radius, the engine's convexity code and its angle. 1 on success.
    int RecognizeHemBendFillet(MOD_BODY body, MODENT_LIST& bendFaces, MODENT_LIST& edges, double& radius,
                               int& kindCode, double& angle, MODENT_LIST walls);
    /// The bend of a rolled hem: the roll face's spring edge clear of the shell faces, the face
    /// beyond it (into planar), radius, angle and kind flag. 1 on success.
    int RecognizeRolledHemBend(MODENT_LIST walls, MODENT_LIST shellFaces, MOD_EDGE& bendEdge, MODENT_LIST& planar,
                               double& radius, double& angle, int& kindFlag);

    // The hem taken off a copy of the body (CInteractiveFeatureHemSheet.cpp); result is written
    // only on success.
    /// Cuts the body copy with the sheet swept from the inner far bend edge towards the outer
    /// one and keeps the piece that holds no marked face.
    int RemoveHemBySweptSheet(MOD_BODY& body, MOD_EDGE& innerFarEdge, MOD_EDGE& outerFarEdge, MOD_BODY& result);
    /// Deletes the walls (not of a rolled hem), the bend faces and the shell faces from the body
    /// copy, healing it; shell faces touching the inner far face are imprinted first.
    int RemoveHemByFaceDeletion(MOD_BODY& body, MOD_BODY& result, MODENT_LIST shellFaces, MOD_FACE innerWall,
                                MOD_FACE outerWall, MOD_FACE innerBendFace, MOD_FACE outerBendFace,
                                MOD_EDGE innerFarEdge, MOD_EDGE outerFarEdge, MOD_FACE innerFarFace,
                                const unsigned char* rolled);
    /// Splits the touching shell faces along the hem's outline, adds their hem parts to the
    /// deletion list and deletes it.
    int RemoveHemByImprint(MOD_BODY& body, MOD_BODY& result, MODENT_LIST touching, MODENT_LIST& deletion,
                           MOD_EDGE innerFarEdge, MOD_EDGE outerFarEdge, MOD_FACE innerBendFace, MOD_FACE innerFarFace,
                           MOD_FACE innerWall);

    /// 1 when the selected bend face had one tangent wall, or two that are not parallel.
    int GetHemWallsNotParallel() const { return m_bHemWallsNotParallel; }
    void SetHemWallsNotParallel(int notParallel) { m_bHemWallsNotParallel = notParallel; }

private:
    int m_bHemWallsNotParallel = 0;
};

/// The engine's limits of the interactive fillet recogniser.
KORVAXFUNC_API CflFilletControls InteractiveFilletControls();

/// A failed outcome carrying a recognition error key, as the recognisers hand it to
/// CInteractiveFeature::ReportRecognitionError.
KORVAXFUNC_API FROutcome KeyOutcome(const char* key);

/// 1 when the faces are more than one and the planar faces around them touch every one of
/// them: the selection is one connected run of blends between common supports.
KORVAXFUNC_API int ShareNeighbourFaces(const AFRList<IFace*>& faces);

/// A planar sketch face for an extrusion of startFace along direction by depth that ends on
/// endFace: the start face swept by depth × lengthFactor is cut at its centre of mass square
/// to the direction; the cut face of the half behind the cut is the sketch face, unless a
/// curved end face lets the cut face be swept on until its far cap clears the end face (that
/// cap is then the sketch face). body receives the temporary body that carries the sketch
/// face; reverse is 1 when the sketch face's outward normal runs along the direction. 1 when
/// a sketch face was found and a sketch can be mapped on it (profileFace set only then).
KORVAXFUNC_API int DetermineExtrudeEndCondition(CInteractiveFeature* feature, double depth, const FRUnitVector& direction,
                                                MOD_FACE startFace, MOD_FACE endFace, MOD_FACE& profileFace,
                                                double lengthFactor, int flag, MOD_BODY& body, int& reverse);

/// The planar face that carries every edge: 1 and the face, else 0 (face untouched).
KORVAXFUNC_API int FindPlanarFaceOfEdges(MODENT_LIST edges, MOD_FACE& face);

/// Clears both outputs; decides from the first face when it is planar, else from the
/// second: (0, 0) when the face's edges meet it square, else (1, uniform edge angle) when the
/// draft lies within the extrude draft limits. 0 when there is no answer.
KORVAXFUNC_API int GetExtrudeDraftFromEndFaces(const MOD_FACE& first, const MOD_FACE& second, int& draftFlag,
                                               double& faceAngle);

/// The volume of the body from the host's mass properties (accuracy 1, the fourth value);
/// volume 0 and result 0 for a null body or a failed host request.
KORVAXFUNC_API int GetBodyVolume(const MOD_BODY& body, double& volume);

/// 1 when the face's surface kind (0 plane, 1 cylinder or cone, 2 sphere, 3 torus, 4 other;
/// faces without an analytic surface classified from their shape) is one of the count kinds.
KORVAXFUNC_API int IsFaceSurfaceKindAllowed(const MOD_FACE& face, int count, const int* kinds);

/// True when actual lies within relativeTolerance × |expected| of expected; false for a value
/// that is not finite. Volume windows compare so: an absolute window in cubic metres accepts
/// nearly anything on a small part and refuses sound results on a large one.
KORVAXFUNC_API bool IsVolumeWithin(double expected, double actual, double relativeTolerance);

/// The host's face deletion (healed) on body, in place, with the option; the body must be
/// valid afterwards. 1 or 0.
KORVAXFUNC_API int DeleteFacesInHost(MOD_BODY& body, MODENT_LIST& faces, int option);
/// The faces removed from body without healing. 1 or 0.
KORVAXFUNC_API int RemoveFacesInHost(MOD_BODY& body, MODENT_LIST& faces);
/// The faces deleted through the body's newer interface, each given through its newer face
/// interface (option 2). The feature is not used. 1 or 0.
KORVAXFUNC_API int DeleteFacesInHostByFaceInterface(CInteractiveFeature* feature, MOD_BODY& body, MODENT_LIST& faces);

/// The axis of the revolve the faces can form: 1 with the axis of the last face that is not
/// planar; -1 every face planar, -2 a face of a kind no revolve has, -10 a sphere while spheres
/// are refused, 0 no faces or an axis that could not be fitted. The owner is not used.
KORVAXFUNC_API int FindRevolveAxisFromFaces(void* owner, MODENT_LIST& faces, FRUnitVector& axisDirection,
                                            FRPosition& axisPoint, int rejectSpheres);
/// True when no face that is not planar turns its normal towards the axis (as a bore does).
KORVAXFUNC_API bool CheckCutRevolveDuality(void* owner, MODENT_LIST& faces, FRVector& axisDirection,
                                           FRPosition& axisPoint);
/// True when no face that is not planar turns its normal away from the axis (as a shaft does).
KORVAXFUNC_API bool CheckBossRevolveDuality(void* owner, MODENT_LIST& faces, FRVector& axisDirection,
                                            FRPosition& axisPoint);
/// 1 when every face (the edited feature's faces while a created feature is edited) lies on a
/// face of the tool body of its geometry; 0 also without faces. The feature is not used.
KORVAXFUNC_API int AreFacesOnToolBody(CInteractiveFeature* feature, MOD_BODY& tool, MODENT_LIST& faces);
/// The body with the faces deleted, made on a copy: the faces are marked, the copy carries the
/// marks, and the host deletes the copy's marked faces with firstOption, else on a fresh copy
/// with option 1, healing over them. No mark is left on either body. 1 with the copy in out.
KORVAXFUNC_API int DeleteFacesOnMarkedCopy(const MOD_BODY& body, const MODENT_LIST& faces, MOD_BODY& out,
                                           int firstOption = 0);

/// Appends, for each inner face of the shell, the face of the parallel tree's body linked to
/// the part face it links to; the number of entries of the list.
KORVAXFUNC_API int CollectShellInnerFacesOnTreeBody(FRShellFeature& shell, MODENT_LIST& faces);
/// Removes from the list every face that is not a face of the body. 1.
KORVAXFUNC_API int RemoveFacesNotInBody(MODENT_LIST& faces, const MOD_BODY& body);

/// One hit of a ray query: the index of the ray, the host's hit code and the point.
struct RayHit {
    int ray;
    int code;
    FRPosition point;
};
/// Fires the rays at the body through the active document's host model; the number of hits
/// (0 also when the host does not answer).
KORVAXFUNC_API int FireRaysAtBody(const MOD_BODY& body, const std::vector<FRPosition>& origins,
                                  const std::vector<FRVector>& directions, std::vector<RayHit>& hits);
/// A new body: a sheet of the face extruded by the host's modeller along direction by length;
/// null when the host refuses.
KORVAXFUNC_API MOD_BODY ExtrudeFaceInHost(const MOD_FACE& face, const FRVector& direction, double length);
