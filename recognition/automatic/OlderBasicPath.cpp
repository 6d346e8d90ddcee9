// The older basic-feature path: the feature objects of one engine feature set, their tree after
// the engine's parent lists, the three walks that mark them (mappable, kept or dropped, put
// back) in the current pass's maps, and the part-link transfer before a volume is put back.
#include "recognition/automatic/OlderBasicPath.h"

#include "document/KVDocument.h"
#include "document/KVPassMaps.h"
#include "features/CBossThickenFeature.h"
#include "features/CCutThickenFeature.h"
#include "features/CExtrudeFeature.h"
#include "features/CRevolveVolumeFeature.h"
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
#include "recognition/families/RevolveGeometry.h"
#include "recognition/holes/CCompoundHoleList.h"

#include <algorithm>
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

// The revolve object of a break chain ending in an apex cone, from the turned solid; null when
// its axis, angle and profile cannot be found.
KVFeature* ApexConeObjectOf(AFS* afs, ATOMIC_FORM_FEATURE& feature) {
    MOD_BODY solid = feature.get_solid().copy();
    if (solid.isNULL()) return nullptr;
    MOD_FACE profileFace;
    MOD_BODY profileBody;
    double angle = 0.0;
    FRPosition axisPoint;
    FRUnitVector axisDirection;
    if (ComputeRevolveAxisAndAngle(solid, profileFace, profileBody, angle, axisPoint, axisDirection) != 1 ||
        profileFace.isNULL()) {
        solid.delete_body();
        return nullptr;
    }
    KVFeature* object = nullptr;
    if (feature.get_volume_type() == VOLUME_DEPRESSION) {
        object = new CGenHolesChainFeature(solid, profileFace, profileBody, axisDirection, angle, axisPoint, afs);
        object->SetType(KVFeatureCutRevolve);
    } else {
        object = new CBossRevolveFeature(afs, profileBody, profileFace, axisDirection, angle, axisPoint);
        object->SetType(KVFeatureBossRevolve);
    }
    object->SetSelfCreate(1);
    return object;
}

// The object of one atomic feature by its volume type; null for another volume type.
KVFeature* FeatureObjectOf(KVDocument& document, AFS* afs) {
    ATOMIC_FORM_FEATURE& feature = *afs->get_feature();
    const int volume = feature.get_volume_type();
    if (volume != VOLUME_DEPRESSION && volume != VOLUME_PROTRUSION) return nullptr;
    if (IsApexConeBreakChain(feature)) return ApexConeObjectOf(afs, feature);
    KVFeature* object = nullptr;
    if (volume == VOLUME_DEPRESSION) {
        object = new CCutExtrudeFeature(afs, &document);
        object->SetType(KVFeatureCutExtrude);
    } else {
        object = new CBossExtrudeFeature(afs);
        object->SetType(KVFeatureBossExtrude);
    }
    return object;
}

// Replaces an unmappable feature's object by a thicken of its solid that creates itself; 0 (the
// object kept) for a volume type that is neither a depression nor a protrusion.
int ConvertToThicken(CAutomaticRecogMgr& manager, KVDocument& document, CObjectTreeNode& node, AFS* afs) {
    auto* old = static_cast<KVFeature*>(node.object);
    KVFeature* thicken = nullptr;
    const int volume = afs->get_feature()->get_volume_type();
    if (volume == VOLUME_DEPRESSION) {
        thicken = new CCutThickenFeature(&document, afs);
    } else if (volume == VOLUME_PROTRUSION) {
        thicken = new CBossThickenFeature(&document, afs);
    }
    if (thicken == nullptr) return 0;
    thicken->m_bInteractivePass = old->m_bInteractivePass;
    thicken->m_iStageTag = old->m_iStageTag;
    MODENT_LIST faces;
    old->GetFeatureFaces(faces);
    if (faces.num_ents() > 0) thicken->AddFeatureFaces(faces);
    node.object = thicken;
    document.ReplaceFeatureInFeatList2(old, thicken, 0);
    if (POSITION at = manager.m_FeatureList.Find(old)) manager.m_FeatureList.SetAt(at, thicken);
    delete old;
    return 1;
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

    // 1. One object per atomic feature, or one hole object per compound hole.
    CCompoundHoleList compounds;
    const bool holes = KVDocument::m_bRecognizeHoles == 1;
    if (holes) compounds.Extract(set);
    std::vector<KVFeature*> made;
    std::vector<AFS*> membersAlone;
    for (int i = 0; i < set->num_feat(); ++i) {
        AFS* afs = set->get_afs(i);
        ATOMIC_FORM_FEATURE* feature = afs != nullptr ? afs->get_feature() : nullptr;
        if (feature == nullptr) continue;
        if (holes && std::find(membersAlone.begin(), membersAlone.end(), afs) == membersAlone.end()) {
            KVFeature* hole = nullptr;
            int inCompound = 0;
            const int built = CreateHoleFromCompoundFeature(compounds.GetCompoundFeatures(), afs, hole, inCompound);
            if (hole != nullptr) {
                hole->SetType(KVFeatureHole);
                made.push_back(hole);
                continue;
            }
            if (inCompound == 1 && built == 1) continue;  // brought by the compound's first member
            if (inCompound == 1) {
                // A compound whose hole cannot be built goes on member by member: a member with
                // no object would neither be created nor have its volume put back.
                AFR_Lin_List members;
                int alsoInCompound = 0;
                GetCompoundHoleKindAndMembers(compounds.GetCompoundFeatures(), afs, members, alsoInCompound);
                for (int m = 0; m < members.num_entry(); ++m) membersAlone.push_back(static_cast<AFS*>(members[m]));
            }
        }
        if (KVFeature* object = FeatureObjectOf(document, afs)) {
            CollectFeatureFaces(document, *feature, *object);
            made.push_back(object);
        }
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

    // 4. What can be created. With volumes added and removed, an unmappable feature becomes a
    // thicken of its solid; otherwise it is put back.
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
        if (KVDocument::m_bAddRemoveVolumes == 1 && ConvertToThicken(manager, document, *node, features.front()) == 1) {
            // The thicken makes the feature from its own solid: created, and kept.
            marks.first[node] = kMappable;
            marks.second[node] = kKept;
            Marks::Set(KVCurrentPassMaps::m_pAfsStatusMap, features.front(), kMappable);
            Marks::Set(KVCurrentPassMaps::m_pAfsStatusMap2, features.front(), kKept);
        }
    }

    // 5. What is kept: a feature whose child cannot be created, or was dropped, is dropped too.
    // With volumes added and removed nothing is dropped; what is still not mappable is typed
    // as the thicken it stands for.
    if (KVDocument::m_bAddRemoveVolumes == 1) {
        for (CObjectTreeNode* node : preOrder) {
            auto* object = static_cast<KVFeature*>(node->object);
            if (object == nullptr || marks.first[node] == kMappable) continue;
            const std::vector<AFS*> features = AtomicFeaturesOf(*object);
            if (features.empty()) continue;
            const int volume = features.front()->get_feature()->get_volume_type();
            if (volume == VOLUME_DEPRESSION) object->SetType(KVFeatureCutThicken);
            else if (volume == VOLUME_PROTRUSION) object->SetType(KVFeatureBossThicken);
        }
    } else {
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
