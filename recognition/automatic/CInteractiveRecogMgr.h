// CInteractiveRecogMgr: the document's manager of interactive recognition. It owns the
// interactive feature manager in which every interactive result is registered, runs the
// interactive creation pass over the latest recognition pass of the common feature list, and
// turns what the recognition engine found into interactive feature objects for the automatic
// stages: extrudes, revolves and thickens from atomic form features, compound holes, and the
// wrappers of recognised flanges and bends.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "environment/KVObject.h"
#include "modeler/AFRList.h"
#include "geometry/FRPosition.h"
#include "geometry/FRVector.h"
#include "platform/classlib/CString.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"

#include <vector>

class AFR_Lin_List;
class AFS;
class CObject;
struct IEdge;
class MODENT_LIST;
class CIAFeat;
class CInteractiveFeature;
class CInteractiveFeatureManager;
class CPropertyPageDialog;
class CObList;
class CSketchBendData;
class FEAT_SET;
class FRRibFeature;
class KVDocument;
class KVFeature;

namespace automaticdetail {
class FaceLocator;
}

class KORVAXFUNC_API CInteractiveRecogMgr : public KVObject {
public:
    /// No document and no interactive feature manager.
    CInteractiveRecogMgr();
    /// Creates the interactive feature manager of the document.
    explicit CInteractiveRecogMgr(KVDocument* document);
    /// Deletes the interactive feature manager, the dialog and the older page.
    ~CInteractiveRecogMgr() override;
    CInteractiveRecogMgr(const CInteractiveRecogMgr&) = delete;
    CInteractiveRecogMgr& operator=(const CInteractiveRecogMgr&) = delete;

    /// An operation of the class's own that nothing overrides: 0.
    virtual int ReservedOperation();

    // ---- the interactive creation pass ----

    /// Creates in the host the entries of the latest recognition pass: walks the common
    /// feature list from the document's saved position towards its head, creating each entry
    /// that creates itself (state 1); stops at a pass separator (the saved position moves
    /// before it) or at an entry created by another pass (state 0). 0 when a creation failed
    /// and creation must stop (error 1004 outside an edit-feature run), else 1.
    int CreateInteractiveFeaturesInModeller();

    // ---- interactive recognition (CInteractiveRecogMgrDriver.cpp) ----

    /// Opens interactive recognition for the interactive stage: the dialog in dialog mode or
    /// the recognition page in page mode, none during an edit-feature run or while a recorded
    /// macro runs; the document enters page mode. 1 also when interactive recognition is off
    /// (nothing opens then); 0 with error 1009 when opening failed.
    int StartInteractiveRecognition();
    /// One request of the dialog, a page, the edit stage or the automatic draft stage: the
    /// base feature of the selection when the page allows it, else the driver. 0 with the
    /// message "Interactive Feature Recognition is Disabled" while interactive recognition is
    /// off.
    int RecognizeInteractiveFeature();
    /// The recognition of the edited region of a created feature: the result of the edit
    /// recogniser, 0 when no module recognised the edited faces.
    int RecognizeEditedFeatureRegion();
    /// Shows the default recognition page (made on first need), or the older page with the
    /// debug switch KV_OLD_PROPERTY_PAGE at 1 (made on first need when the document has a host
    /// model document). 1 when a page is shown, else 0.
    int ShowPropertyManagerPage();
    /// Carries out one request: reads it from its source, builds the interactive feature,
    /// dispatches to the recogniser of its type, registers the result (or restores the
    /// selection and reports the failure) and runs the follow-ups of the page's sequences.
    /// Non-zero on success.
    int RunInteractiveRecognition();
    /// Shows the host bubble that tells why the request of the type failed.
    void ShowRecognitionFailureBubble(int type);

    // ---- the base feature of the selection, and re-recognition (CInteractiveRecogMgrSelection.cpp) ----

    /// The base feature of the working body for the kind of the shared selection set (boss
    /// extrude, boss revolve, base flange, sweep, loft); a sweep's or cut sweep's end faces
    /// are checked against their neighbours first. 1 when recognised.
    int RecognizeBaseFeatureFromSelection();

