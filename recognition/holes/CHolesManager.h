// CHolesManager: hole recognition's manager. What the application needs of it at start-up:
// the compound-hole template set registered with the recognition engine. What the document and
// the automatic pipeline use: the automatic hole stage (the engine's holes of the working body
// or of the selected faces, chained and matched against the templates, each matched compound
// hole checked, located, filled in the working body and turned into a hole object in a hole
// feature entry), and the creation pass of those entries.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRBox.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "modeler/AFRList.h"
#include "platform/classlib/CString.h"
#include "platform/engine/FRHoleControls.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "recognition/holes/HoleBoxGrid.h"

#include <map>
#include <vector>

class AFR_Lin_List;
class CCompHolesMgr;
class CIfrFeature;
class CIfrWizardHole;
class CInteractiveFeature;
class FRHoleChain;
class FRHoleFeature;
class FRHoleLayer;
class KVDocument;
class MOD_FACE;
struct IBody;
struct IFace;

class KORVAXFUNC_API CHolesManager {
public:
    /// A new, empty template list into list, filled by registering the compound-hole
    /// template set with the engine; the engine's afr_delete_comphole_templates frees it. 1.
    static int LoadUserDefinedCompoundHoleTemplates(AFR_Lin_List*& list);

    // ---- the document's hole manager ----

    explicit CHolesManager(KVDocument* document);
    virtual ~CHolesManager();
    CHolesManager(const CHolesManager&) = delete;
    CHolesManager& operator=(const CHolesManager&) = delete;

    KVDocument* GetDocument() const { return m_pDocument; }
    /// The number of holes recognised; 1.
    int GetHolesCount(int& count) const;
    CCompHolesMgr* GetCompHoleMgr() { return m_pCompHolesMgr; }

    /// Copy-body flag 1, hole count 0, angle of wrap 0; 1.
    int ReInitHolesManager();
    int SetCopyBodyFlag(int flag);
    /// The body the stage works on: a copy keeping local part links in an edit-feature
    /// operation, else a plain copy (copy-body flag 1) or the body itself. 1 when out is not
    /// null; 0 for a null body.
    int GetBodyToProcess(const MOD_BODY& body, MOD_BODY& out);
    int SetSuppressedBody(const MOD_BODY& body, MOD_BODY& out);

    /// The hole stage on the working body. 1 when at least one hole feature entry was made;
    /// suppressed then receives the working body with those holes filled. 0 (suppressed as it
    /// was) for a null body, a body without holes, or holes of which none gave an entry.
    int RecognizeAutomatic(const MOD_BODY& body, MOD_BODY& suppressed);
    /// The engine's hole features on the document's selected faces only; 1 when some were found.
    int RecognizeLocal(const MOD_BODY& body, AFRList<FRHoleFeature*>& features);
    /// Matches the chains against the application's template list; the hole count is the
    /// number found. 1.
    int RecognizeCompoundHoleFeature(const AFRList<FRHoleChain*>& chains, void*& handle);
    /// One hole feature entry per compound hole that passes its checks and gives a hole object,
    /// each hole filled in the body as it goes; suppressed receives the body. 1 when a hole
    /// object was made. A hole that gives no object is cut back, so no volume is lost.
    int CreateAutomaticHoleFeatures(MOD_BODY& body, void*& handle, MOD_BODY& suppressed);
    /// The hole object of compound hole number (from 1) whose first member lies on chain, with
    /// its faces and feature solid; the hole is filled in body. Null when no object is made, the
    /// hole then cut back into body.
    CIfrWizardHole* CreateAutomaticHoleFeature(FRHoleChain* chain, void*& handle, int& number, CString name,
                                               const FRPosition& position, const FRUnitVector& direction,
                                               MOD_BODY& body, MOD_BODY& solid, MODENT_LIST& faces);
    /// Creates the hole feature entries from the document's creation cursor towards the head.
    int CreateInModeller();

    // ---- one hole from chosen faces ----
    /// The hole of the selected faces of body, filled in body, with its feature faces, feature
    /// solid and radius; null after one report to the user when there is no single hole.
    CIfrWizardHole* RecognizeInteractive(IBody*& body, AFRList<IFace*>& faces, MODENT_LIST& featureFaces,
                                         MOD_BODY& featureSolid, double* radius);
    /// Fills the holes of every layer in body; 1 when the chain was filled and its position holds.
    int SuppressInteractive(IBody*& body, AFRList<FRHoleLayer*>& layers, FRHoleChain* chain,
                            const FRPosition& position, const FRUnitVector& direction);
    /// The hole of the faces of body, recognised on a copy; null when they make none. body
    /// keeps no mark.
    CIfrFeature* RerecognizeAsHole(MOD_BODY body, MODENT_LIST faces);

