// CAutomaticRecogMgr: the document's automatic recognition manager: the profile sketches it
// draws from faces (or their planes) with their entities and relations, the boss and cut
// extrusions it makes from them and from the engine's atomic features with the feature-count
// check, reference planes and surfaces, face selection at a point, and the document's list of
// reference planes.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "platform/classlib/CObList.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc.h"
#include "environment/KVObject.h"
#include "geometry/AFR_Lin_List.h"
#include "platform/modeler/MOD_BODY.h"

class CAutoBendsManager;
class CChamFilManager;
class CFilletManager;
class CGenHolesManager;
class CHolesManager;
class CPatternMgr;
class CReferencePlaneFeature;
class CRibsManager;
class CSketchedBendsManager;
class FEAT_SET;
class KVDocument;
class KVFeature;
class MOD_FACE;

class KORVAXFUNC_API CAutomaticRecogMgr : public KVObject {
public:
    explicit CAutomaticRecogMgr(KVDocument* document);
    /// Deletes the stored engine feature sets and the reference planes.
    ~CAutomaticRecogMgr() override;
    CAutomaticRecogMgr(const CAutomaticRecogMgr&) = delete;
    CAutomaticRecogMgr& operator=(const CAutomaticRecogMgr&) = delete;

    /// The number of features of the host part.
    int CountHostFeatures();

    /// A host reference plane on the planar face; 1 with the new plane feature (referenced).
    int CreateReferencePlane(const MOD_FACE& face, IFeature*& plane);
    int SelectReferencePlane(IFeature*& plane);
    /// A sheet of the face inserted into the part as a feature; 1 with it (referenced).
    int CreateReferenceSurface(const MOD_FACE& face, int flag, IFeature*& surface);
    int SelectReferenceSurface(IFeature*& surface);
    /// Selects the part face at the point (append 1 adds to the selection); 1 when selected.
    int SelectFaceAtPosition(const FRPosition& point, int append);

    /// CReferencePlaneFeature pointers; owned.
    CObList& GetReferencePlaneList() { return m_ReferencePlanes; }

    /// While 1 the extrusions run reversed; the feature objects set it after a profile drawn
    /// through the face's plane (the same role as m_bPlaneRouteUsed).
    int m_bReverseDirection = 0;
    /// Set by the feature objects after a sketch on a plane; the extrusions do not read it.
    int m_bPlaneSketch = 0;

    // ---- automatic recognition: the stages on the working body, the creation passes, the
    // counters and result bodies (CAutomaticRecogMgrStages.cpp, CAutomaticRecogMgrPasses.cpp) ----

    /// Resets the run state for a new local, interactive or page-driven run: the sub-managers,
    /// the per-run counters and flags, the older path's walk state, the result bodies, the
    /// document's cancel flag and error code. The pass number, the cumulative counters, the
    /// stored feature sets, the reference planes and the per-pass maps stay. 1.
    int ReInitAutomaticRecogMgr();

    // Each stage returns 1 and does nothing while automatic recognition or its own switch is
    // off. Otherwise it runs under a guard (an exception: error 1009 and 0), and the body it
    // leaves must pass the body check (else error 1010 and 0, the working body unchanged); a
    // cancelled document gives 0 with the working body unchanged. A stage whose recognition
    // family is not part of this library changes nothing and returns 1.
    int RecognizeChamfersFillets();
    int RecognizeRibs();
    /// acceptNoBends: go on when the part has no bends. 0 when the part's fixed face (the
    /// first base face of the selection set) is missing or not planar.
    int RecognizeSketchedBends(int acceptNoBends);
    int RecognizeAutoHemEdgeBends();
    int RecognizeHoles();
    int RecognizeRevolves();
    int RecognizeDrafts();
    /// The basic extrude-type features: the engine's atomic form features of the working
    /// body (or of the local face list) become feature objects in the common feature list,
    /// and the working body becomes the body without them. 0 for a null working body.
    int RecognizeBasicFeatures();
    /// The same for sheet-metal parts (basic-feature and sheet-metal switches both on).
    int RecognizeSheetMetalBasicFeatures();
    int RecognizeGenericHoleChains();
    /// Automatic pattern recognition of one kind through the parallel feature tree; its
    /// answer, also written to *result when given.
    int RecognizePatternsAutomatic(int kind, int* result);
    /// The automatic pattern stage of a whole-part run: patterns (linear, rectangular,
    /// circular, mirror) among the features recognised so far take the place of their
    /// instances in the common feature list. Runs while automatic recognition and the
    /// basic-feature switch are on; 1, or 0 after an exception (error 1009).
    int RecognizePatternsInFeatureList();
    /// The remaining body as one boss sweep or loft between two of its planar faces, when it is
    /// nothing else: 1 with the description appended to results, else 0.
    int RecognizeBaseSweepOrLoft(const MOD_BODY& body, CObList& results);

