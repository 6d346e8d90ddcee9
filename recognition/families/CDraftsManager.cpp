// CDraftsManager: the automatic draft stage: the working body put into the host, the faces to
// examine, the merging, ordering and hand-over of the draft groups, and the interactive
// recognition of each group handed over.
#include "recognition/families/CDraftsManager.h"

#include "core/CKVFeatureControls.h"
#include "core/CKVPropertyPageControls.h"
#include "core/KVAPP.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "geometry/FRConstants.h"
#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "recognition/automatic/CLocalFeatureRecogMgr.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"

#include <algorithm>
#include <cmath>

namespace {

// The selection set, the property page and the interactive feature are all given this one value,
// so they must keep agreeing on it.
constexpr int kInteractiveDraft = 4;
// Progress shown once the groups exist; the remaining 85 points are shared among them. Four groups
// step by 85 / 4 = 21: 36, 57, 78, 99.
constexpr int kProgressAfterGroups = 15;

bool Contains(const MODENT_LIST& list, const MOD_FACE& face) {
    for (int i = 0; i < list.num_ents(); ++i)
        if (MOD_FACE(list[i]) == face) return true;
    return false;
}

}  // namespace

CDraftsManager::CDraftsManager(KVDocument* document) : m_pDocument(document) {}

CDraftsManager::~CDraftsManager() { m_nDraftsCount = 0; }

// The count is that of the latest RecognizeAutomatic run, which starts by setting it to 0.
int CDraftsManager::GetDraftsCount(int& count) const {
    count = m_nDraftsCount;
    return 1;
}

// Works on the application's active document, not on m_pDocument. Without an active document, or
// with a null working body, the host is left as it is. The feature is a local helper and joins no
// feature list.
void CDraftsManager::PutWorkingBodyIntoHost() {
    KVDocument* current = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (current == nullptr) return;
    // The interactive feature's imported-body update walks the host's features for the
    // imported base feature and puts the body there.
    CInteractiveFeature feature(current->GetInteractiveFeatureManager());
    MOD_BODY body = current->m_WorkingBody;
    if (body.notNULL()) feature.UpdateImportedBody(body);
}

// Narrows m_FacesToExamine to one face when exactly one local face is set. The face is sought by
// position and geometry rather than by identity; if none matches, the whole list stays.
void CDraftsManager::RestrictToLocalFace() {
    CLocalFeatureRecogMgr* local = m_pDocument->GetLocalRecogMgr();
    if (local == nullptr || local->GetLocalFaceList().num_ents() != 1) return;
    const MOD_FACE localFace(local->GetLocalFaceList()[0]);
    const FRPosition point = localFace.getPointOnFace();
    for (int i = 0; i < m_FacesToExamine.num_ents(); ++i) {
        const MOD_FACE face(m_FacesToExamine[i]);
        const FRPosition closest = face.get_closest_point(point);
        // Both tests are needed: another face may pass through the same point, and nearness alone
        // would accept it.
        if (closest.distance(point) < FR_KERN_RESABS && face.geometry_is_same(localFace) == 1) {
            MODENT_LIST only;
            only.push(face);
            m_FacesToExamine = only;
            return;
        }
    }
}

