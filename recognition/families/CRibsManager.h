// CRibsManager: the manager of rib recognition that the automatic recognition manager owns:
// the automatic rib stage (the engine's ribs as interactive rib features, or as the older
// path's rib objects, suppressed from the body the next stage receives), the older path's
// creation pass, the reference index and validation of engine ribs, and interactive rib and
// rib-network recognition and re-recognition.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "modeler/AFRList.h"
#include "platform/classlib/CObList.h"
#include "platform/classlib/CObject.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"

class CIfrFeature;
class CIfrRibFeature;
class CIfrRibNetworkFeature;
class CInteractiveFeature;
class CSketch;
class FRRibControls;
class FRRibFeature;
class FRRibNetworkFeature;
class KVDocument;
struct IBody;
struct IFace;

class KORVAXFUNC_API CRibsManager : public CObject {
public:
    explicit CRibsManager(KVDocument* const document);
    /// Releases the recognised ribs through the engine.
    ~CRibsManager() override;
    CRibsManager(const CRibsManager&) = delete;
    CRibsManager& operator=(const CRibsManager&) = delete;

    /// Null bodies, empty lists (the engine's records are not released), count 0; the rib
    /// features of the current path stay.
    int ReInitRibsManager();
    int InitAFRRibs();
    int SetCopyBodyFlag(int flag);
    /// 0 for a null body; 1 when the working body (a copy with the flag 1) is set.
    int SetBody(const MOD_BODY& body);
    /// The engine's ribs of the working body; the count becomes their number.
    int Recognize();
    /// One interactive rib feature per usable rib, with the ribs queued for suppression.
    int ConstructRibsObjects2();
    /// Suppresses the queued ribs one at a time and files each suppressed one.
    int Suppress2();
    /// The older path: one rib object per rib whose data and reference index can be read.
    int ConstructRibsObjects();
    /// The older path: suppresses all queued ribs at once.
    int Suppress();
    /// The older path: files the suppressed rib objects (stage tag 5) in the document.
    int ConstructWrapFeatureObjects();
    int GetSuppressedBody(MOD_BODY& body) const;
    int GetRibsCount(int& count) const;
    int AddRibFeatureForSuppression(FRRibFeature* rib);
    /// The older path's creation pass over the document's common feature list; the last
    /// creation's result, 1 when nothing was created.
    int CreateInModeller();

    // ---- rib data ----

    /// Which open profile edge the thickness of a drafted rib refers to (and the thickness
    /// corrected from it); 1 on success.
    int GetRibReferenceIndex(FRRibFeature* rib, long& referenceIndex, const unsigned char& separateShellFaces,
                             int& sideFlag);
    /// 0 for a rib standing on an outward cone with such a cone among its walls.
    int ValidateRibFeatureForProtrusionFaces(FRRibFeature* rib);
    /// 1 when every face is an end, shell or support face of the rib.
    int ValidateRibFeature(FRRibFeature* rib, AFRList<IFace*>& faces);

    // ---- interactive recognition ----

    int SetRibControls(const double& maxThickness, const double& maxDraft, const unsigned char& endFacesWithInternalLoops,
                       const unsigned char& asymmetricSides, FRRibControls& controls);
    /// The rib of the faces on the (marked copy) body, suppressed from it; null when none.
    CIfrRibFeature* RecognizeAsRibInteractive(IBody*& body, AFRList<IFace*>& faces, MODENT_LIST& highlight,
                                              MOD_BODY& featureSolid);
    /// The rib of the faces of the body, recognised on a copy; null when none.
    CIfrFeature* RerecognizeAsRib(MOD_BODY& body, MODENT_LIST& faces);
    /// 1 when the first of the ribs came off the body.
    int SuppressRib(IBody*& body, AFRList<FRRibFeature*>& ribs);
    int GetRibFacesForHiliting(FRRibFeature* rib, MODENT_LIST& out);
    CIfrRibNetworkFeature* RecognizeAsRibNWInteractive(IBody*& body, AFRList<IFace*>& faces, MODENT_LIST& highlight,
                                                       MOD_BODY& featureSolid);
    CIfrFeature* RerecognizeAsRibNetwork(MOD_BODY& body, MODENT_LIST& faces);
    /// The older recognition page's rib-normal-to-sketch check; 0 without document or page.
    int IsNormalToSketchClicked();

    // ---- state, for the stage and its tests ----

    CObList& GetRibFeatures() { return m_RibFeatures; }
    CObList& GetRibObjects() { return m_RibObjects; }
    CObList& GetSuppressedRibObjects() { return m_SuppressedRibObjects; }
    AFRList<FRRibFeature*>& GetRecognizedRibs() { return m_RecognizedRibs; }
    AFRList<FRRibFeature*>& GetRibsToSuppress() { return m_RibsToSuppress; }
    const MOD_BODY& GetWorkingBody() const { return m_WorkingBody; }

private:
    /// Takes the queued rib off the working body and files its feature in the document; false
    /// when it did not come off, or came off without the values its feature needs.
    bool SuppressAndFile(CInteractiveFeature* feature, CIfrRibFeature* description, FRRibFeature* queued);
    /// Takes a filed feature out of the document's list and the suppressed list again.
    void RemoveFiled(CInteractiveFeature* feature, CIfrRibFeature* description);
    /// Marks the faces on the body, copies it with the marks and collects the marked faces of
    /// the copy; null when the body is null or not valid, or there are no faces.
    MOD_BODY MarkedCopy(MOD_BODY& body, MODENT_LIST& faces, AFRList<IFace*>& marked);

    KVDocument* m_pDocument = nullptr;
    int m_bCopyBody = 1;
    MOD_BODY m_WorkingBody;
    MOD_BODY m_UnsuppressedCopy;
    MOD_BODY m_SuppressedBody;
    int m_nRibsCount = 0;
    CObList m_SuppressedRibObjects;
    CObList m_RibObjects;
    CObList m_RibFeatures;
    AFRList<FRRibFeature*> m_RecognizedRibs;
    AFRList<FRRibFeature*> m_RibsToSuppress;
    /// The local ribs of the last interactive recognition that succeeded, which the queue refers to.
    AFRList<FRRibFeature*> m_LocalRibs;
    double m_dMaxRibThickness = 10.0;
    double m_dMaxDraftAngle = 0.78539816339745;
    unsigned char m_bEndFacesWithInternalLoops = 1;
    unsigned char m_bAllowAsymmetricSides = 1;
};