    // The creation passes: each runs its family's pass under a guard (an exception: error
    // 1009 and 0) and returns its answer; a family that is not part of this library has no
    // entries to create, and its pass returns 1.
    int CreateHolesInModeller();
    int CreateRibsInModeller();
    int CreatePatternsInModeller();
    int CreateSketchedBendsInModeller();
    int CreateEdgeHemFlangesInModeller();
    /// Only while the current document creates chamfers and fillets; otherwise 1.
    int CreateChamfersFilletsInModeller();
    /// The older basic path's creation walk; 1 when there is nothing for it.
    int CreateBasicFeaturesInModeller();
    /// Appends a pass separator (a plain feature of stage tag 3, interactive flag 0) to the
    /// document's common feature list, which owns it; 1.
    int AddPassSeparator();

    /// 1 when the file "isold.txt" of the current folder opens and its first character is
    /// '0' (the older basic path); a missing or empty file, or any other character, gives 0.
    static int IsOlderPathSelected();
    /// Turns the non-planar-ended depression slots of the set to the set-up of an open-side
    /// face whose end faces are then both planar (and makes such a slot blind).
    static void ReorientSlots(FEAT_SET* set);
    /// 0 when a protrusion of the set (a set without depressions) is not contained in body:
    /// its solid and its intersection with body differ in volume by FR_RESABS percent or
    /// more. 1 otherwise.
    static int AreProtrusionsContained(FEAT_SET* set, const MOD_BODY& body);

    /// The chamfer and fillet counters of the last chamfer and fillet stage that the statistics
    /// file prints, in its order (recognised, to be suppressed and suppressed: chamfers,
    /// fillets, constant and variable fillets; chains; deleted chains); 1.
    int GetChamFilCounts(int (&counts)[14]) const;
    CChamFilManager* GetChamFilManager() const { return m_pChamFilManager; }
    CFilletManager* GetFilletManager() const { return m_pFilletManager; }
    CGenHolesManager* GetGenHolesManager() const { return m_pGenHolesManager; }
    CRibsManager* GetRibsManager() const { return m_pRibsManager; }
    CPatternMgr* GetPatternManager() const { return m_pPatternMgr; }

