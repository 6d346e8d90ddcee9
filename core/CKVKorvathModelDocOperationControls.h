// CKVKorvathModelDocOperationControls: the flags that mark which long operation is in progress
// (an edit-feature run, a page recognition, a loft profile...), a record inside the options
// object. Each setter pair brackets one run; Reset returns the record to its initial state.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/modeler/MODENT_LIST.h"

class MOD_BODY;

class KORVAXFUNC_API CKVKorvathModelDocOperationControls {
public:
    CKVKorvathModelDocOperationControls();
    virtual ~CKVKorvathModelDocOperationControls();

    /// Every flag back to its initial value: the host face-deletion flag 1, all others 0. The
    /// intermediate bodies stay.
    void Reset();
    /// Keeps a copy of the body for the intermediate-solid dump, while the debug switch
    /// "INTERMEDIATE_DUMP_SOLID" is on; otherwise does nothing.
    void AddIntermediateBody(MOD_BODY& body);
    /// While the host has no active document, dumps each kept body in order (the developer
    /// body dump, unsaved), empties the list and answers 1; otherwise 0 with the list kept.
    int DumpIntermediateBodies();
    int IntermediateBodyCount() const { return m_IntermediateBodies.num_ents(); }

    int IsResizeUndoNamePending() const { return m_bResizeUndoNamePending; }
    void SetResizeUndoNamePending(int value) { m_bResizeUndoNamePending = value; }
    /// An edit-feature (resize) run is in progress.
    int IsDoingEditFeature() const { return m_bDoingEditFeature; }
    void SetDoingEditFeature(int value) { m_bDoingEditFeature = value; }
    /// Recognition works on the edited feature's faces.
    int IsLocalEditRecognition() const { return m_bLocalEditRecognition; }
    void SetLocalEditRecognition(int value) { m_bLocalEditRecognition = value; }
    int IsPageRecognitionRunning() const { return m_bPageRecognitionRunning; }
    void SetPageRecognitionRunning(int value) { m_bPageRecognitionRunning = value; }
    int IsFeatureTreeDeletedForEdit() const { return m_bFeatureTreeDeletedForEdit; }
    void SetFeatureTreeDeletedForEdit(int value) { m_bFeatureTreeDeletedForEdit = value; }
    int IsCancelRequested() const { return m_bCancelRequested; }
    void SetCancelRequested(int value) { m_bCancelRequested = value; }
    int IsNoResultMessageSuppressed() const { return m_bNoResultMessageSuppressed; }
    void SetNoResultMessageSuppressed(int value) { m_bNoResultMessageSuppressed = value; }
    /// Interactive pattern recognition's name for the no-result flag: 1 when the user declined a
    /// pattern of fewer instances than were selected.
    void SetPatternDeclined(int value) { m_bNoResultMessageSuppressed = value; }
    int IsBaseRebuildInPlace() const { return m_bBaseRebuildInPlace; }
    void SetBaseRebuildInPlace(int value) { m_bBaseRebuildInPlace = value; }
    /// 1: interactive recognition uses the first of its two host face-deletion variants.
    int GetHostDeleteFacesFlag() const { return m_bHostDeleteFaces; }
    void SetHostDeleteFacesFlag(int value) { m_bHostDeleteFaces = value; }
    int IsCutRevolveFromLoopRunning() const { return m_bCutRevolveFromLoopRunning; }
    void SetCutRevolveFromLoopRunning(int value) { m_bCutRevolveFromLoopRunning = value; }
    /// The face deletion's name for that flag: 1 asks the next host face deletion for its
    /// single-use form, which clears the flag again.
    int GetDeleteFacesOnceFlag() const { return m_bCutRevolveFromLoopRunning; }
    void SetDeleteFacesOnceFlag(int value) { m_bCutRevolveFromLoopRunning = value; }
    int IsLoftProfileRunning() const { return m_bLoftProfileRunning; }
    void SetLoftProfileRunning(int value) { m_bLoftProfileRunning = value; }
    /// The loft manager's name for the loft-profile flag: 1 while the loft feature is built
    /// from its profile curves, when a host curve may first be fitted by an analytic curve.
    void SetAnalyticCurveFit(int value) { m_bLoftProfileRunning = value; }
    /// 1 while the recognition page handles a click on its feature list, and after a declined
    /// pattern question until the next reset: further clicks are dropped.
    int IsTreeClickRunning() const { return m_bTreeClickRunning; }
    void SetTreeClickRunning(int value) { m_bTreeClickRunning = value; }
    int IsRecognizeOtherRunning() const { return m_bRecognizeOtherRunning; }
    void SetRecognizeOtherRunning(int value) { m_bRecognizeOtherRunning = value; }
    /// 1 while the page looks for patterns among the features it has just recognised.
    int IsInteractivePatternRunning() const { return m_bInteractivePatternRunning; }
    void SetInteractivePatternRunning(int value) { m_bInteractivePatternRunning = value; }
    int IsChildFeatureCheckDone() const { return m_bChildFeatureCheckDone; }
    void SetChildFeatureCheckDone(int value) { m_bChildFeatureCheckDone = value; }
    /// The interactive type the edit's recognition gave the edited feature; 21 before one did.
    int GetEditedFeatureType() const { return m_nEditedFeatureType; }
    void SetEditedFeatureType(int value) { m_nEditedFeatureType = value; }

    // What no operation of the system changes.
    int IsPartPreparedForEdit() const { return 0; }
    int IsWarningSuppressed() const { return 0; }
    int GetSpareFlag() const { return 0; }
    int GetAddRevolvedChainFaces() const { return 1; }

private:
    int m_bResizeUndoNamePending = 0;
    int m_bDoingEditFeature = 0;
    int m_bLocalEditRecognition = 0;
    int m_bPageRecognitionRunning = 0;
    int m_bFeatureTreeDeletedForEdit = 0;
    int m_bCancelRequested = 0;
    int m_bNoResultMessageSuppressed = 0;
    int m_bBaseRebuildInPlace = 0;
    int m_bHostDeleteFaces = 1;
    int m_bCutRevolveFromLoopRunning = 0;
    int m_bLoftProfileRunning = 0;
    int m_bRecognizeOtherRunning = 0;
    int m_bInteractivePatternRunning = 0;
    int m_bTreeClickRunning = 0;
    int m_bChildFeatureCheckDone = 0;
    int m_nEditedFeatureType = 21;
    /// Copies of host bodies, owned.
    MODENT_LIST m_IntermediateBodies;
};
