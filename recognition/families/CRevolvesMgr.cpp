// CRevolvesMgr: the automatic run (engine recognition and chaining, the two passes over the
// chains), the boss and cut revolve of one chain with its volume check, the axis and profile of
// a chain's feature body, the suppression of a revolve, and the chain tests.
#include "recognition/families/CRevolvesMgr.h"

#include "core/CKVFeatureControls.h"
#include "core/CKVKorvathModelDocOperationControls.h"
#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "features/CIfrRevolveFeature.h"
#include "geometry/FRBox.h"
#include "modeler/PartLinks.h"
#include "platform/classlib/CObList.h"
#include "platform/engine/FRHoleRecognition.h"
#include "platform/modeler/MILDefs.h"
#include "recognition/automatic/CLocalFeatureRecogMgr.h"
#include "recognition/families/RevolveGeometry.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"

#include <cmath>
#include <vector>

namespace {

// Handed to the engine's chainer on each automatic run and kept in m_dAngleOfWrap, which reads 0
// after ReInitRevolveManager until the next run.
constexpr double kAngleOfWrap = 179.0;

// Decides how a body is copied in GetBodyToProcess and how local faces are found again in
// RecognizeLocal: while a feature is edited, both go by local part links.
bool IsEditingFeature() {
    return CKVFeatureControls::GetInstance()->GetOperationControls()->IsDoingEditFeature() == 1;
}

// Makes MakeRevolve stricter: a chain the engine cannot suppress is then refused instead of being
// tried with the boolean fallback.
bool IsLocalEdit() {
    return CKVFeatureControls::GetInstance()->GetOperationControls()->IsLocalEditRecognition() == 1;
}

// Axis points of a description from the engine: centre 1 before centre 2 along the direction
// the profile turns about.
void OrderCentresAlong(const FRUnitVector& axisDir, FRPosition& centre1, FRPosition& centre2) {
    // A negative dot product means centre 2 lies behind centre 1. With direction (0,0,1) and
    // centres at z = 5 and z = 2 the product is -3, so they swap and centre 1 ends at z = 2.
    // Coinciding centres give 0 and stay as they are.
    if (((centre2 - centre1) % FRVector(axisDir)) < 0.0) std::swap(centre1, centre2);
}

}  // namespace

CRevolvesMgr::CRevolvesMgr(KVDocument* document) : m_pDocument(document) {}

CRevolvesMgr::~CRevolvesMgr() {
    m_nRevolvesCount = 0;
    m_dAngleOfWrap = 0.0;
}

int CRevolvesMgr::GetRevovlesCount(int& count) const {
    count = m_nRevolvesCount;
    return 1;
}

int CRevolvesMgr::ReInitRevolveManager() {
    m_bCopyBody = 1;
    m_nRevolvesCount = 0;
    m_dAngleOfWrap = 0.0;
    return 1;
}

int CRevolvesMgr::SetCopyBodyFlag(int flag) {
    m_bCopyBody = flag;
    return 1;
}

int CRevolvesMgr::GetBodyToProcess(const MOD_BODY& in, MOD_BODY& out) {
    if (in.isNULL()) return 0;
    // Feature editing takes precedence over the copy-body flag, because the copy must carry the
    // local part links by which RecognizeLocal matches its faces.
    if (IsEditingFeature()) out = CopyBodyWithLocalPartLinks(in);
    else out = m_bCopyBody == 1 ? in.copy() : in;
    return out.notNULL() ? 1 : 0;
}

int CRevolvesMgr::SetSuppressedBody(const MOD_BODY& in, MOD_BODY& out) {
    out = in;
    return 1;
}

