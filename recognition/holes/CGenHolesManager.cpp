// CGenHolesManager: the engine's generic hole chains of the working body, their tool bodies
// turned from the chains' walls, the exactness tests on marked copies of the body, the engine's
// suppression of the accepted chains, and the hand-over and creation of the chain features.
#include "recognition/holes/CGenHolesManager.h"

#include "core/KVStartupGlobals.h"
#include "document/KVDocument.h"
#include "document/KVUnmadeFeatures.h"
#include "features/CRevolveVolumeFeature.h"
#include "features/KVFeature.h"
#include "platform/engine/AFRRevFeature.h"
#include "platform/engine/FFeatureChain.h"
#include "platform/engine/FGHoleManager.h"
#include "platform/host/IBody2.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "recognition/automatic/detail/DocumentAccess.h"
#include "recognition/families/RevolveGeometry.h"
#include "recognition/interactive/CInteractiveFeature.h"

#include <array>
#include <cmath>

namespace {

/// Mass-property values compared by the exactness tests: volume, area and mass.
constexpr int kFirstComparedValue = 3;
// With the first index 3 and a count of 3, the comparison loop reads entries 3, 4 and 5 of the
// twelve values; the rest are ignored.
constexpr int kComparedValues = 3;
/// Their agreement, relative to the working body's own values.
constexpr double kMassTolerance = 1e-6;

FFeatureCoaxChain* FindGenHoleChainById(int id, AFRList<FFeatureCoaxChain*> chains) {
    return FGHoleManager::FindChain(chains, id);
}

void AppendEntityList(MODENT_LIST& target, const MODENT_LIST& source) {
    for (int i = 0; i < source.num_ents(); ++i) target.add(static_cast<IUnknown*>(source[i]));
}

// A null body and a failed host call both answer false, so a body that cannot be measured fails
// the exactness test instead of being compared on zeros.
bool MassProperties(const MOD_BODY& body, std::array<double, 12>& values) {
    return body.notNULL() && SUCCEEDED(body.data()->GetMassProperties(1.0, values.data()));
}

// The list stores untyped pointers, so each entry is cast back to its class for delete to run the
// right destructor. Null entries are harmless here.
void DeleteFeatures(AFR_Lin_List& features) {
    for (int i = 0; i < features.num_entry(); ++i) delete static_cast<CGenHolesChainFeature*>(features[i]);
    features.clear();
}

// A null feature answers -1, as does one whose GetChainID leaves the value alone, so callers can
// compare ids without a null test.
int ChainIdOf(CGenHolesChainFeature* feature) {
    int id = -1;
    if (feature != nullptr) feature->GetChainID(id);
    return id;
}

}  // namespace

CGenHolesManager::CGenHolesManager(KVDocument* document) : m_pDocument(document) {}

// Ownership decides what happens here: features not yet handed over are deleted, while after the
// hand-over the document's list owns them and just the pointers are forgotten. Deleting them in
// that state would leave the document with dangling entries.
void CGenHolesManager::DropFeatures() {
    if (!m_bFeaturesHandedOver)
        while (!m_Features.IsEmpty()) delete static_cast<CGenHolesChainFeature*>(m_Features.RemoveHead());
    m_Features.RemoveAll();
    // Features collected in the next run belong to this manager again until
    // ConstructWrapFeatureObjects sets the flag.
    m_bFeaturesHandedOver = false;
}

// The chain and id lists hold pointers into the engine manager's data, so they are emptied before
// that manager is freed at the end.
CGenHolesManager::~CGenHolesManager() {
    DropFeatures();
    m_RecognisedChains.clear();
    m_RejectedChainIds.clear();
    m_AcceptedChainIds.clear();
    m_ReportedChainIds.clear();
    m_WorkingBody = MOD_BODY();
    m_SuppressedBody = MOD_BODY();
    // An engine manager left by a run that was not re-initialised is freed too: nothing else
    // would free it.
    afr_gh_uninitialize_manager(m_pEngineManager);
}

// Brings the object back to its state before SetBody. The document and the copy-body flag are
// kept, so the next SetBody treats its body as the previous one did.
int CGenHolesManager::ReInitGenHolesManager() {
    // The recognised chains belong to the engine manager: the list goes before it.
    m_RecognisedChains.clear();
    afr_gh_uninitialize_manager(m_pEngineManager);
    m_WorkingBody = MOD_BODY();
    m_SuppressedBody = MOD_BODY();
    m_nReportedChains = 0;
    m_nRecognisedChains = 0;
    m_nFeatures = 0;
    DropFeatures();
    m_RejectedChainIds.clear();
    m_AcceptedChainIds.clear();
    m_ReportedChainIds.clear();
    return 1;
}

