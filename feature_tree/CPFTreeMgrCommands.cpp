// The parallel feature tree's node commands: finding nodes by name, inserting new nodes,
// re-recognition of a node as another type, pattern recognition from the selection and over
// the whole tree, and the journal lines they write.
#include "feature_tree/CPFTreeMgr.h"
#include "feature_tree/CPFTreeView.h"
#include "core/KVDebugVariables.h"

#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "core/KVJournalManager.h"
#include "document/KVDocument.h"
#include "feature_tree/CCombinedExtrudeFeature.h"
#include "feature_tree/CCombinedFeature.h"
#include "feature_tree/CCombinedHoleFeature.h"
#include "feature_tree/CPFTreeBodyNodes.h"
#include "feature_tree/CPFTreeFeat.h"
#include "feature_tree/CPatternTreeFeat.h"
#include "feature_tree/CRerecognizedFeature.h"
#include "features/CFeature.h"
#include "features/CIfrCflChamferFeature.h"
#include "features/CIfrExtrudeFeature.h"
#include "features/CIfrFeature.h"
#include "features/IfrCflFilletFeature.h"
#include "geometry/FRConstants.h"
#include "modeler/FacePredicates.h"
#include "modeler/HostFeatureHelpers.h"
#include "modeler/PartLinks.h"
#include "platform/modeler/MILDefs.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/interactive/CFeatureRecognizer.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/interactive/TreeRerecognition.h"
#include "platform/classlib/CWinApp.h"
#include "platform/windows/MessageBox.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "recognition/automatic/VolumeFeatureConversion.h"
#include "recognition/combination/CombinedFeatureData.h"
#include "recognition/combination/ExtrudeCombination.h"
#include "recognition/combination/HoleCombination.h"
#include "recognition/holes/CIfrWizardHole.h"
#include "recognition/patterns/CPatternFeature.h"
#include "recognition/patterns/CPatternInstanceTrait.h"
#include "recognition/patterns/CPatternMgr.h"

#include <cmath>
#include <initializer_list>
#include <memory>

namespace {

// The pointer is kept, not the value, so each command reads the switch as it stands at that
// moment. The value 1 selects the older page's behaviour: a redrawn tree with the new node
// selected, and the view's own order in the solid check of combinations.
int* g_pOldPageSwitch = RegisterDebugVariable(L"KV_OLD_PROPERTY_PAGE");

bool IsOneOf(int value, std::initializer_list<int> set) {
    for (int v : set)
        if (v == value) return true;
    return false;
}

/// Journals the command unless a recorded macro is replaying it.
void Journal(const CString& command) {
    // With no application object or no journal manager the command is dropped without an error, so
    // the commands also work when nothing is being recorded.
    KVJournalManager* journal = g_pKVApp != nullptr ? g_pKVApp->GetJournalManager() : nullptr;
    if (journal != nullptr && journal->GetMacroRunStatus() == 0) journal->WriteCommand(command);
}

// Null stands for both a missing node and a node that gives no result feature, so a dynamic_cast
// can be passed straight in and callers test only the returned pointer.
KVFeature* ResultOf(CPFTreeFeat* node) {
    KVFeature* feature = nullptr;
    if (node != nullptr) node->GetResultFeature(feature);
    return feature;
}

// Each link of the chain may be missing; callers take null as "no pattern recognition possible"
// and return 0.
CPatternMgr* PatternManagerOf(KVDocument* document) {
    CAutomaticRecogMgr* automatic = document != nullptr ? document->m_pAutomaticRecogMgr : nullptr;
    return automatic != nullptr ? automatic->GetPatternManager() : nullptr;
}

/// The feature recognised again as the target type: an engine-recognised volume feature by
/// conversion; an interactive feature from its faces, through the extrude and rib recognisers
/// (targets 1, 2, 14) or as a revolve or a hole of its own solid (the other targets).
int ReRecognizeFeatureNode(KVFeature* feature, int target, CFeature*& engineResult, CIfrFeature*& descriptionResult) {
    // Both outputs are cleared first and at most one is set on success: engineResult for a
    // converted volume feature, descriptionResult for an interactive one. ReRecognize hands both
    // to the replacement node, which relies on the unused one being null.
    engineResult = nullptr;
    descriptionResult = nullptr;
    if (auto* interactive = dynamic_cast<CInteractiveFeature*>(feature)) {
        MODENT_LIST faces;
        interactive->GetFeatureFaces(faces);
        // The tree's body goes to the recognisers along with the faces. It stays a null body when
        // there is no active document or no tree manager.
        MOD_BODY body;
        KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
        CPFTreeMgr* tree = nullptr;
        if (document != nullptr) document->GetParallelFeatureTreeMgr(tree);
        if (tree != nullptr) tree->GetBody(body);
        if (target != KVFeatureBossExtrude && target != KVFeatureCutExtrude && target != KVFeatureRib) {
            MOD_BODY solid;
            if (interactive->GetFeatureSolid(solid) == 0 || solid.isNULL()) return 0;
            // The feature keeps its own solid: the recognisers work on a copy without the
            // seams its construction left.
            MOD_BODY cleaned = solid.copy();
            if (cleaned.isNULL()) return 0;
            cleaned.removeRedundantTopology();
            const int recognised = ReRecognizeFacesAsType(faces, body, target, cleaned, descriptionResult);
            // The working copy is deleted whether or not the recognition succeeded, so only
            // descriptionResult leaves this branch.
            cleaned.delete_body();
            return recognised;
        }
        CObject* out = nullptr;
        if (RerecognizeFeatureAsKind(interactive, faces, body, target, out) == 0 || out == nullptr) return 0;
        // The recogniser hands back a plain CObject that this function now owns. An object that is
        // not a CIfrFeature is of no use to the replacement node and is deleted here, since no
        // caller would ever see it.
        descriptionResult = dynamic_cast<CIfrFeature*>(out);
        if (descriptionResult == nullptr) {
            delete out;
            return 0;
        }
        return 1;
    }
    auto* volume = dynamic_cast<CVolumeFeature*>(feature);
    if (volume == nullptr) return 0;
    CVolumeFeature* converted = nullptr;
    // The conversion counts only when it reports success and also gives an object. A half-made
    // result is deleted here; deleting null does nothing, so one path serves both failures.
    if (ConvertVolumeFeatureKind(volume, target, converted) == 0 || converted == nullptr) {
        delete converted;
        return 0;
    }
    engineResult = converted;
    return 1;
}

/// The base node's body recognised again as one feature of the target: a revolve (10) or an
/// extrude (11), both bosses.
int ReRecognizeBaseNode(CPFTreeFeat* node, int target, CIfrFeature*& descriptionResult) {
    descriptionResult = nullptr;
    // A tree type of 0 marks a node that wraps an ordinary feature, which goes through
    // ReRecognizeFeatureNode instead.
    if (node == nullptr || node->GetTreeType() == 0) return 0;
    MOD_BODY solid;
    auto* base = dynamic_cast<CBasePFTreeFeat*>(node);
    if (base == nullptr || base->GetNodeSolid(solid) == 0 || solid.isNULL()) return 0;
    CFeatureRecognizer recognizer;
    recognizer.SetBody(solid);
    recognizer.SetBossFlag(1);
    CObject* made = nullptr;
    int recognised = 0;
    if (target == KVFeatureBaseRevolve) {
        recognised = recognizer.RecognizeRevolveFromBody(made);
    } else if (target == KVFeatureBaseExtrude) {
        CObList results;
        const int codes[] = {KVFeatureBossExtrude};
        // The recogniser is asked for boss extrudes alone, with a list of one code. It may still
        // return several objects: the first becomes the candidate, and the rest are deleted
        // because the base node can be replaced by one feature only.
        recognised = recognizer.Recognize(results, 1, codes);
        if (!results.IsEmpty()) made = results.RemoveHead();
        while (!results.IsEmpty()) delete results.RemoveHead();
    }
    descriptionResult = dynamic_cast<CIfrFeature*>(made);
    // A target other than the two base kinds leaves recognised at 0 and ends here too. The object
    // is deleted through made, because descriptionResult is null when the cast was what failed.
    if (recognised == 0 || descriptionResult == nullptr) {
        delete made;
        descriptionResult = nullptr;
        return 0;
    }
    // The description is the part's base feature from then on.
    descriptionResult->SetBaseFlag(1);
    return 1;
}

}  // namespace