// Runs in a fixed order: copy the body, recognise features, chain them, flatten and order the
// chains, then turn them into revolves. A null working body ends the run with 0 before result is
// written; a run that finds no revolve still returns 1.
int CRevolvesMgr::RecognizeAutomatic(const MOD_BODY& working, MOD_BODY& result) {
    SetCopyBodyFlag(1);
    MOD_BODY body;
    if (GetBodyToProcess(working, body) != 1) return 0;
    AFRList<FRHoleFeature*> features;
    CLocalFeatureRecogMgr* local = m_pDocument != nullptr ? m_pDocument->GetLocalRecogMgr() : nullptr;
    // A filled local face list narrows the run to the neighbourhood of those faces; otherwise the
    // whole body is searched.
    if (local != nullptr && local->GetLocalFaceList().num_ents() > 0) {
        RecognizeLocal(body, features);
    } else {
        FRHoleRecognizerControls controls;
        controls.SetRecognizeBossFlag(1);
        FRHoleRecognizeFeatures(body.data(), features, controls);
    }
    FRHoleChainerControls chainer;
    m_dAngleOfWrap = kAngleOfWrap;
    chainer.SetAngleOfWrap(kAngleOfWrap);
    AFRList<FRHoleLayer*> layers;
    FRHoleChainFeatures(features, layers, chainer);
    AFRList<FRHoleChain*> chains;
    // The layers are flattened because the later steps work on one list of chains, whatever layer
    // a chain came from.
    for (int l = 0; l < layers.num_entry(); ++l) {
        const AFRList<FRHoleChain*>& ofLayer = layers[l]->GetChains();
        for (int c = 0; c < ofLayer.num_entry(); ++c) chains.add(ofLayer[c]);
    }
    ModifyRevChainList(chains);
    const int created = CreateAutomaticRevolveFeature(body, chains, result);
    // The engine's objects are released after the last use of the chains: creating the revolves
    // still reads each chain's features and faces, and suppression sets a flag on the chain.
    FRHoleDeleteChains(chains);
    FRHoleDeleteLayers(layers);
    FRHoleDeleteFeatures(features);
    return created != 0 ? 1 : 0;
}

int CRevolvesMgr::RecognizeLocal(const MOD_BODY& body, AFRList<FRHoleFeature*>& features) {
    CLocalFeatureRecogMgr* local = m_pDocument != nullptr ? m_pDocument->GetLocalRecogMgr() : nullptr;
    if (local == nullptr) return 1;
    // Cleared at the start so that the flag tells about this run; it is set again below when the
    // engine returns no feature.
    local->SetNothingFoundFlag(0);
    const MODENT_LIST listed = local->GetLocalFaceList();
    AFRList<IFace*> faces;
    const bool editing = IsEditingFeature();
    for (int i = 0; i < listed.num_ents(); ++i) {
        const MOD_FACE face(listed[i]);
        const MOD_FACE match = editing ? FindBodyFaceLocallyLinkedTo(body, face) : FindBodyFaceLinkedTo(body, face);
        // A face with no counterpart on the body goes in as null, so the array keeps the length
        // and order of the local list.
        faces.push(match.isNULL() ? nullptr : static_cast<IFace*>(match.data()));
    }
    // The local list is emptied here just when neither basic features nor holes are to be
    // recognised. The faces for this run were gathered above, so clearing it does not affect the
    // call below.
    if (KVDocument::m_bRecognizeBasicFeatures == 0 && KVDocument::m_bRecognizeHoles == 0)
        local->GetLocalFaceList().clear();
    FRHoleRecognizerControls controls;
    controls.SetRecognizeBossFlag(1);
    FRHoleInteractiveControls interactive;
    interactive.SetIncludeNeighbourhoodFlag(1);
    FRHoleRecognizeLocalFeatures(faces, features, controls, interactive);
    if (features.num_entry() == 0) {
        local->RemoveTrailingPassSeparator();
        local->SetNothingFoundFlag(1);
    }
    return 1;
}

// Order matters because each accepted chain changes the body the next one is tried on. The split
// keeps the relative order within both groups: chain types 3, 2, 1, 2 become 2, 2, 3, 1. Without a
// cut (volume type 1) the list stays as it came.
int CRevolvesMgr::ModifyRevChainList(AFRList<FRHoleChain*>& chains) {
    bool anyCut = false;
    for (int i = 0; i < chains.num_entry(); ++i) anyCut = anyCut || chains[i]->GetVolumeType() == 1;
    if (!anyCut) return 1;
    AFRList<FRHoleChain*> ordered;
    for (int i = 0; i < chains.num_entry(); ++i)
        if (chains[i]->GetChainType() == 2) ordered.push(chains[i]);
    for (int i = 0; i < chains.num_entry(); ++i)
        if (chains[i]->GetChainType() != 2) ordered.push(chains[i]);
    chains = ordered;
    return 1;
}

