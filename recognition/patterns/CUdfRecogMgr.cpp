// CUdfRecogMgr: the repetition of a recognised feature on matching face sets, and its session.
#include "recognition/patterns/CUdfRecogMgr.h"

#include "core/CKVFeatureControls.h"
#include "core/CKVPropertyPageControls.h"
#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "core/KVDebugVariables.h"
#include "document/KVDocument.h"
#include "feature_tree/CPFTreeMgr.h"
#include "modeler/PartLinks.h"
#include "platform/classlib/CObList.h"
#include "platform/classlib/CWinApp.h"
#include "platform/engine/AFREngine.h"
#include "platform/host/IEntity.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/windows/MessageBox.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/families/CRibsManager.h"
#include "recognition/interactive/CInteractiveFeature.h"

#include <cstdint>
#include <vector>

namespace {

// Repeats a recognised feature on the places of a target body that match a template set of faces.
// ReplicateFeature opens a CUdfSession, builds one template from the faces, lets the engine find
// matches and passes them to ReplicateOnMatches. That method maps the template's faces and edges
// to each match, selects them on a working body and runs the recogniser for the interactive type.
// The body left by one match is the start for the next, so the matches depend on their order.
// Entity addresses serve as keys between template and match, and cancel checks stand between the
// costly steps.
int* g_pOldPropertyPageSwitch = RegisterDebugVariable(L"KV_OLD_PROPERTY_PAGE");

constexpr UINT kCancelQuestion = 25120;
constexpr UINT kProgressTextBefore = 32878;
constexpr UINT kProgressTextAfter = 32879;

KVDocument* ActiveDocument() { return g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr; }

/// The entity interface of a listed host object (held by the list, not counted here).
IEntity* EntityOf(IUnknown* object) {
    CComQIPtr<IEntity> entity(object);
    return entity.p;
}

/// The keys of the entities of the list, in list order.
std::vector<long long> KeysOf(const MODENT_LIST& entities) {
    // The keys come from the same EntityKey that CreateTemplate uses for its map, so they can
    // later be looked up in the map of a match.
    std::vector<long long> keys;
    for (int i = 0; i < entities.num_ents(); ++i) keys.push_back(CUdfRecogMgr::EntityKey(EntityOf(entities[i])));
    return keys;
}

// The list owns its features: each is taken off before it is deleted, and the list ends empty.
void DeleteResults(CObList& results) {
    while (!results.IsEmpty()) delete static_cast<CInteractiveFeature*>(results.RemoveHead());
}

/// The faces (edges) of the body, in the body's order, linked to the same part face (edge) as
/// each of the given ones, appended to selection.
void SelectLinkedFaces(const std::vector<MOD_FACE>& faces, const MOD_BODY& body, MODENT_LIST& selection) {
    MODENT_LIST all;
    body.all_faces(all);
    for (const MOD_FACE& face : faces) {
        const MOD_FACE part = GetPartLinkFace(face);
        if (part.isNULL()) continue;
        // The search goes on after a hit, because several faces of the body may link to one part
        // face and all of them belong in the selection.
        for (int i = 0; i < all.num_ents(); ++i) {
            const MOD_FACE candidate(all[i]);
            if (GetPartLinkFace(candidate) == part) selection.add(candidate);
        }
    }
}

// Works as SelectLinkedFaces does, with the edge links; an edge without a part link is passed
// over.
void SelectLinkedEdges(const std::vector<MOD_EDGE>& edges, const MOD_BODY& body, MODENT_LIST& selection) {
    MODENT_LIST all;
    body.all_edges(all);
    for (const MOD_EDGE& edge : edges) {
        const MOD_EDGE part = GetPartLinkEdge(edge);
        if (part.isNULL()) continue;
        for (int i = 0; i < all.num_ents(); ++i) {
            const MOD_EDGE candidate(static_cast<IUnknown*>(all[i]));
            if (GetPartLinkEdge(candidate) == part) selection.add(candidate);
        }
    }
}

}  // namespace

// ---- CUdfSession -------------------------------------------------------------------------------

CUdfSession::CUdfSession() { UdfInitializeSession(); }