// Runs the whole stage: faces, groups, merging, ordering, then one hand-over per group. It answers
// 0 without a document or usable groups, and 1 once the groups were worked through, even if no
// draft was recognised.
int CDraftsManager::RecognizeAutomatic() {
    m_nDraftsCount = 0;
    if (m_pDocument == nullptr) return 0;
    PutWorkingBodyIntoHost();
    m_FacesToExamine.clear();
    m_pDocument->m_WorkingBody.all_faces(m_FacesToExamine);
    RestrictToLocalFace();

    const int found = CreateDraftSelectionLists();
    const int n = static_cast<int>(m_NeutralFaces.size());
    // Entry g of both lists together makes group g, so unequal lengths cannot be used. The test
    // for zero also protects the division by n below.
    if (n == 0 || m_NeutralFaces.size() != m_DraftFaces.size()) return 0;

    int progress = kProgressAfterGroups;
    const int step = (100 - kProgressAfterGroups) / n;
    MergeGroups();
    // Ordering must follow merging, which changes the group sizes. The order holds indices, so the
    // groups themselves stay in place.
    const std::vector<int> order = OrderGroups();
    if (found == 1) {
        for (const int group : order) {
            // While basic features are recognised too, a group that checkDraftedExtrude accepts is
            // not handed over as a draft.
            if (KVDocument::m_bRecognizeBasicFeatures == 1 &&
                checkDraftedExtrude(m_NeutralFaces[static_cast<std::size_t>(group)],
                                    m_DraftFaces[static_cast<std::size_t>(group)]) == 1)
                continue;
            // MergeGroups empties groups without removing them, so they still turn up here.
            if (m_DraftFaces[static_cast<std::size_t>(group)].num_ents() == 0) continue;
            // A recognised draft replaces the active document's working body, so the order of the
            // groups decides which body each later one starts from.
            m_nDraftsCount += HandOverGroup(group);
            if (progress > 99) progress = 99;
            else if (static_cast<int>(step + 0.5) > 1) progress = static_cast<int>(progress + step + 0.5);
            else progress += 1;
            m_pDocument->UpdateProgress(progress);
        }
    }
    // HandOverGroup raises this flag for each group; it is lowered once, after the last.
    if (KVDocument* current = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr)
        current->m_bAutoDraftRun = 0;
    m_FacesToExamine.clear();
    m_pDocument->UpdateProgress(100);
    return 1;
}

// Compares each group with the later ones. Groups that share a common neutral face are joined into
// the earlier one; of two groups with the same drafts, one is emptied. Nothing is erased, so
// indices stay valid for both lists.
void CDraftsManager::MergeGroups() {
    const int n = static_cast<int>(m_NeutralFaces.size());
    std::vector<bool> processed(static_cast<std::size_t>(n), false);
    auto allProcessed = [&] { return std::all_of(processed.begin(), processed.end(), [](bool p) { return p; }); };
    for (int i = 0; i < n; ++i) {
        if (processed[static_cast<std::size_t>(i)]) continue;
        // Marking i first keeps the inner loop from comparing the group with itself, and since
        // earlier groups are marked by now, j can start at 0.
        processed[static_cast<std::size_t>(i)] = true;
        const MOD_FACE neutralI = m_NeutralFaces[static_cast<std::size_t>(i)];
        // Read once, before the inner loop. After a merge of 2 and 2 drafts the stored list has 4,
        // and getCommonFace would refuse a third group of 2 against it.
        const MODENT_LIST draftsI = m_DraftFaces[static_cast<std::size_t>(i)];
        if (draftsI.num_ents() == 0 || allProcessed()) continue;
        for (int j = 0; j < n; ++j) {
            if (processed[static_cast<std::size_t>(j)]) continue;
            int same = 0;
            const MOD_FACE neutralJ = m_NeutralFaces[static_cast<std::size_t>(j)];
            const MODENT_LIST draftsJ = m_DraftFaces[static_cast<std::size_t>(j)];
            const MOD_FACE common = getCommonFace(neutralI, draftsI, neutralJ, draftsJ, same);
            if (common.notNULL()) {
                m_NeutralFaces[static_cast<std::size_t>(i)] = common;
                m_NeutralFaces[static_cast<std::size_t>(j)] = common;
                processed[static_cast<std::size_t>(j)] = true;
                m_DraftFaces[static_cast<std::size_t>(i)] += draftsJ;
                m_DraftFaces[static_cast<std::size_t>(j)].clear();
            } else if (same == 1) {
                const int k = findDraftToSkip(i, neutralI, draftsI, j, neutralJ, draftsJ);
                m_DraftFaces[static_cast<std::size_t>(k)].clear();
                // If i was the one emptied, j stays unmarked and gets its own turn in the outer
                // loop.
                if (k == j) processed[static_cast<std::size_t>(j)] = true;
            }
        }
    }
}

// Picks the largest remaining group each round. The strict comparison lets the lower index win a
// tie: sizes 2, 5, 0, 5 give the order 1, 3, 0, 2, with empty groups last.
std::vector<int> CDraftsManager::OrderGroups() const {
    const int n = static_cast<int>(m_NeutralFaces.size());
    std::vector<int> order;
    std::vector<bool> taken(static_cast<std::size_t>(n), false);
    while (static_cast<int>(order.size()) < n) {
        int best = -1;
        for (int g = 0; g < n; ++g) {
            if (taken[static_cast<std::size_t>(g)]) continue;
            if (best < 0 || m_DraftFaces[static_cast<std::size_t>(g)].num_ents() >
                                m_DraftFaces[static_cast<std::size_t>(best)].num_ents())
                best = g;
        }
        taken[static_cast<std::size_t>(best)] = true;
        order.push_back(best);
    }
    return order;
}