    void SetHoleRecognizerControls(const unsigned char& partialWithInteractions, const unsigned char& spherical,
                                   const unsigned char& combineDisconnected, FRHoleRecognizerControls& controls);
    void SetHoleInteractiveControls(const ZpkLocalPropagation& propagation, const unsigned char& includeNeighbourhood,
                                    FRHoleInteractiveControls& controls);
    void SetHoleChainControls(const unsigned char& partialHole, const double& angleOfWrap,
                              FRHoleChainerControls& controls);

    // ---- chain checks and template names ----
    CString GetCompHoleName(void*& handle, int& number);
    int CheckFarSunkHole(FRHoleChain* chain, const CString& name);
    int CheckEndCondn(FRHoleChain* chain, CString name);
    /// 2 for a through chain, else 0.
    int GetHoleChainEndType(FRHoleChain* chain, CString name);
    int CheckForMulEndFaces(FRHoleChain* chain, int withSupportFaces);
    int CheckForMulEndFaces2(FRHoleChain* chain);
    int CheckHoleFeatures(FRHoleChain* chain);
    int IsPartialHole(FRHoleFeature* feature);
    int DoSplitShellFacesExist(FRHoleFeature* feature);
    int DoInnerLoopShellFacesExist(FRHoleFeature* feature);
    int IsPartialDrilledHole(CString name);
    int IsDrilledHole(CString name);
    int IsPlanarFace(MOD_FACE face);

    // ---- position, faces, feature solid and suppression ----
    /// Entry point and direction of compound hole number (from 1) on its chain.
    int GetCorrectHolePosition(FRHoleChain* chain, void*& handle, int& number, FRPosition& position,
                               FRUnitVector& direction);
    int GetHolePos(AFRList<IFace*> entryFaces, FRUnitVector axis, FRPosition point, FRPosition& position);
    /// 0 when a planar face normal to the axis does not support the hole at the point.
    int supportFaceCheck(MOD_FACE& face, FRUnitVector& axis, FRPosition& point);
    int CheckPointOnFace(FRHoleChain* chain, const FRPosition& point);
    /// 1 when a ray along direction from just before point meets the body.
    int CheckPointOnFace(IBody*& body, const FRUnitVector& direction, const FRPosition& point);
    /// The faces of the tree body that make up the chain; their number.
    int GetFeatureFaces(FRHoleChain* chain, MODENT_LIST& faces);
    int GetChainFeatureSolid(FRHoleChain* chain, MOD_BODY& solid);
    int GetChainFeatureSolid2(FRHoleChain* chain, MOD_BODY& solid);
    /// Cuts the solid out of the body again. 1 when the body lost the solid's volume (or the
    /// solid is null); 0 with document error 1005 when neither subtraction succeeded.
    int PutBackFS(MOD_BODY& body, MOD_BODY& solid);
    /// Fills the chain's hole in body; 1 when it was filled and stays filled.
    int SuppressHoleAutomatic(FRHoleChain* chain, const FRPosition& position, const FRUnitVector& direction,
                              MOD_BODY& solid, MOD_BODY& body);
    int isHoleIntersectingBody(MOD_BODY& solid, MOD_BODY& body);
    /// 1 when two compound holes of the handle share a vertex.
    int CheckIfIntersectionAtVertexPresent(void*& handle);

    // ---- combination of intersecting hole-wizard holes (positions count every element of the
    // document's common feature list from 0) ----
    /// Fills the intersecting-hole list with the positions of the wizard-hole entries that meet
    /// another one (or, of exactly three, that the three-hole rule puts together).
    void findIntersectingHoles();
    /// 1 when the solid meets the hole solid of another wizard-hole entry than the one at position
    /// (or another entry has no hole solid).
    int checkHoleIntersection(int& position, MOD_BODY& solid);
    /// The host's body of the faces; null when it makes none.
    MOD_BODY getHoleSolid(MODENT_LIST& faces);
    /// Merges the holes of the intersecting-hole list pair by pair.
    void connectIntersectingHoles();
    CIfrWizardHole* getHoleAtIndex(int& position);
    void findCandidateHoles(CIfrWizardHole* hole, int& position);
    /// 1 when the child may be merged into the parent.
    int isValidForCombination(CIfrWizardHole* parent, CIfrWizardHole* child);
    /// The new hole object of a merged pair; null when the pair has no merged kind.
    CIfrWizardHole* SetParentHoleParameters(CIfrWizardHole* parent, CIfrWizardHole* child);
    void addFeatureFaces(int to, int from);
    /// Empties the list element at position (its entry is kept for cleanCommonList); 1 when
    /// there was one.
    int deleteHoleAtIndex(int& position);
    /// Removes the emptied elements from the common feature list and deletes their entries.
    void cleanCommonList();
    const std::vector<int>& GetIntersectingHoles() const { return m_IntersectingHoles; }

