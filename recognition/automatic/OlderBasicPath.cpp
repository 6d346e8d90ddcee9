// The older basic-feature path: the feature objects of one engine feature set, their tree after
// the engine's parent lists, the three walks that mark them (mappable, kept or dropped, put
// back) in the current pass's maps, and the part-link transfer before a volume is put back.
#include "recognition/automatic/OlderBasicPath.h"

#include "document/KVDocument.h"
#include "document/KVPassMaps.h"
#include "features/CExtrudeFeature.h"
#include "modeler/AFSExtrudeAnalysis.h"
#include "modeler/CObjectTree.h"
#include "modeler/PartLinks.h"
#include "platform/engine/AFS.h"
#include "platform/engine/ATOMIC_FORM_FEATURE.h"
#include "platform/engine/FEAT_SET.h"
#include "platform/engine/ZRVFRLib.h"
#include "platform/modeler/MODENT_LIST.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "recognition/automatic/detail/DocumentAccess.h"

#include <map>
#include <vector>

using namespace automaticdetail;

namespace {

constexpr int kNotMappable = 1;
constexpr int kMappable = 2;
constexpr int kDropped = 3;
constexpr int kKept = 4;

bool IsApexConeBreakChain(const ATOMIC_FORM_FEATURE& feature) {
    return feature.get_brkchain_id() != 0 && feature.get_apex_cone() == 1;
}

// The object of the manager's list that stands for the atomic feature; null when none does.
KVFeature* ObjectOf(CAutomaticRecogMgr& manager, AFS* afs) {
    for (POSITION p = manager.m_FeatureList.GetHeadPosition(); p != nullptr;) {
        auto* object = dynamic_cast<KVFeature*>(manager.m_FeatureList.GetNext(p));
        if (object == nullptr) continue;
        AFS* own = nullptr;
        object->GetAtomicFeature(own);
        if (own == afs) return object;
        if (object->HasAtomicFeatureList() == 1) {
            AFR_Lin_List list;
            object->GetAtomicFeatureList(list);
            for (int i = 0; i < list.num_entry(); ++i)
                if (list[i] == afs) return object;
        }
    }
    return nullptr;
}

// The faces of the tree body that the feature's created faces stand for, found by part link.
void CollectFeatureFaces(KVDocument& document, const ATOMIC_FORM_FEATURE& feature, KVFeature& object) {
    MOD_BODY tree;
    TreeBody(document, tree);
    if (tree.isNULL()) return;
    MODENT_LIST treeFaces;
    tree.all_faces(treeFaces);
    MODENT_LIST found;
    int index = 0;
    for (FEA_FACE* record = feature.created_face(); record != nullptr && index < feature.num_cr_faces();
         record = record->next(), ++index) {
        const MOD_FACE face = record->GetModFace().notNULL() ? record->GetModFace() : record->face();
        const MOD_FACE source = face.notNULL() ? GetPartLinkFace(face) : MOD_FACE();
        if (source.isNULL()) continue;
        for (int i = 0; i < treeFaces.num_ents(); ++i) {
            const MOD_FACE candidate(treeFaces[i]);
            if (GetPartLinkFace(candidate) == source) {
                found.add(candidate.data());
                break;
            }
        }
    }
    if (found.num_ents() > 0) object.AddFeatureFaces(found);
}

// The walks' state: the tree's statuses by node, the current pass's maps by atomic feature.
struct Marks {
    std::map<CObjectTreeNode*, int> first;
    std::map<CObjectTreeNode*, int> second;