    // ---- face tests and the page's face sequences (CInteractiveRecogMgrSequences.cpp) ----

    /// Appends the planar faces of the document's working body whose normal runs along the
    /// direction (within the angular tolerance) and whose neighbours all stand square to them;
    /// during an automatic draft run also those square to the direction.
    void CollectFacesWithNormalAlong(const FRVector& direction, MODENT_LIST& faces);
    /// Appends the first face of the working body that holds the point.
    void FindFaceContainingPoint(const FRPosition& point, MODENT_LIST& faces);
    /// Selects in the host, adding to the selection with mark 4, the first face of the part's
    /// body that holds the point.
    void SelectFaceAtPoint(const FRPosition& point);
    /// Appends the draft angle of the face against each face of the list, once per angle and
    /// none near 0.
    void CollectDraftAngles(const MOD_FACE& face, const MODENT_LIST& faces, std::vector<double>& angles);
    /// The draft angle (radians) at which other meets face; 0 when they share no coedge.
    double DraftAngleBetween(const MOD_FACE& face, const MOD_FACE& other);
    /// 1 when an entry of the list lies within the kernel tolerance of the angle.
    int IsAngleInList(double angle, const std::vector<double>& angles);
    /// Appends the neighbours of the face without inner loops that meet it at the angle and
    /// that no cylinder or cone beyond them runs square to.
    void CollectAdjacentFacesAtAngle(const MOD_FACE& face, double angle, MODENT_LIST& faces);
    /// 1 when a neighbour meets the face at more than 100 degrees.
    int HasAdjacentFaceBeyondAngleLimit(const MOD_FACE& face);
    /// 1 when every neighbour of the planar face meets it at a non-zero angle and stands square
    /// to it.
    int AreAdjacentFacesPerpendicular(const MOD_FACE& face);

    // ---- feature objects from engine results ----

    /// Turns the atomic form features of the set into interactive feature objects appended
    /// to the common feature list (compound holes first), taking each handled feature out of
    /// the set. A feature that gives no object has its volume put back into the document's
    /// intermediate body. The number of atomic features left in the set; 0 for a null or
    /// empty set.
    int CreateFeatureObjectsFromFeatureSet(FEAT_SET*& set);
    /// The interactive feature of the atomic feature's kind (boss or cut extrude, revolve or
    /// thicken), registered nowhere yet; null when no object is built for it.
    CInteractiveFeature* CreateFeatureObjectFromAtomicFeature(AFS* afs);
    /// 1 when a cut extrude may be built for the depression: its axis runs along the normal
    /// of its reference end face (for double-blind and through slots and virtual holes).
    int CheckCutExtrudeAxis(AFS* afs);
    /// Puts the volumes of the features that cannot be extruded, and of their parents, back
    /// into the intermediate body and takes them out of the set; 1.
    int PutBackNonExtrudableVolumes(FEAT_SET* set);
    /// The hole object of kind for the members of one compound hole; null when the
    /// compound-hole builders give none.
    CInteractiveFeature* CreateCompoundHoleFeatureObject(AFR_Lin_List& members, int kind);
    /// Wraps a recognised edge-flange or hem object (owned from then on) in an interactive
    /// feature of stage tag 7 that its own pass creates, and appends it; 1.
    int AddFlangeFeature(KVFeature* flange);
    /// Wraps a sketched bend built from the record (deleted here) and the bend count in a new
    /// interactive feature of type 24 with stage tag 7, appended to the common feature list; 1.
    int AddSketchedBendFeature(CSketchBendData* record, int bendCount, FRPosition point);
    /// The bends a sketched-bend request found beyond its own, in list order: each record
    /// (deleted here) becomes a sketched bend of type 24 of its own, added to the interactive
    /// feature manager and appended to the common feature list; the list ends empty. 1.
    int RegisterFurtherSketchBends(CObList& records);