// Writes for example "PFTreeReRecognize Name 6", where 6 is the target type. An object that is not
// a tree node leaves the name empty.
void CPFTreeMgr::JournalReRecognize(CObject* object, int target) {
    CString name;
    if (auto* node = dynamic_cast<CPFTreeFeat*>(object)) node->GetNodeName(name);
    CString line;
    line.Format(L"PFTreeReRecognize %s %d", static_cast<const wchar_t*>(name), target);
    Journal(line);
}

void CPFTreeMgr::JournalPatternRecognition(int kind) {
    CString line;
    line.Format(L"PFTreePatternRecognition %d", kind);
    Journal(line);
}

void CPFTreeMgr::JournalAutoPatternRecognition(int kind) {
    CString line;
    line.Format(L"PFTreeAutoPatternRecognition %d", kind);
    Journal(line);
}

// Each name is followed by ">", the last one included, so nodes A and B give "PFTreeSelection
// A>B>". Objects that are not tree nodes are skipped. The order is that of the list, which matters
// because the commands take the head as the seed.
void CPFTreeMgr::JournalSelection(const CObList& nodes) {
    CString names;
    for (POSITION position = nodes.GetHeadPosition(); position != nullptr;) {
        auto* node = dynamic_cast<CPFTreeFeat*>(nodes.GetNext(position));
        if (node == nullptr) continue;
        CString name;
        node->GetNodeName(name);
        names += name;
        names += L">";
    }
    CString line;
    line.Format(L"PFTreeSelection %s", static_cast<const wchar_t*>(names));
    Journal(line);
}

void CPFTreeMgr::JournalCombine() { Journal(CString(L"PFTreeCombineRecognition")); }

// Compares whole names with regard to case and takes the first match in tree order. On a miss the
// node is null and the return 0, so callers may test either.
int CPFTreeMgr::FindNodeByName(const CString& name, CPFTreeFeat*& node) const {
    node = nullptr;
    for (POSITION position = m_TreeList.GetHeadPosition(); position != nullptr;) {
        auto* candidate = dynamic_cast<CPFTreeFeat*>(m_TreeList.GetNext(position));
        if (candidate == nullptr) continue;
        CString own;
        candidate->GetNodeName(own);
        if (own == name) {
            node = candidate;
            return 1;
        }
    }
    return 0;
}

void CPFTreeMgr::InsertNodeAfter(CPFTreeFeat* node, CPFTreeFeat* newNode) {
    if (newNode == nullptr) return;
    // A null node, or one that is not in the tree's list, puts the new node at the end instead of
    // failing.
    const POSITION at = node != nullptr ? m_TreeList.Find(node) : nullptr;
    if (at != nullptr) m_TreeList.InsertAfter(at, newNode);
    else m_TreeList.AddTail(newNode);
    // The name has to be given before ShowInsertedNode, which finds the new item in the view by
    // its text.
    AssignNodeName(newNode);
    RecordInteraction(newNode);
    // The view lists its items afresh: what was selected is no longer.
    m_SelectionList.RemoveAll();
    ShowInsertedNode(newNode);
}

// Expects a node that is already in the list and named. Only the older page redraws and selects
// here; the undo and redo buttons are brought up to date in both modes.
void CPFTreeMgr::ShowInsertedNode(CPFTreeFeat* node) {
    if (*g_pOldPageSwitch == 1) {
        // The items are rebuilt first: the search below looks for the new node's item, which is
        // not in the view until then.
        RefreshTreeItems();
        if (m_pDocument != nullptr) m_pDocument->ClearSelection();
        node->SelectFaces();
        if (m_pTreeView != nullptr && m_pTreeView->GetSafeHwnd() != nullptr) {
            CNewPFTreeCtrl& tree = m_pTreeView->GetTreeCtrl();
            CString name;
            node->GetNodeName(name);
            HTREEITEM root = tree.GetRootItem();
            // Only the direct children of the root are searched, and the first item with the
            // node's name is taken. Without a view window this part is passed over, while the
            // node's faces have already been selected.
            for (HTREEITEM item = root != nullptr ? tree.GetChildItem(root) : nullptr; item != nullptr;
                 item = tree.GetNextSiblingItem(item)) {
                if (tree.GetItemText(item) != name) continue;
                tree.SelectItem(item);
                tree.EnsureVisible(item);
                break;
            }
        }
    }
    UpdateDialogUndoRedo();
}

// Places a pattern by its seeds. A mirror goes after the last of its seeds in tree order, other
// patterns after the node of their first seed. With seeds at tree places 2 and 5, the first of
// them at 2, a mirror lands after 5 and another pattern after 2.
void CPFTreeMgr::InsertPatternNode(CPatternTreeFeat* node) {
    if (node == nullptr) return;
    CObList seeds;
    if (node->GetPatternFeature() != nullptr) node->GetPatternFeature()->GetSeedFeatures(seeds);
    const bool mirror = node->GetType() == KVFeatureMirrorPattern;
    POSITION stop = nullptr;
    int counted = 0;
    for (POSITION position = m_TreeList.GetHeadPosition(); position != nullptr && stop == nullptr;) {
        // The position is kept before GetNext moves on, since InsertAfter needs the place of the
        // node just examined and not the one after it.
        const POSITION at = position;
        KVFeature* result = ResultOf(dynamic_cast<CPFTreeFeat*>(m_TreeList.GetNext(position)));
        if (result == nullptr || seeds.IsEmpty()) continue;
        if (!mirror) {
            if (result == seeds.GetHead()) stop = at;
        } else if (seeds.Find(result) != nullptr && ++counted == seeds.GetCount()) {
            // Reached when as many nodes have matched as the mirror has seeds. If one seed has no
            // node in the tree, the count falls short and the pattern goes to the end of the list.
            stop = at;
        }
    }
    if (stop != nullptr) m_TreeList.InsertAfter(stop, node);
    else m_TreeList.AddTail(node);
    AssignNodeName(node);
    RecordInteraction(node);
    // Only the older page loses its selection here, whereas InsertNodeAfter clears it in both
    // modes.
    if (*g_pOldPageSwitch == 1) m_SelectionList.RemoveAll();
    ShowInsertedNode(node);
}

// The table of allowed changes, read as target first and then the node's present types. A hole
// (type 7), for example, may become a cut extrude or a cut revolve, but not a boss. Only the types
// are compared; whether the geometry fits is found out by the recognition itself.
int CPFTreeMgr::IsReRecognizeTargetAllowed(CPFTreeFeat* node, int target) {
    if (node == nullptr) return 0;
    const int type = node->GetType();
    switch (target) {
        case KVFeatureBossExtrude: return IsOneOf(type, {5, 14, 25, 26}) ? 1 : 0;
        case KVFeatureCutExtrude: return IsOneOf(type, {6, 7}) ? 1 : 0;
        case KVFeatureBossRevolve: return type == 1 ? 1 : 0;
        case KVFeatureCutRevolve: return IsOneOf(type, {2, 7}) ? 1 : 0;
        case KVFeatureHole: return IsOneOf(type, {2, 6}) ? 1 : 0;
        case KVFeatureBaseRevolve: return type == 11 ? 1 : 0;
        case KVFeatureBaseExtrude: return IsOneOf(type, {10, 21}) ? 1 : 0;
        case KVFeatureRib: return type == 1 ? 1 : 0;
        default: return 0;
    }
}

// A check made before a target is chosen. A node that passes may still be refused by
// IsReRecognizeTargetAllowed for a given target, or by the recognition.
int CPFTreeMgr::CanReRecognizeNode(CObject* object) const {
    auto* node = dynamic_cast<CPFTreeFeat*>(object);
    if (node == nullptr) return 0;
    // Only nodes that wrap an ordinary feature need a result that nothing has replaced. Base nodes
    // (tree type not 0) are recognised from their body and are judged by type alone.
    if (node->GetTreeType() == 0) {
        KVFeature* result = ResultOf(node);
        if (result == nullptr || result->IsSuperseded() != 0) return 0;
    }
    return IsOneOf(node->GetType(), {1, 2, 5, 6, 7, 10, 11, 14}) ? 1 : 0;
}