    static void Set(KVAfsStatusMap* map, AFS* afs, int status) {
        if (map != nullptr && afs != nullptr) map->SetAt(afs, status);
    }
};

std::vector<AFS*> AtomicFeaturesOf(KVFeature& object) {
    std::vector<AFS*> out;
    if (object.HasAtomicFeatureList() == 1) {
        AFR_Lin_List list;
        object.GetAtomicFeatureList(list);
        for (int i = 0; i < list.num_entry(); ++i) out.push_back(static_cast<AFS*>(list[i]));
        return out;
    }
    AFS* afs = nullptr;
    object.GetAtomicFeature(afs);
    if (afs != nullptr) out.push_back(afs);
    return out;
}

void PreOrder(CObjectTreeNode* node, std::vector<CObjectTreeNode*>& out) {
    for (; node != nullptr; node = node->nextSibling) {
        out.push_back(node);
        PreOrder(node->firstChild, out);
    }
}

void PostOrder(CObjectTreeNode* node, std::vector<CObjectTreeNode*>& out) {
    for (; node != nullptr; node = node->nextSibling) {
        PostOrder(node->firstChild, out);
        out.push_back(node);
    }
}

// Puts the volume of one atomic feature back into the intermediate body; 0 ends the walk.
int PutBack(CAutomaticRecogMgr& manager, KVDocument& document, FEAT_SET* set, AFS* afs) {
    if (TransferAtomicFeaturePartLinks(&manager, afs) != 1) return 0;
    ATOMIC_FORM_FEATURE* feature = afs->get_feature();
    const int id = feature->get_feature_id();
    MOD_BODY solid = MOD_BODY(afr_get_atomic_featsolid(set, id)).copy();
    FEA_TYPE type{};
    int subType = 0;
    VOLUME_TYPE volumeType{};
    if (afr_get_atomic_feattype(set, id, type, subType, volumeType) == 0) volumeType = static_cast<VOLUME_TYPE>(-1);
    MOD_BODY& body = IntermediateBody(document);
    int answer = 1;
    if (volumeType == VOLUME_DEPRESSION) {
        if (body.kv_subtract(solid) == 0 && body.subtract(solid) == 0) {
            document.m_nErrorCode = kErrorSubtract;
            answer = 0;
        }
    } else if (volumeType == VOLUME_PROTRUSION) {
        if (body.unite(solid) == 0) {
            document.m_nErrorCode = kErrorUnite;
            answer = 0;
        }
    } else {
        document.m_nErrorCode = kErrorVolumeType;
        answer = 0;
    }
    solid.delete_body();
    if (answer == 0) return 0;
    if (KVCurrentPassMaps::m_pIdMap != nullptr) KVCurrentPassMaps::m_pIdMap->SetAt(id, 1);
    ++manager.m_nPutBackCount;
    ++manager.m_nTotalPutBack;
    return 1;
}

}  // namespace

int IsAFSMappable(AFS* afs) {
    ATOMIC_FORM_FEATURE* feature = afs != nullptr ? afs->get_feature() : nullptr;
    if (feature == nullptr) return 0;
    if (IsApexConeBreakChain(*feature)) return 1;
    return IsExtrudableAFS(afs, 1) != 0 ? 1 : 0;
}

int TransferAtomicFeaturePartLinks(CAutomaticRecogMgr*, AFS* afs) {
    ATOMIC_FORM_FEATURE* feature = afs != nullptr ? afs->get_feature() : nullptr;
    if (feature == nullptr) return 0;
    for (FEA_FACE* chain : {feature->created_face(), feature->shared_face()}) {
        for (FEA_FACE* record = chain; record != nullptr; record = record->next()) {
            const MOD_FACE model = record->GetModFace();
            const MOD_FACE own = record->face();
            if (model.isNULL() || own.isNULL()) continue;
            RemovePartLink(own);
            const MOD_FACE source = GetPartLinkFace(model);
            if (source.isNULL()) continue;
            if (AttachPartLink(own, source) == nullptr) return 0;
        }
    }
    return 1;
}

