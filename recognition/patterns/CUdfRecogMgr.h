// CUdfRecogMgr: the document's manager of the repetition of one interactively recognised
// feature on the matching face sets of the part. Its two selection lists are shared with the
// interactive recognisers: while a repetition asks a recogniser to recognise the feature again
// at one place, the recogniser reads the user's selection, carried over to that place, from
// them instead of from the interactive selection set. Outside a repetition both are empty.
//
// A repetition describes the recognised feature's faces as a face-set template of the engine,
// lets the engine find every place of the part without the feature where the same faces occur,
// and runs the same interactive recogniser at each place; every place where it succeeds gives
// one more CInteractiveFeature, whose volume is removed before the next place is tried.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "modeler/AFRList.h"
#include "platform/engine/Udf.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"

class CInteractiveFeature;
class CInteractiveFeatureManager;
class CObList;
class IEntity;
class KVDocument;

/// One repetition's session of the engine's face-set recognition: opened when made, closed
/// when destroyed, after which the engine's recognition session is opened again on the active
/// part.
class KORVAXFUNC_API CUdfSession {
public:
    CUdfSession();
    ~CUdfSession();
    CUdfSession(const CUdfSession&) = delete;
    CUdfSession& operator=(const CUdfSession&) = delete;

    /// A template of the template faces of the body, with the mapped faces and edges entered
    /// under their keys; 1 when the engine made one.
    int CreateTemplate(const MOD_BODY& templateBody, const MODENT_LIST& templateFaces, const MODENT_LIST& mappedFaces,
                       const MODENT_LIST& mappedEdges, UdfFacesetTemplate*& created);
    int SortTemplates(AFRList<UdfFacesetTemplate*>& templates);
    /// Every place of the target body where a template occurs, appended to matches.
    int RecognizeMatches(const MOD_BODY& targetBody, AFRList<UdfFacesetTemplate*>& templates,
                         AFRList<UdfFacesetFeature*>& matches);

    const UdfFacesetTemplateOptions& GetTemplateOptions() const { return m_TemplateOptions; }
    const UdfEntityMap& GetEntityMap() const { return m_EntityMap; }

private:
    AFRList<IFace*> m_TemplateFaces;
    UdfEntityMap m_EntityMap;
    UdfFacesetTemplateOptions m_TemplateOptions;
    int m_nReserved = 0;
    UdfRecognizeOptions m_RecognizeOptions;
};

class KORVAXFUNC_API CUdfRecogMgr {
public:
    CUdfRecogMgr();
    explicit CUdfRecogMgr(KVDocument* document);
    virtual ~CUdfRecogMgr();
    CUdfRecogMgr(const CUdfRecogMgr&) = delete;
    CUdfRecogMgr& operator=(const CUdfRecogMgr&) = delete;

    KVDocument* GetDocument() const { return m_pDocument; }

    /// The key of a host entity in the engine's entity maps: the whole address, so that two
    /// entities never share a key (their low halves may well agree on a 64-bit host).
    static long long EntityKey(IEntity* entity);

    /// Repeats the feature recognised on templateBody (its faces templateFaces, the user's
    /// selection mappedFaces and mappedEdges) on every matching face set of targetBody, the part
    /// without the feature. The new features are appended to results; resultBody becomes the
    /// body without the last one's feature. 1 when the repetition ran to its end and a result
    /// body came back.
    int ReplicateFeature(const MOD_BODY& templateBody, const MODENT_LIST& templateFaces, const MODENT_LIST& mappedFaces,
                         const MODENT_LIST& mappedEdges, const MOD_BODY& targetBody, CObList& results,
                         MOD_BODY& resultBody, CInteractiveFeatureManager* manager, int interactiveType);
    /// Runs the recogniser of the interactive type at each match, each on the body the last
    /// copy left. matches is the caller's copy of the list; the records stay the caller's. 1
    /// when every match was processed (also when none gave a copy), 0 when stopped or refused;
    /// a stop deletes the copies made so far.
    int ReplicateOnMatches(AFRList<UdfFacesetFeature*> matches, const MOD_BODY& targetBody,
                           const MODENT_LIST& mappedFaces, const MODENT_LIST& mappedEdges, MOD_BODY& resultBody,
                           CObList& results, CInteractiveFeatureManager* manager, int interactiveType);

private:
    /// The progress-dialog cancel and then the automatic-run cancel: true to stop.
    bool CancelRequested();
    bool ProgressCancelRequested();
    bool AutomaticCancelRequested();
    /// The recogniser of the interactive type on the feature; recognised is its outcome and the
    /// result false when the match is to be disposed of at once.
    bool RecognizeAtMatch(CInteractiveFeature& feature, int interactiveType, int& recognised);
    /// The extrude sequence of a boss or cut; false when no recogniser gave the feature.
    bool RecognizeExtrudeAtMatch(CInteractiveFeature& feature, int interactiveType);

    /// Face-set templates; nothing fills it.
    AFRList<UdfFacesetTemplate*> m_Templates;
    KVDocument* m_pDocument = nullptr;

public:
    /// During a repetition: the faces of the new feature's working body that correspond to the
    /// user's selected faces.
    MODENT_LIST m_SelectionFaces;
    /// Likewise for the selected edges.
    MODENT_LIST m_SelectionEdges;
};