// Tries the chains one after another on the same body, so a later chain sees it without the
// revolves accepted before. The caller's body is null afterwards on both ways out, and the outcome
// is handed over through result alone, which a cancelled run leaves unwritten.
int CRevolvesMgr::CreateAutomaticRevolveFeature(MOD_BODY& body, AFRList<FRHoleChain*>& chains, MOD_BODY& result) {
    std::vector<CInteractiveFeature*> created;
    // Provisional: this is the number of candidates, replaced below by the number of revolves made
    // unless the run is cancelled.
    m_nRevolvesCount = chains.num_entry();
    const MOD_BODY before = body.copy();
    CInteractiveFeatureManager* manager = m_pDocument != nullptr ? m_pDocument->GetInteractiveFeatureManager() : nullptr;
    std::vector<FRHoleChain*> retry;
    // Handles one chain from description to interactive feature. Volume type 1 is taken as a cut
    // and 2 as a boss; a chain of another type is dropped without a retry.
    auto attempt = [&](FRHoleChain* chain, bool firstPass) {
        MOD_BODY featureBody;
        MODENT_LIST featureFaces;
        KVFeature* description = nullptr;
        int typeCode = 0;
        int boss = 0;
        const int volumeType = chain->GetVolumeType();
        if (volumeType == 1) {
            description = CreateCutRevolve(chain, body, IfrVolumeCut, featureBody, featureFaces);
            typeCode = KVFeatureCutRevolve;
        } else if (volumeType == 2) {
            description = CreateBossRevolve(chain, body, IfrVolumeBoss, featureBody, featureFaces);
            typeCode = KVFeatureBossRevolve;
            boss = 1;
        } else {
            return;
        }
        if (description == nullptr) {
            // Queued in the first pass alone. The second pass iterates over retry itself, so
            // adding to it there would invalidate the iteration.
            if (firstPass) retry.push_back(chain);
            return;
        }
        if (featureBody.isNULL() || featureFaces.num_ents() < 1 || manager == nullptr) {
            delete description;
            return;
        }
        auto* feature = new CInteractiveFeature(manager);
        feature->SetBossFlag(boss);
        feature->SetType(typeCode);
        feature->AddFeatureFaces(featureFaces);
        feature->SetFeatureSolid(featureBody);
        feature->SetInteractiveType(0);
        // From here the description is reached through the feature's own list, so this function no
        // longer deletes it.
        feature->GetFeatureList().AddTail(description);
        manager->Add(feature);
        created.push_back(feature);
    };
    for (int i = 0; i < chains.num_entry(); ++i) attempt(chains[i], true);
    // A chain refused at first may succeed now that others have left the body: if A fails and B is
    // then accepted, A is tried again on the body without B.
    for (FRHoleChain* chain : retry) attempt(chain, false);
    if (m_pDocument != nullptr) {
        m_pDocument->NotifyPFTreeMgrOnTailClearUndo();
        m_pDocument->TailClearUndo();
    }
    if (m_pDocument != nullptr && m_pDocument->m_bCancelled == 1) {
        body = MOD_BODY();
        m_pDocument->UpdateProgress(100);
        return 0;
    }
    if (m_pDocument != nullptr && m_pDocument->IsAFRStopRequested() != 1) m_pDocument->UpdateProgress(100);
    m_nRevolvesCount = static_cast<int>(created.size());
    if (!created.empty()) {
        if (m_pDocument != nullptr)
            for (CInteractiveFeature* feature : created) m_pDocument->GetFeatureList().AddTail(feature);
        SetSuppressedBody(body, result);
    } else {
        // With nothing accepted, the copy taken before the first attempt is handed back rather
        // than the body that went through the failed attempts.
        SetSuppressedBody(before, result);
    }
    body = MOD_BODY();
    return 1;
}

