// CInteractiveRecogMgr: feature objects from the recognition engine's results. Every atomic
// form feature of an engine feature set becomes an interactive feature holding a boss or cut
// extrude (or thicken) description, registered with the interactive feature manager and
// appended to the common feature list; what cannot become an object keeps its volume in the
// document's intermediate body. Also the wrapper of recognised flanges.
#include "recognition/automatic/CInteractiveRecogMgr.h"

#include "core/KVProgressHook.h"
#include "document/KVDocument.h"
#include "features/CIfrExtrudeFeature.h"
#include "features/CIfrRevolveFeature.h"
#include "features/CIfrFeature.h"
#include "geometry/AFR_Lin_List.h"
#include "modeler/AFSExtrudeAnalysis.h"
#include "modeler/AFSHelpers.h"
#include "modeler/FacePredicates.h"
#include "platform/engine/ZRVFRLib.h"
#include "platform/modeler/MODENT_LIST.h"
#include "recognition/automatic/detail/DocumentAccess.h"
#include "recognition/automatic/detail/FaceLocator.h"
#include "recognition/compound_holes/CCompHolesMgr.h"
#include "recognition/holes/CCompoundHoleList.h"
#include "recognition/holes/CIfrWizardHole.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace automaticdetail;

namespace {

constexpr double kAxisTolerance = 1e-6;

int ExtrudableVerdict(AFS* afs) { return KVDocument::m_bAddRemoveVolumes != 0 ? IsExtrudableAFS(afs, 1) : 1; }

// The integer flag of an interactive feature by the kind of the object it holds.
int BossFlagOfKind(int kind) {
    return kind == KVFeatureBossRevolve || kind == KVFeatureCutRevolve || kind == KVFeatureBossThicken ||
                   kind == KVFeatureRib
               ? 1
               : 0;
}

// A revolve whose axis, angle and profile could not be found from its solid cannot be made:
// no description, so that the feature's volume stays in the body.
template <class Revolve>
KVFeature* RevolveDescription(AFS* afs) {
    auto* revolve = new Revolve(afs);
    MOD_FACE profile;
    revolve->GetProfileFace(profile);
    if (profile.isNULL()) {
        delete revolve;
        return nullptr;
    }
    return revolve;
}

// The description of the kind, built from the engine record; null for no kind.
KVFeature* BuildDescription(int kind, AFS* afs) {
    switch (kind) {
    case KVFeatureCutRevolve:
        return RevolveDescription<CIfrCutRevolveFeature>(afs);
    case KVFeatureBossRevolve:
        return RevolveDescription<CIfrBossRevolveFeature>(afs);
    case KVFeatureCutExtrude:
        return new CIfrCutExtrudeFeature(afs);
    case KVFeatureBossExtrude:
        return new CIfrBossExtrudeFeature(afs);
    case KVFeatureCutThicken:
        return new CIfrFeatureCutThicken(afs);
    case KVFeatureBossThicken:
        return new CIfrFeatureBossThicken(afs);
    default:
        return nullptr;
    }
}

MOD_BODY SolidCopy(AFS* afs) {
    ATOMIC_FORM_FEATURE* feature = afs != nullptr ? afs->get_feature() : nullptr;
    return feature != nullptr ? feature->get_solid().copy() : MOD_BODY();
}

int IndexInSet(FEAT_SET* set, AFS* afs) {
    for (int i = 0; i < set->num_feat(); ++i)
        if (set->get_afs(i) == afs) return i;
    return -1;
}

// Takes each listed record out of the set and deletes it.
void RemoveFromSet(FEAT_SET* set, const std::vector<AFS*>& records) {
    for (AFS* afs : records) {
        if (set->remove_afs(afs) == 1) delete afs;
    }
}

}  // namespace

int KindOfAtomicFeature(AFS* afs, int extrudable) {
    ATOMIC_FORM_FEATURE* feature = afs != nullptr ? afs->get_feature() : nullptr;
    if (feature == nullptr) return 0;
    const int apexCone = feature->get_brkchain_id() != 0 ? feature->get_apex_cone() : 0;
    const bool revolve =
        apexCone != 0 && KVDocument::m_bRecognizeBasicFeatures == 1 && KVDocument::m_bRecognizeRevolves == 1;
    switch (feature->get_volume_type()) {
    case VOLUME_DEPRESSION:
        if (extrudable == 0) return KVFeatureCutThicken;
        return revolve ? KVFeatureCutRevolve : KVFeatureCutExtrude;
    case VOLUME_PROTRUSION:
        if (extrudable == 0) return KVFeatureBossThicken;
        return revolve ? KVFeatureBossRevolve : KVFeatureBossExtrude;
    default:
        return 0;
    }
}