    /// Atomic features that the last basic stage received.
    int m_nLastEngineCount = 0;
    /// Atomic-feature volumes put back since the last reset.
    int m_nPutBackCount = 0;
    /// Atomic features mapped since the last reset.
    int m_nMappedCount = 0;
    /// Recognition passes run and not yet created.
    int m_nPassNumber = 0;
    // Cumulative counters: they only grow during recognition.
    int m_nTotalEngineFeatures = 0;
    int m_nTotalGenHoleChains = 0;
    int m_nTotalRibs = 0;
    int m_nTotalHoles = 0;
    int m_nTotalRevolves = 0;
    int m_nTotalPutBack = 0;
    int m_nTotalChamFils = 0;
    int m_nTotalDrafts = 0;
    /// The older basic path's feature objects; not owned.
    CObList m_FeatureList;
    // Result bodies of the stages (the chamfer/fillet body also of the sketched bends).
    MOD_BODY m_ChamFilBody;
    MOD_BODY m_GenHolesBody;
    MOD_BODY m_RibsBody;
    MOD_BODY m_HolesBody;
    MOD_BODY m_RevolvesBody;
    /// FEAT_SET pointers of the older path's basic runs; owned.
    AFR_Lin_List m_FeatureSets;
    FEAT_SET* m_pCurrentFeatureSet = nullptr;
    /// The older path's ancestor search.
    CObList* m_pSearchList = nullptr;
    CObject* m_pFoundObject = nullptr;
    // Per-pass maps, entry k for pass k + 1; the recognition in the modeller makes and frees them.
    AFR_Lin_List m_IdMaps;
    AFR_Lin_List m_NodeStatusMaps;
    AFR_Lin_List m_AfsStatusMaps;
    AFR_Lin_List m_NodeStatusMaps2;
    AFR_Lin_List m_AfsStatusMaps2;

private:
    /// The engine's atomic features of the working body, or of the local manager's face list
    /// (emptied) matched on the working body by point (matchByPoint) or by part link; their
    /// number. A local run that finds nothing before any hole or revolve drops the trailing
    /// pass separator and sets the local manager's nothing-found flag.
    int RecogniseAtomicFeatures(MOD_BODY& working, bool matchByPoint, MOD_BODY& result, FEAT_SET*& set);
    /// The body the basic stage leaves: the engine's result body or the working body, with
    /// the objects built on the current path.
    int FinishBasicStage(FEAT_SET*& set, int count, MOD_BODY& result);
    /// The fixed face of a sheet-metal stage: the first base face of the selection set, mapped
    /// onto the working body through its part link when asked. 0 when the selection set has no
    /// base face or the face is not planar.
    int GetSheetMetalFixedFace(MOD_FACE& fixedFace, int onWorkingBody);
    /// The hems and edge flanges of the bends manager into the common feature list and the
    /// working body without them; 1, or 0 when the recognition fails or is cancelled.
    int RunFlangeStage();

    // Sub-managers of the recognition families; each stays null until its family is part
    // of this library (the older chamfer-and-fillet manager always does; the fillet manager
    // runs the chamfer and fillet stage).
    CChamFilManager* m_pChamFilManager = nullptr;
    CFilletManager* m_pFilletManager = nullptr;
    CGenHolesManager* m_pGenHolesManager = nullptr;
    CRibsManager* m_pRibsManager = nullptr;
    CPatternMgr* m_pPatternMgr = nullptr;
    CSketchedBendsManager* m_pSketchedBendsManager = nullptr;
    CAutoBendsManager* m_pAutoBendsManager = nullptr;
    CHolesManager* m_pHolesManager = nullptr;

public:

    // ---- host creation: profile sketches, their entities and relations, extrudes ------------

    /// 1: profile sketches open through the face's plane instead of the face.
    int m_bSketchViaPlane = 0;
    /// 1 while the profile of the feature being created came through the face-plane route;
    /// the extrusions pass it to the host as the direction flag.
    int m_bPlaneRouteUsed = 0;
    /// 1 once CreateBossExtrude has made the part's base extrusion.
    int m_bBaseExtrudeCreated = 0;
    /// Normal of the surface the current profile sketch was opened on.
    FRUnitVector m_SketchNormal;

    /// Profile sketch of every coedge of every loop of the planar face, opened by picking the
    /// face (through its plane while m_bSketchViaPlane is 1). reverseArcs 1 turns the sense of
    /// every arc drawn from a circle edge. 0 with document error 1001 when no sketch opened.
    int CreateSketchOnFace(const MOD_FACE& face, int reverseArcs);
    /// The same, opened through the face's plane; gaps snapped while failed creations are
    /// allowed, and the sketch checked when no constraints are added.
    int CreateSketchOnFaceAlternate(const MOD_FACE& face, int reverseArcs);
    /// One sketch of the loops of count faces, opened on the first face.
    int CreateSketchOnFaces(int count, MOD_FACE* faces, int reverseArcs);
    int CreateSketchOnFacesPlane(int count, MOD_FACE* faces, int reverseArcs);
    /// A circle about centre through the start of the face's first coedge (radius unused).
    int CreateCircleSketchOnFace(const MOD_FACE& face, const FRPosition& centre, double radius);
    int CreateCircleSketchOnFacePlane(const MOD_FACE& face, const FRPosition& centre, double radius);
    /// Opens the sketch through the face's plane (viaPlane 1) or by picking the face; error
    /// code 0 first, 1001 when no sketch opened. facingAway 1: the picked part face must face
    /// against the face given (a boss's end face on the face it stands on), 0: the same way,
    /// -1: either way.
    int SelectSketchSurface(const MOD_FACE& face, int viaPlane, int facingAway = -1);
    int OpenSketchOnFacePlane(const MOD_FACE& face);
    /// Opens the sketch on the part face in the face's plane that a ray picks just inside its
    /// outer loop, facing as facingAway says (see SelectSketchSurface); 0 when none is.
    int OpenSketchByFacePick(const MOD_FACE& face, int facingAway = -1);
    /// The host's sketch-mode switch (opens a sketch on the selection, closes an open one).
    int InsertSketch();
    /// Stores the active sketch's transform in the document; 0 without an active sketch.
    int ReadSketchTransform();
    /// Reuses a reference plane through the three points, offsets a parallel one or makes a
    /// new one, and opens the sketch on it; always 1.
    int OpenSketchPlaneThroughPoints(const FRPosition& a, const FRPosition& b, const FRPosition& c);
    /// Opens a sketch on the selection; 1 when its transform was read.
    int StartSketchOnSelection();

