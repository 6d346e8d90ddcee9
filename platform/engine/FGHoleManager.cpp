// The generic hole manager over the engine's hole recognition: its chains are the hole chains
// of the body (bosses aside), numbered from 0 in the order they were found; its networks are
// the layers of chains whose faces meet; suppression fills the accepted chains in a copy.
#include "platform/engine/FGHoleManager.h"

#include "platform/engine/FRHoleRecognition.h"
#include "platform/engine/detail/HoleModel.h"

#include <algorithm>

namespace {

// Turns face indices of the chain's model into host faces. A face without a host face, or one the
// list does not take, is not counted; added is not reset, so getFaces can sum walls and caps over
// two calls.
void AppendHostFaces(const FRHoleChain& chain, const std::vector<int>& faces, AFRList<IFace*>& list, int& added) {
    for (int face : faces) {
        const MOD_FACE host = chain.Model()->HostFace(face);
        if (host.notNULL() && list.add(static_cast<IFace*>(host.data()))) ++added;
    }
}

}  // namespace

// The kind comes from the chain's volume type, so the members of one chain all answer the same.
int FAtomicHoleFeature::getFeatureType() const { return m_chain->GetVolumeType() == 2 ? FG_BOSS_MEMBER : FG_HOLE_MEMBER; }

int FAtomicHoleFeature::getCRSOFAInfo(AFRList<IFace*>& ends, AFRList<IFace*>& walls) const {
    int added = 0;
    AppendHostFaces(*m_chain, m_chain->MemberCaps(static_cast<std::size_t>(m_member)), ends, added);
    AppendHostFaces(*m_chain, m_chain->MemberWalls(static_cast<std::size_t>(m_member)), walls, added);
    return 1;
}

int FAtomicHoleFeature::getFaces(AFRList<IFace*>& faces) const {
    int added = 0;
    AppendHostFaces(*m_chain, m_chain->MemberWalls(static_cast<std::size_t>(m_member)), faces, added);
    AppendHostFaces(*m_chain, m_chain->MemberCaps(static_cast<std::size_t>(m_member)), faces, added);
    return added;
}

FFeatureChain::~FFeatureChain() {
    for (int i = 0; i < m_members.num_entry(); ++i) delete m_members[i];
}

FGHoleManager::FGHoleManager(const MOD_BODY& body) : m_body(body) {}

FGHoleManager::~FGHoleManager() { Clear(); }

void FGHoleManager::Clear() {
    // The wrappers go first because they and their members only borrow the engine's chains, which
    // are released next.
    for (int i = 0; i < m_chains.num_entry(); ++i) delete m_chains[i];
    m_chains.clear();
    FRHoleDeleteChains(m_holeChains);
    FRHoleDeleteLayers(m_layers);
    FRHoleDeleteFeatures(m_features);
    // Id cells handed out by GetChainIdsInNetwork or SuppressHoleChains end here, so callers must
    // not keep them across a new recognition.
    m_ids.clear();
    m_networks.clear();
}

int FGHoleManager::RecognizeGenericHoles(const FGHoleOptions* options) {
    Clear();
    const FGHoleOptions defaults;
    const FGHoleOptions& use = options != nullptr ? *options : defaults;
    if (!FRHoleRecognizeFeatures(m_body.data(), m_features, use.recognizer).ok()) return 0;
    FRHoleChainFeatures(m_features, m_layers, use.chainer);
    for (int i = 0; i < m_layers.num_entry(); ++i) m_holeChains.add(m_layers[i]->GetChains());
    for (int i = 0; i < m_holeChains.num_entry(); ++i) {
        FRHoleChain* chain = m_holeChains[i];
        // Bosses (volume type 2) get no id: a boss followed by two holes gives the holes ids 0 and
        // 1.
        if (chain->GetVolumeType() != 1) continue;
        AFRList<FAtomicHoleFeature*> members;
        for (int k = 0; k < chain->GetFeatures().num_entry(); ++k) members.push(new FAtomicHoleFeature(chain, k));
        // The id is read before the push and equals the chain's index; the cell below is made
        // after it, hence the - 1. The third hole gets id 2 and m_ids[2] holds 2, which later
        // lookups by id rely on.
        m_chains.push(new FFeatureCoaxChain(m_chains.num_entry(), members, chain));
        m_ids.push_back(std::make_unique<int>(m_chains.num_entry() - 1));
    }
    return 1;
}