void CollectAtomicFeatureWithParents(AFS* afs, FEAT_SET* set, AFR_Lin_List& result) {
    if (afs == nullptr || set == nullptr) return;
    int at = 0;
    if (result.find(afs, &at) == 0) result.push(afs);
    AFR_Lin_List parents;
    set->get_parent_afs_list(afs, parents);
    for (int i = 0; i < parents.num_entry(); ++i) {
        auto* parent = static_cast<AFS*>(parents[i]);
        int where = 0;
        // A parent collected before was followed then; this also ends a cycle of parents.
        if (parent != nullptr && result.find(parent, &where) == 0) CollectAtomicFeatureWithParents(parent, set, result);
    }
}

int CInteractiveRecogMgr::CheckCutExtrudeAxis(AFS* afs) {
    ATOMIC_FORM_FEATURE* feature = afs != nullptr ? afs->get_feature() : nullptr;
    if (feature == nullptr) return 0;
    const int type = feature->get_feature_type();
    const int subType = feature->get_feature_sub_type();
    if (type == 0 || type == 1 || type == 2 || type == 3 || type == 6 || type == 7 || type == 9 || subType == 0)
        return 1;

    MOD_FACE reference;
    const bool candidate = feature->get_volume_type() == VOLUME_DEPRESSION && (type == 5 || type == 8) &&
                           (subType == 0 || subType == 1 || subType == 2);
    FEA_FACE* first = feature->fir_end_feaface();
    FEA_FACE* second = feature->sec_end_feaface();
    if (candidate) {
        if (feature->get_brkchain_id() != 0) {
            MOD_FACE firstFace2;
            GetAFSFirstEndFace2(feature, firstFace2);
            if (IsPlanarFace(firstFace2) && FeaFaceKindInRange(first)) reference = first->face();
            else if (second != nullptr) reference = second->face();
        } else if (first != nullptr && IsPlanarFace(first->face())) {
            reference = first->face();
        } else if (second != nullptr) {
            reference = second->face();
        }
    }
    if (subType != 1 && subType != 2) return 0;
    const double dot = reference.planar_normal() % afs->get_axis();
    return std::fabs(dot - 1.0) <= kAxisTolerance || std::fabs(dot + 1.0) <= kAxisTolerance ? 1 : 0;
}

void CInteractiveRecogMgr::PutBackVolume(AFS* afs) {
    if (m_pDocument == nullptr || afs == nullptr || afs->get_feature() == nullptr) return;
    KVDocument& document = *m_pDocument;
    ATOMIC_FORM_FEATURE* feature = afs->get_feature();
    MOD_BODY solid = SolidCopy(afs);
    MOD_BODY& body = IntermediateBody(document);
    switch (feature->get_volume_type()) {
    case VOLUME_DEPRESSION:
        if (body.subtract(solid) == 0 && body.kv_subtract(solid) == 0) document.m_nErrorCode = kErrorSubtract;
        break;
    case VOLUME_PROTRUSION:
        if (body.unite(solid) == 0) document.m_nErrorCode = kErrorUnite;
        break;
    default:
        document.m_nErrorCode = kErrorVolumeType;
        break;
    }
    solid.delete_body();
}

int CInteractiveRecogMgr::PutBackNonExtrudableVolumes(FEAT_SET* set) {
    if (set == nullptr) return 1;
    AFR_Lin_List collected;
    for (int i = 0; i < set->num_feat(); ++i) {
        AFS* afs = set->get_afs(i);
        if (IsExtrudableAFS(afs, 1) == 0) CollectAtomicFeatureWithParents(afs, set, collected);
    }
    if (collected.num_entry() == 0) return 1;
    std::vector<AFS*> records;
    for (int i = 0; i < collected.num_entry(); ++i) records.push_back(static_cast<AFS*>(collected[i]));
    std::sort(records.begin(), records.end(),
              [set](AFS* a, AFS* b) { return IndexInSet(set, a) > IndexInSet(set, b); });
    for (AFS* afs : records) PutBackVolume(afs);
    RemoveFromSet(set, records);
    return 1;
}