    /// Whether the last position search found a non-planar entry face, or a face slanted
    /// against the hole axis; read by the builders of hole objects right after it.
    static int s_bNonPlanarEntry;
    static int s_bSlantedEntry;

private:
    /// The hole stage's one backup: the body as the stage found it, the chains it filled since
    /// and the volume they added; the volume of the backup is measured only when asked for.
    void BeginStage(const MOD_BODY& body);
    void EndStage();
    /// The stage body's volume with the holes filled so far.
    double StageVolume();
    /// A filled hole cut back into body: it no longer counts as filled.
    void ForgetStageFill(FRHoleChain* chain, MOD_BODY& body);
    /// body becomes the stage's backup with the holes taken so far filled again.
    void RestoreStageBody(MOD_BODY& body);

    /// A hole object made before its hole is filled, and the entry that holds it.
    struct PendingFill {
        FRHoleChain* chain = nullptr;
        MOD_BODY solid;
        CInteractiveFeature* entry = nullptr;
    };
    /// Whether the chain's hole may wait to be filled with others in one call: within the stage,
    /// a whole hole that meets no other, with one face at each end and square to its entry, whose
    /// checks read nothing of the body the holes before it were filled in.
    bool CanFillLater(FRHoleChain* chain);
    /// The part of CreateAutomaticHoleFeature that comes before the filling: the hole's faces
    /// and solid, and its end condition; false when the hole is passed over.
    bool PrepareAutomaticHole(FRHoleChain* chain, const CString& name, MOD_BODY& body, MOD_BODY& solid,
                              MODENT_LIST& faces, int& endCondition);
    /// The hole object of compound hole number; null when the template gives none.
    CIfrWizardHole* MakeAutomaticHoleObject(void*& handle, int& number, const FRPosition& position,
                                            const FRUnitVector& direction, int endCondition);
    /// Fills the pending holes in body in one call and weighs each as SuppressHoleAutomatic
    /// does; the entries of those that stay open (the body keeps them) come back, and pending
    /// is emptied.
    std::vector<CInteractiveFeature*> FillPendingHoles(MOD_BODY& body, std::vector<PendingFill>& pending);

    /// The hole feature entry of one hole object: along the hole's axis, with the radius of
    /// compound hole number (from 1) of the handle.
    CInteractiveFeature* MakeHoleEntry(CIfrWizardHole* hole, const FRUnitVector& axis, void* handle, int number,
                                       MODENT_LIST& faces, MOD_BODY& solid);
    /// Half the hole diameter of compound hole index (from 0) of the handle; 0 when it has none.
    /// The templates store their values in orders of their own, so the diameter is found by name.
    static double CompoundHoleRadius(void* handle, int index);

    KVDocument* m_pDocument = nullptr;
    CCompHolesMgr* m_pCompHolesMgr = nullptr;
    int m_bCopyBody = 1;
    int m_nHolesCount = 0;
    double m_dAngleOfWrap = 0.0;
    unsigned char m_bPartialWithInteractions = 0;
    unsigned char m_bSphericalHoles = 1;
    unsigned char m_bCombineDisconnected = 1;
    unsigned char m_bPartialHole = 1;
    ZpkLocalPropagation m_LocalPropagation = ZPK_PROPAGATE_TO_CHAINS;
    unsigned char m_bIncludeNeighbourhood = 0;
    std::vector<int> m_IntersectingHoles;
    /// Entries whose holes a merge took into another entry, deleted by cleanCommonList.
    std::vector<CInteractiveFeature*> m_MergedEntries;
    /// The hole solids of the wizard-hole entries by position, while findIntersectingHoles runs.
    std::map<int, MOD_BODY> m_HoleSolids;
    std::map<int, FRBox> m_HoleBoxes;
    /// While findIntersectingHoles runs: the boxes of the wizard-hole entries filed by position
    /// in a grid, so that a hole is checked only against those whose boxes may meet.
    HoleBoxGrid m_HoleGrid;
    int m_bSupportFaceFailure = 0;
    MOD_BODY m_StageBody;
    double m_dStageVolume = -1.0;
    double m_dStageFilled = 0.0;
    std::vector<FRHoleChain*> m_StageFilled;
    MODENT_LIST m_TreeFaces;
    std::vector<FRBox> m_TreeFaceBoxes;
};