    // ---- chamfer and fillet entries of the automatic stage (CInteractiveRecogMgrChamFil.cpp) ----
    // Each wraps its description in a new interactive feature (interactive flag 0, stage tag 2,
    // the faces as its feature faces) appended to the document's common feature list; 0 for an
    // empty point or record list (nothing is taken over then), else 1.

    /// points: FRPosition pointers, taken over by the chamfer. Type code 4.
    int AddChamferFeature(AFR_Lin_List& points, double distance, double angle, FRPosition& position, int chamferType,
                          KVDocument* document, IEdge* edge, MODENT_LIST& faces);
    /// points: ChamfilEdgePoint pointers, and leafLists (or null) their per-leaf lists, taken
    /// over by the fillet. Type code 3.
    int AddFilletFeature(AFR_Lin_List& points, double radius, unsigned char pick, KVDocument* document,
                         MODENT_LIST& faces, AFR_Lin_List* leafLists);
    /// records: CVRFilletEdgeData pointers, taken over by the fillet. Type code 23.
    int AddVariableRadiusFilletFeature(AFR_Lin_List& records, MODENT_LIST faces, KVDocument* document,
                                       int mixedRadius);

    // ---- state ----

    CInteractiveFeatureManager* GetInteractiveFeatureManager() const { return m_pFeatureManager; }
    CIAFeat* GetIAFeatDlg() const { return m_pDialog; }
    /// Makes the dialog the manager's interactive dialog (owned from then on; the earlier one
    /// is deleted); null removes it.
    void SetIAFeatDlg(CIAFeat* dialog);
    /// The older recognition page of the interactive stage, or null.
    CPropertyPageDialog* GetOldPage() const { return m_pOldPage; }
    /// Makes the page the manager's older recognition page (owned from then on; the earlier one
    /// is deleted); null removes it.
    void SetOldPage(CPropertyPageDialog* page);
    KVDocument* GetDocument() const { return m_pDocument; }
    MOD_BODY& GetWorkingBody() { return m_WorkingBody; }
    /// 1 after the base feature was recognised from the selection: the interactive run has
    /// ended (the dialog and the pages finish and the feature tree follows), and the driver
    /// registers its results without appending them to the common list.
    int m_bEditBase = 0;
    /// 1 at each new request until a face-iteration sequence took its fresh start.
    int m_bNewRequest = 0;
    /// 1 while the base feature is recognised from a non-empty selection.
    int m_bSelectionRecognition = 0;
    /// 1 once a boss revolve of the whole body was stored as the part's base feature; the
    /// exported recognition then keeps no interactive feature and deletes the host's tree.
    int m_bBaseFeature = 0;

    /// The last failure bubble the host was asked to show (the host stand-in shows none).
    struct FailureBubble {
        int shown = 0;
        long x = 0, y = 0;
        CString title;
        CString text;
        /// 2 with the help link, 0 without.
        int linkKind = 0;
        /// "BubbleTipCallback" with the link, empty without.
        CString callback;
    };
    static FailureBubble s_LastFailureBubble;

    /// For each recognised rib the rib manager accepts and can read: an interactive feature
    /// (type 14) holding a CIfrRibFeature, registered with the interactive feature manager,
    /// appended to features, its rib to ribsToSuppress. The number of recognised ribs
    /// (recognition/automatic/CInteractiveRecogMgrRibs.cpp).
    int CreateRibFeatureObjects(AFRList<FRRibFeature*>& ribs, AFRList<FRRibFeature*>& ribsToSuppress, CObList& features);

private:
    /// The point-pick and recognise-other starts and follow-ups of the default page, around
    /// one run of the driver (CInteractiveRecogMgrSequences.cpp).
    void StartPointPick(int& type, MODENT_LIST& faces, MODENT_LIST& markedFaces);
    void StartRecognizeOther(int type, const MODENT_LIST& faces);
    int FollowPointPick(int type, int result);
    int FollowRecognizeOther(int type, const MODENT_LIST& faces, int result);