CInteractiveFeature* CInteractiveRecogMgr::CreateFeatureObjectFromAtomicFeature(AFS* afs) {
    MOD_BODY treeBody;
    if (m_pDocument != nullptr) TreeBody(*m_pDocument, treeBody);
    const FaceLocator treeFaces(treeBody);
    return CreateFeatureObjectFromAtomicFeature(afs, treeFaces);
}

CInteractiveFeature* CInteractiveRecogMgr::CreateFeatureObjectFromAtomicFeature(AFS* afs,
                                                                               const FaceLocator& treeFaces) {
    if (afs == nullptr || afs->get_feature() == nullptr) return nullptr;
    const int kind = KindOfAtomicFeature(afs, ExtrudableVerdict(afs));
    if (kind == KVFeatureCutExtrude && CheckCutExtrudeAxis(afs) != 1) return nullptr;
    KVFeature* description = BuildDescription(kind, afs);
    if (description == nullptr) return nullptr;

    auto* feature = new CInteractiveFeature(m_pFeatureManager);
    ATOMIC_FORM_FEATURE* record = afs->get_feature();
    feature->SetType(kind);
    feature->SetFeatureSolid(record->get_solid());
    feature->GetFeatureList().AddTail(description);
    feature->SetInteractiveType(0);
    feature->SetBossFlag(BossFlagOfKind(kind));

    if (!treeFaces.empty()) {
        MODENT_LIST faces;
        for (FEA_FACE* node = record->created_face(); node != nullptr; node = node->next()) {
            const MOD_FACE created = node->face();
            if (created.isNULL()) continue;
            const MOD_FACE found = treeFaces.Find(created);
            if (found.notNULL()) faces.add(found.data());
        }
        feature->AddFeatureFaces(faces);
    }
    return feature;
}

CInteractiveFeature* CInteractiveRecogMgr::CreateCompoundHoleFeatureObject(AFR_Lin_List& members, int kind) {
    CCompHolesMgr builders;
    CIfrWizardHole* hole = builders.CreateHoleFromAFSByKind(members, kind);
    if (hole == nullptr) return nullptr;
    auto* feature = new CInteractiveFeature(m_pFeatureManager);
    feature->SetType(7);
    feature->SetInteractiveType(0);
    feature->SetFeatureSolid(hole->m_ToolBody);
    feature->GetFeatureList().AddTail(hole);
    return feature;
}

void CInteractiveRecogMgr::AddAndAppend(CInteractiveFeature* feature) {
    if (m_pFeatureManager != nullptr) m_pFeatureManager->Add(feature);
    CommonFeatureList(*m_pDocument).AddTail(feature);
}