// Recognises first and changes the tree afterwards. Until the replacement node is built, each
// failure returns 0 with the old node still shown and its feature not marked as superseded. The
// old node is hidden and stays in the list, owned by its replacement.
int CPFTreeMgr::ReRecognize(CObject* object, int target) {
    try {
        auto* node = dynamic_cast<CPFTreeFeat*>(object);
        if (node == nullptr) return 0;
        // A combined node stands for several features, while the code below replaces one node by
        // one feature.
        if (dynamic_cast<CCombinedFeature*>(node) != nullptr) return 0;
        if (IsReRecognizeTargetAllowed(node, target) == 0) return 0;
        CFeature* engineResult = nullptr;
        CIfrFeature* descriptionResult = nullptr;
        if (node->GetTreeType() != 0) {
            if (ReRecognizeBaseNode(node, target, descriptionResult) == 0) return 0;
        } else {
            KVFeature* result = ResultOf(node);
            // An instance of a pattern is refused because it belongs to its pattern and is not
            // recognised as another type by itself.
            if (result == nullptr || result->IsPatternInstance() == 1) return 0;
            if (ReRecognizeFeatureNode(result, target, engineResult, descriptionResult) == 0) return 0;
        }
        // The replacement is built on the feature the node wraps, which is asked for separately
        // from the result feature used for the recognition above. It may be null, hence the test
        // before it is marked.
        KVFeature* wrapped = nullptr;
        node->GetFeature(wrapped);
        auto* replacement = new CRerecognizedFeature(this, wrapped, target, node->GetTreeType(), node);
        replacement->SetResult(engineResult, descriptionResult);
        node->SetOwner(replacement);
        node->SetState(PFTreeHidden);
        if (wrapped != nullptr) wrapped->SetSuperseded(1);
        // The replacement takes over the old node's entities, so the faces the old node stood for
        // are still covered by a node of the tree once it is hidden.
        replacement->GetEntities().add(node->GetEntities());
        InsertNodeAfter(node, replacement);
        JournalReRecognize(node, target);
        return 1;
    } catch (...) {
        return 0;
    }
}

// The head of the selection is the seed. Returns 1 when a pattern was inserted, -1 when the
// pattern manager answered -1 without a pattern, and 0 for other failures, exceptions included.
int CPFTreeMgr::RecognizePatternFromSelection(int kind) {
    try {
        m_bExplicitPatternCandidates = 0;
        if (m_bTreeView == 0 || m_SelectionList.IsEmpty()) return 0;
        auto* seed = dynamic_cast<CPFTreeFeat*>(m_SelectionList.GetHead());
        if (seed == nullptr) return 0;
        CPatternMgr* patterns = PatternManagerOf(m_pDocument);
        if (patterns == nullptr) return 0;
        CObList candidates;
        // With one node selected the whole tree is offered, the seed itself included. With more
        // selected, only the others are: selecting A, B and C gives seed A and candidates B and C.
        if (m_SelectionList.GetCount() == 1) {
            for (POSITION position = m_TreeList.GetHeadPosition(); position != nullptr;)
                candidates.AddTail(m_TreeList.GetNext(position));
        } else {
            for (POSITION position = m_SelectionList.GetHeadPosition(); position != nullptr;) {
                CObject* candidate = m_SelectionList.GetNext(position);
                if (candidate != seed) candidates.AddTail(candidate);
            }
            // The flag lasts for this one recognition. It is set only when the user's own
            // selection named the candidates, not during a replayed command, and is cleared on the
            // normal path and in the catch block, so a later command does not inherit it.
            if (!IsReplayedCommandRunning()) m_bExplicitPatternCandidates = 1;
        }
        // A mirror also gets the list of all nodes that have a result feature, in tree order. The
        // list belongs to the pattern manager and is emptied first, so nodes from an earlier run
        // do not linger.
        if (kind == PatternMirror) {
            patterns->m_mirrorNodeList.RemoveAll();
            for (POSITION position = m_TreeList.GetHeadPosition(); position != nullptr;) {
                auto* node = dynamic_cast<CPFTreeFeat*>(m_TreeList.GetNext(position));
                if (ResultOf(node) != nullptr) patterns->m_mirrorNodeList.AddTail(node);
            }
        }
        // The selection is copied before the recognition runs, so that the journal names the nodes
        // the user chose whatever happens to the tree's selection meanwhile.
        CObList selection;
        for (POSITION position = m_SelectionList.GetHeadPosition(); position != nullptr;)
            selection.AddTail(m_SelectionList.GetNext(position));
        int answer = 0;
        CPatternTreeFeat* pattern = patterns->RecognizePattern(kind, seed, candidates, answer);
        m_bExplicitPatternCandidates = 0;
        if (pattern == nullptr) return answer == -1 ? -1 : 0;
        // Journalled only after success, the selection ahead of the command that uses it, so a
        // replay finds the nodes selected when it reaches the recognition.
        JournalSelection(selection);
        JournalPatternRecognition(kind);
        InsertNodeAfter(seed, pattern);
        return 1;
    } catch (...) {
        m_bExplicitPatternCandidates = 0;
        return 0;
    }
}

// Runs the pattern manager over the tree, sorts the patterns found into tree order and inserts
// them one by one. With flaggedOnly set, only nodes carrying the candidate flag take part and the
// return is 1 or 0. Otherwise it is the number of patterns inserted.
int CPFTreeMgr::AutoRecognizePatterns(int kind, int quiet, int flaggedOnly) {
    CPatternMgr* patterns = PatternManagerOf(m_pDocument);
    if (patterns == nullptr) return 0;
    CObList candidates;
    for (POSITION position = m_TreeList.GetHeadPosition(); position != nullptr;) {
        auto* node = dynamic_cast<CPFTreeFeat*>(m_TreeList.GetNext(position));
        if (node != nullptr && (flaggedOnly == 0 || node->GetPatternCandidateFlag() != 0)) candidates.AddTail(node);
    }
    CWaitCursor wait;
    // A mirror takes its plane from the two features the user gave: their traits lead the
    // pattern manager's list and live until the recognition has returned.
    std::vector<std::unique_ptr<CPatternInstanceTrait>> references;
    if (kind == PatternMirror) {
        patterns->m_mirrorTraitList.clear();
        for (POSITION position = patterns->m_autoMirrorNodeList.GetHeadPosition(); position != nullptr;) {
            KVFeature* result = ResultOf(dynamic_cast<CPFTreeFeat*>(patterns->m_autoMirrorNodeList.GetNext(position)));
            if (result == nullptr) continue;
            references.push_back(std::make_unique<CPatternInstanceTrait>(result, 1));
            // The pattern manager's list holds plain pointers, while the references vector owns
            // the traits. Each trait is allocated separately, so its address stays good when the
            // vector grows.
            patterns->m_mirrorTraitList.push(references.back().get());
        }
    }
    int found = 0;
    CObList newNodes;
    patterns->AutoRecognizePattern(kind, candidates, found, newNodes);
    // The borrowed pointers are dropped before their owners, so the pattern manager's list at no
    // time points to deleted traits.
    if (kind == PatternMirror) patterns->m_mirrorTraitList.clear();
    references.clear();
    // In tree order: the node of each pattern's first seed decides where it goes.
    CObList ordered;
    // The outer loop walks the tree and the inner one the patterns not yet placed, so ordered
    // follows the tree. If the tree has X then Y, a pattern seeded by Y that was found first still
    // comes after the one seeded by X.
    for (POSITION position = m_TreeList.GetHeadPosition(); position != nullptr;) {
        KVFeature* result = ResultOf(dynamic_cast<CPFTreeFeat*>(m_TreeList.GetNext(position)));
        if (result == nullptr) continue;
        for (POSITION p = newNodes.GetHeadPosition(); p != nullptr;) {
            const POSITION at = p;
            auto* pattern = static_cast<CPatternTreeFeat*>(newNodes.GetNext(p));
            CObList seeds;
            if (pattern->GetPatternFeature() != nullptr) pattern->GetPatternFeature()->GetSeedFeatures(seeds);
            if (!seeds.IsEmpty() && seeds.GetHead() == result) {
                ordered.AddTail(pattern);
                // The pattern leaves newNodes once it is placed, so what remains after the loops
                // is exactly the set to take back. The break follows because a tree node claims
                // one pattern at most.
                newNodes.RemoveAt(at);
                break;
            }
        }
    }
    // A pattern no node stands for is taken back, as the pattern manager's own trials are.
    while (!newNodes.IsEmpty()) {
        auto* pattern = static_cast<CPatternTreeFeat*>(newNodes.RemoveHead());
        // The undo runs while the pattern feature still exists. The feature is then deleted before
        // its node, since it is reached through the node.
        pattern->Undo();
        delete pattern->GetPatternFeature();
        delete pattern;
    }
    // The flagged run ends here without a message or a journal line when it found nothing.
    if (flaggedOnly != 0 && ordered.IsEmpty()) return 0;
    // Insertion is left until all patterns are sorted, because InsertPatternNode adds to the same
    // list the sorting loop walks.
    for (POSITION position = ordered.GetHeadPosition(); position != nullptr;) {
        auto* pattern = static_cast<CPatternTreeFeat*>(ordered.GetNext(position));
        InsertPatternNode(pattern);
    }
    if (KVJournalManager* journal = g_pKVApp != nullptr ? g_pKVApp->GetJournalManager() : nullptr) {
        CString empty;
        journal->RecordLine(empty, nullptr);
    }
    if (ordered.IsEmpty() && quiet == 0) {
        CResourceSwitch resources;
        CString text;
        CString caption;
        text.LoadString(32982);
        caption.LoadString(32983);
        MessageBoxW(nullptr, text, caption, MB_ICONINFORMATION | MB_SETFOREGROUND);
    }
    JournalAutoPatternRecognition(kind);
    // A flagged run that gets here has at least one pattern, since the empty case has already
    // returned, so 1 means "something was inserted". A full run that inserted three patterns
    // returns 3.
    return flaggedOnly != 0 ? 1 : static_cast<int>(ordered.GetCount());
}