CUdfSession::~CUdfSession() {
    UdfTerminateSession();
    // The face-set session leaves the engine's recognition session to be opened again on the
    // part the document shows.
    KVDocument* document = ActiveDocument();
    MOD_BODY part;
    // Without an active document or a part body the recognition session is not opened again here.
    if (document != nullptr && document->GetActivePartBody(part) != 0 && part.notNULL())
        afr_initialize(static_cast<IBody*>(part.data()), "ZRV_KV_");
}

int CUdfSession::CreateTemplate(const MOD_BODY& templateBody, const MODENT_LIST& templateFaces,
                                const MODENT_LIST& mappedFaces, const MODENT_LIST& mappedEdges,
                                UdfFacesetTemplate*& created) {
    // Cleared first, so that the caller holds a null pointer after any failure.
    created = nullptr;
    if (templateBody.isNULL() || (mappedFaces.num_ents() == 0 && mappedEdges.num_ents() == 0) ||
        templateFaces.num_ents() == 0)
        return 0;
    for (int i = 0; i < templateFaces.num_ents(); ++i)
        m_TemplateFaces.add(static_cast<IFace*>(MOD_FACE(templateFaces[i]).data()));
    // Faces and edges go into one map under their address keys. ReplicateOnMatches asks the map of
    // each match for the same keys to find the counterparts.
    for (const MODENT_LIST* list : {&mappedFaces, &mappedEdges})
        for (int i = 0; i < list->num_ents(); ++i) {
            IEntity* entity = EntityOf((*list)[i]);
            m_EntityMap.MakePair(CUdfRecogMgr::EntityKey(entity), entity);
        }
    m_TemplateOptions.SetRelaxAngle(0);
    // The base is relaxed unless edges alone are mapped: no faces and two edges give 0, one face
    // and two edges give 1.
    m_TemplateOptions.SetRelaxBase(mappedFaces.num_ents() == 0 && mappedEdges.num_ents() > 0 ? 0 : 1);
    const UdfFacesetTemplateData data(static_cast<IBody*>(templateBody.data()), m_TemplateFaces, "1",
                                      m_TemplateOptions, m_EntityMap);
    const FROutcome outcome = UdfCreateFeatureTemplate(data, created);
    // The engine may report a failure and still hand back a template, so it is deleted here;
    // deleting null does nothing.
    if (!outcome.ok() || created == nullptr) {
        delete created;
        created = nullptr;
        return 0;
    }
    return 1;
}

int CUdfSession::SortTemplates(AFRList<UdfFacesetTemplate*>& templates) {
    return UdfSortTemplates(templates).ok() ? 1 : 0;
}

// The caller owns what lands in matches and must free it even when 0 comes back, as
// ReplicateFeature does.
int CUdfSession::RecognizeMatches(const MOD_BODY& targetBody, AFRList<UdfFacesetTemplate*>& templates,
                                  AFRList<UdfFacesetFeature*>& matches) {
    if (targetBody.isNULL()) return 0;
    return UdfRecognizeFeatures(static_cast<IBody*>(targetBody.data()), templates, matches).ok() ? 1 : 0;
}

// ---- CUdfRecogMgr ------------------------------------------------------------------------------

CUdfRecogMgr::CUdfRecogMgr() = default;

CUdfRecogMgr::CUdfRecogMgr(KVDocument* document) : m_pDocument(document) {}

CUdfRecogMgr::~CUdfRecogMgr() = default;

// The key is the address itself, so it identifies an entity only while that object lives. Two
// interface pointers with different addresses give different keys, which is why both sides must go
// through IEntity.
long long CUdfRecogMgr::EntityKey(IEntity* entity) {
    static_assert(sizeof(std::uintptr_t) <= sizeof(long long), "an address must fit a key");
    return static_cast<long long>(reinterpret_cast<std::uintptr_t>(entity));
}

// Asks the user to confirm before a cancel counts. Without a document or an open progress dialog
// there is nothing to cancel and no question is shown.
bool CUdfRecogMgr::ProgressCancelRequested() {
    if (m_pDocument == nullptr || m_pDocument->GetActiveKVProgressDlg() == nullptr) return false;
    if (m_pDocument->IsKVProgressDlgCancelRequested() != 1) return false;
    int answer = 0;
    {
        // The resource switch is held in its own block, so it ends as soon as the question is
        // answered.
        CResourceSwitch resources;
        answer = AfxMessageBox(kCancelQuestion, MB_YESNO);
    }
    if (answer == IDYES) return true;
    // The user chose to go on, so the progress dialog is started again before work resumes.
    m_pDocument->StartProgressIndicatorDlg();
    return false;
}