// Chooses where the feature body comes from, then leaves proof and suppression to MakeRevolve. The
// results of the GetChainFeatSolidAndFaces calls are not looked at; a null feature body or an
// empty face list tells the failure.
CIfrCutRevolveFeature* CRevolvesMgr::CreateCutRevolve(FRHoleChain* chain, MOD_BODY& body, IfrVolumeType_e type,
                                                      MOD_BODY& featureBody, MODENT_LIST& featureFaces) {
    MODENT_LIST chainFaces;
    // A partial chain without a type 5 feature, or one with several faces at one end, tries the
    // engine's own chain solid first. Other chains have their body built from their faces at once.
    if ((IsPartialRevolve(chain) == 1 && IsSplineRevolve(chain) == 0) || CheckForMulEndFaces(chain) == 1) {
        GetChainFeatSolidAndFaces(chain, featureBody, chainFaces, featureFaces);
        if (featureBody.isNULL()) {
            // Both lists are emptied because the second overload adds to them; faces left from the
            // first attempt would otherwise mix with the new ones.
            chainFaces.clear();
            featureFaces.clear();
            GetChainFeatSolidAndFaces(chain, type, body, featureBody, chainFaces, featureFaces);
        }
    } else {
        GetChainFeatSolidAndFaces(chain, type, body, featureBody, chainFaces, featureFaces);
    }
    if (featureBody.isNULL() || featureFaces.num_ents() < 1) return nullptr;
    // The cast relies on MakeRevolve building a CIfrCutRevolveFeature whenever it is given
    // IfrVolumeCut.
    return static_cast<CIfrCutRevolveFeature*>(MakeRevolve(chain, body, IfrVolumeCut, featureBody, chainFaces));
}

CIfrBossRevolveFeature* CRevolvesMgr::CreateBossRevolve(FRHoleChain* chain, MOD_BODY& body, IfrVolumeType_e type,
                                                        MOD_BODY& featureBody, MODENT_LIST& featureFaces) {
    MODENT_LIST chainFaces;
    // Unlike a cut, a boss does not try the engine's chain solid; its body is built from the
    // chain's faces.
    GetChainFeatSolidAndFaces(chain, type, body, featureBody, chainFaces, featureFaces);
    if (featureBody.isNULL() || featureFaces.num_ents() < 1) return nullptr;
    return static_cast<CIfrBossRevolveFeature*>(MakeRevolve(chain, body, IfrVolumeBoss, featureBody, chainFaces));
}

// Proves the revolve first, then removes it from body, then checks the volumes, and builds the
// description last, so that no description exists for a refused revolve.
CIfrRevolveFeature* CRevolvesMgr::MakeRevolve(FRHoleChain* chain, MOD_BODY& body, IfrVolumeType_e type,
                                              MOD_BODY& featureBody, MODENT_LIST& chainFaces) {
    if (body.isNULL() || featureBody.isNULL()) return nullptr;
    const bool cut = type == IfrVolumeCut;
    // Both copies are taken before any step that may change the originals: one gives the volume
    // and operand for the check, the other restores body after a failed removal.
    const MOD_BODY featureCopy = featureBody.copy();
    const MOD_BODY bodyCopy = body.copy();
    const double v0 = body.volume();
    MOD_FACE profileFace;
    MOD_BODY profileBody;
    double angle = 0.0;
    FRPosition axisPoint;
    FRUnitVector axisDir;
    FRPosition centre1;
    FRPosition centre2;
    int mark = 0;
    if (RecognizeAsRevolve(body, featureBody, type, chainFaces, profileFace, profileBody, angle, axisPoint, axisDir,
                           centre1, centre2, mark) == 0)
        return nullptr;
    int suppressed = 0;
    if (chain != nullptr) suppressed = cut ? SuppressCutRevolve(chain, body) : SuppressBossRevolve(chain, body);
    if (IsLocalEdit() && chain != nullptr && suppressed == 0) return nullptr;
    // The boolean runs just when the engine did not suppress the chain, or no chain was given. It
    // may leave body altered even when it reports failure, hence the restore.
    if (suppressed == 0 && SuppressRevolve(featureBody, type, body) != 1) {
        body = bodyCopy;
        return nullptr;
    }
    // Filling the cut must grow the body by the feature's own volume; taking the boss off must
    // shrink it by as much.
    if (featureCopy.notNULL() && bodyCopy.notNULL()) {
        const double v1 = body.volume();
        const double vf = featureCopy.volume();
        // For a cut with v0 = 1000 and vf = 50, a filled body of 1050 gives 1050 - 50 = 1000 and
        // passes; 1052 gives 1002, off by 0.2 percent against a limit of about 0.1, and fails. A
        // boss compares 950 + 50 in the same way. A feature of zero volume skips the check.
        if (vf != 0.0 && RevolveVolumeErrorExceeds(v0, cut ? v1 - vf : v1 + vf) == 1) {
            // A cut gets a second test, as its feature body may reach outside the part. If 10 of
            // its 50 lie outside, the fill adds 40 and 1040 - 50 misses 1000, yet subtracting the
            // feature from the filled body takes away just 40 and gives 1000 again.
            MOD_BODY trial = cut ? body.copy() : MOD_BODY();
            if (!cut || trial.isNULL() || trial.subtract(featureCopy) != 1 ||
                RevolveVolumeErrorExceeds(v0, trial.volume()) == 1) {
                body = bodyCopy;
                return nullptr;
            }
        }
    }
    // The centres are filled in by the engine route of RecognizeAsRevolve, which also sets mark;
    // on the other route they hold nothing to pass on, so the constructors without centres are
    // used.
    if (mark != 0) {
        OrderCentresAlong(axisDir, centre1, centre2);
        if (cut)
            return new CIfrCutRevolveFeature(featureBody, profileFace, profileBody, axisDir, angle, axisPoint, centre1,
                                             centre2);
        return new CIfrBossRevolveFeature(featureBody, profileFace, profileBody, axisDir, angle, axisPoint, centre1,
                                          centre2);
    }
    if (cut)
        return new CIfrCutRevolveFeature(featureBody, profileFace, profileBody, axisDir, angle, axisPoint, 0.0, 0);
    return new CIfrBossRevolveFeature(featureBody, profileFace, profileBody, axisDir, angle, axisPoint);
}