// Loads the group into the selection set as if picked interactively, then runs the interactive
// recognition on it. Returns 1 for a recognised draft and 0 otherwise, which the caller adds to
// its count.
int CDraftsManager::HandOverGroup(int group) {
    CInteractiveSelectionSet* selection = g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr;
    KVDocument* current = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (selection == nullptr || current == nullptr) return 0;
    MODENT_LIST neutral;
    neutral.push(m_NeutralFaces[static_cast<std::size_t>(group)]);
    const MODENT_LIST& drafts = m_DraftFaces[static_cast<std::size_t>(group)];
    selection->Clear();
    selection->AddMarkedFaces(neutral);
    selection->CopyFaces(drafts);
    // Through the programming interface the selection answers from stored points: they are
    // stored too, or no draft would ever be found.
    selection->StoreFacePoints(drafts, neutral);
    selection->SetFeatureType(kInteractiveDraft);
    CKVFeatureControls::GetInstance()->GetPropertyPageControls()->SetFeatureType(kInteractiveDraft);
    current->m_bAutoDraftRun = 1;
    const int recognised = RecognizeSelectedDraft();
    // The type and the marked faces are reset whether or not a draft was recognised.
    selection->SetFeatureType(CInteractiveSelectionSet::kNoFeatureType);
    selection->ClearMarkedFaces();
    return recognised;
}

// Relies on HandOverGroup having checked the application and the active document for null.
// Recognition switched off or a requested cancel ends it before a feature is created.
int CDraftsManager::RecognizeSelectedDraft() {
    KVDocument* current = g_pKVApp->GetCurrentActiveDocument();
    if (KVDocument::m_bRecognizeInteractiveFeatures == 0) return 0;
    if (current->IsAFRCancelRequested() != 0) return 0;
    auto* feature = new CInteractiveFeature(current->GetInteractiveFeatureManager());
    MOD_BODY working = current->m_WorkingBody;
    feature->SetInteractiveType(kInteractiveDraft);
    feature->SetWorkingBody(working);
    // Success alone is not enough: a null resulting body would otherwise become the working body.
    // The feature is deleted here because no list holds it yet.
    if (feature->RecognizeDraft() == 0 || feature->GetBodyWithoutFeature().isNULL()) {
        delete feature;
        return 0;
    }
    MOD_BODY without = feature->GetBodyWithoutFeature();
    current->GetInteractiveFeatureManager()->Add(feature);
    current->GetFeatureList().AddTail(feature);
    // The working body moves on to the one without this draft, and the host is given the same body
    // so that both stay in step.
    current->m_WorkingBody = without;
    feature->UpdateImportedBody(without);
    return 1;
}