    /// The first plane of the list with exactly the normal that passes through the point;
    /// 0 and null when none. No tolerance is used.
    int FindReferencePlane(const FRPosition& point, const FRUnitVector& normal, CReferencePlaneFeature*& plane);
    int FindReferencePlaneByNormal(const FRUnitVector& normal, CReferencePlaneFeature*& plane);
    int FindParallelReferencePlane(const FRUnitVector& normal, CReferencePlaneFeature*& plane);

    // Entities of the open sketch from model positions; a point off the sketch plane sets
    // document error 1002, a refused arc or centre line 1003.
    int CreateSketchLine(const FRPosition& start, const FRPosition& end);
    int CreateSketchCentreLine(const FRPosition& start, const FRPosition& end);
    /// sense +1 or -1, as GetArcSense gives it.
    int CreateSketchArc(const FRPosition& centre, const FRPosition& start, const FRPosition& end, short sense);
    /// Always 1.
    int CreateSketchCircle(const FRPosition& centre, const FRPosition& onCircle);

    /// ConstrainSketch, then 1.
    int FinishSketch();
    int ConstrainSketch();
    /// Fixes every segment (point) of the active sketch with "sgFIXED" when constraints are
    /// asked for, automatic dimensioning is off and host toggle 11 is on.
    int FixAllSketchSegments();
    int FixAllSketchPoints();

    /// Boss extrusion of the open profile sketch (1 in the last argument: through the active
    /// document's feature-creation interface). The first boss of a part without a body is its
    /// base extrusion. A face angle outside 0 to pi with a draft gives 0 before any host call;
    /// a refused host call gives 0 without error code; then the feature-count check.
    int CreateBossExtrude(int endCondition, double depth, int draftFlag, double faceAngle, int featureRoute);
    /// The same for a cut; the second direction's end condition is 0 for end condition 4,
    /// else *secondEndCondition when given, else the end condition. An open sketch that
    /// cannot make a cut is deleted and the cut fails.
    int CreateCutExtrude(int endCondition, double depth, int draftFlag, double faceAngle, int* secondEndCondition,
                         int featureRoute);
    /// 1 when the host part reports a body.
    int PartHasBody();
    /// Hides the reference plane the feature's sketch lies on; 1 when it hid one.
    int HideProfilePlane(IFeature*& feature);
    /// Circular holes mapped as simple holes are not created: always 0.
    int MapAsSimpleHole(int endCondition, double depth, const FRPosition& centre, double radius, int draftFlag,
                        double faceAngle);

    // Creators of one atomic feature of the engine feature set (a FEAT_SET) by its id.
    int MapChainDepression(void* featureSet, int id);
    int MapChainBlindDepression(void* featureSet, int id);
    int MapChainProtrusion(void* featureSet, int id);
    int MapThroughDepression(void* featureSet, int id);
    int MapThroughProtrusion(void* featureSet, int id);
    int MapDoubleBlindDepression(void* featureSet, int id);
    int MapDoubleBlindProtrusion(void* featureSet, int id);
    int MapBlindDepression(void* featureSet, int id);
    int MapBlindProtrusion(void* featureSet, int id);