// Answers whether a pattern search over the tree makes sense, which takes at least two nodes that
// could repeat. Hidden nodes, imported bodies, combined nodes and instances of a pattern do not
// count: a tree with a base body and one hole gives 0, with two holes 1.
int CPFTreeMgr::HasPatternCandidates() const {
    if (m_TreeList.GetCount() <= 1) return 0;
    int candidates = 0;
    for (POSITION position = m_TreeList.GetHeadPosition(); position != nullptr;) {
        auto* node = dynamic_cast<CPFTreeFeat*>(m_TreeList.GetNext(position));
        if (node == nullptr || node->GetState() == PFTreeHidden || node->GetType() == KVFeatureImportedBody) continue;
        // A combined node already stands for a repetition of its own.
        if (dynamic_cast<CCombinedFeature*>(node) != nullptr) continue;
        KVFeature* result = ResultOf(node);
        if (result != nullptr && result->IsPatternInstance() == 1) continue;
        if (!IsOneOf(node->GetType(), {1, 2, 5, 6, 7, 27, 28})) continue;
        ++candidates;
    }
    return candidates >= 2 ? 1 : 0;
}

// The selection must be of one type throughout, and of one the list below allows. The loop starts
// at the head again, which compares the first node with itself and does no harm.
int CPFTreeMgr::IsPatternableSelection() const {
    if (m_SelectionList.IsEmpty()) return 0;
    auto* first = dynamic_cast<CPFTreeFeat*>(m_SelectionList.GetHead());
    if (first == nullptr) return 0;
    const int type = first->GetType();
    if (!IsOneOf(type, {1, 2, 5, 6, 7})) return 0;
    for (POSITION position = m_SelectionList.GetHeadPosition(); position != nullptr;) {
        auto* node = dynamic_cast<CPFTreeFeat*>(m_SelectionList.GetNext(position));
        if (node == nullptr || node->GetType() != type) return 0;
    }
    return 1;
}

namespace {

// Null gives false, as both casts then fail. A feature of any other class also gives false even
// when it is marked as superseded, so the test is narrower than calling IsSuperseded directly.
bool IsSupersededRecognition(KVFeature* feature) {
    return (dynamic_cast<CFeature*>(feature) != nullptr || dynamic_cast<CInteractiveFeature*>(feature) != nullptr) &&
           feature->IsSuperseded() == 1;
}

/// The combination the nodes make, seed first: the seed's type 1 to 7 gives the kind 0 to 6
/// when every node stands for a feature of that type that nothing replaced; 7 none.
int ClassifyCombination(CPFTreeFeat* seed, const CObList& members) {
    if (seed == nullptr) return 7;
    KVFeature* seedResult = ResultOf(seed);
    if (seedResult == nullptr || seedResult->IsSuperseded() == 1) return 7;
    const int type = seed->GetType();
    // One node alone makes no combination, so the seed needs at least one other member.
    if (members.IsEmpty()) return 7;
    for (POSITION position = members.GetHeadPosition(); position != nullptr;) {
        auto* member = dynamic_cast<CPFTreeFeat*>(members.GetNext(position));
        if (member == nullptr) return 7;
        KVFeature* result = ResultOf(member);
        if (result == nullptr || result->IsSuperseded() == 1 || member->GetType() != type) return 7;
    }
    // Type 3 gives kind 2 and type 7 gives kind 6. Combine branches on these kinds: 2 fillets, 3
    // chamfers, 6 holes, and 0, 1, 4 and 5 extrudes and revolves.
    return type >= KVFeatureBossExtrude && type <= KVFeatureHole ? type - 1 : 7;
}

template <class Description>
Description* FirstDescriptionOf(KVFeature* feature) {
    auto* interactive = dynamic_cast<CInteractiveFeature*>(feature);
    return interactive != nullptr ? dynamic_cast<Description*>(interactive->GetFirstFeature()) : nullptr;
}

CIfrWizardHole* WizardHoleOf(KVFeature* feature) { return FirstDescriptionOf<CIfrWizardHole>(feature); }

/// One host fillet takes one radius and one propagation choice for all its edges: the fillets
/// must agree in both, to the modelling tolerance.
int CheckFilletCombination(const CObList& results, KVFeature* seedFeature) {
    IfrCflFilletFeature* seed = FirstDescriptionOf<IfrCflFilletFeature>(seedFeature);
    // A fillet with several radii is refused outright, as the seed or as a member, because it has
    // no single radius to compare.
    if (seed == nullptr || seed->IsMultiRadius() != 0) return 0;
    for (POSITION position = results.GetHeadPosition(); position != nullptr;) {
        // The list holds what ResultOf returned for tree nodes, which is why the plain cast to
        // KVFeature is enough. The seed's own result is among them when Combine calls this and is
        // compared with itself.
        IfrCflFilletFeature* fillet = FirstDescriptionOf<IfrCflFilletFeature>(static_cast<KVFeature*>(results.GetNext(position)));
        if (fillet == nullptr || fillet->IsMultiRadius() != 0 || fillet->GetPropagationFlag() != seed->GetPropagationFlag() ||
            std::fabs(fillet->GetRadius() - seed->GetRadius()) > FR_KERN_RESABS)
            return 0;
    }
    return 1;
}

/// Chamfers combine when they are of the seed's kind with its two values; an unequal chamfer is
/// measured from its own support face, which one host chamfer takes from its first edge, so only
/// equal-distance chamfers share one.
int CheckChamferCombination(const CObList& results, KVFeature* seedFeature) {
    CIfrCflChamferFeature* seed = FirstDescriptionOf<CIfrCflChamferFeature>(seedFeature);
    if (seed == nullptr || seed->GetChamferType() != 0) return 0;
    for (POSITION position = results.GetHeadPosition(); position != nullptr;) {
        CIfrCflChamferFeature* chamfer =
            FirstDescriptionOf<CIfrCflChamferFeature>(static_cast<KVFeature*>(results.GetNext(position)));
        // Both distances are compared in their own order. A chamfer of 2 and 2 joins a seed of 2
        // and 2, while one of 2 and 3 is refused at the second distance.
        if (chamfer == nullptr || chamfer->GetChamferType() != seed->GetChamferType() ||
            std::fabs(chamfer->GetDistance1() - seed->GetDistance1()) > FR_KERN_RESABS ||
            std::fabs(chamfer->GetDistance2() - seed->GetDistance2()) > FR_KERN_RESABS)
            return 0;
    }
    return 1;
}

/// The seed joins the members, and the member whose feature comes first in the document's list
/// becomes the seed (taken out of the members again), its feature the base feature.
void ChooseCombinationSeed(KVDocument* document, CObList& members, CPFTreeFeat*& seed, KVFeature*& baseFeature) {
    // The seed is a reference, so the caller's seed may be another node after this call. Adding
    // the old seed first keeps it as a member when it loses its place, and makes sure the Find
    // further down has something to remove.
    members.AddTail(seed);
    CPFTreeFeat* first = nullptr;
    if (document != nullptr) {
        CObList& features = document->GetFeatureList();
        for (POSITION position = features.GetHeadPosition(); position != nullptr && first == nullptr;) {
            CObject* feature = features.GetNext(position);
            for (POSITION m = members.GetHeadPosition(); m != nullptr && first == nullptr;) {
                auto* member = static_cast<CPFTreeFeat*>(members.GetNext(m));
                KVFeature* wrapped = nullptr;
                // The document lists the wrapped features, so the comparison uses GetFeature and
                // not the result feature. The outer loop follows the document's order, so the
                // first match is the member whose feature comes earliest, whatever order the user
                // selected in.
                if (member->GetFeature(wrapped) == 1 && wrapped == feature) first = member;
            }
        }
    }
    // Without a document, or when no member's feature is in its list, the seed the user chose
    // stays.
    if (first != nullptr) seed = first;
    members.RemoveAt(members.Find(seed));
    seed->GetFeature(baseFeature);
}

}  // namespace