// Looks at the active document, not at m_pDocument, and counts a cancel request only while its
// automatic run flag is set. No question is asked.
bool CUdfRecogMgr::AutomaticCancelRequested() {
    KVDocument* current = ActiveDocument();
    return current != nullptr && current->m_bAutoDraftRun != 0 && current->IsAFRCancelRequested() != 0;
}

// The progress dialog comes first; once the user confirms there, the automatic state is not looked
// at.
bool CUdfRecogMgr::CancelRequested() { return ProgressCancelRequested() || AutomaticCancelRequested(); }

// Returns 1 only when the matches were worked through and resultBody holds a body. The template
// and the matches are freed on every path after they are made, and before the session, a local
// object, closes the engine's face-set session on return.
int CUdfRecogMgr::ReplicateFeature(const MOD_BODY& templateBody, const MODENT_LIST& templateFaces,
                                   const MODENT_LIST& mappedFaces, const MODENT_LIST& mappedEdges,
                                   const MOD_BODY& targetBody, CObList& results, MOD_BODY& resultBody,
                                   CInteractiveFeatureManager* manager, int interactiveType) {
    if (templateBody.isNULL() || targetBody.isNULL() || templateFaces.num_ents() == 0 ||
        (mappedFaces.num_ents() == 0 && mappedEdges.num_ents() == 0))
        return 0;
    if (CancelRequested()) return 0;
    CUdfSession session;
    UdfFacesetTemplate* created = nullptr;
    if (session.CreateTemplate(templateBody, templateFaces, mappedFaces, mappedEdges, created) == 0) return 0;
    AFRList<UdfFacesetTemplate*> templates;
    templates.push(created);
    session.SortTemplates(templates);
    if (CancelRequested()) {
        UdfDeleteTemplates(templates);
        return 0;
    }
    AFRList<UdfFacesetFeature*> matches;
    const int recognised = session.RecognizeMatches(targetBody, templates, matches);
    // The template is needed only for the search, so it goes before the result is tested; the
    // matches are used further and are freed separately.
    UdfDeleteTemplates(templates);
    if (recognised == 0) {
        UdfDeleteFeatures(matches);
        return 0;
    }
    if (CancelRequested()) {
        UdfDeleteFeatures(matches);
        return 0;
    }
    const int replicated = ReplicateOnMatches(matches, targetBody, mappedFaces, mappedEdges, resultBody, results,
                                              manager, interactiveType);
    UdfDeleteFeatures(matches);
    return replicated == 1 && resultBody.notNULL() ? 1 : 0;
}