int CInteractiveRecogMgr::CreateFeatureObjectsFromFeatureSet(FEAT_SET*& set) {
    if (set == nullptr || m_pDocument == nullptr) return 0;
    int count = set->num_feat();
    if (KVDocument::m_bAddRemoveVolumes != 1 && count > 0) PutBackNonExtrudableVolumes(set);

    // A feature whose solid crosses the first feature's and cannot be extruded is put back
    // with its parents before any object is built.
    if (set->num_feat() > 0) {
        MOD_BODY first = SolidCopy(set->get_afs(0));
        for (int i = 1; first.notNULL() && i < set->num_feat(); ++i) {
            AFS* afs = set->get_afs(i);
            MOD_BODY other = SolidCopy(afs);
            if (other.isNULL()) break;
            const bool crosses = first.intersection_edges(other) >= 1;
            other.delete_body();
            if (crosses && ExtrudableVerdict(afs) == 0) {
                PutBackNonExtrudableVolumes(set);
                break;
            }
        }
        first.delete_body();
    }

    count = set->num_feat();
    if (count == 0) return 0;

    // Atomic features that make one hole together (a counterbore or countersink and its hole, a
    // hole and its drill point) are grouped by the built-in compound holes and become one hole
    // object; a compound that makes none goes on member by member.
    CCompoundHoleList compounds;
    const bool holes = KVDocument::m_bRecognizeHoles == 1;
    if (holes) compounds.Extract(set);
    std::vector<AFS*> handled;
    std::vector<AFS*> putBack;
    // The tree body stays as it is while the objects are built: its faces are boxed once.
    MOD_BODY treeBody;
    TreeBody(*m_pDocument, treeBody);
    const FaceLocator treeFaces(treeBody);
    const auto isHandled = [&](AFS* afs) { return std::find(handled.begin(), handled.end(), afs) != handled.end(); };
    // A part of thousands of pockets keeps this loop busy for long: the program driving the run
    // hears how far it got.
    KVStageProgress progress("pockets, slots, steps and bosses", count);
    int made = 0;
    const auto alone = [&](AFS* afs) {
        handled.push_back(afs);
        CInteractiveFeature* feature = CreateFeatureObjectFromAtomicFeature(afs, treeFaces);
        if (feature != nullptr) {
            AddAndAppend(feature);
            ++made;
        } else {
            putBack.push_back(afs);
        }
    };
    for (int i = 0; i < count; ++i) {
        progress.Step(i, made);
        AFS* afs = set->get_afs(i);
        if (isHandled(afs)) continue;
        AFR_Lin_List members;
        int inCompound = 0;
        const int kind = holes ? GetCompoundHoleKindAndMembers(compounds.GetCompoundFeatures(), afs, members, inCompound)
                               : -1;
        if (inCompound == 1 && members.num_entry() == 0) continue;  // handled with the hole's first member
        CInteractiveFeature* hole = kind >= 0 ? CreateCompoundHoleFeatureObject(members, kind) : nullptr;
        if (hole != nullptr) {
            MODENT_LIST faces;
            for (int m = 0; m < members.num_entry(); ++m) {
                auto* member = static_cast<AFS*>(members[m]);
                handled.push_back(member);
                if (member == nullptr || member->get_feature() == nullptr || treeFaces.empty()) continue;
                for (FEA_FACE* node = member->get_feature()->created_face(); node != nullptr; node = node->next()) {
                    const MOD_FACE created = node->face();
                    const MOD_FACE found = created.isNULL() ? MOD_FACE() : treeFaces.Find(created);
                    if (found.notNULL()) faces.add(found.data());
                }
            }
            hole->AddFeatureFaces(faces);
            AddAndAppend(hole);
            ++made;
            continue;
        }
        if (members.num_entry() == 0) {
            alone(afs);
            continue;
        }
        for (int m = 0; m < members.num_entry(); ++m) {
            auto* member = static_cast<AFS*>(members[m]);
            if (member != nullptr && !isHandled(member)) alone(member);
        }
    }
    // Members of a compound whose first member the set no longer holds still go on alone.
    for (int i = 0; i < count; ++i)
        if (!isHandled(set->get_afs(i))) alone(set->get_afs(i));
    // The engine took the volume of every feature out of the body; one that gives no object
    // must have its material back, or the rebuilt part would lack it.
    for (auto it = putBack.rbegin(); it != putBack.rend(); ++it) PutBackVolume(*it);
    ClearUndoTail(*m_pDocument);
    RemoveFromSet(set, handled);
    return set->num_feat();
}

int CInteractiveRecogMgr::AddFlangeFeature(KVFeature* flange) {
    if (flange == nullptr || m_pDocument == nullptr) return 1;
    const int type = flange->GetType();
    CInteractiveFeature* feature = AppendSheetMetalEntry(flange, type);
    if (type == KVFeatureEdgeFlange || type == KVFeatureHemFlange) {
        MODENT_LIST faces;
        flange->GetFeatureFaces(faces);
        feature->AddFeatureFaces(faces);
    }
    return 1;
}

CInteractiveFeature* CInteractiveRecogMgr::AppendSheetMetalEntry(KVFeature* object, int type) {
    auto* feature = new CInteractiveFeature(m_pFeatureManager);
    feature->GetFeatureList().AddTail(object);
    feature->SetType(type);
    KVFeature::SetStageTag(feature, KVStageSheetMetal);
    feature->m_bInteractivePass = 0;
    ClearUndoTail(*m_pDocument);
    CommonFeatureList(*m_pDocument).AddTail(feature);
    ClearUndoTail(*m_pDocument);
    return feature;
}