// Tries two sources in turn: the axis and angle computed from the feature body, then the engine's
// recogniser working on the chain's faces. Either must pass IsRevolvedFeatureMappable before its
// values are accepted.
int CRevolvesMgr::RecognizeAsRevolve(MOD_BODY& body, MOD_BODY& featureBody, IfrVolumeType_e type,
                                     MODENT_LIST& chainFaces, MOD_FACE& profileFace, MOD_BODY& profileBody,
                                     double& angle, FRPosition& axisPoint, FRUnitVector& axisDir, FRPosition& centre1,
                                     FRPosition& centre2, int& mark) {
    mark = 0;
    if (ComputeRevolveAxisAndAngle(featureBody, profileFace, profileBody, angle, axisPoint, axisDir) == 1) {
        FRPosition q;
        ProjectLoopStartOntoAxis(profileFace, axisDir, axisPoint, q);
        if (IsAccurateCenterLine(profileFace, axisDir, q) == 1) {
            // The mappability test replaces its body argument on success and may reverse the
            // direction, so it gets copies; the caller's axis is updated after the test has
            // passed.
            MOD_BODY trial = body.copy();
            FRUnitVector direction = axisDir;
            if (IsRevolvedFeatureMappable(trial, profileFace, direction, angle, q, featureBody, type, 1) == 1) {
                axisDir = direction;
                axisPoint = q;
                return 1;
            }
        }
    }
    FRVector engineAxis;
    int fullFlag = 0;
    double fullAngle = 0.0;
    // Overwrites the profile, angle and axis point left by the first route, so nothing of a failed
    // attempt is carried over.
    const int engine = RecognizeRevolveParamsFromFaces(body, chainFaces, profileFace, profileBody, angle, axisPoint,
                                                       engineAxis, centre1, centre2, fullFlag, fullAngle);
    if (engine == 0) return 0;
    mark = engine;
    axisDir = normalise(engineAxis);
    // The engine's first centre serves as the axis point, both for the test and for the
    // description.
    const FRPosition q = centre1;
    MOD_BODY trial = body.copy();
    FRUnitVector direction = axisDir;
    if (IsRevolvedFeatureMappable(trial, profileFace, direction, angle, q, featureBody, type, 1) == 0) {
        // The engine reports two angles. When the first does not reproduce the feature, the second
        // is tried with a fresh body and the original direction, and stays in angle for the
        // description.
        angle = fullAngle;
        trial = body.copy();
        direction = axisDir;
        if (IsRevolvedFeatureMappable(trial, profileFace, direction, angle, q, featureBody, type, 1) == 0) return 0;
    }
    axisDir = direction;
    axisPoint = q;
    return 1;
}