// Tests types and state only. Combine makes the same classification and then goes on to compare
// radii, holes, axes and solids, so a 1 here does not promise that the combination succeeds.
int CPFTreeMgr::CanCombineSelection() const {
    if (m_SelectionList.IsEmpty()) return 0;
    auto* seed = dynamic_cast<CPFTreeFeat*>(m_SelectionList.GetHead());
    CObList members;
    for (POSITION position = m_SelectionList.GetHeadPosition(); position != nullptr;) {
        CObject* node = m_SelectionList.GetNext(position);
        if (node != seed) members.AddTail(node);
    }
    return seed != nullptr && ClassifyCombination(seed, members) != 7 ? 1 : 0;
}

namespace {

/// Members a refused combination had hidden are shown again, owned by nothing.
void RestoreMembers(const CObList& members) {
    for (POSITION position = members.GetHeadPosition(); position != nullptr;) {
        auto* member = static_cast<CPFTreeFeat*>(members.GetNext(position));
        member->SetState(PFTreeShown);
        member->SetOwner(nullptr);
    }
}

/// The nodes between the first and the last selected one (both included): the view's, or
/// without a view window the tree's in its order.
void NodesBetweenSelected(CPFTreeMgr& tree, CObList& between) {
    CPFTreeView* view = tree.GetTreeView();
    if (view != nullptr && view->GetSafeHwnd() != nullptr) {
        view->GetNodesFromFirstToLastSelected(between);
        return;
    }
    CObList& selection = tree.GetSelectionList();
    CObList& nodes = tree.GetFeatureList();
    POSITION first = nullptr;
    POSITION last = nullptr;
    for (POSITION position = nodes.GetHeadPosition(); position != nullptr;) {
        const POSITION at = position;
        // The order of selection plays no part. In a tree A B C D E with D and then B selected,
        // first is B and last is D, and the list becomes B, C, D. With nothing selected first
        // stays null and the second loop does not run.
        if (selection.Find(nodes.GetNext(position)) != nullptr) {
            if (first == nullptr) first = at;
            last = at;
        }
    }
    for (POSITION position = first; position != nullptr;) {
        const POSITION at = position;
        between.AddTail(nodes.GetNext(position));
        if (at == last) break;
    }
}

/// The same face: one face of the tree's body, or two faces that link to one face of the part.
bool IsSameFace(const MOD_FACE& first, const MOD_FACE& second) {
    if (first.isNULL() || second.isNULL()) return false;
    if (first == second) return true;
    // The null test on the first link is needed because two faces without a link would otherwise
    // compare as equal.
    const MOD_FACE link = GetPartLinkFace(first);
    return link.notNULL() && link == GetPartLinkFace(second);
}

}  // namespace

// Refuses a combination that would reach across a node left out of it. Returns 0 when a face of
// such a node is also a neighbour of a member's faces, and 1 when there is no such node or no face
// is shared. Fewer than two combined nodes give 0.
int CPFTreeMgr::CheckInBetweenNodes(const CObList& combined, CObList* selected) {
    if (combined.GetCount() < 2) return 0;
    CObList candidates;
    if (selected != nullptr) candidates.AddTail(selected);
    else NodesBetweenSelected(*this, candidates);
    CObList between;
    for (POSITION position = candidates.GetHeadPosition(); position != nullptr;) {
        // Nodes that are being combined themselves are no obstacle and are dropped, which leaves
        // only those the combination would pass over.
        CObject* node = candidates.GetNext(position);
        if (node != nullptr && combined.Find(node) == nullptr) between.AddTail(node);
    }
    if (between.IsEmpty()) return 1;
    MODENT_LIST betweenFaces;
    CollectNodeFaces(between, betweenFaces);
    // The seed's own faces are left out: the members are what the combination reaches across.
    CObject* seed = nullptr;
    if (selected != nullptr) {
        seed = selected->IsEmpty() ? nullptr : selected->GetHead();
    } else if (m_pTreeView != nullptr) {
        CPFTreeFeat* first = nullptr;
        if (m_pTreeView->GetFirstSelectedNode(first) == 1) seed = first;
    }
    // The seed comes from the given list or from the view's first selected node; the head of the
    // combined list is the fallback. If the seed found is not among the combined nodes, no member
    // is left out below.
    if (seed == nullptr) seed = combined.GetHead();
    CObList members;
    for (POSITION position = combined.GetHeadPosition(); position != nullptr;) {
        CObject* node = combined.GetNext(position);
        if (node != seed) members.AddTail(node);
    }
    MODENT_LIST memberFaces;
    CollectNodeFaces(members, memberFaces);
    MODENT_LIST adjacent;
    CollectAdjacentFaces(memberFaces, adjacent);
    for (int i = 0; i < betweenFaces.num_ents(); ++i) {
        const MOD_FACE face(betweenFaces[i]);
        for (int j = 0; j < adjacent.num_ents(); ++j)
            if (IsSameFace(face, MOD_FACE(adjacent[j]))) return 0;
    }
    return 1;
}