int RunOlderBasicPath(CAutomaticRecogMgr& manager, KVDocument& document, FEAT_SET* set, const MOD_BODY& stageBody) {
    // The manager keeps the set as its pass's set: the creation pass maps from it.
    while (manager.m_FeatureSets.num_entry() < manager.m_nPassNumber - 1) manager.m_FeatureSets.push(nullptr);
    manager.m_FeatureSets.push(set);
    IntermediateBody(document) = stageBody;
    if (set == nullptr || set->num_feat() == 0) return 1;

    // 1. One object per atomic feature.
    std::vector<KVFeature*> made;
    for (int i = 0; i < set->num_feat(); ++i) {
        AFS* afs = set->get_afs(i);
        ATOMIC_FORM_FEATURE* feature = afs != nullptr ? afs->get_feature() : nullptr;
        if (feature == nullptr) continue;
        KVFeature* object = nullptr;
        // A break chain ending in an apex cone is revolved by the mapping from its atomic
        // feature, as is every other one: the object only carries it.
        if (feature->get_volume_type() == VOLUME_DEPRESSION) {
            object = new CCutExtrudeFeature(afs, &document);
            object->SetType(KVFeatureCutExtrude);
        } else if (feature->get_volume_type() == VOLUME_PROTRUSION) {
            object = new CBossExtrudeFeature(afs);
            object->SetType(KVFeatureBossExtrude);
        }
        if (object == nullptr) continue;
        CollectFeatureFaces(document, *feature, *object);
        made.push_back(object);
    }
    for (KVFeature* object : made) {
        manager.m_FeatureList.AddTail(object);
        object->m_bInteractivePass = 0;
        object->m_iStageTag = KVStageVolume;
        CommonFeatureList(document).AddTail(object);
    }

    // 2. The tree: each object under the last object (in pre-order) of its engine parents.
    CObjectTree tree;
    tree.NewNode(nullptr);
    for (int i = set->num_feat() - 1; i >= 0; --i) {
        AFS* afs = set->get_afs(i);
        KVFeature* object = ObjectOf(manager, afs);
        if (object == nullptr) continue;
        AFR_Lin_List parents;
        set->get_parent_afs_list(afs, parents);
        std::vector<KVFeature*> parentObjects;
        for (int k = 0; k < parents.num_entry(); ++k)
            if (KVFeature* parent = ObjectOf(manager, static_cast<AFS*>(parents[k]))) parentObjects.push_back(parent);
        CObject* parent = nullptr;
        std::vector<CObjectTreeNode*> order;
        PreOrder(tree.GetRoot(), order);
        for (CObjectTreeNode* node : order)
            for (KVFeature* candidate : parentObjects)
                if (node->object == candidate) parent = candidate;
        tree.AddChild(object, parent);
    }

    // 3. The current maps start empty; the set is the manager's current one.
    if (KVCurrentPassMaps::m_pIdMap != nullptr) KVCurrentPassMaps::m_pIdMap->RemoveAll();
    if (KVCurrentPassMaps::m_pAfsStatusMap != nullptr) KVCurrentPassMaps::m_pAfsStatusMap->RemoveAll();
    if (KVCurrentPassMaps::m_pAfsStatusMap2 != nullptr) KVCurrentPassMaps::m_pAfsStatusMap2->RemoveAll();
    if (KVCurrentPassMaps::m_pNodeStatusMap != nullptr) KVCurrentPassMaps::m_pNodeStatusMap->RemoveAll();
    if (KVCurrentPassMaps::m_pNodeStatusMap2 != nullptr) KVCurrentPassMaps::m_pNodeStatusMap2->RemoveAll();
    manager.m_pCurrentFeatureSet = set;

    Marks marks;
    std::vector<CObjectTreeNode*> preOrder;
    PreOrder(tree.GetRoot()->firstChild, preOrder);

    // 4. What can be created. With volumes added and removed, an unmappable feature is made
    // from its solid (the mapping thickens what is marked not mappable); otherwise it is put
    // back.
    for (CObjectTreeNode* node : preOrder) {
        auto* object = static_cast<KVFeature*>(node->object);
        if (object == nullptr) continue;
        const std::vector<AFS*> features = AtomicFeaturesOf(*object);
        if (features.empty()) continue;
        if (object->HasAtomicFeatureList() == 1 || IsAFSMappable(features.front()) == 1) {
            marks.first[node] = kMappable;
            for (AFS* afs : features) Marks::Set(KVCurrentPassMaps::m_pAfsStatusMap, afs, kMappable);
            continue;
        }
        marks.first[node] = kNotMappable;
        Marks::Set(KVCurrentPassMaps::m_pAfsStatusMap, features.front(), kNotMappable);
        ++document.m_nMarkedCountA;
        object->SetType(KVFeatureGeneric);
        if (KVDocument::m_bAddRemoveVolumes == 1) {
            marks.second[node] = kKept;
            Marks::Set(KVCurrentPassMaps::m_pAfsStatusMap2, features.front(), kKept);
        }
    }

    // 5. What is kept: a feature whose child cannot be created, or was dropped, is dropped too.
    if (KVDocument::m_bAddRemoveVolumes != 1) {
        std::vector<CObjectTreeNode*> postOrder;
        PostOrder(tree.GetRoot()->firstChild, postOrder);
        for (CObjectTreeNode* node : postOrder) {
            auto* object = static_cast<KVFeature*>(node->object);
            if (object == nullptr) continue;
            const std::vector<AFS*> features = AtomicFeaturesOf(*object);
            if (features.empty()) continue;
            bool kept = true;
            for (CObjectTreeNode* child = node->firstChild; child != nullptr; child = child->nextSibling)
                if (marks.first[child] == kNotMappable || marks.second[child] == kDropped) kept = false;
            marks.second[node] = kept ? kKept : kDropped;
            if (!kept) {
                ++document.m_nMarkedCountB;
                object->SetType(KVFeatureGeneric);
            }
            for (AFS* afs : features) Marks::Set(KVCurrentPassMaps::m_pAfsStatusMap2, afs, kept ? kKept : kDropped);
        }
    }

    // 6, 7. The volumes of what is not created go back into the intermediate body.
    if (KVDocument::m_bAddRemoveVolumes == 1) return 1;
    CAutomaticRecogMgr::m_pCurrentEngineFeatureSet = set;
    int answer = 1;
    for (CObjectTreeNode* node : preOrder) {
        auto* object = static_cast<KVFeature*>(node->object);
        if (object == nullptr) continue;
        const std::vector<AFS*> features = AtomicFeaturesOf(*object);
        if (features.empty()) continue;
        const bool putBack =
            marks.first[node] == kNotMappable || (marks.first[node] == kMappable && marks.second[node] == kDropped);
        if (!putBack) continue;
        object->m_bVolumeApplied = 1;
        bool stop = false;
        for (AFS* afs : features) {
            if (PutBack(manager, document, set, afs) == 0) {
                // A failed part-link transfer ends the walk without an error code.
                if (document.m_nErrorCode != 0) answer = 0;
                stop = true;
                break;
            }
        }
        if (stop) break;
    }
    CAutomaticRecogMgr::m_pCurrentEngineFeatureSet = nullptr;
    return answer;
}