// The engine edits body in place, and success is read from the chain's suppressed flag. The engine
// takes a list, so the chain travels in one of its own and no other chain is affected.
int CRevolvesMgr::SuppressCutRevolve(FRHoleChain* chain, MOD_BODY& body) {
    if (chain == nullptr || body.isNULL()) return 0;
    AFRList<FRHoleChain*> one;
    one.push(chain);
    FRHoleSuppressorControls controls;
    FRHoleSuppressFeatures(body.data(), one, controls);
    return chain->GetSuppressedFlag() != 0 ? 1 : 0;
}

int CRevolvesMgr::SuppressBossRevolve(FRHoleChain* chain, MOD_BODY& body) {
    if (chain == nullptr || body.isNULL()) return 0;
    AFRList<FRHoleChain*> one;
    one.push(chain);
    FRHoleSuppressorControls controls;
    // The hole flag is switched off along with turning the boss flag on, so this call is limited
    // to bosses; the cut version runs with the controls' defaults.
    controls.SetSuppressHoleFlag(0);
    controls.SetSuppressBossFlag(1);
    FRHoleSuppressFeatures(body.data(), one, controls);
    return chain->GetSuppressedFlag() != 0 ? 1 : 0;
}

int CRevolvesMgr::SuppressRevolve(const MOD_BODY& featureBody, IfrVolumeType_e type, MOD_BODY& body) {
    // The boolean gets a copy as its operand, leaving the caller's feature body for the
    // description.
    const MOD_BODY feature = featureBody.copy();
    if (type == IfrVolumeCut) return body.unite(feature);
    if (body.isNULL()) return 0;
    const double vb = body.volume();
    const int ok = body.subtract(feature);
    const double va = body.volume();
    // A subtraction can report success without removing anything. A change of at most a millionth
    // of the feature's volume, 0.00005 for a volume of 50, therefore counts as failure, and
    // MakeRevolve then restores the body.
    if (ok != 0 && VolumeChangeIsNothing(vb, va, feature.volume()) == 1) return 0;
    return ok;
}

// One partial feature is enough to make the whole chain partial; a null or empty chain is not.
int CRevolvesMgr::IsPartialRevolve(FRHoleChain* chain) {
    if (chain == nullptr) return 0;
    const AFRList<FRHoleFeature*>& features = chain->GetFeatures();
    for (int i = 0; i < features.num_entry(); ++i)
        if (features[i]->IsPartial() == 1) return 1;
    return 0;
}

int CRevolvesMgr::IsSplineRevolve(FRHoleChain* chain) {
    if (chain == nullptr) return 0;
    const AFRList<FRHoleFeature*>& features = chain->GetFeatures();
    for (int i = 0; i < features.num_entry(); ++i)
        if (features[i]->GetFeatureType() == 5) return 1;
    return 0;
}

// Looks at the two ends separately: one face at each end gives 0, while one at the first and two
// at the second gives 1.
int CRevolvesMgr::CheckForMulEndFaces(FRHoleChain* chain) {
    if (chain == nullptr) return 0;
    AFRList<IFace*> first;
    AFRList<IFace*> second;
    chain->GetChainEndFaces1(first);
    chain->GetChainEndFaces2(second);
    return first.num_entry() > 1 || second.num_entry() > 1 ? 1 : 0;
}

int CRevolvesMgr::IsAccurateCenterLine(const MOD_FACE& face, const FRUnitVector& axisDir, const FRPosition& axisPoint) {
    if (face.isNULL()) return 0;
    FRPosition foot;
    // The foot point itself is not used further; the call refuses a face whose loop start cannot
    // be projected onto the axis.
    if (ProjectLoopStartOntoAxis(face, axisDir, axisPoint, foot) != 1) return 0;
    const FRBox box = face.get_box();
    // Both corners of the face's box are dropped onto the axis. About the z axis, a box from
    // (0,0,0) to (5,0,10) gives points 10 apart and passes, while one from (0,0,3) to (5,0,3)
    // gives the same point twice, a null vector, and is refused.
    const FRPosition low = box.low().project(axisPoint, axisDir);
    const FRPosition high = box.high().project(axisPoint, axisDir);
    return (high - low).normalize() == FRNullVector ? 0 : 1;
}