namespace {

// ---- the solid check of a combined extrude or revolve against the rest of the tree ----
//
// Every body below is a copy aligned to the combination's axis; a piece is what is left of a
// body after a subtraction (one body, which may hold several solids).

/// A piece smaller than this share of the body it came from is a seam of the booleans, not
/// material.
constexpr double kSliverShare = 1e-7;

// The entity list hands out plain interface pointers; this wraps an entry as a body again. The
// index must be in range.
MOD_BODY BodyOf(const MODENT_LIST& list, int i) { return MOD_BODY(static_cast<IUnknown*>(list[i])); }

/// What is left of body minus tool, each copied: 1 with rest the pieces, or null when nothing
/// is left; 0 when the kernel cannot tell.
int Remainder(const MOD_BODY& body, const MOD_BODY& tool, MOD_BODY& rest) {
    rest = MOD_BODY();
    if (body.isNULL()) return 0;
    const double volume = body.volume();
    // Nothing to take away leaves the whole body, and a copy is returned so the caller may change
    // it freely.
    if (tool.isNULL()) {
        rest = body.copy();
        return 1;
    }
    MOD_BODY left = body.copy();
    if (left.subtract(tool.copy()) == 1) {
        // A body of volume 2 keeps a rest larger than 2e-7. Anything smaller leaves rest null,
        // which callers read as "fully covered".
        if (left.volume() > kSliverShare * volume) rest = left;
        return 1;
    }
    // The subtraction answers failure when nothing is left: that holds when the tool holds the
    // whole body.
    MOD_BODY common = body.copy();
    // If the part common to both has the volume of the whole body, the tool covers it, and the
    // answer is success with nothing left. Any other failed subtraction is reported as 0, so that
    // a kernel failure is not mistaken for full cover.
    if (common.intersect(tool.copy()) > 0 && IsVolumeWithin(volume, common.volume(), 1e-6)) return 1;
    return 0;
}

/// The node's solids (its result solids, or its one node solid), each copied and aligned.
int AlignedSolidsOf(CPFTreeFeat* node, const FRPosition& point, const FRUnitVector& direction, MODENT_LIST& out) {
    out.clear();
    MODENT_LIST solids;
    node->GetResultSolids(solids);
    std::vector<MOD_BODY> bodies;
    for (int i = 0; i < solids.num_ents(); ++i) bodies.push_back(BodyOf(solids, i));
    // The single node solid is only a fallback for nodes without result solids, so a body is not
    // counted twice.
    if (bodies.empty()) {
        MOD_BODY solid;
        if (node->GetNodeSolid(solid) == 1 && solid.notNULL()) bodies.push_back(solid);
    }
    for (MOD_BODY& body : bodies) {
        // A solid that cannot be aligned is left out, as it would lie in another frame than the
        // rest. The function reports failure only when no solid at all remains.
        if (body.isNULL() || AlignBodyToAxis(body, point, direction) == 0) continue;
        out.add(body.data());
    }
    return out.num_ents() > 0 ? 1 : 0;
}

// A null body stands for every failure: no node, no solid, or no alignment. Each caller tests for
// it before going on.
MOD_BODY AlignedNodeSolid(CPFTreeFeat* node, const FRPosition& point, const FRUnitVector& direction) {
    MOD_BODY solid;
    if (node == nullptr || node->GetNodeSolid(solid) == 0 || solid.isNULL()) return MOD_BODY();
    if (AlignBodyToAxis(solid, point, direction) == 0) return MOD_BODY();
    return solid;
}

}  // namespace

// Takes one tool away from each body in turn and keeps what is left. Bodies that vanish add
// nothing, so an empty list with a return of 1 means that all were covered. The output is cleared
// first, so pieces must not be the list passed as bodies; the callers use a separate list and
// assign it afterwards.
int SubtractBodyFromEach(const MOD_BODY& body, const MODENT_LIST& bodies, MODENT_LIST& pieces) {
    pieces.clear();
    for (int i = 0; i < bodies.num_ents(); ++i) {
        const MOD_BODY listed = BodyOf(bodies, i);
        if (listed.isNULL()) continue;
        MOD_BODY rest;
        if (Remainder(listed, body, rest) == 0) return 0;
        if (rest.notNULL()) pieces.add(rest.data());
    }
    return 1;
}

// Asks whether the combined solid fails to cover a member: the combined solid is the tool and the
// member's solids are cut by it. Anything left over means "outside", and so does any failure, so
// an unclear answer refuses the combination.
int CPFTreeMgr::IsMemberOutsideCombined(CPFTreeFeat* node, const CObList& combined, const FRPosition& point,
                                        const FRUnitVector& direction) {
    const MOD_BODY solid = AlignedNodeSolid(node, point, direction);
    if (solid.isNULL()) return 1;
    for (POSITION position = combined.GetHeadPosition(); position != nullptr;) {
        auto* member = dynamic_cast<CPFTreeFeat*>(combined.GetNext(position));
        if (member == nullptr) continue;
        MODENT_LIST solids;
        if (AlignedSolidsOf(member, point, direction, solids) == 0) return 1;
        MODENT_LIST pieces;
        if (SubtractBodyFromEach(solid, solids, pieces) == 0 || pieces.num_ents() > 0) return 1;
    }
    return 0;
}

// The opposite subtraction to IsMemberOutsideCombined: here the members are taken away from the
// combined solid. What remains is material the combination would touch though no member did, for
// instance the gap between two bosses that become one. An empty list with a return of 1 means
// there is no such excess.
int CPFTreeMgr::CollectOutsidePieces(CPFTreeFeat* node, const CObList& combined, const FRPosition& point,
                                     const FRUnitVector& direction, MODENT_LIST& pieces) {
    pieces.clear();
    const MOD_BODY solid = AlignedNodeSolid(node, point, direction);
    if (solid.isNULL()) return 0;
    pieces.add(solid.data());
    for (POSITION position = combined.GetHeadPosition(); position != nullptr && pieces.num_ents() > 0;) {
        auto* member = dynamic_cast<CPFTreeFeat*>(combined.GetNext(position));
        if (member == nullptr) continue;
        MODENT_LIST solids;
        if (AlignedSolidsOf(member, point, direction, solids) == 0) return 0;
        for (int i = 0; i < solids.num_ents() && pieces.num_ents() > 0; ++i) {
            MODENT_LIST left;
            if (SubtractBodyFromEach(BodyOf(solids, i), pieces, left) == 0) return 0;
            // Each solid works on what the one before left over, so the pieces shrink step by step
            // and the loops stop once nothing remains.
            pieces = left;
        }
    }
    return 1;
}

// Removes what the neighbouring nodes account for from the excess pieces. A node that gives no
// solids simply takes nothing away, unlike in CollectOutsidePieces, where a member without solids
// fails the call.
int CPFTreeMgr::CollectPiecesOutsideNodes(const MODENT_LIST& pieces, const CObList& nodes, const FRPosition& point,
                                          const FRUnitVector& direction, MODENT_LIST& left) {
    left = pieces;
    for (POSITION position = nodes.GetHeadPosition(); position != nullptr && left.num_ents() > 0;) {
        auto* node = dynamic_cast<CPFTreeFeat*>(nodes.GetNext(position));
        if (node == nullptr) continue;
        MODENT_LIST solids;
        AlignedSolidsOf(node, point, direction, solids);
        for (int i = 0; i < solids.num_ents() && left.num_ents() > 0; ++i) {
            MODENT_LIST rest;
            if (SubtractBodyFromEach(BodyOf(solids, i), left, rest) == 0) return 0;
            left = rest;
        }
    }
    return 1;
}

// Decides whether the excess may be left to the base body. For a type that adds material each
// piece must meet the base and lie within it; for one that removes material no piece may meet it.
// No excess is accepted at once, but a missing base is refused even then.
int CPFTreeMgr::CheckPiecesAgainstBaseNode(CPFTreeFeat* base, int type, const MODENT_LIST& pieces,
                                           const FRPosition& point, const FRUnitVector& direction) {
    if (base == nullptr) return 0;
    if (pieces.num_ents() == 0) return 1;
    const MOD_BODY solid = AlignedNodeSolid(base, point, direction);
    if (solid.isNULL()) return 0;
    int adds = 0;
    if (GetFeatureTypeMaterialFlag(type, adds) == 0) return 0;
    double reference[12] = {};
    if (FAILED(solid.data()->GetMassProperties(1.0, reference))) return 0;
    for (int i = 0; i < pieces.num_ents(); ++i) {
        const MOD_BODY piece = BodyOf(pieces, i);
        if (piece.isNULL()) continue;
        MOD_BODY test = solid.copy();
        const bool meets = test.intersect(piece.copy()) > 0;
        if (meets && adds == 0) return 0;
        if (!meets && adds == 1) return 0;
        // For an adding type the piece is united with a copy of the base, and the result must
        // match the base alone. For a removing type the piece did not meet the base, so the plain
        // copy is compared.
        MOD_BODY compared = solid.copy();
        if (meets && compared.unite(piece.copy()) == 0) return 0;
        double values[12] = {};
        if (FAILED(compared.data()->GetMassProperties(1.0, values))) return 0;
        // The ratio of old to new value shows whether the piece brought anything new. A value that
        // goes from 100 to 105 gives 0.952, which misses 1 by 0.048. A zero value is refused
        // before it can be a divisor.
        for (int k = 3; k <= 5; ++k) {
            if (values[k] == 0.0) return 0;
            if (std::fabs(std::fabs(reference[k] / values[k]) - 1.0) > FR_RESABS) return 0;
        }
    }
    return 1;
}