// The flag is read in SetBody, so changing it has no effect on a working body already taken.
int CGenHolesManager::SetCopyBodyFlag(int flag) {
    m_bCopyBody = flag;
    return 1;
}

int CGenHolesManager::SetBody(const MOD_BODY& body) {
    if (body.isNULL()) return 0;
    // A flag of exactly 1 takes a copy; other values work on the caller's own body. The result is
    // tested again below because the copy itself may come back null.
    m_WorkingBody = m_bCopyBody == 1 ? body.copy() : body;
    return m_WorkingBody.notNULL() ? 1 : 0;
}

// Needs a working body from SetBody, and must run before ConstructGHFUsingNetworkNSuppress, which
// reads the networks and chains found here.
int CGenHolesManager::Recognize() {
    m_pEngineManager = afr_gh_initialize_manager(m_WorkingBody.data());
    if (m_pEngineManager == nullptr) return 0;
    m_pEngineManager->RecognizeGenericHoles(nullptr);
    // Interactions are looked for among the chains of the call above, so the two calls cannot
    // change places.
    m_pEngineManager->RecognizeInteractionsAmongHoleChains(nullptr);
    m_RecognisedChains = *static_cast<AFRList<FFeatureCoaxChain*>*>(m_pEngineManager->GetListOfRecognizedHoles());
    return 1;
}

// Each network is tried as a whole first: the faces and tool bodies of its chains are gathered and
// tested together. If that fails, its chains are rebuilt and tested one at a time. Whatever passes
// goes to m_Features, its id cells to m_AcceptedChainIds, and Suppress runs once after the last
// network.
int CGenHolesManager::ConstructGHFUsingNetworkNSuppress() {
    const int networks = m_pEngineManager != nullptr ? m_pEngineManager->GetNumberOfNetworks() : 0;
    // Networks are numbered from 1. Without an engine manager the count is 0, the loop is skipped,
    // and Suppress simply passes the working body on.
    for (int n = 1; n <= networks; ++n) {
        AFRList<int*> ids;
        m_pEngineManager->GetChainIdsInNetwork(n, ids);
        AFR_Lin_List features;
        MODENT_LIST faces;
        MODENT_LIST bodies;
        bool found = false;
        int last = 0;
        for (int i = 0; i < ids.num_entry(); ++i) {
            if (ids[i] == nullptr) continue;
            FFeatureCoaxChain* chain = FindGenHoleChainById(*ids[i], m_RecognisedChains);
            if (chain == nullptr) continue;
            found = true;
            CGenHolesChainFeature* feature = nullptr;
            MOD_BODY tool;
            MODENT_LIST chainFaces;
            last = GetFeatBodyNFaces(chain, feature, tool, chainFaces);
            if (last == 1) {
                // The feature may be null although the tool body was built, when the chain's last
                // member is not a hole member. Its faces and tool still count in the joint test,
                // and the null entry is skipped further down.
                features.push(feature);
                AppendEntityList(faces, chainFaces);
                bodies.add(tool);
            } else {
                delete feature;
            }
        }
        if (!found || last != 1) {
            DeleteFeatures(features);
            continue;
        }
        // Chains of one network run into each other, so their removal is judged together before
        // any chain is judged alone.
        if (ConfirmNetwork(bodies, faces) == 0) {
            // The features must be deleted before the next call, which clears the list without
            // deleting and then fills it with newly built ones.
            DeleteFeatures(features);
            ConfirmIndividualChainsInANetwork(n, features, faces);
        }
        for (int i = 0; i < features.num_entry(); ++i) {
            auto* feature = static_cast<CGenHolesChainFeature*>(features[i]);
            if (feature == nullptr) continue;
            m_Features.AddTail(feature);
            // The id cell of the chain, as the engine holds it: the engine's suppression reads
            // the cells it gave out.
            const int id = ChainIdOf(feature);
            for (int k = 0; k < ids.num_entry(); ++k)
                if (ids[k] != nullptr && *ids[k] == id) m_AcceptedChainIds.add(ids[k]);
        }
        // Clears the pointers without deleting, because m_Features holds the features now.
        features.clear();
    }
    // Suppress reads this count to decide whether there is anything to fill, so it has to be set
    // first.
    m_nFeatures = static_cast<int>(m_Features.GetCount());
    Suppress();
    return 1;
}