    /// Puts the atomic feature's volume back into the intermediate body (a depression cut
    /// out again, a protrusion added again); error 1005, 1006 or 9999 when it cannot.
    void PutBackVolume(AFS* afs);
    /// CreateFeatureObjectFromAtomicFeature with the faces of the tree body boxed already.
    CInteractiveFeature* CreateFeatureObjectFromAtomicFeature(AFS* afs, const automaticdetail::FaceLocator& treeFaces);
    /// Registers the feature with the interactive feature manager and appends it to the
    /// common feature list.
    void AddAndAppend(CInteractiveFeature* feature);
    /// Wraps a sheet-metal object of the automatic stages (owned from then on) in a new
    /// interactive feature of the type with stage tag 7, appended to the common feature list
    /// for the sheet-metal creation passes; the wrapper.
    CInteractiveFeature* AppendSheetMetalEntry(KVFeature* object, int type);

    // The state of the page's face sequences, shared by a run and the runs it starts.
    FRPosition m_PickPoint;
    FRPosition m_OtherStartPoint;
    FRVector m_ReferenceNormal;
    MODENT_LIST m_VisitedFaces;
    int m_nCandidateCount = 0;
    int m_nNextIndex = 0;
    int m_nLastTriedIndex = -5;
    int m_nRepeatCounter = 1;
    int m_bNothingRecognised = 1;
    int m_bNeighbourFallback = 0;
    int m_bDraftRecognised = 0;
    int m_bCancelled = 0;

    CInteractiveFeatureManager* m_pFeatureManager = nullptr;
    MOD_BODY m_WorkingBody;
    KVDocument* m_pDocument = nullptr;
    CPropertyPageDialog* m_pOldPage = nullptr;
    CIAFeat* m_pDialog = nullptr;
};

/// Re-recognises the feature's solid as a boss (kind 1) or cut (kind 2) extrude, or as a rib
/// or rib network (kind 14) on the body's faces, for the parallel feature tree; out gets the
/// new object. 1 done (for kind 14 also when no rib came back), else 0.
KORVAXFUNC_API int RerecognizeFeatureAsKind(KVFeature* feature, MODENT_LIST& faces, MOD_BODY& body, int kind,
                                            CObject*& out);
/// The boss (kind 1) or cut (kind 2) extrude of the solid, with the solid as its feature body.
KORVAXFUNC_API int RerecognizeAsExtrude(MOD_BODY& solid, int kind, CObject*& out);

/// The kind of the atomic feature (a feature type code): 6 cut revolve, 2 cut extrude, 8 cut
/// thicken for a depression; 5 boss revolve, 1 boss extrude, 9 boss thicken for a
/// protrusion; 0 otherwise. A revolve needs an apex cone with basic-feature and revolve
/// recognition both on; a thicken is what cannot be extruded.
KORVAXFUNC_API int KindOfAtomicFeature(AFS* afs, int extrudable);
/// Adds the feature to result when absent, then each of its parents in the set, recursively.
KORVAXFUNC_API void CollectAtomicFeatureWithParents(AFS* afs, FEAT_SET* set, AFR_Lin_List& result);

/// The selection grown to whole fillet (chamfer) chains, on the faces' own body: the faces of
/// the chains that hold a selected face go to result (of every chain when they form one, or for
/// fillets with the point-selection option); the selection itself when the engine finds nothing
/// to chain, or only chains of one blend each. 1.
KORVAXFUNC_API int ExpandFilletSelection(const MODENT_LIST& seeds, MODENT_LIST& result);
KORVAXFUNC_API int ExpandChamferSelection(const MODENT_LIST& seeds, MODENT_LIST& result);
/// The fillet chains of the faces: touched gets the faces of the chains the faces belong to
/// (emptied when that is every chain, or the faces themselves when the engine finds no fillet),
/// all the faces of every chain (the faces themselves when each fillet is a chain of its own;
/// untouched when there is no fillet). With one chain, or with point selection on, all holds
/// every chain's faces; otherwise it stays as it was. 1.
KORVAXFUNC_API int CollectFilletChainFaces(const MODENT_LIST& faces, MODENT_LIST& touched, MODENT_LIST& all);