// Works from the inside out. The combined solid must cover its members; what it holds beyond them
// must be accounted for by neighbouring nodes that treat material the same way; the base node has
// to explain the remainder. Types other than extrudes and revolves pass unchecked.
int CPFTreeMgr::CheckCombinedExtrudeAgainstTree(CPFTreeFeat* node, const CObList& combined, const CObList& others,
                                                int type) {
    if (node == nullptr || combined.GetCount() < 2) return 0;
    if (type != KVFeatureBossExtrude && type != KVFeatureCutExtrude && type != KVFeatureBossRevolve &&
        type != KVFeatureCutRevolve)
        return 1;
    // The combination's axis; without one the bodies stay where they are.
    FRUnitVector direction(0, 0, 1);
    FRPosition point(0, 0, 0);
    // The values are set again on failure, because GetAxis may have written to them before it gave
    // up.
    if (node->GetAxis(direction, point) == 0) {
        direction = FRUnitVector(0, 0, 1);
        point = FRPosition(0, 0, 0);
    }
    if (AlignedNodeSolid(node, point, direction).isNULL()) return 0;
    if (IsMemberOutsideCombined(node, combined, point, direction) != 0) return 0;
    MODENT_LIST pieces;
    if (CollectOutsidePieces(node, combined, point, direction, pieces) == 0) return 0;

    // The other nodes are split in two: base and imported bodies fill the one base slot, where the
    // last in the list wins, and the rest are neighbours. Nodes that delete faces have no part in
    // the solid check.
    CPFTreeFeat* base = nullptr;
    CObList neighbours;
    for (POSITION position = others.GetHeadPosition(); position != nullptr;) {
        auto* other = dynamic_cast<CPFTreeFeat*>(others.GetNext(position));
        if (other == nullptr) continue;
        const int otherType = other->GetType();
        if (otherType == KVFeatureBaseRevolve || otherType == KVFeatureBaseExtrude || otherType == KVFeatureImportedBody)
            base = other;
        else if (otherType != KVFeatureDeleteFaces)
            neighbours.AddTail(other);
    }
    if (neighbours.IsEmpty()) return CheckPiecesAgainstBaseNode(base, type, pieces, point, direction);

    CObList meeting;
    CollectIntersectingNodes(pieces, neighbours, direction, point, meeting);
    int adds = 0;
    GetFeatureTypeMaterialFlag(type, adds);
    for (POSITION position = meeting.GetHeadPosition(); position != nullptr;) {
        auto* neighbour = static_cast<CPFTreeFeat*>(meeting.GetNext(position));
        int neighbourAdds = 0;
        if (GetFeatureTypeMaterialFlag(neighbour->GetType(), neighbourAdds) == 0) return 0;
        // A neighbour that meets the excess must agree with the combination in adding or removing
        // material. A cut that crosses the gap between two combined bosses, for example, refuses
        // them.
        if (neighbourAdds != adds) return 0;
        MODENT_LIST copies;
        // The neighbour's box test gets copies, so the pieces themselves reach the subtraction
        // below unchanged.
        for (int i = 0; i < pieces.num_ents(); ++i) copies.add(BodyOf(pieces, i).copy().data());
        if (neighbour->BoxInsideBodies(copies, point, direction) == 1) return 0;
    }
    MODENT_LIST left;
    if (CollectPiecesOutsideNodes(pieces, meeting, point, direction, left) == 0) return 0;
    // When the neighbours cover all the excess, the base node is not consulted at all, so the
    // combination passes even in a tree without one.
    if (left.num_ents() == 0) return 1;
    return CheckPiecesAgainstBaseNode(base, type, left, point, direction);
}

namespace {

/// The tree's other nodes for the solid check of a combination: on the older page the view's
/// nodes before the last selected one (when the view has a selection), else the given list,
/// else the tree's live nodes before the last combined one; the combined nodes are never among
/// them.
void OtherNodesOf(CPFTreeMgr& tree, const CObList& combined, CObList* given, CObList& others) {
    others.RemoveAll();
    // The view's nodes are used only on the older page, with a live window and a selection. The
    // call in the condition fills the list, so the first branch has nothing left to do.
    CPFTreeView* view = tree.GetTreeView();
    if (g_pOldPageSwitch != nullptr && *g_pOldPageSwitch == 1 && view != nullptr && view->GetSafeHwnd() != nullptr &&
        view->GetNodesBeforeLastSelected(others) == 1) {
        // The view's order, up to the last selected item.
    } else if (given != nullptr) {
        others.AddTail(given);
    } else {
        CObList& nodes = tree.GetFeatureList();
        POSITION last = nullptr;
        for (POSITION position = nodes.GetHeadPosition(); position != nullptr;) {
            const POSITION at = position;
            if (combined.Find(nodes.GetNext(position)) != nullptr) last = at;
        }
        // The walk stops before the last combined node, so later nodes are not counted. If no
        // combined node is in the tree, last is null and the whole tree is walked.
        for (POSITION position = nodes.GetHeadPosition(); position != nullptr && position != last;) {
            auto* node = dynamic_cast<CPFTreeFeat*>(nodes.GetNext(position));
            if (node != nullptr && node->GetState() != PFTreeHidden && node->GetState() != PFTreeRemoved)
                others.AddTail(node);
        }
    }
    // A combined node may be listed more than once, so each is searched for until it is gone. Left
    // in, it would be treated as its own neighbour in the solid check.
    for (POSITION position = combined.GetHeadPosition(); position != nullptr;) {
        CObject* node = combined.GetNext(position);
        while (POSITION found = others.Find(node)) others.RemoveAt(found);
    }
}

/// The combined node of extrudes (kinds 0 and 1) or revolves (4 and 5); null when refused.
CPFTreeFeat* CombineExtrudeNodes(CPFTreeMgr& tree, int kind, CPFTreeFeat* seed, CObList& members, CObList& results,
                                 CObList* selected, CObList* others) {
    KVFeature* seedResult = ResultOf(seed);
    int stackFlag = 0;
    double stackSpan = 0.0;
    MOD_FACE profileFace;
    MOD_BODY profileSheet;
    int coplanar = 0;
    CCombinedCoplanarExtrFeatData* raw = nullptr;
    KVFeature* source = nullptr;
    const int done = CombineExtrudeOrRevolveFeatures(seedResult, results, stackFlag, stackSpan, profileFace,
                                                     profileSheet, coplanar, raw, source);
    // From here on the data is owned by this function and is freed on whichever return is taken.
    // It is wrapped before the result is tested for that reason.
    const std::unique_ptr<CCombinedCoplanarExtrFeatData> data(raw);
    if (done == 0) return nullptr;
    KVFeature* wrapped = nullptr;
    seed->GetFeature(wrapped);
    const int type = seed->GetType();
    CObList all;
    all.AddTail(seed);
    all.AddTail(&members);
    if (coplanar == 1 && data != nullptr) {
        if (kind != 0 && kind != 1) return nullptr;
        // The coplanar combination is checked by faces, through the nodes in between, and not by
        // the solid check used further down.
        if (tree.CheckInBetweenNodes(all, selected) == 0) return nullptr;
        std::unique_ptr<CCombinedCoplanarExtrFeature> node;
        if (kind == 0) node = std::make_unique<CCombinedCoplanarBossExtrFeature>(&tree, wrapped, type, seed);
        else node = std::make_unique<CCombinedCoplanarCutExtrFeature>(&tree, wrapped, type, seed);
        if (node->SetData(data.get(), members) == 0) {
            // SetData may already have hidden some of the members. They are shown again and their
            // owner is cleared, or the refused combination would leave them missing from the tree.
            RestoreMembers(members);
            return nullptr;
        }
        return node.release();
    }
    // In spite of its name this class serves all four kinds that are not coplanar: boss and cut,
    // extrude and revolve.
    auto node = std::make_unique<CCombinedCutExtrFeature>(&tree, wrapped, type, seed);
    if (node->SetData(stackFlag, stackSpan, profileFace, profileSheet, members, source) == 0) return nullptr;
    CObList otherNodes;
    OtherNodesOf(tree, all, others, otherNodes);
    // The solid check needs a finished node, since it reads the combined solid and axis from it.
    // It therefore runs after SetData, and a refusal has to bring the members back.
    if (tree.CheckCombinedExtrudeAgainstTree(node.get(), all, otherNodes, node->GetType()) == 0) {
        RestoreMembers(members);
        return nullptr;
    }
    // Ownership passes to the caller, which puts the node into the tree.
    return node.release();
}

}  // namespace