// Gathers two face sets from the chain: all faces of its members, which the exactness test
// deletes, and the walls alone, from which the tool body is turned. The answer is 1 with a tool
// body or 0 without one; the feature can be null in both cases, and the caller owns it otherwise.
int CGenHolesManager::GetFeatBodyNFaces(FFeatureCoaxChain* chain, CGenHolesChainFeature*& feature,
                                        MOD_BODY& toolBody, MODENT_LIST& faces) {
    feature = nullptr;
    if (chain == nullptr) return 0;
    const AFRList<FAtomicHoleFeature*> members = chain->getFeatureChain();
    // An empty chain, a missing first member or a chain that begins with a boss gives no tool
    // body.
    if (members.num_entry() == 0 || members[0] == nullptr || members[0]->getFeatureType() == FG_BOSS_MEMBER) return 0;
    const int id = chain->getFeatureChainId();
    AFRList<IFace*> revolveFaces;
    for (int i = 0; i < members.num_entry(); ++i) {
        AFRList<IFace*> memberFaces;
        // The lookup takes both numbers one higher than they are held here: chain id 4 and member
        // index 0 are asked for as 5 and 1.
        afr_gh_get_holefaces(m_RecognisedChains, id + 1, i + 1, memberFaces);
        for (int k = 0; k < memberFaces.num_entry(); ++k) faces.add(static_cast<IUnknown*>(memberFaces[k]));
        if (members[i] == nullptr) continue;
        AFRList<IFace*> ends;
        AFRList<IFace*> walls;
        members[i]->getCRSOFAInfo(ends, walls);
        // The end faces are left out, since the profile is recognised from the turned walls.
        for (int k = 0; k < walls.num_entry(); ++k) revolveFaces.add(walls[k]);
    }
    MOD_FACE profileFace;
    MOD_BODY profileSheet;
    FRUnitVector axis;
    double angle = 0.0;
    FRPosition axisPoint;
    const int built = BuildChainToolBody(revolveFaces, toolBody, profileFace, profileSheet, axis, angle, axisPoint);
    // BuildChainToolBody empties the tool body first and sets it on success, so a null body stands
    // for each of its failures, whatever code it returned.
    if (toolBody.isNULL()) return 0;
    const FAtomicHoleFeature* lastMember = members[members.num_entry() - 1];
    if (built == 1 && lastMember != nullptr && lastMember->getFeatureType() == FG_HOLE_MEMBER) {
        feature = new CGenHolesChainFeature(toolBody, profileFace, profileSheet, axis, angle, axisPoint, nullptr);
        feature->SetChainID(id);
    }
    return built;
}

int CGenHolesManager::BuildChainToolBody(AFRList<IFace*>& faces, MOD_BODY& toolBody, MOD_FACE& profileFace,
                                         MOD_BODY& profileSheet, FRUnitVector& axis, double& angle,
                                         FRPosition& axisPoint) {
    toolBody = MOD_BODY();
    AFRRevFeature revolve;
    // The second recogniser call is tried when the first answers 0. Any other answer but 1 goes
    // straight back to the caller with the tool body still empty.
    int found = revolve.init(faces, nullptr);
    if (found == 0) found = revolve.init2(faces, nullptr, nullptr, nullptr, nullptr, 0);
    if (found != 1) return found;
    const MOD_BODY sheet = revolve.getSheetBody();
    if (sheet.isNULL()) return 0;
    const EAFRRevParam parameters = revolve.getParam();
    if (parameters.getAxis(axis) != 1 || parameters.getAxisRefPos(axisPoint) != 1 ||
        parameters.getRevAngle(angle) != 1)
        return 0;
    profileFace = sheet.face();
    if (profileFace.isNULL()) return 0;
    MOD_BODY revolved;
    // The turn uses the recognised angle, so walls that cover part of a circle give a partial tool
    // body and not a full one.
    if (RevolvePlanarLoop(profileFace.loop(), axisPoint, axis, angle, revolved) != 1) return 0;
    toolBody = revolved;
    profileSheet = sheet;
    return found;
}