    /// The boss (cut) revolve of the sketch being edited about its centre line: angle in one
    /// direction (oneDirection 1), or angle one way and secondAngle the other; endKind is
    /// accepted for the callers' sake. With the count check on, a count that did not grow by one
    /// gives error 1004 and 0; a refused revolve sets 1004 as well.
    int CreateBossRevolveFromSketch(double angle, int oneDirection, double secondAngle, int endKind);
    int CreateCutRevolveFromSketch(double angle, int oneDirection, double secondAngle, int endKind);
    /// Closes the sketch being edited and deletes the sketches and reference planes added to the
    /// history after its first featuresBefore features (the planes also from the list of known
    /// planes), newest first; the number deleted.
    int DiscardRevolveSketch(long featuresBefore);

    /// The hems and edge flanges manager of the document, made with the manager.
    CAutoBendsManager* GetAutoBendsManager() const { return m_pAutoBendsManager; }
    CSketchedBendsManager* GetSketchedBendsManager() const { return m_pSketchedBendsManager; }

    // ---- the older basic path's creation: one atomic feature to its creator ------------------

    /// The atomic feature of a stage-tag-1 object: the object creates itself when its
    /// self-create flag is 1, else it is mapped. 1 with nothing made for a null feature, one
    /// without an atomic or engine feature, or while no engine feature set is current.
    int CreateFeatureInModeller(KVFeature* feature);
    /// Chooses the creator by the feature's marks, break chain, apex cone, volume type, sub
    /// type and type code; a feature already handled in this pass gives 1 at once. Every other
    /// call marks the id handled and counts it mapped; with continue-on-error the result is 1.
    int MapAtomicFeature(void* featureSet, int id);
    /// A marked (not mappable or dropped) feature's solid as a cut (boss) thicken.
    int MapMarkedDepression(void* featureSet, int id);
    int MapMarkedProtrusion(void* featureSet, int id);
    /// A circular break-chain feature ending in an apex cone as a cut (boss) revolve of the
    /// cone's half section.
    int MapApexConeDepression(void* featureSet, int id);
    int MapApexConeProtrusion(void* featureSet, int id);
    /// Merges the automatic fillet entries of one radius (chamfer entries of the same
    /// distances and kind) of the common feature list into the first of each group, as the
    /// combination options ask; the absorbed entries leave the list. 1.
    int CombineChamfersFilletsAutomatic();
    /// Merges hole-wizard hole entries that may share one hole feature into the first of each
    /// group, which takes their positions; the absorbed entries leave the list. 1.
    int CombineHolesAutomatic();
    /// The engine feature set of the older path's put-back walk or creation pass while it
    /// runs; otherwise null.
    static FEAT_SET* m_pCurrentEngineFeatureSet;

private:
    struct ExtrudeCreatorRule;
    int DrawProfileSketch(int count, const MOD_FACE* faces, int reverseArcs, int viaPlane, bool snapping,
                          bool previousFirst);
    int DrawCircleSketch(const MOD_FACE& face, const FRPosition& centre, int viaPlane);
    int FinishFeatureCountCheck(int countBefore);
    int DeleteUnusableCutProfile();
    int MapExtrudeAtomicFeature(void* featureSet, int id, const ExtrudeCreatorRule& rule);
    int WalkBasicPass();
    int MapApexCone(void* featureSet, int id, bool boss);

    KVDocument* m_pDocument = nullptr;
    CObList m_ReferencePlanes;
};

/// Runs the host's check of the active sketch for mode; when it reports a fault, asks the host
/// to repair the sketch. The manager is not read. 1.
KORVAXFUNC_API int CheckActiveSketch(CAutomaticRecogMgr* manager, IModelDoc* document, int mode);

/// The feature-count check around one host creation: counts the part's features when the
/// check is on, and at the end decides the creation's result and the document error code.
class KORVAXFUNC_API CFeatureCountCheck {
public:
    explicit CFeatureCountCheck(KVDocument* document);
    /// made: the host reported the feature made. Without the check: 1 when made, else error
    /// 1004 and 0. With it: a count that did not grow by exactly one gives error 1004 and 0,
    /// or error 0 and 1 when failed creations are allowed.
    int Finish(bool made);

private:
    KVDocument* m_pDocument = nullptr;
    bool m_bCounting = false;
    int m_nBefore = 0;
};