// Gives the extrude type that the node could become: a hole gives a cut extrude, a rib a boss
// extrude. The value 16 means there is none, and ReRecognize refuses it as a target. The return
// only says whether the object is a tree node, so callers must look at target as well.
int CPFTreeMgr::GetExtrudeReRecognizeKind(CObject* object, int& target) {
    target = 16;
    auto* node = dynamic_cast<CPFTreeFeat*>(object);
    if (node == nullptr) return 0;
    switch (node->GetType()) {
        case KVFeatureBossRevolve:
        case KVFeatureRib: target = KVFeatureBossExtrude; break;
        case KVFeatureCutRevolve:
        case KVFeatureHole: target = KVFeatureCutExtrude; break;
        case KVFeatureBaseRevolve: target = KVFeatureBaseExtrude; break;
        default: break;
    }
    return 1;
}

int CPFTreeMgr::GetRibReRecognizeKind(CObject* object, int& target) {
    target = 16;
    auto* node = dynamic_cast<CPFTreeFeat*>(object);
    if (node == nullptr) return 0;
    if (node->GetType() == KVFeatureBossExtrude) target = KVFeatureRib;
    return 1;
}

// The counterpart for revolves, with the same meaning of 16. A cut extrude and a hole both lead to
// a cut revolve, and the base extrude to the base revolve.
int CPFTreeMgr::GetRevolveReRecognizeKind(CObject* object, int& target) {
    target = 16;
    auto* node = dynamic_cast<CPFTreeFeat*>(object);
    if (node == nullptr) return 0;
    switch (node->GetType()) {
        case KVFeatureBossExtrude: target = KVFeatureBossRevolve; break;
        case KVFeatureCutExtrude:
        case KVFeatureHole: target = KVFeatureCutRevolve; break;
        case KVFeatureBaseExtrude: target = KVFeatureBaseRevolve; break;
        default: break;
    }
    return 1;
}

// Combines the given nodes or, when selected is null, the tree's own selection; the head is the
// seed. The nodes are sorted into a kind, each kind makes its own checks and its own node, and the
// common end hides the seed and inserts the combination. Refusals return 0, some with a reason in
// m_nCombineError.
int CPFTreeMgr::Combine(CObList* selected, CObList* others) {
    try {
        m_nCombineError = 0;
        if (selected == nullptr && m_bTreeView == 0) return 0;
        CObList& selection = selected != nullptr ? *selected : m_SelectionList;
        auto* seed = selection.IsEmpty() ? nullptr : dynamic_cast<CPFTreeFeat*>(selection.GetHead());
        if (seed == nullptr) return 0;
        // A seed that another recognition has replaced, or that is a pattern itself, is refused
        // with error 4, the same code a hidden member gets below.
        if (IsSupersededRecognition(ResultOf(seed)) || dynamic_cast<CPatternTreeFeat*>(seed) != nullptr) {
            m_nCombineError = 4;
            return 0;
        }
        // An extrude drawn on a sketch of its own has no profile face to share with others.
        KVFeature* seedWrapped = nullptr;
        seed->GetFeature(seedWrapped);
        if (auto* extrude = FirstDescriptionOf<CIfrFaceExtrudeFeature>(seedWrapped); extrude != nullptr && extrude->HasOwnSketch() == 1)
            return 0;
        CObList members;
        CObList results;
        for (POSITION position = selection.GetHeadPosition(); position != nullptr;) {
            auto* node = dynamic_cast<CPFTreeFeat*>(selection.GetNext(position));
            if (node == nullptr || node == seed) continue;
            if (node->GetState() == PFTreeHidden) {
                m_nCombineError = 4;
                return 0;
            }
            members.AddTail(node);
            KVFeature* result = ResultOf(node);
            if (IsSupersededRecognition(result)) return 0;
            // The result may be null here. ClassifyCombination then answers 7 for that member and
            // the command ends, so the comparisons further down do not meet a null entry.
            results.AddTail(result);
        }
        if (results.IsEmpty()) return 0;
        const int kind = ClassifyCombination(seed, members);

        CPFTreeFeat* combined = nullptr;
        KVFeature* baseFeature = nullptr;
        // Read before the seed may change. The type stays right afterwards, because
        // ClassifyCombination has made sure that all nodes share it.
        const int seedType = seed->GetType();
        if (kind == 2 || kind == 3) {
            // The seed's result joins the list before a new seed is chosen. Whichever node becomes
            // the seed, the results still cover all features of the combination.
            results.AddTail(ResultOf(seed));
            if (kind == 2) {
                KVFeature* wrapped = nullptr;
                seed->GetFeature(wrapped);
                if (CheckFilletCombination(results, wrapped) == 0) return 0;
            }
            ChooseCombinationSeed(m_pDocument, members, seed, baseFeature);
            if (kind == 3 && CheckChamferCombination(results, ResultOf(seed)) == 0) return 0;
            CCombinedFeature* node = kind == 2 ? static_cast<CCombinedFeature*>(new CCombinedFilletFeature(this, baseFeature, seedType, seed))
                                               : new CCombinedChamferFeature(this, baseFeature, seedType, seed);
            node->AddMembers(members);
            combined = node;
        } else if (kind == 6) {
            results.AddTail(ResultOf(seed));
            ChooseCombinationSeed(m_pDocument, members, seed, baseFeature);
            CIfrWizardHole* baseHole = WizardHoleOf(baseFeature);
            if (baseHole == nullptr) return 0;
            for (POSITION position = results.GetHeadPosition(); position != nullptr;) {
                CIfrWizardHole* hole = WizardHoleOf(static_cast<KVFeature*>(results.GetNext(position)));
                // Every hole must match the base hole, and a single difference refuses the whole
                // combination before any node is made.
                if (hole == nullptr || AreSameWizardHoles(*baseHole, *hole) == 0) return 0;
            }
            // The seed's hole first: the axis the others must share is its own.
            results.RemoveAt(results.Find(baseFeature));
            results.AddHead(baseFeature);
            // The axis is filled in by the validation, which may also set the error code. The
            // combined node is then built on that axis.
            FRUnitVector axis(0, 0, 0);
            if (ValidateHoleCombination(results, axis, m_nCombineError) == 0) return 0;
            auto* holes = new CCombinedHoleFeature(this, baseFeature, seed, axis);
            // The positions are taken out as a copy, passed to AddMembers along with the members,
            // and then stored back in the node. Without the last step the node would keep its own
            // earlier list.
            std::vector<FRPosition> positions = holes->GetPositions();
            holes->AddMembers(members, positions);
            holes->SetPositions(positions);
            combined = holes;
        } else if (kind == 0 || kind == 1 || kind == 4 || kind == 5) {
            combined = CombineExtrudeNodes(*this, kind, seed, members, results, selected, others);
            if (combined == nullptr) return 0;
        } else {
            return 0;
        }

        // The combined node takes over the entities of the seed and of each member. By now members
        // no longer holds the seed, so each node adds its entities once.
        combined->GetEntities().add(seed->GetEntities());
        for (POSITION position = members.GetHeadPosition(); position != nullptr;)
            combined->GetEntities().add(static_cast<CPFTreeFeat*>(members.GetNext(position))->GetEntities());
        seed->SetOwner(combined);
        seed->SetState(PFTreeHidden);
        // Has to come before InsertNodeAfter, because selection is then the tree's own list, which
        // that call empties; afterwards the journal line would carry no names. A list passed in by
        // the caller is not a user's selection and is not journalled.
        if (selected == nullptr) JournalSelection(selection);
        JournalCombine();
        // The combination goes right behind its seed, which for fillets, chamfers and holes may be
        // another node than the first selected one.
        InsertNodeAfter(seed, combined);
        return 1;
    } catch (...) {
        return 0;
    }
}