// Tests the removal by undoing it: the faces are deleted from a copy, which closes the hole, and
// the tool bodies are then cut out again. If faces and tools describe the same hole, the outcome
// measures the same as the working body.
int CGenHolesManager::IsRemovalExact(const MODENT_LIST& toolBodies, MODENT_LIST& faces) {
    MOD_BODY filled;
    int unused = 0;
    if (DeleteFacesInBody(m_WorkingBody, faces, filled, unused) != 1) return 0;
    for (int i = 0; i < toolBodies.num_ents(); ++i) {
        const MOD_BODY tool(static_cast<IUnknown*>(toolBodies[i]));
        // Each cut changes the filled copy in place, so material shared by two overlapping tools
        // is taken out once.
        if (tool.isNULL() || filled.subtract(tool) != 1) return 0;
    }
    std::array<double, 12> before{};
    std::array<double, 12> after{};
    if (!MassProperties(m_WorkingBody, before) || !MassProperties(filled, after)) return 0;
    // The allowed difference scales with the working body. For a volume of 950, a tool that is 0.1
    // too small leaves 950.1, and 0.1 exceeds 950 times 1e-6, or 0.00095, so the removal is
    // refused. A value of 0 before must be 0 after.
    for (int k = kFirstComparedValue; k < kFirstComparedValue + kComparedValues; ++k)
        if (std::fabs(before[k] - after[k]) > kMassTolerance * std::fabs(before[k])) return 0;
    return 1;
}

int CGenHolesManager::ConfirmNetwork(MODENT_LIST& toolBodies, MODENT_LIST& faces) {
    return IsRemovalExact(toolBodies, faces);
}

int CGenHolesManager::isFeatureMappable(MOD_BODY toolBody, MODENT_LIST& faces) {
    MODENT_LIST bodies;
    bodies.add(toolBody);
    return IsRemovalExact(bodies, faces);
}

// Rebuilds every chain of the network from the engine's ids, because the caller has already
// deleted the features of the joint attempt.
int CGenHolesManager::ConfirmIndividualChainsInANetwork(int network, AFR_Lin_List& features, MODENT_LIST& faces) {
    faces.clear();
    features.clear();
    if (m_pEngineManager == nullptr) return 1;
    AFRList<int*> ids;
    m_pEngineManager->GetChainIdsInNetwork(network, ids);
    for (int i = 0; i < ids.num_entry(); ++i) {
        if (ids[i] == nullptr) continue;
        FFeatureCoaxChain* chain = FindGenHoleChainById(*ids[i], m_RecognisedChains);
        if (chain == nullptr) continue;
        CGenHolesChainFeature* feature = nullptr;
        MOD_BODY tool;
        MODENT_LIST chainFaces;
        // A chain without a tool body is passed over and enters neither list; a rejected id means
        // the chain was built and then failed its own test.
        if (GetFeatBodyNFaces(chain, feature, tool, chainFaces) != 1) {
            delete feature;
            continue;
        }
        if (isFeatureMappable(tool, chainFaces) == 1) {
            features.push(feature);
            AppendEntityList(faces, chainFaces);
        } else {
            m_RejectedChainIds.add(ids[i]);
            delete feature;
        }
    }
    return 1;
}

int CGenHolesManager::DeleteFacesInBody(MOD_BODY& body, MODENT_LIST& faces, MOD_BODY& out, int&) {
    return DeleteFacesOnMarkedCopy(body, faces, out);
}

int CGenHolesManager::DoDelFaas(MOD_BODY& body, MODENT_LIST& faces, int option) {
    // An empty list answers 0 and leaves the body untouched.
    if (faces.num_ents() == 0) return 0;
    return DeleteFacesInHost(body, faces, option) == 1 && body.check() == 1 ? 1 : 0;
}

int CGenHolesManager::Suppress() {
    // Counted before the reported chains are taken out below, so it keeps the full recognised
    // number.
    m_nRecognisedChains = m_RecognisedChains.num_entry();
    if (m_nRecognisedChains <= 0 || m_nFeatures <= 0 || m_pEngineManager == nullptr) {
        // With nothing to fill, the working body itself serves as the suppressed body, so
        // GetSuppressedBody still has a result.
        m_SuppressedBody = m_WorkingBody;
        return 1;
    }
    // The engine gets the accepted and rejected id cells and writes into the last list the chains
    // it reports back. These are withdrawn below from the features, the recognised chains and the
    // accepted ids together, to keep the three in step.
    m_pEngineManager->SuppressHoleChains(m_AcceptedChainIds, m_RejectedChainIds, 1, m_ReportedChainIds);
    m_SuppressedBody = MOD_BODY(m_pEngineManager->GetHoleSuppressedBody());
    m_nReportedChains = m_ReportedChainIds.num_entry();
    for (int i = 0; i < m_nReportedChains; ++i) {
        if (m_ReportedChainIds[i] == nullptr) continue;
        const int id = *m_ReportedChainIds[i];
        for (POSITION position = m_Features.GetHeadPosition(); position != nullptr;) {
            // GetNext moves the position on before returning, so the entry's own position is saved
            // for RemoveAt.
            const POSITION at = position;
            auto* feature = static_cast<CGenHolesChainFeature*>(m_Features.GetNext(position));
            if (ChainIdOf(feature) != id) continue;
            m_Features.RemoveAt(at);
            delete feature;
            break;
        }
        FFeatureCoaxChain* chain = FindGenHoleChainById(id, m_RecognisedChains);
        // Takes the pointer off the list; the chain object stays with the engine manager.
        if (chain != nullptr) m_RecognisedChains.remove(chain);
        m_AcceptedChainIds.remove(m_ReportedChainIds[i]);
    }
    m_nFeatures = static_cast<int>(m_Features.GetCount());
    return 1;
}