// Works through the matches in order and adds a feature to results for each one recognised. The
// match objects stay the property of the caller, which frees them after this returns. A match that
// fails is passed over, while a cancel or a lost working body discards all results.
int CUdfRecogMgr::ReplicateOnMatches(AFRList<UdfFacesetFeature*> matches, const MOD_BODY& targetBody,
                                     const MODENT_LIST& mappedFaces, const MODENT_LIST& mappedEdges,
                                     MOD_BODY& resultBody, CObList& results, CInteractiveFeatureManager* manager,
                                     int interactiveType) {
    if (matches.num_entry() == 0 || targetBody.isNULL() || manager == nullptr || m_pDocument == nullptr) return 0;
    const std::vector<long long> faceKeys = KeysOf(mappedFaces);
    const std::vector<long long> edgeKeys = KeysOf(mappedEdges);
    if (faceKeys.empty() && edgeKeys.empty()) return 0;
    if (CancelRequested()) return 0;
    CPFTreeMgr* tree = nullptr;
    if (m_pDocument->GetParallelFeatureTreeMgr(tree) == 0 || tree == nullptr) return 0;
    MOD_BODY treeBody;
    tree->GetBody(treeBody);
    if (treeBody.isNULL()) return 0;
    MODENT_LIST treeFaces;
    // Collected once, since the tree body stays the same while the working body changes from match
    // to match.
    treeBody.all_faces(treeFaces);

    // Holds the body as the matches so far have left it. A copy keeps the caller's target body
    // apart from the changes.
    MOD_BODY current = targetBody.copy();
    const int count = matches.num_entry();
    if (m_pDocument->GetActiveKVProgressDlg() != nullptr) {
        CString before;
        CString after;
        before.LoadString(kProgressTextBefore);
        after.LoadString(kProgressTextAfter);
        CString text;
        text.Format(L"%s %d %s", static_cast<LPCTSTR>(before), count, static_cast<LPCTSTR>(after));
        // The range fits the zero-based index reported in the loop: five matches give 0 to 4.
        m_pDocument->SetProgressIndicatorState(0, text, 0, count - 1);
    }

    bool stopped = false;
    for (int k = 0; k < count && !stopped; ++k) {
        UdfFacesetFeature* match = matches[k];
        if (match == nullptr || match->GetMap() == nullptr) continue;
        if (m_pDocument->GetActiveKVProgressDlg() != nullptr) {
            if (ProgressCancelRequested()) {
                stopped = true;
                break;
            }
            m_pDocument->UpdateProgressIndicatorValue(k);
        }
        if (AutomaticCancelRequested()) {
            stopped = true;
            break;
        }

        std::vector<MOD_FACE> faces;
        std::vector<MOD_EDGE> edges;
        for (long long key : faceKeys)
            if (IEntity* entity = match->GetMap()->GetEntity(key)) faces.emplace_back(static_cast<IUnknown*>(entity));
        for (long long key : edgeKeys)
            if (IEntity* entity = match->GetMap()->GetEntity(key)) edges.emplace_back(static_cast<IUnknown*>(entity));
        // A match counts only if every mapped face and edge has a counterpart. With three face
        // keys and two faces found it is passed over, and the running body stays as it was.
        if (faces.size() < faceKeys.size() || edges.size() < edgeKeys.size()) continue;

        auto* feature = new CInteractiveFeature(manager);
        feature->SetInteractiveType(0);
        MOD_BODY working;
        if (k == 0) {
            working = targetBody.copy();
        } else {
            // Without a body to go on from, the replication fails as a whole: this feature and the
            // earlier results are deleted.
            if (current.isNULL()) {
                delete feature;
                DeleteResults(results);
                return 0;
            }
            // Later matches start from the running body. If match 0 succeeds, match 1 works on a
            // copy of the body without feature 0; if it fails, on a copy of what its recogniser
            // left.
            working = current.copy();
        }
        feature->SetWorkingBody(working);

        MODENT_LIST matchTreeFaces;
        // Finds the faces of the tree body that belong to this match, through the part face both
        // link to. The first hit is enough here, unlike in SelectLinkedFaces.
        for (const MOD_FACE& face : faces) {
            const MOD_FACE part = GetPartLinkFace(face);
            if (part.isNULL()) continue;
            for (int i = 0; i < treeFaces.num_ents(); ++i) {
                const MOD_FACE candidate(treeFaces[i]);
                if (GetPartLinkFace(candidate) == part) {
                    matchTreeFaces.add(candidate);
                    break;
                }
            }
        }

        feature->SetUdfMode(1);
        // The match's faces belong to another body than the one the recogniser works on, so their
        // counterparts are looked up on the working body. This has to follow SetWorkingBody. Both
        // selection lists are members and would carry over to the next match, so each way out from
        // here clears them.
        SelectLinkedFaces(faces, feature->GetWorkingBody(), m_SelectionFaces);
        SelectLinkedEdges(edges, feature->GetWorkingBody(), m_SelectionEdges);

        auto dispose = [&]() {
            // The working body must be copied before the feature that holds it is deleted.
            current = feature->GetWorkingBody().copy();
            delete feature;
            m_SelectionFaces.clear();
            m_SelectionEdges.clear();
        };
        if (CancelRequested()) {
            dispose();
            stopped = true;
            break;
        }
        int recognised = 0;
        // False means that the extrude path gave no usable feature; the loop goes on with the next
        // match and keeps the earlier results.
        if (!RecognizeAtMatch(*feature, interactiveType, recognised)) {
            dispose();
            continue;
        }
        if (CancelRequested()) {
            dispose();
            stopped = true;
            break;
        }
        // A recogniser's success is not enough: without the body that remains after taking the
        // feature away, there is no result to pass on.
        if (recognised == 1 && feature->GetBodyWithoutFeature().notNULL()) {
            if (interactiveType != 0 && interactiveType != 1) feature->AddFeatureFaces(matchTreeFaces);
            // From here the results list owns the feature, so this branch must not delete it.
            results.AddTail(feature);
            // Each success replaces the last, so the caller ends up with the body from which all
            // recognised features are gone. The running body is a separate copy, for the next
            // match to work on.
            resultBody = feature->GetBodyWithoutFeature();
            current = resultBody.copy();
        } else {
            current = feature->GetWorkingBody().copy();
            delete feature;
        }
        m_SelectionFaces.clear();
        m_SelectionEdges.clear();
    }
    // A cancel is all or nothing: features recognised before it are deleted too, and the list is
    // left empty.
    if (stopped) {
        DeleteResults(results);
        return 0;
    }
    return 1;
}