// Looks for one planar face that can serve both groups as neutral face. A null result with
// sameDrafts at 1 means the draft faces coincide; sameDrafts is otherwise left untouched, so the
// caller must set it to 0 first.
MOD_FACE CDraftsManager::getCommonFace(MOD_FACE firstNeutral, MODENT_LIST firstDrafts, MOD_FACE secondNeutral,
                                       MODENT_LIST secondDrafts, int& sameDrafts) {
    if (firstNeutral.isNULL() || secondNeutral.isNULL() || firstDrafts.num_ents() == 0 ||
        secondDrafts.num_ents() == 0)
        return {};
    if (firstNeutral == secondNeutral) return {};
    if (firstDrafts.num_ents() != secondDrafts.num_ents()) return {};
    bool allShared = true;
    // With equal counts, and no face listed twice, finding each first draft in the second list
    // shows that the lists match.
    for (int i = 0; i < firstDrafts.num_ents() && allShared; ++i)
        allShared = Contains(secondDrafts, MOD_FACE(firstDrafts[i]));
    if (allShared) {
        sameDrafts = 1;
        return {};
    }
    MODENT_LIST edgeNeighbours;
    MODENT_LIST vertexNeighbours;
    // The first draft's neighbours suffice as a source, since the common face must connect to
    // every draft. Candidates are taken from the second list only.
    MOD_FACE(firstDrafts[0]).get_adjacent_faces(edgeNeighbours, &vertexNeighbours, nullptr);
    const FRUnitVector reference = firstNeutral.planar_normal();
    MOD_FACE common;
    for (int i = 0; i < vertexNeighbours.num_ents() && common.isNULL(); ++i) {
        const MOD_FACE candidate(vertexNeighbours[i]);
        if (candidate == firstNeutral) continue;
        const double dot = candidate.planar_normal() % reference;
        // Accepts parallel normals pointing the same way. For a reference of (0,0,1), another
        // upward face gives 1, a side wall 0 and an underside -1, so only the first passes.
        if (dot > 1.0 - FR_KERN_RESABS && dot < 1.0 + FR_KERN_RESABS) common = candidate;
    }
    if (common.isNULL()) return {};
    MODENT_LIST all = firstDrafts;
    all += secondDrafts;
    for (int i = 0; i < all.num_ents(); ++i)
        if (common.AreConnected(MOD_FACE(all[i]), 0) == 0) return {};
    MOD_FACE first(firstDrafts[0]);
    const double angle = GetAngleBetweenFaces(common, first);
    // Each draft is measured against the first one's angle; a single deviation beyond the
    // tolerance rejects the merge.
    for (int i = 0; i < all.num_ents(); ++i) {
        MOD_FACE face(all[i]);
        if (std::fabs(GetAngleBetweenFaces(common, face) - angle) > FR_KERN_RESABS) return {};
    }
    return common;
}

// Returns the index of the group to empty when two groups have the same drafts. For a drafted boss
// on a plate, the boss's top has no inner loop, so its group is dropped and the plate's is kept.
int CDraftsManager::findDraftToSkip(int first, MOD_FACE firstNeutral, MODENT_LIST firstDrafts, int second,
                                    MOD_FACE secondNeutral, MODENT_LIST secondDrafts) {
    (void)secondDrafts;
    if (firstNeutral.num_internal_loops() == 0) return first;
    if (secondNeutral.num_internal_loops() == 0) return second;
    MODENT_LIST loops;
    firstNeutral.all_loops(loops);
    for (int l = 0; l < loops.num_ents(); ++l) {
        const MOD_LOOP loop(loops[l]);
        if (loop.is_external() == 1) continue;
        // A protrusion rises from the face along a concave inner loop.
        double angle = 0.0;
        // The loop's first edge stands for the whole loop; a loop without a start is passed over
        // before its edge is asked for.
        if (loop.start().isNULL() || loop.start().edge_mid_convexity(angle) != MIL_CONCAVE) continue;
        MODENT_LIST adjacent;
        loop.all_adjacent_faces(adjacent);
        for (int a = 0; a < adjacent.num_ents(); ++a) {
            const MOD_FACE face(adjacent[a]);
            if (face == firstNeutral) continue;
            if (Contains(firstDrafts, face)) return second;
        }
    }
    return first;
}

// Answers 1 when at least one loop of the neutral face, outer or inner, borders on drafts alone
// and all drafts have the same angle to that face. With three of four bordering walls in the list,
// the loop fails.
int CDraftsManager::checkDraftedExtrude(MOD_FACE neutral, MODENT_LIST drafts) {
    MODENT_LIST loops;
    neutral.all_loops(loops);
    bool ringed = false;
    for (int l = 0; l < loops.num_ents() && !ringed; ++l) {
        MODENT_LIST adjacent;
        MOD_LOOP(loops[l]).all_adjacent_faces(adjacent);
        // A loop without adjacent faces must not count as ringed, though no face of it would fail
        // the test below.
        bool all = adjacent.num_ents() > 0;
        for (int a = 0; a < adjacent.num_ents() && all; ++a) all = Contains(drafts, MOD_FACE(adjacent[a]));
        ringed = all;
    }
    // The test for an empty list has to come before drafts[0] is read.
    if (!ringed || drafts.num_ents() == 0) return 0;
    MOD_FACE first(drafts[0]);
    const double angle = GetAngleBetweenFaces(neutral, first);
    for (int i = 0; i < drafts.num_ents(); ++i) {
        MOD_FACE face(drafts[i]);
        if (std::fabs(GetAngleBetweenFaces(neutral, face) - angle) > FR_KERN_RESABS) return 0;
    }
    return 1;
}