// m_nFeatures is not adjusted here; GetGenHoleChainCount counts the list afresh.
int CGenHolesManager::RemoveFeatureFromFeatureChainID(int id) {
    for (POSITION position = m_Features.GetHeadPosition(); position != nullptr;) {
        const POSITION at = position;
        auto* feature = static_cast<CGenHolesChainFeature*>(m_Features.GetNext(position));
        if (feature != nullptr && ChainIdOf(feature) == id) {
            m_Features.RemoveAt(at);
            return 1;
        }
    }
    return 0;
}

int CGenHolesManager::GetSuppressedBody(MOD_BODY& body) {
    body = m_SuppressedBody;
    return 1;
}

int CGenHolesManager::ConstructWrapFeatureObjects() {
    // Without a document the hand-over does not happen, and the features stay this manager's to
    // delete.
    if (m_pDocument == nullptr) return 1;
    CObList& list = automaticdetail::CommonFeatureList(*m_pDocument);
    for (POSITION position = m_Features.GetHeadPosition(); position != nullptr;) {
        auto* feature = static_cast<CGenHolesChainFeature*>(m_Features.GetNext(position));
        if (feature == nullptr) continue;
        feature->m_bInteractivePass = 0;
        // CreateInModeller recognises its own entries in the shared list by this tag and stops at
        // entries marked as interactive, hence the 0 above.
        KVFeature::SetStageTag(feature, KVStageGenericHoles);
        list.AddTail(feature);
    }
    // m_Features still names the features, but from here on DropFeatures must not delete them.
    m_bFeaturesHandedOver = true;
    return 1;
}

int CGenHolesManager::GetGenHoleChainCount(int& count) {
    m_nFeatures = static_cast<int>(m_Features.GetCount());
    count = m_nFeatures;
    return count;
}

// Works backwards over the block of generic-hole entries at the end of the document's list. Pass
// separators met on the way are removed, and the first entry of another stage or of an interactive
// pass ends the walk. Each entry is removed and deleted once processed. The answer is that of the
// last creation tried, or 1 if there was none.
int CGenHolesManager::CreateInModeller() {
    if (m_pDocument == nullptr) return 1;
    CObList& list = automaticdetail::CommonFeatureList(*m_pDocument);
    int result = 1;
    for (POSITION position = list.GetTailPosition(); position != nullptr;) {
        const POSITION at = position;
        auto* feature = static_cast<KVFeature*>(list.GetPrev(position));
        if (feature == nullptr) continue;
        if (feature->m_bInteractivePass == 1) break;
        if (feature->m_iStageTag == KVStagePassSeparator) {
            list.RemoveAt(at);
            delete feature;
            continue;
        }
        if (feature->m_iStageTag != KVStageGenericHoles) break;
        m_pDocument->SetCurrentFeature(feature);
        // The count has to be read before the creation, because KVNoteIfUnmade receives it
        // together with the result.
        const long before = KVHostFeatureCount(*m_pDocument);
        result = feature->CreateInModeller();
        KVNoteIfUnmade(*m_pDocument, *feature, result, before);
        // A failed feature stays in the list when the walk stops here. With g_bContinueOnError at
        // 1 it is noted, removed and deleted like the others.
        if (result == 0 && g_bContinueOnError != 1) break;
        list.RemoveAt(at);
        // The manager's own list may still name it.
        for (POSITION mine = m_Features.GetHeadPosition(); mine != nullptr;) {
            const POSITION here = mine;
            // A pointer left in m_Features would dangle after the delete below and be followed by
            // the next walk over that list.
            if (m_Features.GetNext(mine) == feature) m_Features.RemoveAt(here);
        }
        delete feature;
    }
    return result;
}