// Picks the recogniser by interactive type. The return value says whether the attempt ran its
// course, and recognised whether it gave a feature; the caller needs both to be set before it
// keeps one.
bool CUdfRecogMgr::RecognizeAtMatch(CInteractiveFeature& feature, int interactiveType, int& recognised) {
    recognised = 0;
    switch (interactiveType) {
        case 2:  // fillet
        case 3:  // chamfer
        case 4:  // draft
        case 8:  // thicken
            return true;
        case 5:
            recognised = feature.RecognizeBossRevolve() != 0 ? 1 : 0;
            return true;
        case 6:
            // The recogniser of a cut revolve from a profile loop is not built; the face-based
            // one is the only road.
            recognised = feature.RecognizeCutRevolve() != 0 ? 1 : 0;
            return true;
        case 7:
            recognised = feature.RecognizeHoleWizard() != 0 ? 1 : 0;
            return true;
        case 9: {
            KVDocument* document = ActiveDocument();
            CInteractiveRecogMgr* interactive = document != nullptr ? document->GetInteractiveRecogMgr() : nullptr;
            const bool oldPage = interactive != nullptr && interactive->GetOldPage() != nullptr;
            const int oldSwitch = *g_pOldPropertyPageSwitch;
            // With the switch set but no old page open, there is no place to read the rib choice
            // from, so the match ends with recognised at 0. With the switch off, the choice comes
            // from the property page controls instead.
            if (!oldPage && oldSwitch != 0) return true;
            int normalToSketch = 0;
            if (oldSwitch != 0) {
                CRibsManager* ribs = document != nullptr ? document->GetRibsManager() : nullptr;
                normalToSketch = ribs != nullptr ? ribs->IsNormalToSketchClicked() : 0;
            } else {
                normalToSketch = CKVFeatureControls::GetInstance()->GetPropertyPageControls()->GetRecognizeRibNormalToSketch();
            }
            // The user's choice of normal to sketch picks the rib network recogniser; otherwise
            // the plain rib recogniser runs.
            recognised = (normalToSketch != 0 ? feature.RecognizeRibNetwork() : feature.RecognizeRib()) != 0 ? 1 : 0;
            return true;
        }
        case 17:
            recognised = feature.RecognizeSweep() != 0 ? 1 : 0;
            return true;
        case 18:
            recognised = feature.RecognizeCutSweep() != 0 ? 1 : 0;
            return true;
        default:
            // Types 0 and 1 end here, as does any type not listed above, but
            // RecognizeExtrudeAtMatch gives true only for those two.
            if (!RecognizeExtrudeAtMatch(feature, interactiveType)) return false;
            recognised = 1;
            return true;
    }
}

// Tries three extrude recognisers in turn and stops at the first that succeeds, so their order
// decides which result is used.
bool CUdfRecogMgr::RecognizeExtrudeAtMatch(CInteractiveFeature& feature, int interactiveType) {
    // Which recogniser gave the feature: the first two leave only its solid, which the shape
    // recogniser still has to describe; the third leaves a description of its own.
    int which = 0;
    if (feature.RecognizeExtrude(21) != 0) which = 1;
    else if (feature.RecognizeExtrudeFromSingleFace() != 0) which = 2;
    else if (feature.RecognizeExtrudeFromFaces() != 0) which = 3;
    if (which == 0) return false;
    if (interactiveType != 0 && interactiveType != 1) return false;
    if (which <= 2) {
        // Type 0 asks the shape recogniser for kind 1 and type 1 for kind 2; the leading 1 in the
        // call is the length of this array. If the shape recogniser finds nothing, the match fails
        // although a solid was found.
        int kinds[1] = {interactiveType == 0 ? 1 : 2};
        if (feature.RecognizeWithFeatureRecognizer(1, kinds) == 0) return false;
    }
    return true;
}