int FGHoleManager::RecognizeInteractionsAmongHoleChains(const FGHoleOptions*) {
    m_networks.clear();
    // Also 0 when recognition ran but found nothing.
    if (m_features.num_entry() == 0 && m_chains.num_entry() == 0) return 0;
    for (int l = 0; l < m_layers.num_entry(); ++l) {
        std::vector<int> network;
        const AFRList<FRHoleChain*>& chains = m_layers[l]->GetChains();
        for (int c = 0; c < chains.num_entry(); ++c)
            for (int i = 0; i < m_chains.num_entry(); ++i)
                if (m_chains[i]->HoleChain() == chains[c]) network.push_back(m_chains[i]->getFeatureChainId());
        if (!network.empty()) m_networks.push_back(std::move(network));
    }
    return 1;
}

int FGHoleManager::GetChainIdsInNetwork(int network, AFRList<int*>& ids) {
    // Networks count from 1, while the chain ids inside them count from 0.
    if (network < 1 || network > GetNumberOfNetworks()) return 0;
    for (int id : m_networks[static_cast<std::size_t>(network - 1)]) ids.add(m_ids[static_cast<std::size_t>(id)].get());
    return 1;
}

int FGHoleManager::SuppressHoleChains(const AFRList<int*>& accepted, const AFRList<int*>& rejected, int flag,
                                      AFRList<int*>& reported) {
    AFRList<FRHoleChain*> chains;
    std::vector<int> wanted;
    for (int i = 0; i < accepted.num_entry(); ++i) {
        if (accepted[i] == nullptr) continue;
        const int id = *accepted[i];
        bool refused = false;
        for (int j = 0; j < rejected.num_entry(); ++j) refused = refused || (rejected[j] != nullptr && *rejected[j] == id);
        FFeatureCoaxChain* chain = FindChain(m_chains, id);
        // Rejection beats acceptance, and unknown or repeated ids are dropped. With three chains,
        // accepted 0, 2, 2, 5 and rejected 2 leave only 0.
        if (refused || chain == nullptr || std::find(wanted.begin(), wanted.end(), id) != wanted.end()) continue;
        // wanted and chains grow together, so entry k of both is the same chain; the result loop
        // below depends on it.
        wanted.push_back(id);
        chains.push(chain->HoleChain());
    }
    // Copied before the early return, so GetHoleSuppressedBody gives an unfilled copy even when no
    // chain was left to fill.
    m_suppressed = m_body.copy();
    if (chains.num_entry() == 0) return 0;
    FRHoleChainGenerateProfiles(chains);
    FRHoleSuppressFeatures(m_suppressed.data(), chains, FRHoleSuppressorControls());
    int filled = 0;
    for (std::size_t k = 0; k < wanted.size(); ++k) {
        if (chains[static_cast<int>(k)]->GetSuppressedFlag()) ++filled;
        else if (flag == 1) reported.add(m_ids[static_cast<std::size_t>(wanted[k])].get());
    }
    // One filled chain is enough for 1; the failures show only in reported, and only with flag 1.
    return filled > 0 ? 1 : 0;
}

FFeatureCoaxChain* FGHoleManager::FindChain(const AFRList<FFeatureCoaxChain*>& chains, int id) {
    for (int i = 0; i < chains.num_entry(); ++i)
        if (chains[i] != nullptr && chains[i]->getFeatureChainId() == id) return chains[i];
    return nullptr;
}

FGHoleManager* afr_gh_initialize_manager(IBody* body) {
    if (body == nullptr) return nullptr;
    return new FGHoleManager(MOD_BODY(body));
}

int afr_gh_uninitialize_manager(FGHoleManager*& manager) {
    // Deleting null does nothing and the caller's pointer is reset, so a second call is harmless.
    delete manager;
    manager = nullptr;
    return 1;
}

int afr_gh_get_holefaces(const AFRList<FFeatureCoaxChain*>& chains, int chain, int member, AFRList<IFace*>& faces) {
    // Searches by id, not by list position: chain 1 is id 0, wherever it stands in the list.
    const FFeatureCoaxChain* found = FGHoleManager::FindChain(chains, chain - 1);
    if (found == nullptr) return 0;
    const AFRList<FAtomicHoleFeature*>& members = found->getFeatureChain();
    if (member < 1 || member > members.num_entry()) return 0;
    return members[member - 1]->getFaces(faces);
}
