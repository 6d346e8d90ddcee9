// CAutoBendsManager: the per-document object through which the automatic pipeline handles the
// hems and edge flanges of a sheet-metal part: it has the engine find the flanges of the sheet
// from its fixed face, takes them off the working body, builds a feature object from each and
// later creates those objects in the host. The automatic recognition manager owns the one of
// its document for the document's whole life.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRPosition.h"
#include "modeler/AFRList.h"
#include "platform/classlib/CObList.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"

class CSketch;
class KVDocument;
class KVFeature;
class SMFREdgeFlangeRecreationInfo;
class SMFRFeature;
class SMFRFlange;
class SMFRRecogManager;

/// Fills the sketch with the entities of the edge flange's extended outline and, when it got a
/// line, its plane; false when the outline holds a point or a construction entity.
KORVAXFUNC_API bool BuildEdgeFlangeProfileSketch(SMFREdgeFlangeRecreationInfo* info, CSketch& sketch);

class KORVAXFUNC_API CAutoBendsManager {
public:
    /// Serves the document, which it does not own.
    explicit CAutoBendsManager(KVDocument* document) : m_pDocument(document) {}
    ~CAutoBendsManager() = default;
    CAutoBendsManager(const CAutoBendsManager&) = delete;
    CAutoBendsManager& operator=(const CAutoBendsManager&) = delete;

    KVDocument* GetDocument() const { return m_pDocument; }

    /// Recognises the hems and edge flanges that the document's switches ask for on its working
    /// body, appends an object for each (the caller owns them), takes the flanges off the
    /// working body and gives that body out; 5. Needs the sheet's fixed face among the base
    /// faces of the shared selection set.
    int RecognizeFlanges(KVDocument* document, CObList& features, MOD_BODY& body);
    /// Creates the edge flanges and hems of the current pass from the document's common feature
    /// list, resuming at its creation position; the last creation's result, 1 for none.
    int CreateInModeller();

    // ---- the objects of engine flanges; null when the flange gives none ----
    KVFeature* BuildEdgeFlange(SMFRFlange* flange, const AFRList<IFace*>& clueFaces);
    KVFeature* BuildOpenHem(SMFRFlange* flange, const AFRList<IFace*>& clueFaces);
    KVFeature* BuildClosedHem(SMFRFlange* flange, const AFRList<IFace*>& clueFaces);
    KVFeature* BuildRollHem(SMFRFlange* flange, const AFRList<IFace*>& clueFaces, const MOD_BODY& body);
    KVFeature* BuildTeardropHem(SMFRFlange* flange, const AFRList<IFace*>& clueFaces);
    /// False when the point lies on an edge of the body whose faces meet square.
    bool IsRollHemBasePointAccepted(const MOD_BODY& body, const FRPosition& basePoint);

private:
    int RecognizeAndBuildFlanges(KVDocument* document, CObList& features);
    void RunEngine(SMFRRecogManager& engine, IFace* clueFace, const AFRList<IFace*>& clueFaces,
                   AFRList<SMFRFeature*>& found);
    void StoreThickness(double thickness);
    static bool IsFlangeWanted(SMFRFeature* feature);
    void CollectFlangeFaces(SMFRFeature* feature, MODENT_LIST& faces);
    KVFeature* BuildHem(SMFRFlange* flange, const AFRList<IFace*>& clueFaces, int hemKind, const MOD_BODY* rollBody);
    /// The point of the first clue face at which picking finds it; false when there is none.
    bool FacePointOf(const AFRList<IFace*>& clueFaces, FRPosition& point);

    KVDocument* m_pDocument = nullptr;
};
